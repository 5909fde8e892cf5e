# Building with the pinned Zig toolchain (cmake/zig-fetch.sh fetches it) for
# MATRIX_ZIG_TARGET: x86_64-macos or aarch64-macos, cross-compiled, or
# x86_64-linux-musl, this machine with another C library, whose programs run
# here as the system's own would.
if(NOT MATRIX_ZIG_TARGET)
  message(FATAL_ERROR "MATRIX_ZIG_TARGET names no target for the Zig toolchain")
endif()
# try_compile reads this file again, in a project of its own.
list(APPEND CMAKE_TRY_COMPILE_PLATFORM_VARIABLES MATRIX_ZIG_TARGET)

# Zig builds its C and C++ libraries anew, a minute or two each, for each
# optimisation level a link names, among other things. The configure checks
# are optimised as the build is, so that both take the same ones.
set(CMAKE_TRY_COMPILE_CONFIGURATION Release)
# A check that asks only whether something compiles does not link, and so
# needs none of them; the checks of the link link, as the program does.
set(CMAKE_TRY_COMPILE_TARGET_TYPE STATIC_LIBRARY)

execute_process(COMMAND bash ${CMAKE_CURRENT_LIST_DIR}/zig-fetch.sh
                OUTPUT_VARIABLE bin OUTPUT_STRIP_TRAILING_WHITESPACE
                RESULT_VARIABLE fetch_failed)
if(fetch_failed)
  message(FATAL_ERROR "The Zig toolchain is not at hand: cmake/zig-fetch.sh failed")
endif()

if(MATRIX_ZIG_TARGET MATCHES "-macos$")
  set(CMAKE_SYSTEM_NAME Darwin)
  string(REGEX REPLACE "-.*" "" CMAKE_SYSTEM_PROCESSOR ${MATRIX_ZIG_TARGET})
  if(CMAKE_SYSTEM_PROCESSOR STREQUAL "aarch64")
    set(CMAKE_SYSTEM_PROCESSOR arm64)
  endif()
  # Its Mach-O linker knows no -v, which CMake passes with -Wl,-v when it
  # asks the compiler what it links with: ask the compiler alone.
  set(CMAKE_USER_MAKE_RULES_OVERRIDE ${CMAKE_CURRENT_LIST_DIR}/zig-rules.cmake)
  # CMake asks for the tool that renames a Mach-O program's libraries, though
  # nothing here has a library to rename: LLVM's has it, under its own name.
  find_program(CMAKE_INSTALL_NAME_TOOL
               NAMES install_name_tool llvm-install-name-tool llvm-install-name-tool-14 REQUIRED)
endif()
set(CMAKE_C_COMPILER ${bin}/zig-cc)
set(CMAKE_CXX_COMPILER ${bin}/zig-c++)
# CMake names the target to every compile and link, and so tells the
# compiler apart by compiling alone, with no link in an unoptimised mode.
set(CMAKE_C_COMPILER_TARGET ${MATRIX_ZIG_TARGET})
set(CMAKE_CXX_COMPILER_TARGET ${MATRIX_ZIG_TARGET})
# With link-time optimisation the archives hold clang 16's bitcode, which no
# older archiver of this machine reads: the toolchain's own for everything.
foreach(lang C CXX)
  set(CMAKE_${lang}_COMPILER_AR ${bin}/zig-ar)
  set(CMAKE_${lang}_COMPILER_RANLIB ${bin}/zig-ranlib)
endforeach()
set(CMAKE_AR ${bin}/zig-ar)
set(CMAKE_RANLIB ${bin}/zig-ranlib)
