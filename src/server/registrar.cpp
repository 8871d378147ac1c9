#include "server/registrar.h"

#include <string>

#include "server/module_path.h"

const CLSID CLSID_Registrar = {0x44EC053A, 0x400F, 0x11D0, {0x9D, 0xCD, 0x00, 0xA0, 0xC9, 0x03, 0x91, 0xD3}};
const IID IID_IRegistrar = {0x44EC053B, 0x400F, 0x11D0, {0x9D, 0xCD, 0x00, 0xA0, 0xC9, 0x03, 0x91, 0xD3}};

namespace {

// The script's quoted strings escape a single quote by doubling it, so the
// replacement doubles every one and the registry receives the path itself.
std::string DoubleSingleQuotes(const std::string& text) {
    std::string doubled;
    for (char c : text) {
        doubled += c;
        if (c == '\'') {
            doubled += c;
        }
    }
    return doubled;
}

}  // namespace

HRESULT RunRegistryScript(UINT script, bool registering) {
    IRegistrar* registrar = nullptr;
    HRESULT hr = CoCreateInstance(CLSID_Registrar, nullptr, CLSCTX_INPROC_SERVER, IID_IRegistrar,
                                  reinterpret_cast<void**>(&registrar));
    if (FAILED(hr)) {
        return hr;
    }
    try {
        const std::string module = ShortModulePath();
        hr = registrar->AddReplacement(L"Module", Widen(DoubleSingleQuotes(module)).c_str());
        if (SUCCEEDED(hr)) {
            const std::wstring file = Widen(module);
            hr = registering ? registrar->ResourceRegister(file.c_str(), script, L"REGISTRY")
                             : registrar->ResourceUnregister(file.c_str(), script, L"REGISTRY");
        }
    } catch (...) {
        hr = E_OUTOFMEMORY;
    }
    registrar->Release();
    return hr;
}
