// The transposition-table report that every `new` prints, with the size
// chosen by default, by the memory command, by a command-line switch and by
// the settings file, and the keep method chosen by the settings file.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/support/engine_process.h"

namespace {

// The report for a table of 2^bits slots under `method`, all flags on.
std::string Report(int bits, const char* method) {
  const unsigned long slots = 1UL << bits;
  return "Choosing default transpo 1\n"
         "Choosing default ref 1\n"
         "Choosing default nrTtBits " + std::to_string(bits) + "\n"
         "Choosing default twoLevelTable 1\n"
         "Choosing default ttValue 1\n"
         "Choosing default ttMove 1\n"
         "Choosing default timeStamp 1\n"
         "Choosing default useFlag 1\n"
         "\nSettings\n"
         "--------\n"
         "Refutation table   : true\n"
         "Transposition table: true\n"
         "\nClearing entries with age 721 ply\n"
         "Keepmethod   : " + std::string(method) + "\n"
         "TwoLevelTable: true\n"
         "UseTtValue   : true\n"
         "UseTtMove    : true\n"
         "useFlag      : true\n"
         "timeStamp    : true\n"
         "Initializing transposition table (" + std::to_string(slots) + " entries * 20) --> " +
         std::to_string(slots * 20) + " bytes\n";
}

size_t Count(const std::string& text, const std::string& part) {
  size_t n = 0;
  for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++n;
  return n;
}

TEST(TableReport, DefaultsOnNew) {
  int status = -1;
  const std::string out = e2e::RunEngine("new\nquit\n", &status);
  EXPECT_EQ(status, 0);
  EXPECT_EQ(Count(out, Report(19, "Big1")), 1u) << out;
}

TEST(TableReport, EveryNewReportsAgainWithTheSizeRequestedThen) {
  int status = -1;
  const std::string out = e2e::RunEngine("new\nmemory 17\nnew\nquit\n", &status);
  EXPECT_EQ(status, 0);
  const size_t first = out.find(Report(19, "Big1"));
  const size_t second = out.find(Report(18, "Big1"));
  ASSERT_NE(first, std::string::npos) << out;
  ASSERT_NE(second, std::string::npos) << out;
  EXPECT_LT(first, second);
}

TEST(TableReport, CommandLineSwitchSizesTheTable) {
  int status = -1;
  const std::string out = e2e::RunEngine("new\nmemory 17\nnew\nquit\n", &status, {"-hash-3"});
  EXPECT_EQ(status, 0);
  // After a switch the memory command is ignored: both reports show 16 bits.
  EXPECT_EQ(Count(out, Report(16, "Big1")), 2u) << out;
}

TEST(TableReport, SettingsFileSizeAndKeepMethod) {
  struct Case {
    const char* ini;
    const char* method;
  };
  // Big1 is on unless the file turns it off, and New comes before it.
  const Case cases[] = {
      {"*use_hashsize 82\n", "Big1"},
      {"*use_hashsize 82\n*Use_New 1\n", "New"},
      {"*use_hashsize 82\n*Use_Big1 1\n", "Big1"},
      {"*use_hashsize 82\n*Use_Big1 0\n*Use_BigAll 1\n", "BigAll"},
      {"*use_hashsize 82\n*Use_Big1 0\n*Use_Deep 1\n", "Deep"},
      {"*use_hashsize 82\n*Use_Big1 0\n*Use_Old 1\n", "Old"},
      {"*use_hashsize 82\n*Use_Deep 1\n", "Big1"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.ini);
    int status = -1;
    const std::string out = e2e::RunEngine("new\nquit\n", &status, {}, c.ini);
    EXPECT_EQ(status, 0);
    EXPECT_EQ(Count(out, Report(22, c.method)), 1u) << out;
  }
}

}  // namespace
