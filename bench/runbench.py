#!/usr/bin/env python3
"""Runs the smoother benchmarks and the comparisons, then prints one table.

Parts, all pinned to one CPU and single-threaded:
  1. benchsmoother: the core's calls at every size and mode, and the
     256 x 256 DGEMM of the same BLAS (Google Benchmark, medians);
  2. benchowncode: the same calls with empty BLAS/LAPACK routines, i.e.
     the cost of the core's own code;
  3. Octave: the module against plain m-code, and the host's cost of a
     call (skipped with a message when quorvel.mex or octave-cli is absent);
  4. statsmodels: its smoother and simulation smoother on the same models,
     timed against the core in the same process (skipped with a message
     when statsmodels is not importable).

Exit status: 0 when every part that ran computed the same results as the
core (times are reported, never judged here); 1 on a mismatch or a failed
part; 2 on bad arguments.
"""
import argparse
import json
import os
import re
import subprocess
import sys
import time

sys.dont_write_bytecode = True  # no __pycache__ in the source tree
import benchreport  # noqa: E402

SMOOTHER_ROW = re.compile(r"^quorvel/p:(\d+)/m:(\d+)/N:(\d+)/mode:(\d+)")
OWNCODE_ROW = re.compile(r"^owncode/p:(\d+)/m:(\d+)/N:(\d+)/mode:(\d+)")


def parsearguments():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--smoother", required=True, help="benchsmoother")
    parser.add_argument("--owncode", required=True, help="benchowncode")
    parser.add_argument("--modeldump", required=True, help="benchmodeldump")
    parser.add_argument("--corelib", required=True,
                        help="the quorvelbenchcall library")
    parser.add_argument("--scripts", required=True,
                        help="the bench/ source folder (octave/, statsmodels/)")
    parser.add_argument("--workdir", required=True,
                        help="folder for model files and raw results")
    parser.add_argument("--mexdir", default="",
                        help="folder holding quorvel.mex")
    parser.add_argument("--octave", default="", help="octave-cli")
    parser.add_argument("--python", default=sys.executable,
                        help="the python3 that statsmodels is installed for")
    parser.add_argument("--repetitions", type=int, default=7,
                        help="repetitions (trials) per figure; medians shown")
    parser.add_argument("--mintime", type=float, default=0.2,
                        help="seconds each repetition runs at least")
    parser.add_argument("--mcodebudget", type=float, default=5.0,
                        help="m-code is timed where one call is shorter")
    parser.add_argument("--cpu", type=int, default=-1,
                        help="CPU to pin every part to (default: the one "
                             "idlest over half a second)")
    parser.add_argument("--smoke", action="store_true",
                        help="every part once on the smallest size; "
                             "times are not judged")
    return parser.parse_args()


def idlestcpu(allowed, seconds=0.5):
    """The CPU of `allowed` that was idle longest over `seconds` (the last
    one on a tie), read from /proc/stat."""
    def idletimes():
        times = {}
        with open("/proc/stat") as stat:
            for line in stat:
                fields = line.split()
                if fields[0].startswith("cpu") and fields[0] != "cpu":
                    # idle + iowait
                    times[int(fields[0][3:])] = int(fields[4]) + int(fields[5])
        return times
    before = idletimes()
    time.sleep(seconds)
    after = idletimes()
    return max(allowed, key=lambda c: (after.get(c, 0) - before.get(c, 0), c))


def pin(cpu):
    """Pins this process, and so every part it starts, to one CPU: a run
    that moves between CPUs varies by tens of percent."""
    allowed = sorted(os.sched_getaffinity(0))
    chosen = cpu if cpu >= 0 else idlestcpu(allowed)
    os.sched_setaffinity(0, {chosen})
    return chosen


def run(command, logname, workdir, environment=None):
    """Runs `command`, its output kept in workdir/logname; returns stdout,
    or None (with the log's tail shown) when it fails."""
    log = os.path.join(workdir, logname)
    result = subprocess.run(command, capture_output=True, text=True,
                            env=environment)
    with open(log, "w") as f:
        f.write(result.stdout)
        f.write(result.stderr)
    if result.returncode != 0:
        print(f"runbench: {os.path.basename(command[0])} failed "
              f"(exit {result.returncode}); see {log}:", file=sys.stderr)
        print("\n".join((result.stdout + result.stderr).splitlines()[-15:]),
              file=sys.stderr)
        return None
    return result.stdout


