#include "terminal/terminal_caps.h"

#include <curses.h>
#include <term.h>

namespace voca {
namespace {

std::string Str(const char* name) { return StripPadding(TerminfoString(name)); }

}  // namespace

std::string_view TerminfoString(const char* name) {
  // terminfo answers (char*)-1 for a name that is no string capability.
  const char* value = tigetstr(name);
  if (value == nullptr || value == reinterpret_cast<const char*>(-1)) return {};
  return value;
}

std::string StripPadding(std::string_view capability) {
  std::string out;
  for (size_t i = 0; i < capability.size(); ++i) {
    if (capability[i] == '$' && i + 1 < capability.size() && capability[i + 1] == '<') {
      size_t end = capability.find('>', i + 2);
      if (end != std::string_view::npos) {
        i = end;
        continue;
      }
    }
    out += capability[i];
  }
  return out;
}

bool LoadTerminal(const char* term, int fd) {
  int status = 0;
  return setupterm(term, fd, &status) == OK;
}

void UnloadTerminal() {
  if (cur_term != nullptr) del_curterm(cur_term);
}

TerminalCaps LoadTerminalCaps() {
  TerminalCaps caps;
  caps.cup = Str("cup");
  caps.clear = Str("clear");
  caps.sgr0 = Str("sgr0");
  caps.bold = Str("bold");
  caps.blink = Str("blink");
  caps.rev = Str("rev");
  caps.smul = Str("smul");
  caps.setaf = Str("setaf");
  caps.setab = Str("setab");
  caps.civis = Str("civis");
  caps.cnorm = Str("cnorm");
  caps.smcup = Str("smcup");
  caps.rmcup = Str("rmcup");
  caps.smkx = Str("smkx");
  caps.rmkx = Str("rmkx");
  caps.ich1 = Str("ich1");
  caps.ich = Str("ich");
  caps.dch1 = Str("dch1");
  caps.dch = Str("dch");
  caps.cuf = Str("cuf");
  caps.cub = Str("cub");
  caps.cuu = Str("cuu");
  caps.cud = Str("cud");
  caps.cub1 = Str("cub1");
  caps.cuf1 = Str("cuf1");
  caps.cuu1 = Str("cuu1");
  caps.cud1 = Str("cud1");
  caps.cr = Str("cr");
  caps.hpa = Str("hpa");
  caps.vpa = Str("vpa");
  caps.ech = Str("ech");
  // By convention the ninth user string asks for the device attributes; the
  // ANSI form serves every terminal that has none.
  caps.attributes_request = Str("u9");
  if (caps.attributes_request.empty()) caps.attributes_request = "\x1b[c";
  caps.smacs = Str("smacs");
  caps.rmacs = Str("rmacs");
  caps.enacs = Str("enacs");
  caps.acsc = Str("acsc");
  const int colours = tigetnum("colors");
  caps.colours = colours > 0 && !caps.setaf.empty() ? colours : 0;
  caps.direct = tigetflag("RGB") > 0;
  caps.bce = tigetflag("bce") > 0;
  caps.size_rows = tigetnum("lines");
  caps.size_cols = tigetnum("cols");
  return caps;
}

std::string Param(const std::string& cap, int a, int b) {
  if (cap.empty()) return {};
  const char* filled = tiparm(cap.c_str(), a, b);
  return filled == nullptr ? std::string() : StripPadding(filled);
}

}  // namespace voca
