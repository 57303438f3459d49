// The system-facts seam lives with the graphics, whose colours and DPI are
// facts of it; this name stays so that code written against it still builds.
#pragma once

#include "platform/graphics/systemfacts.h"
