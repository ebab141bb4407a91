// A square from its name, for the tests that write positions by hand.
#pragma once

#include "board/position.h"

namespace testsupport {

// "e4" -> the board's square of file e, rank 4.
inline board::Square Sq(const char* name) { return board::MakeSquare(name[0] - 'a' + 1, name[1] - '0'); }

}  // namespace testsupport
