// The main window under the offscreen platform: status bar and menu texts in both
// languages, warning boxes, keys from native scan codes, pause and reset keys, the keypad
// whatever Num Lock says, keys after a menu closes, the pause in the title, the picture area
// at start-up and after a zoom change, full screen with the picture's proportions, and a
// first run that shows About before the emulation starts.
#include "app/desktop_startup.h"
#include "app/display_widget.h"
#include "app/main_window.h"
#include "app/messages.h"
#include "cpu/bus.h"
#include "cpu/cpu6803.h"
#include "devices/disk_drive.h"
#include "devices/keyboard.h"
#include "emulator/display_output.h"
#include "emulator/frontend.h"
#include "emulator/keyboard_simulation.h"
#include "emulator/media_slots.h"
#include "emulator/power_on.h"
#include "emulator/program_folder.h"
#include "emulator/recent_files.h"
#include "emulator/rom_files.h"
#include "emulator/settings.h"
#include "emulator/texts.h"
#include "machine/machine_type.h"
#include "machine/run_control.h"
#include "machine/slice.h"
#include "tests/desktop/message_boxes.h"
#include "tests/desktop/reset_window.h"
#include "tests/scoped_locale.h"
#include "tests/temp_folder.h"
#include "video/frame_buffer.h"
#include "video/renderer.h"
#include <QApplication>
#include <QClipboard>
#include <QDialog>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QMimeData>
#include <QPushButton>
#include <QScreen>
#include <QStatusBar>
#include <QTimer>
#include <QUrl>
#include <QWindow>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>

