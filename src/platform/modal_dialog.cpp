#include "platform/modal_dialog.h"

#include "platform/exception_boundary.h"
#include "platform/module.h"

INT_PTR ModalDialog::DoModal(HWND owner, LPARAM initParam) {
    Module::SetDialogBeingCreated(this);
    INT_PTR result = DialogBoxParamW(Module::Instance(), MAKEINTRESOURCEW(templateId_),
                                     owner, &ModalDialog::DialogProc, initParam);
    Module::TakeDialogBeingCreated();  // still set when no window was made
    window_ = nullptr;
    return result;
}

INT_PTR CALLBACK ModalDialog::DialogProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    auto* dialog = reinterpret_cast<ModalDialog*>(GetWindowLongPtrW(window, DWLP_USER));
    if (dialog == nullptr) {
        // The first message of a new dialog window: bind it to the object
        // that this thread is creating it for.
        dialog = static_cast<ModalDialog*>(Module::TakeDialogBeingCreated());
        if (dialog == nullptr) {
            return FALSE;
        }
        dialog->window_ = window;
        SetWindowLongPtrW(window, DWLP_USER, reinterpret_cast<LONG_PTR>(dialog));
    }
    LRESULT answer = 0;
    bool taken = false;
    // Nothing unwinds into the dialog manager: a line of the map that runs
    // out of memory leaves the message to the default processing.
    const HRESULT hr = ExceptionBoundary([&] {
        taken = dialog->ProcessMessage(message, wParam, lParam, &answer);
        return S_OK;
    });
    if (FAILED(hr) || !taken) {
        return FALSE;
    }
    switch (message) {
    case WM_INITDIALOG:
    case WM_CHARTOITEM:
    case WM_COMPAREITEM:
    case WM_CTLCOLORBTN:
    case WM_CTLCOLORDLG:
    case WM_CTLCOLOREDIT:
    case WM_CTLCOLORLISTBOX:
    case WM_CTLCOLORMSGBOX:
    case WM_CTLCOLORSCROLLBAR:
    case WM_CTLCOLORSTATIC:
    case WM_QUERYDRAGICON:
    case WM_VKEYTOITEM:
        return static_cast<INT_PTR>(answer);  // these answer through the result itself
    default:
        SetWindowLongPtrW(window, DWLP_MSGRESULT, answer);
        return TRUE;
    }
}
