// The settings file: entry syntax, the rules of each key, the order-dependent
// resign entries, bounded tokens and the messages, byte for byte.
#include <gtest/gtest.h>

#include <climits>
#include <unistd.h>

#include <cstdio>
#include <string>

#include "base/io.h"
#include "shell/settings.h"
#include "shell/startup.h"

namespace {

class SettingsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    settings::RestoreBuiltInSettings();
    shell::commandLine = {};
    shell::requestedTtBits = 0;
    // CTest runs each case as its own process, several at once: one file per process.
    path_ = ::testing::TempDir() + "vordane_settings_test_" + std::to_string(getpid()) + ".ini";
  }
  void TearDown() override {
    std::remove(path_.c_str());
    settings::RestoreBuiltInSettings();
    shell::commandLine = {};
    shell::requestedTtBits = 0;
  }

  // Writes `content` as the settings file, reads it and returns the report
  // without the found and done lines (which are checked separately).
  std::string Read(const std::string& content) {
    std::FILE* f = std::fopen(path_.c_str(), "wb");
    EXPECT_NE(f, nullptr);
    std::fwrite(content.data(), 1, content.size(), f);
    std::fclose(f);
    io::StartCapture();
    settings::readSettings(path_.c_str());
    std::string out = io::StopCapture();
    const std::string head = "\n" + path_ + " found. Loading values....   \n\n";
    const std::string tail = "\ndone. \n\n";
    EXPECT_EQ(out.substr(0, head.size()), head);
    EXPECT_GE(out.size(), head.size() + tail.size());
    EXPECT_EQ(out.substr(out.size() - tail.size()), tail);
    return out.substr(head.size(), out.size() - head.size() - tail.size());
  }

  std::string path_;
};

TEST_F(SettingsTest, MissingFileKeepsEverythingButTimeAdjust) {
  settings::pawn_value = 123;
  io::StartCapture();
  settings::readSettings("/nonexistent-dir/vordane.ini");
  EXPECT_EQ(io::StopCapture(),
            "\nNo /nonexistent-dir/vordane.ini file found - setting internal default values.\n\n");
  EXPECT_EQ(settings::pawn_value, 123);
  EXPECT_EQ(settings::time_adjust, 0);  // 60 at process start, 0 after any read
}

TEST_F(SettingsTest, CommentsOnlyChangeNothing) {
  EXPECT_EQ(Read("pawn_value 100\nno asterisk here\n"), "");
  EXPECT_EQ(settings::pawn_value, 80);
}

// Every key with a non-zero value: the setting it changes and its message.
TEST_F(SettingsTest, EachKeyStoresAndReports) {
  struct Case {
    const char* key;
    int32_t* target;
    const char* message;
  };
  const Case cases[] = {
      {"pawn_value", &settings::pawn_value, "\n[vordane] pawn value   = 7\n"},
      {"knight_value", &settings::knight_value, "\n[vordane] knight value = 7\n"},
      {"bishop_value", &settings::bishop_value, "\n[vordane] bishop value = 7\n"},
      {"rook_value", &settings::rook_value, "\n[vordane] rook value   = 7\n"},
      {"queen_value", &settings::queen_value, "\n[vordane] queen value  = 7\n"},
      {"king_value", &settings::king_value, "\n[vordane] king value   = 7\n"},
      {"pawn_value_endgame", &settings::pawn_value_endgame, "\n[vordane] end pawn val   = 7\n"},
      {"knight_value_endgame", &settings::knight_value_endgame, "\n[vordane] end knight val = 7\n"},
      {"bishop_value_endgame", &settings::bishop_value_endgame, "\n[vordane] end bishop val = 7\n"},
      {"rook_value_endgame", &settings::rook_value_endgame, "\n[vordane] end rook val   = 7\n"},
      {"queen_value_endgame", &settings::queen_value_endgame, "\n[vordane] end queen val  = 7\n"},
      {"king_value_endgame", &settings::king_value_endgame, "\n[vordane] end king val   = 7\n"},
      {"castling_incentive", &settings::castling_incentive, "\n[vordane] castle bonus = 7\n"},
      {"time_adjust", &settings::time_adjust, "\n[vordane] time adjust  = 7\n"},
      {"Use_New", &settings::Use_New, "\n[vordane] hashtable keep method = new\n"},
      {"Use_Big1", &settings::Use_Big1, "\n[vordane] hashtable keep method = big1\n"},
      {"Use_BigAll", &settings::Use_BigAll, "\n[vordane] hashtable keep method = bigall\n"},
      {"Use_Deep", &settings::Use_Deep, "\n[vordane] hashtable keep method = deep\n"},
      {"Use_Old", &settings::Use_Old, "\n[vordane] hashtable keep method = old\n"},
      {"show_hash_stats", &settings::show_hash_stats, "\n[vordane] show hash stats       = yes\n"},
  };
  for (const Case& c : cases) {
    settings::RestoreBuiltInSettings();
    EXPECT_EQ(Read(std::string("*") + c.key + " 7\n"), c.message) << c.key;
    EXPECT_EQ(*c.target, 7) << c.key;
  }

  struct FlagCase {
    const char* key;
    bool* flag;
    const char* message;
  };
  const FlagCase flags[] = {
      {"use_bookthinker", &settings::use_bookthinker, "\n[vordane] using bookthinker selected\n"},
      {"use_resign", &settings::use_resign, "\n[vordane] using resign selected\n"},
      {"use_draw_offer", &settings::use_draw_offer, "\n[vordane] using offer-drw selected\n"},
      {"use_insuf_draw", &settings::use_insuf_draw, "\n[vordane] using insuf-drw selected\n"},
  };
  for (const FlagCase& c : flags) {
    settings::RestoreBuiltInSettings();
    EXPECT_EQ(Read(std::string("*") + c.key + " 1\n"), c.message) << c.key;
    EXPECT_TRUE(*c.flag) << c.key;
  }
}

