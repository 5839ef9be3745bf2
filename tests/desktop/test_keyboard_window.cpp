// The keyboard customisation window under the offscreen platform: the fields of a clicked
// key, a PC key taken from another emulated key with OK and with Cancel, the legends of either
// machine, the labels in both languages, Default values, OK and Cancel with the key map file,
// and the keys (Escape, Pause, Tab) that are keys for the map while the window has the focus.
#include "app/keyboard_window.h"
#include "app/main_window.h"
#include "cpu/cpu6803.h"
#include "devices/keyboard.h"
#include "emulator/key_map_editing.h"
#include "emulator/key_map_file.h"
#include "emulator/media_slots.h"
#include "emulator/power_on.h"
#include "emulator/rom_files.h"
#include "emulator/settings.h"
#include "emulator/texts.h"
#include "machine/run_control.h"
#include "tests/desktop/message_boxes.h"
#include "tests/desktop/reset_window.h"
#include "tests/temp_folder.h"
#include <QAction>
#include <QApplication>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>
#include <filesystem>
#include <functional>
#include <gtest/gtest.h>
#include <memory>

namespace {

constexpr int evdevA = 30, evdevQ = 16, evdevEscape = 1, evdevPause = 119, evdevTab = 15, evdevF1 = 59;

struct KeyboardWindowTest : testing::Test {
    void SetUp() override {
        resetDesktopRecords();
        folder = std::make_unique<TempFolder>();
        window = newResetWindow();
        window->show();
    }
    void TearDown() override {
        if (QWidget* open = keyboardCustomisationWindow()) delete open;
        delete window;
        folder.reset();
    }

    QWidget* open(int machineType, int language) {
        settings.machineType = machineType;
        settings.language = language;
        window->command(keyboardCommand);
        return keyboardCustomisationWindow();
    }
    template <typename T> T* control(int id) {
        QWidget* customisation = keyboardCustomisationWindow();
        return customisation ? customisation->findChild<T*>(QStringLiteral("control%1").arg(id)) : nullptr;
    }
    QString field(int id) {
        auto* edit = control<QLineEdit>(id);
        return edit ? edit->text() : QStringLiteral("<no field %1>").arg(id);
    }
    void click(int id) {
        auto* button = control<QPushButton>(id);
        ASSERT_NE(button, nullptr) << id;
        button->click();
    }
    void press(int evdevCode, int qtKey = 0) {
        QKeyEvent event(QEvent::KeyPress, qtKey, Qt::NoModifier, static_cast<quint32>(evdevCode + 8), 0, 0);
        QApplication::sendEvent(keyboardCustomisationWindow(), &event);
    }

