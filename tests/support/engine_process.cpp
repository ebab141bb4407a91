/*
 * Runs the engine binary as a child process with its standard input and output on pipes, in a
 * temporary directory of its own. Output gathers in one buffer, and a read position marks how much
 * of it callers have been given, so successive reads continue where the last one ended. Waits are
 * bounded by deadlines on the steady clock. RunEngine chains the usual order: send the input, read
 * to the end of output, then collect the exit status.
 */
#include "tests/support/engine_process.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <stdexcept>

#ifndef VORDANE_BINARY
#error "VORDANE_BINARY must name the engine binary"
#endif

namespace e2e {
namespace {

long long NowMs() {
  using namespace std::chrono;
  return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

}  // namespace

EngineProcess::EngineProcess(const std::vector<std::string>& args, const char* ini) {
  // mkdtemp overwrites the X's in place, so the pattern has to be a writable array.
  char pattern[] = "/tmp/vordane-e2e-XXXXXX";
  char* made = mkdtemp(pattern);
  if (made == nullptr) throw std::runtime_error("mkdtemp failed");
  dir_ = made;
  if (ini != nullptr) {
    std::string path = dir_ + "/vordane.ini";
    FILE* f = std::fopen(path.c_str(), "w");
    if (f == nullptr) throw std::runtime_error("cannot write vordane.ini");
    std::fputs(ini, f);
    std::fclose(f);
  }
  int in[2], out[2];
  if (pipe(in) != 0 || pipe(out) != 0) throw std::runtime_error("pipe failed");
  // With SIGPIPE ignored, writing to an engine that has exited makes write fail instead of killing
  // the test process.
  signal(SIGPIPE, SIG_IGN);
  pid_ = fork();
  if (pid_ < 0) throw std::runtime_error("fork failed");
  if (pid_ == 0) {
    dup2(in[0], 0);
    dup2(out[1], 1);
    close(in[0]);
    // If the child kept this write end, its standard input would never reach end of file after
    // CloseInput.
    close(in[1]);
    close(out[0]);
    close(out[1]);
    // The engine starts in the directory that holds the ini. The chdir comes before execv, so a
    // relative VORDANE_BINARY would be looked up from there. A failure of either call shows up as
    // exit status 127.
    if (chdir(dir_.c_str()) != 0) _exit(127);
    std::vector<char*> argv;
    argv.push_back(const_cast<char*>(VORDANE_BINARY));
    for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    execv(VORDANE_BINARY, argv.data());
    _exit(127);
  }
  close(in[0]);
  // While the parent held this end open, reading would never report end of file after the engine's
  // exit.
  close(out[1]);
  toChild_ = in[1];
  fromChild_ = out[0];
}

EngineProcess::~EngineProcess() {
  if (toChild_ >= 0) close(toChild_);
  // A child already reaped by ExitStatus is not signalled, since its pid may belong to another
  // process by now.
  if (!waited_ && pid_ > 0) {
    kill(pid_, SIGKILL);
    waitpid(pid_, nullptr, 0);
  }
  if (fromChild_ >= 0) close(fromChild_);
  std::error_code ignored;
  std::filesystem::remove_all(dir_, ignored);
}

void EngineProcess::Send(const std::string& line) { SendRaw(line + "\n"); }

void EngineProcess::SendRaw(const std::string& bytes) {
  if (toChild_ < 0) return;
  size_t done = 0;
  while (done < bytes.size()) {
    ssize_t n = write(toChild_, bytes.data() + done, bytes.size() - done);
    if (n <= 0) return;  // the engine has gone; the reads will tell
    done += static_cast<size_t>(n);
  }
}

void EngineProcess::CloseInput() {
  if (toChild_ >= 0) close(toChild_);
  toChild_ = -1;
}

// False means either silence for the whole timeout or the end of output; eof_ tells the two apart.
bool EngineProcess::Pump(int timeoutMs) {
  if (eof_) return false;
  pollfd p{fromChild_, POLLIN, 0};
  int r = poll(&p, 1, timeoutMs);
  if (r <= 0) return false;
  char buf[65536];
  ssize_t n = read(fromChild_, buf, sizeof buf);
  if (n <= 0) {
    eof_ = true;
    return false;
  }
  all_.append(buf, static_cast<size_t>(n));
  return true;
}

// Hands out everything up to and including the pattern. With "readyok\nbestmove e2e4" buffered,
// "bestmove" is found at 8, got receives the first 16 characters, and the next read starts at "
// e2e4". On failure the read position stays put, so the text remains for a later call.
bool EngineProcess::ReadUntil(const std::string& pattern, std::string* got, int timeoutMs) {
  long long deadline = NowMs() + timeoutMs;
  for (;;) {
    size_t at = all_.find(pattern, consumed_);
    if (at != std::string::npos) {
      size_t end = at + pattern.size();
      if (got != nullptr) *got = all_.substr(consumed_, end - consumed_);
      consumed_ = end;
      return true;
    }
    long long left = deadline - NowMs();
    if (left <= 0 || eof_) return false;
    Pump(static_cast<int>(left));
  }
}

bool EngineProcess::WaitsForInput() const {
  if (toChild_ < 0 || eof_) return false;
  int unread = 0;
  if (ioctl(toChild_, FIONREAD, &unread) != 0) return true;
  // Bytes still in the pipe are commands the engine has yet to take.
  if (unread > 0) return false;
  // The system call the engine is blocked in: read (0) of fd 0 while it
  // waits for a line; "running" or another call while it works.
  const std::string path = "/proc/" + std::to_string(pid_) + "/syscall";
  FILE* f = std::fopen(path.c_str(), "r");
  if (f == nullptr) return true;  // cannot tell: hang up at once
  char text[64] = {};
  const bool got = std::fgets(text, sizeof text, f) != nullptr;
  std::fclose(f);
  return !got || std::strncmp(text, "0 0x0 ", 6) == 0;
}

std::string EngineProcess::ReadToExit(int timeoutMs) {
  long long deadline = NowMs() + timeoutMs;
  while (!eof_) {
    if (toChild_ >= 0 && WaitsForInput()) CloseInput();
    long long left = deadline - NowMs();
    if (left <= 0) break;
    // While input is open the wait is cut to 5 ms, so that WaitsForInput is asked again soon; once
    // it is closed, only output or the deadline matters.
    Pump(static_cast<int>(std::min<long long>(left, toChild_ >= 0 ? 5 : left)));
  }
  std::string rest = all_.substr(consumed_);
  consumed_ = all_.size();
  return rest;
}

int EngineProcess::ExitStatus(int timeoutMs) {
  if (waited_) return status_;
  long long deadline = NowMs() + timeoutMs;
  for (;;) {
    int st = 0;
    pid_t r = waitpid(pid_, &st, WNOHANG);
    if (r == pid_) {
      waited_ = true;
      // Death by a signal gives -1, as does running out of time, but only the former is
      // remembered.
      status_ = WIFEXITED(st) ? WEXITSTATUS(st) : -1;
      return status_;
    }
    if (NowMs() >= deadline) return -1;
    // Keep draining the output so a chatty engine cannot block on a full pipe.
    if (!Pump(10)) usleep(5000);
  }
}

std::string RunEngine(const std::string& input, int* status, const std::vector<std::string>& args, const char* ini) {
  EngineProcess engine(args, ini);
  engine.SendRaw(input);
  std::string out = engine.ReadToExit();
  int st = engine.ExitStatus();
  if (status != nullptr) *status = st;
  return out;
}

}  // namespace e2e
