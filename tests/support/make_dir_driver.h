// Plays the user of "Make a new directory".  The dialog runs modally on the
// thread that invoked the command, so a helper thread of the test finds it
// among the windows of this process, reads it, types a name into its edit
// control, ends it one of the ways a person can, and reads and dismisses
// the message boxes that it opens.  Texts are UTF-8, read and written through
// the wide calls.
#ifndef WYX_TESTS_MAKE_DIR_DRIVER_H
#define WYX_TESTS_MAKE_DIR_DRIVER_H

#include <windows.h>

#include <string>
#include <vector>

#include "shell_kit/dialog_watch.h"

// How the user ends the dialog.
enum class Ending {
    OkButton,       // a click on OK
    EnterKey,       // Enter pressed in the name
    CancelButton,   // a click on Cancel
    CancelCommand,  // IDCANCEL without a button, as an accelerator sends it
    EscapeKey,      // Escape pressed in the name
    CloseBox,       // the caption's close box (SC_CLOSE)
};

struct MessageBoxSeen {
    HWND owner = nullptr;
    std::string caption;
    std::string text;  // its static texts, joined by newlines
    HICON icon = nullptr;
    bool hasOk = false;
    bool hasCancel = false;
};

// What one dialog showed, read once it was up and its thread idle again.
struct DialogSeen {
    HWND window = nullptr;
    HWND owner = nullptr;
    std::string caption;
    RECT rect = {};
    HWND name = nullptr;   // the name control
    std::string nameAtStart;
    int typedLength = -1;  // the name control's text length after typing, in UTF-16 units
    std::vector<MessageBoxSeen> messages;  // in order
    bool closedByForce = false;  // still open long after it was ended
    std::string stateWhenForced;  // then: what its thread's input state was
};

class MakeDirDriver {
public:
    // Types name into the name control of every dialog that opens (a dialog is a
    // visible #32770 window of this process not owned by one seen before)
    // and ends it with ending.  Message boxes owned by a dialog are read and
    // dismissed with OK.
    explicit MakeDirDriver(std::string name = "", Ending ending = Ending::OkButton);
    ~MakeDirDriver();
    MakeDirDriver(const MakeDirDriver&) = delete;
    MakeDirDriver& operator=(const MakeDirDriver&) = delete;

    // Stops watching and returns every dialog seen, in order.
    std::vector<DialogSeen> Finish();

private:
    struct Tracked {
        DialogSeen seen;
        DWORD endedAt;
    };

    bool Offer(HWND window);
    void AfterRound();
    DialogSeen Play(HWND window);
    void Answer(HWND box, Tracked* dialog);

    std::string name_;
    Ending ending_;
    // Touched by the watch's thread only, until Finish has stopped it.
    std::vector<Tracked> dialogs_;
    DialogWatch watch_;
};

#endif
