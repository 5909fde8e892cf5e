#!/usr/bin/env bash
# Builds the Debian package from a configured and built tree, unpacks it into a
# temporary root and runs the installed program on a short dialogue.
# Usage: tests/package_test.sh BUILD_DIR
set -euo pipefail
build=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

(cd "$build" && cpack -G DEB -B "$work/out" >/dev/null)
deb=$(ls "$work"/out/matrix_*.deb)
dpkg-deb --info "$deb" | grep -q 'Package: matrix'
dpkg -x "$deb" "$work/root"

test -x "$work/root/usr/bin/matrix"
gzip -t "$work/root/usr/share/man/man1/matrix.1.gz"

expected=$(printf 'Zadej pocet radku:Zadej pocet sloupcu:Pro plneni automaticky zadej "a":Zadej prvky matice oddelene mezerou, novy radek=ENTER\r\n\r\n  4  -2 \r\n\r\nMaximum = 4\r\nPocet vyskytu = 1\r\n' | od -c)
actual=$(printf '1\n2\n\n4 -2\n\n' | "$work/root/usr/bin/matrix" | od -c)
if [ "$actual" != "$expected" ]; then
  echo "the installed program wrote:"
  echo "$actual"
  exit 1
fi
echo "package $(basename "$deb") installs a working matrix"
