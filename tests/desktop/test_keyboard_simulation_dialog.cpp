// The keyboard simulation dialog under the offscreen platform: the commands it greys while
// open, one dialog at a time, its texts in both languages, the refresh choice, sending a
// text file or the clipboard, the file dialog behind "Browse...", and closing during a feed.
#include "app/keyboard_simulation_dialog.h"
#include "app/main_window.h"
#include "emulator/emulation_tick.h"
#include "emulator/frontend.h"
#include "emulator/keyboard_simulation.h"
#include "emulator/media_slots.h"
#include "emulator/power_on.h"
#include "emulator/rom_files.h"
#include "emulator/settings.h"
#include "emulator/texts.h"
#include "machine/run_control.h"
#include "machine/slice.h"
#include "tests/desktop/reset_window.h"
#include "tests/temp_folder.h"
#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QDialog>
#include <QFileDialog>
#include <QGroupBox>
#include <QImage>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QMimeData>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

using Bytes = std::vector<std::uint8_t>;

// The loaded text as it should be: `bytes` and the closing zero.
Bytes loaded(const std::string& bytes) {
    Bytes text(bytes.begin(), bytes.end());
    text.push_back(0);
    return text;
}

void sendKey(QWidget* target, int qtKey) {
    QKeyEvent press(QEvent::KeyPress, qtKey, Qt::NoModifier);
    QApplication::sendEvent(target, &press);
}

// A main window over the free firmware, an idle simulation and an empty clipboard.
struct SimulationDialogTest : testing::Test {
    void SetUp() override {
        resetDesktopRecords();
        keyboardSimulation = KeyboardSimulation{};
        keyboardSimulation.charsPerTick = 1;
        window = newResetWindow();
        window->show();
        QGuiApplication::clipboard()->clear();
    }
    void TearDown() override {
        delete window; // an open dialog goes with it
        QGuiApplication::clipboard()->clear();
    }

    QDialog* dialog() const {
        return window->findChild<QDialog*>(QStringLiteral("keyboardSimulationDialog"));
    }
    template <typename Widget> Widget* control(const char* name) const {
        QDialog* open = dialog();
        Widget* widget = open ? open->findChild<Widget*>(QString::fromLatin1(name)) : nullptr;
        if (!widget) ADD_FAILURE() << "no control " << name;
        return widget;
    }
    void click(const char* name) const {
        if (QPushButton* button = control<QPushButton>(name)) button->click();
    }
    // Clicks `name` and closes the message box it opens; the box's text, empty without one.
    QString clickClosingTheBox(const char* name) const {
        QString shown;
        QTimer answerer;
        answerer.setSingleShot(true);
        QObject::connect(&answerer, &QTimer::timeout, [&] {
            if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
                shown = box->text();
                box->accept();
            }
        });
        answerer.start(0);
        click(name);
        return shown;
    }
    // Runs the deletion that closing the dialog asked for.
    static void settle() { QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); }
    int openDialogs() const { return static_cast<int>(window->findChildren<QDialog*>().size()); }

    MainWindow* window = nullptr;
};

TEST_F(SimulationDialogTest, GreysSettingsAndKeyboardWhileOpenHowEverItCloses) {
    const struct {
        const char* way;
        std::function<void(QDialog*)> close;
    } ways[] = {
        {"quit button", [](QDialog* open) { open->findChild<QPushButton*>("simulationQuit2")->click(); }},
        {"escape in the path",
         [](QDialog* open) { sendKey(open->findChild<QLineEdit*>("simulationPath752"), Qt::Key_Escape); }},
        {"close box", [](QDialog* open) { open->close(); }},
    };
    for (const auto& way : ways) {
        SCOPED_TRACE(way.way);
        openKeyboardSimulationDialog(window);
        ASSERT_NE(dialog(), nullptr);
        EXPECT_TRUE(dialog()->isVisible());
        EXPECT_FALSE(dialog()->isModal());
        EXPECT_FALSE(window->action(settingsCommand)->isEnabled());
        EXPECT_FALSE(window->action(keyboardCommand)->isEnabled());
        EXPECT_TRUE(window->action(keyboardSimulationCommand)->isEnabled());
        EXPECT_TRUE(window->action(debuggerCommand)->isEnabled());

        way.close(dialog());
        EXPECT_TRUE(window->action(settingsCommand)->isEnabled());
        EXPECT_TRUE(window->action(keyboardCommand)->isEnabled());
        settle();
        EXPECT_EQ(dialog(), nullptr); // deleted, and opened afresh by the next round
    }
}

