// Snapshots: a snapshot that the program saved (a running machine with a tape mounted) is the
// template, and the input replaces its small fields, so that the 1.5 MB file stays within
// the fuzzer's reach. The input's first byte: bit 0 clear, the rest of the input is the whole
// file as it is; set, the rest is laid in this order over the template's fields (as far as it
// goes): header (28 bytes), registers (24), tape fields (20), the two disks' flags (2 x 8),
// 256 bytes of memory from $4000, the seven texts (1820), then the tape image; with bit 1 set
// the tape length field is made to match the image, and with bit 2 set the input's last
// bytes (as many as the on-chip state holds) follow the tape as a "CHIP" section.
// A refused file must leave the machine as it was; a restored one must hold the stored
// memory, registers and tape, and nothing outside the work folder may be written, even when
// the stored paths name such a file and the user declines the write-back; nor any file that a
// restored tape or disk slot names without the user's yes.
#include "cpu/bus.h"
#include "cpu/cpu6803.h"
#include "devices/tape_deck.h"
#include "emulator/disk_files.h"
#include "emulator/keyboard_simulation.h"
#include "emulator/machine_state.h"
#include "emulator/media_slots.h"
#include "emulator/power_on.h"
#include "emulator/settings.h"
#include "emulator/shut_down.h"
#include "emulator/snapshot.h"
#include "emulator/tape_files.h"
#include "fuzz/fuzz_check.h"
#include "machine/slice.h"
#include "recorder/host_recorder.h"
#include <algorithm>
#include <cstring>

namespace {

constexpr std::size_t registersAt = 28 + memoryImageSize;
constexpr std::size_t tapeFieldsAt = registersAt + 24 + 64 + 128 + 8;
constexpr std::size_t diskFlagsAt[2] = {tapeFieldsAt + 20 + diskImageSize,
                                        tapeFieldsAt + 20 + 2 * diskImageSize + 8};
constexpr std::size_t textsAt = 1524000;
constexpr std::size_t patchAddress = 0x4000;

// The machine every check starts from: the tape "tape.k7" mounted, the firmware run a while.
void prepareMachine(const FuzzWorkFolder& work) {
    const std::uint8_t tape[] = {0x55, 0x55, 0x3C, 0x00, 0x0F, 'H', 'E', 'L', 'L', 'O', 0x20, 0x20, 0x20};
    work.writeFile("tape.k7", tape, sizeof tape);
    startFuzzMachine(3);
    hostRecorder.nextChosenPath = work.programFolder() + "tape.k7";
    mountTape(TapeMount::chooseFile);
    runTicks(2);
    hostRecorder = HostRecorder{};
}

const std::vector<std::uint8_t>& templateFile(const FuzzWorkFolder& work) {
    static const std::vector<std::uint8_t> saved = [&] {
        saveSnapshot(work.programFolder() + "template.mrx");
        return work.readFile("template.mrx");
    }();
    return saved;
}

std::vector<std::uint8_t> buildFile(const std::uint8_t* data, std::size_t size,
                                    const std::vector<std::uint8_t>& base) {
    if ((data[0] & 1) == 0) return std::vector<std::uint8_t>(data + 1, data + size);
    std::vector<std::uint8_t> file(base.begin(),
                                   base.begin() + static_cast<std::ptrdiff_t>(snapshotFixedSize));
    const std::uint8_t* in = data + 1;
    std::size_t left = size - 1;
    auto lay = [&](std::size_t at, std::size_t count) {
        const std::size_t taken = std::min(count, left);
        std::memcpy(file.data() + at, in, taken);
        in += taken;
        left -= taken;
    };
    lay(0, 28);
    lay(registersAt, 24);
    lay(tapeFieldsAt, 20);
    lay(diskFlagsAt[0], 8);
    lay(diskFlagsAt[1], 8);
    lay(28 + patchAddress, 256);
    lay(textsAt, 7 * snapshotTextSize);
    std::vector<std::uint8_t> onChip;
    if ((data[0] & 4) && left >= onChipStateSize()) {
        onChip.assign(in + left - onChipStateSize(), in + left);
        left -= onChip.size();
    }
    file.insert(file.end(), in, in + left);
    if (data[0] & 2) {
        const auto length = static_cast<std::uint32_t>(left);
        for (int n = 0; n < 4; ++n)
            file[tapeFieldsAt + 8 + static_cast<std::size_t>(n)] =
                static_cast<std::uint8_t>(length >> (8 * n));
    }
    if (!onChip.empty()) {
        const auto length = static_cast<std::uint32_t>(4 + onChip.size());
        file.insert(file.end(), {'C', 'H', 'I', 'P'});
        for (std::uint32_t value : {length, static_cast<std::uint32_t>(onChipStateVersion)})
            for (int n = 0; n < 4; ++n)
                file.push_back(static_cast<std::uint8_t>(value >> (8 * n)));
        file.insert(file.end(), onChip.begin(), onChip.end());
    }
    return file;
}

std::int32_t fieldAt(const std::vector<std::uint8_t>& file, std::size_t at) {
    std::uint32_t bits = 0;
    for (int n = 3; n >= 0; --n)
        bits = bits << 8 | file[at + static_cast<std::size_t>(n)];
    return static_cast<std::int32_t>(bits);
}

// What a refused snapshot must not change.
struct MachineSeen {
    std::array<std::uint8_t, memoryImageSize> memoryImage;
    std::uint8_t a, b, cc;
    std::uint16_t x, s, pc;
    int language, machineType;
    std::vector<std::uint8_t> tapeImage;
    std::int32_t tapeLength, tapePosition;
    bool tapeLoaded, tapeModified;
    std::string tape, disk0, disk1, simulationFile;

