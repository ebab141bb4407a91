// Feeds arbitrary bytes to the command loop as its standard input: protocol
// commands, moves, edit lines, long lines, NUL bytes. The process end (quit, a
// resignation, a draw claim, a fatal error) is intercepted through the io
// end hook; the fuzz build caps search depth and time so searches stay short.
#include <cstddef>
#include <cstdint>
#include <string>

#include "board/position.h"
#include "shell/command_loop.h"
#include "shell/io.h"
#include "tests/fuzz/fuzz_reset.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  io::SetEndHook(io::ThrowingEndHook);
  ResetEngineForFuzzing();
  io::FeedInput(std::string(reinterpret_cast<const char*>(data), size));
  io::StartCapture();
  try {
    shell::runCommandLoop();
  } catch (const io::ProcessEnded&) {
  }
  io::StopCapture();
  io::UseStandardInput();
  // Every move list and line record handed out during the run was released.
  if (board::allocatedMoveLists != 0 || board::allocatedPathMoves != 0) __builtin_trap();
  return 0;
}
