// The main window in everyday use: File > Restore snapshot opens an Open dialog that takes
// existing files only; a stop at an undefined opcode is said in the status bar and ends at a
// hard reset or a machine change; Scroll Lock does the hard reset; a missing ROM image is told once; the
// program started with --home keeps its files in the data folder.
#include "app/desktop_startup.h"
#include "app/display_widget.h"
#include "app/keyboard_simulation_dialog.h"
#include "app/keyboard_window.h"
#include "app/main_window.h"
#include "cpu/bus.h"
#include "cpu/cpu6803.h"
#include "devices/keyboard.h"
#include "devices/sound.h"
#include "devices/tape_deck.h"
#include "emulator/media_slots.h"
#include "emulator/power_on.h"
#include "emulator/program_folder.h"
#include "emulator/settings.h"
#include "emulator/settings_rules.h"
#include "emulator/snapshot.h"
#include "machine/run_control.h"
#include "tests/desktop/reset_window.h"
#include "tests/temp_folder.h"
#include <QApplication>
#include <QFileDialog>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QStatusBar>
#include <QTimer>
#include <cstdlib>
#include <filesystem>
#include <gtest/gtest.h>

namespace fs = std::filesystem;

namespace {

struct EverydayUse : testing::Test {
    void SetUp() override {
        resetDesktopRecords();
        settings.language = 1;
        emulator.programFolder = folder.path().string() + "/";
        window = newResetWindow();
        window->show();
    }
    void TearDown() override { delete window; }
    TempFolder folder;
    MainWindow* window = nullptr;
};

} // namespace

TEST_F(EverydayUse, RestoreSnapshotOpensAnOpenDialogForExistingFiles) {
    QFileDialog::AcceptMode mode = QFileDialog::AcceptSave;
    QFileDialog::FileMode files = QFileDialog::AnyFile;
    bool seen = false;
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, [&] {
        if (auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget())) {
            seen = true;
            mode = dialog->acceptMode();
            files = dialog->fileMode();
            dialog->reject();
        }
    });
    poll.start(5);
    window->action(restoreCommand)->trigger();
    poll.stop();
    ASSERT_TRUE(seen);
    EXPECT_EQ(mode, QFileDialog::AcceptOpen);
    EXPECT_EQ(files, QFileDialog::ExistingFile); // nothing asks to replace or to create a file
}

// The program started with --home (as scripts/start.sh and the menu entry start it) keeps its
// files in the user's data folder, creating roms/ there, and writes nothing where it was started.
TEST(HomeFolder, TheProgramKeepsItsFilesInTheDataFolder) {
    const fs::path roms = QUODLIN_TEST_ROM_DIR;
    if (!fs::exists(roms / "mc10.rom")) GTEST_SKIP() << "no MC-10 ROM at " << roms << ": no box-free start";
    TempFolder folder;
    const fs::path data = folder.path() / "home/.local/share/quodlin";
    fs::create_directories(data);
    fs::create_directory(folder.path() / "started-here");
    // A settings file already there, so that no first-run About box waits for an answer.
    setDefaultSettings();
    settings.machineType = 2; // the MC-10, whose ROM --rom-dir gives: no missing-ROM box
    emulator.programFolder = data.string() + "/";
    saveSettings();
    const auto before = fs::last_write_time(data / "quodlin.ini");
    const std::string command =
        "cd '" + (folder.path() / "started-here").string() + "' && HOME='" +
        (folder.path() / "home").string() +
        "' XDG_DATA_HOME= QT_QPA_PLATFORM=offscreen SDL_AUDIODRIVER=dummy timeout 60 " +
        std::string(QUODLIN_DESKTOP_PATH) + " --home --rom-dir '" + roms.string() +
        "' --bench-seconds 0.5 >/dev/null 2>&1";
    ASSERT_EQ(std::system(command.c_str()), 0) << command;
    EXPECT_TRUE(fs::is_directory(data / "roms"));
    EXPECT_TRUE(fs::exists(data / "quodlin.ini"));
    EXPECT_GE(fs::last_write_time(data / "quodlin.ini"), before); // written again at the close
    EXPECT_TRUE(fs::is_empty(folder.path() / "started-here"));
}

