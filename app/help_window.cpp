// The help window: a read-only text view (control 800, "helpText") over the whole window,
// the help text's sections as bold titles with a rule under them and paragraphs wrapped to
// the view's width, so that no horizontal scrolling is ever needed (emulator/help_text.h).
// Escape or the close box closes it.
#include "app/help_window.h"

#include "emulator/help_text.h"
#include "emulator/settings.h"
#include "emulator/texts.h"
#include <QKeyEvent>
#include <QPointer>
#include <QTextBlockFormat>
#include <QTextBrowser>
#include <QTextCharFormat>
#include <QTextCursor>
#include <QTextLength>
#include <QVBoxLayout>

namespace {

// Fills `view` with the pieces of the help text, one block each.
void layOutHelp(QTextBrowser* view, const std::vector<HelpPiece>& pieces) {
    QTextCursor cursor(view->document());
    QTextCharFormat plain;
    QTextCharFormat bold;
    bold.setFontWeight(QFont::Bold);
    bool first = true;
    for (const HelpPiece& piece : pieces) {
        QTextBlockFormat block;
        block.setBottomMargin(piece.kind == HelpPieceKind::title ? 0 : 4);
        if (piece.kind == HelpPieceKind::title && !first) block.setTopMargin(12);
        if (piece.kind == HelpPieceKind::rule)
            block.setProperty(QTextFormat::BlockTrailingHorizontalRulerWidth,
                              QTextLength(QTextLength::PercentageLength, 100));
        if (first)
            cursor.setBlockFormat(block);
        else
            cursor.insertBlock(block);
        cursor.insertText(QString::fromStdString(piece.text),
                          piece.kind == HelpPieceKind::title ? bold : plain);
        first = false;
    }
    view->moveCursor(QTextCursor::Start);
}

class HelpWindow : public QWidget {
  public:
    explicit HelpWindow(QWidget* owner) : QWidget(owner, Qt::Window) {
        setAttribute(Qt::WA_DeleteOnClose);
        setObjectName(QStringLiteral("helpWindow"));
        setWindowTitle(QString::fromUtf8(uiText(textRow::helpTitle)));
        auto* view = new QTextBrowser(this);
        view->setObjectName(QStringLiteral("helpText"));
        view->setOpenLinks(false);
        view->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
        view->setLineWrapMode(QTextEdit::WidgetWidth);
        // A word longer than the view (a path, a row of dashes) is broken too.
        view->setWordWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
        view->setFocusPolicy(Qt::StrongFocus);
        layOutHelp(view, helpPieces(helpText(settings.language)));
        auto* layout = new QVBoxLayout(this);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->addWidget(view); // the layout keeps the view over the whole window when it is resized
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
