#include "tablestore/dbf_writer.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cassert>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <ctime>

#include "posix/fd.h"
#include "tablestore/atomic_file.h"
#include "tablestore/bytes.h"
#include "tablestore/dbf_format.h"

namespace voca {

using namespace dbf;

namespace {

constexpr size_t kNameSize = kDescriptorNameSize - 1;  // the last byte stays NUL
constexpr size_t kFlush = 1 << 20;

std::string Header(const std::vector<DbfFieldSpec>& fields, size_t rows, size_t record_length,
                   DbfDate date) {
  // Fixed part, one descriptor per field and the closing 0x0D: three fields give 32 + 3 * 32 + 1 =
  // 129, where the first record starts.
  const size_t header_length = kFixedHeaderSize + kDescriptorSize * fields.size() + 1;
  std::string header(header_length, '\0');
  header[kVersion] = static_cast<char>(kPlainVersion);
  // One byte holds the years since 1900: 1994 is stored as 94.
  header[kUpdateYear] = static_cast<char>(date.year - 1900);
  header[kUpdateMonth] = static_cast<char>(date.month);
  header[kUpdateDay] = static_cast<char>(date.day);
  PutU32(&header, kRecordCount, static_cast<uint32_t>(rows));
  PutU16(&header, kHeaderLength, static_cast<uint16_t>(header_length));
  PutU16(&header, kRecordLength, static_cast<uint16_t>(record_length));
  header[kCodePage] = static_cast<char>(kCodePage437);
  for (size_t i = 0; i < fields.size(); ++i) {
    const size_t at = kFixedHeaderSize + i * kDescriptorSize;
    assert(!fields[i].name.empty() && fields[i].name.size() <= kNameSize);
    // copy adds no NUL; the zero-filled header supplies the padding and the terminator.
    fields[i].name.copy(header.data() + at, kNameSize);
    header[at + kDescriptorType] = fields[i].type;
    header[at + kDescriptorWidth] = static_cast<char>(fields[i].width);
    header[at + kDescriptorDecimals] = static_cast<char>(fields[i].decimals);
  }
  header[header_length - 1] = static_cast<char>(kDescriptorEnd);
  return header;
}

void AppendRecord(const std::vector<DbfFieldSpec>& fields, const DbfRow& row, std::string* out) {
  assert(row.values.size() == fields.size());
  out->push_back(row.deleted ? '*' : ' ');
  for (size_t i = 0; i < fields.size(); ++i) {
    *out += DbfCell(row.values[i], fields[i].width);
  }
}

}  // namespace

std::string DbfCell(const std::string& value, uint8_t width) {
  std::string cell = value.substr(0, width);
  // Only ever pads, as substr has already cut: "ab" at width 4 gains two blanks.
  cell.resize(width, ' ');
  return cell;
}

Status WriteDbfTo(int fd, const std::string& shown_name, const std::vector<DbfFieldSpec>& fields,
                  size_t count, const std::function<void(DbfRow*)>& next_row, DbfDate date) {
  size_t record_length = 1;
  for (const DbfFieldSpec& field : fields) record_length += field.width;
  std::string buffer = Header(fields, count, record_length, date);
  DbfRow row;
  for (size_t i = 0; i < count; ++i) {
    next_row(&row);
    AppendRecord(fields, row, &buffer);
    if (buffer.size() >= kFlush) {
      if (!WriteAll(fd, buffer)) return WriteFailure(shown_name, errno);
      buffer.clear();
    }
  }
  buffer.push_back(static_cast<char>(kEndOfFile));
  if (!WriteAll(fd, buffer)) return WriteFailure(shown_name, errno);
  return Status::Ok();
}

Status WriteDbfTo(int fd, const std::string& shown_name, const std::vector<DbfFieldSpec>& fields,
                  const std::vector<DbfRow>& rows, DbfDate date) {
  size_t next = 0;
  return WriteDbfTo(
      fd, shown_name, fields, rows.size(), [&](DbfRow* row) { *row = rows[next++]; }, date);
}

DbfDate DbfToday() {
  time_t now = time(nullptr);
  if (const char* epoch = std::getenv("SOURCE_DATE_EPOCH")) now = std::strtoll(epoch, nullptr, 10);
  struct tm parts;
  // UTC, so one epoch gives the same date in every time zone.
  gmtime_r(&now, &parts);
  return {parts.tm_year + 1900, parts.tm_mon + 1, parts.tm_mday};
}

Status WriteDbf(const std::string& path, const std::string& shown_name,
                const std::vector<DbfFieldSpec>& fields, const std::vector<DbfRow>& rows,
                DbfDate date) {
  AtomicFile file;
  Status status = file.Create(path, shown_name);
  if (!status.ok()) return status;
  status = WriteDbfTo(file.fd(), shown_name, fields, rows, date);
  if (!status.ok()) return status;
  return file.Commit();
}

}  // namespace voca
