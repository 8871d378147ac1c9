// Drives the dialogs of this process from a thread of its own, the way a
// person would: a modal dialog blocks the thread that opened it, so a helper
// thread finds the window, reads what it shows and presses its buttons.
// Texts are UTF-8, read through the wide calls.
#ifndef WYX_TESTS_DIALOG_DRIVER_H
#define WYX_TESTS_DIALOG_DRIVER_H

#include <windows.h>

#include <atomic>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "shell_kit/dialog_watch.h"

// Registers the common controls' list-view class in this process, as the
// shell has done before it loads a handler.
void EnsureListViewClass();

struct ListColumn {
    std::string text;
    int format;
    int width;  // LVM_GETCOLUMNWIDTH
};

// What a dialog showed when it was read.
struct DialogView {
    HWND window = nullptr;
    DWORD thread = 0;           // the thread that runs the dialog
    std::string caption;
    bool visible = false;
    RECT rect = {};             // window rectangle on the screen
    // The first list view of the dialog, if it has one.
    HWND list = nullptr;
    int listId = 0;
    LONG listStyle = 0;
    int listClientWidth = 0;
    int headerItems = 0;
    std::vector<ListColumn> columns;
    std::vector<std::string> rows;  // the first column of each row, top to bottom
};

// The visible dialogs (#32770) of this process that carry caption.
std::vector<HWND> FindDialogs(const std::string& caption);

DialogView ReadDialog(HWND dialog);

// Whether the dialog window is still there and shown.
bool IsOpen(HWND dialog);

// Records, on the thread that creates it and for its life, each control
// that its thread gives the keyboard focus to.  The live focus is no witness:
// the tests share one display, and a window of another process there may
// take the activation, and the focus with it, at any time.
class FocusRecorder {
public:
    FocusRecorder();
    ~FocusRecorder();
    FocusRecorder(const FocusRecorder&) = delete;
    FocusRecorder& operator=(const FocusRecorder&) = delete;

    // The id of the control of a window with caption that got the focus
    // last: where the window's focus is, or was when it closed, whoever
    // took the activation away meanwhile (the dialog gives the focus back to
    // the same control when it is activated again).  0 if none got it.
    int LastFocusIn(const std::string& caption) const;

private:
    struct Focus {
        std::string caption;
        int control;
    };
    static LRESULT CALLBACK Hook(int code, WPARAM wParam, LPARAM lParam);

    HHOOK hook_;
    std::vector<Focus> focus_;
};

class DialogDriver {
public:
    using Action = std::function<void(HWND dialog)>;

    // Watches for dialogs with caption.  Once `together` of them are open at
    // the same time, reads each and runs act on each (by default: press OK).
    // A dialog that act leaves open is closed after a while and counted, so
    // that a faulty dialog cannot keep its thread waiting for ever.
    explicit DialogDriver(std::string caption, Action act = nullptr, size_t together = 1);
    ~DialogDriver();
    DialogDriver(const DialogDriver&) = delete;
    DialogDriver& operator=(const DialogDriver&) = delete;

    // Stops watching; the views of every dialog handled, in order.
    std::vector<DialogView> Finish();
    // How many dialogs had to be closed by force.
    int LeftOpen() const { return leftOpen_; }

private:
    bool Offer(HWND dialog);
    void AfterRound();
    void Handle(const std::vector<HWND>& dialogs);

    std::string caption_;
    Action act_;
    size_t together_;
    // Touched by the watch's thread only, until Finish has stopped it.
    std::set<HWND> handled_;
    std::vector<HWND> fresh_;  // found in this round, not handled yet
    DWORD waitingSince_ = 0;
    std::vector<DialogView> views_;
    std::atomic<int> leftOpen_{0};
    DialogWatch watch_;
};

#endif
