#include "command/explorer_command.h"

#include <cstring>
#include <new>

#include "platform/module_path.h"
#include "platform/wide_text.h"

HRESULT ShellText(const std::wstring& text, LPWSTR* copy) {
    if (copy == nullptr) {
        return E_POINTER;
    }
    *copy = nullptr;
    const size_t bytes = (text.size() + 1) * sizeof(wchar_t);
    auto* memory = static_cast<LPWSTR>(CoTaskMemAlloc(bytes));
    if (memory == nullptr) {
        return E_OUTOFMEMORY;
    }
    std::memcpy(memory, text.c_str(), bytes);
    *copy = memory;
    return S_OK;
}

std::string ModuleIconLocation(unsigned icon) {
    const std::string module = ModulePath();
    return module.empty() ? std::string() : module + ",-" + std::to_string(icon);
}

namespace {

// The enumerator over a fixed list of commands.
class CommandEnumerator final : public IEnumExplorerCommand {
public:
    explicit CommandEnumerator(std::vector<ComPtr<IExplorerCommand>> commands)
        : commands_(std::move(commands)) {
        ServerModule::IncrementLock();
    }
    ~CommandEnumerator() { ServerModule::DecrementLock(); }

    STDMETHODIMP QueryInterface(REFIID riid, void** object) override {
        if (object == nullptr) {
            return E_POINTER;
        }
        if (IsEqualIID(riid, IID_IUnknown) || IsEqualIID(riid, IID_IEnumExplorerCommand)) {
            AddRef();
            *object = static_cast<IEnumExplorerCommand*>(this);
            return S_OK;
        }
        *object = nullptr;
        return E_NOINTERFACE;
    }
    STDMETHODIMP_(ULONG) AddRef() override { return ++refs_; }
    STDMETHODIMP_(ULONG) Release() override {
        const ULONG refs = --refs_;
        if (refs == 0) {
            refs_ = 1;
            delete this;
        }
        return refs;
    }

    STDMETHODIMP Next(ULONG count, IExplorerCommand** commands, ULONG* fetched) override {
        if (commands == nullptr || (count != 1 && fetched == nullptr)) {
            return E_POINTER;
        }
        ULONG given = 0;
        for (; given < count && next_ < commands_.size(); ++given, ++next_) {
            commands[given] = commands_[next_].Get();
            commands[given]->AddRef();
        }
        if (fetched != nullptr) {
            *fetched = given;
        }
        return given == count ? S_OK : S_FALSE;
    }
    STDMETHODIMP Skip(ULONG count) override {
        const size_t left = commands_.size() - next_;
        next_ += count < left ? count : left;
        return count <= left ? S_OK : S_FALSE;
    }
    STDMETHODIMP Reset() override {
        next_ = 0;
        return S_OK;
    }
    STDMETHODIMP Clone(IEnumExplorerCommand** copy) override {
        return ExceptionBoundary([&]() -> HRESULT {
            if (copy == nullptr) {
                return E_POINTER;
            }
            *copy = nullptr;
            std::vector<ComPtr<IExplorerCommand>> commands;
            for (const ComPtr<IExplorerCommand>& command : commands_) {
                commands.emplace_back();
                commands.back().Share(command.Get());
            }
            auto* clone = new (std::nothrow) CommandEnumerator(std::move(commands));
            if (clone == nullptr) {
                return E_OUTOFMEMORY;
            }
            clone->next_ = next_;
            return clone->QueryInterface(IID_IEnumExplorerCommand, reinterpret_cast<void**>(copy));
        });
    }

private:
    ULONG refs_ = 0;
    std::vector<ComPtr<IExplorerCommand>> commands_;
    size_t next_ = 0;
};

}  // namespace

HRESULT EnumerateCommands(std::vector<ComPtr<IExplorerCommand>> commands, IEnumExplorerCommand** enumerator) {
    if (enumerator == nullptr) {
        return E_POINTER;
    }
    *enumerator = nullptr;
    auto* created = new (std::nothrow) CommandEnumerator(std::move(commands));
    if (created == nullptr) {
        return E_OUTOFMEMORY;
    }
    return created->QueryInterface(IID_IEnumExplorerCommand, reinterpret_cast<void**>(enumerator));
}

