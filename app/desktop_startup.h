// Bringing the desktop program up in its fixed order, and the check that a display exists.
#pragma once

class MainWindow;

// False when no display server can be reached (and the platform is not chosen otherwise).
// A connection to the X server that answered is kept open until releaseDisplayCheck, so that
// the server is never left without a client before Qt connects.
bool displayAvailable();
// Whether that connection is held.
bool displayCheckHeld();
// Closes it; called once Qt has connected.
void releaseDisplayCheck();
#include <filesystem>
#include <string>
#include <vector>

// Where the desktop program keeps its files and looks for ROM images.
struct DesktopFolders {
    std::string programFolder;                          // empty: the current folder
    std::vector<std::filesystem::path> extraRomFolders; // searched first
};

// Window, menu and status bar; version; settings (About on a first run); audio, joysticks;
// window size; the emulation timer; ROM images and the hard reset; the media menu.
MainWindow* startQuodlin(const DesktopFolders& folders = {});
