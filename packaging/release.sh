#!/usr/bin/env bash
# Makes a release in dist/: the Debian packages for amd64, arm64 and i386,
# the Windows archive, the source archive and SHA256SUMS, then checks each
# artifact where it goes (lintian and an installed dialogue, under the
# emulator for another machine's; matrix.exe under Wine; the sources built
# afresh). Every artifact is dated by the last commit (SOURCE_DATE_EPOCH), so
# the same commit gives the same bytes. Fails if any step or check fails.
# Usage: packaging/release.sh [--no-checks]
set -euo pipefail
cd "$(dirname "$0")/.."
checks=yes
[ "${1:-}" = --no-checks ] && checks=no

if [ -z "${SOURCE_DATE_EPOCH:-}" ]; then
  # Unpacked from a source archive, the files carry the release's date.
  if [ -e .git ]; then SOURCE_DATE_EPOCH=$(git log -1 --format=%ct); else
    SOURCE_DATE_EPOCH=$(stat -c %Y CMakeLists.txt)
  fi
fi
export SOURCE_DATE_EPOCH
version=$(sed -n 's/^project(matrix VERSION \([^ ]*\) .*/\1/p' CMakeLists.txt)
[ -n "$version" ] || { echo "no version in CMakeLists.txt" >&2; exit 1; }
echo "== matrix $version, dated $(date -u -d "@$SOURCE_DATE_EPOCH" '+%F %T UTC')"
rm -rf dist
mkdir dist

# Each build starts from its preset alone, whatever an earlier one left.
build() {
  cmake --preset "$1" --fresh >/dev/null
  cmake --build --preset "$1"
}

echo "== Debian packages"
build release
debs=$(packaging/make_deb.sh build/release dist)
for arch in arm64 i386; do
  build $arch
  debs+=" $(packaging/make_deb.sh build/$arch dist)"
done

echo "== Windows archive"
build windows
zip=dist/matrix-$version-win64.zip
python3 packaging/archive.py "$zip" "matrix-$version-win64" matrix.exe=build/windows/matrix.exe \
  README.txt=README.md LICENSE.txt=LICENSE

echo "== source archive"
# Everything building and testing needs: the tracked files but CI's own.
if [ -e .git ]; then
  git ls-files -z | grep -zv -e '^\.ci/' -e '^\.gitignore$' >build/source-files
else
  find . -type f ! -path './build/*' ! -path './dist/*' -printf '%P\0' >build/source-files
fi
source=dist/matrix-$version.tar.gz
python3 packaging/archive.py "$source" "matrix-$version" <build/source-files

if [ $checks = yes ]; then
  echo "== checks"
  for deb in $debs; do
    tests/lintian_test.sh "$deb"
    # shellcheck disable=SC2046 # no emulator for this machine's own package
    tests/deb_test.sh "$deb" "$version" $(tests/emulator.sh "$(dpkg-deb --field "$deb" Architecture)")
  done
  tests/zip_test.sh "$zip" "$version"
  tests/source_archive_test.sh "$source" "$version"
fi

(cd dist && sha256sum -- * >SHA256SUMS)
echo "== dist/"
(cd dist && ls -l)
