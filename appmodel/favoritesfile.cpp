/*
 * Keeps the user's favorites in an ini file and turns them into links for a window and into effect
 * parameters for a run. Nothing is cached: the functions that read or write favorites open the
 * file afresh, so the file is the single source of truth and a position means the section's place
 * at the time of the call. Running a favorite goes through its parameter text, which is parsed
 * into the shared array EffectParams and then arranged for the effect's row. That array is
 * overwritten by the next parse, so its values must be used before another favorite is parsed.
 */
#include "appmodel/favoritesfile.h"

#include "appmodel/effecttable.h"
#include "platform/rtl/inifiles.h"
#include "platform/rtl/stringlist.h"
#include "platform/rtl/sysutils.h"

namespace {

// The name is not a key of its own: it is the section's name, so renaming a favorite means writing
// another section.
TFavorite ReadFavorite(TIniFile& ini, const std::wstring& section) {
    TFavorite favorite;
    favorite.Name = section;
    favorite.ShortCut = ini.ReadString(section, L"ShortCut", L"");
    favorite.Effect = ini.ReadString(section, L"Effect", L"");
    favorite.Flag = ini.ReadString(section, L"Flag", L"");
    favorite.ShowDialog = ini.ReadBool(section, L"ShowDialog", false);
    return favorite;
}

// The names are copied into a vector of their own, so a caller may erase sections while it loops
// over the result, as RewriteFavorites does.
std::vector<std::wstring> SectionsOf(TIniFile& ini) {
    TStringList names;
    ini.ReadSections(&names);
    std::vector<std::wstring> sections;
    for (int i = 0; i < names.Count(); ++i) sections.push_back(names.Strings(i));
    return sections;
}

}  // namespace

std::wstring FavoritesFileName() { return TGlobalVars::UserDataFolder + FavoritesFileTitle; }

void WriteDefaultFavorites() {
    // Each default runs an effect with one of its presets, read from the
    // effect table; "Radio" alone has values of its own.
    struct TDefault {
        const wchar_t* Name;
        const wchar_t* ShortCut;
        const wchar_t* Command;  // the effect table's row
        const wchar_t* Preset;   // nullptr: Values
        const wchar_t* Values;
        const wchar_t* Flag;
    };
    static const TDefault defaults[] = {
        {L"Half Volume", L"Ctrl+H", L"ActionAmplify", L"Half Volume", nullptr, L"Amplify"},
        {L"Double Volume", L"Ctrl+D", L"ActionAmplify", L"Double Volume", nullptr, L"Amplify"},
        {L"Fade In", L"", L"ActionCrossFade", L"Full Fade In", nullptr, L"Fade"},
        {L"Fade Out", L"", L"ActionCrossFade", L"Full Fade Out", nullptr, L"Fade"},
        {L"Normalize Audio Level", L"", L"ActionNormalize", L"Normal Audio Level", nullptr, L"Normalize"},
        {L"Double Speed", L"Ctrl+1", L"ActionSpeedChange", L"Double Speed", nullptr, L"Speed Change"},
        {L"Slow Down Speed", L"Ctrl+2", L"ActionSpeedChange", L"Slow Down", nullptr, L"Speed Change"},
        {L"Many Echoes", L"Ctrl+3", L"ActionEcho", L"Many Echoes", nullptr, L"Echo"},
        {L"Very Large Cavern Effect", L"Ctrl+4", L"ActionEcho", L"Very Large Cavern", nullptr, L"Echo"},
        {L"Allien Saying Effect", L"Ctrl+5", L"ActionReverb", L"Allien Saying", nullptr, L"Reverb"},
        {L"Radio", L"Ctrl+6", L"ActionHighPass", nullptr, L"2000", L"High Pass"},
        {L"Cassette Noise Reduce", L"Ctrl+7", L"ActionNoiseReduction", L"Cassette Noise Reduce", nullptr,
         L"Noise Reduction"},
    };
    for (const TDefault& d : defaults) {
        // A row uses either Preset or Values: "Radio" starts with "2000" and skips the preset
        // block, the others start empty and are filled from their preset.
        std::wstring values = d.Values ? d.Values : L"";
        if (d.Preset) {
            // The preset is looked up by its exact row and name in the effect table. A missing one
            // raises in the middle of the loop, and the defaults written before it stay in the
            // file.
            const TEffectPreset* preset = EffectRow(d.Command).FindPreset(d.Preset);
            if (!preset)
                throw Exception(std::wstring(L"The effect ") + d.Command + L" has no preset " + d.Preset + L".");
            // The comma goes before each value but the first, so the preset values 500, 50 and 70
            // give "500,50,70", the form ParseEffectParams reads.
            for (std::size_t i = 0; i < preset->Values.size(); ++i)
                values += (i ? L"," : L"") + std::to_wstring(preset->Values[i]);
        }
        // The last field is ShowDialog, which is false for each default.
        WriteFavorite({d.Name, d.ShortCut, values, d.Flag, false});
    }
}

std::vector<TFavorite> ReadFavorites() {
    TIniFile ini(FavoritesFileName());
    std::vector<TFavorite> favorites;
    for (const std::wstring& section : SectionsOf(ini)) favorites.push_back(ReadFavorite(ini, section));
    return favorites;
}

