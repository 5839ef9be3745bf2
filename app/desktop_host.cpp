// The desktop program's side of the machine's host interface: frames to the picture,
// status bar refreshes (at most ten a second), warnings posted to the event loop, the pause check mark, the
// sound buffers to the audio device.
#include "app/about_dialog.h"
#include "app/display_widget.h"
#include "app/main_window.h"
#include "app/messages.h"
#include "app/platform/audio_output.h"
#include "app/tape_unit_dialog.h"
#include "devices/tape_deck.h"
#include "emulator/frontend.h"
#include "emulator/media_slots.h"
#include "emulator/settings.h"
#include "emulator/texts.h"
#include "emulator/warnings.h"
#include "machine/host.h"
#include "machine/slice.h"
#include <QApplication>
#include <QMessageBox>
#include <QMetaObject>
#include <QPushButton>

namespace {
// Reports that arrive together (the two ROM images of a disk type) share one box.
std::string pendingReports;

void post(std::function<void()> work) {
    QMetaObject::invokeMethod(qApp, std::move(work), Qt::QueuedConnection);
}
} // namespace

void presentFrame() {
    // While fast-forwarding, about 60 pictures a second: the frames between are not shown.
    if (mainWindow && mainWindow->framePresentDue()) mainWindow->display()->present();
}

// The machine asks for a status refresh after every frame (with the exact video timing, at
// most every 6th field); the main window rebuilds its texts only when what they show changed.
void updateStatusBar() {
    refreshStatusBar();
    showTapeCounter(); // the tape unit dialog's counter follows every move of the tape
}

namespace {

// A recording that met a write-protected tape: one box for the whole recording (the ROM's
// byte output meets the protection at every byte), saying how to allow recording and
// offering to allow it at once.
bool askingToAllowRecording = false;
std::uint64_t lastProtectedByteAt = 0; // sliceClock.cyclesExecuted of the last one seen
bool protectedBytesSeen = false;

void offerToAllowRecording() {
    const std::uint64_t now = sliceClock.cyclesExecuted;
    const std::uint64_t sameRecording = static_cast<std::uint64_t>(2.0 * settings.cpuSpeedKHz * 1000.0);
    const bool partOfTheLast = protectedBytesSeen && now - lastProtectedByteAt < sameRecording;
    protectedBytesSeen = true;
    lastProtectedByteAt = now;
    if (askingToAllowRecording || partOfTheLast || !tapeDeck.tapeWriteProtected) return;
    askingToAllowRecording = true;
    const bool allow =
        askOnTop(QMessageBox::Warning, QString::fromUtf8(uiText(textRow::warningCaption)),
                 QString::fromStdString(uiTextWith(textRow::tapeProtectedQuestion, mediaSlots.tapeFileName)),
                 QMessageBox::Yes | QMessageBox::No, "allowRecording", QMessageBox::Yes) == QMessageBox::Yes;
    if (allow) {
        tapeDeck.tapeWriteProtected = false;
        refreshTapeUnit();
        updateStatusBar();
    }
    protectedBytesSeen = !allow;
    lastProtectedByteAt = sliceClock.cyclesExecuted; // what the recording sent meanwhile belongs to it
    askingToAllowRecording = false;
}

} // namespace

void postWarning(MachineWarning warning) {
    if (warning == MachineWarning::tapeWriteProtected) {
        post([] { offerToAllowRecording(); });
        return;
    }
    const int row = warningTextRow(warning);
    post([row] { showWarning(row); });
}

void pauseChanged(bool paused) {
    if (!mainWindow) return;
    if (QAction* item = mainWindow->action(pauseCommand)) item->setChecked(paused);
}

void reportRomProblem(const RomReport& report) {
    const bool first = pendingReports.empty();
    if (!first) pendingReports += '\n';
    pendingReports += romReportText(report);
    if (first)
        post([] {
            const std::string text = pendingReports;
            pendingReports.clear();
            showWarningText(text);
        });
}

