// Telling the user: message boxes by string-table id, deferred warnings (posted from inside
// the emulation and shown one box at a time when the event loop next runs), the fatal
// start-up box, and the reports of a missing ROM image or an undefined opcode.
#pragma once
#include "emulator/frontend.h"
#include "machine/host.h"
#include <QMessageBox>
#include <string>

// Box answers, as showMessage returns them.
enum MessageAnswer { answerOk = 1, answerCancel = 2, answerYes = 6, answerNo = 7 };
// The five kinds of box, each a string-table id of its caption text.
enum MessageKind {
    warningKind = 2100,
    errorKind = 2110,
    fatalKind = 2120,
    choiceKind = 2130,
    settingKind = 2140
};

// A message box above every window, the tool windows included, as all of the program's are:
// `icon`, `caption`, `text` and the standard `buttons`, `defaultButton` the one Enter presses;
// `objectName` names the box for the tests that answer it. The button pressed (a box closed
// by its title bar gives Escape's button).
QMessageBox::StandardButton askOnTop(QMessageBox::Icon icon, const QString& caption, const QString& text,
                                     QMessageBox::StandardButtons buttons, const char* objectName = nullptr,
                                     QMessageBox::StandardButton defaultButton = QMessageBox::NoButton);
// A box of `kind` with string-table text `text`; -1 without a box for an unknown kind.
int showMessage(int kind, int text);
// The warning box of text-table row `id`; dropped while another warning box is open.
void showWarning(int id);
// A warning box with a text of its own, under the same one-at-a-time rule.
void showWarningText(const std::string& text);
// The texts of the reports, in the current language.
std::string romReportText(const RomReport& report);
std::string illegalOpcodeText(int code, int address);
// True while a warning box is on screen.
bool warningOnScreen();
