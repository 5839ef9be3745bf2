// The About dialog under the offscreen platform: its texts in French and in English, and
// the three ways to end it (OK, Escape, the close box), each of which returns from it.
#include "app/about_dialog.h"
#include "emulator/settings.h"
#include "emulator/texts.h"
#include <QApplication>
#include <QDialog>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QTimer>
#include <functional>
#include <gtest/gtest.h>

namespace {

// Opens the About dialog over `owner` and runs `act` on it once it is shown. Returns
// whether the dialog was seen; one that `act` leaves open is closed as a failure, so a
// fault cannot leave the test waiting.
bool whileAboutShown(QWidget* owner, const std::function<void(QDialog*)>& act) {
    bool seen = false;
    // showAboutDialogOver blocks until the dialog ends, so nothing can act on the dialog after
    // that call. The timer's handler runs inside the dialog's own event loop instead, while this
    // function waits in the call.
    QTimer driver;
    driver.setSingleShot(true);
    QObject::connect(&driver, &QTimer::timeout, [&] {
        QWidget* modal = QApplication::activeModalWidget();
        auto* dialog = qobject_cast<QDialog*>(modal);
        // The dialog is recognised by its OK button. Another modal window is closed here, since
        // its event loop could hold the call below; `seen` then stays false, which the tests check
        // as well.
        if (!dialog || !dialog->findChild<QPushButton*>("aboutOk")) {
            ADD_FAILURE() << "no About dialog open";
            if (modal) modal->close();
            return;
        }
        seen = true;
        act(dialog);
        if (dialog->isVisible()) {
            ADD_FAILURE() << "the About dialog is still open";
            dialog->reject();
        }
    });
    // The timer must be started before the call that blocks. With a delay of zero the handler
    // still waits for an event loop to turn, and the next one to do so is the dialog's.
    driver.start(0);
    showAboutDialogOver(owner);
    return seen;
}

// A missing label yields its name, such as "<no aboutLicence>", so the comparison fails with a
// readable message where a null pointer would crash.
QString labelText(QDialog* dialog, const char* name) {
    auto* label = dialog->findChild<QLabel*>(name);
    return label ? label->text() : QStringLiteral("<no %1>").arg(name);
}

QString boxTitle(QDialog* dialog, const char* name) {
    auto* box = dialog->findChild<QGroupBox*>(name);
    return box ? box->title() : QStringLiteral("<no %1>").arg(name);
}

class AboutDialogTest : public testing::Test {
  protected:
    void SetUp() override {
        setDefaultSettings();
        // A fixed version string lets the test write out the whole expected caption.
        versionString = "2012.11.08";
    }
};

TEST_F(AboutDialogTest, ShowsItsTextsInTheCurrentLanguage) {
    struct Case {
        int language;
        const char* title;
        const char* licenceTitle;
    };
    const Case cases[] = {{0, " A propos de Quodlin", "Licence"}, {1, " About Quodlin", "License"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.language);
        settings.language = c.language;
        // The long texts are looked up in the program's own table, so rewording them does not
        // break the test; the titles are written out in the cases.
        const auto text = [&](int row) { return QString::fromUtf8(uiTextIn(row, c.language)); };
        const bool seen = whileAboutShown(nullptr, [&](QDialog* dialog) {
            EXPECT_EQ(dialog->windowTitle(), QString::fromUtf8(c.title));
            EXPECT_EQ(boxTitle(dialog, "aboutVersion"), QStringLiteral("Quodlin - Version 2012.11.08"));
            EXPECT_EQ(labelText(dialog, "aboutDescription"), text(textRow::aboutDescription));
            EXPECT_EQ(labelText(dialog, "aboutWebPage"), text(textRow::aboutWebPage));
            EXPECT_EQ(boxTitle(dialog, "aboutLicenceTitle"), QString::fromUtf8(c.licenceTitle));
            EXPECT_EQ(labelText(dialog, "aboutLicence"), text(textRow::aboutLicence));
            auto* usage = dialog->findChild<QLabel*>("aboutLicence");
            EXPECT_TRUE(usage && usage->wordWrap());
            auto* ok = dialog->findChild<QPushButton*>("aboutOk");
            // A failed ASSERT leaves only this lambda. The dialog would then still be open, and
            // whileAboutShown closes it.
            ASSERT_NE(ok, nullptr);
            EXPECT_EQ(ok->text(), QStringLiteral("&OK"));
            EXPECT_TRUE(ok->isDefault());
            ok->click();
        });
        EXPECT_TRUE(seen);
    }
}

TEST_F(AboutDialogTest, OkEscapeAndTheCloseBoxEachEndIt) {
    struct Case {
        const char* way;
        std::function<void(QDialog*)> end;
    };
    const Case cases[] = {
        {"OK", [](QDialog* dialog) { dialog->findChild<QPushButton*>("aboutOk")->click(); }},
        {"Escape",
         [](QDialog* dialog) {
             QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
             // sendEvent delivers the key before it returns, so the dialog's visibility can be
             // checked right after.
             QApplication::sendEvent(dialog, &escape);
         }},
        {"close box", [](QDialog* dialog) { dialog->close(); }},
    };
    QWidget owner;
    owner.show();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.way);
        const bool seen = whileAboutShown(&owner, [&](QDialog* dialog) {
            EXPECT_TRUE(dialog->isModal());
            EXPECT_EQ(dialog->parentWidget(), &owner);
            c.end(dialog);
            // Checked here, before whileAboutShown closes a dialog that was left open and hides
            // which way failed.
            EXPECT_FALSE(dialog->isVisible());
        });
        EXPECT_TRUE(seen); // and showAboutDialogOver returned
    }
}

} // namespace
