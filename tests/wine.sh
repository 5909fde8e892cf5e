# Sourced by the scripts that run matrix.exe under Wine: finds Wine, sets up
# the prefix in build/wine-prefix and starts a server that lasts for the run.
# Usage: . tests/wine.sh; wine_start PATH/TO/matrix.exe; ... "$wine" ...; wine_stop

wine=$(command -v wine64 || echo /usr/lib/wine/wine64)
wineserver=$(command -v wineserver64 || command -v wineserver || echo /usr/lib/wine/wineserver64)
[ -x "$wine" ] || { echo "Wine (wine64) is not installed" >&2; exit 1; }
export WINEPREFIX="${WINEPREFIX:-$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)/build/wine-prefix}"
export WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="

wine_start() {
  mkdir -p "$(dirname "$WINEPREFIX")"
  local log=$WINEPREFIX.start.log
  # The first start makes the prefix and talks about it on standard error; get
  # that done before any test reads standard error.
  if ! printf '' | "$wine" "$1" >/dev/null 2>"$log"; then
    echo "Wine cannot start $1 here:" >&2
    cat "$log" >&2
    exit 1
  fi
  # The prefix's own start-up goes on in the background and may restart the
  # server; a test that connects meanwhile loses its connection. Wait until
  # that server is gone, then keep one running for the whole run.
  "$wineserver" -w || true
  "$wineserver" -p 300 || true
}

wine_stop() { "$wineserver" -k || true; }
