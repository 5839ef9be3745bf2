// The first two PC joysticks over SDL2, read by polling from the emulation timer. Axes 0
// and 1 become onJoystickMove reports once either has moved by more than the movement
// threshold since the last report, and "any button down" changes become onJoystickButton.
// Joysticks are opened when they appear and closed, with their stick released, when they go.
#include "app/platform/joystick_input.h"

#include <SDL.h>

#include <array>
#include <cstdlib>

#include "devices/joystick.h"

namespace {

constexpr int centre = 32767;
constexpr int movementThreshold = 2000; // a smaller move sends no report
constexpr Uint64 rescanPeriodMs = 500;  // how often an empty slot looks for a new joystick

struct PcJoystick {
    SDL_Joystick* handle = nullptr;
    SDL_JoystickID instanceId = -1;
    int reportedX = centre; // the position last reported, 0..65535
    int reportedY = centre;
    bool buttonDown = false; // any button, as last reported
};

std::array<PcJoystick, 2> pcJoysticks; // PC joystick 1 and 2
bool captured = false;
Uint64 lastScan = 0;

// SDL's -32768..32767 as 0..65535.
int axisPosition(SDL_Joystick* handle, int axis) {
    if (axis >= SDL_JoystickNumAxes(handle)) return centre;
    return SDL_JoystickGetAxis(handle, axis) + 32768;
}

bool anyButtonDown(SDL_Joystick* handle) {
    const int buttons = SDL_JoystickNumButtons(handle);
    for (int button = 0; button < buttons; ++button)
        if (SDL_JoystickGetButton(handle, button)) return true;
    return false;
}

bool isOpen(SDL_JoystickID instanceId) {
    for (const auto& joystick : pcJoysticks)
        if (joystick.handle && joystick.instanceId == instanceId) return true;
    return false;
}

// Puts the first two devices that are not open yet into the empty slots, in slot order.
void openNewJoysticks() {
    const int devices = SDL_NumJoysticks();
    for (int index = 0; index < devices && index < 2; ++index) {
        const SDL_JoystickID instanceId = SDL_JoystickGetDeviceInstanceID(index);
        if (instanceId < 0 || isOpen(instanceId)) continue;
        for (auto& joystick : pcJoysticks) {
            if (joystick.handle) continue;
            SDL_Joystick* handle = SDL_JoystickOpen(index);
            if (handle) {
                joystick = PcJoystick{};
                joystick.handle = handle;
                joystick.instanceId = SDL_JoystickInstanceID(handle);
            }
            break;
        }
    }
}

// Closes joystick n (1 or 2) and lets go of its stick, so nothing stays pressed.
void closeJoystick(int n) {
    PcJoystick& joystick = pcJoysticks[n - 1];
    SDL_JoystickClose(joystick.handle);
    joystick = PcJoystick{};
    onJoystickMove(n, centre, centre);
}

void readJoystick(int n) {
    PcJoystick& joystick = pcJoysticks[n - 1];
    const int x = axisPosition(joystick.handle, 0);
    const int y = axisPosition(joystick.handle, 1);
    if (std::abs(x - joystick.reportedX) > movementThreshold ||
        std::abs(y - joystick.reportedY) > movementThreshold) {
        joystick.reportedX = x;
        joystick.reportedY = y;
        onJoystickMove(n, x, y);
    }
    // After the move, which releases the fire bit: a press seen in the same poll stays.
    const bool buttonDown = anyButtonDown(joystick.handle);
    if (buttonDown != joystick.buttonDown) {
        joystick.buttonDown = buttonDown;
        onJoystickButton(n, buttonDown);
    }
}

} // namespace

void captureJoysticks() {
    // The window belongs to Qt, so SDL cannot tell whether it has the focus.
    SDL_SetHint(SDL_HINT_JOYSTICK_ALLOW_BACKGROUND_EVENTS, "1");
    // SDL's event loop comes with the joysticks; its Ctrl-C handler would turn the signal
    // into an event that nobody reads, and the program could no longer be interrupted.
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    captured = SDL_InitSubSystem(SDL_INIT_JOYSTICK) == 0;
    if (!captured) return; // no joystick support: no joystick, no message
    // The state is polled; queued events would only pile up unread.
    SDL_JoystickEventState(SDL_IGNORE);
    SDL_JoystickUpdate();
    openNewJoysticks();
    lastScan = SDL_GetTicks64();
}

void pollJoysticks() {
    if (!captured) return;
    const bool anyOpen = pcJoysticks[0].handle || pcJoysticks[1].handle;
    const Uint64 now = SDL_GetTicks64();
    const bool rescan = now - lastScan >= rescanPeriodMs;
    if (!anyOpen && !rescan) return;
    SDL_JoystickUpdate(); // reads the devices and notices the ones that came or went
    for (int n = 1; n <= 2; ++n) {
        PcJoystick& joystick = pcJoysticks[n - 1];
        if (!joystick.handle) continue;
        if (SDL_JoystickGetAttached(joystick.handle))
            readJoystick(n);
        else
            closeJoystick(n);
    }
    if (rescan) {
        lastScan = now;
        if (!pcJoysticks[0].handle || !pcJoysticks[1].handle) openNewJoysticks();
    }
}

void releaseJoysticks() {
    if (!captured) return;
    for (auto& joystick : pcJoysticks) {
        if (joystick.handle) SDL_JoystickClose(joystick.handle);
        joystick = PcJoystick{};
    }
    SDL_QuitSubSystem(SDL_INIT_JOYSTICK);
    captured = false;
}
