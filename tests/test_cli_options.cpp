// The runner's command line as a user meets it: the limits of the bounded options and their
// messages, misuses reported in the order of the command line, and --help.
#include "emulator/settings.h"
#include "machine/machine_type.h"
#include "tests/cli_runner.h"
#include "tests/temp_folder.h"
#include <gtest/gtest.h>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

namespace {

std::string firstLine(const std::string& text) {
    return text.substr(0, text.find('\n'));
}

} // namespace

// One value past each end of a bounded option is refused with the option's own message,
// status 2 and the usage after it; the limits themselves are taken.
TEST(CliOptions, BoundedOptionsTakeTheirLimitsAndRefuseWhatLiesPast) {
    TempFolder folder;
    const std::string machineRange =
        "--machine needs a whole number from 0 to " + std::to_string(machineTypeCount - 1);
    const std::string speedRange = "--speed needs a whole number from " + std::to_string(minCpuSpeedKHz) +
                                   " to " + std::to_string(maxCpuSpeedKHz);
    const struct {
        std::string arguments, message;
    } refused[] = {
        {"--machine -1", machineRange},
        {"--machine " + std::to_string(machineTypeCount), machineRange},
        {"--speed " + std::to_string(minCpuSpeedKHz - 1), speedRange},
        {"--speed " + std::to_string(maxCpuSpeedKHz + 1), speedRange},
        {"--seconds -0.5", "--seconds needs a number of seconds from 0 to 1000000"},
        {"--boot-seconds 1000000.5", "--boot-seconds needs a number of seconds from 0 to 1000000"},
        {"--type-gap 1x", "--type-gap needs a number of seconds from 0 to 1000000"},
        {"--chars-per-tick 0", "--chars-per-tick needs a whole number from 1 to 256"},
        {"--chars-per-tick 257", "--chars-per-tick needs a whole number from 1 to 256"},
        {"--chars-per-tick 2", "--chars-per-tick takes 1 or 256"},
        {"--trace-limit 0", "--trace-limit needs a whole number from 1 to 100000000"},
        {"--trace-limit 100000001", "--trace-limit needs a whole number from 1 to 100000000"},
        {"--break 10000", "--break needs a hexadecimal address from 0 to FFFF"},
        {"--disassemble FFFF:65537",
         "--disassemble needs ADDR[:COUNT], a hexadecimal address from 0 to FFFF and 1 to 65536 lines"},
        {"--language de", "--language takes fr or en"},
        {"--press 1000001:A",
         "--press takes TIME:KEYS, TIME in emulated seconds, KEYS key names separated by commas"},
    };
    for (const auto& c : refused) {
        const CliRun run = runCli(c.arguments + " --seconds 0");
        EXPECT_EQ(run.status, 2) << c.arguments;
        EXPECT_EQ(firstLine(run.err), "quodlin-cli: " + c.message) << c.arguments;
        EXPECT_NE(run.err.find("--machine N"), std::string::npos) << c.arguments; // the usage follows
        EXPECT_TRUE(run.out.empty()) << c.arguments;
    }
    const std::vector<std::string> taken = {"--machine 0",
                                            "--machine " + std::to_string(machineTypeCount - 1),
                                            "--speed " + std::to_string(minCpuSpeedKHz),
                                            "--speed " + std::to_string(maxCpuSpeedKHz),
                                            "--chars-per-tick 1",
                                            "--chars-per-tick 256",
                                            "--boot-seconds 1000000",
                                            "--trace t.txt --trace-limit 1",
                                            "--trace u.txt --trace-limit 100000000",
                                            "--break FFFF --disassemble 0:65536"};
    for (const std::string& limits : taken) {
        const CliRun run = runCli(limits + " --seconds 0");
        EXPECT_NE(run.status, 2) << limits << ": " << run.err;
        EXPECT_EQ(run.err.find("needs"), std::string::npos) << limits << ": " << run.err;
    }
}

