// Whole-file replacement: what stands at the path afterwards (bytes, permissions, links), what
// it must leave alone (other files behind left-over names, devices, FIFOs, folders), and how
// it writes when the folder will not take a new file.
#include "emulator/safe_file.h"
#include "tests/file_write_limit.h"
#include "tests/temp_folder.h"
#include "tests/unprivileged_child.h"
#include <algorithm>
#include <fcntl.h>
#include <filesystem>
#include <gtest/gtest.h>
#include <string>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>
#include <vector>

namespace fs = std::filesystem;

namespace {

using Bytes = std::vector<std::uint8_t>;

const Bytes newBytes = {'n', 'e', 'w', 0, 0xFF, 'k', '7'};

bool replace(const std::string& path, const Bytes& bytes = newBytes) {
    return replaceFileSafely(path, bytes.data(), bytes.size());
}

mode_t permissionsOf(const std::string& path) {
    struct stat info {};
    lstat(path.c_str(), &info);
    return info.st_mode & 07777;
}

// The names in folder `folder`, sorted.
std::vector<std::string> namesIn(const fs::path& folder) {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder))
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

// Sets the umask for the lifetime of the object.
class Umask {
  public:
    explicit Umask(mode_t mask) : previous_(umask(mask)) {}
    ~Umask() { umask(previous_); }

  private:
    mode_t previous_;
};

} // namespace

TEST(SafeFile, ReplacesTheWholeFileAndLeavesNothingElse) {
    TempFolder folder;
    writeBytes("t.k7", Bytes(5000, 0x55)); // longer than the new image
    ASSERT_TRUE(replace("t.k7"));
    EXPECT_EQ(readBytes("t.k7"), newBytes);
    ASSERT_TRUE(replace("t.k7", {}));
    EXPECT_EQ(fs::file_size("t.k7"), 0u);
    EXPECT_EQ(namesIn("."), std::vector<std::string>{"t.k7"});
}

TEST(SafeFile, ANewFileGetsTheUsualPermissions) {
    TempFolder folder;
    for (const mode_t mask : {mode_t{022}, mode_t{077}, mode_t{002}}) {
        const Umask umaskForTest(mask);
        const std::string name = "new" + std::to_string(mask) + ".mrx";
        ASSERT_TRUE(replace(name));
        EXPECT_EQ(readBytes(name), newBytes);
        EXPECT_EQ(permissionsOf(name), 0666 & ~mask) << name;
    }
}

TEST(SafeFile, TheReplacementKeepsTheOldPermissions) {
    TempFolder folder;
    const Umask umaskForTest(022);
    for (const mode_t mode : {mode_t{0600}, mode_t{0640}, mode_t{0444}, mode_t{0755}, mode_t{0666}}) {
        const std::string name = "t" + std::to_string(mode) + ".k7";
        writeBytes(name, {1, 2, 3});
        ASSERT_EQ(chmod(name.c_str(), mode), 0);
        ASSERT_TRUE(replace(name)) << name;
        EXPECT_EQ(readBytes(name), newBytes) << name;
        EXPECT_EQ(permissionsOf(name), mode) << name;
    }
}

TEST(SafeFile, ALinkStaysALinkAndItsTargetGetsTheBytes) {
    TempFolder folder;
    fs::create_directory("store");
    writeBytes("store/real.k7", {1, 2, 3});
    ASSERT_EQ(chmod("store/real.k7", 0600), 0);
    const struct {
        const char* link;
        std::string pointsTo;
    } cases[] = {
        {"relative.k7", "store/real.k7"},
        {"store/beside.k7", "real.k7"}, // relative to the link's own folder
        {"absolute.k7", (folder.path() / "store/real.k7").string()},
        {"chain.k7", "relative.k7"}, // a link to a link
    };
    for (const auto& c : cases) {
        fs::create_symlink(c.pointsTo, c.link);
        writeBytes("store/real.k7", {1, 2, 3});
        const Bytes bytes = {'v', static_cast<std::uint8_t>(c.link[0])};
        ASSERT_TRUE(replace(c.link, bytes)) << c.link;
        EXPECT_TRUE(fs::is_symlink(c.link)) << c.link;
        EXPECT_EQ(fs::read_symlink(c.link).string(), c.pointsTo) << c.link;
        EXPECT_EQ(readBytes("store/real.k7"), bytes) << c.link;
        EXPECT_EQ(permissionsOf("store/real.k7"), 0600u) << c.link;
    }
    EXPECT_EQ(namesIn("store"), (std::vector<std::string>{"beside.k7", "real.k7"}));

    // A link to a file not yet there: the file is made where the link points.
    fs::create_symlink("store/later.k7", "dangling.k7");
    ASSERT_TRUE(replace("dangling.k7"));
    EXPECT_TRUE(fs::is_symlink("dangling.k7"));
    EXPECT_EQ(readBytes("store/later.k7"), newBytes);

    // A loop of links ends nowhere: refused, and the links stay as they were.
    fs::create_symlink("loop-b.k7", "loop-a.k7");
    fs::create_symlink("loop-a.k7", "loop-b.k7");
    EXPECT_FALSE(replace("loop-a.k7"));
    EXPECT_TRUE(fs::is_symlink("loop-a.k7"));
    EXPECT_TRUE(fs::is_symlink("loop-b.k7"));
}

