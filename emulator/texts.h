// The interface texts in French and English: the bilingual text table (rows by TextId,
// uiText), the string table of the message boxes (MessageId, French at the even number and
// English at the number + 1), the menu texts, and the version string. All texts are UTF-8.
#pragma once
#include <string>

constexpr int textTableRows = 277;

// A text in both languages, as each of the program's text tables holds it.
struct BilingualText {
    const char* french;
    const char* english;
    // The text in `language`: 0 French, 1 English; `absent` for any other value, so that a
    // bad language shows up instead of passing for one of the two.
    const char* in(int language, const char* absent) const {
        return language == 0 ? french : language == 1 ? english : absent;
    }
};

// Row `id` of the text table in the current language (settings.language); "?" for a row
// without text or out of range.
const char* uiText(int id);
const char* uiTextIn(int id, int language);
// Row `id` in the current language with its "%s" replaced by `value`.
std::string uiTextWith(int id, const std::string& value);
std::string uiTextWithIn(int id, const std::string& value, int language);
// String-table text `messageId` + `language`, as showMessage loads it; empty when absent.
const char* messageText(int messageId, int language);
// The texts of the main menu: a popup by its position 0..3, an item by its command id;
// empty for an unknown one. Disk items hold "%i" for the drive number.
const char* popupText(int position, int language);
const char* menuItemText(int command, int language);