ExplorerCommandBase::ExplorerCommandBase(const std::string& title, const char* toolTip, unsigned icon)
    : title_(Wide(title)),
      toolTip_(toolTip != nullptr ? Wide(toolTip) : std::wstring()),
      iconLocation_(icon != 0 ? Wide(ModuleIconLocation(icon)) : std::wstring()) {}  // empty: no path to give

STDMETHODIMP ExplorerCommandBase::GetTitle(IShellItemArray* /*items*/, LPWSTR* name) {
    return ExceptionBoundary([&] { return ShellText(title_, name); });
}

STDMETHODIMP ExplorerCommandBase::GetIcon(IShellItemArray* /*items*/, LPWSTR* icon) {
    return ExceptionBoundary([&]() -> HRESULT {
        if (icon == nullptr) {
            return E_POINTER;
        }
        *icon = nullptr;
        return !iconLocation_.empty() ? ShellText(iconLocation_, icon) : E_NOTIMPL;
    });
}

STDMETHODIMP ExplorerCommandBase::GetToolTip(IShellItemArray* /*items*/, LPWSTR* tip) {
    return ExceptionBoundary([&]() -> HRESULT {
        if (tip == nullptr) {
            return E_POINTER;
        }
        *tip = nullptr;
        return !toolTip_.empty() ? ShellText(toolTip_, tip) : E_NOTIMPL;
    });
}

STDMETHODIMP ExplorerCommandBase::GetCanonicalName(GUID* name) {
    if (name == nullptr) {
        return E_POINTER;
    }
    *name = GUID_NULL;
    return E_NOTIMPL;
}

STDMETHODIMP ExplorerCommandBase::GetState(IShellItemArray* items, BOOL /*okToBeSlow*/, EXPCMDSTATE* state) {
    return ExceptionBoundary([&]() -> HRESULT {
        if (state == nullptr) {
            return E_POINTER;
        }
        *state = ECS_HIDDEN;
        std::vector<ChosenItem> chosen = ChosenItemsOf(items);
        const bool shown = ShownFor(chosen);
        shownFor_ = std::move(chosen);
        *state = shown ? ECS_ENABLED : ECS_HIDDEN;
        return S_OK;
    });
}

STDMETHODIMP ExplorerCommandBase::Invoke(IShellItemArray* items, IBindCtx* /*bindContext*/) {
    return ExceptionBoundary([&]() -> HRESULT {
        const std::vector<ChosenItem> chosen = ChosenItemsOf(items);
        // The same rule as the menu's: a command never runs on a selection
        // it would not have been shown for.
        if (!ShownFor(chosen)) {
            return E_INVALIDARG;
        }
        Run(PathsOf(chosen), OwnerWindowOf(site_.Get()));
        return S_OK;
    });
}

STDMETHODIMP ExplorerCommandBase::GetFlags(EXPCMDFLAGS* flags) {
    if (flags == nullptr) {
        return E_POINTER;
    }
    *flags = HasSubCommands() ? ECF_HASSUBCOMMANDS : ECF_DEFAULT;
    return S_OK;
}

STDMETHODIMP ExplorerCommandBase::EnumSubCommands(IEnumExplorerCommand** commands) {
    return ExceptionBoundary([&]() -> HRESULT {
        if (commands == nullptr) {
            return E_POINTER;
        }
        *commands = nullptr;
        if (!HasSubCommands()) {
            return E_NOTIMPL;
        }
        std::vector<ComPtr<IExplorerCommand>> list;
        const HRESULT hr = SubCommands(&list);
        if (FAILED(hr)) {
            return hr;
        }
        for (ComPtr<IExplorerCommand>& command : list) {
            ComPtr<IObjectWithSite> withSite;
            if (site_ && SUCCEEDED(command.As(&withSite))) {
                withSite->SetSite(site_.Get());
            }
        }
        return EnumerateCommands(std::move(list), commands);
    });
}

STDMETHODIMP ExplorerCommandBase::SetSite(IUnknown* site) {
    site_.Share(site);
    return S_OK;
}

STDMETHODIMP ExplorerCommandBase::GetSite(REFIID riid, void** site) {
    if (site == nullptr) {
        return E_POINTER;
    }
    *site = nullptr;
    return site_ ? site_->QueryInterface(riid, site) : E_FAIL;
}
