#!/bin/sh
# Installs the Debian packages a step needs when they are missing, then runs
# CMake's presets (CMakePresets.json) for it, each in build/PRESET:
#   ./make.sh run | install | package | test | check | bench | windows | web
# `test` runs every stage: the presets release, windows, sanitize, fuzz and
# web. One stage alone, once ./make.sh test has put the packages in:
#   cmake --workflow --preset sanitize   # configure, build and test it
#   ctest --preset sanitize              # its tests again, after a build
#   ctest --preset release -L jack       # the tests of one label
#   ctest --preset release -R BankTool   # the tests whose names match
set -eu
cd "$(dirname "$0")"

run_packages="g++ cmake ninja-build qt6-base-dev fonts-dejavu-core"
# orvanel-bank reads its command line with CLI11 and talks to MIDI ports
# through RtMidi (ALSA and JACK).
run_packages="$run_packages libcli11-dev librtmidi-dev"
# The Debian package: CPack computes its dependencies with dpkg-shlibdeps,
# which needs file to find the programs; lintian checks it.
package_packages="$run_packages dpkg-dev file lintian"
test_packages="$package_packages libgtest-dev libbenchmark-dev xvfb xdotool clang libclang-rt-14-dev"
# A program that crashes in a test leaves gdb's backtrace of its core.
test_packages="$test_packages gdb"
# The end-to-end test also runs with GTK's file dialog, compares window pixels
# and reads window classes.
test_packages="$test_packages qt6-gtk-platformtheme imagemagick x11-utils"
# The MIDI tests run a JACK server with its dummy driver, and a JACK client.
test_packages="$test_packages jackd2 libjack-jackd2-dev"
bench_packages="$test_packages time"
# The Windows programs: cross-built with MinGW-w64, tested and measured
# under Wine.
windows_packages="g++-mingw-w64-x86-64-posix cmake ninja-build libcli11-dev"
# Wine's preloader, which Debian only suggests: without it a Wine process now
# and then finds the address of Windows' shared user data taken and ends
# before it runs (tools/wine.sh).
wine_packages="$windows_packages wine wine64 wine64-preloader fonts-wine"
test_packages="$test_packages $wine_packages"
bench_packages="$bench_packages $wine_packages"
# The page: the core compiled to WebAssembly by Emscripten, put together by
# Node.js; tested and measured in headless Chromium.
web_packages="emscripten nodejs cmake ninja-build"
test_packages="$test_packages $web_packages chromium"
bench_packages="$bench_packages $web_packages chromium"

# The comment at the top, without its marks.
usage() {
  sed -n '2,/^[^#]/s/^# \{0,1\}//p' "$0"
}

# What needs root runs through sudo when this is not root already.
as_root=""
[ "$(id -u)" -eq 0 ] || as_root="sudo"

install_missing() {
  missing=""
  for package in "$@"; do
    dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed" ||
      missing="$missing $package"
  done
  [ -z "$missing" ] && return 0
  echo "Installing:$missing"
  # Another install under way (a machine's own upgrades) is waited for.
  $as_root env DEBIAN_FRONTEND=noninteractive apt-get -o DPkg::Lock::Timeout=600 update -qq
  # shellcheck disable=SC2086 # one word a package
  $as_root env DEBIAN_FRONTEND=noninteractive apt-get -o DPkg::Lock::Timeout=600 install -y -qq \
    --no-install-recommends $missing
}

# The page's tests take playwright-core and TypeScript from npm, which comes
# with some builds of Node.js, and apart from Debian's.
install_npm() {
  command -v npm >/dev/null || install_missing npm
}

build() {  # PRESET [TARGET...]
  preset=$1
  shift
  cmake --preset "$preset" >/dev/null
  cmake --build --preset "$preset" ${1:+--target} "$@"
}

# A stage's tests that mostly wait (on JACK or Wine) run beside the next
# builds, which keep the cores busy meanwhile: in a process group of their
# own, stopped with all they started when the run ends early. Their output
# goes to build/PRESET.log and is shown when they end; their failure fails
# the run.
beside=""
beside() {  # PRESET
  mkdir -p build
  setsid -w ctest --preset "$1" >"build/$1.log" 2>&1 &
  beside="$1 $!"
}
finish() {
  [ -n "$beside" ] || return 0
  # shellcheck disable=SC2086 # the preset and the process
  set -- $beside
  beside=""
  status=0
  wait "$2" || status=$?
  cat "build/$1.log"
  [ "$status" -eq 0 ] || { echo "$0: the tests of $1 failed" >&2; exit "$status"; }
}
stop_beside() {
  [ -z "$beside" ] || kill -TERM -- "-${beside#* }" 2>/dev/null || true
}

