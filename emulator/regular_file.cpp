// Bounded reads of regular files: open without blocking, check the open descriptor, read in
// pieces up to the bound.
#include "emulator/regular_file.h"
#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <fcntl.h>
#include <new>
#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr std::size_t pieceSize = 64 * 1024;

// Reads from `fd` until its end or `limit` bytes; false on a read error.
bool readUpTo(int fd, std::size_t limit, std::size_t expected, std::vector<std::uint8_t>& bytes) {
    bytes.clear();
    bytes.reserve(std::min(expected, limit));
    std::uint8_t piece[pieceSize];
    while (bytes.size() < limit) {
        const ssize_t count = read(fd, piece, std::min(pieceSize, limit - bytes.size()));
        if (count < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        if (count == 0) break;
        bytes.insert(bytes.end(), piece, piece + count);
    }
    return true;
}

// Reads up to `limit` bytes of a regular file whose length is at most `maxSize`; `fileSize`
// gets the length the open file has.
FileRead readBounded(const std::string& path, std::size_t limit, std::uintmax_t maxSize,
                     std::vector<std::uint8_t>& bytes, std::uintmax_t& fileSize) {
    bytes.clear();
    fileSize = 0;
    // O_NONBLOCK: opening a FIFO without a writer, or some devices, would otherwise wait.
    const int fd = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return errno == ENOENT || errno == ENOTDIR ? FileRead::missing : FileRead::unreadable;
    struct stat info {};
    FileRead result = FileRead::read;
    if (fstat(fd, &info) != 0)
        result = FileRead::unreadable;
    else if (!S_ISREG(info.st_mode))
        result = FileRead::notRegularFile;
    else if (static_cast<std::uintmax_t>(info.st_size) > maxSize)
        result = FileRead::tooLarge; // refused before anything is read
    if (result == FileRead::read) {
        fileSize = static_cast<std::uintmax_t>(info.st_size);
        // A regular file never makes a read wait; blocking mode again all the same.
        fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) & ~O_NONBLOCK);
        try {
            // + 1: the read that finds the end fits in the room held.
            const std::size_t expected = fileSize < limit ? static_cast<std::size_t>(fileSize) + 1 : limit;
            if (!readUpTo(fd, limit, expected, bytes)) result = FileRead::unreadable;
        } catch (const std::bad_alloc&) {
            result = FileRead::unreadable;
        }
        if (result != FileRead::read) bytes.clear();
    }
    close(fd);
    return result;
}

} // namespace

FileRead readFileStart(const std::string& path, std::size_t limit, std::vector<std::uint8_t>& bytes,
                       std::uintmax_t& fileSize) {
    return readBounded(path, limit, UINTMAX_MAX, bytes, fileSize);
}

const char* fileReadProblemText(FileRead problem) {
    switch (problem) {
    case FileRead::read: return "was read";
    case FileRead::missing: return "does not exist";
    case FileRead::notRegularFile: return "is not a regular file";
    case FileRead::tooLarge: return "is too large";
    case FileRead::unreadable: break;
    }
    return "cannot be read";
}

FileRead readRegularFile(const std::string& path, std::size_t maxSize, std::vector<std::uint8_t>& bytes) {
    std::uintmax_t fileSize = 0;
    // One byte past the bound tells a file that grew past it since it was measured.
    const std::size_t limit = maxSize < SIZE_MAX ? maxSize + 1 : maxSize;
    const FileRead result = readBounded(path, limit, maxSize, bytes, fileSize);
    if (result == FileRead::read && bytes.size() > maxSize) {
        bytes.clear();
        return FileRead::tooLarge;
    }
    return result;
}
