// Things made in a folder as a Unix tool makes them: names that no Windows
// call can make ("..\victim", "*", "proj.") and symbolic links, which Wine
// shows as they are.  The script runs under /bin/sh with the folder as its
// current directory; it holds no double quote.
#ifndef WYX_TESTS_UNIX_SHELL_H
#define WYX_TESTS_UNIX_SHELL_H

#include <string>

// Runs script and waits for it to end (Wine gives no waitable handle of a
// Unix process: the script leaves its exit status in a file).  True when it
// exited with 0.
bool RunUnixShell(const std::string& folder, const std::string& script);

// Every entry below folder as a line of its kind, its path and, for a link,
// its target, and every file's content hash: what a change anywhere in the
// tree shows in.  Entries below the relative path skipped (if any) are left
// out.
std::string UnixSnapshot(const std::string& folder, const std::string& skipped = "");

#endif
