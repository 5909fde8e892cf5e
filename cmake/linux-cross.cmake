# Cross-compiling for another Linux machine with Debian's cross compiler for
# MATRIX_CROSS_TRIPLE; programs built here (the tests, and test discovery)
# run under the user-mode emulator MATRIX_CROSS_EMULATOR. The per-machine
# toolchain files beside this one set both and include it.
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_CXX_COMPILER ${MATRIX_CROSS_TRIPLE}-g++)
set(CMAKE_C_COMPILER ${MATRIX_CROSS_TRIPLE}-gcc)  # GoogleTest's build asks for C too
# The tests link dynamically: the emulator finds the machine's libraries under -L.
set(CMAKE_CROSSCOMPILING_EMULATOR ${MATRIX_CROSS_EMULATOR} -L /usr/${MATRIX_CROSS_TRIPLE})
set(CMAKE_FIND_ROOT_PATH /usr/${MATRIX_CROSS_TRIPLE})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
