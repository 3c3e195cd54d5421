// A table written by a third-party dBASE writer opens, indexes and reads
// correctly: other field layouts, a numeric field, a deleted record.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "support/fixtures.h"
#include "support/tool_missing.h"
#include "tablestore/dbf.h"
#include "tablestore/table.h"
#include "text/text.h"

namespace voca {
namespace {

using testing::TempDir;

// Uses EXPECT because ASSERT macros return without a value and so cannot stand in a function that
// returns a string. After a failed read the comparison in the caller still runs.
std::string Trimmed(const Table& table, const char* field) {
  std::string value;
  EXPECT_TRUE(table.Field(field, &value).ok()) << field;
  return std::string(TrimRight(value));
}

TEST(Interop, TableWrittenByPythonDbfOpensIndexesAndReads) {
  if (std::system("/usr/bin/python3 -c 'import dbf' 2>/dev/null") != 0) {
    VOCA_SKIP_WITHOUT_TOOL("python3-dbf is not installed");
  }
  TempDir dir;
  const std::string script =
      std::string(VOCA_SOURCE_DIR) + "/tests/tablestore/write_dbf_interop.py";
  ASSERT_EQ(std::system(("/usr/bin/python3 " + script + " VOCA.DBF").c_str()), 0);

  // The header is checked through DbfFile itself, since the rest of the test goes through Table;
  // the reset below gives this file up before the table is opened.
  std::unique_ptr<DbfFile> dbf;
  ASSERT_TRUE(DbfFile::Open("VOCA.DBF", "VOCA.DBF", &dbf).ok());
  EXPECT_EQ(dbf->CodePageMark(), 0x01);
  EXPECT_EQ(dbf->FindField("NAME")->width, 18u);
  EXPECT_EQ(dbf->FindField("NOTA")->type, 'N');
  dbf.reset();

  Table table;
  ASSERT_TRUE(table.Use("VOCA").ok());
  ASSERT_EQ(table.LastRec(), 6u);
  // The loop below starts without a GoTop, so it relies on IndexOn making the new index the order
  // and standing on its first key.
  ASSERT_TRUE(table.IndexOn("NAME", "XAN_TER").ok());

  struct Row {
    std::string name, purpose, info, lp;
    uint32_t recno;
    bool deleted;
  };
  // Rows stand in key order, while recno is the place in the file. DIR precedes DIRECTORIO because
  // its padding space sorts below E, and 0xA5 comes last because keys compare as unsigned bytes.
  // The deleted record is still visited. Literals are split after \xA5 and \xA4 because the
  // following A or a would be read as another hex digit.
  const std::vector<Row> expected = {
      {"AND", "Operador l\xA2gico \\ Y", "1", "1", 5, false},
      {"BORRADO", "Un registro marcado como borrado", " ", " ", 4, true},
      {"CPU", "Unidad central de proceso", "0", " ", 3, false},
      {"DIR", "Lista los archivos de un directorio", "1", " ", 1, false},
      {"DIRECTORIO", "Lugar del disco donde est\xA0n los archivos", "1", " ", 6, false},
      {"\xA5"
       "AND\x9A",
       "Ave corredora \\ \xA0rea peque\xA4"
       "a",
       " ", " ", 2, false},
  };
  for (const Row& row : expected) {
    SCOPED_TRACE(row.name);
    ASSERT_FALSE(table.Eof());
    EXPECT_EQ(table.RecNo(), row.recno);
    EXPECT_EQ(Trimmed(table, "NAME"), row.name);
    EXPECT_EQ(Trimmed(table, "PURPOSE"), row.purpose);
    // Read without trimming, so that an unset flag must come back as one space and not as an empty
    // string.
    std::string info, lp;
    ASSERT_TRUE(table.Field("INFO", &info).ok());
    ASSERT_TRUE(table.Field("LP", &lp).ok());
    EXPECT_EQ(info, row.info);
    EXPECT_EQ(lp, row.lp);
    EXPECT_EQ(table.Deleted(), row.deleted);
    ASSERT_TRUE(table.Skip(1).ok());
  }
  EXPECT_TRUE(table.Eof());
  std::string nota;
  EXPECT_EQ(table.Field("NOTA", &nota).code, StatusCode::kTypeMismatch);

  // DIR padded with spaces sorts below "DIRE", so the first key not below it is DIRECTORIO, record
  // 6.
  table.SetSoftSeek(true);
  ASSERT_TRUE(table.Seek("DIRE").ok());
  EXPECT_EQ(table.RecNo(), 6u);
  ASSERT_TRUE(table.Seek("\xA5").ok());
  EXPECT_EQ(table.RecNo(), 2u);
}

}  // namespace
}  // namespace voca
