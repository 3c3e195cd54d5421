// Offsets and sizes of the dBASE III table layout (documented in dbf.cc),
// shared by the reader and the writer.
#pragma once

#include <cstdint>

namespace voca::dbf {

// File header.
constexpr uint32_t kVersion = 0;
constexpr uint32_t kUpdateYear = 1;
constexpr uint32_t kUpdateMonth = 2;
constexpr uint32_t kUpdateDay = 3;
constexpr uint32_t kRecordCount = 4;
constexpr uint32_t kHeaderLength = 8;
constexpr uint32_t kRecordLength = 10;
constexpr uint32_t kCodePage = 29;
constexpr uint32_t kFixedHeaderSize = 32;

// Field descriptor.
constexpr uint32_t kDescriptorSize = 32;
constexpr uint32_t kDescriptorName = 0;
constexpr uint32_t kDescriptorNameSize = 11;
constexpr uint32_t kDescriptorType = 11;
constexpr uint32_t kDescriptorWidth = 16;
constexpr uint32_t kDescriptorDecimals = 17;

constexpr uint8_t kDescriptorEnd = 0x0D;
constexpr uint8_t kEndOfFile = 0x1A;
constexpr uint8_t kPlainVersion = 0x03;
constexpr uint8_t kCodePage437 = 0x01;
constexpr uint32_t kFlagSize = 1;  // the deletion flag before a record's fields

}  // namespace voca::dbf
