// Writing a whole file so that the previous one is never lost: the bytes go to a new
// temporary file beside it, which replaces the old file only once it is complete and on the
// disk. Tapes, disks, snapshots, screenshots, the settings file, the key map and the runner's
// outputs go through it.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <sys/stat.h>

// Writes `size` bytes of `data` as the whole of file `path`; false when any step fails.
// - A symbolic link is followed: its final target gets the new bytes, the link stays.
// - The replacement keeps the old file's permission bits (and, where allowed, its owner); a
//   new file gets 0666 less the umask.
// - Anything that is neither a regular file nor missing (a folder, a device, a FIFO) is
//   refused and left as it is.
// - The temporary file has a fresh name, is created exclusively and never through a link.
// - When the folder cannot take a new file but the existing file is writable, the file is
//   overwritten in place instead, but only once the disk holds the room for the whole new
//   length: when that room cannot be had (a full disk, a quota, a size limit) or the
//   filesystem cannot reserve it, the write is refused and the old file stays whole.
// When the write fails before the replacement, `path` is left as it was.
bool replaceFileSafely(const std::string& path, const std::uint8_t* data, std::size_t size);

// The same replacement for a file written piece by piece (one too large to hold whole): begin,
// write the pieces, then finish, which puts the file in place; or abandon, which removes the
// temporary file. A folder that takes no new file refuses it (there is no in-place write
// without the whole file at hand). Each step gives false once any step has failed; the path
// then stays as it was.
struct SafeReplacement {
    std::string target;        // the path, its links followed
    std::string temporaryPath; // the file being written
    int fd = -1;               // open while the pieces are written
    struct stat old {};        // the file being replaced, when it exists
    bool exists = false;
    bool failed = false;        // a piece could not be written
    bool folderRefused = false; // the folder would not take the temporary file or its rename
};
bool beginReplacement(SafeReplacement& replacement, const std::string& path);
bool writeReplacement(SafeReplacement& replacement, const std::uint8_t* data, std::size_t size);
bool finishReplacement(SafeReplacement& replacement);
void abandonReplacement(SafeReplacement& replacement);
