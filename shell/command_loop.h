// The protocol command loop, the engine's main loop.
#pragma once

#include <cstdint>

namespace shell {

extern uint8_t engineColor;
extern bool forceMode;
extern bool analyzeMode;
extern bool icsMode;
extern bool xboardMode;
extern bool gameInitialised;
extern int32_t moveCounter;
extern int32_t moveTime;          // milliseconds
extern int8_t searchDepth;        // plies
extern int32_t movesPerControl;
extern bool postThinking;
extern bool moveNowRequested;
extern bool stopSearch;
extern bool positionEdited;
extern int16_t lastScore;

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
