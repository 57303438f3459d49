// The bar units started around the tests, for the Customize dialog's
// programs whose own test files do not start them (customizeform_test.cpp
// does so for its program).
#include "../support/barsenvironment.h"

static const bool barsStarted = testsupport::AddBarsEnvironment();
