# The 64-bit test programs, built with the posix-thread-model compiler as
# the 32-bit ones are; they run under Wine in a 64-bit prefix.
set(WYX_TARGET_CPU x86_64)
set(WYX_THREAD_MODEL posix)
include(${CMAKE_CURRENT_LIST_DIR}/mingw-w64.cmake)
set(CMAKE_CROSSCOMPILING_EMULATOR ${CMAKE_CURRENT_LIST_DIR}/../tools/wine-run.sh)
