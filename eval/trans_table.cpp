#include "eval/trans_table.h"

#include <cmath>
#include <cstdlib>
#include <cstring>

#include <sys/mman.h>

#include "base/engine_flags.h"
#include "base/io.h"
#include "base/settings_values.h"
#include "board/score.h"

namespace eval {

TableState tableState;

namespace {

// One slot, four 32-bit words. The entry's fields, bit by bit:
//
//   word 0   bits 0-1    bound kind (BoundEmpty: the slot is empty)
//            bits 2-6    depth, 0..31
//            bits 7-14   age: the low bits of the storing search's startPly
//            bits b-31   signature word 0 above the b index bits, which the
//                        slot's place implies
//   word 1               signature word 1
//   word 2   bits 0-14   stored value + 16000 (see ToStored)
//            bits 15-31  the packed move (see PackMove)
//   word 3               nodes searched below the position
//
// The age needs the bits 7-14 below the index bits, which every table of
// 2^16 slots or more has (no size switch gives fewer); a narrower table keeps
// only the age bits below its index width (ageMask). The report's five-word
// entry keeps the age in a word of its own.
struct Slot {
  uint32_t word[4];
};
static_assert(sizeof(Slot) == 16, "a table slot is four 32-bit words");

constexpr uint32_t BoundMask = 3;
constexpr int DepthShift = 2;
constexpr uint32_t DepthMask = 31;
constexpr int AgeShift = 7;
constexpr uint32_t ValueMask = 0x7FFF;
constexpr int ValueBias = 16000;
constexpr int MoveShift = 15;

// The packed move, from bit 15 of word 2: flags index (3 bits), promotion
// index (2), to-square index (6), from-square index (6).
constexpr int FlagsShift = 0, PromotionShift = 3, ToShift = 5, FromShift = 11;
constexpr uint32_t FlagsMask = 7, PromotionMask = 3, SquareMask = 63;

// A slot's fields unpacked. signatureHigh is signature word 0 with the index
// bits cleared; value is in the stored form (ToStored).
struct SlotFields {
  Bound bound = BoundEmpty;
  uint32_t depth = 0;
  uint32_t age = 0;
  uint32_t signatureHigh = 0;
  uint32_t signatureWord1 = 0;
  int value = 0;
  uint32_t move = 0;
  uint32_t nodes = 0;
};

}  // namespace

// The two levels of one index side by side: a probe or a store touches one
// cache line, and one request fetches both.
struct alignas(BucketBytes) Bucket {
  Slot level[TagsPerBucket];
};
static_assert(sizeof(Bucket) == BucketBytes, "two slots to a bucket");

namespace {

constexpr int DefaultTtBits = 19;

constexpr auto& table = tableState.table;
constexpr auto& tags = tableState.tags;
constexpr auto& tableSlots = tableState.tableSlots;
constexpr auto& ageMask = tableState.ageMask;
constexpr auto& indexMask = tableState.indexMask;
constexpr auto& switches = tableState.switches;

// Move packing: square <-> 0..63, flags <-> 0..7, promotion code -> 0..3;
// filled by BuildMovePacking at start-up.
struct MovePacking {
  uint8_t squareIndex[board::SquareTableSize] = {};
  board::Square indexSquare[64] = {};
  uint8_t flagsIndex[256] = {};
  uint8_t indexFlags[8] = {};
  uint8_t promotionIndex[256] = {};
};
MovePacking movePacking;
constexpr auto& squareIndex = movePacking.squareIndex;
constexpr auto& indexSquare = movePacking.indexSquare;
constexpr auto& flagsIndex = movePacking.flagsIndex;
constexpr auto& indexFlags = movePacking.indexFlags;
constexpr auto& promotionIndex = movePacking.promotionIndex;
const board::PieceCode indexPromotion[4] = {board::Knight, board::Bishop, board::Rook, board::Queen};

const char* const keepMethodNames[5] = {"New", "Old", "Deep", "Big1", "BigAll"};

const char* TrueFalse(bool flag) { return flag ? "true" : "false"; }

// The method chosen by the first non-zero keep-method setting in the order
// New, Big1, BigAll, Deep, Old; with none the current method stays.
void ChooseKeepMethod() {
  if (settings::Use_New != 0) {
    Keepmethod = KeepNew;
  } else if (settings::Use_Big1 != 0) {
    Keepmethod = KeepBig1;
  } else if (settings::Use_BigAll != 0) {
    Keepmethod = KeepBigAll;
  } else if (settings::Use_Deep != 0) {
    Keepmethod = KeepDeep;
  } else if (settings::Use_Old != 0) {
    Keepmethod = KeepOld;
  }
}

// The one packing of a slot's fields, and its one unpacking.
// Word 0 alone marks a slot empty; the other words are written with it.
inline void MarkEmpty(Slot& slot) { slot.word[0] = 0; }

inline Slot Pack(const SlotFields& f) {
  Slot slot;
  slot.word[0] = f.signatureHigh | ((f.age & ageMask) << AgeShift) | (f.depth << DepthShift) | f.bound;
  slot.word[1] = f.signatureWord1;
  slot.word[2] = (f.move << MoveShift) | static_cast<uint32_t>(f.value + ValueBias);
  slot.word[3] = f.nodes;
  return slot;
}

inline SlotFields Unpack(const Slot& slot) {
  SlotFields f;
  f.bound = static_cast<Bound>(slot.word[0] & BoundMask);
  f.depth = (slot.word[0] >> DepthShift) & DepthMask;
  f.age = (slot.word[0] >> AgeShift) & ageMask;
  f.signatureHigh = slot.word[0] & ~indexMask;
  f.signatureWord1 = slot.word[1];
  f.value = static_cast<int>(slot.word[2] & ValueMask) - ValueBias;
  f.move = slot.word[2] >> MoveShift;
  f.nodes = slot.word[3];
  return f;
}

// Single fields through the same masks, for the code that reads one field of
// a slot (the probe's tag and signature tests, the store, the sweep and the
// statistics).
inline Bound BoundOf(const Slot& slot) { return static_cast<Bound>(slot.word[0] & BoundMask); }
inline uint32_t DepthOf(const Slot& slot) { return (slot.word[0] >> DepthShift) & DepthMask; }
inline uint32_t NodesOf(const Slot& slot) { return slot.word[3]; }
inline uint32_t AgeOf(const Slot& slot) { return (slot.word[0] >> AgeShift) & ageMask; }
inline uint32_t SignatureWord1Of(const Slot& slot) { return slot.word[1]; }

// The tag of signature word 1 (never 0), and of what a slot holds (0 when
// it is empty). A slot that holds the position of (s0, s1) has s1's tag.
inline uint8_t TagOf(uint32_t s1) { return static_cast<uint8_t>(0x80 | (s1 & 0x7F)); }
inline uint8_t TagOf(const Slot& slot) { return BoundOf(slot) == BoundEmpty ? 0 : TagOf(SignatureWord1Of(slot)); }

// True when the slot holds the position of signature (s0, s1): the index
// bits are implied by the slot, so only the bits above them are compared.
inline bool SamePosition(const Slot& slot, uint32_t s0, uint32_t s1) {
  return SignatureWord1Of(slot) == s1 && (slot.word[0] & ~indexMask) == (s0 & ~indexMask);
}

// An entry is stale when it was stored more than the age limit before the
// current search's root.
inline bool IsStale(const Slot& slot) {
  return static_cast<int32_t>(AgeOf(slot)) + ageLimit < static_cast<int32_t>(board::startPly);
}

// The slot of logical index i: first level below 2^b, second level above.
inline Slot& SlotAt(uint32_t i) {
  const uint32_t half = 1u << nrTtBits;
  return i < half ? table[i].level[0] : table[i - half].level[1];
}

// The tag of logical index i.
inline uint8_t& TagAt(uint32_t i) {
  const uint32_t half = 1u << nrTtBits;
  return i < half ? tags[TagsPerBucket * i] : tags[TagsPerBucket * (i - half) + 1];
}

// Every write of a slot goes through here, so that its tag stays its own.
inline void WriteSlot(uint32_t bucket, int level, const Slot& entry) {
  table[bucket].level[level] = entry;
  tags[TagsPerBucket * bucket + level] = TagOf(entry);
}

inline int PlyFromRoot() { return static_cast<int>(board::ply) - static_cast<int>(board::startPly); }

// Mate-range values are kept as the distance from the stored position and
// used as the distance from the search's root: the one pair of conversions.
// The stored form is held within the 15 bits of its field, so no value can
// spill into the packed move.
inline int ToStored(int value) {
  if (value >= board::MateRange) value += PlyFromRoot();
  if (value <= -board::MateRange) value -= PlyFromRoot();
  if (value > board::InfiniteScore) value = board::InfiniteScore;
  if (value < -board::InfiniteScore) value = -board::InfiniteScore;
  return value;
}

inline int16_t FromStored(int value) {
  if (value >= board::MateRange) value -= PlyFromRoot();
  if (value <= -board::MateRange) value += PlyFromRoot();
  return static_cast<int16_t>(value);
}

// The move in 17 bits; the captured piece and the promoted piece's colour
// are left out. Out-of-board squares pack as square 0's index.
inline uint32_t PackMove(const board::Move& move) {
  const uint32_t from = squareIndex[move.from < board::SquareTableSize ? move.from : 0];
  const uint32_t to = squareIndex[move.to < board::SquareTableSize ? move.to : 0];
  return (from << FromShift) | (to << ToShift) | (static_cast<uint32_t>(promotionIndex[move.promotion]) << PromotionShift) |
         (static_cast<uint32_t>(flagsIndex[move.flags]) << FlagsShift);
}

// The move back in the current position: a promotion gets the side to
// move's colour and a capture the piece now on the target square (the
// opponent's pawn for en passant).
inline board::Move UnpackMove(uint32_t packed) {
  board::Move move;
  move.from = indexSquare[(packed >> FromShift) & SquareMask];
  move.to = indexSquare[(packed >> ToShift) & SquareMask];
  move.flags = indexFlags[(packed >> FlagsShift) & FlagsMask];
  move.promotion = (move.flags & board::Promotion)
                       ? static_cast<board::PieceCode>(indexPromotion[(packed >> PromotionShift) & PromotionMask] |
                                                       board::sideToMove)
                       : board::Empty;
  if (move.flags & board::Capture) {
    move.captured = (move.flags & board::EnPassant) ? static_cast<board::PieceCode>(board::Pawn | (1 - board::sideToMove))
                                                    : board::cells[move.to];
  } else {
    move.captured = board::Empty;
  }
  return move;
}

}  // namespace

namespace {

// The table is probed at nearly every node, each time at a random place, so
// with ordinary pages nearly every probe also misses the address cache.
// Large pages (where the system grants them) cover the table with a few
// entries: the block is aligned to the large page and advised as such.
constexpr size_t LargePage = size_t{2} << 20;

constexpr size_t CacheLine = 64;

// The buckets and behind them their tags (two bytes a bucket), in one block.
Bucket* AllocateBuckets(size_t buckets) {
  const size_t bytes = buckets * (sizeof(Bucket) + TagsPerBucket);
  if (bytes >= LargePage) {
    const size_t rounded = (bytes + LargePage - 1) / LargePage * LargePage;
    void* block = std::aligned_alloc(LargePage, rounded);
    if (block != nullptr) {
      madvise(block, rounded, MADV_HUGEPAGE);
      return static_cast<Bucket*>(block);
    }
  }
  // Buckets never straddle a cache line.
  return static_cast<Bucket*>(std::aligned_alloc(CacheLine, (bytes + CacheLine - 1) / CacheLine * CacheLine));
}

}  // namespace

void ReleaseTranspositionTable() {
  std::free(table);
  table = nullptr;
  tags = nullptr;
  tableSlots = 0;
  indexMask = 0;
}

void ResetTranspositionTable() {
  ReleaseTranspositionTable();
  tableState = {};
}

namespace {

// The choice lines and the settings block, each switch under its reported
// name.
void ReportSettings() {
  io::Printf("Choosing default transpo %d\n", switches.probeAndStore ? 1 : 0);
  io::Printf("Choosing default ref %d\n", switches.refutationFirst ? 1 : 0);
  io::Printf("Choosing default nrTtBits %d\n", nrTtBits);
  io::Printf("Choosing default twoLevelTable %d\n", switches.twoLevels ? 1 : 0);
  io::Printf("Choosing default ttValue %d\n", switches.useStoredValue ? 1 : 0);
  io::Printf("Choosing default ttMove %d\n", switches.useStoredMove ? 1 : 0);
  io::Printf("Choosing default timeStamp %d\n", switches.ageOnStore ? 1 : 0);
  io::Printf("Choosing default useFlag %d\n", switches.exactReplacesInexact ? 1 : 0);

  io::Print("\nSettings\n");
  io::Print("--------\n");
  io::Printf("Refutation table   : %s\n", TrueFalse(switches.refutationFirst));
  io::Printf("Transposition table: %s\n", TrueFalse(switches.probeAndStore));
  if (!switches.probeAndStore) return;
  io::Printf("\nClearing entries with age %d ply\n", ageLimit + 1);
  io::Printf("Keepmethod   : %s\n", Keepmethod >= 0 && Keepmethod < 5 ? keepMethodNames[Keepmethod] : "New");
  io::Printf("TwoLevelTable: %s\n", TrueFalse(switches.twoLevels));
  io::Printf("UseTtValue   : %s\n", TrueFalse(switches.useStoredValue));
  io::Printf("UseTtMove    : %s\n", TrueFalse(switches.useStoredMove));
  io::Printf("useFlag      : %s\n", TrueFalse(switches.exactReplacesInexact));
  io::Printf("timeStamp    : %s\n", TrueFalse(switches.ageOnStore));
}

// Makes an empty table of `slots` slots, reusing the old one when its size
// fits, else releasing it before the new one is made, so at most one table
// exists. Ends the process when the memory cannot be had.
void CreateEmptyTable(uint64_t slots) {
  if (table == nullptr || tableSlots != slots) {
    ReleaseTranspositionTable();
    table = AllocateBuckets(slots / 2);
    if (table == nullptr) {
      io::Print("ERROR: malloc van ptr mislukt\n");
      io::EndProcess(0);
    }
    tags = reinterpret_cast<uint8_t*>(table + slots / 2);
    tableSlots = slots;
  }
  for (uint64_t i = 0; i < slots / 2; ++i) {
    MarkEmpty(table[i].level[0]);
    MarkEmpty(table[i].level[1]);
  }
  std::memset(tags, 0, slots);
}

}  // namespace

// A request of 0 (none) or below gives the default 19; a request above 27 is
// treated as 27, since wider tables would need sizes beyond 32 bits. Ends
// the process when the memory cannot be had or when fewer than 7 index bits
// remain.
void InitTranspositionTable() {
  switches = {true, true, true, true, true, true, true};
  ageLimit = 720;
  int32_t bits = base::requestedTtBits;
  if (bits <= 0) bits = DefaultTtBits;
  if (bits > MaxTtBits) bits = MaxTtBits;
#ifdef VORDANE_FUZZ_LIMITS
  // A fuzzer runs under a memory limit of its own (2 GB with the address
  // checker's overhead); every table it asks for stays far below it.
  constexpr int32_t FuzzMaxTtBits = 22;
  if (bits > FuzzMaxTtBits) bits = FuzzMaxTtBits;
#endif
  nrTtBits = bits;
  ChooseKeepMethod();
  ReportSettings();

  const uint64_t slots = 1ULL << nrTtBits;
  // The report names the entry of five words; the table holds the same
  // fields in four.
  constexpr int ReportedEntryBytes = 20;
  io::Printf("Initializing transposition table (%lu entries * %d)", static_cast<unsigned long>(slots),
             ReportedEntryBytes);
  io::Printf(" --> %lu bytes", static_cast<unsigned long>(slots * ReportedEntryBytes));
  io::Flush();
  CreateEmptyTable(slots);
  io::Print("\n");

  nrTtBits = nrTtBits - 1;
  if (nrTtBits < MinIndexBits) {
    // The index bits would overlap the depth and bound bits of word 0; no
    // probe or store may use such a table.
    ReleaseTranspositionTable();
    io::Printf("\nERROR: nrTtBits must be at least %d.\n", MinIndexBits);
    io::EndProcess(0);
  }
  indexMask = (1u << nrTtBits) - 1;
  ageMask = nrTtBits >= 15 ? 255u : (1u << (nrTtBits - AgeShift)) - 1;
}

// Fills the index tables used to pack a move into 17 bits and back.
void BuildMovePacking() {
  movePacking = {};
  for (int file = 1; file <= 8; ++file) {
    for (int rank = 1; rank <= 8; ++rank) {
      int index = (file - 1) * 8 + (rank - 1);
      board::Square s = board::MakeSquare(file, rank);
      squareIndex[s] = static_cast<uint8_t>(index);
      indexSquare[index] = s;
    }
  }
  const uint8_t flags[8] = {0,
                            board::DoublePush,
                            board::CastleKingSide,
                            board::CastleQueenSide,
                            board::EnPassant | board::Capture,
                            board::Capture,
                            board::Promotion,
                            board::Promotion | board::Capture};
  for (int i = 0; i < 8; ++i) {
    indexFlags[i] = flags[i];
    flagsIndex[flags[i]] = static_cast<uint8_t>(i);
  }
  for (int colour = 0; colour < 2; ++colour) {
    for (int i = 0; i < 4; ++i) promotionIndex[indexPromotion[i] | colour] = static_cast<uint8_t>(i);
  }
}

namespace {

// Looks the current position up in its first-level slot and, with two
// levels, in its second-level slot; counts the slots read and the hit.
// Returns the slot that holds the position, nullptr on a miss.
inline const Slot* FindSlot() {
  if (table == nullptr) return nullptr;
  const board::HashKey& signature = board::hashSignature[board::ply];
  const uint32_t s0 = signature.word[0], s1 = signature.word[1];
  const uint32_t i = TableIndex(s0);

  // The tags answer for the slots whose tag differs from the position's:
  // such a slot is empty (tag 0) or holds another position. Only a slot
  // with the position's tag is read.
  ++board::counters.ttReads;
  const uint8_t tag = TagOf(s1);
  const uint8_t* bucketTags = tags + TagsPerBucket * i;
  if (bucketTags[0] == 0) return nullptr;
  const Bucket& bucket = table[i];
  if (bucketTags[0] == tag && SamePosition(bucket.level[0], s0, s1)) {
    ++board::counters.ttHits;
    return &bucket.level[0];
  }
  if (!switches.twoLevels) return nullptr;
  ++board::counters.ttReads;
  if (bucketTags[1] != tag || !SamePosition(bucket.level[1], s0, s1)) return nullptr;
  ++board::counters.ttHits;
  return &bucket.level[1];
}

// The probe's result from a found slot; the move only when asked for.
template <bool WithMove>
inline bool ReadProbe(const Slot* slot, TableProbe& probe) {
  if (slot == nullptr) {
    probe.depth = TableProbe::NoEntry;
    return false;
  }
  const SlotFields f = Unpack(*slot);
  probe.depth = static_cast<int8_t>(f.depth);
  probe.bound = f.bound;
  probe.nodes = f.nodes;
  probe.value = FromStored(f.value);
  if constexpr (WithMove) probe.move = UnpackMove(f.move);
  return true;
}

}  // namespace

bool ProbeTable(TableProbe& probe) { return ReadProbe<true>(FindSlot(), probe); }

bool ProbeTableScore(TableProbe& probe) { return ReadProbe<false>(FindSlot(), probe); }

namespace {

// The keep method's verdict on a collision: true when the new entry (depth,
// nodes) should take the place of the other position's entry E. New and Old
// answer here for a two-level table, where both keep E in the first level
// and the second level takes the new entry; a one-level table asks with
// `oneLevel`, where New replaces E and Old keeps it.
inline bool KeepMethodReplaces(int depth, uint32_t nodes, const Slot& existing, bool oneLevel) {
  switch (Keepmethod) {
    case KeepDeep: return static_cast<uint32_t>(depth < 0 ? 0 : depth) >= DepthOf(existing);
    case KeepBig1:
    case KeepBigAll: return nodes >= NodesOf(existing);
    case KeepOld: return false;
    default: return oneLevel;  // New
  }
}

// The entry a store of the position (s0, s1) writes: the depth held to its
// five bits, the age from the current search's root.
inline Slot NewEntry(int depth, Bound kind, int16_t value, const board::Move& move, uint32_t nodes, uint32_t s0,
                     uint32_t s1) {
  SlotFields fields;
  fields.bound = kind;
  fields.depth = depth < 0 ? 0u : depth > 31 ? 31u : static_cast<uint32_t>(depth);
  fields.age = board::startPly;
  fields.signatureHigh = s0 & ~indexMask;
  fields.signatureWord1 = s1;
  fields.value = ToStored(value);
  fields.move = PackMove(move);
  fields.nodes = nodes;
  return Pack(fields);
}

}  // namespace

// Stores the current position's result under the keep method. A mate-range
// value is first turned from "distance from the root" into "distance from
// this position" (the opposite of the probe's conversion), so that it reads
// back correctly at any depth.
void StoreTable(int depth, Bound bound, int16_t value, const board::Move& move, uint32_t nodes) {
  if (table == nullptr) return;
  const board::HashKey& signature = board::hashSignature[board::ply];
  const uint32_t s0 = signature.word[0], s1 = signature.word[1];
  const uint32_t i = TableIndex(s0);

  ++board::counters.ttWrites;
  const Bound kind = static_cast<Bound>(bound & BoundMask);
  const Slot entry = NewEntry(depth, kind, value, move, nodes, s0, s1);

  const Slot& first = table[i].level[0];
  if (BoundOf(first) == BoundEmpty || SamePosition(first, s0, s1)) {
    WriteSlot(i, 0, entry);
    return;
  }

  if (switches.twoLevels) {
    // The first level takes the new entry when the old one is stale or the
    // keep method prefers the new one, and the old one moves to the second
    // level; otherwise the second level takes the new entry.
    bool replaceFirst = switches.ageOnStore && IsStale(first);
    if (!replaceFirst) {
      ++board::counters.ttCollisions;
      replaceFirst = KeepMethodReplaces(depth, nodes, first, false);
    }
    if (replaceFirst) {
      WriteSlot(i, 1, first);
      WriteSlot(i, 0, entry);
    } else {
      WriteSlot(i, 1, entry);
    }
    return;
  }

  if (switches.ageOnStore && IsStale(first)) {
    WriteSlot(i, 0, entry);
    return;
  }
  ++board::counters.ttCollisions;
  const bool exactOverInexact =
      switches.exactReplacesInexact && kind == BoundExact && BoundOf(first) != BoundExact;
  if (exactOverInexact || KeepMethodReplaces(depth, nodes, first, true)) WriteSlot(i, 0, entry);
}

uint32_t SlotsInUse() {
  if (table == nullptr) return 0;
  return switches.twoLevels ? (1u << (nrTtBits + 1)) : (1u << nrTtBits);
}

void SweepStaleEntries() {
  const uint32_t slots = SlotsInUse();
  for (uint32_t i = 0; i < slots; ++i) {
    Slot& slot = SlotAt(i);
    if (BoundOf(slot) != BoundEmpty && IsStale(slot)) {
      MarkEmpty(slot);
      TagAt(i) = 0;
    }
  }
}

uint32_t CountFilled() {
  const uint32_t slots = SlotsInUse();
  uint32_t filled = 0;
  for (uint32_t i = 0; i < slots; ++i) filled += BoundOf(SlotAt(i)) != BoundEmpty;
  return filled;
}

// The filled share of the slots in use, in percent (0 without a table).
double FillPercentage() {
  const uint32_t slots = SlotsInUse();
  if (slots == 0) return 0.0;
  return static_cast<double>(CountFilled()) * 100.0 / static_cast<double>(slots);
}

// Collisions to expect when `stores` positions fall at random on the slots
// in use: n - c (1 - e^(-n/c)), truncated toward zero.
uint32_t ExpectedCollisions(uint32_t stores) {
  const uint32_t slots = SlotsInUse();
  if (slots == 0) return 0;
  const double n = stores, c = slots;
  const double expected = n - c * (1.0 - std::exp(-n / c));
  if (!(expected > 0.0)) return 0;
  return static_cast<uint32_t>(expected);
}

// The age, which the table keeps in word 0, comes out in word 4 and leaves
// word 0.
SlotImage SlotImageForTest(uint32_t index) {
  SlotImage image;
  if (table == nullptr || index >= tableSlots) return image;
  const Slot& slot = SlotAt(index);
  image.exists = true;
  image.word[0] = slot.word[0] & ~(ageMask << AgeShift);
  image.word[1] = slot.word[1];
  image.word[2] = slot.word[2];
  image.word[3] = slot.word[3];
  image.word[4] = AgeOf(slot);
  return image;
}

}  // namespace eval
