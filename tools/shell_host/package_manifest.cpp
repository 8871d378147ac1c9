#include "shell_host/package_manifest.h"

#include <windows.h>
#include <msxml2.h>

#include <algorithm>

#include "platform/com_ptr.h"
#include "platform/find_handle.h"
#include "platform/paths.h"
#include "platform/wide_text.h"

namespace {

// The interfaces' identities, which the import libraries here lack.
const IID kIXMLDOMDocument2 = {0x2933BF95, 0x7B36, 0x11D2, {0xB2, 0x0E, 0x00, 0xC0, 0x4F, 0x98, 0x3E, 0x60}};
const IID kIXMLDOMElement = {0x2933BF86, 0x7B36, 0x11D2, {0xB2, 0x0E, 0x00, 0xC0, 0x4F, 0x98, 0x3E, 0x60}};

const wchar_t kManifestName[] = L"AppxManifest.xml";
const wchar_t kNamespaces[] =
    L"xmlns:f='http://schemas.microsoft.com/appx/manifest/foundation/windows10' "
    L"xmlns:desktop4='http://schemas.microsoft.com/appx/manifest/desktop/windows10/4' "
    L"xmlns:com='http://schemas.microsoft.com/appx/manifest/com/windows10'";

class Bstr {
public:
    explicit Bstr(const wchar_t* text) : text_(SysAllocString(text)) {}
    ~Bstr() { SysFreeString(text_); }
    Bstr(const Bstr&) = delete;
    Bstr& operator=(const Bstr&) = delete;
    operator BSTR() const { return text_; }

private:
    BSTR text_;
};

class Variant {
public:
    Variant() { VariantInit(&value_); }
    explicit Variant(const std::wstring& text) {
        VariantInit(&value_);
        value_.vt = VT_BSTR;
        value_.bstrVal = SysAllocString(text.c_str());
    }
    ~Variant() { VariantClear(&value_); }
    Variant(const Variant&) = delete;
    Variant& operator=(const Variant&) = delete;
    VARIANT* operator&() { return &value_; }
    const VARIANT& get() const { return value_; }
    std::string Text() const { return value_.vt == VT_BSTR && value_.bstrVal ? Utf8(value_.bstrVal) : std::string(); }

private:
    VARIANT value_;
};

// An attribute of an element node, UTF-8; empty where it has none.
std::string AttributeOf(IXMLDOMNode* node, const wchar_t* name) {
    ComPtr<IXMLDOMElement> element;
    Variant value;
    if (FAILED(node->QueryInterface(kIXMLDOMElement, element.PutVoid())) ||
        FAILED(element->getAttribute(Bstr(name), &value))) {
        return std::string();
    }
    return value.Text();
}

// The nodes that query selects from node, in document order.
std::vector<ComPtr<IXMLDOMNode>> Select(IXMLDOMNode* node, const wchar_t* query) {
    std::vector<ComPtr<IXMLDOMNode>> nodes;
    ComPtr<IXMLDOMNodeList> list;
    long count = 0;
    if (FAILED(node->selectNodes(Bstr(query), list.Put())) || !list || FAILED(list->get_length(&count))) {
        return nodes;
    }
    for (long index = 0; index < count; ++index) {
        ComPtr<IXMLDOMNode> item;
        if (SUCCEEDED(list->get_item(index, item.Put())) && item) {
            nodes.push_back(std::move(item));
        }
    }
    return nodes;
}

ComPtr<IXMLDOMDocument2> NewDocument() {
    ComPtr<IXMLDOMDocument2> document;
    for (const wchar_t* progId : {L"Msxml2.DOMDocument.6.0", L"Msxml2.DOMDocument.3.0"}) {
        CLSID clsid;
        if (SUCCEEDED(CLSIDFromProgID(progId, &clsid)) &&
            SUCCEEDED(CoCreateInstance(clsid, nullptr, CLSCTX_INPROC_SERVER, kIXMLDOMDocument2, document.PutVoid()))) {
            break;
        }
    }
    return document;
}

bool ReadManifest(const std::string& path, std::vector<PackageCommand>* commands, std::string* error) {
    ComPtr<IXMLDOMDocument2> document = NewDocument();
    if (!document) {
        *error = "no XML parser (MSXML) to read " + path;
        return false;
    }
    document->put_async(VARIANT_FALSE);
    document->put_resolveExternals(VARIANT_FALSE);
    document->put_validateOnParse(VARIANT_FALSE);
    Variant file(Wide(path));
    VARIANT_BOOL loaded = VARIANT_FALSE;
    if (FAILED(document->load(file.get(), &loaded)) || loaded != VARIANT_TRUE) {
        *error = "cannot read the manifest " + path;
        return false;
    }
    Variant namespaces(kNamespaces), language(L"XPath");
    document->setProperty(Bstr(L"SelectionLanguage"), language.get());
    document->setProperty(Bstr(L"SelectionNamespaces"), namespaces.get());

    std::string package;
    for (ComPtr<IXMLDOMNode>& identity : Select(document.Get(), L"/f:Package/f:Identity")) {
        package = AttributeOf(identity.Get(), L"Name");
    }
    // The classes that the package serves from the external location.
    std::vector<std::pair<std::string, std::string>> classes;
    for (ComPtr<IXMLDOMNode>& server : Select(document.Get(), L"//com:ComServer/com:SurrogateServer/com:Class")) {
        classes.emplace_back(AttributeOf(server.Get(), L"Id"), AttributeOf(server.Get(), L"Path"));
    }
    // Item types and verbs come in the namespace of desktop4 or of desktop5.
    for (ComPtr<IXMLDOMNode>& itemType :
         Select(document.Get(), L"//desktop4:FileExplorerContextMenus/*[local-name()='ItemType']")) {
        const std::string type = AttributeOf(itemType.Get(), L"Type");
        for (ComPtr<IXMLDOMNode>& verb : Select(itemType.Get(), L"*[local-name()='Verb']")) {
            PackageCommand command = {package, type, AttributeOf(verb.Get(), L"Id"), AttributeOf(verb.Get(), L"Clsid"),
                                      std::string()};
            for (const auto& served : classes) {
                if (command.server.empty() && SameClass(served.first, command.clsid)) {
                    command.server = served.second;
                }
            }
            commands->push_back(std::move(command));
        }
    }
    return true;
}

bool IsFile(const std::string& path) {
    const DWORD attributes = GetFileAttributesW(Wide(path).c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && !(attributes & FILE_ATTRIBUTE_DIRECTORY);
}

}  // namespace

bool ReadPackages(const std::string& folder, std::vector<PackageCommand>* commands,
                  std::vector<std::string>* manifests, std::string* error) {
    const std::string own = JoinPath(folder, Utf8(kManifestName));
    if (IsFile(own)) {
        manifests->push_back(own);
    } else {
        WIN32_FIND_DATAW entry;
        FindHandle search(FindFirstFileW(Wide(JoinPath(folder, "*")).c_str(), &entry));
        if (search.valid()) {
            do {
                const std::string name = Utf8(entry.cFileName);
                const std::string manifest = JoinPath(JoinPath(folder, name), Utf8(kManifestName));
                if ((entry.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) && name != "." && name != ".." &&
                    IsFile(manifest)) {
                    manifests->push_back(manifest);
                }
            } while (FindNextFileW(search.get(), &entry));
        }
        // By the packages' folder names, whatever order the file system lists them in.
        std::sort(manifests->begin(), manifests->end());
    }
    for (const std::string& manifest : *manifests) {
        if (!ReadManifest(manifest, commands, error)) {
            return false;
        }
    }
    return true;
}
