// The bounds on outside tapes and on the audio made from them: the runner's tape tools read
// no more than a tape holds (16 MiB), WAV exports are written as the sound is made, never
// over 1 GiB, and a refused export leaves no file. Where the old way of holding everything in
// memory would have run out of it, a memory limit makes that show (except under
// AddressSanitizer, which needs the address space).
#include "devices/tape_deck.h"
#include "emulator/power_on.h"
#include "emulator/program_folder.h"
#include "emulator/tape_files.h"
#include "emulator/texts.h"
#include "emulator/wav_tape.h"
#include "recorder/host_recorder.h"
#include "tests/cli_runner.h"
#include "tests/machine_fixture.h"
#include "tests/tape_block.h"
#include "tests/temp_folder.h"
#include <algorithm>
#include <cstdint>
#include <fcntl.h>
#include <filesystem>
#include <gtest/gtest.h>
#include <string>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace fs = std::filesystem;

namespace {

using Bytes = std::vector<std::uint8_t>;

#if defined(__SANITIZE_ADDRESS__)
constexpr bool addressSanitizer = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr bool addressSanitizer = true;
#else
constexpr bool addressSanitizer = false;
#endif
#else
constexpr bool addressSanitizer = false;
#endif

constexpr long memoryLimitKiB = 768 * 1024;

// The shell's limit on the runner's memory, where it can be set.
std::string memoryLimit() {
    if (addressSanitizer) return {};
    std::string limit = "ulimit -v ";
    limit += std::to_string(memoryLimitKiB);
    limit += "; ";
    return limit;
}

// `bytes` of name blocks, each the smallest there is (no name), so each is followed by the
// recorder's half second of silence.
Bytes hostileTape(std::size_t bytes) {
    Bytes tape;
    while (tape.size() + 6 <= bytes)
        appendTapeBlock(tape, 0x00, {});
    return tape;
}

Bytes smallTape() {
    Bytes tape(128, 0x55);
    appendTapeBlock(tape, 0x00, {'H', 'E', 'L', 'L', 'O', ' ', ' ', ' ', 2, 0, 0, 0x50, 0, 0x50, 0});
    tape.insert(tape.end(), 128, 0x55);
    appendTapeBlock(tape, 0x01, Bytes(200, 0xA5));
    appendTapeBlock(tape, 0xFF, {});
    return tape;
}

std::vector<std::string> namesHere() {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator("."))
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

} // namespace

// A sparse file of 3 GB costs no disk; reading it whole would cost 3 GB of memory.
TEST(TapeBounds, TheRunnersTapeToolsRefuseAFileLargerThanATape) {
    TempFolder folder;
    const int fd = open("huge.k7", O_WRONLY | O_CREAT | O_TRUNC, 0666);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(ftruncate(fd, off_t{3} * 1000 * 1000 * 1000), 0);
    close(fd);
    for (const std::string command : {"--list-tape huge.k7", "--tape-to-wav huge.k7 out.wav"}) {
        const CliRun run = runCli(command, memoryLimit());
        EXPECT_EQ(run.status, 1) << command;
        EXPECT_NE(run.err.find("cannot read huge.k7: it is larger than a tape (16 MiB)"), std::string::npos)
            << command << ": " << run.err;
        EXPECT_EQ(namesHere(), std::vector<std::string>{"huge.k7"}) << command;
    }
    // One byte more than a tape, as a real file, for the bound itself.
    writeBytes("over.k7", Bytes(static_cast<std::size_t>(maxTapeSize) + 1, 0x55));
    EXPECT_EQ(runCli("--list-tape over.k7").status, 1);
    writeBytes("full.k7", Bytes(static_cast<std::size_t>(maxTapeSize), 0x55));
    EXPECT_EQ(runCli("--list-tape full.k7").status, 0);
}

