// Every file the program reads or appends to, when a FIFO stands in its place: nothing waits
// for a writer or a reader that never comes, the file is left alone, and what the user is
// told names it. Each case runs in a child process with an alarm, so a reader that would
// block fails the test instead of holding it.
#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <cstdint>
#include <fcntl.h>
#include <filesystem>
#include <functional>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

#include "cpu/cpu6803.h"
#include "devices/disk_drive.h"
#include "devices/keyboard.h"
#include "devices/printer.h"
#include "devices/tape_deck.h"
#include "emulator/debugger.h"
#include "emulator/disk_files.h"
#include "emulator/key_map_file.h"
#include "emulator/keyboard_simulation.h"
#include "emulator/media_slots.h"
#include "emulator/power_on.h"
#include "emulator/program_folder.h"
#include "emulator/regular_file.h"
#include "emulator/rom_files.h"
#include "emulator/settings.h"
#include "emulator/snapshot.h"
#include "emulator/tape_files.h"
#include "emulator/texts.h"
#include "emulator/wav_tape.h"
#include "machine/rom_images.h"
#include "recorder/host_recorder.h"
#include "tests/machine_fixture.h"
#include "tests/temp_folder.h"

namespace fs = std::filesystem;

namespace {

constexpr unsigned secondsAllowed = 5;

// Runs `body` in a child process that the alarm ends after secondsAllowed: "" when it gave
// true, else what went wrong.
std::string runWithAlarm(const std::function<bool()>& body) {
    const pid_t child = fork();
    if (child == 0) {
        std::signal(SIGALRM, SIG_DFL);
        alarm(secondsAllowed);
        _exit(body() ? 0 : 1);
    }
    int status = 0;
    waitpid(child, &status, 0);
    if (WIFSIGNALED(status) && WTERMSIG(status) == SIGALRM) return "blocked on the FIFO";
    if (!WIFEXITED(status)) return "ended by signal " + std::to_string(WTERMSIG(status));
    return WEXITSTATUS(status) == 0 ? "" : "not refused as it should be";
}

bool noticeNames(const std::string& path) {
    return std::any_of(hostRecorder.notices.begin(), hostRecorder.notices.end(), [&](const auto& notice) {
        return notice.second == uiTextWith(textRow::fileNotRegular, path);
    });
}

bool warned(int row) {
    return std::find(hostRecorder.warnings.begin(), hostRecorder.warnings.end(), row) !=
           hostRecorder.warnings.end();
}

std::string here(const std::string& name) {
    return (fs::current_path() / name).string();
}

struct FifoCase {
    const char* what;
    const char* fileName;
    int machineType;
    std::function<bool()> read; // true when the FIFO was refused as it should be
};

} // namespace

