#!/usr/bin/env bash
# Writes the source archive of COMMIT: every committed file byte for byte under
# matrix-VERSION/, less what .gitattributes marks export-ignore, dated by the
# commit. git's own gzip output depends on its version and zlib's, so the tar
# is compressed here, with no name or time in the gzip header.
# Usage: packaging/source_archive.sh COMMIT OUTPUT.tar.gz   (prints VERSION)
set -euo pipefail
# shellcheck source=SCRIPTDIR/folders.sh
. "$(dirname "$(readlink -f "$0")")/folders.sh"
repo=$(cd "$(dirname "$0")/.." && pwd)
commit=$(git -C "$repo" rev-parse --verify "$1^{commit}")
version=$(git -C "$repo" show "$commit:CMakeLists.txt" |
  sed -n 's/^project(matrix VERSION \([^ ]*\) .*/\1/p')
[ -n "$version" ] || { echo "no version in $commit:CMakeLists.txt" >&2; exit 1; }
# A commit, not a tree, so that the dates are the commit's and the pax header
# names it; no line-end conversion and the same modes whatever the settings.
git -C "$repo" -c core.autocrlf=false -c tar.umask=0022 archive --format=tar \
  --prefix="matrix-$version/" "$commit" | gzip -9n >"$2"
echo "$version"
