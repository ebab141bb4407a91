/*
 * Resets the engine's global state by overwriting it in place, partly by assignment and partly
 * through the modules' own functions.
 */
#include "tools/process_state.h"

#include "base/io.h"
#include "board/position.h"
#include "eval/eval_tables.h"
#include "search/driver.h"
#include "search/records.h"
#include "shell/command_loop.h"
#include "shell/engine_turn.h"
#include "shell/setboard.h"
#include "shell/position_check.h"
#include "shell/settings.h"
#include "shell/startup.h"
#include "shell/time_control.h"
#include "shell/uci.h"

namespace devtools {

void ResetProcessState() {
  // Assigning {} brings back the defaults declared in the type, so a field added there needs no
  // line here.
  base::engineFlags = {};
  shell::gameControl = {};
  shell::engineTurnState = {};
  shell::ResetTimeControl();
  shell::SetPositionRefused(false);
  shell::commandLine = {};
  shell::uciState = {};
  io::HoldBackText(false);
  settings::values = {};
  eval::phaseState = {};
  eval::RestoreSourceTables();
  search::driverState = {};
  search::searchRecords = {};
  search::counters = {};
  // Written out as a number, so it must stay equal to the variable's initial value.
  board::captureBias = 1;
}

}  // namespace devtools
