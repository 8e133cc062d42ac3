#!/usr/bin/env bash
# Installs the Debian packages that building, testing, the example and the
# benchmarks need. Idempotent: does nothing when everything is present.
set -euo pipefail

packages=(
  cmake g++ make pkg-config
  libblas-dev liblapack-dev liblapacke-dev libopenblas0-serial
  googletest libgtest-dev libbenchmark-dev valgrind
  octave liboctave-dev gnuplot-nox fonts-dejavu-core
  python3-statsmodels
)

missing=()
for pkg in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$pkg" 2>/dev/null | grep -q 'install ok installed'; then
    missing+=("$pkg")
  fi
done

if [ ${#missing[@]} -eq 0 ]; then
  exit 0
fi

if [ "$(id -u)" -ne 0 ]; then
  echo "install-deps: missing Debian packages: ${missing[*]}" >&2
  echo "install-deps: run as root, or: sudo apt-get install ${missing[*]}" >&2
  exit 1
fi

echo "install-deps: installing ${missing[*]}"
export DEBIAN_FRONTEND=noninteractive
apt-get update -qq
apt-get install -y -qq "${missing[@]}"
