// The machine's tricks in one place: bit scans, and whole words read from
// and written to memory in their stored layout (a move record, a signature,
// eight bytes of a board row or a move text). Each conversion checks the
// layout it relies on.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

#include "board/position.h"

namespace board {

static_assert(__BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__, "words are read and written little-endian");

// The index of the lowest set bit; `bits` must not be 0.
constexpr int LowestBit(uint64_t bits) { return __builtin_ctzll(bits); }
constexpr int LowestBit32(uint32_t bits) { return __builtin_ctz(bits); }

// The number of clear bits above the highest set bit, and the index of that
// bit; `bits` must not be 0.
constexpr int LeadingZeros(uint64_t bits) { return __builtin_clzll(bits); }
constexpr int HighestBit(uint64_t bits) { return 63 - __builtin_clzll(bits); }

// Eight bytes of memory as one word, the first byte lowest, and back.
inline uint64_t ReadWord(const void* bytes) {
  uint64_t word;
  std::memcpy(&word, bytes, sizeof word);
  return word;
}
inline void WriteWord(void* bytes, uint64_t word) { std::memcpy(bytes, &word, sizeof word); }

// A move record as one 64-bit word in the record's memory layout: from in
// bits 0-15, to in 16-31, the victim in 32-39, the promotion piece in 40-47,
// the flags in 48-55; the byte after the flags is padding. Writing a word
// writes the padding too (as whatever the word holds there).
static_assert(sizeof(Move) == 8 && offsetof(Move, to) == 2 && offsetof(Move, captured) == 4 &&
                  offsetof(Move, promotion) == 5 && offsetof(Move, flags) == 6,
              "a move's word follows the record's layout");
inline uint64_t MoveWord(const Move& move) { return ReadWord(&move); }
inline void StoreMoveWord(Move& move, uint64_t word) { WriteWord(static_cast<void*>(&move), word); }

// A signature's two 32-bit words as one 64-bit value, so that one XOR
// updates both.
static_assert(sizeof(HashKey) == sizeof(uint64_t), "a signature is two 32-bit words and nothing else");
inline uint64_t KeyWord(const HashKey& key) { return ReadWord(&key); }
inline void StoreKeyWord(HashKey& key, uint64_t word) { WriteWord(static_cast<void*>(&key), word); }

}  // namespace board