    std::unique_ptr<TempFolder> folder;
    MainWindow* window = nullptr;
};

TEST_F(KeyboardWindowTest, ClickingAKeyShowsItsCodeAndItsPcKey) {
    ASSERT_NE(open(1, 1), nullptr);
    EXPECT_EQ(field(1281), "");
    EXPECT_EQ(field(1282), "");
    EXPECT_EQ(field(1283), "");
    EXPECT_EQ(control<QPushButton>(1041)->text(), "A"); // code 17 on the Alice
    click(1041);
    EXPECT_EQ(field(1281), "11");
    EXPECT_EQ(field(1282), "010");
    EXPECT_EQ(field(1283), "Q"); // the PC key with scan code 0x10
    EXPECT_TRUE(control<QPushButton>(1041)->isChecked());
    click(1078); // the up arrow
    EXPECT_EQ(field(1282), "148");
    EXPECT_EQ(field(1283), "Up");
    EXPECT_FALSE(control<QPushButton>(1041)->isChecked());
    EXPECT_TRUE(control<QPushButton>(1078)->isChecked());
    // A PC key without a name, and a key without a PC key.
    keyboard.keyMap[0x59] = 84;
    keyboard.keyMap[0x4E] = notEmulated;
    click(1108);
    EXPECT_EQ(field(1282), "059");
    EXPECT_EQ(field(1283), "key text unknown");
    keyboard.keyMap[0x59] = notEmulated;
    click(1108);
    EXPECT_EQ(field(1282), "000");
    EXPECT_EQ(field(1283), "not emulated");
}

TEST_F(KeyboardWindowTest, APcKeyTakenFromAnotherKeyWithOk) {
    open(1, 1);
    click(1041);
    const QString seen = answerNextBox(QMessageBox::Ok, [&] { press(evdevA, Qt::Key_A); });
    EXPECT_EQ(seen, " Quodlin warning|This PC key is already in use. If you click OK, the key\nwith "
                    "scancode &H01 will be no longer emulated.");
    EXPECT_EQ(keyboard.keyMap[0x1E], 17);
    EXPECT_EQ(keyboard.keyMap[0x10], notEmulated);
    EXPECT_EQ(field(1282), "01e");
    EXPECT_EQ(field(1283), "A");
    click(1025); // code 1 has lost its PC key
    EXPECT_EQ(field(1282), "000");
    EXPECT_EQ(field(1283), "not emulated");
    // It acts at once: the PC key A now presses code 17 (row 2, column 1).
    keyEvent(0x1E, KeyAction::press);
    EXPECT_EQ(keyboard.keyMatrix[2], 0xFD);
    keyEvent(0x1E, KeyAction::release);
}

TEST_F(KeyboardWindowTest, APcKeyTakenFromAnotherKeyWithCancelAndTheSameKeyAgain) {
    open(1, 0);
    click(1041);
    const QString seen = answerNextBox(QMessageBox::Cancel, [&] { press(evdevA); });
    EXPECT_TRUE(
        seen.startsWith(QString::fromUtf8(" Quodlin avertissement|Cette touche du PC est d\u00E9j\u00E0")))
        << seen.toStdString();
    EXPECT_EQ(keyboard.keyMap, defaultKeyMap);
    EXPECT_EQ(field(1282), "010");
    // The PC key that drives the selected key already: no question, no change.
    EXPECT_TRUE(answerNextBox(QMessageBox::Ok, [&] { press(evdevQ); }).isEmpty());
    EXPECT_EQ(keyboard.keyMap, defaultKeyMap);
}

TEST_F(KeyboardWindowTest, WithNoKeySelectedAPressedKeyIsMadeNotEmulated) {
    open(0, 1);
    EXPECT_FALSE(answerNextBox(QMessageBox::Cancel, [&] { press(evdevA); }).isEmpty());
    EXPECT_EQ(keyboard.keyMap[0x1E], 1);
    EXPECT_FALSE(answerNextBox(QMessageBox::Ok, [&] { press(evdevA); }).isEmpty());
    EXPECT_EQ(keyboard.keyMap[0x1E], notEmulated);
    EXPECT_TRUE(answerNextBox(QMessageBox::Ok, [&] { press(evdevF1); }).isEmpty());
    EXPECT_EQ(keyboard.keyMap[0x3B], notEmulated);
}

TEST_F(KeyboardWindowTest, EscapePauseAndTabAreKeysForTheMap) {
    open(0, 1);
    cpu.pc = 0x1234;
    click(1024 + 31); // the space bar
    press(evdevEscape, Qt::Key_Escape);
    EXPECT_EQ(keyboard.keyMap[0x01], 31);
    EXPECT_EQ(field(1282), "001");
    click(1024 + 30); // Ent
    press(evdevPause, Qt::Key_Pause);
    EXPECT_EQ(keyboard.keyMap[0x45], 30);
    click(1024 + 48); // Ctrl
    press(evdevTab, Qt::Key_Tab);
    EXPECT_EQ(keyboard.keyMap[0x0F], 48);
    EXPECT_EQ(field(1283), "Tab");
    // None of them acted as the main window's keys, and the window is still open.
    EXPECT_EQ(cpu.pc, 0x1234);
    EXPECT_EQ(runControl.paused, 0);
    ASSERT_NE(keyboardCustomisationWindow(), nullptr);
    EXPECT_TRUE(keyboardCustomisationWindow()->isVisible());
}

TEST_F(KeyboardWindowTest, LegendsAndLabelsFollowTheMachineAndTheLanguage) {
    struct Case {
        int machineType, language;
        const char* title;
        const char* codeLabel;
        const char* helpStart;
        const char* group1;
        const char* down;
        const char* cancel;
        const char* legends[7]; // codes 1, 13, 17, 23, 26, 43, 47
    };
    const Case cases[] = {
        {3,
         0,
         " Clavier Alice AZERTY",
         "Scancode Alice",
         "Pour changer la configuration : Clic sur la touche Alice",
         "manette 1",
         "bas",
         "Annuler",
         {"Q", "/", "A", "Z", "W", "M", ";"}},
        {2,
         1,
         " MC10 QWERTY keyboard",
         "MC10 scancode",
         "To change the keyboard map : Click the MC10 key",
         "joystick #1",
         "dwn",
         "Cancel",
         {"A", "M", "Q", "W", "Z", ";", "/"}},
    };
    const int codes[7] = {1, 13, 17, 23, 26, 43, 47};
    for (const Case& c : cases) {
        QWidget* customisation = open(c.machineType, c.language);
        ASSERT_NE(customisation, nullptr);
        EXPECT_EQ(customisation->windowTitle(), QString::fromUtf8(c.title));
        EXPECT_EQ(control<QLabel>(1280)->text(), QString::fromUtf8(c.codeLabel));
        EXPECT_TRUE(control<QLabel>(1296)->text().startsWith(QString::fromUtf8(c.helpStart)));
        EXPECT_EQ(control<QGroupBox>(1328)->title(), QString::fromUtf8(c.group1));
        EXPECT_EQ(control<QPushButton>(1089)->text(), QString::fromUtf8(c.down));
        EXPECT_EQ(control<QPushButton>(2)->text(), QString::fromUtf8(c.cancel));
        EXPECT_EQ(control<QPushButton>(1092)->text(), QString::fromUtf8("\u00A4"));
        for (int i = 0; i < 7; ++i)
            EXPECT_EQ(control<QPushButton>(1024 + codes[i])->text(), QString::fromUtf8(c.legends[i]))
                << codes[i];
        click(2);
        QApplication::processEvents();
        EXPECT_EQ(keyboardCustomisationWindow(), nullptr);
    }
}

TEST_F(KeyboardWindowTest, EveryControlOfTheWindowExists) {
    open(0, 1);
    for (int code = 0; code <= 55; ++code) {
        const bool hasKey = code != 27 && code != 28 && code != 29 && code != 49;
        EXPECT_EQ(control<QPushButton>(1024 + code) != nullptr, hasKey) << code;
    }
    for (int code : {64, 65, 66, 67, 68, 80, 81, 82, 83, 84})
        EXPECT_NE(control<QPushButton>(1024 + code), nullptr) << code;
    for (int id : {1, 2, 4})
        EXPECT_NE(control<QPushButton>(id), nullptr) << id;
    for (int id : {1281, 1282, 1283})
        EXPECT_NE(control<QLineEdit>(id), nullptr) << id;
    for (int id : {1312, 1328, 1344})
        EXPECT_NE(control<QGroupBox>(id), nullptr) << id;
    EXPECT_TRUE(control<QPushButton>(1)->isDefault());
}

TEST_F(KeyboardWindowTest, TheMenuItemsAreGreyWhileTheWindowIsOpen) {
    open(0, 1);
    EXPECT_FALSE(window->action(settingsCommand)->isEnabled());
    EXPECT_FALSE(window->action(keyboardCommand)->isEnabled());
    QWidget* first = keyboardCustomisationWindow();
    window->command(keyboardCommand); // at most one window
    EXPECT_EQ(keyboardCustomisationWindow(), first);
    first->close(); // the close box
    QApplication::processEvents();
    EXPECT_EQ(keyboardCustomisationWindow(), nullptr);
    EXPECT_TRUE(window->action(settingsCommand)->isEnabled());
    EXPECT_TRUE(window->action(keyboardCommand)->isEnabled());
}

TEST_F(KeyboardWindowTest, OkSavesTheMapForTheNextHardReset) {
    open(0, 1);
    click(1041);
    answerNextBox(QMessageBox::Ok, [&] { press(evdevA); });
    const auto changed = keyboard.keyMap;
    click(1);
    QApplication::processEvents();
    EXPECT_EQ(keyboardCustomisationWindow(), nullptr);
    EXPECT_EQ(readBytes(keyMapFileName).size(), 256u);
    hardReset();
    EXPECT_EQ(keyboard.keyMap, changed);
}

TEST_F(KeyboardWindowTest, CancelKeepsTheChangesUntilTheNextHardReset) {
    writeBytes(keyMapFileName, std::vector<std::uint8_t>(256, notEmulated));
    hardReset();
    const auto fromFile = keyboard.keyMap;
    open(0, 1);
    click(1041);
    press(evdevQ); // drives nothing in the file's map
    EXPECT_EQ(keyboard.keyMap[0x10], 17);
    click(2);
    QApplication::processEvents();
    EXPECT_EQ(keyboardCustomisationWindow(), nullptr);
    EXPECT_EQ(keyboard.keyMap[0x10], 17); // still in effect
    hardReset();
    EXPECT_EQ(keyboard.keyMap, fromFile);
}

TEST_F(KeyboardWindowTest, DefaultValuesDeleteTheFileAndKeepTheWindowOpen) {
    writeBytes(keyMapFileName, std::vector<std::uint8_t>(10, 0));
    hardReset();
    open(0, 1);
    click(1041);
    click(4);
    EXPECT_FALSE(std::filesystem::exists(keyMapFileName));
    EXPECT_EQ(keyboard.keyMap, defaultKeyMap);
    EXPECT_EQ(field(1281), "");
    EXPECT_FALSE(control<QPushButton>(1041)->isChecked());
    ASSERT_NE(keyboardCustomisationWindow(), nullptr);
    EXPECT_TRUE(keyboardCustomisationWindow()->isVisible());
}

TEST_F(KeyboardWindowTest, OkWithAFileThatCannotBeWrittenJustCloses) {
    std::filesystem::create_directory(keyMapFileName);
    open(0, 1);
    click(1041);
    press(evdevF1);
    const QString seen = answerNextBox(QMessageBox::Ok, [&] {
        click(1);
        QApplication::processEvents();
    });
    EXPECT_TRUE(seen.isEmpty()) << seen.toStdString(); // nothing is reported
    EXPECT_EQ(keyboardCustomisationWindow(), nullptr);
    EXPECT_TRUE(std::filesystem::is_directory(keyMapFileName));
    EXPECT_EQ(keyboard.keyMap[0x3B], 17); // the change stays for this run
}

} // namespace
