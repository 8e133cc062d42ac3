// Reference smoother by brute force: the joint Gaussian distribution of
// all states and all observations of a model, conditioned on the
// observations. No filter, no recursion over periods: the stacked states
// are written as an explicit linear function of alpha_1's shock, the
// state shocks and the intercepts, and the conditioning is one dense
// Cholesky factorisation in long double.
#pragma once

#include <vector>

#include "oracle/randommodel.h"

namespace oracle {

// The constant that stands for ln(2 pi) in every log density here.
constexpr double logtwopi = 1.8378770942368803;

struct Conditional {
  std::vector<double> mean;    // m x N, column t = E[alpha_t | y_1..y_N]
  std::vector<double> cov;     // (m N) x (m N), Cov(stacked alpha | y),
                               // stacked by period (alpha_1 first),
                               // column-major
  std::vector<double> loglik;  // N, entry t = log p(y_t | y_1..y_t-1)
                               // = -0.5 (p c + ln det S + e' S^-1 e),
                               // c = logtwopi
};

// condition: conditional distribution of the states given all
// observations, and the sequence of one-period-ahead log densities.
//
//  model  in  any model whose covariance of the stacked observations is
//             positive definite (nonsingular S_t suffices)
//
// Throws std::runtime_error when that covariance is not positive definite
// in long double arithmetic.
Conditional condition(const Model& model);

}  // namespace oracle
