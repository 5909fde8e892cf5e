#!/usr/bin/env bash
# Builds the archive for any Linux of a configured and built tree's machine,
# matrix-VERSION-linux-MACHINE.tar.gz with the machine as uname -m names it:
# the program stripped as in the Debian package, its manual page, the licence
# and the page for Linux users as README, in one folder of the archive's name.
# Every member is dated SOURCE_DATE_EPOCH, which must be set, and owned by
# root, so that the same tree always gives the same archive.
# Usage: packaging/make_linux_archive.sh BUILD_DIR OUT_DIR   (prints the archive's path)
set -euo pipefail
# shellcheck source=SCRIPTDIR/folders.sh
. "$(dirname "$(readlink -f "$0")")/folders.sh"
here=$(cd "$(dirname "$0")" && pwd)
build=$(cd "$1" && pwd)
mkdir -p "$2"
out=$(cd "$2" && pwd)
: "${SOURCE_DATE_EPOCH:?SOURCE_DATE_EPOCH must be set}"
root=$(mktemp -d)
trap 'rm -rf "$root"' EXIT
umask 022

version=$(sed -n 's/^Version: //p' "$build/debian/control")
name=matrix-$version-linux-$(cat "$build/machine")
staged=$root/staged
"$here/stage.sh" "$build" "$staged" /
mkdir "$root/$name"
install -m 755 "$staged/bin/matrix" "$root/$name/matrix"
gzip -dc "$staged/share/man/man1/matrix.1.gz" >"$root/$name/matrix.1"
install -m 644 "$here/../LICENSE" "$root/$name/LICENSE"
install -m 644 "$here/linux-readme.txt" "$root/$name/README"

tar -C "$root" --sort=name --format=gnu --owner=0 --group=0 --numeric-owner \
  --mtime="@$SOURCE_DATE_EPOCH" -cf - "$name" | gzip -9n >"$out/$name.tar.gz"
echo "$out/$name.tar.gz"
