// The tape unit dialog under the offscreen platform: the menu command and its title, the
// counter and the file list (a header at 1000 listed 0002 while the counter shows 0001),
// five fast-forwards on a 1000-byte tape, the record box and the status bar, a 20-byte
// tape, an empty deck's placeholder, "begin" on a tape whose file vanished, the refreshes
// after a mount and the settings' Apply, and, on the real MC-10 ROM, a new tape loaded
// through the dialog that takes a CSAVE and gives it back to CLOAD, and an unload in the
// middle of a CSAVE.
#include "app/desktop_startup.h"
#include "app/keyboard_simulation_dialog.h"
#include "app/main_window.h"
#include "app/settings_dialog.h"
#include "app/tape_unit_dialog.h"
#include "cpu/cpu6803.h"
#include "devices/keyboard.h"
#include "devices/tape_deck.h"
#include "emulator/media_slots.h"
#include "emulator/power_on.h"
#include "emulator/program_folder.h"
#include "emulator/rom_files.h"
#include "emulator/settings.h"
#include "emulator/texts.h"
#include "machine/host.h"
#include "machine/run_control.h"
#include "tests/desktop/message_boxes.h"
#include "tests/desktop/reset_window.h"
#include "tests/scoped_locale.h"
#include "tests/temp_folder.h"
#include "video/screen_text.h"
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QDeadlineTimer>
#include <QFileDialog>
#include <QGuiApplication>
#include <QListWidget>
#include <QMessageBox>
#include <QMouseEvent>
#include <QPushButton>
#include <QTimer>
#include <QTreeWidget>
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>

namespace fs = std::filesystem;

namespace {

using Bytes = std::vector<std::uint8_t>;

// A name block at `offset` of a tape of `length` bytes of $55 otherwise.
Bytes tapeWithHeaderAt(std::size_t offset, std::size_t length, const char* name) {
    Bytes image(length, 0x55);
    image[offset - 1] = 0x00;
    const Bytes block = {0x55, 0x3C, 0x00, 0x0F, 0,    0,    0,    0,    0,   0,
                         0,    0,    0x02, 0x00, 0x00, 0x50, 0x00, 0x4F, 0x10};
    std::copy(block.begin(), block.end(), image.begin() + static_cast<long>(offset));
    for (std::size_t k = 0; k < 8; ++k)
        image[offset + 4 + k] = k < std::strlen(name) ? static_cast<std::uint8_t>(name[k]) : ' ';
    return image;
}

template <typename Done> bool runUntil(Done done, int milliseconds = 30000) {
    const QDeadlineTimer deadline(milliseconds);
    while (!done() && !deadline.hasExpired())
        QApplication::processEvents(QEventLoop::AllEvents, 10);
    return done();
}

struct TapeUnitDialogTest : testing::Test {
    void SetUp() override {
        resetDesktopRecords();
        settings.language = 1;
        emulator.programFolder = folder.path().string() + "/";
        window = newResetWindow();
        window->show();
    }
    void TearDown() override { delete window; }

    // Mounts `bytes` as file `name` through the media slot, as a hard reset does.
    void mount(const char* name, const Bytes& bytes) {
        writeBytes(name, bytes);
        splitChosenPath(FileKind::tape, (folder.path() / name).string());
        hardReset();
        ASSERT_TRUE(tapeDeck.tapeLoaded);
    }
    void click(TapeUnitDialog& dialog, int id) {
        qobject_cast<QAbstractButton*>(dialog.control(id))->click();
    }
    QString counter(TapeUnitDialog& dialog) {
        auto* list = qobject_cast<QListWidget*>(dialog.control(853));
        return list->count() ? list->item(0)->text() : QString();
    }
    QString name(TapeUnitDialog& dialog) {
        auto* list = qobject_cast<QListWidget*>(dialog.control(850));
        return list->count() == 1 ? list->item(0)->text() : QString("(%1 lines)").arg(list->count());
    }
    QCheckBox* record(TapeUnitDialog& dialog) { return qobject_cast<QCheckBox*>(dialog.control(852)); }

