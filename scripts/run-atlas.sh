#!/usr/bin/env bash
# Installs what the project needs, builds the atlas and its demo bundle, and starts it.
# Extra arguments go to the program (for example --bundle DIR or --tall).
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/install-deps.sh

jobs=$(nproc)
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=Release -DVELMORA_TESTS=OFF
cmake --build build -j "$jobs"
if [ -x build/velmora ]; then
  exec build/velmora "$@"
fi
echo "Built everything. The atlas program is not built yet: this command will start build/velmora with the full demo bundle."
