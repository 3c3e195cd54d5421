#include "terminal/screen_writer.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <optional>
#include <utility>

namespace voca {
namespace {

// What taking the cursor to a run of cells costs, about: a short move.
constexpr int kRunStart = 4;

// The cells between two changes on a row may be sent again instead of
// skipped; more than this many never make the shorter way.
constexpr int kMaxResend = 8;
// Single-step moves repeated up to this many times.
constexpr int kMaxSteps = 4;
// A run of blanks is erased rather than sent when the erase is shorter by
// more than this: what the cursor's next move may cost more.
constexpr int kEraseMargin = 2;

std::string Repeat(std::string_view piece, int times) {
  std::string out;
  for (int i = 0; i < times; ++i) out += piece;
  return out;
}

// Keeps the shorter of *best and a candidate that is not empty.
void KeepShorter(std::optional<std::string>* best, std::string candidate) {
  if (!candidate.empty() && (!*best || candidate.size() < (*best)->size())) *best = candidate;
}

// Whether an SGR sequence, ESC [ digits ; : ... m, begins at `at`; its end in *end.
bool SgrAt(std::string_view bytes, size_t at, size_t* end) {
  if (bytes.substr(at, 2) != "\x1b[") return false;
  size_t i = at + 2;
  while (i < bytes.size() &&
         ((bytes[i] >= '0' && bytes[i] <= '9') || bytes[i] == ';' || bytes[i] == ':')) {
    ++i;
  }
  if (i >= bytes.size() || bytes[i] != 'm') return false;
  *end = i + 1;
  return true;
}

// SGR sequences that follow each other joined into one: "ESC[1m ESC[31m"
// as "ESC[1;31m".  An empty list of parameters means 0.
std::string JoinSgr(std::string_view bytes) {
  std::string out;
  bool after_sgr = false;
  for (size_t i = 0; i < bytes.size();) {
    size_t end = 0;
    if (!SgrAt(bytes, i, &end)) {
      out += bytes[i++];
      after_sgr = false;
      continue;
    }
    std::string_view params = bytes.substr(i + 2, end - i - 3);
    if (after_sgr) {
      if (out.ends_with("\x1b[m")) out.insert(out.size() - 1, "0");
      out.back() = ';';
      out += params.empty() ? "0" : params;
      out += 'm';
    } else {
      out += bytes.substr(i, end - i);
    }
    after_sgr = true;
    i = end;
  }
  return out;
}

}  // namespace

ScreenWriter::ScreenWriter(TerminalCaps caps, GlyphSet glyphs, DisplayKind kind)
    : caps_(std::move(caps)), glyphs_(std::move(glyphs)), kind_(kind) {
  // Every style worked out once: the frames compare styles cell by cell.
  for (int attr = 0; attr < 256; ++attr) {
    const TextStyle style = StyleOf(static_cast<uint8_t>(attr), kind_);
    hidden_[attr] = style.hidden;
    picture_styles_[attr] = style.hidden ? TextStyle{} : style;
  }
  for (int colour = 0; colour < 16; ++colour) {
    border_styles_[colour] = BorderStyle(static_cast<uint8_t>(colour), kind_);
  }
}

void ScreenWriter::Resize(int lines, int cols) {
  lines_ = std::max(lines, 1);
  cols_ = std::max(cols, 1);
  top_ = std::max(0, (lines_ - kRows) / 2);
  left_ = std::max(0, (cols_ - kCols) / 2);
  shadow_.assign(static_cast<size_t>(lines_) * cols_, Shadow{});
  erase_pending_ = true;
  ForgetState();
}

void ScreenWriter::ForgetState() {
  row_ = col_ = -1;
  style_known_ = false;
  alternate_ = -1;
  cursor_visible_ = -1;
}

// An erase fills with the current background: where the terminal does so
// (bce), the screen is erased in the colours of `fill` (a picture attribute
// or the border), which then need not be sent blank by blank; elsewhere in
// plain colours.
void ScreenWriter::EraseAll(uint16_t fill, std::string* out) {
  *out += caps_.sgr0;
  style_ = TextStyle{};
  style_known_ = true;
  alternate_ = -1;
  const TextStyle fill_style = StyleFor(Shadow{' ', fill});
  // Only colours: an erased blank shows no underline, reverse or blink.
  if (!caps_.bce || fill_style.reverse || fill_style.underline || fill_style.blink) fill = kDefault;
  if (fill != kDefault) SetStyle(fill_style, out);
  *out += caps_.clear;
  row_ = col_ = 0;
  // A terminal that cannot erase has every cell sent instead.
  std::fill(shadow_.begin(), shadow_.end(), caps_.clear.empty() ? Shadow{} : Shadow{' ', fill});
  erase_pending_ = false;
}

const TextStyle& ScreenWriter::StyleFor(const Shadow& cell) const {
  if (cell.key >= kBorder) return border_styles_[(cell.key - kBorder) & 0x0F];
  return picture_styles_[cell.key & 0xFF];
}

// The cursor goes the shortest way the terminal offers: its absolute
// address, a row address or a relative move up or down, then along the row.
void ScreenWriter::MoveTo(int row, int col, std::string* out) {
  if (row == row_ && col == col_) return;
  std::optional<std::string> best;
  KeepShorter(&best, Param(caps_.cup, row, col));
  if (row_ >= 0 && col_ >= 0) {
    if (row == row_) {
      if (auto along = Sideways(row, col_, col)) KeepShorter(&best, *along);
    } else {
      // A line feed may also return the carriage (ONLCR): never used as a move.
      std::optional<std::string> vertical;
      KeepShorter(&vertical, Param(caps_.vpa, row));
      if (row > row_) {
        KeepShorter(&vertical, Param(caps_.cud, row - row_));
        if (caps_.cud1 != "\n" && row - row_ <= kMaxSteps)
          KeepShorter(&vertical, Repeat(caps_.cud1, row - row_));
      } else {
        KeepShorter(&vertical, Param(caps_.cuu, row_ - row));
        if (row_ - row <= kMaxSteps) KeepShorter(&vertical, Repeat(caps_.cuu1, row_ - row));
      }
      if (vertical) {
        if (auto along = Sideways(row, col_, col)) KeepShorter(&best, *vertical + *along);
        if (!caps_.cr.empty()) {
          if (auto along = Sideways(row, 0, col)) KeepShorter(&best, caps_.cr + *vertical + *along);
        }
      }
    }
  }
  *out += best.value_or(std::string());
  row_ = row;
  col_ = col;
}

// The shortest bytes that take the cursor from column `from` to `to` on
// `row`, where it stands: "" when there already; nothing when the terminal
// has no way.
std::optional<std::string> ScreenWriter::Sideways(int row, int from, int to) const {
  if (from == to) return std::string();
  std::optional<std::string> best;
  KeepShorter(&best, Param(caps_.hpa, to));
  if (to > from) {
    KeepShorter(&best, Param(caps_.cuf, to - from));
    if (to - from <= kMaxSteps) KeepShorter(&best, Repeat(caps_.cuf1, to - from));
    std::string again;
    if (Resend(row, from, to, &again)) KeepShorter(&best, again);
  } else {
    KeepShorter(&best, Param(caps_.cub, from - to));
    if (from - to <= kMaxSteps) KeepShorter(&best, Repeat(caps_.cub1, from - to));
    if (!caps_.cr.empty()) {
      if (to == 0) {
        KeepShorter(&best, caps_.cr);
      } else if (auto along = Sideways(row, 0, to)) {
        KeepShorter(&best, caps_.cr + *along);
      }
    }
  }
  return best;
}

// The cells from `from` to before `to` on `row` as the terminal shows them,
// sent again: a way forward that costs their glyphs.  Only for cells whose
// contents are known, in the colours and the character set now set.
bool ScreenWriter::Resend(int row, int from, int to, std::string* bytes) const {
  if (to - from > kMaxResend || !style_known_) return false;
  for (int c = from; c < to; ++c) {
    const Shadow& cell = At(row, c);
    if (cell.key == kUnknown || !(StyleFor(cell) == style_)) return false;
    const GlyphBytes& glyph = GlyphFor(cell);
    if (!glyphs_.utf8() && (alternate_ < 0 || glyph.alternate != (alternate_ == 1))) return false;
    *bytes += glyph.bytes;
  }
  return true;
}

const GlyphBytes& ScreenWriter::GlyphFor(const Shadow& cell) const {
  uint8_t ch = cell.ch;
  if (cell.key < kBorder && hidden_[cell.key]) ch = ' ';
  return glyphs_[ch];
}

// A colour as the terminal's description sets it; in direct colour always as
// its red, green and blue, black too: the description would send the first
// eight as palette numbers, which a theme may have changed.
std::string ScreenWriter::Colour(bool foreground, int colour) const {
  if (kind_ != DisplayKind::kDirect) return Param(foreground ? caps_.setaf : caps_.setab, colour);
  char sgr[32];
  std::snprintf(sgr, sizeof sgr, "\x1b[%d;2;%d;%d;%dm", foreground ? 38 : 48, (colour >> 16) & 0xFF,
                (colour >> 8) & 0xFF, colour & 0xFF);
  return sgr;
}

void ScreenWriter::SetStyle(const TextStyle& want, std::string* out) {
  if (style_known_ && want == style_) return;
  const TextStyle& have = style_;
  const bool reset = !style_known_ || (have.bold && !want.bold) || (have.blink && !want.blink) ||
                     (have.reverse && !want.reverse) || (have.underline && !want.underline) ||
                     (have.fg >= 0 && want.fg < 0) || (have.bg >= 0 && want.bg < 0);
  TextStyle now = reset ? TextStyle{} : have;
  std::string change;
  if (reset) {
    change += caps_.sgr0;
    alternate_ = -1;  // some terminals' sgr0 also leaves the alternate set
  }
  if (want.bold && !now.bold) change += caps_.bold;
  if (want.blink && !now.blink) change += caps_.blink;
  if (want.reverse && !now.reverse) change += caps_.rev;
  if (want.underline && !now.underline) change += caps_.smul;
  if (want.fg >= 0 && want.fg != now.fg) change += Colour(true, want.fg);
  if (want.bg >= 0 && want.bg != now.bg) change += Colour(false, want.bg);
  *out += JoinSgr(change);
  style_ = want;
  style_.hidden = false;
  style_known_ = true;
}

void ScreenWriter::SetAlternate(bool on, std::string* out) {
  if (alternate_ == static_cast<int>(on)) return;
  *out += on ? caps_.smacs : caps_.rmacs;
  alternate_ = on;
}

void ScreenWriter::SetCursorVisible(bool visible, std::string* out) {
  if (cursor_visible_ == static_cast<int>(visible)) return;
  *out += visible ? caps_.cnorm : caps_.civis;
  cursor_visible_ = visible;
}

void ScreenWriter::Put(int row, int col, const Shadow& cell, std::string* out) {
  MoveTo(row, col, out);
  SetStyle(StyleFor(cell), out);
  const GlyphBytes& glyph = GlyphFor(cell);
  if (!glyphs_.utf8()) SetAlternate(glyph.alternate, out);
  *out += glyph.bytes;
  At(row, col) = cell;
  // Past the last column the cursor's place depends on the terminal.
  if (++col_ >= cols_) row_ = col_ = -1;
}

void ScreenWriter::WantedRow(const CellBuffer& cells, uint8_t border, int row,
                             std::vector<Shadow>* want) const {
  const Shadow blank{' ', static_cast<uint16_t>(kBorder + (border & 0x0F))};
  want->assign(cols_, blank);
  const int r = row - top_;
  if (r < 0 || r >= kRows) return;
  for (int c = 0; c < kCols && left_ + c < cols_; ++c) {
    const Cell& cell = cells.at(r, c);
    (*want)[left_ + c] = Shadow{cell.ch, cell.attr};
  }
}

// A picture row whose cells are the terminal's moved k columns right (or
// left) is moved there first by inserting (deleting) k characters at its
// left end; the cells of the border beyond it move too and are mended by the
// comparison that follows.  Each k that could still beat the best found is
// tried, smallest first, by what the row would then cost in bytes.
void ScreenWriter::ShiftRow(int row, const std::vector<Shadow>& want, std::string* out) {
  auto moves = [](const std::string& one, const std::string& many, int k) {
    std::optional<std::string> best;
    KeepShorter(&best, Param(many, k));
    KeepShorter(&best, Repeat(one, k));
    return best.value_or(std::string());
  };
  const Shadow* have = &At(row, 0);
  const int first = left_;
  // The bytes of the cells from `first` on that differ when the terminal's
  // cell c shows have[c - k] (k < 0: a move left), plus a move for each run.
  auto cost = [&](int k, int limit) {
    int bytes = 0;
    bool in_run = false;
    for (int c = first; c < cols_ && bytes < limit; ++c) {
      const int from = c - k;
      const bool differs = from < first || from >= cols_ || !(have[from] == want[c]);
      if (differs) {
        bytes += static_cast<int>(GlyphFor(want[c]).bytes.size()) + (in_run ? 0 : kRunStart);
      }
      in_run = differs;
    }
    return bytes;
  };
  const int plain = cost(0, std::numeric_limits<int>::max());
  int best_cost = plain;
  int best = 0;  // columns right, or left when below 0
  std::string best_move;
  const int widest = std::min(kCols, cols_ - first) - 1;
  for (int k = 1; k <= widest; ++k) {
    const std::string insert = moves(caps_.ich1, caps_.ich, k);
    const std::string remove = moves(caps_.dch1, caps_.dch, k);
    // A move of k leaves at least k cells to send, a byte each.
    const int least = k + kRunStart + static_cast<int>(std::min(insert.size(), remove.size()));
    if (least >= best_cost) break;
    for (const auto& [sign, move] : {std::pair{1, &insert}, std::pair{-1, &remove}}) {
      if (move->empty()) continue;
      const int extra = static_cast<int>(move->size()) + kRunStart;
      const int total = extra + cost(sign * k, best_cost - extra);
      if (total < best_cost) {
        best_cost = total;
        best = sign * k;
        best_move = *move;
      }
    }
  }
  if (best == 0) return;
  MoveTo(row, first, out);
  *out += best_move;
  Shadow* line = &At(row, 0);
  const int k = std::abs(best);
  if (best > 0) {
    std::copy_backward(line + first, line + cols_ - k, line + cols_);
    std::fill(line + first, line + first + k, Shadow{});
  } else {
    std::copy(line + first + k, line + cols_, line + first);
    std::fill(line + cols_ - k, line + cols_, Shadow{});
  }
}

// A blank that an erase of characters can make: it shows only its
// background, which such an erase fills with where the terminal has bce.
bool ScreenWriter::Erasable(const Shadow& cell) const {
  if (!caps_.bce || caps_.ech.empty() || GlyphFor(cell).bytes != " ") return false;
  const TextStyle style = StyleFor(cell);
  return !style.reverse && !style.underline;
}

// The cells `cols` (ascending) of `row` put as `want` has them; a run of
// blanks in one style goes as one erase of characters where that is shorter.
void ScreenWriter::PutCells(int row, const std::vector<int>& cols, const std::vector<Shadow>& want,
                            std::string* out) {
  for (size_t i = 0; i < cols.size();) {
    const int c = cols[i];
    size_t end = i + 1;
    if (Erasable(want[c])) {
      const TextStyle style = StyleFor(want[c]);
      while (end < cols.size() && cols[end] == c + static_cast<int>(end - i) &&
             Erasable(want[cols[end]]) && StyleFor(want[cols[end]]) == style) {
        ++end;
      }
      const int n = static_cast<int>(end - i);
      const std::string erase = Param(caps_.ech, n);
      // The erase leaves the cursor where it was: the next move may cost more.
      if (!erase.empty() && static_cast<int>(erase.size()) + kEraseMargin < n) {
        MoveTo(row, c, out);
        SetStyle(style, out);
        *out += erase;
        for (int k = 0; k < n; ++k) At(row, c + k) = want[c + k];
        i = end;
        continue;
      }
      end = i + 1;
    }
    Put(row, c, want[c], out);
    i = end;
  }
}

// The rows of the picture that this frame draws, round the picture from
// where the last frame cut short stopped: every row that differs, or as many
// as `budget` bytes allow once the first is drawn (by the estimate of
// drawing them row by row, which is drawn into `by_rows`).  Leaves the
// writer as drawing them row by row leaves it.
std::vector<int> ScreenWriter::RowsToDraw(const std::vector<std::vector<Shadow>>& want,
                                          size_t budget, std::string* by_rows) {
  std::vector<int> rows;
  const int first = top_, last = std::min(top_ + kRows, lines_);
  const int count = last - first;
  const int start = std::clamp(resume_row_, first, last - 1);
  complete_ = true;
  for (int i = 0; i < count; ++i) {
    const int row = first + (start - first + i) % count;
    if (std::equal(want[row].begin(), want[row].end(), &At(row, 0))) continue;
    if (by_rows->size() >= budget) {
      complete_ = false;
      resume_row_ = row;
      break;
    }
    DrawRows(want, {row}, false, by_rows);
    rows.push_back(row);
  }
  return rows;
}

// The changed picture cells of `rows` (in that order), each row moved
// sideways first where that pays; row by row, or, `by_colour`, every row
// moved first and then the cells of one style after another (the
// terminal's colour now first), so that the colours change once a style
// rather than once a cell.
void ScreenWriter::DrawRows(const std::vector<std::vector<Shadow>>& want,
                            const std::vector<int>& rows, bool by_colour, std::string* out) {
  auto changed = [&](int row, const TextStyle* style) {
    std::vector<int> cols;
    for (int c = 0; c < cols_; ++c) {
      const Shadow& cell = want[row][c];
      if (cell.key < kBorder && !(At(row, c) == cell) && (!style || StyleFor(cell) == *style))
        cols.push_back(c);
    }
    return cols;
  };
  if (!by_colour) {
    for (int row : rows) {
      ShiftRow(row, want[row], out);
      PutCells(row, changed(row, nullptr), want[row], out);
    }
    return;
  }
  for (int row : rows) ShiftRow(row, want[row], out);
  std::vector<TextStyle> styles;
  if (style_known_) styles.push_back(style_);
  for (int row : rows) {
    for (int c : changed(row, nullptr)) {
      const TextStyle& style = StyleFor(want[row][c]);
      if (std::find(styles.begin(), styles.end(), style) == styles.end()) styles.push_back(style);
    }
  }
  for (const TextStyle& style : styles) {
    for (int row : rows) PutCells(row, changed(row, &style), want[row], out);
  }
}

// The cells of the border that differ, row by row.
void ScreenWriter::DrawBorder(const std::vector<std::vector<Shadow>>& want, std::string* out) {
  for (int row = 0; row < lines_; ++row) {
    for (int c = 0; c < cols_; ++c) {
      if (!(At(row, c) == want[row][c])) Put(row, c, want[row][c], out);
    }
  }
}

ScreenWriter::Drawn ScreenWriter::Save() const {
  return Drawn{shadow_, row_, col_, style_, style_known_, alternate_};
}

void ScreenWriter::Load(Drawn drawn) {
  shadow_ = std::move(drawn.shadow);
  row_ = drawn.row;
  col_ = drawn.col;
  style_ = drawn.style;
  style_known_ = drawn.style_known;
  alternate_ = drawn.alternate;
}

std::string ScreenWriter::Frame(const CellBuffer& cells, const CursorState& cursor, uint8_t border,
                                size_t budget) {
  std::string out;
  if (TooSmall()) return out;
  if (erase_pending_) {
    // The colours of most of the terminal: the picture's first cell when it
    // fills the terminal, else the border.
    const bool whole = lines_ == kRows && cols_ == kCols;
    EraseAll(whole ? cells.at(0, 0).attr : static_cast<uint16_t>(kBorder + (border & 0x0F)), &out);
  }
  if (!cursor.visible) SetCursorVisible(false, &out);
  std::vector<std::vector<Shadow>> want(lines_);
  for (int row = 0; row < lines_; ++row) WantedRow(cells, border, row, &want[row]);
  // The picture's cells first, then the border's (only in a frame that
  // draws every row), so that the colours change between the two once
  // rather than on every row.  The rows are drawn in both orders; the
  // shorter is sent.
  const Drawn before = Save();
  std::string by_rows;
  const std::vector<int> rows = RowsToDraw(want, budget, &by_rows);
  Drawn after_rows = Save();
  Load(before);
  std::string by_colour;
  DrawRows(want, rows, true, &by_colour);
  if (by_rows.size() <= by_colour.size()) {
    Load(std::move(after_rows));
    out += by_rows;
  } else {
    out += by_colour;
  }
  if (complete_) {
    resume_row_ = 0;
    DrawBorder(want, &out);
  }
  // The cursor goes to its place even while hidden: what is typed at a
  // prompt shows there, and the terminal's own cursor report tells it.  A
  // frame cut short leaves it, to save the line the move.
  if (complete_ || cursor.visible) MoveTo(top_ + cursor.row, left_ + cursor.col, &out);
  if (cursor.visible) SetCursorVisible(true, &out);
  if (out.empty()) return out;
  if (!glyphs_.utf8()) SetAlternate(false, &out);
  // A frame cut short is no whole picture to show at once: it saves the
  // line the marks.
  if (!complete_) return out;
  return std::string(kSyncBegin) + out + std::string(kSyncEnd);
}

std::string ScreenWriter::TooSmallFrame(std::string_view message) {
  std::string out;
  EraseAll(kDefault, &out);
  SetCursorVisible(false, &out);
  const int width = std::min<int>(static_cast<int>(message.size()), cols_);
  const int row = lines_ / 2;
  const int col = (cols_ - width) / 2;
  for (int i = 0; i < width; ++i) {
    Put(row, col + i, Shadow{static_cast<uint8_t>(message[i]), 0x07}, &out);
  }
  if (!glyphs_.utf8()) SetAlternate(false, &out);
  // What is shown is no picture: the next frame draws all of it.
  erase_pending_ = true;
  return std::string(kSyncBegin) + out + std::string(kSyncEnd);
}

}  // namespace voca
