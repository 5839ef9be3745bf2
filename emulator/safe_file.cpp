// Safe whole-file replacement: follow the links to the real file, write a fresh temporary
// file beside it, give it the old file's permissions and rename it over the old file; or
// overwrite the old file in place when its folder cannot take the temporary file.
#include "emulator/safe_file.h"
#include <cerrno>
#include <chrono>
#include <climits>
#include <cstdio>
#include <fcntl.h>
#include <random>
#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr int maxLinkHops = 40; // as the system's own limit on a chain of links
constexpr int temporaryNameTries = 100;

// "dir/" for "dir/name", "" for a bare name.
std::string folderOf(const std::string& path) {
    const std::size_t slash = path.rfind('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

// Follows `path` through its symbolic links to the file they end at. True with `info` (its
// lstat) and exists = true when that file exists, with exists = false when it is missing; false
// when a link cannot be read or the chain is too long.
bool resolveLinks(std::string& path, struct stat& info, bool& exists) {
    for (int hop = 0; hop <= maxLinkHops; ++hop) {
        if (lstat(path.c_str(), &info) != 0) {
            exists = false;
            return errno == ENOENT;
        }
        if (!S_ISLNK(info.st_mode)) {
            exists = true;
            return true;
        }
        std::string target(PATH_MAX, '\0');
        const ssize_t length = readlink(path.c_str(), target.data(), target.size());
        if (length <= 0 || static_cast<std::size_t>(length) >= target.size()) return false;
        target.resize(static_cast<std::size_t>(length));
        path = target[0] == '/' ? target : folderOf(path) + target;
    }
    return false;
}

bool writeAll(int fd, const std::uint8_t* data, std::size_t size) {
    while (size > 0) {
        const ssize_t written = write(fd, data, size);
        if (written < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        data += written;
        size -= static_cast<std::size_t>(written);
    }
    return true;
}

std::uint64_t nameSeed() {
    std::uint64_t seed = static_cast<std::uint64_t>(getpid()) << 32;
    seed ^= static_cast<std::uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count());
    try {
        std::random_device device;
        seed ^= static_cast<std::uint64_t>(device()) << 16;
    } catch (...) {
        // the clock and the process id still make the names differ
    }
    return seed;
}

// Creates a new file "<target>.<random>.tmp" beside `target`: exclusively, never through a
// link. Its descriptor, or -1 with errno set.
int createTemporary(const std::string& target, mode_t mode, std::string& temporaryPath) {
    thread_local std::mt19937_64 generator{nameSeed()};
    for (int attempt = 0; attempt < temporaryNameTries; ++attempt) {
        char suffix[32];
        std::snprintf(suffix, sizeof suffix, ".%08llx.tmp",
                      static_cast<unsigned long long>(generator() & 0xFFFFFFFFu));
        temporaryPath = target + suffix;
        const int fd =
            open(temporaryPath.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, mode);
        if (fd >= 0 || errno != EEXIST) return fd;
    }
    errno = EEXIST;
    return -1;
}

// Errors of creating a file in a folder, or of renaming over a file, that say the folder
// will not take the change while the file itself may still be writable.
bool folderRefusesNewFile(int error) {
    return error == EACCES || error == EPERM || error == ENOSPC || error == EDQUOT || error == EMLINK;
}
bool folderRefusesRename(int error) {
    return error == EACCES || error == EPERM || error == EBUSY || error == EXDEV;
}

bool sameFile(const struct stat& a, const struct stat& b) {
    return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

// Makes the disk hold the room for `size` bytes of file `fd` (whose length is `oldSize`), so
// that writing them cannot stop half-way for want of space or of quota. False, with errno set
// and the file at its old length and bytes, when the room cannot be had or the filesystem
// cannot promise it.
bool reserveRoom(int fd, off_t oldSize, std::size_t size) {
    if (size == 0) return true;
    int error = 0;
    do {
#ifdef __linux__
        // The system call itself: the C library's stand-in for filesystems without it writes
        // a byte into each block, which does not hold the room on every filesystem, so such a
        // filesystem (EOPNOTSUPP) gets no in-place write.
        error = fallocate(fd, 0, 0, static_cast<off_t>(size)) == 0 ? 0 : errno;
#else
        error = posix_fallocate(fd, 0, static_cast<off_t>(size));
#endif
    } while (error == EINTR);
    if (error == 0) return true;
    // A reservation that failed part of the way may have lengthened the file with zeros.
    struct stat now {};
    if (fstat(fd, &now) == 0 && now.st_size != oldSize) (void)!ftruncate(fd, oldSize);
    errno = error;
    return false;
}

// Overwrites the existing regular file `path` (the one `before` describes) with the image.
bool overwriteInPlace(const std::string& path, const struct stat& before, const std::uint8_t* data,
                      std::size_t size) {
    // O_NONBLOCK: should a FIFO have taken the file's place, opening it does not wait.
    const int fd = open(path.c_str(), O_WRONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return false;
    struct stat info {};
    bool written = fstat(fd, &info) == 0 && S_ISREG(info.st_mode) && sameFile(info, before);
    // No byte goes over the old ones before the room for all of them is held: a write that
    // stopped on a full disk would leave neither the old file nor the new one.
    written = written && reserveRoom(fd, info.st_size, size);
    // Over the old bytes, then cut to length.
    written = written && writeAll(fd, data, size) && ftruncate(fd, static_cast<off_t>(size)) == 0;
    written = written && fsync(fd) == 0;
    const int error = errno;
    written = close(fd) == 0 && written;
    if (!written) errno = error;
    return written;
}

void syncFolder(const std::string& folder) {
    const int fd = open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    fsync(fd); // the rename reaches the disk; a folder that cannot be synced changes nothing
    close(fd);
}

} // namespace

bool beginReplacement(SafeReplacement& replacement, const std::string& path) {
    replacement = SafeReplacement{};
    replacement.target = path;
    if (path.empty() || !resolveLinks(replacement.target, replacement.old, replacement.exists)) return false;
    if (replacement.exists && !S_ISREG(replacement.old.st_mode))
        return false; // a folder, device, FIFO or socket
    // An existing file's replacement stays private until it has the old file's permissions.
    replacement.fd =
        createTemporary(replacement.target, replacement.exists ? 0600 : 0666, replacement.temporaryPath);
    if (replacement.fd < 0) {
        const int error = errno;
        replacement.folderRefused = replacement.exists && folderRefusesNewFile(error);
        return false;
    }
    return true;
}

bool writeReplacement(SafeReplacement& replacement, const std::uint8_t* data, std::size_t size) {
    if (replacement.fd < 0 || replacement.failed) return false;
    if (!writeAll(replacement.fd, data, size)) replacement.failed = true;
    return !replacement.failed;
}

void abandonReplacement(SafeReplacement& replacement) {
    if (replacement.fd < 0) return;
    close(replacement.fd);
    replacement.fd = -1;
    unlink(replacement.temporaryPath.c_str());
}

bool finishReplacement(SafeReplacement& replacement) {
    if (replacement.fd < 0) return false;
    const int fd = replacement.fd;
    replacement.fd = -1;
    const struct stat& old = replacement.old;
    bool written = !replacement.failed;
    if (written && replacement.exists) {
        // The owner first: changing it may clear the set-id bits that fchmod then restores.
        if (old.st_uid != geteuid() || old.st_gid != getegid()) (void)!fchown(fd, old.st_uid, old.st_gid);
        written = fchmod(fd, old.st_mode & 07777) == 0;
    }
    written = written && fsync(fd) == 0;
    written = close(fd) == 0 && written;
    const std::string& target = replacement.target;
    const std::string& temporaryPath = replacement.temporaryPath;
    if (!written) {
        unlink(temporaryPath.c_str());
        return false;
    }

    // What stands at the target now must still be what was checked: the old regular file, or
    // nothing.
    struct stat now {};
    const bool unchanged =
        replacement.exists ? lstat(target.c_str(), &now) == 0 && S_ISREG(now.st_mode) && sameFile(now, old)
                           : lstat(target.c_str(), &now) != 0 && errno == ENOENT;
    if (!unchanged) {
        unlink(temporaryPath.c_str());
        return false;
    }
    if (rename(temporaryPath.c_str(), target.c_str()) != 0) {
        const int error = errno;
        unlink(temporaryPath.c_str());
        replacement.folderRefused = replacement.exists && folderRefusesRename(error);
        return false;
    }
    syncFolder(folderOf(target));
    return true;
}

bool replaceFileSafely(const std::string& path, const std::uint8_t* data, std::size_t size) {
    SafeReplacement replacement;
    if (beginReplacement(replacement, path)) {
        writeReplacement(replacement, data, size);
        if (finishReplacement(replacement)) return true;
    }
    // The folder takes no new file, or no rename, while the file itself may be writable.
    return replacement.folderRefused && overwriteInPlace(replacement.target, replacement.old, data, size);
}
