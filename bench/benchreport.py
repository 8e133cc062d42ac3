"""The table that runbench.py prints, and the targets read off it.

Columns, one row per size (p, m, N) and mode:
  us/call    the core's time per call (median), called directly from C++
  cv%        the spread of us/call over the repetitions (coefficient of
             variation): a shared machine's noise
  MFLOP      the call's floating-point operations (callflops.cpp)
  GFLOP/s    MFLOP / us/call / 1000
  %dgemm     GFLOP/s against the 256 x 256 DGEMM rate measured right after
             each timing of the call (median of the paired shares)
  own%       the core's own code (storage, copies, fills, random stream)
             as a share of the call (benchowncode)
  oct.mod    quorvel.mex called from Octave, us per call
  m-code     the plain m-code smoother in Octave, us per call
  m/mod      m-code / oct.mod, the median over paired trials
  sm.us      statsmodels, us per call: smooth() restricted to the smoothed
             state in modes 0 and 1, simulation_smoother().simulate() in
             mode 2
  sm/core    statsmodels' time over the core's, both timed in the
             statsmodels process, back to back in each trial (median of
             the pairs; the core through ctypes, about a microsecond more
             per call)
"""
import math

# Targets: share of the DGEMM rate by size (mode 1), and the other ratios.
DGEMM_TARGETS = {(20, 100, 200): 0.75, (50, 200, 100): 0.80,
                 (10, 50, 200): 0.45}
SMOOTHER_RATIO = 2.0     # statsmodels smooth() / core, modes 0 and 1
SIMULATION_RATIO = 1.3   # statsmodels simulate() / core, mode 2
MCODE_RATIO = 30.0       # m-code / module in Octave
MCODE_RATIO_SIZE = (3, 5, 200)
OWN_SHARE = 0.10         # own code / call, p, m <= 5
CHECK_TOLERANCE = 1e-8   # relative to the largest result value


def figure(value, digits=0):
    """value with `digits` decimals, or '-' when there is none."""
    if value is None or (isinstance(value, float) and math.isnan(value)):
        return "-"
    return f"{value:.{digits}f}"


