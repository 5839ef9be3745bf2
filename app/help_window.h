// The help window: a resizable list of the help text of the language current when it opens.
#pragma once

class QWidget;

// Command 9301: opens the window unless it is open already.
void openHelpWindow(QWidget* owner);
// The open window, or nullptr.
QWidget* helpWindow();
