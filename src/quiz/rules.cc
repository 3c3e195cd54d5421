#include "quiz/rules.h"

#include "text/text.h"

namespace voca {
namespace {

struct Hint {
  char sig;
  const char* text;
  bool with_letter;
};

constexpr Hint kHints[] = {
    {'1', "Es una Abreviatura, que comienza con:", true},
    {'2', "Es una Sigla, que comienza con:", true},
    {'3', "Es una Simbolo", false},
    {'4', "Es una Meta-Sarta del PROMPT", false},
    {'5', "Es una Tecla, que comienza con:", true},
    {' ', "Es un Termino, que comienza con:", true},
};

}  // namespace

uint32_t PickCount(std::chrono::nanoseconds waited, uint32_t lastrec) {
  if (lastrec == 0) return 0;
  if (waited.count() < 0) waited = std::chrono::nanoseconds{0};
  const auto steps = static_cast<uint64_t>(waited / kPickStep);
  return static_cast<uint32_t>(steps % lastrec) + 1;
}

std::string KindHint(const std::string& sig, const std::string& name) {
  // An empty field reads as a blank, as a code test looks at one character.
  const char code = sig.empty() ? ' ' : sig[0];
  for (const Hint& hint : kHints) {
    if (hint.sig != code) continue;
    std::string text = hint.text;
    if (hint.with_letter && !name.empty()) text += name[0];
    return text;
  }
  return "";
}

Outcome Judge(const std::string& ca, const std::string& pal) {
  if (ca.find_first_not_of(' ') == std::string::npos) return Outcome::kEmpty;
  // Equality with exact comparison off: the stored name begins with the answer.
  if (BeginsWith(pal, UpperAZ(ca))) return Outcome::kRight;
  return Outcome::kWrong;
}

}  // namespace voca
