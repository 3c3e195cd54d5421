// Key codes, as INKEY and every other key operation of the console give them.
#pragma once

namespace voca {

// A character key gives its code page 437 code (32..126, 128..255); no key
// gives 0.  Control keys keep their ASCII codes, so Ctrl-H is Backspace,
// Ctrl-I is Tab, Ctrl-M is Enter and Ctrl-[ is Esc, as on the PC keyboard.
// Every other key has a code of its own above 255, distinct from all
// characters: Home is not Ctrl-A, Down is not Ctrl-X, Ctrl-End is not Ctrl-W.
enum Key : int {
  kNoKey = 0,
  kCtrlA = 1,
  kCtrlB,
  kCtrlC,
  kCtrlD,
  kCtrlE,
  kCtrlF,
  kCtrlG,
  kCtrlH,
  kCtrlI,
  kCtrlJ,
  kCtrlK,
  kCtrlL,
  kCtrlM,
  kCtrlN,
  kCtrlO,
  kCtrlP,
  kCtrlQ,
  kCtrlR,
  kCtrlS,
  kCtrlT,
  kCtrlU,
  kCtrlV,
  kCtrlW,
  kCtrlX,
  kCtrlY,
  kCtrlZ,
  kBackspace = 8,
  kTab = 9,
  kEnter = 13,
  kEsc = 27,

  kUp = 256,
  kDown,
  kLeft,
  kRight,
  kHome,
  kEnd,
  kPgUp,
  kPgDn,
  kIns,
  kDel,
  kCtrlPgUp,
  kCtrlPgDn,
  kCtrlHome,
  kCtrlEnd,
  kCtrlLeft,
  kCtrlRight,
  kShiftTab,
  kF1,
  kF2,
  kF3,
  kF4,
  kF5,
  kF6,
  kF7,
  kF8,
  kF9,
  kF10,
  kF11,
  kF12,

  // Alt with a letter (either case), as the PC keyboard gives it: a key for
  // the screens that wait for any key, no character for the others.
  kAltA,
  kAltZ = kAltA + 25,

  // A paste: the keys between these two marks were pasted, not typed.
  kPasteBegin,
  kPasteEnd,
};

// True for a key that types a character into an entry field: the printable
// code page 437 codes 32..255 except 127.
constexpr bool IsCharacterKey(int key) { return key >= 32 && key <= 255 && key != 127; }

constexpr bool IsAltLetter(int key) { return key >= kAltA && key <= kAltZ; }

}  // namespace voca
