// The settings program's window: a page of the junk patterns, a preview of
// what "Remove Junk!" would send to the Recycle Bin, and the status of the
// installation.  Every control is a child of the one main window, found by
// its identifier.
#ifndef WYX_SETTINGS_SETTINGS_WINDOW_H
#define WYX_SETTINGS_SETTINGS_WINDOW_H

#include <windows.h>

enum SettingsControl : int {
    kPageTabs = 100,
    // The junk patterns.
    kPatternSource = 200,
    kDirectoryList,
    kDirectoryEdit,
    kDirectoryAdd,
    kDirectoryChange,
    kDirectoryRemove,
    kFileList,
    kFileEdit,
    kFileAdd,
    kFileChange,
    kFileRemove,
    kResetPatterns,
    kSavePatterns,
    kPatternState,
    kDirectoryLabel,
    kFileLabel,
    // The preview.
    kFolderEdit = 300,
    kBrowseFolder,
    kStartPreview,
    kCancelPreview,
    kPreviewProgress,
    kPreviewList,
    kPreviewTotals,
    kSaveCsv,
    kRecycleChecked,
    kRecycleReport,
    kFolderLabel,
    // The status.
    kStatusText = 400,
    kRefreshStatus,
};

// The pages, in the order of their tabs.
enum SettingsPage : int { kPatternsPage = 0, kPreviewPage = 1, kStatusPage = 2 };

extern const wchar_t kSettingsWindowClass[];
extern const wchar_t kSettingsWindowTitle[];

// Opens the window and runs its messages until it is closed; the exit code.
int RunSettingsWindow(HINSTANCE instance, int show);

#endif
