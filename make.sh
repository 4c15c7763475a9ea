#!/bin/sh
# Builds Orvanel and starts it, or installs it, or makes its Debian package,
# or builds and runs every test, or the Linux programs' own quick tests, or
# the benchmarks, or the page. Installs the Debian packages each step needs
# when they are missing.
#   ./make.sh run | install | package | test | check | bench | windows | web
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

configure_windows() {  # [CMAKE OPTIONS...]
  cmake -S . -B build/windows -G Ninja --no-warn-unused-cli -DCMAKE_TOOLCHAIN_FILE=platform/win32/toolchain.cmake "$@" \
    >/dev/null
}

# build/web/orvanel.html
build_web() {
  emcmake cmake -S web -B build/web -G Ninja >/dev/null
  cmake --build build/web
}

# playwright-core and TypeScript from npm, as tests/web/package-lock.json pins
# them; installed again only when the lock changes. npm comes with some
# builds of Node.js, and apart from Debian's.
web_test_tools() {
  command -v npm >/dev/null || install_missing npm
  if ! cmp -s tests/web/package-lock.json tests/web/node_modules/.orvanel-lock; then
    npm ci --prefix tests/web --no-audit --no-fund
    cp tests/web/package-lock.json tests/web/node_modules/.orvanel-lock
  fi
}

# The page built and its scripts type-checked, for the browser tests against
# the Linux build's orvanel-bank and the virtual JD-800 in WebAssembly.
prepare_web_tests() {
  build_web
  cmake --build build/web --target virtual_jd800_web
  web_test_tools
  tests/web/node_modules/.bin/tsc -p web/tsconfig.json
}

# A stage of tests that mostly waits (on JACK, Chromium, Wine) runs beside
# the next build, which keeps the cores busy meanwhile: in a process group of
# its own, stopped with all it started when the run ends early. Its output
# goes to build/NAME.log and is shown when it ends; its failure fails the run.
running=""
beside() {  # NAME COMMAND...
  name=$1
  shift
  mkdir -p build
  setsid -w "$@" >"build/$name.log" 2>&1 &
  eval "beside_$name=$!"
  running="$running $!"
}
finish() {  # NAME
  eval "pid=\$beside_$1"
  status=0
  wait "$pid" || status=$?
  running=$(echo " $running " | sed "s/ $pid / /")
  cat "build/$1.log"
  if [ "$status" -ne 0 ]; then
    echo "$0: $1 failed" >&2
    exit "$status"
  fi
}
stop_beside() {
  for pid in $running; do kill -TERM -- "-$pid" 2>/dev/null || true; done
}

configure_and_build() {  # FOLDER [CMAKE OPTIONS...]
  folder=$1
  shift
  cmake -S . -B "$folder" -G Ninja "$@" >/dev/null
  cmake --build "$folder"
}

