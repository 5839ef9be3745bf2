// The soak run: the machine on the free firmware's monitor at full host speed for a given
// number of emulated cycles (10^10 by default), with a random user: digit and space keys
// pressed and released, both joysticks moved and fired, machine-code files saved to the
// tape and the tape listed (read to its end), disk orders typed at the monitor (sectors
// written and read back, track sides formatted, the whole disk copied, a disk unloaded and
// mounted again), snapshots saved and restored. The machine is type 6, whose two drives hold
// new disks. Every tape and disk image written back and every snapshot saved is read back
// and compared; the resident memory is sampled along the way. Prints the figures; exits
// with 1 when anything did not read back.
//
//   quodlin-soak [--cycles N] [--seed N] [--samples N]
#include "cpu/bus.h"
#include "devices/disk_drive.h"
#include "devices/joystick.h"
#include "devices/keyboard.h"
#include "devices/tape_deck.h"
#include "emulator/disk_files.h"
#include "emulator/emulation_tick.h"
#include "emulator/keyboard_simulation.h"
#include "emulator/power_on.h"
#include "emulator/rom_files.h"
#include "emulator/settings.h"
#include "emulator/snapshot.h"
#include "emulator/tape_files.h"
#include "machine/slice.h"
#include "recorder/host_recorder.h"
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

struct Counts {
    long keys = 0, joystickMoves = 0, tapeWrites = 0, tapeReads = 0, snapshots = 0, failures = 0;
    long sectorsWritten = 0, sectorsRead = 0, formats = 0, copies = 0, diskWriteBacks = 0;
};
Counts counts;

long residentKiB() {
    std::ifstream statm("/proc/self/statm");
    long size = 0, resident = 0;
    statm >> size >> resident;
    return resident * (sysconf(_SC_PAGESIZE) / 1024);
}

