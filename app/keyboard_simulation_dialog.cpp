// The keyboard simulation dialog and the clipboard loader. The dialog is modeless, so the
// emulation timer keeps feeding the text while it is open; it greys the settings and keyboard
// customisation commands meanwhile and stops any feed when it closes.
#include "app/keyboard_simulation_dialog.h"

#include <QAction>
#include <QClipboard>
#include <QDialog>
#include <QGroupBox>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QMimeData>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>
#include <array>
#include <cstdint>
#include <vector>

#include "app/main_window.h"
#include "emulator/frontend.h"
#include "emulator/keyboard_simulation.h"
#include "emulator/media_slots.h"
#include "emulator/settings.h"
#include "emulator/texts.h"
#include "machine/host.h"

namespace {

constexpr int refreshEveryKey = 1;
constexpr int refreshEveryLine = 256;

QString text(int row) {
    return QString::fromUtf8(uiText(row));
}

// At most maxPathLength characters of `path`, without cutting a surrogate pair in two.
QString limitedPath(QString path) {
    if (path.size() > maxPathLength) {
        qsizetype length = maxPathLength;
        if (path[length - 1].isHighSurrogate()) --length;
        path.truncate(length);
    }
    return path;
}

// Stops a feed at once and forgets its text.
void releaseSimulation() {
    stopSimulation(true);
}

class KeyboardSimulationDialog : public QDialog {
  public:
    explicit KeyboardSimulationDialog(MainWindow* owner);
    ~KeyboardSimulationDialog() override { finish(); }

    static KeyboardSimulationDialog* current;

    // Escape, the quit button and the close box all end here.
    void done(int result) override {
        finish();
        QDialog::done(result);
    }

  private:
    QPushButton* button(int row, const char* name);
    void browse();
    void simulateFile();
    void simulateClipboard();
    // Stops the feed and gives the greyed commands back; the first call does it. The menu
    // items are watched, since the dialog may outlive them when the main window goes first.
    void finish();

