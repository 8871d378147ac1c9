// Windows 11's menu as Explorer builds it from the packages' manifests:
// which commands apply to the item that the menu is opened on, where each
// command's server lies, and how a command is found by its titles.  Plain
// rules over UTF-8 strings.
#ifndef WYX_TOOLS_PACKAGE_RULES_H
#define WYX_TOOLS_PACKAGE_RULES_H

#include <string>
#include <vector>

// The item that a menu is opened on, as the manifests' item types name it.
struct MenuSubject {
    enum Kind { kFile, kFolder, kBackground } kind;
    std::string extension;  // a file's extension with its dot ("" for none)
};

// One verb of a package's desktop5:ItemType (or desktop4:ItemType), with
// the com:Class that serves it.
struct PackageCommand {
    std::string package;   // the package's identity name
    std::string itemType;  // the ItemType's Type
    std::string verb;      // the Verb's Id
    std::string clsid;     // the Verb's Clsid, as the manifest writes it
    std::string server;    // the Path of the com:Class of that Clsid, relative
                           // to the external location; empty when none serves it
};

// Whether an item type applies, as Explorer reads it: "*" every file,
// "Directory" a folder, "Directory\Background" a folder's background, ".ext"
// a file of that extension; letter case does not count.  Any other type
// (a ProgID, say) applies to nothing.
bool ItemTypeApplies(const std::string& type, const MenuSubject& subject);

// The commands that apply to subject, in the order given, each verb of a
// package once (a verb listed under several item types that apply is one
// entry of the menu).
std::vector<PackageCommand> CommandsFor(const std::vector<PackageCommand>& commands, const MenuSubject& subject);

// Whether two class identities are the same, with or without braces, in any
// letter case.
bool SameClass(const std::string& a, const std::string& b);

// The server's path: the external location joined with the manifest's
// relative path, its forward slashes read as backslashes.
std::string ServerPath(const std::string& externalLocation, const std::string& relative);

// A title path ("De3Dodazi/Rock", "RO!/RW!/RO!"; a title may hold "/"
// itself): whether title is its first step.  Yes with *rest empty when the
// path is title itself; yes with *rest the remainder when it goes on below
// title.
bool FirstStepIs(const std::string& path, const std::string& title, std::string* rest);

#endif
