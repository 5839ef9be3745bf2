// The debugger window under the offscreen platform: F9 and Tools > Debugger open one window,
// the pause it holds and gives back, its texts in both languages, Confirm and Cancel, the
// dynamic dump, stepping and running by mode, Modify, Load binary file, the copy of selected
// lines, and closing it during a run.
#include "app/debugger_window.h"
#include "app/main_window.h"
#include "cpu/bus.h"
#include "cpu/cpu6803.h"
#include "emulator/breakpoints.h"
#include "emulator/debugger.h"
#include "emulator/media_slots.h"
#include "emulator/power_on.h"
#include "emulator/rom_files.h"
#include "emulator/settings.h"
#include "emulator/texts.h"
#include "machine/rom_images.h"
#include "machine/run_control.h"
#include "tests/desktop/message_boxes.h"
#include "tests/desktop/reset_window.h"
#include "tests/temp_folder.h"
#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QDialog>
#include <QElapsedTimer>
#include <QFileDialog>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>
#include <cstdint>
#include <functional>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

constexpr int evdevF9 = 67;

// A main window over the free firmware (an MC10+16K) with interrupts masked, so that only
// the debugger moves PC.
struct DebuggerWindowTest : testing::Test {
    void SetUp() override {
        resetDesktopRecords();
        settings.machineType = 2;
        window = newResetWindow();
        window->show();
        cpu.cc = 0xD0;
        cpu.s = 0x7F00;
        QGuiApplication::clipboard()->clear();
    }
    void TearDown() override {
        delete window; // an open debugger goes with it
        settle();
        QGuiApplication::clipboard()->clear();
    }

    QDialog* debuggerWindow() const { return window->findChild<QDialog*>(QStringLiteral("debuggerWindow")); }
    int openWindows() const {
        int count = 0;
        for (QDialog* dialog : window->findChildren<QDialog*>())
            if (dialog->objectName() == "debuggerWindow") ++count;
        return count;
    }
    template <typename Widget> Widget* control(int id) const {
        QDialog* open = debuggerWindow();
        Widget* widget = open ? open->findChild<Widget*>(QStringLiteral("debugger%1").arg(id)) : nullptr;
        if (!widget) ADD_FAILURE() << "no control " << id;
        return widget;
    }
    QString boxText(int id) const {
        QLineEdit* box = control<QLineEdit>(id);
        return box ? box->text() : QString();
    }
    void type(int id, const QString& text) const {
        if (QLineEdit* box = control<QLineEdit>(id)) {
            box->selectAll();
            box->insert(text); // as typed, through the box's capitals
        }
    }
    void click(int id) const {
        if (QPushButton* button = control<QPushButton>(id)) button->click();
    }
    void choose(int radioId) const {
        if (QRadioButton* radio = control<QRadioButton>(radioId)) radio->setChecked(true);
    }
    QStringList lines(int id) const {
        QStringList texts;
        if (QListWidget* list = control<QListWidget>(id))
            for (int row = 0; row < list->count(); ++row)
                texts << list->item(row)->text();
        return texts;
    }
    void open() const {
        window->command(debuggerCommand);
        ASSERT_NE(debuggerWindow(), nullptr);
    }
    static void poke(int address, const std::vector<std::uint8_t>& bytes) {
        for (std::size_t n = 0; n < bytes.size(); ++n)
            writeByte(static_cast<std::uint16_t>(address + n), bytes[n]);
    }
    // Runs the deletion that closing the window asked for.
    static void settle() { QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); }
    // Lets the event loop run until `done` or five seconds have passed.
    static bool waitFor(const std::function<bool()>& done) {
        QElapsedTimer clock;
        clock.start();
        while (!done() && clock.elapsed() < 5000)
            QApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents, 10);
        return done();
    }
    // Lets the event loop run for `milliseconds`.
    static void runEvents(int milliseconds) {
        QElapsedTimer clock;
        clock.start();
        while (clock.elapsed() < milliseconds)
            QApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents, 10);
    }

    MainWindow* window = nullptr;
};

