// Typing by character in the main window, on the real MC-10 ROM: synthetic key events as a US
// and a French keyboard deliver them (native scan code, Qt's key, its text, Shift), Backspace's
// rub-out, a held key across many of the ROM's keyboard scans, a quick tap, a dropped character
// in the status bar, the setting kept across a restart and set from the settings dialog, and
// the Edit menu's Paste and Copy screen text. The window's own timer drives the machine.
#include "app/desktop_startup.h"
#include "app/main_window.h"
#include "app/settings_dialog.h"
#include "devices/keyboard.h"
#include "emulator/character_keys.h"
#include "emulator/character_typing.h"
#include "emulator/keyboard_simulation.h"
#include "emulator/screen_text.h"
#include "emulator/settings.h"
#include "emulator/texts.h"
#include "machine/slice.h"
#include "tests/scoped_locale.h"
#include "tests/temp_folder.h"
#include "video/screen_text.h"
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QDeadlineTimer>
#include <QDialog>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMessageBox>
#include <QPushButton>
#include <QStatusBar>
#include <QTimer>
#include <algorithm>
#include <filesystem>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

namespace {

// Runs the window's event loop until `done` or the deadline, which only keeps a fault from
// hanging the test.
template <typename Done> bool runUntil(Done done, int milliseconds = 30000) {
    const QDeadlineTimer deadline(milliseconds);
    while (!done() && !deadline.hasExpired())
        QApplication::processEvents(QEventLoop::AllEvents, 5);
    return done();
}

// The screen row right after the last one that starts with `text`, or "" when none does.
std::string lineAfter(const std::string& text) {
    const std::vector<std::string> lines = screenLines();
    for (int row = 14; row >= 0; --row)
        if (lines[row].rfind(text, 0) == 0) return lines[row + 1];
    return {};
}

int linesStarting(const std::string& text) {
    int count = 0;
    for (const std::string& line : screenLines())
        count += line.rfind(text, 0) == 0 ? 1 : 0;
    return count;
}

int countOnScreen(char c) {
    const std::string text = screenText();
    return static_cast<int>(std::count(text.begin(), text.end(), c));
}

bool keyboardRowsUp() {
    for (int row = 0; row < 8; ++row)
        if (keyboard.keyMatrix[row] != 0xFF) return false;
    return true;
}

bool keyIsDown(int code) {
    return (keyboard.keyMatrix[code >> 3] & (1 << (code & 7))) == 0;
}

// One PC key as a layout delivers it: its evdev code, Qt's key, the text, and whether the
// layout needs Shift for it.
struct PcKey {
    int evdev;
    int qtKey;
    const char* text;
    bool shift;
};

constexpr int evdevShift = 42;

void send(QWidget* window, QEvent::Type type, int evdev, int qtKey, Qt::KeyboardModifiers modifiers,
          const QString& text) {
    QKeyEvent event(type, qtKey, modifiers, static_cast<quint32>(evdev + 8), 0, 0, text);
    QApplication::sendEvent(window, &event);
}

void pressKey(QWidget* window, const PcKey& key) {
    const Qt::KeyboardModifiers modifiers = key.shift ? Qt::ShiftModifier : Qt::NoModifier;
    if (key.shift) send(window, QEvent::KeyPress, evdevShift, Qt::Key_Shift, Qt::NoModifier, QString());
    send(window, QEvent::KeyPress, key.evdev, key.qtKey, modifiers, QString::fromUtf8(key.text));
}

void releaseKey(QWidget* window, const PcKey& key) {
    const Qt::KeyboardModifiers modifiers = key.shift ? Qt::ShiftModifier : Qt::NoModifier;
    send(window, QEvent::KeyRelease, key.evdev, key.qtKey, modifiers, QString::fromUtf8(key.text));
    if (key.shift) send(window, QEvent::KeyRelease, evdevShift, Qt::Key_Shift, Qt::NoModifier, QString());
}

// Keys hit one after the other, each pressed and released at once, as fast as events come.
void hit(QWidget* window, const std::vector<PcKey>& keys) {
    for (const PcKey& key : keys) {
        pressKey(window, key);
        releaseKey(window, key);
    }
}

const PcKey enterKey = {28, Qt::Key_Return, "\r", false};
const PcKey backspaceKey = {14, Qt::Key_Backspace, "\b", false};
const PcKey spaceKey = {57, Qt::Key_Space, " ", false};

// PRINT "A+B" and Enter on a US keyboard: the quote is Shift with the key right of L, the
// plus Shift with the key left of Backspace.
const std::vector<PcKey> usPrint = {
    {25, Qt::Key_P, "P", true},         {19, Qt::Key_R, "R", true},         {23, Qt::Key_I, "I", true},
    {49, Qt::Key_N, "N", true},         {20, Qt::Key_T, "T", true},         spaceKey,
    {40, Qt::Key_QuoteDbl, "\"", true}, {30, Qt::Key_A, "A", true},         {13, Qt::Key_Plus, "+", true},
    {48, Qt::Key_B, "B", true},         {40, Qt::Key_QuoteDbl, "\"", true}, enterKey,
};
// The same on a French AZERTY keyboard: the quote is the 3 key without Shift, A sits where
// the US Q does, the plus is Shift with the key left of Backspace.
const std::vector<PcKey> frenchPrint = {
    {25, Qt::Key_P, "P", true},         {19, Qt::Key_R, "R", true},         {23, Qt::Key_I, "I", true},
    {49, Qt::Key_N, "N", true},         {20, Qt::Key_T, "T", true},         spaceKey,
    {4, Qt::Key_QuoteDbl, "\"", false}, {16, Qt::Key_A, "A", true},         {13, Qt::Key_Plus, "+", true},
    {48, Qt::Key_B, "B", true},         {4, Qt::Key_QuoteDbl, "\"", false}, enterKey,
};

struct TypingByCharacterTest : testing::Test {
    void SetUp() override {
        const std::filesystem::path mc10 = std::filesystem::path(QUODLIN_TEST_ROM_DIR) / "mc10.rom";
        if (!std::filesystem::exists(mc10)) GTEST_SKIP() << "no MC-10 ROM at " << mc10;
        folder = std::make_unique<TempFolder>();
        std::filesystem::copy_file(mc10, "mc10.rom");
        // The first run's About box is accepted; every message box is read and closed.
        QObject::connect(&dialogs, &QTimer::timeout, [this] {
            if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
                boxes << box->text();
                box->close();
            } else if (auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget())) {
                dialog->accept();
            }
        });
        dialogs.start(5);
        start();
    }
    void TearDown() override {
        dialogs.stop();
        if (window) close();
    }
    void start() {
        window = startQuodlin();
        window->show();
        window->activateWindow();
        settings.cpuSpeedKHz = 8900; // ten times the clock: the same machine, sooner
        ASSERT_TRUE(runUntil([] { return lineAfter("COPYRIGHT").rfind("OK", 0) == 0; })) << screenText();
        // The ROM then waits at its prompt: a key down before it reads the keyboard there counts
        // as held from before and is not taken.
        const std::uint64_t settled = sliceClock.cyclesExecuted + 100000;
        ASSERT_TRUE(runUntil([&] { return sliceClock.cyclesExecuted >= settled; }));
    }
    void close() {
        window->close(); // saves the settings; the window deletes itself
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        window = nullptr;
    }
    // Types by character, waiting for every key to be typed.
    void typeKeys(const std::vector<PcKey>& keys) {
        hit(window, keys);
        EXPECT_TRUE(runUntil([] { return !characterTyping.keyDown && characterTyping.queueCount == 0; }));
    }

    ScopedLocale english{"en_US.UTF-8"};
    std::unique_ptr<TempFolder> folder;
    QTimer dialogs;
    QStringList boxes;
    MainWindow* window = nullptr;
};

