// The frame of the module's modal dialogs: runs a dialog template of the
// module with DialogBoxParamW (so that its controls hold their text as the
// user typed it, whatever the code page), binds the dialog object to its window while
// the window is created, and routes the window's messages to the object's
// message map, a table of lines tried in order.
#ifndef WYX_PLATFORM_MODAL_DIALOG_H
#define WYX_PLATFORM_MODAL_DIALOG_H

#include <windows.h>

class ModalDialog {
public:
    ModalDialog(const ModalDialog&) = delete;
    ModalDialog& operator=(const ModalDialog&) = delete;

    // The EndDialog value, or the platform's failure value (0 or -1) when
    // the dialog cannot be created.
    INT_PTR DoModal(HWND owner, LPARAM initParam);

    HWND Window() const { return window_; }

protected:
    explicit ModalDialog(UINT templateId) : templateId_(templateId) {}
    ~ModalDialog() = default;

    // Offers a message to the map.  Returns whether a line took it; answer
    // is then the handler's answer.
    virtual bool ProcessMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* answer) = 0;

private:
    static INT_PTR CALLBACK DialogProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

    UINT templateId_;
    HWND window_ = nullptr;
};

// One line of a dialog's message map.  For WM_COMMAND, control is the
// command's control id; for WM_NOTIFY, the sender's id and code the
// notification code.  A handler may clear handled to pass the message on.
template <class Dialog>
struct MessageMapLine {
    UINT message;
    int control;
    UINT code;
    LRESULT (Dialog::*handler)(WPARAM wParam, LPARAM lParam, bool& handled);
};

const int kAnyControl = -1;

// Finds the first line of map that takes the message and runs its handler.
template <class Dialog, size_t Lines>
bool DispatchMessageMap(Dialog* dialog, const MessageMapLine<Dialog> (&map)[Lines], UINT message,
                        WPARAM wParam, LPARAM lParam, LRESULT* answer) {
    for (const MessageMapLine<Dialog>& line : map) {
        if (line.message != message) {
            continue;
        }
        if (message == WM_COMMAND && line.control != kAnyControl &&
            LOWORD(wParam) != static_cast<WORD>(line.control)) {
            continue;
        }
        if (message == WM_NOTIFY) {
            const NMHDR* header = reinterpret_cast<const NMHDR*>(lParam);
            if (header == nullptr || header->idFrom != static_cast<UINT_PTR>(line.control) ||
                header->code != line.code) {
                continue;
            }
        }
        bool handled = true;
        LRESULT result = (dialog->*line.handler)(wParam, lParam, handled);
        if (handled) {
            *answer = result;
            return true;
        }
    }
    return false;
}

#endif
