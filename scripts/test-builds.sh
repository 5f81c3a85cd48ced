# The two test builds, as every full run of the suite makes them: sourced by scripts/run-tests.sh and
# scripts/run-suites-side-by-side.sh, from the top of the checkout.
#   build-test/     AddressSanitizer and UndefinedBehaviorSanitizer, with the benchmarks
#   build-release/  optimized as the program runs

jobs=$(nproc)
# Objects are shared between checkouts of the project through ccache's relative paths.
export CCACHE_BASEDIR="$PWD"
# How the sanitizers report, for the suite of build-test/.
export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1

build_sanitized() {
  cmake -S . -B build-test -G Ninja -DCMAKE_BUILD_TYPE=Debug -DVELMORA_SANITIZE=ON -DVELMORA_TESTS=ON -DVELMORA_BENCH=ON
  cmake --build build-test -j "$jobs"
}

build_optimized() {
  cmake -S . -B build-release -G Ninja -DCMAKE_BUILD_TYPE=Release -DVELMORA_TESTS=ON
  cmake --build build-release -j "$jobs"
}

# Runs one build folder's suite: every case once, each with up to ten minutes.
run_suite() {
  ctest --test-dir "$1" --output-on-failure -j "$jobs" --timeout 600
}
