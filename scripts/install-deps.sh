#!/usr/bin/env bash
# Installs every Debian package the project builds, tests, benchmarks or runs with.
# Safe to run again: apt-get skips what is already installed.
set -euo pipefail

packages=(
  # toolchain
  build-essential cmake ninja-build pkg-config git
  # platform layer
  libglib2.0-dev libcairo2-dev libpango1.0-dev fonts-dejavu-core fonts-dejavu-extra libspng-dev libjpeg-dev libgif-dev
  libsdl2-dev libplist-dev libexpat1-dev libicu-dev libcurl4-openssl-dev liblitehtml-dev
  libavformat-dev libavcodec-dev libavutil-dev libswscale-dev libswresample-dev
  # storage and services: the notes server's programs and its client, never a
  # system database service (scripts/notes-server.sh runs a private one)
  libsqlite3-dev libmariadb-dev mariadb-server-core mariadb-client openssl
  # tests and benchmarks (the window test runs under Xvfb; bench/memory.sh uses /usr/bin/time)
  libgtest-dev libgmock-dev libbenchmark-dev libcpp-httplib-dev ccache xvfb xauth time
  # the media tests' reference for turned movies (FFmpeg's own filters)
  libavfilter-dev
  # demo content (spoken names)
  espeak-ng
)

# Nothing to do when every package is in place: the run script calls this on
# each start, and a second apt run (or an offline machine) must not stop it.
installed=" $(dpkg-query -W -f='${Package}:${db:Status-Status} ' "${packages[@]}" 2>/dev/null || true) "
missing=()
for package in "${packages[@]}"; do
  [[ "$installed" == *" $package:installed "* ]] || missing+=("$package")
done
if [ ${#missing[@]} -eq 0 ]; then exit 0; fi

# apt-get as root, or through sudo; sudo drops the environment, so the
# non-interactive settings go on its command line.
apt=(env DEBIAN_FRONTEND=noninteractive apt-get -o DPkg::Lock::Timeout=300)
if [ "$(id -u)" -ne 0 ]; then
  # sudo without a password, or with one typed at a terminal
  if command -v sudo >/dev/null && { sudo -n true 2>/dev/null || { [ -t 0 ] && sudo -v; }; }; then
    apt=(sudo "${apt[@]}")
  else
    echo "Missing Debian packages; as root run: apt-get install -y --no-install-recommends ${missing[*]}" >&2
    exit 1
  fi
fi
"${apt[@]}" update -q
"${apt[@]}" install -y -q --no-install-recommends "${missing[@]}"
