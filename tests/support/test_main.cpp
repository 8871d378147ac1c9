// The tests' main: runs GoogleTest, then lets the program end only once
// every thread it started has come through its start.
//
// Wine (seen with 8.0 in 32-bit prefixes) can crash the ending process, now
// and then, when one of its threads is still being started: the program has
// printed its results and exits with SIGSEGV.  GoogleTest starts such a
// thread late on its own: the first SCOPED_TRACE or failure of a thread
// starts a watcher thread for it, and a short test ends right after.  A
// thread that has reached its own code is no danger, only one on its way
// there.  A TLS callback of the program runs in each new thread as the
// loader's last step before the thread's own code, and notes the thread
// there; at the end, main waits until every other thread of the process is
// noted or gone.
#include <windows.h>

#include <cstdio>

#include <gtest/gtest.h>

namespace {

// The threads that have come through their start and not yet ended, by
// identifier; 0 marks a free slot.  A thread takes a slot when it starts and
// frees it when it ends normally.
constexpr size_t kSlots = 4096;
volatile LONG gStarted[kSlots];

void NTAPI NoteThread(PVOID, DWORD reason, PVOID) {
    const LONG id = static_cast<LONG>(GetCurrentThreadId());
    if (reason == DLL_THREAD_ATTACH) {
        for (volatile LONG& slot : gStarted) {
            if (InterlockedCompareExchange(&slot, id, 0) == 0) {
                return;
            }
        }
    } else if (reason == DLL_THREAD_DETACH) {
        for (volatile LONG& slot : gStarted) {
            if (InterlockedCompareExchange(&slot, 0, id) == id) {
                return;
            }
        }
    }
}

bool Started(DWORD id) {
    for (const volatile LONG& slot : gStarted) {
        if (static_cast<DWORD>(slot) == id) {
            return true;
        }
    }
    return false;
}

// Whether a thread of this process other than the calling one is still on
// its way to its own code.  The threads are listed through ntdll's
// NtGetNextThread, which goes through this process's threads alone (a
// snapshot of the system's would take several times as long).
bool AThreadIsStarting() {
    using NextThread = LONG(NTAPI*)(HANDLE, HANDLE, ACCESS_MASK, ULONG, ULONG, PHANDLE);
    static const auto next = reinterpret_cast<NextThread>(
        reinterpret_cast<void*>(GetProcAddress(GetModuleHandleW(L"ntdll.dll"), "NtGetNextThread")));
    if (next == nullptr) {
        return false;
    }
    bool starting = false;
    HANDLE thread = nullptr;
    HANDLE following = nullptr;
    while (!starting && next(GetCurrentProcess(), thread, THREAD_QUERY_LIMITED_INFORMATION, 0, 0, &following) == 0) {
        if (thread != nullptr) {
            CloseHandle(thread);
        }
        thread = following;
        const DWORD id = GetThreadId(thread);
        starting = id != 0 && id != GetCurrentThreadId() && !Started(id);
    }
    if (thread != nullptr) {
        CloseHandle(thread);
    }
    return starting;
}

// Waits, ten seconds at most, until no thread of the process is starting.  A
// thread made suspended and never resumed would keep it waiting: after ten
// seconds the program ends anyway and says so.
void WaitForThreadStarts() {
    const ULONGLONG limit = GetTickCount64() + 10000;
    while (AThreadIsStarting()) {
        if (GetTickCount64() > limit) {
            std::fprintf(stderr, "a thread of this program was still starting after ten seconds; ending anyway\n");
            return;
        }
        Sleep(1);
    }
}

}  // namespace

// Placed among the program's TLS callbacks, which the loader calls in every
// thread it starts or ends.
extern "C" __attribute__((section(".CRT$XLY"), used)) const PIMAGE_TLS_CALLBACK wyx_note_thread = NoteThread;

int main(int argc, char** argv) {
    testing::InitGoogleTest(&argc, argv);
    const int result = RUN_ALL_TESTS();
    std::fflush(stdout);
    WaitForThreadStarts();
    return result;
}
