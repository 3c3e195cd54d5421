// The table store's moves as the screens use them: go top, SKIP with the
// phantom record, SEEK with soft seek, GOTO, fields by name.
#include "tablestore/table.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "support/fixtures.h"
#include "tablestore/dbf_writer.h"
#include "text/text.h"

namespace voca {
namespace {

using testing::FixtureTerm;
using testing::TempDir;

// Builds one fixture row; apart from name, purpose and the deletion mark, the fields keep the
// defaults of FixtureTerm.
FixtureTerm Term(std::string name, bool deleted = false) {
  FixtureTerm t;
  t.name = std::move(name);
  // Reads t.name because the parameter has already been moved from; Term("DIR") gives "Definicion
  // de DIR".
  t.purpose = "Definicion de " + t.name;
  t.deleted = deleted;
  return t;
}

// File order is the record number.  Index order:
//   ABC(8) ALFA(9) COPY(6) DIR(1) DIR(7) DIRECTORIO(2) ZZ(3) dir(5) \xA5ANDU(4)
const std::vector<FixtureTerm> kTerms = {
    Term("DIR"),
    Term("DIRECTORIO"),
    Term("ZZ"),
    Term("\xA5"
         "ANDU"),
    Term("dir"),
    Term("COPY"),
    Term("DIR"),
    Term("ABC", /*deleted=*/true),
    Term("ALFA"),
};
// The number reported when no record is current: one more than the nine records of kTerms, so it
// has to change when a row is added or removed there.
constexpr uint32_t kPhantom = 10;

// Gives each test its own files and an open, indexed table. Members are destroyed in reverse
// order, so the table goes before the directory that was made for its files.
class TableTest : public ::testing::Test {
 protected:
  // The order matters: the files must exist before Use, and the table must be open before
  // SetIndex. Tests start on record 8, the first in index order; those that need file order call
  // Use again, which drops the index.
  void SetUp() override {
    testing::WriteTermFiles(".", kTerms);
    ASSERT_TRUE(table.Use("VOCA").ok());
    ASSERT_TRUE(table.SetIndex("XAN_TER").ok());
    ASSERT_TRUE(table.GoTop().ok());
  }
  // Strips the padding that Field keeps. It uses EXPECT because the ASSERT macros return without a
  // value and so do not compile in a function that returns a string.
  std::string Name() const {
    std::string name;
    EXPECT_TRUE(table.Field("NAME", &name).ok());
    return std::string(TrimRight(name));
  }

