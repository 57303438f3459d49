// The list combos of the extended bar items, each with a chooser that opens
// when the item itself is clicked (no OnClick handler, not ReadOnly):
//
// TdxBarColorCombo lists the sixteen basic colours, optionally after an
// automatic colour, each with a sample of the colour before its name; a
// colour in no entry shows as "(custom)". Its control
// (TdxBarColorComboControl) may show a custom-colour button, the painter's
// ellipsis button, which opens the system colour dialog with the colour
// being shown. The item's own chooser is the same colour dialog.
//
// TdxBarFontNameCombo lists the installed font families, a mark before the
// TrueType ones, completes what is typed into its editor and opens the
// system font dialog. Its links use the plain list combo control.
//
// TdxBarImageCombo shows an image of an image list before each entry (the
// entry's object is its image index plus 1) and opens a small "Select item"
// dialog. Its control (TdxBarImageComboControl) is tall enough for the
// images.
//
// The colour and font dialogs are shared by all combos, made on first use
// and freed with the font-type marks when the unit ends
// (FreeBarExtComboShared). Window thread only.
#pragma once

#include "ui/bars/manager/model/dxBarEdits.h"
#include "ui/bars/manager/windows/dxBarEditControls.h"
#include "ui/foundation/core/cxClasses.h"
#include "ui/foundation/core/dxCore.h"

#include <string>

class TBitmap;
class TButton;
class TChangeLink;
class TColorDialog;
class TCustomImageList;
class TFontDialog;
class TForm;
class TListBox;

// ---------------------------------------------------------------------------
// Shared objects
// ---------------------------------------------------------------------------

// The marks drawn before TrueType and other font names; nil before the unit
// starts (LoadBarExtComboGlyphs) and after it ends.
TBitmap* dxBarTrueTypeGlyph();
TBitmap* dxBarNonTrueTypeGlyph();
// The shared dialogs; nil until a combo first opens one.
TColorDialog* dxBarSharedColorDialog();
TFontDialog* dxBarSharedFontDialog();
// The shared dialogs, made without owner when they do not exist yet.
TColorDialog* dxBarMakeSharedColorDialog();
TFontDialog* dxBarMakeSharedFontDialog();

// Loads the two font-type marks from the program's resources.
void LoadBarExtComboGlyphs();
// Frees the shared font dialog, the shared colour dialog and the two marks,
// each only when it exists, and sets them back to nil.
void FreeBarExtComboShared();

// What the combos' entry drawing and clicks share: the focus rectangle over
// a focused entry; and the item's click (inherited) followed by whether the
// combo's own chooser may open (the combo survived, has no OnClick handler
// and is not ReadOnly).
void dxBarDrawEntryFocus(TcxCanvas* canvas, TOwnerDrawState state, const TRect& rect);
template <class Click>
bool dxBarExtComboClickMayChoose(TCustomdxBarCombo* combo, Click inheritedClick) {
    const TcxObjectLife alive(combo);
    inheritedClick();
    return alive.Alive() && !combo->OnClick() && !combo->ReadOnly();
}

// The "Select item" dialogs of the image and tree-view combos: a form with
// the manager's font (when there is a manager) centred on the screen, and
// its measures taken from that font: buttons 12 widths of "0" wide and 5/3
// of its height high, a gap of a quarter button height.
struct TdxBarSelectDialogMetrics {
    int ButtonWidth = 0;
    int ButtonHeight = 0;
    int Gap = 0;
};
TForm* dxBarMakeSelectDialogForm(TdxBarManager* manager, TFormBorderStyle borderStyle,
                                 TdxBarSelectDialogMetrics& metrics);
// "OK" (default, result OK) at (left, gap) and "Cancel" (cancel, result
// Cancel) a gap below it.
void dxBarAddSelectDialogButtons(TForm* form, int left, const TdxBarSelectDialogMetrics& metrics, TButton*& ok,
                                 TButton*& cancel);

// ---------------------------------------------------------------------------
// TdxBarColorCombo
// ---------------------------------------------------------------------------

// The colours of the table, after the automatic entry.
inline constexpr int dxBarColorComboColorCount = 16;

