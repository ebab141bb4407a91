// The engine's flags that more than the shell reads or writes: the modes and
// requests the command loop sets and the search obeys, the colour the engine
// plays (the evaluation and the move texts read it), and the table width the
// next initialisation gives the transposition table. Plain data with the values of a fresh process;
// assigning {} restores them. They live on the shared ground, in namespace
// base, so that every floor may read them; the shell knows them by the same
// names (shell/flags.h).
#pragma once

#include <cstdint>

namespace base {

struct EngineFlags {
  uint8_t engineColor = 0;  // Black
  bool forceMode = true;
  bool analyzeMode = false;
  bool icsMode = false;
  bool postThinking = true;
  bool moveNowRequested = false;
  bool stopSearch = false;
  bool positionEdited = false;
  // The transposition-table width the next initialisation uses (0: the
  // table's default).
  int32_t requestedTtBits = 0;
};

inline EngineFlags engineFlags;

inline constexpr auto& engineColor = engineFlags.engineColor;
inline constexpr auto& forceMode = engineFlags.forceMode;
inline constexpr auto& analyzeMode = engineFlags.analyzeMode;
inline constexpr auto& icsMode = engineFlags.icsMode;
inline constexpr auto& postThinking = engineFlags.postThinking;
inline constexpr auto& moveNowRequested = engineFlags.moveNowRequested;
inline constexpr auto& stopSearch = engineFlags.stopSearch;
inline constexpr auto& positionEdited = engineFlags.positionEdited;
inline constexpr auto& requestedTtBits = engineFlags.requestedTtBits;

}  // namespace base
