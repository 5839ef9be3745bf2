// A first run of the desktop program in a folder that holds only the MC-10 ROM, in an
// English locale: About in English, then the MC-10's BASIC on the screen of an English
// window, with no warning about a missing ROM image.
#include "app/desktop_startup.h"
#include "app/main_window.h"
#include "emulator/rom_files.h"
#include "emulator/settings.h"
#include "emulator/texts.h"
#include "tests/scoped_locale.h"
#include "tests/temp_folder.h"
#include "video/screen_text.h"
#include <QApplication>
#include <QDeadlineTimer>
#include <QDialog>
#include <QMessageBox>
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

} // namespace

TEST(DesktopFirstRun, StartsTheMc10InTheLocalesLanguageWhenOnlyItsRomIsThere) {
    const std::filesystem::path mc10 = std::filesystem::path(QUODLIN_TEST_ROM_DIR) / "mc10.rom";
    if (!std::filesystem::exists(mc10)) GTEST_SKIP() << "no MC-10 ROM at " << mc10;
    ScopedLocale english("en_US.UTF-8");
    TempFolder folder;
    std::filesystem::copy_file(mc10, "mc10.rom");

    QString aboutTitle;
    QTimer::singleShot(0, [&] {
        auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        if (!dialog) return;
        aboutTitle = dialog->windowTitle();
        dialog->accept();
    });
    // Any message box meanwhile (a missing ROM, for one) is a fault; read and close it.
    QStringList boxes;
    QTimer boxWatch;
    QObject::connect(&boxWatch, &QTimer::timeout, [&] {
        if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
            boxes << box->windowTitle() + "|" + box->text();
            box->close();
        }
    });
    boxWatch.start(5);

    MainWindow* window = startQuodlin();
    EXPECT_EQ(aboutTitle, QStringLiteral(" About Quodlin"));
    EXPECT_EQ(settings.language, 1);
    EXPECT_EQ(settings.machineType, 2); // MC10+16K
    EXPECT_TRUE(roms.fromFile[mc10BasicRomId]);
    EXPECT_EQ(window->windowTitle(), QStringLiteral(" Quodlin %1 - MC10 and Alice 4K emulator")
                                         .arg(QString::fromStdString(versionString)));

    // The machine runs on the window's timer, paced by the audio device; its BASIC comes up
    // within a second of emulated time. The deadline only keeps a fault from hanging here.
    const QDeadlineTimer deadline(30000);
    while (screenText().find("MICROCOLOR BASIC") == std::string::npos && !deadline.hasExpired())
        QApplication::processEvents(QEventLoop::AllEvents, 20);
    EXPECT_NE(screenText().find("MICROCOLOR BASIC"), std::string::npos) << screenText();
    EXPECT_TRUE(boxes.isEmpty()) << boxes.join('\n').toStdString();

    boxWatch.stop();
    window->close();
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(mainWindow, nullptr);
}
