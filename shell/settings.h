// The settings file vordane.ini: tunable values read at every initialisation.
#pragma once

#include <cstdint>
#include <string>

namespace settings {

extern bool use_bookthinker;
extern bool use_resign;
extern int32_t resignThreshold;    // 900, or 10 x the file's resign_score
extern int32_t resign_count;
extern int32_t time_adjust;
extern int32_t pawn_value;
extern int32_t knight_value;
extern int32_t bishop_value;
extern int32_t rook_value;
extern int32_t queen_value;
extern int32_t king_value;
extern int32_t pawn_value_endgame;
extern int32_t knight_value_endgame;
extern int32_t bishop_value_endgame;
extern int32_t rook_value_endgame;
extern int32_t queen_value_endgame;
extern int32_t king_value_endgame;
extern int32_t castling_incentive;
extern bool use_draw_offer;
extern bool use_insuf_draw;
extern int32_t Use_New;
extern int32_t Use_Big1;
extern int32_t Use_BigAll;
extern int32_t Use_Deep;
extern int32_t Use_Old;
extern int32_t show_hash_stats;

// Puts every setting back to its built-in value (tests only).
void RestoreBuiltInSettings();

// Where readSettings takes the file's contents from: the named file (as the
// engine always does), the given text as if it were the file, or nowhere, as
// if there were no file. For fuzzers and tests.
enum class SettingsSource { File, Text, Missing };
void UseSettingsSource(SettingsSource source, const std::string& text = std::string());

void readSettings(const char* fileName);
void applySetting(const char* key, const char* value);

}  // namespace settings
