// The text helpers: blanks, a-to-z letters and prefixes as DOS sees them.
#include "text/text.h"

#include <gtest/gtest.h>

namespace voca {
namespace {

TEST(Text, TrimRemovesOuterBlanksOnly) {
  EXPECT_EQ(Trim("  DIR  "), "DIR");
  EXPECT_EQ(Trim("A B"), "A B");
  EXPECT_EQ(Trim("     "), "");
  EXPECT_EQ(Trim("\tA\t"), "\tA\t");
  EXPECT_EQ(TrimRight("  DIR  "), "  DIR");
  EXPECT_EQ(TrimRight("   "), "");
}

TEST(Text, UpperAZChangesOnlyAToZ) {
  // 0xA4 is n with tilde, 0x82 e acute, 0x81 u umlaut in code page 437.
  EXPECT_EQ(UpperAZ("dir \xA4"
                    "and\x82"
                    "z\x81{}@"),
            "DIR \xA4"
            "AND\x82"
            "Z\x81{}@");
}

TEST(Text, EqualNoCaseFoldsOnlyAToZ) {
  struct Case {
    const char* a;
    const char* b;
    bool equal;
  };
  const Case cases[] = {
      {"vocas.dbf", "VOCAS.DBF", true}, {"Name", "NAME", true},  {"", "", true},
      {"NAME", "NAMES", false},         {"\xA4", "\xA5", false}, {"[", "{", false},
  };
  for (const Case& c : cases) EXPECT_EQ(EqualNoCase(c.a, c.b), c.equal) << c.a << " ~ " << c.b;
}

TEST(Text, BeginsWithNeedsTheWholePrefix) {
  struct Case {
    const char* text;
    const char* prefix;
    bool begins;
  };
  const Case cases[] = {
      {"DIRECTORIO", "DIR", true}, {"DIR", "DIR", true},  {"DIR", "", true},
      {"DI", "DIR", false},        {"DIR", "DIX", false}, {"", "D", false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(BeginsWith(c.text, c.prefix), c.begins) << c.text << " / " << c.prefix;
  }
}

}  // namespace
}  // namespace voca
