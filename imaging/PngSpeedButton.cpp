/*
 * Keeps a PNG picture beside the inherited glyph and paints it over the layout that the inherited
 * button makes around a blank bitmap of equal size. Whatever changes the picture has to rebuild
 * that placeholder too, as the setter, an action's image and the end of loading do here.
 * imageFromAction_ decides whether a later action change may replace a picture that is not empty,
 * and whether the picture is stored.
 */
#include "imaging/PngSpeedButton.h"

#include "imaging/PngButtonFunctions.h"
#include "platform/controls/actnlist.h"
#include "platform/rtl/filer.h"

TPngSpeedButton::TPngSpeedButton(TComponent* owner)
    : TSpeedButton(owner), pngImage_(std::make_unique<TPNGObject>()) {}

TPngSpeedButton::~TPngSpeedButton() = default;

void TPngSpeedButton::SetPngImage(TPNGObject* value) {
    if (value)
        pngImage_->Assign(value);
    else
        pngImage_ = std::make_unique<TPNGObject>();
    if (pngImage_->HasHeaderChunk()) {
        std::uint8_t colourType = pngImage_->HeaderChunk().ColorType;
        // Colour types 2, 3 and 6 are RGB, indexed and RGB with alpha; greyscale pictures (0 and
        // 4) keep their gAMA chunk.
        if (colourType == 2 || colourType == 3 || colourType == 6)
            if (const TChunk* gamma = pngImage_->ChunkList.FindChunkOfClass(TChunkgAMA::Class))
                pngImage_->DeleteChunk(gamma);
    }
    imageFromAction_ = false;
    BuildPlaceholderGlyph();
    Invalidate();
}

void TPngSpeedButton::SetPngOptions(TPngOptions value) {
    if (value == pngOptions_) return;
    pngOptions_ = value;
    BuildPlaceholderGlyph();
    Invalidate();
}

void TPngSpeedButton::BuildPlaceholderGlyph() {
    const int width = pngImage_->Empty() ? 0 : pngImage_->Width();
    const int height = pngImage_->Empty() ? 0 : pngImage_->Height();
    TBitmap placeholder(width, height);
    if (width > 0 && height > 0) {
        placeholder.Canvas()->Brush()->SetColor(clBtnFace);
        placeholder.Canvas()->FillRect(Rect(0, 0, width, height));
    }
    SetGlyph(&placeholder);
    // The whole width is one picture: a 32 x 16 placeholder is not two 16 x 16 state glyphs.
    SetNumGlyphs(1);
}

void TPngSpeedButton::Paint() {
    TSpeedButton::Paint();
    if (pngImage_->Empty()) return;
    TPoint textPos{0, 0}, glyphPos{0, 0};
    LayoutPngGlyph(Canvas(), pngImage_.get(), ClientRect(), DrawTextBiDiModeFlags(0), textPos, glyphPos, Spacing(),
                   Margin(), Layout(), Caption(), Down(), State() == bsDown);
    TRect where = Rect(glyphPos.x, glyphPos.y, glyphPos.x + pngImage_->Width(), glyphPos.y + pngImage_->Height());
    DrawPngWithOptions(pngImage_.get(), Canvas(), where, Enabled() ? 0 : pngOptions_);
}

void TPngSpeedButton::ActionChange(TObject* sender, bool checkDefaults) {
    TSpeedButton::ActionChange(sender, checkDefaults);
    auto* action = dynamic_cast<TCustomAction*>(sender);
    if (!action || !(pngImage_->Empty() || imageFromAction_)) return;
    TCustomActionList* list = action->ActionList();
    TCustomImageList* images = list ? list->Images() : nullptr;
    if (!images || action->ImageIndex() < 0 || action->ImageIndex() >= images->Count()) return;
    // Written straight into the picture, not through SetPngImage, which would clear
    // imageFromAction_ and so shut out later action images.
    PngFromImageListEntry(pngImage_.get(), images, action->ImageIndex());
    BuildPlaceholderGlyph();
    imageFromAction_ = true;
}

void TPngSpeedButton::Loaded() {
    TSpeedButton::Loaded();
    // Stored picture data is read into pngImage_ directly, without SetPngImage, so the placeholder
    // has to be made here.
    BuildPlaceholderGlyph();
}

void TPngSpeedButton::DefinePublishedProperties(TFiler& filer) {
    TSpeedButton::DefinePublishedProperties(filer);
    if (!imageFromAction_) filer.DefineObjectProperty(L"PngImage", pngImage_.get());
    filer.DefineProperty(
        L"PngOptions", [this](TReader& r) { SetPngOptions(ReadPngOptions(r)); },
        [this](TWriter& w) { WritePngOptions(w, pngOptions_); }, pngOptions_ != DefaultPngOptions);
}
