// The module's resources as the loader and the shell read them: languages,
// the string table, the version block, the icon group and the menu bitmaps,
// each parsed from its raw form as well as loaded through the platform.
#include <gtest/gtest.h>

#include <windows.h>

#include <algorithm>
#include <cstring>
#include <ostream>
#include <string>
#include <vector>

#include "resource_ids.h"
#include "server/registry_script.h"
#include "support/dialog_template.h"
#include "support/wyx_dll.h"

namespace {

const WORD kUsEnglish = MAKELANGID(LANG_ENGLISH, SUBLANG_ENGLISH_US);

// The raw bytes of a resource stored for US English; empty when it is not.
std::vector<BYTE> RawResource(LPCSTR type, LPCSTR name) {
    HRSRC found = FindResourceExA(wyx::Dll(), type, name, kUsEnglish);
    if (found == nullptr) {
        return {};
    }
    const BYTE* data = static_cast<const BYTE*>(LockResource(LoadResource(wyx::Dll(), found)));
    if (data == nullptr) {
        return {};
    }
    return std::vector<BYTE>(data, data + SizeofResource(wyx::Dll(), found));
}

template <class T>
T Read(const std::vector<BYTE>& bytes, size_t offset) {
    T value{};
    if (offset + sizeof(T) <= bytes.size()) {
        std::memcpy(&value, bytes.data() + offset, sizeof(T));
    } else {
        ADD_FAILURE() << "resource too short for a read at " << offset;
    }
    return value;
}

BOOL CALLBACK CollectLanguage(HMODULE, LPCSTR, LPCSTR, WORD language, LONG_PTR list) {
    reinterpret_cast<std::vector<WORD>*>(list)->push_back(language);
    return TRUE;
}

// --- The registry scripts ---------------------------------------------------

// The keys that unregistration deletes whole are read from the scripts
// themselves: each class key, and each handler key (never a key that the
// shell's types share).
TEST(Resources, RegistryScriptsMarkTheClassAndHandlerKeysForceRemove) {
    struct Script {
        UINT id;
        std::vector<std::string> keys;
    };
    const Script scripts[] = {
        {IDR_DE3DODAZI,
         {"CLSID\\{9140E3EE-5AFD-4881-AAA5-F5072EB9CCDD}", "Winamp.File\\ShellEx\\ContextMenuHandlers\\De3Dodazi"}},
        {IDR_MAKEDIR,
         {"CLSID\\{61F2B4EB-4FA0-41ce-8FA0-9D9AD6E1A152}", "Folder\\ShellEx\\ContextMenuHandlers\\MakeDir",
          "Directory\\Background\\ShellEx\\ContextMenuHandlers\\MakeDir"}},
        {IDR_TOGGLEREADONLY,
         {"CLSID\\{2b4b1689-b9c4-4710-99e1-eebaf3483da5}", "*\\ShellEx\\ContextMenuHandlers\\ToggleReadonly"}},
        {IDR_REMOVEJUNK,
         {"CLSID\\{7867ba27-67b8-4515-bc82-fb2f6e3d7372}", "Folder\\ShellEx\\ContextMenuHandlers\\RemoveJunk",
          "Directory\\Background\\ShellEx\\ContextMenuHandlers\\RemoveJunk"}},
    };
    for (const Script& script : scripts) {
        SCOPED_TRACE(script.id);
        const std::vector<BYTE> text = RawResource("REGISTRY", MAKEINTRESOURCEA(script.id));
        ASSERT_FALSE(text.empty());
        EXPECT_EQ(script.keys, ForceRemoveKeys(std::string(text.begin(), text.end())));
    }
}

// The keys that unregistration leaves, for the setup to remove where it
// made them: the class root and each shell type's keys, a key before those
// below it, each once.
TEST(Resources, RegistryScriptsMarkTheSharedKeysNoRemove) {
    struct Script {
        UINT id;
        std::vector<std::string> keys;
    };
    const std::vector<std::string> shellEx = {"ShellEx", "ShellEx\\ContextMenuHandlers"};
    auto typeKeys = [&shellEx](std::vector<std::string> keys, const std::string& type) {
        keys.push_back(type);
        for (const std::string& below : shellEx) {
            keys.push_back(type + "\\" + below);
        }
        return keys;
    };
    const std::vector<std::string> folders =
        typeKeys(typeKeys(typeKeys({"CLSID"}, "Folder"), "Directory"), "Directory\\Background");
    std::vector<std::string> directories = folders;
    directories.erase(std::find(directories.begin(), directories.end(), "Directory\\ShellEx"),
                      std::find(directories.begin(), directories.end(), "Directory\\Background"));
    const Script scripts[] = {
        {IDR_DE3DODAZI, typeKeys({"CLSID"}, "Winamp.File")},
        {IDR_MAKEDIR, directories},
        {IDR_TOGGLEREADONLY, typeKeys({"CLSID"}, "*")},
        {IDR_REMOVEJUNK, directories},
    };
    for (const Script& script : scripts) {
        SCOPED_TRACE(script.id);
        const std::vector<BYTE> text = RawResource("REGISTRY", MAKEINTRESOURCEA(script.id));
        ASSERT_FALSE(text.empty());
        EXPECT_EQ(script.keys, NoRemoveKeys(std::string(text.begin(), text.end())));
    }
    EXPECT_EQ((std::vector<std::string>{"a", "a\\b"}),
              NoRemoveKeys("HKCR { NoRemove a { NoRemove b ForceRemove c { NoRemove d } } NoRemove a { } }"));
}

TEST(Resources, AScriptThatCannotBeReadNamesNoKeys) {
    EXPECT_EQ(std::vector<std::string>{}, ForceRemoveKeys("HKCR { ForceRemove a = s 'x' "));
    EXPECT_EQ(std::vector<std::string>{}, ForceRemoveKeys("HKCR { ForceRemove 'never ended }"));
    EXPECT_EQ(std::vector<std::string>{}, NoRemoveKeys("HKCR { NoRemove a { NoRemove 'never ended }"));
    EXPECT_EQ((std::vector<std::string>{"a\\b", "it's"}),
              ForceRemoveKeys("HKCR { NoRemove a { ForceRemove b { ForceRemove c } } ForceRemove 'it''s' }"));
}

// --- Where the resources are stored ----------------------------------------

struct StoredResource {
    const char* what;
    LPCSTR type;
    LPCSTR name;
};

TEST(Resources, AllAreStoredForUsEnglishOnly) {
    const StoredResource resources[] = {
        {"TYPELIB 1", "TYPELIB", MAKEINTRESOURCEA(1)},
        {"icon group 206", MAKEINTRESOURCEA(14), MAKEINTRESOURCEA(IDI_WYX)},
        {"icon 1", MAKEINTRESOURCEA(3), MAKEINTRESOURCEA(1)},
        {"icon 2", MAKEINTRESOURCEA(3), MAKEINTRESOURCEA(2)},
        {"bitmap 211", MAKEINTRESOURCEA(2), MAKEINTRESOURCEA(IDB_READONLY)},
        {"bitmap 212", MAKEINTRESOURCEA(2), MAKEINTRESOURCEA(IDB_READWRITE)},
        {"bitmap 214", MAKEINTRESOURCEA(2), MAKEINTRESOURCEA(IDB_REMOVEJUNK)},
        {"bitmap 207", MAKEINTRESOURCEA(2), MAKEINTRESOURCEA(IDB_MAKEDIR)},
        {"icon group 216", MAKEINTRESOURCEA(14), MAKEINTRESOURCEA(IDI_READONLY)},
        {"icon group 217", MAKEINTRESOURCEA(14), MAKEINTRESOURCEA(IDI_READWRITE)},
        {"icon group 218", MAKEINTRESOURCEA(14), MAKEINTRESOURCEA(IDI_REMOVEJUNK)},
        {"icon group 219", MAKEINTRESOURCEA(14), MAKEINTRESOURCEA(IDI_MAKEDIR)},
        {"dialog 205", MAKEINTRESOURCEA(5), MAKEINTRESOURCEA(IDD_MAKE_DIRECTORY)},
        // Strings are stored in blocks of 16: string 100 is in block 7.
        {"string 100", MAKEINTRESOURCEA(6), MAKEINTRESOURCEA(IDS_PROJNAME / 16 + 1)},
        {"VERSION 1", MAKEINTRESOURCEA(16), MAKEINTRESOURCEA(1)},
    };
    for (const StoredResource& resource : resources) {
        SCOPED_TRACE(resource.what);
        EXPECT_NE(nullptr, FindResourceExA(wyx::Dll(), resource.type, resource.name, kUsEnglish));
        std::vector<WORD> languages;
        EnumResourceLanguagesA(wyx::Dll(), resource.type, resource.name, CollectLanguage,
                               reinterpret_cast<LONG_PTR>(&languages));
        EXPECT_EQ(std::vector<WORD>{kUsEnglish}, languages);
    }
}

// --- String table ------------------------------------------------------------

TEST(Resources, StringTableHoldsOnlyTheProjectName) {
    char text[64] = {};
    EXPECT_EQ(13, LoadStringA(wyx::Dll(), IDS_PROJNAME, text, sizeof text));
    EXPECT_STREQ("wyxExtensions", text);
    for (UINT id = IDS_PROJNAME / 16 * 16; id < IDS_PROJNAME / 16 * 16 + 16; ++id) {
        if (id != IDS_PROJNAME) {
            EXPECT_EQ(0, LoadStringA(wyx::Dll(), id, text, sizeof text)) << "string " << id;
        }
    }
}

// --- Version block -----------------------------------------------------------

std::vector<BYTE> VersionInfo() {
    std::string path = wyx::DllPath();
    DWORD handle = 0;
    DWORD size = GetFileVersionInfoSizeA(path.c_str(), &handle);
    std::vector<BYTE> block(size);
    if (size == 0 || !GetFileVersionInfoA(path.c_str(), 0, size, block.data())) {
        ADD_FAILURE() << "no version block in " << path;
        block.clear();
    }
    return block;
}

TEST(Resources, VersionFixedPart) {
    std::vector<BYTE> block = VersionInfo();
    ASSERT_FALSE(block.empty());
    VS_FIXEDFILEINFO* fixed = nullptr;
    UINT length = 0;
    ASSERT_TRUE(VerQueryValueA(block.data(), "\\", reinterpret_cast<void**>(&fixed), &length));
    ASSERT_EQ(sizeof(VS_FIXEDFILEINFO), length);
    EXPECT_EQ(0xFEEF04BDu, fixed->dwSignature);
    EXPECT_EQ(MAKELONG(0, 1), fixed->dwFileVersionMS) << "1.0";
    EXPECT_EQ(MAKELONG(1, 0), fixed->dwFileVersionLS) << "0.1";
    EXPECT_EQ(MAKELONG(0, 1), fixed->dwProductVersionMS) << "1.0";
    EXPECT_EQ(MAKELONG(1, 0), fixed->dwProductVersionLS) << "0.1";
    EXPECT_EQ(static_cast<DWORD>(VFT_DLL), fixed->dwFileType);
    EXPECT_EQ(static_cast<DWORD>(VOS__WINDOWS32), fixed->dwFileOS);
}

TEST(Resources, VersionTranslationIsUsEnglishUnicodeOnly) {
    std::vector<BYTE> block = VersionInfo();
    ASSERT_FALSE(block.empty());
    WORD* pairs = nullptr;
    UINT length = 0;
    ASSERT_TRUE(VerQueryValueA(block.data(), "\\VarFileInfo\\Translation",
                               reinterpret_cast<void**>(&pairs), &length));
    ASSERT_EQ(2 * sizeof(WORD), length) << "exactly one language and code page";
    EXPECT_EQ(0x0409, pairs[0]);
    EXPECT_EQ(1200, pairs[1]);
}

struct VersionString {
    const char* name;
    const char* value;  // nullptr: any one line of text
};

const VersionString kVersionStrings[] = {
    {"CompanyName", ""},
    {"FileDescription", "wyxExtensions Module"},
    {"FileVersion", "1, 0, 0, 1"},
    {"InternalName", "wyxExtensions"},
    {"LegalCopyright", nullptr},
    {"OriginalFilename", "wyxExtensions.DLL"},
    {"ProductName", "wyxExtensions Module"},
    {"ProductVersion", "1, 0, 0, 1"},
    {"OLESelfRegister", ""},
};

TEST(Resources, VersionStrings) {
    std::vector<BYTE> block = VersionInfo();
    ASSERT_FALSE(block.empty());
    for (const VersionString& expected : kVersionStrings) {
        SCOPED_TRACE(expected.name);
        std::string query = std::string("\\StringFileInfo\\040904B0\\") + expected.name;
        char* value = nullptr;
        UINT length = 0;
        ASSERT_TRUE(VerQueryValueA(block.data(), query.c_str(), reinterpret_cast<void**>(&value),
                                   &length))
            << "missing";
        ASSERT_NE(nullptr, value);
        if (expected.value != nullptr) {
            EXPECT_STREQ(expected.value, value);
        } else {
            std::string text = value;
            EXPECT_FALSE(text.empty());
            EXPECT_EQ(std::string::npos, text.find_first_of("\r\n")) << text;
        }
    }
}

// One node of the raw version block: key, text value and children.
struct VersionNode {
    std::wstring key;
    std::wstring text;
    std::vector<VersionNode> children;
};

size_t Align4(size_t n) { return (n + 3) & ~static_cast<size_t>(3); }

// Parses the node at `begin`; returns the offset just past it, or 0.
size_t ParseNode(const std::vector<BYTE>& raw, size_t begin, size_t limit, VersionNode* node) {
    if (begin + 6 > limit) {
        return 0;
    }
    WORD length = Read<WORD>(raw, begin);
    WORD valueLength = Read<WORD>(raw, begin + 2);
    WORD type = Read<WORD>(raw, begin + 4);
    size_t end = begin + length;
    if (length < 6 || end > limit) {
        return 0;
    }
    size_t pos = begin + 6;
    for (wchar_t c; pos + 2 <= end && (c = Read<wchar_t>(raw, pos)) != 0; pos += 2) {
        node->key += c;
    }
    pos = Align4(pos + 2);
    size_t valueBytes = type == 1 ? valueLength * 2u : valueLength;
    for (size_t at = pos; type == 1 && at + 2 <= std::min(pos + valueBytes, end); at += 2) {
        wchar_t c = Read<wchar_t>(raw, at);
        if (c == 0) {
            break;
        }
        node->text += c;
    }
    pos = Align4(pos + valueBytes);
    while (pos < end) {
        VersionNode child;
        size_t next = ParseNode(raw, pos, end, &child);
        if (next == 0) {
            return 0;
        }
        node->children.push_back(child);
        pos = Align4(next);
    }
    return end;
}

TEST(Resources, VersionBlockHasOneStringTableWithExactlyTheseNames) {
    std::vector<BYTE> raw = RawResource(MAKEINTRESOURCEA(16), MAKEINTRESOURCEA(1));
    ASSERT_FALSE(raw.empty());
    VersionNode root;
    ASSERT_NE(0u, ParseNode(raw, 0, raw.size(), &root));
    EXPECT_EQ(L"VS_VERSION_INFO", root.key);
    const VersionNode* strings = nullptr;
    for (const VersionNode& child : root.children) {
        if (child.key == L"StringFileInfo") {
            strings = &child;
        }
    }
    ASSERT_NE(nullptr, strings);
    ASSERT_EQ(1u, strings->children.size()) << "one string table";
    const VersionNode& table = strings->children[0];
    EXPECT_EQ(L"040904B0", table.key);

    std::vector<std::wstring> names, expected;
    for (const VersionNode& value : table.children) {
        names.push_back(value.key);
    }
    for (const VersionString& value : kVersionStrings) {
        expected.emplace_back(value.name, value.name + std::strlen(value.name));
    }
    std::sort(names.begin(), names.end());
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(expected, names);
}

// --- Icon group --------------------------------------------------------------

#pragma pack(push, 2)
struct GroupIconEntry {
    BYTE width;
    BYTE height;
    BYTE colourCount;
    BYTE reserved;
    WORD planes;
    WORD bitCount;
    DWORD bytesInRes;
    WORD id;
};
#pragma pack(pop)
static_assert(sizeof(GroupIconEntry) == 14, "GRPICONDIRENTRY is 14 bytes");

struct IconImage {
    int size;  // width and height
    WORD id;
};
const IconImage kIconImages[] = {{32, 1}, {16, 2}};

TEST(Resources, IconGroupHoldsA32And16PixelImageOf16Colours) {
    std::vector<BYTE> group = RawResource(MAKEINTRESOURCEA(14), MAKEINTRESOURCEA(IDI_WYX));
    ASSERT_GE(group.size(), 6u);
    EXPECT_EQ(0, Read<WORD>(group, 0));
    EXPECT_EQ(1, Read<WORD>(group, 2)) << "an icon, not a cursor";
    ASSERT_EQ(2, Read<WORD>(group, 4));
    ASSERT_EQ(6 + 2 * sizeof(GroupIconEntry), group.size());

    for (size_t i = 0; i < 2; ++i) {
        const IconImage& expected = kIconImages[i];
        SCOPED_TRACE("icon image " + std::to_string(expected.size));
        GroupIconEntry entry = Read<GroupIconEntry>(group, 6 + i * sizeof(GroupIconEntry));
        EXPECT_EQ(expected.size, entry.width);
        EXPECT_EQ(expected.size, entry.height);
        EXPECT_EQ(16, entry.colourCount);
        EXPECT_EQ(expected.id, entry.id);

        // The image itself agrees with its entry.
        std::vector<BYTE> image = RawResource(MAKEINTRESOURCEA(3), MAKEINTRESOURCEA(entry.id));
        ASSERT_FALSE(image.empty());
        EXPECT_EQ(entry.bytesInRes, image.size());
        BITMAPINFOHEADER header = Read<BITMAPINFOHEADER>(image, 0);
        EXPECT_EQ(expected.size, header.biWidth);
        EXPECT_EQ(2 * expected.size, header.biHeight) << "colour rows and mask rows";
        EXPECT_EQ(4, header.biBitCount);

        // The platform picks this image for this size, and loads it.
        EXPECT_EQ(entry.id, LookupIconIdFromDirectoryEx(group.data(), TRUE, expected.size,
                                                        expected.size, LR_DEFAULTCOLOR));
        HICON icon = static_cast<HICON>(LoadImageA(wyx::Dll(), MAKEINTRESOURCEA(IDI_WYX),
                                                   IMAGE_ICON, expected.size, expected.size,
                                                   LR_DEFAULTCOLOR));
        ASSERT_NE(nullptr, icon);
        ICONINFO info = {};
        ASSERT_TRUE(GetIconInfo(icon, &info));
        BITMAP colour = {};
        ASSERT_TRUE(info.hbmColor != nullptr && GetObjectA(info.hbmColor, sizeof colour, &colour));
        EXPECT_EQ(expected.size, colour.bmWidth);
        EXPECT_EQ(expected.size, colour.bmHeight);
        DeleteObject(info.hbmColor);
        DeleteObject(info.hbmMask);
        DestroyIcon(icon);
    }
}

// --- Menu bitmaps ------------------------------------------------------------

// The standard 16-colour palette in its usual order, with the letter by which
// the pictures below name each colour.
struct PaletteColour {
    char letter;
    BYTE red, green, blue;
    const char* name;
};
const PaletteColour kStandardPalette[16] = {
    {'K', 0, 0, 0, "black"},        {'M', 128, 0, 0, "maroon"},    {'G', 0, 128, 0, "green"},
    {'O', 128, 128, 0, "olive"},    {'N', 0, 0, 128, "navy"},      {'P', 128, 0, 128, "purple"},
    {'T', 0, 128, 128, "teal"},     {'S', 192, 192, 192, "silver"}, {'D', 128, 128, 128, "grey"},
    {'R', 255, 0, 0, "red"},        {'L', 0, 255, 0, "lime"},      {'Y', 255, 255, 0, "yellow"},
    {'B', 0, 0, 255, "blue"},       {'F', 255, 0, 255, "fuchsia"}, {'A', 0, 255, 255, "aqua"},
    {'W', 255, 255, 255, "white"},
};

// A picture as rows of colour letters, top row first.
using Picture = std::vector<std::string>;

// Checks a menu bitmap resource: a 4-bit uncompressed bitmap of the picture's
// size with the standard palette, whose every pixel is the picture's colour.
void ExpectMenuBitmap(WORD id, const Picture& expected) {
    SCOPED_TRACE("bitmap " + std::to_string(id));
    const LONG width = static_cast<LONG>(expected.at(0).size());
    const LONG height = static_cast<LONG>(expected.size());

    std::vector<BYTE> raw = RawResource(MAKEINTRESOURCEA(2), MAKEINTRESOURCEA(id));
    ASSERT_GE(raw.size(), sizeof(BITMAPINFOHEADER));
    BITMAPINFOHEADER header = Read<BITMAPINFOHEADER>(raw, 0);
    ASSERT_EQ(sizeof(BITMAPINFOHEADER), header.biSize);
    ASSERT_EQ(width, header.biWidth);
    ASSERT_EQ(height, header.biHeight < 0 ? -header.biHeight : header.biHeight);
    EXPECT_EQ(1, header.biPlanes);
    ASSERT_EQ(4, header.biBitCount);
    ASSERT_EQ(static_cast<DWORD>(BI_RGB), header.biCompression);
    ASSERT_TRUE(header.biClrUsed == 0 || header.biClrUsed == 16) << header.biClrUsed;

    for (size_t i = 0; i < 16; ++i) {
        RGBQUAD entry = Read<RGBQUAD>(raw, header.biSize + i * sizeof(RGBQUAD));
        const PaletteColour& standard = kStandardPalette[i];
        EXPECT_TRUE(entry.rgbRed == standard.red && entry.rgbGreen == standard.green &&
                    entry.rgbBlue == standard.blue)
            << "palette entry " << i << " should be " << standard.name << ", is "
            << int{entry.rgbRed} << "," << int{entry.rgbGreen} << "," << int{entry.rgbBlue};
    }

    const size_t pixels = header.biSize + 16 * sizeof(RGBQUAD);
    const size_t stride = ((width * 4 + 31) / 32) * 4;
    ASSERT_GE(raw.size(), pixels + stride * height);
    Picture actual;
    for (LONG row = 0; row < height; ++row) {
        // Bottom-up unless the height is negative.
        LONG stored = header.biHeight > 0 ? height - 1 - row : row;
        std::string letters;
        for (LONG column = 0; column < width; ++column) {
            BYTE pair = raw[pixels + stored * stride + column / 2];
            letters += kStandardPalette[column % 2 == 0 ? pair >> 4 : pair & 0x0F].letter;
        }
        actual.push_back(letters);
    }
    EXPECT_EQ(expected, actual);

    HBITMAP loaded = LoadBitmapA(wyx::Dll(), MAKEINTRESOURCEA(id));
    ASSERT_NE(nullptr, loaded);
    BITMAP bitmap = {};
    ASSERT_TRUE(GetObjectA(loaded, sizeof bitmap, &bitmap));
    EXPECT_EQ(width, bitmap.bmWidth);
    EXPECT_EQ(height, bitmap.bmHeight);
    DeleteObject(loaded);
}

TEST(Resources, ReadOnlyBitmapShowsROInBlueOnWhite) {
    ExpectMenuBitmap(IDB_READONLY, {
                                       "WWWWWWWWWWWWW",
                                       "WWWWWWWWWWWWW",
                                       "WWWWWWWWWWWWW",
                                       "WBBBBWWWBBBWW",
                                       "WBWWWBWBWWWBW",
                                       "WBWWWBWBWWWBW",
                                       "WBBBBWWBWWWBW",
                                       "WBWWBWWBWWWBW",
                                       "WBWWWBWBWWWBW",
                                       "WBWWWBWWBBBWW",
                                       "WWWWWWWWWWWWW",
                                       "WWWWWWWWWWWWW",
                                       "WWWWWWWWWWWWW",
                                   });
}

TEST(Resources, ReadWriteBitmapShowsRWInBlueOnWhite) {
    ExpectMenuBitmap(IDB_READWRITE, {
                                        "WWWWWWWWWWWWW",
                                        "WWWWWWWWWWWWW",
                                        "WWWWWWWWWWWWW",
                                        "WBBBBWWBWWWBW",
                                        "WBWWWBWBWWWBW",
                                        "WBWWWBWBWBWBW",
                                        "WBBBBWWBWBWBW",
                                        "WBWWBWWBWBWBW",
                                        "WBWWWBWBWBWBW",
                                        "WBWWWBWWBWBWW",
                                        "WWWWWWWWWWWWW",
                                        "WWWWWWWWWWWWW",
                                        "WWWWWWWWWWWWW",
                                    });
}

TEST(Resources, RemoveJunkBitmapShowsABlueJInAFrameOpenAtTheTopRight) {
    ExpectMenuBitmap(IDB_REMOVEJUNK, {
                                         "TTTTWWWWWWWWT",
                                         "TWWWWWWBBWWWT",
                                         "TWWWWWWBBWWWT",
                                         "TWWWWWWBBWWWT",
                                         "TWWWWWWBBWWWT",
                                         "TWWWWWWBBWWWT",
                                         "TWWWWWWBBWWWT",
                                         "TWWWWWWBBWWWT",
                                         "TWWBBWWBBWWWT",
                                         "TWWBBWWBBWWWT",
                                         "TWWWBBBBWWWWT",
                                         "TWWWWWWWWWWWT",
                                         "TTTTTTTTTTTTT",
                                     });
}

TEST(Resources, MakeDirBitmapShowsAWhiteDOnBlue) {
    ExpectMenuBitmap(IDB_MAKEDIR, {
                                      "BBWWWWWWBBBBB",
                                      "BBWWWWWWWBBBB",
                                      "BBWWBBBBWWBBB",
                                      "BBWWBBBBWWBBB",
                                      "BBWWBBBBWWBBB",
                                      "BBWWBBBBWWBBB",
                                      "BBWWBBBBWWBBB",
                                      "BBWWBBBBWWBBB",
                                      "BBWWWWWWWBBBB",
                                      "BBWWWWWWBBBBB",
                                      "BBBBBBBBBBBBB",
                                      "BBBBBBBBBBBBB",
                                      "BBBBBBBBBBBBB",
                                  });
}

// --- Dialog templates --------------------------------------------------------

TEST(Resources, MakeDirDialogTemplate) {
    DialogTemplate t;
    ASSERT_TRUE(ReadDialogTemplate(wyx::Dll(), IDD_MAKE_DIRECTORY, kUsEnglish, &t))
        << "a plain DLGTEMPLATE, not the extended form, stored for US English";
    EXPECT_EQ(0x80C800C0u, t.style) << "popup, caption, system menu, frame, font";
    EXPECT_EQ(0u, t.extendedStyle) << "extended style";
    EXPECT_EQ(0, t.x);
    EXPECT_EQ(0, t.y);
    EXPECT_EQ(252, t.cx);
    EXPECT_EQ(55, t.cy);
    EXPECT_EQ("", t.menu) << "no menu";
    EXPECT_EQ("", t.className) << "the default dialog class";
    EXPECT_EQ("Make a new directory", t.caption);
    EXPECT_EQ(8, t.pointSize) << "points";
    EXPECT_EQ("MS Sans Serif", t.font);

    const std::vector<TemplateControl> expected = {
        {"#129", IDC_DIRECTORY_NAME, "", 0x50810080, 0, 77, 20, 103, 14, 0},
        {"#128", IDOK, "OK", 0x50010001, 0, 195, 7, 50, 14, 0},
        {"#128", IDCANCEL, "Cancel", 0x50010000, 0, 195, 24, 50, 14, 0},
        {"#128", 0xFFFF, "", 0x50000007, 0, 7, 7, 182, 41, 0},
        {"#130", 0xFFFF, "New Directory:", 0x50020000, 0, 13, 20, 54, 16, 0},
    };
    EXPECT_EQ(expected, t.controls);
}

}  // namespace