namespace {

// A window over a machine on the free firmware, as start-up leaves it.
struct WindowFixture : testing::Test {
    void SetUp() override {
        resetDesktopRecords();
        window = newResetWindow();
        window->updateMediaMenu();
        window->show();
    }
    void TearDown() override { delete window; }
    MainWindow* window = nullptr;
};

void sendKey(QWidget* target, QEvent::Type type, int qtKey, int evdevCode, bool autoRepeat = false,
             Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    QKeyEvent event(type, qtKey, modifiers, static_cast<quint32>(evdevCode + 8), 0, 0, QString(), autoRepeat);
    QApplication::sendEvent(target, &event);
}

// A key pressed on the keyboard as the platform delivers it: to the window, which hands it
// to its focus widget, or to the menu that is open.
void typeKey(QWidget* window, QEvent::Type type, int qtKey, int evdevCode, const QString& text = QString()) {
    QKeyEvent event(type, qtKey, Qt::NoModifier, static_cast<quint32>(evdevCode + 8), 0, 0, text);
    QApplication::sendEvent(window->windowHandle(), &event);
}

// Writes settings with the zoom `percent` x `percent` in the current folder, so that a
// start-up there is not a first run.
void saveSettingsWithZoom(int percent) {
    setDefaultSettings();
    emulator.programFolder = std::filesystem::current_path().string() + "/";
    settings.zoomWidthPercent = settings.zoomHeightPercent = percent;
    saveSettings();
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
    diskDrives[1].diskWriteProtected = false;
    window->updateStatusBar();
    EXPECT_EQ(window->statusPart(1)->text(), "0000/0000");
    EXPECT_EQ(window->statusPart(2)->text(), "(R) game.k7");
    EXPECT_EQ(window->statusPart(4)->text(), QString::fromUtf8("(W)\u00B0  work.fd"));
    // At least the first part's 85 pixels; wider when the font needs it for the longest name.
    EXPECT_GE(window->statusPart(0)->width(), 85);
}

TEST_F(WindowFixture, MenuAndTitleInBothLanguages) {
    const struct {
        int language;
        const char* file;
        const char* reset;
        const char* disk1;
        const char* titleEnd;
    } cases[] = {
        {0, "&Fichier", "Initialisation prog.      Echap", "Charger disquette 1...",
         "Emulateur MC10 et Alice 4K"},
        {1, "&File", "Reset program           Esc", "Load disk 1...", "MC10 and Alice 4K emulator"},
    };
    for (const auto& c : cases) {
        settings.language = c.language;
        window->applyLanguage();
        EXPECT_EQ(window->popup(0)->title(), QString::fromUtf8(c.file));
        EXPECT_EQ(window->action(resetProgramCommand)->text(), QString::fromUtf8(c.reset));
        EXPECT_EQ(window->action(loadDisk1Command)->text(), QString::fromUtf8(c.disk1));
        EXPECT_TRUE(window->windowTitle().endsWith(QString::fromUtf8(c.titleEnd)))
            << window->windowTitle().toStdString();
        EXPECT_TRUE(window->windowTitle().contains(QString::fromStdString(versionString)));
    }
}

TEST_F(WindowFixture, EditMenuCopiesTheScreenTextToTheClipboard) {
    const struct {
        int language;
        const char* edit;
        const char* copy;
        const char* options;
    } cases[] = {
        {0, "&Edition", "Copier le texte de l'\u00e9cran", "&Options"},
        {1, "&Edit", "Copy screen text", "&Options"},
    };
    for (const auto& c : cases) {
        settings.language = c.language;
        window->applyLanguage();
        EXPECT_EQ(window->popup(1)->title(), QString::fromUtf8(c.edit));
        EXPECT_EQ(window->popup(2)->title(), QString::fromUtf8(c.options));
        EXPECT_EQ(window->action(copyScreenTextCommand)->text(), QString::fromUtf8(c.copy));
        EXPECT_TRUE(window->popup(1)->actions().contains(window->action(copyScreenTextCommand)));
        EXPECT_TRUE(window->popup(0)->actions().contains(window->action(saveListingCommand)));
    }
    std::fill_n(memory.memoryImage.begin() + 0x4000, 512, 0x60);
    const char hello[] = "HELLO, WORLD";
    std::copy(hello, hello + 12, memory.memoryImage.begin() + 0x4000 + 32);
    QGuiApplication::clipboard()->clear();
    window->action(copyScreenTextCommand)->trigger();
    EXPECT_EQ(QGuiApplication::clipboard()->text(), "\nHELLO, WORLD" + QString(15, '\n'));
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
        postWarning(MachineWarning::tapeNotSelected);
        postWarning(MachineWarning::endOfTape); // posted while the first is open: dropped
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
    EXPECT_EQ(keyboard.keyMatrix[0], 0xFD);                       // row 0, column 1
    sendKey(window, QEvent::KeyRelease, Qt::Key_A, evdevA, true); // auto-repeat release: ignored
    EXPECT_EQ(keyboard.keyMatrix[0], 0xFD);
    sendKey(window, QEvent::KeyRelease, Qt::Key_A, evdevA);
    EXPECT_EQ(keyboard.keyMatrix[0], 0xFD); // up once the machine has seen it held
    letKeyHoldsPass();
    EXPECT_EQ(keyboard.keyMatrix[0], 0xFF);
    sendKey(window, QEvent::KeyPress, Qt::Key_Shift, evdevRightShift);
    sendKey(window, QEvent::KeyPress, Qt::Key_Up, evdevUp);
    EXPECT_EQ(keyboard.keyMatrix[6], 0x3F); // Shift and the up arrow
    sendKey(window, QEvent::KeyRelease, Qt::Key_Shift, evdevRightShift);
    sendKey(window, QEvent::KeyRelease, Qt::Key_Up, evdevUp);
    letKeyHoldsPass();
    EXPECT_EQ(keyboard.keyMatrix[6], 0xFF);
    sendKey(window, QEvent::KeyPress, 0, 0); // a key without a scan code changes nothing
    for (std::uint8_t row : keyboard.keyMatrix)
        EXPECT_EQ(row, 0xFF);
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
    const struct {
        int width, height, pictureWidth, pictureHeight;
    } cases[] = {{200, 200, 544, 432}, {150, 150, 408, 324}, {1, 1, 3, 2}, {999, 100, 2717, 216}};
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
    window->setFullScreen(true);
    EXPECT_EQ(displayState.fullScreen, 1);
    EXPECT_FALSE(window->menuBar()->isVisible());
    EXPECT_FALSE(window->statusBar()->isVisible());
    window->setFullScreen(true); // again: nothing changes
    window->setFullScreen(false);
    EXPECT_EQ(displayState.fullScreen, 0);
    EXPECT_TRUE(window->menuBar()->isVisible());
    EXPECT_TRUE(window->statusBar()->isVisible());
}

TEST(DesktopStartup, FirstRunShowsAboutBeforeTheEmulationStarts) {
    ScopedLocale frenchLocale("fr_FR.UTF-8"); // a first run speaks the locale's language
    TempFolder folder;
    sliceClock.cyclesExecuted = 0;
    bool aboutSeen = false;
    std::uint64_t cyclesWhenShown = 1;
    QTimer::singleShot(0, [&] {
        auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        if (!dialog) return;
        aboutSeen = dialog->windowTitle() == QString::fromUtf8(" A propos de Quodlin");
        cyclesWhenShown = sliceClock.cyclesExecuted;
        dialog->accept();
    });
    MainWindow* window = startQuodlin();
    EXPECT_TRUE(aboutSeen);
    EXPECT_EQ(cyclesWhenShown, 0u);
    EXPECT_EQ(settings.machineType, 3);
    // The warnings about the missing ROM images come next; answer them.
    for (int n = 0; n < 3; ++n)
        answerNextBox(QMessageBox::Ok, [] { QApplication::processEvents(); });
    window->close();
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(mainWindow, nullptr);
    EXPECT_TRUE(std::filesystem::exists("quodlin.ini")); // written at shut-down
}

TEST_F(WindowFixture, QuickScreenshotAndSnapshotKeys) {
    TempFolder folder;
    emulator.programFolder = std::filesystem::current_path().string() + "/";
    settings.language = 1;
    constexpr int evdevF8 = 66, evdevF11 = 87, evdevF12 = 88;
    QString seen =
        answerNextBox(QMessageBox::Ok, [&] { sendKey(window, QEvent::KeyPress, Qt::Key_F12, evdevF12); });
    EXPECT_EQ(seen.toStdString(), "New screenshot saved|" + emulator.programFolder + "quodlin01.bmp");
    EXPECT_EQ(std::filesystem::file_size("quodlin01.bmp"), 235062u);

    memory.memoryImage[0x5000] = 0x42;
    seen = answerNextBox(QMessageBox::Ok, [&] { sendKey(window, QEvent::KeyPress, Qt::Key_F11, evdevF11); });
    EXPECT_EQ(seen.toStdString(), "New snapshot saved|" + emulator.programFolder + "quodlin01.mrx");
    memory.memoryImage[0x5000] = 0x00;
    keyboard.keyMatrix[0] = 0x00;
    EXPECT_TRUE(answerNextBox(QMessageBox::Ok, [&] {
                    sendKey(window, QEvent::KeyPress, Qt::Key_F8, evdevF8);
                }).isEmpty());
    EXPECT_EQ(memory.memoryImage[0x5000], 0x42); // back to the saved moment
    EXPECT_EQ(keyboard.keyMatrix[0], 0xFF);      // with every key released

    window->setFullScreen(true); // in full screen a quick save says nothing
    EXPECT_TRUE(answerNextBox(QMessageBox::Ok, [&] {
                    sendKey(window, QEvent::KeyPress, Qt::Key_F12, evdevF12);
                }).isEmpty());
    EXPECT_TRUE(std::filesystem::exists("quodlin02.bmp"));
    window->setFullScreen(false);
}

TEST(DesktopStartup, ThePictureHasItsZoomSizeFromTheFirstFrame) {
    const struct {
        int percent, width, height;
    } cases[] = {{200, 544, 432}, {100, 272, 216}, {150, 408, 324}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.percent);
        TempFolder folder;
        saveSettingsWithZoom(c.percent);
        MainWindow* window = startQuodlin();
        // No event processed since start-up: this is the size of the first frame's picture.
        EXPECT_EQ(window->display()->size(), QSize(c.width, c.height));
        EXPECT_EQ(window->display()->drawnRect(), QRect(0, 0, c.width, c.height));
        for (int n = 0; n < 3; ++n)
            answerNextBox(QMessageBox::Ok, [] { QApplication::processEvents(); });
        EXPECT_EQ(window->display()->size(), QSize(c.width, c.height)); // and it stays so
        window->close();
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

TEST_F(WindowFixture, AZoomChangeSizesThePictureAreaAtOnce) {
    const struct {
        int widthPercent, heightPercent, width, height;
    } cases[] = {{200, 200, 544, 432},
                 {100, 100, 272, 216},
                 {300, 250, 816, 540},
                 {50, 50, 136, 108},
                 {200, 200, 544, 432}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.widthPercent);
        settings.zoomWidthPercent = c.widthPercent;
        settings.zoomHeightPercent = c.heightPercent;
        window->resizeWindowToZoom();
        EXPECT_EQ(window->display()->size(), QSize(c.width, c.height));
        QApplication::processEvents();
        EXPECT_EQ(window->display()->size(), QSize(c.width, c.height));
    }
}

TEST_F(WindowFixture, FullScreenKeepsThePictureProportions) {
    ASSERT_EQ(window->screen()->geometry(), QRect(0, 0, 1920, 1080));
    const struct {
        int widthPercent, heightPercent;
        QRect drawn;
    } cases[] = {
        {200, 200, {280, 0, 1360, 1080}}, // 272 x 216 on 16:9: bars left and right
        {150, 100, {0, 32, 1920, 1016}},  // a picture wider than the screen: bars above and below
    };
    constexpr std::uint32_t colour = 0x123456;
    frameBuffer.fill(colour);
    forgetRenderedBands(); // written behind the renderer's back: the next present takes it whole
    window->display()->present();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.widthPercent);
        settings.zoomWidthPercent = c.widthPercent;
        settings.zoomHeightPercent = c.heightPercent;
        window->resizeWindowToZoom();
        const QSize windowPicture = window->display()->size();
        window->setFullScreen(true);
        QApplication::processEvents();
        EXPECT_EQ(window->display()->size(), QSize(1920, 1080));
        EXPECT_EQ(window->display()->drawnRect(), c.drawn);
        const QImage shown = window->display()->grab().toImage();
        ASSERT_EQ(shown.size(), QSize(1920, 1080));
        const QRect& d = c.drawn;
        for (QPoint inside : {d.topLeft(), d.bottomRight(), d.center()})
            EXPECT_EQ(shown.pixel(inside) & 0xFFFFFF, colour) << inside.x() << "," << inside.y();
        for (QPoint bar : {QPoint(d.left() - 1, d.top()), QPoint(d.right() + 1, d.bottom()),
                           QPoint(d.left(), d.top() - 1), QPoint(d.right(), d.bottom() + 1)})
            if (QRect(0, 0, 1920, 1080).contains(bar)) {
                EXPECT_EQ(shown.pixel(bar) & 0xFFFFFF, 0u) << bar.x() << "," << bar.y();
            }

