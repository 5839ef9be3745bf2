// The main window: menu, status bar of five parts, the picture, the emulation's wakes (on
// the audio device's demand, or the sample clock's next buffer: emulator/pacing.h), keys to
// the keyboard matrix (by their place, or by the character they
// give: emulator/character_typing.h), menu commands and shortcut keys.
#pragma once
#include "emulator/frontend.h"
#include <QElapsedTimer>
#include <QLabel>
#include <QMainWindow>
#include <QTimer>
#include <array>
#include <cstdint>
#include <map>
#include <string>

class DisplayWidget;
class QAction;
class QMenu;
class QSocketNotifier;

// The host's steady clock in nanoseconds, the time base of the emulation's wakes.
std::int64_t steadyNanoseconds();

// Command ids of the menu.
enum MenuCommand {
    loadTapeCommand = 9001,
    unloadTapeCommand,
    loadDisk0Command,
    unloadDisk0Command,
    loadDisk1Command,
    unloadDisk1Command,
    importWavCommand = 9008, // the mounted tape from and to audio
    exportWavCommand,
    screenshotCommand = 9010,
    snapshotCommand,
    restoreCommand,
    keyboardSimulationCommand,
    saveListingCommand, // the BASIC program in memory as text
    runFileCommand,     // a tape, listing, snapshot or disk run in one action
    loadSymbolsCommand, // names for addresses, for the debugger
    recordInputCommand, // start or stop an input recording
    playInputCommand,
    pauseCommand = 9020,
    resetProgramCommand,
    hardResetCommand,
    exitCommand = 9099,
    settingsCommand = 9101,
    keyboardCommand,
    typingWayCommand,   // typing by character or by position
    rewindCommand,      // one second back
    fastForwardCommand, // fast-forward on or off
    debuggerCommand = 9201,
    tapeUnitCommand,
    helpCommand = 9301,
    aboutCommand,
    aliceKeyboardCommand = 9303,
    mc10KeyboardCommand,
    pasteCommand = 9401, // the Edit menu
    copyScreenTextCommand,
};

class MainWindow : public QMainWindow {
  public:
    MainWindow();
    ~MainWindow() override;

    QAction* action(int command) const;
    // The menus in their order: File, Edit, Options, Tools, Help.
    QMenu* popup(int position) const { return popups[position]; }
    static constexpr int popupCount = 5;
    QLabel* statusPart(int part) const { return statusParts[part]; }
    DisplayWidget* display() const { return picture; }

    void applyLanguage();
    // The title in the current language, saying so while the machine is paused.
    void updateTitle();
    // Fast-forward, held (F5) or switched on (F4, Options): the machine as fast as the host
    // allows, the sound muted, the picture presented about 60 times a second.
    bool fastForwarding() const;
    void setFastForwardHeld(bool held);
    void runFastForward();
    // While fast-forwarding, whether a frame may be presented now (about 60 a second).
    bool framePresentDue();
    void updateMediaMenu();
    // The Options menu's check mark for the way of typing, from the settings; a change of way
    // releases every key.
    void updateTypingWay();
    void updateStatusBar();
    // A window that greys Settings and Keyboard while it is open (the keyboard simulation, the
    // keyboard customisation) holds them (true) and lets them go (false); they are enabled
    // again only once no window holds them.
    void holdSettingsItems(bool hold);
    void setFullScreen(bool on);
    // Sizes the window so that the picture area is exactly the zoomed picture.
    void resizeWindowToZoom();
    // Starts the emulation's wakes (from then on the machine runs).
    void startEmulationTimer();
    void command(int id);
    // Runs a file the user named (File > Run..., a drop, Recent files, quodlin FILE): a refusal
    // in a message box; once run, the file heads Recent files, and a switch to the MC10+16K
    // is said in the status bar. False when it was not run.
    bool runUserFile(const std::string& path);
    // File > Recent files from recentFiles.
    void rebuildRecentMenu();
    QMenu* recentMenu() const { return recent; }
    // One tick of the emulation on its own: joysticks, then the emulation step.
    void timerStep();
    // One wake at host time `nowNanoseconds`: joysticks, the samples the sample clock has
    // played, then the ticks that refill the sound ring (or fast-forward's run), and the next
    // wake planned. The wakes call it with the steady clock; a test may call it with its own.
    void paceWake(std::int64_t nowNanoseconds);
    // The planned wake: milliseconds of the single-shot timer, or -1 when the window waits
    // for the audio device.
    int plannedWakeMilliseconds() const;
    // The clock of the wakes (steadyNanoseconds; a test's own).
    void setWakeClock(std::int64_t (*clock)()) { wakeClock = clock; }

  protected:
    void keyPressEvent(QKeyEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void changeEvent(QEvent* event) override;
    bool focusNextPrevChild(bool) override { return false; } // Tab is a key of the machine
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dropEvent(QDropEvent* event) override;

  private:
    // What every tick or wake does first: a finished input playback pauses the machine where
    // it ended, and the PC's joysticks are read (except during a playback).
    void beforeTicks();
    void buildMenu();
    // Edit > Paste: the clipboard's text typed through the keyboard simulation.
    void pasteClipboard();
    // Options > Rewind and F6: one second back, said in the status bar; a refusal in a box.
    void rewind();
    // File > Record input... (and, while recording, its stop) and File > Play input...
    void recordInput();
    void playInput();
    void updateRecordingItems();
    void showRecordingProblem(int row, const std::string& path);
    // A key typed by character, with the status bar's report of what was dropped.
    void typeByCharacter(const QKeyEvent* event, int keyWord);
    void buildStatusBar();
    // False when the user cancelled the exit (a changed disk kept in memory).
    bool shutDown();
    void fitPictureArea(QSize area);
    void openMenuBar();

    // Plans the wake after one at `nowNanoseconds` (emulator/pacing.h's nextWake).
    void planWake(std::int64_t nowNanoseconds);
    void stopEmulationWakes();

    DisplayWidget* picture;
    QTimer wakeTimer;                     // single-shot: the next wake not left to the device
    QSocketNotifier* audioWake = nullptr; // the device has handed a buffer back
    bool wakesOn = false;                 // the emulation runs (started and not shut down)
    std::int64_t (*wakeClock)() = steadyNanoseconds;
    std::array<QMenu*, popupCount> popups{}; // File, Edit, Options, Tools, Help
    QMenu* recent = nullptr;                 // File > Recent files
    int typingWayShown = -1;                 // the way of typing the keys were last pressed in
    bool fastForwardHeld = false;            // F5 is down
    bool fastForwardOn = false;              // held or switched on (Options), as last applied
    QElapsedTimer fastForwardClock;          // since the speed in the title was last measured
    std::uint64_t fastForwardCycles = 0;     // sliceClock.cyclesExecuted then
    int fastForwardSpeed = 0;                // the speed shown, emulated seconds a second
    QElapsedTimer framePresented;            // since the last frame presented while fast-forwarding
    std::map<int, QAction*> actions;
    std::array<QLabel*, 5> statusParts{};
    bool shutDownDone = false;
    bool shuttingDown = false;     // the exit's write-backs are under way
    bool stopMessageShown = false; // the status bar says why the machine stopped
    int settingsItemHolds = 0;     // windows open that grey Settings and Keyboard
    QRect normalGeometry;          // the window's place before full screen
    QSize normalPicture;           // and its picture area
};

extern MainWindow* mainWindow;

// The status bar refresh and the close request, for code that has no window at hand.
void refreshStatusBar();
void requestMainWindowClose();
