// The type library as a client of the DLL reads it: the compiled resource, the
// library's attributes, its eight type descriptions in order, the two halves
// of each dual interface, and the default interface of each class.
#include <gtest/gtest.h>

#include <windows.h>
#include <oleauto.h>
#include <shlobj.h>

#include <cstring>
#include <string>
#include <vector>

#include "platform/com_ptr.h"
#include "support/wyx_dll.h"

namespace {

enum class Kind { Coclass, DualInterface };

struct TypeRow {
    const wchar_t* name;
    Kind kind;
    const wchar_t* guid;
    const wchar_t* help;
};

// The library's type descriptions, in their order.  Each class is followed by
// the interface it implements.
const TypeRow kTypes[] = {
    {L"ToggleReadonly", Kind::Coclass, L"{2B4B1689-B9C4-4710-99E1-EEBAF3483DA5}",
     L"ToggleReadonly Class"},
    {L"IToggleReadonly", Kind::DualInterface, L"{3273CC06-CCB3-405E-82DE-A6A2A33E1500}",
     L"IToggleReadonly Interface"},
    {L"DE3Dodazi", Kind::Coclass, L"{9140E3EE-5AFD-4881-AAA5-F5072EB9CCDD}",
     L"DE3Dodazi Class"},
    {L"IDE3Dodazi", Kind::DualInterface, L"{785D26EB-047A-4187-A320-49D2292795C5}",
     L"IDE3Dodazi Interface"},
    {L"MakeDir", Kind::Coclass, L"{61F2B4EB-4FA0-41CE-8FA0-9D9AD6E1A152}", L"MakeDir Class"},
    {L"IMakeDir", Kind::DualInterface, L"{198B0863-02E7-401B-80B3-9F89D2159DB4}",
     L"IMakeDir Interface"},
    {L"RemoveJunk", Kind::Coclass, L"{7867BA27-67B8-4515-BC82-FB2F6E3D7372}",
     L"RemoveJunk Class"},
    {L"IRemoveJunk", Kind::DualInterface, L"{84C9650A-54D0-4F95-BF30-EC5810B966C2}",
     L"IRemoveJunk Interface"},
};
constexpr UINT kTypeCount = sizeof kTypes / sizeof kTypes[0];

const wchar_t kLibraryId[] = L"{CBA54692-89D3-43EA-87BE-F0FECC516436}";
const wchar_t kStdOle2Id[] = L"{00020430-0000-0000-C000-000000000046}";

// The entry points of IUnknown and IDispatch, in vtable order.
const wchar_t* const kDispatchMembers[] = {
    L"QueryInterface", L"AddRef",        L"Release", L"GetTypeInfoCount",
    L"GetTypeInfo",    L"GetIDsOfNames", L"Invoke",
};

std::wstring GuidText(REFGUID guid) {
    wchar_t text[40] = {};
    StringFromGUID2(guid, text, 40);
    return text;
}

std::wstring Take(BSTR text) {
    std::wstring owned = text != nullptr ? std::wstring(text, SysStringLen(text)) : L"";
    SysFreeString(text);
    return owned;
}

std::wstring Wide(const std::string& text) {
    std::wstring wide(text.size() + 1, L'\0');
    int n = MultiByteToWideChar(CP_ACP, 0, text.c_str(), -1, &wide[0], static_cast<int>(wide.size()));
    wide.resize(n > 0 ? n - 1 : 0);
    return wide;
}

ComPtr<ITypeLib> Library() {
    ComPtr<ITypeLib> library;
    EXPECT_EQ(S_OK, LoadTypeLib(Wide(wyx::DllPath()).c_str(), library.Put()));
    return library;
}

struct Documentation {
    bool ok = false;
    std::wstring name, help;
    DWORD helpContext = 0;
    bool hasHelpFile = false;
};

template <class T>  // ITypeLib (by index) or ITypeInfo (by member id)
Documentation Document(T* item, LONG which) {
    Documentation doc;
    BSTR name = nullptr, help = nullptr, file = nullptr;
    doc.ok = SUCCEEDED(item->GetDocumentation(which, &name, &help, &doc.helpContext, &file));
    doc.name = Take(name);
    doc.help = Take(help);
    doc.hasHelpFile = file != nullptr;
    SysFreeString(file);
    return doc;
}

// A copy of a type's attributes, so that no TYPEATTR has to be released.
TYPEATTR Attributes(ITypeInfo* info) {
    TYPEATTR copy = {};
    TYPEATTR* attr = nullptr;
    if (SUCCEEDED(info->GetTypeAttr(&attr))) {
        copy = *attr;
        info->ReleaseTypeAttr(attr);
    } else {
        ADD_FAILURE() << "GetTypeAttr failed";
    }
    return copy;
}

ComPtr<ITypeInfo> TypeAt(ITypeLib* library, UINT index) {
    ComPtr<ITypeInfo> info;
    EXPECT_EQ(S_OK, library->GetTypeInfo(index, info.Put())) << "type " << index;
    return info;
}

// The type that implemented-type slot `index` of `info` refers to.
ComPtr<ITypeInfo> Referenced(ITypeInfo* info, int index) {
    ComPtr<ITypeInfo> target;
    HREFTYPE ref = 0;
    if (SUCCEEDED(info->GetRefTypeOfImplType(index, &ref))) {
        info->GetRefTypeInfo(ref, target.Put());
    }
    return target;
}

std::wstring NameOf(ITypeInfo* info) {
    BSTR name = nullptr;
    info->GetDocumentation(MEMBERID_NIL, &name, nullptr, nullptr, nullptr);
    return Take(name);
}

std::vector<std::wstring> FunctionNames(ITypeInfo* info, UINT count) {
    std::vector<std::wstring> names;
    for (UINT i = 0; i < count; ++i) {
        FUNCDESC* func = nullptr;
        if (FAILED(info->GetFuncDesc(i, &func))) {
            names.push_back(L"<no function>");
            continue;
        }
        BSTR name = nullptr;
        UINT got = 0;
        info->GetNames(func->memid, &name, 1, &got);
        names.push_back(Take(name));
        info->ReleaseFuncDesc(func);
    }
    return names;
}

// IDispatch of stdole2: the base of both halves of every dual interface.
void ExpectStdOle2Dispatch(ITypeInfo* base, const std::wstring& of) {
    ASSERT_TRUE(base) << of << " has no base type";
    EXPECT_EQ(L"IDispatch", NameOf(base)) << of;
    EXPECT_EQ(GuidText(IID_IDispatch), GuidText(Attributes(base).guid)) << of;
    ComPtr<ITypeLib> container;
    UINT index = 0;
    ASSERT_EQ(S_OK, base->GetContainingTypeLib(container.Put(), &index)) << of;
    TLIBATTR* attr = nullptr;
    ASSERT_EQ(S_OK, container->GetLibAttr(&attr)) << of;
    EXPECT_EQ(kStdOle2Id, GuidText(attr->guid)) << of;
    EXPECT_EQ(2, attr->wMajorVerNum) << of;
    EXPECT_EQ(0, attr->wMinorVerNum) << of;
    container->ReleaseTLibAttr(attr);
}

TEST(TypeLibrary, ResourceIsACompiledTypeLibrary) {
    HRSRC found = FindResourceExA(wyx::Dll(), "TYPELIB", MAKEINTRESOURCEA(1),
                                  MAKELANGID(LANG_ENGLISH, SUBLANG_ENGLISH_US));
    ASSERT_NE(nullptr, found);
    ASSERT_GE(SizeofResource(wyx::Dll(), found), 4u);
    const void* data = LockResource(LoadResource(wyx::Dll(), found));
    ASSERT_NE(nullptr, data);
    EXPECT_EQ(0, std::memcmp(data, "MSFT", 4));
}

TEST(TypeLibrary, LibraryAttributes) {
    ComPtr<ITypeLib> library = Library();
    ASSERT_TRUE(library);
    TLIBATTR* attr = nullptr;
    ASSERT_EQ(S_OK, library->GetLibAttr(&attr));
    EXPECT_EQ(kLibraryId, GuidText(attr->guid));
    EXPECT_EQ(1, attr->wMajorVerNum);
    EXPECT_EQ(0, attr->wMinorVerNum);
    EXPECT_EQ(0u, attr->lcid) << "locale neutral";
    EXPECT_EQ(wyx::kPlatform, attr->syskind) << "a library made for the DLL's own platform";
    // Wine's LoadTypeLib adds "has disk image" for a library it read from a file.
    EXPECT_EQ(0, attr->wLibFlags & ~LIBFLAG_FHASDISKIMAGE)
        << "restricted, control or hidden: " << attr->wLibFlags;
    library->ReleaseTLibAttr(attr);

    Documentation doc = Document(library.Get(), -1);
    ASSERT_TRUE(doc.ok);
    EXPECT_EQ(L"wyxExtensions", doc.name);
    EXPECT_EQ(L"Morvane 1.0", doc.help);
    EXPECT_FALSE(doc.hasHelpFile);
    EXPECT_EQ(0u, doc.helpContext);
}

TEST(TypeLibrary, HoldsTheEightTypesInOrder) {
    ComPtr<ITypeLib> library = Library();
    ASSERT_TRUE(library);
    ASSERT_EQ(kTypeCount, library->GetTypeInfoCount());
    for (UINT i = 0; i < kTypeCount; ++i) {
        const TypeRow& row = kTypes[i];
        SCOPED_TRACE(row.name);
        TYPEKIND kind = TKIND_MAX;
        ASSERT_EQ(S_OK, library->GetTypeInfoType(i, &kind));
        EXPECT_EQ(row.kind == Kind::Coclass ? TKIND_COCLASS : TKIND_DISPATCH, kind);

        Documentation doc = Document(library.Get(), static_cast<LONG>(i));
        ASSERT_TRUE(doc.ok);
        EXPECT_EQ(row.name, doc.name);
        EXPECT_EQ(row.help, doc.help);
        EXPECT_EQ(0u, doc.helpContext);

        ComPtr<ITypeInfo> info = TypeAt(library.Get(), i);
        ASSERT_TRUE(info);
        TYPEATTR attr = Attributes(info.Get());
        EXPECT_EQ(row.guid, GuidText(attr.guid));
        EXPECT_EQ(0, attr.wMajorVerNum);
        EXPECT_EQ(0, attr.wMinorVerNum);

        // Found again by its identifier.
        ComPtr<ITypeInfo> byGuid;
        ASSERT_EQ(S_OK, library->GetTypeInfoOfGuid(attr.guid, byGuid.Put()));
        EXPECT_EQ(row.name, NameOf(byGuid.Get()));
    }
}

TEST(TypeLibrary, DualInterfacesHaveADispatchAndAnInterfaceHalf) {
    ComPtr<ITypeLib> library = Library();
    ASSERT_TRUE(library);
    for (UINT i = 0; i < kTypeCount; ++i) {
        if (kTypes[i].kind != Kind::DualInterface) {
            continue;
        }
        SCOPED_TRACE(kTypes[i].name);
        ComPtr<ITypeInfo> dispatch = TypeAt(library.Get(), i);
        ASSERT_TRUE(dispatch);
        TYPEATTR attr = Attributes(dispatch.Get());
        EXPECT_EQ(TKIND_DISPATCH, attr.typekind);
        EXPECT_EQ(TYPEFLAG_FDUAL | TYPEFLAG_FDISPATCHABLE, attr.wTypeFlags);
        EXPECT_EQ(0, attr.cVars) << "no properties";
        ASSERT_EQ(7, attr.cFuncs);
        EXPECT_EQ(std::vector<std::wstring>(std::begin(kDispatchMembers), std::end(kDispatchMembers)),
                  FunctionNames(dispatch.Get(), attr.cFuncs));
        ASSERT_EQ(1, attr.cImplTypes);
        ExpectStdOle2Dispatch(Referenced(dispatch.Get(), 0).Get(), L"dispatch half");

        ComPtr<ITypeInfo> vtable = Referenced(dispatch.Get(), -1);
        ASSERT_TRUE(vtable) << "no interface half";
        TYPEATTR half = Attributes(vtable.Get());
        EXPECT_EQ(TKIND_INTERFACE, half.typekind);
        EXPECT_EQ(GuidText(attr.guid), GuidText(half.guid));
        EXPECT_EQ(TYPEFLAG_FDUAL | TYPEFLAG_FOLEAUTOMATION | TYPEFLAG_FDISPATCHABLE,
                  half.wTypeFlags);
        EXPECT_EQ(0, half.cFuncs) << "no methods of its own";
        EXPECT_EQ(0, half.cVars);
        EXPECT_EQ(7 * int{sizeof(void*)}, int{half.cbSizeVft})
            << "the seven entry points of IDispatch, each a pointer of the DLL's platform";
        EXPECT_EQ(0, half.wMajorVerNum);
        EXPECT_EQ(0, half.wMinorVerNum);
        ASSERT_EQ(1, half.cImplTypes);
        ExpectStdOle2Dispatch(Referenced(vtable.Get(), 0).Get(), L"interface half");
    }
}

TEST(TypeLibrary, EachClassDefaultsToTheInterfaceThatFollowsIt) {
    ComPtr<ITypeLib> library = Library();
    ASSERT_TRUE(library);
    for (UINT i = 0; i < kTypeCount; ++i) {
        if (kTypes[i].kind != Kind::Coclass) {
            continue;
        }
        SCOPED_TRACE(kTypes[i].name);
        ComPtr<ITypeInfo> coclass = TypeAt(library.Get(), i);
        ASSERT_TRUE(coclass);
        TYPEATTR attr = Attributes(coclass.Get());
        EXPECT_EQ(TYPEFLAG_FCANCREATE, attr.wTypeFlags);
        ASSERT_EQ(1, attr.cImplTypes);
        INT flags = -1;
        ASSERT_EQ(S_OK, coclass->GetImplTypeFlags(0, &flags));
        EXPECT_EQ(IMPLTYPEFLAG_FDEFAULT, flags);

        ASSERT_LT(i + 1, kTypeCount);
        ComPtr<ITypeInfo> implemented = Referenced(coclass.Get(), 0);
        ASSERT_TRUE(implemented);
        EXPECT_EQ(kTypes[i + 1].name, NameOf(implemented.Get()));
        EXPECT_EQ(kTypes[i + 1].guid, GuidText(Attributes(implemented.Get()).guid));
    }
}

TEST(TypeLibrary, DescribesNeitherShellInterface) {
    ComPtr<ITypeLib> library = Library();
    ASSERT_TRUE(library);
    for (const wchar_t* name : {L"IShellExtInit", L"IContextMenu"}) {
        std::wstring buffer = name;
        BOOL found = TRUE;
        ASSERT_EQ(S_OK, library->IsName(&buffer[0], 0, &found));
        EXPECT_FALSE(found) << "the library names " << buffer.c_str();
    }
    for (REFIID iid : {IID_IShellExtInit, IID_IContextMenu}) {
        ComPtr<ITypeInfo> info;
        EXPECT_EQ(TYPE_E_ELEMENTNOTFOUND, library->GetTypeInfoOfGuid(iid, info.Put()))
            << GuidText(iid).c_str();
    }
    // Nor does any type refer to one.
    for (UINT i = 0; i < library->GetTypeInfoCount(); ++i) {
        ComPtr<ITypeInfo> info = TypeAt(library.Get(), i);
        ASSERT_TRUE(info);
        WORD implemented = Attributes(info.Get()).cImplTypes;
        for (int slot = 0; slot < implemented; ++slot) {
            ComPtr<ITypeInfo> target = Referenced(info.Get(), slot);
            ASSERT_TRUE(target);
            std::wstring guid = GuidText(Attributes(target.Get()).guid);
            EXPECT_NE(GuidText(IID_IShellExtInit), guid) << kTypes[i].name;
            EXPECT_NE(GuidText(IID_IContextMenu), guid) << kTypes[i].name;
        }
    }
}

}  // namespace
