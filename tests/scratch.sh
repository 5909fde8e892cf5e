# shellcheck shell=bash
# Sourced by the script tests that work on copies of the sources, with their
# arguments SOURCE_DIR WORK_DIR: source_dir and work_dir, the two folders by
# their full paths, the C locale, and the helpers below.
source_dir=$(cd "$1" && pwd)
mkdir -p "$2"
work_dir=$(cd "$2" && pwd -P)
export LC_ALL=C

fail() {
  echo "$*" >&2
  exit 1
}

# Makes work, a folder NAME.XXXXXX of its own under WORK_DIR, removed on exit.
scratch() {
  work=$(mktemp -d "$work_dir/$1.XXXXXX")
  trap 'rm -rf "$work"' EXIT
}

# Copies the sources, without what a build or git made, into DEST.
copy_sources() {
  mkdir -p "$1"
  tar -C "$source_dir" --exclude=./build --exclude=./dist --exclude=./.git -cf - . | tar -C "$1" -xf -
}
