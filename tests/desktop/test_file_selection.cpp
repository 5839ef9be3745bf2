// The file dialog under the offscreen platform: the set-up of each kind of file, save
// dialogs for the saving kinds and open dialogs for the others, the path a chosen file
// gives (the slots are the caller's), cancelling, the question asked before a missing file is
// accepted for loading but not for saving, and the one before a saved file replaces another.
#include "app/file_selection.h"
#include "emulator/frontend.h"
#include "emulator/keyboard_simulation.h"
#include "emulator/media_slots.h"
#include "emulator/program_folder.h"
#include "emulator/settings.h"
#include "tests/temp_folder.h"
#include <QApplication>
#include <QDialogButtonBox>
#include <QDir>
#include <QFileDialog>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>
#include <filesystem>
#include <fstream>
#include <functional>
#include <gtest/gtest.h>
#include <optional>
#include <string>
#include <vector>

namespace {

using Strings = std::vector<std::string>;

// Runs chooseFile(kind) and `act` on its dialog once it is shown; the dialog is cancelled
// if `act` leaves it open, so a fault cannot leave the test waiting. `seen` tells whether
// a dialog came up.
std::optional<std::string> chooseWith(FileKind kind, const std::function<void(QFileDialog*)>& act,
                                      bool* seen = nullptr) {
    if (seen) *seen = false;
    QTimer driver;
    driver.setSingleShot(true);
    QObject::connect(&driver, &QTimer::timeout, [&] {
        QWidget* modal = QApplication::activeModalWidget();
        auto* dialog = qobject_cast<QFileDialog*>(modal);
        if (!dialog) {
            if (modal) modal->close();
            return;
        }
        if (seen) *seen = true;
        act(dialog);
        if (dialog->isVisible()) dialog->reject();
    });
    driver.start(0);
    return chooseFile(kind);
}

// Presses the dialog's Open or Save button. A question that comes up is answered with
// `answer` and its text returned; empty when none came.
QString pressAccept(QFileDialog* dialog, QMessageBox::StandardButton answer) {
    QString question;
    QTimer answerer;
    answerer.setSingleShot(true);
    QObject::connect(&answerer, &QTimer::timeout, [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!box) return;
        question = box->text();
        box->button(answer)->click();
    });
    answerer.start(0);
    auto* buttons = dialog->findChild<QDialogButtonBox*>();
    QPushButton* accept = nullptr;
    if (buttons) accept = buttons->button(QDialogButtonBox::Open);
    if (buttons && !accept) accept = buttons->button(QDialogButtonBox::Save);
    if (accept)
        accept->click();
    else
        ADD_FAILURE() << "no Open or Save button";
    return question;
}

// The dialog's Open and Save buttons that are there.
QStringList acceptButtons(QFileDialog* dialog) {
    QStringList names;
    auto* buttons = dialog->findChild<QDialogButtonBox*>();
    if (!buttons) return names;
    if (QPushButton* open = buttons->button(QDialogButtonBox::Open)) names << "Open:" + open->text();
    if (QPushButton* save = buttons->button(QDialogButtonBox::Save)) names << "Save:" + save->text();
    return names;
}

class FileSelectionTest : public testing::Test {
  protected:
    void SetUp() override {
        setDefaultSettings();
        mediaSlots = MediaSlots{};
        keyboardSimulation.simulationFilePath.clear();
        emulator.programFolder = folder.path().string() + "/";
    }
    // A folder under the test folder holding empty files `names`; its path ends with '/'.
    std::string folderWith(const std::string& name, const Strings& names) {
        const auto path = folder.path() / name;
        std::filesystem::create_directories(path);
        for (const std::string& file : names)
            std::ofstream(path / file).put('\n');
        return path.string() + "/";
    }
    static QString q(const std::string& text) { return QString::fromStdString(text); }

    TempFolder folder;
};