    TempFolder folder;
    MainWindow* window = nullptr;
};

TEST_F(TapeUnitDialogTest, TheMenuCommandOpensAToolWindowThatLetsTheMachineBeTypedOn) {
    window->command(tapeUnitCommand);
    TapeUnitDialog* dialog = openTapeUnitDialogWindow();
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->windowTitle(), " Quodlin - Tape unit");
    EXPECT_FALSE(dialog->isModal());
    EXPECT_TRUE(dialog->isVisible());
    EXPECT_EQ(dialog->windowType(), Qt::Tool);
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr); // the main window still takes keys
    window->command(tapeUnitCommand);                      // brought to the front, not a second one
    EXPECT_EQ(openTapeUnitDialogWindow(), dialog);

    // A key typed while the tape unit has the focus goes to the machine: A is row 1 of the MC-10's
    // and the Alice's column 1 (scan code 30, X11's 38).
    const auto allUp = [] {
        return std::all_of(keyboard.keyMatrix.begin(), keyboard.keyMatrix.end(),
                           [](std::uint8_t row) { return row == 0xFF; });
    };
    keyboard.keyMatrix.fill(0xFF);
    QKeyEvent press(QEvent::KeyPress, Qt::Key_A, Qt::NoModifier, 38, 0, 0, "a");
    QApplication::sendEvent(dialog, &press);
    EXPECT_FALSE(allUp());
    QKeyEvent release(QEvent::KeyRelease, Qt::Key_A, Qt::NoModifier, 38, 0, 0, "a");
    QApplication::sendEvent(dialog, &release);
    letKeyHoldsPass();
    EXPECT_TRUE(allUp());

    dialog->close();
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(openTapeUnitDialogWindow(), nullptr); // the refreshes do nothing now
    showTapeCounter();
    listTapeFiles();
    showTapeRecordBox();
}

TEST_F(TapeUnitDialogTest, TheOpenWindowFollowsTheDeckLive) {
    Bytes image = tapeWithHeaderAt(100, 600, "ONE");
    const Bytes second = tapeWithHeaderAt(100, 400, "TWO");
    image.insert(image.end(), second.begin(), second.end());
    mount("two.k7", image);
    window->command(tapeUnitCommand);
    TapeUnitDialog* dialog = openTapeUnitDialogWindow();
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->selectedFile(), -1); // the head before the first file
    seekTape(700);                         // as a CLOAD moves it
    EXPECT_EQ(counter(*dialog), "000700");
    EXPECT_EQ(dialog->selectedFile(), 1);
    seekTape(150);
    EXPECT_EQ(dialog->selectedFile(), 0);
    tapeDeck.tapeWriteProtected = false;
    refreshTapeUnit(); // as the settings' Apply or a protected tape's "allow now" asks
    EXPECT_TRUE(record(*dialog)->isChecked());
    dialog->close();
}

TEST_F(TapeUnitDialogTest, ControlsHaveTheirTextsInBothLanguages) {
    for (int language : {0, 1}) {
        settings.language = language;
        TapeUnitDialog dialog;
        auto text = [&](int id) { return qobject_cast<QAbstractButton*>(dialog.control(id))->text(); };
        EXPECT_EQ(dialog.windowTitle(),
                  language ? " Quodlin - Tape unit" : QString::fromUtf8(" Quodlin - Magnétophone"));
        EXPECT_EQ(text(880), language ? "Load .k7" : "Charger .k7");
        EXPECT_EQ(text(881), language ? "Unload .k7" : "Retirer .k7");
        EXPECT_EQ(text(860), "|<");
        EXPECT_EQ(text(861), ">|");
        EXPECT_EQ(text(863), "<<");
        EXPECT_EQ(text(864), ">>");
        EXPECT_EQ(name(dialog), language ? "(no tape)" : "(pas de cassette)");
        EXPECT_TRUE(mediaSlots.tapeFileName.empty());
        EXPECT_EQ(counter(dialog), "000000");
    }
}

