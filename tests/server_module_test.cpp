// The server as COM sees it: class objects, the lock count that decides
// unloading, handler creation, interface lists and aggregation.
#include <gtest/gtest.h>

#include <windows.h>
#include <shlobj.h>

#include "platform/com_ptr.h"
#include "support/wyx_dll.h"
#include "wyxExtensions.h"

namespace {

const CLSID kUnknownClass = {0x01234567, 0x89ab, 0xcdef, {1, 2, 3, 4, 5, 6, 7, 8}};

ComPtr<IClassFactory> Factory(REFCLSID clsid = CLSID_ToggleReadonly) {
    ComPtr<IClassFactory> factory;
    EXPECT_EQ(S_OK, wyx::GetClassObject(clsid, IID_IClassFactory, factory.PutVoid()));
    return factory;
}

// An outer object that aggregates a handler: answers IUnknown and IPersist
// itself and counts its references.
class Outer final : public IPersist {
public:
    STDMETHODIMP QueryInterface(REFIID riid, void** object) override {
        if (IsEqualIID(riid, IID_IUnknown) || IsEqualIID(riid, IID_IPersist)) {
            *object = static_cast<IPersist*>(this);
            AddRef();
            return S_OK;
        }
        ++refusedQueries;
        *object = nullptr;
        return E_NOINTERFACE;
    }
    STDMETHODIMP_(ULONG) AddRef() override { return ++refs; }
    STDMETHODIMP_(ULONG) Release() override { return --refs; }
    STDMETHODIMP GetClassID(CLSID* clsid) override {
        *clsid = CLSID_NULL;
        return S_OK;
    }