std::vector<std::uint8_t> fileBytes(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    return std::vector<std::uint8_t>(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

void fail(const char* what) {
    ++counts.failures;
    std::fprintf(stderr, "soak: %s at cycle %llu\n", what,
                 static_cast<unsigned long long>(sliceClock.cyclesExecuted));
}

void tick() {
    emulationTick();
    hostRecorder.soundBuffers.clear();
}

// Types `text` into the monitor and runs until it has all been read.
void type(const std::string& text) {
    startSimulationText(std::vector<std::uint8_t>(text.begin(), text.end()));
    for (int ticks = 0; keyboardSimulation.simulationState != SimulationState::idle; ++ticks) {
        if (ticks > 2000) {
            fail("the monitor stopped reading the keyboard");
            return;
        }
        tick();
    }
    tick();
}

// The tape written back must be the deck's image.
void flushAndCompareTape() {
    if (flushTape() == WriteBack::failed) fail("the tape could not be written back");
    const std::vector<std::uint8_t> file = fileBytes(tapeFilePath());
    if (file.size() != static_cast<std::size_t>(tapeDeck.tapeLength) ||
        !std::equal(file.begin(), file.end(), tapeDeck.tapeImage.begin()))
        fail("the tape written back does not read back");
}

// Each disk written back must be its drive's image, and one mounted again the same image.
void flushAndCompareDisks(bool remount) {
    for (int drive = 0; drive < 2; ++drive) {
        if (!flushDisk(drive)) fail("a disk could not be written back");
        const std::vector<std::uint8_t> file = fileBytes(diskFilePath(drive));
        const DiskDrive& disk = diskDrives[drive];
        if (file.size() != diskImageSize || !std::equal(file.begin(), file.end(), disk.diskImage.begin()))
            fail("a disk written back does not read back");
        ++counts.diskWriteBacks;
        if (!remount) continue;
        const std::array<std::uint8_t, diskImageSize> image = disk.diskImage;
        const std::string chosen = hostRecorder.nextChosenPath;
        hostRecorder.nextChosenPath = diskFilePath(drive);
        unloadDisk(drive);
        mountDisk(drive, DiskMount::chooseFile);
        hostRecorder.nextChosenPath = chosen;
        if (!disk.diskInserted || disk.diskImage != image)
            fail("a disk mounted again is not the image written");
    }
}

std::string hex(unsigned value) {
    char text[8];
    std::snprintf(text, sizeof text, "%X", value);
    return text;
}

// Disk orders at the monitor: a sector written from $4400 and read back to $5000, a track
// side of the other drive formatted, now and then the whole disk copied from drive 0 to 1.
void diskOrders(std::mt19937& random, long round) {
    const unsigned drive = random() % 2, track = random() % 80, side = random() % 2,
                   sector = 1 + random() % 9;
    const std::string place = hex(drive) + " " + hex(track) + " " + hex(side) + " " + hex(sector);
    for (int n = 0; n < 512; ++n)
        writeByte(static_cast<std::uint16_t>(0x4400 + n), static_cast<std::uint8_t>(random()));
    type("\rW " + place + " 4400\r");
    ++counts.sectorsWritten;
    const long offset = ((track * 18L) + side * 9 + sector - 1) * sectorSize;
    if (!std::equal(diskDrives[drive].diskImage.begin() + offset,
                    diskDrives[drive].diskImage.begin() + offset + sectorSize, &memory.memoryImage[0x4400]))
        fail("a sector written is not in the image");
    type("\rR " + place + " 5000\r");
    ++counts.sectorsRead;
    if (!std::equal(&memory.memoryImage[0x4400], &memory.memoryImage[0x4600], &memory.memoryImage[0x5000]))
        fail("a sector read back differs from the one written");
    const unsigned other = 1 - drive, formatTrack = random() % 80, formatSide = random() % 2;
    type("\rF " + hex(other) + " " + hex(formatTrack) + " " + hex(formatSide) + "\r");
    ++counts.formats;
    const auto formatted =
        diskDrives[other].diskImage.begin() + (formatTrack * 2 + formatSide) * trackSideSize;
    if (!std::all_of(formatted, formatted + trackSideSize, [](std::uint8_t byte) { return byte == 0xE5; }))
        fail("a formatted track side does not hold $E5");
    if (round % 200 == 130) {
        type("\rC\r");
        finishDiskCopy(); // the steps shown at once: the soak does not wait for them
        for (int n = 0; n < 5; ++n)
            tick();
        if (diskDrives[1].diskImage != diskDrives[0].diskImage) fail("a copied disk differs from its source");
        ++counts.copies;
    }
}

void snapshotRoundTrip(const std::string& path) {
    if (!saveSnapshot(path)) {
        fail("a snapshot could not be saved");
        return;
    }
    const std::vector<std::uint8_t> saved = fileBytes(path);
    if (restoreSnapshot(path) != SnapshotResult::restored) {
        fail("a saved snapshot was not restored");
        return;
    }
    if (saved.size() < snapshotFixedSize ||
        !std::equal(memory.memoryImage.begin(), memory.memoryImage.end(), saved.begin() + 28))
        fail("a restored snapshot does not hold the saved memory");
    ++counts.snapshots;
}

} // namespace

int main(int argc, char** argv) {
    std::uint64_t totalCycles = 10'000'000'000ULL;
    unsigned seed = 1;
    int samples = 10;
    for (int n = 1; n + 1 < argc; n += 2) {
        if (std::strcmp(argv[n], "--cycles") == 0) totalCycles = std::strtoull(argv[n + 1], nullptr, 10);
        if (std::strcmp(argv[n], "--seed") == 0) seed = static_cast<unsigned>(std::atoi(argv[n + 1]));
        if (std::strcmp(argv[n], "--samples") == 0) samples = std::max(1, std::atoi(argv[n + 1]));
    }
    // A folder of its own, as program folder and for the tape and snapshot files.
    const fs::path folder = fs::temp_directory_path() / ("quodlin-soak-" + std::to_string(getpid()));
    fs::create_directories(folder);
    fs::current_path(folder);

    useFirmwareImages();
    hostRecorder.playSoundAtOnce = true;
    startEmulator({.programFolder = folder.string() + "/",
                   .extraRomFolders = {},
                   .machineType = 6,
                   .readSettings = false,
                   .keepRomImages = true});
    hostRecorder.nextChosenPath = (folder / "soak.k7").string();
    mountTape(TapeMount::chooseFile); // a new, writable tape
    for (int drive = 0; drive < 2; ++drive) {
        hostRecorder.nextChosenPath = (folder / ("soak" + std::to_string(drive) + ".fd")).string();
        mountDisk(drive, DiskMount::chooseFile); // a new, writable disk
    }
    hostRecorder.nextChosenPath = (folder / "soak.k7").string();
    for (int n = 0; n < 60; ++n)
        tick(); // the monitor's prompt

    std::mt19937 random(seed);
    const long startKiB = residentKiB();
    const auto started = std::chrono::steady_clock::now();
    std::printf("cycles %14llu  resident %ld KiB (start)\n", 0ULL, startKiB);
    const std::uint64_t startCycles = sliceClock.cyclesExecuted;
    std::uint64_t nextSample = totalCycles / static_cast<std::uint64_t>(samples);
    const int digitKeys[] = {0x02, 0x03, 0x04, 0x05, 0x06, 0x07, 0x08, 0x09, 0x0A, 0x0B, 0x39};
    for (long round = 0; sliceClock.cyclesExecuted - startCycles < totalCycles; ++round) {
        // About a million cycles of a user at the keys and the joysticks.
        for (int step = 0; step < 50; ++step) {
            if (random() % 4 == 0) {
                const int key = digitKeys[random() % std::size(digitKeys)];
                keyEvent(key, KeyAction::press);
                tick();
                keyEvent(key, KeyAction::release);
                ++counts.keys;
            }
            if (random() % 3 == 0) {
                const int stick = static_cast<int>(random() % 2);
                onJoystickMove(stick, static_cast<int>(random() % 3) - 1, static_cast<int>(random() % 3) - 1);
                onJoystickButton(stick, random() % 2 == 1);
                ++counts.joystickMoves;
            }
            tick();
        }
        if (round % 20 == 0) {
            // The typed digits end as an unknown command; then a file goes to the tape.
            if (tapeDeck.tapeLength > 256 * 1024) seekTape(0);
            type("\rS 4400 47FF 4400 R" + std::to_string(round % 1000) + "\r");
            ++counts.tapeWrites;
            flushAndCompareTape();
        }
        if (round % 50 == 25) {
            seekTape(0);
            type("\rT\r"); // reads the tape to its end
            ++counts.tapeReads;
        }
        if (round % 20 == 10) diskOrders(random, round);
        if (round % 100 == 70) flushAndCompareDisks(round % 500 == 470);
        if (round % 100 == 50) snapshotRoundTrip((folder / "soak.mrx").string());
        const bool keep = hostRecorder.playSoundAtOnce;
        const std::string chosen = hostRecorder.nextChosenPath;
        hostRecorder = HostRecorder{}; // what it recorded of the host is not the program's memory
        hostRecorder.playSoundAtOnce = keep;
        hostRecorder.nextChosenPath = chosen;
        if (sliceClock.cyclesExecuted - startCycles >= nextSample) {
            std::printf("cycles %14llu  resident %ld KiB\n",
                        static_cast<unsigned long long>(sliceClock.cyclesExecuted - startCycles),
                        residentKiB());
            std::fflush(stdout);
            nextSample += totalCycles / static_cast<std::uint64_t>(samples);
        }
    }
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    flushAndCompareTape();
    flushAndCompareDisks(true);
    const long endKiB = residentKiB();
    std::printf("emulated cycles %llu in %.1f host seconds (%.1f emulated s at 890 kHz)\n",
                static_cast<unsigned long long>(sliceClock.cyclesExecuted - startCycles), seconds,
                static_cast<double>(sliceClock.cyclesExecuted - startCycles) / 890000.0);
    std::printf("resident memory: start %ld KiB, end %ld KiB (%+ld KiB)\n", startKiB, endKiB,
                endKiB - startKiB);
    std::printf("keys %ld, joystick moves %ld, tape writes %ld (tape %d bytes), tape listings %ld, snapshots "
                "saved and restored %ld\n",
                counts.keys, counts.joystickMoves, counts.tapeWrites, tapeDeck.tapeLength, counts.tapeReads,
                counts.snapshots);
    std::printf("disk sectors written %ld and read back %ld, track sides formatted %ld, disks copied %ld, "
                "disk images written back and compared %ld\n",
                counts.sectorsWritten, counts.sectorsRead, counts.formats, counts.copies,
                counts.diskWriteBacks);
    std::printf("failures %ld\n", counts.failures);
    std::error_code error;
    fs::current_path(fs::temp_directory_path(), error);
    fs::remove_all(folder, error);
    return counts.failures == 0 ? 0 : 1;
}
