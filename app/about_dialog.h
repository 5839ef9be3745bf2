// The About dialog: version, description, web page and the usage statement, in the
// current language; shown from the Help menu and before anything else on a first run.
#pragma once
class QWidget;

void showAboutDialogOver(QWidget* owner);
