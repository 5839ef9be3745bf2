// The settings dialog under the offscreen platform, driven through its controls: the menu
// command and its title, the speed buttons' limits, a speed out of range on Apply, the
// volume limits, Restore then Cancel, the restart question answered Yes and No, the
// language switch, type 6 kept by OK and chosen by its radio, the zoom from an enlarged window, and letters,
// huge numbers and a zoom of 0 typed in the boxes.
#include "app/display_widget.h"
#include "app/main_window.h"
#include "app/settings_dialog.h"
#include "cpu/interrupts.h"
#include "devices/disk_drive.h"
#include "devices/joystick.h"
#include "devices/printer.h"
#include "devices/sound.h"
#include "devices/tape_deck.h"
#include "emulator/keyboard_simulation.h"
#include "emulator/media_slots.h"
#include "emulator/power_on.h"
#include "emulator/program_folder.h"
#include "emulator/rom_files.h"
#include "emulator/settings.h"
#include "emulator/texts.h"
#include "machine/run_control.h"
#include "machine/slice.h"
#include "tests/desktop/reset_window.h"
#include "tests/scoped_locale.h"
#include "tests/temp_folder.h"
#include "video/screen_text.h"
#include <QApplication>
#include <QCheckBox>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>
#include <functional>
#include <gtest/gtest.h>

namespace {

struct SettingsDialogTest : testing::Test {
    void SetUp() override {
        resetDesktopRecords();
        settings.language = 1;
        window = newResetWindow();
        window->resizeWindowToZoom();
        window->show();
    }
    void TearDown() override { delete window; }

    QLineEdit* box(SettingsDialog& dialog, int id) { return qobject_cast<QLineEdit*>(dialog.control(id)); }
    void click(SettingsDialog& dialog, int id) {
        qobject_cast<QAbstractButton*>(dialog.control(id))->click();
    }
    bool checked(SettingsDialog& dialog, int id) {
        return qobject_cast<QAbstractButton*>(dialog.control(id))->isChecked();
    }

    MainWindow* window = nullptr;
};

// Runs `act`; each message box that opens meanwhile is answered with `button`. The boxes'
// texts are returned.
QStringList answeringBoxes(QMessageBox::StandardButton button, const std::function<void()>& act) {
    QStringList seen;
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, [&] {
        if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
            seen << box->windowTitle() + "|" + box->text();
            box->button(button)->click();
        }
    });
    poll.start(5);
    act();
    poll.stop();
    return seen;
}

// Types `text` into `widget` as key presses.
void type(QWidget* widget, const QString& text) {
    widget->setFocus();
    for (QChar c : text) {
        QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(c));
        QApplication::sendEvent(widget, &press);
    }
}

TEST_F(SettingsDialogTest, TheMenuCommandOpensTheModalDialogWithItsTitle) {
    QString title;
    bool modal = false;
    QTimer::singleShot(50, [&] {
        auto* dialog = dynamic_cast<SettingsDialog*>(QApplication::activeModalWidget());
        if (!dialog) return;
        title = dialog->windowTitle();
        modal = dialog->isModal();
        dialog->reject();
    });
    window->command(settingsCommand);
    EXPECT_EQ(title, " Quodlin - Settings");
    EXPECT_TRUE(modal);
}

TEST_F(SettingsDialogTest, EveryControlHasItsTextInBothLanguages) {
    for (int language : {0, 1}) {
        settings.language = language;
        SettingsDialog dialog;
        auto title = [&](int id) { return qobject_cast<QGroupBox*>(dialog.control(id))->title(); };
        auto text = [&](int id) { return qobject_cast<QAbstractButton*>(dialog.control(id))->text(); };
        EXPECT_EQ(dialog.windowTitle(),
                  language ? " Quodlin - Settings" : QString::fromUtf8(" Quodlin - Paramètres"));
        EXPECT_EQ(title(610), language ? "Language" : "Langue");
        EXPECT_EQ(title(685), language ? "Zoom factor" : "Facteur de zoom");
        EXPECT_EQ(text(637), language ? "Disk 0" : "Disquette 0");
        EXPECT_EQ(text(638), language ? "Disk 1" : "Disquette 1");
        EXPECT_EQ(text(622), language ? "+32K +disk drives" : "+32K +disquettes");
        EXPECT_EQ(text(4), language ? "Restore all default values"
                                    : QString::fromUtf8("Rétablir toutes les valeurs par défaut"));
        EXPECT_EQ(text(616), "4K");
        EXPECT_EQ(text(663), "<<");
        EXPECT_TRUE(dialog.control(622)->isEnabled());
        for (int id = 610; id <= 695; ++id)
            if (QWidget* control = dialog.control(id))
                if (auto* button = qobject_cast<QAbstractButton*>(control)) {
                    EXPECT_FALSE(button->text().isEmpty() || button->text() == "?") << id;
                }
    }
}

