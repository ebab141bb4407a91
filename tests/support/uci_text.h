// What the engine answers to uci, shared by the in-process and the
// end-to-end UCI tests.
#pragma once

namespace testsupport {

inline const char* const UciHandshake =
    "id name Vordane 1.27wb vd1\n"
    "id author the Vordane developers\n"
    "option name Hash type spin default 16 min 1 max 2176\n"
    "option name Threads type spin default 1 min 1 max 1\n"
    "option name Move Overhead type spin default 50 min 0 max 5000\n"
    "uciok\n";

}  // namespace testsupport
