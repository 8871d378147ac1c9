# The DLL is built with the win32-thread-model compiler: its runtime imports
# only what Windows 2000 has.
set(WYX_THREAD_MODEL win32)
include(${CMAKE_CURRENT_LIST_DIR}/i686-w64-mingw32.cmake)