TEST_F(SettingsDialogTest, SpeedButtonsAndTheirLimits) {
    SettingsDialog dialog;
    struct Case {
        const char* box;
        int button;
        const char* result;
    };
    const Case cases[] = {
        {"150", 663, "100"}, {"890", 663, "445"}, {"5000", 667, "9999"}, {"9999", 666, "9999"},
        {"100", 664, "100"}, {"", 664, "100"},    {"1234", 665, "890"},  {"445", 667, "890"},
    };
    for (const Case& c : cases) {
        box(dialog, 661)->setText(c.box);
        click(dialog, c.button);
        EXPECT_EQ(box(dialog, 661)->text(), c.result) << c.box << " button " << c.button;
    }
}

TEST_F(SettingsDialogTest, ASpeedBelow100IsAppliedAs100WhileTheBoxKeepsIt) {
    SettingsDialog dialog;
    box(dialog, 661)->setText("50");
    click(dialog, 6);
    EXPECT_EQ(settings.cpuSpeedKHz, 100);
    EXPECT_EQ(box(dialog, 661)->text(), "50");
}

TEST_F(SettingsDialogTest, VolumeButtonsStopAtTheirLimits) {
    settings.volume = 9;
    {
        SettingsDialog dialog;
        click(dialog, 673);
        EXPECT_EQ(dialog.dialogVolume(), 9);
        EXPECT_EQ(box(dialog, 674)->text(), QString(72, '|'));
        EXPECT_FALSE(box(dialog, 674)->isEnabled());
        click(dialog, 672);
        EXPECT_EQ(box(dialog, 674)->text(), QString(64, '|'));
        EXPECT_EQ(settings.volume, 9); // not before Apply
        click(dialog, 6);
        EXPECT_EQ(settings.volume, 8);
    }
    settings.volume = 0;
    SettingsDialog dialog;
    click(dialog, 672);
    EXPECT_EQ(dialog.dialogVolume(), 0);
    EXPECT_TRUE(box(dialog, 674)->text().isEmpty());
}

// With only an MC-10 ROM image and an English locale, "Restore all default values" ticks
// English and the MC10 +16K, as a first run would choose them.
TEST_F(SettingsDialogTest, RestoreDefaultsFollowsTheLocaleAndTheImagesPresent) {
    TempFolder folder;
    emulator.programFolder = folder.path().string() + "/";
    writeBytes("mc10.rom", std::vector<std::uint8_t>(8192, 0));
    const ScopedLocale english("en_US.UTF-8");
    settings.language = 0;
    SettingsDialog dialog;
    EXPECT_TRUE(checked(dialog, 611));
    click(dialog, 4);
    EXPECT_TRUE(checked(dialog, 612)); // English
    EXPECT_TRUE(checked(dialog, 618)); // MC10 +16K
    EXPECT_TRUE(checked(dialog, 636)); // the tape still write-protected
}

// The box for line feeds in the printer file, in both languages, sets the printer's line ends.
TEST_F(SettingsDialogTest, ThePrinterLineFeedsBoxSetsThePrintersLineEnds) {
    for (int language : {0, 1}) {
        settings.language = language;
        SettingsDialog dialog;
        auto* box = qobject_cast<QCheckBox*>(dialog.control(642));
        ASSERT_NE(box, nullptr);
        EXPECT_EQ(box->text(), language ? "Printer file: LF line ends (Linux text)"
                                        : "Fichier imprimante : fins de ligne LF (texte Linux)");
        EXPECT_EQ(box->isChecked(), printer.lineFeeds);
        box->click();
        click(dialog, 6); // Apply
        EXPECT_EQ(printer.lineFeeds, language == 0);
    }
}

