// The main window and its commands.
#include "app/main_window.h"
#include <QCloseEvent>
#include <QKeyEvent>
#include <QMenuBar>
#include <QScreen>
#include <QStatusBar>
#include "app/about_dialog.h"
#include "app/display_output.h"
#include "app/display_widget.h"
#include "app/emulation_tick.h"
#include "app/key_translation.h"
#include "app/media_slots.h"
#include "app/platform/audio_output.h"
#include "app/platform/joystick_input.h"
#include "app/settings.h"
#include "app/shut_down.h"
#include "app/status_texts.h"
#include "app/texts.h"
#include "core/interrupts.h"
#include "core/run_control.h"
#include "core/slice.h"
#include "devices/keyboard.h"
#include "devices/printer.h"
#include "devices/tape_deck.h"
#include "app/messages.h"
#include "app/keyboard_simulation_dialog.h"
#include "app/screenshot.h"
#include "app/snapshot.h"

MainWindow* mainWindow = nullptr;

namespace {

// The menu: popups in order, each with its command ids; 0 is a separator.
const std::array<std::vector<int>, 4> menuLayout = {{
    {loadTapeCommand, unloadTapeCommand, loadDisk0Command, unloadDisk0Command, loadDisk1Command,
     unloadDisk1Command, 0, screenshotCommand, snapshotCommand, restoreCommand, keyboardSimulationCommand, 0,
     pauseCommand, resetProgramCommand, hardResetCommand, 0, exitCommand},
    {settingsCommand, keyboardCommand},
    {debuggerCommand, tapeUnitCommand},
    {helpCommand, aboutCommand, 0, aliceKeyboardCommand, mc10KeyboardCommand},
}};

// Right edges of the first four status bar parts; the fifth takes the rest.
constexpr std::array<int, 4> statusPartEdges = {85, 155, 290, 425};

QString utf8(const char* text) { return QString::fromUtf8(text); }

} // namespace

MainWindow::MainWindow() : picture(new DisplayWidget(this)) {
    mainWindow = this;
    setCentralWidget(picture);
    setFocusPolicy(Qt::StrongFocus);
    buildMenu();
    buildStatusBar();
    emulationTimer.setTimerType(Qt::PreciseTimer);
    emulationTimer.setInterval(1);
    connect(&emulationTimer, &QTimer::timeout, this, [this] { timerStep(); });
}

MainWindow::~MainWindow() {
    shutDown();
    if (mainWindow == this) mainWindow = nullptr;
}

void MainWindow::buildMenu() {
    for (std::size_t position = 0; position < menuLayout.size(); ++position) {
        popups[position] = menuBar()->addMenu(QString());
        for (int id : menuLayout[position]) {
            if (id == 0) {
                popups[position]->addSeparator();
                continue;
            }
            QAction* item = popups[position]->addAction(QString());
            connect(item, &QAction::triggered, this, [this, id] { command(id); });
            actions[id] = item;
        }
    }
    action(pauseCommand)->setCheckable(true);
    for (int id : {unloadTapeCommand, unloadDisk0Command, unloadDisk1Command}) action(id)->setEnabled(false);
}

void MainWindow::buildStatusBar() {
    int left = 0;
    for (int part = 0; part < 5; ++part) {
        statusParts[part] = new QLabel(this);
        statusParts[part]->setObjectName(QString("statusPart%1").arg(part));
        if (part < 4) {
            statusParts[part]->setFixedWidth(statusPartEdges[part] - left);
            left = statusPartEdges[part];
            statusBar()->addWidget(statusParts[part]);
        } else {
            statusBar()->addWidget(statusParts[part], 1);
        }
    }
    statusBar()->setSizeGripEnabled(true);
}

QAction* MainWindow::action(int command) const {
    const auto found = actions.find(command);
    return found == actions.end() ? nullptr : found->second;
}

void MainWindow::applyLanguage() {
    const int language = settings.language;
    setWindowTitle(utf8(uiText(textRow::mainTitle)).replace("%s", QString::fromStdString(versionString)));
    for (int position = 0; position < 4; ++position) popups[position]->setTitle(utf8(popupText(position, language)));
    for (const auto& [id, item] : actions) {
        QString text = utf8(menuItemText(id, language));
        if (id >= loadDisk0Command && id <= unloadDisk1Command)
            text.replace("%i", QString::number(id >= loadDisk1Command ? 1 : 0));
        item->setText(text);
    }
}

void MainWindow::updateMediaMenu() {
    action(loadTapeCommand)->setEnabled(true);
    action(unloadTapeCommand)->setEnabled(!mediaSlots.tapeFileName.empty());
    action(loadDisk0Command)->setEnabled(settings.machineType >= 6);
    action(loadDisk1Command)->setEnabled(settings.machineType >= 6);
    action(unloadDisk0Command)->setEnabled(!mediaSlots.diskFileName[0].empty());
    action(unloadDisk1Command)->setEnabled(!mediaSlots.diskFileName[1].empty());
}

