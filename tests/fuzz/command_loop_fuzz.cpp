// Feeds arbitrary bytes to the command loop as its standard input: protocol
// commands, moves, edit lines, long lines, NUL bytes. The text before a line
// "%%" is the settings file that every initialisation reads (no such line:
// no settings file). The process end (quit, a resignation, a draw claim, a
// fatal error) is intercepted through the io end hook; the fuzz build caps
// search depth (deeper on positions with few men) so searches stay short.
// The fed interface hangs up as the engine reads its last line. An internal
// error line, an illegal move line, a line not read whole, a search that goes
// on with input waiting that ends it, and a move after the game has ended
// fail the input (fuzz_checks.h).
#include <cstddef>
#include <cstdint>
#include <string>

#include "base/io.h"
#include "board/position.h"
#include "shell/command_loop.h"
#include "shell/settings.h"
#include "tests/fuzz/fuzz_checks.h"
#include "tests/fuzz/fuzz_reset.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  io::SetEndHook(io::ThrowingEndHook);
  ResetEngineForFuzzing();
  std::string settingsText, commands;
  if (SplitSettings(std::string(reinterpret_cast<const char*>(data), size), settingsText, commands)) {
    settings::UseSettingsSource(settings::SettingsSource::Text, settingsText);
  } else {
    settings::UseSettingsSource(settings::SettingsSource::Missing);
  }
  io::FeedInput(commands, io::FedEnd::AfterLastLine);
  io::StartCapture();
  StartOutputChecks();
  StartInterfaceChecks(commands, true);
  try {
    shell::runCommandLoop();
  } catch (const io::ProcessEnded&) {
  }
  StopOutputChecks();
  io::StopCapture();
  io::UseStandardInput();
  // Every move list and line record handed out during the run was released.
  if (board::allocatedMoveLists != 0 || board::allocatedPathMoves != 0) __builtin_trap();
  return 0;
}
