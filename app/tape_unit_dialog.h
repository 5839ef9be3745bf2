// The tape unit dialog (Tools > Tape unit, command 9202): the cassette deck drawn as a
// cassette recorder with working controls over it: the four-digit counter with its begin and
// end buttons, the tape's name, the programs recorded on it, load and unload, the record key
// (checked: the tape may be written) and rewind and fast-forward by one counter unit. Modal;
// the machine goes on running behind it. Controls are named "control" + their id.
#pragma once
#include <QDialog>
#include <map>

class QCheckBox;
class QListWidget;
class QTreeWidget;

class TapeUnitDialog : public QDialog {
  public:
    explicit TapeUnitDialog(QWidget* parent = nullptr);
    ~TapeUnitDialog() override;

    QWidget* control(int id) const;
    // The file list's lines as the deck's listing gives them (name and bytes split by a tab).
    QStringList fileLines() const;

    void showCounter();
    void listFiles();
    void showRecordBox();

  protected:
    void paintEvent(QPaintEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

  private:
    void command(int id);

    std::map<int, QWidget*> controls;
    QListWidget* counter;
    QListWidget* name;
    QTreeWidget* files;
    QCheckBox* record;
};

// The open dialog, or nullptr while it is closed.
TapeUnitDialog* openTapeUnitDialogWindow();
// The refreshes of the open dialog; nothing while it is closed.
void showTapeCounter();
void listTapeFiles(); // the name box and the file list, then the counter
void showTapeRecordBox();
// Command 9202: the dialog, modal, over `parent`.
void openTapeUnitDialog(QWidget* parent);
