// The help window and the two keymap windows under the offscreen platform: the help text
// in both languages, one window per command, the view following the window's size, its text
// wrapped to the width, Escape; the keymap windows' titles and pictures. Also every item of
// the menus, which must each do something.
#include "app/help_window.h"
#include "app/keyboard_window.h"
#include "app/keymap_window.h"
#include "app/main_window.h"
#include "cpu/cpu6803.h"
#include "devices/keyboard.h"
#include "devices/tape_deck.h"
#include "emulator/keyboard_simulation.h"
#include "emulator/media_slots.h"
#include "emulator/power_on.h"
#include "emulator/rewind.h"
#include "emulator/rom_files.h"
#include "emulator/settings.h"
#include "emulator/texts.h"
#include "machine/run_control.h"
#include "tests/desktop/reset_window.h"
#include "tests/temp_folder.h"
#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMenu>
#include <QScrollBar>
#include <QStatusBar>
#include <QTextBlock>
#include <QTextBrowser>
#include <QTextDocument>
#include <QTimer>
#include <functional>
#include <gtest/gtest.h>
#include <map>
#include <memory>
#include <set>

namespace {

struct HelpAndKeymapTest : testing::Test {
    void SetUp() override {
        resetDesktopRecords();
        folder = std::make_unique<TempFolder>();
        window = newResetWindow();
        window->show();
    }
    void TearDown() override {
        for (QWidget* open :
             {helpWindow(), keymapWindow(true), keymapWindow(false), keyboardCustomisationWindow()})
            delete open;
        delete window;
        folder.reset();
    }
    std::unique_ptr<TempFolder> folder;
    MainWindow* window = nullptr;
};

void pressEscape(QWidget* target) {
    QKeyEvent event(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier, 9, 0, 0);
    QApplication::sendEvent(target, &event);
    QApplication::processEvents();
}

TEST_F(HelpAndKeymapTest, TheHelpTextInBothLanguages) {
    for (int language = 0; language < 2; ++language) {
        settings.language = language;
        window->command(helpCommand);
        QWidget* help = helpWindow();
        ASSERT_NE(help, nullptr);
        EXPECT_EQ(help->windowTitle(), language ? " Quodlin - Help" : " Quodlin - Aide");
        auto* view = help->findChild<QTextBrowser*>("helpText");
        ASSERT_NE(view, nullptr);
        EXPECT_TRUE(view->isReadOnly());
        QTextDocument* document = view->document();
        ASSERT_GT(document->blockCount(), 60);
        EXPECT_EQ(document->firstBlock().text(), language ? "Warning" : "Avertissement");
        EXPECT_TRUE(document->firstBlock().charFormat().fontWeight() == QFont::Bold ||
                    document->firstBlock().begin().fragment().charFormat().fontWeight() == QFont::Bold);
        EXPECT_TRUE(document->firstBlock().next().blockFormat().hasProperty(
            QTextFormat::BlockTrailingHorizontalRulerWidth)); // the rule under the title
        const QString text = document->toPlainText();
        EXPECT_TRUE(text.contains(language ? "Import WAV" : "Importer WAV")) << text.toStdString();
        settings.language = 1 - language; // an open window keeps its language
        window->command(helpCommand);     // and a second command opens no second window
        EXPECT_EQ(helpWindow(), help);
        EXPECT_EQ(document->firstBlock().text(), language ? "Warning" : "Avertissement");
        pressEscape(view);
        EXPECT_EQ(helpWindow(), nullptr);
    }
}

TEST_F(HelpAndKeymapTest, TheHelpViewFollowsTheWindowsSize) {
    window->command(helpCommand);
    QWidget* help = helpWindow();
    ASSERT_NE(help, nullptr);
    auto* view = help->findChild<QTextBrowser*>("helpText");
    help->resize(700, 600);
    QApplication::processEvents();
    EXPECT_EQ(view->size(), help->size());
    help->close();
    QApplication::processEvents();
    EXPECT_EQ(helpWindow(), nullptr);
    window->command(helpCommand); // opens again after it was closed
    EXPECT_NE(helpWindow(), nullptr);
}

// The paragraphs wrap to the window's width: at the default size and at a narrow one no
// horizontal scrolling is needed, and the narrow window holds the same text in more lines.
TEST_F(HelpAndKeymapTest, TheHelpReflowsToTheWindowsWidthWithoutHorizontalScrolling) {
    for (int language = 0; language < 2; ++language) {
        settings.language = language;
        window->command(helpCommand);
        QWidget* help = helpWindow();
        ASSERT_NE(help, nullptr);
        auto* view = help->findChild<QTextBrowser*>("helpText");
        ASSERT_NE(view, nullptr);
        QApplication::processEvents();
        EXPECT_EQ(help->size(), QSize(435, 356));
        EXPECT_EQ(view->horizontalScrollBar()->maximum(), 0) << language;
        EXPECT_FALSE(view->horizontalScrollBar()->isVisible()) << language;
        const int wideHeight = view->verticalScrollBar()->maximum();
        help->resize(220, 356);
        QApplication::processEvents();
        EXPECT_EQ(view->horizontalScrollBar()->maximum(), 0) << language;
        EXPECT_FALSE(view->horizontalScrollBar()->isVisible()) << language;
        EXPECT_LE(view->document()->idealWidth(), view->viewport()->width()) << language;
        EXPECT_GT(view->verticalScrollBar()->maximum(), wideHeight + wideHeight / 2) << language;
        help->close();
        QApplication::processEvents();
    }
}

TEST_F(HelpAndKeymapTest, KeymapWindowsTitlesAndPictures) {
    struct Case {
        int command;
        bool alice;
        int language;
        const char* title;
    };
    const Case cases[] = {
        {aliceKeyboardCommand, true, 1, " Alice keyboard"},
        {aliceKeyboardCommand, true, 0, " Clavier Alice"},
        {mc10KeyboardCommand, false, 1, " MC10 keyboard"},
        {mc10KeyboardCommand, false, 0, " Clavier MC10"},
    };
    for (const Case& c : cases) {
        settings.language = c.language;
        window->command(c.command);
        QWidget* keymap = keymapWindow(c.alice);
        ASSERT_NE(keymap, nullptr) << c.title;
        EXPECT_EQ(keymapWindow(!c.alice), nullptr);
        EXPECT_EQ(keymap->windowTitle(), c.title);
        EXPECT_EQ(keymap->size(), QSize(keymapPictureWidth, keymapPictureHeight));
        // The window shows the picture unscaled at its top left.
        EXPECT_EQ(keymap->grab().toImage().convertToFormat(QImage::Format_RGB32),
                  keyboardPicture(c.alice).convertToFormat(QImage::Format_RGB32));
        pressEscape(keymap);
        EXPECT_EQ(keymapWindow(c.alice), nullptr);
    }
}

TEST_F(HelpAndKeymapTest, ThePicturesDifferWhereTheLegendsDiffer) {
    const QImage alice = keyboardPicture(true), mc10 = keyboardPicture(false);
    ASSERT_EQ(alice.size(), QSize(552, 222));
    ASSERT_EQ(mc10.size(), QSize(552, 222));
    // The digit row is the same on both; the Q / A key at the start of the second row is not.
    auto rows = [](const QImage& image, int top, int bottom) {
        return image.copy(0, top, 552, bottom - top);
    };
    EXPECT_EQ(rows(alice, 0, 50), rows(mc10, 0, 50));
    EXPECT_NE(rows(alice, 52, 90), rows(mc10, 52, 90));
    EXPECT_NE(alice, mc10);
}

// Every menu item does something: a window or a dialog opens, or the machine changes.
TEST_F(HelpAndKeymapTest, EveryMenuItemDoesSomething) {
    // What shows that an item acted, checked after it was chosen; a modal window that opened
    // meanwhile is closed and counts as acting for the items that open one.
    bool modalSeen = false;
    std::vector<QWidget*> newWindows; // visible top-level windows that the item opened
    auto opensAModal = [&] { return modalSeen; };
    auto opensAWindow = [&] { return !newWindows.empty(); };
    // The disk items are there on the disk types, the WAV items with a tape in the deck.
    auto enableDisksAndWav = [&] {
        settings.machineType = 6;
        tapeDeck.tapeLoaded = true;
        window->updateMediaMenu();
    };
    const std::map<int, std::pair<std::function<void()>, std::function<bool()>>> checks = {
        {loadTapeCommand, {[] {}, opensAModal}},
        {unloadTapeCommand,
         {[&] {
              tapeDeck.tapeModified = false;
              mediaSlots.tapeFileName = "tape.k7";
              window->updateMediaMenu();
          },
          [] { return mediaSlots.tapeFileName.empty(); }}},
        {loadDisk0Command, {[&] { enableDisksAndWav(); }, opensAModal}},
        {loadDisk1Command, {[&] { enableDisksAndWav(); }, opensAModal}},
        {unloadDisk0Command,
         {[&] {
              mediaSlots.diskFileName[0] = "a.fd";
              window->updateMediaMenu();
          },
          [] { return mediaSlots.diskFileName[0].empty(); }}},
        {unloadDisk1Command,
         {[&] {
              mediaSlots.diskFileName[1] = "b.fd";
              window->updateMediaMenu();
          },
          [] { return mediaSlots.diskFileName[1].empty(); }}},
        {importWavCommand, {[&] { enableDisksAndWav(); }, opensAModal}},
        {exportWavCommand, {[&] { enableDisksAndWav(); }, opensAModal}},
        {settingsCommand, {[] {}, opensAModal}},
        {debuggerCommand, {[] {}, opensAWindow}},
        {tapeUnitCommand, {[] {}, opensAWindow}},
        {screenshotCommand, {[] {}, opensAModal}},
        {snapshotCommand, {[] {}, opensAModal}},
        {restoreCommand, {[] {}, opensAModal}},
        {keyboardSimulationCommand, {[] {}, opensAWindow}},
        {saveListingCommand, {[] {}, opensAModal}},
        {runFileCommand, {[] {}, opensAModal}},
        {loadSymbolsCommand, {[] {}, opensAModal}},
        {recordInputCommand, {[] {}, opensAModal}},
        {playInputCommand, {[] {}, opensAModal}},
        {pauseCommand, {[] { runControl.paused = false; }, [] { return runControl.paused != 0; }}},
        {resetProgramCommand, {[] { cpu.pc = 0x1234; }, [] { return cpu.pc == 0xE000; }}},
        {hardResetCommand, {[] { keyboard.keyMap[0x1E] = 0; }, [] { return keyboard.keyMap[0x1E] == 1; }}},
        {keyboardCommand, {[] {}, [] { return keyboardCustomisationWindow() != nullptr; }}},
        {helpCommand, {[] {}, [] { return helpWindow() != nullptr; }}},
        {aboutCommand, {[] {}, opensAModal}},
        {aliceKeyboardCommand, {[] {}, [] { return keymapWindow(true) != nullptr; }}},
        {mc10KeyboardCommand, {[] {}, [] { return keymapWindow(false) != nullptr; }}},
        {typingWayCommand,
         {[] { settings.typingByCharacter = 0; }, [] { return settings.typingByCharacter == 1; }}},
        {rewindCommand,
         {[] {
              cpu.pc = 0x4321;
              clearRewind();
              noteRewindPoint(); // the state to go back to
              cpu.pc = 0x1234;
          },
          [&] { return cpu.pc == 0x4321 && window->statusBar()->currentMessage() == "-1 s"; }}},
        {fastForwardCommand,
         {[] { runControl.paused = false; },
          [&] {
              return window->fastForwarding() && window->windowTitle().startsWith(QString::fromStdString(
                                                     uiTextWith(textRow::fastForwardTitle, "0")));
          }}},
        {pasteCommand,
         {[] {
              stopSimulation(true);
              QGuiApplication::clipboard()->setText("PRINT 1\n");
          },
          [] { return keyboardSimulation.simulationState != SimulationState::idle; }}},
        {copyScreenTextCommand,
         {[] { QGuiApplication::clipboard()->setText("nothing"); },
          [] { return QGuiApplication::clipboard()->text().count('\n') == 16; }}},
        {exitCommand, {[] {}, [&] { return !window->isVisible(); }}},
    };
    std::vector<int> items;
    for (int position = 0; position < MainWindow::popupCount; ++position)
        for (QAction* item : window->popup(position)->actions())
            if (!item->isSeparator())
                for (int id = 9000; id < 9500; ++id)
                    if (window->action(id) == item) items.push_back(id);
    ASSERT_EQ(items.size(), checks.size());
    items.erase(std::find(items.begin(), items.end(), static_cast<int>(exitCommand)));
    items.push_back(exitCommand); // last, since it closes the window
    for (int id : items) {
        const auto check = checks.find(id);
        ASSERT_NE(check, checks.end()) << "no check for item " << id;
        check->second.first();
        modalSeen = false;
        QTimer closer;
        QObject::connect(&closer, &QTimer::timeout, [&] {
            if (QWidget* modal = QApplication::activeModalWidget()) {
                modalSeen = true;
                modal->close();
            }
        });
        closer.start(5);
        const QWidgetList before = QApplication::topLevelWidgets();
        window->action(id)->trigger();
        QApplication::processEvents();
        closer.stop();
        newWindows.clear();
        for (QWidget* widget : QApplication::topLevelWidgets())
            if (widget->isVisible() && !before.contains(widget)) newWindows.push_back(widget);
        EXPECT_TRUE(check->second.second()) << "item " << id << " did nothing";
        for (QWidget* opened : newWindows)
            opened->close(); // each item starts with no window of the ones before open
        QApplication::processEvents();
    }
}

} // namespace
