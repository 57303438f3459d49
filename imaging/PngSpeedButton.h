// TPngSpeedButton: a speed button whose glyph is a PNG picture with alpha.
//
// The inherited Glyph holds only a placeholder of the picture's size (filled
// with the button face, so it draws nothing), around which the inherited
// painting lays out the caption; the picture itself is drawn over it by the
// PNG glyph layout, faded by PngOptions while the button is disabled.
//
// Bound to an action of a list with images, a button without a picture of
// its own shows the action's image; such a picture is not stored.
//
// Stored form: "PngImage.Data" (the PNG file's bytes, only while the
// picture is the button's own) and PngOptions.
//
// Window thread only.
#pragma once

#include "imaging/PngFunctions.h"
#include "platform/controls/buttons.h"

#include <memory>

class TPngSpeedButton : public TSpeedButton {
    AE_CLASS(TPngSpeedButton, TSpeedButton)
public:
    explicit TPngSpeedButton(TComponent* owner);
    ~TPngSpeedButton() override;

    // The picture (never nullptr; empty: no glyph).
    TPNGObject* PngImage() const { return pngImage_.get(); }
    // A copy of value becomes the button's own picture (nullptr: an empty
    // one). RGB and indexed pictures, with or without alpha, lose their gAMA
    // chunk, so that they show the colours they store. Repaints.
    void SetPngImage(TPNGObject* value);
    TPngOptions PngOptions() const { return pngOptions_; }
    void SetPngOptions(TPngOptions value);
    // Whether the picture was taken from the linked action's image list.
    bool ImageFromAction() const { return imageFromAction_; }

    void DefinePublishedProperties(TFiler& filer) override;

protected:
    void Paint() override;
    void ActionChange(TObject* sender, bool checkDefaults) override;
    void Loaded() override;

private:
    void BuildPlaceholderGlyph();

    std::unique_ptr<TPNGObject> pngImage_;
    TPngOptions pngOptions_ = DefaultPngOptions;
    bool imageFromAction_ = false;
};
