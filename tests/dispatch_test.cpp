// IDispatch of the handlers, answered from the registered type library.
#include <gtest/gtest.h>

#include <windows.h>
#include <oleauto.h>

#include "platform/com_ptr.h"
#include "shell_kit/shell_items.h"
#include "support/wyx_dll.h"
#include "wyxExtensions.h"

namespace {

std::wstring WideDllPath() {
    std::string path = wyx::DllPath();
    return std::wstring(path.begin(), path.end());
}

// Registers the DLL's type library for the test's length, as registration
// of the server would.
class RegisteredTypeLibrary {
public:
    RegisteredTypeLibrary() {
        ComPtr<ITypeLib> library;
        std::wstring path = WideDllPath();
        std::wstring folder = path.substr(0, path.rfind(L'\\') + 1);
        ok_ = SUCCEEDED(LoadTypeLib(path.c_str(), library.Put())) &&
              SUCCEEDED(RegisterTypeLib(library.Get(), &path[0], &folder[0]));
    }
    ~RegisteredTypeLibrary() { Unregister(); }
    static void Unregister() { UnRegisterTypeLib(LIBID_wyxExtensions, 1, 0, 0, wyx::kPlatform); }
    bool ok() const { return ok_; }

private:
    bool ok_ = false;
};

TEST(Dispatch, CountsOneTypeInfo) {
    ComPtr<IDispatch> dispatch = wyx::CreateHandler<IDispatch>(CLSID_ToggleReadonly);
    ASSERT_TRUE(dispatch);
    UINT count = 0;
    EXPECT_EQ(S_OK, dispatch->GetTypeInfoCount(&count));
    EXPECT_EQ(1u, count);
    EXPECT_EQ(E_POINTER, dispatch->GetTypeInfoCount(nullptr));
    EXPECT_EQ(E_POINTER, dispatch->GetTypeInfo(0, 0, nullptr));
}

TEST(Dispatch, AnswersFromTheRegisteredLibraryOnceItIsThere) {
    ComApartment apartment;
    RegisteredTypeLibrary::Unregister();
    ComPtr<IDispatch> dispatch = wyx::CreateHandler<IDispatch>(CLSID_ToggleReadonly);
    ASSERT_TRUE(dispatch);

    ComPtr<ITypeInfo> info;
    EXPECT_TRUE(FAILED(dispatch->GetTypeInfo(0, LOCALE_USER_DEFAULT, info.Put())))
        << "not registered yet";
    EXPECT_FALSE(info);

    RegisteredTypeLibrary registered;
    ASSERT_TRUE(registered.ok());
    // A failed load is tried again; any locale finds the neutral library.
    ASSERT_EQ(S_OK, dispatch->GetTypeInfo(0, MAKELCID(0x0407, SORT_DEFAULT), info.Put()));
    TYPEATTR* attributes = nullptr;
    ASSERT_EQ(S_OK, info->GetTypeAttr(&attributes));
    EXPECT_TRUE(IsEqualIID(IID_IToggleReadonly, attributes->guid));
    EXPECT_EQ(TKIND_DISPATCH, attributes->typekind);
    info->ReleaseTypeAttr(attributes);

    ComPtr<ITypeInfo> again;
    ASSERT_EQ(S_OK, dispatch->GetTypeInfo(5, 0, again.Put()));
    EXPECT_EQ(info.Get(), again.Get()) << "loaded once and cached";

    // The dual interface declares nothing of its own.
    OLECHAR name[] = L"MakeReadonly";
    LPOLESTR names[] = {name};
    DISPID id = 0;
    EXPECT_EQ(DISP_E_UNKNOWNNAME, dispatch->GetIDsOfNames(IID_NULL, names, 1, 0, &id));
    DISPPARAMS none = {};
    VARIANT result;
    VariantInit(&result);
    EXPECT_EQ(DISP_E_MEMBERNOTFOUND,
              dispatch->Invoke(1, IID_NULL, 0, DISPATCH_METHOD, &none, &result, nullptr, nullptr));
}

}  // namespace
