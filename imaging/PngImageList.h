// TPngImageList: an image list whose pictures are PNG images with alpha.
//
// The PNG pictures (PngImages) are the list's data. The list draws them
// itself (with alpha, and with PngOptions' effects when disabled), and keeps
// the system list (Handle) as icons made from them for the controls that
// draw through the handle: alpha icons where the common controls are of
// version 6 or later, masked icons composed over each item's Background
// before that. Every change of an item rebuilds the whole handle; lists are
// small.
//
// The editing operations of TCustomImageList are overridden, so a caller
// holding the list as a TCustomImageList edits the PNG pictures. Index
// rules differ from the plain list's: an index outside the list, or a
// missing image, changes nothing and raises nothing.
//
// Stored form: the plain list's properties, EnabledImages, PngOptions, then
// PngImages (each item's picture as "PngImage.Data", the PNG file's bytes);
// the plain list's "Bitmap" is written empty and ignored when read. While
// loading, the settings do not touch the handle: reading PngImages makes
// it, once.
//
// Window thread only.
#pragma once

#include "imaging/PngFunctions.h"
#include "platform/graphics/gdiholders.h"

#include <memory>
#include <string>

class TPngImageList;

// One picture of a PNG image list.
class TPngImageCollectionItem : public TCollectionItem {
    AE_CLASS(TPngImageCollectionItem, TCollectionItem)
public:
    // An item with a new empty picture, named "PngImage<index>".
    explicit TPngImageCollectionItem(TCollection* collection);
    // With unset, the item has no picture until SetOwnedPngImage gives it
    // one (the list's editing operations make it first).
    TPngImageCollectionItem(TCollection* collection, bool unset);
    ~TPngImageCollectionItem() override;

    // The picture; nullptr only for an unset item.
    TPNGObject* PngImage() const { return pngImage_.get(); }
    // Copies value into the picture and reports the item changed.
    void SetPngImage(TPNGObject* value);
    // Takes value as the picture in place of the old one, reporting nothing.
    void SetOwnedPngImage(std::unique_ptr<TPNGObject> value) { pngImage_ = std::move(value); }
    const std::wstring& Name() const { return name_; }
    void SetName(const std::wstring& value) { name_ = value; }
    // The colour the picture is composed over for masked icons.
    TColor Background() const { return background_; }
    void SetBackground(TColor value);

    // Name, or the class name when it is empty.
    std::wstring GetDisplayName() override;
    // From another item: its picture, background and name.
    void Assign(TPersistent* source) override;
    void DefinePublishedProperties(TFiler& filer) override;

private:
    std::unique_ptr<TPNGObject> pngImage_;
    std::wstring name_;
    TColor background_ = clBtnFace;
};

// The pictures of a PNG image list, in image-index order.
class TPngImageCollectionItems : public TOwnedCollectionOf<TPngImageCollectionItem, TPersistent> {
    AE_CLASS(TPngImageCollectionItems, TOwnedCollection)
public:
    explicit TPngImageCollectionItems(TPersistent* owner) : TOwnedCollectionOf(owner) {}

    // The item at index; nullptr outside 0 .. Count - 1.
    TPngImageCollectionItem* GetItem(int index) const;
    // A new item at the end (unset: without a picture).
    TPngImageCollectionItem* AddItem(bool unset);
    // A new item moved to index (0 .. Count).
    TPngImageCollectionItem* InsertItem(int index, bool unset);

protected:
    // After any change outside an update bracket: the owning list rebuilds
    // its handle.
    void Update(TCollectionItem* item) override;
};

class TPngImageList : public TImageList {
    AE_CLASS(TPngImageList, TImageList)
public:
    explicit TPngImageList(TComponent* owner);
    ~TPngImageList() override;

    // --- Properties ---------------------------------------------------------------
    TPngImageCollectionItems* PngImages() const { return pngImages_.get(); }
    // Copies value's items into PngImages and signals a change.
    virtual void SetPngImages(TPngImageCollectionItems* value);
    // False: the icons of the handle are the disabled pictures. A change
    // remakes the icons (not while loading), as one of PngOptions does.
    bool EnabledImages() const { return enabledImages_; }
    virtual void SetEnabledImages(bool value);
    // The effects of disabled drawing and of disabled icons.
    TPngOptions PngOptions() const { return pngOptions_; }
    void SetPngOptions(TPngOptions value);
    // A new size empties the list.
    void SetWidth(int value) override;
    void SetHeight(int value) override;

