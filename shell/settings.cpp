// STUB: replaced by the real settings file reader.
#include "shell/settings.h"
namespace settings {
bool use_bookthinker, use_resign, use_draw_offer, use_insuf_draw;
int32_t resignThreshold = 900, resign_count = 3, time_adjust = 0;
int32_t pawn_value = 80, knight_value = 325, bishop_value = 325, rook_value = 500, queen_value = 975, king_value = 3200;
int32_t pawn_value_endgame = 80, knight_value_endgame = 325, bishop_value_endgame = 325, rook_value_endgame = 500,
        queen_value_endgame = 975, king_value_endgame = 3200;
int32_t castling_incentive = 80;
int32_t Use_New = 0, Use_Big1 = 1, Use_BigAll = 0, Use_Deep = 0, Use_Old = 0, show_hash_stats = 0;
void RestoreBuiltInSettings() {}
void readSettings(const char*) {}
void applySetting(const char*, const char*) {}
}  // namespace settings
