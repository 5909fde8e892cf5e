#!/usr/bin/env bash
# Checks the protections of a built matrix on the program's own code, not on
# what the C library brings with it. For an ELF program: position-independent
# with no interpreter (static-pie), BIND_NOW, RELRO and a stack that cannot
# run; a canary in ReportFailure, which has a buffer on its stack; stack-clash
# probes in main, whose frame holds the matrix's copies (on x86, whose guard
# is a page); and branch protection
# where the machine has it: endbr at the entry of a function called through a
# pointer on x86, a signed return address in main on 64-bit ARM. Given Debian
# packages, the stripped program in each must be the checked one (build-id).
# For a Windows program: ASLR with high entropy, DEP, relocations and the canary.
# Usage: tests/hardening_test.sh PROGRAM [DEB...]   (PROGRAM unstripped)
set -euo pipefail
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

if [ "$(head -c 2 "$program")" = MZ ]; then
  objdump=x86_64-w64-mingw32-objdump
  headers=$("$objdump" -p "$program")
  code=$("$objdump" -d --no-show-raw-insn "$program")
  for flag in HIGH_ENTROPY_VA DYNAMIC_BASE NX_COMPAT; do
    grep -qw "$flag" <<<"$headers" || fail "no $flag"
  done
  grep -q '^Entry 5 [0-9a-f]* [0-9a-f]*[1-9a-f][0-9a-f]* Base Relocation Directory' <<<"$headers" ||
    fail "no relocations, so it cannot move"
  function_code 'ReportFailure' | has 'call.*<__stack_chk_fail>' ||
    fail "no canary in ReportFailure"
  echo "$program: high-entropy ASLR, DEP, relocations and canaries"
  exit 0
fi

machine=$(readelf -h "$program" | sed -n 's/^ *Machine: *//p')
case $machine in
  *X86-64*) objdump=objdump branch=endbr64 probe='or[lq]? +\$0x0,\(%rsp\)' ;;
  *80386*) objdump=objdump branch=endbr32 probe='or[lq]? +\$0x0,\(%esp\)' ;;
  # 64-bit ARM assumes a guard of 64 KiB: main's frame, some 20 KiB, needs no probe there.
  *AArch64*) objdump=aarch64-linux-gnu-objdump branch=pac-ret probe='' ;;
  *) fail "no checks known for machine $machine" ;;
esac
code=$("$objdump" -d --no-show-raw-insn "$program")
elf_headers=$(readelf -hlW "$program")
grep -q 'Type: *DYN' <<<"$elf_headers" || fail "not position-independent"
if grep -q 'INTERP' <<<"$elf_headers"; then fail "has an interpreter: not static"; fi
grep -q 'GNU_RELRO' <<<"$elf_headers" || fail "no RELRO segment"
grep -qE 'GNU_STACK +(0x[0-9a-f]+ +){5}RW ' <<<"$elf_headers" || fail "the stack can run code, or is missing"
readelf -dW "$program" | has '\(FLAGS\) +.*BIND_NOW|\(FLAGS_1\) +.*NOW' || fail "no BIND_NOW"

function_code 'ReportFailure' | has '(call|bl)[[:space:]].*<__stack_chk_fail' ||
  fail "no canary in ReportFailure"
if [ -n "$probe" ]; then
  function_code '^[0-9a-f]+ <main>:$' | has "$probe" || fail "no stack-clash probe in main"
fi
if [ "$branch" != pac-ret ]; then
  function_code 'WriteOutput' | sed -n 2p | has "[[:space:]]$branch\$" || fail "no $branch at WriteOutput"
else
  function_code '^[0-9a-f]+ <main>:$' | has '[[:space:]]paciasp' || fail "no paciasp in main"
fi

build_id() { readelf -n "$1" | sed -n 's/^ *Build ID: //p'; }
id=$(build_id "$program")
[ -n "$id" ] || fail "no build-id"
for deb in "$@"; do
  work=$(mktemp -d)
  dpkg-deb --fsys-tarfile "$deb" | tar -xf - -C "$work" ./usr/bin/matrix
  packaged=$(build_id "$work/usr/bin/matrix")
  rm -rf "$work"
  [ "$packaged" = "$id" ] || fail "$(basename "$deb") holds build $packaged, not this one"
done
echo "$program ($machine): static-pie, BIND_NOW, RELRO, no executable stack, canaries," \
  "${probe:+stack-clash probes, }$branch${1:+; packaged as checked}"
