# shellcheck shell=bash
# Sourced first by every script that changes folder. No cd goes by a user's
# CDPATH, which would have it print where it went, and choose the folder.
# TMPDIR is exported by its full path: a relative one names another folder
# after a cd, in the script or in whatever it starts there. One that is no
# folder stays as it is, for mktemp to name in its refusal.
unset CDPATH
if [ -n "${TMPDIR:-}" ] && [ -d "$TMPDIR" ]; then
  TMPDIR=$(cd -- "$TMPDIR" && pwd)
  export TMPDIR
fi
