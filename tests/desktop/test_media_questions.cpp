// The desktop program's questions about the media files: a disk path that a snapshot brought
// is written only after a Yes to a box that names it; a disk that cannot be written at the
// exit is saved elsewhere, discarded, or keeps the program running; a disk file changed by
// another program is not overwritten without a box that offers overwrite, save as and
// discard.
#include "app/main_window.h"
#include "devices/disk_drive.h"
#include "emulator/disk_files.h"
#include "emulator/media_slots.h"
#include "emulator/power_on.h"
#include "emulator/program_folder.h"
#include "emulator/settings.h"
#include "emulator/snapshot.h"
#include "emulator/texts.h"
#include "tests/desktop/reset_window.h"
#include "tests/temp_folder.h"
#include <QAbstractButton>
#include <QApplication>
#include <QMessageBox>
#include <QTimer>
#include <filesystem>
#include <gtest/gtest.h>
#include <vector>

namespace fs = std::filesystem;

namespace {

using Bytes = std::vector<std::uint8_t>;

const Bytes userNotes = {'m', 'y', ' ', 'n', 'o', 't', 'e', 's', '\n'};

// What one box showed: its text and the texts of its buttons.
struct BoxSeen {
    QString text;
    QStringList buttons;
};

// Runs `act`; the message boxes that open meanwhile are answered in turn with `answers`.
std::vector<BoxSeen> answerBoxes(const std::vector<QMessageBox::StandardButton>& answers,
                                 const std::function<void()>& act) {
    std::vector<BoxSeen> seen;
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!box || !box->isVisible() || box->property("answered").toBool()) return;
        box->setProperty("answered", true);
        BoxSeen one{box->text(), {}};
        for (QAbstractButton* button : box->buttons())
            one.buttons << button->text();
        one.buttons.sort(); // the platform's style decides their order
        seen.push_back(one);
        const std::size_t turn = seen.size() - 1;
        if (turn < answers.size() && box->button(answers[turn]))
            box->button(answers[turn])->click();
        else
            box->reject();
    });
    poll.start(5);
    act();
    poll.stop();
    return seen;
}

struct MediaQuestions : testing::Test {
    void SetUp() override {
        resetDesktopRecords();
        emulator.programFolder = folder.path().string() + "/";
        settings.language = 1;
        settings.machineType = 6;
        window = newResetWindow();
        window->show();
        writeByte(0x14, 0x40);
    }
    void TearDown() override { delete window; }

    std::string pathOf(const std::string& name) const { return (folder.path() / name).string(); }

    // The machine writes a sector of `value` bytes on track 3, side 0, sector 2 of drive 0.
    static void writeSector(std::uint8_t value) {
        for (int n = 0; n < 512; ++n)
            writeByte(static_cast<std::uint16_t>(0x6000 + n), value);
        const std::uint8_t block[] = {3, 0, 3, 2, 0x60, 0x00};
        for (int n = 0; n < 6; ++n)
            writeByte(static_cast<std::uint16_t>(0xBDC0 + n), block[n]);
        diskCommandTrap();
    }

    // A snapshot made elsewhere, restored: drive 0 names v/notes.txt, changed, and that file
    // holds the user's notes.
    void restoreStrangersSnapshot() {
        fs::create_directories(folder.path() / "v");
        mediaSlots.diskFolder[0] = pathOf("v") + "/";
        mediaSlots.diskFileName[0] = "notes.txt";
        diskDrives[0].diskInserted = diskDrives[0].diskModified = true;
        diskDrives[0].diskImage.fill(0xAA);
        ASSERT_TRUE(saveSnapshot(pathOf("evil.mrx")));
        unloadDisk(0);
        writeBytes(pathOf("v/notes.txt"), userNotes);
        ASSERT_EQ(restoreSnapshot(pathOf("evil.mrx")), SnapshotResult::restored);
    }

    TempFolder folder;
    MainWindow* window = nullptr;
};

TEST_F(MediaQuestions, AStrangersDiskPathIsWrittenOnlyAfterAYesToABoxNamingIt) {
    ASSERT_NO_FATAL_FAILURE(restoreStrangersSnapshot());

    // File > Exit: No to the write, then the choices; Cancel keeps the program running.
    const std::string notes = pathOf("v/notes.txt");
    std::vector<BoxSeen> seen = answerBoxes({QMessageBox::No, QMessageBox::Cancel}, [&] { window->close(); });
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_EQ(seen[0].text.toStdString(), uiTextWith(textRow::confirmRestoredDiskWriteBack, notes));
    EXPECT_EQ(seen[1].text.toStdString(), uiTextWith(textRow::imageUnwritten, notes));
    EXPECT_EQ(seen[1].buttons, (QStringList{"Cancel", "Discard", "Save as..."}));
    EXPECT_TRUE(window->isVisible());
    EXPECT_EQ(readBytes(notes), userNotes);

    // Again: No, then Discard: the program ends and the file is as it was.
    seen = answerBoxes({QMessageBox::No, QMessageBox::Discard}, [&] { window->close(); });
    EXPECT_EQ(seen.size(), 2u);
    EXPECT_FALSE(window->isVisible());
    EXPECT_EQ(readBytes(notes), userNotes);
}

TEST_F(MediaQuestions, AYesLetsTheRestoredImageReachItsFile) {
    ASSERT_NO_FATAL_FAILURE(restoreStrangersSnapshot());
    const std::vector<BoxSeen> seen = answerBoxes({QMessageBox::Yes}, [&] { window->close(); });
    EXPECT_EQ(seen.size(), 1u);
    EXPECT_EQ(readBytes(pathOf("v/notes.txt")), Bytes(diskImageSize, 0xAA));
}

TEST_F(MediaQuestions, AFileChangedByAnotherProgramIsOverwrittenOnlyWhenTheUserSaysSo) {
    writeBytes(pathOf("a.fd"), Bytes(diskImageSize, 0));
    diskDrives[0].diskWriteProtected = false;
    splitChosenPath(FileKind::disk0, pathOf("a.fd"));
    mountDisk(0, DiskMount::slotFile);
    writeSector(0x42);
    writeBytes(pathOf("a.fd"), Bytes(100, 0x77)); // another program's work

    std::vector<BoxSeen> seen =
        answerBoxes({QMessageBox::Cancel}, [&] { window->command(unloadDisk0Command); });
    ASSERT_EQ(seen.size(), 2u); // the change, then the choices of an unwritten image
    EXPECT_EQ(seen[0].text.toStdString(), uiTextWith(textRow::fileChangedOnDisk, pathOf("a.fd")));
    EXPECT_EQ(seen[0].buttons, (QStringList{"Cancel", "Discard", "Overwrite", "Save as..."}));
    EXPECT_EQ(readBytes(pathOf("a.fd")), Bytes(100, 0x77));
    EXPECT_TRUE(diskDrives[0].diskInserted);

    seen = answerBoxes({QMessageBox::Yes}, [&] { window->command(unloadDisk0Command); });
    EXPECT_EQ(seen.size(), 1u);
    EXPECT_EQ(readBytes(pathOf("a.fd")).size(), diskImageSize);
    EXPECT_FALSE(diskDrives[0].diskInserted);
}

} // namespace
