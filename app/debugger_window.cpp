// The debugger window over the window-free debugger (emulator/debugger.h). Controls are
// named "debugger" and their number (debugger915 is the PC box), lists hold the texts of
// the debugger as they are, tabs included, and draw their tabs at tab stops given in dialog
// units; a double click on a list of lines copies its selected lines to the clipboard.
#include "app/debugger_window.h"
#include "app/messages.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QButtonGroup>
#include <QClipboard>
#include <QDialog>
#include <QFont>
#include <QFontMetrics>
#include <QFontMetricsF>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <QStyledItemDelegate>
#include <QTextOption>
#include <QTimer>
#include <QVBoxLayout>
#include <QValidator>
#include <algorithm>
#include <array>
#include <optional>
#include <string>
#include <vector>

#include "app/main_window.h"
#include "emulator/breakpoints.h"
#include "emulator/debugger.h"
#include "emulator/settings.h"
#include "emulator/texts.h"

namespace {

QString label(int id) {
    return QString::fromUtf8(debuggerLabel(id));
}

QString objectNameOf(int id) {
    return QStringLiteral("debugger%1").arg(id);
}

// Edit boxes show what is typed in capitals.
class CapitalsValidator : public QValidator {
  public:
    using QValidator::QValidator;
    State validate(QString& input, int&) const override {
        input = input.toUpper();
        return Acceptable;
    }
};

// Draws a list line with its tabs at a fixed distance in pixels, as the lists of the dump
// lay out their columns.
class TabStopDelegate : public QStyledItemDelegate {
  public:
    TabStopDelegate(qreal distance, QObject* parent) : QStyledItemDelegate(parent), tabDistance(distance) {}

    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override {
        QStyleOptionViewItem item = option;
        initStyleOption(&item, index);
        const QString text = item.text;
        item.text.clear();
        const QWidget* widget = option.widget;
        QStyle* style = widget ? widget->style() : QApplication::style();
        style->drawControl(QStyle::CE_ItemViewItem, &item, painter, widget);
        QTextOption layout(Qt::AlignLeft | Qt::AlignVCenter);
        layout.setTabStopDistance(tabDistance);
        layout.setWrapMode(QTextOption::NoWrap);
        painter->save();
        painter->setFont(item.font);
        painter->setPen(item.palette.color(option.state & QStyle::State_Selected ? QPalette::HighlightedText
                                                                                 : QPalette::Text));
        const QRect area = style->subElementRect(QStyle::SE_ItemViewItemText, &item, widget);
        painter->drawText(QRectF(area), text, layout);
        painter->restore();
    }

  private:
    qreal tabDistance;
};

class DebuggerWindow : public QDialog {
  public:
    explicit DebuggerWindow(MainWindow* owner);
    ~DebuggerWindow() override { finish(); }

    static DebuggerWindow* current;

    // Escape, the close box and closing the owner all end here.
    void done(int result) override {
        finish();
        QDialog::done(result);
    }

  private:
    QLineEdit* edit(int id);
    QListWidget* list(int id, bool scrollBar);
    QPushButton* button(int id);
    QGroupBox* group(int id);
    QLabel* text(int id);
    // The tab stop of `dialogUnits` horizontal dialog units, a quarter of the average
    // character width of the window's font each.
    void setTabStop(QListWidget* target, int dialogUnits);

    void showRegisters();
    void applyRegisterBoxes();
    void fillDumpAddressList();
    void refreshDynamicDump();
    void refreshDisassemblyAtPc();
    void showBreakpoint();
    void refreshPatchArea();
    void execute();
    void runTimerTick();
    void stop();
    void modify();
    void loadBinary();
    void copyListSelection(QListWidget* source);
    void refreshBreakpointList();
    void addBreakpoint();
    void removeBreakpoint();
    void toggleBreakpoint();
    void showCounters();
    void warnUnknown(const QString& text);
    void finish();

