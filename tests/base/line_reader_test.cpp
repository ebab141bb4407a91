// The line reader: a line is one line whatever its length (what fits is
// kept, the rest dropped, never read as a line of its own), and a look at
// the waiting input sees every whole line in its order without taking any.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "base/io.h"

namespace {

std::vector<std::string> ReadAll(int size = io::LineLength) {
  std::vector<std::string> lines;
  std::vector<char> buf(static_cast<size_t>(size));
  while (io::ReadLine(buf.data(), size)) lines.emplace_back(buf.data());
  return lines;
}

TEST(LineReader, ReadsALineWholeAndKeepsWhatFits) {
  const std::string a254(254, 'a'), a255(255, 'a');
  const struct {
    const char* name;
    std::string input;
    int size;
    std::vector<std::string> lines;
  } cases[] = {
      {"short lines", "ping 1\n\nquit\n", io::LineLength, {"ping 1\n", "\n", "quit\n"}},
      {"the longest line that fits", a254 + "\nb\n", io::LineLength, {a254 + "\n", "b\n"}},
      {"one character more", a255 + "\nb\n", io::LineLength, {a254 + "\n", "b\n"}},
      {"a long tail is dropped", std::string(300, 'a') + "e7e5}\nb\n", io::LineLength, {a254 + "\n", "b\n"}},
      {"a megabyte line", std::string(1 << 20, 'x') + "quit\nping 2\n", io::LineLength,
       {std::string(254, 'x') + "\n", "ping 2\n"}},
      {"the last line without its end", "b\n" + std::string(300, 'a'), io::LineLength, {"b\n", a255}},
      {"a small buffer", "result 1/2-1/2 {agreed}\ne7e5\n", 8, {"result\n", "e7e5\n"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    io::FeedInput(c.input);
    EXPECT_EQ(ReadAll(c.size), c.lines);
    io::UseStandardInput();
  }
}

// A look at the waiting input shows the line the next read takes, and every
// line behind it, and takes nothing.
TEST(LineReader, LooksAtEveryWaitingLineWithoutTakingAny) {
  io::FeedInput(std::string(300, 'q') + "uit\nping 1\nquit\n\nlast");
  char peeked[io::LineLength], read[io::LineLength];
  std::vector<std::string> quits;
  static std::vector<std::string>* seen = nullptr;
  seen = &quits;
  auto isQuit = [](const char* line) {
    seen->emplace_back(line);
    return std::string(line) == "quit\n";
  };
  EXPECT_TRUE(io::AnyWaitingLine(isQuit));
  EXPECT_EQ(quits, (std::vector<std::string>{std::string(254, 'q') + "\n", "ping 1\n", "quit\n"}));
  int lines = 0;
  while (io::PeekLine(peeked, sizeof peeked)) {
    EXPECT_FALSE(io::InputEnded());
    ASSERT_TRUE(io::ReadLine(read, sizeof read));
    EXPECT_EQ(std::string(peeked), std::string(read));
    ++lines;
  }
  EXPECT_EQ(lines, 5);
  EXPECT_EQ(std::string(read), "last");
  EXPECT_FALSE(io::AnyWaitingLine(isQuit));
  EXPECT_TRUE(io::InputEnded());
  EXPECT_FALSE(io::ReadLine(read, sizeof read));
  io::UseStandardInput();
}

// Fed input ends either as its last line is read or only when a read finds
// nothing more (an interface that keeps the pipe open until the engine
// waits); lines may still wait once the input is closed.
TEST(LineReader, FedInputClosesWhereItsEndIsKnown) {
  char line[io::LineLength];
  io::FeedInput("a\nb\n");
  EXPECT_FALSE(io::InputClosed());
  ASSERT_TRUE(io::ReadLine(line, sizeof line));
  EXPECT_FALSE(io::InputClosed());
  ASSERT_TRUE(io::ReadLine(line, sizeof line));
  EXPECT_TRUE(io::InputClosed());

  io::FeedInput("a\nb\n", io::FedEnd::WhenReadWaits);
  ASSERT_TRUE(io::ReadLine(line, sizeof line));
  ASSERT_TRUE(io::ReadLine(line, sizeof line));
  EXPECT_FALSE(io::InputClosed());
  EXPECT_FALSE(io::ReadLine(line, sizeof line));
  EXPECT_TRUE(io::InputClosed());
  io::UseStandardInput();
}

// On a real pipe, in a child process so that the reader's state stays out
// of this one (each failed check sets a bit of the exit status): a long
// line that has not ended is not yet a line, and its dropped tail is no line
// either; lines behind it are seen without being taken; a closed pipe is
// seen while lines still wait.
TEST(LineReader, OnAPipeLongLinesStayOneLine) {
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    int fds[2];
    if (pipe(fds) != 0 || dup2(fds[0], 0) < 0) _exit(255);
    auto put = [&](const std::string& bytes) {
      return write(fds[1], bytes.data(), bytes.size()) == static_cast<ssize_t>(bytes.size());
    };
    auto isQuit = [](const char* line) { return std::string(line) == "quit\n"; };
    char buf[io::LineLength];
    int failed = 0;
    if (!put("result 1/2-1/2 {Game drawn by adjudication: " + std::string(20000, 'x'))) _exit(255);
    if (io::PeekLine(buf, sizeof buf) || io::AnyWaitingLine(isQuit)) failed |= 1;
    if (!put(std::string(20000, 'x') + "quit e7e5}\nping 1\nquit\n")) _exit(255);
    if (!io::PeekLine(buf, sizeof buf) || std::string(buf, 7) != "result ") failed |= 2;
    if (!io::AnyWaitingLine(isQuit) || io::InputClosed()) failed |= 4;
    if (!io::ReadLine(buf, sizeof buf) || std::string(buf).size() != 255) failed |= 8;
    if (!io::ReadLine(buf, sizeof buf) || std::string(buf) != "ping 1\n") failed |= 16;
    close(fds[1]);
    if (!io::InputClosed() || io::InputEnded()) failed |= 32;
    if (!io::ReadLine(buf, sizeof buf) || std::string(buf) != "quit\n" || !io::InputEnded()) failed |= 64;
    _exit(failed);
  }
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0) << "failed checks (bits): " << WEXITSTATUS(status);
}

}  // namespace
