# 32-bit x86 Linux.
set(CMAKE_SYSTEM_PROCESSOR i686)
set(MATRIX_CROSS_TRIPLE i686-linux-gnu)
set(MATRIX_CROSS_EMULATOR qemu-i386-static)
include(${CMAKE_CURRENT_LIST_DIR}/linux-cross.cmake)
