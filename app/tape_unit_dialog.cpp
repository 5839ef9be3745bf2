// The tape unit dialog: controls placed on the recorder picture's grid, two pixels a unit.
#include "app/tape_unit_dialog.h"
#include "app/cassette_picture.h"
#include "devices/tape_deck.h"
#include "emulator/dialog_texts.h"
#include "emulator/settings.h"
#include "emulator/tape_files.h"
#include "emulator/tape_listing.h"
#include "machine/host.h"
#include <QApplication>
#include <QCheckBox>
#include <QHeaderView>
#include <QKeyEvent>
#include <QListWidget>
#include <QPainter>
#include <QPushButton>
#include <QTreeWidget>
#include <cstdio>

namespace {

constexpr int pixelsPerUnit = 2;
TapeUnitDialog* openDialog = nullptr;

using namespace tapeUnitControl;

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
    setWindowFlag(Qt::Tool);
    setModal(false);
    setFocusPolicy(Qt::StrongFocus); // its controls take none: typed keys reach keyPressEvent
    setFixedSize(cassettePictureWidth * pixelsPerUnit, cassettePictureHeight * pixelsPerUnit);
    auto named = [this](int id, QWidget* widget, QRect geometry) {
        widget->setObjectName(QString("control%1").arg(id));
        widget->setGeometry(geometry);
        controls[id] = widget;
        return widget;
    };
    counter = static_cast<QListWidget*>(named(counterBox, new QListWidget(this), place(56, 72, 38, 10)));
    asDisplay(counter);
    counter->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    name = static_cast<QListWidget*>(named(nameBox, new QListWidget(this), place(25, 91, 150, 11)));
    asDisplay(name);
    name->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    files = static_cast<QTreeWidget*>(named(fileList, new QTreeWidget(this), place(25, 104, 150, 55)));
    asDisplay(files);
    files->setSelectionMode(QAbstractItemView::SingleSelection); // the file under the head
    files->setColumnCount(5);
    files->setRootIsDecorated(false);
    files->setIndentation(0);
    files->header()->setSectionResizeMode(QHeaderView::ResizeToContents);
    files->header()->setStretchLastSection(true);
    QStringList headings;
    for (const std::string& heading : tapeListingHeadings())
        headings << QString::fromUtf8(heading.c_str());
    files->setHeaderLabels(headings);
    connect(files, &QTreeWidget::itemClicked, this, [this](QTreeWidgetItem* item) {
        const int row = files->indexOfTopLevelItem(item);
        if (row >= 0 && row < static_cast<int>(listing.size())) seekTape(listing[row].windPosition);
        showCounter();
    });
    QFont fixed("monospace");
    fixed.setStyleHint(QFont::TypeWriter);
    for (QWidget* box :
         {static_cast<QWidget*>(counter), static_cast<QWidget*>(name), static_cast<QWidget*>(files)})
        box->setFont(fixed);

    const std::pair<int, QRect> buttons[] = {
        {beginButton, place(46, 73, 9, 9)},      {endButton, place(95, 73, 9, 9)},
        {loadButton, place(25, 170, 50, 10)},    {unloadButton, place(125, 170, 50, 10)},
        {playButton, place(48, 257, 22, 8)},     {rewindButton, place(81, 257, 14, 8)},
        {forwardButton, place(109, 257, 14, 8)}, {stopButton, place(136, 257, 18, 8)},
        {ejectButton, place(161, 257, 18, 8)},
    };
    const std::map<int, QString> fixedTexts = {{beginButton, "|<"},
                                               {endButton, ">|"},
                                               {rewindButton, "<<"},
                                               {forwardButton, ">>"},
                                               {playButton, QString::fromUtf8("\u25B6")},
                                               {stopButton, QString::fromUtf8("\u25A0")},
                                               {ejectButton, QString::fromUtf8("\u23CF")}};
    for (const auto& [id, geometry] : buttons) {
        const auto fixedText = fixedTexts.find(id);
        auto* button = new QPushButton(fixedText == fixedTexts.end() ? QString() : fixedText->second, this);
        button->setAutoDefault(false);
        button->setFocusPolicy(Qt::NoFocus);
        named(id, button, geometry);
        connect(button, &QPushButton::clicked, this, [this, id = id] { command(id); });
    }
    // Play and stop stay down while the deck is in their state.
    for (int id : {playButton, stopButton})
        static_cast<QPushButton*>(controls[id])->setCheckable(true);
    record = static_cast<QCheckBox*>(named(recordBox, new QCheckBox(this), place(26, 257, 8, 8)));
    record->setFocusPolicy(Qt::NoFocus);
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
        QStringList columns;
        for (int column = 0; column < files->columnCount(); ++column)
            columns << item->text(column);
        lines << columns.join('\t');
    }
    return lines;
}

