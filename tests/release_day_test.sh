#!/usr/bin/env bash
# Runs the release day's git steps as releasing.md gives them, taken from the
# page, in a maintainer's clone of a bare repository that stands for the
# shared one: bringing main up to date, raising the version, committing it,
# and tagging and pushing. The steps that build and test are left out: they
# change nothing in git. Each case holds what the shared repository then has:
# where a step refuses, nothing new; after the page's way out of it and the
# day again, or on a day with no refusal, the version's commit and its tag.
# Usage: tests/release_day_test.sh SOURCE_DIR WORK_DIR
set -euo pipefail
# shellcheck source=SCRIPTDIR/../packaging/folders.sh
. "$(dirname "$(readlink -f "$0")")/../packaging/folders.sh"
here=$(cd "$(dirname "$0")" && pwd)
# shellcheck source=SCRIPTDIR/scratch.sh
. "$here/scratch.sh"
# shellcheck source=SCRIPTDIR/page_blocks.sh
. "$here/page_blocks.sh"
# What it starts beyond the sources: git, and the changelog's parser.
skip_unless_installed git git dpkg-parsechangelog dpkg-dev
# As root, the page's commands run as a fresh id of no account (scratch.sh).
[ "$(id -u)" != 0 ] || again_as_fresh_id
scratch release-day
export HOME=$work
git config --global init.defaultBranch main

# The day's git steps, each known by what it does, with its VERSION and
# CHANGE given; a git command of the day that is none of them fails.
version=$(cd "$source_dir" && packaging/check_version.sh)
new=$((${version%%.*} + 1)).0.0
declare -A steps
n=$(page_blocks "$source_dir/doc/releasing.md" "The release day" "$work/day")
for ((i = 1; i <= n; i++)); do
  command=$(sed 's/^ *//' "$work/day/$i")
  command=${command//VERSION/$new}
  command=${command//CHANGE/Brings the day\'s steps.}
  case $command in
    "git switch main"*) steps[update]=$command ;;
    packaging/new_version.sh*) steps[raise]=$command ;;
    "git add "*"git commit"*) steps[commit]=$command ;;
    "git tag "*"git push"*) steps[publish]=$command ;;
    git*) fail "releasing.md's day runs \"$command\", which is none of the git steps this test knows" ;;
  esac
done
for step in update raise commit publish; do
  [ -n "${steps[$step]:-}" ] || fail "releasing.md's day gives no command to $step"
done

# The shared repository, with the sources as its one commit, and the clones
# of the maintainer who releases and of another who pushes meanwhile.
shared=$work/shared.git
clone=$work/maintainer
other=$work/other
start() {
  rm -rf "$shared" "$clone" "$other" "$work/sources"
  copy_sources "$work/sources"
  git init -q "$work/sources"
  git -C "$work/sources" add -A
  git -C "$work/sources" commit -q -m sources
  git clone -q --bare "$work/sources" "$shared"
  git clone -q "$shared" "$clone"
  git clone -q "$shared" "$other"
}
# The shared main's refs, as the shared repository has them.
shared_refs() { git -C "$shared" for-each-ref --format='%(refname) %(objectname)'; }
# What may happen before a step: a commit of the maintainer's own, or one
# that the other maintainer pushes.
own_commit() { echo "an own change" >>"$clone/LICENSE" && git -C "$clone" commit -q -a -m "own change"; }
shared_moves() {
  echo "another's change" >>"$other/README.md" && git -C "$other" commit -q -a -m "another's change" &&
    git -C "$other" push -q origin main
}

# The page's one way back from a failed step: the one command of "When a
# step fails", with its VERSION and WORK given.
n=$(page_blocks "$source_dir/doc/releasing.md" "When a step fails" "$work/way-back")
[ "$n" = 1 ] || fail "releasing.md gives $n commands for the way back from a failed step, not one"
way_back=$(sed 's/^ *//' "$work/way-back/1")
way_back=${way_back//VERSION/$new}
way_back=${way_back//WORK/own-work}

# Runs the day's steps in the maintainer's clone, the push after PUSH_AFTER,
# and prints the step that refused, if one did; a step that refuses leaves
# the shared repository as it was. CDPATH is exported, as some users'
# start-up files have it.
# Usage: day PUSH_AFTER
day() {
  local step before status
  for step in update raise commit publish; do
    [ "$step" != publish ] || eval "$1"
    before=$(shared_refs)
    status=0
    (cd "$clone" && CDPATH=".:$HOME" bash -e -c "${steps[$step]}") >"$work/out" 2>&1 || status=$?
    if [ $status != 0 ]; then
      [ "$(shared_refs)" = "$before" ] ||
        fail "\"${steps[$step]}\" refused, and the shared repository changed: $(shared_refs)"
      echo "$step"
      return
    fi
  done
}

# Each case is NAME|BEFORE_UPDATE|BEFORE_PUBLISH|REFUSED_AT: what happens
# before step 1 and before the push, and the step that must refuse, if any.
# After the way back, the day from step 1 must go through, and a commit of
# the maintainer's own stays on the branch the way back made.
cases=(
  "the ordinary day|||"
  "a shared main that moved before the day, taken by the update|shared_moves||"
  "a main with a commit of its own|own_commit||update"
  "a main parted from the shared one|own_commit && shared_moves||update"
  "a shared main that moved before the push|shared_moves|shared_moves|publish"
  "a fix committed on the day, and a shared main that moved before the push||own_commit && shared_moves|publish"
)
for case in "${cases[@]}"; do
  IFS='|' read -r name before_update before_publish refused_at <<<"$case"
  start
  eval "${before_update:-:}"
  refused=$(day "${before_publish:-:}")
  [ "$refused" = "$refused_at" ] ||
    fail "$name: the day refused at ${refused:-no step}, not at ${refused_at:-none}: $(cat "$work/out")"
  if [ -n "$refused" ]; then
    (cd "$clone" && bash -e -c "$way_back") >"$work/out" 2>&1 || fail "$name: \"$way_back\" failed: $(cat "$work/out")"
    refused=$(day :)
    [ -z "$refused" ] || fail "$name: after \"$way_back\", \"${steps[$refused]}\" refused: $(cat "$work/out")"
  fi
  [[ "$before_update $before_publish" != *own_commit* ]] ||
    grep -q -x "own change" <<<"$(git -C "$clone" log --format=%s own-work)" ||
    fail "$name: after \"$way_back\" and the day, the maintainer's own commit is on no branch"
  # The shared main is the version's commit, on what the shared main was, and
  # the tag is on that commit; no commit of the maintainer's own went with it.
  head=$(git -C "$clone" rev-parse HEAD)
  [ "$(git -C "$shared" rev-parse main)" = "$head" ] || fail "$name: the shared main is not the version's commit"
  [ "$(git -C "$shared" rev-parse "v$new^{commit}")" = "$head" ] || fail "$name: the shared v$new is not on the version's commit"
  [ "$(git -C "$shared" rev-parse main~1)" = "$(git -C "$other" rev-parse HEAD)" ] ||
    fail "$name: the version's commit does not stand on the shared main"
  grep -q "^project(matrix VERSION ${new//./\\.} " <<<"$(git -C "$shared" show main:CMakeLists.txt)" ||
    fail "$name: the version's commit does not carry $new"
done
echo "releasing.md's git steps: ${#cases[@]} days, the version's commit and tag pushed together or not at all, and the one way back from a refusal"
