// The main window and its commands.
#include "app/main_window.h"
#include "app/about_dialog.h"
#include "app/debugger_window.h"
#include "app/display_widget.h"
#include "app/file_selection.h"
#include "app/help_window.h"
#include "app/keyboard_simulation_dialog.h"
#include "app/keyboard_window.h"
#include "app/keymap_window.h"
#include "app/messages.h"
#include "app/platform/audio_output.h"
#include "app/platform/joystick_input.h"
#include "app/settings_dialog.h"
#include "app/tape_unit_dialog.h"
#include "app/utf8.h"
#include "cpu/bus.h"
#include "cpu/interrupts.h"
#include "devices/keyboard.h"
#include "devices/printer.h"
#include "devices/sound.h"
#include "devices/tape_deck.h"
#include "emulator/character_keys.h"
#include "emulator/character_typing.h"
#include "emulator/debugger.h"
#include "emulator/disk_files.h"
#include "emulator/display_output.h"
#include "emulator/emulation_tick.h"
#include "emulator/frontend.h"
#include "emulator/input_recording.h"
#include "emulator/key_holds.h"
#include "emulator/key_translation.h"
#include "emulator/keyboard_simulation.h"
#include "emulator/listing_file.h"
#include "emulator/media_slots.h"
#include "emulator/pacing.h"
#include "emulator/power_on.h"
#include "emulator/quick_saves.h"
#include "emulator/recent_files.h"
#include "emulator/rewind.h"
#include "emulator/run_file.h"
#include "emulator/screen_text.h"
#include "emulator/screenshot.h"
#include "emulator/settings.h"
#include "emulator/shut_down.h"
#include "emulator/snapshot.h"
#include "emulator/status_texts.h"
#include "emulator/tape_files.h"
#include "emulator/texts.h"
#include "emulator/wav_tape.h"
#include "machine/board_reset.h"
#include "machine/machine_type.h"
#include "machine/run_control.h"
#include "machine/slice.h"
#include <QClipboard>
#include <QCloseEvent>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLayout>
#include <QMenuBar>
#include <QMessageBox>
#include <QMimeData>
#include <QProxyStyle>
#include <QScreen>
#include <QSocketNotifier>
#include <QStatusBar>
#include <QUrl>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>

MainWindow* mainWindow = nullptr;

namespace {

// Where File > Recent files stands in the menu layout.
constexpr int recentFilesMenu = -1;

// The menu: popups in order, each with its command ids; 0 is a separator.
const std::array<std::vector<int>, MainWindow::popupCount> menuLayout = {{
    {loadTapeCommand,
     unloadTapeCommand,
     importWavCommand,
     exportWavCommand,
     loadDisk0Command,
     unloadDisk0Command,
     loadDisk1Command,
     unloadDisk1Command,
     0,
     screenshotCommand,
     snapshotCommand,
     restoreCommand,
     keyboardSimulationCommand,
     saveListingCommand,
     loadSymbolsCommand,
     recordInputCommand,
     playInputCommand,
     0,
     runFileCommand,
     recentFilesMenu,
     0,
     pauseCommand,
     resetProgramCommand,
     hardResetCommand,
     0,
     exitCommand},
    {pasteCommand, copyScreenTextCommand},
    {settingsCommand, keyboardCommand, 0, typingWayCommand, rewindCommand, fastForwardCommand},
    {debuggerCommand, tapeUnitCommand},
    {helpCommand, aboutCommand, 0, aliceKeyboardCommand, mc10KeyboardCommand},
}};

// Least widths of the first four status bar parts; the fifth takes the rest. The machine and
// counter parts are widened to their longest text in the font in use, and each media part to
// the text it shows, so that nothing is clipped.
constexpr std::array<int, 4> statusPartWidths = {85, 70, 135, 135};
constexpr int statusPartPadding = 12; // the label's margins and the bar's separator

// The menu bar's style, without keyboard navigation of the bar itself. With it, a menu closed
// with Escape (or a lone Alt) leaves the key focus on the bar, where the next letter opens a
// menu instead of reaching the machine. Menus still open with Alt+letter, F10 and the mouse,
// and the arrows still move between the menus of an open one.
class MenuBarStyle : public QProxyStyle {
  public:
    int styleHint(StyleHint hint, const QStyleOption* option, const QWidget* widget,
                  QStyleHintReturn* returned) const override {
        if (hint == SH_MenuBar_AltKeyNavigation) return 0;
        return QProxyStyle::styleHint(hint, option, widget, returned);
    }
};

// The window's own key for a key event; by scan code, or by Qt's key on a platform that
// gives none (where no key reaches the matrix anyway).
WindowKey windowKeyOfEvent(const QKeyEvent* event, ScanCode scan) {
    if (scan.code) return windowKeyOf(scan);
    if (event->nativeScanCode() != 0) return WindowKey::none; // a key the translation does not know
    switch (event->key()) {
    case Qt::Key_Pause: return WindowKey::pause;
    case Qt::Key_Escape: return WindowKey::programReset;
    case Qt::Key_PageUp:
        return event->modifiers() & Qt::KeypadModifier ? WindowKey::none : WindowKey::fullScreenOn;
    case Qt::Key_PageDown:
        return event->modifiers() & Qt::KeypadModifier ? WindowKey::none : WindowKey::fullScreenOff;
    case Qt::Key_F6: return WindowKey::rewind;
    case Qt::Key_F7: return WindowKey::typingWay;
    case Qt::Key_F8: return WindowKey::quickRestore;
    case Qt::Key_F9: return WindowKey::debugger;
    case Qt::Key_F10: return WindowKey::menu;
    case Qt::Key_F11: return WindowKey::quickSnapshot;
    case Qt::Key_F12: return WindowKey::quickScreenshot;
    case Qt::Key_ScrollLock: return WindowKey::hardReset;
    default: return WindowKey::none;
    }
}

ScanCode scanCodeOfEvent(const QKeyEvent* event) {
    return scanCodeFromEvdev(static_cast<int>(event->nativeScanCode()) - 8);
}

} // namespace

