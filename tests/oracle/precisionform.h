// A second reference computation of the same conditional distribution,
// by a route that shares nothing with jointgaussian.cpp but the dense
// algebra: Bayes' rule in information form. The prior precision of the
// stacked states comes from the density of the state equation (one
// block-bidiagonal difference operator, no powers of T), the observations
// add Z_t' H_t^-1 Z_t, and the log densities come from the marginal
// likelihood identity on each prefix of the sample instead of a
// factorisation of Cov(y). It needs P_f, R and every S_t nonsingular.
#pragma once

#include "oracle/jointgaussian.h"
#include "oracle/randommodel.h"

namespace oracle {

// conditionbyprecision: the fields of condition(model), computed as
//
//   Omega = D' W D + blockdiag(Z_t' H_t^-1 Z_t)      posterior precision
//   E[alpha | y] = Omega^-1 (D' W b + (Z_t' H_t^-1 (y_t - d_t))_t)
//   Cov(alpha | y) = Omega^-1
//
// with D alpha - b = (alpha_1 - a_1, alpha_2 - T alpha_1 - c_1, ...) and
// W = blockdiag((P_f P_f')^-1, (R R')^-1, ...), and
//
//   log p(y_1..y_n) = log p(y | a) + log p(a) - log p(a | y),  a = E[alpha | y]
//
// for the model cut to its first n periods; loglik(t) is the difference of
// that value for n = t and n = t - 1. Cost O(N (m N)^3): small models only.
//
//  model  in  as for condition, with P_f and R nonsingular as well
//
// Throws std::runtime_error when a matrix it factors is not positive
// definite in long double arithmetic.
Conditional conditionbyprecision(const Model& model);

}  // namespace oracle
