// The values of the settings file vordane.ini, each with its built-in value:
// plain data that every subsystem may read. Reading the file and holding its
// values to their ranges is the settings reader's work (shell/settings.h).
#pragma once

#include <cstdint>

namespace settings {

struct SettingsValues {
  bool use_bookthinker = false;
  bool use_resign = false;
  int32_t resignThreshold = 900;  // 900, or 10 x the file's resign_score
  int32_t resign_count = 3;
  // The clock command uses 60 until the first initialisation reads the file;
  // every read then starts again from 0.
  int32_t time_adjust = 60;
  int32_t pawn_value = 80;
  int32_t knight_value = 325;
  int32_t bishop_value = 325;
  int32_t rook_value = 500;
  int32_t queen_value = 975;
  int32_t king_value = 3200;
  int32_t pawn_value_endgame = 80;
  int32_t knight_value_endgame = 325;
  int32_t bishop_value_endgame = 325;
  int32_t rook_value_endgame = 500;
  int32_t queen_value_endgame = 975;
  int32_t king_value_endgame = 3200;
  int32_t castling_incentive = 80;
  bool use_draw_offer = false;
  bool use_insuf_draw = false;
  int32_t Use_New = 0;
  int32_t Use_Big1 = 1;
  int32_t Use_BigAll = 0;
  int32_t Use_Deep = 0;
  int32_t Use_Old = 0;
  int32_t show_hash_stats = 0;
  // The value most recently read for use_resign, in this read or an earlier
  // one. resign_score and the resign_count message depend on it, not on the
  // flag: the flag is only ever switched on, but a later "use_resign 0" still
  // stops a following resign_score from taking effect.
  int32_t lastUseResignValue = 0;
};

// The values in force. Assigning {} puts every one back to its built-in value.
inline SettingsValues values;

inline constexpr auto& use_bookthinker = values.use_bookthinker;
inline constexpr auto& use_resign = values.use_resign;
inline constexpr auto& resignThreshold = values.resignThreshold;
inline constexpr auto& resign_count = values.resign_count;
inline constexpr auto& time_adjust = values.time_adjust;
inline constexpr auto& pawn_value = values.pawn_value;
inline constexpr auto& knight_value = values.knight_value;
inline constexpr auto& bishop_value = values.bishop_value;
inline constexpr auto& rook_value = values.rook_value;
inline constexpr auto& queen_value = values.queen_value;
inline constexpr auto& king_value = values.king_value;
inline constexpr auto& pawn_value_endgame = values.pawn_value_endgame;
inline constexpr auto& knight_value_endgame = values.knight_value_endgame;
inline constexpr auto& bishop_value_endgame = values.bishop_value_endgame;
inline constexpr auto& rook_value_endgame = values.rook_value_endgame;
inline constexpr auto& queen_value_endgame = values.queen_value_endgame;
inline constexpr auto& king_value_endgame = values.king_value_endgame;
inline constexpr auto& castling_incentive = values.castling_incentive;
inline constexpr auto& use_draw_offer = values.use_draw_offer;
inline constexpr auto& use_insuf_draw = values.use_insuf_draw;
inline constexpr auto& Use_New = values.Use_New;
inline constexpr auto& Use_Big1 = values.Use_Big1;
inline constexpr auto& Use_BigAll = values.Use_BigAll;
inline constexpr auto& Use_Deep = values.Use_Deep;
inline constexpr auto& Use_Old = values.Use_Old;
inline constexpr auto& show_hash_stats = values.show_hash_stats;

}  // namespace settings
