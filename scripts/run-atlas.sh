#!/usr/bin/env bash
# Installs what the project needs, builds the atlas and its demo bundle, and starts it.
# Extra arguments go to the program (for example --bundle DIR or --tall).
set -euo pipefail
cd "$(dirname "$0")/.."
# shellcheck source=scripts/local-service.sh
. scripts/local-service.sh

bash scripts/install-deps.sh

jobs=$(nproc)
# Objects are shared between checkouts of the project through ccache's relative paths.
export CCACHE_BASEDIR="$PWD"
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=Release -DVELMORA_TESTS=OFF
cmake --build build -j "$jobs"
# The public notes run against a private database server kept under the
# atlas's home (the same folder the program uses), stopped when the program ends.
# As the program does, a relative $XDG_DATA_HOME is ignored (it is invalid).
data_home="${XDG_DATA_HOME:-}"
case "$data_home" in /*) ;; *) data_home="$HOME/.local/share" ;; esac
home="${VELMORA_HOME:-$data_home/velmora}"
notes_dir="$home/Library/NotesServer"
service=build/tools/velmora-local-service
catalogue_pid=""
stop_services() {
  if [ -n "$catalogue_pid" ]; then kill -TERM "$catalogue_pid" 2>/dev/null || true; fi
  bash scripts/notes-server.sh stop "$notes_dir"
}
trap stop_services EXIT
trap 'exit 130' INT TERM HUP
bash scripts/notes-server.sh start "$notes_dir" --service "$service"
# The catalogue (feed, product icons and pages) is served on loopback from the
# bundle's "site" folder by a second instance of the local service, at the port
# the demo content's feed address names. When another program holds that port
# the atlas runs without its catalogue rather than take that program's answers
# for one.
catalogue_port=8080
catalogue_log="$home/Library/catalogue-service.log"
if start_local_service "$catalogue_log" "$service" --port "$catalogue_port" --files build/bundles/full/main/site; then
  catalogue_pid=$local_service_pid
else
  echo "the catalogue service cannot listen on 127.0.0.1:$catalogue_port (another program holds it; see $catalogue_log):" \
    "the atlas runs without its catalogue of other products" >&2
fi
# The program finds the full demo bundle beside itself (build/bundles/full/main).
build/velmora "$@"