class TdxBarColorCombo : public TdxBarCustomCombo, public IdxResourceStringsListener {
    AE_CLASS(TdxBarColorCombo, TdxBarCustomCombo)
public:
    // The sixteen colours with black chosen, DropDownCount 16, no editor;
    // listens to the resource strings.
    explicit TdxBarColorCombo(TComponent* owner);
    ~TdxBarColorCombo() override;

    bool QueryInterface(const TGUID& iid, void*& obj) override;
    int _AddRef() override { return -1; }
    int _Release() override { return -1; }
    bool GetInterface(const TGUID& iid, void*& obj) override;

    // --- Properties ---
    TColor AutoColor() const { return autoColor_; }
    void SetAutoColor(TColor value);
    const std::wstring& AutoColorText() const { return autoColorText_; }
    void SetAutoColorText(const std::wstring& value);
    TColor Color() const { return color_; }
    void SetColor(TColor value);
    const std::wstring& CustomColorText() const { return customColorText_; }
    void SetCustomColorText(const std::wstring& value);
    bool ShowAutoColor() const { return showAutoColor_; }
    void SetShowAutoColor(bool value);
    bool ShowCustomColorButton() const { return showCustomColorButton_; }
    void SetShowCustomColorButton(bool value);

    // The texts differ from their resource defaults (and are stored).
    bool IsAutoColorTextAssigned() const { return autoColorTextAssigned_; }
    bool IsCustomColorTextAssigned() const { return customColorTextAssigned_; }

    // Items: the automatic entry (with ShowAutoColor), then the sixteen
    // names.
    void FillColorNames();
    // Entry index's colour: AutoColor for the automatic entry, a table
    // colour, else (-1 included) Color.
    TColor GetColorByIndex(int index) const;
    // The automatic entry when it shows and color is AutoColor exactly; else
    // the first entry of the same RGB value; else -1.
    int GetIndexByColor(TColor color) const;
    // The colour of the entry being shown (GetCurItemIndex).
    TColor GetCurColor();
    // Unassigned texts take their resource defaults again and the names are
    // rebuilt, ItemIndex kept and no change event fired.
    void RefreshTexts();
    void RefreshColorNames();

    // The custom-colour button hands the colour being shown to the next
    // click's dialog.
    void SetExchangeColor(TColor color);

    // --- The list combo ---
    void Change() override;
    // Algorithm of the colour entry: a 30-pixel sample, then the name.
    void DrawItem(TdxBarPainter* painter, int index, TOwnerDrawState state, const TRect& rect) override;
    void MeasureItemHeight(int index, int& height) override;
    void MeasureItemWidth(int index, int& width) override;
    // The item's click, then the shared colour dialog.
    void Click() override;
    void DefinePublishedProperties(TFiler& filer) override;

    // IdxResourceStringsListener
    void TranslationChanged() override { RefreshTexts(); }

protected:
    bool IsDropDownCountStored() override;
    bool IsShowEditorStored() override { return ShowEditor(); }

private:
    int DefaultDropDownCount() const { return dxBarColorComboColorCount + (showAutoColor_ ? 1 : 0); }
    // Selects the entry of Color without letting the change event set Color.
    void SelectColorEntry();

    TColor autoColor_;
    std::wstring autoColorText_;
    TColor color_ = 0;
    std::wstring customColorText_;
    TColor exchangeColor_ = 0;
    bool hasExchangeColor_ = false;
    bool autoColorTextAssigned_ = false;
    bool customColorTextAssigned_ = false;
    bool settingColor_ = false;
    bool showAutoColor_ = false;
    bool showCustomColorButton_ = false;
    bool inRefreshColorNames_ = false;
};

class TdxBarColorComboControl : public TdxBarComboControl {
    AE_CLASS(TdxBarColorComboControl, TdxBarComboControl)
    AE_CONSTRUCTORS(TdxBarColorComboControl, TConstructorArgs<TdxBarItemLink*>)
public:
    // The custom-colour button's part.
    static constexpr int ColorButtonPart = 4;

    explicit TdxBarColorComboControl(TdxBarItemLink* link) : TdxBarComboControl(link) {}

    TdxBarColorCombo* ColorCombo() const;

