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
bash scripts/notes-server.sh start "$notes_dir" --service build/tools/velmora-local-service
trap 'bash scripts/notes-server.sh stop "$notes_dir"' EXIT
# The program finds the full demo bundle beside itself (build/bundles/full/main).
build/velmora "$@"
