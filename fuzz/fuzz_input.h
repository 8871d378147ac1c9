// Splits a fuzzer's input into strings at zero bytes.
#ifndef WYX_FUZZ_INPUT_H
#define WYX_FUZZ_INPUT_H

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

inline std::vector<std::string> SplitInput(const uint8_t* data, size_t size, size_t parts) {
    std::vector<std::string> out(parts);
    size_t part = 0;
    for (size_t i = 0; i < size; ++i) {
        if (data[i] == 0 && part + 1 < parts) {
            ++part;
        } else {
            out[part] += static_cast<char>(data[i]);
        }
    }
    return out;
}

#endif
