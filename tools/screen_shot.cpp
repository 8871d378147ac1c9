// screen_shot: waits for a window of another program to show, optionally
// works it a little, and writes a picture of the screen around it as a
// 24-bit .bmp file.  tools/render-pictures.sh uses it to take pictures of
// the shortcut menus and the dialogs.
//
//     screen_shot [options] OUT.bmp
//
//     --title TEXT     wait for a visible top-level window with this caption
//     --menus N        wait for N visible popup menus (window class #32768)
//     --keys K,K,...   before waiting for the menus, press these keys in the
//                      open menu: up, down, left, right, escape
//     --type TEXT      type TEXT into the dialog's name field (IDC_DIRECTORY_NAME)
//     --tab N          move the window's tabs N to the right, as the arrow key does
//     --set ID TEXT    put TEXT into the window's field ID
//     --click ID       press the window's button ID, and give it 3 seconds
//     --press ID       afterwards, press the dialog's button ID
//     --close          afterwards, close the window
//     --dismiss        afterwards, close the menus with Escape
//     --margin PIXELS  room around the windows (default 12)
//
// The picture covers every window waited for, with the margin, clipped to
// the screen.  Exit code 0 on success, 1 when the windows did not show
// within 20 seconds or the file could not be written, 2 for bad usage.
#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "resource_ids.h"