// The first misuse of a command line is the one reported, whatever its kind: an argument that
// no option takes (as the options are spelled, alone), a missing value, a refused value, an
// option that may be given once.
TEST(CliOptions, TheFirstMisuseInTheCommandLineIsReported) {
    TempFolder folder;
    const struct {
        const char* arguments;
        const char* message;
    } cases[] = {
        {"--frobnicate", "unknown option --frobnicate"},
        {"frobnicate", "unknown option frobnicate"},
        {"--machine=3", "unknown option --machine=3"},
        {"-hx", "unknown option -hx"},
        {"--screen=false", "unknown option --screen=false"},
        {"--", "unknown option --"},
        {"--frobnicate --machine 8", "unknown option --frobnicate"},
        {"--machine 8 --frobnicate", "--machine needs a whole number from 0 to 7"},
        {"--frobnicate --help", "unknown option --frobnicate"},
        {"--machine 8 --help", "--machine needs a whole number from 0 to 7"},
        {"--seconds 1 --seconds", "--seconds needs a value"},
        {"--tape a.k7 --tape", "only one tape may be mounted"},
        {"--run a.k7 --run b.k7", "only one --run"},
        {"--disk1 a.fd --disk1-readonly", "only one disk may be put in drive 1"},
        {"--break 5000 --break xyz", "only one --break address may be given"},
        {"--trace a.txt --trace", "--trace needs a value"},
        {"--symbols a.sym --symbols ''", "--symbols needs a file name"},
        {"--exact-interrupts --periodic-interrupt",
         "--exact-interrupts and --periodic-interrupt exclude each other"},
        {"--type-file missing.txt --machine 8", "The text file missing.txt cannot be found."},
        {"--list-basic a.k7 --list-tape", "only one tape tool at a time"},
        {"--list-tape a.k7 --frobnicate", "--frobnicate does not go with a tape tool"},
        {"--list-tape", "--list-tape needs a file"},
        {"--text-to-tape a.txt", "--text-to-tape needs two files"},
    };
    for (const auto& c : cases) {
        const CliRun run = runCli(c.arguments);
        EXPECT_EQ(run.status, 2) << c.arguments;
        EXPECT_EQ(firstLine(run.err), std::string("quodlin-cli: ") + c.message) << c.arguments;
        EXPECT_TRUE(run.out.empty()) << c.arguments;
    }
    // A value is taken whatever it looks like: this --type types "--machine".
    EXPECT_EQ(runCli("--type --machine --seconds 0").status, 0);
}

// --help (and -h) lists every option, each with its description, and stops with status 0,
// even when options that would be refused follow it.
TEST(CliOptions, HelpListsEveryOptionWithItsDescription) {
    TempFolder folder;
    for (const char* arguments : {"--help", "-h", "--help --machine 8"}) {
        const CliRun run = runCli(arguments);
        EXPECT_EQ(run.status, 0) << arguments;
        EXPECT_TRUE(run.err.empty()) << run.err;
        for (const char* option : {"-h,--help",
                                   "--version",
                                   "--machine",
                                   "--language",
                                   "--rom-dir",
                                   "--speed",
                                   "--periodic-interrupt",
                                   "--exact-interrupts",
                                   "--printer-lf",
                                   "--seconds",
                                   "--boot-seconds",
                                   "--type",
                                   "--type-file",
                                   "--type-gap",
                                   "--chars-per-tick",
                                   "--screen",
                                   "--dump-memory",
                                   "--screenshot",
                                   "--bench",
                                   "--rewind",
                                   "--exact-video",
                                   "--rom-tape-and-disk",
                                   "--tape",
                                   "--tape-readonly",
                                   "--disk0",
                                   "--disk0-readonly",
                                   "--disk1",
                                   "--disk1-readonly",
                                   "--run",
                                   "--restore-snapshot",
                                   "--save-snapshot",
                                   "--record-input",
                                   "--play-input",
                                   "--disassemble",
                                   "--break",
                                   "--watch",
                                   "--symbols",
                                   "--trace",
                                   "--trace-limit",
                                   "--press",
                                   "--list-tape",
                                   "--tape-to-wav",
                                   "--wav-rate",
                                   "--wav-bits",
                                   "--wav-to-tape",
                                   "--list-basic",
                                   "--ascii",
                                   "--cr-line-ends",
                                   "--text-to-tape"}) {
            // The option's line: its name (and its value's), then the description.
            std::istringstream lines(run.out);
            std::string line, found;
            while (std::getline(lines, line) && found.empty())
                if (line.rfind(std::string("  ") + option + " ", 0) == 0) found = line;
            ASSERT_FALSE(found.empty()) << option << " missing from:\n" << run.out;
            const std::size_t description = found.find_first_not_of(' ', found.find("  ", 2));
            EXPECT_NE(description, std::string::npos) << found;
        }
    }
}

// --version prints the program's name and the date of its build, and stops.
TEST(CliOptions, VersionGivesTheBuildDate) {
    TempFolder folder;
    const CliRun run = runCli("--version --machine 8");
    EXPECT_EQ(run.status, 0);
    EXPECT_TRUE(run.err.empty()) << run.err;
    EXPECT_TRUE(std::regex_match(run.out, std::regex("quodlin-cli 20[0-9]{2}\\.[01][0-9]\\.[0-3][0-9]\n")))
        << run.out;
}
