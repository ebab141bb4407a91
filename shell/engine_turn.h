// The engine's turn: search, then resign, claim a draw or send the move.
#pragma once

#include <cstdint>

#include "shell/flags.h"
#include "board/position.h"
#include "search/driver.h"

namespace shell {

// What the engine's turns keep from one turn to the next, for the life of
// the process: turns in a row with a score below the resignation threshold,
// whether the engine has a draw offer open, whether the material is futile
// and the draw offers made for it, and whether the pawn settings have been
// doubled for a lone pawn. The command loop reads drawOffered to answer the
// opponent's offer.
struct EngineTurnState {
  int32_t resignCounter = 0;
  bool drawOffered = false;
  bool futilePosition = false;
  int32_t futileOfferCount = 0;
  bool pawnValuesDoubled = false;
};

extern EngineTurnState engineTurnState;

inline constexpr auto& resignCounter = engineTurnState.resignCounter;
inline constexpr auto& drawOffered = engineTurnState.drawOffered;
inline constexpr auto& futilePosition = engineTurnState.futilePosition;
inline constexpr auto& futileOfferCount = engineTurnState.futileOfferCount;
inline constexpr auto& pawnValuesDoubled = engineTurnState.pawnValuesDoubled;

// Acts on how a search ended: after a search with no move to give (no legal
// move at the root, or no room on the game path) the engine stops playing
// and waits in force mode as Black; after a mate or stalemate the next
// search starts stopped. Other ends change nothing.
void StopPlayingWithoutMove(search::SearchEnd end);

// Runs one engine turn. Returns true when the engine ended the game
// (resignation or an insufficient-material claim): the command loop returns.
bool engineTurn();

// The steps of a turn before the search: the endgame announcement (once per
// process), the material survey and what the turn makes of it (the pawn
// settings doubled once when a single pawn is left, the draw flags raised
// in a futile position), and the piece values refilled.
void BeginEngineTurn();

// The steps of a turn after the search, for the move it chose and the score
// it left in lastScore: resignation, insufficient-material claim, the move and
// score lines, the mate announcement, draw offers, and the move on the board.
// Returns true when the game ended (resignation or a claim). The path has
// room for the move: engineTurn does not start a turn on a full path, and
// the search leaves the path as it found it.
bool FinishEngineTurn(const board::Move& best);

}  // namespace shell