TEST_F(TapeUnitDialogTest, TheListingGivesEachFileInWordsAndTheCounterCountsBytes) {
    mount("prog.k7", tapeWithHeaderAt(1000, 1600, "DEMO"));
    TapeUnitDialog dialog;
    EXPECT_EQ(name(dialog), "prog.k7");
    EXPECT_EQ(dialog.fileLines(), QStringList{"001000\tDEMO\tmachine code\t$4F10\t0"});
    seekTape(1000);
    updateStatusBar();
    EXPECT_EQ(counter(dialog), "001000");
    EXPECT_EQ(window->statusPart(1)->text(), "0001/0003");
    click(dialog, 863); // rewind by 512
    EXPECT_EQ(tapeDeck.tapePosition, 488);
    EXPECT_EQ(counter(dialog), "000488");
    click(dialog, 861);
    EXPECT_EQ(tapeDeck.tapePosition, 1600);
    EXPECT_EQ(counter(dialog), "001600");
    click(dialog, 860);
    EXPECT_EQ(counter(dialog), "000000");
    settings.language = 0;
    TapeUnitDialog french;
    EXPECT_EQ(french.fileLines(), QStringList{"001000\tDEMO\tcode machine\t$4F10\t0"});
}

TEST_F(TapeUnitDialogTest, AClickOnAFileWindsTheTapeToItsLeader) {
    Bytes image = tapeWithHeaderAt(100, 600, "ONE");
    const Bytes second = tapeWithHeaderAt(100, 400, "TWO"); // its leader ends at 700
    image.insert(image.end(), second.begin(), second.end());
    mount("two.k7", image);
    TapeUnitDialog dialog;
    dialog.show();
    auto* list = qobject_cast<QTreeWidget*>(dialog.control(851));
    ASSERT_EQ(list->topLevelItemCount(), 2);
    for (const auto& [row, position] : std::vector<std::pair<int, int>>{{1, 700}, {0, 100}}) {
        QTreeWidgetItem* item = list->topLevelItem(row);
        const QRect place = list->visualItemRect(item);
        const QPointF at = place.center();
        const QPointF global = list->viewport()->mapToGlobal(at);
        QMouseEvent press(QEvent::MouseButtonPress, at, global, Qt::LeftButton, Qt::LeftButton, {});
        QApplication::sendEvent(list->viewport(), &press);
        QMouseEvent release(QEvent::MouseButtonRelease, at, global, Qt::LeftButton, Qt::NoButton, {});
        QApplication::sendEvent(list->viewport(), &release);
        EXPECT_EQ(tapeDeck.tapePosition, position) << row;
        EXPECT_EQ(dialog.selectedFile(), row);
    }
}

TEST_F(TapeUnitDialogTest, StopLeavesTheRomNoSignalUntilPlayAndEjectUnloads) {
    mount("deck.k7", Bytes{0x55, 0x3C, 0x00});
    TapeUnitDialog dialog;
    auto* play = qobject_cast<QPushButton*>(dialog.control(865));
    auto* stop = qobject_cast<QPushButton*>(dialog.control(866));
    EXPECT_TRUE(play->isChecked());
    EXPECT_FALSE(stop->isChecked());
    click(dialog, 866);
    EXPECT_TRUE(tapeDeck.tapeStopped);
    EXPECT_TRUE(stop->isChecked());
    EXPECT_FALSE(play->isChecked());
    // The ROM's byte input: the trap stands aside, the ROM's own code reads on, the tape stays.
    cpu.pc = 0xFF14;
    tapeReadTrap();
    EXPECT_EQ(cpu.pc, 0xFF14);
    EXPECT_EQ(tapeDeck.tapePosition, 0);
    click(dialog, 865);
    EXPECT_FALSE(tapeDeck.tapeStopped);
    tapeReadTrap();
    EXPECT_EQ(cpu.a, 0x55);
    EXPECT_EQ(cpu.pc, 0xFF21);
    EXPECT_EQ(tapeDeck.tapePosition, 1);
    click(dialog, 867); // eject
    EXPECT_FALSE(tapeDeck.tapeLoaded);
    EXPECT_EQ(name(dialog), "(no tape)");
}

