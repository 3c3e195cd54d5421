// sheet: a help sheet from its UTF-8 source to the code page 437 file that
// the viewer reads.
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "posix/fd.h"
#include "tablestore/atomic_file.h"
#include "tablestore/bytes.h"
#include "text.h"
#include "text/cp437.h"
#include "vocadb.h"

namespace vocadb {
namespace {

constexpr size_t kMaxSheetBytes = 65023;  // what the viewer shows of a file
// A source that long cannot fit the sheet whatever its characters.
constexpr size_t kMaxSheetSourceBytes = 4 * kMaxSheetBytes;
constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

// Converts one line (without its line end) or says why it cannot.
bool ConvertLine(std::string_view utf8, std::string* out, std::string* why) {
  std::u32string points;
  if (!DecodeUtf8(utf8, &points)) {
    *why = "UTF-8 no válido";
    return false;
  }
  for (char32_t cp : points) {
    if (cp == U'\t') {
      *out += '\t';
      continue;
    }
    const int byte = cp < 0x20 || cp == 0x7F ? -1 : voca::UnicodeToCp437(cp);
    if (byte < 0) {
      *why = "«" + EncodeUtf8(cp) + "» (" + CodePointName(cp) +
             ") no tiene forma en la página de códigos 437";
      return false;
    }
    *out += static_cast<char>(byte);
  }
  return true;
}

}  // namespace

int Sheet(const Args& args) {
  const std::string& in = args.positional[0];
  const std::string& out_path = args.positional[1];
  std::string source;
  if (!ReadWholeFile(in, &source, kMaxSheetSourceBytes)) {
    return Fail(args.command, "no se puede leer «" + in + "»: " + std::strerror(errno));
  }
  std::string_view rest = source;
  if (rest.substr(0, kByteOrderMark.size()) == kByteOrderMark)
    rest.remove_prefix(kByteOrderMark.size());
  std::string sheet;
  for (int line = 1; !rest.empty(); ++line) {
    const size_t end = rest.find('\n');
    std::string_view text = rest.substr(0, end);
    if (!text.empty() && text.back() == '\r') text.remove_suffix(1);
    std::string why;
    if (!ConvertLine(text, &sheet, &why)) {
      return Fail(args.command, in + ":" + std::to_string(line) + ": " + why);
    }
    if (end == std::string_view::npos) break;
    sheet += "\r\n";
    rest.remove_prefix(end + 1);
  }
  if (sheet.size() > kMaxSheetBytes) {
    return Fail(args.command, in + ": " + std::to_string(sheet.size()) +
                                  " bytes, más de los 65023 que muestra el visor");
  }
  // Written whole under no name and then renamed over the old sheet (or
  // where its link leads): a kill leaves nothing, a link placed beside it
  // is never followed.
  voca::AtomicFile out;
  voca::Status status = out.Create(out_path, out_path);
  if (!status.ok()) {
    return Fail(args.command,
                "no se puede crear «" + out_path + "»: " + std::strerror(status.os_error));
  }
  if (!voca::WriteAll(out.fd(), sheet)) {
    return Fail(args.command, "no se puede escribir «" + out_path + "»: " + std::strerror(errno));
  }
  status = out.Commit();
  if (!status.ok()) {
    return Fail(args.command, "no se puede escribir «" + out_path + "»: " +
                                  std::strerror(status.os_error != 0 ? status.os_error : EIO));
  }
  return kExitOk;
}

}  // namespace vocadb
