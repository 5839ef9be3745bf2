// Reading the files the program is given or keeps (tapes, disks, snapshots, ROM images, WAV
// and text files, the settings file, the key map): each is opened without waiting, since a
// FIFO or a device opened for reading may block for ever, checked on the open file to be a
// regular file, and read no further than a bound.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

enum class FileRead { read, missing, notRegularFile, tooLarge, unreadable };

// At most the first `limit` bytes of the regular file `path` into `bytes` (fewer when the
// file is shorter), and the file's whole length into `fileSize`. Never gives tooLarge.
FileRead readFileStart(const std::string& path, std::size_t limit, std::vector<std::uint8_t>& bytes,
                       std::uintmax_t& fileSize);
// The whole regular file `path` into `bytes`, when it holds at most `maxSize` bytes; bytes is
// empty for every result but read.
FileRead readRegularFile(const std::string& path, std::size_t maxSize, std::vector<std::uint8_t>& bytes);
// What went wrong, in English words that follow the file's name ("is not a regular file"),
// for the runner's messages.
const char* fileReadProblemText(FileRead problem);
