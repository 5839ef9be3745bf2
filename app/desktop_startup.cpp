// Desktop start-up.
#include "app/desktop_startup.h"
#include "app/main_window.h"
#include "app/messages.h"
#include "app/platform/audio_output.h"
#include "app/platform/joystick_input.h"
#include "devices/sound.h"
#include "emulator/frontend.h"
#include "emulator/power_on.h"
#include "emulator/recent_files.h"
#include "emulator/rom_files.h"
#include "emulator/settings.h"
#include "emulator/texts.h"
#include "machine/slice.h"
#include <QApplication>
#include <QMessageBox>
#include <QMetaObject>
#include <cstdlib>
#include <xcb/xcb.h>

namespace {
// The check's connection, kept until Qt has its own: an X server whose last client goes away
// resets, and Qt connecting just then would fail.
xcb_connection_t* checkConnection = nullptr;
} // namespace

bool displayAvailable() {
    const char* platform = std::getenv("QT_QPA_PLATFORM");
    if (platform && *platform) return true; // chosen explicitly (offscreen, vnc...): Qt decides
    const char* wayland = std::getenv("WAYLAND_DISPLAY");
    if (wayland && *wayland) return true;
    const char* x11 = std::getenv("DISPLAY");
    if (!x11 || !*x11) return false;
    // Qt aborts when the X server named by DISPLAY cannot be reached: try it first.
    releaseDisplayCheck();
    xcb_connection_t* connection = xcb_connect(nullptr, nullptr);
    if (xcb_connection_has_error(connection) != 0) {
        xcb_disconnect(connection);
        return false;
    }
    checkConnection = connection;
    return true;
}

bool displayCheckHeld() {
    return checkConnection != nullptr;
}

void releaseDisplayCheck() {
    if (checkConnection) xcb_disconnect(checkConnection);
    checkConnection = nullptr;
}

MainWindow* startQuodlin(const DesktopFolders& folders) {
    auto* window = new MainWindow();
    window->setAttribute(Qt::WA_DeleteOnClose);
    window->show();
    buildVersionString();
    // The program folder (the current folder unless given); the settings file is read (a first
    // run shows About before the machine starts) and the machine is started.
    startEmulator({.programFolder = folders.programFolder,
                   .extraRomFolders = folders.extraRomFolders,
                   .machineType = -1,
                   .readSettings = true,
                   .keepRomImages = false});
    if (!openAudio(steadyNanoseconds())) {
        // Said once; the machine is then paced by the host clock at the audio rate.
        QMetaObject::invokeMethod(
            qApp,
            [] {
                askOnTop(QMessageBox::Warning, QString::fromUtf8(messageText(errorKind, settings.language)),
                         QString::fromUtf8(uiText(textRow::noAudioOutput)), QMessageBox::Ok);
            },
            Qt::QueuedConnection);
    }
    captureJoysticks();
    loadRecentFiles(); // File > Recent files, from beside the settings file
    window->rebuildRecentMenu();
    window->resizeWindowToZoom();
    window->startEmulationTimer();
    window->updateMediaMenu();
    window->setFocus();
    return window;
}
