// The one position the engine holds and the path of moves that led to it.
//
// Everything here is process-wide state with a single instance: the board with
// its border cells, the per-colour piece lists, king squares and side to move,
// the incremental material and positional totals, and the game path that holds
// one entry per ply for the game's moves and for the current search line.
#pragma once

#include <cstdint>

namespace board {

// ---------------------------------------------------------------------------
// Shared types
// ---------------------------------------------------------------------------

// A square of the 12 x 16 board: file + 16 * rank + 16, file and rank 1..8,
// so a1 = 33 and h8 = 152. 0 means "no square" and is itself a border cell.
using Square = uint16_t;

// Colour bit plus one kind bit; 0 is an empty square, 128 a border cell.
using PieceCode = uint8_t;

// Colour indices: the colour bit of a piece code.
constexpr uint8_t Black = 0;
constexpr uint8_t White = 1;

constexpr PieceCode Empty = 0;
constexpr PieceCode ColourBit = 1;
constexpr PieceCode Pawn = 2;
constexpr PieceCode Knight = 4;
constexpr PieceCode Bishop = 8;
constexpr PieceCode Rook = 16;
constexpr PieceCode Queen = 32;
constexpr PieceCode King = 64;
constexpr PieceCode BorderCode = 128;
constexpr PieceCode KindBits = Pawn | Knight | Bishop | Rook | Queen | King;

// Move flags.
constexpr uint8_t DoublePush = 1;
constexpr uint8_t CastleKingSide = 2;
constexpr uint8_t CastleQueenSide = 4;
constexpr uint8_t EnPassant = 8;      // always together with Capture
constexpr uint8_t Capture = 16;
constexpr uint8_t Promotion = 32;     // together with Capture when it takes

// Castling-rights bits of the game path.
constexpr uint8_t WhiteKingSideRight = 1;
constexpr uint8_t WhiteQueenSideRight = 2;
constexpr uint8_t BlackKingSideRight = 4;
constexpr uint8_t BlackQueenSideRight = 8;

// The board has 192 cells; tables indexed by square have 153 entries (h8 = 152).
constexpr int BoardCells = 192;
constexpr int SquareTableSize = 153;

// The game path holds this many moves; positions are indexed 0..PathCapacity.
constexpr int PathCapacity = 1000;

// Room for the moves of one generation. Legal positions have at most 218
// moves; an edited position can have more, so generators stop adding at this
// bound (the largest count an 8-bit counter holds) instead of writing past it.
constexpr int MoveCapacity = 255;

// en-passant square value meaning "none".
constexpr Square NoEnPassant = 1;

struct Move {
  Square from = 0;
  Square to = 0;
  PieceCode captured = 0;
  PieceCode promotion = 0;
  uint8_t flags = 0;
};

// Two moves are the same move when every field is equal.
inline bool SameMove(const Move& a, const Move& b) {
  return a.from == b.from && a.to == b.to && a.captured == b.captured &&
         a.promotion == b.promotion && a.flags == b.flags;
}

// A 64-bit key or signature, held as two 32-bit words (word 0 is the low one).
struct HashKey {
  uint32_t word[2] = {0, 0};
};

inline bool SameKey(const HashKey& a, const HashKey& b) {
  return a.word[0] == b.word[0] && a.word[1] == b.word[1];
}

inline void XorKey(HashKey& signature, const HashKey& key) {
  signature.word[0] ^= key.word[0];
  signature.word[1] ^= key.word[1];
}

struct PieceEntry {
  Square square;
  PieceCode code;
};

// Square arithmetic.
inline int FileOf(Square s) { return s & 15; }
inline int RankOf(Square s) { return (s >> 4) - 1; }
inline Square MakeSquare(int file, int rank) { return static_cast<Square>(file + 16 * rank + 16); }
constexpr bool IsPlayingSquare(int s) {
  return s >= 33 && s <= 152 && (s & 15) >= 1 && (s & 15) <= 8;
}

// The kind bit that decides for a code: the first set bit of pawn, knight,
// bishop, rook, queen, king. 0 when the code has no kind bit.
inline PieceCode KindOf(PieceCode code) {
  PieceCode kinds = code & KindBits;
  return static_cast<PieceCode>(kinds & -kinds);
}

// The same kind as an index, pawn 0 to king 5, for tables with a row per
// kind; -1 when the code has no kind bit. Usable at compile time.
constexpr int KindIndex(PieceCode code) {
  const unsigned kinds = code & KindBits;
  if (kinds == 0) return -1;
  int index = 0;
  while ((kinds & (2u << index)) == 0) ++index;
  return index;
}

// ---------------------------------------------------------------------------
// Position state and game path
// ---------------------------------------------------------------------------

// The totals a move changes besides the board and the lists sit together in
// one record, so that the search's make can keep a copy of them for its ply
// and the take-back put them back with one copy instead of undoing each
// update. A take-back undoes exactly what its move added (the positional
// totals wrap alike both ways), so the copy holds what undoing would give as
// long as the square tables, piece values and capture bias stay as they were
// between the move and its take-back, which holds within a search.
struct PlyTotals {
  Square lastTo = 0;
  uint8_t sideToMove = White;
  uint8_t pieceCount[2] = {0, 0};
  // In a copy kept for a ply: nonzero when the take-back may restore the
  // copy; 0 when it must undo the move's updates one by one (a move of the
  // game, or a rare form). The live record always holds 1, so that a copy
  // taken of it needs no further store.
  uint8_t restorable = 1;
  Square kingSquare[2] = {0, 0};
  int16_t positionScore[2] = {0, 0};
  int32_t material[2] = {0, 0};
};

// The board, its lists and totals, and the game path live in one object, and
// each part is known by its own name through a reference to its member. In
// a position-independent executable every separate global array costs an
// address computation wherever it is indexed; the members of one object are
// all reached from one base address, which the hot paths compute once.
struct PositionState {
  uint16_t ply = 0;
  uint16_t pathTop = 0;
  PlyTotals totals;
  int32_t captureBias = 1;
  // The squares each colour's pieces stand on, one bit per playing square
  // (board/occupancy.h numbers them); kept with every change of the cells.
  uint64_t colourOccupancy[2] = {0, 0};
  // The squares of each kind's pieces, both colours together, by KindIndex
  // (pawns 0 to kings 5); kept with every change of the cells like the
  // colour masks, so that the attack tests find a kind's pieces of one
  // colour with one AND. Slot 6 takes the cells whose code has no kind bit,
  // which only a corrupted board holds, so that no update lands outside.
  uint64_t kindOccupancy[8] = {};
  PieceCode cells[BoardCells] = {};  // the board: 128 on every border cell
  uint8_t listIndex[SquareTableSize] = {};
  PieceEntry pieceList[2][16] = {};
  // Game path: index p describes the position after p moves.
  Move pathMove[PathCapacity] = {};
  char pathText[PathCapacity][8] = {};
  uint8_t castlingRights[PathCapacity + 1] = {};
  HashKey hashSignature[PathCapacity + 1] = {};
  uint16_t lastIrreversible[PathCapacity + 1] = {};
  Square epSquare[PathCapacity + 1] = {};
  // The totals before pathMove[p], as the search's make found them (see
  // PlyTotals).
  PlyTotals savedTotals[PathCapacity] = {};
};
extern PositionState positionState;

inline constexpr auto& cells = positionState.cells;
inline constexpr auto& pieceList = positionState.pieceList;
inline constexpr auto& pieceCount = positionState.totals.pieceCount;
inline constexpr auto& listIndex = positionState.listIndex;
inline constexpr auto& kingSquare = positionState.totals.kingSquare;
inline constexpr auto& sideToMove = positionState.totals.sideToMove;
inline constexpr auto& material = positionState.totals.material;
inline constexpr auto& positionScore = positionState.totals.positionScore;
inline constexpr auto& captureBias = positionState.captureBias;
inline constexpr auto& colourOccupancy = positionState.colourOccupancy;
inline constexpr auto& kindOccupancy = positionState.kindOccupancy;

inline constexpr auto& pathMove = positionState.pathMove;
inline constexpr auto& pathText = positionState.pathText;
inline constexpr auto& castlingRights = positionState.castlingRights;
inline constexpr auto& hashSignature = positionState.hashSignature;
inline constexpr auto& lastIrreversible = positionState.lastIrreversible;
inline constexpr auto& epSquare = positionState.epSquare;
inline constexpr auto& ply = positionState.ply;
inline constexpr auto& pathTop = positionState.pathTop;
inline constexpr auto& lastTo = positionState.totals.lastTo;
inline constexpr auto& liveTotals = positionState.totals;
inline constexpr auto& savedTotals = positionState.savedTotals;

// True when no further move fits on the path; every caller of MakeMove that
// can reach the end (long games, deep search lines) tests this first.
inline bool PathFull() { return ply >= PathCapacity; }

// ---------------------------------------------------------------------------
// Counters
// ---------------------------------------------------------------------------

// The move lists and line records handed out and not yet released (a leak
// shows as a count left above 0 when a search or game ends), and the
// generations of the current search with the moves they produced, for the
// statistics line.
struct BoardCounters {
  uint16_t allocatedMoveLists = 0;
  uint16_t allocatedPathMoves = 0;
  uint32_t generationCalls = 0;
  uint32_t generatedMoveTotal = 0;
};
extern BoardCounters boardCounters;

inline constexpr auto& allocatedMoveLists = boardCounters.allocatedMoveLists;
inline constexpr auto& allocatedPathMoves = boardCounters.allocatedPathMoves;
inline constexpr auto& generationCalls = boardCounters.generationCalls;
inline constexpr auto& generatedMoveTotal = boardCounters.generatedMoveTotal;

// ---------------------------------------------------------------------------
// Operations
// ---------------------------------------------------------------------------

// Empties the board and resets the game state, White to move. The search's
// history counters are the search's own: whoever starts a new position
// clears them too (ClearHistory in search/records.h).
void ClearBoard();

// Places one piece on an empty playing square; keeps lists, king square,
// material and the signature of the current ply.
void PutPiece(PieceCode code, Square square);

// Places the 32 pieces of the start position and grants all castling rights.
void SetupInitialPosition();

void ResetAllocationCounters();

// Move lists: a block holding the count moves, owned by the caller until it
// is released. Released blocks are kept for reuse rather than returned to
// the heap, so the counters count the lists handed out and not yet released,
// exactly as before. Allocating counts +1 in allocatedMoveLists, releasing
// -1. A failed heap allocation ends the process with
// "ERROR: malloc van ptr mislukt".
Move* AllocateMoveList(const Move* moves, uint8_t count);
void ReleaseMoveList(Move* list);

}  // namespace board
