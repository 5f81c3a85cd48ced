#!/usr/bin/env bash
# Installs what the project needs, then builds and runs every test twice through CTest: with
# AddressSanitizer and UndefinedBehaviorSanitizer (build-test/), and optimized as the program
# runs (build-release/). Run as root, it also starts and stops the notes server as a throwaway
# unprivileged user (scripts/check-as-normal-user.sh).
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/install-deps.sh

source scripts/test-builds.sh
build_sanitized
build_optimized

status=0
# Every case runs once: a case that passes only sometimes is a fault to mend.
echo "== sanitized build (build-test)"
run_suite build-test || status=1
echo "== optimized build (build-release)"
run_suite build-release || status=1
if [ "$(id -u)" -eq 0 ]; then
  echo "== the notes server as a normal user"
  bash scripts/check-as-normal-user.sh build-release || status=1
fi
exit $status
