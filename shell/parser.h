// The opponent's moves: normalised, matched against the generated list, played.
#pragma once

namespace shell {

void parseOpponentMove(const char* word);

}  // namespace shell