TEST_F(SimulationDialogTest, OneDialogAtATime) {
    openKeyboardSimulationDialog(window);
    QDialog* first = dialog();
    ASSERT_NE(first, nullptr);
    control<QRadioButton>("simulationRefresh754")->click();
    openKeyboardSimulationDialog(window); // raises the open one, which keeps its state
    EXPECT_EQ(openDialogs(), 1);
    EXPECT_EQ(dialog(), first);
    EXPECT_TRUE(control<QRadioButton>("simulationRefresh754")->isChecked());
    EXPECT_EQ(keyboardSimulation.charsPerTick, 1);

    first->close();
    openKeyboardSimulationDialog(window); // closing frees the place at once, before the deletion
    settle();
    EXPECT_EQ(openDialogs(), 1);
    EXPECT_TRUE(control<QRadioButton>("simulationFaster755")->isChecked());
    EXPECT_FALSE(window->action(settingsCommand)->isEnabled());
}

TEST_F(SimulationDialogTest, TextsInTheCurrentLanguage) {
    struct Texts {
        int language;
        const char *caption, *group, *browse, *help, *refresh, *faster, *quit, *clipboard, *file;
    };
    const Texts cases[] = {
        {0, " Quodlin - Simulation du clavier", "Fichier texte à envoyer", "Parcourir...",
         "Deux méthodes de simulation du clavier sont possibles :\n- Copier un texte dans le presse-papier "
         "et "
         "cliquer sur \"Simuler avec le presse-papier\".\n- Sélectionner un fichier texte dans le cadre "
         "ci-dessus et cliquer sur \"Simuler avec le fichier texte\".",
         "Rafraîchissement de l'écran après chaque caractère", "Après chaque ligne (plus rapide)",
         "Abandonner", "Simuler avec le presse-papier", "Simuler avec le fichier texte"},
        {1, " Quodlin - Keyboard simulation", "Text file to send", "Browse...",
         "Two keyboard simulation ways are available :\n- Copy some text to the clipboard and click "
         "'Simulate "
         "with the clipboard'.\n- Select a text file in the box above and click 'Simulate with the text "
         "file'.",
         "Refresh display after every keystroke", "After every new line (faster)", "Quit",
         "Simulate with the clipboard", "Simulate with the text file"},
    };
    for (const Texts& c : cases) {
        SCOPED_TRACE(c.language);
        settings.language = c.language;
        openKeyboardSimulationDialog(window);
        ASSERT_NE(dialog(), nullptr);
        auto is = [](const QString& shown, const char* expected) {
            EXPECT_EQ(shown.toStdString(), expected);
        };
        is(dialog()->windowTitle(), c.caption);
        is(control<QGroupBox>("simulationGroup750")->title(), c.group);
        is(control<QPushButton>("simulationBrowse751")->text(), c.browse);
        is(control<QLabel>("simulationHelp753")->text(), c.help);
        is(control<QRadioButton>("simulationRefresh754")->text(), c.refresh);
        is(control<QRadioButton>("simulationFaster755")->text(), c.faster);
        is(control<QPushButton>("simulationQuit2")->text(), c.quit);
        is(control<QPushButton>("simulationClipboard4")->text(), c.clipboard);
        is(control<QPushButton>("simulationFile1")->text(), c.file);
        EXPECT_TRUE(control<QPushButton>("simulationFile1")->isDefault());
        dialog()->close();
        settle();
    }
}

TEST_F(SimulationDialogTest, StartsWithWholeLinesAndTheRadioButtonsSetTheRate) {
    keyboardSimulation.simulationFilePath = "/texts/listing.txt";
    openKeyboardSimulationDialog(window);
    QRadioButton* everyKey = control<QRadioButton>("simulationRefresh754");
    QRadioButton* everyLine = control<QRadioButton>("simulationFaster755");
    ASSERT_TRUE(everyKey && everyLine);
    EXPECT_TRUE(everyLine->isChecked());
    EXPECT_FALSE(everyKey->isChecked());
    EXPECT_EQ(keyboardSimulation.charsPerTick, 256);
    EXPECT_EQ(control<QLineEdit>("simulationPath752")->text(), "/texts/listing.txt");

    everyKey->click();
    EXPECT_EQ(keyboardSimulation.charsPerTick, 1);
    EXPECT_FALSE(everyLine->isChecked());
    everyLine->click();
    EXPECT_EQ(keyboardSimulation.charsPerTick, 256);
    EXPECT_EQ(keyboardSimulation.simulationState, SimulationState::idle); // choosing the rate sends nothing
}

