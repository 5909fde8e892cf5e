#!/usr/bin/env bash
# Checks that a release is reproducible: the commit checked out here is built
# again in a fresh clone in another folder (under the tree's build/, not
# TMPDIR, which may be mounted where nothing can be started), later, and its
# dist/ must be byte for byte the DIST given (by default a second fresh clone's dist/). Prints
# the files that differ, and the members that differ inside them.
# Usage: packaging/check_reproducible.sh [DIST]
set -euo pipefail
# shellcheck source=SCRIPTDIR/folders.sh
. "$(dirname "$(readlink -f "$0")")/folders.sh"
# The tools' words, which this script reads, as the C locale writes them.
export LC_ALL=C
repo=$(cd "$(dirname "$0")/.." && pwd)
commit=$(git -C "$repo" rev-parse HEAD)
mkdir -p "$repo/build"
work=$(mktemp -d "$repo/build/reproducible.XXXXXX")
trap 'rm -rf "$work"' EXIT

# Builds the commit in a clone at FOLDER; its dist/ is left at FOLDER/dist.
release_in() {
  git clone -q "$repo" "$1"
  git -C "$1" checkout -q --detach "$commit"
  echo "== building $commit in $1"
  "$1/packaging/release.sh" --no-checks >"$1.log" 2>&1 || { cat "$1.log"; exit 1; }
}

if [ $# -ge 1 ]; then
  first=$(cd "$1" && pwd)
else
  release_in "$work/first"
  first=$work/first/dist
fi
# A deeper folder with another name, so that no build path can match by chance.
release_in "$work/second/elsewhere/matrix"
second=$work/second/elsewhere/matrix/dist

# The members of an archive with a digest each, one a line.
members() {
  case $1 in
    *.deb) dpkg-deb --fsys-tarfile "$1" | tar -tvf - ; dpkg-deb --ctrl-tarfile "$1" | tar -tvf - ;;
    *.zip | *.tar.gz) python3 - "$1" <<'PYTHON' ;;
import hashlib, sys, tarfile, zipfile
path = sys.argv[1]
if path.endswith(".zip"):
    with zipfile.ZipFile(path) as archive:
        for item in archive.infolist():
            digest = hashlib.sha256(archive.read(item)).hexdigest()[:16]
            print(item.filename, item.date_time, oct(item.external_attr >> 16), digest)
else:
    with tarfile.open(path) as archive:
        for item in archive:
            data = archive.extractfile(item).read() if item.isfile() else b""
            print(item.name, item.mtime, oct(item.mode), item.uname, hashlib.sha256(data).hexdigest()[:16])
PYTHON
  esac
}

status=0
for name in $( (ls "$first"; ls "$second") | sort -u); do
  if [ ! -f "$first/$name" ] || [ ! -f "$second/$name" ]; then
    echo "differs: $name is in only one of the two releases"
    status=1
  elif ! cmp -s "$first/$name" "$second/$name"; then
    echo "differs: $name"
    diff <(members "$first/$name") <(members "$second/$name") || true
    status=1
  fi
done
[ $status -eq 0 ] && echo "reproducible: $(find "$first" -type f | wc -l) files of $commit are the same bytes in both builds"
exit $status
