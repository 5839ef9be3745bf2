// The settings dialog over the window-free rules of emulator/settings_rules.h.
#include "app/settings_dialog.h"
#include "app/display_widget.h"
#include "app/main_window.h"
#include "app/messages.h"
#include "app/tape_unit_dialog.h"
#include "emulator/dialog_texts.h"
#include "emulator/display_output.h"
#include "emulator/settings.h"
#include "emulator/texts.h"
#include <QButtonGroup>
#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpressionValidator>
#include <QVBoxLayout>

namespace {

constexpr int firstComputerButton = 616; // 616 + machineType
constexpr int restartQuestion = 2420;
// Our own boxes in the processor group, beyond the template's controls.
constexpr int exactVideoBox = 669, exactInterruptsBox = 659;
// And below the joystick group: the way of typing.
constexpr int typingWayBox = 640, fastTapeAndDiskBox = 641;
// And under them: the printer file's line ends.
constexpr int printerLineFeedsBox = 642;

// Longest number a box takes; what it holds is brought into range when it is used.
constexpr int numberBoxLength = 9;

QString translated(int control) {
    return QString::fromUtf8(dialogText(settingsDialog, control, settings.language));
}

} // namespace

SettingsDialog::SettingsDialog(QWidget* parent) : QDialog(parent) {
    build();
    zoomFromWindowSize();
    showControls(currentSettingsChoice());
    setTexts();
}

QWidget* SettingsDialog::control(int id) const {
    const auto found = controls.find(id);
    return found == controls.end() ? nullptr : found->second;
}

