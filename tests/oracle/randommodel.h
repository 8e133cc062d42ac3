// A linear Gaussian state-space model held in memory in the layout of
// quorvel's arguments, and a deterministic random generator of such models.
//
//   y_t       = d_t + Z_t alpha_t + S_t eps_t,    t = 1 ... N
//   alpha_t+1 = c_t + T alpha_t   + R eta_t       (c_t: column t of stateconst)
//   alpha_1   ~ N(a_1, P_f P_f')
#pragma once

#include <cstdint>
#include <vector>

namespace oracle {

struct Model {
  int p, m, N;
  std::vector<double> yobs,        // p x N
      obsconst,                    // p x N       d_t
      obsload,                     // p x m x N   Z_t
      obsshock,                    // p x p x N   S_t
      stateconst,                  // m x N       c_t (column N unused)
      transition,                  // m x m       T
      stateshock,                  // m x m       R
      initmean,                    // m           a_1
      initshock;                   // m x m       P_f
};

// randommodel: a random model and observations simulated from it.
//
//  p, m, N  in  dimensions, each >= 1
//  seed     in  the same seed gives the same model bit for bit, on any
//               platform with IEEE doubles (own splitmix64 + Box-Muller)
//
// Z_t, S_t, d_t and c_t differ from period to period. S_t, R and P_f are
// full, non-symmetric and well conditioned (dominant diagonal, heavier
// below it than above it, so that a transposed factor changes its
// covariance at first order). T is full, non-symmetric and stable:
// its spectral radius is at most a random value in [0.6, 0.95].
Model randommodel(int p, int m, int N, uint64_t seed);

}  // namespace oracle