// Rows of the text table that other code names by number.
namespace textRow {
constexpr int mainTitle = 0, aboutTitle = 1, aboutVersion = 2, aboutDescription = 3, aboutWebPage = 4,
              aboutLicenceTitle = 5, aboutLicence = 6, helpTitle = 8, warningCaption = 10, fatalCaption = 11,
              confirmationCaption = 12, warningHint = 16, windowRegistration = 22, windowCreation = 23,
              copyQuestion = 26, tapeOpenError = 28, illegalOpcode = 35, endOfTape = 40, tapeNotSelected = 41,
              tapeWriteProtected = 42, diskOpenError = 117,
              romUnreadable = 119, // "%s" path, "%s" folders searched
    romMissing = 120,              // "%s" file name, "%s" folders searched (one a line)
    romWrongSize = 121,            // "%s" path, "%s" size in bytes, "%s" folders searched
    noAudioOutput = 122,           // no audio device: sound off, paced by the clock
    tapeWriteError = 123;          // the tape image could not be written back
// Snapshots: saved (caption), all 99 names taken (text), error (caption), restored (caption),
// could not be written and refused ("%s" the path).
constexpr int snapshotSaved = 124, snapshotLimit = 125, snapshotError = 126, snapshotLoaded = 127,
              snapshotWriteFailed = 128, snapshotRefused = 129;
// The keyboard simulation dialog: caption, file group box, browse button, the explanation
// of the two ways, the two refresh radio buttons, and the quit, clipboard and file buttons.
constexpr int simulationTitle = 130, simulationFileGroup = 131, simulationBrowse = 132, simulationHelp = 133,
              simulationRefresh = 134, simulationFaster = 135, simulationQuit = 136,
              simulationClipboard = 137, simulationFile = 138;
// Screenshots: saved (caption), all 99 names taken (text, caption), could not be written.
constexpr int screenshotSaved = 140, screenshotLimit = 141, screenshotError = 142,
              screenshotWriteFailed = 143;
// The question before a restored tape image is written to its file ("%s" the path).
constexpr int confirmRestoredWriteBack = 144;
// A text file that cannot be typed ("%s" the path): missing, not a regular file, over 1 MiB,
// unreadable.
constexpr int textFileMissing = 145, textFileNotRegular = 146, textFileTooLarge = 147,
              textFileUnreadable = 148;
// Said before the main window's title while the machine is paused.
constexpr int pausedTitle = 153;
// The debugger: a binary file too large to load ("%s" the path).
constexpr int binaryFileTooLarge = 165;
// The settings dialog's zoom units and the tape unit dialog's name box of an empty deck.
constexpr int zoomWidthUnit = 155, zoomHeightUnit = 156, tapeUnitEmpty = 157;
// The disk drives: an image that could not be written back, a file longer than an image.
constexpr int diskWriteError = 160, diskTooLarge = 161;
// Tapes: a damaged .c10 trailer ("%s" the path); the File menu's WAV items; a WAV file without
// a tape signal, unreadable, imported (caption; "%s" bytes read; "%s" positions of bad
// blocks; truncated), exported (caption), not written; no tape mounted ("%s" the path).
constexpr int c10TrailerDamaged = 175, importWavItem = 176, exportWavItem = 177, wavNoSignal = 178,
              wavUnreadable = 179, wavImported = 180, wavImportedBytes = 181, wavBadBlocks = 182,
              wavTruncated = 183, wavExported = 184, wavWriteFailed = 185, wavNoTape = 186;
// The keyboard customisation window: caption ("%s" "Alice AZERTY" or "MC10 QWERTY"), a key
// without a PC key, a PC key without a name, the warning before a PC key is taken from another
// emulated key ("%02x" its code) and its caption; the titles of the two keymap windows.
constexpr int keyboardTitle = 170, keyNotEmulated = 171, keyNameUnknown = 172, keyInUse = 173,
              keyInUseCaption = 174, aliceKeymapTitle = 215, mc10KeymapTitle = 216;
// The settings dialog's box for the exact video timing (60 fields a second).
constexpr int exactVideoOption = 190;
// The settings dialog's box for the exact 6803 interrupts (no periodic interrupt).
constexpr int exactInterruptsOption = 187;
// A file that is no regular file (a FIFO, a device, a folder) where the settings file or the
// key map should be ("%s" the path); the printer file that is none.
constexpr int fileNotRegular = 236, printerFileNotRegular = 237;
// A WAV export that would be larger than 1 GiB ("%s" the path).
constexpr int wavTooLarge = 238;
// Typing by character: a character the machine cannot type ("%s" the machine, then the
// character); the Edit menu, its Paste and Copy screen text items; the Options item and the
// settings dialog's box that switch it on; a paste over 1 MiB and a paste while another text
// is being typed, both refused.
constexpr int characterDropped = 225, editMenuTitle = 226, pasteItem = 227, copyScreenTextItem = 228,
              typingByCharacterItem = 229, typingByCharacterOption = 230, pasteTooLarge = 231,
              pasteBusy = 232;
// The guards of the media files: the question before a restored disk image is written ("%s"
// the path); a changed image not written where no later write-back comes; a file changed on
// disk since it was read or written; a disk file already in the other drive; an image that
// could not be saved under the chosen name; the buttons of those questions.
constexpr int confirmRestoredDiskWriteBack = 239, imageUnwritten = 240, fileChangedOnDisk = 241,
              fileInOtherDrive = 242, imageNotSaved = 243, saveAsButton = 244, discardButton = 245,
              cancelButton = 246, overwriteButton = 247;
// The settings dialog's box that switches the fast tape and disk (the ROM traps) on or off.
constexpr int fastTapeAndDiskOption = 248;
// The File menu's Load symbols... item (names for the debugger's addresses).
constexpr int loadSymbolsItem = 249;
// BASIC listings: the File menu's Save listing as text... item, no program to save, a
// listing not written ("%s" the path).
constexpr int saveListingItem = 202, noBasicProgram = 203, listingWriteFailed = 204;
// Running a file: the File menu's Run... item and Recent files submenu; a file refused ("%s"
// the path; for a listing the path and the line's problem): not a regular file, of no known
// kind, a tape without a program, a listing the ROM would not take, a tape that cannot be
// read, a listing without a program line; the status bar's note of the machine switched to
// MC10+16K ("%s" the file's name).
constexpr int runItem = 205, recentFilesItem = 206, runNotRegularFile = 207, runUnknownKind = 208,
              runNoProgram = 209, runListingRefused = 210, runSwitchedTo16K = 211, runUnreadableTape = 212,
              runNoProgramLine = 213;
// Rewind: the Options item, its two refusals (a tape recording not yet written back, a disk
// copy under way) and the status bar's "-5 s" ("%s" the seconds).
constexpr int rewindItem = 221, rewindRefusedTape = 222, rewindRefusedDiskCopy = 223, rewindShown = 224,
              rewindRefusedInputRecording = 233;
// Input recordings: the File menu's items (Record input..., the same while recording, Play
// input...), a recording not written and a file refused ("%s" the path), and the status
// bar's texts at a playback's end and while it plays.
constexpr int recordInputItem = 234, stopRecordingItem = 235, playInputItem = 214, recordingWriteFailed = 217,
              playbackRefused = 218, playbackEnded = 250, playbackRunning = 220;
// Fast-forward: said in the title with the speed ("%s"), and the Options menu's switch.
constexpr int fastForwardTitle = 200, fastForwardItem = 201;
// The tape unit dialog's listing: the kinds of file (another type byte follows the last one),
// then the column headings (the counter at the file's start, name, kind, load address, bytes).
constexpr int tapeKindBasic = 251, tapeKindData = 252, tapeKindCode = 253, tapeKindOther = 254,
              tapeHeadingCounter = 255, tapeHeadingName = 256, tapeHeadingKind = 257, tapeHeadingStart = 258,
              tapeHeadingBytes = 259;
// A recording that met a write-protected tape ("%s" the tape's name): how to allow it, and the
// question whether to allow it now.
constexpr int tapeProtectedQuestion = 260;
// A medium whose changes could not be written back, at exit ("%s" the path): the question
// with two answers (the other moments ask imageUnwritten's three).
constexpr int unwrittenAtExitQuestion = 262;
// Why a file could not be opened or written, said after its path: missing, a folder, not a
// regular file, a tape over 16 MiB, permission denied, unreadable, its folder missing, not
// written for another reason.
constexpr int fileProblemMissing = 266, fileProblemFolder = 267, fileProblemNotRegular = 268,
              fileProblemTapeTooLarge = 269, fileProblemPermission = 270, fileProblemUnreadable = 271,
              fileProblemFolderMissing = 272, fileProblemNotWritten = 273;
// The status bar after a stop at an undefined opcode ("%s" the code and its address).
constexpr int stoppedAtIllegalOpcode = 274;
// The settings dialog's box for line feeds in the printer file.
constexpr int printerLineFeedsOption = 275;
} // namespace textRow

// The version, the build date written YYYY.MM.DD; set by buildVersionString.
extern std::string versionString;
// "Nov  8 2012" (the compiler's date format) gives "2012.11.08".
std::string versionFromBuildDate(const char* buildDate);
void buildVersionString();
