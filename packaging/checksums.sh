#!/usr/bin/env bash
# Writes SHA256SUMS in a folder of released files: the SHA-256 checksum of
# every other file there, one line each, as sha256sum -c and shasum -a 256 -c
# read them.
# Usage: packaging/checksums.sh DIR
set -euo pipefail
# A user's CDPATH would have cd print where it went, and choose the folder.
unset CDPATH
cd "$1"
rm -f SHA256SUMS
sha256sum -- * >SHA256SUMS