TEST_F(FileSelectionTest, SetUpOfEachKind) {
    mediaSlots.tapeFolder = "/tapes/";
    mediaSlots.diskFolder = {"/disks/a/", "/disks/b/"};
    emulator.programFolder = "/quodlin/";
    keyboardSimulation.simulationFilePath = "/texts/listing.txt";
    struct Case {
        FileKind kind;
        Strings filters;
        std::string suffix, startFolder, proposedName;
        bool saving;
    };
    const Case cases[] = {
        {FileKind::tape, {"Tapes (*.k7 *.c10 *.cas)", "All Files (*.*)"}, "k7", "/tapes/", "", false},
        {FileKind::disk0, {"Disk images (*.fd)", "All Files (*.*)"}, "fd", "/disks/a/", "", false},
        {FileKind::disk1, {"Disk images (*.fd)", "All Files (*.*)"}, "fd", "/disks/b/", "", false},
        {FileKind::screenshot,
         {"Bitmap Files (*.bmp)", "PNG Files (*.png)"},
         "bmp",
         "/quodlin/",
         "quodlin.bmp",
         true},
        {FileKind::snapshot,
         {"Quodlin Save File (*.mrx)", "All Files (*.*)"},
         "mrx",
         "/quodlin/",
         "quodlin.mrx",
         true},
        {FileKind::simulationText,
         {"Listings (*.txt)", "All Files (*.*)"},
         "txt",
         "",
         "/texts/listing.txt",
         false},
        {FileKind::binary, {"Binary files (*.bin)", "All Files (*.*)"}, "bin", "", "", false},
        {FileKind::snapshotToRestore,
         {"Quodlin Save File (*.mrx)", "All Files (*.*)"},
         "mrx",
         "/quodlin/",
         "",
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.kind));
        const FileDialogSetup setup = fileDialogSetup(c.kind);
        EXPECT_EQ(setup.filters, c.filters);
        EXPECT_EQ(setup.defaultSuffix, c.suffix);
        EXPECT_EQ(setup.startFolder, c.startFolder);
        EXPECT_EQ(setup.proposedName, c.proposedName);
        EXPECT_EQ(setup.saving, c.saving);
    }
    for (int kind : {0, 9, -1})
        EXPECT_TRUE(fileDialogSetup(static_cast<FileKind>(kind)).filters.empty()) << kind;
}

TEST_F(FileSelectionTest, UnknownKindsOpenNoDialog) {
    for (int kind : {0, 9, -1, 100}) {
        bool seen = true;
        EXPECT_EQ(chooseWith(
                      static_cast<FileKind>(kind), [](QFileDialog*) {}, &seen),
                  std::nullopt)
            << kind;
        EXPECT_FALSE(seen) << kind;
    }
}

TEST_F(FileSelectionTest, AChosenMediaFileIsReturnedAndTheSlotIsLeftToTheCaller) {
    struct Case {
        FileKind kind;
        std::string* slotFolder;
        std::string* slotFileName;
        const char* fileName;
        QStringList shownFilters;
        const char* suffix;
    };
    const Case cases[] = {
        {FileKind::tape,
         &mediaSlots.tapeFolder,
         &mediaSlots.tapeFileName,
         "game.k7",
         {"Tapes (*.k7 *.c10 *.cas)", "All Files (*)"},
         "k7"},
        {FileKind::disk0,
         &mediaSlots.diskFolder[0],
         &mediaSlots.diskFileName[0],
         "system.fd",
         {"Disk images (*.fd)", "All Files (*)"},
         "fd"},
        {FileKind::disk1,
         &mediaSlots.diskFolder[1],
         &mediaSlots.diskFileName[1],
         "work.fd",
         {"Disk images (*.fd)", "All Files (*)"},
         "fd"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.kind));
        const std::string media =
            folderWith("media" + std::to_string(static_cast<int>(c.kind)), {c.fileName, "other.txt"});
        *c.slotFolder = media;
        QString question = "not pressed";
        const std::optional<std::string> result = chooseWith(c.kind, [&](QFileDialog* dialog) {
            EXPECT_EQ(QDir(dialog->directory()).absolutePath(), QDir(q(media)).absolutePath());
            EXPECT_EQ(dialog->nameFilters(), c.shownFilters);
            EXPECT_EQ(dialog->selectedNameFilter(), c.shownFilters.front());
            EXPECT_EQ(dialog->defaultSuffix(), QString::fromLatin1(c.suffix));
            dialog->selectFile(QString::fromLatin1(c.fileName));
            question = pressAccept(dialog, QMessageBox::No);
        });
        EXPECT_TRUE(question.isEmpty()) << question.toStdString(); // the file exists
        EXPECT_EQ(result, media + c.fileName);
        // Mounting, and so the slot, is the caller's business: it may still refuse.
        EXPECT_EQ(*c.slotFileName, "");
        EXPECT_EQ(*c.slotFolder, media);
    }
}