void SettingsDialog::build() {
    auto named = [this](int id, QWidget* widget) {
        widget->setObjectName(QString("control%1").arg(id));
        controls[id] = widget;
        return widget;
    };
    auto radio = [&](int id, const char* text = "") {
        return static_cast<QRadioButton*>(named(id, new QRadioButton(QString::fromUtf8(text))));
    };
    auto button = [&](int id, const char* text = "") {
        auto* pushButton = static_cast<QPushButton*>(named(id, new QPushButton(QString::fromUtf8(text))));
        pushButton->setAutoDefault(false);
        return pushButton;
    };
    auto numberBox = [&](int id) {
        auto* box = static_cast<QLineEdit*>(named(id, new QLineEdit));
        box->setValidator(new QRegularExpressionValidator(QRegularExpression("[0-9]*"), box));
        box->setMaxLength(numberBoxLength);
        box->setAlignment(Qt::AlignRight);
        return box;
    };
    auto group = [&](int id) { return static_cast<QGroupBox*>(named(id, new QGroupBox)); };

    // Language.
    QGroupBox* languageBox = group(610);
    languages = new QButtonGroup(this);
    auto* languageLayout = new QVBoxLayout(languageBox);
    for (int id : {611, 612}) {
        languages->addButton(radio(id), id - 611);
        languageLayout->addWidget(controls[id]);
    }

    // Computer: the MC10 on the first row, the Alice on the second.
    QGroupBox* computerBox = group(615);
    computers = new QButtonGroup(this);
    auto* computerLayout = new QGridLayout(computerBox);
    computerLayout->addWidget(new QLabel("MC10"), 0, 0);
    computerLayout->addWidget(new QLabel("Alice"), 1, 0);
    const char* sizes[] = {"4K", "4K", "+16K", "+16K", "+24K", "+24K", "", ""};
    for (int type = 0; type < 8; ++type) {
        QRadioButton* choice = radio(firstComputerButton + type, sizes[type]);
        computers->addButton(choice, type);
        computerLayout->addWidget(choice, type % 2, 1 + type / 2);
    }

    // Write protection.
    QGroupBox* protectionBox = group(635);
    auto* protectionLayout = new QVBoxLayout(protectionBox);
    for (int id : {636, 637, 638})
        protectionLayout->addWidget(named(id, new QCheckBox));

    // The first PC joystick's stick.
    QGroupBox* joystickBox = group(630);
    sticks = new QButtonGroup(this);
    auto* joystickLayout = new QHBoxLayout(joystickBox);
    joystickLayout->addWidget(named(631, new QLabel));
    for (int id : {632, 633}) {
        sticks->addButton(radio(id, id == 632 ? "0" : "1"), id - 632);
        joystickLayout->addWidget(controls[id]);
    }

    named(typingWayBox, new QCheckBox);
    named(fastTapeAndDiskBox, new QCheckBox);
    named(printerLineFeedsBox, new QCheckBox);

    // Processor.
    QGroupBox* processorBox = group(660);
    auto* processorLayout = new QGridLayout(processorBox);
    processorLayout->addWidget(numberBox(661), 0, 0, 1, 3);
    processorLayout->addWidget(named(662, new QLabel("kHz")), 0, 3, 1, 2);
    const std::pair<int, const char*> speedButtons[] = {
        {663, "<<"}, {664, "<"}, {665, "100%"}, {666, ">"}, {667, ">>"}};
    for (int column = 0; column < 5; ++column) {
        const auto [id, text] = speedButtons[column];
        processorLayout->addWidget(button(id, text), 1, column);
        connect(static_cast<QPushButton*>(controls[id]), &QPushButton::clicked, this,
                [this, column] { speedButton(static_cast<SpeedButton>(column)); });
    }
    processorLayout->addWidget(named(668, new QCheckBox), 2, 0, 1, 5);
    processorLayout->addWidget(named(exactVideoBox, new QCheckBox), 3, 0, 1, 5);
    processorLayout->addWidget(named(exactInterruptsBox, new QCheckBox), 4, 0, 1, 5);

    // Volume.
    QGroupBox* volumeBox = group(670);
    auto* volumeLayout = new QHBoxLayout(volumeBox);
    volumeLayout->addWidget(button(672, "<"));
    auto* bar = static_cast<QLineEdit*>(named(674, new QLineEdit));
    bar->setEnabled(false);
    bar->setMinimumWidth(bar->fontMetrics().horizontalAdvance(QString(72, '|')) + 12);
    volumeLayout->addWidget(bar, 1);
    volumeLayout->addWidget(button(673, ">"));
    connect(static_cast<QPushButton*>(controls[672]), &QPushButton::clicked, this, [this] {
        volume = volumeDown(volume);
        showVolumeBar();
    });
    connect(static_cast<QPushButton*>(controls[673]), &QPushButton::clicked, this, [this] {
        volume = volumeUp(volume);
        showVolumeBar();
    });

    // Zoom.
    QGroupBox* zoomBox = group(685);
    auto* zoomLayout = new QGridLayout(zoomBox);
    zoomLayout->addWidget(named(686, new QLabel), 0, 0);
    zoomLayout->addWidget(numberBox(687), 0, 1);
    zoomLayout->addWidget(named(688, new QLabel), 0, 2);
    zoomLayout->addWidget(named(689, new QLabel), 1, 0);
    zoomLayout->addWidget(numberBox(690), 1, 1);
    zoomLayout->addWidget(named(691, new QLabel), 1, 2);
    auto* zoomButtons = new QHBoxLayout;
    for (int id = 692; id <= 695; ++id) {
        const int percent = (id - 691) * 100;
        zoomButtons->addWidget(button(id, QString("%1%").arg(percent).toUtf8().constData()));
        connect(static_cast<QPushButton*>(controls[id]), &QPushButton::clicked, this, [this, percent] {
            static_cast<QLineEdit*>(controls[687])->setText(QString::number(percent));
            static_cast<QLineEdit*>(controls[690])->setText(QString::number(percent));
        });
    }
    zoomLayout->addLayout(zoomButtons, 2, 0, 1, 3);

    // Cancel, Restore all default values, Apply, OK.
    auto* buttons = new QHBoxLayout;
    for (int id : {2, 4, 6, 1})
        buttons->addWidget(button(id));
    auto* ok = static_cast<QPushButton*>(controls[1]);
    ok->setAutoDefault(true);
    ok->setDefault(true);
    connect(static_cast<QPushButton*>(controls[2]), &QPushButton::clicked, this, &QDialog::reject);
    connect(static_cast<QPushButton*>(controls[4]), &QPushButton::clicked, this,
            [this] { showControls(defaultSettingsChoice()); });
    connect(static_cast<QPushButton*>(controls[6]), &QPushButton::clicked, this, [this] {
        apply();
        setTexts();
    });
    connect(ok, &QPushButton::clicked, this, [this] {
        apply();
        accept();
    });

    auto* left = new QVBoxLayout;
    left->addWidget(languageBox);
    left->addWidget(protectionBox);
    left->addWidget(joystickBox);
    left->addWidget(controls[typingWayBox]);
    left->addWidget(controls[fastTapeAndDiskBox]);
    left->addWidget(controls[printerLineFeedsBox]);
    left->addStretch();
    auto* right = new QVBoxLayout;
    right->addWidget(computerBox);
    right->addWidget(processorBox);
    right->addWidget(volumeBox);
    right->addWidget(zoomBox);
    auto* columns = new QHBoxLayout;
    columns->addLayout(left);
    columns->addLayout(right, 1);
    auto* whole = new QVBoxLayout(this);
    whole->addLayout(columns);
    whole->addLayout(buttons);
}

