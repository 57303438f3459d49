/*
 * Holds the fixed table of editions and reads the edition file beside the program. FindEdition
 * searches the table by title, and ReadEditionValue fetches one value from the file, opening it
 * anew on each call.
 */
#include "app/editions.h"

#include <vector>

#include "platform/rtl/fileutils.h"
#include "platform/controls/forms.h"
#include "platform/rtl/inifiles.h"
#include "platform/rtl/sysutils.h"

namespace {

// The support address is made by appending to home, so home has to end with a slash. Home page and
// company home get the same address.
TEdition Row(const wchar_t* title, const wchar_t* icon, bool tools, const wchar_t* site) {
    std::wstring home = std::wstring(L"https://") + site + L".example.com/";
    return TEdition{title, icon, tools, home, home + L"support/", home};
}

const std::vector<TEdition>& Editions() {
    // Built on the first call and kept until the program ends, so the pointers FindEdition returns
    // stay valid.
    static const std::vector<TEdition> rows = {
        Row(L"Velmora", L"VelmoraIcon", false, L"velmora"),
        Row(L"Velmora Pro", L"VelmoraIcon", true, L"velmora-pro"),
        Row(L"Quindle", L"QuindleIcon", false, L"quindle"),
        Row(L"Brastow", L"QuindleIcon", false, L"brastow"),
        Row(L"Mirelund", L"z04", false, L"mirelund"),
        Row(L"Trevanny", L"z04", false, L"trevanny"),
        Row(L"Trevanny Pro", L"z04", true, L"trevanny-pro"),
        Row(L"Oskeld", L"z03", false, L"oskeld"),
        Row(L"Lindqvar", L"z03", true, L"lindqvar"),
        Row(L"Harrowin", L"z01", false, L"harrowin"),
    };
    return rows;
}

}  // namespace

const TEdition* FindEdition(const std::wstring& title) {
    for (const TEdition& e : Editions())
        if (e.Title == title) return &e;
    return nullptr;
}

std::wstring EditionFilePath() { return IncludeTrailingBackslash(ExtractFilePath(Application->ExeName())) + EditionFileName; }

std::wstring ReadEditionValue(const std::wstring& key) {
    std::wstring path = EditionFilePath();
    if (!FileExists(path)) return L"";
    TMemIniFile ini(path);
    return ini.ReadString(L"SYSTEM", key, L"");
}
