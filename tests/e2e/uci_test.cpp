// UCI through the real binary: choosing the protocol (the -uci switch, a
// first uci), what the interface sees while a search runs (isready, stop,
// quit, a search that ends before its stop), movetime against the wall
// clock, and the scores' unit from the settings file.
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>

#include "tests/support/engine_process.h"
#include "tests/support/uci_text.h"

namespace {

const char* const Handshake = testsupport::UciHandshake;

const char* const BannerEnd = "Type 'quit' to terminate\n\n\n> ";

double MsSince(std::chrono::steady_clock::time_point start) {
  return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

TEST(UciEndToEnd, ChoosingTheProtocol) {
  int status = -1;
  // -uci: nothing but UCI from the first byte, and nothing at the end (no
  // counters).
  EXPECT_EQ(e2e::RunEngine("uci\nisready\n", &status, {"-uci"}), std::string(Handshake) + "readyok\n");
  EXPECT_EQ(status, 0);
  EXPECT_EQ(e2e::RunEngine("uci\nquit\n", &status, {"-hash-3", "-uci"}), Handshake);

  // A first uci after the banner: the prompt's line is ended, then UCI.
  std::string out = e2e::RunEngine("uci\nucinewgame\nisready\n", &status);
  const size_t banner = out.find(BannerEnd);
  ASSERT_NE(banner, std::string::npos) << out;
  EXPECT_EQ(out.substr(banner + std::string(BannerEnd).size()), std::string("\n") + Handshake + "readyok\n");
  EXPECT_EQ(status, 0);

  // Blank lines before it do not count; any other command first keeps the
  // engine an xboard engine, to which uci is a word it passes over.
  out = e2e::RunEngine("\n  \nuci\nquit\n", &status);
  EXPECT_NE(out.find(std::string("\n> \n") + Handshake), std::string::npos) << out;
  out = e2e::RunEngine("ping 1\nuci\n", &status);
  EXPECT_EQ(out.substr(out.find(BannerEnd) + std::string(BannerEnd).size()),
            "\n> pong 1\n\n> Allocated move lists: 0\nAllocated path moves: 0\n");
}

// isready is answered during a search without ending it; stop ends it
// with a move.
TEST(UciEndToEnd, IsreadyAndStopDuringASearch) {
  e2e::EngineProcess engine({"-uci"});
  engine.Send("uci");
  ASSERT_TRUE(engine.ReadUntil("uciok\n"));
  engine.Send("position startpos moves e2e4");
  engine.Send("go infinite");
  ASSERT_TRUE(engine.ReadUntil("info depth 3 "));
  std::string got;
  engine.Send("isready");
  ASSERT_TRUE(engine.ReadUntil("readyok\n", &got, 5000));
  EXPECT_EQ(got.find("bestmove"), std::string::npos) << got;
  std::this_thread::sleep_for(std::chrono::milliseconds(100));
  EXPECT_EQ(engine.Pending().find("bestmove"), std::string::npos) << engine.Pending();
  const auto start = std::chrono::steady_clock::now();
  engine.Send("stop");
  ASSERT_TRUE(engine.ReadUntil("bestmove ", &got, 5000));
  EXPECT_LT(MsSince(start), 1000);
  engine.Send("quit");
  EXPECT_EQ(engine.ReadToExit().find("bestmove"), std::string::npos);
  EXPECT_EQ(engine.ExitStatus(), 0);
}

// quit during a search ends the process at once, without a move.
TEST(UciEndToEnd, QuitDuringASearch) {
  e2e::EngineProcess engine({"-uci"});
  engine.Send("position startpos");
  engine.Send("go wtime 600000 btime 600000");
  ASSERT_TRUE(engine.ReadUntil("info depth 3 "));
  const auto start = std::chrono::steady_clock::now();
  engine.Send("quit");
  EXPECT_EQ(engine.ExitStatus(5000), 0);
  EXPECT_LT(MsSince(start), 1000);
  EXPECT_EQ(engine.ReadToExit().find("bestmove"), std::string::npos);
}

// A search told infinite that ends on its own (here on the shortest mate)
// keeps its move until stop.
TEST(UciEndToEnd, AnInfiniteSearchWaitsForStop) {
  e2e::EngineProcess engine({"-uci"});
  engine.Send("position fen 6k1/5ppp/8/8/8/8/8/1R4K1 w - - 0 1");
  engine.Send("go infinite");
  std::string got;
  ASSERT_TRUE(engine.ReadUntil(" score mate 1 ", &got));
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  EXPECT_EQ(engine.Pending().find("bestmove"), std::string::npos) << engine.Pending();
  engine.Send("isready");
  ASSERT_TRUE(engine.ReadUntil("readyok\n", &got));
  EXPECT_EQ(got.find("bestmove"), std::string::npos) << got;
  engine.Send("stop");
  ASSERT_TRUE(engine.ReadUntil("bestmove ", &got, 5000));
  ASSERT_TRUE(engine.ReadUntil("\n", &got));
  EXPECT_EQ(got, "b1b8\n");
}

// movetime is used up to the overhead and never exceeded, measured as the
// interface measures it, from the go line to the bestmove line.
TEST(UciEndToEnd, MovetimeIsUsedAndNeverExceeded) {
  for (int overhead : {50, 200}) {
    e2e::EngineProcess engine({"-uci"});
    engine.Send("setoption name Move Overhead value " + std::to_string(overhead));
    engine.Send("position startpos moves e2e4 c7c5 g1f3 d7d6 d2d4 c5d4 f3d4 g8f6 b1c3 a7a6");
    engine.Send("isready");
    ASSERT_TRUE(engine.ReadUntil("readyok\n"));
    const auto start = std::chrono::steady_clock::now();
    engine.Send("go movetime 1000");
    std::string got;
    ASSERT_TRUE(engine.ReadUntil("bestmove ", &got, 5000));
    const double ms = MsSince(start);
    EXPECT_LE(ms, 1000) << overhead;
    EXPECT_GE(ms, 1000 - overhead - 100) << overhead;
  }
}

// Scores are in hundredths of the settings file's pawn_value: a knight up,
// the same search counts two and a half times the centipawns with a pawn of
// 80 as with one of 200.
TEST(UciEndToEnd, CentipawnsOfTheSettingsPawn) {
  auto centipawns = [](const char* ini) {
    const std::string out =
        e2e::RunEngine("position fen 4k3/8/8/8/8/8/8/3NK3 w - - 0 1\ngo depth 2\n", nullptr, {"-uci"}, ini);
    const size_t at = out.rfind(" score cp ");
    return at == std::string::npos ? 0 : std::stoi(out.substr(at + 10));
  };
  const int pawn80 = centipawns(nullptr);
  const int pawn200 = centipawns("*pawn_value 200\n");
  ASSERT_GT(pawn200, 0);
  const double ratio = static_cast<double>(pawn80) / pawn200;
  EXPECT_GT(ratio, 2.2) << pawn80 << " " << pawn200;
  EXPECT_LT(ratio, 2.8) << pawn80 << " " << pawn200;
}

}  // namespace
