// File > Record input... and File > Play input... in the running program on the free firmware:
// keys pressed while recording, the recording stopped with the machine paused, then played
// back by the window's own timer and audio pacing at the machine's speed, which pauses the
// machine at the recording's end in the state it had there, byte for byte; and F5 held
// runs the machine as fast as the host allows until it is released.
#include "app/desktop_startup.h"
#include "app/main_window.h"
#include "devices/keyboard.h"
#include "emulator/input_recording.h"
#include "emulator/machine_state.h"
#include "emulator/texts.h"
#include "machine/run_control.h"
#include "machine/slice.h"
#include "tests/scoped_locale.h"
#include "tests/temp_folder.h"
#include <QAction>
#include <QApplication>
#include <QDeadlineTimer>
#include <QFileDialog>
#include <QKeyEvent>
#include <QMessageBox>
#include <QStatusBar>
#include <QTimer>
#include <filesystem>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

template <typename Done> bool runUntil(Done done, int milliseconds = 30000) {
    const QDeadlineTimer deadline(milliseconds);
    while (!done() && !deadline.hasExpired())
        QApplication::processEvents(QEventLoop::AllEvents, 5);
    return done();
}

// Runs until the machine has run `cycles` more.
void runCycles(std::uint64_t cycles) {
    const std::uint64_t end = sliceClock.cyclesExecuted + cycles;
    ASSERT_TRUE(runUntil([&] { return sliceClock.cyclesExecuted >= end; }));
}

std::vector<std::uint8_t> machineNow() {
    std::vector<std::uint8_t> bytes;
    saveMachineState(bytes);
    return bytes;
}

// Chooses `path` in the next file dialog that item `id` opens.
void chooseIn(MainWindow* window, int id, const std::string& path) {
    bool seen = false;
    QTimer driver;
    QObject::connect(&driver, &QTimer::timeout, [&] {
        auto* files = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
        if (!files) return;
        seen = true;
        files->selectFile(QString::fromStdString(path));
        static_cast<QDialog*>(files)->accept();
        if (files->isVisible()) files->reject();
    });
    driver.start(5);
    window->action(id)->trigger();
    EXPECT_TRUE(seen) << id;
}

} // namespace

TEST(InputRecordingWindow, APlaybackEndsPausedInTheRecordedState) {
    ScopedLocale english("en_US.UTF-8");
    TempFolder folder;
    QTimer dialogs; // the first run's About box and the ROM warnings are closed
    QObject::connect(&dialogs, &QTimer::timeout, [&] {
        auto* modal = QApplication::activeModalWidget();
        if (qobject_cast<QFileDialog*>(modal)) return;
        if (auto* box = qobject_cast<QMessageBox*>(modal))
            box->close();
        else if (auto* dialog = qobject_cast<QDialog*>(modal))
            dialog->accept();
    });
    dialogs.start(5);
    MainWindow* window = startQuodlin();
    runCycles(300000);
    const std::string path = (folder.path() / "keys.qin").string();

    chooseIn(window, recordInputCommand, path);
    ASSERT_EQ(inputRecording.mode, InputRecordingMode::recording);
    EXPECT_EQ(window->action(recordInputCommand)->text().toStdString(), uiText(textRow::stopRecordingItem));
    for (int keyWord : {0x20, 0x39, 0x1C}) { // D, space, Enter by position
        keyEvent(keyWord, KeyAction::press);
        runCycles(40000);
        keyEvent(keyWord, KeyAction::release);
        runCycles(40000);
    }
    keyboard.keyMatrix[8] &= 0xEF; // a joystick's fire, as the stick capture sets it
    runCycles(30000);
    keyboard.keyMatrix[8] |= 0x10;
    runCycles(30000);
    setPaused(true);
    window->action(recordInputCommand)->trigger(); // stops and writes
    ASSERT_TRUE(std::filesystem::exists(path));
    const std::vector<std::uint8_t> recorded = machineNow();
    EXPECT_EQ(window->action(recordInputCommand)->text().toStdString(), uiText(textRow::recordInputItem));

    setPaused(false);
    runCycles(200000); // the machine goes on elsewhere
    chooseIn(window, playInputCommand, path);
    ASSERT_TRUE(playingInput());
    // The user's keys do not reach a playback.
    QKeyEvent press(QEvent::KeyPress, Qt::Key_A, Qt::NoModifier, 0x1E + 8, 0, 0, "a");
    QApplication::sendEvent(window, &press);
    ASSERT_TRUE(runUntil([] { return !playingInput(); }));
    EXPECT_EQ(runControl.paused, 1);
    EXPECT_EQ(machineNow(), recorded);
    EXPECT_EQ(window->statusBar()->currentMessage().toStdString(), uiText(textRow::playbackEnded));
    window->close();
    delete window;
}

TEST(FastForwardWindow, F5HeldRunsTheMachineFastAndItsReleaseReturnsToThePacedSpeed) {
    ScopedLocale english("en_US.UTF-8");
    TempFolder folder;
    QTimer dialogs;
    QObject::connect(&dialogs, &QTimer::timeout, [&] {
        if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget()))
            box->close();
        else if (auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget()))
            dialog->accept();
    });
    dialogs.start(5);
    MainWindow* window = startQuodlin();
    runCycles(100000);
    const auto sendF5 = [&](QEvent::Type type) {
        QKeyEvent event(type, Qt::Key_F5, Qt::NoModifier, 0x3F + 8, 0, 0);
        QApplication::sendEvent(window, &event);
    };
    sendF5(QEvent::KeyPress);
    ASSERT_TRUE(window->fastForwarding());
    const std::uint64_t start = sliceClock.cyclesExecuted;
    QDeadlineTimer wall(1000);
    runUntil([&] { return wall.hasExpired(); }, 2000);
    const double emulatedSeconds = static_cast<double>(sliceClock.cyclesExecuted - start) / 890000.0;
    EXPECT_GT(emulatedSeconds, 5.0); // the paced machine would have run one second
    EXPECT_TRUE(window->windowTitle().startsWith("Fast forward x ")) << window->windowTitle().toStdString();
    sendF5(QEvent::KeyRelease);
    EXPECT_FALSE(window->fastForwarding());
    EXPECT_FALSE(window->windowTitle().startsWith("Fast forward"));
    const std::uint64_t paced = sliceClock.cyclesExecuted;
    QDeadlineTimer second(500);
    runUntil([&] { return second.hasExpired(); }, 1000);
    EXPECT_LT(static_cast<double>(sliceClock.cyclesExecuted - paced) / 890000.0, 1.0); // half a second, paced
    window->close();
    delete window;
}