        window->setFullScreen(false); // the picture area it had, stretched again
        EXPECT_EQ(window->display()->size(), windowPicture);
        QApplication::processEvents();
        EXPECT_EQ(window->display()->size(), windowPicture);
        EXPECT_EQ(window->display()->drawnRect(), QRect(QPoint(0, 0), windowPicture));
    }

    window->setFullScreen(true); // a zoom change in full screen: the new shape now, the size after
    settings.zoomWidthPercent = 150;
    settings.zoomHeightPercent = 100;
    window->resizeWindowToZoom();
    QApplication::processEvents();
    EXPECT_EQ(window->display()->size(), QSize(1920, 1080));
    EXPECT_EQ(window->display()->drawnRect(), QRect(0, 32, 1920, 1016));
    window->setFullScreen(false);
    EXPECT_EQ(window->display()->size(), QSize(408, 216));
}

TEST(FittedRect, TheLargestRectangleOfThePicturesShapeCentred) {
    const struct {
        QSize area, picture;
        QRect fitted;
    } cases[] = {
        {{1920, 1080}, {272, 216}, {280, 0, 1360, 1080}},
        {{1280, 1024}, {272, 216}, {0, 4, 1280, 1016}}, // 1016.47 rows, rounded
        {{544, 432}, {272, 216}, {0, 0, 544, 432}},     // the same shape: no bars
        {{1000, 1000}, {3, 2}, {0, 166, 1000, 667}},
        {{0, 0}, {272, 216}, {0, 0, 0, 0}},
        {{800, 600}, {0, 0}, {0, 0, 800, 600}}, // no shape to keep: the whole area
    };
    for (const auto& c : cases)
        EXPECT_EQ(fittedRect(c.area, c.picture), c.fitted) << c.area.width() << "x" << c.area.height();
}

