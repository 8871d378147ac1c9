// Answers an IContextMenu::GetCommandString help-text request.
#ifndef WYX_CLASSIC_HELP_TEXT_H
#define WYX_CLASSIC_HELP_TEXT_H

#include <windows.h>

// Copies text into name as 8-bit or, when flags hold GCS_UNICODE, UTF-16
// text, at most cchMax characters with the terminating zero.  A request that
// is not for help text gives E_INVALIDARG.
HRESULT CopyHelpText(UINT flags, const char* text, char* name, UINT cchMax);

#endif
