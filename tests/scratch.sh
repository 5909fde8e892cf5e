# shellcheck shell=bash
# Sourced by the script tests that work on copies of the sources, with their
# arguments SOURCE_DIR WORK_DIR: source_dir and work_dir, the two folders by
# their full paths, the C locale, and the helpers below.
# No cd here or in the test goes by a user's CDPATH.
unset CDPATH
source_dir=$(cd "$1" && pwd)
mkdir -p "$2"
work_dir=$(cd "$2" && pwd -P)
test_name=$(basename "$0" _test.sh)
# The test's own arguments after those two, for a run of it again.
test_args=("${@:3}")
export LC_ALL=C
# shellcheck source=SCRIPTDIR/../packaging/needs.sh
. "$(dirname "${BASH_SOURCE[0]}")/../packaging/needs.sh"

fail() {
  echo "$*" >&2
  exit 1
}

# Ends the test with ctest's status for a test that did not run (77),
# saying why on the line CI looks for. The reason goes to the file
# run_script_test.sh names too, by which it tells this skip from a status 77
# of anything the test starts, which is a failure.
skip() {
  echo "$test_name skipped: $*" >&2
  [ -z "${MATRIX_SKIP_NOTE:-}" ] || printf '%s\n' "$*" >"$MATRIX_SKIP_NOTE"
  exit 77
}

# Skips the test where one of the COMMANDs it starts is missing, naming the
# package it comes with (needs.sh).
# Usage: skip_unless_installed COMMAND PACKAGE [COMMAND PACKAGE ...]
skip_unless_installed() {
  local missing
  missing=$(needs "$@") || skip "$missing"
}

# Nothing of a calling git's: none of git's own variables, which a hook or a
# worktree sets to another repository, reaches a git the test starts.
for name in $(compgen -e); do
  [[ $name != GIT_* ]] || unset "$name"
done

# Makes work, a folder NAME.XXXXXX of its own under WORK_DIR, removed on exit
# whatever a step left in it read-only, and gives git a configuration there:
# empty, as no system's or user's is read or written, and one name for every
# commit. Under set -e a failing command ends a trap too: chmod fails where a
# file goes while it walks, as one does when the test is stopped and what it
# started removes its own files, and the removal must still run.
scratch() {
  work=$(mktemp -d "$work_dir/$1.XXXXXX")
  trap 'chmod -R u+w "$work" 2>/dev/null || true; rm -rf "$work"' EXIT
  export GIT_CONFIG_NOSYSTEM=1 GIT_CONFIG_GLOBAL=$work/gitconfig
  : >"$GIT_CONFIG_GLOBAL"
  export GIT_AUTHOR_NAME=maintainer GIT_AUTHOR_EMAIL=maintainer@example.org
  export GIT_COMMITTER_NAME=maintainer GIT_COMMITTER_EMAIL=maintainer@example.org
}

