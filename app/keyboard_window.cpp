// The keyboard customisation window. Its buttons take no focus, so that every key pressed
// while the window is active, Tab, Enter and Escape included, comes to the window as a key
// for the map; the rules of the change are emulator/key_map_editing's.
#include "app/keyboard_window.h"
#include "app/messages.h"
#include "app/utf8.h"

#include "app/main_window.h"
#include "emulator/key_map_editing.h"
#include "emulator/key_translation.h"
#include "emulator/settings.h"
#include "emulator/texts.h"
#include <QAction>
#include <QCloseEvent>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QKeySequence>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>
#include <cstdio>
#include <map>

namespace {

QString withValue(const char* text, const char* value) {
    return utf8(text).replace(QStringLiteral("%s"), utf8(value));
}

QString controlName(int id) {
    return QStringLiteral("control%1").arg(id);
}

// Key buttons: a key width is this many pixels, a row this many.
constexpr int keyPitch = 36, rowPitch = 36, keyHeight = 32, groupMargin = 10, groupTop = 24;

// The joystick buttons in a group: up above, left, fire and right, down below.
struct StickPlace {
    int offset; // code - first code of the stick: 0 up, 1 down, 2 left, 3 right, 4 fire
    int column, row;
};
constexpr StickPlace stickPlaces[] = {{0, 1, 0}, {2, 0, 1}, {4, 1, 1}, {3, 2, 1}, {1, 1, 2}};
constexpr int stickPitchX = 58, stickPitchY = 30, stickWidth = 54, stickHeight = 26;

class KeyboardWindow : public QWidget {
  public:
    explicit KeyboardWindow(MainWindow* owner) : QWidget(owner, Qt::Window), owner(owner) {
        setAttribute(Qt::WA_DeleteOnClose);
        setObjectName(QStringLiteral("keyboardCustomisation"));
        setFocusPolicy(Qt::StrongFocus);
        build();
        setLabels();
        keyMapEditing.selectedEmuKey = -1;
        showSelectedKey();
    }

    // The fields 1281 to 1283 for the selected key.
    void showSelectedKey() {
        const SelectedKeyFields fields = selectedKeyFields(keyMapEditing.selectedEmuKey);
        codeField->setText(QString::fromStdString(fields.emuKeyCode));
        indexField->setText(QString::fromStdString(fields.pcKeyIndex));
        if (keyMapEditing.selectedEmuKey < 0) {
            nameField->clear();
        } else if (fields.notEmulated) {
            nameField->setText(utf8(uiText(textRow::keyNotEmulated)));
        } else {
            const QString name = pcKeyName(fields.shownIndex).left(80);
            nameField->setText(name.isEmpty() ? utf8(uiText(textRow::keyNameUnknown)) : name);
        }
    }

  protected:
    void keyPressEvent(QKeyEvent* event) override {
        if (event->isAutoRepeat()) return;
        const ScanCode scan = scanCodeFromEvdev(static_cast<int>(event->nativeScanCode()) - 8);
        if (scan.code == 0) return; // a key without a scan code cannot be put in the map
        assignPressedKey(pressedKeyIndex(scan.code, scan.extended), [](int taken) {
            char text[512];
            std::snprintf(text, sizeof text, uiText(textRow::keyInUse), taken);
            return askOnTop(QMessageBox::Warning, utf8(uiText(textRow::keyInUseCaption)), utf8(text),
                            QMessageBox::Ok | QMessageBox::Cancel, "keyInUseWarning") == QMessageBox::Ok;
        });
        showSelectedKey();
    }
    void keyReleaseEvent(QKeyEvent*) override {}
    bool focusNextPrevChild(bool) override { return false; } // Tab is a key for the map

    void closeEvent(QCloseEvent* event) override {
        enableMenuItems(true);
        event->accept();
    }