TEST_F(FileSelectionTest, CancellingChangesNeitherThePathNorTheSlots) {
    mediaSlots.tapeFileName = "old.k7";
    mediaSlots.diskFileName = {"old0.fd", "old1.fd"};
    keyboardSimulation.simulationFilePath = "/texts/old.txt";
    for (FileKind kind :
         {FileKind::tape, FileKind::disk0, FileKind::disk1, FileKind::simulationText, FileKind::binary}) {
        bool seen = false;
        EXPECT_EQ(chooseWith(
                      kind, [](QFileDialog* dialog) { dialog->reject(); }, &seen),
                  std::nullopt)
            << static_cast<int>(kind);
        EXPECT_TRUE(seen) << static_cast<int>(kind);
    }
    EXPECT_EQ(mediaSlots.tapeFileName, "old.k7");
    EXPECT_EQ(mediaSlots.diskFileName[0], "old0.fd");
    EXPECT_EQ(mediaSlots.diskFileName[1], "old1.fd");
    EXPECT_EQ(keyboardSimulation.simulationFilePath, "/texts/old.txt");
}

TEST_F(FileSelectionTest, SavingProposesItsNameAndTakesANewOneWithoutAQuestion) {
    struct Case {
        FileKind kind;
        const char* proposed;
        const char* typed;
        const char* saved; // with the default extension added
    };
    const Case cases[] = {
        {FileKind::screenshot, "quodlin.bmp", "picture", "picture.bmp"},
        {FileKind::snapshot, "quodlin.mrx", "state", "state.mrx"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.kind));
        QString question = "not pressed";
        const std::optional<std::string> result = chooseWith(c.kind, [&](QFileDialog* dialog) {
            EXPECT_EQ(QDir(dialog->directory()).absolutePath(),
                      QDir(q(emulator.programFolder)).absolutePath());
            ASSERT_FALSE(dialog->selectedFiles().isEmpty());
            EXPECT_EQ(dialog->selectedFiles().front(), q(emulator.programFolder + c.proposed));
            dialog->selectFile(QString::fromLatin1(c.typed));
            question = pressAccept(dialog, QMessageBox::No);
        });
        EXPECT_TRUE(question.isEmpty()) << question.toStdString();
        EXPECT_EQ(result, emulator.programFolder + c.saved);
        EXPECT_FALSE(std::filesystem::exists(emulator.programFolder + c.saved)); // the caller writes it
    }
}

TEST_F(FileSelectionTest, SavingKindsOpenASaveDialogAndTheOthersAnOpenDialog) {
    struct Case {
        FileKind kind;
        QFileDialog::AcceptMode mode;
        const char* title;
        const char* button;
    };
    const Case cases[] = {
        {FileKind::tape, QFileDialog::AcceptOpen, "Open", "Open:&Open"},
        {FileKind::disk0, QFileDialog::AcceptOpen, "Open", "Open:&Open"},
        {FileKind::disk1, QFileDialog::AcceptOpen, "Open", "Open:&Open"},
        {FileKind::screenshot, QFileDialog::AcceptSave, "Save As", "Save:&Save"},
        {FileKind::snapshot, QFileDialog::AcceptSave, "Save As", "Save:&Save"},
        {FileKind::simulationText, QFileDialog::AcceptOpen, "Open", "Open:&Open"},
        {FileKind::binary, QFileDialog::AcceptOpen, "Open", "Open:&Open"},
        {FileKind::snapshotToRestore, QFileDialog::AcceptOpen, "Open", "Open:&Open"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.kind));
        bool seen = false;
        chooseWith(
            c.kind,
            [&](QFileDialog* dialog) {
                EXPECT_EQ(dialog->acceptMode(), c.mode);
                EXPECT_EQ(dialog->windowTitle(), QString::fromLatin1(c.title));
                EXPECT_EQ(acceptButtons(dialog), QStringList{QString::fromLatin1(c.button)});
                // A new name can be typed in every kind but a snapshot to restore.
                EXPECT_EQ(dialog->fileMode(), c.kind == FileKind::snapshotToRestore
                                                  ? QFileDialog::ExistingFile
                                                  : QFileDialog::AnyFile);
                EXPECT_FALSE(dialog->testOption(QFileDialog::DontConfirmOverwrite));
            },
            &seen);
        EXPECT_TRUE(seen);
    }
}

