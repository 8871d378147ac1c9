// The tests' name of the project's owning COM pointer.
#ifndef WYX_TESTS_COM_PTR_H
#define WYX_TESTS_COM_PTR_H

#include "handlers/com_ptr.h"

#endif
