// The PC joysticks' movements and buttons as bits of the stick rows of the keyboard matrix.
// A move rewrites the whole row, so it also releases the fire bit and any keypad key of
// that stick; a held button shows again only at its next press.
#include "devices/joystick.h"

#include <cstdint>

#include "devices/keyboard.h"

Joysticks joysticks;

namespace {

constexpr int stick0Row = 8;
constexpr int stick1Row = 10;
constexpr int lowLimit = 27767;  // at or below: up / left
constexpr int highLimit = 37767; // above: down / right

constexpr std::uint8_t upBit = 1 << 0;
constexpr std::uint8_t downBit = 1 << 1;
constexpr std::uint8_t leftBit = 1 << 2;
constexpr std::uint8_t rightBit = 1 << 3;
constexpr std::uint8_t fireBit = 1 << 4;

} // namespace

int stickRow(int n) {
    if (n == 1 && joysticks.pcJoystick1Stick == 0) return stick0Row;
    return stick1Row;
}

void onJoystickMove(int n, int x, int y) {
    std::uint8_t row = 0xFF;
    if (y <= lowLimit)
        row &= static_cast<std::uint8_t>(~upBit);
    else if (y > highLimit)
        row &= static_cast<std::uint8_t>(~downBit);
    if (x <= lowLimit)
        row &= static_cast<std::uint8_t>(~leftBit);
    else if (x > highLimit)
        row &= static_cast<std::uint8_t>(~rightBit);
    keyboard.keyMatrix[stickRow(n)] = row;
}

void onJoystickButton(int n, bool pressed) {
    std::uint8_t& row = keyboard.keyMatrix[stickRow(n)];
    row |= fireBit;
    if (pressed) row &= static_cast<std::uint8_t>(~fireBit);
}
