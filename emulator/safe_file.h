// Writing a whole file so that the previous one is never lost: the bytes go to a new
// temporary file beside it, which replaces the old file only once it is complete and on the
// disk. Tapes, disks, snapshots, screenshots, the settings file, the key map and the runner's
// outputs go through it.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>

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