TEST_F(SettingsDialogTest, RestoreThenCancelChangesNothing) {
    const ScopedLocale french("fr_FR.UTF-8"); // the defaults' language
    settings.language = 1;
    settings.cpuSpeedKHz = 2000;
    settings.volume = 7;
    settings.stopOnInvalidOpcode = 1;
    diskDrives[0].diskWriteProtected = false;
    diskDrives[1].diskWriteProtected = false;
    tapeDeck.tapeWriteProtected = false;
    joysticks.pcJoystick1Stick = 1;
    window->resizeWindowToZoom();
    const Settings before = settings;
    SettingsDialog dialog;
    click(dialog, 4);
    EXPECT_TRUE(checked(dialog, 611));
    EXPECT_TRUE(checked(dialog, 619));
    EXPECT_TRUE(checked(dialog, 632));
    EXPECT_EQ(box(dialog, 661)->text(), "890");
    EXPECT_FALSE(checked(dialog, 668));
    EXPECT_EQ(box(dialog, 687)->text(), "200");
    EXPECT_EQ(box(dialog, 690)->text(), "200");
    EXPECT_TRUE(checked(dialog, 636) && checked(dialog, 637) && checked(dialog, 638));
    EXPECT_EQ(dialog.dialogVolume(), 4);
    EXPECT_EQ(box(dialog, 674)->text(), QString(32, '|'));
    click(dialog, 2);
    EXPECT_EQ(settings.language, before.language);
    EXPECT_EQ(settings.machineType, before.machineType);
    EXPECT_EQ(settings.cpuSpeedKHz, 2000);
    EXPECT_EQ(settings.volume, 7);
    EXPECT_EQ(settings.stopOnInvalidOpcode, 1);
    EXPECT_FALSE(diskDrives[0].diskWriteProtected); // as before the dialog
    EXPECT_FALSE(diskDrives[1].diskWriteProtected);
    EXPECT_FALSE(tapeDeck.tapeWriteProtected);
    EXPECT_EQ(joysticks.pcJoystick1Stick, 1);
    EXPECT_EQ(window->windowTitle().endsWith("emulator"), true);
}

TEST_F(SettingsDialogTest, AnotherComputerAsksAndRestartsOnlyOnYes) {
    ASSERT_EQ(settings.machineType, 3);
    {
        SettingsDialog dialog;
        click(dialog, 617); // Alice 4K
        const QStringList boxes = answeringBoxes(QMessageBox::No, [&] { click(dialog, 6); });
        ASSERT_EQ(boxes.size(), 1);
        EXPECT_EQ(boxes[0], "Quodlin - Setting modification|Reboot needed - Do you want to continue ?");
        EXPECT_EQ(settings.machineType, 3);
        EXPECT_EQ(window->statusPart(0)->text(), "Alice+16K");
        EXPECT_TRUE(checked(dialog, 617)); // the radio stays on the choice
    }
    SettingsDialog dialog;
    click(dialog, 617);
    const QStringList boxes = answeringBoxes(QMessageBox::Yes, [&] { click(dialog, 1); });
    EXPECT_EQ(boxes.size(), 1);
    EXPECT_EQ(settings.machineType, 1);
    EXPECT_EQ(window->statusPart(0)->text(), "Alice(4K)");
}

TEST_F(SettingsDialogTest, TheLanguageReLabelsTheDialogTheMenusAndTheTitleOnApply) {
    SettingsDialog dialog;
    click(dialog, 611);                                     // French
    EXPECT_EQ(dialog.windowTitle(), " Quodlin - Settings"); // nothing before Apply
    click(dialog, 6);
    EXPECT_EQ(settings.language, 0);
    EXPECT_EQ(dialog.windowTitle(), QString::fromUtf8(" Quodlin - Paramètres"));
    EXPECT_EQ(qobject_cast<QGroupBox*>(dialog.control(610))->title(), "Langue");
    EXPECT_EQ(qobject_cast<QPushButton*>(dialog.control(6))->text(), "Appliquer");
    EXPECT_EQ(window->popup(0)->title(), "&Fichier");
    EXPECT_EQ(window->action(settingsCommand)->text(), QString::fromUtf8("Paramètres..."));
    EXPECT_TRUE(window->windowTitle().endsWith("Emulateur MC10 et Alice 4K"))
        << window->windowTitle().toStdString();
}

