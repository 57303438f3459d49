// The compiled-help viewer, bound on first use.
#pragma once

#include <cstdint>
#include <string>

struct HWND__;
typedef HWND__* HWND;

// Passes its arguments to the help control's entry point (the wide one, so
// that help paths in any script survive; an empty target is passed as
// none) and returns its result. The first call loads "HHCTRL.OCX" from the system folder and
// initialises it; when the library or its entry point is missing it raises
// Exception "HHCtrl.OCX not installed!\r HTMLHELP cannot displayed!" or
// "Function HTMLHELP cannot loaded!", and every later call tries again.
HWND ShowHtmlHelp(HWND owner, const std::wstring& target, int command, std::intptr_t data);

// The help target of a topic: "<program>.chm::/<topic in lower case>.htm",
// the help file lying beside the program. Callers show it with command 0
// (display topic) and data 0.
std::wstring HelpTopicTarget(const std::wstring& topic);
