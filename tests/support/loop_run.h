// Runs a protocol loop in-process on fed input, for tests that read what the
// engine answered to a script of lines.
#pragma once

#include <string>

#include "base/io.h"

namespace testsupport {

struct LoopRun {
  std::string output;  // everything the loop printed
  bool ended = false;  // the loop ended the process (quit, end of input)
  int status = 0;      // the status it ended with
};

// Feeds `input`, captures the output and runs `loop` until it returns or ends
// the process. The test installs io::ThrowingEndHook, so an end arrives here
// as io::ProcessEnded; standard input is restored either way.
template <typename Loop>
LoopRun RunLoop(const std::string& input, Loop loop, io::FedEnd end = io::FedEnd::AfterLastLine) {
  LoopRun run;
  io::FeedInput(input, end);
  io::StartCapture();
  try {
    loop();
  } catch (const io::ProcessEnded& e) {
    run.ended = true;
    run.status = e.status;
  }
  io::UseStandardInput();
  run.output = io::StopCapture();
  return run;
}

}  // namespace testsupport
