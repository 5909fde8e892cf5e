# What this toolchain and system offer the POSIX platform and the link, found
# by trying it rather than guessed from the system's name. Sets:
#   MATRIX_LINK_OPTIONS          how the program is linked (static-pie, static or the default)
#   MATRIX_LINK_COMPILE_OPTIONS  what that link asks of the program's compilation
#   MATRIX_PLATFORM_DEFINES      the MATRIX_HAVE_* macros platform-posix.cc reads
#   MATRIX_PLATFORM_LIBRARIES
include(CheckCXXSourceCompiles)
include(${CMAKE_CURRENT_LIST_DIR}/link-kind.cmake)

set(MATRIX_LINK_OPTIONS "")
set(MATRIX_LINK_COMPILE_OPTIONS "")
set(MATRIX_PLATFORM_DEFINES "")
set(MATRIX_PLATFORM_LIBRARIES "")

# Sets OUT to the kind (link-kind.cmake) of the program SOURCE makes when
# linked with the options that follow, or to "failed". It is compiled and
# linked as the program is: optimised as the build is, with link-time
# optimisation where the build has it, and with -fPIE on both lines where the
# options hold it.
function(matrix_try_link out source)
  set(compile "")
  if("-fPIE" IN_LIST ARGN)
    set(compile -fPIE)
  endif()
  set(CMAKE_TRY_COMPILE_TARGET_TYPE EXECUTABLE)
  set(program ${CMAKE_BINARY_DIR}/CMakeFiles/matrix-link-check)
  file(REMOVE ${program})
  try_compile(linked SOURCE_FROM_CONTENT check.cc "${source}"
              CMAKE_FLAGS -DCMAKE_INTERPROCEDURAL_OPTIMIZATION=${CMAKE_INTERPROCEDURAL_OPTIMIZATION}
              COMPILE_DEFINITIONS ${compile} LINK_OPTIONS ${ARGN} COPY_FILE ${program} NO_CACHE)
  set(kind failed)
  if(linked)
    matrix_link_kind(${program} kind)
  endif()
  set(${out} ${kind} PARENT_SCOPE)
endfunction()

# A static program starts with no dynamic loading; position-independent where
# the toolchain can, so that it still loads at a random address. A linker may
# accept a flag and make what it always makes, so a spelling counts only if
# the check program it links is what it asks for: the first of -static-pie
# and -static -pie that gives static-pie, else -static, else the usual link.
# A Windows program moves by its own relocations whatever the link; there
# -static counts if the program then imports fewer DLLs.
if(MATRIX_STATIC)
  if(NOT DEFINED CACHE{MATRIX_STATIC_LINK})
    set(source [[
      #include <string>
      int main(int argc, char**) { return std::string(argc, 'x').size() == 3; }]])
    set(link "")
    foreach(try "static-pie|-fPIE -static-pie" "static-pie|-fPIE -static -pie" "static|-static")
      string(REGEX REPLACE "[|].*" "" wanted "${try}")
      string(REGEX REPLACE ".*[|]" "" options "${try}")
      separate_arguments(options UNIX_COMMAND "${options}")
      matrix_try_link(kind "${source}" ${options})
      if(kind MATCHES "^pe;" AND wanted STREQUAL "static")
        matrix_try_link(usual "${source}")
        list(LENGTH kind imports)
        list(LENGTH usual usual_imports)
        if(imports LESS usual_imports)
          set(kind static)
        endif()
      endif()
      if(kind STREQUAL wanted)
        set(link ${options})
        break()
      endif()
    endforeach()
    set(MATRIX_STATIC_LINK "${link}" CACHE INTERNAL "The options of the static link, if any")
  endif()
  set(MATRIX_LINK_OPTIONS ${MATRIX_STATIC_LINK})
endif()
if("-fPIE" IN_LIST MATRIX_LINK_OPTIONS)
  set(MATRIX_LINK_COMPILE_OPTIONS -fPIE)
  set(kind static-pie)
elseif(MATRIX_LINK_OPTIONS)
  set(kind static)
else()
  set(kind "the usual link")
endif()
if(MATRIX_LINK_OPTIONS)
  string(JOIN " " options ${MATRIX_LINK_OPTIONS})
  string(APPEND kind " (${options})")
endif()
message(STATUS "The program's link: ${kind}")

if(NOT WIN32)
  if(MATRIX_PROC_SELF_EXE)
    list(APPEND MATRIX_PLATFORM_DEFINES MATRIX_HAVE_PROC_SELF_EXE=1)
  endif()
  # GNU ld and lld put a symbol at the ELF header, the start of the image.
  # The check keeps its address in a volatile, so that no compiler folds the
  # use away and the linker must define it, in the program's own link.
  if(MATRIX_EHDR_START)
    if(NOT DEFINED CACHE{MATRIX_LINKER_DEFINES_EHDR_START})
      matrix_try_link(kind [[
        extern "C" const char __ehdr_start;
        const char* volatile image = &__ehdr_start;
        int main() { return *image; }]] ${MATRIX_LINK_OPTIONS})
      set(defined TRUE)
      if(kind STREQUAL "failed")
        set(defined FALSE)
      endif()
      set(MATRIX_LINKER_DEFINES_EHDR_START ${defined} CACHE INTERNAL
          "Whether the program's link defines __ehdr_start")
    endif()
    if(MATRIX_LINKER_DEFINES_EHDR_START)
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

if(WIN32)
  set(start "the module's handle")
elseif("MATRIX_HAVE_EHDR_START=1" IN_LIST MATRIX_PLATFORM_DEFINES)
  set(start __ehdr_start)
elseif("MATRIX_HAVE_DLADDR=1" IN_LIST MATRIX_PLATFORM_DEFINES)
  set(start "dladdr's image base")
else()
  set(start "a fixed point of the image")
endif()
message(STATUS "Failure locations are measured from ${start}")