void pressF9(QWidget* target) {
    QKeyEvent event(QEvent::KeyPress, Qt::Key_F9, Qt::NoModifier, evdevF9 + 8, 0, 0);
    QApplication::sendEvent(target, &event);
}

TEST_F(DebuggerWindowTest, F9AndTheToolsMenuOpenOneWindowOnly) {
    settings.language = 1;
    pressF9(window);
    ASSERT_NE(debuggerWindow(), nullptr);
    EXPECT_EQ(debuggerWindow()->windowTitle(), " Quodlin - Debugger");
    EXPECT_FALSE(debuggerWindow()->isModal());
    pressF9(window);
    window->action(debuggerCommand)->trigger();
    EXPECT_EQ(openWindows(), 1);
    EXPECT_TRUE(debuggerWindowOpen());
    debuggerWindow()->close();
    settle();
    EXPECT_EQ(openWindows(), 0);
    EXPECT_FALSE(debuggerWindowOpen());
    window->action(debuggerCommand)->trigger(); // the menu item opens it again
    EXPECT_EQ(openWindows(), 1);
}

TEST_F(DebuggerWindowTest, OpeningPausesAndClosingGivesBackThePauseFoundThere) {
    for (int pausedBefore : {0, 1}) {
        runControl.paused = pausedBefore;
        window->action(pauseCommand)->setChecked(pausedBefore != 0);
        open();
        EXPECT_EQ(runControl.paused, 1);
        EXPECT_TRUE(window->action(pauseCommand)->isChecked());
        // Pause, the pause item and an ordinary key change nothing meanwhile.
        window->command(pauseCommand);
        QKeyEvent key(QEvent::KeyPress, Qt::Key_A, Qt::NoModifier, 30 + 8, 0, 0);
        QApplication::sendEvent(window, &key);
        EXPECT_EQ(runControl.paused, 1);
        QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
        QApplication::sendEvent(debuggerWindow(), &escape); // Escape closes it
        settle();
        EXPECT_EQ(openWindows(), 0);
        EXPECT_EQ(runControl.paused, pausedBefore);
        EXPECT_EQ(window->action(pauseCommand)->isChecked(), pausedBefore != 0);
    }
}

TEST_F(DebuggerWindowTest, ShowsItsTextsInTheLanguageOfTheMomentItOpens) {
    const struct {
        int language;
        const char* title;
        const char* exec;
        const char* group;
        const char* radio;
    } cases[] = {{0, " Quodlin - Mise au point", "Exécuter", "Dump dynamique de la mémoire", "Pas à pas"},
                 {1, " Quodlin - Debugger", "Exec", "Memory dynamic dump", "Next step"}};
    for (const auto& c : cases) {
        settings.language = c.language;
        open();
        EXPECT_EQ(debuggerWindow()->windowTitle(), QString::fromUtf8(c.title));
        EXPECT_EQ(control<QPushButton>(933)->text(), QString::fromUtf8(c.exec));
        EXPECT_EQ(control<QGroupBox>(925)->title(), QString::fromUtf8(c.group));
        EXPECT_EQ(control<QRadioButton>(937)->text(), QString::fromUtf8(c.radio));
        EXPECT_TRUE(control<QRadioButton>(937)->isChecked()); // Next step at every opening
        EXPECT_EQ(control<QLabel>(953)->text(), QString::fromUtf8(debuggerLabelIn(953, c.language)));
        debuggerWindow()->close();
        settle();
    }
}

