// The tests' name of the shared shell items and command invocation.
#ifndef WYX_TESTS_SHELL_ITEMS_H
#define WYX_TESTS_SHELL_ITEMS_H

#include "shell_kit/shell_items.h"

#endif