TEST_F(SettingsDialogTest, TypeSixFromTheFileIsShownOnItsRadioAndKeptByOk) {
    settings.machineType = 6;
    SettingsDialog dialog;
    EXPECT_TRUE(checked(dialog, 622));
    EXPECT_TRUE(dialog.control(622)->isEnabled());
    const QStringList boxes = answeringBoxes(QMessageBox::Yes, [&] { click(dialog, 1); });
    EXPECT_TRUE(boxes.isEmpty());
    EXPECT_EQ(settings.machineType, 6);
}

// The MC-10 with disk drives chosen in the dialog: the machine restarts as that type, its
// disk menu items open, and the free firmware's monitor comes up with the MC-10's English
// texts and answers a disk order (drive 0 empty: status $80).
TEST_F(SettingsDialogTest, TheMc10WithDiskDrivesIsChosenByItsRadioAndStarts) {
    ASSERT_EQ(settings.machineType, 3);
    SettingsDialog dialog;
    click(dialog, 622);
    const QStringList boxes = answeringBoxes(QMessageBox::Yes, [&] { click(dialog, 1); });
    EXPECT_EQ(boxes.size(), 1);
    EXPECT_EQ(settings.machineType, 6);
    EXPECT_EQ(window->statusPart(0)->text(), "MC10+32K+Disk");
    EXPECT_TRUE(window->action(loadDisk0Command)->isEnabled());
    EXPECT_TRUE(window->action(loadDisk1Command)->isEnabled());

    auto shows = [](const std::string& text) {
        for (const std::string& line : screenLines())
            if (line.rfind(text, 0) == 0) return true;
        return false;
    };
    // The window's timer steps, each buffer handed back as the audio device does; the bound
    // only keeps a fault from hanging the test.
    auto runUntil = [&](const std::function<bool()>& done) {
        for (int tick = 0; tick < 2000 && !done(); ++tick) {
            window->timerStep();
            soundBufferPlayed();
            QApplication::processEvents();
        }
        return done();
    };
    ASSERT_TRUE(runUntil([&] { return shows(">"); })) << screenLines()[0];
    const std::string order = "R 0 0 0 1 6000\r";
    keyboardSimulation.charsPerTick = 256; // whole lines, as a fresh start types
    startSimulationText(std::vector<std::uint8_t>(order.begin(), order.end()));
    EXPECT_TRUE(runUntil([&] { return shows("DISK STATUS 80"); })) << [] {
        std::string text;
        for (const std::string& line : screenLines())
            text += line + "\n";
        return text;
    }();
    EXPECT_FALSE(shows("ETAT DISQUE"));
}

TEST_F(SettingsDialogTest, TheZoomIsTakenFromAnEnlargedWindowEvenWhenCancelled) {
    settings.zoomWidthPercent = settings.zoomHeightPercent = 200;
    window->resizeWindowToZoom(); // as if the user had dragged the frame to 544 x 432
    ASSERT_EQ(window->display()->size(), QSize(544, 432));
    settings.zoomWidthPercent = settings.zoomHeightPercent = 100;
    SettingsDialog dialog;
    EXPECT_EQ(box(dialog, 687)->text(), "200");
    EXPECT_EQ(box(dialog, 690)->text(), "200");
    click(dialog, 2);
    EXPECT_EQ(settings.zoomWidthPercent, 200);
    EXPECT_EQ(settings.zoomHeightPercent, 200);
}

TEST_F(SettingsDialogTest, ZoomButtonsAndApplyResizeThePicture) {
    SettingsDialog dialog;
    click(dialog, 694); // 300 %
    EXPECT_EQ(box(dialog, 687)->text(), "300");
    EXPECT_EQ(box(dialog, 690)->text(), "300");
    click(dialog, 6);
    EXPECT_EQ(window->display()->size(), QSize(816, 648));
    box(dialog, 687)->setText("150");
    box(dialog, 690)->setText("100");
    click(dialog, 1);
    EXPECT_EQ(window->display()->size(), QSize(408, 216));
}