void reportFileProblem(const std::string& text) {
    post([text] { showWarningText(text); });
}

void reportIllegalOpcode(std::uint8_t code, std::uint16_t address) {
    post([code, address] { showWarningText(illegalOpcodeText(code, address)); });
}

void showAboutDialog() {
    showAboutDialogOver(mainWindow);
}

void applyLanguage() {
    if (mainWindow) mainWindow->applyLanguage();
}

void updateMediaMenu() {
    if (mainWindow) mainWindow->updateMediaMenu();
}

void refreshTapeUnit() {
    protectedBytesSeen = false; // another tape or protection: a recording that meets it is asked about
    listTapeFiles();
    showTapeRecordBox();
}

void showNotice(const std::string& caption, const std::string& text) {
    askOnTop(QMessageBox::NoIcon, QString::fromStdString(caption), QString::fromStdString(text),
             QMessageBox::Ok);
}

bool confirmWriteBack(FileKind kind, const std::string& path) {
    const int row =
        kind == FileKind::tape ? textRow::confirmRestoredWriteBack : textRow::confirmRestoredDiskWriteBack;
    const QString question = QString::fromStdString(uiTextWith(row, path));
    return askOnTop(QMessageBox::Question, QString::fromUtf8(uiText(textRow::confirmationCaption)), question,
                    QMessageBox::Yes | QMessageBox::No) == QMessageBox::Yes;
}

namespace {
// A question whose buttons are the standard ones of `answers`, labelled in the current
// language; Escape and the window's close button answer Cancel when it is offered.
ImageChoice askImageChoice(const std::string& question, bool offerOverwrite, bool offerCancel = true) {
    for (;;) {
        QMessageBox box(QMessageBox::Warning, QString::fromUtf8(uiText(textRow::confirmationCaption)),
                        QString::fromStdString(question), QMessageBox::NoButton);
        box.setWindowFlag(Qt::WindowStaysOnTopHint);
        if (offerOverwrite)
            box.addButton(QMessageBox::Yes)->setText(QString::fromUtf8(uiText(textRow::overwriteButton)));
        QPushButton* save = box.addButton(QMessageBox::Save);
        save->setText(QString::fromUtf8(uiText(textRow::saveAsButton)));
        save->setObjectName(QStringLiteral("saveElsewhere"));
        QPushButton* discard = box.addButton(QMessageBox::Discard);
        discard->setText(QString::fromUtf8(uiText(textRow::discardButton)));
        discard->setObjectName(QStringLiteral("discard"));
        if (offerCancel) {
            QPushButton* cancel = box.addButton(QMessageBox::Cancel);
            cancel->setText(QString::fromUtf8(uiText(textRow::cancelButton)));
            cancel->setObjectName(QStringLiteral("keep")); // the image stays as it is
            box.setDefaultButton(cancel);
            box.setEscapeButton(cancel);
        } else {
            box.setDefaultButton(save);
        }
        switch (box.exec()) {
        case QMessageBox::Yes: return ImageChoice::overwrite;
        case QMessageBox::Save: return ImageChoice::saveElsewhere;
        case QMessageBox::Discard: return ImageChoice::drop;
        case QMessageBox::Cancel: return ImageChoice::cancel;
        default:
            // Closed by its title bar: cancel where it is offered, else the question again.
            if (offerCancel) return ImageChoice::cancel;
        }
    }
}
} // namespace

ImageChoice askChangedFile(FileKind, const std::string& path) {
    return askImageChoice(uiTextWith(textRow::fileChangedOnDisk, path), true);
}

ImageChoice askUnwrittenImage(FileKind, const std::string& path, bool cancelOffered) {
    const int row = cancelOffered ? textRow::imageUnwritten : textRow::unwrittenAtExitQuestion;
    return askImageChoice(uiTextWith(row, path), false, cancelOffered);
}

void queueSoundBuffer(const std::uint8_t* samples, int count) {
    audioQueueBuffer(samples, count);
}
