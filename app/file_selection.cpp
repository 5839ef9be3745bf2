// The file dialog every chosen file goes through: per kind of file its filters, default
// extension, starting folder and proposed name, and whether it saves (a save dialog that
// takes a new name at once and asks before replacing a file) or opens (a name that does not
// exist yet is accepted only after the user agrees to create it).
#include "app/file_selection.h"

#include <QFileDialog>
#include <QFileInfo>
#include <QMessageBox>
#include <QString>
#include <QStringList>

#include "emulator/frontend.h"
#include "emulator/keyboard_simulation.h"
#include "emulator/media_slots.h"
#include "emulator/program_folder.h"
#include "emulator/settings.h"

namespace {

constexpr const char* allFilesFilter = "All Files (*.*)";

// "*.*" means every file on Windows but only names with a dot to Qt; the dialog shows "*".
QString dialogFilter(const std::string& filter) {
    QString text = QString::fromStdString(filter);
    text.replace(QStringLiteral("(*.*)"), QStringLiteral("(*)"));
    return text;
}

// Asks whether the missing file `name` is to be created, in the current language.
bool confirmCreation(QWidget* dialog, const QString& name) {
    const char* question = settings.language == 0 ? "%1 n'existe pas.\nVoulez-vous créer ce fichier ?"
                                                  : "%1 does not exist.\nDo you want to create it?";
    QMessageBox box(QMessageBox::Question, dialog->windowTitle(), QString::fromUtf8(question).arg(name),
                    QMessageBox::Yes | QMessageBox::No, dialog);
    box.setObjectName(QStringLiteral("createPrompt"));
    box.setDefaultButton(QMessageBox::Yes);
    return box.exec() == QMessageBox::Yes;
}

// A file dialog that takes any name. A saving one is a save dialog (its title and button
// say so) and asks before replacing a file that exists; an opening one accepts a name that
// does not exist only once the user agreed to create it, and a refusal keeps it open.
class FileDialog : public QFileDialog {
  public:
    explicit FileDialog(const FileDialogSetup& setup)
        : askBeforeCreating(!setup.saving && !setup.existingOnly) {
        setOption(QFileDialog::DontUseNativeDialog);
        setAcceptMode(setup.saving ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
        setFileMode(setup.existingOnly ? QFileDialog::ExistingFile : QFileDialog::AnyFile);
        QStringList filters;
        for (const std::string& filter : setup.filters)
            filters << dialogFilter(filter);
        setNameFilters(filters);
        setDefaultSuffix(QString::fromStdString(setup.defaultSuffix));
        if (!setup.startFolder.empty()) setDirectory(QString::fromStdString(setup.startFolder));
        if (!setup.proposedName.empty()) selectFile(QString::fromStdString(setup.proposedName));
        // A name typed without an extension takes the chosen filter's (a screenshot in PNG).
        connect(this, &QFileDialog::filterSelected, this, [this](const QString& filter) {
            const qsizetype star = filter.indexOf("(*.");
            const qsizetype end = filter.indexOf(')', star);
            if (star < 0 || end < 0) return;
            const QString suffix = filter.mid(star + 3, end - star - 3);
            if (!suffix.contains('*') && !suffix.contains(' ')) setDefaultSuffix(suffix);
        });
    }

  protected:
    void accept() override {
        const QStringList files = selectedFiles();
        if (askBeforeCreating && files.size() == 1) {
            const QFileInfo file(files.front());
            if (!file.exists() && !confirmCreation(this, file.fileName())) return;
        }
        QFileDialog::accept();
    }

  private:
    bool askBeforeCreating;
};

} // namespace

FileDialogSetup fileDialogSetup(FileKind kind) {
    FileDialogSetup setup{};
    switch (kind) {
    case FileKind::tape:
        setup = {{"Tapes (*.k7 *.c10 *.cas)", allFilesFilter}, "k7", mediaSlots.tapeFolder, "", false};
        break;
    case FileKind::disk0:
    case FileKind::disk1:
        setup = {{"Disk images (*.fd)", allFilesFilter},
                 "fd",
                 mediaSlots.diskFolder[kind == FileKind::disk1 ? 1 : 0],
                 "",
                 false};
        break;
    case FileKind::screenshot:
        setup = {{"Bitmap Files (*.bmp)", "PNG Files (*.png)"},
                 "bmp",
                 emulator.programFolder,
                 "quodlin.bmp",
                 true};
        break;
    case FileKind::snapshot:
        setup = {{"Quodlin Save File (*.mrx)", allFilesFilter},
                 "mrx",
                 emulator.programFolder,
                 "quodlin.mrx",
                 true};
        break;
    case FileKind::snapshotToRestore:
        setup = {
            {"Quodlin Save File (*.mrx)", allFilesFilter}, "mrx", emulator.programFolder, "", false, true};
        break;
    case FileKind::simulationText:
        setup = {
            {"Listings (*.txt)", allFilesFilter}, "txt", "", keyboardSimulation.simulationFilePath, false};
        break;
    case FileKind::binary: setup = {{"Binary files (*.bin)", allFilesFilter}, "bin", "", "", false}; break;
    case FileKind::symbols:
        setup = {{"Symbol tables (*.sym *.lst *.txt)", allFilesFilter}, "sym", "", "", false};
        break;
    default: break;
    }
    return setup;
}

std::optional<std::string> chooseFile(FileKind kind) {
    const FileDialogSetup setup = fileDialogSetup(kind);
    if (setup.filters.empty()) return std::nullopt;
    // Modal with its own event loop, so the emulation timer keeps running meanwhile. The
    // caller decides what the path becomes (a media slot, the simulation file...).
    FileDialog dialog(setup);
    if (dialog.exec() != QDialog::Accepted) return std::nullopt;
    const QStringList files = dialog.selectedFiles();
    if (files.isEmpty()) return std::nullopt;
    return files.front().toStdString();
}

std::optional<std::string> chooseSaveFile(FileKind kind, const std::string& path) {
    FileDialogSetup setup = fileDialogSetup(kind);
    if (setup.filters.empty()) return std::nullopt;
    setup.saving = true; // a new name is taken at once, an existing file only after a question
    if (!path.empty()) { // in the folder of `path`, proposing its name
        const QFileInfo file(QString::fromStdString(path));
        setup.startFolder = file.absolutePath().toStdString();
        setup.proposedName = file.fileName().toStdString();
    }
    FileDialog dialog(setup);
    if (dialog.exec() != QDialog::Accepted) return std::nullopt;
    const QStringList files = dialog.selectedFiles();
    if (files.isEmpty()) return std::nullopt;
    return files.front().toStdString();
}

std::optional<std::string> chooseListingFile() {
    const FileDialogSetup setup = {
        {"BASIC listings (*.txt *.bas *.asc)", allFilesFilter}, "txt", mediaSlots.tapeFolder, "", true};
    FileDialog dialog(setup);
    if (dialog.exec() != QDialog::Accepted) return std::nullopt;
    const QStringList files = dialog.selectedFiles();
    if (files.isEmpty()) return std::nullopt;
    return files.front().toStdString();
}

std::optional<std::string> chooseRunFile() {
    const FileDialogSetup setup = {{"Runnable files (*.k7 *.c10 *.cas *.txt *.bas *.asc *.mrx *.fd)",
                                    "Tapes (*.k7 *.c10 *.cas)", "BASIC listings (*.txt *.bas *.asc)",
                                    allFilesFilter},
                                   "",
                                   mediaSlots.tapeFolder,
                                   "",
                                   false};
    FileDialog dialog(setup);
    if (dialog.exec() != QDialog::Accepted) return std::nullopt;
    const QStringList files = dialog.selectedFiles();
    if (files.isEmpty()) return std::nullopt;
    return files.front().toStdString();
}

std::optional<std::string> chooseInputRecordingFile(bool saving) {
    const FileDialogSetup setup = {{"Quodlin input recordings (*.qin)", allFilesFilter},
                                   "qin",
                                   emulator.programFolder,
                                   saving ? "quodlin.qin" : "",
                                   saving};
    FileDialog dialog(setup);
    if (dialog.exec() != QDialog::Accepted) return std::nullopt;
    const QStringList files = dialog.selectedFiles();
    if (files.isEmpty()) return std::nullopt;
    return files.front().toStdString();
}

std::optional<std::string> chooseWavFile(bool saving) {
    const FileDialogSetup setup = {
        {"WAV Files (*.wav)", allFilesFilter}, "wav", mediaSlots.tapeFolder, "", saving};
    FileDialog dialog(setup);
    if (dialog.exec() != QDialog::Accepted) return std::nullopt;
    const QStringList files = dialog.selectedFiles();
    if (files.isEmpty()) return std::nullopt;
    return files.front().toStdString();
}