TEST(RegularFileReaders, AFifoInAnyFilesPlaceIsRefusedWithoutWaiting) {
    const FifoCase cases[] = {
        {"key map", keyMapFileName, 2,
         [] {
             keyboard.keyMap.fill(0);
             loadKeyMap();
             return keyboard.keyMap == defaultKeyMap && noticeNames(keyMapFileName);
         }},
        {"settings file", settingsFileName, 2,
         [] {
             loadSettings();
             return hostRecorder.showAboutDialogCalls == 1 && noticeNames(here(settingsFileName));
         }},
        {"printer file", printerFileName, 2,
         [] {
             printer.printerPath = here(printerFileName);
             cpu.b = 'A';
             cpu.pc = 0xF9D3;
             printerTrap();
             printerTrap(); // warned once
             return printer.printerFile == nullptr && cpu.pc == 0xF9D3 &&
                    std::count(hostRecorder.warnings.begin(), hostRecorder.warnings.end(),
                               textRow::printerFileNotRegular) == 1;
         }},
        {"tape", "t.k7", 2,
         [] {
             mountTapeFile(here("t.k7"));
             return !tapeDeck.tapeLoaded && hostRecorder.fileProblems.size() == 1 &&
                    hostRecorder.fileProblems[0].find("t.k7") != std::string::npos;
         }},
        {"disk", "d.fd", 6,
         [] {
             splitChosenPath(FileKind::disk0, here("d.fd"));
             mountDisk(0, DiskMount::slotFile);
             return !diskDrives[0].diskInserted && warned(textRow::diskOpenError);
         }},
        {"snapshot", "s.mrx", 2, [] { return restoreSnapshot(here("s.mrx")) == SnapshotResult::cannotOpen; }},
        {"ROM image", "mc10.rom", 2,
         [] {
             romFiles.extraFolders = {fs::current_path()};
             loadRomImages();
             return !roms.fromFile[0];
         }},
        {"WAV file", "in.wav", 2,
         [] {
             WavAudio audio;
             return readWavFile(here("in.wav"), audio) == WavProblem::cannotOpen;
         }},
        {"text to type", "text.txt", 2,
         [] {
             std::vector<std::uint8_t> bytes;
             return readSimulationFile(here("text.txt"), bytes) == TextFileProblem::notRegularFile;
         }},
        {"debugger binary file", "code.bin", 2,
         [] { return loadBinaryFile(here("code.bin")) == BinaryLoad::unreadable; }},
    };
    for (const FifoCase& c : cases) {
        TempFolder folder;
        resetMachine(c.machineType);
        emulator.programFolder = fs::current_path().string() + "/";
        hostRecorder = HostRecorder{};
        ASSERT_EQ(mkfifo(c.fileName, 0666), 0) << c.what;
        EXPECT_EQ(runWithAlarm(c.read), "") << c.what;
        EXPECT_TRUE(fs::is_fifo(c.fileName)) << c.what;
    }
}

// A FIFO that some program holds open for reading: an append opened without waiting would
// reach it, so the check on the open file is what keeps the printed bytes out of it.
TEST(RegularFileReaders, APrinterFifoWithAReaderGetsNoByte) {
    TempFolder folder;
    resetMachine(2);
    hostRecorder = HostRecorder{};
    ASSERT_EQ(mkfifo(printerFileName, 0666), 0);
    const int reader = open(printerFileName, O_RDONLY | O_NONBLOCK);
    ASSERT_GE(reader, 0);
    printer.printerPath = here(printerFileName);
    cpu.b = 'A';
    printerTrap();
    EXPECT_EQ(printer.printerFile, nullptr);
    char buffer[8];
    EXPECT_LE(read(reader, buffer, sizeof buffer), 0);
    close(reader);
    EXPECT_TRUE(warned(textRow::printerFileNotRegular));
}

// The bounded reader itself: what each kind of path gives.
TEST(RegularFileReaders, TheReaderTellsEachKindOfPathApart) {
    TempFolder folder;
    writeBytes("five.bin", {1, 2, 3, 4, 5});
    fs::create_directory("folder");
    ASSERT_EQ(mkfifo("pipe", 0666), 0);
    fs::create_symlink("five.bin", "link.bin");
    std::vector<std::uint8_t> bytes;
    const struct {
        const char* path;
        std::size_t maxSize;
        FileRead expected;
        std::size_t size;
    } cases[] = {
        {"five.bin", 5, FileRead::read, 5},
        {"five.bin", 4, FileRead::tooLarge, 0},
        {"link.bin", 100, FileRead::read, 5},
        {"missing.bin", 100, FileRead::missing, 0},
        {"folder", 100, FileRead::notRegularFile, 0},
        {"pipe", 100, FileRead::notRegularFile, 0},
        {"/dev/null", 100, FileRead::notRegularFile, 0},
    };
    for (const auto& c : cases) {
        bytes.assign(3, 9);
        EXPECT_EQ(readRegularFile(c.path, c.maxSize, bytes), c.expected) << c.path;
        EXPECT_EQ(bytes.size(), c.size) << c.path;
    }
    std::uintmax_t fileSize = 0;
    ASSERT_EQ(readFileStart("five.bin", 2, bytes, fileSize), FileRead::read);
    EXPECT_EQ(bytes, (std::vector<std::uint8_t>{1, 2}));
    EXPECT_EQ(fileSize, 5u);
}
