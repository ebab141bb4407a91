// Feeds arbitrary file contents to the settings-file reader, then plays a
// short fixed game with the values it read: two searches from the start and
// one on a small set-up position, where a piece value or the castling bonus
// reaches the evaluation tables, make and unmake and the survey. An internal
// error line or an illegal move line fails the input.
#include <cstddef>
#include <cstdint>
#include <string>

#include "base/io.h"
#include "board/position.h"
#include "shell/command_loop.h"
#include "shell/settings.h"
#include "tests/fuzz/fuzz_checks.h"
#include "tests/fuzz/fuzz_reset.h"

namespace {

// Castling, a capture and a promotion are all near in these lines. The
// game ends with the input, which the fed interface closes only when the
// engine waits for more: a quit behind the searches would end them early.
const char* const Game =
    "new\nsd 3\ne2e4\ne7e5\ng1f3\nb8c6\nf1c4\ng8f6\ngo\n"
    "force\nedit\nKe1\nRh1\nPg7\nPb2\nc\nKe8\nRa8\nPa3\n.\nsd 4\ngo\n";

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  io::SetEndHook(io::ThrowingEndHook);
  ResetEngineForFuzzing();
  settings::UseSettingsSource(settings::SettingsSource::Text, text);
  io::StartCapture();
  StartOutputChecks();
  settings::readSettings("vordane.ini");
  io::FeedInput(Game, io::FedEnd::WhenReadWaits);
  StartInterfaceChecks(Game, false);
  try {
    shell::runCommandLoop();
  } catch (const io::ProcessEnded&) {
  }
  StopOutputChecks();
  io::StopCapture();
  io::UseStandardInput();
  if (board::allocatedMoveLists != 0 || board::allocatedPathMoves != 0) __builtin_trap();
  return 0;
}
