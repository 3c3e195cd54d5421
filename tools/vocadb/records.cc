#include "records.h"

#include <cerrno>

namespace vocadb {

RecordReader::RecordReader(InputFile* in, size_t keep) : in_(in), keep_(keep) {}

bool RecordReader::Fill(bool keep_taken) {
  if (end_) return false;
  std::string_view block;
  if (!in_->Next(&block)) {
    error_ = errno;
    end_ = true;
    return false;
  }
  if (block.empty()) {
    end_ = true;
    return false;
  }
  if (!keep_taken) {
    data_.erase(0, pos_);
    pos_ = 0;
  }
  data_.append(block);
  return true;
}

void RecordReader::SkipPrefix(std::string_view prefix) {
  while (data_.size() - pos_ < prefix.size() && Fill(true)) {
  }
  if (std::string_view(data_).substr(pos_, prefix.size()) == prefix) pos_ += prefix.size();
}

std::string_view RecordReader::FirstLine() {
  size_t end, looked = pos_;
  while ((end = data_.find('\n', looked)) == std::string::npos) {
    looked = data_.size();
    if (!Fill(true)) break;
  }
  return std::string_view(data_).substr(pos_, end == std::string::npos ? end : end - pos_);
}

bool RecordReader::AtEnd() { return Peek() < 0; }

void RecordReader::SetLayout(char delimiter, bool quoted) {
  delimiter_ = delimiter;
  quoted_ = quoted;
}

bool RecordReader::Next(RawRecord* record) {
  if (Peek() < 0) return false;
  record->line = line_;
  record->cells.clear();
  record->bytes = 0;
  record->cr = record->ended = false;
  std::string cell;
  size_t cell_start = 0, cell_length = 0;
  char last = 0;
  const auto add = [&](char c) {
    ++cell_length;
    last = c;
    if (++record->bytes <= keep_) cell += c;
  };
  const auto end_cell = [&] {
    if (cell_start <= keep_) record->cells.push_back(std::move(cell));
    cell.clear();
    cell_length = 0;
  };
  for (;;) {
    if (quoted_ && cell_length == 0 && Peek() == '"') {
      // A quoted cell, then whatever stands before the next delimiter.
      Get();
      for (int c; (c = Get()) >= 0;) {
        if (c == '"') {
          if (Peek() != '"') break;
          Get();
        } else if (c == '\n') {
          ++line_;
        }
        add(static_cast<char>(c));
      }
    }
    const int c = Get();
    if (c < 0) {
      end_cell();
      break;
    }
    if (c == delimiter_) {
      end_cell();
      cell_start = ++record->bytes;
    } else if (c == '\n') {
      if (cell_length > 0 && last == '\r') {
        if (cell.size() == cell_length) cell.pop_back();
        --record->bytes;
        record->cr = true;
      }
      end_cell();
      record->ended = true;
      ++line_;
      break;
    } else {
      add(static_cast<char>(c));
    }
  }
  return error_ == 0;
}

bool RecordReader::Drain() {
  pos_ = data_.size();
  while (Fill(false)) pos_ = data_.size();
  return error_ == 0;
}

}  // namespace vocadb