  private:
    void build() {
        keyboardGroup = new QGroupBox(this);
        keyboardGroup->setObjectName(controlName(keyboardControl::keyboardGroup));
        keyboardGroup->setFixedSize(static_cast<int>(keyboardLayoutWidth * keyPitch) + 2 * groupMargin,
                                    static_cast<int>(keyboardLayoutRows * rowPitch) + groupTop + groupMargin);
        for (const KeyPlace& key : keyboardLayout()) {
            QPushButton* button = addKeyButton(keyboardGroup, key.code);
            button->setGeometry(groupMargin + static_cast<int>(key.x * keyPitch),
                                groupTop + static_cast<int>(key.y * rowPitch),
                                static_cast<int>(key.width * keyPitch) - 4, keyHeight);
        }
        for (int stick : {1, 0}) {
            auto* group = new QGroupBox(this);
            group->setObjectName(
                controlName(stick ? keyboardControl::joystick1Group : keyboardControl::joystick0Group));
            group->setFixedSize(3 * stickPitchX + 2 * groupMargin, 3 * stickPitchY + groupTop + groupMargin);
            for (const StickPlace& place : stickPlaces) {
                QPushButton* button = addKeyButton(group, (stick ? 80 : 64) + place.offset);
                button->setGeometry(groupMargin + place.column * stickPitchX,
                                    groupTop + place.row * stickPitchY, stickWidth, stickHeight);
            }
            stickGroups[stick] = group;
        }

        codeLabel = new QLabel(this);
        codeLabel->setObjectName(controlName(keyboardControl::codeLabel));
        codeField = addField(keyboardControl::codeField, 40);
        auto* pcLabel = new QLabel(QStringLiteral("PC"), this);
        indexField = addField(keyboardControl::pcIndexField, 50);
        nameField = addField(keyboardControl::pcNameField, 220);
        helpLines[0] = new QLabel(this);
        helpLines[1] = new QLabel(this);
        helpLines[0]->setObjectName(controlName(keyboardControl::helpLine1));
        helpLines[1]->setObjectName(controlName(keyboardControl::helpLine2));
        for (QLabel* line : helpLines)
            line->setWordWrap(true);

        for (int id : {keyboardControl::defaultValues, keyboardControl::cancel, keyboardControl::ok}) {
            auto* button = new QPushButton(this);
            button->setObjectName(controlName(id));
            button->setFocusPolicy(Qt::NoFocus);
            commandButtons[id] = button;
            connect(button, &QPushButton::clicked, this, [this, id] { commandClicked(id); });
        }

        auto* sticks = new QVBoxLayout;
        sticks->addWidget(stickGroups[1]);
        sticks->addStretch();
        sticks->addWidget(stickGroups[0]);
        auto* top = new QHBoxLayout;
        top->addWidget(keyboardGroup);
        top->addLayout(sticks);
        auto* fields = new QHBoxLayout;
        fields->addWidget(codeLabel);
        fields->addWidget(codeField);
        fields->addSpacing(16);
        fields->addWidget(pcLabel);
        fields->addWidget(indexField);
        fields->addWidget(nameField);
        fields->addStretch();
        auto* buttons = new QHBoxLayout;
        buttons->addWidget(commandButtons[keyboardControl::defaultValues]);
        buttons->addStretch();
        buttons->addWidget(commandButtons[keyboardControl::cancel]);
        buttons->addWidget(commandButtons[keyboardControl::ok]);
        auto* layout = new QVBoxLayout(this);
        layout->addLayout(top);
        layout->addLayout(fields);
        layout->addWidget(helpLines[0]);
        layout->addWidget(helpLines[1]);
        layout->addLayout(buttons);
        layout->setSizeConstraint(QLayout::SetFixedSize);
    }

    QPushButton* addKeyButton(QWidget* parent, int code) {
        auto* button = new QPushButton(parent);
        const int id = keyboardControl::firstKey + code;
        button->setObjectName(controlName(id));
        button->setCheckable(true);
        button->setFocusPolicy(Qt::NoFocus);
        keyButtons[id] = button;
        connect(button, &QPushButton::clicked, this, [this, id] { keyClicked(id); });
        return button;
    }

    QLineEdit* addField(int id, int width) {
        auto* field = new QLineEdit(this);
        field->setObjectName(controlName(id));
        field->setReadOnly(true);
        field->setFocusPolicy(Qt::NoFocus);
        field->setFixedWidth(width);
        return field;
    }

    void setLabels() {
        const int type = settings.machineType;
        const int language = settings.language;
        setWindowTitle(withValue(uiText(textRow::keyboardTitle), keyboardModelName(type)));
        codeLabel->setText(
            withValue(keyboardControlLabel(keyboardControl::codeLabel, language), machineShortName(type)));
        helpLines[0]->setText(
            withValue(keyboardControlLabel(keyboardControl::helpLine1, language), machineShortName(type)));
        helpLines[1]->setText(utf8(keyboardControlLabel(keyboardControl::helpLine2, language)));
        for (int id : {keyboardControl::keyboardGroup, keyboardControl::joystick1Group,
                       keyboardControl::joystick0Group})
            findChild<QGroupBox*>(controlName(id))->setTitle(utf8(keyboardControlLabel(id, language)));
        for (auto& [id, button] : commandButtons)
            button->setText(utf8(keyboardControlLabel(id, language)));
        commandButtons[keyboardControl::ok]->setDefault(true);
        for (auto& [id, button] : keyButtons) {
            const char* own = keyboardControlLabel(id, language); // the joysticks' directions
            button->setText(*own ? utf8(own)
                                 : utf8(keyLegend(id - keyboardControl::firstKey, type)).trimmed());
        }
    }

