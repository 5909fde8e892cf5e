#!/usr/bin/env bash
# Runs every command the README's Installing part and the Linux archive's page
# give a user, as the pages write them, and checks what each promises: the
# install from the sources and the program and manual it puts in place, the
# PATH line in each start-up file the pages name, the uninstall, the Debian
# package made from that build and removed, the Linux archive unpacked,
# installed and removed, and the checks of a download. It all happens in a
# scratch folder under WORK_DIR whose path holds a space: a copy of the
# sources, a home and a system root of its own, for dpkg is given that root
# and its own database. Nothing of the user's home, of /usr or of the
# system's package database is touched.
#
# As root, a page's command could change the machine the suite runs on
# whatever the pages promise: an install for every user, a mistyped rm, a
# kill. So the pages' commands never run with root's rights: as root the
# whole test runs again as a fresh id of no account, sealed both ways
# (scratch.sh). A command that writes outside what anyone may write, or
# signals another's process, fails with the page's words; what it leaves
# where anyone may write fails the test. Where no other id can be taken, the
# test is skipped.
#
# It runs twice: under bash with this machine's tools, then under dash with
# busybox's applets first on PATH, so that an option only GNU's tools know
# fails. dpkg and dpkg-deb keep GNU's tar, which Debian's dpkg depends on.
# Usage: tests/page_commands_test.sh SOURCE_DIR WORK_DIR VERSION
set -euo pipefail
# shellcheck source=SCRIPTDIR/../packaging/folders.sh
. "$(dirname "$(readlink -f "$0")")/../packaging/folders.sh"
here=$(cd "$(dirname "$0")" && pwd)
# shellcheck source=SCRIPTDIR/scratch.sh
. "$here/scratch.sh"
version=$3
# shellcheck source=SCRIPTDIR/page_blocks.sh
. "$here/page_blocks.sh"
readme=$source_dir/README.md
linux_page=$source_dir/packaging/linux-readme.txt
gnu_path=$PATH:/usr/sbin:/sbin
# What the pages' commands and their checks start beyond the build: busybox's
# tools, the shells a page names a start-up file for, man, macOS's shasum,
# and dpkg.
skip_unless_installed busybox busybox zsh zsh dash dash man man-db shasum perl dpkg dpkg dpkg-deb dpkg

[ "$(id -u)" != 0 ] || again_as_fresh_id
scratch page-commands

# --- The pages' commands, each known by what it does.

# Prints what the block in FILE does, as the checks below know it, or
# nothing for a block they do not run.
kind_of() {
  case $(cat "$1") in
    *"cmake --install"*) echo install ;;
    "man -"*) ;; # man-db's own options: macOS's man has no -l, and names a file as ./FILE
    matrix) echo run ;;
    ./matrix) echo run_here ;;
    "man ./"*) echo manual_file ;;
    "man "*) echo manual ;;
    "export PATH="*) echo path_line ;;
    *install_manifest.txt*) echo uninstall ;;
    *make_deb.sh*) echo package ;;
    "dpkg -r "*) echo package_removal ;;
    *"tar -xzf "* | "mkdir -p "*) echo archive_install ;;
    "rm "*) echo archive_removal ;;
    *sha256sum*) echo linux_download_check ;;
    *shasum*) echo macos_download_check ;;
    *Get-FileHash*) echo windows_download_check ;;
  esac
}

# Reads the blocks of SECTION of PAGE into blocks[PREFIX.KIND]. Every block
# must be of a known kind, and no kind given twice in other words.
declare -A blocks
read_blocks() {
  local page=$1 section=$2 prefix=$3 dir n kind i
  dir=$work/blocks/$prefix/$section
  n=$(page_blocks "$page" "$section" "$dir")
  for ((i = 1; i <= n; i++)); do
    kind=$(kind_of "$dir/$i")
    [ -n "$kind" ] ||
      fail "$(basename "$page"), $section: no test runs the command \"$(cat "$dir/$i")\""
    [ -z "${blocks[$prefix.$kind]:-}" ] || [ "${blocks[$prefix.$kind]}" = "$(cat "$dir/$i")" ] ||
      fail "$(basename "$page"), $section: two commands do one thing: \"${blocks[$prefix.$kind]}\" and \"$(cat "$dir/$i")\""
    blocks[$prefix.$kind]=$(cat "$dir/$i")
  done
}
read_blocks "$readme" Installing readme
read_blocks "$linux_page" "Running it" linux
read_blocks "$linux_page" Installing linux

