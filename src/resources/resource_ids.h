// Identifiers of the module's resources.  Shared by the resource script, the
// code that loads them and the tests that read them back.
#ifndef WYX_RESOURCES_RESOURCE_IDS_H
#define WYX_RESOURCES_RESOURCE_IDS_H

#define IDS_PROJNAME 100

#define IDR_DE3DODAZI 202
#define IDD_LINK_FAILURES 203
#define IDR_MAKEDIR 204
#define IDD_MAKE_DIRECTORY 205
#define IDI_WYX 206
#define IDB_MAKEDIR 207
#define IDR_TOGGLEREADONLY 208
#define IDB_READONLY 211
#define IDB_READWRITE 212
#define IDB_REMOVEJUNK 214
#define IDR_REMOVEJUNK 215
// The icons of Windows 11's menu, each made from the menu bitmap above it.
#define IDI_READONLY 216
#define IDI_READWRITE 217
#define IDI_REMOVEJUNK 218
#define IDI_MAKEDIR 219

// Controls of the dialog templates.
#define IDC_FAILED_LINKS 201    // the list view of IDD_LINK_FAILURES
#define IDC_DIRECTORY_NAME 202  // the name field of IDD_MAKE_DIRECTORY

#endif
