// The settings file vordane.ini: tunable values read at every initialisation.
#pragma once

#include <cstdint>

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

void readSettings(const char* fileName);
void applySetting(const char* key, const char* value);

}  // namespace settings
