// The engine's turn: search, then resign, claim a draw or send the move.
#pragma once

#include <cstdint>

namespace shell {

extern int32_t resignCounter;
extern bool drawOffered;
extern bool futilePosition;
extern int32_t futileOfferCount;

// Runs one engine turn. Returns true when the engine ended the game
// (resignation or an insufficient-material claim): the command loop returns.
bool engineTurn();

}  // namespace shell
