// The main window's side of the favorites and shortcut files.
#include "app/mainform.h"

void TMainForm::WriteDefaultFavoritesFile() {}

void TMainForm::LoadShortcutsAndFavorites() {}
