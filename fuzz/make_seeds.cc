// Writes the seed corpora under the folder given as argument, one folder per
// target: small tables and indexes as the store writes them, sheets with the
// bytes that the viewer treats apart, and the terminal's usual key sequences.
// Run by hand when the formats change: voca_fuzz_seeds fuzz/corpus
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "fuzz/fuzz_support.h"
#include "fuzz/index_table.h"
#include "tablestore/dbf_writer.h"
#include "tablestore/ntx.h"
#include "tablestore/table.h"
#include "termtable/term_layout.h"

namespace voca {
namespace {

namespace fs = std::filesystem;

std::string ReadAll(const std::string& path) {
  std::FILE* f = std::fopen(path.c_str(), "rb");
  VOCA_FUZZ_CHECK(f != nullptr);
  std::string bytes;
  char block[4096];
  for (size_t got; (got = std::fread(block, 1, sizeof block, f)) > 0;) bytes.append(block, got);
  std::fclose(f);
  return bytes;
}

// The term layout's first fields (NAME to SIG) with `n` terms, every fifth
// one deleted.
std::string TermTable(int n, int name_width = kTermLayout[kTermName].width) {
  constexpr int kSeedFields = 5;
  std::vector<DbfFieldSpec> fields = TermFieldSpecs();
  fields.resize(kSeedFields);
  fields[kTermName].width = static_cast<uint8_t>(name_width);
  std::vector<DbfRow> rows;
  for (int i = 0; i < n; ++i) {
    rows.push_back(
        {{"TERM" + std::to_string((i * 7) % n), "definicion", "", "1", "0"}, i % 5 == 4});
  }
  const std::string path = fuzz::ScratchDir() + "/seed.DBF";
  VOCA_FUZZ_CHECK(WriteDbf(path, "seed.DBF", fields, rows, DbfDate{1994, 5, 3}).ok());
  return ReadAll(path);
}

std::string MixedTable() {
  const std::string path = fuzz::ScratchDir() + "/mixed.DBF";
  VOCA_FUZZ_CHECK(
      WriteDbf(path, "mixed.DBF",
               {{"COUNT", 'N', 5, 0}, {"NAME", 'C', 6, 0}, {"WHEN", 'D', 8, 0}, {"OK", 'L', 1, 0}},
               {{{"12", "ZETA", "19940503", "T"}}, {{"7", "ALFA", "19910101", "F"}}},
               DbfDate{1994, 5, 3})
          .ok());
  return ReadAll(path);
}

void TableSeeds(const fs::path& dir) {
  fuzz::WriteBytes(dir / "empty", TermTable(0));
  fuzz::WriteBytes(dir / "three", TermTable(3));
  fuzz::WriteBytes(dir / "forty", TermTable(40));
  fuzz::WriteBytes(dir / "narrow_key", TermTable(12, 1));
  fuzz::WriteBytes(dir / "mixed_types", MixedTable());
  std::string cut = TermTable(10);
  cut.resize(cut.size() - 150);  // the header counts more records than the file holds
  fuzz::WriteBytes(dir / "truncated", cut);
}

void IndexSeeds(const fs::path& dir) {
  const std::string base = fuzz::ScratchDir() + "/I";
  VOCA_FUZZ_CHECK(WriteDbf(base + ".DBF", "I.DBF", fuzz::IndexTableFields(), fuzz::IndexTableRows(),
                           DbfDate{1994, 5, 3})
                      .ok());
  Table table;
  VOCA_FUZZ_CHECK(table.Use(base).ok());
  VOCA_FUZZ_CHECK(table.IndexOn("NAME", base).ok());
  fuzz::WriteBytes(dir / "whole_table", ReadAll(base + ".NTX"));
  // Indexes of fewer records: a lone leaf, and none at all.
  for (uint32_t n : {0u, 20u}) {
    std::string keys;
    for (uint32_t i = 0; i < n; ++i) {
      std::string key = "K" + std::to_string(i * 3);
      key.resize(fuzz::kIndexKeyWidth, ' ');
      keys += key;
    }
    VOCA_FUZZ_CHECK(BuildNtx(base + ".NTX", "I.NTX", "NAME", fuzz::kIndexKeyWidth, keys).ok());
    fuzz::WriteBytes(dir / ("records_" + std::to_string(n)), ReadAll(base + ".NTX"));
  }
}

// A viewer input: the count of key bytes, the keys, then the sheet.
std::string ViewerInput(const std::vector<uint8_t>& keys, const std::string& text) {
  std::string input(1, static_cast<char>(keys.size()));
  for (uint8_t k : keys) input += static_cast<char>(k);
  return input + text;
}

void ViewerSeeds(const fs::path& dir) {
  std::string lines30;
  for (int i = 1; i <= 30; ++i) lines30 += "Linea " + std::to_string(i) + "\r\n";
  const std::string long_line = std::string(100, 'x') + "\r\n" + "corta\r\n";
  // Down, PgDn, Ctrl-PgDn, End, Right, Ctrl-Left, Ctrl-End, PgUp, Up.
  const std::vector<uint8_t> moves = {0, 4, 9, 12, 13, 19, 24, 6, 2};
  fuzz::WriteBytes(dir / "empty", ViewerInput({}, ""));
  fuzz::WriteBytes(dir / "thirty_lines", ViewerInput(moves, lines30));
  fuzz::WriteBytes(dir / "long_line", ViewerInput({12, 13, 13, 21, 22, 25}, long_line));
  fuzz::WriteBytes(dir / "tabs", ViewerInput({18, 18, 20, 21}, "\tuno\tdos\r\n12345\tseis\r\n"));
  fuzz::WriteBytes(dir / "end_marks", ViewerInput({0, 0, 9},
                                                  "antes\x8D"
                                                  " oculto\r\nvisible\x1A"
                                                  "despues\r\n"));
  fuzz::WriteBytes(dir / "words", ViewerInput({19, 19, 21, 21, 22, 22},
                                              "  _a1 \xA4"
                                              "ando, b-c  d\r\n\r\n"));
}

void KeySeeds(const fs::path& dir) {
  // Each event: a kind byte (0 a one-byte character, 1 a four-byte one, 2 a
  // two-byte library code, 3 idle) and its value.
  auto chars = [](std::string_view text) {
    std::string events;
    for (char c : text) events += std::string(1, '\0') + c;
    return events;
  };
  const std::string idle(1, '\3');
  fuzz::WriteBytes(dir / "arrows", chars("\x1b[A\x1b[B\x1bOC\x1bOD"));
  fuzz::WriteBytes(dir / "ctrl_keys", chars("\x1b[5;5~\x1b[1;5H\x1b[1;5D\x1b[6;5~"));
  fuzz::WriteBytes(dir / "lone_esc", chars("\x1b") + idle + chars("\x1bx"));
  fuzz::WriteBytes(dir / "function_keys", chars("\x1bOP\x1b[15~\x1b[24~\x1b[Z"));
  fuzz::WriteBytes(dir / "cut_sequence", chars("\x1b[12") + idle + chars("a\r\x7f"));
  fuzz::WriteBytes(dir / "codes_and_wide", std::string("\2\1\x03\2\1\x52\1\0\0\0\xf1", 11));
}

}  // namespace
}  // namespace voca

int main(int argc, char** argv) {
  namespace fs = std::filesystem;
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s CORPUS_FOLDER\n", argv[0]);
    return 2;
  }
  const fs::path root = argv[1];
  const struct {
    const char* target;
    void (*write)(const fs::path&);
  } targets[] = {{"fuzz_table", voca::TableSeeds},
                 {"fuzz_index", voca::IndexSeeds},
                 {"fuzz_viewer", voca::ViewerSeeds},
                 {"fuzz_keys", voca::KeySeeds}};
  for (const auto& t : targets) {
    fs::create_directories(root / t.target);
    t.write(root / t.target);
  }
  return 0;
}
