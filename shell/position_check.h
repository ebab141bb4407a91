// Whether a set-up position (from edit or a FEN) is one a game can be in.
#pragma once

namespace shell {

// True when each colour has exactly one king and the side that is not to
// move is not in check. Anything else would let the search capture a king,
// which the piece lists and the evaluation are not built to survive; other
// oddities (pawns on the first or last rank, three checkers) do no harm and
// pass.
bool SetUpPositionIsLegal();

}  // namespace shell