TEST_F(DebuggerWindowTest, ConfirmReadsTheBoxesUpToTheirFirstNonHexCharacter) {
    cpu.pc = 0x5000;
    open();
    EXPECT_EQ(boxText(915), "5000");
    EXPECT_EQ(boxText(919), "D0");
    EXPECT_EQ(boxText(922), " 0 1 0 0 0 0");
    EXPECT_EQ(lines(928).size(), 20);
    type(915, "12g4");
    EXPECT_EQ(boxText(915), "12G4"); // the box shows capitals
    type(916, "7F");
    type(911, "zz");
    type(919, "c5");
    click(920);
    EXPECT_EQ(cpu.pc, 0x0012);
    EXPECT_EQ(cpu.a, 0x7F);
    EXPECT_EQ(cpu.x, 0x0000);
    EXPECT_EQ(cpu.cc, 0xC5);
    EXPECT_EQ(boxText(915), "0012");
    EXPECT_EQ(boxText(911), "0000");
    EXPECT_EQ(boxText(922), " 0 0 0 1 0 1");
    EXPECT_TRUE(lines(928).front().startsWith("0012 ")); // the code at the new PC
    // Cancel shows the registers again and changes none.
    type(915, "4321");
    click(921);
    EXPECT_EQ(boxText(915), "0012");
    EXPECT_EQ(cpu.pc, 0x0012);
}

TEST_F(DebuggerWindowTest, TheDynamicDumpFollowsTheChosenStartAddress) {
    poke(0x5020, {0x48, 0x49});
    open();
    QListWidget* addresses = control<QListWidget>(924);
    ASSERT_NE(addresses, nullptr);
    EXPECT_EQ(addresses->count(), 1535);
    EXPECT_EQ(addresses->item(1534)->text(), "bfc0");
    EXPECT_EQ(addresses->currentRow(), 0);
    EXPECT_EQ(lines(926).size(), 3);
    EXPECT_TRUE(lines(926).front().startsWith("0000\t"));
    addresses->setCurrentRow(0x5020 / 32);
    const QStringList dump = lines(926);
    ASSERT_EQ(dump.size(), 3);
    EXPECT_EQ(dump[0].toStdString(), formatDumpLine(0x5020));
    EXPECT_TRUE(dump[0].endsWith("HI\"#$%&'()*+,-./")) << dump[0].toStdString();
    EXPECT_TRUE(dump[2].startsWith("5040\t"));
}

TEST_F(DebuggerWindowTest, StepOverAJsrRunsTheSubroutineAndStopsAfterIt) {
    poke(0x5000, {0xBD, 0x50, 0x10, 0x01}); // JSR $5010; NOP
    poke(0x5010, {0x86, 0x41, 0xC6, 0x42, 0x39});
    cpu.pc = 0x5000;
    open();
    choose(938);
    click(933);
    EXPECT_EQ(boxText(932), "0000"); // the box keeps the breakpoint; the run stops after the call
    EXPECT_TRUE(waitFor([] { return !debugger.running; }));
    EXPECT_EQ(cpu.pc, 0x5003);
    EXPECT_EQ(cpu.a, 0x41);
    EXPECT_EQ(cpu.b, 0x42);
    EXPECT_EQ(boxText(915), "5003");
    EXPECT_TRUE(lines(928).front().startsWith("5003 01"));
}

