#!/usr/bin/env bash
# Installs what the project needs, builds the atlas and its demo bundle, and starts it.
# Extra arguments go to the program (for example --bundle DIR or --tall).
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/install-deps.sh

jobs=$(nproc)
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=Release -DVELMORA_TESTS=OFF
cmake --build build -j "$jobs"
# The catalogue (feed, product icons and pages) is served on loopback from the
# bundle's "site" folder by the project's local service, at the port the demo
# content's feed address names; without the service the atlas runs offline.
catalogue_port=8080
service=build/tools/velmora-local-service
if [ -x "$service" ]; then
  "$service" --port "$catalogue_port" --files build/bundles/full/main/site &
  service_pid=$!
  trap 'kill "$service_pid" 2>/dev/null || true' EXIT
fi
# The program finds the full demo bundle beside itself (build/bundles/full/main).
build/velmora "$@"