TEST_F(WindowFixture, KeypadNineAndThreeAreJoystickKeysWhateverNumLock) {
    constexpr int evdevKp9 = 73, evdevKp3 = 81, evdevPageUp = 104, evdevPageDown = 109;
    const struct {
        const char* name;
        int qtKey;
        int evdevCode;
        int row;
    } cases[] = {
        {"keypad 9, Num Lock on", Qt::Key_9, evdevKp9, 10}, // stick 1 right
        {"keypad 9, Num Lock off", Qt::Key_PageUp, evdevKp9, 10},
        {"keypad 3, Num Lock on", Qt::Key_3, evdevKp3, 8}, // stick 0 right
        {"keypad 3, Num Lock off", Qt::Key_PageDown, evdevKp3, 8},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        sendKey(window, QEvent::KeyPress, c.qtKey, c.evdevCode, false, Qt::KeypadModifier);
        EXPECT_EQ(displayState.fullScreen, 0);
        EXPECT_EQ(keyboard.keyMatrix[c.row], 0xF7); // column 3 pressed
        sendKey(window, QEvent::KeyRelease, c.qtKey, c.evdevCode, false, Qt::KeypadModifier);
        letKeyHoldsPass();
        EXPECT_EQ(keyboard.keyMatrix[c.row], 0xFF);
    }
    sendKey(window, QEvent::KeyPress, Qt::Key_PageUp, evdevPageUp); // the grey keys switch
    EXPECT_EQ(displayState.fullScreen, 1);
    sendKey(window, QEvent::KeyPress, Qt::Key_PageDown, evdevPageDown);
    EXPECT_EQ(displayState.fullScreen, 0);
    for (std::uint8_t row : keyboard.keyMatrix)
        EXPECT_EQ(row, 0xFF);
}

