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
  # Whether libc++ is older than version MAJOR. It writes its version in five
  # digits up to 15 (15.0 is 15000) and in six from 16 on (16.0 is 160000).
  function(matrix_libcxx_older_than major)
    check_cxx_source_compiles("
      #include <version>
      #if (_LIBCPP_VERSION >= 100000 ? _LIBCPP_VERSION / 10000 : _LIBCPP_VERSION / 1000) >= ${major}
      #error
      #endif
      int main() {}" MATRIX_LIBCXX_OLDER_THAN_${major})
  endfunction()
  matrix_libcxx_older_than(15)
  matrix_libcxx_older_than(18)
  if(MATRIX_LIBCXX_OLDER_THAN_15)
    set(checked -D_LIBCPP_DEBUG=0)
  elseif(MATRIX_LIBCXX_OLDER_THAN_18)
    set(checked -D_LIBCPP_ENABLE_ASSERTIONS=1)
  else()
    set(checked -D_LIBCPP_HARDENING_MODE=_LIBCPP_HARDENING_MODE_FAST)
  endif()
else()
  set(checked -D_GLIBCXX_ASSERTIONS)
endif()
list(APPEND MATRIX_HARDENING_COMPILE ${checked})
message(STATUS "The standard library's checked indexing: ${checked}")

# Each link flag is tried in a link like the program's: compiled with what
# that link asks and linked with its options, optimised as the build is (the
# configuration configure tries in), with link-time optimisation where the
# build has it. check_linker_flag's link line holds CMAKE_REQUIRED_FLAGS
# (try_compile adds them to the language's flags, so they reach the link as
# well as the compile), then the build type's flags, then the list it is
# given. The compile's options, link-time optimisation's among them, go in
# the first, once; the program's link options and the flag in the last.
# -fPIE stands in both, as the program's compile and its link each ask for
# it; the repeat changes nothing.
block(PROPAGATE MATRIX_HARDENING_LINK)
  set(CMAKE_TRY_COMPILE_TARGET_TYPE EXECUTABLE)
  set(compile ${MATRIX_LINK_COMPILE_OPTIONS})
  if(CMAKE_INTERPROCEDURAL_OPTIMIZATION)
    list(APPEND compile ${CMAKE_CXX_COMPILE_OPTIONS_IPO})
  endif()
  string(JOIN " " CMAKE_REQUIRED_FLAGS ${compile})

  # Relocations read-only after start-up, all bound at once, no executable stack.
  set(flags -Wl,-z,relro -Wl,-z,now -Wl,-z,noexecstack)
  # An ELF program names its build in a note, by which a package's stripped
  # program is known for the checked one; not every linker writes it unasked.
  if(CMAKE_EXECUTABLE_FORMAT STREQUAL "ELF")
    list(APPEND flags -Wl,--build-id)
  endif()
  foreach(flag ${flags})
    string(MAKE_C_IDENTIFIER "MATRIX_PROGRAM_LINK_TAKES${flag}" have)
    check_linker_flag(CXX "${MATRIX_LINK_OPTIONS};${flag}" ${have})
    if(${have})
      list(APPEND MATRIX_HARDENING_LINK ${flag})
    endif()
  endforeach()
endblock()
