// The tape unit dialog: controls placed on the recorder picture's grid, two pixels a unit.
#include "app/tape_unit_dialog.h"
#include "app/cassette_picture.h"
#include "devices/tape_deck.h"
#include "emulator/dialog_texts.h"
#include "emulator/settings.h"
#include "emulator/tape_files.h"
#include "emulator/tape_listing.h"
#include "machine/host.h"
#include <QCheckBox>
#include <QHeaderView>
#include <QKeyEvent>
#include <QListWidget>
#include <QPainter>
#include <QPushButton>
#include <QTreeWidget>

namespace {

constexpr int pixelsPerUnit = 2;
TapeUnitDialog* openDialog = nullptr;

enum TapeControl {
    nameBox = 850,
    fileList = 851,
    recordBox = 852,
    counterBox = 853,
    beginButton = 860,
    endButton = 861,
    rewindButton = 863,
    forwardButton = 864,
    loadButton = 880,
    unloadButton = 881,
};

QRect place(int x, int y, int width, int height) {
    return QRect(x * pixelsPerUnit, y * pixelsPerUnit, width * pixelsPerUnit, height * pixelsPerUnit);
}

// A list box that shows lines and takes no selection.
template <typename List> void asDisplay(List* list) {
    list->setSelectionMode(QAbstractItemView::NoSelection);
    list->setFocusPolicy(Qt::NoFocus);
    list->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
}

QString latin1(const std::string& text) {
    return QString::fromLatin1(text.data(), static_cast<qsizetype>(text.size()));
}

} // namespace

TapeUnitDialog::TapeUnitDialog(QWidget* parent) : QDialog(parent) {
    setFixedSize(cassettePictureWidth * pixelsPerUnit, cassettePictureHeight * pixelsPerUnit);
    auto named = [this](int id, QWidget* widget, QRect geometry) {
        widget->setObjectName(QString("control%1").arg(id));
        widget->setGeometry(geometry);
        controls[id] = widget;
        return widget;
    };
    counter = static_cast<QListWidget*>(named(counterBox, new QListWidget(this), place(63, 72, 22, 10)));
    asDisplay(counter);
    counter->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    name = static_cast<QListWidget*>(named(nameBox, new QListWidget(this), place(25, 91, 150, 11)));
    asDisplay(name);
    name->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    files = static_cast<QTreeWidget*>(named(fileList, new QTreeWidget(this), place(25, 104, 150, 55)));
    asDisplay(files);
    // Two columns stand for the list box's tab stop: the number and name, then the bytes.
    files->setColumnCount(2);
    files->setHeaderHidden(true);
    files->setRootIsDecorated(false);
    files->setIndentation(0);
    files->header()->setSectionResizeMode(0, QHeaderView::ResizeToContents);
    QFont fixed("monospace");
    fixed.setStyleHint(QFont::TypeWriter);
    for (QWidget* box :
         {static_cast<QWidget*>(counter), static_cast<QWidget*>(name), static_cast<QWidget*>(files)})
        box->setFont(fixed);

    const std::pair<int, QRect> buttons[] = {
        {beginButton, place(53, 73, 9, 9)},    {endButton, place(86, 73, 9, 9)},
        {loadButton, place(25, 170, 50, 10)},  {unloadButton, place(125, 170, 50, 10)},
        {rewindButton, place(81, 257, 14, 8)}, {forwardButton, place(109, 257, 14, 8)},
    };
    const std::map<int, QString> fixedTexts = {
        {beginButton, "|<"}, {endButton, ">|"}, {rewindButton, "<<"}, {forwardButton, ">>"}};
    for (const auto& [id, geometry] : buttons) {
        const auto fixedText = fixedTexts.find(id);
        auto* button = new QPushButton(fixedText == fixedTexts.end() ? QString() : fixedText->second, this);
        button->setAutoDefault(false);
        named(id, button, geometry);
        connect(button, &QPushButton::clicked, this, [this, id = id] { command(id); });
    }
    record = static_cast<QCheckBox*>(named(recordBox, new QCheckBox(this), place(26, 257, 8, 8)));
    connect(record, &QCheckBox::clicked, this, [this] { command(recordBox); });

    const int language = settings.language;
    setWindowTitle(QString::fromUtf8(dialogText(tapeUnitDialog, 0, language)));
    static_cast<QPushButton*>(controls[loadButton])
        ->setText(QString::fromUtf8(dialogText(tapeUnitDialog, loadButton, language)));
    static_cast<QPushButton*>(controls[unloadButton])
        ->setText(QString::fromUtf8(dialogText(tapeUnitDialog, unloadButton, language)));
    openDialog = this;
    listFiles();
    showRecordBox();
}

TapeUnitDialog::~TapeUnitDialog() {
    if (openDialog == this) openDialog = nullptr;
}

QWidget* TapeUnitDialog::control(int id) const {
    const auto found = controls.find(id);
    return found == controls.end() ? nullptr : found->second;
}

QStringList TapeUnitDialog::fileLines() const {
    QStringList lines;
    for (int row = 0; row < files->topLevelItemCount(); ++row) {
        const QTreeWidgetItem* item = files->topLevelItem(row);
        lines << item->text(0) + '\t' + item->text(1);
    }
    return lines;
}

void TapeUnitDialog::showCounter() {
    const QString text = QString::fromStdString(tapeCounterText());
    if (counter->count() == (text.isEmpty() ? 0 : 1) && (text.isEmpty() || counter->item(0)->text() == text))
        return; // as shown: called after every frame
    counter->clear();
    if (!text.isEmpty()) counter->addItem(text);
}

void TapeUnitDialog::listFiles() {
    name->clear();
    name->addItem(latin1(tapeNameText()));
    showCounter();
    files->clear();
    for (const std::string& line : tapeFileLines()) {
        const std::size_t tab = line.find('\t');
        auto* item = new QTreeWidgetItem(files);
        item->setText(0, latin1(line.substr(0, tab)));
        item->setText(1, latin1(line.substr(tab + 1)));
    }
}

void TapeUnitDialog::showRecordBox() {
    record->setChecked(!tapeDeck.tapeWriteProtected);
}

void TapeUnitDialog::command(int id) {
    switch (id) {
    case beginButton: seekTape(0); break;
    case endButton: seekTape(tapeDeck.tapeLength); break;
    case rewindButton: seekTape(tapeDeck.tapePosition - 512); break;
    case forwardButton: seekTape(tapeDeck.tapePosition + 512); break;
    case loadButton: mountTape(TapeMount::chooseFile); break;
    case unloadButton: unloadTape(); break;
    case recordBox: tapeDeck.tapeWriteProtected = !record->isChecked(); break;
    default: return;
    }
    updateStatusBar();
}

void TapeUnitDialog::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    drawCassetteRecorder(painter, rect());
}

void TapeUnitDialog::keyPressEvent(QKeyEvent* event) {
    // Enter ends the dialog as Escape does: no button here is a default one.
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        accept();
        return;
    }
    QDialog::keyPressEvent(event);
}

TapeUnitDialog* openTapeUnitDialogWindow() {
    return openDialog;
}

void showTapeCounter() {
    if (openDialog) openDialog->showCounter();
}

void listTapeFiles() {
    if (openDialog) openDialog->listFiles();
}

void showTapeRecordBox() {
    if (openDialog) openDialog->showRecordBox();
}

void openTapeUnitDialog(QWidget* parent) {
    TapeUnitDialog dialog(parent);
    dialog.exec();
}