TEST_F(TapeUnitDialogTest, ATwentyByteTapeListsItsNameBlockCutShort) {
    Bytes twenty = tapeWithHeaderAt(1, 40, "X"); // a name block at 1, cut to 20 bytes
    twenty.resize(20);
    mount("short.k7", twenty);
    TapeUnitDialog dialog;
    EXPECT_EQ(name(dialog), "short.k7");
    EXPECT_EQ(dialog.fileLines(), QStringList{"000001\tX\tmachine code\t$4F10\t0"});
}

TEST_F(TapeUnitDialogTest, TheRecordBoxSetsTheProtectionAndTheStatusBarFollows) {
    mount("rec.k7", Bytes(100, 0x55));
    tapeDeck.tapeWriteProtected = false;
    TapeUnitDialog dialog;
    EXPECT_TRUE(record(dialog)->isChecked());
    record(dialog)->click(); // unchecked
    EXPECT_TRUE(tapeDeck.tapeWriteProtected);
    EXPECT_EQ(window->statusPart(2)->text(), "(R) rec.k7");
    record(dialog)->click();
    EXPECT_FALSE(tapeDeck.tapeWriteProtected);
    EXPECT_EQ(window->statusPart(2)->text(), "(W) rec.k7");
}

TEST_F(TapeUnitDialogTest, TheSettingsApplyAndAMountRefreshTheOpenDialog) {
    mount("one.k7", tapeWithHeaderAt(100, 300, "ONE"));
    TapeUnitDialog dialog;
    dialog.show();
    EXPECT_FALSE(record(dialog)->isChecked());
    {
        SettingsDialog settingsDialog;
        qobject_cast<QAbstractButton*>(settingsDialog.control(636))->click(); // writable
        qobject_cast<QAbstractButton*>(settingsDialog.control(6))->click();
    }
    EXPECT_TRUE(record(dialog)->isChecked());

    writeBytes("two.k7", tapeWithHeaderAt(600, 800, "TWO"));
    splitChosenPath(FileKind::tape, (folder.path() / "two.k7").string());
    hardReset(); // mounts two.k7
    EXPECT_EQ(name(dialog), "two.k7");
    EXPECT_EQ(dialog.fileLines(), QStringList{"000600\tTWO\tmachine code\t$4F10\t0"});

    click(dialog, 881); // unload
    EXPECT_EQ(name(dialog), "(no tape)");
    EXPECT_TRUE(dialog.fileLines().isEmpty());
    EXPECT_FALSE(record(dialog)->isChecked()); // an unload protects the deck
    EXPECT_TRUE(window->statusPart(2)->text().isEmpty());
}

TEST_F(TapeUnitDialogTest, BeginOnATapeWhoseFileVanishedKeepsTheImage) {
    mount("gone.k7", Bytes(2000, 0x55));
    seekTape(1500);
    fs::remove("gone.k7");
    TapeUnitDialog dialog;
    click(dialog, 860);
    EXPECT_EQ(tapeDeck.tapePosition, 0);
    EXPECT_TRUE(tapeDeck.tapeLoaded);
    EXPECT_EQ(tapeDeck.tapeLength, 2000);
    EXPECT_EQ(counter(dialog), "000000");
    EXPECT_EQ(window->statusPart(1)->text(), "0000/0003");
}

// The ROM's byte output with `byte`, then the event loop, where the warnings arrive.
void recordByte(std::uint8_t byte) {
    cpu.a = byte;
    cpu.pc = 0xFD03;
    tapeWriteTrap();
    QApplication::processEvents();
}

