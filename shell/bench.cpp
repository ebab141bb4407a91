/*
 * Measures the engine by searching a fixed list of positions to a set depth and adding up nodes
 * and search time. RunBenchCommand calls RunBench, which hands each FEN to SearchPosition; that
 * rebuilds the engine state through PrepareFixedEngine, sets up the board with PlaceFenAsGiven and
 * then searches. The work goes through the engine's global state (board, hash keys, history,
 * table, time settings), so the preparation has to come before each placement. The first bad
 * position or nonzero allocation counter ends the run and marks the totals as not ok.
 */
#include "shell/bench.h"

#include <cctype>
#include <sstream>

#include "base/engine_flags.h"
#include "base/io.h"
#include "board/move_tables.h"
#include "board/position.h"
#include "eval/eval_tables.h"
#include "eval/hash_keys.h"
#include "eval/trans_table.h"
#include "search/driver.h"
#include "search/records.h"
#include "shell/command_loop.h"
#include "shell/move_text.h"
#include "shell/time_control.h"

namespace shell {

namespace {

// The node total is summed over this list, so adding, dropping or altering an entry generally
// shifts the signature.
const char* const BenchPositions[] = {
    // Openings.
    "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1",
    "rnbqkbnr/pppp1ppp/8/4p3/4P3/8/PPPP1PPP/RNBQKBNR w KQkq e6 0 2",
    "r1bqkbnr/pppp1ppp/2n5/4p3/4P3/5N2/PPPP1PPP/RNBQKB1R w KQkq - 2 3",
    "rnbqkb1r/pppp1ppp/5n2/4p3/2B1P3/8/PPPP1PPP/RNBQK1NR w KQkq - 2 3",
    "rnbqkbnr/pp1ppppp/8/2p5/4P3/8/PPPP1PPP/RNBQKBNR w KQkq c6 0 2",
    "rnbqkbnr/ppp1pppp/8/3p4/3P4/8/PPP1PPPP/RNBQKBNR w KQkq d6 0 2",
    "rnbqkb1r/pppppppp/5n2/8/2PP4/8/PP2PPPP/RNBQKBNR b KQkq c3 0 2",
    "r1bqkb1r/pppp1ppp/2n2n2/4p3/2B1P3/5N2/PPPP1PPP/RNBQK2R w KQkq - 4 4",
    // Middle games.
    "r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1",
    "r4rk1/1pp1qppp/p1np1n2/2b1p1B1/2B1P1b1/P1NP1N2/1PP1QPPP/R4RK1 w - - 0 10",
    "rnbq1k1r/pp1Pbppp/2p5/8/2B5/8/PPP1NnPP/RNBQK2R w KQ - 1 8",
    "r2q1rk1/ppp2ppp/2n1bn2/2b1p3/3pP3/3P1NPP/PPP1NPB1/R1BQ1RK1 b - - 0 9",
    "2rq1rk1/pb1nbppp/1p2pn2/2pp4/2PP4/1P2PN2/PB1NBPPP/2RQ1RK1 w - - 0 11",
    "3r1rk1/p4ppp/1pq1pn2/2b5/2P5/1P2PN2/PB3PPP/2RQ1RK1 w - - 0 18",
    "r1bqr1k1/pp3pbp/2np1np1/2p1p3/2P1P3/2NP1NP1/PP3PBP/R1BQR1K1 w - - 0 10",
    "2kr3r/ppp2ppp/2n1bq2/2b1p3/4P3/2NP1N2/PPP1BPPP/R2Q1RK1 w - - 0 10",
    "r4rk1/pp1n1ppp/2pbpq2/3p4/2PP4/2NBPQ2/PP3PPP/R4RK1 w - - 0 12",
    "4rrk1/pp1q1ppp/2nbpn2/3p4/3P4/2PBPN2/PP1N1PPP/R2Q1RK1 w - - 0 12",
    "r1bq1rk1/ppp1npbp/3p2p1/3Pp2n/2P1P3/2N1BP2/PP1QN1PP/R3KB1R w KQ - 0 10",
    "r1b2rk1/2q1bppp/p2ppn2/1p6/3BPP2/2N2B2/PPPQ2PP/2KR3R w - - 0 14",
    // Endgames.
    "8/2p5/3p4/KP5r/1R3p1k/8/4P1P1/8 w - - 0 1",
    "8/8/8/4k3/8/8/4P3/4K3 w - - 0 1",
    "8/5k2/8/8/8/8/3R4/4K3 w - - 0 1",
    "8/pp3pkp/6p1/8/8/6P1/PP3PKP/8 w - - 0 1",
    "4k3/8/8/8/8/8/8/R3K2R w KQ - 0 1",
    "8/8/1p6/1P1k4/3P4/3K4/8/8 w - - 0 1",
    "8/8/3k4/8/2B5/8/3K4/7N w - - 0 1",
    // Mates.
    "6k1/5ppp/8/8/8/8/5PPP/3R2K1 w - - 0 1",
    "r1bqkbnr/pppp1ppp/2n5/4p2Q/2B1P3/8/PPPP1PPP/RNB1K1NR w KQkq - 4 4",
    "6k1/5ppp/8/8/8/8/8/4R1K1 w - - 0 1",
};

// The keys every bench search uses.
constexpr long BenchSeed = 20261222;

// Every rejection in PlaceFenAsGiven returns through here, because pieces go onto the board while
// the record is still being read; clearing again keeps a half-built position from being left
// behind. The reason is stored only when the caller passed a string for it.
bool Fail(std::string* error, const std::string& why) {
  if (error != nullptr) *error = why;
  io::StartCapture();
  board::ClearBoard();
  search::ClearHistory();
  io::StopCapture();
  return false;
}

// Upper case gives a white piece and lower case a black one; 0 means the character is no piece
// letter. The digits 0 and 9 also end up here, since the caller takes only 1 to 8 as runs of empty
// squares.
board::PieceCode CodeOf(char c) {
  board::PieceCode colour = std::isupper(static_cast<unsigned char>(c)) ? board::White : board::Black;
  switch (std::tolower(static_cast<unsigned char>(c))) {
    case 'p': return board::Pawn | colour;
    case 'n': return board::Knight | colour;
    case 'b': return board::Bishop | colour;
    case 'r': return board::Rook | colour;
    case 'q': return board::Queen | colour;
    case 'k': return board::King | colour;
    default: return 0;
  }
}

// The best move's text stays empty when the search hands back no move, that is, one whose from
// square is 0.
struct PositionResult {
  uint32_t nodes = 0;
  double seconds = 0;
  int score = 0;
  char best[8] = "";
};

// Searches one position to `depth` with a fresh table of 2^tableBits slots;
// the set-up, which clears the table, is not timed. False for a bad FEN.
bool SearchPosition(const char* fen, int depth, int tableBits, PositionResult& result) {
  // The hash keys must be in place before the FEN is read, because the position's signature is
  // built from them. The start position this leaves behind is cleared again by PlaceFenAsGiven.
  PrepareFixedEngine(BenchSeed, true, tableBits);
  std::string error;
  const bool ok = PlaceFenAsGiven(fen, &error);
  // The search's own output (the recount's empty line, statistics) is not
  // part of the bench's report.
  io::StartCapture();
  if (ok) {
    // The search reads its conditions from globals, so they are set here for each position, and
    // nothing in this function puts the earlier values back. With postThinking off,
    // PrintThinkingLine returns at once.
    engineColor = board::sideToMove;
    forceMode = false;
    postThinking = false;
    moveNowRequested = false;
    moveTime = 33554432;  // no time limit: the depth alone decides
    eval::SetPieceValues();
    board::captureBias = 40;  // as when the engine is to play
    board::Move best;
    int16_t score = 0;
    const double start = search::WallClockSeconds();
    search::SearchBestMove(static_cast<int8_t>(depth), PlanMoveTime(), best, score);
    result.seconds = search::WallClockSeconds() - start;
    result.score = score;
    if (best.from != 0) formatMoveText(best, result.best);
    result.best[7] = '\0';
  }
  // The capture has to end before the message below, or the report of a bad position would be
  // swallowed with the search's output.
  io::StopCapture();
  if (!ok) {
    io::Printf("bench: bad position %s: %s\n", fen, error.c_str());
    return false;
  }
  // This is the full counter, including the credited nodes that the thinking lines subtract, so
  // the two figures can differ for the same search.
  result.nodes = search::counters.nodes;
  return true;
}

}  // namespace

void PrepareFixedEngine(long seed, bool withTable, int tableBits) {
  io::StartCapture();
  if (withTable) {
    // InitTranspositionTable takes no argument; the size reaches it through this global. Without
    // withTable, both the global and the table are left alone and tableBits is ignored.
    requestedTtBits = tableBits;
    eval::InitTranspositionTable();
  }
  eval::InitHashKeysFromSeed(seed);
  board::ClearBoard();
  search::ClearHistory();
  board::BuildMoveTables();
  fillPieceLetters();
  eval::SetPieceValues();
  board::ResetAllocationCounters();
  board::SetupInitialPosition();
  eval::BuildMovePacking();
  io::StopCapture();
}

bool PlaceFenAsGiven(const std::string& fen, std::string* error) {
  using namespace board;
  std::istringstream in(fen);
  std::string placement, side, castling = "-", ep = "-", half = "0", full = "1";
  // Only the first two fields are required. When the text ends early, the later reads leave their
  // strings untouched, so the defaults above stand: no castling rights, no en-passant square,
  // clocks 0 and 1.
  if (!(in >> placement >> side)) return Fail(error, "a FEN needs at least the placement and the side to move");
  in >> castling >> ep >> half >> full;

  io::StartCapture();
  ClearBoard();
  search::ClearHistory();
  io::StopCapture();

  // The record starts at rank 8, and file is the next square to fill, so 9 means a full rank. For
  // "4p3" it goes from 1 to 5, the pawn lands on file 5 and moves it to 6, and the 3 brings it to
  // 9.
  int rank = 8, file = 1;
  int kings[2] = {0, 0};
  for (char c : placement) {
    if (c == '/') {
      if (file != 9) return Fail(error, "a rank of the placement does not have 8 squares");
      --rank;
      file = 1;
      if (rank < 1) return Fail(error, "the placement has more than 8 ranks");
    } else if (c >= '1' && c <= '8') {
      file += c - '0';
      if (file > 9) return Fail(error, "a rank of the placement has more than 8 squares");
    } else {
      PieceCode code = CodeOf(c);
      if (code == 0) return Fail(error, std::string("unknown piece letter '") + c + "'");
      if (file > 8) return Fail(error, "a rank of the placement has more than 8 squares");
      uint8_t colour = code & ColourBit;
      // Tested before PutPiece, so a seventeenth piece of a colour is refused rather than placed.
      if (pieceCount[colour] >= 16) return Fail(error, "more than 16 pieces of one colour");
      if (code & King) ++kings[colour];
      PutPiece(code, MakeSquare(file, rank));
      ++file;
    }
  }
  // No slash follows the last rank, so its length is checked here, together with the number of
  // ranks.
  if (rank != 1 || file != 9) return Fail(error, "the placement does not cover 8 ranks of 8 squares");
  if (kings[White] != 1 || kings[Black] != 1) return Fail(error, "each side needs exactly one king");

  if (side == "w") {
    sideToMove = White;
  } else if (side == "b") {
    sideToMove = Black;
  } else {
    return Fail(error, "the side to move must be w or b");
  }

  uint8_t rights = 0;
  if (castling != "-") {
    for (char c : castling) {
      switch (c) {
        case 'K': rights |= WhiteKingSideRight; break;
        case 'Q': rights |= WhiteQueenSideRight; break;
        case 'k': rights |= BlackKingSideRight; break;
        case 'q': rights |= BlackQueenSideRight; break;
        default: return Fail(error, std::string("unknown castling letter '") + c + "'");
      }
    }
  }
  // The keys are applied from the collected bits, not letter by letter: a repeated letter such as
  // "KK" would otherwise XOR the same key twice and cancel it, leaving the signature out of step
  // with the rights.
  for (uint8_t bit : {WhiteKingSideRight, WhiteQueenSideRight, BlackKingSideRight, BlackQueenSideRight}) {
    if (rights & bit) XorKey(hashSignature[0], eval::CastlingKey(bit));
  }
  castlingRights[0] = rights;

  if (ep != "-") {
    if (ep.size() != 2 || ep[0] < 'a' || ep[0] > 'h' || (ep[1] != '3' && ep[1] != '6')) {
      return Fail(error, "the en-passant square must be on rank 3 or 6");
    }
    // Files count from 1, so "e6" gives file 5 and rank 6. The key depends on the file alone.
    int epFile = ep[0] - 'a' + 1;
    epSquare[0] = MakeSquare(epFile, ep[1] - '0');
    XorKey(hashSignature[0], eval::enPassantHashTable[epFile]);
  }
  for (const std::string* clock : {&half, &full}) {
    for (char c : *clock) {
      if (!std::isdigit(static_cast<unsigned char>(c))) return Fail(error, "the move clocks must be numbers");
    }
  }
  // White to move is the signature's base case; only Black adds a key, so the same placement
  // hashes differently for each side.
  if (sideToMove == Black) XorKey(hashSignature[0], eval::movedHash);
  return true;
}

// On a failure the totals keep what was added so far, so callers must look at ok before using
// them. A position that fails the allocation check has already been added and printed; one with a
// bad FEN has not.
BenchTotals RunBench(int depth, int tableBits) {
  BenchTotals totals;
  int index = 0;
  for (const char* fen : BenchPositions) {
    ++index;
    PositionResult result;
    if (!SearchPosition(fen, depth, tableBits, result)) {
      totals.ok = false;
      break;
    }
    totals.nodes += result.nodes;
    totals.seconds += result.seconds;
    io::Printf("%2d %-60s best %-7s score %6d nodes %10u time_ms %7.0f nps %9.0f\n", index, fen, result.best,
               result.score, result.nodes, result.seconds * 1000,
               result.seconds > 0 ? result.nodes / result.seconds : 0.0);
    // Every move list and line record must be back by the end of a search. NewPathMove and
    // ReleaseRecords keep the second counter, which counts records in use and not those waiting
    // for reuse, so a nonzero value means a line was never released.
    if (board::allocatedMoveLists != 0 || board::allocatedPathMoves != 0) {
      io::Printf("bench: allocation counters %d and %d after position %d\n", board::allocatedMoveLists,
                 board::allocatedPathMoves, index);
      totals.ok = false;
      break;
    }
  }
  // Reached after a failure too, since both early exits only break out of the loop.
  eval::ReleaseTranspositionTable();
  return totals;
}

int RunBenchCommand() {
  const BenchTotals totals = RunBench(BenchDepth, BenchTableBits);
  // A failed run prints no total line, so a reader of the last line cannot take a partial sum for
  // the signature.
  if (!totals.ok) return 1;
  // The rate is total nodes over total time, which weights long searches more than averaging the
  // rates would: 1000 nodes in 1 s and 9000 in 3 s give 2500, not 2000.
  const double rate = totals.seconds > 0 ? totals.nodes / totals.seconds : 0;
  io::Printf("%llu nodes %.0f nps\n", static_cast<unsigned long long>(totals.nodes), rate);
  return 0;
}

}  // namespace shell
