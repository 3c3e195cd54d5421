// The sound table under the index target, shared with the seed writer so that
// the seed indexes are indexes of this very table.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "tablestore/dbf_writer.h"

namespace voca::fuzz {

constexpr uint32_t kIndexTableRecords = 300;
constexpr uint8_t kIndexKeyWidth = 10;

// NAME holds keys with repeats, so equal keys are told apart by record; every
// 17th record is marked deleted.
inline std::vector<DbfFieldSpec> IndexTableFields() {
  return {{"NAME", 'C', kIndexKeyWidth, 0}, {"PURPOSE", 'C', 20, 0}};
}

inline std::vector<DbfRow> IndexTableRows() {
  std::vector<DbfRow> rows;
  for (uint32_t i = 0; i < kIndexTableRecords; ++i) {
    rows.push_back(
        {{"K" + std::to_string(i * 37 % 211), "record " + std::to_string(i + 1)}, i % 17 == 0});
  }
  return rows;
}

}  // namespace voca::fuzz
