# What a linked program is, read from the file itself: a linker may accept a
# flag and make what it always makes. Sets KIND to
#   static-pie  an ELF program, position-independent, with no interpreter;
#   static      an ELF program with no interpreter and no dynamic section;
#   dynamic     any other ELF program;
#   pe          a Windows program;
#   other       any other format (Mach-O is always loaded by dyld);
# and IMPORTS to the number of DLLs a Windows program imports, else 0.

# The unsigned SIZE-byte integer at OFFSET of FILE, in the byte order
# LITTLE (true) or big.
function(matrix_read_integer file offset size little out)
  file(READ ${file} hex OFFSET ${offset} LIMIT ${size} HEX)
  if(little)
    set(reversed "")
    string(LENGTH "${hex}" length)
    math(EXPR last "${length} - 2")
    foreach(at RANGE 0 ${last} 2)
      string(SUBSTRING "${hex}" ${at} 2 byte)
      string(PREPEND reversed "${byte}")
    endforeach()
    set(hex ${reversed})
  endif()
  math(EXPR value "0x${hex}")
  set(${out} ${value} PARENT_SCOPE)
endfunction()

function(matrix_link_kind file kind_out imports_out)
  set(${imports_out} 0 PARENT_SCOPE)
  file(READ ${file} magic LIMIT 6 HEX)
  if(magic MATCHES "^4d5a")
    file(STRINGS ${file} dlls REGEX "^[A-Za-z0-9_.+-]+\\.[Dd][Ll][Ll]$")
    list(REMOVE_DUPLICATES dlls)
    list(LENGTH dlls imports)
    set(${kind_out} pe PARENT_SCOPE)
    set(${imports_out} ${imports} PARENT_SCOPE)
    return()
  elseif(NOT magic MATCHES "^7f454c46(01|02)(01|02)$")
    set(${kind_out} other PARENT_SCOPE)
    return()
  endif()
  string(SUBSTRING ${magic} 9 1 class)  # 1: 32-bit, 2: 64-bit
  string(SUBSTRING ${magic} 11 1 order)  # 1: little-endian, 2: big-endian
  if(order STREQUAL "1")
    set(little TRUE)
  else()
    set(little FALSE)
  endif()
  matrix_read_integer(${file} 16 2 ${little} type)
  if(class STREQUAL "1")
    matrix_read_integer(${file} 28 4 ${little} table)
    matrix_read_integer(${file} 42 2 ${little} entry)
    matrix_read_integer(${file} 44 2 ${little} count)
  else()
    matrix_read_integer(${file} 32 8 ${little} table)
    matrix_read_integer(${file} 54 2 ${little} entry)
    matrix_read_integer(${file} 56 2 ${little} count)
  endif()
  set(interpreter FALSE)
  set(dynamic FALSE)
  if(count GREATER 0)
    math(EXPR last "${count} - 1")
    foreach(index RANGE ${last})
      math(EXPR at "${table} + ${index} * ${entry}")
      matrix_read_integer(${file} ${at} 4 ${little} segment)
      if(segment EQUAL 3)  # PT_INTERP
        set(interpreter TRUE)
      elseif(segment EQUAL 2)  # PT_DYNAMIC
        set(dynamic TRUE)
      endif()
    endforeach()
  endif()
  if(interpreter)
    set(${kind_out} dynamic PARENT_SCOPE)
  elseif(type EQUAL 3)  # ET_DYN
    set(${kind_out} static-pie PARENT_SCOPE)
  elseif(NOT dynamic)
    set(${kind_out} static PARENT_SCOPE)
  else()
    set(${kind_out} dynamic PARENT_SCOPE)
  endif()
endfunction()
