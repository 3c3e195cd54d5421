#include "dictionary_table.h"

#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>

#include "dictionary_folder.h"
#include "table_check.h"
#include "table_page.h"
#include "tablestore/dbf.h"
#include "tablestore/files.h"

namespace vocadb {
namespace {

// Changes into the folder of -C, else the one that voca would use; false
// after the message when it cannot.
bool EnterFolder(const Args& args) {
  const std::string dir = DictionaryFolder(args);
  if (chdir(dir.c_str()) == 0) return true;
  Fail(args.command, "no se puede entrar en la carpeta «" + dir + "»: " + std::strerror(errno));
  return false;
}

// Reports a store operation that failed in the folder entered: the names
// it gives are that folder's, and without -C the message says how the
// folder was chosen and how to name another one.
void FailInFolder(const Args& args, const voca::Status& status) {
  std::error_code error;
  const std::string here = std::filesystem::current_path(error).string();
  const std::string hint =
      args.dir.empty()
          ? " (sin -C, la carpeta actual si tiene VOCA.DBF, si no la de datos del usuario o el "
            "diccionario instalado; indique otra con -C CARPETA)"
          : "";
  voca::Status shown = status;
  if (!shown.name.empty() && shown.name.find('/') == std::string::npos) {
    shown.name = here + "/" + shown.name;
  }
  Fail(args.command, Describe(shown) + hint);
}

// Warns about what would break the screens in a table that still indexes:
// another code page, fields of the wrong type or width.
void WarnAboutTable(const std::string& command, const std::string& path) {
  if (path.empty()) return;
  std::unique_ptr<voca::DbfFile> dbf;
  if (!voca::DbfFile::Open(path, path, &dbf).ok()) return;
  const std::string page = PageWarning(path, PageOfTable(*dbf, path, TextLook::kSample));
  if (!page.empty()) Warn(command, page);
  for (const TableProblem& p : FieldProblems(*dbf)) Warn(command, p.where + ": " + p.message);
}

// Opens VOCA with its index as the start-up does.
voca::Status OpenWithIndex(voca::Table* table) {
  voca::Status status = table->Use("VOCA");
  if (status.ok()) status = table->SetIndex("XAN_TER");
  if (status.ok()) status = table->GoTop();
  return status;
}

// Opens VOCA in the folder entered, in `order`.
voca::Status OpenInFolder(TableOrder order, voca::Table* table) {
  voca::Status status = voca::Status::Ok();
  switch (order) {
    case TableOrder::kIndex:
      return OpenWithIndex(table);
    case TableOrder::kIndexWhenThere:
      // Looked for in the folder entered, not in the one the tool started in.
      return voca::FileExists("XAN_TER.NTX") ? OpenWithIndex(table) : table->Use("VOCA");
    case TableOrder::kNewIndex:
      // The same two statements as the rebuild at start-up.
      status = table->Use("VOCA");
      if (status.ok()) status = table->IndexOn("NAME", "XAN_TER");
      break;
  }
  return status;
}

}  // namespace

bool OpenDictionary(const Args& args, TableOrder order, voca::Table* table) {
  if (!EnterFolder(args)) return false;
  const std::string dbf = voca::ResolveFileName("VOCA.DBF");
  if (order == TableOrder::kNewIndex) {
    WarnAboutTable(args.command, dbf);
  } else if (!dbf.empty()) {
    WarnAboutPage(args.command, dbf);
  }
  const voca::Status status = OpenInFolder(order, table);
  if (status.ok()) return true;
  FailInFolder(args, status);
  return false;
}

}  // namespace vocadb
