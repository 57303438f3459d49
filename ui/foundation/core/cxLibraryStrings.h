// The library's own localizable texts, registered with the resource-string
// repository under the library's product key while the library-strings unit
// runs. Each is a record whose text is the default (dxCore.h).
#pragma once

#include "ui/foundation/core/dxCore.h"

// The key the library's strings are registered under.
inline constexpr const wchar_t* cxLibraryProductKey = L"Foundation";

extern TResStringRec scxCantCreateRegistryKey;
extern TResStringRec scxCantOpenRegistryKey;
extern TResStringRec scxErrorStoreObject;
extern TResStringRec scxConverterCantCreateStyleRepository;
extern TResStringRec scxBuiltInLookAndFeelStyles;
extern TResStringRec scxLockedStateText;
extern TResStringRec cxSDateToday;
extern TResStringRec cxSDateYesterday;
extern TResStringRec cxSDateTomorrow;
extern TResStringRec cxSDateSunday;
extern TResStringRec cxSDateMonday;
extern TResStringRec cxSDateTuesday;
extern TResStringRec cxSDateWednesday;
extern TResStringRec cxSDateThursday;
extern TResStringRec cxSDateFriday;
extern TResStringRec cxSDateSaturday;
extern TResStringRec cxSDateFirst;
extern TResStringRec cxSDateSecond;
extern TResStringRec cxSDateThird;
extern TResStringRec cxSDateFourth;
extern TResStringRec cxSDateFifth;
extern TResStringRec cxSDateSixth;
extern TResStringRec cxSDateSeventh;
extern TResStringRec cxSDateBOM;
extern TResStringRec cxSDateEOM;
extern TResStringRec cxSDateNow;

// Start: registers the product with its 26 strings. End: unregisters it.
void StartLibraryStringsUnit();
void FinishLibraryStringsUnit();
