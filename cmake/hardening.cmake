# The protections a distribution gives its own programs, each where this
# compiler and linker have it. Sets MATRIX_HARDENING_COMPILE and
# MATRIX_HARDENING_LINK.
include(CheckCXXCompilerFlag)
include(CheckLinkerFlag)

set(MATRIX_HARDENING_COMPILE "")
set(MATRIX_HARDENING_LINK "")

# Canaries in functions with buffers, probes in large frames, and branch
# protection: CET's endbr on x86, return-address signing on 64-bit ARM.
# Windows probes every frame larger than a page already, by its own rule, and
# mingw-w64's g++ 12 fails on the clash protection's probes in a large frame.
set(flags -fstack-protector-strong -fcf-protection -mbranch-protection=pac-ret)
if(NOT WIN32)
  list(APPEND flags -fstack-clash-protection)
endif()
foreach(flag ${flags})
  string(MAKE_C_IDENTIFIER "MATRIX_COMPILER_HAS${flag}" have)
  check_cxx_compiler_flag(${flag} ${have})
  if(${have})
    list(APPEND MATRIX_HARDENING_COMPILE ${flag})
    # mingw-w64 takes the stack protector's library at link time.
    list(APPEND MATRIX_HARDENING_LINK ${flag})
  endif()
endforeach()
# Bounds-checked library calls, and checked indexing in the standard library;
# a compiler may predefine a lower fortify level.
list(APPEND MATRIX_HARDENING_COMPILE -U_FORTIFY_SOURCE -D_FORTIFY_SOURCE=3 -D_GLIBCXX_ASSERTIONS)

# Relocations read-only after start-up, all bound at once, no executable stack.
foreach(flag -Wl,-z,relro -Wl,-z,now -Wl,-z,noexecstack)
  string(MAKE_C_IDENTIFIER "MATRIX_LINKER_HAS${flag}" have)
  check_linker_flag(CXX ${flag} ${have})
  if(${have})
    list(APPEND MATRIX_HARDENING_LINK ${flag})
  endif()
endforeach()
