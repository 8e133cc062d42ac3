#!/usr/bin/env bash
# Builds everything and runs every test:
#   1. the release build on the system's BLAS/LAPACK (Debian's serial
#      OpenBLAS): core tests, the host module and its Octave tests, the
#      example, and a smoke run of the benchmarks;
#   2. the core tests again on the reference BLAS/LAPACK;
#   3. the core tests built with AddressSanitizer and UndefinedBehaviorSanitizer.
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/install-deps.sh"
jobs=$(nproc)
reference_libs=/usr/lib/x86_64-linux-gnu/blas:/usr/lib/x86_64-linux-gnu/lapack

echo "== release build, default BLAS/LAPACK"
cmake -S "$root" -B "$root/build" -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build "$root/build" -j"$jobs"
ctest --test-dir "$root/build" --output-on-failure -j"$jobs"

echo "== core tests, reference BLAS/LAPACK"
if ! LD_LIBRARY_PATH=$reference_libs ldd "$root/build/tests/coretests" |
     grep -q '/blas/libblas.so.3'; then
  echo "test.sh: the reference BLAS is not the one loaded" >&2
  exit 1
fi
LD_LIBRARY_PATH=$reference_libs ctest --test-dir "$root/build" -L core \
  --output-on-failure -j"$jobs"

echo "== core tests, AddressSanitizer + UndefinedBehaviorSanitizer"
cmake -S "$root" -B "$root/build-sanitize" -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DQUORVEL_SANITIZE=ON >/dev/null
cmake --build "$root/build-sanitize" -j"$jobs"
ctest --test-dir "$root/build-sanitize" --output-on-failure -j"$jobs"
