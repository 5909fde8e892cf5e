# s390x, big-endian Linux.
set(CMAKE_SYSTEM_PROCESSOR s390x)
set(MATRIX_CROSS_TRIPLE s390x-linux-gnu)
set(MATRIX_CROSS_EMULATOR qemu-s390x-static)
include(${CMAKE_CURRENT_LIST_DIR}/linux-cross.cmake)
