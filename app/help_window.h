// The help window: a resizable, read-only view of the help text of the language current when
// it opens, its paragraphs wrapped to the window's width.
#pragma once

class QWidget;

// Help > Quodlin help: opens the window unless it is open already.
void openHelpWindow(QWidget* owner);
// The open window, or nullptr.
QWidget* helpWindow();