    QFont listFont;
    QTimer runTimer;
    QButtonGroup modes;
    std::array<QLineEdit*, 6> registerBoxes{}; // PC, A, B, X, S, CC
    QLineEdit* flags;
    QListWidget* dumpAddresses;
    QListWidget* dynamicDumpList;
    QListWidget* pcDisassembly;
    QLineEdit* breakpoint;
    QListWidget* patchLines;
    QListWidget* patchDumpLines;
    QLineEdit* patchAddressBox;
    QLineEdit* valueBox;
    QListWidget* breakpointList;
    QLineEdit* breakpointBox;
    QLabel* stopReason;
    QLabel* cycles;
    QLabel* basicLine;
    bool finished = false;
};

DebuggerWindow* DebuggerWindow::current = nullptr;

void fill(QListWidget* target, const std::vector<std::string>& lines) {
    target->clear();
    for (const std::string& line : lines)
        target->addItem(QString::fromLatin1(line.data(), static_cast<qsizetype>(line.size())));
    if (target->count() > 0) target->setCurrentRow(0);
}

DebuggerWindow::DebuggerWindow(MainWindow* owner) : QDialog(owner) {
    setObjectName(QStringLiteral("debuggerWindow"));
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(label(debuggerTitleId));
    // The lists' font: fixed width, 14 pixels high, Courier New where there is one.
    listFont = QFont(QStringLiteral("Courier New"));
    listFont.setStyleHint(QFont::TypeWriter);
    listFont.setFixedPitch(true);
    listFont.setPixelSize(14);

    // Registers.
    QGroupBox* registers = group(910);
    auto* registerGrid = new QGridLayout(registers);
    const std::array<std::pair<const char*, int>, 6> boxes = {
        {{"PC", 915}, {"A", 916}, {"B", 917}, {"X", 911}, {"S", 913}, {"CC", 919}}};
    for (std::size_t n = 0; n < boxes.size(); ++n) {
        registerGrid->addWidget(new QLabel(QString::fromLatin1(boxes[n].first)), 0, static_cast<int>(2 * n));
        registerBoxes[n] = edit(boxes[n].second);
        registerBoxes[n]->setMaximumWidth(60);
        registerGrid->addWidget(registerBoxes[n], 0, static_cast<int>(2 * n + 1));
        connect(registerBoxes[n], &QLineEdit::returnPressed, this, [this] { applyRegisterBoxes(); });
    }
    registerGrid->addWidget(new QLabel(QStringLiteral("CC flags : H I N Z V C")), 1, 0, 1, 4);
    flags = new QLineEdit;
    flags->setObjectName(objectNameOf(922));
    flags->setReadOnly(true);
    flags->setFont(listFont);
    registerGrid->addWidget(flags, 1, 4, 1, 4);
    QPushButton* confirm = button(920);
    QPushButton* cancel = button(921);
    registerGrid->addWidget(confirm, 2, 0, 1, 6);
    registerGrid->addWidget(cancel, 2, 6, 1, 6);
    connect(confirm, &QPushButton::clicked, this, [this] { applyRegisterBoxes(); });
    connect(cancel, &QPushButton::clicked, this, [this] { showRegisters(); });

    // The dynamic dump.
    QGroupBox* dump = group(925);
    auto* dumpLayout = new QHBoxLayout(dump);
    dumpAddresses = list(924, true);
    dumpAddresses->setFixedWidth(QFontMetricsF(listFont).horizontalAdvance(QStringLiteral("00000000")) + 24);
    dynamicDumpList = list(926, false);
    dynamicDumpList->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    dynamicDumpList->setFixedHeight(dynamicDumpLines * (QFontMetrics(listFont).height() + 4) +
                                    2 * dynamicDumpList->frameWidth() + 4);
    dumpAddresses->setFixedHeight(dynamicDumpList->height());
    dumpLayout->addWidget(dumpAddresses);
    dumpLayout->addWidget(dynamicDumpList, 1);
    connect(dumpAddresses, &QListWidget::currentRowChanged, this, [this] { refreshDynamicDump(); });
    connect(dumpAddresses, &QListWidget::itemClicked, this, [this] { refreshDynamicDump(); });
    connect(dumpAddresses, &QListWidget::itemDoubleClicked, this, [this] { refreshDynamicDump(); });

    // The code at PC.
    QGroupBox* atPc = group(927);
    pcDisassembly = list(928, true);
    (new QVBoxLayout(atPc))->addWidget(pcDisassembly);

    // Execution.
    QGroupBox* execution = group(930);
    auto* executionGrid = new QGridLayout(execution);
    executionGrid->addWidget(text(931), 0, 0);
    breakpoint = edit(932);
    breakpoint->setMaximumWidth(60);
    executionGrid->addWidget(breakpoint, 0, 1);
    QPushButton* exec = button(933);
    QPushButton* stopButton = button(934);
    executionGrid->addWidget(exec, 1, 0);
    executionGrid->addWidget(stopButton, 1, 1);
    const std::array<std::pair<int, BreakpointMode>, 5> radios = {
        {{935, BreakpointMode::Inactive},
         {936, BreakpointMode::Static},
         {937, BreakpointMode::NextStep},
         {938, BreakpointMode::StepOver},
         {debuggerStepOutId, BreakpointMode::StepOut}}};
    for (std::size_t n = 0; n < radios.size(); ++n) {
        auto* radio = new QRadioButton(label(radios[n].first));
        radio->setObjectName(objectNameOf(radios[n].first));
        modes.addButton(radio, static_cast<int>(radios[n].second));
        executionGrid->addWidget(radio, 2 + static_cast<int>(n), 0, 1, 2);
    }
    // The breakpoint list: "C000", "4000-40FF:W IF A=$41", "LINE 120"; a double click
    // switches one on or off.
    auto* listGroup = group(debuggerBreakpointsId);
    auto* listLayout = new QGridLayout(listGroup);
    breakpointList = list(958, true);
    breakpointList->setSelectionMode(QAbstractItemView::SingleSelection);
    breakpointList->disconnect(this);
    breakpointBox = edit(957);
    QPushButton* addButton = button(debuggerAddId);
    QPushButton* removeButton = button(debuggerRemoveId);
    QPushButton* enableButton = button(debuggerEnableId);
    listLayout->addWidget(breakpointList, 0, 0, 1, 3);
    listLayout->addWidget(breakpointBox, 1, 0, 1, 3);
    listLayout->addWidget(addButton, 2, 0);
    listLayout->addWidget(removeButton, 2, 1);
    listLayout->addWidget(enableButton, 2, 2);
    connect(addButton, &QPushButton::clicked, this, [this] { addBreakpoint(); });
    connect(breakpointBox, &QLineEdit::returnPressed, this, [this] { addBreakpoint(); });
    connect(removeButton, &QPushButton::clicked, this, [this] { removeBreakpoint(); });
    connect(enableButton, &QPushButton::clicked, this, [this] { toggleBreakpoint(); });
    connect(breakpointList, &QListWidget::itemDoubleClicked, this, [this] { toggleBreakpoint(); });
    executionGrid->addWidget(listGroup, 7, 0, 1, 2);
    // What stopped the run, the cycle counter and the BASIC line.
    stopReason = text(956);
    stopReason->setText(QString());
    stopReason->setWordWrap(true);
    cycles = text(debuggerCyclesId);
    cycles->setWordWrap(true);
    basicLine = text(debuggerBasicLineId);
    QPushButton* resetCycles = button(debuggerResetCyclesId);
    QPushButton* loadSymbols = button(debuggerLoadSymbolsId);
    executionGrid->addWidget(stopReason, 8, 0, 1, 2);
    executionGrid->addWidget(cycles, 9, 0, 1, 2);
    executionGrid->addWidget(resetCycles, 10, 0, 1, 2);
    executionGrid->addWidget(basicLine, 11, 0, 1, 2);
    executionGrid->addWidget(loadSymbols, 12, 0, 1, 2);
    connect(resetCycles, &QPushButton::clicked, this, [this] {
        setCycleResetPoint();
        showCounters();
    });
    connect(loadSymbols, &QPushButton::clicked, this, [this] {
        loadChosenSymbolFile();
        refreshDisassemblyAtPc();
        refreshPatchArea();
    });
    executionGrid->setRowStretch(13, 1);
    connect(breakpoint, &QLineEdit::returnPressed, this, [this] { execute(); });
    connect(exec, &QPushButton::clicked, this, [this] { execute(); });
    connect(stopButton, &QPushButton::clicked, this, [this] { stop(); });

    // The patch area.
    QGroupBox* patch = group(940);
    auto* patchGrid = new QGridLayout(patch);
    patchLines = list(941, true);
    patchDumpLines = list(942, true);
    patchGrid->addWidget(patchLines, 0, 0, 1, 3);
    patchGrid->addWidget(patchDumpLines, 0, 3, 1, 5);
    patchGrid->setColumnStretch(3, 1);
    patchGrid->addWidget(text(943), 1, 0);
    patchAddressBox = edit(944);
    patchAddressBox->setMaximumWidth(60);
    patchGrid->addWidget(patchAddressBox, 1, 1);
    patchGrid->addWidget(text(945), 1, 2);
    valueBox = edit(946);
    valueBox->setMaximumWidth(40);
    patchGrid->addWidget(valueBox, 1, 3, Qt::AlignLeft);
    QPushButton* refresh = button(950);
    QPushButton* modifyButton = button(951);
    QPushButton* load = button(952);
    patchGrid->addWidget(refresh, 1, 4);
    patchGrid->addWidget(modifyButton, 1, 5);
    patchGrid->addWidget(load, 1, 6, 1, 2);
    connect(refresh, &QPushButton::clicked, this, [this] {
        if (!setPatchAddress(patchAddressBox->text().toStdString())) {
            warnUnknown(patchAddressBox->text());
            return;
        }
        refreshPatchArea();
    });
    connect(modifyButton, &QPushButton::clicked, this, [this] { modify(); });
    connect(valueBox, &QLineEdit::returnPressed, this, [this] { modify(); });
    connect(load, &QPushButton::clicked, this, [this] { loadBinary(); });

    QLabel* hint = text(953);
    hint->setAlignment(Qt::AlignCenter);

    auto* upper = new QHBoxLayout;
    auto* left = new QVBoxLayout;
    left->addWidget(registers);
    left->addWidget(dump);
    left->addWidget(atPc, 1);
    upper->addLayout(left, 1);
    upper->addWidget(execution);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(upper, 3);
    layout->addWidget(patch, 2);
    layout->addWidget(hint);

    resize(1100, 900); // room for a dump line of 16 bytes, 20 lines of code and the breakpoint list
    setTabStop(dynamicDumpList, 13);
    setTabStop(patchDumpLines, 10);
    patchDumpLines->setMinimumWidth(static_cast<int>(QFontMetricsF(listFont).averageCharWidth() * 40));
    patchLines->setMinimumWidth(static_cast<int>(QFontMetricsF(listFont).averageCharWidth() * 32));
    pcDisassembly->setMinimumHeight(static_cast<int>(QFontMetricsF(listFont).height() * 8));

    runTimer.setInterval(runTickMilliseconds);
    connect(&runTimer, &QTimer::timeout, this, [this] { runTimerTick(); });

    openDebugger();
    showRegisters();
    fillDumpAddressList();
    refreshDisassemblyAtPc();
    showBreakpoint();
    refreshPatchArea();
    refreshBreakpointList();
    showCounters();
}

QLineEdit* DebuggerWindow::edit(int id) {
    auto* box = new QLineEdit;
    box->setObjectName(objectNameOf(id));
    box->setValidator(new CapitalsValidator(box));
    return box;
}

QListWidget* DebuggerWindow::list(int id, bool scrollBar) {
    auto* lines = new QListWidget;
    lines->setObjectName(objectNameOf(id));
    lines->setFont(listFont);
    lines->setSelectionMode(QAbstractItemView::ExtendedSelection);
    lines->setVerticalScrollBarPolicy(scrollBar ? Qt::ScrollBarAsNeeded : Qt::ScrollBarAlwaysOff);
    lines->setUniformItemSizes(true);
    if (id != 924)
        connect(lines, &QListWidget::itemDoubleClicked, this, [this, lines] { copyListSelection(lines); });
    return lines;
}

QPushButton* DebuggerWindow::button(int id) {
    auto* pushButton = new QPushButton(label(id));
    pushButton->setObjectName(objectNameOf(id));
    pushButton->setAutoDefault(false); // Enter in a box acts through that box
    return pushButton;
}

QGroupBox* DebuggerWindow::group(int id) {
    auto* box = new QGroupBox(label(id));
    box->setObjectName(objectNameOf(id));
    return box;
}

QLabel* DebuggerWindow::text(int id) {
    auto* shown = new QLabel(label(id));
    shown->setObjectName(objectNameOf(id));
    return shown;
}

void DebuggerWindow::setTabStop(QListWidget* target, int dialogUnits) {
    const qreal unit = QFontMetricsF(font()).averageCharWidth() / 4;
    target->setItemDelegate(new TabStopDelegate(dialogUnits * unit, target));
}

void DebuggerWindow::showRegisters() {
    const RegisterTexts texts = registerTexts();
    const std::array<const std::string*, 6> values = {&texts.pc, &texts.a, &texts.b,
                                                      &texts.x,  &texts.s, &texts.cc};
    for (std::size_t n = 0; n < values.size(); ++n)
        registerBoxes[n]->setText(QString::fromStdString(*values[n]).toUpper());
    flags->setText(QString::fromStdString(ccFlagsText(readHex(texts.cc, 2))));
    refreshDynamicDump();
    showCounters();
}

void DebuggerWindow::applyRegisterBoxes() {
    RegisterTexts boxes;
    const std::array<std::string*, 6> values = {&boxes.pc, &boxes.a, &boxes.b, &boxes.x, &boxes.s, &boxes.cc};
    for (std::size_t n = 0; n < values.size(); ++n)
        *values[n] = registerBoxes[n]->text().toStdString();
    applyRegisterTexts(boxes);
    showRegisters();
    refreshDisassemblyAtPc();
}

void DebuggerWindow::fillDumpAddressList() {
    std::vector<std::string> addresses;
    for (int index = 0; index < dumpStartAddresses; ++index)
        addresses.push_back(dumpAddressText(index));
    const QSignalBlocker quiet(dumpAddresses); // the dump follows once, below
    fill(dumpAddresses, addresses);
    refreshDynamicDump();
}

void DebuggerWindow::refreshDynamicDump() {
    fill(dynamicDumpList, dynamicDump(dumpAddresses->currentRow()));
}

void DebuggerWindow::refreshDisassemblyAtPc() {
    fill(pcDisassembly, disassemblyAtPc());
}

void DebuggerWindow::showBreakpoint() {
    breakpoint->setText(QString::asprintf("%04X", settings.breakpointAddress & 0xFFFF));
    if (QAbstractButton* radio = modes.button(static_cast<int>(debugger.runMode))) radio->setChecked(true);
}

void DebuggerWindow::refreshPatchArea() {
    valueBox->setText(QString::fromStdString(patchValueText()).toUpper());
    patchAddressBox->setText(QString::fromStdString(patchAddressText()).toUpper());
    fill(patchLines, patchDisassembly());
    fill(patchDumpLines, patchDump());
}

void DebuggerWindow::execute() {
    const int checked = modes.checkedId();
    const auto mode = checked < 0 ? debugger.runMode : static_cast<BreakpointMode>(checked);
    const ExecOutcome outcome = ::exec(mode, breakpoint->text().toStdString());
    if (outcome == ExecOutcome::unknownAddress) {
        warnUnknown(breakpoint->text());
        return;
    }
    showBreakpoint();
    if (outcome == ExecOutcome::stepped) {
        runTimer.stop();
        showRegisters();
    } else {
        runTimer.start(); // a run already going starts again with the new mode and address
    }
    refreshDisassemblyAtPc();
}

void DebuggerWindow::runTimerTick() {
    if (runTick()) {
        runTimer.stop();
        refreshDisassemblyAtPc();
    } else if (!debugger.running) {
        runTimer.stop();
    }
    showRegisters();
}

void DebuggerWindow::stop() {
    runTimer.stop();
    stopRun();
    refreshDisassemblyAtPc();
}

void DebuggerWindow::modify() {
    modifyByte(patchAddressBox->text().toStdString(), valueBox->text().toStdString());
    refreshPatchArea();
}

void DebuggerWindow::loadBinary() {
    loadChosenBinaryFile();
    refreshPatchArea();
}

void DebuggerWindow::copyListSelection(QListWidget* source) {
    if (askOnTop(QMessageBox::Warning, QString::fromUtf8(uiText(textRow::confirmationCaption)),
                 QString::fromUtf8(uiText(textRow::copyQuestion)), QMessageBox::Ok | QMessageBox::Cancel,
                 "copyQuestion") != QMessageBox::Ok)
        return;
    std::vector<std::string> lines;
    std::vector<bool> selected;
    for (int row = 0; row < source->count(); ++row) {
        const QListWidgetItem* item = source->item(row);
        lines.push_back(item->text().toLatin1().toStdString());
        selected.push_back(item->isSelected());
    }
    const std::string copied = clipboardText(lines, selected);
    QGuiApplication::clipboard()->setText(
        QString::fromLatin1(copied.data(), static_cast<qsizetype>(copied.size())));
}

void DebuggerWindow::refreshBreakpointList() {
    const int row = breakpointList->currentRow();
    breakpointList->clear();
    for (const Breakpoint& item : breakpoints.items)
        breakpointList->addItem(
            QString::fromStdString((item.enabled ? "[x] " : "[ ] ") + breakpointText(item)));
    if (breakpointList->count() > 0)
        breakpointList->setCurrentRow(std::min(std::max(row, 0), breakpointList->count() - 1));
}

void DebuggerWindow::addBreakpoint() {
    std::string problem;
    const std::optional<Breakpoint> item = parseBreakpoint(breakpointBox->text().toStdString(), problem);
    if (!item) {
        QMessageBox::warning(this, QString::fromUtf8(uiText(textRow::warningCaption)),
                             QString::fromUtf8(debuggerLabel(debuggerBadBreakpointId))
                                 .replace(QStringLiteral("%s"), QString::fromStdString(problem)));
        return;
    }
    breakpoints.items.push_back(*item);
    breakpointBox->clear();
    refreshBreakpointList();
    breakpointList->setCurrentRow(breakpointList->count() - 1);
}

void DebuggerWindow::removeBreakpoint() {
    const int row = breakpointList->currentRow();
    if (row < 0 || row >= static_cast<int>(breakpoints.items.size())) return;
    breakpoints.items.erase(breakpoints.items.begin() + row);
    refreshBreakpointList();
}

void DebuggerWindow::toggleBreakpoint() {
    const int row = breakpointList->currentRow();
    if (row < 0 || row >= static_cast<int>(breakpoints.items.size())) return;
    breakpoints.items[static_cast<std::size_t>(row)].enabled =
        !breakpoints.items[static_cast<std::size_t>(row)].enabled;
    refreshBreakpointList();
}

void DebuggerWindow::showCounters() {
    stopReason->setText(QString::fromStdString(stopReasonText()));
    cycles->setText(QString::fromStdString(cycleCounterText()));
    basicLine->setText(QString::fromStdString(basicLineText()));
}

void DebuggerWindow::warnUnknown(const QString& text) {
    QMessageBox::warning(this, QString::fromUtf8(uiText(textRow::warningCaption)),
                         QString::fromStdString(unknownNameText(text.toStdString())));
}

void DebuggerWindow::finish() {
    if (finished) return;
    finished = true;
    if (current == this) current = nullptr;
    runTimer.stop();
    closeDebugger();
}

} // namespace

void openDebuggerWindow(MainWindow* owner) {
    if (DebuggerWindow::current) return;
    auto* window = new DebuggerWindow(owner);
    DebuggerWindow::current = window;
    window->show();
}

bool debuggerWindowOpen() {
    return DebuggerWindow::current != nullptr;
}
