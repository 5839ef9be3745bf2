// The main window under the offscreen platform: status bar and menu texts in both
// languages, warning boxes, keys from native scan codes, pause and reset keys, zoom sizes,
// full screen, and a first run that shows About before the emulation starts.
#include <gtest/gtest.h>
#include <QApplication>
#include <QDialog>
#include <QKeyEvent>
#include <QMenuBar>
#include <QMessageBox>
#include <QPushButton>
#include <QStatusBar>
#include <QTimer>
#include <filesystem>
#include <fstream>
#include "app/desktop_startup.h"
#include "app/display_output.h"
#include "app/display_widget.h"
#include "app/main_window.h"
#include "app/media_slots.h"
#include "app/messages.h"
#include "app/settings.h"
#include "app/texts.h"
#include "core/cpu6803.h"
#include "core/memory.h"
#include "core/machine_type.h"
#include "core/rom_images.h"
#include "core/run_control.h"
#include "core/slice.h"
#include "devices/keyboard.h"
#include "tests/scoped_locale.h"
#include "tests/temp_folder.h"

namespace {

// A window over a machine on the free firmware, as start-up leaves it.
struct WindowFixture : testing::Test {
    void SetUp() override {
        setDefaultSettings();
        mediaSlots = MediaSlots{};
        runControl = RunControl{};
        buildVersionString();
        useFirmwareImages();
        roms.fromFile.fill(true); // no ROM warnings in these tests
        window = new MainWindow();
        window->applyLanguage();
        hardReset();
        window->updateMediaMenu();
        window->show();
    }
    void TearDown() override { delete window; }
    MainWindow* window = nullptr;
};

// Runs `open`; the first message box that opens meanwhile is read and answered with
// `button`. Returns its caption and text joined by "|", or empty when none opened.
QString answerNextBox(QMessageBox::StandardButton button, const std::function<void()>& open) {
    QString seen;
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!box) return;
        poll.stop();
        seen = box->windowTitle() + "|" + box->text();
        box->button(button)->click();
    });
    poll.start(5);
    open();
    poll.stop();
    return seen;
}

void sendKey(QWidget* target, QEvent::Type type, int qtKey, int evdevCode, bool autoRepeat = false) {
    QKeyEvent event(type, qtKey, Qt::NoModifier, static_cast<quint32>(evdevCode + 8), 0, 0, QString(), autoRepeat);
    QApplication::sendEvent(target, &event);
}

} // namespace

TEST_F(WindowFixture, StatusBarReadsTheMachineAndTheMedia) {
    for (int type : {0, 3, 7}) {
        settings.machineType = type;
        window->updateStatusBar();
        EXPECT_EQ(window->statusPart(0)->text().toStdString(), machineTypeName(type));
        EXPECT_TRUE(window->statusPart(1)->text().isEmpty());
        EXPECT_TRUE(window->statusPart(3)->text().isEmpty());
    }
    mediaSlots.tapeFileName = "game.k7";
    mediaSlots.diskFileName[1] = "work.fd";
    settings.diskWriteProtected[1] = 0;
    window->updateStatusBar();
    EXPECT_EQ(window->statusPart(1)->text(), "0000/0000");
    EXPECT_EQ(window->statusPart(2)->text(), "(R) game.k7");
    EXPECT_EQ(window->statusPart(4)->text(), QString::fromUtf8("(W)\u00B0  work.fd"));
    EXPECT_EQ(window->statusPart(0)->width(), 85);
}

TEST_F(WindowFixture, MenuAndTitleInBothLanguages) {
    const struct { int language; const char* file; const char* reset; const char* disk1; const char* titleEnd; } cases[] = {
        {0, "&Fichier", "Initialisation prog.      Echap", "Charger disquette 1...", "Emulateur MC10 et Alice 4K"},
        {1, "&File", "Reset program           Esc", "Load disk 1...", "MC10 and Alice 4K emulator"},
    };
    for (const auto& c : cases) {
        settings.language = c.language;
        window->applyLanguage();
        EXPECT_EQ(window->popup(0)->title(), QString::fromUtf8(c.file));
        EXPECT_EQ(window->action(resetProgramCommand)->text(), QString::fromUtf8(c.reset));
        EXPECT_EQ(window->action(loadDisk1Command)->text(), QString::fromUtf8(c.disk1));
        EXPECT_TRUE(window->windowTitle().endsWith(QString::fromUtf8(c.titleEnd))) << window->windowTitle().toStdString();
        EXPECT_TRUE(window->windowTitle().contains(QString::fromStdString(versionString)));
    }
}

