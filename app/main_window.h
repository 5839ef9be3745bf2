// The main window: menu, status bar of five parts, the picture, the 1-millisecond
// emulation timer, keys to the keyboard matrix (by their place, or by the character they
// give: emulator/character_typing.h), menu commands and shortcut keys.
#pragma once
#include "emulator/frontend.h"
#include <QLabel>
#include <QMainWindow>
#include <QTimer>
#include <array>
#include <map>

class DisplayWidget;
class QAction;
class QMenu;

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
    pauseCommand = 9020,
    resetProgramCommand,
    hardResetCommand,
    exitCommand = 9099,
    settingsCommand = 9101,
    keyboardCommand,
    typingWayCommand, // typing by character or by position
    debuggerCommand = 9201,
    tapeUnitCommand,
    helpCommand = 9301,
    aboutCommand,
    aliceKeyboardCommand = 9303,
    mc10KeyboardCommand,
    pasteCommand = 9401, // the Edit menu
    copyScreenTextCommand
};

class MainWindow : public QMainWindow {
  public:
    MainWindow();
    ~MainWindow() override;

    QAction* action(int command) const;
    QMenu* popup(int position) const { return popups[position]; }
    QMenu* editPopup() const { return editMenu; }
    QLabel* statusPart(int part) const { return statusParts[part]; }
    DisplayWidget* display() const { return picture; }

    void applyLanguage();
    // The title in the current language, saying so while the machine is paused.
    void updateTitle();
    void updateMediaMenu();
    // The Options menu's check mark for the way of typing, from the settings; a change of way
    // releases every key.
    void updateTypingWay();
    void updateStatusBar();
    // A window that greys Settings and Keyboard while it is open (the keyboard simulation, the
    // keyboard customisation) holds them (true) and lets them go (false); they are enabled
    // again only once no window holds them.
    void holdSettingsItems(bool hold);
    void setFullScreen(int on);
    // Sizes the window so that the picture area is exactly the zoomed picture.
    void resizeWindowToZoom();
    void startEmulationTimer();
    void command(int id);
    // One tick of the 1-millisecond timer: joysticks, then the emulation step.
    void timerStep();

  protected:
    void keyPressEvent(QKeyEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void changeEvent(QEvent* event) override;
    bool focusNextPrevChild(bool) override { return false; } // Tab is a key of the machine

  private:
    void buildMenu();
    void buildEditMenu();
    // Edit > Paste: the clipboard's text typed through the keyboard simulation.
    void pasteClipboard();
    // A key typed by character, with the status bar's report of what was dropped.
    void typeByCharacter(const QKeyEvent* event, int keyWord);
    void buildStatusBar();
    void shutDown();
    void fitPictureArea(QSize area);
    void openMenuBar();

    DisplayWidget* picture;
    QTimer emulationTimer;
    std::array<QMenu*, 4> popups{};
    QMenu* editMenu = nullptr;
    int typingWayShown = -1; // the way of typing the keys were last pressed in
    std::map<int, QAction*> actions;
    std::array<QLabel*, 5> statusParts{};
    bool shutDownDone = false;
    bool stopMessageShown = false; // the status bar says why the machine stopped
    int settingsItemHolds = 0;     // windows open that grey Settings and Keyboard
    QRect normalGeometry;          // the window's place before full screen
    QSize normalPicture;           // and its picture area
};

extern MainWindow* mainWindow;

// The status bar refresh and the close request, for code that has no window at hand.
void refreshStatusBar();
void requestMainWindowClose();
