// The date combo: placeholder replaced below.
#include "datefixture.h"
