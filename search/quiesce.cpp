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
  CountNode(NodeKind::Leaf);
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

// A quiescence node's work in progress, handed from one step to the next.
struct QuiescenceNode {
  QuiescenceNode(int16_t a, int16_t b, PathMove*& slot, uint32_t base, bool refutationFirst)
      : alpha(a), beta(b), line(slot), childBase(base), haveRefutation(refutationFirst) {}

  int16_t alpha;
  int16_t beta;
  PathMove*& line;
  uint32_t childBase;
  // The slot's first move is the refutation, tried before the list.
  bool haveRefutation;
  // The stand-pat value, then the best score so far; the node's value once a
  // step ends it.
  int16_t best = 0;
  board::Move* list = nullptr;
  uint8_t count = 0;
  MoveSelector selector;
  // Whether the captures' order was settled before the evaluation's end.
  bool orderedEarly = false;
  board::Move refutation{};
};

// Step 1: stand pat or generate. Returns true when the node stands pat, with
// its value in node.best; otherwise the captures are generated, alpha and
// best hold the stand-pat value, and the node is counted.
//
// The captures are generated between the evaluation's two parts when the
// node will most likely not stand pat: in check (no stand-pat value), or
// when the computed score is below beta and only a table entry could lift
// it. The probe then comes later, after work that does not wait for it, and
// this node's slot and its children's are fetched together. When the entry
// does lift the score to beta, the generation is withdrawn. Either way the
// generator is called from one place, where it stays inlined.
inline bool StandPatOrGenerate(QuiescenceNode& node, const eval::TableInfo& info) {
  const bool pathFull = board::PathFull();
  // A node in check that will generate its evasions learns from their count
  // whether it has a legal move; its evaluation does not look for one.
  const bool evasionsFollow = !pathFull && node.beta > -InfiniteScore;
  eval::EvaluationStart start = evasionsFollow ? eval::BeginEvaluationBeforeEvasions() : eval::BeginEvaluation();

  const bool inCheck = board::checkCount != 0;
  const bool generateEarly =
      !pathFull && !start.noLegalMove && (inCheck ? node.beta > -InfiniteScore : start.computed < node.beta);
  if (!generateEarly) {
    node.best = eval::FinishEvaluation(info, start);
    if (node.best >= node.beta || pathFull) {
      node.best = StandPat(node.best, node.line);
      return true;
    }
  }
  board::GenerateCaptures(node.list, node.count);
  // In check, no evasion is no legal move (more checkers than a game allows
  // are reported by the generator and answer as the legal-move test does).
  if (board::checkCount != 0 && board::checkCount <= 2) start.noLegalMove = node.count == 0;
  // Capture lists are short and any of their moves may be the first taken,
  // so every child's slot is asked for at once.
  for (int k = 0; k < node.count; ++k) PrefetchChildSlot(node.childBase, node.list[k]);
  // Without a refutation to try first, the order of the captures is settled
  // before the probe too: it reads neither the table nor the score.
  node.orderedEarly = generateEarly && !node.haveRefutation;
  if (node.orderedEarly) node.selector.Begin(node.list, node.count, MoveSelector::RunnerUp::NotWanted);
  if (generateEarly) {
    node.best = eval::FinishEvaluation(info, start);
    if (node.best >= node.beta) {
      WithdrawCaptures(node.list, node.count);
      node.best = StandPat(node.best, node.line);
      return true;
    }
  }
  if (node.best > node.alpha) node.alpha = node.best;
  if (node.count == 0) {
    node.best = StandPat(node.best, node.line);
    return true;
  }
  CountNode(NodeKind::QuiescenceInterior);
  return false;
}

// Step 2: the refutation, searched before the list; it stays in the line
// only when it does better than standing pat. Returns true on a cut-off,
// with the node's value in node.best.
inline bool RefutationCutsOff(QuiescenceNode& node) {
  if (!node.haveRefutation) {
    ClearSlot(node.line);
    return false;
  }
  node.refutation = node.line->move;
  MakeChildMove(node.refutation);
  const int16_t score = static_cast<int16_t>(-Quiesce(-node.beta, -node.alpha, node.line->next, kUnprobed));
  board::UnmakeMove();
  if (score <= node.best) {
    // No better than standing pat: the refutation leaves the line.
    ClearSlot(node.line);
    return false;
  }
  node.best = score;
  if (score >= node.beta) {
    board::ReleaseMoveList(node.list);
    return true;
  }
  if (score > node.alpha) node.alpha = score;
  return false;
}

// Step 3: the captures best first, without the refutation; a move that
// beats the best score takes the line. (The node search's staged picker
// would add its stage dispatch to every move here, at the nodes that are
// most of the search.)
inline void SearchCaptures(QuiescenceNode& node) {
  if (!node.orderedEarly) node.selector.Begin(node.list, node.count, MoveSelector::RunnerUp::NotWanted);
  board::Move move;
  while (node.selector.Next(move)) {
    const bool isRefutation = node.haveRefutation && board::SameMove(move, node.refutation);
    if (isRefutation) continue;
    PathMove* child = nullptr;
    MakeChildMove(move);
    const int16_t score = static_cast<int16_t>(-Quiesce(-node.beta, -node.alpha, child, kUnprobed));
    board::UnmakeMove();
    if (score <= node.best) {
      FreeLine(child);
      continue;
    }
    node.best = score;
    ClearSlot(node.line);
    node.line = NewPathMove();
    board::formatMoveText(move, node.line->text);
    node.line->move = move;
    node.line->next = child;
    if (score >= node.beta) break;
    if (score > node.alpha) node.alpha = score;
  }
  board::ReleaseMoveList(node.list);
}

}  // namespace

// Fail-soft, in three steps: stand pat on the static evaluation or generate
// the captures and promotions (every evasion in check); the refutation, the
// slot's first move when there is one, found earlier for this position;
// then the captures best first, the refutation not searched twice. At the
// end of the game path no move can be made, so the node stands pat there
// whatever the window.
int16_t Quiesce(int16_t alpha, int16_t beta, PathMove*& line, const eval::TableInfo& info) {
  if (board::ply > counters.deepestPly) counters.deepestPly = board::ply;
  // The refutation is tried first whenever the node does not stand pat; its
  // slot is asked for before the evaluation.
  const uint32_t childBase = ChildSignatureBase();
  const bool haveRefutation = eval::ref && line != nullptr;
  if (haveRefutation) PrefetchChildSlot(childBase, line->move);

  QuiescenceNode node{alpha, beta, line, childBase, haveRefutation};
  if (StandPatOrGenerate(node, info)) return node.best;
  if (RefutationCutsOff(node)) return node.best;
  SearchCaptures(node);
  return node.best;
}

}  // namespace search
