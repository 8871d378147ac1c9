#include "support/dialog_template.h"

#include <cstring>

#include "platform/wide_text.h"

namespace {

// Reads the template's fields in order, never past its end.
class TemplateReader {
public:
    TemplateReader(const BYTE* data, size_t size) : data_(data), size_(size) {}

    bool ok() const { return ok_; }

    template <class T>
    T Take() {
        T value{};
        if (at_ + sizeof(T) > size_) {
            ok_ = false;
            at_ = size_;
            return value;
        }
        std::memcpy(&value, data_ + at_, sizeof(T));
        at_ += sizeof(T);
        return value;
    }
    std::string Text() {
        std::wstring text;
        for (WORD c = Take<WORD>(); c != 0 && ok_; c = Take<WORD>()) {
            text += static_cast<wchar_t>(c);
        }
        return Utf8(text);
    }
    // A class, menu or text: 0xFFFF and an ordinal, written "#ordinal", or a text.
    std::string NameOrOrdinal() {
        if (Peek() == 0xFFFF) {
            Take<WORD>();
            return "#" + std::to_string(Take<WORD>());
        }
        return Text();
    }
    void AlignToDword() { at_ = (at_ + 3) & ~size_t{3}; }

private:
    WORD Peek() {
        const size_t at = at_;
        const WORD value = Take<WORD>();
        at_ = at;
        return value;
    }

    const BYTE* data_;
    size_t size_;
    size_t at_ = 0;
    bool ok_ = true;
};

}  // namespace

bool operator==(const TemplateControl& a, const TemplateControl& b) {
    return a.className == b.className && a.id == b.id && a.text == b.text && a.style == b.style &&
           a.extendedStyle == b.extendedStyle && a.x == b.x && a.y == b.y && a.cx == b.cx &&
           a.cy == b.cy && a.extraBytes == b.extraBytes;
}

void PrintTo(const TemplateControl& c, std::ostream* os) {
    char style[16];
    wsprintfA(style, "0x%08lX", c.style);
    *os << "{" << c.className << " id " << c.id << " \"" << c.text << "\" style " << style << " ex "
        << c.extendedStyle << " at " << c.x << "," << c.y << " " << c.cx << "x" << c.cy << " extra "
        << c.extraBytes << "}";
}

bool ReadDialogTemplate(HMODULE module, WORD id, WORD language, DialogTemplate* out) {
    HRSRC found = FindResourceExA(module, RT_DIALOG, MAKEINTRESOURCEA(id), language);
    const BYTE* data = found != nullptr ? static_cast<const BYTE*>(LockResource(LoadResource(module, found)))
                                        : nullptr;
    if (data == nullptr) {
        return false;
    }
    TemplateReader reader(data, SizeofResource(module, found));
    DialogTemplate t;
    t.style = reader.Take<DWORD>();
    if (HIWORD(t.style) == 0xFFFF) {
        return false;  // the extended form starts with its version 1 and 0xFFFF
    }
    t.extendedStyle = reader.Take<DWORD>();
    const WORD count = reader.Take<WORD>();
    t.x = reader.Take<short>();
    t.y = reader.Take<short>();
    t.cx = reader.Take<short>();
    t.cy = reader.Take<short>();
    t.menu = reader.NameOrOrdinal();
    t.className = reader.NameOrOrdinal();
    t.caption = reader.Text();
    if (t.style & DS_SETFONT) {
        t.pointSize = reader.Take<WORD>();
        t.font = reader.Text();
    }
    for (WORD i = 0; i < count && reader.ok(); ++i) {
        reader.AlignToDword();
        TemplateControl control = {};
        control.style = reader.Take<DWORD>();
        control.extendedStyle = reader.Take<DWORD>();
        control.x = reader.Take<short>();
        control.y = reader.Take<short>();
        control.cx = reader.Take<short>();
        control.cy = reader.Take<short>();
        control.id = reader.Take<WORD>();
        control.className = reader.NameOrOrdinal();
        control.text = reader.NameOrOrdinal();
        control.extraBytes = reader.Take<WORD>();
        for (WORD b = 0; b < control.extraBytes; ++b) {
            reader.Take<BYTE>();
        }
        t.controls.push_back(control);
    }
    if (!reader.ok()) {
        return false;
    }
    *out = t;
    return true;
}
