// The main window in everyday use: File > Restore snapshot opens an Open dialog that takes
// existing files only.
#include "app/main_window.h"
#include "emulator/power_on.h"
#include "emulator/settings.h"
#include "tests/desktop/reset_window.h"
#include "tests/temp_folder.h"
#include <QApplication>
#include <QFileDialog>
#include <QTimer>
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
