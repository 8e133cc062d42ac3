// Kalman smoother and simulation smoother for the linear Gaussian
// state-space model
//
//   y_t       = d_t + Z_t alpha_t + S_t eps_t,          eps_t ~ N(0, I_p)
//   alpha_t+1 = c_t + T alpha_t   + R eta_t,            eta_t ~ N(0, I_m)
//   alpha_1   ~ N(a_1, P_f P_f'),                       t = 1 ... N
//
// c_t is column t of stateconst: the intercept of the step from t to t+1
// (column N, the step out of the sample, has no effect on any result).
//
// Every matrix is column-major double; a per-period array holds its N
// matrices one after another, period t's being the t-th.
#pragma once

#include <cstdint>

// quorvel: one pass of filter, smoother and (mode 2) simulation smoother.
//
//  yobs       in  p x N      observations y_t
//  obsconst   in  p x N      observation intercepts d_t
//  obsload    in  p x m x N  loadings Z_t
//  obsshock   in  p x p x N  measurement-shock factors S_t (H_t = S_t S_t')
//  stateconst in  m x N      state intercepts, column t for the step t -> t+1
//  transition in  m x m      T
//  stateshock in  m x m      R (state-noise covariance R R')
//  initmean   in  m          a_1
//  initshock  in  m x m      P_f (P_1 = P_f P_f')
//  nobs, nstate, nperiod  in  p, m, N, each >= 1
//  mode       in  1: smoothed mean and log densities; 2: one draw of the
//                 state path given the observations; other: smoothed mean
//  statepath  out m x N      smoothed means, or the draw in mode 2
//  loglik     out N          mode 1: log density of each period's
//                 innovation; zeros in every other mode
//
// The inputs are only read; statepath and loglik must not overlap them or
// each other. Numerical trouble (a singular innovation covariance, say)
// shows as non-finite results, never as an error. Throws std::bad_alloc
// when working storage cannot be obtained (nothing is leaked, the results
// are then unspecified), std::invalid_argument when p, m or N < 1, and
// std::runtime_error in mode 2 when no random stream can be created (only
// when another call's stream is live).
// Not reentrant: two calls must not overlap.
void quorvel(const double* yobs, const double* obsconst, const double* obsload,
             const double* obsshock, const double* stateconst,
             const double* transition, const double* stateshock,
             const double* initmean, const double* initshock,
             const int32_t* nobs, const int32_t* nstate,
             const int32_t* nperiod, const int32_t* mode, double* statepath,
             double* loglik);

// quorvelseeded: quorvel with the random stream seeded from `seed` instead
// of the clock, so that a mode-2 draw can be repeated (tests, benchmarks).
void quorvelseeded(const double* yobs, const double* obsconst,
                   const double* obsload, const double* obsshock,
                   const double* stateconst, const double* transition,
                   const double* stateshock, const double* initmean,
                   const double* initshock, const int32_t* nobs,
                   const int32_t* nstate, const int32_t* nperiod,
                   const int32_t* mode, double* statepath, double* loglik,
                   uint32_t seed);

// logmvnpdf: log N(x; 0, F) from the dgetrf factors of F.
//
//  n     in  order of F, >= 1
//  x     in  n          the point
//  lu    in  n x n      LU factors of F as dgetrf leaves them (ld n)
//  ipiv  in  n          dgetrf's 1-based pivot indices
//
// Returns -0.5 (n c + ln det F + x' F^-1 x) with c = 1.8378770942368803.
// ln det F is the logarithm of det P times the product of U's diagonal, or,
// where that product over- or underflows, the sum of the logarithms of the
// diagonal, so that a well-conditioned F of any scale gives a finite value.
// A zero on U's diagonal gives +inf or NaN, a negative det F gives NaN.
// x, lu and ipiv are left unchanged. Throws std::bad_alloc when its
// n-element scratch vector cannot be obtained, std::invalid_argument when
// n < 1.
double logmvnpdf(const int32_t* n, const double* x, const double* lu,
                 const int32_t* ipiv);

// signofpermutation: det P (+1.0 or -1.0) of the row interchanges that
// dgetrf records in ipiv(1..n). n < 2 gives +1.0 without reading ipiv.
double signofpermutation(const int32_t* n, const int32_t* ipiv);
