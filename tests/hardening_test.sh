#!/usr/bin/env bash
# Checks the protections of a built matrix on the program's own code, not on
# what the C and C++ libraries bring with them. For an ELF program:
# position-independent with no interpreter (static-pie), BIND_NOW, RELRO and a
# stack that cannot run; a canary in ReportFailure, which has a buffer on its
# stack (or in Fail, where ReportFailure is inlined into it); the standard
# library's checked indexing; on x86, whose guard is a
# page, a probe after every step of a frame larger than a page, in whichever
# of the program's functions holds one (the matrix's copies make at least
# one); and branch protection where the machine has it: endbr at the entry of
# a function called through a pointer on x86, a signed return address in main
# on 64-bit ARM. Either compiler's instructions count. Given Debian packages,
# the stripped program in each must be the checked one (build-id).
# For a Windows program: ASLR with high entropy, DEP, relocations, the canary
# and the checked indexing. For a Mach-O program, read with LLVM's objdump:
# position-independent, the canary and the checked indexing.
# Usage: tests/hardening_test.sh PROGRAM [DEB...]   (PROGRAM unstripped)
set -euo pipefail
# The tools' words, which this script reads, as the C locale writes them.
export LC_ALL=C
program=$1
shift
# Whether standard input has a line matching the extended PATTERN; reads it
# all, so that the writer never meets a closed pipe.
has() { grep -E "$1" >/dev/null; }
fail() {
  echo "$program: $*" >&2
  exit 1
}

# The disassembly of the function whose symbol matches PATTERN (whole, so
# that no pipe closes early under pipefail).
function_code() {
  awk -v pattern="$1" '/^[0-9a-f]+ <.*>:$/ { inside = $0 ~ pattern } inside' <<<"$code"
}

# The disassembly of the program's own functions: they are named in upper
# camel case, at namespace scope or in an unnamed namespace; the libraries'
# names are not.
own_code() {
  awk '/^[0-9a-f]+ <.*>:$/ { inside = $0 ~ /^[0-9a-f]+ <(main|_Z[0-9]+[A-Z]|_ZN12_GLOBAL__N_1[0-9]+[A-Z])/ } inside' <<<"$code"
}
# The standard library's checked indexing: its failure handler, reached from
# the program's own code (libstdc++'s; libc++'s up to version 14, and from 15).
checked_library() {
  own_code |
    has '[<[:space:]]_?(_ZSt21__glibcxx_assert_fail|_ZNSt3__123__libcpp_debug_function|_ZNSt3__122__libcpp_verbose_abort)'
}
# A canary in the function that holds the report's buffer: ReportFailure, or
# Fail where link-time optimisation put ReportFailure inside it. A call to
# the check's failure, by name or through a Mach-O stub.
canary() {
  local holder=ReportFailure symbol=_Z13ReportFailure
  has "^[0-9a-f]+ <$symbol" <<<"$code" || holder=Fail symbol=_ZN12_GLOBAL__N_14Fail
  function_code "<$symbol" | has '(callq?|bl)[[:space:]].*(<|stub for: _)__stack_chk_fail' ||
    fail "no canary in $holder"
}

if [ "$(head -c 2 "$program")" = MZ ]; then
  objdump=x86_64-w64-mingw32-objdump
  headers=$("$objdump" -p "$program")
  code=$("$objdump" -d --no-show-raw-insn "$program")
  for flag in HIGH_ENTROPY_VA DYNAMIC_BASE NX_COMPAT; do
    grep -qw "$flag" <<<"$headers" || fail "no $flag"
  done
  grep -q '^Entry 5 [0-9a-f]* [0-9a-f]*[1-9a-f][0-9a-f]* Base Relocation Directory' <<<"$headers" ||
    fail "no relocations, so it cannot move"
  canary
  checked_library || fail "no checked indexing of the standard library"
  echo "$program: high-entropy ASLR, DEP, relocations, canaries and checked indexing"
  exit 0
fi

