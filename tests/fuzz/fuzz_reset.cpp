#include "tests/fuzz/fuzz_reset.h"

#include "base/io.h"
#include "board/position.h"
#include "search/records.h"
#include "shell/setboard.h"
#include "shell/startup.h"
#include "tools/process_state.h"

void ResetEngineForFuzzing() {
  devtools::ResetProcessState();
  // A fresh process asks for the default 10 MB table; the fuzzer asks for the
  // smallest (as "-hash-3" would, but leaving the memory command allowed) so
  // that each `new` costs less and more inputs run per second.
  base::requestedTtBits = 16;
  // The FEN reader is fuzzed too, as with the -setboard switch.
  shell::setboardEnabled = true;
  // The board stays empty until `new` or the first `go`, as in a new process.
  io::StartCapture();
  board::ClearBoard();
  search::ClearHistory();
  io::StopCapture();
}
