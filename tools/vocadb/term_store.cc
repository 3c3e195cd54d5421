// A term kept in the store:
//   SIZE      DESCRIPTION
//   4         its line, little-endian
//   1         marks: 1 deleted, 2 sound
//   then, for each of the twelve fields in the order of the term layout:
//   1 or 2    its length: below 128 one byte; else 128 + the low 7 bits,
//             then the rest (a line holds at most kMaxLineBytes)
//   length    its code page 437 bytes
// Terms follow one another in blocks of kBlockBytes; one that would not fit
// in a block's room begins the next block.  Where a term is kept is its
// block's number times kBlockBytes plus its place in the block.
#include "term_store.h"

#include <cassert>
#include <new>

namespace vocadb {
namespace {

constexpr uint32_t kBlockShift = 20;
constexpr size_t kBlockBytes = size_t{1} << kBlockShift;
constexpr size_t kMaxBlocks = (size_t{1} << 32) >> kBlockShift;
constexpr size_t kLineBytes = 4;
constexpr uint8_t kDeletedMark = 1;
constexpr uint8_t kSoundMark = 2;
constexpr size_t kOneByteLength = 128;
static_assert(kMaxLineBytes < kOneByteLength * 256, "a field's length fits two bytes");

void PutLength(size_t length, std::string* out) {
  if (length < kOneByteLength) {
    *out += static_cast<char>(length);
    return;
  }
  *out += static_cast<char>(kOneByteLength | (length & 0x7F));
  *out += static_cast<char>(length >> 7);
}

size_t GetLength(const std::string& block, size_t* pos) {
  const auto first = static_cast<unsigned char>(block[(*pos)++]);
  if (first < kOneByteLength) return first;
  return (first & 0x7F) | static_cast<size_t>(static_cast<unsigned char>(block[(*pos)++])) << 7;
}

}  // namespace

uint32_t TermStore::Add(const SourceTerm& term) {
  size_t need = kLineBytes + 1;
  for (const std::string& field : term.fields) need += 2 + field.size();
  assert(need <= kBlockBytes);
  if (blocks_.empty() || blocks_.back().size() + need > kBlockBytes) {
    if (blocks_.size() + 1 >= kMaxBlocks) throw std::bad_alloc();  // `at` is 32 bits
    blocks_.emplace_back();
    blocks_.back().reserve(kBlockBytes);
  }
  std::string& block = blocks_.back();
  const auto at = static_cast<uint32_t>(((blocks_.size() - 1) << kBlockShift) + block.size());
  const auto line = static_cast<uint32_t>(term.line);
  for (size_t i = 0; i < kLineBytes; ++i) block += static_cast<char>(line >> (8 * i));
  block += static_cast<char>(term.deleted ? kDeletedMark : 0);
  for (const std::string& field : term.fields) {
    PutLength(field.size(), &block);
    block += field;
  }
  ++count_;
  return at;
}

void TermStore::MarkSound(uint32_t at) {
  blocks_[at >> kBlockShift][(at & (kBlockBytes - 1)) + kLineBytes] |= kSoundMark;
}

uint32_t TermStore::End() const {
  if (blocks_.empty()) return 0;
  return static_cast<uint32_t>(((blocks_.size() - 1) << kBlockShift) + blocks_.back().size());
}

uint32_t TermStore::Read(uint32_t at, Term* term) const {
  const size_t number = at >> kBlockShift;
  const std::string& block = blocks_[number];
  size_t pos = at & (kBlockBytes - 1);
  uint32_t line = 0;
  for (size_t i = 0; i < kLineBytes; ++i) {
    line |= static_cast<uint32_t>(static_cast<unsigned char>(block[pos++])) << (8 * i);
  }
  term->line = static_cast<int>(line);
  const auto marks = static_cast<uint8_t>(block[pos++]);
  term->deleted = (marks & kDeletedMark) != 0;
  term->sound = (marks & kSoundMark) != 0;
  for (std::string_view& field : term->fields) {
    const size_t length = GetLength(block, &pos);
    field = std::string_view(block).substr(pos, length);
    pos += length;
  }
  // The last term of a block is followed by the next block's first.
  if (pos == block.size() && number + 1 < blocks_.size()) {
    return static_cast<uint32_t>((number + 1) << kBlockShift);
  }
  return static_cast<uint32_t>((number << kBlockShift) + pos);
}

void TermStore::Clear() {
  std::vector<std::string>().swap(blocks_);
  count_ = 0;
}

}  // namespace vocadb
