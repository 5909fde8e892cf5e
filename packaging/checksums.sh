#!/usr/bin/env bash
# Writes SHA256SUMS in a folder of released files: the SHA-256 checksum of
# every other file there, one line each, as sha256sum -c and shasum -a 256 -c
# read them.
# Usage: packaging/checksums.sh DIR
set -euo pipefail
# shellcheck source=SCRIPTDIR/folders.sh
. "$(dirname "$(readlink -f "$0")")/folders.sh"
cd "$1"
rm -f SHA256SUMS
sha256sum -- * >SHA256SUMS
