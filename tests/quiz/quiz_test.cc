// The quiz played on the headless console: its screens, outcomes, tones,
// counters, the pick by the time waited and the end.
#include "quiz/quiz.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include "drawing/banner.h"
#include "support/fixtures.h"
#include "support/headless_session.h"
#include "text/cp437.h"

namespace voca {
namespace {

using std::chrono::microseconds;
using std::chrono::nanoseconds;
using testing::FixtureTerm;
using testing::HeadlessSession;
using testing::ReadFileBytes;
using testing::TempDir;
using testing::WriteFileBytes;

// The key that stops each pick and ends the final wait: not a character, so
// nothing echoes it and no answer contains it.
constexpr int kStop = kF10;
const std::string kZ0 = "Marlin Soft\r\n\x1A";

FixtureTerm Term(std::string name, std::string purpose, std::string purpose1, std::string sig,
                 bool deleted = false) {
  FixtureTerm t;
  t.name = std::move(name);
  t.purpose = std::move(purpose);
  t.purpose1 = std::move(purpose1);
  t.sig = std::move(sig);
  t.deleted = deleted;
  return t;
}

// Record numbers are the rows' places in this list.
const std::vector<FixtureTerm> kTerms = {
    Term("DIR", "Muestra los archivos", "de un directorio", ""),
    Term("CPU", "Unidad central de proceso", "", "2"),
    Term("KB", "Kilobyte", "1024 bytes", "1"),
    Term("$G", "El signo mayor que", "", "4"),
    Term("*", "Comodin de nombres de archivo", "", "3"),
    Term("ENTER", "Tecla de entrada", "", "5"),
    Term("XYZ", "Sin clase conocida", "", "9"),
    Term("MICROPROCESADOR", "Procesador en un solo chip", "", "", /*deleted=*/true),
};

std::string Repeat(std::string_view glyph, int n) {
  std::string out;
  for (int i = 0; i < n; ++i) out += glyph;
  return out;
}
std::string Blanks(int n) { return std::string(n, ' '); }
std::string Picture3(long n) {
  char text[16];
  std::snprintf(text, sizeof text, "%3ld", n);
  return text;
}
std::string Padded(std::string text, size_t width) {
  text.resize(width, ' ');
  return text;
}

struct JuegoTest : ::testing::Test {
  TempDir dir;
  HeadlessSession h;
  // Taken as each stop key is given: the screen, how many tones had sounded
  // and the table's record.  Entry q (1 to 10) is taken after question q.
  std::vector<CellBuffer> screens;
  std::vector<size_t> tones_by;
  std::vector<uint32_t> records;

  void Start(const std::vector<FixtureTerm>& terms) {
    testing::WriteTermFiles(".", terms);
    WriteFileBytes("Z0.XAN", kZ0);
    h.StartLikeVocas();
    h.con.SetColour("W+/N,N/W,G,B,N/W");  // as the main screen leaves it
    h.backend.before_key = [this](int key) {
      if (key != kStop) return;
      screens.push_back(h.con.cells());
      tones_by.push_back(h.backend.tones.size());
      records.push_back(h.s.table.RecNo());
    };
  }
  // A pick stopped after waiting `waited`.
  void Pick(nanoseconds waited) { h.backend.PushKeyAfter(kStop, waited); }
  // A pick that stops on `record`, after `passes` whole passes over `count`.
  void PickRecord(uint32_t record, uint32_t count = 8, uint32_t passes = 0) {
    Pick(microseconds((record - 1) + passes * count));
  }
  void Answer(std::string_view typed) { h.backend.PushText(typed); }

