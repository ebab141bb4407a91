// The engine's turn: search, then resign, claim a draw or send the move.
#pragma once

#include <cstdint>

#include "shell/flags.h"
#include "board/position.h"
#include "search/driver.h"

namespace shell {

// The counts of the engine's turns that only the turn reads: turns in a row
// with a score below the resignation threshold, and draw offers made in a
// futile position. The draw flags are in base/engine_flags.h.
struct EngineTurnState {
  int32_t resignCounter = 0;
  int32_t futileOfferCount = 0;
};

extern EngineTurnState engineTurnState;

inline constexpr auto& resignCounter = engineTurnState.resignCounter;
inline constexpr auto& futileOfferCount = engineTurnState.futileOfferCount;

// Acts on how a search ended: after a search with no move to give (no legal
// move at the root, or no room on the game path) the engine stops playing
// and waits in force mode as Black; after a mate or stalemate the next
// search starts stopped. Other ends change nothing.
void StopPlayingWithoutMove(search::SearchEnd end);

// Runs one engine turn. Returns true when the engine ended the game
// (resignation or an insufficient-material claim): the command loop returns.
bool engineTurn();

// The steps of a turn before the search: the endgame announcement (once per
// process) and the material survey.
void BeginEngineTurn();

// The steps of a turn after the search, for the move it chose and the score
// it left in lastScore: resignation, insufficient-material claim, the move and
// score lines, the mate announcement, draw offers, and the move on the board.
// Returns true when the game ended (resignation or a claim).
bool FinishEngineTurn(const board::Move& best);

}  // namespace shell
