// The dictionary in the formats of the other dictionary programs.
#pragma once

#include <map>
#include <string>
#include <vector>

namespace vocadb {

// One entry as the other dictionaries show it, in UTF-8.
struct ExportEntry {
  std::string headword;            // the term
  std::vector<std::string> lines;  // its senses, numbered when more than one; kind and categories
};

// The entry of a term as dictionaries read: the card's two definition lines
// joined into one text, cut at each "\" that parts two senses (not at the
// "\" of a path such as C:\DOS or CD \DOS), one line a sense, numbered
// "1." "2." when there are several; last, a line with the kind and the
// categories ("Sigla. Categorías: Informática, Hardware").  `definition`
// is the two lines' text, `kind` and `categories` as labels.h writes them.
ExportEntry EntryOf(const std::string& headword, const std::string& purpose,
                    const std::string& purpose1, const std::string& kind,
                    const std::string& categories);

// File name → contents.
using ExportFiles = std::map<std::string, std::string>;

// dictd's plain form (what dictfmt makes before dictzip): voca.dict holds
// the entries one after another, each its headword and then its lines
// indented by three blanks; voca.index one line an entry,
//   headword TAB offset TAB length LF
// with offset and length in dictd's base 64 (digits A-Z a-z 0-9 + /, most
// significant first, no padding), the headword lower-cased as dictd folds
// the words it is asked for, lines sorted by its bytes.  The entries "00-database-utf8" and
// "00-database-allchars" tell dictd that headwords are UTF-8 and that every character of them
// counts (so "$G" and "C++" stay themselves); "00-database-short" and "00-database-info" name and
// describe the dictionary.
ExportFiles DictdFiles(const std::vector<ExportEntry>& entries);

// StarDict 2.4.2: voca.ifo (text: "StarDict's dict ifo file", then
// key=value lines: version, bookname, wordcount, idxfilesize,
// sametypesequence=m for plain UTF-8 text); voca.dict the texts (an entry's
// lines, without the headword that the reader shows itself) one after
// another; voca.idx one record an entry, sorted as StarDict compares words
// (ASCII letters without case, then bytes):
//   OFFSET  SIZE  DESCRIPTION
//   0       n+1   headword, UTF-8, ended by NUL
//   n+1     4     offset of its text in voca.dict, big-endian
//   n+5     4     size of its text, big-endian
ExportFiles StardictFiles(const std::vector<ExportEntry>& entries);

}  // namespace vocadb