# Mach-O, read with LLVM's objdump; its symbols carry one underscore more
# than the same functions' in ELF, and its function labels no address.
if [ "$(od -An -tx1 -N4 "$program" | tr -d ' ')" = cffaedfe ]; then
  objdump=llvm-objdump
  header=$("$objdump" --macho --private-header "$program")
  grep -qw PIE <<<"$header" || fail "not position-independent"
  code=$("$objdump" --macho -d --no-show-raw-insn "$program" |
    sed -E 's/^_([^[:space:]]*):$/0 <\1>:/')
  canary
  checked_library || fail "no checked indexing of the standard library"
  echo "$program (Mach-O): position-independent, canaries, checked indexing"
  exit 0
fi

machine=$(readelf -h "$program" | sed -n 's/^ *Machine: *//p')
case $machine in
  *X86-64*) objdump=objdump branch=endbr64 sp='%rsp' ;;
  *80386*) objdump=objdump branch=endbr32 sp='%esp' ;;
  # 64-bit ARM assumes a guard of 64 KiB: main's frame, some 20 KiB, needs no probe there.
  *AArch64*) objdump=aarch64-linux-gnu-objdump branch=pac-ret sp='' ;;
  # A new machine: its objdump; sp, its stack pointer as objdump writes it,
  # empty where its guard is larger than any frame; branch, empty where the
  # machine has no branch protection.
  *) fail "no checks known for machine $machine" ;;
esac
code=$("$objdump" -d --no-show-raw-insn "$program")
elf_headers=$(readelf -hlW "$program")
grep -q 'Type: *DYN' <<<"$elf_headers" || fail "not position-independent"
if grep -q 'INTERP' <<<"$elf_headers"; then fail "has an interpreter: not static"; fi
grep -q 'GNU_RELRO' <<<"$elf_headers" || fail "no RELRO segment"
grep -qE 'GNU_STACK +(0x[0-9a-f]+ +){5}RW ' <<<"$elf_headers" || fail "the stack can run code, or is missing"
readelf -dW "$program" | has '\(FLAGS\) +.*BIND_NOW|\(FLAGS_1\) +.*NOW' || fail "no BIND_NOW"

canary
checked_library || fail "no checked indexing of the standard library"
if [ -n "$sp" ]; then
  # A frame grows a page or more at a time; each step must touch the new
  # page at once: g++ ORs and clang stores a zero there.
  steps=$(own_code | awk -v sp="$sp" '
    /^[0-9a-f]+ <.*>:$/ { name = $2; next }
    step { step = 0; if (!($0 ~ "(or|mov)[lq]? +\\$0x0,\\(" sp "\\)")) print "unprobed", name }
    $0 ~ "sub +\\$0x[1-9a-f][0-9a-f][0-9a-f][0-9a-f]+," sp "$" { step = 1; print "step", name }
  ')
  grep -q '^step' <<<"$steps" || fail "no frame of a page or more, so no probe to check"
  if grep '^unprobed' <<<"$steps"; then fail "a frame step with no stack-clash probe"; fi
fi
case $branch in
  '') ;;  # a machine with no branch protection
  pac-ret)
    function_code '^[0-9a-f]+ <main>:$' | has '[[:space:]]paciasp' || fail "no paciasp in main" ;;
  *)
    function_code 'WriteOutput' | sed -n 2p | has "[[:space:]]$branch\$" ||
      fail "no $branch at WriteOutput" ;;
esac

build_id() { readelf -n "$1" | sed -n 's/^ *Build ID: //p'; }
id=$(build_id "$program")
[ -n "$id" ] || fail "no build-id"
for deb in "$@"; do
  work=$(mktemp -d)
  trap 'rm -rf "$work"' EXIT
  dpkg-deb --fsys-tarfile "$deb" | tar -xf - -C "$work" ./usr/bin/matrix
  packaged=$(build_id "$work/usr/bin/matrix")
  rm -rf "$work"
  [ "$packaged" = "$id" ] || fail "$(basename "$deb") holds build $packaged, not this one"
done
echo "$program ($machine): static-pie, BIND_NOW, RELRO, no executable stack, canaries," \
  "checked indexing, ${sp:+stack-clash probes, }${branch:-no branch protection}${1:+; packaged as checked}"
