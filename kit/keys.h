// Key input as 16-bit DOS key codes (scan code * 256 + character).
#pragma once
#include <cstdint>

#include "kit/input.h"

namespace kit {

namespace keys {
constexpr KeyCode Esc = 0x011B;
constexpr KeyCode Enter = 0x1C0D;
constexpr KeyCode CtrlEnter = 0x1C0A;
constexpr KeyCode Space = 0x3920;
constexpr KeyCode Backspace = 0x0E08;
constexpr KeyCode Tab = 0x0F09;
constexpr KeyCode Up = 0x4800;
constexpr KeyCode Down = 0x5000;
constexpr KeyCode Left = 0x4B00;
constexpr KeyCode Right = 0x4D00;
constexpr KeyCode Home = 0x4700;
constexpr KeyCode End = 0x4F00;
constexpr KeyCode PgUp = 0x4900;
constexpr KeyCode PgDn = 0x5100;
constexpr KeyCode Insert = 0x5200;
constexpr KeyCode Delete = 0x5300;
constexpr KeyCode F1 = 0x3B00;
constexpr KeyCode F10 = 0x4400;
constexpr KeyCode AltZ = 0x2C00;
constexpr KeyCode CtrlC = 0x2E03;
constexpr KeyCode KeypadPlus = 0x4E2B;
constexpr KeyCode KeypadMinus = 0x4A2D;
}  // namespace keys

// The key code a PC keyboard gives for a printable character (e.g. 'a' -> 0x1E61,
// '=' -> 0x0D3D, '-' -> 0x0C2D, '+' -> keypad 0x4E2B); 0 for characters without one.
KeyCode keyForChar(std::uint8_t ch);
// The character of a key code (its low byte).
inline std::uint8_t keyChar(KeyCode key) { return key & 0xFF; }

// Wait for a key, through nextEvent (hot keys run inside). With mouse support on,
// mouse events act as keys: left press Enter, right press Esc, movement the arrow keys.
KeyCode getKey();
// Wait for a key or a mouse button press (movement does not count); used by pop-ups.
void waitKeyOrButton();

}  // namespace kit
