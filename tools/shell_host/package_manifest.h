// The packages' manifests as Windows 11's menu reads them: each
// AppxManifest.xml, parsed by the platform's XML parser (MSXML), gives the
// commands of its desktop4:FileExplorerContextMenus with the com:Class that
// serves each.  Paths are UTF-8.
#ifndef WYX_TOOLS_PACKAGE_MANIFEST_H
#define WYX_TOOLS_PACKAGE_MANIFEST_H

#include <string>
#include <vector>

#include "shell_host/package_rules.h"

// The manifests of folder: its own AppxManifest.xml, or else the one of each
// folder directly below it (a built package's folder, by name).  Appends
// their commands in manifest order, and gives the manifests read; on a
// manifest that cannot be read, *error says which and why.
bool ReadPackages(const std::string& folder, std::vector<PackageCommand>* commands,
                  std::vector<std::string>* manifests, std::string* error);

#endif