MainWindow::MainWindow() : picture(new DisplayWidget(this)) {
    mainWindow = this;
    setCentralWidget(picture);
    setAcceptDrops(true); // a file dropped on the window is run
    setFocusPolicy(Qt::StrongFocus);
    buildMenu();
    buildStatusBar();
    wakeTimer.setTimerType(Qt::PreciseTimer);
    wakeTimer.setSingleShot(true);
    connect(&wakeTimer, &QTimer::timeout, this, [this] { paceWake(wakeClock()); });
}

std::int64_t steadyNanoseconds() {
    return std::chrono::duration_cast<std::chrono::nanoseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

MainWindow::~MainWindow() {
    shutDown();
    if (mainWindow == this) mainWindow = nullptr;
}

void MainWindow::buildMenu() {
    auto* barStyle = new MenuBarStyle;
    barStyle->setParent(menuBar());
    menuBar()->setStyle(barStyle);
    for (std::size_t position = 0; position < menuLayout.size(); ++position) {
        popups[position] = menuBar()->addMenu(QString());
        for (int id : menuLayout[position]) {
            if (id == 0) {
                popups[position]->addSeparator();
                continue;
            }
            if (id == recentFilesMenu) {
                recent = popups[position]->addMenu(QString());
                continue;
            }
            QAction* item = popups[position]->addAction(QString());
            connect(item, &QAction::triggered, this, [this, id] { command(id); });
            actions[id] = item;
        }
    }
    action(pauseCommand)->setCheckable(true);
    // The check mark follows the pause state (pauseChanged), and the title with it.
    connect(action(pauseCommand), &QAction::toggled, this, [this] { updateTitle(); });
    action(typingWayCommand)->setCheckable(true);
    action(fastForwardCommand)->setCheckable(true);
    for (int id :
         {unloadTapeCommand, importWavCommand, exportWavCommand, unloadDisk0Command, unloadDisk1Command})
        action(id)->setEnabled(false);
}

void MainWindow::buildStatusBar() {
    forgetStatusBar(); // new, empty labels
    for (int part = 0; part < 5; ++part) {
        statusParts[part] = new QLabel(this);
        statusParts[part]->setObjectName(QString("statusPart%1").arg(part));
        if (part < 4) {
            const QFontMetrics metrics = statusParts[part]->fontMetrics();
            int width = statusPartWidths[part];
            if (part == 0)
                for (int type = 0; type < machineTypeCount; ++type)
                    width =
                        std::max(width, metrics.horizontalAdvance(QString::fromUtf8(machineTypeName(type))) +
                                            statusPartPadding);
            if (part == 1) // the longest counter: 16 MiB in 512-byte blocks
                width = std::max(width, metrics.horizontalAdvance(QStringLiteral("32768/32768")) +
                                            statusPartPadding);
            statusParts[part]->setFixedWidth(width);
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

void MainWindow::updateTitle() {
    // "Paused - Quodlin 2012.11.08 - ...": the usual title starts with a space.
    const QString title = QString::fromStdString(uiTextWith(textRow::mainTitle, versionString));
    if (runControl.paused)
        setWindowTitle(utf8(uiText(textRow::pausedTitle)) + " -" + title);
    else if (fastForwarding())
        setWindowTitle(
            QString::fromStdString(uiTextWith(textRow::fastForwardTitle, std::to_string(fastForwardSpeed))) +
            " -" + title);
    else
        setWindowTitle(title);
    // Why the machine stands still after a stop at an undefined opcode, until it runs again.
    const bool stopped = runControl.paused && sound.stoppedAtIllegalOpcode;
    if (stopped) {
        const std::uint16_t address = sliceClock.illegalOpcodeAddress;
        char where[32];
        std::snprintf(where, sizeof where, "$%02X, PC=$%04X", readByte(address), address);
        statusBar()->showMessage(QString::fromStdString(uiTextWith(textRow::stoppedAtIllegalOpcode, where)));
    } else if (stopMessageShown) {
        statusBar()->clearMessage();
    }
    stopMessageShown = stopped;
}

void MainWindow::applyLanguage() {
    const int language = settings.language;
    forgetStatusBar();
    updateTitle();
    // The Edit menu came after the menu table's four popups: its texts are in the text table.
    popups[0]->setTitle(utf8(popupText(0, language)));
    popups[1]->setTitle(utf8(uiText(textRow::editMenuTitle)));
    for (int position = 2; position < popupCount; ++position)
        popups[position]->setTitle(utf8(popupText(position - 1, language)));
    for (const auto& [id, item] : actions) {
        QString text = utf8(menuItemText(id, language));
        if (id >= loadDisk0Command && id <= unloadDisk1Command)
            text.replace("%i", QString::number(id >= loadDisk1Command ? 1 : 0));
        item->setText(text);
    }
    action(importWavCommand)->setText(utf8(uiText(textRow::importWavItem)));
    action(exportWavCommand)->setText(utf8(uiText(textRow::exportWavItem)));
    action(saveListingCommand)->setText(utf8(uiText(textRow::saveListingItem)));
    action(loadSymbolsCommand)->setText(utf8(uiText(textRow::loadSymbolsItem)));
    action(runFileCommand)->setText(utf8(uiText(textRow::runItem)));
    recent->setTitle(utf8(uiText(textRow::recentFilesItem)));
    action(copyScreenTextCommand)->setText(utf8(uiText(textRow::copyScreenTextItem)));
    action(pasteCommand)->setText(utf8(uiText(textRow::pasteItem)));
    action(typingWayCommand)->setText(utf8(uiText(textRow::typingByCharacterItem)));
    action(rewindCommand)->setText(utf8(uiText(textRow::rewindItem)));
    action(fastForwardCommand)->setText(utf8(uiText(textRow::fastForwardItem)));
    updateRecordingItems();
    updateTypingWay();
}

void MainWindow::updateTypingWay() {
    const int way = settings.typingByCharacter ? 1 : 0;
    action(typingWayCommand)->setChecked(way != 0);
    if (way == typingWayShown) return;
    // A key held in one way would never be released by the other.
    if (typingWayShown >= 0) {
        clearCharacterTyping();
        clearKeyHolds();
        keyboard.keyMatrix.fill(0xFF);
    }
    typingWayShown = way;
}

void MainWindow::pasteClipboard() {
    const QClipboard* clipboard = QGuiApplication::clipboard();
    const QString text = clipboard ? clipboard->text() : QString();
    if (text.isEmpty()) return;
    const PasteProblem problem = pasteProblem(static_cast<std::size_t>(text.toUcs4().size()));
    if (problem != PasteProblem::none) {
        const int row = problem == PasteProblem::busy ? textRow::pasteBusy : textRow::pasteTooLarge;
        QMessageBox box(QMessageBox::Warning, utf8(uiText(textRow::warningCaption)), utf8(uiText(row)),
                        QMessageBox::Ok, this);
        box.exec();
        return;
    }
    keyboardSimulation.charsPerTick = 256; // the screen redrawn after each line
    loadSimulationClipboard();
}

void MainWindow::typeByCharacter(const QKeyEvent* event, int keyWord) {
    const int qtKey = event->key();
    const PcKeyPress press{
        .keyWord = keyWord,
        .text = event->text().toStdU32String(),
        .keyCharacter = qtKey > 0x20 && qtKey < 0x7F ? static_cast<char32_t>(qtKey) : char32_t{0},
        .shift = (event->modifiers() & Qt::ShiftModifier) != 0,
        .control = (event->modifiers() & Qt::ControlModifier) != 0,
        .backspace = qtKey == Qt::Key_Backspace,
    };
    for (const char32_t dropped : pressKeyByCharacter(press))
        statusBar()->showMessage(
            QString::fromStdString(droppedCharacterText(dropped, settings.machineType, settings.language)),
            5000);
}

void MainWindow::rebuildRecentMenu() {
    recent->clear();
    for (std::size_t n = 0; n < recentFiles.paths.size(); ++n) {
        const std::string path = recentFiles.paths[n];
        // "&1 name", the folder in the tip: the name is what a user looks for.
        QAction* item = recent->addAction(QString("&%1 %2").arg(n + 1).arg(
            QString::fromStdString(std::filesystem::path(path).filename().string())));
        item->setToolTip(QString::fromStdString(path));
        item->setData(QString::fromStdString(path));
        connect(item, &QAction::triggered, this, [this, path] { runUserFile(path); });
    }
    recent->setEnabled(!recentFiles.paths.empty());
}

bool MainWindow::runUserFile(const std::string& path) {
    const RunOutcome outcome = runFile(path);
    if (!outcome.ran) {
        const std::string reason = runProblemText(outcome, settings.language);
        if (!reason.empty()) showNotice(uiText(textRow::warningCaption), reason);
        return false;
    }
    std::error_code error;
    const std::filesystem::path absolute = std::filesystem::absolute(path, error);
    addRecentFile(error ? path : absolute.string());
    rebuildRecentMenu();
    if (outcome.switchedTo16K)
        statusBar()->showMessage(
            QString::fromStdString(
                uiTextWith(textRow::runSwitchedTo16K, std::filesystem::path(path).filename().string())),
            8000);
    forgetStatusBar();
    updateStatusBar();
    return true;
}

void MainWindow::dragEnterEvent(QDragEnterEvent* event) {
    const QList<QUrl> urls = event->mimeData()->urls();
    if (!urls.isEmpty() && urls.front().isLocalFile()) event->acceptProposedAction();
}

void MainWindow::dropEvent(QDropEvent* event) {
    const QList<QUrl> urls = event->mimeData()->urls();
    if (urls.isEmpty() || !urls.front().isLocalFile()) return;
    event->acceptProposedAction();
    const std::string path = urls.front().toLocalFile().toStdString();
    // After the drop has finished: a message box inside the drop would hold the source's drag.
    QMetaObject::invokeMethod(
        this, [this, path] { runUserFile(path); }, Qt::QueuedConnection);
}

void MainWindow::updateMediaMenu() {
    action(loadTapeCommand)->setEnabled(true);
    action(unloadTapeCommand)->setEnabled(!mediaSlots.tapeFileName.empty());
    action(importWavCommand)->setEnabled(tapeDeck.tapeLoaded);
    action(exportWavCommand)->setEnabled(tapeDeck.tapeLoaded);
    action(loadDisk0Command)->setEnabled(settings.machineType >= 6);
    action(loadDisk1Command)->setEnabled(settings.machineType >= 6);
    action(unloadDisk0Command)->setEnabled(!mediaSlots.diskFileName[0].empty());
    action(unloadDisk1Command)->setEnabled(!mediaSlots.diskFileName[1].empty());
}

void MainWindow::updateStatusBar() {
    if (displayState.fullScreen) return;
    if (!statusBarChanged()) return; // called at every frame: nothing to build most of the time
    const std::array<std::string, 5> texts = statusBarTexts();
    for (int part = 0; part < 5; ++part) {
        const QString text = QString::fromStdString(texts[part]);
        if (statusParts[part]->text() == text) continue;
        statusParts[part]->setText(text);
        if (part == 2 || part == 3) // a media name: as wide as it needs
            statusParts[part]->setFixedWidth(
                std::max(statusPartWidths[part],
                         statusParts[part]->fontMetrics().horizontalAdvance(text) + statusPartPadding));
    }
}

void MainWindow::holdSettingsItems(bool hold) {
    settingsItemHolds = std::max(0, settingsItemHolds + (hold ? 1 : -1));
    for (int id : {settingsCommand, keyboardCommand})
        action(id)->setEnabled(settingsItemHolds == 0);
}

void MainWindow::setFullScreen(bool on) {
    if (on == (displayState.fullScreen != 0)) return;
    displayState.fullScreen = on ? 1 : 0;
    if (on) {
        normalGeometry = geometry();
        normalPicture = picture->size();
        menuBar()->hide();
        statusBar()->hide();
        const PictureSize zoomed = zoomedPictureSize(settings.zoomWidthPercent, settings.zoomHeightPercent);
        picture->keepProportionsOf(QSize(zoomed.width, zoomed.height)); // black bars, not a stretch
        showFullScreen();
        // Without a window manager to honour the full-screen request, take the screen ourselves.
        if (QScreen* screen = this->screen()) setGeometry(screen->geometry());
    } else {
        const PictureSize zoomed = zoomedPictureSize(settings.zoomWidthPercent, settings.zoomHeightPercent);
        picture->keepProportionsOf(QSize(zoomed.width, zoomed.height)); // a window resized by hand too
        menuBar()->show();
        statusBar()->show();
        showNormal();
        setGeometry(normalGeometry);
        fitPictureArea(normalPicture); // the bars are back: the picture gets its old size again
        forgetStatusBar();             // hidden meanwhile
        updateStatusBar();
        reportPendingFailures(); // failures that full screen kept silent
    }
}

void MainWindow::resizeWindowToZoom() {
    const PictureSize size = zoomedPictureSize(settings.zoomWidthPercent, settings.zoomHeightPercent);
    // Black bars rather than a stretch, in full screen and in a window resized by hand alike.
    picture->keepProportionsOf(QSize(size.width, size.height));
    if (displayState.fullScreen) { // the screen keeps the window; the new size is taken when full screen ends
        normalPicture = QSize(size.width, size.height);
        return;
    }
    fitPictureArea(QSize(size.width, size.height));
}

void MainWindow::fitPictureArea(QSize area) {
    // The menu bar and the status bar have their real heights only once the layout has placed
    // them (and the menu bar's titles may wrap on a narrow window): lay the window out, see
    // what the picture got, and correct the window by the difference.
    ensurePolished();
    for (int attempt = 0; attempt < 4; ++attempt) {
        layout()->invalidate();
        layout()->activate();
        const QSize missing = area - picture->size();
        if (missing.isNull()) return;
        resize(size() + missing);
    }
}

void MainWindow::startEmulationTimer() {
    wakesOn = true;
    if (audioWake == nullptr && audioWakeDescriptor() >= 0) {
        audioWake = new QSocketNotifier(audioWakeDescriptor(), QSocketNotifier::Read, this);
        connect(audioWake, &QSocketNotifier::activated, this, [this] {
            audioWakeTaken();
            paceWake(wakeClock());
        });
    }
    if (audioWake != nullptr) audioWake->setEnabled(true);
    wakeTimer.start(0); // fills the ring
}

void MainWindow::stopEmulationWakes() {
    wakesOn = false;
    wakeTimer.stop();
    if (audioWake != nullptr) audioWake->setEnabled(false);
}

void MainWindow::beforeTicks() {
    if (inputPlaybackEnded()) {
        // Paused where the recording ended, to be seen; a key or Pause goes on from there.
        stopInputPlayback();
        setPaused(true);
        statusBar()->showMessage(utf8(uiText(textRow::playbackEnded)), 5000);
    }
    if (!playingInput()) pollJoysticks(); // a playback's sticks are the recording's
}

void MainWindow::paceWake(std::int64_t nowNanoseconds) {
    if (!wakesOn) return;
    beforeTicks();
    if (fastForwarding() && !runControl.paused) {
        runFastForward();
    } else {
        playClockSamples(nowNanoseconds);
        pacedTicks();
        audioExpectGap(false); // the ring is queued again
    }
    planWake(nowNanoseconds);
}

void MainWindow::planWake(std::int64_t nowNanoseconds) {
    if (!wakesOn) return;
    switch (nextWake(fastForwarding())) {
    case WakeKind::now: wakeTimer.start(0); break;
    case WakeKind::soon: wakeTimer.start(1); break;
    case WakeKind::deviceDemand: { // audioWake calls
        const int wakeAt = buffersPerWake();
        audioWakeAt(wakeAt);
        if (freeSoundBuffers() >= wakeAt) // handed back before the mark was set: no wake would come
            wakeTimer.start(0);
        else
            wakeTimer.stop();
        break;
    }
    case WakeKind::clockDue: {
        const std::int64_t wait = clockBufferEnd(buffersPerWake()) - nowNanoseconds;
        wakeTimer.start(wait <= 0 ? 0 : static_cast<int>((wait + 999999) / 1000000));
        break;
    }
    }
}

int MainWindow::plannedWakeMilliseconds() const {
    return wakeTimer.isActive() ? wakeTimer.interval() : -1;
}

void MainWindow::timerStep() {
    beforeTicks();
    if (fastForwarding() && !runControl.paused) {
        runFastForward();
        return;
    }
    emulationTick();
    if (!runControl.paused && machineRunsNormally()) noteRewindPoint(); // between ticks, once a second
}

bool MainWindow::fastForwarding() const {
    return fastForwardOn;
}

void MainWindow::setFastForwardHeld(bool held) {
    fastForwardHeld = held;
    const bool on = fastForwardHeld || action(fastForwardCommand)->isChecked();
    if (on == fastForwardOn) return;
    fastForwardOn = on;
    if (on) audioExpectGap(true); // the queue runs empty until the paced ticks refill it
    if (on) {
        fastForwardClock.start();
        fastForwardCycles = sliceClock.cyclesExecuted;
        fastForwardSpeed = 0;
        framePresented.start();
    } else {
        presentFrame(); // the last picture of the fast run
    }
    if (wakesOn) wakeTimer.start(0); // fast-forward starts, or the paced ticks refill the ring
    updateTitle();
}

void MainWindow::runFastForward() {
    // Ticks for about 12 ms, then back to the event loop (keys, the next wake at once).
    constexpr int sliceMilliseconds = 12, titleMilliseconds = 500;
    const QElapsedTimer running = [] {
        QElapsedTimer started;
        started.start();
        return started;
    }();
    while (!runControl.paused && running.elapsed() < sliceMilliseconds) {
        fastForwardTick();
        if (machineRunsNormally()) noteRewindPoint();
    }
    if (fastForwardClock.elapsed() >= titleMilliseconds) {
        const double emulated = static_cast<double>(sliceClock.cyclesExecuted - fastForwardCycles) /
                                (static_cast<double>(settings.cpuSpeedKHz) * 1000.0);
        fastForwardSpeed =
            static_cast<int>(emulated * 1000.0 / static_cast<double>(fastForwardClock.elapsed()));
        fastForwardClock.restart();
        fastForwardCycles = sliceClock.cyclesExecuted;
        updateTitle();
    }
}

bool MainWindow::framePresentDue() {
    constexpr int frameMilliseconds = 16;
    if (!fastForwarding() || framePresented.elapsed() >= frameMilliseconds) {
        framePresented.restart();
        return true;
    }
    return false;
}

void MainWindow::updateRecordingItems() {
    const bool recording = inputRecording.mode == InputRecordingMode::recording;
    action(recordInputCommand)
        ->setText(utf8(uiText(recording ? textRow::stopRecordingItem : textRow::recordInputItem)));
    action(playInputCommand)->setText(utf8(uiText(textRow::playInputItem)));
}

void MainWindow::recordInput() {
    if (inputRecording.mode == InputRecordingMode::recording) {
        const std::string path = inputRecording.path;
        if (stopInputRecording() != RecordingResult::done)
            showRecordingProblem(textRow::recordingWriteFailed, path);
        updateRecordingItems();
        return;
    }
    const std::optional<std::string> path = chooseInputRecordingFile(true);
    if (!path) return;
    stopInputPlayback(); // the user's keys from here on
    if (!startInputRecording(*path)) showRecordingProblem(textRow::recordingWriteFailed, *path);
    updateRecordingItems();
}

void MainWindow::playInput() {
    const std::optional<std::string> path = chooseInputRecordingFile(false);
    if (!path) return;
    if (inputRecording.mode == InputRecordingMode::recording) recordInput(); // ends and writes it
    if (startInputPlayback(*path) != RecordingResult::done) {
        showRecordingProblem(textRow::playbackRefused, *path);
        return;
    }
    clearCharacterTyping();
    clearKeyHolds(); // the PC's keys typed before do not reach it
    updateMediaMenu();
    statusBar()->showMessage(utf8(uiText(textRow::playbackRunning)));
}

void MainWindow::showRecordingProblem(int row, const std::string& path) {
    QMessageBox box(QMessageBox::Warning, utf8(uiText(textRow::warningCaption)),
                    QString::fromStdString(uiTextWith(row, path)), QMessageBox::Ok, this);
    box.exec();
}

void MainWindow::rewind() {
    const RewindResult result = rewindOneSecond();
    if (result == RewindResult::rewound) {
        statusBar()->showMessage(
            QString::fromStdString(uiTextWith(textRow::rewindShown, std::to_string(rewindRing.secondsBack))),
            3000);
        return;
    }
    if (result == RewindResult::nothingKept) return;
    const int row = result == RewindResult::tapeRecording ? textRow::rewindRefusedTape
                    : result == RewindResult::diskCopying ? textRow::rewindRefusedDiskCopy
                                                          : textRow::rewindRefusedInputRecording;
    QMessageBox box(QMessageBox::Warning, utf8(uiText(textRow::warningCaption)), utf8(uiText(row)),
                    QMessageBox::Ok, this);
    box.exec();
}

void MainWindow::command(int id) {
    switch (id) {
    case loadTapeCommand: mountTape(TapeMount::chooseFile); break;
    case unloadTapeCommand: unloadTape(); break;
    case loadDisk0Command: mountDisk(0, DiskMount::chooseFile); break;
    case unloadDisk0Command: unloadDisk(0); break;
    case loadDisk1Command: mountDisk(1, DiskMount::chooseFile); break;
    case unloadDisk1Command: unloadDisk(1); break;
    case importWavCommand:
    case exportWavCommand:
        if (const std::optional<std::string> path = chooseWavFile(id == exportWavCommand))
            id == exportWavCommand ? exportTapeWav(*path) : importTapeWav(*path);
        break;
    case screenshotCommand: saveScreenshotAs(); break;
    case snapshotCommand: saveSnapshotAs(); break;
    case restoreCommand: restoreSnapshotFrom(); break;
    case keyboardSimulationCommand: openKeyboardSimulationDialog(this); break;
    case loadSymbolsCommand: loadChosenSymbolFile(); break;
    case saveListingCommand:
        if (const std::optional<std::string> path = chooseListingFile()) saveListingText(*path);
        break;
    case runFileCommand:
        if (const std::optional<std::string> path = chooseRunFile()) runUserFile(*path);
        break;
    case recordInputCommand: recordInput(); break;
    case playInputCommand: playInput(); break;
    case pasteCommand: pasteClipboard(); break;
    case copyScreenTextCommand:
        if (QClipboard* clipboard = QGuiApplication::clipboard())
            clipboard->setText(QString::fromLatin1(screenText()));
        break;
    case typingWayCommand:
        settings.typingByCharacter = settings.typingByCharacter ? 0 : 1;
        updateTypingWay();
        break;
    case rewindCommand: rewind(); break;
    case fastForwardCommand: setFastForwardHeld(fastForwardHeld); break; // the item's check is the switch
    case pauseCommand:
        setPaused(!runControl.paused);
        // Choosing the item ticked it already; it shows the state that came of it.
        action(pauseCommand)->setChecked(runControl.paused != 0);
        updateTitle();
        break;
    case resetProgramCommand:
        clearCharacterTyping();
        clearKeyHolds();
        cutInputRecording(); // a reset that the recording does not hold
        programReset();
        break;
    case hardResetCommand:
        clearCharacterTyping();
        clearKeyHolds();
        hardReset();
        break;
    case exitCommand: requestMainWindowClose(); break;
    case debuggerCommand: openDebuggerWindow(this); break;
    case settingsCommand: openSettingsDialog(this); break;
    case tapeUnitCommand: openTapeUnitDialog(this); break;
    case keyboardCommand: openKeyboardCustomisation(this); break;
    case helpCommand: openHelpWindow(this); break;
    case aboutCommand: showAboutDialogOver(this); break;
    case aliceKeyboardCommand: openKeymapWindow(this, true); break;
    case mc10KeyboardCommand: openKeymapWindow(this, false); break;
    default: break; // the commands of windows and media not built yet
    }
}

void MainWindow::keyPressEvent(QKeyEvent* event) {
    if (event->isAutoRepeat()) return; // a held key is one press
    if (event->modifiers() & Qt::AltModifier) {
        QMainWindow::keyPressEvent(event); // left to the window system and the menu bar
        return;
    }
    // Decided by scan code: the keypad's 9 and 3 arrive as Page Up and Page Down while Num
    // Lock is off, yet stay joystick keys.
    const ScanCode scan = scanCodeOfEvent(event);
    switch (windowKeyOfEvent(event, scan)) {
    case WindowKey::pause: setPaused(!runControl.paused); return;
    case WindowKey::programReset:
        clearCharacterTyping();
        clearKeyHolds();
        cutInputRecording(); // a reset that the recording does not hold
        programReset();
        return;
    case WindowKey::fullScreenOn: setFullScreen(true); return;
    case WindowKey::fullScreenOff: setFullScreen(false); return;
    case WindowKey::quickRestore: quickRestore(); return;
    case WindowKey::debugger: openDebuggerWindow(this); return;
    case WindowKey::menu: openMenuBar(); return;
    case WindowKey::quickSnapshot: quickSnapshot(); return;
    case WindowKey::quickScreenshot: quickScreenshot(); return;
    case WindowKey::typingWay: command(typingWayCommand); return;
    case WindowKey::rewind: command(rewindCommand); return;
    case WindowKey::fastForward: setFastForwardHeld(true); return;
    case WindowKey::fastForwardSwitch: action(fastForwardCommand)->trigger(); return;
    case WindowKey::hardReset: command(hardResetCommand); return;
    case WindowKey::none: break;
    }
    if (playingInput()) return; // the recording's keys only, to its end
    setPaused(false);
    if (settings.typingByCharacter)
        typeByCharacter(event, scan.code ? keyWordOf(scan) : 0);
    else if (scan.code)
        pressKeyByPosition(keyWordOf(scan));
    // A key down makes the wakes come every buffer (emulator/pacing.h): the next one too, so that
    // a quick tap is seen as it was with one buffer a wake.
    if (wakesOn && !fastForwarding()) planWake(wakeClock());
}

void MainWindow::openMenuBar() {
    if (displayState.fullScreen || !menuBar()->isVisible()) return; // no menu bar to open in full screen
    menuBar()->setActiveAction(popups[0]->menuAction());
}

void MainWindow::keyReleaseEvent(QKeyEvent* event) {
    if (event->isAutoRepeat()) return;
    const ScanCode scan = scanCodeOfEvent(event);
    if (windowKeyOfEvent(event, scan) == WindowKey::fastForward) {
        setFastForwardHeld(false); // back to the paced speed at once
        return;
    }
    if (!scan.code || playingInput()) return;
    if (settings.typingByCharacter)
        releaseKeyByCharacter(keyWordOf(scan));
    else
        releaseKeyByPosition(keyWordOf(scan));
}

void MainWindow::changeEvent(QEvent* event) {
    // Keys released while another window has the focus never reach us: release them all
    // when the focus leaves, so none stays held down in the machine.
    if (event->type() == QEvent::ActivationChange && !isActiveWindow()) {
        clearCharacterTyping();
        clearKeyHolds();
        keyboard.keyMatrix.fill(0xFF);
    }
    QMainWindow::changeEvent(event);
}

void MainWindow::closeEvent(QCloseEvent* event) {
    setFullScreen(false); // leave full screen first, so the desktop comes back as it was
    if (!shutDown()) {
        event->ignore(); // the user kept a disk that was not written: the program goes on
        return;
    }
    event->accept();
}

bool MainWindow::shutDown() {
    if (shutDownDone) return true;
    if (shuttingDown) return false; // a close asked again while a question of this one is open
    shuttingDown = true;
    const bool wasRunning = wakesOn;
    stopEmulationWakes();
    saveSettings();
    const bool disksSettled = writeBackDisksAtExit();
    shuttingDown = false;
    if (!disksSettled) {
        if (wasRunning) startEmulationTimer();
        return false;
    }
    shutDownDone = true;
    writeBackTapeAtExit();
    closePrinterFile();
    closeAudio();
    releaseJoysticks();
    return true;
}

void refreshStatusBar() {
    if (mainWindow) mainWindow->updateStatusBar();
}

void requestMainWindowClose() {
    if (mainWindow)
        QMetaObject::invokeMethod(
            mainWindow,
            [] {
                if (mainWindow) mainWindow->close();
            },
            Qt::QueuedConnection);
}
