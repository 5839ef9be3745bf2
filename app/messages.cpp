// Message boxes and warnings over QMessageBox. Every box has no owner and stays on top;
// a modal box runs its own event loop, so the emulation timer keeps running under it.
#include "app/messages.h"
#include "app/main_window.h"
#include "app/utf8.h"
#include "cpu/bus.h"
#include "cpu/interrupts.h"
#include "emulator/frontend.h"
#include "emulator/settings.h"
#include "emulator/texts.h"
#include "machine/board_reset.h"
#include <QApplication>
#include <QMessageBox>
#include <QMetaObject>
#include <QString>
#include <cerrno>
#include <cstdio>

namespace {

bool warningShown = false;

// Replaces the %s markers of `format` in order by `values`.
std::string fillIn(const char* format, std::initializer_list<std::string> values) {
    std::string out;
    auto value = values.begin();
    for (const char* p = format; *p; ++p) {
        if (p[0] == '%' && p[1] == 's' && value != values.end()) {
            out += *value++;
            ++p;
        } else {
            out += *p;
        }
    }
    return out;
}

int runBox(QMessageBox::Icon icon, const QString& caption, const QString& text,
           QMessageBox::StandardButtons buttons) {
    switch (askOnTop(icon, caption, text, buttons)) {
    case QMessageBox::Ok: return answerOk;
    case QMessageBox::Cancel: return answerCancel;
    case QMessageBox::Yes: return answerYes;
    case QMessageBox::No: return answerNo;
    default: return answerCancel; // closed by its title bar
    }
}

} // namespace

QMessageBox::StandardButton askOnTop(QMessageBox::Icon icon, const QString& caption, const QString& text,
                                     QMessageBox::StandardButtons buttons, const char* objectName,
                                     QMessageBox::StandardButton defaultButton) {
    QMessageBox box(icon, caption, text, buttons);
    if (objectName) box.setObjectName(QString::fromLatin1(objectName));
    box.setWindowFlag(Qt::WindowStaysOnTopHint);
    if (defaultButton != QMessageBox::NoButton) box.setDefaultButton(defaultButton);
    return static_cast<QMessageBox::StandardButton>(box.exec());
}

int showMessage(int kind, int text) {
    const int lastError = errno;
    QMessageBox::StandardButtons buttons;
    switch (kind) {
    case warningKind:
    case fatalKind: buttons = QMessageBox::Ok; break;
    case errorKind: buttons = QMessageBox::Ok | QMessageBox::Cancel; break;
    case choiceKind:
    case settingKind: buttons = QMessageBox::Yes | QMessageBox::No; break;
    default: return -1;
    }
    const int language = settings.language;
    QString body = utf8(messageText(text, language));
    if (kind == errorKind) body += "\n" + utf8(messageText(2430, language));
    if (kind == fatalKind) body += QString("\nError #%1").arg(lastError);
    const QString caption = "Quodlin - " + utf8(messageText(kind, language));
    const int answer = runBox(QMessageBox::NoIcon, caption, body, buttons);
    if (kind == errorKind && answer == answerOk) programReset();
    if (kind == fatalKind) requestMainWindowClose();
    return answer;
}

bool warningOnScreen() {
    return warningShown;
}

void showWarningText(const std::string& text) {
    if (warningShown) return; // one warning at a time: this one is dropped
    warningShown = true;
    const QString body = QString::fromStdString(text) + "\n\n" + utf8(uiText(textRow::warningHint));
    runBox(QMessageBox::Warning, utf8(uiText(textRow::warningCaption)), body, QMessageBox::Ok);
    refreshStatusBar();
    warningShown = false;
}

void showWarning(int id) {
    showWarningText(uiText(id));
}

std::string romReportText(const RomReport& report) {
    std::string folders;
    for (const std::string& folder : report.searchedFolders)
        folders += "  " + folder + "\n";
    if (report.foundWithWrongSize && report.foundSize == romImageSize) // the right size, unreadable
        return fillIn(uiText(textRow::romUnreadable), {report.foundPath, folders});
    if (report.foundWithWrongSize)
        return fillIn(uiText(textRow::romWrongSize),
                      {report.foundPath, std::to_string(report.foundSize), folders});
    return fillIn(uiText(textRow::romMissing), {report.fileName, folders});
}

std::string illegalOpcodeText(int code, int address) {
    char suffix[32];
    std::snprintf(suffix, sizeof suffix, "\nCode=%02x\nPC=%04x", code & 0xFF, address & 0xFFFF);
    return std::string(uiText(textRow::illegalOpcode)) + suffix;
}
