#include "tests/appshell/appshell_test_util.h"