bool FavoriteAt(int index, TFavorite& favorite) {
    TIniFile ini(FavoritesFileName());
    // The list is read again for this call, so index must come from the same file order that
    // LoadFavorites handed out. When the index is out of range, favorite keeps what it held.
    const std::vector<std::wstring> sections = SectionsOf(ini);
    // A position past the list (the file changed behind the panel's back)
    // finds nothing.
    if (index < 0 || index >= static_cast<int>(sections.size())) return false;
    favorite = ReadFavorite(ini, sections[static_cast<std::size_t>(index)]);
    return true;
}

bool FindFavoriteByShortCut(const std::wstring& shortCutText, TFavorite& favorite) {
    TIniFile ini(FavoritesFileName());
    for (const std::wstring& section : SectionsOf(ini)) {
        // Reads into a local first, so the caller's favorite is changed only on a match. An empty
        // shortCutText equals the text of a favorite without a shortcut, and the first such
        // favorite is the answer.
        TFavorite candidate = ReadFavorite(ini, section);
        if (candidate.ShortCut == shortCutText) {
            favorite = std::move(candidate);
            return true;
        }
    }
    return false;
}

void WriteFavorite(const TFavorite& favorite) {
    TIniFile ini(FavoritesFileName());
    ini.WriteString(favorite.Name, L"ShortCut", favorite.ShortCut);
    ini.WriteString(favorite.Name, L"Effect", favorite.Effect);
    ini.WriteString(favorite.Name, L"Flag", favorite.Flag);
    ini.WriteBool(favorite.Name, L"ShowDialog", favorite.ShowDialog);
}

void RewriteFavorites(const std::vector<TFavorite>& favorites) {
    {
        // The inner scope ends this TIniFile before WriteFavorite opens its own on the same file,
        // so two of them never work on it at once.
        TIniFile ini(FavoritesFileName());
        for (const std::wstring& section : SectionsOf(ini)) ini.EraseSection(section);
    }
    // Sections are created in list order, which gives the positions FavoriteAt uses. Two favorites
    // of the same name share one section, and the later one's values remain.
    for (const TFavorite& favorite : favorites) WriteFavorite(favorite);
}

TFavoriteLink FavoriteLinkOf(const TFavorite& favorite) {
    TFavoriteLink link;
    // With Name "Half Volume" and ShortCut "Ctrl+H" the caption is "Half Volume (Ctrl+H)"; with an
    // empty ShortCut it is "Half Volume" without the brackets.
    link.Caption = favorite.ShortCut.empty() ? favorite.Name : favorite.Name + L" (" + favorite.ShortCut + L")";
    link.Hint = link.Caption + L"  [Effect: " + favorite.Effect + L"]";
    link.ShortCut = TextToShortCut(favorite.ShortCut);
    return link;
}

void LoadFavorites(const std::function<void()>& clearLinks,
                   const std::function<void(int index, const TFavoriteLink& link)>& addLink) {
    // The old links go before the file is read, so the positions passed to addLink start again
    // from 0 with no stale link beside them.
    clearLinks();
    const std::vector<TFavorite> favorites = ReadFavorites();
    for (std::size_t i = 0; i < favorites.size(); ++i) addLink(static_cast<int>(i), FavoriteLinkOf(favorites[i]));
}

int ParseEffectParams(const std::wstring& text) {
    std::size_t start = 0;
    // For "500,50,70" the commas are found at 3 and 6: start moves from 0 to 4 to 7, the third
    // search finds no comma, the rest "70" is stored and the answer is 3.
    for (std::size_t i = 0; i < EffectParams.size(); ++i) {
        const std::size_t comma = text.find(L',', start);
        EffectParams[i] = StrToInt(text.substr(start, comma == std::wstring::npos ? std::wstring::npos : comma - start));
        if (comma == std::wstring::npos) return static_cast<int>(i) + 1;
        start = comma + 1;
    }
    // Values past the tenth have no entry; they are ignored.
    return static_cast<int>(EffectParams.size());
}

std::vector<std::int32_t> FavoriteEffectValues(const TEffectRow& row, const TFavorite& favorite) {
    // The count must be checked before EffectParams is used, because a short text leaves old
    // values in the later entries. As the count never exceeds ten, a row with more than ten
    // parameters raises for any text.
    const int count = ParseEffectParams(favorite.Effect);
    const int needed = static_cast<int>(row.Params.size());
    if (count < needed)
        // (An empty text raised above, so needed is at least two here.)
        throw Exception(Format(L"The favorite \"%s\" cannot run: its parameter text \"%s\" holds %d of the %d "
                               L"values the effect \"%s\" takes",
                               {favorite.Name, favorite.Effect, count, needed, favorite.Flag}));
    return FavoriteValues(row, EffectParams);
}

std::wstring FavoriteEffectText(const TEffectRow& row, const std::vector<std::wstring>& rowTexts) {
    std::wstring text;
    for (std::size_t j = 0; j < row.Params.size(); ++j) {
        // TextOrder[j] is the row position of the value that stands at place j of the text; an
        // empty TextOrder means both orders agree. With TextOrder {1, 0} the row texts "a" and "b"
        // give "b,a".
        const std::size_t k = row.TextOrder.empty() ? j : row.TextOrder[j];
        if (j) text += L",";
        // A row position without a text leaves its place empty between the commas, so the values
        // after it keep their places.
        if (k < rowTexts.size()) text += rowTexts[k];
    }
    return text;
}

std::wstring FavoriteEffectText(const TEffectRow& row, const std::vector<std::int32_t>& rowValues) {
    std::vector<std::wstring> texts;
    for (std::int32_t value : rowValues) texts.push_back(IntToStr(value));
    return FavoriteEffectText(row, texts);
}
