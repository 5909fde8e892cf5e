# CMake asks the compiler what it links with through "-v -Wl,-v" on macOS;
# the Zig toolchain's Mach-O linker refuses -v, and the compiler's own -v
# tells what is needed.
foreach(lang C CXX)
  set(CMAKE_${lang}_VERBOSE_FLAG -v)
endforeach()