namespace {

const DWORD kTimeoutMs = 20000;

struct Search {
    const char* title = nullptr;  // a caption, or
    bool menus = false;           // popup menus
    std::vector<HWND> found;
};

BOOL CALLBACK Visit(HWND window, LPARAM data) {
    auto* search = reinterpret_cast<Search*>(data);
    if (!IsWindowVisible(window)) {
        return TRUE;
    }
    char text[256] = {};
    if (search->menus) {
        GetClassNameA(window, text, sizeof text);
        if (std::strcmp(text, "#32768") == 0) {
            search->found.push_back(window);
        }
    } else {
        GetWindowTextA(window, text, sizeof text);
        if (std::strcmp(text, search->title) == 0) {
            search->found.push_back(window);
        }
    }
    return TRUE;
}

// The visible windows with this caption, or the visible popup menus, the
// topmost first.
std::vector<HWND> Find(const char* title, bool menus) {
    Search search;
    search.title = title;
    search.menus = menus;
    EnumWindows(&Visit, reinterpret_cast<LPARAM>(&search));
    return search.found;
}

// The windows searched for, once at least count of them show.
std::vector<HWND> WaitFor(const char* title, bool menus, size_t count) {
    const DWORD start = GetTickCount();
    while (GetTickCount() - start < kTimeoutMs) {
        std::vector<HWND> found = Find(title, menus);
        if (found.size() >= count) {
            return found;
        }
        Sleep(50);
    }
    return {};
}

// Presses a key in the menu loop of the thread that owns window.
void PressKey(HWND window, WORD key) {
    PostMessageA(window, WM_KEYDOWN, key, 1);
    PostMessageA(window, WM_KEYUP, key, 0xC0000001);
    Sleep(300);
}

WORD KeyCode(const std::string& name) {
    if (name == "up") return VK_UP;
    if (name == "down") return VK_DOWN;
    if (name == "left") return VK_LEFT;
    if (name == "right") return VK_RIGHT;
    if (name == "escape") return VK_ESCAPE;
    return 0;
}

bool WriteBitmap(const char* path, const RECT& area) {
    const int width = area.right - area.left;
    const int height = area.bottom - area.top;
    BITMAPINFO info = {};
    info.bmiHeader.biSize = sizeof info.bmiHeader;
    info.bmiHeader.biWidth = width;
    info.bmiHeader.biHeight = height;  // bottom-up, as .bmp files hold it
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 24;
    info.bmiHeader.biCompression = BI_RGB;
    void* bits = nullptr;
    HDC screen = GetDC(nullptr);
    HDC memory = CreateCompatibleDC(screen);
    HBITMAP picture = CreateDIBSection(screen, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    if (picture == nullptr) {
        return false;
    }
    HGDIOBJ old = SelectObject(memory, picture);
    BitBlt(memory, 0, 0, width, height, screen, area.left, area.top, SRCCOPY | CAPTUREBLT);
    GdiFlush();
    SelectObject(memory, old);
    DeleteDC(memory);
    ReleaseDC(nullptr, screen);

    const DWORD stride = (static_cast<DWORD>(width) * 3 + 3) & ~3u;
    const DWORD size = stride * static_cast<DWORD>(height);
    BITMAPFILEHEADER header = {};
    header.bfType = 0x4D42;  // "BM"
    header.bfOffBits = sizeof header + sizeof info.bmiHeader;
    header.bfSize = header.bfOffBits + size;
    info.bmiHeader.biSizeImage = size;
    FILE* file = std::fopen(path, "wb");
    bool written = file != nullptr && std::fwrite(&header, sizeof header, 1, file) == 1 &&
                   std::fwrite(&info.bmiHeader, sizeof info.bmiHeader, 1, file) == 1 &&
                   std::fwrite(bits, 1, size, file) == size;
    if (file != nullptr) {
        written = std::fclose(file) == 0 && written;
    }
    DeleteObject(picture);
    return written;
}

int Usage() {
    std::fprintf(stderr, "usage: screen_shot (--title TEXT | --menus N) [--keys K,K,...] [--type TEXT] "
                         "[--tab N] [--set ID TEXT] [--click ID] [--press ID] [--close] [--dismiss] [--margin PIXELS] OUT.bmp\n");
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    const char* title = nullptr;
    size_t menus = 0;
    std::string keys;
    const char* typed = nullptr;
    int press = 0, tabs = 0, set = 0, click = 0;
    const char* setText = nullptr;
    bool dismiss = false, close = false;
    int margin = 12;
    const char* out = nullptr;
    for (int i = 1; i < argc; ++i) {
        const std::string argument = argv[i];
        const bool hasValue = i + 1 < argc;
        if (argument == "--title" && hasValue) {
            title = argv[++i];
        } else if (argument == "--menus" && hasValue) {
            menus = static_cast<size_t>(std::atoi(argv[++i]));
        } else if (argument == "--keys" && hasValue) {
            keys = argv[++i];
        } else if (argument == "--type" && hasValue) {
            typed = argv[++i];
        } else if (argument == "--tab" && hasValue) {
            tabs = std::atoi(argv[++i]);
        } else if (argument == "--set" && i + 2 < argc) {
            set = std::atoi(argv[++i]);
            setText = argv[++i];
        } else if (argument == "--click" && hasValue) {
            click = std::atoi(argv[++i]);
        } else if (argument == "--close") {
            close = true;
        } else if (argument == "--press" && hasValue) {
            press = std::atoi(argv[++i]);
        } else if (argument == "--margin" && hasValue) {
            margin = std::atoi(argv[++i]);
        } else if (argument == "--dismiss") {
            dismiss = true;
        } else if (argument.rfind("--", 0) == 0 || out != nullptr) {
            return Usage();
        } else {
            out = argv[i];
        }
    }
    if (out == nullptr || (title == nullptr) == (menus == 0)) {
        return Usage();
    }

    std::vector<HWND> windows = WaitFor(title, menus != 0, 1);
    if (windows.empty()) {
        std::fprintf(stderr, "screen_shot: no window showed\n");
        return 1;
    }
    if (!keys.empty()) {
        size_t start = 0;
        while (start <= keys.size()) {
            size_t comma = keys.find(',', start);
            std::string name = keys.substr(start, comma == std::string::npos ? std::string::npos : comma - start);
            // Keys go to the menu loop of the thread that owns the menus.
            std::vector<HWND> open = Find(nullptr, true);
            if (!open.empty() && KeyCode(name) != 0) {
                PressKey(open.front(), KeyCode(name));
            }
            if (comma == std::string::npos) {
                break;
            }
            start = comma + 1;
        }
    }
    if (menus != 0) {
        windows = WaitFor(nullptr, true, menus);
        if (windows.empty()) {
            std::fprintf(stderr, "screen_shot: fewer than %u menus showed\n", static_cast<unsigned>(menus));
            return 1;
        }
    }
    if (typed != nullptr) {
        SetDlgItemTextA(windows.front(), IDC_DIRECTORY_NAME, typed);
    }
    if (tabs > 0) {
        HWND tabControl = FindWindowExA(windows.front(), nullptr, "SysTabControl32", nullptr);
        for (int k = 0; tabControl != nullptr && k < tabs; ++k) {
            PressKey(tabControl, VK_RIGHT);
        }
    }
    if (setText != nullptr) {
        SetDlgItemTextA(windows.front(), set, setText);
    }
    if (click != 0) {
        PostMessageA(windows.front(), WM_COMMAND, MAKEWPARAM(click, BN_CLICKED),
                     reinterpret_cast<LPARAM>(GetDlgItem(windows.front(), click)));
        Sleep(3000);
    }
    Sleep(700);  // let every window paint

    RECT area = {};
    for (HWND window : windows) {
        RECT rect;
        GetWindowRect(window, &rect);
        if (IsRectEmpty(&area)) {
            area = rect;
        } else {
            UnionRect(&area, &area, &rect);
        }
    }
    InflateRect(&area, margin, margin);
    RECT screen = {0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
    IntersectRect(&area, &area, &screen);
    const bool written = WriteBitmap(out, area);
    std::printf("%s: %ldx%ld at %ld,%ld\n", out, area.right - area.left, area.bottom - area.top, area.left,
                area.top);

    if (press != 0) {
        HWND button = GetDlgItem(windows.front(), press);
        PostMessageA(windows.front(), WM_COMMAND, MAKEWPARAM(press, BN_CLICKED), reinterpret_cast<LPARAM>(button));
    }
    if (close) {
        PostMessageA(windows.front(), WM_CLOSE, 0, 0);
    }
    if (dismiss) {
        // Escape closes the innermost menu; the last one ends the menu loop.
        for (int tries = 0; tries < 10 && !Find(nullptr, true).empty(); ++tries) {
            PressKey(Find(nullptr, true).front(), VK_ESCAPE);
        }
    }
    if (!written) {
        std::fprintf(stderr, "screen_shot: cannot write %s\n", out);
        return 1;
    }
    return 0;
}