TEST_F(WindowFixture, MediaMenuFollowsTheSlotsAndTheType) {
    settings.machineType = 2;
    window->updateMediaMenu();
    EXPECT_TRUE(window->action(loadTapeCommand)->isEnabled());
    EXPECT_FALSE(window->action(unloadTapeCommand)->isEnabled());
    EXPECT_FALSE(window->action(loadDisk0Command)->isEnabled());
    settings.machineType = 6;
    mediaSlots.tapeFileName = "a.k7";
    mediaSlots.diskFileName[0] = "a.fd";
    window->updateMediaMenu();
    EXPECT_TRUE(window->action(unloadTapeCommand)->isEnabled());
    EXPECT_TRUE(window->action(loadDisk1Command)->isEnabled());
    EXPECT_TRUE(window->action(unloadDisk0Command)->isEnabled());
    EXPECT_FALSE(window->action(unloadDisk1Command)->isEnabled());
}

TEST_F(WindowFixture, WarningsAreShownOneAtATime) {
    settings.language = 1;
    const QString seen = answerNextBox(QMessageBox::Ok, [] {
        postWarning(textRow::tapeNotSelected);
        postWarning(textRow::endOfTape); // posted while the first is open: dropped
        QApplication::processEvents();
    });
    EXPECT_TRUE(seen.startsWith(QString::fromUtf8(" Quodlin - Warning|Tape device not selected\n\nIn case")))
        << seen.toStdString();
    EXPECT_FALSE(warningOnScreen());
    EXPECT_TRUE(answerNextBox(QMessageBox::Ok, [] { QApplication::processEvents(); }).isEmpty());
}

TEST_F(WindowFixture, MessageBoxKindsAndAnswers) {
    settings.language = 1;
    EXPECT_EQ(showMessage(1234, 2420), -1);
    int answer = 0;
    const QString seen = answerNextBox(QMessageBox::Yes, [&] { answer = showMessage(settingKind, 2420); });
    EXPECT_EQ(seen, "Quodlin - Setting modification|Reboot needed - Do you want to continue ?");
    EXPECT_EQ(answer, answerYes);
    cpu.pc = 0x1234;
    answerNextBox(QMessageBox::Ok, [&] { answer = showMessage(errorKind, 2280); });
    EXPECT_EQ(answer, answerOk);
    EXPECT_EQ(cpu.pc, 0xE000); // OK on an error box resets the program
}

TEST_F(WindowFixture, KeysReachTheMatrixByScanCode) {
    constexpr int evdevA = 30, evdevRightShift = 54, evdevUp = 103;
    sendKey(window, QEvent::KeyPress, Qt::Key_A, evdevA);
    EXPECT_EQ(keyboard.keyMatrix[0], 0xFD); // row 0, column 1
    sendKey(window, QEvent::KeyRelease, Qt::Key_A, evdevA, true); // auto-repeat release: ignored
    EXPECT_EQ(keyboard.keyMatrix[0], 0xFD);
    sendKey(window, QEvent::KeyRelease, Qt::Key_A, evdevA);
    EXPECT_EQ(keyboard.keyMatrix[0], 0xFF);
    sendKey(window, QEvent::KeyPress, Qt::Key_Shift, evdevRightShift);
    sendKey(window, QEvent::KeyPress, Qt::Key_Up, evdevUp);
    EXPECT_EQ(keyboard.keyMatrix[6], 0x3F); // Shift and the up arrow
    sendKey(window, QEvent::KeyRelease, Qt::Key_Shift, evdevRightShift);
    sendKey(window, QEvent::KeyRelease, Qt::Key_Up, evdevUp);
    EXPECT_EQ(keyboard.keyMatrix[6], 0xFF);
    sendKey(window, QEvent::KeyPress, 0, 0); // a key without a scan code changes nothing
    for (std::uint8_t row : keyboard.keyMatrix) EXPECT_EQ(row, 0xFF);
}

TEST_F(WindowFixture, PauseEscapeAndResume) {
    constexpr int evdevPause = 119, evdevEscape = 1, evdevB = 48;
    sendKey(window, QEvent::KeyPress, Qt::Key_Pause, evdevPause);
    EXPECT_EQ(runControl.paused, 1);
    EXPECT_TRUE(window->action(pauseCommand)->isChecked());
    sendKey(window, QEvent::KeyPress, Qt::Key_B, evdevB); // any other key resumes
    EXPECT_EQ(runControl.paused, 0);
    EXPECT_FALSE(window->action(pauseCommand)->isChecked());
    EXPECT_EQ(keyboard.keyMatrix[0], 0xFB);
    cpu.pc = 0x1234;
    sendKey(window, QEvent::KeyPress, Qt::Key_Escape, evdevEscape);
    EXPECT_EQ(cpu.pc, 0xE000);
    EXPECT_EQ(keyboard.keyMatrix[0], 0xFF); // the reset released the held key
}

