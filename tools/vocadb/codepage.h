// The code pages that tables of other programs are written in, and the way
// from each of them to code page 437, the only one the program reads.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace vocadb {

enum class Page { kCp437, kCp850, kCp1252, kLatin1, kUtf8, kUnknown };

// The pages that convert reads a table from, in the order its messages
// name them.
constexpr Page kSourcePages[] = {Page::kCp850, Page::kCp1252, Page::kLatin1, Page::kUtf8};

// The names of kSourcePages as JoinWords (text.h) joins them.
std::string SourcePageNames(std::string_view between, std::string_view last);

// "CP437", "CP850", "CP1252", "ISO-8859-1", "UTF-8"; "desconocida".
const char* PageName(Page page);

// Reads a page's name as people and .cpg files write it ("850", "CP850",
// "1252", "Windows-1252", "ISO-8859-1", "LATIN1", "UTF-8" ...), ignoring
// case and blanks around it; kUnknown when it is none of them.
Page ParsePageName(std::string_view name);

// The page that a table's code-page mark (header byte 29) names: 0x01 437,
// 0x02 850, 0x03 1252, 0x57 ISO-8859-1; 0x00 names none (kCp437 is then
// assumed); anything else is kUnknown.
Page PageOfMark(uint8_t mark);

// Whether the text holds a multi-byte UTF-8 sequence and nothing that breaks
// UTF-8: a table that does was written as UTF-8, whatever its mark says.
bool LooksUtf8(std::string_view bytes);

// LooksUtf8 over a text that comes in pieces (the fields of a table), each
// one whole: the verdict is the one for the pieces joined by blanks.
class Utf8Look {
 public:
  void Add(std::string_view piece);
  // A piece broke UTF-8: no later piece can change the verdict.
  bool Broken() const { return broken_; }
  bool LooksUtf8() const { return multi_byte_ && !broken_; }

 private:
  bool multi_byte_ = false;
  bool broken_ = false;
  std::u32string points_;  // reused, so that a piece costs no allocation
};

// Decodes `bytes` written in `page` (not kUnknown) to code points; bytes that
// the page leaves undefined, and broken UTF-8, give U+FFFD.
std::u32string DecodePage(Page page, std::string_view bytes);

struct Replacement {
  char32_t from;   // the character that code page 437 lacks
  std::string to;  // what took its place: its ASCII form, or "?"
};

// Code points to code page 437 bytes.  A character without a form there
// becomes its ASCII transliteration (Á → A, Í → I, Ó → O, Ú → U, õ → o,
// “ ” → ", — → -, … → ..., € → EUR, ™ → TM ...) or '?'; each one is added
// to *replaced.
std::string EncodeCp437(std::u32string_view text, std::vector<Replacement>* replaced);

}  // namespace vocadb
