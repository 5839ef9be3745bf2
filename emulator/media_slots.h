// The three media slots that the settings file remembers: the tape and the two disk
// drives, each a folder (ending with a separator) and a file name, empty when nothing is
// mounted. Stored paths may use '/' or '\' as separator. Beside each path the slot keeps what
// guards its file: whether the user has consented to writing it, and what the file looked
// like when it was last read or written.
#pragma once
#include "emulator/frontend.h"
#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>

// What a file was when the program last read or wrote it; a write-back first checks that no
// other program has changed it since.
struct FileStamp {
    bool known = false; // false: nothing read or written yet (or the file could not be seen)
    std::uintmax_t size = 0;
    std::int64_t modifiedNanoseconds = 0;
    std::uint64_t device = 0, inode = 0;
    bool operator==(const FileStamp&) const = default;
};

// Slot numbers of the per-slot records: 0 tape, 1 disk 0, 2 disk 1.
constexpr int slotCount = 3;

struct MediaSlots {
    std::string tapeFolder, tapeFileName;
    std::array<std::string, 2> diskFolder, diskFileName;
    // The slot's path came from a snapshot, a file someone else may have made, and names a
    // file the user has not chosen: nothing is written to it before the user says yes. Only
    // that yes or the user's own choice of a file clears it; it is kept through unloads,
    // failed mounts and hard resets, and across runs in the settings file.
    std::array<bool, slotCount> unconfirmed{};
    std::array<FileStamp, slotCount> stamp{};
    // The user's protection of a drive while the disk in it has its own (a new disk is
    // writable, a file too long for an image protected): put back when the disk leaves.
    std::array<std::optional<bool>, 2> diskProtectionSet;
};
extern MediaSlots mediaSlots;

// Sets the folder and file name of slot `kind` (1 tape, 2 disk 0, 3 disk 1) from `path`;
// a path without a separator gives the program folder and no file. Other kinds do nothing.
void splitChosenPath(FileKind kind, const std::string& path);
// The slot's folder followed by its file name, as stored in the settings file.
std::string slotPath(FileKind kind);
// 0, 1, 2 for the tape and the two drives; -1 for the other kinds.
int slotIndex(FileKind kind);
// The file at `path` as it is now; not known when it cannot be seen.
FileStamp stampOf(const std::string& path);
// Remembers the slot's file as it is now (after a read or a write).
void noteSlotFile(FileKind kind);
// True when both paths name one file: the same text, or the same device and inode (another
// name, a hard or symbolic link).
bool sameFile(const std::string& first, const std::string& second);

// What a write-back of a slot's changed image did.
enum class WriteBack {
    nothingToWrite, // no file, or no change
    written,        // to the slot's file, or to another the user chose instead
    dropped,        // the user chose to lose the changes
    declined,       // the user (or the runner) did not let it be written: kept in memory, changed
    failed          // the file could not be written: kept in memory, changed
};
// True when nothing is left unwritten.
inline bool settled(WriteBack result) {
    return result == WriteBack::nothingToWrite || result == WriteBack::written ||
           result == WriteBack::dropped;
}
// The guarded write-back of slot `kind`'s image: asks for consent while the slot is
// unconfirmed, then asks when the file changed on disk since it was last read or written
// (overwrite, save elsewhere, drop), then writes with `write` and notes the file. `drop`
// marks the image unchanged. Does not report a failure: the callers do, as their moment asks.
WriteBack writeBackSlot(FileKind kind, const std::function<bool(const std::string&)>& write,
                        const std::function<void()>& drop);
// Where no later write-back will come (a restore, the exit, a machine without drives, an
// unload): a changed image that `writeBack` left unwritten is saved under another name, dropped
// or kept, as the user chooses; false when the user cancels what was going on.
bool settleUnwrittenImage(FileKind kind, const std::function<WriteBack()>& writeBack,
                          const std::function<bool(const std::string&)>& write,
                          const std::function<void()>& drop);
