# The 32-bit test programs are built with the posix-thread-model compiler:
# GoogleTest needs std::mutex and std::thread.  They run under Wine.
set(WYX_TARGET_CPU i686)
set(WYX_THREAD_MODEL posix)
include(${CMAKE_CURRENT_LIST_DIR}/mingw-w64.cmake)
set(CMAKE_CROSSCOMPILING_EMULATOR ${CMAKE_CURRENT_LIST_DIR}/../tools/wine-run.sh)