def googlebenchmark(executable, name, options, args):
    """Runs a Google Benchmark program; returns its JSON results."""
    out = os.path.join(options.workdir, name + ".json")
    command = [executable, f"--benchmark_out={out}",
               "--benchmark_out_format=json",
               f"--benchmark_repetitions={args['repetitions']}",
               "--benchmark_report_aggregates_only=true",
               f"--benchmark_min_time={args['mintime']}"]
    if args.get("interleave"):
        command.append("--benchmark_enable_random_interleaving=true")
    if args.get("filter"):
        command.append(f"--benchmark_filter={args['filter']}")
    if run(command, name + ".log", options.workdir) is None:
        return None
    with open(out) as f:
        return json.load(f)


def medians(results):
    """{run name: entry}, the median aggregate of each run (or its only
    run when there were no repetitions), with the run's coefficient of
    variation added as "cv" when there is one."""
    chosen, variation = {}, {}
    for entry in results["benchmarks"]:
        name = entry.get("run_name", entry["name"])
        if entry.get("run_type") == "aggregate":
            if entry.get("aggregate_name") == "median":
                chosen[name] = dict(entry)
            elif entry.get("aggregate_name") == "cv":
                variation[name] = entry["real_time"]
        elif name not in chosen:
            chosen[name] = dict(entry)
    for name, cv in variation.items():
        if name in chosen:
            chosen[name]["cv"] = cv
    return chosen


def microseconds(entry):
    scale = {"ns": 1e-3, "us": 1.0, "ms": 1e3, "s": 1e6}[entry["time_unit"]]
    return entry["real_time"] * scale


def smootherrows(results):
    """{(p, m, N, mode): {time, flops}} and the DGEMM rate in GFLOP/s."""
    rows, dgemm = {}, None
    for name, entry in medians(results).items():
        match = SMOOTHER_ROW.match(name)
        if match:
            key = tuple(int(g) for g in match.groups())
            rows[key] = {"us": microseconds(entry), "flops": entry["flops"],
                         "dgemmshare": entry.get("dgemmshare"),
                         "cv": entry.get("cv")}
        elif name.startswith("dgemm/"):
            dgemm = entry["flops"] / (microseconds(entry) * 1e3)
    return rows, dgemm


def owncoderows(results):
    """{(p, m, N, mode): own-code microseconds} with the empty calls taken
    off, plus the raw figures and the stream's costs."""
    entries = medians(results)
    nullcall = next(microseconds(e) for n, e in entries.items()
                    if n.startswith("nullcall"))
    own = {"rows": {}, "nullcall_ns": nullcall * 1e3}
    for name, entry in entries.items():
        match = OWNCODE_ROW.match(name)
        if match:
            key = tuple(int(g) for g in match.groups())
            raw = microseconds(entry)
            own["rows"][key] = {"raw": raw, "blascalls": entry["blascalls"],
                                "blasflops": entry.get("blasflops"),
                                "us": raw - entry["blascalls"] * nullcall}
        elif name.startswith("streamsetup"):
            own["streamsetup_us"] = microseconds(entry)
        elif name.startswith("normals/"):
            own["normal_ns"] = microseconds(entry) * 1e3 / entry["normals"]
    return own


def dumpmodels(options, sizes):
    """Writes each size's model; returns {(p, m, N): file}."""
    files = {}
    for size in sizes:
        path = os.path.join(options.workdir, "model_%d_%d_%d.bin" % size)
        command = [options.modeldump, *map(str, size), path]
        if run(command, "modeldump.log", options.workdir) is None:
            return None
        files[size] = path
    return files


def octavepart(options, files, hostfile, trials, mintime):
    """Module against m-code in Octave; {"skip": why} when it cannot run."""
    mex = os.path.join(options.mexdir, "quorvel.mex") if options.mexdir else ""
    if not mex or not os.path.exists(mex):
        return {"skip": "quorvel.mex is not built (target quorvelmex)"}
    if not options.octave:
        return {"skip": "octave-cli is not installed"}
    octavedir = os.path.join(options.scripts, "octave")
    cells = ", ".join("'%s'" % files[size] for size in sorted(files))
    statement = (f"addpath('{options.mexdir}'); addpath('{octavedir}'); "
                 f"benchoctave({{{cells}}}, '{hostfile}', {trials}, "
                 f"{mintime}, {options.mcodebudget});")
    output = run([options.octave, "--no-gui", "--norc", "--quiet", "--eval",
                  statement], "octave.log", options.workdir)
    if output is None:
        return {"failed": True}
    part = {"checks": {}, "times": {}, "ratios": {}, "host": None, "blas": "",
            "dgemm": None}
    for line in output.splitlines():
        fields = line.split()
        if not fields:
            continue
        if fields[0] == "BLAS":
            part["blas"] = line[5:].strip()
        elif fields[0] == "CHECK":
            size = tuple(int(v) for v in fields[1:4])
            part["checks"][size] = [float(v) for v in fields[4:10]]
        elif fields[0] == "TIME":
            key = tuple(int(v) for v in fields[1:5])
            part["times"][key] = (float(fields[5]) * 1e6,
                                  float(fields[6]) * 1e6)
            if len(fields) > 7:
                part["ratios"][key] = float(fields[7])
        elif fields[0] == "HOST":
            part["host"] = float(fields[4]) * 1e6
        elif fields[0] == "DGEMM":
            part["dgemm"] = float(fields[1])
    return part


