#include "oracle/randommodel.h"

#include <algorithm>
#include <cmath>
#include <cstddef>

namespace oracle {

namespace {

// splitmix64: a small generator whose output is fixed by its definition,
// unlike the std:: distributions.
struct Splitmix {
  uint64_t state;
};

uint64_t nextbits(Splitmix& gen) {
  gen.state += 0x9e3779b97f4a7c15ULL;
  uint64_t z = gen.state;
  z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ULL;
  z = (z ^ (z >> 27)) * 0x94d049bb133111ebULL;
  return z ^ (z >> 31);
}

// uniform: a double in the open interval (0, 1).
double uniform(Splitmix& gen) {
  return (static_cast<double>(nextbits(gen) >> 11) + 0.5) * 0x1.0p-53;
}

// gaussian: one standard normal draw (Box-Muller, cosine branch only).
double gaussian(Splitmix& gen) {
  const double u1 = uniform(gen);
  const double u2 = uniform(gen);
  return std::sqrt(-2.0 * std::log(u1)) * std::cos(6.283185307179586 * u2);
}

// fillgaussian: x(1..count) := scale * standard normal draws.
void fillgaussian(Splitmix& gen, double scale, double* x, std::size_t count) {
  for (std::size_t i = 0; i < count; ++i) x[i] = scale * gaussian(gen);
}

// randomfactor: a full, well-conditioned n x n factor (column-major, into
// f) times scale: diagonal in [0.6, 1.2], entries below it N(0, 0.36/n),
// above it N(0, 0.0225/n).
void randomfactor(Splitmix& gen, int n, double scale, double* f) {
  const double lower = 0.6 / std::sqrt(static_cast<double>(n));
  const double upper = 0.15 / std::sqrt(static_cast<double>(n));
  for (int j = 0; j < n; ++j) {
    for (int i = 0; i < n; ++i) {
      double value;
      if (i == j) {
        value = 0.6 + 0.6 * uniform(gen);
      } else {
        value = (i > j ? lower : upper) * gaussian(gen);
      }
      f[i + static_cast<std::size_t>(j) * n] = scale * value;
    }
  }
}

// randomstable: a full n x n matrix (into t) whose spectral radius is at
// most rho in [0.6, 0.95]. A Gaussian matrix G is scaled by
// rho / sqrt(|G|_1 |G|_inf), which bounds |G|_2 and so the radius.
void randomstable(Splitmix& gen, int n, double* t) {
  const double rho = 0.6 + 0.35 * uniform(gen);
  const std::size_t count = static_cast<std::size_t>(n) * n;
  fillgaussian(gen, 1.0, t, count);
  double norm1 = 0.0, norminf = 0.0;
  for (int j = 0; j < n; ++j) {
    double colsum = 0.0;
    for (int i = 0; i < n; ++i) colsum += std::fabs(t[i + std::size_t(j) * n]);
    if (colsum > norm1) norm1 = colsum;
  }
  for (int i = 0; i < n; ++i) {
    double rowsum = 0.0;
    for (int j = 0; j < n; ++j) rowsum += std::fabs(t[i + std::size_t(j) * n]);
    if (rowsum > norminf) norminf = rowsum;
  }
  const double scale = rho / std::sqrt(norm1 * norminf);
  for (std::size_t k = 0; k < count; ++k) t[k] *= scale;
}

// addproduct: y := y + A x with A rows x cols (column-major), in double.
void addproduct(int rows, int cols, const double* a, const double* x,
                double* y) {
  for (int j = 0; j < cols; ++j) {
    for (int i = 0; i < rows; ++i) y[i] += a[i + std::size_t(j) * rows] * x[j];
  }
}

}  // namespace

Model randommodel(int p, int m, int N, uint64_t seed) {
  Splitmix gen{seed};
  const std::size_t up = static_cast<std::size_t>(p);
  const std::size_t um = static_cast<std::size_t>(m);
  const std::size_t uN = static_cast<std::size_t>(N);

  Model model;
  model.p = p;
  model.m = m;
  model.N = N;
  model.yobs.assign(up * uN, 0.0);
  model.obsconst.assign(up * uN, 0.0);
  model.obsload.assign(up * um * uN, 0.0);
  model.obsshock.assign(up * up * uN, 0.0);
  model.stateconst.assign(um * uN, 0.0);
  model.transition.assign(um * um, 0.0);
  model.stateshock.assign(um * um, 0.0);
  model.initmean.assign(um, 0.0);
  model.initshock.assign(um * um, 0.0);

  // Parameters, in a fixed order of draws.
  randomstable(gen, m, model.transition.data());
  randomfactor(gen, m, 0.7, model.stateshock.data());
  randomfactor(gen, m, 1.0, model.initshock.data());
  fillgaussian(gen, 1.0, model.initmean.data(), um);
  fillgaussian(gen, 1.0, model.stateconst.data(), um * uN);
  fillgaussian(gen, 1.0, model.obsconst.data(), up * uN);
  fillgaussian(gen, 1.0, model.obsload.data(), up * um * uN);
  for (std::size_t t = 0; t < uN; ++t) {
    randomfactor(gen, p, 0.5, model.obsshock.data() + t * up * up);
  }

  // Observations simulated from the model:
  //   alpha_1 = a_1 + P_f u,  y_t = d_t + Z_t alpha_t + S_t eps_t,
  //   alpha_t+1 = c_t + T alpha_t + R eta_t.
  std::vector<double> state(model.initmean), next(um), shock(std::max(up, um));
  fillgaussian(gen, 1.0, shock.data(), um);
  addproduct(m, m, model.initshock.data(), shock.data(), state.data());
  for (std::size_t t = 0; t < uN; ++t) {
    double* y = model.yobs.data() + t * up;
    for (std::size_t i = 0; i < up; ++i) y[i] = model.obsconst[t * up + i];
    addproduct(p, m, model.obsload.data() + t * up * um, state.data(), y);
    fillgaussian(gen, 1.0, shock.data(), up);
    addproduct(p, p, model.obsshock.data() + t * up * up, shock.data(), y);

    for (std::size_t i = 0; i < um; ++i) next[i] = model.stateconst[t * um + i];
    addproduct(m, m, model.transition.data(), state.data(), next.data());
    fillgaussian(gen, 1.0, shock.data(), um);
    addproduct(m, m, model.stateshock.data(), shock.data(), next.data());
    state.swap(next);
  }
  return model;
}

}  // namespace oracle
