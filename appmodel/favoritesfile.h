// The favorites file and its model: saved effect presets (TFavorite, in
// globals.h) in "Favorite201202.dat" in the user data folder, one section
// per favorite named after it, the section order being the favorites'
// order everywhere. Keys: "ShortCut" (shortcut text such as "Ctrl+H"),
// "Effect" (the parameter text, "500,50,70"), "Flag" (the effect's name)
// and "ShowDialog" ("1"/"0"); key names ignore case, missing texts read as
// empty and a missing "ShowDialog" as false.
//
// The main window shows the favorites as links with a shortcut command each
// (LoadFavorites hands it what to show) and finds the favorite to run by
// its shortcut text or its position.
#pragma once

#include "appmodel/globals.h"
#include "platform/rtl/shortcuts.h"

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

struct TEffectRow;

inline constexpr const wchar_t* FavoritesFileTitle = L"Favorite201202.dat";

// TGlobalVars::UserDataFolder + "Favorite201202.dat".
std::wstring FavoritesFileName();

// Writes the twelve default favorites into the file (first run). Other
// sections of the file stay; the keys of these twelve are overwritten.
void WriteDefaultFavorites();

// Every favorite of the file with its five values, in section order.
std::vector<TFavorite> ReadFavorites();
// The favorite at position index (from 0) of the file; false when the file
// has no such section.
bool FavoriteAt(int index, TFavorite& favorite);
// The first favorite whose shortcut text equals shortCutText exactly
// (case-sensitive); false when there is none.
bool FindFavoriteByShortCut(const std::wstring& shortCutText, TFavorite& favorite);
// Writes one favorite into its section ("ShortCut", "Effect", "Flag",
// "ShowDialog"); the section is not erased first.
void WriteFavorite(const TFavorite& favorite);
// Writes the file anew: every section is erased, then each favorite is
// written in list order, so that the file's section order is the list's.
void RewriteFavorites(const std::vector<TFavorite>& favorites);

// What the command panel shows of one favorite: the link's caption
// ("Name (Ctrl+H)", or the name alone without a shortcut), its hint (the
// caption, two blanks and "[Effect: <parameters>]") and the shortcut of its
// command (0 when the text is empty or names no key).
struct TFavoriteLink {
    std::wstring Caption;
    std::wstring Hint;
    TShortCut ShortCut = 0;
};
TFavoriteLink FavoriteLinkOf(const TFavorite& favorite);

// Rebuilds the main window's favorites from the file: clearLinks (drop the
// links of the "Favorites" group and the favorite commands), then addLink
// for each favorite in file order, with its position from 0.
void LoadFavorites(const std::function<void()>& clearLinks,
                   const std::function<void(int index, const TFavoriteLink& link)>& addLink);

// The parameters of the favorite being run: entry 0 holds the first value
// of its parameter text.
inline std::array<std::int32_t, 10> EffectParams{};

// Fills EffectParams from a parameter text of decimal integers separated by
// ",", and answers how many values the text holds (at most ten: values past
// the tenth are ignored). Entries past the last value keep what they held,
// so a caller that needs n values checks the count. A value that is not an
// integer (an empty one included) raises EConvertError; the entries before
// it are already filled.
int ParseEffectParams(const std::wstring& text);

// The values a favorite runs its effect's row with, in the row's order:
// its parameter text through ParseEffectParams (EConvertError for a text
// that is not a list of integers) and FavoriteValues. A text with fewer
// values than the effect takes raises Exception naming the favorite and the
// effect, rather than running with what earlier favorites left in
// EffectParams.
std::vector<std::int32_t> FavoriteEffectValues(const TEffectRow& row, const TFavorite& favorite);
// A parameter text from one text per parameter row of row (in the row's
// order), put in the order of a favorite's parameter text and joined by
// ","; empty for a row without parameters.
std::wstring FavoriteEffectText(const TEffectRow& row, const std::vector<std::wstring>& rowTexts);
// The same from values in the row's order, each in decimal.
std::wstring FavoriteEffectText(const TEffectRow& row, const std::vector<std::int32_t>& rowValues);