TEST_F(TapeUnitDialogTest, ARecordingOnAProtectedTapeSaysHowToAllowItAndAllowsItNow) {
    mount("prot.k7", Bytes(10, 0x55));
    ASSERT_TRUE(tapeDeck.tapeWriteProtected); // an existing tape mounts protected
    EXPECT_EQ(window->statusPart(2)->text(), "(R) prot.k7");
    window->command(tapeUnitCommand);
    TapeUnitDialog* dialog = openTapeUnitDialogWindow();
    ASSERT_NE(dialog, nullptr);
    EXPECT_FALSE(record(*dialog)->isChecked());

    const QString seen = answerNextBox(QMessageBox::Yes, [] { recordByte(0x11); });
    EXPECT_TRUE(seen.contains("prot.k7")) << seen.toStdString();
    EXPECT_TRUE(seen.contains("Tools > Tape unit")) << seen.toStdString();
    EXPECT_TRUE(seen.contains("Options > Settings")) << seen.toStdString();
    EXPECT_FALSE(tapeDeck.tapeWriteProtected);
    EXPECT_TRUE(record(*dialog)->isChecked());
    EXPECT_EQ(window->statusPart(2)->text(), "(W) prot.k7");
    EXPECT_EQ(tapeDeck.tapeLength, 10); // the byte that met the protection was not recorded
    recordByte(0x22);                   // the next is
    EXPECT_EQ(tapeDeck.tapeImage[0], 0x22);
    dialog->close();
}

TEST_F(TapeUnitDialogTest, ANoKeepsTheTapeProtectedAndTheRestOfThatRecordingAsksNothingMore) {
    mount("prot.k7", Bytes(10, 0x55));
    settings.language = 0;
    const QString seen = answerNextBox(QMessageBox::No, [] { recordByte(0x11); });
    EXPECT_TRUE(seen.contains(QString::fromUtf8("Outils > Magnétophone"))) << seen.toStdString();
    EXPECT_TRUE(tapeDeck.tapeWriteProtected);
    EXPECT_EQ(answerNextBox(QMessageBox::No, [] { recordByte(0x12); }), QString());
    EXPECT_EQ(tapeDeck.tapeLength, 10);
    EXPECT_EQ(window->statusPart(2)->text(), "(R) prot.k7");
}

// A tape whose file cannot be written any more (its folder replaced by a file) and that holds
// a recording.
void loseTheTapesFolder(const TempFolder& folder) {
    fs::remove_all(folder.path() / "t");
    std::ofstream(folder.path() / "t") << "x";
}

TEST_F(TapeUnitDialogTest, EjectingATapeThatCannotBeWrittenOffersASaveDialog) {
    fs::create_directory(folder.path() / "t");
    writeBytes("t/lost.k7", {});
    splitChosenPath(FileKind::tape, (folder.path() / "t/lost.k7").string());
    hardReset();
    tapeDeck.tapeWriteProtected = false;
    for (std::uint8_t byte : {1, 2, 3}) {
        cpu.a = byte;
        cpu.pc = 0xFD03;
        tapeWriteTrap();
    }
    loseTheTapesFolder(folder);
    TapeUnitDialog dialog;
    const std::string copy = (folder.path() / "copy.k7").string();
    QString question;
    bool saving = false;
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, [&] {
        QWidget* modal = QApplication::activeModalWidget();
        if (auto* box = qobject_cast<QMessageBox*>(modal)) {
            question = box->text();
            box->findChild<QAbstractButton*>("saveElsewhere")->click();
        } else if (auto* files = qobject_cast<QFileDialog*>(modal)) {
            saving = files->acceptMode() == QFileDialog::AcceptSave;
            files->selectFile(QString::fromStdString(copy));
            QMetaObject::invokeMethod(files, "accept", Qt::QueuedConnection);
        }
    });
    poll.start(5);
    click(dialog, 867); // eject
    poll.stop();
    EXPECT_TRUE(question.contains("lost.k7")) << question.toStdString();
    EXPECT_TRUE(saving); // a Save dialog, not an Open one
    EXPECT_EQ(readBytes("copy.k7"), (Bytes{1, 2, 3}));
    EXPECT_FALSE(tapeDeck.tapeLoaded); // then ejected
    EXPECT_EQ(name(dialog), "(no tape)");
}

