// "Error creating links" under a real display: template 203 read back from
// the DLL, and the dialog run two ways, by the handler inside the DLL (links
// that fail) and by the dialog's own code built into this test (where the
// modal run's result can be seen), while a helper thread reads the window and
// presses its keys and buttons.
#include <gtest/gtest.h>

#include <windows.h>
#include <commctrl.h>
#include <shlobj.h>

#include <atomic>
#include <cstring>
#include <new>
#include <string>
#include <thread>
#include <vector>

#include "categories/link_failure_dialog.h"
#include "resource_ids.h"
#include "platform/module.h"
#include "shell_kit/shell_items.h"
#include "support/dialog_driver.h"
#include "support/dialog_template.h"
#include "support/drop_data_object.h"
#include "support/handler_calls.h"
#include "support/temp_folder.h"
#include "support/unicode_names.h"
#include "support/wyx_dll.h"
#include "wyxExtensions.h"

namespace {

const char kCaption[] = "Error creating links";
using Names = std::vector<std::string>;

// ---------------------------------------------------------------------------
// Template 203 as the DLL stores it.

TEST(LinkFailureTemplate, IsStoredInEnglishWithItsLayout) {
    DialogTemplate t;
    ASSERT_TRUE(ReadDialogTemplate(wyx::Dll(), IDD_LINK_FAILURES, MAKELANGID(LANG_ENGLISH, SUBLANG_ENGLISH_US), &t));
    EXPECT_EQ(0x80C800C0u, t.style);
    EXPECT_EQ(DWORD(WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_SETFONT), t.style);
    EXPECT_FALSE(t.style & WS_VISIBLE) << "OnInitDialog shows it";
    EXPECT_EQ(0u, t.extendedStyle);
    EXPECT_EQ(0, t.x);
    EXPECT_EQ(0, t.y);
    EXPECT_EQ(440, t.cx);
    EXPECT_EQ(90, t.cy);
    EXPECT_EQ("", t.menu);
    EXPECT_EQ("", t.className);
    EXPECT_EQ(kCaption, t.caption);
    EXPECT_EQ(8, t.pointSize);
    EXPECT_EQ("MS Sans Serif", t.font);

    ASSERT_EQ(2u, t.controls.size());
    const TemplateControl& ok = t.controls[0];
    EXPECT_EQ(IDOK, ok.id);
    EXPECT_EQ("#128", ok.className) << "a button";
    EXPECT_EQ("OK", ok.text);
    EXPECT_EQ(0x50010001u, ok.style);
    EXPECT_EQ(0u, ok.extendedStyle);
    EXPECT_EQ((std::vector<short>{383, 7, 50, 14}), (std::vector<short>{ok.x, ok.y, ok.cx, ok.cy}));

    const TemplateControl& list = t.controls[1];
    EXPECT_EQ(IDC_FAILED_LINKS, list.id);
    // Window class names are compared without regard to case; windres
    // stores this one in capitals.
    EXPECT_EQ(0, lstrcmpiA("SysListView32", list.className.c_str())) << list.className;
    EXPECT_EQ("List1", list.text);
    EXPECT_EQ(0x50810001u, list.style);
    EXPECT_EQ(DWORD(WS_CHILD | WS_VISIBLE | WS_BORDER | WS_TABSTOP | LVS_REPORT), list.style);
    EXPECT_EQ(0u, list.extendedStyle);
    EXPECT_EQ((std::vector<short>{7, 7, 371, 76}), (std::vector<short>{list.x, list.y, list.cx, list.cy}));
}

// ---------------------------------------------------------------------------
// The dialog at work.

// What one showing of the dialog gives.
struct Shown {
    Names rows;          // the rows it should show
    bool hasResult;      // whether the modal run's result is seen
    INT_PTR result;
};

// One way to the dialog.  Show runs on the calling thread and returns when
// the dialog has been closed.
struct Route {
    const char* name;
    Shown (*show)(const Names& names);
};

void PrintTo(const Route& r, std::ostream* os) { *os << r.name; }

// Through the DLL: a collection whose songs do not exist, so every link
// into its one category fails and the handler lists them.  The selection
// comes as Explorer gives it, in a wide drop list.
Shown ShowThroughTheHandler(const Names& names) {
    ComApartment apartment;
    TempFolder library;
    library.Folder("Everything");
    library.Folder("Jazz");
    Shown shown = {{}, false, 0};
    Names selection;
    for (const std::string& name : names) {
        selection.push_back(library / "Everything\\" + name);
        shown.rows.push_back(library / "Jazz\\" + name);
    }
    ComPtr<IShellExtInit> init = wyx::CreateHandler<IShellExtInit>(CLSID_DE3Dodazi);
    ComPtr<IContextMenu> menu = Query<IContextMenu>(init);
    DropDataObject data(selection, DropDataObject::Medium::WideDropList);
    if (!menu || init->Initialize(nullptr, &data, nullptr) != S_OK) {
        ADD_FAILURE() << "no handler with a category";
        return shown;
    }
    EXPECT_EQ(S_OK, InvokeOffset(menu.Get(), 0));
    return shown;
}

// The dialog's own code, run as the handler runs it.
Shown ShowDirectly(const Names& names) {
    CLinkFailureDlg dialog(names);
    const INT_PTR result = dialog.DoModal(GetActiveWindow(), 0);
    return {names, true, result};
}

const Route kRoutes[] = {{"ThroughTheHandler", &ShowThroughTheHandler},
                         {"Directly", &ShowDirectly}};

class DialogTest : public testing::Test {
protected:
    static void SetUpTestSuite() {
        EnsureListViewClass();
        // The built-in copy loads its template from the DLL, as the DLL does.
        static const bool started = (Module::Startup(wyx::Dll()), true);
        (void)started;
    }

