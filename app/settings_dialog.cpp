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
#include "machine/machine_type.h"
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

using namespace settingsControl;

constexpr int restartQuestion = 2420;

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
    QGroupBox* languageBox = group(languageGroup);
    languages = new QButtonGroup(this);
    auto* languageLayout = new QVBoxLayout(languageBox);
    for (int id : {frenchButton, englishButton}) {
        languages->addButton(radio(id), id - frenchButton);
        languageLayout->addWidget(controls[id]);
    }

    // Computer: the MC10 on the first row, the Alice on the second.
    QGroupBox* computerBox = group(computerGroup);
    computers = new QButtonGroup(this);
    auto* computerLayout = new QGridLayout(computerBox);
    computerLayout->addWidget(new QLabel("MC10"), 0, 0);
    computerLayout->addWidget(new QLabel("Alice"), 1, 0);
    const char* sizes[] = {"4K", "4K", "+16K", "+16K", "+24K", "+24K", "", ""};
    for (int type = 0; type < machineTypeCount; ++type) {
        QRadioButton* choice = radio(firstComputerButton + type, sizes[type]);
        computers->addButton(choice, type);
        computerLayout->addWidget(choice, type % 2, 1 + type / 2);
    }

    // Write protection.
    QGroupBox* protectionBox = group(protectionGroup);
    auto* protectionLayout = new QVBoxLayout(protectionBox);
    for (int id : {tapeProtectedBox, disk0ProtectedBox, disk1ProtectedBox})
        protectionLayout->addWidget(named(id, new QCheckBox));

    // The first PC joystick's stick.
    QGroupBox* joystickBox = group(joystickGroup);
    sticks = new QButtonGroup(this);
    auto* joystickLayout = new QHBoxLayout(joystickBox);
    joystickLayout->addWidget(named(stickLabel, new QLabel));
    for (int id : {stick0Button, stick1Button}) {
        sticks->addButton(radio(id, id == stick0Button ? "0" : "1"), id - stick0Button);
        joystickLayout->addWidget(controls[id]);
    }

    named(typingWayBox, new QCheckBox);
    named(fastTapeAndDiskBox, new QCheckBox);
    named(printerLineFeedsBox, new QCheckBox);

    // Processor.
    QGroupBox* processorBox = group(processorGroup);
    auto* processorLayout = new QGridLayout(processorBox);
    processorLayout->addWidget(numberBox(speedBox), 0, 0, 1, 3);
    processorLayout->addWidget(named(speedUnitLabel, new QLabel("kHz")), 0, 3, 1, 2);
    const std::pair<int, const char*> speedButtons[] = {{slowestButton, "<<"},
                                                        {slowerButton, "<"},
                                                        {realSpeedButton, "100%"},
                                                        {fasterButton, ">"},
                                                        {fastestButton, ">>"}};
    for (int column = 0; column < 5; ++column) {
        const auto [id, text] = speedButtons[column];
        processorLayout->addWidget(button(id, text), 1, column);
        connect(static_cast<QPushButton*>(controls[id]), &QPushButton::clicked, this,
                [this, column] { speedButton(static_cast<SpeedButton>(column)); });
    }
    processorLayout->addWidget(named(invalidOpcodeStopBox, new QCheckBox), 2, 0, 1, 5);
    processorLayout->addWidget(named(exactVideoBox, new QCheckBox), 3, 0, 1, 5);
    processorLayout->addWidget(named(exactInterruptsBox, new QCheckBox), 4, 0, 1, 5);

    // Volume.
    QGroupBox* volumeBox = group(volumeGroup);
    auto* volumeLayout = new QHBoxLayout(volumeBox);
    volumeLayout->addWidget(button(volumeDownButton, "<"));
    auto* bar = static_cast<QLineEdit*>(named(volumeBarBox, new QLineEdit));
    bar->setEnabled(false);
    bar->setMinimumWidth(bar->fontMetrics().horizontalAdvance(QString(72, '|')) + 12);
    volumeLayout->addWidget(bar, 1);
    volumeLayout->addWidget(button(volumeUpButton, ">"));
    connect(static_cast<QPushButton*>(controls[volumeDownButton]), &QPushButton::clicked, this, [this] {
        volume = volumeDown(volume);
        showVolumeBar();
    });
    connect(static_cast<QPushButton*>(controls[volumeUpButton]), &QPushButton::clicked, this, [this] {
        volume = volumeUp(volume);
        showVolumeBar();
    });

    // Zoom.
    QGroupBox* zoomBox = group(zoomGroup);
    auto* zoomLayout = new QGridLayout(zoomBox);
    zoomLayout->addWidget(named(widthLabel, new QLabel), 0, 0);
    zoomLayout->addWidget(numberBox(widthBox), 0, 1);
    zoomLayout->addWidget(named(widthUnitLabel, new QLabel), 0, 2);
    zoomLayout->addWidget(named(heightLabel, new QLabel), 1, 0);
    zoomLayout->addWidget(numberBox(heightBox), 1, 1);
    zoomLayout->addWidget(named(heightUnitLabel, new QLabel), 1, 2);
    auto* zoomButtons = new QHBoxLayout;
    for (int id = zoom100Button; id <= zoom400Button; ++id) {
        const int percent = (id - zoom100Button + 1) * 100;
        zoomButtons->addWidget(button(id, QString("%1%").arg(percent).toUtf8().constData()));
        connect(static_cast<QPushButton*>(controls[id]), &QPushButton::clicked, this, [this, percent] {
            static_cast<QLineEdit*>(controls[widthBox])->setText(QString::number(percent));
            static_cast<QLineEdit*>(controls[heightBox])->setText(QString::number(percent));
        });
    }
    zoomLayout->addLayout(zoomButtons, 2, 0, 1, 3);

    // Cancel, Restore all default values, Apply, OK.
    auto* buttons = new QHBoxLayout;
    for (int id : {cancelButton, defaultsButton, applyButton, okButton})
        buttons->addWidget(button(id));
    auto* ok = static_cast<QPushButton*>(controls[okButton]);
    ok->setAutoDefault(true);
    ok->setDefault(true);
    connect(static_cast<QPushButton*>(controls[cancelButton]), &QPushButton::clicked, this, &QDialog::reject);
    connect(static_cast<QPushButton*>(controls[defaultsButton]), &QPushButton::clicked, this,
            [this] { showControls(defaultSettingsChoice()); });
    connect(static_cast<QPushButton*>(controls[applyButton]), &QPushButton::clicked, this, [this] {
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
        if (id == widthUnitLabel || id == heightUnitLabel)
            text = QString::fromUtf8(
                uiText(id == widthUnitLabel ? textRow::zoomWidthUnit : textRow::zoomHeightUnit));
        if (id == exactVideoBox) text = QString::fromUtf8(uiText(textRow::exactVideoOption));
        if (id == exactInterruptsBox) text = QString::fromUtf8(uiText(textRow::exactInterruptsOption));
        if (id == typingWayBox) text = QString::fromUtf8(uiText(textRow::typingByCharacterOption));
        if (id == fastTapeAndDiskBox) text = QString::fromUtf8(uiText(textRow::fastTapeAndDiskOption));
        if (id == printerLineFeedsBox) text = QString::fromUtf8(uiText(textRow::printerLineFeedsOption));
        if (text.isEmpty()) continue; // a text of the template, the same in both languages
        if (id == disk0ProtectedBox || id == disk1ProtectedBox)
            text.replace("%i", QString::number(id - disk0ProtectedBox));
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
    static_cast<QLineEdit*>(controls[speedBox])->setText(QString::fromStdString(choice.speedText));
    static_cast<QCheckBox*>(controls[invalidOpcodeStopBox])->setChecked(choice.stopOnInvalidOpcode != 0);
    static_cast<QCheckBox*>(controls[exactVideoBox])->setChecked(choice.exactVideo != 0);
    static_cast<QCheckBox*>(controls[exactInterruptsBox])->setChecked(choice.exactInterrupts != 0);
    static_cast<QCheckBox*>(controls[typingWayBox])->setChecked(choice.typingByCharacter != 0);
    static_cast<QCheckBox*>(controls[fastTapeAndDiskBox])->setChecked(choice.fastTapeAndDisk != 0);
    static_cast<QCheckBox*>(controls[printerLineFeedsBox])->setChecked(choice.printerLineFeeds != 0);
    static_cast<QLineEdit*>(controls[widthBox])->setText(QString::fromStdString(choice.zoomWidthText));
    static_cast<QLineEdit*>(controls[heightBox])->setText(QString::fromStdString(choice.zoomHeightText));
    static_cast<QCheckBox*>(controls[tapeProtectedBox])->setChecked(choice.tapeWriteProtected != 0);
    static_cast<QCheckBox*>(controls[disk0ProtectedBox])->setChecked(choice.diskWriteProtected[0] != 0);
    static_cast<QCheckBox*>(controls[disk1ProtectedBox])->setChecked(choice.diskWriteProtected[1] != 0);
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
        .speedText = boxText(speedBox),
        .stopOnInvalidOpcode = checked(invalidOpcodeStopBox),
        .exactVideo = checked(exactVideoBox),
        .exactInterrupts = checked(exactInterruptsBox),
        .zoomWidthText = boxText(widthBox),
        .zoomHeightText = boxText(heightBox),
        .tapeWriteProtected = checked(tapeProtectedBox),
        .diskWriteProtected = {checked(disk0ProtectedBox), checked(disk1ProtectedBox)},
        .volume = volume,
        .typingByCharacter = checked(typingWayBox),
        .fastTapeAndDisk = checked(fastTapeAndDiskBox),
        .printerLineFeeds = checked(printerLineFeedsBox),
    };
}

void SettingsDialog::showVolumeBar() {
    static_cast<QLineEdit*>(controls[volumeBarBox])->setText(QString::fromStdString(volumeBar(volume)));
}

void SettingsDialog::speedButton(SpeedButton button) {
    auto* box = static_cast<QLineEdit*>(controls[speedBox]);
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
