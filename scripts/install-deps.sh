#!/usr/bin/env bash
# Installs every Debian package the project builds, tests or runs with.
# Safe to run again: apt-get skips what is already installed.
set -euo pipefail

packages=(
  # toolchain
  build-essential cmake ninja-build pkg-config git
  # platform layer
  libglib2.0-dev libcairo2-dev libpango1.0-dev fonts-dejavu-core fonts-dejavu-extra libspng-dev libjpeg-dev libgif-dev
  libsdl2-dev libplist-dev libexpat1-dev libicu-dev libcurl4-openssl-dev liblitehtml-dev
  libavformat-dev libavcodec-dev libavutil-dev libswscale-dev libswresample-dev
  # storage and services
  libsqlite3-dev libmariadb-dev mariadb-server openssl
  # tests and benchmarks
  libgtest-dev libgmock-dev libbenchmark-dev libcpp-httplib-dev ccache
  # demo content (spoken names) and window checks
  espeak-ng xvfb xauth x11-apps imagemagick
)

# Nothing to do when every package is in place: the run script calls this on
# each start, and a second apt run (or an offline machine) must not stop it.
missing=$(dpkg-query -W -f='${db:Status-Status}\n' "${packages[@]}" 2>&1 | grep -vc '^installed$' || true)
if [ "$missing" = "0" ]; then exit 0; fi

SUDO=""
if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi

export DEBIAN_FRONTEND=noninteractive
$SUDO apt-get -o DPkg::Lock::Timeout=300 update -q
$SUDO apt-get -o DPkg::Lock::Timeout=300 install -y -q --no-install-recommends "${packages[@]}"
