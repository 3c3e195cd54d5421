// build, index and check: from the source to the table and its index.
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <memory>

#include "dictionary_folder.h"
#include "dictionary_table.h"
#include "input.h"
#include "output.h"
#include "source.h"
#include "spreadsheet.h"
#include "table_check.h"
#include "tablestore/atomic_file.h"
#include "tablestore/dbf.h"
#include "tablestore/dbf_writer.h"
#include "tablestore/folder_lock.h"
#include "tablestore/ntx.h"
#include "tablestore/signal_hold.h"
#include "tablestore/table.h"
#include "term_store.h"
#include "termtable/term_layout.h"
#include "text/text.h"
#include "vocadb.h"

namespace vocadb {
namespace {

void PrintProblems(const std::string& path, const Source& source) {
  for (const Problem& p : source.problems) {
    Complainf("%s:%d: %s%s%s%s\n", path.c_str(), p.line, p.field.c_str(),
              p.field.empty() ? "" : ": ", p.warning ? "aviso: " : "", p.message.c_str());
  }
}

// Reads and checks a source into *terms, printing its problems and
// warnings; false when there are problems (or, with `strict`, warnings) or
// it cannot be read.
bool ReadChecked(const Args& args, const std::string& path, bool strict, Source* source,
                 TermStore* terms) {
  InputFile in;
  if (!in.Open(path) ||
      !ReadSource(&in, {.tolerant = args.tolerant, .warnings = args.warnings}, source, terms)) {
    Fail(args.command, "no se puede leer «" + path + "»: " + std::strerror(errno));
    return false;
  }
  const size_t damaged = ExplainSpreadsheetDamage(*terms, source, args.tolerant);
  PrintProblems(path, *source);
  const bool bad = source->Errors() > 0 || (strict && source->Warnings() > 0);
  if (source->Unlisted() > 0) {
    Complainf("%s: y %zu problemas más\n", path.c_str(), source->Unlisted());
  }
  if (bad || source->Warnings() > 0) {
    Complainf("vocadb: %s: %s en «%s»\n", args.command.c_str(),
              Tally(source->Errors(), source->Warnings()).c_str(), path.c_str());
  }
  if (damaged > 0) {
    Complainf("vocadb: %s: %s\n", args.command.c_str(), SpreadsheetFix(damaged).c_str());
  }
  return !bad;
}

// Writes the table and its index into `dir` from the terms, which it lets
// go of.  Both are written whole under no name first, the table before the
// index (the index needs only the keys, so the terms go once the table holds
// them); then the old index goes, the table takes its name and the index its
// own.  A failure or a kill at any point leaves the old pair, or a table
// with no index (which the program and the tool report as missing): never a
// new table beside an old index.
voca::Status WritePair(const std::string& dir, TermStore* terms) {
  const std::vector<voca::DbfFieldSpec> fields = voca::TermFieldSpecs();
  const voca::DbfFieldSpec& name = fields[0];
  std::string keys;
  keys.reserve(terms->size() * name.width);

  voca::AtomicFile index, table;
  voca::Status status = table.Create(dir + "/VOCA.DBF", "VOCA.DBF");
  if (status.ok()) {
    uint32_t at = terms->Begin();
    TermStore::Term term;
    status =
        voca::WriteDbfTo(table.fd(), "VOCA.DBF", fields, terms->size(), [&](voca::DbfRow* row) {
          at = terms->Read(at, &term);
          row->deleted = term.deleted;
          row->values.assign(term.fields.begin(), term.fields.end());
          keys += voca::DbfCell(row->values[0], name.width);
        });
  }
  if (status.ok()) status = table.Sync();
  terms->Clear();
  if (status.ok()) status = index.Create(dir + "/XAN_TER.NTX", "XAN_TER.NTX");
  if (status.ok()) status = voca::WriteNtx(index.fd(), "XAN_TER.NTX", name.name, name.width, keys);
  if (status.ok()) status = index.Sync();
  if (!status.ok()) return status;
  // The three steps run to their end once begun: no signal stops the tool
  // between them (a kill can, and leaves the new table without an index).
  const voca::SignalHold hold;
  if (unlink(index.target().c_str()) != 0 && errno != ENOENT) {
    return voca::Status::OpenError("XAN_TER.NTX", errno, std::strerror(errno));
  }
  status = table.Commit();
  if (status.ok()) status = index.Commit();
  return status;
}

bool IsTablePath(const std::string& path) {
  const size_t dot = path.rfind('.');
  if (dot == std::string::npos) return false;
  return voca::EqualNoCase(std::string_view(path).substr(dot + 1), "DBF");
}

}  // namespace

int Check(const Args& args) {
  const std::string& path = args.positional[0];
  if (IsTablePath(path)) return CheckTable(args, path);
  Source source;
  TermStore terms;
  if (!ReadChecked(args, path, args.strict, &source, &terms)) return kExitFailure;
  Sayf("%s: %s, sin problemas\n", path.c_str(), Count(source.terms, "término", "términos").c_str());
  return kExitOk;
}

int Build(const Args& args) {
  const std::string& path = args.positional[0];
  const std::string& dir = args.positional[1];
  Source source;
  TermStore terms;
  if (!ReadChecked(args, path, false, &source, &terms)) return kExitFailure;
  if (!MakeFolder(args, dir)) return kExitFailure;

  // The folder is held against the other writers of its table and index
  // from the first write to the last read.
  voca::FolderLock lock;
  voca::Status status = lock.Acquire(dir + "/XAN_TER.NTX", "XAN_TER.NTX");
  if (status.ok()) status = WritePair(dir, &terms);
  if (!status.ok()) return Fail(args.command, status);
  voca::Table table;
  status = table.Use(dir + "/VOCA");
  if (status.ok()) status = table.SetIndex(dir + "/XAN_TER");
  if (status.ok()) status = table.GoTop();
  if (!status.ok()) return Fail(args.command, status);
  Sayf("%s/VOCA.DBF, %s/XAN_TER.NTX: %s\n", dir.c_str(), dir.c_str(),
       Count(table.LastRec(), "término", "términos").c_str());
  return CopyCompanions(args, dir) ? kExitOk : kExitFailure;
}

int Index(const Args& args) {
  voca::Table table;
  if (!OpenDictionary(args, TableOrder::kNewIndex, &table)) return kExitFailure;
  Sayf("XAN_TER.NTX: %s\n", Count(table.LastRec(), "registro", "registros").c_str());
  return kExitOk;
}

}  // namespace vocadb
