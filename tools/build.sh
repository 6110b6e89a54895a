#!/usr/bin/env bash
# Configures and builds everything into build/ (ccache is used when present).
set -euo pipefail
cd "$(dirname "$0")/.."
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=Debug >/dev/null
cmake --build build -- -j"$(nproc)"
