// Typing through the window's keyboard simulation on the real MC-10 ROM: one pasted text
// that saves a program, and one that loads it, runs it and goes on typing, at both rates.
// The window's own timer and audio pacing drive the machine, as for a user.
#include "app/desktop_startup.h"
#include "app/keyboard_simulation_dialog.h"
#include "app/main_window.h"
#include "devices/tape_deck.h"
#include "emulator/frontend.h"
#include "emulator/keyboard_simulation.h"
#include "emulator/media_slots.h"
#include "emulator/settings.h"
#include "tests/scoped_locale.h"
#include "tests/temp_folder.h"
#include "video/screen_text.h"
#include <QApplication>
#include <QClipboard>
#include <QDeadlineTimer>
#include <QDialog>
#include <QGuiApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>
#include <filesystem>
#include <gtest/gtest.h>
#include <string>

namespace {

std::string screenText() {
    std::string text;
    for (const std::string& line : screenLines())
        text += line + '\n';
    return text;
}

// Runs the window's event loop until `done` or the deadline, which only keeps a fault from
// hanging the test.
template <typename Done> bool runUntil(Done done, int milliseconds = 30000) {
    const QDeadlineTimer deadline(milliseconds);
    while (!done() && !deadline.hasExpired())
        QApplication::processEvents(QEventLoop::AllEvents, 10);
    return done();
}

void paste(MainWindow* window, const char* text, int charsPerTick) {
    QGuiApplication::clipboard()->setText(QString::fromLatin1(text));
    openKeyboardSimulationDialog(window);
    const char* rate = charsPerTick == 1 ? "simulationRefresh754" : "simulationFaster755";
    for (QWidget* widget : QApplication::topLevelWidgets())
        for (auto* button : widget->findChildren<QAbstractButton*>())
            if (button->objectName() == rate) button->click();
    for (QWidget* widget : QApplication::topLevelWidgets())
        if (auto* button = widget->findChild<QPushButton*>("simulationClipboard4")) button->click();
}

} // namespace

TEST(TypingInTheWindow, APastedTextLoadsRunsAndGoesOnTyping) {
    const std::filesystem::path mc10 = std::filesystem::path(QUODLIN_TEST_ROM_DIR) / "mc10.rom";
    if (!std::filesystem::exists(mc10)) GTEST_SKIP() << "no MC-10 ROM at " << mc10;
    ScopedLocale english("en_US.UTF-8");
    TempFolder folder;
    std::filesystem::copy_file(mc10, "mc10.rom");
    QTimer dialogs; // the first run's About box, and any message box, is closed
    QStringList boxes;
    QObject::connect(&dialogs, &QTimer::timeout, [&] {
        if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
            boxes << box->text();
            box->close();
        } else if (auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget())) {
            dialog->accept();
        }
    });
    dialogs.start(5);

    MainWindow* window = startQuodlin();
    ASSERT_TRUE(runUntil([] { return screenText().find("OK") != std::string::npos; })) << screenText();
    settings.cpuSpeedKHz = 8900; // ten times the clock: the same machine, sooner
    tapeDeck.tapeWriteProtected = 0;
    splitChosenPath(FileKind::tape, (folder.path() / "hi.k7").string());
    writeBytes("hi.k7", {});
    window->command(hardResetCommand); // mounts the tape
    ASSERT_TRUE(tapeDeck.tapeLoaded);
    ASSERT_TRUE(runUntil([] { return screenText().find("OK") != std::string::npos; })) << screenText();

    paste(window, "10 PRINT \"HELLO\"\nCSAVE \"HI\"\n", 256);
    ASSERT_TRUE(runUntil([] { return std::filesystem::file_size("hi.k7") > 128; })) << screenText();

    for (int rate : {1, 256}) {
        SCOPED_TRACE(rate);
        window->command(hardResetCommand); // a fresh machine, the tape rewound
        ASSERT_TRUE(runUntil([] { return screenText().find("OK") != std::string::npos; })) << screenText();
        paste(window, "CLOAD\nRUN\nPRINT \"DONE\"\n", rate);
        EXPECT_TRUE(runUntil([] {
            const std::string text = screenText();
            return text.find("\nHELLO ") != std::string::npos && text.find("\nDONE ") != std::string::npos;
        })) << screenText();
    }
    EXPECT_TRUE(boxes.isEmpty()) << boxes.join('\n').toStdString();
    dialogs.stop();
    window->close();
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}
