#include "tablestore/table.h"

#include <cassert>
#include <cerrno>
#include <new>

#include "tablestore/atomic_file.h"
#include "tablestore/bytes.h"
#include "tablestore/dbf.h"
#include "tablestore/files.h"
#include "tablestore/folder_lock.h"
#include "tablestore/ntx.h"
#include "tablestore/record_cache.h"
#include "text/text.h"

namespace voca {
namespace {

// Builds of an index before a table that changes under every one of them is
// reported.
constexpr int kBuildRounds = 3;

// The file to open for `name` + `extension`: an existing file matched
// without regard to case, else the name as written.
std::string PathFor(const std::string& name, const char* extension) {
  std::string path = name + extension;
  std::string found = ResolveFileName(path);
  return found.empty() ? path : found;
}

// Opens `name` + `extension` with `open` (a function of the path that gives
// a Status) as PathFor names it, but tries the name as written first: only
// when no file has that name is the folder searched.
template <class Open>
Status OpenAt(const std::string& name, const char* extension, Open open) {
  Status status = open(name + extension);
  if (status.code != StatusCode::kOpenError || status.os_error != ENOENT) return status;
  const std::string found = ResolveFileName(name + extension);
  return found.empty() ? status : open(found);
}

}  // namespace

Table::Table() : step_(std::make_unique<NtxEntry>()) {}
Table::~Table() = default;

void Table::Close() {
  ntx_.reset();
  records_.reset();
  dbf_.reset();
  record_.clear();
  pos_key_.clear();
  key_offset_ = key_width_ = 0;
  recno_ = 0;
  eof_ = bof_ = true;
  found_ = false;
}

uint32_t Table::LastRec() const { return dbf_ ? dbf_->LastRec() : 0; }

bool Table::Deleted() const { return !record_.empty() && record_[0] == kDbfDeletedFlag; }

// With 5 records recno_ becomes 6. bof_ is left to the callers, which set it too when there is
// nothing to stand on.
void Table::GoPhantom() {
  recno_ = LastRec() + 1;
  record_.clear();
  pos_key_.clear();
  eof_ = true;
}

Status Table::Reposition(uint32_t recno) {
  assert(dbf_ && recno >= 1 && recno <= LastRec());
  std::string_view bytes;
  Status status = records_->Read(recno, &bytes);
  if (!status.ok()) {
    GoPhantom();
    return status;
  }
  record_.assign(bytes);
  recno_ = recno;
  return Status::Ok();
}

std::string Table::CurrentKey() const {
  if (record_.empty()) return {};
  return record_.substr(key_offset_, key_width_);
}

// An index entry whose key is not the record's own belongs to another table
// (an index left from an earlier one) or is damaged; either way its order
// cannot be trusted.
Status Table::PositionOn(const NtxEntry& entry) {
  Status status = Reposition(entry.recno);
  if (!status.ok()) return status;
  if (std::string_view(record_).substr(key_offset_, key_width_) != entry.key) {
    GoPhantom();
    return Status::IndexCorrupted(index_name_, "the key of record " + std::to_string(entry.recno) +
                                                   " differs from its entry in the index");
  }
  pos_key_ = entry.key;
  return Status::Ok();
}

Status Table::Use(const std::string& name) {
  Close();
  table_name_ = name;
  Status status = OpenAt(name, ".DBF", [&](const std::string& path) {
    return DbfFile::Open(path, name + ".DBF", &dbf_);
  });
  if (!status.ok()) {
    dbf_.reset();
    return status;
  }
  records_ = std::make_unique<RecordCache>(*dbf_);
  if (LastRec() == 0) {
    GoPhantom();
    bof_ = true;
    return Status::Ok();
  }
  eof_ = bof_ = false;
  return Reposition(1);
}

Status Table::IndexOn(std::string_view key_field, const std::string& name) {
  assert(dbf_);
  const std::string shown = name + ".NTX";
  const std::string path = PathFor(name, ".NTX");
  // One writer at a time in the folder: the table read, the index built
  // from it and the index named happen with no other writer in between.
  FolderLock lock;
  Status status = lock.Acquire(path, shown);
  if (!status.ok()) return status;
  for (int round = 1;; ++round) {
    // A writer that held the folder before may have put a new table in the
    // place of the one opened: the index is built from the one there now.
    if (!dbf_->StillAt(PathFor(table_name_, ".DBF"))) {
      status = Use(table_name_);
      if (!status.ok()) return status;
    }
    bool table_changed = false;
    status = WriteIndex(key_field, path, shown, &table_changed);
    if (!status.ok()) return status;
    if (!table_changed) break;
    if (round == kBuildRounds) {
      return Status::OpenError(table_name_ + ".DBF", EAGAIN,
                               "the table changed while each of its indexes was built");
    }
  }
  status = SetIndex(name);
  if (!status.ok()) return status;
  return GoTop();
}

Status Table::WriteIndex(std::string_view key_field, const std::string& path,
                         const std::string& shown, bool* table_changed) {
  const DbfField* field = dbf_->FindField(key_field);
  if (field == nullptr) return Status::UndefinedField(std::string(key_field));
  if (field->type != 'C') return Status::TypeMismatch(std::string(key_field));

  const uint32_t count = LastRec();
  std::string keys;
  try {
    keys.reserve(size_t{count} * field->width);
    Status status = dbf_->ForEachRecord(1, count, [&](uint32_t, std::string_view record) {
      keys.append(record.substr(field->offset, field->width));
      return true;
    });
    if (!status.ok()) return status;
  } catch (const std::bad_alloc&) {
    return Status::OutOfMemory();
  }

  std::string expression;
  for (char c : key_field) expression += AsciiUpper(c);
  AtomicFile file;
  Status status = file.Create(path, shown);
  if (status.ok()) status = WriteNtx(file.fd(), shown, expression, field->width, keys);
  if (status.ok()) status = file.Sync();
  if (!status.ok()) return status;
  // A writer that takes no lock (or a folder that cannot be locked) may
  // have changed the table meanwhile: an index of what it was is not named.
  if (!dbf_->StillAt(PathFor(table_name_, ".DBF"))) {
    *table_changed = true;
    return Status::Ok();
  }
  return file.Commit();
}

Status Table::SetIndex(const std::string& name) {
  assert(dbf_);
  ntx_.reset();
  std::unique_ptr<NtxIndex> index;
  Status status = OpenAt(name, ".NTX", [&](const std::string& path) {
    return NtxIndex::Open(path, name + ".NTX", LastRec(), &index);
  });
  if (!status.ok()) return status;
  const std::string expression = Trim(index->KeyExpression());
  const DbfField* field = dbf_->FindField(expression);
  if (field == nullptr) return Status::UndefinedField(expression);
  if (field->type != 'C') return Status::TypeMismatch(expression);
  if (field->width != index->KeySize()) {
    return Status::IndexCorrupted(
        name + ".NTX", "key size " + std::to_string(index->KeySize()) + " differs from the width " +
                           std::to_string(field->width) + " of field " + field->name);
  }
  key_offset_ = field->offset;
  key_width_ = field->width;
  index_name_ = name + ".NTX";
  ntx_ = std::move(index);
  pos_key_ = CurrentKey();
  return Status::Ok();
}

Status Table::GoTop() {
  assert(dbf_);
  eof_ = bof_ = false;
  if (ntx_) {
    NtxEntry& entry = *step_;
    bool found = false;
    Status status = ntx_->First(&entry, &found);
    if (!status.ok()) return status;
    if (found) return PositionOn(entry);
  } else if (LastRec() > 0) {
    return Reposition(1);
  }
  GoPhantom();
  bof_ = true;
  return Status::Ok();
}

Status Table::StepForward() {
  if (record_.empty()) {
    GoPhantom();
    return Status::Ok();
  }
  if (!ntx_) {
    if (recno_ < LastRec()) return Reposition(recno_ + 1);
    GoPhantom();
    return Status::Ok();
  }
  NtxEntry& entry = *step_;
  entry.key.assign(pos_key_);
  entry.recno = recno_;
  bool found = false;
  Status status = ntx_->Next(entry, &entry, &found);
  if (!status.ok()) return status;
  if (found) return PositionOn(entry);
  GoPhantom();
  return Status::Ok();
}

Status Table::StepBack() {
  NtxEntry& entry = *step_;
  bool found = false;
  if (ntx_) {
    entry.key.assign(pos_key_);
    entry.recno = recno_;
    Status status =
        record_.empty() ? ntx_->Last(&entry, &found) : ntx_->Prev(entry, &entry, &found);
    if (!status.ok()) return status;
  } else if (record_.empty() ? LastRec() > 0 : recno_ > 1) {
    found = true;
    entry.recno = record_.empty() ? LastRec() : recno_ - 1;
  }
  if (!found) {
    // Nothing before: stay where we are (the phantom only in an empty table).
    bof_ = true;
    return Status::Ok();
  }
  eof_ = false;
  if (!ntx_) return Reposition(entry.recno);
  return PositionOn(entry);
}

Status Table::Skip(long n) {
  assert(dbf_);
  // The flags are worked out afresh, since one left by an earlier move would end a loop at once.
  // At record 4 of 5 without an index, Skip(3) goes to 5, then to the phantom, and stops with a
  // step unused; Skip(-9) ends on record 1 with bof_ set.
  eof_ = record_.empty();
  bof_ = false;
  for (; n > 0 && !eof_; --n) {
    Status status = StepForward();
    if (!status.ok()) return status;
  }
  for (; n < 0 && !bof_; ++n) {
    Status status = StepBack();
    if (!status.ok()) return status;
  }
  return Status::Ok();
}

Status Table::Seek(std::string_view key) {
  assert(dbf_);
  assert(ntx_ && "SEEK needs an index");
  found_ = false;
  eof_ = bof_ = false;
  if (!ntx_) {
    GoPhantom();
    return Status::Ok();
  }
  NtxEntry& entry = *step_;
  bool any = false;
  Status status = ntx_->LowerBound(key, &entry, &any);
  if (!status.ok()) return status;
  found_ = any && BeginsWith(entry.key, key);
  if (found_ || (any && soft_seek_)) return PositionOn(entry);
  GoPhantom();
  return Status::Ok();
}

Status Table::Goto(uint32_t recno) {
  assert(dbf_);
  eof_ = bof_ = false;
  if (recno < 1 || recno > LastRec()) {
    GoPhantom();
    return Status::Ok();
  }
  Status status = Reposition(recno);
  // The record need not come from the index, but Next and Prev start from its key.
  if (status.ok()) pos_key_ = CurrentKey();
  return status;
}

Status Table::Field(std::string_view name, std::string* value) const {
  const DbfField* field = dbf_ ? dbf_->FindField(name) : nullptr;
  if (field == nullptr) return Status::UndefinedField(std::string(name));
  if (field->type != 'C') return Status::TypeMismatch(std::string(name));
  // The phantom reads as blanks of the field's full width, so the value's length does not depend
  // on the position.
  if (record_.empty()) {
    value->assign(field->width, ' ');
  } else {
    value->assign(record_, field->offset, field->width);
  }
  return Status::Ok();
}

}  // namespace voca