TEST_F(SettingsDialogTest, BoxesTakeDigitsOnlyAndWhatIsTypedIsBroughtIntoRange) {
    SettingsDialog dialog;
    QLineEdit* speed = box(dialog, 661);
    speed->clear();
    type(speed, "1a2b0");
    EXPECT_EQ(speed->text(), "120");
    speed->clear();
    type(speed, "99999999999999"); // longer than the box takes
    EXPECT_EQ(speed->text(), "999999999");
    click(dialog, 6);
    EXPECT_EQ(settings.cpuSpeedKHz, 9999);

    const QSize picture = window->display()->size();
    QLineEdit* width = box(dialog, 687);
    width->clear();
    type(width, "x0y");
    EXPECT_EQ(width->text(), "0");
    box(dialog, 690)->clear();
    click(dialog, 6);
    EXPECT_EQ(window->display()->size(), picture); // a zoom of 0 or nothing keeps the size
    EXPECT_GE(settings.zoomWidthPercent, 1);
    width->setText("100");
    box(dialog, 690)->setText("100");
    click(dialog, 6);
    EXPECT_EQ(window->display()->size(), QSize(272, 216));
}

TEST_F(SettingsDialogTest, ProtectionsStickAndInvalidOpcodeStopReachTheirRecords) {
    ASSERT_TRUE(tapeDeck.tapeWriteProtected);
    mediaSlots.tapeFileName = "t.k7";
    SettingsDialog dialog;
    click(dialog, 636); // unchecked: writable
    click(dialog, 637);
    click(dialog, 633);
    click(dialog, 668);
    click(dialog, 6);
    EXPECT_FALSE(tapeDeck.tapeWriteProtected);
    EXPECT_FALSE(diskDrives[0].diskWriteProtected);
    EXPECT_TRUE(diskDrives[1].diskWriteProtected);
    EXPECT_EQ(joysticks.pcJoystick1Stick, 1);
    EXPECT_EQ(settings.stopOnInvalidOpcode, 1);
    EXPECT_EQ(window->statusPart(2)->text(), "(W) t.k7");
}

TEST_F(SettingsDialogTest, TheExactInterruptsBoxReachesTheSettingAndTheProcessor) {
    settings.language = 0;
    settings.exactInterrupts = 0; // the periodic model, as a settings file may hold it
    applyExactInterrupts();
    SettingsDialog dialog;
    auto* box = qobject_cast<QCheckBox*>(dialog.control(659));
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->text().toStdString(), "Interruptions exactes du 6803 (sans interruption périodique)");
    click(dialog, 659);
    click(dialog, 1); // OK
    EXPECT_EQ(settings.exactInterrupts, 1);
    EXPECT_TRUE(interruptControl.exactInterrupts);
    SettingsDialog again;
    EXPECT_TRUE(qobject_cast<QCheckBox*>(again.control(659))->isChecked());
    click(again, 659);
    click(again, 1);
    EXPECT_EQ(settings.exactInterrupts, 0);
    EXPECT_FALSE(interruptControl.exactInterrupts);
}

TEST_F(SettingsDialogTest, RestoreAllDefaultValuesTicksTheExactInterrupts) {
    settings.language = 1;
    settings.exactInterrupts = 0;
    applyExactInterrupts();
    SettingsDialog dialog;
    auto* box = qobject_cast<QCheckBox*>(dialog.control(659));
    ASSERT_NE(box, nullptr);
    EXPECT_FALSE(box->isChecked());
    click(dialog, 4); // Restore all default values
    EXPECT_TRUE(box->isChecked());
    click(dialog, 1); // OK
    EXPECT_EQ(settings.exactInterrupts, 1);
    EXPECT_TRUE(interruptControl.exactInterrupts);
}

TEST_F(SettingsDialogTest, TheExactVideoBoxSwitchesTheFieldTimingBothWays) {
    settings.language = 1;
    ASSERT_FALSE(videoTiming.exactVideo);
    SettingsDialog dialog;
    auto* box = qobject_cast<QCheckBox*>(dialog.control(669));
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->text(), "Exact video timing (60 fields a second)");
    EXPECT_FALSE(box->isChecked());
    click(dialog, 669);
    click(dialog, 6); // Apply
    EXPECT_TRUE(videoTiming.exactVideo);
    click(dialog, 4); // Restore all default values: off again, applied by OK
    EXPECT_FALSE(box->isChecked());
    click(dialog, 1);
    EXPECT_FALSE(videoTiming.exactVideo);
}

} // namespace
