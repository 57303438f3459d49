// The step between an axis' labelled values, shared by the displays that
// label their axes (the editor's view, the curve editor, the spectrum
// control).
#pragma once

#include <cmath>

// The smallest of 1, 2 and 5 times a power of ten that is at least value
// (1 for a value that is not positive).
inline double NiceAxisStep(double value) {
    if (!(value > 0)) return 1.0;
    const double power = std::pow(10.0, std::floor(std::log10(value)));
    for (double m : {1.0, 2.0, 5.0, 10.0})
        if (m * power >= value * (1 - 1e-9)) return m * power;
    return 10.0 * power;
}
