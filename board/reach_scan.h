// Which pieces of one colour could reach a target square: one bit per
// piece-list index, set when the difference table names the piece's kind for
// its offset from the target (an open line is not required, see
// line_table.h), in list order. The check analysis and the attack tests
// used to start from this mask; they now read the kind masks of
// board/occupancy.h, which give the same pieces without a pass over the
// list, and no engine path calls it.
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
// offsets instead of the table: on a line when exactly one offset is 0 or
// both are equal in size, a knight jump when their sizes are 1 and 2, a king
// step when both sizes are at most 1, a pawn capture one rank behind the
// target (seen from the attacker) and one file beside it. Squares and codes
// fit in bytes, so one register holds a colour's sixteen of each. Slots past
// the count hold stale entries and are masked off at the end.
inline uint32_t PiecesReachingBySse2(uint8_t attacker, Square target) {
  const __m128i* rows = reinterpret_cast<const __m128i*>(pieceList[attacker]);
  // An entry is {16-bit square, 8-bit code, padding}: keep the square's low
  // byte and the code, then narrow twice to bytes.
  const __m128i entryBytes = _mm_set1_epi32(0x00FF00FF);
  const __m128i first8 = _mm_packus_epi16(_mm_and_si128(_mm_loadu_si128(rows), entryBytes),
                                          _mm_and_si128(_mm_loadu_si128(rows + 1), entryBytes));
  const __m128i last8 = _mm_packus_epi16(_mm_and_si128(_mm_loadu_si128(rows + 2), entryBytes),
                                         _mm_and_si128(_mm_loadu_si128(rows + 3), entryBytes));
  const __m128i lowByte = _mm_set1_epi16(0x00FF);
  const __m128i squares = _mm_packus_epi16(_mm_and_si128(first8, lowByte), _mm_and_si128(last8, lowByte));
  const __m128i codes = _mm_packus_epi16(_mm_srli_epi16(first8, 8), _mm_srli_epi16(last8, 8));

  const __m128i nibble = _mm_set1_epi8(15);
  const __m128i one = _mm_set1_epi8(1);
  const __m128i targetFile = _mm_set1_epi8(static_cast<char>(target & 15));
  const __m128i targetRank = _mm_set1_epi8(static_cast<char>(target >> 4));
  // A White pawn takes upwards, so it stands one rank below its target.
  const __m128i pawnRank = _mm_set1_epi8(static_cast<char>((target >> 4) + (attacker == White ? -1 : 1)));
  const __m128i file = _mm_and_si128(squares, nibble);
  const __m128i rank = _mm_and_si128(_mm_srli_epi16(squares, 4), nibble);
  const __m128i files = _mm_or_si128(_mm_subs_epu8(file, targetFile), _mm_subs_epu8(targetFile, file));
  const __m128i ranks = _mm_or_si128(_mm_subs_epu8(rank, targetRank), _mm_subs_epu8(targetRank, rank));
  // The target's own square (both offsets 0) is on no line.
  const __m128i sameFile = _mm_cmpeq_epi8(file, targetFile);
  const __m128i straight = _mm_xor_si128(sameFile, _mm_cmpeq_epi8(rank, targetRank));
  const __m128i diagonal = _mm_andnot_si128(sameFile, _mm_cmpeq_epi8(files, ranks));
  const __m128i jump = _mm_and_si128(_mm_cmpeq_epi8(_mm_add_epi8(files, ranks), _mm_set1_epi8(3)),
                                     _mm_cmpeq_epi8(_mm_min_epu8(files, ranks), one));
  const __m128i step = _mm_cmpeq_epi8(_mm_or_si128(files, ranks), one);
  const __m128i pawn = _mm_and_si128(_mm_cmpeq_epi8(rank, pawnRank), _mm_cmpeq_epi8(files, one));
  __m128i kinds = _mm_and_si128(straight, _mm_set1_epi8(Rook | Queen));
  kinds = _mm_or_si128(kinds, _mm_and_si128(diagonal, _mm_set1_epi8(Bishop | Queen)));
  kinds = _mm_or_si128(kinds, _mm_and_si128(jump, _mm_set1_epi8(Knight)));
  kinds = _mm_or_si128(kinds, _mm_and_si128(step, _mm_set1_epi8(King)));
  kinds = _mm_or_si128(kinds, _mm_and_si128(pawn, _mm_set1_epi8(Pawn)));
  const __m128i misses = _mm_cmpeq_epi8(_mm_and_si128(kinds, codes), _mm_setzero_si128());
  const int count = pieceCount[attacker] < 16 ? pieceCount[attacker] : 16;
  const uint32_t inList = (1u << count) - 1;
  return ~static_cast<uint32_t>(_mm_movemask_epi8(misses)) & inList;
}

#endif

// The mask the engine uses: the SSE2 form where the target has it, the
// table otherwise.
__attribute__((always_inline)) inline uint32_t PiecesReaching(uint8_t attacker, Square target) {
#if defined(__SSE2__)
  return PiecesReachingBySse2(attacker, target);
#else
  return PiecesReachingByTable(attacker, target);
#endif
}

}  // namespace board