    QLineEdit* path;
    MainWindow* menuOwner = nullptr; // whose Settings and Keyboard items this window holds
    bool finished = false;
};

KeyboardSimulationDialog* KeyboardSimulationDialog::current = nullptr;

KeyboardSimulationDialog::KeyboardSimulationDialog(MainWindow* owner) : QDialog(owner), path(new QLineEdit) {
    setObjectName(QStringLiteral("keyboardSimulationDialog"));
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(text(textRow::simulationTitle));

    auto* fileBox = new QGroupBox(text(textRow::simulationFileGroup));
    fileBox->setObjectName(QStringLiteral("simulationGroup750"));
    path->setObjectName(QStringLiteral("simulationPath752"));
    path->setMinimumWidth(320);
    path->setText(QString::fromStdString(keyboardSimulation.simulationFilePath));
    QPushButton* browseButton = button(textRow::simulationBrowse, "simulationBrowse751");
    auto* fileLayout = new QHBoxLayout(fileBox);
    fileLayout->addWidget(path, 1);
    fileLayout->addWidget(browseButton);

    auto* help = new QLabel(text(textRow::simulationHelp));
    help->setObjectName(QStringLiteral("simulationHelp753"));
    help->setWordWrap(true);

    auto* everyKey = new QRadioButton(text(textRow::simulationRefresh));
    everyKey->setObjectName(QStringLiteral("simulationRefresh754"));
    auto* everyLine = new QRadioButton(text(textRow::simulationFaster));
    everyLine->setObjectName(QStringLiteral("simulationFaster755"));
    // The checked button and charsPerTick always agree: the dialog starts with whole lines.
    everyLine->setChecked(true);
    keyboardSimulation.charsPerTick = refreshEveryLine;
    connect(everyKey, &QRadioButton::toggled, this, [](bool on) {
        if (on) keyboardSimulation.charsPerTick = refreshEveryKey;
    });
    connect(everyLine, &QRadioButton::toggled, this, [](bool on) {
        if (on) keyboardSimulation.charsPerTick = refreshEveryLine;
    });

    QPushButton* quit = button(textRow::simulationQuit, "simulationQuit2");
    QPushButton* clipboard = button(textRow::simulationClipboard, "simulationClipboard4");
    QPushButton* file = button(textRow::simulationFile, "simulationFile1");
    file->setDefault(true);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(quit);
    buttons->addStretch(1);
    buttons->addWidget(clipboard);
    buttons->addWidget(file);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(fileBox);
    layout->addWidget(help);
    layout->addWidget(everyKey);
    layout->addWidget(everyLine);
    layout->addLayout(buttons);
    layout->setSizeConstraint(QLayout::SetFixedSize);

    connect(browseButton, &QPushButton::clicked, this, [this] { browse(); });
    connect(file, &QPushButton::clicked, this, [this] { simulateFile(); });
    connect(clipboard, &QPushButton::clicked, this, [this] { simulateClipboard(); });
    connect(quit, &QPushButton::clicked, this, &QDialog::reject);

    menuOwner = owner;
    if (owner) owner->holdSettingsItems(true);
    path->setFocus();
}

QPushButton* KeyboardSimulationDialog::button(int row, const char* name) {
    auto* pushButton = new QPushButton(text(row));
    pushButton->setObjectName(QString::fromLatin1(name));
    return pushButton;
}

void KeyboardSimulationDialog::browse() {
    const std::optional<std::string> chosen = chooseFile(FileKind::simulationText);
    if (!chosen) return;
    keyboardSimulation.simulationFilePath = *chosen;
    path->setText(QString::fromStdString(*chosen));
}

void KeyboardSimulationDialog::simulateFile() {
    keyboardSimulation.simulationFilePath = limitedPath(path->text()).toStdString();
    const TextFileProblem problem = loadSimulationFile();
    if (problem == TextFileProblem::none) return; // the next ticks type it
    // Nothing is typed; a feed in progress goes on.
    const std::string why =
        textFileProblemText(problem, keyboardSimulation.simulationFilePath, settings.language);
    QMessageBox box(QMessageBox::Warning, text(textRow::warningCaption), QString::fromStdString(why),
                    QMessageBox::Ok, this);
    box.exec();
}

void KeyboardSimulationDialog::simulateClipboard() {
    loadSimulationClipboard();
    keyboardSimulation.simulationState = SimulationState::waitingForTick;
}

void KeyboardSimulationDialog::finish() {
    if (finished) return;
    finished = true;
    if (current == this) current = nullptr;
    releaseSimulation();
    // Not while the main window is being destroyed (its destructor has cleared mainWindow).
    if (mainWindow && menuOwner == mainWindow) menuOwner->holdSettingsItems(false);
}

} // namespace

void openKeyboardSimulationDialog(MainWindow* owner) {
    if (KeyboardSimulationDialog* open = KeyboardSimulationDialog::current) {
        open->raise();
        open->activateWindow();
        return;
    }
    auto* dialog = new KeyboardSimulationDialog(owner);
    KeyboardSimulationDialog::current = dialog;
    dialog->show(); // modeless: the emulation timer goes on feeding the text
}

void loadSimulationClipboard() {
    keyboardSimulation.simulationText.clear();
    const QClipboard* clipboard = QGuiApplication::clipboard();
    const QMimeData* data = clipboard ? clipboard->mimeData(QClipboard::Clipboard) : nullptr;
    if (!data || !data->hasText()) return;
    const QString text = data->text();
    if (text.isEmpty()) return;

    // Latin-1, "?" for any other character; a line feed alone ends a line as a carriage
    // return does (startSimulationText).
    std::vector<std::uint8_t> bytes;
    bytes.reserve(static_cast<std::size_t>(text.size()));
    for (const char32_t code : text.toUcs4())
        bytes.push_back(code <= 0xFF ? static_cast<std::uint8_t>(code) : std::uint8_t{'?'});
    startSimulationText(bytes);
}
