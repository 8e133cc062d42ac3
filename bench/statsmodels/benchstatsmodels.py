"""Times statsmodels' Kalman smoother (smoothed state only) and its
simulation smoother on the benchmark models, with one model object built
per size and reused for every call, as a sampler loop would, against the
core called in this same process (through the quorvelbenchcall library):
each trial times the core, then statsmodels, so that the two see the same
moment of a shared machine, and the ratios are medians of those pairs.
Prints one line per result for the driver:

  SMBLAS  path                 the BLAS library mapped into this process
  SMDGEMM gflops               numpy's 256 x 256 product rate (median)
  SMCHECK p m N diff scale     largest |smoothed state - module's| (mode 1),
                               and the largest |module's smoothed state|
  SMTIME  p m N smooth simulate inner
                               seconds per call (medians): smooth(), then
                               simulation_smoother().simulate(), then the
                               filter and smoother alone without the
                               results object (_filter() + _smooth())
  SMRATIO p m N mode ratio     statsmodels' seconds over the core's, paired
                               per trial (smooth() for modes 0 and 1,
                               simulate() for mode 2), median
  SMSKIP  reason               statsmodels is not importable

usage: benchstatsmodels.py corelibrary trials mintime modelfile...
"""
import ctypes
import statistics
import sys
import time

try:
    import numpy as np
except ImportError as missing:
    print(f"SMSKIP numpy is not importable ({missing})")
    sys.exit(0)


def readmodel(filename):
    """The model written by benchmodeldump, arrays in quorvel's shapes."""
    with open(filename, "rb") as f:
        p, m, N = (int(v) for v in np.fromfile(f, dtype=np.int32, count=3))
        shapes = [("yobs", (p, N)), ("obsconst", (p, N)),
                  ("obsload", (p, m, N)), ("obsshock", (p, p, N)),
                  ("stateconst", (m, N)), ("transition", (m, m)),
                  ("stateshock", (m, m)), ("initmean", (m,)),
                  ("initshock", (m, m)), ("statepath", (m, N)),
                  ("loglik", (N,))]
        model = {"p": p, "m": m, "N": N}
        for name, shape in shapes:
            count = int(np.prod(shape))
            values = np.fromfile(f, dtype=np.float64, count=count)
            if values.size != count:
                raise ValueError(f"{filename}: the file ends early")
            model[name] = values.reshape(shape, order="F")
    return model


def statespacemodel(model):
    """A statsmodels SimulationSmoother holding the model and its data.

    The state intercept of statsmodels' step from t to t+1 is column t of
    state_intercept, the same column quorvel's filter takes, so the
    arrays are passed as they are. H_t = S_t S_t'; the state shock is
    R eta_t with eta_t ~ N(0, I), i.e. selection R and state_cov I."""
    from statsmodels.tsa.statespace.simulation_smoother import \
        SimulationSmoother
    p, m = model["p"], model["m"]
    S = model["obsshock"]
    obscov = np.asfortranarray(np.einsum("ijt,kjt->ikt", S, S))
    ssm = SimulationSmoother(
        k_endog=p, k_states=m, k_posdef=m, nobs=model["N"],
        design=np.asfortranarray(model["obsload"]),
        obs_intercept=np.asfortranarray(model["obsconst"]),
        obs_cov=obscov,
        transition=np.asfortranarray(model["transition"]),
        state_intercept=np.asfortranarray(model["stateconst"]),
        selection=np.asfortranarray(model["stateshock"]),
        state_cov=np.eye(m))
    ssm.bind(np.asfortranarray(model["yobs"]))
    Pf = model["initshock"]
    ssm.initialize_known(model["initmean"].copy(), Pf @ Pf.T)
    return ssm


def callcount(call, mintime):
    """How many calls of call() last about mintime."""
    start = time.perf_counter()
    call()
    first = time.perf_counter() - start
    return max(1, int(np.ceil(mintime / max(first, 1e-7))))


def pertime(call, calls):
    """Seconds per call over `calls` calls of call()."""
    start = time.perf_counter()
    for _ in range(calls):
        call()
    return (time.perf_counter() - start) / calls


def mediantime(call, trials, mintime):
    """Median over `trials` of the per-call seconds of call()."""
    calls = callcount(call, mintime)
    return statistics.median(pertime(call, calls) for _ in range(trials))