void SettingsDialog::setTexts() {
    setWindowTitle(translated(0));
    for (const auto& [id, widget] : controls) {
        QString text = translated(id);
        if (id == 688 || id == 691)
            text = QString::fromUtf8(uiText(id == 688 ? textRow::zoomWidthUnit : textRow::zoomHeightUnit));
        if (id == exactVideoBox) text = QString::fromUtf8(uiText(textRow::exactVideoOption));
        if (id == exactInterruptsBox) text = QString::fromUtf8(uiText(textRow::exactInterruptsOption));
        if (id == typingWayBox) text = QString::fromUtf8(uiText(textRow::typingByCharacterOption));
        if (id == fastTapeAndDiskBox) text = QString::fromUtf8(uiText(textRow::fastTapeAndDiskOption));
        if (id == printerLineFeedsBox) text = QString::fromUtf8(uiText(textRow::printerLineFeedsOption));
        if (text.isEmpty()) continue; // a text of the template, the same in both languages
        if (id == 637 || id == 638) text.replace("%i", QString::number(id - 637));
        if (auto* box = qobject_cast<QGroupBox*>(widget))
            box->setTitle(text);
        else if (auto* button = qobject_cast<QAbstractButton*>(widget))
            button->setText(text);
        else if (auto* label = qobject_cast<QLabel*>(widget))
            label->setText(text);
    }
}

void SettingsDialog::showControls(const SettingsChoice& choice) {
    languages->button(choice.language == 1 ? 1 : 0)->setChecked(true);
    if (QAbstractButton* computer = computers->button(choice.machineType)) computer->setChecked(true);
    sticks->button(choice.pcJoystick1Stick == 1 ? 1 : 0)->setChecked(true);
    static_cast<QLineEdit*>(controls[661])->setText(QString::fromStdString(choice.speedText));
    static_cast<QCheckBox*>(controls[668])->setChecked(choice.stopOnInvalidOpcode != 0);
    static_cast<QCheckBox*>(controls[exactVideoBox])->setChecked(choice.exactVideo != 0);
    static_cast<QCheckBox*>(controls[exactInterruptsBox])->setChecked(choice.exactInterrupts != 0);
    static_cast<QCheckBox*>(controls[typingWayBox])->setChecked(choice.typingByCharacter != 0);
    static_cast<QCheckBox*>(controls[fastTapeAndDiskBox])->setChecked(choice.fastTapeAndDisk != 0);
    static_cast<QCheckBox*>(controls[printerLineFeedsBox])->setChecked(choice.printerLineFeeds != 0);
    static_cast<QLineEdit*>(controls[687])->setText(QString::fromStdString(choice.zoomWidthText));
    static_cast<QLineEdit*>(controls[690])->setText(QString::fromStdString(choice.zoomHeightText));
    static_cast<QCheckBox*>(controls[636])->setChecked(choice.tapeWriteProtected != 0);
    static_cast<QCheckBox*>(controls[637])->setChecked(choice.diskWriteProtected[0] != 0);
    static_cast<QCheckBox*>(controls[638])->setChecked(choice.diskWriteProtected[1] != 0);
    volume = choice.volume;
    showVolumeBar();
}

SettingsChoice SettingsDialog::controlsChoice() const {
    auto boxText = [this](int id) { return static_cast<QLineEdit*>(controls.at(id))->text().toStdString(); };
    auto checked = [this](int id) { return static_cast<QCheckBox*>(controls.at(id))->isChecked() ? 1 : 0; };
    return SettingsChoice{
        .language = languages->checkedId() == 1 ? 1 : 0,
        .machineType = computers->checkedId(),
        .pcJoystick1Stick = sticks->checkedId() == 1 ? 1 : 0,
        .speedText = boxText(661),
        .stopOnInvalidOpcode = checked(668),
        .exactVideo = checked(exactVideoBox),
        .exactInterrupts = checked(exactInterruptsBox),
        .zoomWidthText = boxText(687),
        .zoomHeightText = boxText(690),
        .tapeWriteProtected = checked(636),
        .diskWriteProtected = {checked(637), checked(638)},
        .volume = volume,
        .typingByCharacter = checked(typingWayBox),
        .fastTapeAndDisk = checked(fastTapeAndDiskBox),
        .printerLineFeeds = checked(printerLineFeedsBox),
    };
}

void SettingsDialog::showVolumeBar() {
    static_cast<QLineEdit*>(controls[674])->setText(QString::fromStdString(volumeBar(volume)));
}

void SettingsDialog::speedButton(SpeedButton button) {
    auto* box = static_cast<QLineEdit*>(controls[661]);
    box->setText(QString::number(pressSpeedButton(button, box->text().toStdString())));
}

void SettingsDialog::apply() {
    const SettingsChoice choice = controlsChoice();
    applySettingsChoice(choice);
    if (mainWindow) {
        mainWindow->resizeWindowToZoom();
        mainWindow->updateTypingWay();
    }
    applyMachineType(choice.machineType,
                     [] { return showMessage(settingKind, restartQuestion) == answerYes; });
    showTapeRecordBox();
}

void zoomFromWindowSize() {
    // In full screen the picture fills the screen: the window's own size is kept as it was.
    if (!mainWindow || displayState.fullScreen) return;
    const QSize picture = mainWindow->display()->size();
    const ZoomPercent zoom = zoomFromPictureSize(picture.width(), picture.height());
    settings.zoomWidthPercent = zoom.width;
    settings.zoomHeightPercent = zoom.height;
}

void openSettingsDialog(QWidget* parent) {
    SettingsDialog dialog(parent);
    dialog.exec();
}
