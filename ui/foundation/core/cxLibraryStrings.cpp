/*
 * Holds the default texts of the library's strings and ties them to the shared repository.
 * Starting the unit hands a callback to the repository, which builds a product and runs the
 * callback at once, pairing each name with the address of its record. Finishing drops that
 * product, while the records are globals and stay. Finish has to come before FinishCoreUnit, since
 * a later request for the repository would create a new, empty one.
 */
#include "ui/foundation/core/cxLibraryStrings.h"

// The C++ escape leaves one backslash before %s, so the key Software\Demo reads \Software\Demo in
// the message.
TResStringRec scxCantCreateRegistryKey{L"Can't create the registry key: \\%s"};
TResStringRec scxCantOpenRegistryKey{L"Can't open the registry key: \\%s"};
TResStringRec scxErrorStoreObject{L"Error store %s object"};
TResStringRec scxConverterCantCreateStyleRepository{L"Can't create the Style Repository"};
// Windows captions take a single & as the access-key mark, so the doubled one displays as one &.
TResStringRec scxBuiltInLookAndFeelStyles{L"Built-In Look && Feel Styles"};
TResStringRec scxLockedStateText{L"Please wait..."};
TResStringRec cxSDateToday{L"today"};
TResStringRec cxSDateYesterday{L"yesterday"};
TResStringRec cxSDateTomorrow{L"tomorrow"};
TResStringRec cxSDateSunday{L"Sunday"};
TResStringRec cxSDateMonday{L"Monday"};
TResStringRec cxSDateTuesday{L"Tuesday"};
TResStringRec cxSDateWednesday{L"Wednesday"};
TResStringRec cxSDateThursday{L"Thursday"};
TResStringRec cxSDateFriday{L"Friday"};
TResStringRec cxSDateSaturday{L"Saturday"};
TResStringRec cxSDateFirst{L"first"};
TResStringRec cxSDateSecond{L"second"};
TResStringRec cxSDateThird{L"third"};
TResStringRec cxSDateFourth{L"fourth"};
TResStringRec cxSDateFifth{L"fifth"};
TResStringRec cxSDateSixth{L"sixth"};
TResStringRec cxSDateSeventh{L"seventh"};
TResStringRec cxSDateBOM{L"bom"};
TResStringRec cxSDateEOM{L"eom"};
TResStringRec cxSDateNow{L"now"};

namespace {

// Call order is free because Add sorts. A name repeated here, even in other letter case, is
// silently dropped, so a copied line needs its name changed as well as its record.
void AddLibraryResourceStrings(TdxProductResourceStrings* product) {
    product->Add(L"scxCantCreateRegistryKey", &scxCantCreateRegistryKey);
    product->Add(L"scxCantOpenRegistryKey", &scxCantOpenRegistryKey);
    product->Add(L"scxErrorStoreObject", &scxErrorStoreObject);
    product->Add(L"scxConverterCantCreateStyleRepository", &scxConverterCantCreateStyleRepository);
    product->Add(L"scxBuiltInLookAndFeelStyles", &scxBuiltInLookAndFeelStyles);
    product->Add(L"scxLockedStateText", &scxLockedStateText);
    product->Add(L"cxSDateToday", &cxSDateToday);
    product->Add(L"cxSDateYesterday", &cxSDateYesterday);
    product->Add(L"cxSDateTomorrow", &cxSDateTomorrow);
    product->Add(L"cxSDateSunday", &cxSDateSunday);
    product->Add(L"cxSDateMonday", &cxSDateMonday);
    product->Add(L"cxSDateTuesday", &cxSDateTuesday);
    product->Add(L"cxSDateWednesday", &cxSDateWednesday);
    product->Add(L"cxSDateThursday", &cxSDateThursday);
    product->Add(L"cxSDateFriday", &cxSDateFriday);
    product->Add(L"cxSDateSaturday", &cxSDateSaturday);
    product->Add(L"cxSDateFirst", &cxSDateFirst);
    product->Add(L"cxSDateSecond", &cxSDateSecond);
    product->Add(L"cxSDateThird", &cxSDateThird);
    product->Add(L"cxSDateFourth", &cxSDateFourth);
    product->Add(L"cxSDateFifth", &cxSDateFifth);
    product->Add(L"cxSDateSixth", &cxSDateSixth);
    product->Add(L"cxSDateSeventh", &cxSDateSeventh);
    product->Add(L"cxSDateBOM", &cxSDateBOM);
    product->Add(L"cxSDateEOM", &cxSDateEOM);
    product->Add(L"cxSDateNow", &cxSDateNow);
}

}  // namespace

// Each call appends another product without checking the key, so pair it with exactly one finish
// call.
void StartLibraryStringsUnit() {
    ResourceStringsRepositoryInstance()->RegisterProduct(cxLibraryProductKey, AddLibraryResourceStrings);
}

void FinishLibraryStringsUnit() { ResourceStringsRepositoryInstance()->UnregisterProduct(cxLibraryProductKey); }
