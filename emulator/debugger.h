// Everything of the debugger that needs no window: its state, the texts of its register
// boxes and lists, the run by breakpoint mode in ticks of single instructions, the patch area
// with its byte changes and binary files, and the clipboard text of selected lines. The
// desktop's debugger window shows these and calls them from its buttons and its timer.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

// How Exec runs the processor.
enum class BreakpointMode {
    Inactive = 0, // run until Stop
    Static = 1,   // run until PC reaches the breakpoint
    NextStep = 2, // one instruction
    StepOver = 3, // over a subroutine call: until PC reaches the instruction after it
    StepOut = 4   // until the current subroutine returns (an RTS or RTI that pops its frame)
};

// Why the last run stopped.
enum class StopReason { none, address, breakpoint, stepOut };

struct Debugger {
    BreakpointMode runMode;
    int stopAddress;     // where a run stops, compared with PC on its low 16 bits
    int stepOverAddress; // the instruction after PC's when PC's text holds "SR", else -1
    bool savedPause;     // the pause state found at opening, given back at closing
    bool open;           // between openDebugger and closeDebugger
    bool running;        // the run timer is on
    int stepOutStack;    // StepOut: S when it started; a return that leaves S above it ends it
    StopReason stopReason;
    // The cycle counter: sliceClock.cyclesExecuted when the last run or step started, the cycles
    // it took, and the reset point the user set.
    std::uint64_t cyclesAtRunStart;
    std::uint64_t cyclesOfLastRun;
    std::uint64_t cyclesAtResetPoint;
};
extern Debugger debugger;

// Instructions a tick of the run timer executes at most, and the timer's period.
constexpr int instructionsPerRunTick = 5000;
constexpr int runTickMilliseconds = 100;
// The dynamic dump: start addresses $0000, $0020 ... $BFC0, and the lines shown from one.
constexpr int dumpStartAddresses = 1535;
constexpr int dynamicDumpLines = 3;
constexpr int linesFromPc = 20;
// The patch area covers this many bytes from patchAddress (up to $FFFF).
constexpr int patchAreaBytes = 4096;
// The clipboard block, its terminating zero included, and what the lines may fill of it.
constexpr int clipboardBlockBytes = 100000;
constexpr int clipboardTextLimit = 99996;
// The largest binary file loaded; a bigger one would only write memory over and over.
constexpr long long binaryFileLimit = 1 << 20;

// Opening the window: the pause state kept, the machine paused, and from then on pause
// requests ignored (runControl.debuggerOpen); the mode is NextStep, nothing runs.
void openDebugger();
// Closing it: the run stopped, pause requests taken again, the pause found at opening back.
void closeDebugger();

// The leading hexadecimal digits of `text`, at most `maxDigits` of them; 0 when it does not
// start with one ("12g4" gives $12).
int readHex(const std::string& text, int maxDigits);

// The register boxes: PC, X and S "%04x", A, B and CC "%02x" (the window shows capitals).
struct RegisterTexts {
    std::string pc, a, b, x, s, cc;
};
RegisterTexts registerTexts();
// The CC bits H I N Z V C, each " 1" or " 0": " 0 0 0 0 0 0".
std::string ccFlagsText(int cc);
// Confirm change: each box read as hexadecimal and cut to its register's width.
void applyRegisterTexts(const RegisterTexts& boxes);

// "%04x" of dump start address number `index` (32 bytes apart).
std::string dumpAddressText(int index);
// One dump line of 16 bytes read through readByte: "%04x", a tab and "%02x" per byte, a
// tab, two spaces and the bytes as characters (32..127 as themselves, others as ".").
std::string formatDumpLine(int address);
// The three lines of the dynamic dump from start address number `index` (0 when negative).
std::vector<std::string> dynamicDump(int index);
// The 20 lines from PC in capitals; sets stepOverAddress from the first.
std::vector<std::string> disassemblyAtPc();
// The patch area: the lines (in capitals) of the instructions that start from patchAddress
// below its end, and the dump lines 16 bytes apart below it.
std::vector<std::string> patchDisassembly();
std::vector<std::string> patchDump();

