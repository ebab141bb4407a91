// Which pieces of one colour could reach a target square: one bit per
// piece-list index, set when the difference table names the piece's kind for
// its offset from the target (an open line is not required, see
// line_table.h). The check analysis starts from this mask, so that the
// common case, no piece reaching the king, costs no branch per piece.
#pragma once

#include <cstddef>
#include <cstdint>

#include "board/line_table.h"
#include "board/position.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace board {

// The definition: one table look-up per piece.
inline uint32_t PiecesReachingByTable(uint8_t attacker, Square target) {
  const uint8_t* kinds = lineTable.kinds[attacker] + LineRow(target);
  const PieceEntry* list = pieceList[attacker];
  const int count = pieceCount[attacker] < 16 ? pieceCount[attacker] : 16;
  uint32_t mask = 0;
  for (int i = 0; i < count; ++i) {
    if ((list[i].code & kinds[list[i].square]) != 0) mask |= 1u << i;
  }
  return mask;
}

#if defined(__SSE2__)

// The wide form reads a colour's list as four 16-byte rows.
static_assert(sizeof(PieceEntry) == 4 && offsetof(PieceEntry, square) == 0 && offsetof(PieceEntry, code) == 2,
              "a piece entry is a 16-bit square and its code in 4 bytes");
static_assert(sizeof pieceList[0] == 64, "a colour's list has 16 entries");

// The same for all sixteen list slots at once, from the file and rank
// offsets instead of the table: on a line when one offset is 0 or both are
// equal in size, a knight jump when their sizes multiply to 2, a king step
// when both sizes are at most 1, a pawn capture one rank behind the target
// (seen from the attacker) and one file beside it. Slots past the count hold
// stale entries and are masked off at the end.
inline uint32_t PiecesReachingBySse2(uint8_t attacker, Square target) {
  const __m128i* slots = reinterpret_cast<const __m128i*>(pieceList[attacker]);
  const __m128i e0 = _mm_loadu_si128(slots);
  const __m128i e1 = _mm_loadu_si128(slots + 1);
  const __m128i e2 = _mm_loadu_si128(slots + 2);
  const __m128i e3 = _mm_loadu_si128(slots + 3);
  // An entry is {16-bit square, 8-bit code, padding}: split and narrow to
  // eight 16-bit lanes per register.
  const __m128i low16 = _mm_set1_epi32(0xFFFF);
  const __m128i low8 = _mm_set1_epi32(0xFF);
  const __m128i squaresLow = _mm_packs_epi32(_mm_and_si128(e0, low16), _mm_and_si128(e1, low16));
  const __m128i squaresHigh = _mm_packs_epi32(_mm_and_si128(e2, low16), _mm_and_si128(e3, low16));
  const __m128i codesLow =
      _mm_packs_epi32(_mm_and_si128(_mm_srli_epi32(e0, 16), low8), _mm_and_si128(_mm_srli_epi32(e1, 16), low8));
  const __m128i codesHigh =
      _mm_packs_epi32(_mm_and_si128(_mm_srli_epi32(e2, 16), low8), _mm_and_si128(_mm_srli_epi32(e3, 16), low8));

  const __m128i zero = _mm_setzero_si128();
  const __m128i one = _mm_set1_epi16(1);
  const __m128i targetFile = _mm_set1_epi16(static_cast<int16_t>(target & 15));
  const __m128i targetRank = _mm_set1_epi16(static_cast<int16_t>(target >> 4));
  // A White pawn takes upwards, so it stands one rank below its target.
  const __m128i pawnRank = _mm_set1_epi16(static_cast<int16_t>(attacker == White ? -1 : 1));
  const __m128i fileBits = _mm_set1_epi16(15);
  const __m128i straightKinds = _mm_set1_epi16(Rook | Queen);
  const __m128i diagonalKinds = _mm_set1_epi16(Bishop | Queen);
  const __m128i knightKind = _mm_set1_epi16(Knight);
  const __m128i kingKind = _mm_set1_epi16(King);
  const __m128i pawnKind = _mm_set1_epi16(Pawn);

  // All-ones in a lane whose piece does not reach the target.
  const auto missing = [&](__m128i squares, __m128i codes) {
    const __m128i fileOffset = _mm_sub_epi16(_mm_and_si128(squares, fileBits), targetFile);
    const __m128i rankOffset = _mm_sub_epi16(_mm_srli_epi16(squares, 4), targetRank);
    const __m128i files = _mm_max_epi16(fileOffset, _mm_sub_epi16(zero, fileOffset));
    const __m128i ranks = _mm_max_epi16(rankOffset, _mm_sub_epi16(zero, rankOffset));
    // Exactly one offset 0: a rank or file. Equal sizes with a file offset:
    // a diagonal. The target's own square (both 0) is neither.
    const __m128i sameFile = _mm_cmpeq_epi16(fileOffset, zero);
    const __m128i straight = _mm_xor_si128(sameFile, _mm_cmpeq_epi16(rankOffset, zero));
    const __m128i diagonal = _mm_andnot_si128(sameFile, _mm_cmpeq_epi16(files, ranks));
    const __m128i jump = _mm_cmpeq_epi16(_mm_mullo_epi16(files, ranks), _mm_add_epi16(one, one));
    const __m128i step = _mm_cmpeq_epi16(_mm_or_si128(files, ranks), one);
    const __m128i pawn = _mm_and_si128(_mm_cmpeq_epi16(rankOffset, pawnRank), _mm_cmpeq_epi16(files, one));
    __m128i kinds = _mm_and_si128(straight, straightKinds);
    kinds = _mm_or_si128(kinds, _mm_and_si128(diagonal, diagonalKinds));
    kinds = _mm_or_si128(kinds, _mm_and_si128(jump, knightKind));
    kinds = _mm_or_si128(kinds, _mm_and_si128(step, kingKind));
    kinds = _mm_or_si128(kinds, _mm_and_si128(pawn, pawnKind));
    return _mm_cmpeq_epi16(_mm_and_si128(kinds, codes), zero);
  };
  const __m128i misses = _mm_packs_epi16(missing(squaresLow, codesLow), missing(squaresHigh, codesHigh));
  const int count = pieceCount[attacker] < 16 ? pieceCount[attacker] : 16;
  const uint32_t inList = (1u << count) - 1;
  return ~static_cast<uint32_t>(_mm_movemask_epi8(misses)) & inList;
}

#endif

// The mask the engine uses: the SSE2 form where the target has it, the
// table otherwise. Out of line: the check analysis and the attack test
// share one copy, which measured faster than inlining it into both.
uint32_t PiecesReaching(uint8_t attacker, Square target);

}  // namespace board