# Prints PATH without COMMAND: each of its folders that holds it, in links to
# all its other files in a folder under DIR.
# Usage: path_without COMMAND DIR
path_without() {
  local folders folder path="" i
  IFS=: read -r -a folders <<<"$PATH"
  for ((i = 0; i < ${#folders[@]}; i++)); do
    folder=${folders[i]}
    if [ -e "$folder/$1" ]; then
      folder=$2/$i
      mkdir -p "$folder"
      cp -s "${folders[i]}"/* "$folder"/ 2>/dev/null || true
      rm "$folder/$1"
    fi
    path+=${path:+:}$folder
  done
  printf '%s' "$path"
}

# Prints WORD quoted for any POSIX shell to read back as it is: in single
# quotes, each of its own written '\''. bash's printf %q may write $'...',
# which dash does not read.
sh_quoted() { printf "'%s'" "${1//\'/\'\\\'\'}"; }

# Prints, NUL-separated and relative to SOURCE_DIR, the sources a copy holds:
# what git tracks, as the working tree has it, but a tracked file removed
# from it; or, in sources that are no checkout (an unpacked source archive),
# every file but those of a build folder (build/, dist/ and any folder with a
# CMakeCache.txt) and of WORK_DIR. So a copy never holds the folder it is
# made in, whatever that is called, nor a build. Where git cannot list what
# it tracks (another's checkout, which it takes for dubious), the test fails
# with git's words and advice: a copy never holds less than the sources.
source_files() {
  local list
  list=$(mktemp "$work_dir/sources.XXXXXX")
  if [ -e "$source_dir/.git" ]; then
    git -C "$source_dir" ls-files -z >"$list" 2>"$list.git" || {
      local said
      said=$(cat "$list.git")
      rm -f "$list" "$list.git"
      fail "$test_name: git cannot list the checkout's files to copy: $said"
    }
  else
    (cd "$source_dir" && find . -mindepth 1 \( -path ./build -o -path ./dist -o \
      \( -type d \( -samefile "$work_dir" -o -exec test -e {}/CMakeCache.txt \; \) \) \) -prune -o \
      \( -type f -o -type l \) -printf '%P\0') >"$list"
  fi
  while IFS= read -r -d '' name; do
    if [ -e "$source_dir/$name" ] || [ -L "$source_dir/$name" ]; then printf '%s\0' "$name"; fi
  done <"$list"
  rm -f "$list" "$list.git"
}

# Copies the sources (source_files) into DEST, made, as all of it, the
# test's own to write, whatever the modes of what it was copied from: the
# sources may be read-only, as a package's build takes them.
copy_sources() {
  mkdir -p "$1"
  source_files | tar -C "$source_dir" --null --no-recursion -T - -cf - | tar -C "$1" -xf -
  chmod -R u+w "$1"
}

# --- As root: the test again as a fresh id, sealed both ways.
#
# A page's command run as root could change the machine whatever the page
# promises, so as root a test that runs them runs again as an id that no
# account, group or process has, taken at random for this run alone, with no
# capability. It starts with a clean environment and no descriptor above 2,
# on a copy of the sources (source_files), in folders only that id
# may enter. Afterwards every process of the id is killed, and a file of it
# left where anyone may write fails the test, naming it, and is removed.

# Where anyone may write, and so where an id could leave something behind.
shared_folders=(/tmp /var/tmp /dev/shm /run/lock)

# As root, where no other id can be taken: skipped, saying so.
skip_as_root() { skip "$*; run the suite as a user who is not root to run the pages' commands"; }

# Runs COMMAND as ID in DIR, with no group, capability or way back to root,
# no descriptor above 2 and only the environment given. It starts in a
# folder the id may enter: root's own, where ctest starts, may be one of
# mode 700.
# Usage: as_id ID DIR NAME=VALUE... -- COMMAND...
as_id() (
  local id=$1 fd
  cd "$2" || exit
  shift 2
  local environment=()
  while [ "$1" != -- ]; do
    environment+=("$1")
    shift
  done
  shift
  for fd in /proc/"$BASHPID"/fd/*; do
    fd=${fd##*/}
    [ "$fd" -le 2 ] || eval "exec $fd>&-"
  done
  exec setpriv --reuid="$id" --regid="$id" --clear-groups --inh-caps=-all --no-new-privs \
    env -i "${environment[@]}" "$@"
)

# Prints the processes that run as ID, one a line, but the dead ones that
# wait for a parent to reap them: where init reaps nothing, they stay. A
# process that ends while grep reads makes grep fail, and those it found
# still count.
processes_of() {
  local files
  files=$(grep -l -E "^Uid:([[:space:]]+[0-9]+)*[[:space:]]+$1([[:space:]]|$)" /proc/[0-9]*/status 2>/dev/null) ||
    true
  xargs -r grep -L -E '^State:[[:space:]]+Z' <<<"$files" 2>/dev/null || true
}

# Prints an id between 2^30 and 2^31 that no account or group has, no process
# runs as and no file of the shared folders belongs to.
fresh_id() {
  local id
  while :; do
    id=$((1073741824 + SRANDOM % 1073741824))
    ! getent passwd "$id" >/dev/null && ! getent group "$id" >/dev/null &&
      [ -z "$(processes_of "$id")" ] &&
      [ -z "$(find "${shared_folders[@]}" -xdev -uid "$id" -print -quit 2>/dev/null)" ] && break
  done
  echo "$id"
}

# Copies the sources (source_files) into DEST, a folder only ID may enter, as
# ID's own to write.
sealed_copy() {
  mkdir -m 700 "$1"
  copy_sources "$1"
  chown -R "$2:$2" "$1"
}

# Kills every process of ID, and fails naming each file of ID left in a
# folder anyone may write, or in WORK_DIR outside the scratch BASE, which it
# removes.
# Usage: clean_up_after ID BASE
clean_up_after() {
  local id=$1 base=$2 left=() rounds=0
  while [ -n "$(processes_of "$id")" ] && [ $rounds -lt 100 ]; do
    as_id "$id" / -- bash -c 'kill -KILL -1' 2>/dev/null || true
    rounds=$((rounds + 1))
    # A process killed in the middle of a big link may take a while to go.
    sleep 0.1
  done
  [ -z "$(processes_of "$id")" ] || fail "$test_name: processes of id $id outlive every kill: $(processes_of "$id")"
  # NUL-separated: a name is the id's to choose, a line end in it too, and a
  # line of a list would be any path it liked. A folder of the id's goes whole.
  mapfile -d '' -t left < <(find "${shared_folders[@]}" "$work_dir" -xdev \( -samefile "$base" -prune \) -o \
    \( -uid "$id" -prune -print0 \) 2>/dev/null || true)
  rm -rf "$base"
  [ ${#left[@]} -eq 0 ] || {
    rm -rf -- "${left[@]}"
    fail "$test_name: as id $id, it left behind: $(printf '%q ' "${left[@]}")"
  }
}

# As root, runs this test again as a fresh id, from its copy, with
# SOURCE_DIR and WORK_DIR that copy and its own folder, and its other
# arguments as they were; exits with its status. Its scratch is in the first of the build
# folder and the usual temporary folders that the id can reach and start a
# program in: the checkout may sit in a home of mode 700, and a temporary
# folder may be mounted noexec. Nor is it in a folder whose path holds a
# single quote or a dollar: the id's TMPDIR lies in the scratch, and g++'s
# parallel link-time optimisation writes TMPDIR into a makefile as it is,
# where either fails the README's build. Where no other id can be taken,
# the test is skipped.
# Usage: again_as_fresh_id
again_as_fresh_id() {
  # The id and its folder are the exit trap's, which a failure under set -e
  # runs after this function's own variables are gone.
  local script folder status
  script=tests/$(basename "$0")
  command -v setpriv >/dev/null ||
    skip_as_root "as root, setpriv (util-linux) is needed to run them as another id"
  id=$(fresh_id)
  as_id "$id" / -- true 2>/dev/null || skip_as_root "as root, no other id can be taken here (setpriv)"
  base=""
  for folder in "$work_dir" "${TMPDIR:-/tmp}" /tmp /var/tmp /dev/shm; do
    # By its full path, which a relative TMPDIR is not.
    folder=$(cd "$folder" 2>/dev/null && pwd) || continue
    [[ $folder != *[\'\$]* ]] || continue
    base=$(mktemp -d "$folder/$test_name.XXXXXX" 2>/dev/null) || continue
    trap 'rm -rf "$base"' EXIT
    chmod 711 "$base"
    mkdir -m 700 "$base/work"
    chown "$id:$id" "$base/work"
    # By its full path: the id must reach the folder, not only stand in it.
    # shellcheck disable=SC2016 # expanded by the id's shell
    as_id "$id" / -- sh -c 'printf "#!/bin/sh\n" >"$1/probe" && chmod +x "$1/probe" && "$1/probe" && rm "$1/probe"' \
      sh "$base/work" 2>/dev/null && break
    rm -rf "$base"
    base=""
  done
  [ -n "$base" ] || skip_as_root "as root, no folder is found where id $id can start a program"
  trap 'clean_up_after "$id" "$base"' EXIT
  sealed_copy "$base/sources" "$id"
  mkdir -m 700 "$base/work/tmp"
  chown "$id:$id" "$base/work/tmp"
  echo "as root: the pages' commands run as id $id, in $base"
  status=0
  as_id "$id" "$base/work" HOME="$base/work" TMPDIR="$base/work/tmp" PATH="$PATH" LC_ALL=C -- \
    bash "$base/sources/$script" "$base/sources" "$base/work" "${test_args[@]}" || status=$?
  trap - EXIT
  clean_up_after "$id" "$base"
  exit $status
}
