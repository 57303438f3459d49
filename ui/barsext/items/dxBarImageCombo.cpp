/*
 * Shows an image beside or instead of the text of a combo entry, taken from an image list by an
 * index kept in the entry's object pointer. DrawItem and the measuring methods serve the drop-down
 * list and the rows of the select dialog alike, since GetListCanvas switches to the dialog's
 * canvas while that is open. A change link reports changes of the image list, which are passed on
 * to the controls of the item's links. When streamed, the indexes form a list of integers parallel
 * to the entries.
 */
#include "ui/barsext/items/dxBarExtCombos.h"

#include "platform/controls/forms.h"
#include "platform/controls/stdctrls.h"
#include "platform/graphics/imglist.h"
#include "platform/graphics/resources.h"
#include "platform/rtl/filer.h"
#include "platform/rtl/scopeguard.h"
#include "platform/rtl/stringlist.h"
#include "ui/bars/core/dxBarStoredValues.h"
#include "ui/bars/core/dxBarStrs.h"
#include "ui/bars/manager/model/dxBarItemLinks.h"
#include "ui/bars/manager/model/dxBarManager.h"
#include "ui/bars/manager/painter/dxBarPainter.h"
#include "ui/foundation/core/cxClasses.h"
#include "ui/foundation/graphics/cxCanvas.h"
#include "ui/foundation/graphics/cxGraphics.h"

#include <algorithm>
#include <cstdint>
#include <memory>

namespace {

// Shifted by one so that a null object means no image: -1 becomes nullptr and image 0 becomes 1.
// GetImageIndex takes the one off again.
TObject* ImageIndexObject(int imageIndex) {
    return reinterpret_cast<TObject*>(static_cast<std::intptr_t>(imageIndex) + 1);
}

}  // namespace

TdxBarImageCombo::TdxBarImageCombo(TComponent* owner)
    : TdxBarCustomCombo(owner), imagesChangeLink_(new TChangeLink()) {
    Glyph()->LoadFromResourceName(MainInstance(), L"DXBARIMAGECOMBO");
    SetShowEditor(false);
    imagesChangeLink_->OnChange = [this](TObject*) {
        if (!IsLoading()) ImagesChanged();
    };
}

TdxBarImageCombo::~TdxBarImageCombo() {
    // The list lets go of the link, which tells nobody any more.
    imagesChangeLink_->OnChange = nullptr;
    // The link has to leave the image list before it is deleted, or the list would keep a dangling
    // pointer.
    SetImageListRef(nullptr, images_, imagesChangeLink_, this);
    delete imagesChangeLink_;
}

void TdxBarImageCombo::SetImages(TCustomImageList* value) { SetImageListRef(value, images_, imagesChangeLink_, this); }

void TdxBarImageCombo::SetShowText(bool value) {
    if (value == showText_) return;
    showText_ = value;
    RepaintControls();
}

int TdxBarImageCombo::GetImageIndex(int index) const {
    return static_cast<int>(reinterpret_cast<std::intptr_t>(Items()->Objects(index))) - 1;
}

void TdxBarImageCombo::SetImageIndex(int index, int value) {
    Items()->SetObjects(index, ImageIndexObject(value));
    if (index == ItemIndex()) RepaintControls();
}

void TdxBarImageCombo::ImagesChanged() {
    for (int i = 0; i < GetLinkCount(); ++i)
        if (auto* control = dynamic_cast<TdxBarImageComboControl*>(GetLinks(i)->Control())) control->ImagesChanged();
}

void TdxBarImageCombo::Notification(TComponent* component, TOperation operation) {
    TdxBarCustomCombo::Notification(component, operation);
    // An image list that is being destroyed is let go of here, so that images_ is not left
    // pointing at it.
    if (operation == opRemove && component == images_) SetImages(nullptr);
}

TcxCanvas* TdxBarImageCombo::GetListCanvas() {
    return dialogCanvas_ ? dialogCanvas_ : TdxBarCustomCombo::GetListCanvas();
}

