// The font-name combo (its list against the faces the screen enumerates, the
// TrueType marks, completion while editing, the font dialog), the image
// combo (entry drawing into a DIB, image indexes and their stored form, the
// image list's change and removal, heights, the "Select item" dialog driven
// by calls posted to its modal loop), the unit's start and end with the
// shared objects, and the windows and GDI objects left after many rounds.
#include "../support/combofixture.h"

#include "../support/handlescheck.h"

#include "platform/controls/dialogs.h"
#include "platform/controls/stdctrls.h"
#include "platform/controls/testseams.h"
#include "platform/graphics/imglist.h"
#include "platform/rtl/filer.h"
#include "platform/rtl/streams.h"
#include "platform/rtl/stringlist.h"
#include "ui/bars/core/dxBarItemRegistry.h"
#include "ui/bars/manager/windows/dxBarDropDownListBox.h"
#include "ui/barsext/items/dxBarExtItems.h"

#include <gtest/gtest.h>

#include <windows.h>
#include <winspool.h>

#include <cwchar>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

// The units are started around the whole program (colorcombo_test.cpp).

namespace fontimagecombo_test {

using combotest::BoundsOf;
using combotest::ButtonOf;
using combotest::SolidImages;
using combotest::TDibCanvas;
using combotest::TProbe;
using testsupport::Is;

// ---------------------------------------------------------------------------
// The font-name combo
// ---------------------------------------------------------------------------

int CALLBACK RecordFace(const LOGFONTW* logFont, const TEXTMETRICW*, DWORD type, LPARAM data) {
    // The map is handed over through data. A face can be reported several times, for different
    // character sets; operator[] starts it as false and the OR keeps true once one of the reports
    // was TrueType.
    auto* faces = reinterpret_cast<std::map<std::wstring, bool>*>(data);
    (*faces)[logFont->lfFaceName] = (*faces)[logFont->lfFaceName] || (type & TRUETYPE_FONTTYPE) != 0;
    // A nonzero result asks for the next font; 0 would end the enumeration early and leave the map
    // incomplete.
    return 1;
}

// The faces the screen enumerates for every character set, with whether
// any of their enumerations was TrueType.
std::map<std::wstring, bool> ScreenFaces() {
    std::map<std::wstring, bool> faces;
    HDC dc = GetDC(nullptr);
    LOGFONTW query{};
    // With DEFAULT_CHARSET and the empty face name left by the zeroed structure, the enumeration
    // covers the faces of all character sets. The callback runs before EnumFontFamiliesExW
    // returns, so passing the address of the local map is sound.
    query.lfCharSet = DEFAULT_CHARSET;
    EnumFontFamiliesExW(dc, &query, reinterpret_cast<FONTENUMPROCW>(&RecordFace), reinterpret_cast<LPARAM>(&faces), 0);
    ReleaseDC(nullptr, dc);
    return faces;
}

// The result is 0 or 1, not a number of printers. The call is made without a buffer, so it only
// reports the size it would need, and that size is 0 when there is nothing to list.
int InstalledPrinters() {
    DWORD needed = 0, count = 0;
    EnumPrintersW(PRINTER_ENUM_LOCAL | PRINTER_ENUM_CONNECTIONS, nullptr, 4, nullptr, 0, &needed, &count);
    return needed == 0 ? 0 : 1;
}

// The form is declared first because the initialisers of the manager and the combo use it.
struct FontCombo {
    TObjectPtr<TForm> form{TCustomForm::Make<TForm>(nullptr)};
    TdxBarManager* manager = new TdxBarManager(form.get());
    TProbe<TdxBarFontNameCombo>* combo = new TProbe<TdxBarFontNameCombo>(form.get());
};

TEST(FontNameCombo, ListsEachScreenFaceOnceSortedWithItsTrueTypeMark) {
    // The test prefix has no printer, so the screen's faces are listed.
    ASSERT_EQ(InstalledPrinters(), 0);
    FontCombo f;
    const std::map<std::wstring, bool> faces = ScreenFaces();
    TStringList* items = f.combo->Items();
    // With equal counts, no name twice and every name found in the enumeration, the list and the
    // enumerated faces must be the same set; no second loop over the faces is needed.
    ASSERT_EQ(items->Count(), static_cast<int>(faces.size()));
    std::set<std::wstring> seen;
    for (int i = 0; i < items->Count(); ++i) {
        const std::wstring face = items->Strings(i);
        EXPECT_TRUE(seen.insert(face).second) << "twice";
        ASSERT_EQ(faces.count(face), 1u);
        EXPECT_EQ(f.combo->IsTrueTypeEntry(i), faces.at(face));
        // Neighbours are compared with letter case ignored, so two names that differ only in case
        // may stand in either order.
        if (i > 0) {
            EXPECT_LE(CompareStringW(LOCALE_USER_DEFAULT, NORM_IGNORECASE, items->Strings(i - 1).c_str(), -1,
                                     face.c_str(), -1),
                      CSTR_EQUAL);
        }
    }
    // The prefix's fonts are the DejaVu TrueType families.
    const int sans = items->IndexOf(L"DejaVu Sans");
    // IndexOf gives -1 for a missing name, which must not go on to IsTrueTypeEntry.
    ASSERT_GE(sans, 0);
    EXPECT_TRUE(f.combo->IsTrueTypeEntry(sans));
    EXPECT_EQ(f.combo->DropDownCount(), 12);
    EXPECT_EQ(f.combo->Width(), 160);
    EXPECT_TRUE(f.combo->Sorted());
    EXPECT_FALSE(f.combo->ShowEditor());
}

TEST(FontNameCombo, EntriesShowTheirMarkAtTheLeftAndTheNameTwoPixelsRightOfIt) {
    FontCombo f;
    TDibCanvas out(200, 16);
    f.combo->target = out.Canvas();
    const COLORREF list = ColorToRGB(out.ListColor());
    TStringList* items = f.combo->Items();
    ASSERT_GE(items->Count(), 2);
    const int trueType = 0;
    ASSERT_TRUE(f.combo->IsTrueTypeEntry(trueType));
    // Another entry made a face of another kind.
    const int other = 1;
    // The entry's object carries the mark: with a null object the entry counts as not TrueType.
    // The test makes such an entry itself, so it does not depend on a font of another kind being
    // installed.
    items->SetObjects(other, nullptr);
    // The marks are 12 x 12, centred in 16 rows: two rows above.
    out.Canvas()->SetBrushColor(out.ListColor());
    f.combo->DrawItem(nullptr, trueType, 0, out.Rect());
    // Row 2 is the first row of the mark, (16 - 12) / 2. Its top bar starts at column 0, while
    // column 11 of the same row is transparent and shows the list colour.
    EXPECT_TRUE(Is(out.Dib().At(0, 2), RGB(128, 128, 128)));   // the mark's top bar
    EXPECT_TRUE(Is(out.Dib().At(11, 2), list));                // its transparent corner
    // The mark takes columns 0 to 11. Columns 12 and 13 are the gap of two, so the name may begin
    // at 14 at the earliest.
    EXPECT_FALSE(out.ColumnDiffers(12, list) || out.ColumnDiffers(13, list));
    EXPECT_GE(out.FirstColumnDiffering(12, list), 14);
    f.combo->DrawItem(nullptr, other, 0, out.Rect());
    EXPECT_TRUE(Is(out.Dib().At(1, 3), RGB(0, 0, 0)));  // the grid's corner
    // The same canvas is used again, and this pixel was grey in the TrueType mark. Finding the
    // list colour shows that the entry's background is painted afresh before its mark.
    EXPECT_TRUE(Is(out.Dib().At(0, 2), list));
    int width = 0;
    f.combo->MeasureItemWidth(trueType, width);
    EXPECT_EQ(width, out.Canvas()->GetTextWidth(items->Strings(trueType)) + 2 + 12 + 1);
}

TEST(FontNameCombo, WhileEditingTextCompletesToTheBestPrefixAndAnUnknownNameIsRefused) {
    combotest::TToolbarForm f;
    auto* combo = f.New<TdxBarFontNameCombo>();
    TdxBarItemLink* link = f.Add(combo);
    // The first listed face starting with "dej", whatever the case.
    std::wstring firstDejaVu;
    // The list is sorted, so the first match is the entry that "dej" should complete to. It is
    // looked up and not written down, since it depends on the fonts installed.
    for (int i = 0; i < combo->Items()->Count() && firstDejaVu.empty(); ++i)
        if (_wcsnicmp(combo->Items()->Strings(i).c_str(), L"dej", 3) == 0) firstDejaVu = combo->Items()->Strings(i);
    ASSERT_FALSE(firstDejaVu.empty());
    const std::wstring start = L"DejaVu Serif";
    // The entry sharing the longest beginning with the value wins, letter case ignored. "DEJAVU
    // SANS M" shares 13 characters with "DejaVu Sans Mono" but 11 with "DejaVu Sans"; "dejavu sans
    // monospaced" still shares 16 with "DejaVu Sans Mono". "Qqq" shares none, so the former text
    // stays, while an empty value is accepted.
    const struct {
        const char* name;
        bool editing;
        std::wstring value;
        std::wstring text;
    } cases[] = {
        {"three letters", true, L"dej", firstDejaVu},
        {"letter case ignored, the longest prefix", true, L"DEJAVU SANS M", L"DejaVu Sans Mono"},
        {"a prefix longer than any face", true, L"dejavu sans monospaced", L"DejaVu Sans Mono"},
        {"an unknown name", true, L"Qqq", start},
        {"empty", true, L"", L""},
        {"not editing", false, L"Qqq", L"Qqq"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Gives each row the same former text before editing begins; the row with an unknown name
        // expects exactly this text to remain.
        combo->SetText(start);
        if (c.editing) {
            // Selecting the control puts the item into editing. Without it SetText takes the value
            // as it is, which the last row checks.
            ASSERT_TRUE(f.Focus(link->Control()));
        }
        combo->SetText(c.value);
        EXPECT_EQ(combo->Text(), c.text);
        // Leaves the editing state, so that setting the start text in the next round is a plain
        // assignment and not a completion.
        f.Window()->SelectItemControl(nullptr);
    }
}

TEST(FontNameCombo, AClickOpensTheFontDialogWithTheTextAndTakesTheChosenFace) {
    FontCombo f;
    f.combo->SetText(L"DejaVu Sans");
    TDialogScript script;
    // The scripted face differs from the current text, so a change of the text can only come from
    // the accepted dialog.
    script.AnswerFontDialog(true, L"DejaVu Serif");
    f.combo->DirectClick();
    ASSERT_EQ(script.FontDialogs().size(), 1u);
    EXPECT_EQ(script.FontDialogs()[0].FontName, L"DejaVu Sans");
    EXPECT_EQ(f.combo->Text(), L"DejaVu Serif");
    // Taking the face sets more than the text: the entry with that name has to be the chosen one
    // too.
    EXPECT_EQ(f.combo->ItemIndex(), f.combo->Items()->IndexOf(L"DejaVu Serif"));
    EXPECT_NE(dxBarSharedFontDialog(), nullptr);
    f.combo->DirectClick();  // not scripted: cancelled, nothing changes
    EXPECT_EQ(f.combo->Text(), L"DejaVu Serif");
}

// ---------------------------------------------------------------------------
// The image combo
// ---------------------------------------------------------------------------

struct ImageCombo {
    // The member initialisers below run before this body, whatever their place in the text, so the
    // combo and the image list exist here. The entries cover the cases the tests need: images 1
    // and 2, an index of 7 beyond the end of the list, and a fourth entry with a null object and
    // so no image.
    ImageCombo() {
        combo->SetCategory(0);
        for (const wchar_t* text : {L"one", L"two", L"three"}) combo->Items()->Add(text);
        combo->Items()->AddObject(L"four", nullptr);
        combo->SetImageIndex(0, 1);
        combo->SetImageIndex(1, 2);
        combo->SetImageIndex(2, 7);
        combo->SetImages(images.get());
    }
    TObjectPtr<TForm> form{TCustomForm::Make<TForm>(nullptr)};
    TdxBarManager* manager = new TdxBarManager(form.get());
    TProbe<TdxBarImageCombo>* combo = new TProbe<TdxBarImageCombo>(form.get());
    // Declared last and so destroyed first, while the combo still refers to it. That works because
    // the combo clears its reference when the list goes, as FreeingTheImageListClearsImages
    // checks.
    std::unique_ptr<TImageList> images = SolidImages(16);
};

// Positions in an entry 100 wide: the image starts at column 1 and the text at 1 + 16 + 2 = 19.
// Without an image the text moves to 3, and an image without text is centred at (100 - 16) / 2 =
// 42.
TEST(ImageCombo, EntriesDrawTheirImageAndTextOrOnlyTheTextAtTheLeft) {
    const struct {
        const char* name;
        int index;
        bool showText;
        int imageLeft;  // -1: no image drawn
        COLORREF image;
        int textLeft;   // -1: no text
    } cases[] = {
        {"an image and its text", 0, true, 1, RGB(0, 255, 0), 1 + 16 + 2},
        {"an entry without object", 3, true, -1, 0, 3},
        {"an image index beyond the list", 2, true, -1, 0, 3},
        {"the image alone, centred", 1, false, (100 - 16) / 2, RGB(0, 0, 255), -1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ImageCombo f;
        EXPECT_EQ(f.combo->GetImageIndex(3), -1);
        f.combo->SetShowText(c.showText);
        TDibCanvas out(100, 20);
        f.combo->target = out.Canvas();
        const COLORREF list = ColorToRGB(out.ListColor());
        f.combo->DrawItem(nullptr, c.index, 0, out.Rect());
        // Looks along row 10, the middle of the 20 rows, for the first pixel of the image's
        // colour. Where no image is expected the search is skipped; an image drawn by mistake then
        // shows up in the text search, which starts at column 0 and would stop before column 3.
        int firstImage = -1;
        for (int x = 0; x < 100 && firstImage < 0; ++x)
            if (c.imageLeft >= 0 && Is(out.Dib().At(x, 10), c.image)) firstImage = x;
        EXPECT_EQ(firstImage, c.imageLeft);
        // Starts just right of the image, so that its pixels are not taken for text; with the
        // image at 1 that is column 17.
        const int textFrom = c.imageLeft >= 0 ? c.imageLeft + 16 : 0;
        const int text = out.FirstColumnDiffering(textFrom, list);
        if (c.textLeft < 0) {
            EXPECT_EQ(text, -1);
        } else {
            EXPECT_GE(text, c.textLeft);
            // Two columns of tolerance, since a glyph may begin with some empty space.
            EXPECT_LE(text, c.textLeft + 2);
        }
    }
}

TEST(ImageCombo, EntriesAreAtLeastTheImageHeightPlusTwoHigh) {
    for (int size : {8, 16, 32}) {
        SCOPED_TRACE(size);
        ImageCombo f;
        // The assignment frees the fixture's first list, which the combo drops by itself, and the
        // next line hands it the new one. Skipping that call would leave the combo without images.
        f.images = SolidImages(size);
        f.combo->SetImages(f.images.get());
        TDibCanvas out(100, 40);
        f.combo->target = out.Canvas();
        int height = 0;
        f.combo->MeasureItemHeight(0, height);
        // The larger of the two decides: an image of 32 asks for 34 rows, while one of 8 asks for
        // 10 and may be less than the font's height.
        EXPECT_EQ(height, std::max(out.Canvas()->GetFontHeight(out.Canvas()->GetFont()), size + 2));
        int width = 0;
        f.combo->MeasureItemWidth(0, width);
        EXPECT_EQ(width, out.Canvas()->GetTextWidth(L"one") + size + 2);
    }
}

// The stored form of an image combo holding only "ImageIndexes": the
// values given, and Items left as they are.
std::string ImageIndexesOnly(const std::vector<int>& values) {
    TMemoryStream stream;
    {
        // The writer has a block of its own so that it is destroyed, and what it still buffers
        // goes into the stream, before the stream's memory is read below.
        TWriter w(&stream);
        w.WriteSignature();
        w.WriteStr(L"TdxBarImageCombo");
        w.WriteStr(L"ImageCombo2");
        w.WritePropName(L"ImageIndexes");
        w.WriteListBegin();
        for (int value : values) w.WriteInteger(value);
        // Three ends follow one another: the first closes the list of values, the second the
        // properties, the third the empty list of child components. The reader needs all of them
        // to find the end of the component.
        w.WriteListEnd();
        w.WriteListEnd();
        w.WriteListEnd();
    }
    // The length is passed along because the binary form may contain zero bytes, at which a plain
    // C string would end.
    return std::string(static_cast<const char*>(stream.Memory()), static_cast<std::size_t>(stream.Size()));
}

void ReadInto(const std::string& bytes, TComponent* component) {
    TMemoryStream stream;
    stream.WriteBuffer(bytes.data(), static_cast<int>(bytes.size()));
    // Writing the bytes moved the position to the end, and reading has to begin at the signature.
    stream.SetPosition(0);
    stream.ReadComponent(component);
}

TEST(ImageCombo, ImageIndexesRoundTripThroughTheStoredFormAndAShortListLeavesTheRest) {
    ImageCombo source;
    source.combo->SetName(L"ImageCombo1");
    source.combo->SetItemIndex(2);
    TMemoryStream stream;
    stream.WriteComponent(source.combo);

    // Read into a combo whose entries were cleared: the stored form holds
    // the four entries and brings them back with their images.
    ImageCombo target;
    // With the entries gone, whatever is found after reading must have come from the stream and
    // not from the fixture's constructor.
    target.combo->Items()->Clear();
    stream.SetPosition(0);
    stream.ReadComponent(target.combo);
    ASSERT_EQ(target.combo->Items()->Count(), 4);
    EXPECT_EQ(target.combo->Items()->Strings(3), L"four");
    EXPECT_EQ(target.combo->ItemIndex(), 2);
    EXPECT_EQ(target.combo->GetImageIndex(0), 1);
    EXPECT_EQ(target.combo->GetImageIndex(1), 2);
    // The index 7 has no picture in the list but is kept as given through writing and reading; it
    // is only the drawing that leaves the image out.
    EXPECT_EQ(target.combo->GetImageIndex(2), 7);
    EXPECT_EQ(target.combo->GetImageIndex(3), -1);

    // One value read into four entries: the other three stay -1; four
    // values read into two entries: the rest are passed over.
    ImageCombo four;
    // The constructor gave the first three entries images, so they are cleared to make it visible
    // which entries the reading touched.
    for (int i = 0; i < 4; ++i) four.combo->SetImageIndex(i, -1);
    four.combo->SetName(L"ImageCombo2");
    ReadInto(ImageIndexesOnly({2}), four.combo);
    EXPECT_EQ(four.combo->GetImageIndex(0), 2);
    for (int i = 1; i < 4; ++i) EXPECT_EQ(four.combo->GetImageIndex(i), -1);

    ImageCombo two;
    // Deleted from the end backwards: removing entry 2 first would move "four" to 2 and leave no
    // entry 3 to delete.
    two.combo->Items()->Delete(3);
    two.combo->Items()->Delete(2);
    two.combo->SetName(L"ImageCombo2");
    ReadInto(ImageIndexesOnly({5, 6, 8, 9}), two.combo);
    ASSERT_EQ(two.combo->Items()->Count(), 2);
    EXPECT_EQ(two.combo->GetImageIndex(0), 5);
    EXPECT_EQ(two.combo->GetImageIndex(1), 6);
    EXPECT_EQ(two.combo->ShowText(), true);
}

TEST(ImageCombo, FreeingTheImageListClearsImages) {
    ImageCombo f;
    ASSERT_EQ(f.combo->Images(), f.images.get());
    // Frees the list while the combo still refers to it; a reference kept after this would point
    // to freed memory at the next drawing.
    f.images.reset();
    EXPECT_EQ(f.combo->Images(), nullptr);
}

// The image list belongs to the derived part and so is freed before the base with its form, bar
// and combo. As in ImageCombo, this relies on the combo letting go of a list that is freed.
struct ToolbarImageCombo : combotest::TToolbarForm {
    ToolbarImageCombo() {
        combo = New<TdxBarImageCombo>();
        for (const wchar_t* text : {L"one", L"two", L"three"}) combo->Items()->Add(text);
        combo->SetImages(images.get());
        combo->SetItemIndex(0);
        link = Add(combo);
    }
    TdxBarImageComboControl* Control() const { return dynamic_cast<TdxBarImageComboControl*>(link->Control()); }
    std::unique_ptr<TImageList> images = SolidImages(16);
    TdxBarImageCombo* combo = nullptr;
    TdxBarItemLink* link = nullptr;
};

TEST(ImageComboControl, IsAtLeastTheImageHeightPlusSixHighAndFollowsTheImageList) {
    ToolbarImageCombo f;
    ASSERT_NE(f.Control(), nullptr);
    const int small = f.Control()->GetHeight();
    // Only a lower bound, since the font could ask for more than 16 + 6 = 22. With pictures of 40
    // the image decides, and the height has to be exactly 46.
    EXPECT_GE(small, 16 + 6);
    // The list's pictures grow: the toolbar is laid out again around them.
    f.images->SetSize(40, 40);
    // The new layout is carried out while messages are processed, so the control is looked at only
    // after the queue has run empty. It is fetched from the link again because the layout may have
    // replaced it.
    EXPECT_TRUE(testsupport::PumpUntilIdle());
    ASSERT_NE(f.Control(), nullptr);
    EXPECT_EQ(f.Control()->GetHeight(), 40 + 6);
    const TRect item = f.Control()->GetItemRect();
    EXPECT_GE(item.bottom - item.top, 40 + 6);
}

TEST(ImageComboControl, ANewImageForTheChosenEntryRepaintsTheControls) {
    ToolbarImageCombo f;
    ASSERT_NE(f.Control(), nullptr);
    HWND bar = f.Window()->Handle();
    const TRect item = f.Control()->GetItemRect();
    // True when the bar has a pending update area reaching across the whole width of the item.
    // GetUpdateRect is asked not to erase and does not validate anything, so the question leaves
    // the area as it is.
    const auto invalidated = [&] {
        RECT update{};
        return GetUpdateRect(bar, &update, FALSE) && update.left <= item.left && update.right >= item.right;
    };
    // Paints whatever is still pending from showing the toolbar; an area left over would look like
    // a repaint caused by SetImageIndex.
    UpdateWindow(bar);
    ASSERT_FALSE(invalidated());
    // The entry that is not shown comes first on purpose. An update area stays until it is
    // painted, so after the repaint for entry 0 this check could no longer tell anything.
    f.combo->SetImageIndex(1, 2);  // not the chosen entry
    EXPECT_FALSE(invalidated());
    f.combo->SetImageIndex(0, 2);
    EXPECT_TRUE(invalidated());
    EXPECT_EQ(f.combo->GetImageIndex(0), 2);
}

// The "Select item" dialog: what it shows is checked and answered from
// inside its modal loop.
struct SelectDialogRun {
    bool shown = false;
    TRect list{}, ok{}, cancel{};
    int clientWidth = 0, clientHeight = 0;
    // -2 differs from every answer of the list box, which gives -1 when no row is selected, so a
    // value that was never filled in can be told apart.
    int startIndex = -2;
    std::wstring caption, okCaption, cancelCaption;
};

// The call is posted before the click because DirectClick returns only after the dialog has
// closed; the dialog's modal loop picks the call up. The answer must close the dialog, or the
// click does not come back. The call may use the locals by reference since this function is still
// waiting in DirectClick when it runs.
SelectDialogRun RunSelectDialog(TdxBarImageCombo* combo, const std::function<void(TForm*, TListBox*)>& answer) {
    SelectDialogRun run;
    PostCall([&] {
        TForm* form = combo->DialogForm();
        TListBox* list = combo->DialogListBox();
        // Without a dialog nothing is recorded and shown stays false, which the tests assert
        // before they use the rest.
        if (!form || !list) return;
        run.shown = IsWindowVisible(form->Handle()) != FALSE;
        run.caption = form->Caption();
        run.list = BoundsOf(list);
        if (TButton* ok = ButtonOf(form, L"OK")) run.ok = BoundsOf(ok);
        if (TButton* cancel = ButtonOf(form, L"Cancel")) run.cancel = BoundsOf(cancel);
        run.clientWidth = form->ClientWidth();
        run.clientHeight = form->ClientHeight();
        run.startIndex = list->ItemIndex();
        // Comes last, because the answer closes the dialog; everything the tests want to know has
        // been copied into run by then.
        answer(form, list);
    });
    combo->DirectClick();
    return run;
}

TEST(ImageComboDialog, IsLaidOutFromTheFontAndOpensOnTheChosenEntry) {
    ImageCombo f;
    f.combo->SetItemIndex(1);
    const SelectDialogRun run = RunSelectDialog(f.combo, [](TForm* form, TListBox*) {
        if (TButton* cancel = ButtonOf(form, L"Cancel")) SendMessageW(cancel->Handle(), BM_CLICK, 0, 0);
    });
    ASSERT_TRUE(run.shown);
    EXPECT_EQ(run.caption, L"Select item");
    EXPECT_EQ(run.startIndex, 1);
    // W, H and G from the manager's font, as the dialog measures them.
    HDC dc = GetDC(nullptr);
    const HGDIOBJ old = SelectObject(dc, f.manager->Font()->Handle());
    SIZE zero{};
    GetTextExtentPoint32W(dc, L"0", 1, &zero);
    // The former font is selected back before the DC is released, so that the manager's font does
    // not stay selected in it.
    SelectObject(dc, old);
    ReleaseDC(nullptr, dc);
    // For a "0" of 7 by 15 pixels this gives w = 84, h = 25 and g = 6, the division by 4 dropping
    // the rest. OK then spans rows 6 to 31 and Cancel 37 to 62, and the list must be at least 6 +
    // 50 = 56 high to reach down to the same row.
    const int w = 12 * zero.cx, h = MulDiv(zero.cy, 5, 3), g = h / 4;
    EXPECT_EQ(run.list.left, g);
    EXPECT_EQ(run.list.top, g);
    EXPECT_GE(run.list.bottom - run.list.top, g + 2 * h);
    EXPECT_TRUE(testsupport::SameRect(run.ok, TRect{run.clientWidth - g - w, g, run.clientWidth - g, g + h}));
    EXPECT_TRUE(testsupport::SameRect(
        run.cancel, TRect{run.clientWidth - g - w, 2 * g + h, run.clientWidth - g, 2 * g + 2 * h}));
    // The width is made of the list, one column of buttons and three gaps: left of the list,
    // between the list and the buttons, and right of the buttons.
    EXPECT_EQ(run.clientWidth, (run.list.right - run.list.left) + w + 3 * g);
    EXPECT_EQ(run.clientHeight, (run.list.bottom - run.list.top) + 2 * g);
    EXPECT_EQ(f.combo->ItemIndex(), 1);
    EXPECT_EQ(f.combo->DialogForm(), nullptr);
}

// Without a bar manager the dialog's rows are drawn all the same: the
// entries' texts, and their images when the combo has a list.
TEST(ImageComboDialog, WithoutABarManagerTheRowsAreDrawn) {
    const struct {
        const char* name;
        bool images;
    } cases[] = {{"with images", true}, {"text only", false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TObjectPtr<TForm> form{TCustomForm::Make<TForm>(nullptr)};
        auto* combo = new TdxBarImageCombo(form.get());
        std::unique_ptr<TImageList> images = SolidImages(16);
        for (const wchar_t* text : {L"one", L"two"}) combo->Items()->Add(text);
        combo->SetImageIndex(0, 1);
        combo->SetImageIndex(1, 2);
        if (c.images) combo->SetImages(images.get());
        ASSERT_EQ(combo->BarManager(), nullptr);
        bool shown = false;
        int green = 0, ink = 0;
        PostCall([&] {
            TForm* dialog = combo->DialogForm();
            TListBox* list = combo->DialogListBox();
            if (!dialog || !list) return;
            // The call may run before the list has been painted. Messages are processed until the
            // list is visible and has no update area left, so that the copy taken below holds
            // finished rows.
            shown = PumpUntil([&] {
                return IsWindowVisible(list->Handle()) && !GetUpdateRect(list->Handle(), nullptr, FALSE);
            });
            const int width = list->ClientWidth(), height = list->ClientHeight();
            testsupport::TDib dib(width, height);
            HDC dc = GetDC(list->Handle());
            BitBlt(dib.DC(), 0, 0, width, height, dc, 0, 0, SRCCOPY);
            ReleaseDC(list->Handle(), dc);
            // Pure green is the picture of the first entry, image 1; pixels with all three
            // channels below 100 are taken as text. The blue picture of the second entry falls
            // into neither group.
            for (int y = 0; y < height; ++y)
                for (int x = 0; x < width; ++x) {
                    const testsupport::TRgb p = dib.At(x, y);
                    if (p.r == 0 && p.g == 255 && p.b == 0) {
                        ++green;
                    } else if (p.r < 100 && p.g < 100 && p.b < 100) {
                        ++ink;
                    }
                }
            // Done even if the wait above failed, since DirectClick would otherwise not return and
            // the test would hang instead of failing.
            if (TButton* cancel = ButtonOf(dialog, L"Cancel")) SendMessageW(cancel->Handle(), BM_CLICK, 0, 0);
        });
        combo->DirectClick();
        ASSERT_TRUE(shown);
        EXPECT_GT(ink, 0) << "the entries' texts";
        if (c.images) {
            // One 16 by 16 picture gives 256 green pixels, so the image must have been drawn in
            // full.
            EXPECT_GE(green, 16 * 16) << "the first entry's image";
        }
        EXPECT_EQ(combo->DialogForm(), nullptr);
    }
}

TEST(ImageComboDialog, OkDoubleClickAndCancelEachSetOrKeepTheEntry) {
    const struct {
        const char* name;
        std::function<void(TForm*, TListBox*)> answer;
        int itemIndex;
    } cases[] = {
        {"row 2 and OK",
         [](TForm* form, TListBox* list) {
             // LB_SETCURSEL only moves the selection in the list box; the combo is to take it over
             // when OK closes the dialog, which the Cancel row checks from the other side.
             SendMessageW(list->Handle(), LB_SETCURSEL, 2, 0);
             if (TButton* ok = ButtonOf(form, L"OK")) SendMessageW(ok->Handle(), BM_CLICK, 0, 0);
         },
         2},
        {"row 2 and Cancel",
         [](TForm* form, TListBox* list) {
             SendMessageW(list->Handle(), LB_SETCURSEL, 2, 0);
             if (TButton* cancel = ButtonOf(form, L"Cancel")) SendMessageW(cancel->Handle(), BM_CLICK, 0, 0);
         },
         0},
        {"a double click on row 3",
         [](TForm*, TListBox* list) {
             // Aims at the middle of the row's height, in the client coordinates that mouse
             // messages carry. The four messages are the sequence Windows produces for a double
             // click: down, up, double click, up.
             const TRect row = list->ItemRect(3);
             const LPARAM at = MAKELPARAM(row.left + 5, (row.top + row.bottom) / 2);
             SendMessageW(list->Handle(), WM_LBUTTONDOWN, MK_LBUTTON, at);
             SendMessageW(list->Handle(), WM_LBUTTONUP, 0, at);
             SendMessageW(list->Handle(), WM_LBUTTONDBLCLK, MK_LBUTTON, at);
             SendMessageW(list->Handle(), WM_LBUTTONUP, 0, at);
         },
         3},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ImageCombo f;
        f.combo->SetItemIndex(0);
        // Counted before the dialog is made and compared after it has closed, so a dialog, list or
        // button window left alive is noticed however the dialog was ended.
        const int windows = testsupport::CountThreadWindows();
        const SelectDialogRun run = RunSelectDialog(f.combo, c.answer);
        ASSERT_TRUE(run.shown);
        EXPECT_EQ(f.combo->ItemIndex(), c.itemIndex);
        EXPECT_EQ(testsupport::CountThreadWindows(), windows);
    }
}

// ---------------------------------------------------------------------------
// The unit
// ---------------------------------------------------------------------------

TEST(ExtComboUnit, RegistersTheCombosWithTheirControlsAndLoadsTheMarks) {
    TdxBarItemList* list = dxBarItemList();
    EXPECT_EQ(list->FindControlClass(TdxBarColorCombo::StaticClass()), TdxBarColorComboControl::StaticClass());
    // The font-name combo has no control class of its own and is registered with the general combo
    // control, unlike its two neighbours here.
    EXPECT_EQ(list->FindControlClass(TdxBarFontNameCombo::StaticClass()), TdxBarComboControl::StaticClass());
    EXPECT_EQ(list->FindControlClass(TdxBarImageCombo::StaticClass()), TdxBarImageComboControl::StaticClass());
    const int color = list->IndexOf(TdxBarColorCombo::StaticClass());
    EXPECT_EQ(list->IndexOf(TdxBarFontNameCombo::StaticClass()), color + 1);
    // The date and tree-view combos stand between the font-name and image
    // combos.
    EXPECT_EQ(list->IndexOf(TdxBarImageCombo::StaticClass()), color + 4);
    ASSERT_NE(dxBarTrueTypeGlyph(), nullptr);
    ASSERT_NE(dxBarNonTrueTypeGlyph(), nullptr);
    EXPECT_EQ(dxBarTrueTypeGlyph()->Width(), 12);
    EXPECT_EQ(dxBarNonTrueTypeGlyph()->Height(), 12);
}

TEST(ExtComboUnit, TheEndFreesTheDialogsThatWereMadeAndTheMarks) {
    const struct {
        const char* name;
        bool useColorDialog;
    } cases[] = {{"after the colour dialog was used", true}, {"without any dialog used", false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.useColorDialog) {
            // The form, the combo and the script are gone at the end of this block, yet the shared
            // dialog stays. Freeing it is therefore up to the end of the unit, which the second
            // row runs with no dialog made since the last start.
            TObjectPtr<TForm> form{TCustomForm::Make<TForm>(nullptr)};
            auto* combo = new TdxBarColorCombo(form.get());
            // No answer is scripted, so the dialog counts as cancelled; the click is needed only
            // to have the shared dialog created.
            TDialogScript script;
            combo->DirectClick();
            ASSERT_NE(dxBarSharedColorDialog(), nullptr);
        }
        EXPECT_NO_THROW(FinishBarExtItemsUnit());
        EXPECT_EQ(dxBarSharedColorDialog(), nullptr);
        EXPECT_EQ(dxBarSharedFontDialog(), nullptr);
        EXPECT_EQ(dxBarTrueTypeGlyph(), nullptr);
        EXPECT_EQ(dxBarNonTrueTypeGlyph(), nullptr);
        EXPECT_EQ(dxBarItemList()->IndexOf(TdxBarColorCombo::StaticClass()), -1);
        // The unit is started again at once because the next row and the other tests need its
        // classes and marks. The checks in between are EXPECTs, so a failing one cannot leave the
        // test before this line.
        StartBarExtItemsUnit();
        EXPECT_NE(dxBarTrueTypeGlyph(), nullptr);
        // Starting the unit does not make the dialog; it comes into being at its first use.
        EXPECT_EQ(dxBarSharedColorDialog(), nullptr);
    }
}

// ---------------------------------------------------------------------------
// Resources
// ---------------------------------------------------------------------------

TEST(ExtComboResources, FiftyRoundsOfTheThreeCombosLeaveNoWindowOrGdiObject) {
    // Builds a toolbar with the three combos, opens and closes each list, and frees everything on
    // return. The result is the number of lists that really opened, so a round that skipped a
    // combo cannot pass as one without leaks.
    const auto round = [] {
        combotest::TToolbarForm f;
        auto images = SolidImages(16);
        auto* color = f.New<TdxBarColorCombo>();
        color->SetShowCustomColorButton(true);
        auto* font = f.New<TdxBarFontNameCombo>();
        auto* image = f.New<TdxBarImageCombo>();
        image->Items()->Add(L"one");
        image->SetImageIndex(0, 1);
        image->SetImages(images.get());
        const std::initializer_list<TdxBarItem*> items{color, font, image};
        for (TdxBarItem* item : items) f.bar->ItemLinks()->AddItem(item);
        f.bar->SetVisible(true);
        EXPECT_TRUE(testsupport::PumpUntilIdle());
        int opened = 0;
        for (TdxBarItem* item : items) {
            auto* control = dynamic_cast<TdxBarComboControl*>(item->GetLinks(0)->Control());
            // A combo without a control, or one that does not take the focus, is passed over; the
            // count then stays below 3 and the caller's ASSERT stops the test.
            if (!control || !f.Focus(control)) continue;
            control->SetDroppedDown(true);
            auto* combo = dynamic_cast<TdxBarCustomCombo*>(item);
            if (control->ListOpen() && IsWindowVisible(combo->ListBox()->Handle())) ++opened;
            // Painting is forced while the list is open, so that whatever the drawing creates has
            // come into existence and is part of what is counted afterwards.
            UpdateWindow(combo->ListBox()->Handle());
            UpdateWindow(f.Window()->Handle());
            control->SetDroppedDown(false);
            f.Window()->SelectItemControl(nullptr);
        }
        UpdateWindow(f.Window()->Handle());
        return opened;
    };
    // The first round is not measured: it may create objects that are shared and rightly stay. The
    // counts are taken after it, so each of the 50 further rounds has to give back what it took; a
    // single object lost per round would show up as 50.
    ASSERT_EQ(round(), 3);
    const int windows = testsupport::CountThreadWindows();
    const int handles = testsupport::LiveHandles();
    for (int i = 0; i < 50; ++i) ASSERT_EQ(round(), 3);
    EXPECT_EQ(testsupport::CountThreadWindows(), windows);
    EXPECT_EQ(testsupport::LiveHandles(), handles);
}

}  // namespace fontimagecombo_test
