// The table store: one dBASE III table (.DBF) with at most one single-key
// NTX index (.NTX) as its controlling order.  The table is only read; an index
// build writes its index file.  Formats are documented in dbf.cc and ntx.cc.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "tablestore/status.h"

namespace voca {

class DbfFile;
class NtxIndex;
class RecordCache;
struct NtxEntry;

class Table {
 public:
  Table();
  ~Table();
  Table(const Table&) = delete;
  Table& operator=(const Table&) = delete;

  // USE: opens `name`.DBF (name as given, ".DBF" appended), closing whatever
  // was open; no index; positioned on record 1 (the phantom when empty).
  Status Use(const std::string& name);

  // INDEX ON: builds `name`.NTX on the character field `key_field` of the open
  // table, one entry per record ascending by the key's bytes, equal keys by
  // record number, and makes it the controlling order, positioned on the
  // first record.  The old file is replaced only once the new one is complete:
  // a failed build leaves it as it was and no temporary file behind.  The
  // build holds the folder of `name` (FolderLock) against other writers and
  // indexes the table that its name names then, opened again when another
  // writer has replaced it.  Fails with kOpenError (EWOULDBLOCK, naming the
  // index) when another writer holds the folder past kWriterWait, and
  // (EAGAIN, naming the table) when a writer that takes no lock changes the
  // table under every one of a few builds.
  Status IndexOn(std::string_view key_field, const std::string& name);

  // SET INDEX: opens `name`.NTX as the controlling order (without moving).
  Status SetIndex(const std::string& name);

  // Go top: the first record in the controlling order (file order without an
  // index); the phantom record, with EOF and BOF, in an empty table.
  Status GoTop();

  // Every move in index order checks that the entry's key is the record's
  // own; one that is not gives kIndexCorrupted (a stale or damaged index).

  // SKIP n: n records on in the controlling order (back when n < 0).  Past the
  // last: the phantom record and EOF.  From the phantom, SKIP -1 reaches the
  // last record.  Back past the first: stays on the first and BOF.
  Status Skip(long n);

  // SEEK: the first record in index order whose key begins with `key`; with
  // soft seek on, else the first with a greater key; else the phantom and EOF.
  // With soft seek off, a miss goes to the phantom.  Needs an index.
  Status Seek(std::string_view key);
  void SetSoftSeek(bool on) { soft_seek_ = on; }
  bool SoftSeek() const { return soft_seek_; }
  // FOUND: whether the last seek found a key that begins with the text.
  bool Found() const { return found_; }

  // GOTO: record n by its place in the file, whatever the order; n outside
  // 1..LASTREC goes to the phantom.  A later SKIP moves in index order from it.
  Status Goto(uint32_t recno);

  // LASTREC: the number of whole records the file holds.
  uint32_t LastRec() const;
  // The current record number; LASTREC + 1 on the phantom record.
  uint32_t RecNo() const { return recno_; }
  bool Eof() const { return eof_; }
  bool Bof() const { return bof_; }
  bool IsOpen() const { return dbf_ != nullptr; }
  bool HasIndex() const { return ntx_ != nullptr; }
  // Whether the current record is marked as deleted.
  bool Deleted() const;

  // Reads a field of the current record by name (case-insensitive) at its full
  // width, as code page 437 bytes; blanks on the phantom record.  A missing
  // field gives kUndefinedField; a field not of character type kTypeMismatch.
  Status Field(std::string_view name, std::string* value) const;

  // Closes the table and its index.
  void Close();

 private:
  Status WriteIndex(std::string_view key_field, const std::string& path, const std::string& shown,
                    bool* table_changed);
  Status Reposition(uint32_t recno);
  Status PositionOn(const NtxEntry& entry);
  void GoPhantom();
  Status StepForward();
  Status StepBack();
  std::string CurrentKey() const;

  std::string record_;   // the current record's bytes; empty on the phantom
  std::string pos_key_;  // the key of the current place in index order
  // The entry a move in index order starts from and lands on, kept so that
  // its room is reused from move to move.
  std::unique_ptr<NtxEntry> step_;
  uint32_t key_offset_ = 0;
  uint32_t key_width_ = 0;
  std::string index_name_;  // as the index's reports name it
  std::string table_name_;  // as USE was given it

  std::unique_ptr<DbfFile> dbf_;
  std::unique_ptr<RecordCache> records_;  // of dbf_
  std::unique_ptr<NtxIndex> ntx_;
  uint32_t recno_ = 0;
  bool eof_ = true;
  bool bof_ = true;
  bool found_ = false;
  bool soft_seek_ = false;
};

}  // namespace voca
