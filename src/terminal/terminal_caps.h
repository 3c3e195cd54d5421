// What the screen writer needs of a terminal, as its terminfo description
// gives it: the capability strings (padding removed) and a few numbers.
#pragma once

#include <string>
#include <string_view>

namespace voca {

struct TerminalCaps {
  std::string cup;    // move the cursor: row, column (parameterised)
  std::string clear;  // erase the screen, cursor home
  std::string sgr0, bold, blink, rev, smul;
  std::string setaf, setab;  // colours (parameterised)
  std::string civis, cnorm;
  std::string smcup, rmcup;                // alternate screen on, off
  std::string smkx, rmkx;                  // keypad transmit on, off
  std::string ich1, ich;                   // insert one / n blanks at the cursor
  std::string dch1, dch;                   // delete one / n characters at the cursor
  std::string cuf;                         // cursor right n columns (parameterised)
  std::string cub, cuu, cud;               // cursor left, up, down n (parameterised)
  std::string cub1, cuf1, cuu1, cud1, cr;  // one column left, right, one row up, down; column 0
  std::string hpa, vpa;                    // cursor to a column, to a row (parameterised)
  std::string ech;                         // erase n characters from the cursor (parameterised)
  std::string attributes_request;          // asks for the terminal's attributes (ESC [ c)
  std::string smacs, rmacs, enacs, acsc;   // the alternate character set
  int colours = 0;                         // 0: no colours
  bool direct = false;                     // colour numbers are 0xRRGGBB
  bool bce = false;                        // an erase fills with the current background colour
  int size_rows = 0, size_cols = 0;        // the description's size, for when the system gives none
};

// Loads the terminfo description of terminal type `term` for the terminal
// on `fd`; false when there is none.
bool LoadTerminal(const char* term, int fd);
// Drops the description loaded last.
void UnloadTerminal();

// The capabilities of the description loaded last.
TerminalCaps LoadTerminalCaps();

// The string capability `name` of the description loaded last, as it stands
// (padding kept); empty when the description lacks or cancels it.
std::string_view TerminfoString(const char* name);

// `cap` with its parameters filled in and padding removed; empty for an
// empty capability.
std::string Param(const std::string& cap, int a, int b = 0);

// A capability string without its "$<n>" padding delays.
std::string StripPadding(std::string_view capability);

}  // namespace voca
