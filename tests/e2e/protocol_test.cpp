// The protocol through the real binary: handshake, replies, ends of the
// process and hostile input.
#include <gtest/gtest.h>

#include <string>

#include "tests/support/engine_process.h"

namespace {

// Checks the engine's text protocol by running it as a separate process and comparing what it
// prints with exact strings. The tests mostly pass a whole script to RunEngine and inspect the
// complete output with the exit status; the handshake instead talks to a live EngineProcess,
// because there each command follows an awaited reply. Replies cuts off the banner so that
// expected texts start at the first command. The Counters lines close a run that finishes through
// end of input, so their presence or absence tells that ending from a quit.
const char* const Counters = "Allocated move lists: 0\nAllocated path moves: 0\n";

// The length test comes first: without it the unsigned subtraction would wrap for a text shorter
// than the ending, and compare would throw.
bool EndsWith(const std::string& text, const std::string& end) {
  return text.size() >= end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0;
}

// What the engine printed after the banner.
std::string Replies(const std::string& input, int* status = nullptr) {
  std::string out = e2e::RunEngine(input, status);
  // The first "> " belongs to the text cut off, so a result starts with what follows that prompt.
  // A script opening with xboard therefore yields "\n> feature done=0\n" first.
  const std::string prompt = "Type 'quit' to terminate\n\n\n> ";
  size_t at = out.find(prompt);
  // Without a banner the whole output is returned, so a failed comparison shows everything that
  // was printed.
  return at == std::string::npos ? out : out.substr(at + prompt.size());
}

TEST(ProtocolE2e, Handshake) {
  e2e::EngineProcess engine;
  engine.Send("xboard");
  ASSERT_TRUE(engine.ReadUntil("feature done=0\n"));
  engine.Send("protover 2");
  std::string got;
  ASSERT_TRUE(engine.ReadUntil("feature done=1\n", &got));
  // Only the ending is compared, so text ahead of the feature list does not matter, while the
  // order and spelling of the list itself do.
  EXPECT_TRUE(EndsWith(got,
                       "feature colors=1\n"
                       "feature myname=\"Vordane 1.27wb vd1 by the Vordane developers\"\n"
                       "feature time=1\nfeature pause=0\nfeature sigint=0\nfeature sigterm=0\n"
                       "feature reuse=0\nfeature draw=1\nfeature random=0\n"
                       "feature variants=\"normal\"\nfeature setboard=0\nfeature ping=1\n"
                       "feature ics=1\nfeature memory=1\nfeature name=1\nfeature analyze=1\n"
                       "feature done=1\n"))
      << got;
  engine.Send("ping 7");
  ASSERT_TRUE(engine.ReadUntil("pong 7\n", &got));
  EXPECT_EQ(got, "pong 7\n");  // nothing else, not even a prompt, in xboard mode
  // No quit was sent, so the counters must appear, and they must be all that is left after the
  // pong.
  EXPECT_EQ(engine.ReadToExit(), Counters);
  EXPECT_EQ(engine.ExitStatus(), 0);
}

TEST(ProtocolE2e, RepliesByteForByte) {
  struct Case {
    const char* input;
    const char* replies;
  };
  // Some rows differ in one step to isolate it: after "ics srv" the name command adds a tellics
  // line, and after "ics -" it no longer does. In the last row, which never enters xboard mode,
  // the two blank lines between the pings add no prompt of their own.
  const Case cases[] = {
      {"xboard\nsd 300\n", "\n> feature done=0\n\ndepth set to 300\n"},
      {"xboard\ntold hi\n", "\n> feature done=0\ntellics kibitz hi\n\ntellics draw\n"},
      {"xboard\nname Alice Smith\n", "\n> feature done=0\nopponent's name is Alice\n"},
      {"xboard\nics srv\nname Bob\n",
       "\n> feature done=0\nopponent's name is Bob\ntellics say Vordane is playing Bob\n"},
      {"xboard\nics srv\nics -\nname Bob\n", "\n> feature done=0\nopponent's name is Bob\n"},
      {"xboard\ndraw\n",
       "\n> feature done=0\n\ndraw offer declined!\nVordane is still optimistic about it's chances\n"
       "to win!\n"},
      {"xboard\nvariant normal\nvariant crazyhouse\n", "\n> feature done=0\nunknown variant\n"},
      {"ping 1\n\n   \nping 2\n", "\n> pong 1\n\n> pong 2\n"},
  };
  for (const Case& c : cases) {
    // Starting at -1 means a 0 below must have been written by this run.
    int status = -1;
    EXPECT_EQ(Replies(c.input, &status), std::string(c.replies) + Counters) << c.input;
    EXPECT_EQ(status, 0);
  }
}

TEST(ProtocolE2e, MemoryCommandChoosesTheNextTable) {
  struct Case {
    const char* input;
    int bits;
  };
  // The width shows only in the report printed by new, so each script ends with one. In the third
  // row memory 500 leaves the 18 bits obtained from memory 17, so an unusable size is ignored
  // rather than reduced to the nearest one.
  const Case cases[] = {
      {"xboard\nmemory 17\nnew\n", 18},
      {"xboard\nmemory 32\nnew\n", 19},
      {"xboard\nmemory 17\nmemory 500\nnew\n", 18},
      {"xboard\nmemory 60\nnew\n", 22},
  };
  for (const Case& c : cases) {
    std::string out = e2e::RunEngine(c.input);
    EXPECT_NE(out.find("Choosing default nrTtBits " + std::to_string(c.bits) + "\n"), std::string::npos)
        << c.input;
  }
}

TEST(ProtocolE2e, QuitEndsAtOnceWithoutCounters) {
  int status = -1;
  // The ping after quit gets no pong and no counters follow: input still waiting is dropped.
  EXPECT_EQ(Replies("xboard\nquit\nping 5\n", &status), "\n> feature done=0\n\nvordane terminating!\n");
  EXPECT_EQ(status, 0);
  EXPECT_EQ(Replies("xboard\nics chessclub.com\nquit\n", &status),
            "\n> feature done=0\n\nvordane terminating!\ntellics say vordane terminating!\n");
  EXPECT_EQ(status, 0);
}

TEST(ProtocolE2e, UnknownCommandSilentUntilTheFirstMove) {
  int status = -1;
  // foo precedes any game and bar follows new and force, yet both stay silent. Only baz, sent
  // after e2e4 has been played, is reported.
  const std::string out = Replies("xboard\nfoo\nnew\nforce\nbar\ne2e4\nbaz\n", &status);
  EXPECT_EQ(out.find("foo"), std::string::npos) << out;
  EXPECT_EQ(out.find("bar"), std::string::npos) << out;
  EXPECT_NE(out.find("Error (unknown command): baz\n"), std::string::npos) << out;
  EXPECT_TRUE(EndsWith(out, Counters)) << out;
  EXPECT_EQ(status, 0);
}

TEST(ProtocolE2e, NewWithAndWithoutSettingsFile) {
  int status = -1;
  std::string out = e2e::RunEngine("xboard\nnew\n", &status);
  size_t none = out.find("\nNo vordane.ini file found - setting internal default values.\n\n");
  size_t table = out.find("Choosing default transpo 1\n");
  ASSERT_NE(none, std::string::npos) << out;
  ASSERT_NE(table, std::string::npos) << out;
  // The settings report must precede the table report, since the file may choose the table's size.
  EXPECT_LT(none, table);

  // The ics line is needed for the closing thanks, which is sent through tellics and must come
  // after the table report.
  out = e2e::RunEngine("xboard\nics x\nnew\n", &status, {}, "*knight_value 300\n");
  size_t found = out.find("\nvordane.ini found. Loading values....   \n\n\n[vordane] knight value = 300\n\ndone. \n\n");
  table = out.find("Choosing default transpo 1\n");
  size_t thanks = out.find("tellics say Thanks for playing me!\n");
  ASSERT_NE(found, std::string::npos) << out;
  ASSERT_NE(thanks, std::string::npos) << out;
  EXPECT_LT(found, table);
  EXPECT_LT(table, thanks);
  EXPECT_EQ(status, 0);
}

// Long lines, NUL bytes and arbitrary bytes end normally with the counters.
TEST(ProtocolE2e, HostileInputNeverCrashes) {
  std::string noise;
  // 131 is odd, so each run of 256 steps produces every byte value once, starting 7, 138. The
  // noise thus holds NULs as well as newlines (first at i = 129), which split it into many lines.
  for (int i = 0; i < 50000; ++i) noise.push_back(static_cast<char>((i * 131 + 7) & 0xFF));
  // The second input gives its length explicitly, as construction from a plain C string would stop
  // at the first NUL.
  const std::string inputs[] = {
      "xboard\n" + std::string(5000, 'z') + "\nping 1\n",
      std::string("xboard\nping 4\0\0\0 9\n\0\0\nping 5", 25),
      "xboard\nnew\nforce\ne2e4\n" + noise + "\nping 6\n",
      "xboard\n" + std::string(1000, ' ') + "ping 7\n",
  };
  for (const std::string& input : inputs) {
    int status = -1;
    std::string out = e2e::RunEngine(input, &status);
    EXPECT_EQ(status, 0);
    EXPECT_TRUE(EndsWith(out, Counters)) << out.substr(out.size() > 300 ? out.size() - 300 : 0);
  }
  int status = -1;
  // A NUL ends its line early: "ping 4" is answered without the 9, and the line that begins with a
  // NUL counts as empty, so ping 8 gets no pong. The length 32 includes the literal's own
  // terminator, so the last line is "ping 5" plus a NUL with no newline, and is still answered.
  EXPECT_EQ(Replies(std::string("xboard\nping 4\0 9\n\0ping 8\nping 5", 32), &status),
            std::string("\n> feature done=0\npong 4\npong 5\n") + Counters);
}

}  // namespace
