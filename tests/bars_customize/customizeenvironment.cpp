// The bar units started around the tests, for the programs of this folder
// whose own test files do not start them (the Customize dialog's pages and
// designing state, and the quick customization's keys).
#include "../support/barsenvironment.h"

static const bool barsStarted = testsupport::AddBarsEnvironment();
