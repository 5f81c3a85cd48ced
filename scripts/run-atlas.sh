#!/usr/bin/env bash
# Installs what the project needs, builds the atlas and its demo bundle, and starts it.
# Extra arguments go to the program (for example --bundle DIR or --tall).
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/install-deps.sh

jobs=$(nproc)
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=Release -DVELMORA_TESTS=OFF
cmake --build build -j "$jobs"
# The program finds the full demo bundle beside itself (build/bundles/full/main).
exec build/velmora "$@"
