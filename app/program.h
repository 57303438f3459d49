// The program block: the edition file names the application title and
// icon, the splash fades in, the main window is made, and the message loop
// runs until the main window closes.
#pragma once

#include <string>
#include <vector>

#include "app/mainform.h"

// Runs the program with the command line's parameters (the program's path
// not included) and the main window's parts; returns the exit code.
int RunApplication(const std::vector<std::wstring>& parameters, TMainFormParts parts);

// Step 6 of the program block and the program's end: shows the main form
// and runs the message loop until the program ends (File > Exit, the close
// box, Alt+F4, the session's end), then frees the main form while the units
// it stands on still run: its destruction keeps what the window keeps at
// its end (its bar manager stores the layout as it hears the window's
// WM_DESTROY).
void RunMainForm();

// Steps 1 and 2 of the program block: the title from the edition file and
// the edition's icon (a title of no edition keeps the designed icon).
void ApplyEditionTitleAndIcon();