// Zero is stored silently where the key always stores, and ignored where it
// does not (flags, time_adjust).
TEST_F(SettingsTest, ZeroValues) {
  EXPECT_EQ(Read("*pawn_value 0 *Use_Big1 0 *resign_count 0 *use_hashsize 0\n"), "");
  EXPECT_EQ(settings::pawn_value, 0);
  EXPECT_EQ(settings::Use_Big1, 0);
  EXPECT_EQ(settings::resign_count, 0);
  EXPECT_EQ(shell::requestedTtBits, 0);
  EXPECT_TRUE(shell::acceptMemoryCommand);
}

TEST_F(SettingsTest, FlagsAreOnlySwitchedOn) {
  Read("*use_draw_offer 1\n*use_insuf_draw 5\n");
  EXPECT_EQ(Read("*use_draw_offer 0\n"), "");
  EXPECT_EQ(Read("nothing\n"), "");
  EXPECT_TRUE(settings::use_draw_offer);
  EXPECT_TRUE(settings::use_insuf_draw);
}

TEST_F(SettingsTest, ResignScoreNeedsAnEarlierUseResign) {
  // Before use_resign: not applied, only use_resign's own message.
  EXPECT_EQ(Read("*resign_score 50\n*use_resign 1\n"), "\n[vordane] using resign selected\n");
  EXPECT_EQ(settings::resignThreshold, 900);

  // The use_resign of the earlier read still counts.
  EXPECT_EQ(Read("*resign_score 50\n"), "\n[vordane] resign score = -50\n");
  EXPECT_EQ(settings::resignThreshold, 500);

  // 900 from the file is the "default" text yet means ten times 900.
  EXPECT_EQ(Read("*resign_score 900\n"), "\n[vordane] resign score = -900 (default)\n");
  EXPECT_EQ(settings::resignThreshold, 9000);

  // A later use_resign 0 does not switch the flag off but stops the score.
  EXPECT_EQ(Read("*use_resign 0\n*resign_score 20\n"), "");
  EXPECT_TRUE(settings::use_resign);
  EXPECT_EQ(settings::resignThreshold, 9000);
}

TEST_F(SettingsTest, ResignCountIsStoredAlwaysReportedWithUseResign) {
  EXPECT_EQ(Read("*resign_count 5\n"), "");
  EXPECT_EQ(settings::resign_count, 5);
  EXPECT_EQ(Read("*use_resign 1 *resign_count 3 *resign_count 4\n"),
            "\n[vordane] using resign selected\n"
            "\n[vordane] resign count = 3 (default)\n"
            "\n[vordane] resign count = 4\n");
  EXPECT_EQ(settings::resign_count, 4);
}