def statsmodelspart(options, files, trials, mintime):
    """statsmodels' smoother and simulation smoother on the same models."""
    script = os.path.join(options.scripts, "statsmodels",
                          "benchstatsmodels.py")
    environment = dict(os.environ, OPENBLAS_NUM_THREADS="1",
                       OMP_NUM_THREADS="1", MKL_NUM_THREADS="1")
    command = [options.python, script, options.corelib, str(trials),
               str(mintime),
               *(files[size] for size in sorted(files))]
    output = run(command, "statsmodels.log", options.workdir, environment)
    if output is None:
        return {"failed": True}
    part = {"check": None, "times": {}, "ratios": {}, "blas": [],
            "dgemm": None}
    for line in output.splitlines():
        fields = line.split()
        if not fields:
            continue
        if fields[0] == "SMSKIP":
            return {"skip": line[7:].strip()}
        if fields[0] == "SMCHECK":
            part["check"] = (tuple(int(v) for v in fields[1:4]),
                             float(fields[4]), float(fields[5]))
        elif fields[0] == "SMTIME":
            size = tuple(int(v) for v in fields[1:4])
            part["times"][size] = tuple(float(v) * 1e6 for v in fields[4:7])
        elif fields[0] == "SMRATIO":
            key = tuple(int(v) for v in fields[1:5])
            part["ratios"][key] = float(fields[5])
        elif fields[0] == "SMBLAS":
            part["blas"].append(fields[1])
        elif fields[0] == "SMDGEMM":
            part["dgemm"] = float(fields[1])
    return part


def main():
    options = parsearguments()
    os.makedirs(options.workdir, exist_ok=True)
    cpu = pin(options.cpu)
    os.environ["OPENBLAS_NUM_THREADS"] = "1"
    os.environ["OMP_NUM_THREADS"] = "1"
    if options.smoke:
        gb = {"repetitions": 1, "mintime": 0.01,
              "filter": r"^(dgemm|quorvel/p:1/m:1/N:(100|1)/).*"}
        owngb = {"repetitions": 1, "mintime": 0.01,
                 "filter": r"^(nullcall|streamsetup|normals|"
                           r"owncode/p:1/m:1/N:(100|1)/).*"}
        trials, mintime = 1, 0.01
    else:
        gb = {"repetitions": options.repetitions, "mintime": options.mintime,
              "interleave": True}
        owngb = dict(gb)
        trials, mintime = options.repetitions, options.mintime

    print(f"runbench: benchsmoother on CPU {cpu} ...", file=sys.stderr)
    smoother = googlebenchmark(options.smoother, "benchsmoother", options, gb)
    print("runbench: benchowncode ...", file=sys.stderr)
    owncode = googlebenchmark(options.owncode, "benchowncode", options, owngb)
    if smoother is None or owncode is None:
        return 1
    rows, dgemm = smootherrows(smoother)
    own = owncoderows(owncode)
    sizes = sorted({key[:3] for key in rows if key[2] > 1})
    hostsize = min((key[:3] for key in rows if key[2] == 1), default=None)
    files = dumpmodels(options, sizes + ([hostsize] if hostsize else []))
    if files is None:
        return 1
    hostfile = files.pop(hostsize) if hostsize else ""

    print("runbench: Octave ...", file=sys.stderr)
    octave = octavepart(options, files, hostfile, trials, mintime)
    print("runbench: statsmodels ...", file=sys.stderr)
    statsmodels = statsmodelspart(options, files, trials, mintime)

    report = benchreport.Report(context=smoother["context"], cpu=cpu,
                                rows=rows, dgemm=dgemm, own=own,
                                octave=octave, statsmodels=statsmodels,
                                smoke=options.smoke)
    print(report.text())
    return 0 if report.consistent() else 1


if __name__ == "__main__":
    sys.exit(main())