def medianratio(numerator, denominator, trials, mintime):
    """Median over `trials` of the per-call seconds of numerator() over
    those of denominator(), the two timed back to back in each trial."""
    ncalls = callcount(numerator, mintime / 2)
    dcalls = callcount(denominator, mintime / 2)
    return statistics.median(
        pertime(numerator, ncalls) / pertime(denominator, dcalls)
        for _ in range(trials))


class Core:
    """The core's seeded call on one model, through quorvelbenchcall."""

    def __init__(self, library, model):
        self.call = library.quorvelbenchcall
        self.call.restype = ctypes.c_int
        self.arrays = [np.asfortranarray(model[name], dtype=np.float64)
                       for name in ("yobs", "obsconst", "obsload", "obsshock",
                                    "stateconst", "transition", "stateshock",
                                    "initmean", "initshock")]
        self.dims = [ctypes.c_int32(model[name]) for name in ("p", "m", "N")]
        self.statepath = np.zeros((model["m"], model["N"]), order="F")
        self.loglik = np.zeros(model["N"])
        self.pointers = [a.ctypes.data_as(ctypes.POINTER(ctypes.c_double))
                         for a in self.arrays]
        self.out = [a.ctypes.data_as(ctypes.POINTER(ctypes.c_double))
                    for a in (self.statepath, self.loglik)]
        self.seed = 1

    def __call__(self, mode):
        modearg = ctypes.c_int32(mode)
        self.seed += 1
        status = self.call(*self.pointers,
                           *(ctypes.byref(d) for d in self.dims),
                           ctypes.byref(modearg), *self.out,
                           ctypes.c_uint32(self.seed))
        if status != 0:
            raise RuntimeError("quorvelbenchcall failed")
        return self.statepath


def blaslibraries():
    """The BLAS and LAPACK files mapped into this process."""
    found = []
    with open("/proc/self/maps") as maps:
        for line in maps:
            path = line.split()[-1] if len(line.split()) >= 6 else ""
            if ("blas" in path or "lapack" in path) and path not in found:
                found.append(path)
    return found


def main(argv):
    library = ctypes.CDLL(argv[1])
    trials, mintime = int(argv[2]), float(argv[3])
    try:
        from statsmodels.tsa.statespace.kalman_smoother import SMOOTHER_STATE
        from statsmodels.tsa.statespace.simulation_smoother import \
            SIMULATION_STATE
    except ImportError as error:
        print(f"SMSKIP statsmodels is not importable ({error})")
        return 0

    checked = False
    for filename in argv[4:]:
        model = readmodel(filename)
        p, m, N = model["p"], model["m"], model["N"]
        ssm = statespacemodel(model)
        if not checked:
            # Once: the smoothed state is the module's, so that the timings
            # compare the same computation.
            smoothed = ssm.smooth(smoother_output=SMOOTHER_STATE).smoothed_state
            diff = float(np.max(np.abs(smoothed - model["statepath"])))
            scale = float(np.max(np.abs(model["statepath"])))
            print(f"SMCHECK {p} {m} {N} {diff:.3e} {scale:.3e}")
            checked = True
        simulator = ssm.simulation_smoother(simulation_output=SIMULATION_STATE)

        def smooth():
            return ssm.smooth(smoother_output=SMOOTHER_STATE).smoothed_state

        def simulate():
            simulator.simulate()
            return simulator.simulated_state

        def inner():
            ssm._filter()
            return ssm._smooth(smoother_output=SMOOTHER_STATE)

        smoothsec = mediantime(smooth, trials, mintime)
        simulatesec = mediantime(simulate, trials, mintime)
        innersec = mediantime(inner, trials, mintime)
        print(f"SMTIME {p} {m} {N} {smoothsec:.6e} {simulatesec:.6e} "
              f"{innersec:.6e}", flush=True)
        core = Core(library, model)
        for mode in range(3):
            rival = simulate if mode == 2 else smooth
            ratio = medianratio(rival, lambda: core(mode), trials, mintime)
            print(f"SMRATIO {p} {m} {N} {mode} {ratio:.4f}", flush=True)
    # Two independent operands: a @ a.T would be done by dsyrk, at half
    # the operations.
    generator = np.random.default_rng(1)
    a = np.asfortranarray(generator.standard_normal((256, 256)))
    b = np.asfortranarray(generator.standard_normal((256, 256)))
    seconds = mediantime(lambda: a @ b, trials, mintime)
    print(f"SMDGEMM {2 * 256 ** 3 / seconds / 1e9:.3f}")
    for path in blaslibraries():
        print(f"SMBLAS {path}")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
