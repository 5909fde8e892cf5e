# shellcheck shell=bash
# Sourced by the scripts that run matrix.exe under Wine: finds Wine, sets up
# the tests' own prefix in build/wine-prefix and starts a server that lasts
# for the run. A WINEPREFIX from the environment is left alone, never used:
# the prefix may be made again from nothing, which only one of our own may be.
# Usage: . tests/wine.sh; wine_start PATH/TO/matrix.exe; ... "$wine" ...; wine_stop

wine=$(command -v wine64 || echo /usr/lib/wine/wine64)
wineserver=$(command -v wineserver64 || command -v wineserver || echo /usr/lib/wine/wineserver64)
[ -x "$wine" ] || { echo "Wine (wine64) is not installed" >&2; exit 1; }
wine_prefix=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)/build/wine-prefix
if [ -n "${WINEPREFIX:-}" ] && [ "$WINEPREFIX" != "$wine_prefix" ]; then
  echo "tests/wine.sh: WINEPREFIX=$WINEPREFIX is not used; the tests run in $wine_prefix" >&2
fi
export WINEPREFIX=$wine_prefix
# Wine says nothing of its own, but the errors of its memory map: now and
# then a process cannot map Wine's shared page where it must, for the
# randomised layout put something there, and it ends with status 1 before the
# program starts. Only those words tell such a run from the program's own.
export WINEDEBUG=-all,err+virtual WINEDLLOVERRIDES="mscoree,mshtml="

wine_start() {
  mkdir -p "$(dirname "$wine_prefix")"
  local log=$wine_prefix.start.log attempt
  for attempt in 1 2; do
    # A new prefix is filled by wineboot while the first program starts, and
    # that program cannot load the system's DLLs if wineboot falls behind or
    # stops. Make the prefix first and wait for all of its start-up; then the
    # program must start, before any test reads standard error.
    if "$wine" wineboot --init </dev/null >"$log" 2>&1 && "$wineserver" -w &&
      printf '' | "$wine" "$1" >/dev/null 2>>"$log"; then
      # The prefix's own start-up may restart the server; a test that connects
      # meanwhile loses its connection. Wait until that server is gone, then
      # keep one running for the whole run.
      "$wineserver" -w || true
      "$wineserver" -p 300 || true
      return 0
    fi
    "$wineserver" -k || true
    # A prefix left half made stays broken: make it again from nothing, once.
    if [ $attempt = 1 ]; then
      echo "Wine's first start failed; its prefix is made again:" >&2
      cat "$log" >&2
      rm -rf "$wine_prefix"
    fi
  done
  echo "Wine cannot start $1 here:" >&2
  cat "$log" >&2
  df -h "$(dirname "$wine_prefix")" >&2
  exit 1
}

wine_stop() { "$wineserver" -k || true; }