// After a stop at an undefined opcode the status bar says why the machine stands still, and a
// hard reset or a change of computer starts it again; a pause the user chose survives a hard reset.
TEST_F(EverydayUse, AStopAtAnIllegalOpcodeEndsAtAHardResetOrAMachineChange) {
    settings.stopOnInvalidOpcode = 1;
    QTimer closer; // the report's box
    QObject::connect(&closer, &QTimer::timeout, [] {
        if (QWidget* modal = QApplication::activeModalWidget()) modal->close();
    });
    closer.start(5);
    for (const char* way : {"hard reset", "machine change"}) {
        memory.memoryImage[0x4100] = 0x00; // no 6803 instruction
        cpu.pc = 0x4100;
        for (int tick = 0; tick < 200 && !runControl.paused; ++tick) {
            window->timerStep();
            soundBufferPlayed(); // as the audio device hands each buffer back
            QApplication::processEvents();
        }
        ASSERT_TRUE(runControl.paused) << way;
        EXPECT_TRUE(window->statusBar()->currentMessage().contains(
            "Stopped at an illegal operation code ($00, PC=$4100)"))
            << window->statusBar()->currentMessage().toStdString();
        if (std::string(way) == "hard reset")
            window->command(hardResetCommand);
        else
            applyMachineType(settings.machineType == 3 ? 1 : 3, [] { return true; });
        EXPECT_FALSE(runControl.paused) << way;
        EXPECT_TRUE(window->statusBar()->currentMessage().isEmpty()) << way;
    }
    closer.stop();
    window->command(pauseCommand); // the user's own pause
    window->command(hardResetCommand);
    EXPECT_TRUE(runControl.paused);
}

// Scroll Lock does the hard reset that the menu item names it for.
TEST_F(EverydayUse, ScrollLockDoesTheHardReset) {
    EXPECT_TRUE(window->action(hardResetCommand)->text().contains("Scroll Lock"));
    keyboard.keyMap[0x1E] = 0; // a hard reset reads the key map again
    QKeyEvent press(QEvent::KeyPress, Qt::Key_ScrollLock, Qt::NoModifier, 70 + 8, 0, 0);
    QApplication::sendEvent(window, &press);
    EXPECT_EQ(keyboard.keyMap[0x1E], 1);
}

// A missing ROM image is told in one box, not again at each hard reset.
TEST_F(EverydayUse, AMissingRomImageIsToldOnceAcrossHardResets) {
    startEmulator({.programFolder = emulator.programFolder,
                   .extraRomFolders = {},
                   .machineType = 3,
                   .readSettings = false,
                   .keepRomImages = false});
    int boxes = 0;
    QTimer closer;
    QObject::connect(&closer, &QTimer::timeout, [&] {
        if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
            boxes += box->text().contains("alice.rom") ? 1 : 100;
            box->close();
        }
    });
    closer.start(5);
    for (int reset = 0; reset < 3; ++reset) {
        window->command(hardResetCommand);
        for (int spin = 0; spin < 20; ++spin)
            QApplication::processEvents(QEventLoop::AllEvents, 5);
    }
    closer.stop();
    EXPECT_EQ(boxes, 1);
}

// A window resized by hand keeps the picture's proportions, with black bars, as full screen does.
TEST_F(EverydayUse, AWindowResizedByHandKeepsThePicturesProportions) {
    settings.zoomWidthPercent = settings.zoomHeightPercent = 200; // 544 x 432
    window->resizeWindowToZoom();
    ASSERT_EQ(window->display()->size(), QSize(544, 432));
    EXPECT_EQ(window->display()->drawnRect(), QRect(0, 0, 544, 432));
    window->resize(window->size() + QSize(544, 0)); // twice as wide a picture area
    QApplication::processEvents();
    ASSERT_EQ(window->display()->width(), 1088);
    EXPECT_EQ(window->display()->drawnRect(), QRect(272, 0, 544, 432)); // bars left and right
    window->resize(window->size() + QSize(-544, 432));                  // twice as high
    QApplication::processEvents();
    EXPECT_EQ(window->display()->drawnRect(), QRect(0, 216, 544, 432));
}