# The command of PREFIX's KIND.
block() {
  [ -n "${blocks[$1.$2]:-}" ] || fail "$1 gives no command of its kind \"$2\""
  printf '%s' "${blocks[$1.$2]}"
}

# A command given in the README's text, where no test runs it, belongs in a
# block: a backquoted span of the Installing part whose first word is sudo, a
# program the shell finds or a script of the tree fails, unless a block of
# the part holds it, or it stands here with the reason it is not for running.
# shellcheck disable=SC2016 # the page's words, expanded by no shell here
declare -A not_for_running=(
  ['echo "$PATH"']="it shows the user's own PATH, which is every machine's own"
  ['uname -m']="it names the machines as the archives' names do, and installs nothing"
  ['packaging/make_deb.sh BUILD_FOLDER OUTPUT_FOLDER']="a usage form, whose capitals stand for folders: a block runs the script"
)
# shellcheck disable=SC2016 # backquotes, the page's own, not a command
while IFS= read -r span; do
  first=${span%% *}
  if [ "$first" = sudo ] || [ -n "$(command -v -- "$first")" ] ||
    { [[ $first == */* ]] && [ -f "$source_dir/$first" ]; }; then
    grep -q -F -- "$span" "$work/blocks/readme/Installing"/* || [ -n "${not_for_running[$span]:-}" ] ||
      fail "README, Installing: \`$span\` is a command in the text; give it in a block, which the suite runs"
  fi
done < <(page_section "$readme" Installing | tr '\n' ' ' | grep -o '`[^`]*`' | tr -d '`')

# --- The scratch machine.

# Each run's shell, its PATH before any install, its home and how its sh
# starts in a new terminal.
shell=""
sh_start=""
path=""
home=""
system_root=""

# Runs the page's COMMAND under the run's shell in DIR, in a clean
# environment with PATH, stopped at its first failure. CDPATH is exported, as
# some users' start-up files have it: a script the page runs must not go by it.
# Usage: run_in DIR PATH COMMAND
run_in() {
  (cd "$1" && env -i HOME="$home" PATH="$2" TERM=dumb CDPATH=".:$home" ${TMPDIR:+TMPDIR="$TMPDIR"} \
    "$shell" -e -c "$3")
}

# run_in, with what the command writes shown only where it fails, and then
# the page's WHAT named.
# Usage: run_or_fail DIR PATH COMMAND WHAT
run_or_fail() {
  run_in "$1" "$2" "$3" >"$work/command.log" 2>&1 || {
    cat "$work/command.log" >&2
    fail "$4 failed: \"$3\" in $1"
  }
}

# The files and folders under DIR, one a line, with type, owner, mode, size
# and time: what a command may not change.
listing() { (cd "$1" && find . -mindepth 1 -printf '%p %y %u %m %s %T@\n' | LC_ALL=C sort); }

# The files and folders under DIR by name and type alone.
names() { (cd "$1" && find . -printf '%p %y\n' | LC_ALL=C sort); }

# The program the command BLOCK starts, run in DIR with ~/.local/bin on PATH
# (where the shell finds it, or the PATH line below makes it so), holds a
# whole dialogue.
holds_a_dialogue() {
  # shellcheck disable=SC2016 # expanded by the page's shell, from its arguments
  "$here/check_dialogue.sh" "$2" env -i HOME="$home" PATH="$home/.local/bin:$path" \
    "$shell" -e -c 'cd "$1" && eval "$2"' sh "$1" ||
    fail "\"$2\" in $1 does not run matrix's dialogue"
}

# The command BLOCK, run in DIR with ~/.local/bin on PATH, shows the manual.
shows_the_manual() {
  local shown
  shown=$(run_in "$1" "$home/.local/bin:$path" "$2") || fail "\"$2\" in $1 failed"
  [[ $shown == *"MATRIX(1)"*"matrix $version"* ]] ||
    fail "\"$2\" in $1 does not show matrix's manual page: $(head -n 3 <<<"$shown")"
}

# After an uninstall, the home is as BEFORE the install, with the folders
# the install made (as INSTALLED shows them) kept, and another program beside
# matrix as it was.
removed_all_but_folders() {
  local made expected
  made=$(comm -13 <(echo "$1") <(echo "$2") | grep ' d$' || true)
  expected=$(printf '%s\n' "$1" "$made" | grep . | LC_ALL=C sort)
  [ "$(names "$home")" = "$expected" ] || {
    diff <(echo "$expected") <(names "$home") >&2 || true
    fail "$3 left the home otherwise than as before the install, with the folders it made"
  }
  [ "$(cat "$home/.local/bin/other tool")" = "another program" ] || fail "$3 changed another program"
}

# How a new terminal starts each shell a page names a start-up file for: a
# terminal on Linux starts an interactive shell, macOS's Terminal a login one.
declare -A starts=(
  [bash]="bash -i -c" ["bash on Linux"]="bash -i -c" ["bash on macOS"]="bash -l -i -c"
  [zsh]="zsh -l -i -c"
)

# Prints where the shell started as HOW, in a new terminal, finds matrix.
where_finds_matrix() {
  local how
  read -r -a how <<<"$1"
  (cd "$home" && env -i HOME="$home" PATH="$path" TERM=dumb "${how[@]}" 'command -v matrix' \
    </dev/null 2>/dev/null)
}

# PAGE's PATH line, added to each start-up file the section SECTION names for
# a shell, makes that shell in a new terminal find matrix in ~/.local/bin,
# as it did not before.
path_line_finds_matrix() {
  local page=$1 line=$2 pairs file name how found
  # shellcheck disable=SC2088 # the page's words, not a path
  pairs=$(page_section "$page" "$3" | tr -d '`' | tr '\n' ' ' |
    grep -o -E '~/\.[A-Za-z_]+ for (bash on Linux|bash on macOS|bash|zsh|sh)\b') ||
    fail "$(basename "$page"): the PATH line goes in no start-up file named"
  while read -r file _ name; do
    how=${starts[$name]:-"$sh_start"}
    file=$home/${file#\~/}
    found=$(where_finds_matrix "$how") && fail "$name finds matrix at $found before the PATH line is added"
    printf '%s\n' "$line" >"$file"
    found=$(where_finds_matrix "$how") || true
    rm "$file"
    [ "$found" = "$home/.local/bin/matrix" ] ||
      fail "$(basename "$page"): with \"$line\" in ~/${file#"$home"/}, $name in a new terminal finds matrix at \"$found\""
  done <<<"$pairs"
}

# The places "puts `matrix` in `BIN` and its manual page in `MAN`" names.
installed_places() {
  # shellcheck disable=SC2016 # the page's backquotes, which sed matches
  page_section "$readme" Installing | tr '\n' ' ' |
    sed -n 's/.*puts `matrix` in `~\/\([^`]*\)` and its manual page in `~\/\([^`]*\)`.*/\1 \2/p'
}

# --- One run of every command, under SHELL with the tools of USERLAND.
run_pages() {
  shell=$1
  local userland=$2 scratch tools source_copy build before before_package after installed bin man deb
  scratch="$work/$userland/with space"
  home=$scratch/home
  source_copy="$scratch/matrix sources"
  system_root="$scratch/system root"
  tools=$scratch/tools
  mkdir -p "$home/.local/bin" "$source_copy" "$system_root/var/lib/dpkg/updates" \
    "$system_root/var/lib/dpkg/info" "$tools"
  : >"$system_root/var/lib/dpkg/status"
  # A program of the user's own, beside where matrix goes.
  printf 'another program\n' >"$home/.local/bin/other tool"
  copy_sources "$source_copy"
  build=$source_copy/build/release

  # dpkg with a root and a database of the scratch machine's own.
  printf '#!/bin/sh\nPATH=%s exec %s --root=%s --log=/dev/null --force-not-root "$@"\n' \
    "$(sh_quoted "$gnu_path")" "$(sh_quoted "$(command -v dpkg)")" "$(sh_quoted "$system_root")" >"$tools/dpkg"
  printf '#!/bin/sh\nPATH=%s exec %s "$@"\n' "$(sh_quoted "$gnu_path")" \
    "$(sh_quoted "$(command -v dpkg-deb)")" >"$tools/dpkg-deb"
  chmod +x "$tools/dpkg" "$tools/dpkg-deb"
  path=$tools:$PATH
  sh_start="dash -l -c"
  if [ "$userland" = busybox ]; then
    sh_start="busybox sh -l -c"
    mkdir "$scratch/busybox"
    # All but ar: the compiler's archiver comes with the compiler, from binutils.
    for applet in $(busybox --list | grep -v -x ar); do
      ln -s "$(command -v busybox)" "$scratch/busybox/$applet"
    done
    path=$tools:$scratch/busybox:$PATH
  fi
  echo "== $shell, with the tools of $userland, in $scratch"

  # The install from the sources puts the program and its manual page where
  # the page says, and makes those folders.
  read -r bin man <<<"$(installed_places)"
  [ -n "$man" ] || fail "README: the install says nowhere where it puts matrix and its manual page"
  before=$(names "$home")
  run_or_fail "$source_copy" "$path" "$(block readme install)" "README's install"
  [ -x "$home/$bin/matrix" ] || fail "README: the install put no matrix in ~/$bin"
  compgen -G "$home/$man/matrix.1*" >/dev/null || fail "README: the install put no manual page in ~/$man"
  installed=$(names "$home")
  holds_a_dialogue "$home" "$(block readme run)"
  shows_the_manual "$home" "$(block readme manual)"
  shows_the_manual "$source_copy" "$(block readme manual_file)"
  path_line_finds_matrix "$readme" "$(block readme path_line)" Installing

  # The package changes nothing in the build folder but itself: not the
  # manifest the user's uninstall reads. dpkg installs and removes it.
  before_package=$(listing "$build")
  run_or_fail "$source_copy" "$path" "$(block readme package)" "README's package step"
  after=$(listing "$build")
  diff <(echo "$before_package") <(echo "$after") | grep '^[<>]' >"$scratch/changed" || true
  grep -v -E '^> \./matrix_[^ /]*\.deb f ' "$scratch/changed" >"$scratch/unexpected" && {
    cat "$scratch/changed" >&2
    fail "README: the package step changed the build folder beyond writing its package"
  }
  deb=$(compgen -G "$build/matrix_*.deb") || fail "README: the package step wrote no package into build/release"
  holds_a_dialogue "$home" "$(sh_quoted "$system_root/usr/bin/matrix")"

  # The uninstall removes exactly the files the install put there, and not
  # the package's: the folders the install made stay.
  run_or_fail "$source_copy" "$path" "$(block readme uninstall)" "README's uninstall"
  removed_all_but_folders "$before" "$installed" "README's uninstall"
  [ -x "$system_root/usr/bin/matrix" ] || fail "README: the uninstall removed the package's program"
  run_or_fail "$source_copy" "$path" "$(block readme package_removal)" "README's package removal"
  [ ! -e "$system_root/usr/bin/matrix" ] || fail "README: the package's removal left its program"

  # The download, as a release has it, checked by the README's commands.
  local downloads=$scratch/downloads unpacked
  mkdir "$downloads"
  SOURCE_DATE_EPOCH=$(date +%s) "$source_dir/packaging/make_linux_archive.sh" "$build" "$downloads" >/dev/null
  cp "$deb" "$downloads/"
  "$source_dir/packaging/checksums.sh" "$downloads"
  env PATH="$path" "$here/download_check_test.sh" "$downloads" "$version" "$shell" >/dev/null

  # The Linux archive in a new home: unpacked and installed as the README
  # says, run, then removed; installed as its own page says, run, removed.
  home="$scratch/home for the archive"
  mkdir -p "$home/.local/bin"
  printf 'another program\n' >"$home/.local/bin/other tool"
  before=$(names "$home")
  run_or_fail "$downloads" "$path" "$(block readme archive_install)" "README's Linux archive install"
  installed=$(names "$home")
  holds_a_dialogue "$home" "$(block readme run)"
  shows_the_manual "$home" "$(block readme manual)"
  run_or_fail "$home" "$path" "$(block readme archive_removal)" "README's Linux archive removal"
  unpacked=$(compgen -G "$downloads/matrix-*-linux-*/")
  holds_a_dialogue "$unpacked" "$(block linux run_here)"
  shows_the_manual "$unpacked" "$(block linux manual_file)"
  run_or_fail "$unpacked" "$path" "$(block linux archive_install)" "The Linux page's install"
  [ "$(names "$home")" = "$installed" ] || fail "Linux page: its install puts other files than the README's"
  holds_a_dialogue "$home" "$(block linux run)"
  shows_the_manual "$home" "$(block linux manual)"
  path_line_finds_matrix "$linux_page" "$(block linux path_line)" Installing
  run_or_fail "$home" "$path" "$(block linux archive_removal)" "The Linux page's removal"
  removed_all_but_folders "$before" "$installed" "The Linux page's removal"
  rm -rf "${work:?}/$userland"
}

run_pages bash gnu
run_pages dash busybox
echo "every command the README's Installing part and the Linux page give runs as written, with GNU's tools and with busybox's"
