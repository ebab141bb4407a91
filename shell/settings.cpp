#include "shell/settings.h"

#include <cstdio>
#include <cstring>

#include "base/io.h"
#include "shell/startup.h"

namespace settings {

namespace {

// Token sizes, terminator included.
constexpr int KeySize = 120;
constexpr int ValueSize = 4000;

// The value text as a decimal integer: leading blanks skipped, an optional
// sign, then digits up to the first other character; no digits gives 0. A
// number beyond 32 bits saturates instead of overflowing.
int32_t ParseValue(const char* text) {
  const char* p = text;
  while (*p == ' ' || *p == '\t' || *p == '\n' || *p == '\r' || *p == '\v' || *p == '\f') ++p;
  bool negative = false;
  if (*p == '+' || *p == '-') {
    negative = *p == '-';
    ++p;
  }
  int64_t magnitude = 0;
  const int64_t limit = negative ? 2147483648LL : 2147483647LL;
  while (*p >= '0' && *p <= '9') {
    magnitude = magnitude * 10 + (*p - '0');
    if (magnitude > limit) magnitude = limit;
    ++p;
  }
  return static_cast<int32_t>(negative ? -magnitude : magnitude);
}

// The ranges of the values that feed score arithmetic. A piece value is at
// most 16000 (the bound of every search window): doubled once by the
// material survey and with the bishop's bonus of two halves of the doubled
// pawn it still fits the 16-bit piece-value table exactly, and every sum
// the evaluation and make-move form with it stays far inside 32 bits. A
// negative piece value means nothing and is held at 0. The castling bonus is
// held to the same scale either way. A resign score is held to the range in
// which ten times it is exact in 32 bits and can still be negated.
constexpr int32_t MaxPieceValue = 16000;
constexpr int32_t MaxCastlingIncentive = 16000;
constexpr int32_t MaxResignScore = 214748364;

int32_t Clamp(int32_t value, int32_t low, int32_t high) { return value < low ? low : (value > high ? high : value); }

// Stores `value`, held to [low, high], in `target` and prints `message` (a
// format with one %d) with the value in force when the file's value is not
// zero.
void StoreAndReport(int32_t* target, int32_t value, int32_t low, int32_t high, const char* message) {
  *target = Clamp(value, low, high);
  if (value != 0) io::Printf(message, *target);
}

// Switches a flag on for a non-zero value; zero leaves it as it is.
void SwitchOn(bool* flag, int32_t value, const char* message) {
  if (value == 0) return;
  *flag = true;
  io::Print(message);
}

struct Int32Entry {
  const char* key;
  int32_t* target;
  int32_t low;
  int32_t high;
  const char* message;
};

// The settings that are always stored and report a non-zero value with one
// number in their message.
const Int32Entry storedValues[] = {
    {"pawn_value", &pawn_value, 0, MaxPieceValue, "\n[vordane] pawn value   = %d\n"},
    {"knight_value", &knight_value, 0, MaxPieceValue, "\n[vordane] knight value = %d\n"},
    {"bishop_value", &bishop_value, 0, MaxPieceValue, "\n[vordane] bishop value = %d\n"},
    {"rook_value", &rook_value, 0, MaxPieceValue, "\n[vordane] rook value   = %d\n"},
    {"queen_value", &queen_value, 0, MaxPieceValue, "\n[vordane] queen value  = %d\n"},
    {"king_value", &king_value, 0, MaxPieceValue, "\n[vordane] king value   = %d\n"},
    {"pawn_value_endgame", &pawn_value_endgame, 0, MaxPieceValue, "\n[vordane] end pawn val   = %d\n"},
    {"knight_value_endgame", &knight_value_endgame, 0, MaxPieceValue, "\n[vordane] end knight val = %d\n"},
    {"bishop_value_endgame", &bishop_value_endgame, 0, MaxPieceValue, "\n[vordane] end bishop val = %d\n"},
    {"rook_value_endgame", &rook_value_endgame, 0, MaxPieceValue, "\n[vordane] end rook val   = %d\n"},
    {"queen_value_endgame", &queen_value_endgame, 0, MaxPieceValue, "\n[vordane] end queen val  = %d\n"},
    {"king_value_endgame", &king_value_endgame, 0, MaxPieceValue, "\n[vordane] end king val   = %d\n"},
    {"castling_incentive", &castling_incentive, -MaxCastlingIncentive, MaxCastlingIncentive, "\n[vordane] castle bonus = %d\n"},
};

struct FlagEntry {
  const char* key;
  bool* flag;
  const char* message;
};

const FlagEntry flagValues[] = {
    {"use_bookthinker", &use_bookthinker, "\n[vordane] using bookthinker selected\n"},
    {"use_draw_offer", &use_draw_offer, "\n[vordane] using offer-drw selected\n"},
    {"use_insuf_draw", &use_insuf_draw, "\n[vordane] using insuf-drw selected\n"},
};

// The keep-method keys and show_hash_stats: always stored, with a fixed
// message for a non-zero value.
struct MethodEntry {
  const char* key;
  int32_t* target;
  const char* message;
};
const MethodEntry methodValues[] = {
    {"Use_New", &Use_New, "\n[vordane] hashtable keep method = new\n"},
    {"Use_Big1", &Use_Big1, "\n[vordane] hashtable keep method = big1\n"},
    {"Use_BigAll", &Use_BigAll, "\n[vordane] hashtable keep method = bigall\n"},
    {"Use_Deep", &Use_Deep, "\n[vordane] hashtable keep method = deep\n"},
    {"Use_Old", &Use_Old, "\n[vordane] hashtable keep method = old\n"},
    {"show_hash_stats", &show_hash_stats, "\n[vordane] show hash stats       = yes\n"},
};

// Reads one blank-delimited token from `file` into buf (at most size - 1
// characters kept, the rest of a longer token is read and dropped). Leading
// white space, line ends included, is skipped as "%s" does. Returns false
// when the token contains a NUL byte, which no key can match; buf is empty
// at the end of the file.
bool ReadToken(std::FILE* file, char* buf, int size) {
  int c = std::getc(file);
  while (c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f') c = std::getc(file);
  int length = 0;
  bool clean = true;
  while (c != EOF && c != ' ' && c != '\t' && c != '\n' && c != '\r' && c != '\v' && c != '\f') {
    if (c == '\0') clean = false;
    if (length < size - 1) buf[length++] = static_cast<char>(c);
    c = std::getc(file);
  }
  buf[length] = '\0';
  return clean;
}

SettingsSource source = SettingsSource::File;
std::string sourceText;

// Opens the settings file, or what stands in for it.
std::FILE* OpenSettings(const char* fileName) {
  switch (source) {
    case SettingsSource::File: return std::fopen(fileName, "r");
    case SettingsSource::Missing: return nullptr;
    case SettingsSource::Text: break;
  }
  if (sourceText.empty()) return std::fopen("/dev/null", "r");
  return fmemopen(&sourceText[0], sourceText.size(), "r");
}

}  // namespace

void UseSettingsSource(SettingsSource from, const std::string& text) {
  source = from;
  sourceText = text;
}

// Applies one entry: `key` must match one of the 27 keys whole and
// case-sensitively (anything else is ignored without a message), `value` is
// the value text, read as a decimal integer. Messages are printed as the
// entry is applied, so they come in file order.
void applySetting(const char* key, const char* value) {
  const int32_t number = ParseValue(value);

  for (const Int32Entry& entry : storedValues) {
    if (std::strcmp(key, entry.key) == 0) {
      StoreAndReport(entry.target, number, entry.low, entry.high, entry.message);
      return;
    }
  }
  for (const FlagEntry& entry : flagValues) {
    if (std::strcmp(key, entry.key) == 0) {
      SwitchOn(entry.flag, number, entry.message);
      return;
    }
  }
  for (const MethodEntry& entry : methodValues) {
    if (std::strcmp(key, entry.key) == 0) {
      *entry.target = number;
      if (number != 0) io::Print(entry.message);
      return;
    }
  }

  if (std::strcmp(key, "use_resign") == 0) {
    values.lastUseResignValue = number;
    SwitchOn(&use_resign, number, "\n[vordane] using resign selected\n");
  } else if (std::strcmp(key, "resign_score") == 0) {
    // The file value is in tenths of the threshold's units: the built-in 900
    // is unscaled, a file value of 900 means 9000.
    if (number != 0 && values.lastUseResignValue != 0) {
      const int32_t score = Clamp(number, -MaxResignScore, MaxResignScore);
      resignThreshold = 10 * score;
      io::Printf("\n[vordane] resign score = -%d", score);
      io::Print(score == 900 ? " (default)\n" : "\n");
    }
  } else if (std::strcmp(key, "resign_count") == 0) {
    resign_count = number;
    if (number != 0 && values.lastUseResignValue != 0) {
      io::Printf("\n[vordane] resign count = %d", number);
      io::Print(number == 3 ? " (default)\n" : "\n");
    }
  } else if (std::strcmp(key, "time_adjust") == 0) {
    if (number != 0) {
      time_adjust = number;
      io::Printf("\n[vordane] time adjust  = %d", number);
      io::Print(number == 70 ? " (default)\n" : "\n");
    }
  } else if (std::strcmp(key, "use_hashsize") == 0) {
    if (number != 0) {
      io::Printf("\n[vordane] using hashsize %dmb selected\n", number);
      int bits = shell::HashSizeBits(number);
      if (bits >= 0) {
        base::requestedTtBits = bits;
        shell::acceptMemoryCommand = false;
      } else {
        io::Print("[vordane] hash size selected not supported\n");
        io::Print("[vordane] using default 32mb hash size\n");
      }
    }
  }
}

// Reads the settings file `fileName`: time_adjust goes back to 0 first, then
// every "*" in the file starts an entry of two blank-delimited tokens, key and
// value, applied in file order; all other characters are skipped. A missing
// or unreadable file leaves every setting as it is and says so. Overlong
// tokens are cut to their sizes (119 and 3999 characters), the rest of the
// token is skipped.
void readSettings(const char* fileName) {
  time_adjust = 0;
  std::FILE* file = OpenSettings(fileName);
  if (file == nullptr) {
    io::Printf("\nNo %s file found - setting internal default values.\n\n", fileName);
    return;
  }
  io::Printf("\n%s found. Loading values....   \n\n", fileName);

  static char key[KeySize];
  static char value[ValueSize];
  int c;
  while ((c = std::getc(file)) != EOF) {
    if (c != '*') continue;
    bool keyClean = ReadToken(file, key, KeySize);
    ReadToken(file, value, ValueSize);
    if (keyClean && key[0] != '\0') applySetting(key, value);
  }

  io::Print("\ndone. \n\n");
  std::fclose(file);
}

}  // namespace settings
