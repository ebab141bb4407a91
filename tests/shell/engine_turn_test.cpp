// The engine turn's decisions after the search: resignation, draw offers, the
// insufficient-material claim, the mate announcement, the move line, and the
// endgame announcement before the search. The decisions are driven with a
// chosen score instead of a real search, so each rule is seen on its own.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/io.h"
#include "board/make_move.h"
#include "board/movegen.h"
#include "board/position.h"
#include "eval/eval_tables.h"
#include "shell/command_loop.h"
#include "shell/engine_turn.h"
#include "shell/settings.h"
#include "tools/fen.h"

namespace {

board::Move FindMove(const std::string& coordinates) { return devtools::FindLegalMove(coordinates); }

class EngineTurnTest : public ::testing::Test {
 protected:
  void SetUp() override {
    devtools::PrepareEngine();
    settings::RestoreBuiltInSettings();
    shell::engineColor = board::White;
    shell::forceMode = false;
    shell::analyzeMode = false;
    shell::icsMode = false;
    shell::moveCounter = 0;
    shell::lastScore = 0;
    shell::resignCounter = 0;
    shell::drawOffered = false;
    shell::futilePosition = false;
    shell::futileOfferCount = 0;
    eval::phaseState = {};
    e2e4 = FindMove("e2e4");
    ASSERT_NE(e2e4.from, 0) << "move generation is not available";
  }

  void TearDown() override { eval::phaseState = {}; }

  // Runs the decisions of one turn with `score` as the search's result and
  // the pawn move e2-e4 as its move; the move, when played, is taken back so
  // that every turn starts from the same position.
  std::string Turn(int16_t score, bool* ended = nullptr) {
    shell::lastScore = score;
    uint16_t before = board::ply;
    io::StartCapture();
    bool gameEnded = shell::FinishEngineTurn(e2e4);
    std::string out = io::StopCapture();
    if (board::ply > before) board::UnmakeMove();
    if (ended != nullptr) *ended = gameEnded;
    return out;
  }

  static bool Contains(const std::string& text, const std::string& part) {
    return text.find(part) != std::string::npos;
  }

