// Every dialog of the program that the user closes with a Cancel or Close
// button, made as the program makes it: owned by the main window (the
// effect dialogs also previewing through it), with the recording fakes of
// the engine where a dialog takes components of its own. The Load Audio CD
// dialog, which needs the CD fixtures, is the CD tests' own.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "platform/controls/forms.h"

class TMainForm;

struct TDialogCase {
    std::string Name;
    std::function<TForm*(TMainForm& main)> Make;
};

// The catalogue, effect dialogs in the effect table's order.
const std::vector<TDialogCase>& DialogCatalogue();