void TdxBarImageCombo::DrawItem(TdxBarPainter* painter, int index, TOwnerDrawState state, const TRect& rect) {
    if (OnDrawItem || !images_) {
        TdxBarCustomCombo::DrawItem(painter, index, state, rect);
        return;
    }
    TcxCanvas* canvas = GetListCanvas();
    canvas->FillRect(rect);
    const int imageWidth = images_->Width();
    const int imageHeight = images_->Height();
    TRect imageR{};
    imageR.top = rect.top + (rect.bottom - rect.top - imageHeight) / 2;
    imageR.bottom = imageR.top + imageHeight;
    // Without text the image is centred: 16 pixels in a row 100 wide start at 42. With text it
    // stands one pixel from the left edge.
    imageR.left = showText_ ? rect.left + 1 : rect.left + (rect.right - rect.left - imageWidth) / 2;
    imageR.right = imageR.left + imageWidth;
    // An index outside the entries counts as having no image, which also keeps GetImageIndex from
    // reading past the list.
    const int imageIndex = index >= 0 && index < Items()->Count() ? GetImageIndex(index) : -1;
    if (index >= 0 && imageIndex >= 0 && imageIndex < images_->Count()) {
        images_->Draw(canvas->NativeCanvas(), imageR.left, imageR.top, imageIndex, true);
    } else if (!GetFocusedItemLink()) {
        // Without an image and an editor to line up with, the text starts
        // at the left.
        imageR.right = imageR.left;
    }
    if (showText_) {
        const std::wstring text =
            index >= 0 && index < Items()->Count() ? Items()->Strings(index) : std::wstring(GetText());
        const int textHeight = canvas->GetTextHeight(L"0");
        canvas->NativeCanvas()->TextOut(imageR.right + 2, rect.top + (rect.bottom - rect.top - textHeight) / 2,
                                        text);
    }
    dxBarDrawEntryFocus(canvas, state, rect);
}

void TdxBarImageCombo::MeasureItemHeight(int index, int& height) {
    TdxBarCustomCombo::MeasureItemHeight(index, height);
    // Leaves two spare pixels around the image, so one 16 high asks for at least 18. With an
    // OnMeasureItem handler the image has no say.
    if (!OnMeasureItem && images_) height = std::max(height, images_->Height() + 2);
}

void TdxBarImageCombo::MeasureItemWidth(int index, int& width) {
    TdxBarCustomCombo::MeasureItemWidth(index, width);
    if (!images_) return;
    // Replaces the inherited width instead of adding to it: a text of 40 and an image of 16 give
    // 58, the image alone 18.
    width = (showText_ ? GetListCanvas()->GetTextWidth(Items()->Strings(index)) : 0) + images_->Width() + 2;
}

void TdxBarImageCombo::Click() {
    if (dxBarExtComboClickMayChoose(this, [this] { TdxBarCustomCombo::Click(); })) ShowSelectDialog();
}