int TapeUnitDialog::selectedFile() const {
    const QList<QTreeWidgetItem*> selected = files->selectedItems();
    return selected.isEmpty() ? -1 : files->indexOfTopLevelItem(selected.front());
}

void TapeUnitDialog::showCounter() {
    // Called after every frame: each part changes only when what it shows did.
    auto* play = static_cast<QPushButton*>(controls[playButton]);
    auto* stop = static_cast<QPushButton*>(controls[stopButton]);
    if (play->isChecked() == tapeDeck.tapeStopped) play->setChecked(!tapeDeck.tapeStopped);
    if (stop->isChecked() != tapeDeck.tapeStopped) stop->setChecked(tapeDeck.tapeStopped);
    const int row = tapeListingRowAt(listing, tapeDeck.tapePosition);
    if (row != selectedFile()) {
        files->clearSelection();
        if (row >= 0) files->topLevelItem(row)->setSelected(true);
    }
    const QString text = QString::fromStdString(tapeCounterText());
    if (counter->count() == (text.isEmpty() ? 0 : 1) && (text.isEmpty() || counter->item(0)->text() == text))
        return;
    counter->clear();
    if (!text.isEmpty()) counter->addItem(text);
}

void TapeUnitDialog::listFiles() {
    name->clear();
    name->addItem(latin1(tapeNameText()));
    files->clear();
    listing = tapeListing();
    char position[16];
    for (const TapeListingEntry& entry : listing) {
        auto* item = new QTreeWidgetItem(files);
        std::snprintf(position, sizeof position, "%06d", static_cast<int>(entry.windPosition));
        item->setText(0, QString::fromLatin1(position));
        item->setText(1, latin1(entry.name));
        item->setText(2, QString::fromUtf8(entry.kind.c_str()));
        item->setText(3, QString::fromLatin1(entry.start.c_str()));
        item->setText(4, QString::fromLatin1(entry.length.c_str()));
        item->setTextAlignment(4, Qt::AlignRight);
    }
    showCounter();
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
    case unloadButton:
    case ejectButton: unloadTape(); break;
    case playButton: tapeDeck.tapeStopped = false; break;
    case stopButton: tapeDeck.tapeStopped = true; break;
    case recordBox: tapeDeck.tapeWriteProtected = !record->isChecked(); break;
    default: return;
    }
    if (openDialog) openDialog->showCounter(); // this window may be gone (a mount may close it)
    updateStatusBar();
}

void TapeUnitDialog::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    drawCassetteRecorder(painter, rect());
}

void TapeUnitDialog::keyPressEvent(QKeyEvent* event) {
    // Escape closes the window; every other key is the machine's, as in the main window, so
    // that a CLOAD can be typed with the deck in front.
    if (event->key() == Qt::Key_Escape) {
        close();
        return;
    }
    if (QWidget* machine = parentWidget()) QApplication::sendEvent(machine, event);
}

void TapeUnitDialog::keyReleaseEvent(QKeyEvent* event) {
    if (QWidget* machine = parentWidget()) QApplication::sendEvent(machine, event);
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
    if (!openDialog) {
        auto* dialog = new TapeUnitDialog(parent);
        dialog->setAttribute(Qt::WA_DeleteOnClose);
    }
    openDialog->show();
    openDialog->raise();
    openDialog->activateWindow();
}