class Report:
    def __init__(self, context, cpu, rows, dgemm, own, octave, statsmodels,
                 smoke):
        self.context = context
        self.cpu = cpu
        self.rows = rows
        self.dgemm = dgemm
        self.own = own
        self.octave = octave
        self.statsmodels = statsmodels
        self.smoke = smoke
        self.mismatches = []
        self.checklines = self.checks()

    # Figures of one row -------------------------------------------------
    def gflops(self, key):
        row = self.rows[key]
        return row["flops"] / (row["us"] * 1e3)

    def dgemmshare(self, key):
        """The call's rate over the DGEMM rate: the paired figure when the
        run has it, else against the run's DGEMM benchmark."""
        share = self.rows[key].get("dgemmshare")
        return share if share is not None else self.gflops(key) / self.dgemm

    def ownshare(self, key):
        own = self.own["rows"].get(key)
        return own["us"] / self.rows[key]["us"] if own else None

    def octavetimes(self, key):
        times = self.octave.get("times", {}) if "skip" not in self.octave \
            else {}
        return times.get(key, (None, None))

    def octaveratio(self, key):
        """m-code / module: the median of paired trials where measured."""
        module, mcode = self.octavetimes(key)
        ratio = self.octave.get("ratios", {}).get(key)
        if ratio is not None and ratio == ratio:  # not NaN
            return ratio
        return mcode / module if module and mcode else None

    def statsmodelsratio(self, key):
        return self.statsmodels.get("ratios", {}).get(key)

    def statsmodelstime(self, key):
        if "times" not in self.statsmodels:
            return None
        times = self.statsmodels["times"].get(key[:3])
        if times is None:
            return None
        return times[1] if key[3] == 2 else times[0]

    # Text -----------------------------------------------------------------
    def text(self):
        lines = self.header() + self.table() + self.notes()
        if self.smoke:
            lines.append("smoke run: one short repetition each; times not judged")
        else:
            lines += self.targets()
        lines += self.checklines
        return "\n".join(lines)

    def header(self):
        c = self.context
        return [
            "quorvel benchmarks: single thread, pinned to CPU %d" % self.cpu,
            "BLAS   %s -> %s" % (c.get("blas_library"), c.get("blas_file")),
            "LAPACK %s -> %s" % (c.get("lapack_library"), c.get("lapack_file")),
            "OpenBLAS: %s (core %s, %s thread(s))" % (
                c.get("openblas_config") or "-", c.get("openblas_core") or "-",
                c.get("openblas_threads")),
            "DGEMM 256 x 256: %.2f GFLOP/s (median, same run)" % self.dgemm,
            "",
        ]

    def table(self):
        head = ("%4s %4s %4s %4s | %10s %5s %9s %8s %7s %6s | %10s %10s %7s | "
                "%10s %7s" % ("p", "m", "N", "mode", "us/call", "cv%", "MFLOP",
                              "GFLOP/s", "%dgemm", "own%", "oct.mod",
                              "m-code", "m/mod", "sm.us", "sm/core"))
        lines = [head, "-" * len(head)]
        for key in sorted(self.rows, key=lambda k: (k[2] == 1, k)):
            p, m, N, mode = key
            row = self.rows[key]
            share = self.ownshare(key)
            module, mcode = self.octavetimes(key)
            sm = self.statsmodelstime(key)
            lines.append(
                "%4d %4d %4d %4d | %10s %5s %9s %8s %7s %6s | %10s %10s %7s | "
                "%10s %7s" % (
                    p, m, N, mode, figure(row["us"], 1),
                    figure(100 * row["cv"], 1) if row.get("cv") is not None
                    else "-",
                    figure(row["flops"] / 1e6, 3), figure(self.gflops(key), 2),
                    figure(100 * self.dgemmshare(key), 1),
                    figure(100 * share, 1) if share is not None else "-",
                    figure(module, 1), figure(mcode, 1),
                    figure(self.octaveratio(key), 1),
                    figure(sm, 1),
                    figure(self.statsmodelsratio(key), 2)))
        return lines + [""]

    def notes(self):
        lines = []
        own = self.own
        lines.append(
            "own code: the calls with empty BLAS/LAPACK routines, less %.2f ns "
            "per empty call; stream creation + deletion %.2f us per call, "
            "%.1f ns per normal draw" % (
                own["nullcall_ns"], own.get("streamsetup_us", float("nan")),
                own.get("normal_ns", float("nan"))))
        for key in sorted(own["rows"]):
            r = own["rows"][key]
            if max(key[0], key[1]) > 5:
                continue
            normals = ""
            if key[3] == 2 and "normal_ns" in own:
                # N (p + m) normals in a mode-2 call
                drawn = key[2] * (key[0] + key[1])
                normals = ", of which %d normal draws about %.2f us" % (
                    drawn, drawn * own["normal_ns"] * 1e-3)
            lines.append("  (%d, %d, %d) mode %d: %.2f us own (%.2f us raw, "
                         "%d BLAS/LAPACK calls%s)" % (
                             *key, r["us"], r["raw"], round(r["blascalls"]),
                             normals))
        lines.append(self.flopcheck())
        if "skip" in self.octave:
            lines.append("Octave: skipped: " + self.octave["skip"])
        elif self.octave.get("failed"):
            lines.append("Octave: FAILED (see the log in the work folder)")
        else:
            lines.append("Octave BLAS: " + self.octave["blas"])
            lines.append("Octave's 256 x 256 product: %s GFLOP/s" %
                         figure(self.octave["dgemm"], 2))
            host = self.octave["host"]
            core = self.rows.get((1, 1, 1, 0))
            if host is not None and core is not None:
                lines.append(
                    "Octave host cost of one call, one-period model (1, 1, 1): "
                    "%.2f us per call from Octave, %.2f us of it in the core, "
                    "%.2f us the host's" % (host, core["us"], host - core["us"]))
        if "skip" in self.statsmodels:
            lines.append("statsmodels: skipped: " + self.statsmodels["skip"])
        elif self.statsmodels.get("failed"):
            lines.append("statsmodels: FAILED (see the log in the work folder)")
        else:
            lines.append("statsmodels BLAS: " +
                         ", ".join(b for b in self.statsmodels["blas"]
                                   if "/usr/lib/x86_64-linux-gnu/" in b))
            lines.append("numpy's 256 x 256 product in the statsmodels run: "
                         "%s GFLOP/s" % figure(self.statsmodels["dgemm"], 2))
            lines.append("statsmodels per call, us (smooth / simulate / "
                         "_filter+_smooth without the results object):")
            for size in sorted(self.statsmodels["times"]):
                lines.append("  (%d, %d, %d): %.1f / %.1f / %.1f" % (
                    *size, *self.statsmodels["times"][size]))
        return lines + [""]

    def flopcheck(self):
        """The MFLOP column set against the operations the calls ask of
        BLAS/LAPACK (counted by benchowncode's stand-ins), which lack only
        the elementwise terms: p N for v_t = y_t - d_t, 3 p N for the log
        densities' sums in mode 1, m N for the final addition in mode 2."""
        worst, worstkey = 0.0, None
        for key, r in self.own["rows"].items():
            if key not in self.rows or r.get("blasflops") is None:
                continue
            p, m, N, mode = key
            elementwise = p * N + (3 * p * N if mode == 1 else 0) + \
                (m * N if mode == 2 else 0)
            formula = self.rows[key]["flops"]
            gap = abs(formula - (r["blasflops"] + elementwise)) / formula
            if gap >= worst:
                worst, worstkey = gap, key
        if worstkey is None:
            return "flop count: not checked (no stand-in counts)"
        return ("flop count: the MFLOP column and the BLAS/LAPACK work the "
                "calls request differ by at most %.2g%% (at %s)" % (
                    100 * worst, worstkey))

    def targets(self):
        lines = ["targets:"]

        def verdict(ok):
            return "PASS" if ok else "FAIL"

        for size, share in sorted(DGEMM_TARGETS.items()):
            key = size + (1,)
            if key in self.rows:
                got = self.dgemmshare(key)
                others = [self.dgemmshare(size + (mode,))
                          for mode in (0, 2) if size + (mode,) in self.rows]
                lines.append(
                    "  %s (%d, %d, %d) mode 1 at %.1f%% of DGEMM (target "
                    ">= %.0f%%; modes 0, 2: %s)" % (
                        verdict(got >= share), *size, 100 * got, 100 * share,
                        ", ".join("%.1f%%" % (100 * o) for o in others)))
        if "times" in self.statsmodels:
            for key in sorted(self.rows):
                ratio = self.statsmodelsratio(key)
                if ratio is None:
                    continue
                need = SIMULATION_RATIO if key[3] == 2 else SMOOTHER_RATIO
                what = "simulate()" if key[3] == 2 else "smooth()"
                lines.append("  %s (%d, %d, %d) mode %d: %.2fx faster than "
                             "statsmodels %s (target >= %.1fx)" % (
                                 verdict(ratio >= need), *key, ratio, what,
                                 need))
        for mode in range(3):
            ratio = self.octaveratio(MCODE_RATIO_SIZE + (mode,))
            if ratio is not None:
                lines.append("  %s (%d, %d, %d) mode %d: module %.1fx faster "
                             "than m-code in Octave (target >= %.0fx)" % (
                                 verdict(ratio >= MCODE_RATIO),
                                 *MCODE_RATIO_SIZE, mode, ratio, MCODE_RATIO))
        for key in sorted(self.own["rows"]):
            if key not in self.rows or key[2] == 1 or max(key[:2]) > 5:
                continue
            share = self.ownshare(key)
            lines.append("  %s (%d, %d, %d) mode %d: own code %.1f%% of the "
                         "call (target < %.0f%%)" % (
                             verdict(share < OWN_SHARE), *key, 100 * share,
                             100 * OWN_SHARE))
        lines.append("  storage: counted by the heaprequests test "
                     "(ctest -R HeapRequests)")
        return lines + [""]

    def checks(self):
        """The comparisons' agreement with the core; notes mismatches."""
        lines = []
        if "checks" in self.octave:
            for size in sorted(self.octave["checks"]):
                d = self.octave["checks"][size]
                spscale, llscale = max(1.0, d[4]), max(1.0, d[5])
                ok = (d[0] <= CHECK_TOLERANCE * spscale and
                      d[1] <= CHECK_TOLERANCE * llscale and
                      d[2] <= CHECK_TOLERANCE * spscale and
                      d[3] <= CHECK_TOLERANCE * llscale)
                if not ok:
                    self.mismatches.append("Octave %s" % (size,))
                lines.append(
                    "check (%d, %d, %d) mode 1, max |diff|: m-code vs module "
                    "statepath %.1e loglik %.1e; module via Octave vs core "
                    "statepath %.1e loglik %.1e%s" % (
                        *size, *d[:4], "" if ok else "  MISMATCH"))
        check = self.statsmodels.get("check")
        if check:
            size, diff, scale = check
            ok = diff <= CHECK_TOLERANCE * max(1.0, scale)
            if not ok:
                self.mismatches.append("statsmodels %s" % (size,))
            lines.append("check (%d, %d, %d): statsmodels smoothed state vs "
                         "module, max |diff| %.1e%s" % (
                             *size, diff, "" if ok else "  MISMATCH"))
        return lines

    def consistent(self):
        """True when the comparisons computed what the core computes and
        every part that was not skipped ran."""
        failed = self.octave.get("failed") or self.statsmodels.get("failed")
        return not self.mismatches and not failed