TEST_F(TapeUnitDialogTest, KeepLeavesTheTapeInPlaceAndDiscardLetsItGo) {
    fs::create_directory(folder.path() / "t");
    writeBytes("t/lost.k7", {});
    splitChosenPath(FileKind::tape, (folder.path() / "t/lost.k7").string());
    hardReset();
    tapeDeck.tapeWriteProtected = false;
    cpu.a = 7;
    cpu.pc = 0xFD03;
    tapeWriteTrap();
    loseTheTapesFolder(folder);
    TapeUnitDialog dialog;
    for (const char* answer : {"keep", "discard"}) {
        QTimer poll;
        QObject::connect(&poll, &QTimer::timeout, [&] {
            if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget()))
                box->findChild<QAbstractButton*>(answer)->click();
        });
        poll.start(5);
        click(dialog, 881); // unload
        poll.stop();
        EXPECT_EQ(tapeDeck.tapeLoaded, std::string(answer) == "keep") << answer;
    }
}

// --- On the real MC-10 ROM: the user's whole round trip. ---

std::string screenText() {
    std::string text;
    for (const std::string& line : screenLines())
        text += line + '\n';
    return text;
}

void paste(MainWindow* window, const char* text) {
    QGuiApplication::clipboard()->setText(QString::fromLatin1(text));
    openKeyboardSimulationDialog(window);
    for (QWidget* widget : QApplication::topLevelWidgets())
        if (auto* button = widget->findChild<QPushButton*>("simulationClipboard4")) button->click();
}

bool screenShows(const char* text) {
    return screenText().find(text) != std::string::npos;
}

