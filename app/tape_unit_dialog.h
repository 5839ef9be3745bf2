// The tape unit window (Tools > Tape unit): the cassette deck drawn as a
// cassette recorder with working controls over it: the counter in bytes with its begin and
// end buttons, the tape's name, the files recorded on it (a click winds the tape to one; the
// file under the head is selected), load and unload, the record key (checked: the tape may be
// written), rewind and fast-forward by 512 bytes, play, stop and eject. A tool window beside
// the main one, not modal: it follows the deck live while the machine runs and is typed on,
// and keys typed into it go to the machine. Controls are named "control" + their id.
#pragma once
#include "emulator/tape_listing.h"
#include <QDialog>
#include <map>
#include <vector>

class QCheckBox;
class QListWidget;
class QTreeWidget;

class TapeUnitDialog : public QDialog {
  public:
    explicit TapeUnitDialog(QWidget* parent = nullptr);
    ~TapeUnitDialog() override;

    QWidget* control(int id) const;
    // The file list's lines: counter, name, kind, start and bytes split by tabs.
    QStringList fileLines() const;
    // The row of the file list that is selected, or -1.
    int selectedFile() const;

    void showCounter();
    void listFiles();
    void showRecordBox();

  protected:
    void paintEvent(QPaintEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;

  private:
    void command(int id);

    std::map<int, QWidget*> controls;
    QListWidget* counter;
    QListWidget* name;
    QTreeWidget* files;
    QCheckBox* record;
    std::vector<TapeListingEntry> listing; // the listed files, in order
};

// The open dialog, or nullptr while it is closed.
TapeUnitDialog* openTapeUnitDialogWindow();
// The refreshes of the open dialog; nothing while it is closed.
void showTapeCounter();
void listTapeFiles(); // the name box and the file list, then the counter
void showTapeRecordBox();
// Tools > Tape unit: the window beside `parent`, opened or brought to the front.
void openTapeUnitDialog(QWidget* parent);
