// The protocol command loop, the engine's main loop.
#pragma once

#include <cstdint>

#include "shell/flags.h"

namespace shell {

// The game control only the shell reads: the protocol mode, the game's
// moves and time, the depth limit and the last score, with the values of a
// fresh process. The flags the search and the evaluation read as well are in
// base/engine_flags.h.
struct GameControl {
  bool xboardMode = false;
  bool commandRead = false;    // a line with a word has been read: a first uci chooses UCI

  bool gameInitialised = false;
  int32_t moveCounter = 0;
  int32_t moveTime = 0;        // milliseconds
  int8_t searchDepth = 96;     // plies
  int32_t movesPerControl = 40;
  int16_t lastScore = 0;
};

extern GameControl gameControl;

inline constexpr auto& xboardMode = gameControl.xboardMode;
inline constexpr auto& commandRead = gameControl.commandRead;
inline constexpr auto& gameInitialised = gameControl.gameInitialised;
inline constexpr auto& moveCounter = gameControl.moveCounter;
inline constexpr auto& moveTime = gameControl.moveTime;
inline constexpr auto& searchDepth = gameControl.searchDepth;
inline constexpr auto& movesPerControl = gameControl.movesPerControl;
inline constexpr auto& lastScore = gameControl.lastScore;

// The requested table width for a memory command of `megabytes`, given the
// current request.
int MemoryBits(int megabytes, int current);

// The move time in milliseconds for the engine's clock of `centiseconds`
// under the current time_adjust (a time_adjust of 100 or more counts as 99).
int32_t ClockBudget(int32_t centiseconds);

// The time bonus of go: halves moveCounter and adds 2 x movesPerControl - 6 x
// the halved counter to moveTime; nothing when moveCounter is 0 or less.
void ApplyGoTimeBonus();

// Runs until standard input ends or the engine ends the game.
void runCommandLoop();

}  // namespace shell