TEST_F(FileSelectionTest, SavingOverAFileThatExistsAsksFirst) {
    struct Case {
        FileKind kind;
        const char* existing;
    };
    const Case cases[] = {{FileKind::screenshot, "quodlin.bmp"}, {FileKind::snapshot, "quodlin.mrx"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.kind));
        std::ofstream(emulator.programFolder + c.existing).put('\n');
        QString refused, accepted;
        bool stayedOpen = false;
        const std::optional<std::string> result = chooseWith(c.kind, [&](QFileDialog* dialog) {
            refused = pressAccept(dialog, QMessageBox::No); // the proposed name, which exists
            stayedOpen = dialog->isVisible();
            accepted = pressAccept(dialog, QMessageBox::Yes);
        });
        EXPECT_TRUE(refused.contains(QString::fromLatin1(c.existing))) << refused.toStdString();
        EXPECT_TRUE(refused.contains(QStringLiteral("already exists"))) << refused.toStdString();
        EXPECT_TRUE(stayedOpen);
        EXPECT_EQ(accepted, refused);
        EXPECT_EQ(result, emulator.programFolder + c.existing);
    }
}

TEST_F(FileSelectionTest, LoadingAMissingFileAsksFirstInTheCurrentLanguage) {
    struct Case {
        FileKind kind;
        int language;
        const char* created;
        const char* questionWord;
    };
    const Case cases[] = {
        {FileKind::tape, 0, "fresh.k7", "créer"},
        {FileKind::disk1, 1, "fresh.fd", "create"},
        {FileKind::simulationText, 1, "fresh.txt", "create"},
        {FileKind::binary, 0, "fresh.bin", "créer"},
    };
    const std::string start = folderWith("start", {});
    mediaSlots.tapeFolder = mediaSlots.diskFolder[1] = start;
    keyboardSimulation.simulationFilePath = start + "listing.txt";
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.kind));
        settings.language = c.language;
        QString refused, accepted;
        bool stayedOpen = false;
        const std::optional<std::string> result = chooseWith(c.kind, [&](QFileDialog* dialog) {
            dialog->setDirectory(q(start));
            dialog->selectFile(QStringLiteral("fresh"));
            refused = pressAccept(dialog, QMessageBox::No);
            stayedOpen = dialog->isVisible();
            accepted = pressAccept(dialog, QMessageBox::Yes);
        });
        EXPECT_TRUE(refused.contains(QString::fromLatin1(c.created))) << refused.toStdString();
        EXPECT_TRUE(refused.contains(QString::fromUtf8(c.questionWord))) << refused.toStdString();
        EXPECT_TRUE(stayedOpen);
        EXPECT_EQ(accepted, refused);
        EXPECT_EQ(result, start + c.created);
    }
    EXPECT_EQ(mediaSlots.tapeFileName, ""); // the callers mount what was chosen
    EXPECT_EQ(keyboardSimulation.simulationFilePath, start + "listing.txt");
}

TEST_F(FileSelectionTest, TheSimulationTextStartsFromTheCurrentFile) {
    const std::string texts = folderWith("texts", {"listing.txt", "other.txt"});
    keyboardSimulation.simulationFilePath = texts + "listing.txt";
    const std::optional<std::string> result = chooseWith(FileKind::simulationText, [&](QFileDialog* dialog) {
        EXPECT_EQ(QDir(dialog->directory()).absolutePath(), QDir(q(texts)).absolutePath());
        ASSERT_FALSE(dialog->selectedFiles().isEmpty());
        EXPECT_EQ(dialog->selectedFiles().front(), q(texts + "listing.txt"));
        dialog->selectFile(QStringLiteral("other.txt"));
        pressAccept(dialog, QMessageBox::No);
    });
    EXPECT_EQ(result, texts + "other.txt");
}

} // namespace
