#!/usr/bin/env bash
# Random user runs against the sanitized program: ./explore.sh [SECONDS] [SEED]
# Builds the ci preset's program if needed, then explores for SECONDS (default 300) from SEED
# (default: a new one). A failure leaves its seed, action log and program output in
# build/ci/explore/seed-SEED/.
set -euo pipefail
cd "$(dirname "$0")"
source tools/setup.sh
rm_setup

[ -f build/ci/build.ninja ] || cmake --preset ci
cmake --build build/ci --target rm_explore
exec /usr/bin/python3 -B explore/explore.py run --build build/ci --seconds "${1:-300}" ${2:+--seed "$2"}