  TempDir dir;
  Table table;
};

// Three outcomes are told apart: found on a record, not found but resting on the next greater key
// (found and eof both false), and not found on the phantom (eof true).
struct SeekCase {
  const char* label;
  std::string text;
  bool soft;
  uint32_t recno;
  bool found;
  bool eof;
};

TEST_F(TableTest, SeekCases) {
  // Keys compare byte by byte as blank-padded text of 18. "DIRX" is greater than "DIRECTORIO"
  // because X follows E, so a soft seek rests on ZZ, record 3. "DIRECTORIO123456789" has 19
  // characters and cannot match a key in full; its '1' is greater than the padding blank, so it
  // also passes DIRECTORIO and rests on record 3.
  const SeekCase cases[] = {
      {"EmptyTextFindsFirst", "", true, 8, true, false},
      {"WholeTermFindsFirstOfDuplicates", "DIR", true, 1, true, false},
      {"PrefixFindsShortestTermFirst", "D", true, 1, true, false},
      {"PrefixOfLongerTerm", "DIRE", true, 2, true, false},
      {"BlankPaddingIsPartOfTheKey", "DIR ", true, 1, true, false},
      {"MissLandsOnNextGreater", "DIRX", true, 3, false, false},
      {"MissBetweenLetters", "B", true, 6, false, false},
      {"LowerCaseSortsAfterUpperCase", "ZZZ", true, 5, false, false},
      {"LowerCaseTermFoundAsStored", "dir", true, 5, true, false},
      {"EnyeAfterAllLetters", "\xA5", true, 4, true, false},
      {"PastTheLastKeyIsPhantom", "\xA6", true, kPhantom, false, true},
      {"TextWiderThanTheField", "DIRECTORIO123456789", true, 3, false, false},
      {"HardSeekHit", "COPY", false, 6, true, false},
      {"HardSeekMissIsPhantom", "DIRX", false, kPhantom, false, true},
  };
  for (const SeekCase& c : cases) {
    SCOPED_TRACE(c.label);
    // The setting stays on the table between seeks, so each case sets it anew. The position also
    // carries over, which shows that a seek does not depend on where the last one ended.
    table.SetSoftSeek(c.soft);
    ASSERT_TRUE(table.Seek(c.text).ok());
    EXPECT_EQ(table.RecNo(), c.recno);
    EXPECT_EQ(table.Found(), c.found);
    EXPECT_EQ(table.Eof(), c.eof);
    EXPECT_FALSE(table.Bof());
  }
}

// One step and the state expected after it. The argument is a signed count for kSkip and a record
// number for kGoto; kTop and kSeek ignore it.
struct Move {
  enum Kind { kTop, kSkip, kGoto, kSeek } kind;
  long arg;
  uint32_t recno;
  bool eof;
  bool bof;
};

// The moves of a case run in sequence, each from where the previous one ended. The table is shared
// by the cases, so the first move must set a known position.
struct MoveCase {
  const char* label;
  std::vector<Move> moves;
};

TEST_F(TableTest, MoveCases) {
  using M = Move;
  // In SkipSeveralAtOnce, 3 from record 8 passes 9 and 6 to reach 1, and -2 goes back over 6 to 9.
  // Skipping 20 stops on the phantom instead of failing, and -20 from there stops on record 8 with
  // Bof set. Bof thus means that a skip tried to go before the first record, not merely that the
  // first record is current.
  const MoveCase cases[] = {
      {"ForwardThroughAllInIndexOrderToPhantom",
       {{M::kTop, 0, 8, false, false},
        {M::kSkip, 1, 9, false, false},
        {M::kSkip, 1, 6, false, false},
        {M::kSkip, 1, 1, false, false},
        {M::kSkip, 1, 7, false, false},
        {M::kSkip, 1, 2, false, false},
        {M::kSkip, 1, 3, false, false},
        {M::kSkip, 1, 5, false, false},
        {M::kSkip, 1, 4, false, false},
        {M::kSkip, 1, kPhantom, true, false},
        {M::kSkip, 1, kPhantom, true, false},
        {M::kSkip, -1, 4, false, false}}},
      {"BackPastFirstStaysOnFirst",
       {{M::kTop, 0, 8, false, false},
        {M::kSkip, -1, 8, false, true},
        {M::kSkip, -1, 8, false, true},
        {M::kSkip, 1, 9, false, false}}},
      {"FromPhantomAfterSeekMissBackToLast",
       {{M::kSeek, 0, kPhantom, true, false},
        {M::kSkip, -1, 4, false, false},
        {M::kSkip, -1, 5, false, false}}},
      {"GotoThenSkipMovesInIndexOrder",
       {{M::kGoto, 7, 7, false, false},
        {M::kSkip, 1, 2, false, false},
        {M::kSkip, -1, 7, false, false},
        {M::kSkip, -1, 1, false, false}}},
      {"GotoOutsideTheFileIsPhantom",
       {{M::kGoto, 0, kPhantom, true, false},
        {M::kGoto, 11, kPhantom, true, false},
        {M::kGoto, 9, 9, false, false}}},
      {"SkipSeveralAtOnce",
       {{M::kTop, 0, 8, false, false},
        {M::kSkip, 3, 1, false, false},
        {M::kSkip, -2, 9, false, false},
        {M::kSkip, 20, kPhantom, true, false},
        {M::kSkip, -20, 8, false, true}}},
      {"DeletedRecordIsNotHidden",
       {{M::kGoto, 9, 9, false, false}, {M::kSkip, -1, 8, false, false}}},
  };
  for (const MoveCase& c : cases) {
    SCOPED_TRACE(c.label);
    for (size_t i = 0; i < c.moves.size(); ++i) {
      const Move& m = c.moves[i];
      SCOPED_TRACE("move " + std::to_string(i));
      Status status;
      switch (m.kind) {
        case M::kTop:
          status = table.GoTop();
          break;
        case M::kSkip:
          status = table.Skip(m.arg);
          break;
        case M::kGoto:
          status = table.Goto(static_cast<uint32_t>(m.arg));
          break;
        case M::kSeek:
          table.SetSoftSeek(true);
          // The byte 0xFF is greater than the first byte of every key, so even a soft seek has no
          // next key to rest on and ends on the phantom.
          status = table.Seek("\xFF");
          break;
      }
      // A failed move ends the whole test, since the expected positions of later moves build on
      // it.
      ASSERT_TRUE(status.ok()) << status.detail;
      EXPECT_EQ(table.RecNo(), m.recno);
      EXPECT_EQ(table.Eof(), m.eof);
      EXPECT_EQ(table.Bof(), m.bof);
    }
  }
}

TEST_F(TableTest, PhantomFieldsAreBlanksOfTheirWidth) {
  // Record numbers run from 1, so 0 is outside the file and leads to the phantom without an error.
  // Reading fields there succeeds too, so a caller gets blanks of the usual width.
  ASSERT_TRUE(table.Goto(0).ok());
  std::string value;
  ASSERT_TRUE(table.Field("NAME", &value).ok());
  EXPECT_EQ(value, std::string(18, ' '));
  ASSERT_TRUE(table.Field("PURPOSE1", &value).ok());
  EXPECT_EQ(value, std::string(42, ' '));
  EXPECT_FALSE(table.Deleted());
}

TEST_F(TableTest, FieldsByNameAtFullWidth) {
  ASSERT_TRUE(table.Goto(4).ok());
  std::string value;
  // Field names match without regard to case, here and for "Sig" below.
  ASSERT_TRUE(table.Field("name", &value).ok());
  // Five bytes and 13 blanks make the width of 18. The literal is split because a hex escape takes
  // in every hex digit that follows, and the A of ANDU would become part of it.
  EXPECT_EQ(value,
            "\xA5"
            "ANDU" +
                std::string(13, ' '));
  ASSERT_TRUE(table.Field("Sig", &value).ok());
  EXPECT_EQ(value, " ");
  // The status carries the name as it was asked for, so a message can show it.
  Status missing = table.Field("NOMBRE", &value);
  EXPECT_EQ(missing.code, StatusCode::kUndefinedField);
  EXPECT_EQ(missing.name, "NOMBRE");
  ASSERT_TRUE(table.Goto(8).ok());
  EXPECT_TRUE(table.Deleted());
  EXPECT_EQ(Name(), "ABC");
}

TEST_F(TableTest, LastRecCountsDeletedRecords) { EXPECT_EQ(table.LastRec(), 9u); }

TEST_F(TableTest, SetIndexDoesNotMove) {
  // Opening the table again drops the index set by SetUp and rests on record 1.
  ASSERT_TRUE(table.Use("VOCA").ok());
  EXPECT_EQ(table.RecNo(), 1u);
  ASSERT_TRUE(table.Goto(7).ok());
  ASSERT_TRUE(table.SetIndex("XAN_TER").ok());
  EXPECT_EQ(table.RecNo(), 7u);
  // Records 1 and 7 both hold DIR. Reaching 2 proves that the index was placed on the entry of
  // record 7 itself; a lookup by key alone would stop at record 1, and the skip would then give 7.
  ASSERT_TRUE(table.Skip(1).ok());
  EXPECT_EQ(table.RecNo(), 2u);
}

TEST_F(TableTest, WithoutIndexMovesInFileOrder) {
  ASSERT_TRUE(table.Use("VOCA").ok());
  EXPECT_FALSE(table.HasIndex());
  EXPECT_EQ(table.RecNo(), 1u);
  ASSERT_TRUE(table.Skip(-1).ok());
  EXPECT_TRUE(table.Bof());
  EXPECT_EQ(table.RecNo(), 1u);
  // Eight steps from record 1 reach record 9, the last; one more gives the phantom, and a step
  // back from there returns to 9.
  ASSERT_TRUE(table.Skip(8).ok());
  EXPECT_EQ(table.RecNo(), 9u);
  ASSERT_TRUE(table.Skip(1).ok());
  EXPECT_TRUE(table.Eof());
  EXPECT_EQ(table.RecNo(), kPhantom);
  ASSERT_TRUE(table.Skip(-1).ok());
  EXPECT_EQ(table.RecNo(), 9u);
}

TEST_F(TableTest, IndexOnGoesToTheFirstInIndexOrder) {
  ASSERT_TRUE(table.Use("VOCA").ok());
  ASSERT_TRUE(table.Goto(5).ok());
  // Unlike SetIndex, which keeps the current record, building an index moves to its first entry:
  // from record 5 to 8.
  ASSERT_TRUE(table.IndexOn("NAME", "XAN_TER").ok());
  EXPECT_EQ(table.RecNo(), 8u);
  EXPECT_TRUE(table.HasIndex());
}

TEST_F(TableTest, OpenErrorsNameTheFileAndErrno) {
  Table other;
  Status status = other.Use("NOPE");
  EXPECT_EQ(status.code, StatusCode::kOpenError);
  EXPECT_EQ(status.name, "NOPE.DBF");
  // The value 2 is ENOENT, no such file. The name in the status includes the extension that the
  // caller left out.
  EXPECT_EQ(status.os_error, 2);
  EXPECT_FALSE(other.IsOpen());

  std::filesystem::remove("XAN_TER.NTX");
  status = table.SetIndex("XAN_TER");
  EXPECT_EQ(status.code, StatusCode::kOpenError);
  EXPECT_EQ(status.name, "XAN_TER.NTX");
  EXPECT_EQ(status.os_error, 2);
  // SetUp had already set an index, so a failed SetIndex leaves the table with none instead of
  // keeping the former one.
  EXPECT_FALSE(table.HasIndex());
}

TEST_F(TableTest, FileNamesMatchWithoutRegardToCase) {
  std::filesystem::rename("VOCA.DBF", "voca.dbf");
  std::filesystem::rename("XAN_TER.NTX", "Xan_Ter.ntx");
  // A second table is used because the fixture's own was opened under the former names.
  Table other;
  ASSERT_TRUE(other.Use("VOCA").ok());
  ASSERT_TRUE(other.SetIndex("XAN_TER").ok());
  // A rebuild replaces the file that is there rather than adding another.
  ASSERT_TRUE(other.IndexOn("NAME", "XAN_TER").ok());
  // This tells the two spellings apart only where the file system itself distinguishes case.
  EXPECT_FALSE(std::filesystem::exists("XAN_TER.NTX"));
  EXPECT_TRUE(std::filesystem::exists("Xan_Ter.ntx"));
}

TEST(TableEmpty, EmptyTableIsPhantomWithEofAndBof) {
  TempDir dir;
  testing::WriteTermFiles(".", {});
  Table table;
  ASSERT_TRUE(table.Use("VOCA").ok());
  EXPECT_TRUE(table.Eof());
  EXPECT_TRUE(table.Bof());
  // The phantom is one past the last record, so with no records it is number 1, the same rule that
  // gives 10 for nine.
  EXPECT_EQ(table.RecNo(), 1u);
  ASSERT_TRUE(table.SetIndex("XAN_TER").ok());
  ASSERT_TRUE(table.GoTop().ok());
  EXPECT_TRUE(table.Eof());
  EXPECT_TRUE(table.Bof());
  ASSERT_TRUE(table.Skip(1).ok());
  EXPECT_TRUE(table.Eof());
  ASSERT_TRUE(table.Skip(-1).ok());
  EXPECT_TRUE(table.Bof());
  EXPECT_TRUE(table.Eof());
  table.SetSoftSeek(true);
  // An empty text matches the first key when there is one, as in SeekCases; without keys it finds
  // nothing, even with soft seek on.
  ASSERT_TRUE(table.Seek("").ok());
  EXPECT_TRUE(table.Eof());
  EXPECT_FALSE(table.Found());
  EXPECT_EQ(table.LastRec(), 0u);
  std::string name;
  ASSERT_TRUE(table.Field("NAME", &name).ok());
  EXPECT_EQ(name, std::string(18, ' '));
}

TEST(TableFields, NonCharacterFieldIsTypeMismatchAndIndexKeyMustBeCharacter) {
  TempDir dir;
  ASSERT_TRUE(WriteDbf("T.DBF", "T.DBF", {{"NAME", 'C', 10, 0}, {"COUNT", 'N', 5, 0}},
                       {{{"A", "    1"}, false}})
                  .ok());
  Table table;
  ASSERT_TRUE(table.Use("T").ok());
  std::string value;
  Status status = table.Field("COUNT", &value);
  EXPECT_EQ(status.code, StatusCode::kTypeMismatch);
  // Neither refused key, the numeric field or the unknown name, may leave an index file behind, as
  // the last check confirms.
  EXPECT_EQ(table.IndexOn("COUNT", "T").code, StatusCode::kTypeMismatch);
  EXPECT_EQ(table.IndexOn("NOMBRE", "T").code, StatusCode::kUndefinedField);
  EXPECT_FALSE(std::filesystem::exists("T.NTX"));
}

TEST(TableFields, IndexOfAnotherTableIsRejected) {
  TempDir dir;
  // Both tables hold the same names and differ in name width, so the index built for 15 can be
  // refused only for its key size.
  testing::WriteTermFiles(".", {Term("A"), Term("B")}, /*name_width=*/15);
  testing::WriteTermTable("OTHER.DBF", {Term("A"), Term("B")}, /*name_width=*/18);
  Table table;
  ASSERT_TRUE(table.Use("OTHER").ok());
  Status status = table.SetIndex("XAN_TER");
  EXPECT_EQ(status.code, StatusCode::kIndexCorrupted);
  // Looks for part of the detail, so the text around it may change, but both sizes must be named.
  EXPECT_NE(status.detail.find("key size 15 differs from the width 18"), std::string::npos)
      << status.detail;
}

}  // namespace
}  // namespace voca
