// The help window: a resizable list of the help text of the language current when it opens.
#pragma once

class QWidget;

// Help > Quodlin help: opens the window unless it is open already.
void openHelpWindow(QWidget* owner);
// The open window, or nullptr.
QWidget* helpWindow();