void TdxBarImageCombo::ShowSelectDialog() {
    TdxBarSelectDialogMetrics metrics;
    // Declared before the canvas wrapper and the painter, the form is destroyed after them, and
    // the list it owns goes with it.
    TObjectPtr<TForm> form{dxBarMakeSelectDialogForm(BarManager(), bsDialog, metrics)};
    const int buttonWidth = metrics.ButtonWidth;
    const int buttonHeight = metrics.ButtonHeight;
    const int gap = metrics.Gap;

    auto* list = new TListBox(form.get());
    list->SetParent(form.get());
    list->SetStyle(lbOwnerDrawVariable);
    const std::unique_ptr<TcxCanvas> listCanvas = std::make_unique<TcxCanvas>(list->Canvas());
    // The rows are drawn through DrawItem also without a bar manager: then
    // with a painter of the base class, held while the dialog shows.
    TObjectPtr<TObject> ownPainter;
    TdxBarPainter* painter = BarManager() ? BarManager()->DefaultPainter() : nullptr;
    if (!painter) {
        ownPainter.reset(TdxBarPainter::StaticClass()->Create());
        painter = static_cast<TdxBarPainter*>(ownPainter.get());
    }
    list->OnDrawItem = [this, painter](TWinControl*, int index, TRect rect, TOwnerDrawState state) {
        DrawItem(painter, index, state, rect);
    };
    list->OnMeasureItem = [this](TWinControl*, int index, int& height) { MeasureItemHeight(index, height); };
    list->OnDblClick = [&form](TObject*) { form->SetModalResult(mrOk); };

    dialogForm_ = form.get();
    dialogList_ = list;
    // From here GetListCanvas returns this canvas, so DrawItem paints into the dialog's list.
    dialogCanvas_ = listCanvas.get();
    const TScopeGuard forget([this] {
        dialogForm_ = nullptr;
        dialogList_ = nullptr;
        dialogCanvas_ = nullptr;
    });
    list->Canvas()->SetFont(list->Font());
    // A list box with variable row heights asks for each height as the row is added, so the
    // handlers must be in place before the handle and the entries are made.
    list->HandleNeeded();
    list->Items()->Assign(Items());

    int rowHeight = 0;
    // The first entry stands for all rows; with no entries the height stays 0 and the minimum
    // below decides.
    if (Items()->Count() > 0) MeasureItemHeight(0, rowHeight);
    const int rows = std::min(Items()->Count(), DropDownCount());
    const int borderWidth = list->Width() - list->ClientWidth();
    const int borderHeight = list->Height() - list->ClientHeight();
    const int listWidth = GetDropDownWidth() - 4 + borderWidth;
    // At least as tall as two buttons and a gap: with a gap of 8 and buttons of 25, two rows of 18
    // and a border of 4 give only 40, so 58 is taken.
    const int listHeight = std::max(rows * rowHeight + borderHeight, gap + 2 * buttonHeight);
    list->SetBounds(gap, gap, listWidth, listHeight);
    // Three gaps: left of the list, between list and buttons, and right of the buttons. A list of
    // 150, buttons of 75 and gaps of 8 give 249, which puts the buttons at 166.
    form->SetClientWidth(listWidth + buttonWidth + 3 * gap);
    form->SetClientHeight(listHeight + 2 * gap);
    const int buttonLeft = form->ClientWidth() - gap - buttonWidth;

    TButton* ok = nullptr;
    TButton* cancel = nullptr;
    dxBarAddSelectDialogButtons(form.get(), buttonLeft, metrics, ok, cancel);
    form->SetCaption(GetResString(dxSBAR_IMAGEDIALOGCAPTION));

    // The dialog starts on the chosen entry, and only OK writes a selection back.
    list->SetItemIndex(ItemIndex());
    const TcxObjectLife alive(this);
    if (form->ShowModal() == mrOk && alive.Alive()) SetItemIndex(list->ItemIndex());
}

// Its entries are its own: stored with the chosen one, before the images
// of the entries ("ImageIndexes") are read.
void TdxBarImageCombo::DefinePublishedProperties(TFiler& filer) {
    TdxBarCustomCombo::DefinePublishedProperties(filer);
    dxbarstored::DefineReference<TCustomImageList>(filer, L"Images", images_,
                                                   [this](TCustomImageList* v) { SetImages(v); });
    DefineItems(filer);
    DefineItemIndex(filer);
    filer.DefineProperty(
        L"ShowText", [this](TReader& r) { SetShowText(r.ReadBoolean()); },
        [this](TWriter& w) { w.WriteBoolean(showText_); }, !showText_);
}

void TdxBarImageCombo::DefineProperties(TFiler& filer) {
    TdxBarCustomCombo::DefineProperties(filer);
    filer.DefineProperty(
        L"ImageIndexes",
        [this](TReader& r) {
            r.ReadListBegin();
            // Values beyond the entries are passed over.
            for (int i = 0; !r.EndOfList(); ++i) {
                const int value = r.ReadInteger();
                if (i < Items()->Count()) SetImageIndex(i, value);
            }
            r.ReadListEnd();
        },
        [this](TWriter& w) {
            w.WriteListBegin();
            // One number per entry in their order, with -1 for an entry without an image, so that
            // the positions still match when read.
            for (int i = 0; i < Items()->Count(); ++i) w.WriteInteger(GetImageIndex(i));
            w.WriteListEnd();
        },
        true);
}

// ---------------------------------------------------------------------------
// TdxBarImageComboControl
// ---------------------------------------------------------------------------

int TdxBarImageComboControl::GetHeight() {
    int height = TdxBarComboControl::GetHeight();
    auto* combo = dynamic_cast<TdxBarImageCombo*>(GetItem());
    // A rotated control keeps the inherited height; otherwise an image 16 high makes the control
    // at least 22.
    if (!IsRotated() && combo && combo->Images()) height = std::max(height, combo->Images()->Height() + 6);
    return height;
}
