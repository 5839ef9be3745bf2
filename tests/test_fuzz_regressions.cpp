// Replays the fuzz targets' kept inputs through their checking functions: every file under
// fuzz/regressions/<target>/ (inputs that once found a fault) and fuzz/seeds/<target>/.
#include "fuzz/fuzz_check.h"
#include <chrono>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <iterator>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

std::vector<fs::path> keptInputs(const std::string& target) {
    std::vector<fs::path> files;
    for (const char* folder : {"regressions", "seeds"}) {
        std::error_code error;
        for (const auto& entry : fs::directory_iterator(fs::path(QUODLIN_FUZZ_DIR) / folder / target, error))
            if (entry.is_regular_file()) files.push_back(entry.path());
    }
    std::sort(files.begin(), files.end());
    return files;
}

class FuzzRegression : public testing::TestWithParam<std::string> {};

TEST_P(FuzzRegression, KeptInputsPassTheirCheck) {
    const FuzzCheck check = findFuzzCheck(GetParam());
    ASSERT_NE(check, nullptr);
    const std::vector<fs::path> files = keptInputs(GetParam());
    EXPECT_FALSE(files.empty()) << "no seed or regression input kept for " << GetParam();
    for (const fs::path& path : files) {
        std::ifstream file(path, std::ios::binary);
        const std::vector<std::uint8_t> bytes{std::istreambuf_iterator<char>(file),
                                              std::istreambuf_iterator<char>()};
        FuzzReport report;
        check(bytes.data(), bytes.size(), report);
        for (const std::string& failure : report.failures)
            ADD_FAILURE() << path << ": " << failure;
    }
}

INSTANTIATE_TEST_SUITE_P(Targets, FuzzRegression, testing::ValuesIn(fuzzCheckNames()),
                         [](const testing::TestParamInfo<std::string>& info) { return info.param; });

TEST(FuzzChecks, EveryReaderOfOutsideBytesHasOne) {
    for (const char* name : {"settings", "key_map", "rom_image", "tape_k7", "snapshot", "simulation_text",
                             "disk_image", "tape_c10", "tape_listing", "wav", "debugger_binary",
                             "basic_listing", "symbols", "input_recording"})
        EXPECT_NE(findFuzzCheck(name), nullptr) << name;
}

// The confinement test that every check ends with sees a file that climbed out of the work
// folder, and one outside it that a held path names and that changed during the check, but
// not an old file that a held path merely names.
TEST(FuzzWorkFolder, SeesWhatWasWrittenOutsideIt) {
    const fs::path outside =
        fs::temp_directory_path() / ("quodlin-fuzz-outside-" + std::to_string(::getpid()));
    const fs::path old = outside.string() + "-old";
    std::ofstream(old).put('x');
    fs::last_write_time(old, fs::last_write_time(old) - std::chrono::hours(1));
    {
        FuzzWorkFolder work;
        FuzzReport clean;
        std::ofstream(work.path() / "inside").put('x');
        work.expectConfined(clean, {old.string(), "inside"});
        EXPECT_TRUE(clean.failures.empty());

        std::ofstream(work.path() / ".." / "climbed").put('x');
        std::ofstream(outside).put('x');
        FuzzReport report;
        work.expectConfined(report, {outside.string(), old.string(), "inside"});
        EXPECT_EQ(report.failures.size(), 2u);
    }
    FuzzWorkFolder next; // a new check finds the sandbox clean again
    FuzzReport report;
    next.expectConfined(report, {});
    EXPECT_TRUE(report.failures.empty());
    fs::remove(outside);
    fs::remove(old);
}

} // namespace