TEST_F(SimulationDialogTest, TheTextFileButtonSendsTheFileNamedInTheEditBox) {
    TempFolder folder;
    const std::string listing = (folder.path() / "listing.txt").string();
    writeBytes(listing, {'1', '0', ' ', 'P', 'R', 'I', 'N', 'T', ' ', '1', '\r', '\n'});
    openKeyboardSimulationDialog(window);
    QLineEdit* path = control<QLineEdit>("simulationPath752");
    ASSERT_NE(path, nullptr);

    path->setText(QString::fromStdString(listing));
    click("simulationFile1");
    EXPECT_EQ(keyboardSimulation.simulationFilePath, listing);
    EXPECT_EQ(keyboardSimulation.simulationText, loaded("10 PRINT 1\r\n"));
    EXPECT_EQ(keyboardSimulation.simulationReadPos, 0u);
    EXPECT_EQ(keyboardSimulation.simulationState, SimulationState::waitingForTick);

    // Enter in the edit box presses the same default button.
    keyboardSimulation = KeyboardSimulation{};
    sendKey(path, Qt::Key_Return);
    EXPECT_EQ(keyboardSimulation.simulationText, loaded("10 PRINT 1\r\n"));
    EXPECT_EQ(keyboardSimulation.simulationState, SimulationState::waitingForTick);
    EXPECT_TRUE(dialog()->isVisible());
}

TEST_F(SimulationDialogTest, AFileThatCannotBeTypedIsNamedInABoxAndChangesNothing) {
    TempFolder folder;
    writeBytes("big.txt", Bytes(2 * 1024 * 1024, 'A'));
    std::filesystem::create_directory("folder.txt");
    const struct {
        std::string path;
        const char* reason;
    } cases[] = {
        {(folder.path() / "missing.txt").string(), "cannot be found"},
        {(folder.path() / "folder.txt").string(), "is not a regular file"},
        {"/dev/zero", "is not a regular file"},
        {(folder.path() / "big.txt").string(), "is larger than 1 MiB"},
    };
    settings.language = 1;
    openKeyboardSimulationDialog(window);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        startSimulationText({'O', 'L', 'D'});
        control<QLineEdit>("simulationPath752")->setText(QString::fromStdString(c.path));
        const QString shown = clickClosingTheBox("simulationFile1");
        EXPECT_EQ(shown.toStdString(), "The text file " + c.path + " " + c.reason + ".");
        EXPECT_EQ(keyboardSimulation.simulationFilePath, c.path);
        EXPECT_EQ(keyboardSimulation.simulationText, loaded("OLD")); // the feed goes on
        EXPECT_EQ(keyboardSimulation.simulationState, SimulationState::waitingForTick);
    }
}

TEST_F(SimulationDialogTest, TheEditBoxGivesAtMostTheLongestPath) {
    openKeyboardSimulationDialog(window);
    const std::string longPath = "/" + std::string(300, 'a');
    control<QLineEdit>("simulationPath752")->setText(QString::fromStdString(longPath));
    clickClosingTheBox("simulationFile1"); // no such file
    EXPECT_EQ(keyboardSimulation.simulationFilePath, longPath.substr(0, maxPathLength));
}

TEST_F(SimulationDialogTest, BrowseShowsTheChosenFileAndCancellingKeepsTheEditBox) {
    TempFolder folder;
    const std::string chosen = (folder.path() / "chosen.txt").string();
    writeBytes(chosen, {'R', 'U', 'N', '\r'});
    openKeyboardSimulationDialog(window);
    QLineEdit* path = control<QLineEdit>("simulationPath752");
    ASSERT_NE(path, nullptr);
    path->setText("typed.txt");

    // Answers the file dialog once it is up: picks `name`, or cancels when it is empty.
    auto browseAnswering = [&](const QString& name) {
        bool seen = false;
        QTimer driver;
        driver.setSingleShot(true);
        QObject::connect(&driver, &QTimer::timeout, [&] {
            QWidget* modal = QApplication::activeModalWidget();
            auto* files = qobject_cast<QFileDialog*>(modal);
            if (!files) {
                if (modal) modal->close();
                return;
            }
            seen = true;
            if (name.isEmpty()) {
                files->reject();
                return;
            }
            files->selectFile(name);
            static_cast<QDialog*>(files)->accept(); // the file dialog checks the name first
            if (files->isVisible()) files->reject();
        });
        driver.start(0);
        click("simulationBrowse751");
        return seen;
    };

    EXPECT_TRUE(browseAnswering(QString()));
    EXPECT_EQ(path->text(), "typed.txt");
    EXPECT_EQ(keyboardSimulation.simulationFilePath, "");

    EXPECT_TRUE(browseAnswering(QString::fromStdString(chosen)));
    EXPECT_EQ(path->text().toStdString(), chosen);
    EXPECT_EQ(keyboardSimulation.simulationFilePath, chosen);
    EXPECT_EQ(keyboardSimulation.simulationState, SimulationState::idle); // browsing sends nothing yet
}

