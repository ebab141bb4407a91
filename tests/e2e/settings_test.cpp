// The settings file as the real binary reads it at every new.
#include <gtest/gtest.h>

#include <string>

#include "tests/support/engine_process.h"

namespace {

// Runs the engine with a settings file supplied as text and checks the report that each new
// prints, the table width that results and the exit status. Count tells how often a message
// occurs, which shows that the file is looked for again at every new rather than once per process.
size_t Count(const std::string& text, const std::string& part) {
  size_t n = 0;
  for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++n;
  return n;
}

TEST(SettingsE2e, NoFileReportedAtEveryNew) {
  int status = -1;
  const std::string out = e2e::RunEngine("xboard\nnew\nnew\n", &status);
  EXPECT_EQ(Count(out, "\nNo vordane.ini file found - setting internal default values.\n\n"), 2u);
  EXPECT_EQ(status, 0);
}

// The report comes in file order, before the table report of the same new,
// and is repeated at the next new.
TEST(SettingsE2e, FileReportInOrderAndReadAgain) {
  // The first line has no star and leaves no trace in the report. The resign score is given as 900
  // but reported as -900.
  const char* ini =
      "Vordane settings\n"
      "*use_resign 1\n*resign_score 900\n*pawn_value 100\n*use_hashsize 82\n*Use_Deep 1\n";
  int status = -1;
  const std::string out = e2e::RunEngine("xboard\nmemory 4\nnew\n", &status, {}, ini);
  const std::string report =
      "\nvordane.ini found. Loading values....   \n\n"
      "\n[vordane] using resign selected\n"
      "\n[vordane] resign score = -900 (default)\n"
      "\n[vordane] pawn value   = 100\n"
      "\n[vordane] using hashsize 82mb selected\n"
      "\n[vordane] hashtable keep method = deep\n"
      "\ndone. \n\n";
  // Searching for the report as one string fixes both the order of its entries and that nothing
  // comes between them.
  size_t at = out.find(report);
  ASSERT_NE(at, std::string::npos) << out;
  // The file wins over the earlier memory 4: 22 bits is the width for use_hashsize 82.
  size_t table = out.find("Choosing default nrTtBits 22\n");
  ASSERT_NE(table, std::string::npos) << out;
  EXPECT_LT(at, table);
  EXPECT_EQ(status, 0);

  const std::string twice = e2e::RunEngine("xboard\nnew\nnew\n", &status, {}, ini);
  EXPECT_EQ(Count(twice, report), 2u);
}

TEST(SettingsE2e, UnsupportedHashSizeKeepsTheDefault) {
  int status = -1;
  // The size is echoed as selected before it is refused, and the 19 bits checked below are the
  // default width.
  const std::string out = e2e::RunEngine("xboard\nnew\n", &status, {}, "*use_hashsize 16\n");
  EXPECT_NE(out.find("\n[vordane] using hashsize 16mb selected\n"
                     "[vordane] hash size selected not supported\n"
                     "[vordane] using default 32mb hash size\n"),
            std::string::npos)
      << out;
  EXPECT_NE(out.find("Choosing default nrTtBits 19\n"), std::string::npos);
}

TEST(SettingsE2e, HostileFileIsReadSafely) {
  // An overlong key, a number far beyond any integer type and a star followed by arbitrary bytes.
  std::string ini = "*" + std::string(5000, 'k') + " " + std::string(9000, '9') + "\n*";
  // The values run from 1 to 255 and never reach 0, because the text is passed on through c_str()
  // and a NUL would cut it short.
  for (int i = 0; i < 3000; ++i) ini.push_back(static_cast<char>(1 + (i * 37) % 255));
  int status = -1;
  const std::string out = e2e::RunEngine("xboard\nnew\nping 3\n", &status, {}, ini.c_str());
  EXPECT_NE(out.find("pong 3\n"), std::string::npos);
  EXPECT_EQ(status, 0);
}

}  // namespace
