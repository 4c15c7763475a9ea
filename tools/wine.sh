#!/bin/sh
# Runs a Windows program under Wine in a prefix of the build's own, never in
# the home folder:
#   tools/wine.sh PREFIX [PROGRAM.exe [ARGUMENT...]]
# The first call makes the prefix (one wineboot, without the Mono and Gecko
# prompts); later calls, parallel ones too, reuse it. Without a program, it
# only makes the prefix. Arguments and file names cross as UTF-8; the caller's
# WINEDLLOVERRIDES come after the script's own.
set -eu
prefix=$(realpath -m "$1")
shift
# Each Wine process maps Windows' shared user data at 0x7ffe0000 before it
# talks to its server. Wine's preloader keeps that address free from the
# first instruction; without it (Debian ships it apart, in wine64-preloader)
# the address is now and then taken already, and the process ends at once
# with exit code 1: a test program dies as it starts, or CreateProcessW
# fails with error 1359 when its child does.
if ! [ -x /usr/lib/wine/wine64-preloader ]; then
  echo "tools/wine.sh: Wine's preloader is missing: install wine64-preloader" >&2
  exit 1
fi
# Wine's own errors on starting a process, mapping its memory and loading
# its DLLs only: a program that dies before it runs, or that CreateProcessW
# cannot start, then says why.
export WINEPREFIX="$prefix" WINEARCH=win64 WINEDEBUG=-all,err+process,err+virtual,err+module LC_ALL=C.UTF-8
export WINEDLLOVERRIDES="mscoree,mshtml=${WINEDLLOVERRIDES:+;$WINEDLLOVERRIDES}"

# Wine leaves file permissions to Linux, and root passes them all: run as
# root, it would write to read-only files. Without that power (wineserver
# too, which opens the files) it meets the checks every Windows user meets.
as_user() {
  if [ "$(id -u)" = 0 ] && setpriv --bounding-set=-dac_override true 2>/dev/null; then
    setpriv --inh-caps=-dac_override --bounding-set=-dac_override "$@"
  else
    "$@"
  fi
}

if [ ! -e "$prefix/.booted" ]; then
  mkdir -p "$(dirname "$prefix")"
  exec 9>"$prefix.lock"
  flock 9
  if [ ! -e "$prefix/.booted" ]; then
    as_user wine wineboot --init >/dev/null 2>&1
    # Wine's own faces (MS Sans Serif, Tahoma; Debian's fonts-wine), where
    # Debian's Wine looks for them: in the prefix's Windows folder.
    ln -sf /usr/share/wine/fonts/* "$prefix/drive_c/windows/Fonts/"
    # Xvfb runs no window manager: Wine keeps its windows itself, or every
    # window that hides would wait 2 s for a manager's answer.
    as_user wine reg add 'HKCU\Software\Wine\X11 Driver' /v Managed /d N /f >/dev/null 2>&1
    # wineboot returns while the prefix's services still set it up: until
    # they have ended, a program started beside them may fail to start.
    as_user wineserver -w
    touch "$prefix/.booted"
  fi
  exec 9>&-
fi
[ $# -gt 0 ] || exit 0
# Debian starts wineserver to end with its last client; kept 3 s longer,
# one server serves a run of tests instead of starting anew for each. The
# server and the session's own processes (services.exe and the rest) keep
# open the outputs of what started them until the session ends, and a test
# runner waits on those as long: a new session is started here, on
# /dev/null, under the lock, before the caller's program runs in it.
exec 9>"$prefix.lock"
flock 9
if as_user wineserver -p3 </dev/null >/dev/null 2>&1 9>&-; then
  as_user wine wineboot </dev/null >/dev/null 2>&1 9>&- ||
    { echo "tools/wine.sh: wineboot could not start a session in $prefix" >&2; exit 1; }
fi
exec 9>&-
status=0
as_user wine "$@" || status=$?
# Wine itself says nothing when it is killed or cannot start the program.
[ "$status" -lt 126 ] || echo "tools/wine.sh: $1 ended with exit code $status" >&2
exit "$status"
