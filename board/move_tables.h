// Precomputed per-square move tables: knight targets, the eight rays out to
// the board's edge, and pawn push and capture squares per colour. Built once
// per initialisation from the freshly cleared board; read-only afterwards.
#pragma once

#include <cstdint>

#include "board/position.h"

namespace board {

// Step tables. Their order is the order in which every walker visits
// directions. Constants, so that the compile-time tables and the unrolled
// loops of the generators read them too.
inline constexpr int16_t pawnCaptureSteps[2][2] = {{-15, -17}, {17, 15}};  // [colour][k]; k = 0 towards the h-file
inline constexpr int16_t knightSteps[8] = {33, 31, -31, -33, 18, -14, 14, -18};
inline constexpr int16_t diagonalSteps[4] = {17, 15, -15, -17};
inline constexpr int16_t orthogonalSteps[4] = {16, -16, 1, -1};

// Room per ray: a ray never holds more than 7 squares, so every list ends
// with a 0 inside its row and walkers stop there.
constexpr int RayRoom = 8;
constexpr int KnightRoom = 9;  // 8 targets and a terminating 0

// The five tables in one object, each known by its own name through a
// reference to its member.
struct MoveTables {
  Square knightTargets[SquareTableSize][KnightRoom] = {};
  Square diagonalRays[SquareTableSize][4][RayRoom] = {};
  Square orthogonalRays[SquareTableSize][4][RayRoom] = {};
  Square pawnPushTargets[2][SquareTableSize][2] = {};
  Square pawnCaptureTargets[2][SquareTableSize][2] = {};
};
extern MoveTables moveTables;

inline constexpr auto& knightTargets = moveTables.knightTargets;
inline constexpr auto& diagonalRays = moveTables.diagonalRays;
inline constexpr auto& orthogonalRays = moveTables.orthogonalRays;
inline constexpr auto& pawnPushTargets = moveTables.pawnPushTargets;
inline constexpr auto& pawnCaptureTargets = moveTables.pawnCaptureTargets;

// Builds the five derived tables in the order knight targets, diagonal rays,
// orthogonal rays, pawn pushes, pawn captures. Must run on the cleared board:
// a square counts as on the board when its cell holds 0.
void BuildMoveTables();

}  // namespace board