TEST_F(WindowFixture, AfterAMenuIsClosedWithEscapeKeysGoToTheMachine) {
    constexpr int evdevF10 = 68, evdevEscape = 1, evdevF = 33, evdevO = 24;
    window->activateWindow();
    QApplication::processEvents();
    ASSERT_EQ(QApplication::focusWidget(), window);
    const struct {
        const char* how;
        std::function<void()> open;
    } ways[] = {
        {"F10", [&] { typeKey(window, QEvent::KeyPress, Qt::Key_F10, evdevF10); }},
        {"the menu bar", [&] { window->menuBar()->setActiveAction(window->popup(0)->menuAction()); }},
    };
    for (const auto& way : ways) {
        SCOPED_TRACE(way.how);
        cpu.pc = 0x1234;
        way.open();
        EXPECT_EQ(QApplication::activePopupWidget(), window->popup(0));
        typeKey(window, QEvent::KeyPress, Qt::Key_Escape, evdevEscape);
        EXPECT_EQ(QApplication::activePopupWidget(), nullptr);
        EXPECT_EQ(cpu.pc, 0x1234); // the Escape closed the menu; it reset nothing
        EXPECT_EQ(QApplication::focusWidget(), window);
        for (std::uint8_t row : keyboard.keyMatrix)
            EXPECT_EQ(row, 0xFF);

        // F (and O) open the File (Options) menu only with Alt; alone they are the machine's.
        typeKey(window, QEvent::KeyPress, Qt::Key_F, evdevF, "f");
        EXPECT_EQ(QApplication::activePopupWidget(), nullptr);
        EXPECT_EQ(keyboard.keyMatrix[0], 0xBF); // F: row 0, column 6
        typeKey(window, QEvent::KeyPress, Qt::Key_O, evdevO, "o");
        EXPECT_EQ(QApplication::activePopupWidget(), nullptr);
        EXPECT_EQ(keyboard.keyMatrix[1], 0x7F); // O: row 1, column 7
        typeKey(window, QEvent::KeyRelease, Qt::Key_F, evdevF, "f");
        typeKey(window, QEvent::KeyRelease, Qt::Key_O, evdevO, "o");
        letKeyHoldsPass();
        for (std::uint8_t row : keyboard.keyMatrix)
            EXPECT_EQ(row, 0xFF);
    }
}