TEST_F(WindowFixture, ZoomSizesThePicture) {
    const struct { int width, height, pictureWidth, pictureHeight; } cases[] = {
        {200, 200, 544, 432}, {150, 150, 408, 324}, {1, 1, 3, 2}, {999, 100, 2717, 216}};
    for (const auto& c : cases) {
        const PictureSize size = zoomedPictureSize(c.width, c.height);
        EXPECT_EQ(size.width, c.pictureWidth);
        EXPECT_EQ(size.height, c.pictureHeight);
    }
    settings.zoomWidthPercent = settings.zoomHeightPercent = 150;
    window->resizeWindowToZoom();
    QApplication::processEvents();
    EXPECT_EQ(window->display()->size(), QSize(408, 324));
}

TEST_F(WindowFixture, FullScreenHidesMenuAndStatusBar) {
    window->setFullScreen(1);
    EXPECT_EQ(fullScreen, 1);
    EXPECT_FALSE(window->menuBar()->isVisible());
    EXPECT_FALSE(window->statusBar()->isVisible());
    window->setFullScreen(1); // again: nothing changes
    window->setFullScreen(0);
    EXPECT_EQ(fullScreen, 0);
    EXPECT_TRUE(window->menuBar()->isVisible());
    EXPECT_TRUE(window->statusBar()->isVisible());
}

TEST(DesktopStartup, FirstRunShowsAboutBeforeTheEmulationStarts) {
    ScopedLocale frenchLocale("fr_FR.UTF-8"); // a first run speaks the locale's language
    TempFolder folder;
    slice.cyclesExecuted = 0;
    bool aboutSeen = false;
    std::uint64_t cyclesWhenShown = 1;
    QTimer::singleShot(0, [&] {
        auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        if (!dialog) return;
        aboutSeen = dialog->windowTitle() == QString::fromUtf8(" A propos de Quodlin");
        cyclesWhenShown = slice.cyclesExecuted;
        dialog->accept();
    });
    MainWindow* window = startQuodlin();
    EXPECT_TRUE(aboutSeen);
    EXPECT_EQ(cyclesWhenShown, 0u);
    EXPECT_EQ(settings.machineType, 3);
    // The warnings about the missing ROM images come next; answer them.
    for (int n = 0; n < 3; ++n) answerNextBox(QMessageBox::Ok, [] { QApplication::processEvents(); });
    window->close();
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(mainWindow, nullptr);
    EXPECT_TRUE(std::filesystem::exists("quodlin.ini")); // written at shut-down
}

TEST_F(WindowFixture, QuickScreenshotAndSnapshotKeys) {
    TempFolder folder;
    programFolder = std::filesystem::current_path().string() + "/";
    settings.language = 1;
    constexpr int evdevF8 = 66, evdevF11 = 87, evdevF12 = 88;
    QString seen = answerNextBox(QMessageBox::Ok, [&] { sendKey(window, QEvent::KeyPress, Qt::Key_F12, evdevF12); });
    EXPECT_EQ(seen.toStdString(), "New screenshot saved|" + programFolder + "quodlin01.bmp");
    EXPECT_EQ(std::filesystem::file_size("quodlin01.bmp"), 235062u);

    memory.memoryImage[0x5000] = 0x42;
    seen = answerNextBox(QMessageBox::Ok, [&] { sendKey(window, QEvent::KeyPress, Qt::Key_F11, evdevF11); });
    EXPECT_EQ(seen.toStdString(), "New snapshot saved|" + programFolder + "quodlin01.mrx");
    memory.memoryImage[0x5000] = 0x00;
    keyboard.keyMatrix[0] = 0x00;
    EXPECT_TRUE(answerNextBox(QMessageBox::Ok, [&] { sendKey(window, QEvent::KeyPress, Qt::Key_F8, evdevF8); }).isEmpty());
    EXPECT_EQ(memory.memoryImage[0x5000], 0x42); // back to the saved moment
    EXPECT_EQ(keyboard.keyMatrix[0], 0xFF);      // with every key released

    window->setFullScreen(1); // in full screen a quick save says nothing
    EXPECT_TRUE(answerNextBox(QMessageBox::Ok, [&] { sendKey(window, QEvent::KeyPress, Qt::Key_F12, evdevF12); }).isEmpty());
    EXPECT_TRUE(std::filesystem::exists("quodlin02.bmp"));
    window->setFullScreen(0);
}
