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

# Sets KIND and IMPORTS (link-kind.cmake) to what the program SOURCE makes
# when linked with the options that follow; KIND is "failed" where it does not
# link. It is compiled and linked as the program is: optimised as the build
# is (configure tries in the build type's configuration), with link-time
# optimisation where the build has it, and with -fPIE on both lines where
# the options hold it.
function(matrix_try_link kind_out imports_out source)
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
  set(imports 0)
  if(linked)
    matrix_link_kind(${program} kind imports)
  endif()
  set(${kind_out} ${kind} PARENT_SCOPE)
  set(${imports_out} ${imports} PARENT_SCOPE)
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
    block()
      set(source [[
        #include <string>
        int main(int argc, char**) { return std::string(argc, 'x').size() == 3; }]])
      # Each spelling, and the kind of program it must make to count.
      set(spellings "-fPIE -static-pie" "-fPIE -static -pie" "-static")
      set(wanted_kinds static-pie static-pie static)
      set(chosen "")
      foreach(spelling wanted IN ZIP_LISTS spellings wanted_kinds)
        separate_arguments(options UNIX_COMMAND "${spelling}")
        matrix_try_link(made imports "${source}" ${options})
        if(made STREQUAL "pe" AND wanted STREQUAL "static")
          matrix_try_link(usual_made usual_imports "${source}")
          if(imports LESS usual_imports)
            set(made static)
          endif()
        endif()
        if(made STREQUAL wanted)
          set(chosen ${options})
          break()
        endif()
      endforeach()
      set(MATRIX_STATIC_LINK "${chosen}" CACHE INTERNAL "The options of the static link, if any")
    endblock()
  endif()
  set(MATRIX_LINK_OPTIONS ${MATRIX_STATIC_LINK})
endif()
block(PROPAGATE MATRIX_LINK_COMPILE_OPTIONS)
  if("-fPIE" IN_LIST MATRIX_LINK_OPTIONS)
    set(MATRIX_LINK_COMPILE_OPTIONS -fPIE)
    set(link static-pie)
  elseif(MATRIX_LINK_OPTIONS)
    set(link static)
  else()
    set(link "the usual link")
  endif()
  if(MATRIX_LINK_OPTIONS)
    string(JOIN " " spelling ${MATRIX_LINK_OPTIONS})
    string(APPEND link " (${spelling})")
  endif()
  message(STATUS "The program's link: ${link}")
endblock()

if(NOT WIN32)
  if(MATRIX_PROC_SELF_EXE)
    list(APPEND MATRIX_PLATFORM_DEFINES MATRIX_HAVE_PROC_SELF_EXE=1)
  endif()
  # GNU ld and lld put a symbol at the ELF header, the start of the image.
  # The check keeps its address in a volatile, so that no compiler folds the
  # use away and the linker must define it, in the program's own link.
  if(MATRIX_EHDR_START)
    if(NOT DEFINED CACHE{MATRIX_LINKER_DEFINES_EHDR_START})
      block()
        matrix_try_link(made imports [[
          extern "C" const char __ehdr_start;
          const char* volatile image = &__ehdr_start;
          int main() { return *image; }]] ${MATRIX_LINK_OPTIONS})
        set(linked TRUE)
        if(made STREQUAL "failed")
          set(linked FALSE)
        endif()
        set(MATRIX_LINKER_DEFINES_EHDR_START ${linked} CACHE INTERNAL
            "Whether the program's link defines __ehdr_start")
      endblock()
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

block()
  if(WIN32)
    set(origin "the module's handle")
  elseif("MATRIX_HAVE_EHDR_START=1" IN_LIST MATRIX_PLATFORM_DEFINES)
    set(origin __ehdr_start)
  elseif("MATRIX_HAVE_DLADDR=1" IN_LIST MATRIX_PLATFORM_DEFINES)
    set(origin "dladdr's image base")
  else()
    set(origin "a fixed point of the image")
  endif()
  message(STATUS "Failure locations are measured from ${origin}")
endblock()
