#!/usr/bin/env bash
# Installs what a configured and built tree installs, stripped, under PREFIX
# in the folder ROOT, for a package or an archive to be made of. The build
# folder is left as it was: cmake --install rewrites the folder's
# install_manifest.txt, which a user's uninstall of that build reads, so the
# component is installed by name and its own manifest dropped.
# Usage: packaging/stage.sh BUILD_DIR ROOT PREFIX
set -euo pipefail
build=$1
manifest=$build/install_manifest_matrix.txt
trap 'rm -f "$manifest"' EXIT
DESTDIR="$2" cmake --install "$build" --component matrix --prefix "$3" --strip >/dev/null