    ULONG refs = 1;
    int refusedQueries = 0;
};

TEST(ServerModule, CanUnloadRightAfterLoading) { EXPECT_EQ(S_OK, wyx::CanUnloadNow()); }

TEST(ServerModule, HeldClassObjectKeepsTheServerLoadedButStaysCached) {
    IClassFactory* first = nullptr;
    {
        ComPtr<IClassFactory> factory = Factory();
        first = factory.Get();
        EXPECT_EQ(S_FALSE, wyx::CanUnloadNow());
        ComPtr<IClassFactory> again = Factory();
        EXPECT_EQ(first, again.Get()) << "one class object per class";
    }
    EXPECT_EQ(S_OK, wyx::CanUnloadNow());
    EXPECT_EQ(first, Factory().Get()) << "the class object stays cached";
}

TEST(ServerModule, ClassObjectAnswersIUnknownWithTheSamePointer) {
    ComPtr<IClassFactory> factory = Factory();
    ComPtr<IUnknown> unknown;
    ASSERT_EQ(S_OK, wyx::GetClassObject(CLSID_ToggleReadonly, IID_IUnknown, unknown.PutVoid()));
    EXPECT_EQ(static_cast<IUnknown*>(factory.Get()), unknown.Get());
}

TEST(ServerModule, LockServerCountsLikeAReference) {
    ComPtr<IClassFactory> factory = Factory();
    EXPECT_EQ(S_OK, factory->LockServer(TRUE));
    EXPECT_EQ(S_OK, factory->LockServer(TRUE));
    EXPECT_EQ(S_OK, factory->LockServer(FALSE));
    factory.Reset();
    EXPECT_EQ(S_FALSE, wyx::CanUnloadNow());
    Factory()->LockServer(FALSE);
    EXPECT_EQ(S_OK, wyx::CanUnloadNow());
}

TEST(ServerModule, RefusesWhatItDoesNotServe) {
    void* object = reinterpret_cast<void*>(1);
    EXPECT_EQ(CLASS_E_CLASSNOTAVAILABLE, wyx::GetClassObject(kUnknownClass, IID_IClassFactory, &object));
    EXPECT_EQ(nullptr, object);

    EXPECT_EQ(E_POINTER, wyx::GetClassObject(CLSID_ToggleReadonly, IID_IClassFactory, nullptr));

    object = reinterpret_cast<void*>(1);
    EXPECT_EQ(E_NOINTERFACE, wyx::GetClassObject(CLSID_ToggleReadonly, IID_IDispatch, &object));
    EXPECT_EQ(nullptr, object);
    EXPECT_EQ(S_OK, wyx::CanUnloadNow());
}

TEST(ServerModule, ClassObjectMadeByARefusedRequestIsTheOneHandedOutLater) {
    void* object = nullptr;
    ASSERT_EQ(E_NOINTERFACE, wyx::GetClassObject(CLSID_ToggleReadonly, IID_IDispatch, &object));
    ComPtr<IClassFactory> first = Factory();
    ComPtr<IClassFactory> second = Factory();
    EXPECT_EQ(first.Get(), second.Get());
}

TEST(ServerModule, HandlerObjectsHoldTheServer) {
    ComPtr<IClassFactory> factory = Factory();
    ComPtr<IContextMenu> menu;
    ASSERT_EQ(S_OK, factory->CreateInstance(nullptr, IID_IContextMenu, menu.PutVoid()));
    factory.Reset();
    EXPECT_EQ(S_FALSE, wyx::CanUnloadNow());
    menu.Reset();
    EXPECT_EQ(S_OK, wyx::CanUnloadNow());
}

TEST(ServerModule, CreateInstanceRefusals) {
    ComPtr<IClassFactory> factory = Factory();
    EXPECT_EQ(E_POINTER, factory->CreateInstance(nullptr, IID_IContextMenu, nullptr));

    Outer outer;
    void* object = reinterpret_cast<void*>(1);
    EXPECT_EQ(CLASS_E_NOAGGREGATION, factory->CreateInstance(&outer, IID_IContextMenu, &object));
    EXPECT_EQ(nullptr, object);

    object = reinterpret_cast<void*>(1);
    EXPECT_EQ(E_NOINTERFACE, factory->CreateInstance(nullptr, IID_IClassFactory, &object));
    EXPECT_EQ(nullptr, object);
    factory.Reset();
    EXPECT_EQ(S_OK, wyx::CanUnloadNow()) << "the refused object is destroyed again";
    EXPECT_EQ(1u, outer.refs);
}

struct InterfaceCase {
    const char* name;
    const IID* iid;
    HRESULT expected;
};

void PrintTo(const InterfaceCase& c, std::ostream* os) { *os << c.name; }

class HandlerInterfaces : public testing::TestWithParam<InterfaceCase> {};

TEST_P(HandlerInterfaces, AnswersExactlyItsList) {
    ComPtr<IUnknown> handler = wyx::CreateHandler<IUnknown>(CLSID_ToggleReadonly);
    ASSERT_TRUE(handler);
    void* object = reinterpret_cast<void*>(1);
    EXPECT_EQ(GetParam().expected, handler->QueryInterface(*GetParam().iid, &object));
    if (SUCCEEDED(GetParam().expected)) {
        ASSERT_NE(nullptr, object);
        static_cast<IUnknown*>(object)->Release();
    } else {
        EXPECT_EQ(nullptr, object);
    }
}

INSTANTIATE_TEST_SUITE_P(
    ToggleReadonly, HandlerInterfaces,
    testing::Values(InterfaceCase{"IUnknown", &IID_IUnknown, S_OK},
                    InterfaceCase{"IToggleReadonly", &IID_IToggleReadonly, S_OK},
                    InterfaceCase{"IDispatch", &IID_IDispatch, S_OK},
                    InterfaceCase{"IShellExtInit", &IID_IShellExtInit, S_OK},
                    InterfaceCase{"IContextMenu", &IID_IContextMenu, S_OK},
                    InterfaceCase{"IContextMenu2", &IID_IContextMenu2, E_NOINTERFACE},
                    InterfaceCase{"IContextMenu3", &IID_IContextMenu3, E_NOINTERFACE},
                    InterfaceCase{"IClassFactory", &IID_IClassFactory, E_NOINTERFACE},
                    InterfaceCase{"IDE3Dodazi", &IID_IDE3Dodazi, E_NOINTERFACE},
                    InterfaceCase{"IPersist", &IID_IPersist, E_NOINTERFACE}),
    [](const testing::TestParamInfo<InterfaceCase>& info) { return std::string(info.param.name); });

TEST(ServerModule, DualInterfaceIsIDispatchAndIdentity) {
    ComPtr<IToggleReadonly> dual = wyx::CreateHandler<IToggleReadonly>(CLSID_ToggleReadonly);
    ASSERT_TRUE(dual);
    ComPtr<IDispatch> dispatch;
    ComPtr<IUnknown> identity;
    ASSERT_EQ(S_OK, dual.As(&dispatch));
    ASSERT_EQ(S_OK, dual.As(&identity));
    EXPECT_EQ(static_cast<IDispatch*>(dual.Get()), dispatch.Get());
    EXPECT_EQ(static_cast<IUnknown*>(dual.Get()), identity.Get());
    EXPECT_EQ(E_POINTER, dual->QueryInterface(IID_IUnknown, nullptr));
}

TEST(ServerModule, ReleaseCountsDownToDestruction) {
    IUnknown* handler = nullptr;
    ASSERT_EQ(S_OK, Factory()->CreateInstance(nullptr, IID_IUnknown, reinterpret_cast<void**>(&handler)));
    EXPECT_EQ(2u, handler->AddRef());
    EXPECT_EQ(1u, handler->Release());
    EXPECT_EQ(S_FALSE, wyx::CanUnloadNow());
    EXPECT_EQ(0u, handler->Release());
    EXPECT_EQ(S_OK, wyx::CanUnloadNow());
}

TEST(Aggregation, PrivateUnknownIsItsOwnIdentity) {
    Outer outer;
    ComPtr<IUnknown> inner;
    ASSERT_EQ(S_OK, Factory()->CreateInstance(&outer, IID_IUnknown, inner.PutVoid()));
    EXPECT_EQ(S_FALSE, wyx::CanUnloadNow());

    ComPtr<IUnknown> again;
    ASSERT_EQ(S_OK, inner->QueryInterface(IID_IUnknown, again.PutVoid()));
    EXPECT_EQ(inner.Get(), again.Get());
    again.Reset();
    EXPECT_EQ(1u, outer.refs) << "the private IUnknown counts on the aggregate";

    inner.Reset();
    EXPECT_EQ(S_OK, wyx::CanUnloadNow());
}

TEST(Aggregation, HandlerInterfacesDelegateToTheOuterObject) {
    Outer outer;
    ComPtr<IUnknown> inner;
    ASSERT_EQ(S_OK, Factory()->CreateInstance(&outer, IID_IUnknown, inner.PutVoid()));

    IContextMenu* menu = nullptr;
    ASSERT_EQ(S_OK, inner->QueryInterface(IID_IContextMenu, reinterpret_cast<void**>(&menu)));
    EXPECT_EQ(2u, outer.refs) << "the reference handed out is counted on the outer object";

    // The handler part asks the outer object first ...
    IPersist* persist = nullptr;
    ASSERT_EQ(S_OK, menu->QueryInterface(IID_IPersist, reinterpret_cast<void**>(&persist)));
    EXPECT_EQ(static_cast<IPersist*>(&outer), persist);
    persist->Release();

    // ... and answers from its own list only what the outer object refuses.
    IShellExtInit* init = nullptr;
    ASSERT_EQ(S_OK, menu->QueryInterface(IID_IShellExtInit, reinterpret_cast<void**>(&init)));
    EXPECT_EQ(1, outer.refusedQueries);
    EXPECT_EQ(3u, outer.refs);
    init->Release();
    menu->Release();
    EXPECT_EQ(1u, outer.refs);

    void* none = reinterpret_cast<void*>(1);
    EXPECT_EQ(E_NOINTERFACE, inner->QueryInterface(IID_IContextMenu2, &none));
    EXPECT_EQ(nullptr, none);
}

}  // namespace
