# The test programs are built with the posix-thread-model compiler:
# GoogleTest needs std::mutex and std::thread.  They run under Wine.
set(WYX_THREAD_MODEL posix)
include(${CMAKE_CURRENT_LIST_DIR}/i686-w64-mingw32.cmake)
set(CMAKE_CROSSCOMPILING_EMULATOR ${CMAKE_CURRENT_LIST_DIR}/../tools/wine-run.sh)
