// The settings program's status page against the prefix's real registry:
// nothing registered, one bitness registered (the tests' own), and its DLL
// gone.
#include <gtest/gtest.h>

#include <windows.h>

#include <string>
#include <vector>

#include "platform/wide_text.h"
#include "settings/installation_status.h"
#include "shell_kit/shell_items.h"
#include "support/temp_folder.h"
#include "support/wyx_dll.h"

namespace {

const char* const kClasses[] = {"De3Dodazi", "MakeDir", "ToggleReadonly", "RemoveJunk"};
const char* const kOwnView = sizeof(void*) == 8 ? "64-bit" : "32-bit";

HRESULT CallExport(HMODULE module, const char* name) {
    auto function = reinterpret_cast<HRESULT(WINAPI*)()>(reinterpret_cast<void (*)()>(GetProcAddress(module, name)));
    return function == nullptr ? E_FAIL : function();
}

// The one line about a class in a view.
const StatusLine* LineAbout(const std::vector<StatusLine>& lines, const std::string& what) {
    for (const StatusLine& line : lines) {
        if (line.text.compare(0, what.size(), what) == 0) {
            return &line;
        }
    }
    return nullptr;
}

std::string ClassLine(const char* view, const char* name) {
    return std::string("The ") + view + " " + name + " class";
}

TEST(SettingsStatus, EachLineSaysWhatIsMissingAndWhatMendsIt) {
    ComApartment apartment;
    HMODULE own = wyx::Dll();
    ASSERT_EQ(S_OK, CallExport(own, "DllUnregisterServer"));
    std::vector<StatusLine> lines = InstallationStatus();
    for (const char* name : kClasses) {
        const StatusLine* line = LineAbout(lines, ClassLine(kOwnView, name));
        ASSERT_NE(nullptr, line) << name << "\n" << StatusText(lines);
        EXPECT_FALSE(line->good);
        EXPECT_NE(std::string::npos, line->text.find("not registered")) << line->text;
        EXPECT_EQ("run the setup again (it registers the " + std::string(kOwnView) + " DLL)", line->fix);
    }
    const StatusLine* handlerKey = LineAbout(lines, "The handler key HKEY_CLASSES_ROOT\\Folder\\ShellEx\\ContextMenuHandlers\\RemoveJunk");
    ASSERT_NE(nullptr, handlerKey) << StatusText(lines);
    EXPECT_FALSE(handlerKey->good);

    // A copy of the DLL registered: this bitness only.
    TempFolder folder;
    const std::string copy = folder / "wyxExtensions.DLL";
    ASSERT_TRUE(CopyFileW(Wide(wyx::DllPath()).c_str(), Wide(copy).c_str(), FALSE));
    HMODULE module = LoadLibraryW(Wide(copy).c_str());
    ASSERT_NE(nullptr, module);
    ASSERT_EQ(S_OK, CallExport(module, "DllRegisterServer"));
    // Registration names the module by its short path where it has one.
    WCHAR shortPath[MAX_PATH] = {};
    ASSERT_NE(0u, GetShortPathNameW(Wide(copy).c_str(), shortPath, MAX_PATH));
    const std::string registered = Utf8(shortPath);
    lines = InstallationStatus();
    for (const char* name : kClasses) {
        const StatusLine* line = LineAbout(lines, ClassLine(kOwnView, name));
        ASSERT_NE(nullptr, line);
        EXPECT_TRUE(line->good) << line->text;
        EXPECT_NE(std::string::npos, line->text.find(registered + ", version 1.")) << line->text;
        if (sizeof(void*) == 8) {
            const StatusLine* other = LineAbout(lines, ClassLine("32-bit", name));
            ASSERT_NE(nullptr, other) << StatusText(lines);
            EXPECT_FALSE(other->good) << "only the 64-bit DLL is registered";
        }
    }
    EXPECT_TRUE(LineAbout(lines, "The handler key HKEY_CLASSES_ROOT\\Folder\\ShellEx\\ContextMenuHandlers\\RemoveJunk")->good);

    // Its file gone.
    FreeLibrary(module);
    const std::string aside = folder / "aside.DLL";
    ASSERT_TRUE(MoveFileW(Wide(copy).c_str(), Wide(aside).c_str()));
    lines = InstallationStatus();
    for (const char* name : kClasses) {
        const StatusLine* line = LineAbout(lines, ClassLine(kOwnView, name));
        ASSERT_NE(nullptr, line);
        EXPECT_FALSE(line->good);
        EXPECT_NE(std::string::npos, line->text.find("its DLL " + registered + " is missing")) << line->text;
        EXPECT_EQ("run the setup again (it puts the DLL back)", line->fix);
    }
    ASSERT_TRUE(MoveFileW(Wide(aside).c_str(), Wide(copy).c_str()));
    module = LoadLibraryW(Wide(copy).c_str());
    ASSERT_NE(nullptr, module);
    EXPECT_EQ(S_OK, CallExport(module, "DllUnregisterServer"));
    FreeLibrary(module);
}

}  // namespace