struct RoundTrip : testing::Test {
    void SetUp() override {
        const fs::path mc10 = fs::path(QUODLIN_TEST_ROM_DIR) / "mc10.rom";
        if (!fs::exists(mc10)) GTEST_SKIP() << "no MC-10 ROM at " << mc10;
        fs::copy_file(mc10, "mc10.rom");
        // The first run's About box and any other box or dialog that the test does not drive.
        QObject::connect(&closer, &QTimer::timeout, [this] {
            QWidget* modal = QApplication::activeModalWidget();
            if (auto* box = qobject_cast<QMessageBox*>(modal)) {
                boxes << box->text();
                if (QAbstractButton* yes = box->button(QMessageBox::Yes))
                    yes->click();
                else
                    box->close();
            } else if (auto* files = qobject_cast<QFileDialog*>(modal)) {
                files->selectFile(QString::fromStdString((folder.path() / "new.k7").string()));
                QMetaObject::invokeMethod(files, "accept", Qt::QueuedConnection);
            } else if (modal && !dynamic_cast<TapeUnitDialog*>(modal)) {
                static_cast<QDialog*>(modal)->accept();
            }
        });
        closer.start(5);
        window = startQuodlin();
        ASSERT_TRUE(runUntil([] { return screenShows("OK"); })) << screenText();
        settings.cpuSpeedKHz = 8900; // ten times the clock: the same machine, sooner
    }
    void TearDown() override {
        closer.stop();
        if (window) window->close();
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    // Opens the tape unit dialog from the menu and runs `act` in it once it is open.
    void inTapeUnit(const std::function<void(TapeUnitDialog&)>& act) {
        window->command(tapeUnitCommand);
        TapeUnitDialog* dialog = openTapeUnitDialogWindow();
        ASSERT_NE(dialog, nullptr);
        act(*dialog);
        dialog->close();
    }
    void click(TapeUnitDialog& dialog, int id) {
        qobject_cast<QAbstractButton*>(dialog.control(id))->click();
    }

    ScopedLocale english{"en_US.UTF-8"};
    TempFolder folder;
    QTimer closer;
    QStringList boxes;
    MainWindow* window = nullptr;
};

TEST_F(RoundTrip, ANewTapeLoadedInTheDialogTakesCsaveAndGivesItBackToCload) {
    inTapeUnit([&](TapeUnitDialog& dialog) {
        click(dialog, 880); // the file dialog chooses new.k7, and its creation is confirmed
        ASSERT_TRUE(tapeDeck.tapeLoaded);
        auto* record = qobject_cast<QCheckBox*>(dialog.control(852));
        if (record->isChecked()) record->click(); // whatever it was: off, then on
        record->click();
        EXPECT_TRUE(record->isChecked());
        EXPECT_EQ(window->statusPart(2)->text(), "(W) new.k7");
    });
    ASSERT_FALSE(tapeDeck.tapeWriteProtected);
    paste(window, "10 PRINT \"ROUND TRIP\"\nCSAVE \"A\"\n");
    ASSERT_TRUE(runUntil([] { return fs::file_size("new.k7") > 64 && !tapeDeck.tapeModified; }))
        << screenText();
    const Bytes saved = readBytes("new.k7");
    EXPECT_EQ(Bytes(tapeDeck.tapeImage.begin(), tapeDeck.tapeImage.begin() + tapeDeck.tapeLength), saved);

    inTapeUnit([&](TapeUnitDialog& dialog) {
        ASSERT_EQ(dialog.fileLines().size(), 1);
        EXPECT_TRUE(dialog.fileLines()[0].startsWith("000000\tA\tBASIC\t"))
            << dialog.fileLines()[0].toStdString();
        click(dialog, 860); // rewind to the beginning
        EXPECT_EQ(tapeDeck.tapePosition, 0);
    });
    paste(window, "NEW\nCLOAD\nRUN\n");
    EXPECT_TRUE(runUntil([] { return screenShows("\nROUND TRIP "); })) << screenText();
    EXPECT_EQ(readBytes("new.k7"), saved); // reading wrote nothing
    // No warning came: at most the file dialog's question before it creates new.k7.
    ASSERT_LE(boxes.size(), 1) << boxes.join('\n').toStdString();
    if (!boxes.isEmpty()) {
        EXPECT_TRUE(boxes[0].contains("new.k7")) << boxes[0].toStdString();
    }
}

TEST_F(RoundTrip, UnloadingWhileACsaveRunsKeepsWhatWasRecorded) {
    writeBytes("busy.k7", {});
    tapeDeck.tapeWriteProtected = false;
    splitChosenPath(FileKind::tape, (folder.path() / "busy.k7").string());
    window->command(hardResetCommand);
    ASSERT_TRUE(runUntil([] { return screenShows("OK"); })) << screenText();
    ASSERT_TRUE(tapeDeck.tapeLoaded);
    paste(window, "10 FOR I=1 TO 200:PRINT I:NEXT\n20 REM A LONGER PROGRAM TO SAVE\nCSAVE \"B\"\n");
    settings.cpuSpeedKHz = 890; // the real clock from here: the recording lasts long enough
    ASSERT_TRUE(runUntil([] { return tapeDeck.tapePosition > 40; })) << screenText();
    inTapeUnit([&](TapeUnitDialog& dialog) {
        ASSERT_LT(tapeDeck.tapePosition, 200) << "the recording ended before the unload";
        click(dialog, 881);
    });
    EXPECT_FALSE(tapeDeck.tapeLoaded);
    EXPECT_TRUE(mediaSlots.tapeFileName.empty());
    const std::uintmax_t written = fs::file_size("busy.k7");
    EXPECT_GT(written, 40u); // the bytes recorded before the unload reached the file
    // The ROM goes on saving to an empty deck: nothing more is recorded, nothing breaks.
    EXPECT_TRUE(runUntil([] {
        const std::string text = screenText();
        const std::size_t command = text.find("CSAVE \"B\"");
        return command != std::string::npos && text.find("\nOK ", command) != std::string::npos;
    })) << screenText();
    EXPECT_EQ(fs::file_size("busy.k7"), written);
    EXPECT_TRUE(window->statusPart(1)->text().isEmpty());
}

} // namespace