// The streamed file is the very file the whole-in-memory encoder makes.
TEST(TapeBounds, TheStreamedWavIsTheWholeWavByteForByte) {
    TempFolder folder;
    const Bytes tapes[] = {smallTape(), hostileTape(60), Bytes{}, Bytes(1, 0x3C)};
    for (const WavFormat format :
         {WavFormat{22050, 8}, WavFormat{22050, 16}, WavFormat{44100, 8}, WavFormat{44100, 16}}) {
        for (const Bytes& tape : tapes) {
            ASSERT_EQ(writeTapeWav("out.wav", tape.data(), tape.size(), format), WavExport::written);
            EXPECT_EQ(readBytes("out.wav"), encodeTapeWav(tape.data(), tape.size(), format))
                << format.sampleRate << " Hz " << format.bitsPerSample << " bits, " << tape.size()
                << " bytes";
        }
    }
    EXPECT_EQ(namesHere(), std::vector<std::string>{"out.wav"});
}

// 100 kB of name blocks make 2 h 19 of sound: 184 MB of 22050 Hz 8-bit WAV, which the runner
// writes within a memory limit that holding the sound whole would break.
TEST(TapeBounds, TheRunnerWritesALongExportAsItIsMade) {
    TempFolder folder;
    const Bytes tape = hostileTape(100 * 1000);
    writeBytes("hostile.k7", tape);
    const CliRun run = runCli("--tape-to-wav hostile.k7 out.wav", memoryLimit());
    ASSERT_EQ(run.status, 0) << run.err;
    ASSERT_TRUE(fs::is_regular_file("out.wav"));
    const std::uintmax_t blocks = tape.size() / 6;
    // At least the half seconds of silence, at one byte a sample.
    EXPECT_GT(fs::file_size("out.wav"), blocks * 22050 / 2);
    EXPECT_LT(fs::file_size("out.wav"), std::uintmax_t{1} << 30);
    EXPECT_EQ(namesHere(), (std::vector<std::string>{"hostile.k7", "out.wav"}));
}

// 200 kB of name blocks would make 1.47 GB of 44100 Hz 16-bit WAV: refused before anything
// is written, by the runner and by the desktop's Export WAV, and an older file stays.
TEST(TapeBounds, AnExportOverOneGibibyteIsRefusedAndLeavesNoFile) {
    TempFolder folder;
    const Bytes tape = hostileTape(200 * 1000);
    writeBytes("hostile.k7", tape);
    const CliRun run =
        runCli("--tape-to-wav hostile.k7 out.wav --wav-rate 44100 --wav-bits 16", memoryLimit());
    EXPECT_EQ(run.status, 1);
    EXPECT_NE(run.err.find("cannot write out.wav: the audio would be larger than 1 GiB"), std::string::npos)
        << run.err;
    EXPECT_EQ(namesHere(), std::vector<std::string>{"hostile.k7"});

    // The desktop's export, in a child under the same memory limit.
    writeBytes("old.wav", {1, 2, 3});
    const pid_t child = fork();
    if (child == 0) {
        if (!addressSanitizer) {
            const rlimit limit{static_cast<rlim_t>(memoryLimitKiB) * 1024,
                               static_cast<rlim_t>(memoryLimitKiB) * 1024};
            setrlimit(RLIMIT_AS, &limit);
        }
        try {
            resetMachine(2);
            emulator.programFolder = fs::current_path().string() + "/";
            tapeDeck.tapeWriteProtected = true;
            mountTapeFile((fs::current_path() / "hostile.k7").string());
            if (!tapeDeck.tapeLoaded) _exit(2);
            hostRecorder = HostRecorder{};
            const std::string path = (fs::current_path() / "old.wav").string();
            exportTapeWav(path);
            const bool told = hostRecorder.notices.size() == 1 &&
                              hostRecorder.notices[0].second == uiTextWith(textRow::wavTooLarge, path);
            _exit(told ? 0 : 3);
        } catch (...) {
            _exit(4); // the export threw, as out of memory
        }
    }
    int status = 0;
    waitpid(child, &status, 0);
    EXPECT_TRUE(WIFEXITED(status)) << "the export ended by signal "
                                   << (WIFSIGNALED(status) ? WTERMSIG(status) : 0);
    EXPECT_EQ(WIFEXITED(status) ? WEXITSTATUS(status) : -1, 0);
    EXPECT_EQ(readBytes("old.wav"), (Bytes{1, 2, 3}));
    EXPECT_EQ(namesHere(), (std::vector<std::string>{"hostile.k7", "old.wav"}));
}