// What Exec asks of the window once it has run what it could.
enum class ExecOutcome { stepped, runStarted, unknownAddress };
// Exec: the mode and the breakpoint box (hexadecimal or a symbol, kept as breakpointAddress;
// an unknown name changes nothing and gives unknownAddress) decide; Next step, and
// Step over on an instruction without "SR", execute one instruction at once.
ExecOutcome exec(BreakpointMode mode, const std::string& breakpointText);
// One instruction (with the ROM traps, timers and video bands), then the whole frame drawn.
void singleStep();
// One tick of the run timer: up to 5000 instructions; true when the run reached its stop
// address (the run is then over and the frame drawn).
bool runTick();
// Stop: the run is over.
void stopRun();

// The cycle counter: cycles of the last run or step (since the stop before it), and since
// the reset point; setCycleResetPoint puts the point at now.
std::uint64_t cyclesSinceLastStop();
std::uint64_t cyclesSinceResetPoint();
void setCycleResetPoint();
// "Cycles: 1234 since the last stop, 56789 since the reset point" in the current language.
std::string cycleCounterText();
// The BASIC line being run, from the interpreter's current-line variable: "BASIC line 120",
// "BASIC: command" at the prompt; empty when no BASIC ROM is in.
std::string basicLineText();
// What stopped the last run, for the window: the breakpoint, and for a watchpoint the
// instruction that touched its range with the byte's old and new values; empty for none.
std::string stopReasonText();
// The instruction lines with the symbols: a label line "NAME:" before an instruction at a
// named address, and names in place of the operands' addresses ("JSR   PUTCHR").
int symbolicLine(std::string& line, int address);

// The patch area's boxes: "%04x" of patchAddress and "%02x" of the byte there.
std::string patchAddressText();
std::string patchValueText();
// Refresh: patchAddress from the address box (hexadecimal or a symbol); false, with nothing
// changed, for an unknown name.
bool setPatchAddress(const std::string& addressText);
// Modify: the byte of the value box written at the address box's address; patchAddress then
// moves on by one, $FFFF to $0000.
void modifyByte(const std::string& addressText, const std::string& valueText);

enum class BinaryLoad { loaded, unreadable, tooLarge };
// Writes every byte of the file at patchAddress on, wrapping from $FFFF to $0000;
// patchAddress stays. A file that cannot be read (or is no regular file) or is larger than
// binaryFileLimit writes nothing.
BinaryLoad loadBinaryFile(const std::string& path);
// Load binary file: the file chosen by the user, loaded; a file over the limit is reported,
// one that cannot be read is ignored.
void loadChosenBinaryFile();

// What a symbol file's load found, for the user: how many symbols, the first bad line, the
// names cut; or why the file was refused.
struct SymbolLoad;
std::string symbolLoadText(const SymbolLoad& load, const std::string& path);
// File > Load symbols...: the file chosen by the user, read into the symbol table, and what
// was found said in a notice.
void loadChosenSymbolFile();
// "Unknown name or address: X (nothing changed)".
std::string unknownNameText(const std::string& text);

// The clipboard text of the selected lines, in order: tabs as spaces, each line ended by
// CR LF; it stops before the line that would take it past clipboardTextLimit.
std::string clipboardText(const std::vector<std::string>& lines, const std::vector<bool>& selected);

// The window's texts by control id (the title under id 0) in the current language; "?"
// for an id without one.
constexpr int debuggerTitleId = 0;
// The texts of the breakpoint list, the cycle counter, the BASIC line, the stop reason and
// the symbol files ("%s" the values, in order).
constexpr int debuggerBreakpointsId = 960, debuggerAddId = 961, debuggerRemoveId = 962,
              debuggerEnableId = 963, debuggerCyclesId = 964, debuggerResetCyclesId = 965,
              debuggerBasicLineId = 966, debuggerBasicCommandId = 967, debuggerStepOutId = 968,
              debuggerStoppedAtId = 969, debuggerStoppedById = 970, debuggerWatchHitId = 971,
              debuggerUnknownNameId = 972, debuggerSymbolsLoadedId = 973, debuggerSymbolsBadLineId = 974,
              debuggerSymbolsCutId = 975, debuggerSymbolsNotRegularId = 976, debuggerSymbolsTooLargeId = 977,
              debuggerSymbolsUnreadableId = 978, debuggerLoadSymbolsId = 979, debuggerBadBreakpointId = 980;
const char* debuggerLabel(int controlId);
const char* debuggerLabelIn(int controlId, int language);
