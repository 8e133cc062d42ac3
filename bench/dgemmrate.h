// The machine's DGEMM rate at this moment, for pairing with a timing taken
// just before it (the rate of a shared machine drifts from second to second).
#pragma once

// dgemmrate: GFLOP/s of n x n x n cblas_dgemm products, repeated for at
// least `seconds` (wall clock).
//  n        in  order of the square operands, >= 1
//  seconds  in  how long to keep measuring
double dgemmrate(int n, double seconds);
