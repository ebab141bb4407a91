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
  shell::engineColor = board::Black;
  shell::forceMode = true;
  shell::analyzeMode = false;
  shell::icsMode = false;
  shell::xboardMode = false;
  shell::gameInitialised = false;
  shell::moveCounter = 0;
  shell::moveTime = 0;
  shell::ResetTimeControl();
  shell::searchDepth = 96;
  shell::movesPerControl = 40;
  shell::postThinking = true;
  shell::moveNowRequested = false;
  shell::stopSearch = false;
  shell::positionEdited = false;
  shell::lastScore = 0;
  shell::SetPositionRefused(false);
  shell::commandLine = {};
  shell::resignCounter = 0;
  shell::drawOffered = false;
  shell::futilePosition = false;
  shell::futileOfferCount = 0;
  settings::RestoreBuiltInSettings();
  eval::phaseState = {};
  eval::RestoreSourceTables();
  search::driverState = {};
  search::searchRecords = {};
  board::captureBias = 1;
}

}  // namespace devtools