// The breakpoint list from the window: a write watchpoint added through its box stops a run
// in the Inactive mode after the store, and the window says which instruction wrote what;
// disabled, it lets the run go on. Step out returns to the caller.
TEST_F(DebuggerWindowTest, AWatchpointFromTheListStopsTheRunAndStepOutReturns) {
    // $5000 LDAA #$41; STAA $6000; BRA *
    poke(0x5000, {0x86, 0x41, 0xB7, 0x60, 0x00, 0x20, 0xFE});
    poke(0x6000, {0x00});
    cpu.pc = 0x5000;
    settings.language = 1;
    open();
    breakpoints = BreakpointList{};
    type(957, QStringLiteral("6000:w"));
    click(debuggerAddId);
    EXPECT_EQ(lines(958), QStringList{QStringLiteral("[x] 6000:W")});
    choose(935);
    click(933);
    EXPECT_TRUE(waitFor([] { return !debugger.running; }));
    EXPECT_EQ(cpu.pc, 0x5005);
    const QString said = control<QLabel>(956)->text();
    EXPECT_TRUE(said.contains(QStringLiteral("5002")) && said.contains(QStringLiteral("$00 to $41")))
        << said.toStdString();
    EXPECT_TRUE(
        control<QLabel>(debuggerCyclesId)->text().startsWith(QStringLiteral("Cycles: 6 since the last stop")))
        << control<QLabel>(debuggerCyclesId)->text().toStdString();
    click(debuggerEnableId);
    EXPECT_EQ(lines(958), QStringList{QStringLiteral("[ ] 6000:W")});
    click(debuggerRemoveId);
    EXPECT_TRUE(lines(958).isEmpty());

    // $5010 JSR $5020; NOP. $5020 NOP; RTS: Step out from inside the subroutine.
    poke(0x5010, {0xBD, 0x50, 0x20, 0x01});
    poke(0x5020, {0x01, 0x39});
    cpu.pc = 0x5020;
    cpu.s = 0x7EFE;
    poke(0x7EFF, {0x50, 0x13});
    choose(debuggerStepOutId);
    click(933);
    EXPECT_TRUE(waitFor([] { return !debugger.running; }));
    EXPECT_EQ(cpu.pc, 0x5013);
    breakpoints = BreakpointList{};
}

TEST_F(DebuggerWindowTest, StepOverLsraAndNextStepRunOneInstruction) {
    poke(0x5000, {0x44, 0x4C, 0x01}); // LSRA; INCA; NOP
    cpu.pc = 0x5000;
    cpu.a = 0x82;
    open();
    choose(938);
    click(933);
    EXPECT_TRUE(waitFor([] { return !debugger.running; }));
    EXPECT_EQ(cpu.pc, 0x5001);
    EXPECT_EQ(cpu.a, 0x41);
    choose(937);
    click(933);
    EXPECT_EQ(cpu.pc, 0x5002); // at once, without the timer
    EXPECT_EQ(cpu.a, 0x42);
    EXPECT_EQ(boxText(916), "42");
    EXPECT_TRUE(lines(928).front().startsWith("5002 01"));
}

TEST_F(DebuggerWindowTest, AStaticRunFromTheBreakpointStopsWhenPcComesBack) {
    poke(0x5000, {0x4C, 0x20, 0xFD}); // INCA; BRA $5000
    cpu.pc = 0x5000;
    cpu.a = 0;
    open();
    choose(936);
    type(932, "5000");
    click(933);
    EXPECT_EQ(settings.breakpointAddress, 0x5000);
    EXPECT_TRUE(waitFor([] { return !debugger.running; }));
    EXPECT_EQ(cpu.pc, 0x5000);
    EXPECT_EQ(cpu.a, 1);
    EXPECT_EQ(boxText(916), "01");
}

TEST_F(DebuggerWindowTest, StopAndClosingEndARun) {
    poke(0x5000, {0x4C, 0x20, 0xFD});
    cpu.pc = 0x5000;
    open();
    choose(935);
    click(933);
    EXPECT_TRUE(waitFor([] { return cpu.a >= 10; })); // the run timer runs
    click(934);
    EXPECT_FALSE(debugger.running);
    const std::uint8_t stopped = cpu.a;
    runEvents(250);
    EXPECT_EQ(cpu.a, stopped);

    click(933); // running again; then the window closes under it
    EXPECT_TRUE(debugger.running);
    debuggerWindow()->close();
    settle();
    EXPECT_FALSE(debugger.running);
    EXPECT_EQ(runControl.paused, 0);
    const std::uint8_t closed = cpu.a;
    runControl.paused = true; // the emulation timer moves nothing either
    runEvents(250);
    EXPECT_EQ(cpu.a, closed);
}

