#include "search/quiesce.h"

#include "board/captures.h"
#include "board/make_move.h"
#include "board/move_text.h"
#include "eval/trans_table.h"
#include "search/child_prefetch.h"
#include "search/ordering.h"

namespace search {

namespace {

// Children of a quiescence node have not been probed by anyone.
const eval::TableInfo kUnprobed{};

// Ends a node that stands pat: one leaf, and the slot's line is dropped
// because the line ends where a side stands pat.
inline int16_t StandPat(int16_t stand, PathMove*& line) {
  ++counters.leafNodes;
  ++counters.nodes;
  ClearSlot(line);
  return stand;
}

// Takes back a generation made before the node turned out to stand pat: the
// list is released and the generator's two counters lose the call, so they
// read as if it had never been made.
inline void WithdrawCaptures(board::Move* list, uint8_t count) {
  if (count != 0) board::ReleaseMoveList(list);
  --board::generationCalls;
  board::generatedMoveTotal -= count;
}

}  // namespace

// Stand pat on the static evaluation, otherwise try the captures and
// promotions (every evasion in check) best first, fail-soft. The slot's first
// move, when there is one, is the refutation found earlier for this position
// and is tried before the list; it is never searched twice. At the end of the
// game path no move can be made, so the node stands pat there whatever the
// window.
int16_t Quiesce(int16_t alpha, int16_t beta, PathMove*& line, const eval::TableInfo& info) {
  if (board::ply > counters.deepestPly) counters.deepestPly = board::ply;
  // The refutation is tried first whenever the node does not stand pat; its
  // slot is asked for before the evaluation.
  const uint32_t childBase = ChildSignatureBase();
  if (eval::ref && line != nullptr) PrefetchChildSlot(childBase, line->move);
  const bool pathFull = board::PathFull();
  // A node in check that will generate its evasions learns from their count
  // whether it has a legal move; its evaluation does not look for one.
  const bool evasionsFollow = !pathFull && beta > -InfiniteScore;
  eval::EvaluationStart start = evasionsFollow ? eval::BeginEvaluationBeforeEvasions() : eval::BeginEvaluation();

  // The captures are generated between the evaluation's two parts when the
  // node will most likely not stand pat: in check (no stand-pat value), or
  // when the computed score is below beta and only a table entry could lift
  // it. The probe then comes later, after work that does not wait for it,
  // and this node's slot and its children's are fetched together. When the
  // entry does lift the score to beta, the generation is withdrawn. Either
  // way the generator is called from one place, where it stays inlined.
  const bool early = !pathFull && !start.noLegalMove &&
                     (board::checkCount != 0 ? beta > -InfiniteScore : start.computed < beta);
  int16_t stand = 0;
  if (!early) {
    stand = eval::FinishEvaluation(info, start);
    if (stand >= beta || pathFull) return StandPat(stand, line);
  }
  board::Move* list = nullptr;
  uint8_t count = 0;
  board::GenerateCaptures(list, count);
  // In check, no evasion is no legal move (more checkers than a game allows
  // are reported by the generator and answer as the legal-move test does).
  if (board::checkCount != 0 && board::checkCount <= 2) start.noLegalMove = count == 0;
  // Capture lists are short and any of their moves may be the first taken,
  // so every child's slot is asked for at once.
  for (int k = 0; k < count; ++k) PrefetchChildSlot(childBase, list[k]);
  // Without a refutation to try first, the order of the captures is settled
  // before the probe too: it reads neither the table nor the score.
  const bool haveRefutation = eval::ref && line != nullptr;
  MoveSelector selector;
  if (early && !haveRefutation) selector.Begin(list, count, MoveSelector::RunnerUp::NotWanted);
  if (early) {
    stand = eval::FinishEvaluation(info, start);
    if (stand >= beta) {
      WithdrawCaptures(list, count);
      return StandPat(stand, line);
    }
  }
  if (stand > alpha) alpha = stand;
  int16_t best = stand;
  if (count == 0) return StandPat(stand, line);
  ++counters.interiorNodes;
  ++counters.quiesNodes;
  ++counters.nodes;

  board::Move refutation;
  if (haveRefutation) {
    refutation = line->move;
    MakeChildMove(refutation);
    const int16_t score = static_cast<int16_t>(-Quiesce(-beta, -alpha, line->next, kUnprobed));
    board::UnmakeMove();
    if (score > stand) {
      if (score >= beta) {
        board::ReleaseMoveList(list);
        return score;
      }
      if (score > alpha) alpha = score;
      best = score;
    } else {
      // No better than standing pat: the refutation leaves the line.
      ClearSlot(line);
    }
  } else {
    ClearSlot(line);
  }

  // Then the captures best first, without the refutation. (The node
  // search's staged picker would add its stage dispatch to every move here,
  // at the nodes that are most of the search.)
  if (!(early && !haveRefutation)) selector.Begin(list, count, MoveSelector::RunnerUp::NotWanted);
  board::Move move;
  while (selector.Next(move)) {
    if (!(haveRefutation && board::SameMove(move, refutation))) {
      PathMove* child = nullptr;
      MakeChildMove(move);
      const int16_t score = static_cast<int16_t>(-Quiesce(-beta, -alpha, child, kUnprobed));
      board::UnmakeMove();
      if (score > best) {
        best = score;
        ClearSlot(line);
        line = NewPathMove();
        board::formatMoveText(move, line->text);
        line->move = move;
        line->next = child;
        if (score >= beta) break;
        if (score > alpha) alpha = score;
      } else {
        FreeLine(child);
      }
    }
  }

  board::ReleaseMoveList(list);
  return best;
}

}  // namespace search
