// The shell's names for the engine's flags, which live on the shared ground
// (base/engine_flags.h) because the search and the evaluation read them too.
#pragma once

#include "base/engine_flags.h"

namespace shell {

using base::EngineFlags;
using base::engineFlags;

using base::analyzeMode;
using base::engineColor;
using base::forceMode;
using base::icsMode;
using base::moveNowRequested;
using base::positionEdited;
using base::postThinking;
using base::requestedTtBits;
using base::stopSearch;

}  // namespace shell