TEST_F(SettingsTest, TimeAdjustDefaultTextAndResetOnEveryRead) {
  EXPECT_EQ(Read("*time_adjust 70\n"), "\n[vordane] time adjust  = 70 (default)\n");
  EXPECT_EQ(settings::time_adjust, 70);
  Read("*pawn_value 80\n");
  EXPECT_EQ(settings::time_adjust, 0);
}

TEST_F(SettingsTest, HashSize) {
  EXPECT_EQ(Read("*use_hashsize 16\n"),
            "\n[vordane] using hashsize 16mb selected\n"
            "[vordane] hash size selected not supported\n"
            "[vordane] using default 32mb hash size\n");
  EXPECT_EQ(shell::requestedTtBits, 0);
  EXPECT_TRUE(shell::acceptMemoryCommand);

  EXPECT_EQ(Read("*use_hashsize 82\n"), "\n[vordane] using hashsize 82mb selected\n");
  EXPECT_EQ(shell::requestedTtBits, 22);
  EXPECT_FALSE(shell::acceptMemoryCommand);

  // The switch table's odd entry: 32 MB gives 19 bits, one less than 22 MB.
  Read("*use_hashsize 32\n");
  EXPECT_EQ(shell::requestedTtBits, 19);
}

TEST_F(SettingsTest, DuplicateKeyAppliedTwiceInFileOrder) {
  EXPECT_EQ(Read("*rook_value 510 *rook_value 490\n"),
            "\n[vordane] rook value   = 510\n\n[vordane] rook value   = 490\n");
  EXPECT_EQ(settings::rook_value, 490);
}

TEST_F(SettingsTest, ValueSyntax) {
  struct Case {
    const char* value;
    int32_t expected;
  };
  const Case cases[] = {
      {"abc", 0},     {"12abc", 12},         {"-40", -40},
      {"+15", 15},    {"99999999999", INT_MAX}, {"-99999999999", INT_MIN},
  };
  // resign_count stores the number as read, whatever its size.
  for (const Case& c : cases) {
    Read(std::string("*resign_count ") + c.value + "\n");
    EXPECT_EQ(settings::resign_count, c.expected) << c.value;
  }
}

TEST_F(SettingsTest, KeyWithoutValueAtEndOfFileCountsAsZero) {
  EXPECT_EQ(Read("*pawn_value"), "");
  EXPECT_EQ(settings::pawn_value, 0);
  EXPECT_EQ(Read("*rook_value\n\n"), "");
  EXPECT_EQ(settings::rook_value, 0);
  EXPECT_EQ(Read("*"), "");
}

TEST_F(SettingsTest, KeysAreWholeAndCaseSensitive) {
  EXPECT_EQ(Read("*Pawn_value 5 *use_new 1 *pawn 5 *pawn_value_x 5\n"), "");
  EXPECT_EQ(settings::pawn_value, 80);
  EXPECT_EQ(settings::Use_New, 0);
}

// Keys are kept to 119 characters and values to 3999; the rest of an
// overlong token is skipped with it, so it can neither overflow nor start an
// entry of its own.
TEST_F(SettingsTest, OverlongTokensAreCutAndSkipped) {
  const std::string longKey = "pawn_value" + std::string(300, 'z');
  EXPECT_EQ(Read("*" + longKey + " 5 *knight_value 111\n"), "\n[vordane] knight value = 111\n");
  EXPECT_EQ(settings::pawn_value, 80);

  const std::string longValue = "12" + std::string(4000, '0') + "*rook_value 9";
  EXPECT_EQ(Read("*bishop_value " + longValue + " *queen_value 950\n"),
            "\n[vordane] bishop value = 16000\n\n[vordane] queen value  = 950\n");
  EXPECT_EQ(settings::rook_value, 500);
  EXPECT_EQ(settings::queen_value, 950);
}

