// The phases of one smoother call. Each works only through its arguments:
// the dimensions, the caller's model arrays, the call's workspace and the
// results. All require p, m, N >= 1.
#pragma once

#include <cstdint>

#include "randomstream.h"
#include "workspace.h"

// forwardfilter: the Kalman filter over t = 1 ... N on ws.ywork. Leaves
// v_t, the LU factors and pivots of F_t and L_t of every period in
// ws.innov, ws.innovlu, ws.pivots and ws.lstore, and R R' in ws.rqr.
//  loglik  out  N   mode 1: log N(v_t; 0, F_t); otherwise zeros
void forwardfilter(const Dims& dims, int32_t mode, const ModelArrays& model,
                   Workspace& ws, double* loglik);

// backwardrecursion: r_{t-1} = Z_t' F_t^-1 v_t + L_t' r_t for t = N ... 1,
// from r_N = 0. Leaves r_1 ... r_N in ws.smoothcum and r_0 in ws.r0.
void backwardrecursion(const Dims& dims, const ModelArrays& model,
                       Workspace& ws);

// staterebuild: the smoothed path from the cumulants,
//   alpha^_1 = a_1 + P_1 r_0,
//   alpha^_t = c_{t-1} + R R' r_{t-1} + T alpha^_{t-1},  t = 2 ... N.
//  statepath  out  m x N
void staterebuild(const Dims& dims, const ModelArrays& model, Workspace& ws,
                  double* statepath);

// simulatestatepath: alpha+ and y+ from the model with zero intercepts and
// zero initial mean, drawing N (p + m) normals from `stream`; writes alpha+
// into ws.simpath and subtracts y+ from ws.ywork.
void simulatestatepath(const Dims& dims, const ModelArrays& model,
                       quorvelrng::VSLStreamStatePtr stream, Workspace& ws);

// addsimulatedpath: statepath += alpha+, element by element (m x N).
void addsimulatedpath(const Dims& dims, const Workspace& ws,
                      double* statepath);

// clockseed: a 32-bit reading of a nanosecond steady clock, so that calls
// made back to back read different seeds.
uint32_t clockseed();