TEST_F(TypingByCharacterTest, PrintAPlusBTypedOnAUsAndAFrenchKeyboard) {
    window->command(typingWayCommand);
    ASSERT_EQ(settings.typingByCharacter, 1);
    EXPECT_TRUE(window->action(typingWayCommand)->isChecked());
    int typed = 0;
    for (const auto* keys : {&usPrint, &frenchPrint}) {
        SCOPED_TRACE(keys == &usPrint ? "US" : "French");
        typeKeys(*keys);
        ++typed;
        EXPECT_TRUE(runUntil([&] { return linesStarting("A+B ") == typed; })) << screenText();
        EXPECT_EQ(linesStarting("PRINT \"A+B\" "), typed) << screenText();
        EXPECT_EQ(lineAfter("PRINT \"A+B\"").rfind("A+B ", 0), 0u) << screenText();
        EXPECT_EQ(keyboard.keyMatrix[6], 0xFF) << "Shift or Ctrl left down";
    }
    EXPECT_TRUE(boxes.isEmpty()) << boxes.join('\n').toStdString();
}

// The same US keys by position, as before (letters without Shift, which the MC-10 turns into
// semigraphics): the quote key is no key of the MC-10, and the plus key gives its own sign
// with Shift, '=': PRINT A=B, a comparison that prints -1.
TEST_F(TypingByCharacterTest, ByPositionTheSameKeysGiveTheMachinesOwnSigns) {
    ASSERT_EQ(settings.typingByCharacter, 0);
    std::vector<PcKey> keys = usPrint;
    for (PcKey& key : keys)
        if (key.qtKey >= Qt::Key_A && key.qtKey <= Qt::Key_Z) key.shift = false;
    for (const PcKey& key : keys) {
        pressKey(window, key);
        runUntil([] { return false; }, 30); // a person's pace: the ROM sees each key
        releaseKey(window, key);
        runUntil([] { return false; }, 30);
    }
    EXPECT_TRUE(runUntil([] { return lineAfter("PRINT A=B").rfind("-1 ", 0) == 0; })) << screenText();
}

