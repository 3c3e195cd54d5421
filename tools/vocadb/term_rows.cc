#include "term_rows.h"

#include <algorithm>
#include <cassert>

#include "tablestore/dbf.h"

namespace vocadb {
namespace {

constexpr size_t kBlockBytes = size_t{1} << 20;

constexpr bool WidthsFitOneByte() {
  for (const TermColumn& column : kTermColumns) {
    if (column.width > 255) return false;
  }
  return true;
}
static_assert(WidthsFitOneByte(), "a field's length is kept in one byte");

}  // namespace

// A term is its deletion mark ('*' or ' ') and then, for each field, its
// length in one byte (a width is at most 255) and its bytes.
void TermRows::Add(const SourceTerm& term) {
  size_t need = 1;
  for (int i = 0; i < kColumns; ++i) {
    need += 1 + std::min<size_t>(term.fields[i].size(), kTermColumns[i].width);
  }
  if (blocks_.empty() || blocks_.back().size() + need > kBlockBytes) {
    blocks_.emplace_back();
    blocks_.back().reserve(kBlockBytes);
  }
  std::string& block = blocks_.back();
  block += term.deleted ? voca::kDbfDeletedFlag : voca::kDbfLiveFlag;
  for (int i = 0; i < kColumns; ++i) {
    const size_t length = std::min<size_t>(term.fields[i].size(), kTermColumns[i].width);
    block += static_cast<char>(length);
    block.append(term.fields[i], 0, length);
  }
  ++count_;
  block_ = pos_ = 0;
}

void TermRows::Next(voca::DbfRow* row) {
  assert(block_ < blocks_.size());
  const std::string& block = blocks_[block_];
  row->deleted = block[pos_++] == voca::kDbfDeletedFlag;
  row->values.resize(kColumns);
  for (int i = 0; i < kColumns; ++i) {
    const auto length = static_cast<unsigned char>(block[pos_++]);
    row->values[i].assign(block, pos_, length);
    pos_ += length;
  }
  if (pos_ == block.size()) {
    ++block_;
    pos_ = 0;
  }
}

void TermRows::Clear() {
  std::vector<std::string>().swap(blocks_);
  count_ = block_ = pos_ = 0;
}

}  // namespace vocadb