  board::Move e2e4;
};

TEST_F(EngineTurnTest, SendsTheMoveWithItsScoreAndPlaysIt) {
  shell::lastScore = 125;
  io::StartCapture();
  EXPECT_FALSE(shell::FinishEngineTurn(e2e4));
  EXPECT_EQ(io::StopCapture(), "move e2e4\n\nbest move score = 1.25\n");
  EXPECT_EQ(board::ply, 1);
  EXPECT_EQ(board::sideToMove, board::Black);
}

TEST_F(EngineTurnTest, IcsModeDoublesTheMoveAndScoreLines) {
  shell::icsMode = true;
  EXPECT_EQ(Turn(-50),
            "move e2e4\ntellics whisper kibitz  e2-e4 \n\nbest move score = -0.50\n"
            "tellics whisper kibitz best move score = -0.50\n");
}

// Three consecutive turns below the threshold resign on the third; a turn at
// exactly the threshold, or better, starts the count again.
TEST_F(EngineTurnTest, ResignsAfterTheSetNumberOfLosingTurns) {
  struct Case {
    const char* name;
    std::vector<int16_t> scores;
    int resignsAt;  // index of the resigning turn, -1 for none
  };
  const Case cases[] = {
      {"three below", {-901, -950, -3000}, 2},
      {"reset by exactly -900", {-901, -901, -900, -901, -901}, -1},
      {"reset by a better score", {-901, -901, 10, -901, -901, -901}, 5},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    settings::use_resign = true;
    shell::resignCounter = 0;
    int resigned = -1;
    for (size_t i = 0; i < c.scores.size(); ++i) {
      bool ended = false;
      std::string out = Turn(c.scores[i], &ended);
      bool below = c.scores[i] < -900;
      if (below) {
        EXPECT_TRUE(Contains(out, "[vordane] score is " + std::to_string(c.scores[i]) +
                                      " | concede score is -900\n"))
            << out;
      } else {
        EXPECT_FALSE(Contains(out, "score is")) << out;
      }
      if (ended) {
        resigned = static_cast<int>(i);
        EXPECT_TRUE(Contains(out, "resign\n"));
        EXPECT_FALSE(Contains(out, "move ")) << "a resigning engine sends no move";
        break;
      }
      EXPECT_TRUE(Contains(out, "move e2e4\n"));
    }
    EXPECT_EQ(resigned, c.resignsAt);
  }
}

TEST_F(EngineTurnTest, ResignationInIcsModeIsAnnouncedToTheServer) {
  settings::use_resign = true;
  settings::resign_count = 1;
  shell::icsMode = true;
  bool ended = false;
  EXPECT_EQ(Turn(-1000, &ended),
            "[vordane] score is -1000 | concede score is -900\n"
            "tellics whisper [vordane] score is -1000 | concede score is -900\n"
            "resign\ntellics say I resign\n");
  EXPECT_TRUE(ended);
}

TEST_F(EngineTurnTest, NeverResignsWhenOffOrWithACountOfZeroOrInAnalysis) {
  struct Case {
    const char* name;
    bool useResign;
    int32_t count;
    bool analyze;
  };
  const Case cases[] = {
      {"resign_count 0", true, 0, false},
      {"use_resign off", false, 3, false},
      {"analysis", true, 3, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    settings::use_resign = c.useResign;
    settings::resign_count = c.count;
    shell::analyzeMode = c.analyze;
    shell::resignCounter = 0;
    for (int i = 0; i < 5; ++i) {
      bool ended = true;
      std::string out = Turn(-5000, &ended);
      EXPECT_FALSE(ended);
      EXPECT_FALSE(Contains(out, "score is")) << out;
      EXPECT_TRUE(Contains(out, "move e2e4\n"));
    }
  }
}

// One turn for every move count from 0 to 500 with a level score: the offer
// comes at 240 and again each time the open offer lapses (300, 320, ..., 380),
// never after 381.
TEST_F(EngineTurnTest, DrawOffersFollowTheMoveCountSchedule) {
  settings::use_draw_offer = true;
  std::vector<int> offers;
  for (int n = 0; n <= 500; ++n) {
    shell::moveCounter = n;
    std::string out = Turn(0);
    if (Contains(out, "\noffer draw\n")) offers.push_back(n);
  }
  EXPECT_EQ(offers, (std::vector<int>{240, 301, 321, 341, 361, 381}));
}

TEST_F(EngineTurnTest, NoScheduledOfferWithAPositiveScoreOrInAnalysisOrWhenOff) {
  struct Case {
    const char* name;
    bool useOffer;
    bool analyze;
    int16_t score;
  };
  const Case cases[] = {
      {"winning", true, false, 1},
      {"analysis", true, true, -10},
      {"use_draw_offer off", false, false, -10},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    settings::use_draw_offer = c.useOffer;
    shell::analyzeMode = c.analyze;
    shell::drawOffered = false;
    shell::moveCounter = 240;
    EXPECT_FALSE(Contains(Turn(c.score), "offer draw"));
    EXPECT_FALSE(shell::drawOffered);
  }
}

TEST_F(EngineTurnTest, FutilePositionIsOfferedOncePerProcess) {
  settings::use_draw_offer = true;
  shell::futilePosition = true;
  shell::moveCounter = 20;
  EXPECT_EQ(Turn(50), "move e2e4\n\nbest move score = 0.50\n\n[Vordane] futile position\n\noffer draw\n");
  EXPECT_EQ(shell::futileOfferCount, 1);
  EXPECT_FALSE(Contains(Turn(50), "offer draw"));
  EXPECT_FALSE(Contains(Turn(-50), "offer draw"));
}

TEST_F(EngineTurnTest, ScheduledOfferTakesPrecedenceOverTheFutileOne) {
  settings::use_draw_offer = true;
  shell::futilePosition = true;
  shell::icsMode = true;
  shell::moveCounter = 250;
  std::string out = Turn(0);
  EXPECT_TRUE(Contains(out, "\noffer draw\ntellics say offer draw\n"));
  EXPECT_FALSE(Contains(out, "futile"));
  EXPECT_EQ(shell::futileOfferCount, 0);
  // With the scheduled offer still open, the futile one comes next turn.
  EXPECT_TRUE(Contains(Turn(0), "[Vordane] futile position"));
}

TEST_F(EngineTurnTest, MateIsAnnouncedAndTheMoveIsPlayed) {
  shell::lastScore = 9999;
  io::StartCapture();
  EXPECT_FALSE(shell::FinishEngineTurn(e2e4));
  EXPECT_EQ(io::StopCapture(), "move e2e4\n\nbest move score = 99.99\n\ncomputer mates\n");
  EXPECT_EQ(board::ply, 1);
  EXPECT_EQ(board::cells[board::MakeSquare(5, 4)], board::Pawn | board::White);
  EXPECT_TRUE(shell::forceMode);
  EXPECT_EQ(shell::engineColor, board::Black);
}

TEST_F(EngineTurnTest, InsufficientMaterialClaimEndsTheGameEvenInAnalysis) {
  for (bool analyze : {false, true}) {
    SCOPED_TRACE(analyze ? "analysis" : "play");
    shell::analyzeMode = analyze;
    settings::use_insuf_draw = true;
    eval::insufficientMaterial = true;
    bool ended = false;
    EXPECT_EQ(Turn(0, &ended), "[Vordane] claiming draw (insufficient material)\ngame is a draw\n");
    EXPECT_TRUE(ended);
    EXPECT_EQ(board::ply, 0);
  }
}

TEST_F(EngineTurnTest, InsufficientMaterialWithoutTheSettingPlaysOn) {
  eval::insufficientMaterial = true;
  settings::use_insuf_draw = false;
  bool ended = true;
  EXPECT_EQ(Turn(0, &ended), "move e2e4\n\nbest move score = 0.00\n");
  EXPECT_FALSE(ended);
}

TEST_F(EngineTurnTest, ResignationIsDecidedBeforeTheDrawClaim) {
  settings::use_resign = true;
  settings::resign_count = 1;
  settings::use_insuf_draw = true;
  eval::insufficientMaterial = true;
  bool ended = false;
  std::string out = Turn(-2000, &ended);
  EXPECT_TRUE(ended);
  EXPECT_TRUE(Contains(out, "resign\n"));
  EXPECT_FALSE(Contains(out, "claiming draw"));
}

// A search without a move (a depth limit of 0, or mate and stalemate at the
// root) must leave force mode on, or the command loop would start the same
// search again at once and never read input.
TEST_F(EngineTurnTest, NoMoveFromTheSearchLeavesForceModeOn) {
  shell::forceMode = false;
  io::StartCapture();
  EXPECT_FALSE(shell::FinishEngineTurn(board::Move{}));
  EXPECT_EQ(io::StopCapture(), "");
  EXPECT_TRUE(shell::forceMode);
  EXPECT_EQ(board::ply, 0);
}

// The move line is in coordinate notation with the promotion letter; the ICS
// copy keeps the seven-character text with the letter in its last slot, and
// the game path the plain text.
TEST_F(EngineTurnTest, PromotionLetterAppearsInTheMoveLineOnly) {
  const struct {
    const char* coordinates;
    const char* line;
    const char* kibitz;
  } cases[] = {
      {"a7a8q", "move a7a8q\n", " a7-a8q\n"},
      {"a7a8n", "move a7a8n\n", " a7-a8n\n"},
      {"a7a8r", "move a7a8r\n", " a7-a8r\n"},
      {"a7a8b", "move a7a8b\n", " a7-a8b\n"},
      {"a7b8q", "move a7b8q\n", " a7xb8q\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.coordinates);
    ASSERT_TRUE(devtools::SetupFen("1n2k3/P7/8/8/8/8/8/4K3 w - - 0 1"));
    board::Move promotion = FindMove(c.coordinates);
    ASSERT_NE(promotion.from, 0);
    shell::icsMode = true;
    shell::lastScore = 300;
    io::StartCapture();
    shell::FinishEngineTurn(promotion);
    std::string out = io::StopCapture();
    EXPECT_EQ(out.substr(0, out.find('\n') + 1), c.line);
    EXPECT_TRUE(Contains(out, std::string("tellics whisper kibitz ") + c.kibitz)) << out;
    ASSERT_EQ(board::ply, 1);
    // The game path keeps the plain move text.
    EXPECT_EQ(board::pathText[0][6], ' ');
  }
}

TEST_F(EngineTurnTest, EndgameIsAnnouncedOnceBeforeTheSurvey) {
  ASSERT_TRUE(devtools::SetupFen("4k3/8/8/8/8/8/8/R3K3 w - - 0 1"));
  ASSERT_LE(board::material[board::White], 5000);
  io::StartCapture();
  shell::BeginEngineTurn();
  shell::BeginEngineTurn();
  std::string out = io::StopCapture();
  EXPECT_TRUE(eval::endgameReached);
  size_t first = out.find("\n[Vordane] endgame reached\n");
  ASSERT_NE(first, std::string::npos) << out;
  EXPECT_EQ(out.find("endgame reached", first + 20), std::string::npos) << "announced twice";
}

// The turn acts on the survey: a lone pawn doubles the pawn settings once for
// the life of the process (a later game starts with the doubled value until
// the settings file sets it again), and the piece values follow.
TEST_F(EngineTurnTest, ALonePawnDoublesThePawnSettingsOnce) {
  ASSERT_TRUE(devtools::SetupFen("4k3/8/8/8/8/8/4P3/4K3 w - - 0 1"));
  io::StartCapture();
  shell::BeginEngineTurn();
  EXPECT_TRUE(shell::pawnValuesDoubled);
  EXPECT_EQ(settings::pawn_value, 160);
  EXPECT_EQ(settings::pawn_value_endgame, 160);
  EXPECT_EQ(eval::pieceValue[board::Pawn | board::White], 160);
  EXPECT_EQ(eval::pieceValue[board::Pawn], 160);
  shell::BeginEngineTurn();
  io::StopCapture();
  EXPECT_EQ(settings::pawn_value, 160) << "doubled once";
  eval::SetPieceValues();
  EXPECT_EQ(eval::pieceValue[board::Pawn], 160);

  shell::engineTurnState = {};
  settings::RestoreBuiltInSettings();
  ASSERT_TRUE(devtools::SetupFen("4k3/8/8/8/8/8/3PP3/4K3 w - - 0 1"));
  io::StartCapture();
  shell::BeginEngineTurn();
  io::StopCapture();
  EXPECT_FALSE(shell::pawnValuesDoubled);
  EXPECT_EQ(settings::pawn_value, 80);
  eval::SetPieceValues();
}

// A futile balance (here two knights against a bare king) raises both draw
// flags; a winnable one raises neither.
TEST_F(EngineTurnTest, AFutileBalanceRaisesTheDrawFlags) {
  const struct {
    const char* fen;
    bool futile;
  } cases[] = {
      {"4k3/8/8/8/8/8/8/1N2K1N1 w - - 0 1", true},
      {"4k3/8/8/8/8/8/8/1B2K1N1 w - - 0 1", false},
  };
  for (const auto& c : cases) {
    shell::engineTurnState = {};
    ASSERT_TRUE(devtools::SetupFen(c.fen));
    io::StartCapture();
    shell::BeginEngineTurn();
    io::StopCapture();
    EXPECT_EQ(shell::futilePosition, c.futile) << c.fen;
    EXPECT_EQ(shell::drawOffered, c.futile) << c.fen;
  }
}

TEST_F(EngineTurnTest, NoEndgameAnnouncementInAnalysisOrWithMaterialLeft) {
  io::StartCapture();
  shell::BeginEngineTurn();  // the start position: far from the endgame
  ASSERT_TRUE(devtools::SetupFen("4k3/8/8/8/8/8/8/4K3 w - - 0 1"));
  shell::analyzeMode = true;
  shell::BeginEngineTurn();
  std::string out = io::StopCapture();
  EXPECT_FALSE(Contains(out, "endgame reached"));
  EXPECT_FALSE(eval::endgameReached);
}

// A game whose path is full leaves no room for the engine's move: it says so,
// claims nothing and waits for input in force mode.
TEST_F(EngineTurnTest, FullPathStopsTheEngineInsteadOfMoving) {
  uint16_t saved = board::ply;
  board::ply = board::PathCapacity;
  io::StartCapture();
  bool ended = shell::engineTurn();
  std::string out = io::StopCapture();
  board::ply = saved;
  EXPECT_FALSE(ended);
  EXPECT_EQ(out, "Error (game too long): no room for another move\n");
  EXPECT_TRUE(shell::forceMode);
}

// The search reports how it ended; the turn acts on it. Only a search with no
// move to give (no legal move, no room on the path) stops the engine, and
// only a mate or stalemate makes the next search start stopped.
TEST_F(EngineTurnTest, ASearchWithoutAMoveStopsTheEngine) {
  struct Case {
    search::SearchEnd end;
    bool stops;
    bool nextSearchStopped;
  };
  const Case cases[] = {
      {search::SearchEnd::Move, false, false},
      {search::SearchEnd::QuiescenceOnly, false, false},
      {search::SearchEnd::NoLegalMove, true, true},
      {search::SearchEnd::PathFull, true, false},
  };
  for (const Case& c : cases) {
    shell::engineColor = board::White;
    shell::forceMode = false;
    shell::moveNowRequested = false;
    shell::StopPlayingWithoutMove(c.end);
    EXPECT_EQ(shell::forceMode, c.stops) << static_cast<int>(c.end);
    EXPECT_EQ(shell::engineColor, c.stops ? board::Black : board::White) << static_cast<int>(c.end);
    EXPECT_EQ(shell::moveNowRequested, c.nextSearchStopped) << static_cast<int>(c.end);
  }
}

// A turn of the engine as White in a mated position: the search announces
// the mate, and the engine then waits in force mode as Black, with the next
// search stopped.
TEST_F(EngineTurnTest, ATurnWithoutALegalMoveLeavesTheEngineWaiting) {
  std::string error;
  ASSERT_TRUE(devtools::SetupFen("6k1/8/8/8/8/8/5PPP/r5K1 w - - 0 1", &error)) << error;
  shell::moveNowRequested = false;
  const int8_t savedDepth = shell::searchDepth;
  shell::searchDepth = 4;
  io::StartCapture();
  const bool ended = shell::engineTurn();
  const std::string out = io::StopCapture();
  EXPECT_FALSE(ended);
  EXPECT_TRUE(Contains(out, "[Vordane] Mate\ncomputer mates\n")) << out;
  EXPECT_FALSE(Contains(out, "move ")) << out;
  EXPECT_TRUE(shell::forceMode);
  EXPECT_EQ(shell::engineColor, board::Black);
  EXPECT_TRUE(shell::moveNowRequested);
  shell::moveNowRequested = false;
  shell::searchDepth = savedDepth;
}

}  // namespace