TEST_F(TypingByCharacterTest, BackspaceThenEnterGivesTheLineWithoutItsLastCharacter) {
    settings.typingByCharacter = 1;
    typeKeys({{25, Qt::Key_P, "P", true},
              {19, Qt::Key_R, "R", true},
              {23, Qt::Key_I, "I", true},
              {49, Qt::Key_N, "N", true},
              {20, Qt::Key_T, "T", true},
              spaceKey,
              {2, Qt::Key_1, "1", false},
              {3, Qt::Key_2, "2", false},
              {4, Qt::Key_3, "3", false},
              backspaceKey,
              enterKey});
    EXPECT_TRUE(runUntil([] { return lineAfter("PRINT 12").rfind(" 12 ", 0) == 0; })) << screenText();
    EXPECT_EQ(screenText().find("123"), std::string::npos) << screenText();
}

// A key held on the PC stays down in the matrix for as long as it is held: here 300,000
// cycles, some 44 scans of the ROM at its prompt (it reads the keyboard at least every 6,800
// cycles there). A quick tap is still down right after its release and types its letter once.
TEST_F(TypingByCharacterTest, AHeldKeyStaysInTheMatrixAndATapIsSeen) {
    settings.typingByCharacter = 1;
    const PcKey q = {16, Qt::Key_Q, "q", false};
    pressKey(window, q);
    ASSERT_TRUE(keyIsDown(17));
    const std::uint64_t until = sliceClock.cyclesExecuted + 300000;
    bool stayedDown = true;
    runUntil([&] {
        stayedDown = stayedDown && keyIsDown(17);
        return sliceClock.cyclesExecuted >= until;
    });
    EXPECT_TRUE(stayedDown);
    EXPECT_GE(sliceClock.cyclesExecuted, until);
    releaseKey(window, q);
    EXPECT_FALSE(keyIsDown(17));
    const std::uint64_t quiet = sliceClock.cyclesExecuted + minimumReleaseCycles;
    runUntil([&] { return sliceClock.cyclesExecuted >= quiet; });

    const PcKey w = {17, Qt::Key_W, "w", false};
    hit(window, {w});
    EXPECT_TRUE(keyIsDown(23)); // released on the PC, still down for the ROM
    EXPECT_TRUE(runUntil([] { return !keyIsDown(23); }));
    EXPECT_TRUE(runUntil([] { return countOnScreen('W') == 1; })) << screenText();
    EXPECT_GE(countOnScreen('Q'), 1) << screenText();
}