// Bytes that are no text: NUL inside a key makes it match nothing, and a
// file of arbitrary bytes is read to its end.
TEST_F(SettingsTest, BinaryContent) {
  EXPECT_EQ(Read(std::string("*pawn_value\0x 5\n", 16)), "");
  EXPECT_EQ(settings::pawn_value, 80);
  std::string noise;
  for (int i = 0; i < 2048; ++i) {
    char c = static_cast<char>((i * 73 + 11) & 0xFF);
    noise.push_back(c == '*' ? '+' : c);
  }
  Read(noise + "\n*king_value 3000\n");
  EXPECT_EQ(settings::king_value, 3000);
}

}  // namespace

// The values that feed score arithmetic are held to ranges in which no sum,
// product or doubling of the engine overflows; the report gives the value in
// force. Inside the range a value is kept as it is.
TEST(SettingsRangeTest, ScoreValuesAreHeldToTheirRanges) {
  struct Case {
    const char* key;
    int32_t* target;
    const char* value;
    int32_t inForce;
    const char* report;  // nullptr: no message
  };
  const Case cases[] = {
      {"pawn_value", &settings::pawn_value, "2147483647", 16000, "\n[vordane] pawn value   = 16000\n"},
      {"pawn_value", &settings::pawn_value, "16000", 16000, "\n[vordane] pawn value   = 16000\n"},
      {"pawn_value", &settings::pawn_value, "16001", 16000, "\n[vordane] pawn value   = 16000\n"},
      {"pawn_value", &settings::pawn_value, "1", 1, "\n[vordane] pawn value   = 1\n"},
      {"pawn_value", &settings::pawn_value, "0", 0, nullptr},
      {"pawn_value", &settings::pawn_value, "-1", 0, "\n[vordane] pawn value   = 0\n"},
      {"bishop_value", &settings::bishop_value, "-2147483648", 0, "\n[vordane] bishop value = 0\n"},
      {"king_value", &settings::king_value, "15999", 15999, "\n[vordane] king value   = 15999\n"},
      {"queen_value_endgame", &settings::queen_value_endgame, "99999", 16000, "\n[vordane] end queen val  = 16000\n"},
      {"castling_incentive", &settings::castling_incentive, "2147483647", 16000, "\n[vordane] castle bonus = 16000\n"},
      {"castling_incentive", &settings::castling_incentive, "-2147483648", -16000, "\n[vordane] castle bonus = -16000\n"},
      {"castling_incentive", &settings::castling_incentive, "-16000", -16000, "\n[vordane] castle bonus = -16000\n"},
      {"castling_incentive", &settings::castling_incentive, "-7", -7, "\n[vordane] castle bonus = -7\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.key) + " " + c.value);
    settings::RestoreBuiltInSettings();
    io::StartCapture();
    settings::applySetting(c.key, c.value);
    EXPECT_EQ(io::StopCapture(), c.report == nullptr ? "" : c.report);
    EXPECT_EQ(*c.target, c.inForce);
  }
  // The twelve piece values share the range.
  for (const char* key : {"pawn_value", "knight_value", "bishop_value", "rook_value", "queen_value", "king_value",
                          "pawn_value_endgame", "knight_value_endgame", "bishop_value_endgame",
                          "rook_value_endgame", "queen_value_endgame", "king_value_endgame"}) {
    io::StartCapture();
    settings::applySetting(key, "2147483647");
    const std::string report = io::StopCapture();
    EXPECT_NE(report.find("= 16000\n"), std::string::npos) << key << ": " << report;
  }
  settings::RestoreBuiltInSettings();
}

// The resign score is held where ten times it is exact and can be negated;
// the report and the threshold agree.
TEST(SettingsRangeTest, ResignScoreTimesTenIsExact) {
  const struct {
    const char* value;
    int32_t threshold;
    const char* report;
  } cases[] = {
      {"2147483647", 2147483640, "\n[vordane] resign score = -214748364\n"},
      {"-2147483648", -2147483640, "\n[vordane] resign score = --214748364\n"},
      {"214748364", 2147483640, "\n[vordane] resign score = -214748364\n"},
      {"50", 500, "\n[vordane] resign score = -50\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.value);
    settings::RestoreBuiltInSettings();
    io::StartCapture();
    settings::applySetting("use_resign", "1");
    io::StopCapture();
    io::StartCapture();
    settings::applySetting("resign_score", c.value);
    EXPECT_EQ(io::StopCapture(), c.report);
    EXPECT_EQ(settings::resignThreshold, c.threshold);
  }
  settings::RestoreBuiltInSettings();
}
