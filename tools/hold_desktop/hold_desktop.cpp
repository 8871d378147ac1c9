// Holds the desktop of a Wine session for as long as the session runs.
//
// Wine starts the desktop's process when a program first needs the desktop,
// and hands that process the error output of the program; it ends the
// desktop a second after its last user is gone.  Tests run in parallel under
// ctest, whose output pipe the test that happened to start the desktop would
// leave open in the desktop's process: ctest would wait on it until the
// desktop ended, long after the test.  The session starts this program
// first, with its output going nowhere: it starts the desktop, creates the
// file named by its argument once the desktop is there, and stays a user of
// the desktop until the Wine server ends the session.
#include <windows.h>

int WINAPI wWinMain(HINSTANCE, HINSTANCE, LPWSTR ready, int) {
    if (GetDesktopWindow() == nullptr) {
        return 1;
    }
    HANDLE file = CreateFileW(ready, GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
        return 1;
    }
    CloseHandle(file);
    Sleep(INFINITE);
    return 0;
}