TEST(SafeFile, LeftOverTemporaryNamesAreNeverReused) {
    TempFolder folder;
    writeBytes("other.bin", {9, 9, 9});
    writeBytes("t.k7", {1});
    fs::create_symlink("other.bin", "t.k7.tmp"); // a link where the old temporary name was
    writeBytes("s.mrx.tmp", {7, 7});             // someone's file of that name
    fs::create_directory("u.bmp.tmp");           // a folder of that name
    ASSERT_TRUE(replace("t.k7"));
    ASSERT_TRUE(replace("s.mrx"));
    ASSERT_TRUE(replace("u.bmp"));
    EXPECT_EQ(readBytes("other.bin"), (Bytes{9, 9, 9}));
    EXPECT_TRUE(fs::is_symlink("t.k7.tmp"));
    EXPECT_FALSE(fs::is_symlink("t.k7"));
    EXPECT_EQ(readBytes("t.k7"), newBytes);
    EXPECT_EQ(readBytes("s.mrx.tmp"), (Bytes{7, 7}));
    EXPECT_EQ(readBytes("s.mrx"), newBytes);
    EXPECT_TRUE(fs::is_directory("u.bmp.tmp"));
    EXPECT_EQ(readBytes("u.bmp"), newBytes);
    EXPECT_EQ(namesIn("."), (std::vector<std::string>{"other.bin", "s.mrx", "s.mrx.tmp", "t.k7", "t.k7.tmp",
                                                      "u.bmp", "u.bmp.tmp"}));
}

TEST(SafeFile, WhatIsNoRegularFileIsRefusedAndLeftAsItIs) {
    TempFolder folder;
    fs::create_directory("folder.mrx");
    ASSERT_EQ(mkfifo("pipe.k7", 0666), 0);
    // A reader holds the FIFO open, so a faulty write into it would not wait for one; it
    // would leave its bytes here to be seen.
    const int reader = open("pipe.k7", O_RDONLY | O_NONBLOCK);
    ASSERT_GE(reader, 0);
    const bool haveDevice = mknod("null.mrx", S_IFCHR | 0666, makedev(1, 3)) == 0;
    fs::create_symlink("pipe.k7", "to-pipe.k7");

    EXPECT_FALSE(replace("folder.mrx"));
    EXPECT_TRUE(fs::is_directory("folder.mrx"));
    EXPECT_FALSE(replace("pipe.k7"));
    EXPECT_FALSE(replace("to-pipe.k7"));
    EXPECT_TRUE(fs::is_fifo("pipe.k7"));
    EXPECT_TRUE(fs::is_symlink("to-pipe.k7"));
    char buffer[16];
    EXPECT_LE(read(reader, buffer, sizeof buffer), 0); // nothing was written into it
    close(reader);
    if (haveDevice) {
        EXPECT_FALSE(replace("null.mrx"));
        EXPECT_TRUE(fs::is_character_file("null.mrx"));
    }
    std::vector<std::string> expected = {"folder.mrx", "pipe.k7", "to-pipe.k7"};
    if (haveDevice) expected.insert(expected.begin() + 1, "null.mrx");
    EXPECT_EQ(namesIn("."), expected); // no temporary file left behind
    EXPECT_FALSE(replace(""));
    if (!haveDevice) GTEST_SKIP() << "mknod is not allowed here: the device case was not run";
}

TEST(SafeFile, AFailedWriteKeepsTheOldFileAndRemovesItsTemporaryFile) {
    TempFolder folder;
    writeBytes("t.k7", {1, 2, 3});
    EXPECT_FALSE(replace("no-such-folder/t.k7"));
    {
        const FileWriteLimit diskFull(4); // the temporary file cannot grow past 4 bytes
        EXPECT_FALSE(replace("t.k7"));
    }
    EXPECT_EQ(readBytes("t.k7"), (Bytes{1, 2, 3}));
    EXPECT_EQ(namesIn("."), std::vector<std::string>{"t.k7"});
}

