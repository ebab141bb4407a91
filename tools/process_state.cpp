#include "tools/process_state.h"

#include "board/position.h"
#include "eval/eval_tables.h"
#include "search/driver.h"
#include "shell/command_loop.h"
#include "shell/engine_turn.h"
#include "shell/setboard.h"
#include "shell/position_check.h"
#include "shell/settings.h"
#include "shell/startup.h"
#include "shell/time_control.h"

namespace devtools {

void ResetProcessState() {
  shell::engineFlags = {};
  shell::gameControl = {};
  shell::engineTurnState = {};
  shell::ResetTimeControl();
  shell::setboardEnabled = false;
  search::hearInput = false;
  shell::SetPositionRefused(false);
  shell::acceptMemoryCommand = true;
  settings::values = {};
  eval::endgameReached = false;
  eval::longCastlingEntered = false;
  eval::bishopPairBonus = true;
  eval::bishopDoubleBonus = false;
  eval::rookPairBonus = false;
  eval::pawnValuesDoubled = false;
  eval::whiteBareKing = false;
  eval::blackBareKing = false;
  eval::whitePawnsOnly = false;
  eval::blackPawnsOnly = false;
  eval::insufficientMaterial = false;
  eval::RestoreSourceTables();
  search::maxSearchDepth = 80;
  board::captureBias = 1;
}

}  // namespace devtools