// Every machine name and a long media name fit their status bar parts, in both languages.
TEST_F(EverydayUse, StatusBarPartsFitTheirTexts) {
    const auto fits = [this](int part) {
        QLabel* label = window->statusPart(part);
        return label->contentsRect().width() >= label->fontMetrics().horizontalAdvance(label->text());
    };
    for (int language : {0, 1}) {
        settings.language = language;
        window->applyLanguage();
        for (int type = 0; type < 8; ++type) {
            settings.machineType = type;
            window->updateStatusBar();
            EXPECT_TRUE(fits(0)) << window->statusPart(0)->text().toStdString();
        }
    }
    writeBytes("a-rather-long-tape-name.k7", std::vector<std::uint8_t>(40000, 0x55));
    splitChosenPath(FileKind::tape, (folder.path() / "a-rather-long-tape-name.k7").string());
    hardReset();
    seekTape(40000);
    window->updateStatusBar();
    EXPECT_EQ(window->statusPart(0)->text(), "Alice+32K+Disk"); // the longest name
    EXPECT_TRUE(fits(1)) << window->statusPart(1)->text().toStdString();
    EXPECT_TRUE(fits(2)) << window->statusPart(2)->text().toStdString();
}

// Settings and Keyboard stay greyed while either window that greys them is still open,
// whichever closes first.
TEST_F(EverydayUse, SettingsAndKeyboardItemsFollowEveryWindowOpen) {
    const auto enabled = [this] {
        return window->action(settingsCommand)->isEnabled() && window->action(keyboardCommand)->isEnabled();
    };
    ASSERT_TRUE(enabled());
    openKeyboardSimulationDialog(window);
    openKeyboardCustomisation(window);
    EXPECT_FALSE(enabled());
    for (QWidget* widget : QApplication::topLevelWidgets())
        if (auto* quit = widget->findChild<QPushButton*>("simulationQuit2")) quit->click();
    QApplication::processEvents();
    EXPECT_FALSE(enabled()); // the keyboard customisation is still open
    ASSERT_NE(keyboardCustomisationWindow(), nullptr);
    keyboardCustomisationWindow()->close();
    QApplication::processEvents();
    EXPECT_TRUE(enabled());
}

// The display check: no X server at DISPLAY gives false and holds nothing; a platform chosen
// by name is left to Qt. (A server that answers is held until Qt connects; no X server runs here.)
TEST(DisplayCheck, AServerThatDoesNotAnswerHoldsNoConnection) {
    const std::string platform = std::getenv("QT_QPA_PLATFORM") ? std::getenv("QT_QPA_PLATFORM") : "";
    unsetenv("QT_QPA_PLATFORM");
    unsetenv("WAYLAND_DISPLAY");
    const char* oldDisplay = std::getenv("DISPLAY");
    const std::string display = oldDisplay ? oldDisplay : "";
    setenv("DISPLAY", ":4321", 1);
    EXPECT_FALSE(displayAvailable());
    EXPECT_FALSE(displayCheckHeld());
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
    EXPECT_TRUE(displayAvailable());
    EXPECT_FALSE(displayCheckHeld());
    releaseDisplayCheck();
    if (oldDisplay)
        setenv("DISPLAY", display.c_str(), 1);
    else
        unsetenv("DISPLAY");
    setenv("QT_QPA_PLATFORM", platform.c_str(), 1);
}

// A snapshot saved in French and restored in an English window: the menus, the title and
// the status bar all speak French afterwards.
TEST_F(EverydayUse, ARestoreSwitchesEveryTextToTheSnapshotsLanguage) {
    settings.language = 0;
    const std::string path = folder.path().string() + "/fr.mrx";
    ASSERT_TRUE(saveSnapshot(path));
    settings.language = 1;
    window->applyLanguage();
    ASSERT_EQ(window->popup(0)->title(), "&File");
    ASSERT_EQ(restoreSnapshot(path), SnapshotResult::restored);
    EXPECT_EQ(settings.language, 0);
    EXPECT_EQ(window->popup(0)->title(), "&Fichier");
    EXPECT_EQ(window->popup(1)->title(), "&Edition");
    EXPECT_TRUE(window->windowTitle().contains("Emulateur")) << window->windowTitle().toStdString();
}