  std::vector<RecordedTone> TonesOf(int question) const {
    return {h.backend.tones.begin() + static_cast<long>(tones_by[question - 1]),
            h.backend.tones.begin() + static_cast<long>(tones_by[question])};
  }
  static std::string Text(const CellBuffer& cells, int row, int col, int n) {
    std::string out;
    for (int i = 0; i < n; ++i) out += static_cast<char>(cells.at(row, col + i).ch);
    return out;
  }
};

// The full game over the fixture: records asked, answers given, verdicts.
struct Question {
  uint32_t record;
  std::string typed;  // "\x1b" is Esc
  std::string result;
  std::vector<RecordedTone> tones;
  std::string hint;
  const char* hits;
};

const std::vector<RecordedTone> kRightTones = {{440, 1}, {530, 0}};
const std::vector<RecordedTone> kWrongTones = {{330, 1}, {200, 1}};
const std::vector<RecordedTone> kEmptyTones = {{330, 1}};

const Question kGame[] = {
    {1, "dir\r", "Correcto la palabra es: DIR", kRightTones, "Es un Termino, que comienza con:D",
     "  1"},
    {1, " dir\r", "Incorrecto la palabra es: DIR", kWrongTones, "Es un Termino, que comienza con:D",
     "  1"},
    {2, "\x1b", "La Palabra es: CPU", kEmptyTones, "Es una Sigla, que comienza con:C", "  1"},
    {3, "kb\r", "Correcto la palabra es: KB", kRightTones, "Es una Abreviatura, que comienza con:K",
     "  2"},
    {4, "$g\r", "Correcto la palabra es: $G", kRightTones, "Es una Meta-Sarta del PROMPT", "  3"},
    {5, "*\r", "Correcto la palabra es: *", kRightTones, "Es una Simbolo", "  4"},
    {6, "Enter\r", "Correcto la palabra es: ENTER", kRightTones, "Es una Tecla, que comienza con:E",
     "  5"},
    {7, "xyz\r", "Correcto la palabra es: XYZ", kRightTones, "", "  6"},
    // Fifteen characters end the entry without Enter; the record is deleted.
    {8, "microprocesador", "Correcto la palabra es: MICROPROCESADOR", kRightTones,
     "Es un Termino, que comienza con:M", "  7"},
    {4, "$h\r", "Incorrecto la palabra es: $G", kWrongTones, "Es una Meta-Sarta del PROMPT", "  7"},
};

TEST_F(JuegoTest, TenQuestionsShowTheirHintsVerdictsTonesAndCounters) {
  Start(kTerms);
  for (const Question& q : kGame) {
    // Some picks go round the records a few times before the key comes.
    PickRecord(q.record, 8, q.record % 3);
    Answer(q.typed);
  }
  h.backend.PushKey(kStop);
  // The prompt is blanked once the pick is made, while the answer is typed.
  std::string prompt_row_at_esc;
  h.backend.before_key = [&, take = h.backend.before_key](int key) {
    if (key == kEsc) prompt_row_at_esc = h.con.cells().RowText(23);
    take(key);
  };
  JUEGO(h.s);
  EXPECT_EQ(prompt_row_at_esc, Blanks(80));
  ASSERT_EQ(screens.size(), 11u);
  EXPECT_EQ(h.backend.PendingKeys(), 0u);

  std::string previous;  // the result that the pick prompt begins with
  for (int n = 1; n <= 10; ++n) {
    SCOPED_TRACE("question " + std::to_string(n));
    const Question& q = kGame[n - 1];
    const CellBuffer& before = screens[n - 1];
    const CellBuffer& after = screens[n];
    EXPECT_EQ(Text(before, 23, 0, 80), Padded(previous + " ... ... Da una tecla", 80));
    EXPECT_EQ(records[n], q.record);
    EXPECT_EQ(TonesOf(n), q.tones);

    const FixtureTerm& term = kTerms[q.record - 1];
    EXPECT_EQ(Text(after, 3, 2, 42), Padded(term.purpose, 42));
    EXPECT_EQ(Text(after, 4, 2, 42), Padded(term.purpose1, 42));
    EXPECT_EQ(after.at(3, 2).attr, 0x0F);
    EXPECT_EQ(Text(after, 6, 2, 38), Padded(q.hint, 38));
    EXPECT_EQ(after.at(6, 2).attr, 0x07);
    std::string typed = q.typed == "\x1b" ? "" : q.typed.substr(0, q.typed.find('\r'));
    EXPECT_EQ(Text(after, 18, 10, 27), "Termino:   " + Padded(typed, 15) + " ");
    EXPECT_EQ(Text(after, 4, 49, 12), std::string("Aciertos:") + q.hits);
    EXPECT_EQ(Text(after, 5, 49, 12), "   Sobre:" + Picture3(n));
    EXPECT_EQ(after.at(4, 58).attr, 0x07);
    previous = q.result;
  }
  EXPECT_EQ(Text(screens[10], 23, 0, 80),
            Padded("Incorrecto la palabra es: $G ... ... Da una tecla para regresar a Voca's", 80));
  EXPECT_EQ(screens[10].at(23, 0).attr, 0x0F);
  EXPECT_EQ(h.s.table.RecNo(), 4u);
}

TEST_F(JuegoTest, FixedPartBeforeTheFirstPick) {
  Start(kTerms);
  h.con.Say(12, 5, "left over from the main screen");
  EXPECT_THROW(JUEGO(h.s), KeysExhausted);
  EXPECT_EQ(ReadFileBytes("SPK"), kZ0);

  const std::string banner = kBanner;
  const std::string logo1 = Cp437ToUtf8(kLogoRow1), logo2 = Cp437ToUtf8(kLogoRow2);
  const std::string side = "\u2502" + Blanks(43) + "\u2502\u2502";
  std::vector<std::string> want(25, Blanks(80));
  want[0] = "\u250C\u2554" + Repeat("\u2550", 76) + "\u2557\u2510";
  want[1] = "\u2502\u2551 " + banner.substr(0, 41) + "\u2502\u2502" + banner.substr(43) +
            Blanks(12) + "\u2551\u2502";
  want[2] = "\u2502\u255A" + Repeat("\u2550", 76) + "\u255D\u2502";
  want[3] = side + Blanks(33) + "\u2502";
  want[4] = side + Blanks(3) + "Aciertos:    " + Blanks(17) + "\u2502";
  want[5] = side + Blanks(3) + "   Sobre:    " + Blanks(10) + logo1 + Blanks(2) + "\u2502";
  want[6] = side + Blanks(26) + logo2 + Blanks(2) + "\u2502";
  want[7] = "\u2514" + Repeat("\u2500", 43) + "\u2518\u2514" + Repeat("\u2500", 33) + "\u2518";
  want[23] = Padded(" ... ... Da una tecla", 80);
  for (int row = 0; row < 25; ++row)
    EXPECT_EQ(h.con.cells().RowText(row), want[row]) << "row " << row;

  EXPECT_EQ(h.con.cells().at(5, 72).attr, 0x0F);  // logo bright
  EXPECT_EQ(h.con.cells().at(1, 3).attr, 0x07);
  EXPECT_EQ(h.con.cells().at(0, 0).attr, 0x07);
  EXPECT_EQ(h.con.cells().at(4, 49).attr, 0x07);
  EXPECT_EQ(h.con.cells().at(23, 1).attr, 0x0F);  // pick prompt bright
  EXPECT_EQ(h.con.cells().at(12, 5).ch, ' ');     // the screen was cleared
}

TEST_F(JuegoTest, LongFinalTextScrollsAndTheTableStaysOnTheTenthRecord) {
  Start(kTerms);
  for (int n = 0; n < 9; ++n) {
    PickRecord(2);
    Answer("\x1b");
  }
  PickRecord(8);
  Answer("x\r");
  h.backend.PushKey(kStop);
  h.con.SetScoreboard(true);
  JUEGO(h.s);

  const std::string final_text =
      "Incorrecto la palabra es: MICROPROCESADOR ... ... Da una tecla para regresar a Voca's";
  ASSERT_GE(final_text.size(), 80u);
  // Before the final key the text ran into row 24 and the screen moved up.
  const CellBuffer& last = screens.back();
  EXPECT_EQ(Text(last, 22, 0, 80), final_text.substr(0, 80));
  EXPECT_EQ(Text(last, 23, 0, 80), Padded(final_text.substr(80), 80));
  EXPECT_EQ(Text(last, 24, 0, 80), Blanks(80));
  EXPECT_EQ(last.RowText(0), screens[0].RowText(1));  // the banner row is on top
  EXPECT_EQ(last.at(22, 0).attr, 0x0F);

  EXPECT_EQ(h.s.table.RecNo(), 8u);
  EXPECT_FALSE(h.con.Scoreboard());
  EXPECT_EQ(h.con.Row(), 24);
  EXPECT_EQ(h.con.Col(), 0);
  Colours end = h.con.colours();
  EXPECT_EQ(end.standard, 0x07);
  EXPECT_EQ(end.enhanced, 0x70);
  EXPECT_EQ(end.border, 0x00);
  EXPECT_EQ(end.background, 0x00);
  EXPECT_EQ(end.unselected, 0x70);
}

TEST_F(JuegoTest, ShortFinalTextStaysOnRow23AndACharacterKeyEnds) {
  Start(kTerms);
  for (int n = 0; n < 10; ++n) {
    PickRecord(1);
    Answer("dir\r");
  }
  h.backend.PushKey('q');
  JUEGO(h.s);
  EXPECT_EQ(h.con.cells().RowText(23),
            Padded("Correcto la palabra es: DIR ... ... Da una tecla para regresar a Voca's", 80));
  EXPECT_EQ(h.con.cells().RowText(0), screens[0].RowText(0));  // no scroll
  EXPECT_EQ(Text(h.con.cells(), 4, 58, 3), " 10");
  EXPECT_EQ(h.con.LastKey(), 'q');
  EXPECT_EQ(h.backend.PendingKeys(), 0u);
}

TEST_F(JuegoTest, KeyAlreadyWaitingAsksTheFirstRecord) {
  Start(kTerms);
  for (int n = 0; n < 10; ++n) {
    h.backend.PushKey(kStop);  // waiting before the pick begins
    Answer("\x1b");
  }
  h.backend.PushKey(kStop);
  JUEGO(h.s);
  EXPECT_EQ(std::vector<uint32_t>(records.begin() + 1, records.end()),
            std::vector<uint32_t>(10, 1));
}

TEST_F(JuegoTest, OneRecordIsAskedTenTimes) {
  Start({kTerms[1]});
  for (int n = 0; n < 10; ++n) {
    Pick(microseconds(n * 7919) + nanoseconds(n * 123));
    Answer("cpu\r");
  }
  h.backend.PushKey(kStop);
  JUEGO(h.s);
  EXPECT_EQ(std::vector<uint32_t>(records.begin() + 1, records.end()),
            std::vector<uint32_t>(10, 1));
  EXPECT_EQ(Text(h.con.cells(), 4, 58, 3), " 10");
}

TEST_F(JuegoTest, WaitsOfEveryLengthAskEveryRecordAlike) {
  Start(kTerms);
  // Five games of ten picks, waiting 0, 1, 2 ... 49 microseconds and a bit:
  // over whole passes each of the 8 records is asked as often as the others.
  std::map<uint32_t, int> asked;
  for (int game = 0; game < 5; ++game) {
    screens.clear();
    records.clear();
    tones_by.clear();
    for (int n = 0; n < 10; ++n) {
      int step = game * 10 + n;
      if (step >= 48) step -= 48;  // 48 picks are six whole passes; two more
      Pick(microseconds(step) + nanoseconds((step * 37) % 1000));
      Answer("\x1b");
    }
    h.backend.PushKey(kStop);
    JUEGO(h.s);
    for (size_t q = 1; q < records.size(); ++q) ++asked[records[q]];
  }
  ASSERT_EQ(asked.size(), 8u);
  for (auto [record, times] : asked) {
    EXPECT_EQ(times, record <= 2 ? 7 : 6) << "record " << record;
  }
}

TEST_F(JuegoTest, EmptyTableReturnsAtOnceAfterTheCopy) {
  Start({});
  h.backend.PushKey(kStop);
  h.con.Say(12, 5, "main screen");
  JUEGO(h.s);
  EXPECT_EQ(ReadFileBytes("SPK"), kZ0);
  EXPECT_EQ(h.backend.PendingKeys(), 1u);  // no key was read
  EXPECT_EQ(Text(h.con.cells(), 12, 5, 11), "main screen");
  EXPECT_TRUE(h.backend.tones.empty());
}

TEST_F(JuegoTest, MissingZ0IsReportedAndRetried) {
  Start(kTerms);
  std::remove("Z0.XAN");
  std::string report_row;
  h.backend.before_key = [&](int key) {
    if (key != 'y') return;
    report_row = h.con.cells().RowText(0);
    WriteFileBytes("Z0.XAN", kZ0);
  };
  h.backend.PushKey('y');
  EXPECT_THROW(JUEGO(h.s), KeysExhausted);
  EXPECT_EQ(report_row,
            Padded(Padded("Proc JUEGO line 333, open error Z0.XAN (2)", 65) + "Retry? (Y/N)", 80));
  EXPECT_EQ(ReadFileBytes("SPK"), kZ0);
  EXPECT_EQ(h.con.cells().RowText(23), Padded(" ... ... Da una tecla", 80));
}

TEST_F(JuegoTest, RefusedRetryEndsTheProgram) {
  Start(kTerms);
  std::remove("Z0.XAN");
  h.backend.PushKey('n');
  EXPECT_THROW(JUEGO(h.s), ProgramEnd);
}

}  // namespace
}  // namespace voca