TEST_F(TypingByCharacterTest, ACharacterWithoutAKeyIsDroppedAndReportedInTheStatusBar) {
    settings.typingByCharacter = 1;
    const std::string before = screenText();
    hit(window, {{26, Qt::Key_BraceLeft, "{", true}});
    EXPECT_EQ(window->statusBar()->currentMessage().toStdString(), droppedCharacterText('{', 2, 1));
    EXPECT_FALSE(characterTyping.keyDown || characterTyping.queueCount > 0);
    EXPECT_TRUE(keyboardRowsUp());
    EXPECT_EQ(screenText(), before);
}

TEST_F(TypingByCharacterTest, TheSettingSurvivesARestartAndTheDialogSetsIt) {
    send(window, QEvent::KeyPress, 65, Qt::Key_F7, Qt::NoModifier, QString()); // F7
    send(window, QEvent::KeyRelease, 65, Qt::Key_F7, Qt::NoModifier, QString());
    ASSERT_EQ(settings.typingByCharacter, 1);
    close(); // saves the settings
    settings.typingByCharacter = 0;
    start();
    EXPECT_EQ(settings.typingByCharacter, 1);
    EXPECT_TRUE(window->action(typingWayCommand)->isChecked());

    // The settings dialog's box shows it and changes it on OK.
    SettingsDialog dialog(window);
    auto* box = qobject_cast<QCheckBox*>(dialog.control(640));
    ASSERT_NE(box, nullptr);
    EXPECT_TRUE(box->isChecked());
    EXPECT_EQ(box->text(), QString::fromUtf8(uiText(textRow::typingByCharacterOption)));
    box->setChecked(false);
    static_cast<QPushButton*>(dialog.control(1))->click();
    EXPECT_EQ(settings.typingByCharacter, 0);
    EXPECT_FALSE(window->action(typingWayCommand)->isChecked());
}

TEST_F(TypingByCharacterTest, EditMenuPastesThroughTheSimulationAndCopiesTheScreen) {
    QGuiApplication::clipboard()->setText("PRINT 6*7\n");
    window->command(pasteCommand);
    EXPECT_TRUE(runUntil([] { return lineAfter("PRINT 6*7").rfind(" 42 ", 0) == 0; })) << screenText();
    EXPECT_TRUE(runUntil([] { return keyboardSimulation.simulationState == SimulationState::idle; }));

    window->command(copyScreenTextCommand);
    const QString copied = QGuiApplication::clipboard()->text();
    EXPECT_EQ(copied.toStdString(), screenText());
    EXPECT_TRUE(copied.startsWith("MICROCOLOR BASIC 1.0\nCOPYRIGHT 1982 MICROSOFT\nOK\nPRINT 6*7\n 42\n"))
        << copied.toStdString();
    EXPECT_TRUE(boxes.isEmpty()) << boxes.join('\n').toStdString();

    // Over 1 MiB: refused, nothing typed.
    QGuiApplication::clipboard()->setText(QString(static_cast<qsizetype>(maxSimulationFileSize) + 1, 'A'));
    window->command(pasteCommand);
    EXPECT_EQ(keyboardSimulation.simulationState, SimulationState::idle);
    EXPECT_EQ(boxes, QStringList{QString::fromUtf8(uiText(textRow::pasteTooLarge))});
    boxes.clear();

    // While a text is being typed: refused, the text goes on.
    QGuiApplication::clipboard()->setText("10 REM ONE\n20 REM TWO\n");
    window->command(pasteCommand);
    ASSERT_NE(keyboardSimulation.simulationState, SimulationState::idle);
    window->command(pasteCommand);
    EXPECT_EQ(boxes, QStringList{QString::fromUtf8(uiText(textRow::pasteBusy))});
    EXPECT_TRUE(runUntil([] { return lineAfter("10 REM ONE").rfind("20 REM TWO", 0) == 0; })) << screenText();
}

} // namespace
