#include "audioops/deaudioio.h"
#include "audioops/deaudiocontrols.h"
