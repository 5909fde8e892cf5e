#!/usr/bin/env bash
# Runs the README's commands that check a download on every file SHA256SUMS
# lists in DIR, each file alone beside SHA256SUMS, as a user who downloaded
# only it has them: the Linux form (sha256sum) and the macOS form (shasum
# -a 256) must write "NAME: OK" and exit 0, and fail once a byte of the file
# is changed. The commands run under SHELL (sh unless given) with the PATH
# this script has, so a caller can put other tools first. The PowerShell form
# cannot run here: each form must name a file of release VERSION.
# Usage: tests/download_check_test.sh DIR VERSION [SHELL]
set -euo pipefail
# shellcheck source=SCRIPTDIR/../packaging/folders.sh
. "$(dirname "$(readlink -f "$0")")/../packaging/folders.sh"
here=$(cd "$(dirname "$0")" && pwd)
dir=$(cd "$1" && pwd)
version=$2
shell=${3:-sh}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() {
  echo "README, checking a download: $*" >&2
  exit 1
}
# shellcheck source=SCRIPTDIR/page_blocks.sh
. "$here/page_blocks.sh"

page_blocks "$here/../README.md" Installing "$work/blocks" >/dev/null
form() {
  local found
  found=$(grep -l -e "$1" "$work"/blocks/* || true)
  [ "$(grep -c . <<<"$found")" = 1 ] || fail "no one block of the Installing part runs $1"
  cat "$found"
}
linux=$(form sha256sum)
macos=$(form shasum)
windows=$(form Get-FileHash)
# The file a form names: the first word that starts with the program's name.
named_pattern="matrix[-_][^ \$')]*"
named() { if [[ $1 =~ $named_pattern ]]; then echo "${BASH_REMATCH[0]}"; fi; }
for command in "$linux" "$macos" "$windows"; do
  name=$(named "$command")
  [[ $name == matrix[-_]"$version"[-_.]* ]] || fail "\"$command\" checks ${name:-no file} of no release $version"
done

# Changes the first byte of FILE.
change_a_byte() {
  local byte
  byte=$(od -An -tu1 -N1 "$1" | tr -d ' ')
  printf '%b' "\\0$(printf %o $(((byte + 1) % 256)))" | dd of="$1" bs=1 count=1 conv=notrunc 2>/dev/null
}

checked=0
# shellcheck disable=SC2094 # the loop reads SHA256SUMS, and only copies it
while read -r _ file; do
  for command in "$linux" "$macos"; do
    alone=$work/alone
    rm -rf "$alone"
    mkdir "$alone"
    cp "$dir/SHA256SUMS" "$dir/$file" "$alone/"
    page_name=$(named "$command")
    mine=${command//"$page_name"/"$file"}
    status=0
    said=$(cd "$alone" && "$shell" -c "$mine" 2>&1) || status=$?
    { [ $status = 0 ] && [ "$said" = "$file: OK" ]; } ||
      fail "\"$mine\" beside $file alone: exit status $status, and: $said"
    change_a_byte "$alone/$file"
    status=0
    said=$(cd "$alone" && "$shell" -c "$mine" 2>&1) || status=$?
    { [ $status != 0 ] && [[ $said == *"$file: FAILED"* ]]; } ||
      fail "\"$mine\" with a byte of $file changed: exit status $status, and: $said"
  done
  checked=$((checked + 1))
done <"$dir/SHA256SUMS"
[ $checked -gt 0 ] || fail "SHA256SUMS in $dir lists no file"
echo "the README's checks of a download pass on the $checked files of $dir, and fail on each changed"
