// The help window: list 800 over the whole window, without selection, one line of the help
// text per list line (emulator/help_text.h). Escape or the close box closes it.
#include "app/help_window.h"

#include "emulator/help_text.h"
#include "emulator/settings.h"
#include "emulator/texts.h"
#include <QKeyEvent>
#include <QListWidget>
#include <QPointer>
#include <QVBoxLayout>

namespace {

class HelpWindow : public QWidget {
  public:
    explicit HelpWindow(QWidget* owner) : QWidget(owner, Qt::Window) {
        setAttribute(Qt::WA_DeleteOnClose);
        setObjectName(QStringLiteral("helpWindow"));
        setWindowTitle(QString::fromUtf8(uiText(textRow::helpTitle)));
        auto* list = new QListWidget(this);
        list->setObjectName(QStringLiteral("helpList"));
        list->setSelectionMode(QAbstractItemView::NoSelection);
        list->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
        list->setFocusPolicy(Qt::StrongFocus);
        for (const std::string& line : helpListLines(helpText(settings.language)))
            list->addItem(QString::fromStdString(line));
        auto* layout = new QVBoxLayout(this);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->addWidget(list); // the layout keeps the list over the whole window when it is resized
        // 290 x 219 dialog units of the classic 8-point font.
        resize(435, 356);
    }

  protected:
    void keyPressEvent(QKeyEvent* event) override {
        if (event->key() == Qt::Key_Escape)
            close();
        else
            QWidget::keyPressEvent(event);
    }
};

QPointer<HelpWindow> openWindow;

} // namespace

void openHelpWindow(QWidget* owner) {
    if (openWindow) {
        openWindow->activateWindow();
        return;
    }
    openWindow = new HelpWindow(owner);
    openWindow->show();
}

QWidget* helpWindow() {
    return openWindow;
}