    bool operator==(const MachineSeen&) const = default;
};

MachineSeen seen() {
    return {memory.memoryImage,
            cpu.a,
            cpu.b,
            cpu.cc,
            cpu.x,
            cpu.s,
            cpu.pc,
            settings.language,
            settings.machineType,
            tapeDeck.tapeImage,
            tapeDeck.tapeLength,
            tapeDeck.tapePosition,
            tapeDeck.tapeLoaded,
            tapeDeck.tapeModified,
            slotPath(FileKind::tape),
            slotPath(FileKind::disk0),
            slotPath(FileKind::disk1),
            keyboardSimulation.simulationFilePath};
}

void checkSnapshot(const std::uint8_t* data, std::size_t size, FuzzReport& report) {
    if (size == 0) return;
    FuzzWorkFolder work;
    prepareMachine(work);
    const std::vector<std::uint8_t> file = buildFile(data, size, templateFile(work));
    work.writeFile("input.mrx", file.data(), file.size());

    const MachineSeen before = seen();
    hostRecorder.confirmAnswer = false; // a stored path is never written to unasked
    const SnapshotResult result = restoreSnapshot(work.programFolder() + "input.mrx");
    if (result != SnapshotResult::restored) {
        report.expect(result == SnapshotResult::refused, "a file in the work folder could not be opened");
        report.expect(seen() == before, "a refused snapshot changed the machine");
    } else {
        report.expect(file.size() >= snapshotFixedSize, "a short file was restored");
        report.expect(std::equal(memory.memoryImage.begin(), memory.memoryImage.end(), file.begin() + 28),
                      "the restored memory differs from the file's");
        report.expect(cpu.pc == static_cast<std::uint16_t>(fieldAt(file, registersAt + 4)) &&
                          cpu.a == static_cast<std::uint8_t>(fieldAt(file, registersAt + 8)) &&
                          cpu.s == static_cast<std::uint16_t>(fieldAt(file, registersAt + 20)),
                      "the restored registers differ from the file's");
        report.expect(settings.machineType == fieldAt(file, 8), "the restored machine type differs");
        if (tapeDeck.tapeLoaded)
            report.expect(static_cast<std::size_t>(tapeDeck.tapeLength) <= file.size() - snapshotFixedSize &&
                              std::equal(file.begin() + snapshotFixedSize,
                                         file.begin() + static_cast<std::ptrdiff_t>(snapshotFixedSize) +
                                             tapeDeck.tapeLength,
                                         tapeDeck.tapeImage.begin()),
                          "the restored tape differs from the file's");
        report.expect(videoTiming.bandCounter >= 0 && videoTiming.bandCounter < bandsPerFrame &&
                          videoTiming.bandCycles >= 0,
                      "the restored band counters are out of range");
        // The stored state runs, records or writes sectors if it does, and is written back only
        // when allowed: a file that a restored slot names and the user has not confirmed stays
        // as it was through every write-back, whether a flush, a hard reset or the exit.
        constexpr FileKind slots[slotCount] = {FileKind::tape, FileKind::disk0, FileKind::disk1};
        std::array<FileStamp, slotCount> restored;
        for (int slot = 0; slot < slotCount; ++slot)
            restored[slot] = stampOf(slotPath(slots[slot]));
        const std::array<bool, slotCount> unconfirmed = mediaSlots.unconfirmed;
        settings.stopOnInvalidOpcode = 0;
        runTicks(2);
        flushTape();
        flushDisk(0);
        flushDisk(1);
        hardReset();
        writeBackDisksAtExit();
        for (int slot = 0; slot < slotCount; ++slot)
            if (unconfirmed[slot] && restored[slot].known)
                report.expect(stampOf(slotPath(slots[slot])) == restored[slot],
                              "a file that the user did not confirm was written: " + slotPath(slots[slot]));
    }
    work.expectConfined(report, heldPaths());
}

const bool registered = registerFuzzCheck("snapshot", checkSnapshot);

} // namespace
