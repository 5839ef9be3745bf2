// The write-backs of tapes, disks, snapshots and the settings file in a folder that takes no
// new file, on a disk without room for the new image: each is refused and the old file stays
// as it was, byte for byte, instead of being overwritten half-way.
#include <gtest/gtest.h>

#include <cstdint>
#include <fcntl.h>
#include <filesystem>
#include <functional>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

#include "devices/disk_drive.h"
#include "devices/tape_deck.h"
#include "emulator/disk_files.h"
#include "emulator/media_slots.h"
#include "emulator/power_on.h"
#include "emulator/program_folder.h"
#include "emulator/settings.h"
#include "emulator/snapshot.h"
#include "emulator/tape_files.h"
#include "recorder/host_recorder.h"
#include "tests/file_write_limit.h"
#include "tests/machine_fixture.h"
#include "tests/temp_folder.h"
#include "tests/unprivileged_child.h"

namespace fs = std::filesystem;

namespace {

using Bytes = std::vector<std::uint8_t>;

struct WriteBackCase {
    const char* what;
    const char* fileName;
    int machineType;
    std::size_t oldSize;
    std::uintmax_t room;           // the bytes the file may reach
    std::function<void()> prepare; // mounts the file and changes what goes back to it
    std::function<bool()> writeBack;
};

std::string lockedPath(const char* name) {
    return (fs::current_path() / "locked" / name).string();
}

} // namespace

TEST(WriteBackRoom, EveryWriteBackWithoutRoomInPlaceKeepsTheOldFileWhole) {
    const WriteBackCase cases[] = {
        {"tape", "t.k7", 2, 10, 1000,
         [] {
             tapeDeck.tapeWriteProtected = false;
             mountTapeFile(lockedPath("t.k7"));
             ASSERT_TRUE(tapeDeck.tapeLoaded);
             tapeDeck.tapeImage.assign(4096, 0x3C);
             tapeDeck.tapeCapacity = 4096;
             tapeDeck.tapeLength = 3000;
             tapeDeck.tapeModified = true;
         },
         [] { return flushTape(false) == WriteBack::written; }},
        {"disk", "d.fd", 6, 4096, 100000,
         [] {
             splitChosenPath(FileKind::disk0, lockedPath("d.fd"));
             diskDrives[0].diskWriteProtected = false;
             mountDisk(0, DiskMount::slotFile);
             ASSERT_TRUE(diskDrives[0].diskInserted);
             diskDrives[0].diskImage.fill(0xE5);
             diskDrives[0].diskModified = true;
         },
         [] { return flushDisk(0, false); }},
        {"snapshot", "s.mrx", 2, 10, 100000, [] {}, [] { return saveSnapshot(lockedPath("s.mrx")); }},
        {"settings file", settingsFileName, 2, 10, 100,
         [] {
             emulator.programFolder = (fs::current_path() / "locked").string() + "/";
             // A long tape path makes the file longer than the room.
             splitChosenPath(FileKind::tape, "/" + std::string(200, 'x') + "/tape.k7");
         },
         [] {
             saveSettings();
             struct stat info {};
             return stat(lockedPath(settingsFileName).c_str(), &info) == 0 && info.st_size > 10;
         }},
    };
    for (const WriteBackCase& c : cases) {
        SCOPED_TRACE(c.what);
        TempFolder folder;
        resetMachine(c.machineType);
        emulator.programFolder = fs::current_path().string() + "/";
        fs::create_directory("locked");
        Bytes old(c.oldSize);
        for (std::size_t n = 0; n < old.size(); ++n)
            old[n] = static_cast<std::uint8_t>(n * 7 + 1);
        writeBytes(lockedPath(c.fileName), old);
        c.prepare();
        giveToUnprivilegedUser("locked");
        giveToUnprivilegedUser(lockedPath(c.fileName));
        ASSERT_EQ(chmod("locked", 0555), 0);

        const int status = exitStatusWithoutPrivilege([&] {
            const int probe = open("locked/probe", O_WRONLY | O_CREAT | O_EXCL, 0666);
            if (probe >= 0) return 80;
            const FileWriteLimit diskFull(c.room);
            return c.writeBack() ? 1 : 0; // refused
        });
        chmod("locked", 0755);
        if (status == 80) GTEST_SKIP() << "a folder cannot be locked against new files here";
        EXPECT_EQ(status, 0);
        EXPECT_EQ(readBytes(lockedPath(c.fileName)), old);
        EXPECT_EQ(std::distance(fs::directory_iterator("locked"), fs::directory_iterator{}), 1);
    }
}