    // --- The handle -------------------------------------------------------------------
    // Makes a new handle of 32-bit icons from every item with a picture
    // (items without one are skipped); nothing while an edit runs.
    virtual void RebuildIcons();

    // --- Editing (see the header comment for the index rules) --------------------------
    // Bitmap and mask: the mask's red component is each pixel's alpha.
    int Add(TBitmap* image, TBitmap* mask) override;
    int AddIcon(TIcon* icon) override;
    // Entry index of source (a copy of the picture from a PNG image list).
    int AddImage(TCustomImageList* source, int index) override;
    void AddImages(TCustomImageList* source) override;
    // The pixels of maskColor get alpha 0.
    int AddMasked(TBitmap* image, TColor maskColor) override;
    void Clear() override;
    void Delete(int index) override;
    void Insert(int index, TBitmap* image, TBitmap* mask) override;
    void InsertIcon(int index, TIcon* icon) override;
    void InsertMasked(int index, TBitmap* image, TColor maskColor) override;
    void Move(int curIndex, int newIndex) override;
    void Replace(int index, TBitmap* image, TBitmap* mask) override;
    void ReplaceIcon(int index, TIcon* icon) override;
    void ReplaceMasked(int index, TBitmap* newImage, TColor maskColor) override;

    // From another PNG image list: its properties, pictures and
    // EnabledImages (not its PngOptions); any other list as the plain list.
    // (A PNG image list assigned to another one goes through this too.)
    void Assign(TPersistent* source) override;
    void DefinePublishedProperties(TFiler& filer) override;

protected:
    // Draws the item's picture itself (not the handle's icon), with
    // PngOptions when disabled; nothing for a missing item.
    void DoDraw(int index, TCanvas* canvas, int x, int y, UINT style, bool enabled) override;
    // The stored "Bitmap" carries nothing.
    void ReadData(TStream* stream) override;
    void WriteData(TStream* stream) override;

private:
    void LockRebuild() { ++rebuildLock_; }
    // Ends an edit; with rebuild, the outermost end rebuilds the handle.
    void UnlockRebuild(bool rebuild);
    // Runs edit between LockRebuild and UnlockRebuild(rebuild), also when
    // it raises.
    template <class Edit>
    auto Edited(bool rebuild, Edit edit);
    // The icon of png appended to the handle.
    void AppendIcon(TPNGObject* png, TColor background);
    // The handle's icons with png's icon put in at index.
    void InsertIconAt(int index, TPNGObject* png, TColor background);
    // A new item at the end with picture, its icon appended.
    int AddPicture(std::unique_ptr<TPNGObject> picture);
    void InsertPicture(int index, std::unique_ptr<TPNGObject> picture);
    void ReplacePicture(int index, std::unique_ptr<TPNGObject> picture);

    std::unique_ptr<TPngImageCollectionItems> pngImages_;
    bool enabledImages_ = true;
    TPngOptions pngOptions_ = DefaultPngOptions;
    int rebuildLock_ = 0;
};

// --- Icons of PNG pictures, held for the caller ---------------------------------------

// PngToAlphaIcon from common controls 6.0 on (ComCtlVersion() of the
// system-facts seam), PngToMaskedIcon before. nullptr for an empty picture.
TIconHandle PngToIcon(TPNGObject* png, TColor background);
// A 32-bit icon of the picture's colours (not premultiplied) and alpha: the
// alpha plane, an indexed picture's entry alpha, 0 for a colour-keyed
// picture's key pixels and 255 for its others; opaque pictures leave alpha
// 0, which the system draws opaque through the all-black mask.
TIconHandle PngToAlphaIcon(TPNGObject* png);
// An icon of the picture drawn over background, with a mask that is white
// where the picture's alpha is 0 (or its key colour is) and black elsewhere.
TIconHandle PngToMaskedIcon(TPNGObject* png, TColor background);
