#include "server/registry_script.h"

#include <algorithm>
#include <cctype>
#include <cstddef>

namespace {

// The script's words, as the registrar reads them: quoted strings (a doubled
// quote stands for one), "}" and "=" wherever a word starts, and otherwise
// everything up to the next blank, of which a lone "{" opens a block.
// A key that a script names, and whether unregistration takes it whole
// (ForceRemove, outside any other such key) or leaves it (NoRemove).
struct ScriptKey {
    std::string path;
    bool forceRemove;
    bool noRemove;
};

struct Token {
    enum Kind { Word, Quoted, Equals, Open, Close, End, Bad } kind;
    std::string text;
};

class Tokens {
public:
    explicit Tokens(const std::string& text) : text_(text) {}

    Token Next() {
        while (at_ < text_.size() && std::isspace(static_cast<unsigned char>(text_[at_]))) {
            ++at_;
        }
        if (at_ == text_.size()) {
            return {Token::End, ""};
        }
        const char c = text_[at_];
        if (c == '}' || c == '=') {
            ++at_;
            return {c == '}' ? Token::Close : Token::Equals, std::string(1, c)};
        }
        if (c == '\'') {
            std::string quoted;
            for (++at_; at_ < text_.size(); ++at_) {
                if (text_[at_] == '\'') {
                    if (at_ + 1 < text_.size() && text_[at_ + 1] == '\'') {
                        quoted += '\'';
                        ++at_;
                        continue;
                    }
                    ++at_;
                    return {Token::Quoted, quoted};
                }
                quoted += text_[at_];
            }
            return {Token::Bad, ""};  // a string that never ends
        }
        // Anything else runs to the next blank: a name such as a class
        // identifier may hold braces, and a block opens with a "{" alone.
        const std::size_t start = at_;
        while (at_ < text_.size() && !std::isspace(static_cast<unsigned char>(text_[at_]))) {
            ++at_;
        }
        const std::string word = text_.substr(start, at_ - start);
        return {word == "{" ? Token::Open : Token::Word, word};
    }

private:
    const std::string& text_;
    std::size_t at_ = 0;
};

bool SameWord(const std::string& a, const char* b) {
    std::size_t i = 0;
    for (; i < a.size() && b[i] != '\0'; ++i) {
        if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i]))) {
            return false;
        }
    }
    return i == a.size() && b[i] == '\0';
}

class Parser {
public:
    explicit Parser(const std::string& text) : tokens_(text) { Advance(); }

    // script: a root key and its block, any number of times.
    bool Script(std::vector<ScriptKey>* keys) {
        while (current_.kind != Token::End) {
            if (current_.kind != Token::Word) {
                return false;
            }
            Advance();
            if (current_.kind != Token::Open || !Block("", false, keys)) {
                return false;
            }
        }
        return true;
    }

private:
    void Advance() { current_ = tokens_.Next(); }

    bool IsName() const { return current_.kind == Token::Word || current_.kind == Token::Quoted; }

    // "{" entries "}", the "{" being the current token.
    bool Block(const std::string& path, bool insideForceRemove, std::vector<ScriptKey>* keys) {
        if (++depth_ > kMaxDepth) {
            return false;
        }
        Advance();
        while (current_.kind != Token::Close) {
            if (!Entry(path, insideForceRemove, keys)) {
                return false;
            }
        }
        Advance();
        --depth_;
        return true;
    }

    // [NoRemove | ForceRemove | Delete | val] name [= type value] [block]
    bool Entry(const std::string& path, bool insideForceRemove, std::vector<ScriptKey>* keys) {
        if (!IsName()) {
            return false;
        }
        bool forceRemove = false;
        bool noRemove = false;
        bool value = false;
        if (current_.kind == Token::Word) {
            if (SameWord(current_.text, "ForceRemove")) {
                forceRemove = true;
                Advance();
            } else if (SameWord(current_.text, "NoRemove")) {
                noRemove = true;
                Advance();
            } else if (SameWord(current_.text, "Delete")) {
                Advance();
            } else if (SameWord(current_.text, "val")) {
                value = true;
                Advance();
            }
        }
        if (!IsName()) {
            return false;
        }
        const std::string key = path.empty() ? current_.text : path + "\\" + current_.text;
        Advance();
        if (current_.kind == Token::Equals) {
            Advance();  // the type letter, then its data
            if (current_.kind != Token::Word) {
                return false;
            }
            Advance();
            if (!IsName()) {
                return false;
            }
            Advance();
        }
        if (value) {
            return true;
        }
        keys->push_back({key, forceRemove && !insideForceRemove, noRemove && !insideForceRemove});
        if (current_.kind == Token::Open) {
            return Block(key, insideForceRemove || forceRemove, keys);
        }
        return true;
    }

    static const int kMaxDepth = 64;

    Tokens tokens_;
    Token current_ = {Token::End, ""};
    int depth_ = 0;
};

// Every key of a script, in the order in which it names them; none when
// the text cannot be read.
std::vector<ScriptKey> ScriptKeys(const std::string& script) {
    std::vector<ScriptKey> keys;
    // A script stored as a resource may end in zero bytes: the text ends there.
    const std::string text = script.substr(0, script.find('\0'));
    if (!Parser(text).Script(&keys)) {
        keys.clear();
    }
    return keys;
}

}  // namespace

std::vector<std::string> ForceRemoveKeys(const std::string& script) {
    std::vector<std::string> keys;
    for (const ScriptKey& key : ScriptKeys(script)) {
        if (key.forceRemove) {
            keys.push_back(key.path);
        }
    }
    return keys;
}

std::vector<std::string> NoRemoveKeys(const std::string& script) {
    std::vector<std::string> keys;
    for (const ScriptKey& key : ScriptKeys(script)) {
        if (key.noRemove && std::find(keys.begin(), keys.end(), key.path) == keys.end()) {
            keys.push_back(key.path);
        }
    }
    return keys;
}