case "${1:-}" in
  run)
    install_missing $run_packages
    build app
    exec build/app/orvanel
    ;;
  install)
    # orvanel and orvanel-bank in /usr/local, with the desktop entry.
    install_missing $run_packages
    build app
    $as_root cmake --install build/app
    ;;
  package)
    # build/package/orvanel_VERSION_ARCH.deb, built with Debian's own flags
    # for a package (hardened), and checked by lintian.
    install_missing $package_packages
    DEB_BUILD_MAINT_OPTIONS=hardening=+all
    export DEB_BUILD_MAINT_OPTIONS
    CXXFLAGS="$(dpkg-buildflags --get CXXFLAGS) $(dpkg-buildflags --get CPPFLAGS)"
    LDFLAGS=$(dpkg-buildflags --get LDFLAGS)
    export CXXFLAGS LDFLAGS
    build package
    (cd build/package && cpack >/dev/null)
    lintian --fail-on error build/package/orvanel_*.deb
    ls build/package/orvanel_*.deb
    ;;
  check)
    # The quick loop: the Linux programs and their own tests, without the
    # JACK server, Xvfb, Wine, fuzzing and sanitizers of the full run.
    install_missing $test_packages
    build release
    ctest --preset quick
    ;;
  test)
    install_missing $test_packages
    install_npm
    trap stop_beside EXIT
    trap 'exit 130' INT
    trap 'exit 143' TERM
    build release
    beside release
    # The Windows programs, their banks held against the Linux build's.
    build windows
    finish
    beside windows
    build sanitize
    build web
    finish
    beside sanitize
    # What reads bytes from outside, fuzzed; what each fuzzer keeps in
    # build/fuzz/corpus is replayed by the next run's other stages.
    build fuzz
    ctest --preset fuzz
    finish
    # The page in Chromium, its banks held against the Linux build's: its
    # tests keep both cores busy themselves.
    ctest --preset web
    ;;
  bench)
    install_missing $bench_packages
    install_npm
    build release
    # Repeated and interleaved: file-system noise moves single runs by 10 %.
    build/release/bench/core_bench --benchmark_repetitions=12 --benchmark_enable_random_interleaving=true \
      --benchmark_report_aggregates_only=true
    bench/bank_tool.sh build/release/orvanel-bank
    # The climb against today's breeding, with a simulated listener.
    build/release/bench/climb
    bench/waveform_share.sh build/release/orvanel-bank
    # Writes stopped by a signal at random, with unnamed temporary files and
    # with named ones: none may be left behind.
    bench/interrupted_writes.sh build/release/orvanel-bank 300
    bench/interrupted_writes.sh build/release/orvanel-bank 300 build/release/tests/libfile_call_shim.so
    bench/startup.sh build/release
    bench/midi_send.sh build/release/orvanel-bank build/release/tests/midi/virtual_jd800_jack
    # The Windows programs under Wine: start-up against a bare Win32
    # program, each .exe's size and the DLLs it imports; send through the
    # tests' stand-in winmm.dll.
    build windows orvanel orvanel-bank startup_floor_win32 winmm_stand_in
    tools/wine_xvfb.sh build/windows/wine bench/startup_windows.sh build/windows build/release/bench/startup_probe
    bench/midi_send_windows.sh build/windows
    # The page: its size, its start in headless Chromium, GenerateBank in
    # WebAssembly against native, and a climb judged by keys in real time.
    build web page generate_bank_bench virtual_jd800_web
    tests/web/install_tools.sh
    node bench/web.mjs
    node bench/climb_page.mjs
    ;;
  web)
    install_missing $web_packages
    build web page
    ;;
  windows)
    install_missing $windows_packages
    build windows windows_zip
    ;;
  help | -h | --help)
    usage
    ;;
  *)
    usage >&2
    exit 2
    ;;
esac
