# What this toolchain and system offer the POSIX platform and the link, found
# by trying it rather than guessed from the system's name. Sets:
#   MATRIX_LINK_OPTIONS      how the program is linked (static-pie, static or the default)
#   MATRIX_PLATFORM_DEFINES  the MATRIX_HAVE_* macros platform-posix.cc reads
#   MATRIX_PLATFORM_LIBRARIES
include(CheckCXXSourceCompiles)
include(CheckLinkerFlag)

set(MATRIX_LINK_OPTIONS "")
set(MATRIX_PLATFORM_DEFINES "")
set(MATRIX_PLATFORM_LIBRARIES "")

# A static program starts with no dynamic loading; position-independent where
# the toolchain can, so that it still loads at a random address. -static-pie
# must not meet -static or -pie: the one fails to link, the other quietly
# gives a dynamic program.
if(MATRIX_STATIC)
  # A Windows program moves by its own relocations whether static or not.
  if(NOT WIN32)
    set(CMAKE_REQUIRED_FLAGS -fPIE)
    check_linker_flag(CXX -static-pie MATRIX_HAVE_STATIC_PIE)
    unset(CMAKE_REQUIRED_FLAGS)
  endif()
  if(MATRIX_HAVE_STATIC_PIE)
    set(MATRIX_LINK_OPTIONS -static-pie)
  else()
    check_linker_flag(CXX -static MATRIX_HAVE_STATIC)
    if(MATRIX_HAVE_STATIC)
      set(MATRIX_LINK_OPTIONS -static)
    else()
      message(STATUS "No static link with this toolchain: the program is linked as usual")
    endif()
  endif()
endif()

if(NOT WIN32)
  if(MATRIX_PROC_SELF_EXE)
    list(APPEND MATRIX_PLATFORM_DEFINES MATRIX_HAVE_PROC_SELF_EXE=1)
  endif()
  # GNU ld and lld put a symbol at the ELF header, the start of the image.
  if(MATRIX_EHDR_START)
    check_cxx_source_compiles([[
      extern "C" const char __ehdr_start;
      int main() { return &__ehdr_start == nullptr; }]] MATRIX_HAVE_EHDR_START)
    if(MATRIX_HAVE_EHDR_START)
      list(APPEND MATRIX_PLATFORM_DEFINES MATRIX_HAVE_EHDR_START=1)
    endif()
  endif()
  # dladdr knows the images the dynamic loader loaded, and none in a static program.
  if(NOT MATRIX_LINK_OPTIONS)
    set(CMAKE_REQUIRED_LIBRARIES ${CMAKE_DL_LIBS})
    check_cxx_source_compiles([[
      #include <dlfcn.h>
      static const char anchor = 0;
      int main() { Dl_info info; return dladdr(&anchor, &info); }]] MATRIX_HAVE_DLADDR)
    unset(CMAKE_REQUIRED_LIBRARIES)
    if(MATRIX_HAVE_DLADDR)
      list(APPEND MATRIX_PLATFORM_DEFINES MATRIX_HAVE_DLADDR=1)
      list(APPEND MATRIX_PLATFORM_LIBRARIES ${CMAKE_DL_LIBS})
    endif()
  endif()
endif()