TEST_F(SimulationDialogTest, TheClipboardButtonSendsTheClipboardsTextAsLatin1) {
    struct Case {
        const char* name;
        QString clipboard;
        std::string bytes;
    };
    const Case cases[] = {
        {"a line feed alone ends a line", QStringLiteral("AB\nC"), "AB\rC"},
        {"lines already ended by CR LF", QStringLiteral("10 PRINT 1\r\nRUN\r\n"), "10 PRINT 1\r\nRUN\r\n"},
        {"a carriage return alone", QStringLiteral("A\rB"), "A\rB"},
        {"Latin-1 letters are single bytes", QString::fromUtf8("é\u00FF"), "\xE9\xFF"},
        {"the euro sign is outside Latin-1", QString::fromUtf8("€"), "?"},
        {"one mark for a character beyond 16 bits", QString::fromUtf8("x\U0001F600y"), "x?y"},
        {"a zero character becomes a space", QString(QChar(u'A')) + QChar(0) + QChar(u'B'), "A B"},
    };
    openKeyboardSimulationDialog(window);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        keyboardSimulation.simulationState = SimulationState::idle;
        QGuiApplication::clipboard()->setText(c.clipboard);
        click("simulationClipboard4");
        EXPECT_EQ(keyboardSimulation.simulationText, loaded(c.bytes));
        EXPECT_EQ(keyboardSimulation.simulationReadPos, 0u);
        EXPECT_EQ(keyboardSimulation.simulationState, SimulationState::waitingForTick);
    }
}

TEST_F(SimulationDialogTest, AClipboardWithoutTextSendsNothing) {
    const struct {
        const char* name;
        std::function<void()> fill;
    } cases[] = {
        {"cleared", [] { QGuiApplication::clipboard()->clear(); }},
        {"empty text", [] { QGuiApplication::clipboard()->setText(QString()); }},
        {"only a picture",
         [] {
             auto* data = new QMimeData;
             QImage picture(8, 8, QImage::Format_RGB32);
             picture.fill(Qt::red);
             data->setImageData(picture);
             QGuiApplication::clipboard()->setMimeData(data);
         }},
    };
    openKeyboardSimulationDialog(window);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        startSimulationText({'O', 'L', 'D'});
        c.fill();
        click("simulationClipboard4");
        EXPECT_TRUE(keyboardSimulation.simulationText.empty());
        EXPECT_EQ(keyboardSimulation.simulationState, SimulationState::waitingForTick);
        emulationTick();
        EXPECT_EQ(keyboardSimulation.simulationState, SimulationState::idle);
    }
}

TEST_F(SimulationDialogTest, ClosingDuringAFeedStopsIt) {
    openKeyboardSimulationDialog(window);
    QGuiApplication::clipboard()->setText(QStringLiteral("10 PRINT 1\nRUN\n"));
    click("simulationClipboard4");
    // One tick sends the first line; the rest of the text waits.
    emulationTick();
    ASSERT_EQ(keyboardSimulation.simulationState, SimulationState::waitingForTick);
    ASSERT_FALSE(keyboardSimulation.simulationText.empty());

    click("simulationQuit2");
    EXPECT_EQ(keyboardSimulation.simulationState, SimulationState::idle);
    EXPECT_TRUE(keyboardSimulation.simulationText.empty());
}

TEST_F(SimulationDialogTest, AWindowDeletedWithTheDialogOpenStopsTheFeed) {
    openKeyboardSimulationDialog(window);
    startSimulationText({'R', 'U', 'N', '\r'});
    delete window;
    window = nullptr;
    EXPECT_EQ(keyboardSimulation.simulationState, SimulationState::idle);
    EXPECT_TRUE(keyboardSimulation.simulationText.empty());
    window = new MainWindow(); // and a new window can open a new dialog
    openKeyboardSimulationDialog(window);
    EXPECT_NE(dialog(), nullptr);
    EXPECT_FALSE(window->action(settingsCommand)->isEnabled());
}

} // namespace
