// End-to-end helper: runs the real vordane binary through pipes in a fresh
// temporary working directory, so that vordane.ini is under the test's
// control, and reads its replies with a time-out.
#pragma once

#include <sys/types.h>

#include <string>
#include <vector>

namespace e2e {

class EngineProcess {
 public:
  // `ini` is written to vordane.ini in the working directory unless null.
  explicit EngineProcess(const std::vector<std::string>& args = {}, const char* ini = nullptr);
  ~EngineProcess();
  EngineProcess(const EngineProcess&) = delete;
  EngineProcess& operator=(const EngineProcess&) = delete;

  // Writes one line (a newline is added) or raw bytes.
  void Send(const std::string& line);
  void SendRaw(const std::string& bytes);
  void CloseInput();

  // Reads until `pattern` appears in the output not yet consumed; returns the
  // output up to and including it and consumes it. Returns false on time-out
  // or end of output (the unconsumed output stays in Pending()).
  bool ReadUntil(const std::string& pattern, std::string* got = nullptr, int timeoutMs = 20000);

  // Closes standard input once the engine waits for its next line (as an
  // interface hangs up only when it has had its answers), reads everything
  // up to the end of output and returns what was not yet consumed. The
  // engine ends a search at once when its input ends, so closing earlier
  // would cut short the searches the test asked for.
  std::string ReadToExit(int timeoutMs = 20000);

  // Whether the engine waits for its next line: blocked in a read of its
  // standard input with nothing left in the pipe (true when that cannot be
  // told).
  bool WaitsForInput() const;

  // Waits for the process; its exit status, or -1 when killed by a signal
  // or still running after the time-out.
  int ExitStatus(int timeoutMs = 20000);

  const std::string& Output() const { return all_; }
  std::string Pending() const { return all_.substr(consumed_); }
  const std::string& Directory() const { return dir_; }

 private:
  bool Pump(int timeoutMs);  // reads what is there; false at end of output or time-out

  std::string dir_;
  pid_t pid_ = -1;
  int toChild_ = -1;
  int fromChild_ = -1;
  bool eof_ = false;
  bool waited_ = false;
  int status_ = -1;
  std::string all_;
  size_t consumed_ = 0;
};

// Runs the engine with `input` as its whole standard input, closed once the
// engine waits for more, and returns everything it printed; `status` gets
// the exit status.
std::string RunEngine(const std::string& input, int* status = nullptr, const std::vector<std::string>& args = {},
                      const char* ini = nullptr);

}  // namespace e2e
