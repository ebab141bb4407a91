// STUB: replaced by the real command loop.
#include "shell/command_loop.h"
namespace shell {
uint8_t engineColor = 0;
bool forceMode = true, analyzeMode, icsMode, xboardMode, gameInitialised;
int32_t moveCounter, moveTime;
int8_t searchDepth = 96;
int32_t movesPerControl = 40;
bool postThinking = true, moveNowRequested, stopSearch, blackToMoveForAnalysis, positionEdited;
int16_t lastScore;
int MemoryBits(int, int current) { return current; }
void runCommandLoop() {}
}  // namespace shell