    int GetPartCount() override { return TdxBarComboControl::GetPartCount() + 1; }
    TClass GetDrawParamsClass() override;
    void CalcDrawParams(bool full) override;
    void CalcParts() override;
    void AdjustEditRect(TRect& r) override;
    bool CalcDrawSelected() override;
    // The combo's parts, then the button in its erased margin frame.
    void DrawEditParts() override;
    void ValueChanged() override;
    // A press on the button, or Ctrl+Enter, runs the item's click with the
    // colour being shown.
    void WndProc(TMessage& message) override;

private:
    void CustomColorButtonClick();
};

// ---------------------------------------------------------------------------
// TdxBarFontNameCombo
// ---------------------------------------------------------------------------

class TdxBarFontNameCombo : public TdxBarCustomCombo {
    AE_CLASS(TdxBarFontNameCombo, TdxBarCustomCombo)
public:
    // DropDownCount 12, sorted, 160 wide, no editor; the installed families
    // listed.
    explicit TdxBarFontNameCombo(TComponent* owner);

    // The font families of the default printer (when one is installed and
    // its device context can be had) or else of the screen, each once, with
    // its TrueType flag as the entry's object.
    void FillFontNames();
    // The entry's face is a TrueType one.
    bool IsTrueTypeEntry(int index) const;

    // The font-type mark, then the name.
    void DrawItem(TdxBarPainter* painter, int index, TOwnerDrawState state, const TRect& rect) override;
    void MeasureItemWidth(int index, int& width) override;
    // While an editor of the item is active a value completes to the entry
    // with the longest matching prefix; an unknown non-empty value is
    // refused.
    void SetText(const std::wstring& value) override;
    // The item's click, then the shared font dialog.
    void Click() override;

protected:
    bool IsDropDownCountStored() override { return DropDownCount() != 12; }
    bool IsShowEditorStored() override { return ShowEditor(); }
    bool IsWidthStored() override { return Width() != 160; }
};

// ---------------------------------------------------------------------------
// TdxBarImageCombo
// ---------------------------------------------------------------------------

class TdxBarImageCombo : public TdxBarCustomCombo {
    AE_CLASS(TdxBarImageCombo, TdxBarCustomCombo)
public:
    explicit TdxBarImageCombo(TComponent* owner);
    ~TdxBarImageCombo() override;

    TCustomImageList* Images() const { return images_; }
    void SetImages(TCustomImageList* value);
    bool ShowText() const { return showText_; }
    void SetShowText(bool value);

    // Entry index's image: its object minus 1 (-1 for an entry added without
    // one).
    int GetImageIndex(int index) const;
    void SetImageIndex(int index, int value);

    // The image list changed: every link's image combo control rebuilds its
    // bar.
    virtual void ImagesChanged();

    // The dialog's list box while the "Select item" dialog shows; nil else.
    TListBox* DialogListBox() const { return dialogList_; }
    // The "Select item" dialog's form while it shows; nil else.
    TForm* DialogForm() const { return dialogForm_; }

    void DrawItem(TdxBarPainter* painter, int index, TOwnerDrawState state, const TRect& rect) override;
    TcxCanvas* GetListCanvas() override;
    void MeasureItemHeight(int index, int& height) override;
    void MeasureItemWidth(int index, int& width) override;
    // The item's click, then the "Select item" dialog.
    void Click() override;
    void Notification(TComponent* component, TOperation operation) override;
    void DefinePublishedProperties(TFiler& filer) override;
    void DefineProperties(TFiler& filer) override;

protected:
    bool IsShowEditorStored() override { return ShowEditor(); }

private:
    void ShowSelectDialog();

    TCustomImageList* images_ = nullptr;
    TChangeLink* imagesChangeLink_;
    bool showText_ = true;
    TForm* dialogForm_ = nullptr;
    TListBox* dialogList_ = nullptr;
    TcxCanvas* dialogCanvas_ = nullptr;
};

class TdxBarImageComboControl : public TdxBarComboControl {
    AE_CLASS(TdxBarImageComboControl, TdxBarComboControl)
    AE_CONSTRUCTORS(TdxBarImageComboControl, TConstructorArgs<TdxBarItemLink*>)
public:
    explicit TdxBarImageComboControl(TdxBarItemLink* link) : TdxBarComboControl(link) {}

    // The parent bar is laid out again.
    virtual void ImagesChanged() { RebuildBar(); }
    // The edit height; unless the text is rotated, at least the images'
    // height + 6.
    int GetHeight() override;
};