    void releaseAllKeyButtons() {
        for (auto& [id, button] : keyButtons)
            button->setChecked(false);
    }

    void keyClicked(int id) {
        releaseAllKeyButtons();
        keyButtons[id]->setChecked(true);
        keyMapEditing.selectedEmuKey = id & 0xFF;
        showSelectedKey();
        activateWindow();
        setFocus(); // the next key press comes here
    }

    void commandClicked(int id) {
        switch (id) {
        case keyboardControl::defaultValues:
            restoreDefaultKeyMap();
            releaseAllKeyButtons();
            showSelectedKey();
            break;
        case keyboardControl::ok:
            writeKeyMapFile(); // a file that cannot be written is not reported: the window closes
            close();
            break;
        case keyboardControl::cancel: close(); break; // the changes stay for this run
        default: break;
        }
    }

    void enableMenuItems(bool enabled) {
        // Held once, let go once; not while the main window is being destroyed.
        if (!mainWindow || owner != mainWindow || holdingMenuItems == !enabled) return;
        holdingMenuItems = !enabled;
        owner->holdSettingsItems(!enabled);
    }
    bool holdingMenuItems = false;

  public:
    void greyMenuItems() { enableMenuItems(false); }

  private:
    QPointer<MainWindow> owner;
    QGroupBox* keyboardGroup = nullptr;
    QGroupBox* stickGroups[2] = {};
    QLabel* codeLabel = nullptr;
    QLineEdit* codeField = nullptr;
    QLineEdit* indexField = nullptr;
    QLineEdit* nameField = nullptr;
    QLabel* helpLines[2] = {};
    std::map<int, QPushButton*> keyButtons;
    std::map<int, QPushButton*> commandButtons;
};

QPointer<KeyboardWindow> openWindow;

// Qt's keys for the PC keys by set-1 scan code, as on a US keyboard; + 0x100 for the
// extended keys.
constexpr int keypad(Qt::Key key) {
    return static_cast<int>(Qt::KeypadModifier) | static_cast<int>(key);
}
struct NamedKey {
    int shownIndex;
    int qtKey;
};
// clang-format off
const NamedKey namedKeys[] = {
    {0x01, Qt::Key_Escape}, {0x02, Qt::Key_1}, {0x03, Qt::Key_2}, {0x04, Qt::Key_3}, {0x05, Qt::Key_4},
    {0x06, Qt::Key_5}, {0x07, Qt::Key_6}, {0x08, Qt::Key_7}, {0x09, Qt::Key_8}, {0x0A, Qt::Key_9},
    {0x0B, Qt::Key_0}, {0x0C, Qt::Key_Minus}, {0x0D, Qt::Key_Equal}, {0x0E, Qt::Key_Backspace},
    {0x0F, Qt::Key_Tab}, {0x10, Qt::Key_Q}, {0x11, Qt::Key_W}, {0x12, Qt::Key_E}, {0x13, Qt::Key_R},
    {0x14, Qt::Key_T}, {0x15, Qt::Key_Y}, {0x16, Qt::Key_U}, {0x17, Qt::Key_I}, {0x18, Qt::Key_O},
    {0x19, Qt::Key_P}, {0x1A, Qt::Key_BracketLeft}, {0x1B, Qt::Key_BracketRight}, {0x1C, Qt::Key_Return},
    {0x1D, Qt::Key_Control}, {0x1E, Qt::Key_A}, {0x1F, Qt::Key_S}, {0x20, Qt::Key_D}, {0x21, Qt::Key_F},
    {0x22, Qt::Key_G}, {0x23, Qt::Key_H}, {0x24, Qt::Key_J}, {0x25, Qt::Key_K}, {0x26, Qt::Key_L},
    {0x27, Qt::Key_Semicolon}, {0x28, Qt::Key_Apostrophe}, {0x29, Qt::Key_QuoteLeft}, {0x2A, Qt::Key_Shift},
    {0x2B, Qt::Key_Backslash}, {0x2C, Qt::Key_Z}, {0x2D, Qt::Key_X}, {0x2E, Qt::Key_C}, {0x2F, Qt::Key_V},
    {0x30, Qt::Key_B}, {0x31, Qt::Key_N}, {0x32, Qt::Key_M}, {0x33, Qt::Key_Comma}, {0x34, Qt::Key_Period},
    {0x35, Qt::Key_Slash}, {0x36, Qt::Key_Shift}, {0x37, keypad(Qt::Key_Asterisk)},
    {0x38, Qt::Key_Alt}, {0x39, Qt::Key_Space}, {0x3A, Qt::Key_CapsLock}, {0x3B, Qt::Key_F1},
    {0x3C, Qt::Key_F2}, {0x3D, Qt::Key_F3}, {0x3E, Qt::Key_F4}, {0x3F, Qt::Key_F5}, {0x40, Qt::Key_F6},
    {0x41, Qt::Key_F7}, {0x42, Qt::Key_F8}, {0x43, Qt::Key_F9}, {0x44, Qt::Key_F10}, {0x45, Qt::Key_Pause},
    {0x46, Qt::Key_ScrollLock}, {0x47, keypad(Qt::Key_7)}, {0x48, keypad(Qt::Key_8)},
    {0x49, keypad(Qt::Key_9)}, {0x4A, keypad(Qt::Key_Minus)},
    {0x4B, keypad(Qt::Key_4)}, {0x4C, keypad(Qt::Key_5)},
    {0x4D, keypad(Qt::Key_6)}, {0x4E, keypad(Qt::Key_Plus)},
    {0x4F, keypad(Qt::Key_1)}, {0x50, keypad(Qt::Key_2)},
    {0x51, keypad(Qt::Key_3)}, {0x52, keypad(Qt::Key_0)},
    {0x53, keypad(Qt::Key_Period)}, {0x56, Qt::Key_Less}, {0x57, Qt::Key_F11}, {0x58, Qt::Key_F12},
    {0x11C, keypad(Qt::Key_Enter)}, {0x11D, Qt::Key_Control},
    {0x135, keypad(Qt::Key_Slash)}, {0x137, Qt::Key_Print}, {0x138, Qt::Key_AltGr},
    {0x145, Qt::Key_NumLock}, {0x147, Qt::Key_Home}, {0x148, Qt::Key_Up}, {0x149, Qt::Key_PageUp},
    {0x14B, Qt::Key_Left}, {0x14D, Qt::Key_Right}, {0x14F, Qt::Key_End}, {0x150, Qt::Key_Down},
    {0x151, Qt::Key_PageDown}, {0x152, Qt::Key_Insert}, {0x153, Qt::Key_Delete}, {0x15B, Qt::Key_Meta},
    {0x15C, Qt::Key_Meta}, {0x15D, Qt::Key_Menu},
};
// clang-format on

} // namespace

