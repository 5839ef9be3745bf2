// The keyboard simulation dialog: a modeless window, at most one, from which the user types
// a text file or the clipboard into the machine and chooses how often the screen is redrawn,
// and the loader that takes the clipboard's text as the text to send.
#pragma once
class MainWindow;

// Opens the dialog over `owner`, or raises it when it is already open. While it is open the
// settings and keyboard customisation commands are greyed; closing it stops any feed.
void openKeyboardSimulationDialog(MainWindow* owner);
// Loads the clipboard's text as the text to send, one byte a character (Latin-1, '?' for
// any other character, line feeds preceded by a carriage return); nothing is loaded when the
// clipboard holds no text or an empty one.
void loadSimulationClipboard();
