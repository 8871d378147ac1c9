# The 64-bit DLL is built with the win32-thread-model compiler: its runtime
# imports only what 64-bit Windows XP and Server 2003 have.
set(WYX_TARGET_CPU x86_64)
set(WYX_THREAD_MODEL win32)
include(${CMAKE_CURRENT_LIST_DIR}/mingw-w64.cmake)
