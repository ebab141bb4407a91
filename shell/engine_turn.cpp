#include "shell/engine_turn.h"

#include <cstring>

#include "base/io.h"
#include "board/make_move.h"
#include "board/score.h"
#include "eval/eval_tables.h"
#include "search/driver.h"
#include "shell/command_loop.h"
#include "shell/move_text.h"
#include "shell/position_check.h"
#include "shell/settings.h"
#include "shell/time_control.h"

namespace shell {

EngineTurnState engineTurnState;

namespace {

// Material total at or below which a side counts as being in the endgame.
constexpr int32_t EndgameMaterial = 5000;

// The score of a move that mates at once.
constexpr int16_t MateInOneScore = board::MateScore - 1;

void OfferDraw() {
  io::Print("\noffer draw\n");
  if (icsMode) io::Print("tellics say offer draw\n");
}

// Counts a turn towards resignation. Returns true when the engine resigns.
bool ConsiderResigning() {
  if (!settings::use_resign || analyzeMode) return false;
  if (static_cast<int32_t>(lastScore) < -settings::resignThreshold && resignCounter < settings::resign_count) {
    io::Printf("[vordane] score is %d | concede score is -%d\n", lastScore, settings::resignThreshold);
    if (icsMode) {
      io::Printf("tellics whisper [vordane] score is %d | concede score is -%d\n", lastScore,
                 settings::resignThreshold);
    }
    ++resignCounter;
    if (resignCounter == settings::resign_count) {
      io::Print("resign\n");
      if (icsMode) io::Print("tellics say I resign\n");
      return true;
    }
  } else {
    resignCounter = 0;
  }
  return false;
}

// The draw offers of a turn in which the move is sent: one when the game has
// run long without the engine doing better than level, and one (in the life
// of the process) for a futile material balance. At moves 300, 320, ..., 380
// the open offer lapses so that a later turn may offer again.
void ConsiderDrawOffer() {
  if (!settings::use_draw_offer || analyzeMode) return;
  int32_t n = moveCounter;
  if (n >= 240 && lastScore <= 0 && !drawOffered) {
    OfferDraw();
    drawOffered = true;
  } else if (futilePosition && futileOfferCount == 0) {
    io::Print("\n[Vordane] futile position\n");
    OfferDraw();
    futileOfferCount = 1;
  }
  if (n == 300 || n == 320 || n == 340 || n == 360 || n == 380) drawOffered = false;
}

}  // namespace

// The endgame is announced the first time both material totals are at most
// 5000 (never in analysis).
void BeginEngineTurn() {
  if (!eval::endgameReached && !analyzeMode && board::material[board::White] <= EndgameMaterial &&
      board::material[board::Black] <= EndgameMaterial) {
    eval::endgameReached = true;
    io::Print("\n[Vordane] endgame reached\n");
  }
  const eval::MaterialFound found = eval::SurveyMaterial();
  // With a single pawn left its promotion decides the game, so pawns are
  // valued twice as high from now on.
  if (found.onePawnLeft && !pawnValuesDoubled) {
    pawnValuesDoubled = true;
    settings::pawn_value *= 2;
    settings::pawn_value_endgame *= 2;
  }
  if (found.futile) {
    drawOffered = true;
    futilePosition = true;
  }
  eval::SetPieceValues();
}

// Decides what to do with the search's move. A move with from-square 0 means
// the search gave none; the turn ends with force mode on, so that the command
// loop reads input instead of starting the same search again. Otherwise the
// engine may resign or claim a draw (the game ends, the move is not sent), or
// it sends the move with its score and plays it; a mating move is announced
// and leaves the engine in force mode, every other move may bring a draw
// offer first.
bool FinishEngineTurn(const board::Move& best) {
  if (best.from == 0) {
    forceMode = true;
    return false;
  }
  if (ConsiderResigning()) return true;
  if (eval::insufficientMaterial && settings::use_insuf_draw) {
    io::Print("[Vordane] claiming draw (insufficient material)\n");
    io::Print("game is a draw\n");
    return true;
  }

  // The interface is sent the move in coordinate notation; the ICS copy keeps
  // the engine's seven-character text, with the promotion letter in its last
  // slot when the pawn becomes a piece.
  char coordinates[6];
  formatCoordinateMove(best, coordinates);
  io::Printf("move %s\n", coordinates);
  if (icsMode) {
    char text[8];
    formatMoveText(best, text);
    text[7] = '\0';
    if (best.flags & board::Promotion) text[6] = coordinates[4];
    io::Printf("tellics whisper kibitz %s\n", text);
  }

  double shown = lastScore / 100.0;
  io::Printf("\nbest move score = %0.2f\n", shown);
  if (icsMode) io::Printf("tellics whisper kibitz best move score = %0.2f\n", shown);

  const bool mates = lastScore == MateInOneScore;
  if (mates) {
    // The game is over: the engine waits in force mode, with the mating move
    // on its board like the interface's, so that a take-back there takes
    // back the same moves here.
    io::Print("\ncomputer mates\n");
    engineColor = board::Black;
    forceMode = true;
  } else {
    ConsiderDrawOffer();
  }

  board::MakeMove(best);
  return false;
}

void StopPlayingWithoutMove(search::SearchEnd end) {
  if (end != search::SearchEnd::NoLegalMove && end != search::SearchEnd::PathFull) return;
  engineColor = board::Black;
  forceMode = true;
  if (end == search::SearchEnd::NoLegalMove) moveNowRequested = true;
}

// One engine turn: announcement and survey, the search with the depth limit
// (analysis's while analysis lasts), then the decisions of FinishEngineTurn
// (none when the waiting input ends the game). On a full game path the engine
// cannot play a move: it says so, claims nothing and goes into force mode so
// that the command loop waits for input (undo can make room again).
bool engineTurn() {
  if (RefuseWhileIllegal()) return false;
  if (board::PathFull()) {
    io::Print("Error (game too long): no room for another move\n");
    forceMode = true;
    return false;
  }
  BeginEngineTurn();
  engineColor = board::sideToMove;
  board::Move best;
  const int8_t depth = analyzeMode ? AnalysisDepth : searchDepth;
  StopPlayingWithoutMove(search::SearchBestMove(depth, PlanMoveTime(), best, lastScore));
  if (search::GameEndWaits()) {
    // The interface has said quit or given the result, or has gone: the
    // command loop reads what waits next, so the move is not sent (not even
    // one the search found before it looked). Force mode keeps the loop from
    // searching again before it reads.
    forceMode = true;
    return false;
  }
  return FinishEngineTurn(best);
}

}  // namespace shell
