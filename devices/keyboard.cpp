// The keyboard matrix, the built-in PC key map and the key messages.
#include "devices/keyboard.h"
#include "cpu/state_stream.h"

#include <utility>

namespace {

constexpr int rightShiftScanCode = 0x36;
constexpr int leftShiftIndex = 0x2A;

// PC keys by scan code set 1 (US names), extended keys + $80; emulated keys by their MC10
// legend. Every index not listed is not emulated.
constexpr std::array<std::uint8_t, 256> buildDefaultKeyMap() {
    std::array<std::uint8_t, 256> map{};
    map.fill(notEmulated);
    for (int digit = 1; digit <= 9; ++digit)
        map[0x01 + digit] = 32 + digit; // 1..9
    // clang-format off
    constexpr std::pair<int, int> keys[] = {
        {0x0B, 32}, // 0
        {0x0C, 42}, // minus -> :
        {0x0D, 45}, // equals -> -
        {0x0E, 50}, // Backspace -> Break
        {0x10, 17}, {0x11, 23}, {0x12, 5},  {0x13, 18}, {0x14, 20}, // Q W E R T
        {0x15, 25}, {0x16, 21}, {0x17, 9},  {0x18, 15}, {0x19, 16}, // Y U I O P
        {0x1B, 0},  // right bracket -> @
        {0x1C, 30}, // Enter
        {0x1D, 48}, // left Ctrl
        {0x1E, 1},  {0x1F, 19}, {0x20, 4},  {0x21, 6},  {0x22, 7}, // A S D F G
        {0x23, 8},  {0x24, 10}, {0x25, 11}, {0x26, 12},            // H J K L
        {0x27, 43}, // semicolon -> ;
        {0x2A, 55}, // left Shift
        {0x2C, 26}, {0x2D, 24}, {0x2E, 3},  {0x2F, 22}, // Z X C V
        {0x30, 2},  {0x31, 14}, {0x32, 13},             // B N M
        {0x33, 44}, // comma
        {0x34, 46}, // full stop
        {0x35, 47}, // slash
        {0x39, 31}, // Space
        // Two inverted T's on the keypad: / over 7 8 9 with + as fire for stick 1,
        // 5 over 1 2 3 with Enter as fire for stick 0.
        {0x47, 82}, {0x48, 81}, {0x49, 83}, {0x4E, 84}, {0xB5, 80},
        {0x4C, 64}, {0x4F, 66}, {0x50, 65}, {0x51, 67}, {0x9C, 68},
        // Arrows (extended): up ^, left <, right >, down v.
        {0xC8, 54}, {0xCB, 51}, {0xCD, 53}, {0xD0, 52},
    };
    // clang-format on
    for (auto [index, code] : keys)
        map[index] = static_cast<std::uint8_t>(code);
    return map;
}

constexpr std::array<std::uint8_t, 16> releasedMatrix() {
    std::array<std::uint8_t, 16> rows{};
    rows.fill(0xFF);
    return rows;
}

} // namespace

constexpr std::array<std::uint8_t, 256> defaultKeyMap = buildDefaultKeyMap();

Keyboard keyboard = {releasedMatrix(), defaultKeyMap};

void streamKeyMatrixState(StateStream& stream) {
    streamBytes(stream, keyboard.keyMatrix.data(), keyboard.keyMatrix.size());
}

int pcKeyIndexOf(int keyWord) {
    if ((keyWord & 0xFF) == rightShiftScanCode) return leftShiftIndex;
    if (keyWord & 0x100) return (keyWord & 0x7F) | 0x80;
    return keyWord & 0x7F;
}

void setMachineKey(int code, KeyAction action) {
    const auto mask = static_cast<std::uint8_t>(1 << (code & 7));
    std::uint8_t& row = keyboard.keyMatrix[(code >> 3) & 15];
    if (action == KeyAction::release)
        row |= mask;
    else
        row &= static_cast<std::uint8_t>(~mask);
}

int keyEvent(int keyWord, KeyAction action) {
    const int code = keyboard.keyMap[pcKeyIndexOf(keyWord)];
    setMachineKey(code, action);
    return (code >> 3) & 15;
}