    // Shows the dialog for names by route while the helper thread reads it
    // and runs act on it.
    static Shown Show(const Route& route, const Names& names, DialogDriver::Action act,
                      std::vector<DialogView>* views, int* leftOpen = nullptr) {
        DialogDriver user(kCaption, std::move(act));
        Shown shown = route.show(names);
        *views = user.Finish();
        if (leftOpen != nullptr) {
            *leftOpen = user.LeftOpen();
        }
        return shown;
    }
};

class LinkFailureDialog : public DialogTest, public testing::WithParamInterface<Route> {};

// A dialog on the same frame whose OK runs out of memory the first time.
class OutOfMemoryOnce final : public ModalDialog {
public:
    OutOfMemoryOnce() : ModalDialog(IDD_LINK_FAILURES) {}
    int okPresses = 0;

private:
    bool ProcessMessage(UINT message, WPARAM wParam, LPARAM, LRESULT* answer) override {
        if (message != WM_COMMAND || LOWORD(wParam) != IDOK) {
            return false;
        }
        if (++okPresses == 1) {
            throw std::bad_alloc();
        }
        EndDialog(Window(), IDOK);
        *answer = 0;
        return true;
    }
};

// The exception stops in the frame, never in the dialog manager: that OK
// goes to the default processing, the dialog stays, and the next OK ends it.
TEST_F(DialogTest, AMessageThatRunsOutOfMemoryLeavesTheDialogUsable) {
    OutOfMemoryOnce dialog;
    bool openAfterFirstOk = false;
    DialogDriver user(kCaption, [&](HWND window) {
        PressButton(window, IDOK);
        Settle(window);
        openAfterFirstOk = IsOpen(window);
        PressButton(window, IDOK);
    });
    const INT_PTR result = dialog.DoModal(GetActiveWindow(), 0);
    EXPECT_EQ(1u, user.Finish().size());
    EXPECT_TRUE(openAfterFirstOk);
    EXPECT_EQ(2, dialog.okPresses);
    EXPECT_EQ(IDOK, result);
    EXPECT_EQ(0, user.LeftOpen());
}

TEST_P(LinkFailureDialog, ListsEachFailedLinkUnderOneFullWidthColumn) {
    std::vector<DialogView> views;
    bool okIsDefault = false;
    bool okEnabled = false;
    std::string okText;
    FocusRecorder focus;
    Shown shown = Show(GetParam(), {"A.mp3", "C.mp3"},
                       [&](HWND dialog) {
                           HWND ok = GetDlgItem(dialog, IDOK);
                           okIsDefault = (GetWindowLongA(ok, GWL_STYLE) & 0x0F) == BS_DEFPUSHBUTTON;
                           okEnabled = IsWindowEnabled(ok) != FALSE;
                           char text[32] = {};
                           GetWindowTextA(ok, text, sizeof text);
                           okText = text;
                           PressButton(dialog, IDOK);
                       },
                       &views);
    ASSERT_EQ(1u, views.size());
    const DialogView& view = views[0];
    EXPECT_EQ(kCaption, view.caption);
    EXPECT_TRUE(view.visible);
    EXPECT_EQ(shown.rows, view.rows) << "top to bottom in the order the links failed";
    ASSERT_NE(nullptr, view.list);
    EXPECT_EQ(IDC_FAILED_LINKS, view.listId);
    EXPECT_EQ(LVS_REPORT, view.listStyle & LVS_TYPEMASK);
    EXPECT_FALSE(view.listStyle & (LVS_SORTASCENDING | LVS_SORTDESCENDING | LVS_NOCOLUMNHEADER));
    ASSERT_EQ(1u, view.columns.size());
    EXPECT_EQ(1, view.headerItems);
    EXPECT_EQ("Filename", view.columns[0].text);
    EXPECT_EQ(LVCFMT_LEFT, view.columns[0].format & LVCFMT_JUSTIFYMASK);
    EXPECT_GT(view.listClientWidth, 100);
    EXPECT_EQ(view.listClientWidth, view.columns[0].width) << "the column spans the list view";
    EXPECT_EQ(IDOK, focus.LastFocusIn(kCaption)) << "the focus goes to OK";
    EXPECT_TRUE(okIsDefault);
    EXPECT_TRUE(okEnabled);
    EXPECT_EQ("OK", okText);
    EXPECT_EQ(0, view.rect.left) << "not centred: at the template's position";
    EXPECT_EQ(0, view.rect.top);
    if (shown.hasResult) {
        EXPECT_EQ(IDOK, shown.result);
    }
}

// Each row shows its path as the file system names it, never the best-fit
// form of it, which could be the name of another song.
TEST_P(LinkFailureDialog, NamesBeyondTheCodePageAreListedAsTheyAre) {
    Names names;
    for (const ChosenBesideDecoy& c : kUnicodeNames) {
        names.push_back(std::string(c.chosen) + ".mp3");
        if (*c.decoy != '\0') {
            names.push_back(std::string(c.decoy) + ".mp3");
        }
    }
    std::vector<DialogView> views;
    Shown shown = Show(GetParam(), names, nullptr, &views);
    ASSERT_EQ(1u, views.size());
    EXPECT_EQ(shown.rows, views[0].rows);
}

TEST_P(LinkFailureDialog, FortyRowsAreAllThereAndTheListScrolls) {
    Names names;
    for (int i = 0; i < 40; ++i) {
        names.push_back("song-" + std::to_string(i) + ".mp3");
    }
    std::vector<DialogView> views;
    Shown shown = Show(GetParam(), names, nullptr, &views);
    ASSERT_EQ(1u, views.size());
    EXPECT_EQ(shown.rows, views[0].rows);
    EXPECT_TRUE(views[0].listStyle & WS_VSCROLL) << "40 rows do not fit: the list scrolls";
    if (shown.hasResult) {
        EXPECT_EQ(IDOK, shown.result);
    }
}

// What the user does to the open dialog, and whether it ends the dialog.
struct Gesture {
    const char* name;
    void (*perform)(HWND dialog);
    bool closes;
};

void PrintTo(const Gesture& g, std::ostream* os) { *os << g.name; }

void SelectRows(HWND dialog) {
    HWND list = GetDlgItem(dialog, IDC_FAILED_LINKS);
    for (int row : {0, 1}) {
        LVITEMA item = {};
        item.stateMask = LVIS_SELECTED | LVIS_FOCUSED;
        item.state = LVIS_SELECTED | LVIS_FOCUSED;
        SendMessageA(list, LVM_SETITEMSTATE, row, reinterpret_cast<LPARAM>(&item));
    }
}

const Gesture kGestures[] = {
    {"EscapeKey", [](HWND dialog) { PressKey(dialog, VK_ESCAPE); }, false},
    {"CloseBox", [](HWND dialog) { PostMessageA(dialog, WM_SYSCOMMAND, SC_CLOSE, 0); }, false},
    {"CloseMessage", [](HWND dialog) { PostMessageA(dialog, WM_CLOSE, 0, 0); }, false},
    {"CancelCommand", [](HWND dialog) { PressButton(dialog, IDCANCEL); }, false},
    {"SelectingRows", &SelectRows, false},
    {"OkButton", [](HWND dialog) { PressButton(dialog, IDOK); }, true},
    {"EnterKey", [](HWND dialog) { PressKey(dialog, VK_RETURN); }, true},
    {"OkWithAnotherNotification",
     [](HWND dialog) { PostMessageA(dialog, WM_COMMAND, MAKEWPARAM(IDOK, BN_DOUBLECLICKED), 0); }, true},
};

class OnlyOkCloses : public DialogTest,
                     public testing::WithParamInterface<std::tuple<Route, Gesture>> {};

TEST_P(OnlyOkCloses, TheDialog) {
    const Route& route = std::get<0>(GetParam());
    const Gesture& gesture = std::get<1>(GetParam());
    bool openAfterwards = true;
    Names rowsAfterwards;
    std::vector<DialogView> views;
    int leftOpen = 0;
    Shown shown = Show(route, {"A.mp3", "C.mp3"},
                       [&](HWND dialog) {
                           gesture.perform(dialog);
                           Settle(dialog);
                           openAfterwards = IsOpen(dialog);
                           if (openAfterwards) {
                               rowsAfterwards = ReadDialog(dialog).rows;
                               PressButton(dialog, IDOK);
                           }
                       },
                       &views, &leftOpen);
    ASSERT_EQ(1u, views.size());
    EXPECT_EQ(!gesture.closes, openAfterwards);
    if (openAfterwards) {
        EXPECT_EQ(shown.rows, rowsAfterwards) << "nothing changed";
    }
    EXPECT_EQ(0, leftOpen) << "OK ends the dialog";
    if (shown.hasResult) {
        EXPECT_EQ(IDOK, shown.result) << "only OK ends the modal run";
    }
}

INSTANTIATE_TEST_SUITE_P(LinkFailureDialog, OnlyOkCloses,
                         testing::Combine(testing::ValuesIn(kRoutes), testing::ValuesIn(kGestures)),
                         [](const testing::TestParamInfo<std::tuple<Route, Gesture>>& info) {
                             return std::string(std::get<0>(info.param).name) + "_" +
                                    std::get<1>(info.param).name;
                         });

TEST_P(LinkFailureDialog, TwoThreadsShowingAtOnceEachGetTheirOwnRows) {
    // Both dialogs are read only when both are open, then both closed.
    DialogDriver user(kCaption, nullptr, 2);
    std::atomic<int> ready{0};
    struct Run {
        Names names;
        DWORD thread = 0;
        Shown shown = {};
    } runs[2];
    runs[0].names = {"first-1.mp3", "first-2.mp3"};
    runs[1].names = {"second-1.mp3", "second-2.mp3", "second-3.mp3"};
    const Route route = GetParam();
    std::vector<std::thread> threads;
    for (Run& run : runs) {
        threads.emplace_back([&run, &ready, route] {
            run.thread = GetCurrentThreadId();
            ++ready;
            while (ready < 2) {
                Sleep(0);
            }
            run.shown = route.show(run.names);
        });
    }
    for (std::thread& thread : threads) {
        thread.join();
    }
    std::vector<DialogView> views = user.Finish();
    EXPECT_EQ(0, user.LeftOpen());
    ASSERT_EQ(2u, views.size());
    EXPECT_NE(views[0].window, views[1].window);
    for (const DialogView& view : views) {
        const Run* owner = view.thread == runs[0].thread   ? &runs[0]
                           : view.thread == runs[1].thread ? &runs[1]
                                                           : nullptr;
        ASSERT_NE(nullptr, owner) << "a dialog of neither thread";
        EXPECT_EQ(owner->shown.rows, view.rows) << "the rows of the thread that runs the dialog";
    }
    EXPECT_NE(views[0].thread, views[1].thread);
    for (const Run& run : runs) {
        if (run.shown.hasResult) {
            EXPECT_EQ(IDOK, run.shown.result);
        }
    }
}

INSTANTIATE_TEST_SUITE_P(LinkFailureDialog, LinkFailureDialog, testing::ValuesIn(kRoutes),
                         [](const testing::TestParamInfo<Route>& info) {
                             return std::string(info.param.name);
                         });

}  // namespace
