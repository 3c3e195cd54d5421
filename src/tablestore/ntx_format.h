// Offsets and sizes of the NTX index layout (documented in ntx.cc), shared by
// the reader and the builder.
#pragma once

#include <cstdint>

namespace voca::ntx {

constexpr uint32_t kPageSize = 1024;

// Header page (page 0).
constexpr uint32_t kSignature = 0;
constexpr uint32_t kVersion = 2;
constexpr uint32_t kRoot = 4;
constexpr uint32_t kFreePage = 8;
constexpr uint32_t kItemSize = 12;
constexpr uint32_t kKeySize = 14;
constexpr uint32_t kKeyDecimals = 16;
constexpr uint32_t kMaxItems = 18;
constexpr uint32_t kHalfPage = 20;
constexpr uint32_t kKeyExpression = 22;
constexpr uint32_t kKeyExpressionSize = 256;
constexpr uint32_t kUnique = 278;

constexpr uint16_t kSignatureValue = 6;

// Index page.
constexpr uint32_t kItemCount = 0;
constexpr uint32_t kSlots = 2;
constexpr uint32_t kSlotSize = 2;

// Item, at the offset that its slot gives.
constexpr uint32_t kItemChild = 0;
constexpr uint32_t kItemRecno = 4;
constexpr uint32_t kItemKey = 8;
constexpr uint32_t kItemHeaderSize = 8;

// Where the items begin on a page with `max_items` (max + 1 slots).
constexpr uint32_t ItemsStart(uint32_t max_items) { return kSlots + (max_items + 1) * kSlotSize; }

}  // namespace voca::ntx
