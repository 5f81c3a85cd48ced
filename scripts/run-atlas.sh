#!/usr/bin/env bash
# Installs what the project needs, builds the atlas and its demo bundle, and starts it.
# Extra arguments go to the program (for example --bundle DIR or --tall).
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/install-deps.sh

jobs=$(nproc)
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=Release -DVELMORA_TESTS=OFF
cmake --build build -j "$jobs"
# The public notes run against a private database server kept under the
# atlas's home (the same folder the program uses), stopped when the program ends.
home="${VELMORA_HOME:-${XDG_DATA_HOME:-$HOME/.local/share}/velmora}"
notes_dir="$home/Library/NotesServer"
service=build/tools/velmora-local-service
bash scripts/notes-server.sh start "$notes_dir" --service "$service"
# The catalogue (feed, product icons and pages) is served on loopback from the
# bundle's "site" folder by a second instance of the local service, at the port
# the demo content's feed address names; if the port is taken the atlas runs offline.
catalogue_port=8080
"$service" --port "$catalogue_port" --files build/bundles/full/main/site &
service_pid=$!
trap 'kill "$service_pid" 2>/dev/null || true; bash scripts/notes-server.sh stop "$notes_dir"' EXIT
# The program finds the full demo bundle beside itself (build/bundles/full/main).
build/velmora "$@"
