// The text console: the cell buffer with the PC's output rules, colours, the
// keyboard, the light-bar menu, the one-field entry and the speaker.  Screens
// draw here and never touch a terminal; a Backend shows the result.
#pragma once

#include <chrono>
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "console/backend.h"
#include "console/cell_buffer.h"
#include "console/colour.h"
#include "console/keys.h"

namespace voca {

enum class Frame { kSingle, kDouble };

struct MenuPrompt {
  int row = 0;
  int col = 0;
  std::string text;     // code page 437
  std::string message;  // code page 437; shown on the message row
};

// Thrown to end the program; main() catches it, restores the terminal and
// leaves `closing_text` (UTF-8 lines) on the normal screen: on a screen
// cleared first when `clear_screen` (the exit screen), else below what the
// terminal showed before the program (the failure reports).
struct ProgramEnd {
  int exit_code = 0;
  std::vector<std::string> closing_text;
  bool clear_screen = false;
};

class Console {
 public:
  explicit Console(Backend& backend);

  CellBuffer& cells() { return cells_; }
  const CellBuffer& cells() const { return cells_; }
  Backend& backend() { return backend_; }

  // All cells blank in the standard colour, cursor at (0, 0).
  void Clear();

  // Applies a colour string (see ApplyColourString).
  void SetColour(std::string_view text);
  const Colours& colours() const { return colours_; }

  // Writes code page 437 text at (row, col) in the standard colour.  Text past
  // column 79 goes on at column 0 of the next row, after row 24 at row 0.  The
  // cursor ends after the last character.  An empty text only moves the cursor.
  void Say(int row, int col, std::string_view text);
  // The same in a given attribute.
  void SayAttr(int row, int col, std::string_view text, uint8_t attr);
  // A number right-aligned in 10 columns, as a plain numeric output.
  void SayNumber(int row, int col, long value);
  // A number with a picture of `width` nines: right-aligned, blank-filled;
  // a number too wide for the picture shows as asterisks.
  void SayPicture(int row, int col, long value, int width);

  // Moves the cursor to column 0 of the next row; on row 24 the whole screen
  // scrolls up one row instead.
  void NewLine();
  // The line output: a new line, then `text` at the cursor.
  void QOut(std::string_view text);

  // Outline of a frame; one row high, a line of the top character.
  void Box(int top, int left, int bottom, int right, Frame frame);

  void SetPos(int row, int col);
  int Row() const { return cursor_.row; }
  int Col() const { return cursor_.col; }
  void CursorOn() { cursor_.visible = true; }
  void CursorOff() { cursor_.visible = false; }
  bool CursorVisible() const { return cursor_.visible; }
  const CursorState& cursor() const { return cursor_; }

  // Switches: scoreboard (entry fields and the viewer may write on row 0 only
  // while it is on), menu wrap, the menu's message row (centred).
  void SetScoreboard(bool on) { scoreboard_ = on; }
  bool Scoreboard() const { return scoreboard_; }
  void SetWrap(bool on) { wrap_ = on; }
  bool Wrap() const { return wrap_; }
  void SetMessageRow(int row) { message_row_ = row; }
  int MessageRow() const { return message_row_; }

  // Keys that came in a paste (between kPasteBegin and kPasteEnd) are
  // typed only into an entry field; every other key operation drops them.

  // INKEY: takes the next waiting key and gives its code, else 0.
  int Inkey();
  // LASTKEY: the code of the last key taken, 0 before the first.
  int LastKey() const { return last_key_; }
  // Waits for any key and takes it; a character key is echoed at the cursor.
  int WaitKey();
  // Waits for any key and takes it without echo; `waited` receives the time
  // spent waiting (zero when a key was already waiting).  The backend is told
  // first what the key is for (the KeyWait in effect).
  int WaitKeyTimed(std::chrono::nanoseconds* waited);
  // What the waits for a key are for from now on; the menu and the entry
  // field set their own while they run.  KeyWaitScope sets it for a scope.
  void SetKeyWait(KeyWait wait) { key_wait_ = std::move(wait); }
  const KeyWait& key_wait() const { return key_wait_; }

  // The light-bar menu.  `start` is the result variable's value: the choice
  // starts there (first if 0 or below, last if beyond).  Returns 1..n, or 0
  // on Esc.  Leaves the cursor at (23, 0).
  int Menu(const std::vector<MenuPrompt>& prompts, int start);

  // The one-field entry: edits `*var` (its length is the field's width) at
  // (row, col).  Returns true when the text was stored, false on Esc (then
  // `*var` is unchanged).  A paste types its characters (and nothing else)
  // as typing would, so one that reaches the last position ends the entry;
  // the rest of it is dropped.  Leaves the cursor at (23, 0).
  bool EditField(int row, int col, std::string* var);

  void Tone(double hertz, double ticks);
  // An empty counting loop of `iterations` steps.
  void Pause(long iterations);
  // Waits for the next display refresh.
  void WaitRefresh();
  bool IsColour() const { return backend_.IsColour(); }

  // Puts the buffer on the display now (the console does it before every wait).
  void Present();

  // Ends the program.  The closing text is the screen's rows above the
  // cursor, trailing blanks removed, shown on a cleared screen (the exit
  // screen leaves its lines there).
  [[noreturn]] void EndProgram(int exit_code);
  // Ends the program leaving `lines` (UTF-8) as the closing text.
  [[noreturn]] void EndProgramWith(int exit_code, std::vector<std::string> lines);

 private:
  void TakeKey(int key);
  // The next key from the backend that is no paste mark, waited for when
  // `wait` (*waited, when given, gains the time spent); kNoKey when not
  // waiting and none is there.  *pasted tells whether it came in a paste.
  int NextKey(bool wait, std::chrono::nanoseconds* waited, bool* pasted);
  // The same, dropping pasted keys.
  int NextTypedKey(bool wait, std::chrono::nanoseconds* waited);

  Backend& backend_;
  CellBuffer cells_;
  Colours colours_;
  CursorState cursor_;
  int last_key_ = 0;
  bool in_paste_ = false;  // between the marks of a paste
  bool scoreboard_ = true;
  bool wrap_ = false;
  int message_row_ = -1;  // no message row until set
  KeyWait key_wait_;
};

// Sets the console's KeyWait for the life of the scope, then puts back the one
// before (also when the program ends from inside the scope).
class KeyWaitScope {
 public:
  KeyWaitScope(Console& con, KeyWait wait) : con_(con), before_(con.key_wait()) {
    con_.SetKeyWait(std::move(wait));
  }
  ~KeyWaitScope() { con_.SetKeyWait(std::move(before_)); }
  KeyWaitScope(const KeyWaitScope&) = delete;
  KeyWaitScope& operator=(const KeyWaitScope&) = delete;

 private:
  Console& con_;
  KeyWait before_;
};

}  // namespace voca
