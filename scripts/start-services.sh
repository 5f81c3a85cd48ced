#!/usr/bin/env bash
# Starts the services the tests talk to on this machine. Nothing is needed yet.
set -euo pipefail