TEST_F(WindowFixture, ThePauseShowsInTheTitleInTheCurrentLanguage) {
    constexpr int evdevPause = 119, evdevB = 48;
    const auto title = [&] { return window->windowTitle().toStdString(); };
    const std::string french = std::string(" Quodlin ") + versionString + " - Emulateur MC10 et Alice 4K";
    const std::string english = std::string(" Quodlin ") + versionString + " - MC10 and Alice 4K emulator";
    settings.language = 0;
    window->applyLanguage();
    EXPECT_EQ(title(), french);
    sendKey(window, QEvent::KeyPress, Qt::Key_Pause, evdevPause);
    EXPECT_EQ(title(), "En pause -" + french);
    settings.language = 1; // a language switch while paused
    window->applyLanguage();
    EXPECT_EQ(title(), "Paused -" + english);
    sendKey(window, QEvent::KeyPress, Qt::Key_B, evdevB); // any key resumes
    EXPECT_EQ(title(), english);
    sendKey(window, QEvent::KeyRelease, Qt::Key_B, evdevB);

    QAction* pause = window->action(pauseCommand); // the menu item, both ways
    pause->trigger();
    EXPECT_EQ(runControl.paused, 1);
    EXPECT_TRUE(pause->isChecked());
    EXPECT_EQ(title(), "Paused -" + english);
    pause->trigger();
    EXPECT_EQ(runControl.paused, 0);
    EXPECT_FALSE(pause->isChecked());
    EXPECT_EQ(title(), english);

    runControl.debuggerOpen = true; // the debugger holds the machine: no pause, and none shown
    pause->trigger();
    EXPECT_EQ(runControl.paused, 0);
    EXPECT_FALSE(pause->isChecked());
    EXPECT_EQ(title(), english);
    runControl.debuggerOpen = false;

    setPaused(true); // paused by other code (a snapshot, a disk transfer)
    EXPECT_EQ(title(), "Paused -" + english);
    setPaused(false);
    EXPECT_EQ(title(), english);
}

TEST_F(WindowFixture, UnloadDiskCommandsWriteBackTheirOwnDrive) {
    TempFolder folder;
    const std::string folderPath = folder.path().string() + "/";
    for (int drive = 0; drive < 2; ++drive) {
        mediaSlots.diskFolder[drive] = folderPath;
        mediaSlots.diskFileName[drive] = drive == 0 ? "zero.fd" : "one.fd";
        diskDrives[drive].diskInserted = true;
        diskDrives[drive].diskImage.fill(static_cast<std::uint8_t>(0x30 + drive));
        diskDrives[drive].diskModified = true;
    }
    window->updateMediaMenu();
    window->command(unloadDisk1Command);
    EXPECT_EQ(readBytes(folderPath + "one.fd"), std::vector<std::uint8_t>(diskImageSize, 0x31));
    EXPECT_FALSE(std::filesystem::exists(folderPath + "zero.fd"));
    EXPECT_FALSE(window->action(unloadDisk1Command)->isEnabled());
    EXPECT_TRUE(window->action(unloadDisk0Command)->isEnabled());
    window->command(unloadDisk0Command);
    EXPECT_EQ(readBytes(folderPath + "zero.fd"), std::vector<std::uint8_t>(diskImageSize, 0x30));
    EXPECT_TRUE(mediaSlots.diskFileName[0].empty());
}

