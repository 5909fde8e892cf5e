#!/usr/bin/env bash
# Builds the Debian package of a configured and built tree: the program
# stripped, its manual page, the copyright, the changelog and the lintian
# overrides. Nothing in the build folder changes but the package, where it is
# written there. Every member is dated SOURCE_DATE_EPOCH when it is set, so
# that the same tree always gives the same package.
# Usage: packaging/make_deb.sh BUILD_DIR OUT_DIR   (prints the package's path)
set -euo pipefail
# shellcheck source=SCRIPTDIR/folders.sh
. "$(dirname "$(readlink -f "$0")")/folders.sh"
here=$(cd "$(dirname "$0")" && pwd)
build=$(cd "$1" && pwd)
mkdir -p "$2"
out=$(cd "$2" && pwd)
root=$(mktemp -d)
trap 'rm -rf "$root"' EXIT
chmod 755 "$root"
umask 022

"$here/stage.sh" "$build" "$root" /usr
doc=$root/usr/share/doc/matrix
install -d "$doc" "$root/usr/share/lintian/overrides" "$root/DEBIAN"
install -m 644 "$here/copyright" "$doc/copyright"
gzip -9n -c "$here/changelog" >"$doc/changelog.gz"
install -m 644 "$here/lintian-overrides" "$root/usr/share/lintian/overrides/matrix"

cd "$root"
find usr -type f -print0 | LC_ALL=C sort -z | xargs -0 md5sum >DEBIAN/md5sums
kib=$(find usr -type f -exec cat {} + | wc -c | awk '{ print int(($1 + 1023) / 1024) }')
sed "/^Description:/i Installed-Size: $kib" "$build/debian/control" >DEBIAN/control
chmod 644 "$doc/changelog.gz" DEBIAN/md5sums DEBIAN/control

# dpkg-deb only brings later times down to SOURCE_DATE_EPOCH; files built
# before it would keep their own.
[ -n "${SOURCE_DATE_EPOCH:-}" ] && find . -exec touch -h -d "@$SOURCE_DATE_EPOCH" {} +

version=$(sed -n 's/^Version: //p' DEBIAN/control)
arch=$(sed -n 's/^Architecture: //p' DEBIAN/control)
deb=$out/matrix_${version}_${arch}.deb
dpkg-deb --root-owner-group -Zxz --build "$root" "$deb" >/dev/null
echo "$deb"
