#include "export_formats.h"

#include <algorithm>
#include <cstdint>
#include <numeric>
#include <string>
#include <vector>

#include "text.h"

namespace vocadb {
namespace {

constexpr const char* kName = "voca";
constexpr const char* kShort = "voca: diccionario de términos de informática";
constexpr const char* kInfo =
    "Diccionario de términos de informática en español: cada término con su clase,\n"
    "dos líneas de definición y sus categorías (sistema operativo, lenguajes,\n"
    "hardware, software).  \"PRG\" quiere decir programa, \"*\" el propio término y\n"
    "\"\\\" separa dos significados.\n";

// Takes six bits at a time from the low end and puts each digit in front, so the most significant
// comes first. The loop runs at least once: 0 gives "A", 63 gives "/" and 64 gives "BA".
std::string DictdNumber(uint64_t value) {
  static constexpr char kDigits[] =
      "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  std::string out;
  do {
    out.insert(out.begin(), kDigits[value & 63]);
    value >>= 6;
  } while (value != 0);
  return out;
}

// Lower case as dictd compares headwords: ASCII and the Latin-1 capitals.
std::string LowerUtf8(const std::string& text) {
  std::u32string points;
  if (!DecodeUtf8(text, &points)) return text;
  std::string out;
  for (char32_t cp : points) {
    // In these ranges the small letter lies 0x20 above its capital, as with É (0xC9) and é (0xE9).
    // 0xD7 is the multiplication sign and has no small form.
    if ((cp >= 'A' && cp <= 'Z') || (cp >= 0xC0 && cp <= 0xDE && cp != 0xD7)) cp += 0x20;
    out += EncodeUtf8(cp);
  }
  return out;
}

std::string Body(const ExportEntry& entry) {
  std::string body = entry.headword + "\n";
  for (const std::string& line : entry.lines) body += "   " + line + "\n";
  return body;
}

// The word of `text` that ends just before `at` (blanks skipped).
std::string WordBefore(const std::string& text, size_t at) {
  size_t end = at;
  while (end > 0 && text[end - 1] == ' ') --end;
  size_t start = end;
  while (start > 0 && text[start - 1] != ' ') --start;
  return text.substr(start, end - start);
}

// Whether the "\\" at `at` is part of a path rather than the mark between
// two senses: inside a word that names a drive before it (C:\\DOS\\ANSI.SYS,
// (C:\\DOS), C:\\>), or the start of the folder that CD, MD or RD take.
bool InPath(const std::string& text, size_t at) {
  size_t start = at;
  while (start > 0 && text[start - 1] != ' ') --start;
  if (text.substr(start, at - start + 1).find(":\\") != std::string::npos) return true;
  if (start != at) return false;
  static constexpr const char* kFolderCommands[] = {"CD", "CHDIR", "MD", "MKDIR", "RD", "RMDIR"};
  const std::string before = WordBefore(text, at);
  for (const char* command : kFolderCommands) {
    if (before == command) return true;
  }
  return false;
}

// A definition's senses, in order, without the blanks around them.
std::vector<std::string> Senses(const std::string& definition) {
  std::vector<std::string> senses;
  std::string sense;
  const auto flush = [&] {
    const size_t first = sense.find_first_not_of(' ');
    if (first != std::string::npos) {
      senses.push_back(sense.substr(first, sense.find_last_not_of(' ') - first + 1));
    }
    sense.clear();
  };
  for (size_t i = 0; i < definition.size(); ++i) {
    if (definition[i] == '\\' && !InPath(definition, i)) {
      flush();
    } else {
      sense += definition[i];
    }
  }
  flush();
  return senses;
}

char AsciiLower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

// StarDict's order of words: ASCII letters without case, then plain bytes.
bool StardictBefore(const std::string& a, const std::string& b) {
  const size_t n = std::min(a.size(), b.size());
  for (size_t i = 0; i < n; ++i) {
    const auto x = static_cast<unsigned char>(AsciiLower(a[i]));
    const auto y = static_cast<unsigned char>(AsciiLower(b[i]));
    if (x != y) return x < y;
  }
  // Reached when the shorter word begins the longer one, so "C" comes before "C++". Words that
  // differ only in case are settled by their bytes: "DOS" before "Dos".
  if (a.size() != b.size()) return a.size() < b.size();
  return a < b;
}

void PutBigEndian(std::string* out, uint32_t value) {
  for (int shift = 24; shift >= 0; shift -= 8)
    out->push_back(static_cast<char>(value >> shift & 0xFF));
}

}  // namespace

ExportEntry EntryOf(const std::string& headword, const std::string& purpose,
                    const std::string& purpose1, const std::string& kind,
                    const std::string& categories) {
  ExportEntry entry;
  entry.headword = headword;
  const std::string definition =
      purpose + (!purpose.empty() && !purpose1.empty() ? " " : "") + purpose1;
  const std::vector<std::string> senses = Senses(definition);
  for (size_t i = 0; i < senses.size(); ++i) {
    entry.lines.push_back(senses.size() == 1 ? senses[i]
                                             : std::to_string(i + 1) + ". " + senses[i]);
  }
  std::string labels = kind.empty() ? "" : kind + ".";
  if (!categories.empty()) labels += (labels.empty() ? "" : " ") + ("Categorías: " + categories);
  if (!labels.empty()) entry.lines.push_back(labels);
  return entry;
}

ExportFiles DictdFiles(const std::vector<ExportEntry>& entries) {
  std::vector<std::pair<std::string, std::string>> all = {
      {"00-database-allchars", "00-database-allchars\n"},
      {"00-database-info", std::string("00-database-info\n") + kInfo},
      {"00-database-short", std::string("00-database-short\n   ") + kShort + "\n"},
      {"00-database-utf8", "00-database-utf8\n"},
  };
  for (const ExportEntry& entry : entries) all.emplace_back(entry.headword, Body(entry));
  std::string dict;
  struct Line {
    std::string key, text;
  };
  std::vector<Line> lines;
  for (const auto& [headword, body] : all) {
    const std::string key = LowerUtf8(headword);
    // dict.size() is read before the body is appended, so it is the offset where this body starts.
    // Both numbers count bytes, not characters.
    lines.push_back(
        {key, key + "\t" + DictdNumber(dict.size()) + "\t" + DictdNumber(body.size()) + "\n"});
    dict += body;
  }
  // Stable, so entries that share a key keep the order of the input.
  std::stable_sort(lines.begin(), lines.end(),
                   [](const Line& a, const Line& b) { return a.key < b.key; });
  std::string index;
  for (const Line& line : lines) index += line.text;
  return {{std::string(kName) + ".dict", dict}, {std::string(kName) + ".index", index}};
}

ExportFiles StardictFiles(const std::vector<ExportEntry>& entries) {
  std::string dict;
  struct Word {
    std::string headword;
    uint32_t offset, size;
  };
  std::vector<Word> words;
  for (const ExportEntry& entry : entries) {
    std::string text;
    for (const std::string& line : entry.lines) text += (text.empty() ? "" : "\n") + line;
    words.push_back(
        {entry.headword, static_cast<uint32_t>(dict.size()), static_cast<uint32_t>(text.size())});
    dict += text;
  }
  std::stable_sort(words.begin(), words.end(), [](const Word& a, const Word& b) {
    return StardictBefore(a.headword, b.headword);
  });
  std::string idx;
  for (const Word& word : words) {
    idx += word.headword;
    idx += '\0';
    PutBigEndian(&idx, word.offset);
    PutBigEndian(&idx, word.size);
  }
  std::string description = kInfo;
  std::replace(description.begin(), description.end(), '\n', ' ');
  const std::string ifo = std::string("StarDict's dict ifo file\nversion=2.4.2\nbookname=") +
                          kName + "\nwordcount=" + std::to_string(words.size()) +
                          "\nidxfilesize=" + std::to_string(idx.size()) +
                          "\ndescription=" + description + "\nsametypesequence=m\n";
  return {{std::string(kName) + ".ifo", ifo},
          {std::string(kName) + ".idx", idx},
          {std::string(kName) + ".dict", dict}};
}

}  // namespace vocadb
