// Answers the dialogs of this process the way a person would: a modal dialog
// blocks the thread that opened it, so a thread of the watch's own finds
// each new dialog window, and its owner reads what it shows and presses its
// keys and buttons.  Texts are UTF-8, read and written through the wide
// calls.  Shared by the shell host and the tests.
#ifndef WYX_SHELL_KIT_DIALOG_WATCH_H
#define WYX_SHELL_KIT_DIALOG_WATCH_H

#include <windows.h>

#include <functional>
#include <string>
#include <vector>

// A window's or icon's handle in the one form that Windows gives everywhere:
// 32 significant bits, sign-extended in a 64-bit process.  Wine's 64-bit
// GetWindow and STM_GETICON give handles past 0x7FFFFFFF without the
// extension, so that the same window would compare unequal to itself.
template <class Handle>
Handle FullHandle(Handle handle) {
    return static_cast<Handle>(LongToHandle(HandleToLong(handle)));
}
// The owner window of a window, in that form.
HWND OwnerOf(HWND window);

// A visible top-level dialog (class #32770) of this process.
bool IsOwnVisibleDialog(HWND window);

// The text of a window (WM_GETTEXT, never waiting for ever on a busy thread).
std::string WindowText(HWND window);
// The caption of a top-level window, read without sending it anything.
std::string Caption(HWND window);
// The non-empty texts of the dialog's static text controls (not its icons or
// pictures), in the order of its children.
std::vector<std::string> StaticTexts(HWND dialog);
// The question that Wine's shell confirmations draw themselves, from a
// property of the dialog; empty for other dialogs.
std::string ConfirmationQuestion(HWND dialog);
// The first column of each row of a list view, top to bottom.
std::vector<std::string> ListRows(HWND list);

// Returns once the window's thread has taken in what was posted to it so
// far (and what that posted in turn): a few sent messages in a row, each
// answered only when that thread is back in its message loop, with pauseMs
// after each for what its answer sets off.
void Settle(HWND window, DWORD pauseMs = 10);
// Posts what a click on a button sends its dialog.
void PressButton(HWND dialog, int id);
// Posts a key press (down and up) as the keyboard driver does: to the focus
// window of the window's thread when that lies inside the window, else to
// the window itself.
void PressKey(HWND window, UINT key);

class DialogWatch {
public:
    // offer: called on the watch's thread with each dialog of this process
    // not taken yet, once a round, until it returns true (taken: the window
    // is not offered again).  afterRound, if given, runs after each round.
    explicit DialogWatch(std::function<bool(HWND dialog)> offer,
                         std::function<void()> afterRound = nullptr);
    ~DialogWatch();  // Stop
    DialogWatch(const DialogWatch&) = delete;
    DialogWatch& operator=(const DialogWatch&) = delete;

    // Ends the watch and waits for its thread; what offer and afterRound
    // touched is the caller's again.
    void Stop();

private:
    static DWORD WINAPI Run(void* self);
    static BOOL CALLBACK Visit(HWND window, LPARAM self);

    std::function<bool(HWND)> offer_;
    std::function<void()> afterRound_;
    std::vector<HWND> taken_;
    volatile LONG stop_ = 0;
    HANDLE thread_ = nullptr;
};

#endif
