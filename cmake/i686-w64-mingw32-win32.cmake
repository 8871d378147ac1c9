# The 32-bit DLL is built with the win32-thread-model compiler: its runtime
# imports only what Windows 2000 has.
set(WYX_TARGET_CPU i686)
set(WYX_THREAD_MODEL win32)
include(${CMAKE_CURRENT_LIST_DIR}/mingw-w64.cmake)