namespace {

// Drops `path` on the window as a file manager does, then lets the queued run happen.
void dropFile(MainWindow* window, const QString& path) {
    QMimeData data;
    data.setUrls({QUrl::fromLocalFile(path)});
    QDragEnterEvent enter(QPoint(10, 10), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(window, &enter);
    ASSERT_TRUE(enter.isAccepted());
    QDropEvent drop(QPointF(10, 10), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(window, &drop);
    QApplication::processEvents();
}

} // namespace

TEST_F(WindowFixture, ADroppedFileIsRunAndHeadsRecentFiles) {
    TempFolder folder;
    emulator.programFolder = std::filesystem::current_path().string() + "/";
    loadRecentFiles();
    window->rebuildRecentMenu();
    EXPECT_FALSE(window->recentMenu()->isEnabled());
    std::ofstream("hello.bas") << "10 PRINT \"HELLO\"\n";
    dropFile(window, QString::fromStdString((folder.path() / "hello.bas").string()));
    EXPECT_NE(keyboardSimulation.simulationState, SimulationState::idle); // typing NEW, the listing and RUN
    const std::string typed(keyboardSimulation.simulationText.begin(),
                            keyboardSimulation.simulationText.end());
    EXPECT_EQ(typed.rfind("NEW\r10 PRINT \"HELLO\"\r", 0), 0u) << typed;
    ASSERT_EQ(window->recentMenu()->actions().size(), 1);
    EXPECT_EQ(window->recentMenu()->actions()[0]->text(), "&1 hello.bas");
    EXPECT_TRUE(window->recentMenu()->isEnabled());
    EXPECT_TRUE(std::filesystem::exists(recentFilesName));
    stopSimulation(true);
}

TEST_F(WindowFixture, ADroppedFolderIsRefusedInAMessageBoxAndChangesNothing) {
    TempFolder folder;
    settings.language = 1;
    std::filesystem::create_directory("games");
    const int type = settings.machineType;
    const QString seen = answerNextBox(QMessageBox::Ok, [&] {
        dropFile(window, QString::fromStdString((folder.path() / "games").string()));
        QApplication::processEvents();
    });
    EXPECT_TRUE(seen.endsWith("games is not a regular file.")) << seen.toStdString();
    EXPECT_EQ(settings.machineType, type);
    EXPECT_EQ(keyboardSimulation.simulationState, SimulationState::idle);
    EXPECT_TRUE(window->recentMenu()->actions().isEmpty());
}

TEST_F(WindowFixture, AProgramTooBigForFourKSwitchesToTheMc10With16KAndSaysSo) {
    TempFolder folder;
    emulator.programFolder = std::filesystem::current_path().string() + "/"; // the recent list goes there
    settings.language = 1;
    settings.machineType = 0;
    hardReset();
    std::vector<std::uint8_t> tape(16, 0x55);
    const std::uint8_t name[] = {'H', 'I', 'G', 'H', ' ', ' ', ' ', ' ', 2, 0, 0, 0x50, 0, 0x50, 0};
    unsigned sum = 15;
    tape.insert(tape.end(), {0x55, 0x3C, 0x00, 15});
    for (std::uint8_t byte : name) {
        tape.push_back(byte);
        sum += byte;
    }
    tape.insert(tape.end(), {static_cast<std::uint8_t>(sum), 0x55, 0x55, 0x3C, 0xFF, 0x00, 0xFF, 0x55});
    std::ofstream("high.k7", std::ios::binary)
        .write(reinterpret_cast<const char*>(tape.data()), static_cast<std::streamsize>(tape.size()));
    ASSERT_TRUE(window->runUserFile((folder.path() / "high.k7").string()));
    EXPECT_EQ(settings.machineType, 2);
    EXPECT_TRUE(window->statusBar()->currentMessage().startsWith("Switched to MC10+16K"))
        << window->statusBar()->currentMessage().toStdString();
    const std::string typed(keyboardSimulation.simulationText.begin(),
                            keyboardSimulation.simulationText.end());
    EXPECT_EQ(typed.rfind("CLOADM\rEXEC\r", 0), 0u);
    stopSimulation(true);
}
