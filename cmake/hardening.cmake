# The protections a distribution gives its own programs, each where this
# compiler and linker have it. Sets MATRIX_HARDENING_COMPILE and
# MATRIX_HARDENING_LINK.
include(CheckCXXCompilerFlag)
include(CheckCXXSourceCompiles)
include(CheckLinkerFlag)

set(MATRIX_HARDENING_COMPILE "")
set(MATRIX_HARDENING_LINK "")

# Canaries in functions with buffers, probes in large frames, and branch
# protection: CET's endbr on x86, return-address signing on 64-bit ARM.
# Windows probes every frame larger than a page already, by its own rule, and
# mingw-w64's g++ 12 fails on the clash protection's probes in a large frame.
# A flag is taken only if it compiles without a warning: clang accepts a flag
# meant for another processor with no more than "argument unused", which would
# then stand on every file of the build.
set(flags -fstack-protector-strong -fcf-protection -mbranch-protection=pac-ret)
if(NOT WIN32)
  list(APPEND flags -fstack-clash-protection)
endif()
set(CMAKE_REQUIRED_FLAGS -Werror)
foreach(flag ${flags})
  string(MAKE_C_IDENTIFIER "MATRIX_COMPILER_WARNS_NOT_ON${flag}" have)
  check_cxx_compiler_flag(${flag} ${have})
  if(${have})
    list(APPEND MATRIX_HARDENING_COMPILE ${flag})
    # mingw-w64 takes the stack protector's library at link time.
    list(APPEND MATRIX_HARDENING_LINK ${flag})
  endif()
endforeach()
unset(CMAKE_REQUIRED_FLAGS)

# Bounds-checked library calls; a compiler may predefine a lower fortify level.
list(APPEND MATRIX_HARDENING_COMPILE -U_FORTIFY_SOURCE -D_FORTIFY_SOURCE=3)

# Checked indexing in the standard library, in the words of the one in use:
# libc++ has named its checked mode three ways over its versions.
check_cxx_source_compiles([[
  #include <version>
  #ifndef _LIBCPP_VERSION
  #error not libc++
  #endif
  int main() {}]] MATRIX_HAVE_LIBCXX)
if(MATRIX_HAVE_LIBCXX)
  check_cxx_source_compiles([[
    #include <version>
    #if _LIBCPP_VERSION >= 15000
    #error
    #endif
    int main() {}]] MATRIX_LIBCXX_BEFORE_15)
  check_cxx_source_compiles([[
    #include <version>
    #if _LIBCPP_VERSION >= 18000
    #error
    #endif
    int main() {}]] MATRIX_LIBCXX_BEFORE_18)
  if(MATRIX_LIBCXX_BEFORE_15)
    list(APPEND MATRIX_HARDENING_COMPILE -D_LIBCPP_DEBUG=0)
  elseif(MATRIX_LIBCXX_BEFORE_18)
    list(APPEND MATRIX_HARDENING_COMPILE -D_LIBCPP_ENABLE_ASSERTIONS=1)
  else()
    list(APPEND MATRIX_HARDENING_COMPILE -D_LIBCPP_HARDENING_MODE=_LIBCPP_HARDENING_MODE_FAST)
  endif()
else()
  list(APPEND MATRIX_HARDENING_COMPILE -D_GLIBCXX_ASSERTIONS)
endif()

# Relocations read-only after start-up, all bound at once, no executable stack.
foreach(flag -Wl,-z,relro -Wl,-z,now -Wl,-z,noexecstack)
  string(MAKE_C_IDENTIFIER "MATRIX_LINKER_HAS${flag}" have)
  check_linker_flag(CXX ${flag} ${have})
  if(${have})
    list(APPEND MATRIX_HARDENING_LINK ${flag})
  endif()
endforeach()