const std::vector<KeyPlace>& keyboardLayout() {
    static const std::vector<KeyPlace> places = [] {
        std::vector<KeyPlace> keys;
        auto row = [&keys](double y, double x, std::initializer_list<int> codes) {
            for (int code : codes) {
                keys.push_back({code, x, y, 1.0});
                x += 1.0;
            }
        };
        row(0, 0, {33, 34, 35, 36, 37, 38, 39, 40, 41, 32, 42, 45, 50}); // 1 .. 0 : - Brk
        row(1, 0.5, {17, 23, 5, 18, 20, 25, 21, 9, 15, 16, 0});          // Q W E R T Y U I O P @
        row(2, 0.75, {1, 19, 4, 6, 7, 8, 10, 11, 12, 43});               // A S D F G H J K L ;
        keys.push_back({30, 10.75, 2, 1.5});                             // Ent
        keys.push_back({48, 0, 3, 1.25});                                // Ctrl
        row(3, 1.25, {26, 24, 3, 22, 2, 14, 13, 44, 46, 47});            // Z X C V B N M , . /
        keys.push_back({55, 11.25, 3, 1.75});                            // Shift
        keys.push_back({31, 2.5, 4, 6.0});                               // the space bar
        row(4, 9, {51, 52, 53, 54});                                     // < v > ^
        return keys;
    }();
    return places;
}

void openKeyboardCustomisation(MainWindow* owner) {
    if (openWindow) {
        openWindow->activateWindow();
        return;
    }
    openWindow = new KeyboardWindow(owner);
    openWindow->greyMenuItems();
    openWindow->show();
    openWindow->activateWindow();
    openWindow->setFocus();
}

QWidget* keyboardCustomisationWindow() {
    return openWindow;
}

QString pcKeyName(int shownIndex) {
    for (const NamedKey& key : namedKeys)
        if (key.shownIndex == shownIndex) return QKeySequence(key.qtKey).toString(QKeySequence::NativeText);
    return QString();
}
