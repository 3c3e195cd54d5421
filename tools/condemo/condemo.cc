// condemo: shows what the console puts on a real terminal (frames, shades,
// colours, every code page 437 glyph) and names each key it reads.  Esc ends
// it.  Ctrl-W writes a line to stderr and Ctrl-E dies of an uncaught
// exception, to show that neither disturbs the screen or the terminal.  F9
// switches between waiting for keys and polling for them at the display's
// refresh rate, as the title animation does.  The terminal tests drive it.
#include <cstdio>
#include <stdexcept>
#include <string>

#include "console/colour.h"
#include "console/console.h"
#include "console/key_decoder.h"
#include "terminal/terminal.h"

namespace {

constexpr int kGlyphRow = 8;
constexpr int kGlyphsPerRow = 64;
constexpr int kKeyRow = 14;
constexpr int kCountRow = 15;
constexpr int kModeRow = 16;
constexpr int kLabelWidth = 30;

// A colour entry's attribute; the entries below are all valid.
uint8_t Attr(std::string_view entry) { return static_cast<uint8_t>(voca::ParseColourEntry(entry)); }

std::string Padded(std::string text) {
  text.resize(kLabelWidth, ' ');
  return text;
}

void DrawSamples(voca::Console& con) {
  con.SetColour("W/N,N/W,B");  // a blue border around the screen
  con.Clear();
  con.Say(0, 0, "condemo: la consola de voca");
  con.Box(1, 0, 5, 20, voca::Frame::kSingle);
  con.Box(1, 22, 5, 42, voca::Frame::kDouble);
  con.Say(2, 2, "SHADES \xB0\xB1\xB2\xDB");
  con.SayAttr(3, 2, "BLINK", Attr("W*+"));
  con.SayAttr(4, 2, "BRIGHT", Attr("W+/N"));
  con.SayAttr(2, 24, "REVERSE", Attr("N/W"));
  con.SayAttr(3, 24, "UNDERLINE", Attr("B/N"));
  con.Say(4, 24, "NORMAL");
  for (int byte = 0; byte < 256; ++byte) {
    con.Say(kGlyphRow + byte / kGlyphsPerRow, 8 + byte % kGlyphsPerRow,
            std::string(1, static_cast<char>(byte)));
  }
  for (int row = 0; row < 256 / kGlyphsPerRow; ++row) {
    char label[8];
    std::snprintf(label, sizeof label, "%3d:", row * kGlyphsPerRow);
    con.Say(kGlyphRow + row, 3, label);
  }
  con.Say(kKeyRow, 0, Padded("KEY -"));
  con.Say(kCountRow, 0, Padded("KEYS 0"));
  con.Say(kModeRow, 0, Padded("MODE wait"));
  con.Say(17, 0, "Pulse teclas; Esc termina.");
}

[[noreturn]] void Run(voca::Console& con) {
  DrawSamples(con);
  long count = 0;
  bool polling = false;
  for (;;) {
    con.SetPos(kKeyRow, kLabelWidth);
    int key = voca::kNoKey;
    if (polling) {
      // Every poll puts the unchanged screen out again: nothing must be sent.
      while ((key = con.Inkey()) == voca::kNoKey) con.WaitRefresh();
    } else {
      key = con.WaitKeyTimed(nullptr);
    }
    ++count;
    con.Say(kKeyRow, 0, Padded("KEY " + voca::KeyName(key)));
    con.Say(kCountRow, 0, Padded("KEYS " + std::to_string(count)));
    if (key == voca::kEsc) con.EndProgramWith(0, {"condemo: fin"});
    if (key == voca::kF9) {
      polling = !polling;
      con.Say(kModeRow, 0, Padded(polling ? "MODE poll" : "MODE wait"));
    }
    if (key == voca::kCtrlW) std::fprintf(stderr, "condemo: a line on stderr\n");
    if (key == voca::kCtrlE) throw std::runtime_error("condemo: uncaught");
  }
}

}  // namespace

int main() {
  std::string error;
  auto terminal = voca::TerminalBackend::Open(&error);
  if (!terminal) {
    std::fprintf(stderr, "condemo: %s\n", error.c_str());
    return 2;
  }
  voca::Console console(*terminal);
  try {
    Run(console);
  } catch (const voca::ProgramEnd& end) {
    terminal->Restore(end.closing_text, end.clear_screen);
    return end.exit_code;
  }
}
