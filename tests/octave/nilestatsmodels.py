"""Independent reference for the Nile local level model: statsmodels'
Kalman filter and smoother with the variances fixed at sigma2_eps = 15099,
sigma2_eta = 1469.1 and the known initial state N(0, 1e7).

Usage: python3 nilestatsmodels.py DATAFILE
Prints one line per year: log p(y_t | y_1..y_{t-1}) and E(level_t | y).
Exits 77 when statsmodels is not installed."""
import sys

try:
    import numpy as np
    import statsmodels.api as sm
except ImportError:
    sys.exit(77)

flow = np.loadtxt(sys.argv[1], comments="%")[:, 1]
model = sm.tsa.UnobservedComponents(flow, level="local level")
model.ssm.initialize_known(np.array([0.0]), np.array([[1e7]]))
model.loglikelihood_burn = 0
result = model.smooth([15099.0, 1469.1])
for density, level in zip(result.llf_obs, result.smoothed_state[0]):
    print(f"{density!r} {level!r}")
