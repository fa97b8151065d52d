// Events as the framework passes them around: keys with PC key codes (scan
// code in the high byte, character in the low byte, Cyrillic characters in
// CP866), mouse events in screen coordinates, commands and broadcasts.
#pragma once

#include <cstdint>

#include "platform/screen/geometry.h"

enum : std::uint16_t {
  evNothing = 0x0000,
  evMouseDown = 0x0001,
  evMouseUp = 0x0002,
  evMouseMove = 0x0004,
  evMouseAuto = 0x0008,
  evKeyDown = 0x0010,
  evMouseWheel = 0x0020,
  evResize = 0x0040,  // the terminal changed size; the program resizes
  evCommand = 0x0100,
  evBroadcast = 0x0200,

  evMouse = evMouseDown | evMouseUp | evMouseMove | evMouseAuto | evMouseWheel,
  evKeyboard = evKeyDown,
  evMessage = 0xFF00,
};

// Mouse buttons.
enum : std::uint8_t { mbLeftButton = 0x01, mbRightButton = 0x02, mbMiddleButton = 0x04 };

// Shift state of a key or mouse event.
enum : std::uint8_t { kbShift = 0x03, kbCtrlShift = 0x04, kbAltShift = 0x08 };

struct TMouseEvent {
  TPoint Where;              // screen coordinates
  std::uint8_t Buttons = 0;  // buttons held (for evMouseUp: the one released)
  bool Double = false;
  int Wheel = 0;  // evMouseWheel: -1 up, +1 down
};

struct TKeyEvent {
  std::uint16_t KeyCode = 0;
  std::uint8_t CharCode() const { return static_cast<std::uint8_t>(KeyCode & 0xFF); }
  std::uint8_t ScanCode() const { return static_cast<std::uint8_t>(KeyCode >> 8); }
};

struct TMessageEvent {
  std::uint16_t Command = 0;
  void* InfoPtr = nullptr;
  long InfoLong = 0;
};

struct TEvent {
  std::uint16_t What = evNothing;
  std::uint8_t ShiftState = 0;
  TMouseEvent Mouse;
  TKeyEvent KeyDown;
  TMessageEvent Message;

  static TEvent Key(std::uint16_t code, std::uint8_t shift = 0) {
    TEvent e;
    e.What = evKeyDown;
    e.KeyDown.KeyCode = code;
    e.ShiftState = shift;
    return e;
  }
  static TEvent Command(std::uint16_t command, void* info = nullptr) {
    TEvent e;
    e.What = evCommand;
    e.Message.Command = command;
    e.Message.InfoPtr = info;
    return e;
  }
  static TEvent Broadcast(std::uint16_t command, void* info = nullptr) {
    TEvent e = Command(command, info);
    e.What = evBroadcast;
    return e;
  }
  static TEvent MouseAt(std::uint16_t what, TPoint where, std::uint8_t buttons = mbLeftButton) {
    TEvent e;
    e.What = what;
    e.Mouse.Where = where;
    e.Mouse.Buttons = buttons;
    return e;
  }
};
