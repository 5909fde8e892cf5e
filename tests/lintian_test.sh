#!/usr/bin/env bash
# Runs lintian's default checks on a Debian package of matrix; any error or
# warning fails. Given a build folder, it makes the package first.
# Usage: tests/lintian_test.sh DEB|BUILD_DIR
set -euo pipefail
# A user's CDPATH would have cd print where it went, and choose the folder.
unset CDPATH
# The tools' words, which this script reads, as the C locale writes them.
export LC_ALL=C
here=$(cd "$(dirname "$0")" && pwd)
deb=$1
work=$(mktemp -d)
# By its full path: under a relative TMPDIR the name is relative, and a cd loses it.
work=$(cd "$work" && pwd)
trap 'rm -rf "$work"' EXIT
[ -d "$deb" ] && deb=$("$here/../packaging/make_deb.sh" "$deb" "$work")
# lintian warns that it runs as root, which CI does; that is no finding. Its
# temporary files, some of which it leaves behind, go with the work folder.
TMPDIR=$work lintian --fail-on error,warning "$deb" 2> >(grep -v 'running with root privileges' >&2)
echo "lintian: no error or warning in $(basename "$deb")"
