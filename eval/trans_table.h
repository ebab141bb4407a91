// The transposition table: 2^B slots, two levels per index kept together in
// one bucket, five keep methods, ageing; plus the refutation-table switch.
#pragma once

#include <cstdint>

#include "board/position.h"

namespace eval {

enum KeepMethod : int { KeepNew = 0, KeepOld = 1, KeepDeep = 2, KeepBig1 = 3, KeepBigAll = 4 };

// What an entry's value says of the position's true score, as kept in the
// low two bits of the entry's first word. An empty slot has BoundEmpty.
enum Bound : uint8_t {
  BoundEmpty = 0,
  BoundExact = 1,  // the value is the score
  BoundUpper = 2,  // the score is at most the value (no move reached alpha)
  BoundLower = 3,  // the score is at least the value (a move reached beta)
};

// Two slots of one index, side by side (defined with the table's code).
struct Bucket;

// The table's configuration and working state in one object; each setting
// keeps its own name through a reference to its member. The table memory is
// owned here: ResetTranspositionTable releases it before putting the
// defaults back.
struct TableState {
  bool transpo = false;
  bool ref = false;
  bool twoLevelTable = false;
  bool ttValue = false;
  bool ttMove = false;
  bool timeStamp = false;
  bool useFlag = false;
  int32_t nrTtBits = 0;   // after InitTranspositionTable: the number of index bits
  int Keepmethod = KeepNew;
  int32_t ageLimit = 720;
  // See PrefetchSlotOf below.
  uintptr_t prefetchBase = 0;
  uintptr_t prefetchTagBase = 0;
  uint32_t prefetchMask = 0;
  Bucket* table = nullptr;
  // One tag byte per slot, behind the buckets in the same block: 0 for an
  // empty slot, else 128 plus the low 7 bits of the slot's signature word 1.
  // A probe whose tag matches neither of its bucket's tags cannot find its
  // position there, which the tags, 1/16 of the table's size and so mostly
  // in cache, tell without the bucket's fetch from memory.
  uint8_t* tags = nullptr;
  uint64_t tableSlots = 0;   // 2^B slots allocated, in 2^(B-1) buckets
  uint32_t ageMask = 255;    // the age bits an entry's first word has room for
};
extern TableState tableState;

inline constexpr auto& transpo = tableState.transpo;
inline constexpr auto& ref = tableState.ref;
inline constexpr auto& twoLevelTable = tableState.twoLevelTable;
inline constexpr auto& ttValue = tableState.ttValue;
inline constexpr auto& ttMove = tableState.ttMove;
inline constexpr auto& timeStamp = tableState.timeStamp;
inline constexpr auto& useFlag = tableState.useFlag;
inline constexpr auto& nrTtBits = tableState.nrTtBits;
inline constexpr auto& Keepmethod = tableState.Keepmethod;
inline constexpr auto& ageLimit = tableState.ageLimit;

// The largest table width accepted; wider requests are treated as this one.
constexpr int32_t MaxTtBits = 27;
// The fewest index bits with which the signature check still works: the low
// 7 bits of an entry's first word hold its depth and bound kind.
constexpr int32_t MinIndexBits = 7;

// What a probe yields.
struct TableEntry {
  int8_t depth = -1;
  Bound bound = BoundEmpty;
  int16_t value = 0;
  uint32_t nodes = 0;
  board::Move move;
};

// Sets the settings, reports them and creates the empty table from the
// requested size (base::requestedTtBits), releasing an earlier table.
void InitTranspositionTable();

// Releases the table (process end, tests).
void ReleaseTranspositionTable();

// Releases the table and puts every setting back to a fresh process's.
void ResetTranspositionTable();

// Fills the square, move-flags and promotion index tables of move packing.
void BuildMovePacking();

// The address of the first bucket and the mask of the index bits, kept by
// InitTranspositionTable and ReleaseTranspositionTable for the prefetches
// (both 0 without a table).
inline constexpr auto& prefetchBase = tableState.prefetchBase;
inline constexpr auto& prefetchTagBase = tableState.prefetchTagBase;
inline constexpr auto& prefetchMask = tableState.prefetchMask;

// Asks the processor to fetch the bucket of `signature` into the cache.
// The search asks as soon as it knows the signature of a position it is
// about to probe, so that the probe, which follows at nearly every node,
// finds its slot in cache instead of waiting for memory. Changes nothing a
// program can observe.
//
// The address is computed as an integer: without a table it is 0, which a
// prefetch may name harmlessly (it never faults). On x86-64 the instruction
// is written out: GCC 12 silently dropped __builtin_prefetch at the end of
// a move's making.
inline void PrefetchAddress(uintptr_t address) {
#if defined(__x86_64__)
  asm volatile("prefetcht0 (%0)" : : "r"(address));
#else
  __builtin_prefetch(reinterpret_cast<const void*>(address));
#endif
}

// The same from the signature's word 0, the only word the index uses. Both
// levels of an index share one 32-byte bucket inside one cache line, so one
// request covers every slot a probe may read; a second asks for the
// bucket's tags, which most probes read alone.
inline void PrefetchSlotOf(uint32_t signatureWord0) {
  const uintptr_t index = signatureWord0 & prefetchMask;
  PrefetchAddress(prefetchTagBase + index * 2);
  PrefetchAddress(prefetchBase + index * 32);
}

// Probes the current position (hashSignature[ply]); counts ttReads and ttHits.
bool ProbeTable(TableEntry& entry);

// What a probe yields without the move.
struct TableScore {
  int8_t depth = -1;
  Bound bound = BoundEmpty;
  int16_t value = 0;
  uint32_t nodes = 0;
};

// ProbeTable for a caller that needs no move (the evaluation): the same
// slots read, the same counts, the same score fields.
bool ProbeTableScore(TableScore& score);

// Stores the current position's result; counts ttWrites and ttCollisions.
void StoreTable(int depth, Bound bound, int16_t value, const board::Move& move, uint32_t nodes);

// Empties every slot whose entry is older than the age limit.
void SweepStaleEntries();

// Table statistics over the slots in use.
uint32_t CountFilled();
double FillPercentage();
uint32_t ExpectedCollisions(uint32_t stores);

// The number of slots in use: 2^(b+1) with two levels, 2^b without.
uint32_t SlotsInUse();

// Test access to one slot's five words: word 0 with bound, depth and the
// signature bits, words 1 to 3, and the age as word 4 (nullptr when there is
// no table or the index is outside it). Index i below 2^b is the first
// level of index i, i + 2^b its second level.
const uint32_t* SlotWords(uint32_t index);

}  // namespace eval
