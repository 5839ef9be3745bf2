// The settings dialog (Options > Settings): language, computer, write
// protections, the stick of the first PC joystick, the way of typing, processor speed, the
// invalid-opcode stop, volume and zoom. Modal; nothing changes before Apply or OK, except the zoom, which is
// read from the window's picture when the dialog opens. A change of computer asks first, since it restarts
// the machine. Controls are named "control" + their id (settingsControl in emulator/dialog_texts.h).
#pragma once
#include "emulator/settings_rules.h"
#include <QDialog>
#include <map>

class QAbstractButton;
class QButtonGroup;
class QLineEdit;
class QWidget;

class SettingsDialog : public QDialog {
  public:
    explicit SettingsDialog(QWidget* parent = nullptr);

    // The control of id `id`, or nullptr.
    QWidget* control(int id) const;
    int dialogVolume() const { return volume; }

  private:
    void build();
    void setTexts();
    void showControls(const SettingsChoice& choice);
    SettingsChoice controlsChoice() const;
    void showVolumeBar();
    void apply();
    void speedButton(SpeedButton button);

    std::map<int, QWidget*> controls;
    QButtonGroup* languages = nullptr;
    QButtonGroup* computers = nullptr;
    QButtonGroup* sticks = nullptr;
    int volume = 0; // the dialog's working copy of the volume
};

// Sets the zoom percentages from the main window's picture area (in window mode).
void zoomFromWindowSize();
// Options > Settings: the dialog, modal, over `parent`.
void openSettingsDialog(QWidget* parent);
