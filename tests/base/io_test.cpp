#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>

#include "base/io.h"

namespace {

TEST(PrintLayer, CapturesFormattedOutput) {
  io::StartCapture();
  io::Printf("pong %d\n", 7);
  io::Print("done\n");
  EXPECT_EQ(io::StopCapture(), "pong 7\ndone\n");
}

std::string hooked;
void Hook(const char* text, size_t length) { hooked.append(text, length); }

// Held back (UCI), the engine's own text is not written but the write hook
// still sees it; the protocol's replies are written either way.
TEST(PrintLayer, HoldsBackAllButTheReplies) {
  hooked.clear();
  io::SetWriteHook(Hook);
  io::StartCapture();
  io::HoldBackText(true);
  io::Print("[Vordane] Mate\n");
  io::Printf("move %s\n", "e2e4");
  io::Reply("readyok\n");
  io::Replyf("bestmove %s\n", "e2e4");
  io::HoldBackText(false);
  io::Print("shown\n");
  const std::string out = io::StopCapture();
  io::SetWriteHook(nullptr);
  EXPECT_EQ(out, "readyok\nbestmove e2e4\nshown\n");
  EXPECT_EQ(hooked, "[Vordane] Mate\nmove e2e4\nreadyok\nbestmove e2e4\nshown\n");
}

// On a real pipe: a line that has not ended does not wait yet, a whole one
// does and stays for the read, and a closed pipe is the end of input. Run in
// a child process so that the reader's state stays out of this one; each
// check that fails sets a bit of the exit status.
TEST(LineReader, PeekOnAPipeNeverWaits) {
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    int fds[2];
    if (pipe(fds) != 0 || dup2(fds[0], 0) < 0) _exit(255);
    char buf[256];
    int failed = 0;
    if (io::PeekLine(buf, sizeof buf) || io::InputEnded()) failed |= 1;
    if (write(fds[1], "pi", 2) != 2) _exit(255);
    if (io::PeekLine(buf, sizeof buf)) failed |= 2;
    if (write(fds[1], "ng\nquit\n", 8) != 8) _exit(255);
    if (!io::PeekLine(buf, sizeof buf) || std::string(buf) != "ping\n") failed |= 4;
    if (!io::ReadLine(buf, sizeof buf) || std::string(buf) != "ping\n") failed |= 8;
    if (!io::PeekLine(buf, sizeof buf) || std::string(buf) != "quit\n") failed |= 16;
    close(fds[1]);
    if (!io::ReadLine(buf, sizeof buf) || io::PeekLine(buf, sizeof buf) || !io::InputEnded()) failed |= 32;
    _exit(failed);
  }
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0) << "failed checks (bits): " << WEXITSTATUS(status);
}

}  // namespace
