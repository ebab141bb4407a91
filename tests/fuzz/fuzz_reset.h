// Puts the process-wide engine state back to how a fresh process starts, so
// that every fuzz input runs from the same state and a crash reproduces from
// its input alone.
#pragma once

void ResetEngineForFuzzing();