case "${1:-}" in
  run)
    install_missing $run_packages
    configure_and_build build/app -DBUILD_TESTING=OFF -DORVANEL_BENCHMARKS=OFF
    exec build/app/orvanel
    ;;
  install)
    # orvanel and orvanel-bank in /usr/local, with the desktop entry.
    install_missing $run_packages
    configure_and_build build/app -DBUILD_TESTING=OFF -DORVANEL_BENCHMARKS=OFF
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
    configure_and_build build/package -DBUILD_TESTING=OFF -DORVANEL_BENCHMARKS=OFF
    (cd build/package && cpack >/dev/null)
    lintian --fail-on error build/package/orvanel_*.deb
    ls build/package/orvanel_*.deb
    ;;
  check)
    # The quick loop: the Linux programs and their own tests, without the
    # JACK server, Xvfb, Wine, fuzzing and sanitizers of the full run.
    install_missing $test_packages
    configure_and_build build/release -DBUILD_TESTING=ON -DORVANEL_BENCHMARKS=ON
    ctest --test-dir build/release --output-on-failure --no-tests=error -j2 -L quick
    ;;
  test)
    install_missing $test_packages
    trap stop_beside EXIT
    trap 'exit 130' INT
    trap 'exit 143' TERM
    configure_and_build build/release -DBUILD_TESTING=ON -DORVANEL_BENCHMARKS=ON
    beside linux ctest --test-dir build/release --output-on-failure --no-tests=error -j2
    # The page, tested in headless Chromium, its banks beside the Linux build's.
    prepare_web_tests
    finish linux
    beside web node --test tests/web/
    # The Linux tests again under ASan and UBSan.
    configure_and_build build/sanitize -DCMAKE_BUILD_TYPE=Debug -DORVANEL_SANITIZE=ON -DBUILD_TESTING=ON \
      -DORVANEL_BENCHMARKS=OFF
    finish web
    beside sanitizers env ASAN_OPTIONS=detect_leaks=1 LSAN_OPTIONS=suppressions=$PWD/tests/lsan.supp \
      UBSAN_OPTIONS=print_stacktrace=1 ctest --test-dir build/sanitize --output-on-failure --no-tests=error -j2
    # The Windows programs under Wine (in a prefix made whole before the
    # first test), and their banks beside the Linux build's.
    configure_windows -DBUILD_TESTING=ON -DORVANEL_LINUX_BANK_TOOL="$PWD/build/release/orvanel-bank"
    cmake --build build/windows
    finish sanitizers
    beside windows sh -c 'tools/wine.sh build/windows/wine &&
      ctest --test-dir build/windows --output-on-failure --no-tests=error -j2'
    # Coverage-guided fuzzing of what reads bytes from outside:
    # the SysEx checker, the dump assembler and the SOURCE reader, 20 s each,
    # side by side. What each keeps in build/fuzz/corpus is checked again as
    # ordinary tests by the next run's builds.
    CC=clang CXX=clang++ configure_and_build build/fuzz -DORVANEL_FUZZ=ON -DCMAKE_BUILD_TYPE=RelWithDebInfo
    fuzzers=""
    for target in sysex_check received_dump patch_source; do
      mkdir -p "build/fuzz/corpus/$target"
      "build/fuzz/tests/fuzz/${target}_fuzzer" -max_total_time=20 -max_len=30000 -print_final_stats=1 \
        -artifact_prefix="build/fuzz/$target-" "build/fuzz/corpus/$target" "tests/fuzz/corpus/$target" \
        2>"build/fuzz/$target.log" &
      fuzzers="$fuzzers $target:$!"
    done
    for fuzzer in $fuzzers; do
      target=${fuzzer%%:*}
      wait "${fuzzer#*:}" || { tail -n 40 "build/fuzz/$target.log"; exit 1; }
      echo "$target: $(grep -E '^Done [0-9]+ runs' "build/fuzz/$target.log")"
    done
    finish windows
    ;;
  bench)
    install_missing $bench_packages
    configure_and_build build/release -DBUILD_TESTING=ON -DORVANEL_BENCHMARKS=ON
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
    configure_windows -DBUILD_TESTING=ON -DORVANEL_BENCHMARKS=ON
    cmake --build build/windows --target orvanel orvanel-bank startup_floor_win32 winmm_stand_in
    tools/wine_xvfb.sh build/windows/wine bench/startup_windows.sh build/windows build/release/bench/startup_probe
    bench/midi_send_windows.sh build/windows
    # The page: its size, its start in headless Chromium, GenerateBank in
    # WebAssembly against native, and a climb judged by keys in real time.
    build_web
    cmake --build build/web --target generate_bank_bench virtual_jd800_web
    web_test_tools
    node bench/web.mjs
    node bench/climb_page.mjs
    ;;
  web)
    install_missing $web_packages
    build_web
    ;;
  windows)
    install_missing $windows_packages
    configure_windows -DBUILD_TESTING=OFF
    cmake --build build/windows --target windows_zip
    ;;
  *)
    echo "usage: $0 run | install | package | test | check | bench | windows | web" >&2
    exit 2
    ;;
esac
