// The server's four handler classes, in the order of its class table: the
// one list of them for the tests.
#ifndef WYX_TESTS_HANDLER_CLASSES_H
#define WYX_TESTS_HANDLER_CLASSES_H

#include <gtest/gtest.h>

#include <windows.h>

#include <ostream>
#include <string>

struct HandlerClass {
    const char* name;  // as its handler keys name it
    const CLSID* clsid;
    const IID* dual;   // its own dual interface
    UINT items;        // identifiers QueryContextMenu uses before any Initialize
};

extern const HandlerClass kHandlerClasses[4];

inline void PrintTo(const HandlerClass& c, std::ostream* os) { *os << c.name; }

// The class's name, for the names of parameterised tests.
inline std::string HandlerClassName(const testing::TestParamInfo<HandlerClass>& info) {
    return info.param.name;
}

#endif
