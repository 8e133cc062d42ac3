#!/usr/bin/env bash
# Builds the module and runs the Nile river example: prints the total
# log-likelihood of the local level model and writes build/example/nile.png
# (the data, the smoothed level and a few dozen simulation-smoother draws).
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/install-deps.sh"
cmake -S "$root" -B "$root/build" -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build "$root/build" -j"$(nproc)" --target example