void MainWindow::updateStatusBar() {
    if (fullScreen) return;
    const std::array<std::string, 5> texts = statusBarTexts();
    for (int part = 0; part < 5; ++part) {
        const QString text = QString::fromStdString(texts[part]);
        if (statusParts[part]->text() != text) statusParts[part]->setText(text);
    }
}

void MainWindow::setFullScreen(int on) {
    on = on ? 1 : 0;
    if (on == fullScreen) return;
    fullScreen = on;
    if (on) {
        normalGeometry = geometry();
        menuBar()->hide();
        statusBar()->hide();
        showFullScreen();
        // Without a window manager to honour the full-screen request, take the screen ourselves.
        if (QScreen* screen = this->screen()) setGeometry(screen->geometry());
    } else {
        menuBar()->show();
        statusBar()->show();
        showNormal();
        setGeometry(normalGeometry);
        updateStatusBar();
        reportPendingScreenshotFailure(); // failures that full screen kept silent
        reportPendingSnapshotFailure();
    }
}

void MainWindow::resizeWindowToZoom() {
    const PictureSize size = zoomedPictureSize(settings.zoomWidthPercent, settings.zoomHeightPercent);
    const int menuHeight = menuBar()->isVisible() ? menuBar()->height() : menuBar()->sizeHint().height();
    const int statusHeight = statusBar()->isVisible() ? statusBar()->height() : statusBar()->sizeHint().height();
    resize(size.width, size.height + menuHeight + statusHeight);
}

void MainWindow::startEmulationTimer() { emulationTimer.start(); }

void MainWindow::timerStep() {
    pollJoysticks();
    emulationTick();
}

void MainWindow::command(int id) {
    switch (id) {
    case loadTapeCommand: mountTape(1); break;
    case unloadTapeCommand: unloadTape(); break;
    case screenshotCommand: saveScreenshotAs(); break;
    case snapshotCommand: saveSnapshotAs(); break;
    case restoreCommand: restoreSnapshotFrom(); break;
    case keyboardSimulationCommand: openKeyboardSimulationDialog(this); break;
    case pauseCommand: setPaused(runControl.paused ? 0 : 1); break;
    case resetProgramCommand: programReset(); break;
    case hardResetCommand: hardReset(); break;
    case exitCommand: requestMainWindowClose(); break;
    case aboutCommand: showAboutDialogOver(this); break;
    default: break; // the commands of windows and media not built yet
    }
}

void MainWindow::keyPressEvent(QKeyEvent* event) {
    if (event->isAutoRepeat()) return; // a held key is one press
    if ((event->modifiers() & Qt::AltModifier) || event->key() == Qt::Key_F10) {
        QMainWindow::keyPressEvent(event); // left to the window system and the menu bar
        return;
    }
    switch (event->key()) {
    case Qt::Key_Pause: setPaused(runControl.paused ? 0 : 1); return;
    case Qt::Key_Escape: programReset(); return;
    case Qt::Key_PageUp: setFullScreen(1); return;
    case Qt::Key_PageDown: setFullScreen(0); return;
    case Qt::Key_F8: quickRestore(); return;
    case Qt::Key_F9: return; // the debugger joins with its window
    case Qt::Key_F11: quickSnapshot(); return;
    case Qt::Key_F12: quickScreenshot(); return;
    default: break;
    }
    setPaused(0);
    const ScanCode scan = scanCodeFromEvdev(static_cast<int>(event->nativeScanCode()) - 8);
    if (scan.code) keyEvent(keyWordOf(scan), 0);
}

void MainWindow::keyReleaseEvent(QKeyEvent* event) {
    if (event->isAutoRepeat()) return;
    const ScanCode scan = scanCodeFromEvdev(static_cast<int>(event->nativeScanCode()) - 8);
    if (scan.code) keyEvent(keyWordOf(scan), 128);
}

void MainWindow::changeEvent(QEvent* event) {
    // Keys released while another window has the focus never reach us: release them all
    // when the focus leaves, so none stays held down in the machine.
    if (event->type() == QEvent::ActivationChange && !isActiveWindow()) keyboard.keyMatrix.fill(0xFF);
    QMainWindow::changeEvent(event);
}

void MainWindow::closeEvent(QCloseEvent* event) {
    setFullScreen(0); // leave full screen first, so the desktop comes back as it was
    shutDown();
    event->accept();
}

void MainWindow::shutDown() {
    if (shutDownDone) return;
    shutDownDone = true;
    emulationTimer.stop();
    saveSettings();
    writeBackTapeAtExit();
    closePrinterFile();
    closeAudio();
    releaseJoysticks();
}

void refreshStatusBar() {
    if (mainWindow) mainWindow->updateStatusBar();
}

void requestMainWindowClose() {
    if (mainWindow) QMetaObject::invokeMethod(mainWindow, [] { if (mainWindow) mainWindow->close(); }, Qt::QueuedConnection);
}
