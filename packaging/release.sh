#!/usr/bin/env bash
# Makes the release of the checked-out commit in dist/: the source archive of
# the commit, then, built from that archive unpacked into an empty folder of
# the tree's build/ (never TMPDIR, which may be mounted where nothing can be
# started), where git finds no checkout around it, the Debian packages for
# amd64, arm64 and i386, an archive for any Linux of each of those machines,
# the Windows archive, and SHA256SUMS. Each artifact is checked where it goes
# (the archive against the commit and built afresh; lintian and an installed
# dialogue, under the emulator for another machine's packages; each Linux
# archive's program against its package's, and unpacked; matrix.exe under
# Wine). Every artifact is dated by the top changelog entry, so the same
# commit gives the same bytes anywhere. Refuses, before it builds anything, a
# version that is not the same in CMakeLists.txt, the changelog's top entry
# and the README's file names, and a working tree that differs from its commit.
#
# In sources unpacked from a source archive (no .git), the sources are that
# archive: the packages and the other archives are built from them, and no
# source archive is made again.
# Usage: packaging/release.sh [--no-checks]
set -euo pipefail
# shellcheck source=SCRIPTDIR/folders.sh
. "$(dirname "$(readlink -f "$0")")/folders.sh"
# The tools' words, which this script reads, as the C locale writes them.
export LC_ALL=C
cd "$(dirname "$0")/.."
checks=yes
[ "${1:-}" = --no-checks ] && checks=no

# The version, the same in every file that carries it, or nothing is built.
version=$(packaging/check_version.sh) || {
  echo "packaging/release.sh: nothing was built, and nothing written to dist/" >&2
  exit 1
}
SOURCE_DATE_EPOCH=$(dpkg-parsechangelog -l packaging/changelog -STimestamp)
export SOURCE_DATE_EPOCH

if [ -e .git ]; then
  # Only what is committed is released.
  changes=$(git status --porcelain --untracked-files=all)
  if [ -n "$changes" ]; then
    echo "packaging/release.sh: the working tree differs from commit $(git rev-parse --short HEAD):" >&2
    echo "$changes" >&2
    echo "commit (or stash) these first; nothing was written to dist/" >&2
    exit 1
  fi
  commit=$(git rev-parse HEAD)
  echo "== matrix $version from commit $commit"
  mkdir -p build
  work=$(mktemp -d "$PWD/build/release.XXXXXX")
  trap 'rm -rf "$work"' EXIT
  source=matrix-$version.tar.gz
  packaging/source_archive.sh "$commit" "$work/$source" >/dev/null
  tar -xzf "$work/$source" -C "$work"
  # Everything else comes from the archive, by the archive's own scripts, as
  # in sources unpacked anywhere: no git command there may find this checkout.
  # That run leaves the listing to this one, which adds the source archive.
  GIT_CEILING_DIRECTORIES=$work MATRIX_RELEASE_LISTED_HERE=no "$work/matrix-$version/packaging/release.sh" "$@"
  rm -rf dist
  mkdir dist
  cp "$work/$source" dist/
  find "$work/matrix-$version/dist" -type f ! -name SHA256SUMS -exec cp {} dist/ \;
  if [ $checks = yes ]; then
    echo "== checks of the source archive"
    python3 tests/source_archive_matches.py "dist/$source" "$commit"
    tests/source_archive_test.sh "dist/$source" "$version"
  fi
else
  echo "== matrix $version from unpacked sources, dated $(date -u -d "@$SOURCE_DATE_EPOCH" '+%F %T UTC')"
  rm -rf dist
  mkdir dist

  # Each build starts from its preset alone, whatever an earlier one left;
  # the released program is always built by g++, whatever c++ is here.
  build() {
    cmake --preset "$@" --fresh >/dev/null
    cmake --build --preset "$1"
  }

  echo "== Debian packages and archives for any Linux"
  declare -A built_in archive_of  # the build folder and the Linux archive of each package
  for preset in release arm64 i386; do
    if [ $preset = release ]; then build release -DCMAKE_CXX_COMPILER=g++; else build $preset; fi
    deb=$(packaging/make_deb.sh build/$preset dist)
    built_in[$deb]=build/$preset
    archive_of[$deb]=$(packaging/make_linux_archive.sh build/$preset dist)
  done

  echo "== Windows archive"
  build windows
  zip=dist/matrix-$version-win64.zip
  python3 packaging/make_zip.py "$zip" "matrix-$version-win64" matrix.exe=build/windows/matrix.exe \
    README.txt=packaging/windows-readme.txt LICENSE.txt=LICENSE

  if [ $checks = yes ]; then
    echo "== checks"
    for deb in "${!built_in[@]}"; do
      tests/hardening_test.sh "${built_in[$deb]}/matrix" "$deb"
      tests/lintian_test.sh "$deb"
      launcher=$(tests/emulator.sh "$(dpkg-deb --field "$deb" Architecture)")
      # shellcheck disable=SC2086 # no emulator for this machine's own package
      tests/deb_test.sh "$deb" "$version" $launcher
      # shellcheck disable=SC2086
      tests/linux_archive_test.sh "${archive_of[$deb]}" "$version" "$deb" $launcher
    done
    tests/hardening_test.sh build/windows/matrix.exe
    tests/zip_test.sh "$zip" "$version"
  fi
fi

packaging/checksums.sh dist
# The README's commands that check a download, on each file of the release.
if [ $checks = yes ]; then tests/download_check_test.sh dist "$version"; fi
if [ "${MATRIX_RELEASE_LISTED_HERE:-yes}" = yes ]; then
  echo "== dist/"
  (cd dist && ls -l)
fi