TEST_F(DebuggerWindowTest, ModifyAtTheTopOfMemoryWrapsToZero) {
    open();
    EXPECT_EQ(boxText(944), "F000");
    EXPECT_EQ(lines(942).size(), 256);
    EXPECT_TRUE(lines(942).back().startsWith("fff0\t"));
    type(944, "4ffe");
    type(946, "a5");
    click(951);
    EXPECT_EQ(readByte(0x4FFE), 0xA5);
    EXPECT_EQ(boxText(944), "4FFF");
    type(946, "5a");
    click(951);
    EXPECT_EQ(readByte(0x4FFF), 0x5A);
    type(944, "FFFF");
    click(951);
    EXPECT_EQ(boxText(944), "0000");
    EXPECT_EQ(settings.patchAddress, 0);
    EXPECT_TRUE(lines(941).front().startsWith("0000 "));
    type(944, "4FFE");
    click(950); // Refresh
    EXPECT_EQ(boxText(946), "A5");
    EXPECT_TRUE(lines(942).front().startsWith("4ffe\ta5\t5a"));
}

TEST_F(DebuggerWindowTest, LoadsABinaryFileAtThePatchAddress) {
    TempFolder folder;
    const std::string path = (folder.path() / "code.bin").string();
    writeBytes(path, {0x86, 0x41, 0x39});
    open();
    type(944, "5000");
    click(950);
    bool seen = false;
    QTimer driver;
    driver.setSingleShot(true);
    QObject::connect(&driver, &QTimer::timeout, [&] {
        auto* files = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
        if (!files) return;
        seen = true;
        files->selectFile(QString::fromStdString(path));
        static_cast<QDialog*>(files)->accept();
        if (files->isVisible()) files->reject();
    });
    driver.start(0);
    click(952);
    EXPECT_TRUE(seen);
    EXPECT_EQ(readByte(0x5000), 0x86);
    EXPECT_EQ(readByte(0x5002), 0x39);
    EXPECT_EQ(settings.patchAddress, 0x5000);
    EXPECT_EQ(boxText(946), "86");
    EXPECT_TRUE(lines(941).front().startsWith("5000 8641      LDAA  #$41"));
}

TEST_F(DebuggerWindowTest, ADoubleClickCopiesTheSelectedLinesAfterTheQuestion) {
    settings.language = 1;
    open();
    QListWidget* dump = control<QListWidget>(926);
    ASSERT_NE(dump, nullptr);
    for (int row = 0; row < 3; ++row)
        dump->item(row)->setSelected(true);
    std::string expected;
    for (int row = 0; row < 3; ++row) {
        std::string line = formatDumpLine(16 * row);
        for (char& c : line)
            if (c == '\t') c = ' ';
        expected += line + "\r\n";
    }
    QGuiApplication::clipboard()->setText("before");
    const QString cancelled =
        answerNextBox(QMessageBox::Cancel, [&] { emit dump->itemDoubleClicked(dump->item(0)); });
    EXPECT_EQ(cancelled, " Quodlin - Acknowledgment|Copy selected lines to the clipboard ?");
    EXPECT_EQ(QGuiApplication::clipboard()->text(), "before");
    answerNextBox(QMessageBox::Ok, [&] { emit dump->itemDoubleClicked(dump->item(0)); });
    EXPECT_EQ(QGuiApplication::clipboard()->text().toStdString(), expected);

    // The list of start addresses only moves the dump.
    QListWidget* addresses = control<QListWidget>(924);
    QGuiApplication::clipboard()->setText("kept");
    const QString none =
        answerNextBox(QMessageBox::Ok, [&] { emit addresses->itemDoubleClicked(addresses->item(2)); });
    EXPECT_TRUE(none.isEmpty());
    EXPECT_EQ(QGuiApplication::clipboard()->text(), "kept");
}

} // namespace
