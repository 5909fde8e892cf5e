#!/usr/bin/env bash
# Runs lintian's default checks on a Debian package of matrix; any error or
# warning fails. Given a build folder, it makes the package first.
# Usage: tests/lintian_test.sh DEB|BUILD_DIR
set -euo pipefail
# shellcheck source=SCRIPTDIR/../packaging/folders.sh
. "$(dirname "$(readlink -f "$0")")/../packaging/folders.sh"
# The tools' words, which this script reads, as the C locale writes them.
export LC_ALL=C
here=$(cd "$(dirname "$0")" && pwd)
deb=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
[ -d "$deb" ] && deb=$("$here/../packaging/make_deb.sh" "$deb" "$work")
# lintian warns that it runs as root, which CI does; that is no finding. Its
# temporary files, some of which it leaves behind, go with the work folder.
TMPDIR=$work lintian --fail-on error,warning "$deb" 2> >(grep -v 'running with root privileges' >&2)
echo "lintian: no error or warning in $(basename "$deb")"
