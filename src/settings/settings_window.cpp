#include "settings/settings_window.h"

#include <commctrl.h>

#include <memory>

#include "settings/patterns_page.h"
#include "settings/preview_page.h"
#include "settings/status_page.h"

const wchar_t kSettingsWindowClass[] = L"wyxExtensionsSettings";
const wchar_t kSettingsWindowTitle[] = L"wyxExtensions settings";

namespace {

class SettingsWindow {
public:
    static LRESULT CALLBACK Procedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) noexcept {
        try {
            SettingsWindow* self = reinterpret_cast<SettingsWindow*>(GetWindowLongPtrW(window, GWLP_USERDATA));
            if (message == WM_NCCREATE) {
                self = static_cast<SettingsWindow*>(reinterpret_cast<CREATESTRUCTW*>(lParam)->lpCreateParams);
                SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(self));
            }
            LRESULT result = 0;
            if (self != nullptr && self->Handle(window, message, wParam, lParam, &result)) {
                return result;
            }
        } catch (...) {
            // Nothing unwinds into the window manager: the message is left
            // to the default handling.
        }
        return DefWindowProcW(window, message, wParam, lParam);
    }

private:
    bool Handle(HWND window, UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) {
        switch (message) {
            case WM_CREATE:
                Create(window);
                return true;
            case WM_SIZE:
                Layout();
                return true;
            case WM_COMMAND:
                for (auto& page : pages_) {
                    page->OnCommand(LOWORD(wParam), HIWORD(wParam));
                }
                return true;
            case WM_NOTIFY: {
                NMHDR* header = reinterpret_cast<NMHDR*>(lParam);
                if (header->hwndFrom == tabs_ && header->code == TCN_SELCHANGE) {
                    ShowPage(static_cast<int>(SendMessageW(tabs_, TCM_GETCURSEL, 0, 0)));
                    return true;
                }
                for (auto& page : pages_) {
                    if (LRESULT taken = page->OnNotify(header)) {
                        *result = taken;
                    }
                }
                return true;
            }
            case WM_GETMINMAXINFO:
                reinterpret_cast<MINMAXINFO*>(lParam)->ptMinTrackSize = {560, 420};
                return true;
            case WM_DESTROY:
                pages_.clear();  // a running walk ends here
                PostQuitMessage(0);
                return true;
            default:
                if (message >= WM_APP) {
                    for (auto& page : pages_) {
                        if (page->OnMessage(message, wParam, lParam)) {
                            return true;
                        }
                    }
                }
                return false;
        }
    }

    void Create(HWND window) {
        window_ = window;
        // Below the pages' controls, which lie on it, and painting none of them over.
        tabs_ = MakeControl(window, WC_TABCONTROLW, "", WS_VISIBLE | WS_TABSTOP | WS_CLIPSIBLINGS, kPageTabs);
        const wchar_t* names[] = {L"Junk patterns", L"Preview", L"Why is an item missing?"};
        for (int k = 0; k < 3; ++k) {
            TCITEMW item = {};
            item.mask = TCIF_TEXT;
            item.pszText = const_cast<wchar_t*>(names[k]);
            SendMessageW(tabs_, TCM_INSERTITEMW, k, reinterpret_cast<LPARAM>(&item));
        }
        pages_.emplace_back(new PatternsPage);
        pages_.emplace_back(new PreviewPage);
        pages_.emplace_back(new StatusPage);
        for (auto& page : pages_) {
            page->Create(window);
        }
        SetWindowPos(tabs_, HWND_BOTTOM, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
        ShowPage(kPatternsPage);
    }

    void ShowPage(int shown) {
        for (size_t k = 0; k < pages_.size(); ++k) {
            pages_[k]->Show(static_cast<int>(k) == shown);
        }
        SendMessageW(tabs_, TCM_SETCURSEL, shown, 0);
    }

    void Layout() {
        RECT client;
        GetClientRect(window_, &client);
        MoveWindow(tabs_, 4, 4, client.right - 8, client.bottom - 8, TRUE);
        RECT area = {4, 4, client.right - 4, client.bottom - 4};
        SendMessageW(tabs_, TCM_ADJUSTRECT, FALSE, reinterpret_cast<LPARAM>(&area));
        for (auto& page : pages_) {
            page->Layout(area);
        }
    }

    HWND window_ = nullptr;
    HWND tabs_ = nullptr;
    std::vector<std::unique_ptr<SettingsPageBase>> pages_;
};

}  // namespace

int RunSettingsWindow(HINSTANCE instance, int show) {
    INITCOMMONCONTROLSEX controls = {sizeof controls, ICC_LISTVIEW_CLASSES | ICC_TAB_CLASSES};
    InitCommonControlsEx(&controls);
    WNDCLASSEXW windowClass = {};
    windowClass.cbSize = sizeof windowClass;
    windowClass.lpfnWndProc = &SettingsWindow::Procedure;
    windowClass.hInstance = instance;
    windowClass.hIcon = LoadIconW(instance, MAKEINTRESOURCEW(1));
    windowClass.hCursor = LoadCursorW(nullptr, MAKEINTRESOURCEW(32512));  // IDC_ARROW
    windowClass.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
    windowClass.lpszClassName = kSettingsWindowClass;
    RegisterClassExW(&windowClass);  // already there on a second run in one process

    SettingsWindow settings;
    HWND window = CreateWindowExW(WS_EX_CONTROLPARENT, kSettingsWindowClass, kSettingsWindowTitle,
                                  WS_OVERLAPPEDWINDOW | WS_CLIPCHILDREN, CW_USEDEFAULT, CW_USEDEFAULT, 820, 560,
                                  nullptr, nullptr, instance, &settings);
    if (window == nullptr) {
        return 1;
    }
    ShowWindow(window, show);
    MSG message;
    while (GetMessageW(&message, nullptr, 0, 0) > 0) {
        if (!IsDialogMessageW(window, &message)) {
            TranslateMessage(&message);
            DispatchMessageW(&message);
        }
    }
    return 0;
}