// A folder that will not take a new file, holding a file that can be written: the file is
// overwritten in place (the same file, its bytes only). When the file cannot be written
// either, it is left as it was.
TEST(SafeFile, AFolderThatTakesNoNewFileGetsItsFileOverwrittenInPlace) {
    TempFolder folder;
    fs::create_directory("locked");
    writeBytes("locked/t.k7", Bytes(100, 0x55));
    writeBytes("locked/readonly.k7", {4, 5, 6});
    ASSERT_EQ(chmod("locked/readonly.k7", 0444), 0);
    giveToUnprivilegedUser("locked");
    giveToUnprivilegedUser("locked/t.k7");
    giveToUnprivilegedUser("locked/readonly.k7");
    ASSERT_EQ(chmod("locked", 0555), 0);
    struct stat before {};
    ASSERT_EQ(stat("locked/t.k7", &before), 0);

    const int status = exitStatusWithoutPrivilege([] {
        const int probe = open("locked/probe", O_WRONLY | O_CREAT | O_EXCL, 0666);
        if (probe >= 0) return 80; // the folder still takes new files: nothing to see here
        if (!replace("locked/t.k7")) return 1;
        if (replace("locked/readonly.k7")) return 2;
        if (replace("locked/new.k7")) return 3; // no file to write in place
        return 0;
    });
    chmod("locked", 0755);
    if (status == 80) GTEST_SKIP() << "a folder cannot be locked against new files here";
    ASSERT_EQ(status, 0);
    EXPECT_EQ(readBytes("locked/t.k7"), newBytes);
    struct stat after {};
    ASSERT_EQ(stat("locked/t.k7", &after), 0);
    EXPECT_EQ(after.st_ino, before.st_ino);
    EXPECT_EQ(readBytes("locked/readonly.k7"), (Bytes{4, 5, 6}));
    EXPECT_EQ(namesIn("locked"), (std::vector<std::string>{"readonly.k7", "t.k7"}));
}

// In place, no byte goes over the old ones before the disk holds the room for the whole new
// length: a file that cannot grow to it (a full disk; here a size limit, which the
// reservation meets as it would a full disk) is refused and left whole, while an image that
// fits in the old file's room is still written.
TEST(SafeFile, AnInPlaceWriteWithoutRoomForTheNewLengthLeavesTheOldFileWhole) {
    TempFolder folder;
    fs::create_directory("locked");
    const Bytes old(100, 0x55);
    writeBytes("locked/longer.k7", old);
    writeBytes("locked/shorter.k7", old);
    giveToUnprivilegedUser("locked");
    giveToUnprivilegedUser("locked/longer.k7");
    giveToUnprivilegedUser("locked/shorter.k7");
    ASSERT_EQ(chmod("locked", 0555), 0);
    const Bytes longer(5000, 0xAA);
    const Bytes shorter(50, 0x33);

    const int status = exitStatusWithoutPrivilege([&] {
        const int probe = open("locked/probe", O_WRONLY | O_CREAT | O_EXCL, 0666);
        if (probe >= 0) return 80;
        const FileWriteLimit diskFull(1000);
        if (replace("locked/longer.k7", longer)) return 1;
        if (!replace("locked/shorter.k7", shorter)) return 2;
        return 0;
    });
    chmod("locked", 0755);
    if (status == 80) GTEST_SKIP() << "a folder cannot be locked against new files here";
    ASSERT_EQ(status, 0);
    EXPECT_EQ(readBytes("locked/longer.k7"), old);
    EXPECT_EQ(readBytes("locked/shorter.k7"), shorter);
    EXPECT_EQ(namesIn("locked"), (std::vector<std::string>{"longer.k7", "shorter.k7"}));
}

// Root replacing another user's file leaves it that user's.
TEST(SafeFile, TheReplacementKeepsTheOldOwner) {
    if (geteuid() != 0) GTEST_SKIP() << "only root can give a file to another user";
    TempFolder folder;
    writeBytes("theirs.k7", {1});
    ASSERT_EQ(chown("theirs.k7", otherUser, otherGroup), 0);
    ASSERT_EQ(chmod("theirs.k7", 0640), 0);
    ASSERT_TRUE(replace("theirs.k7"));
    struct stat info {};
    ASSERT_EQ(stat("theirs.k7", &info), 0);
    EXPECT_EQ(info.st_uid, otherUser);
    EXPECT_EQ(info.st_gid, otherGroup);
    EXPECT_EQ(info.st_mode & 07777, 0640u);
    EXPECT_EQ(readBytes("theirs.k7"), newBytes);
}
