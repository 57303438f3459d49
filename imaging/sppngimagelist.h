// TspPngImageList: the skin library's image list of PNG pictures with alpha
// (TspPngImage).
//
// The pictures (PngImages) are the list's data. The system list keeps one
// blank placeholder image per picture, so that counts and indices agree for
// the controls that ask it; the list draws an image by drawing the picture
// itself, with alpha, and a disabled one as a copy faded by 127
// (FadePngImage).
//
// Stored form: the plain list's properties, then PngImages (each item's
// Name and its picture as "PngImage.Data", the PNG file's bytes), PngWidth
// and PngHeight (always), and the plain list's "Bitmap" (the placeholders,
// in the system list's own form), which replaces the placeholders the items
// made while they were read. Changing PngWidth or PngHeight empties the list,
// except while it is read from stored data.
//
// Window thread only.
#pragma once

#include "imaging/sppngimage_graphic.h"
#include "platform/graphics/imglist.h"

#include <memory>
#include <string>

class TspPngImageList;

// One picture of the list.
class TspPngImageItem : public TCollectionItem {
    AE_CLASS(TspPngImageItem, TCollectionItem)
public:
    // An item with an empty picture, named "PngImage<index>", whose
    // placeholder is inserted into the owning list's system list at its
    // index.
    explicit TspPngImageItem(TCollection* collection);
    // Frees the picture and deletes the placeholder at the item's index
    // when the system list has one there.
    ~TspPngImageItem() override;

    TspPngImage* PngImage() const { return pngImage_.get(); }
    // Copies value into the picture and reports a change of the whole
    // collection.
    void SetPngImage(TspPngImage* value);
    const std::wstring& Name() const { return name_; }
    void SetName(const std::wstring& value) { name_ = value; }

    // Name, or the platform's default when it is empty.
    std::wstring GetDisplayName() override;
    // From another item: its picture and name.
    void Assign(TPersistent* source) override;
    void DefinePublishedProperties(TFiler& filer) override;

private:
    TspPngImageList* OwnerList() const;

    std::unique_ptr<TspPngImage> pngImage_;
    std::wstring name_;
};

// The pictures of the list, in image-index order. Items(index) raises
// EListError for an index outside the collection.
class TspPngImageItems : public TOwnedCollectionOf<TspPngImageItem, TPersistent> {
    AE_CLASS(TspPngImageItems, TOwnedCollection)
public:
    explicit TspPngImageItems(TPersistent* owner) : TOwnedCollectionOf(owner) {}
};

class TspPngImageList : public TCustomImageList {
    AE_CLASS(TspPngImageList, TCustomImageList)
public:
    explicit TspPngImageList(TComponent* owner);
    ~TspPngImageList() override;

    TspPngImageItems* PngImages() const { return pngImages_.get(); }
    // Copies value's items into PngImages.
    void SetPngImages(TspPngImageItems* value);
    // The system list's size. A new value resizes it and, unless the list is
    // being read from stored data, removes every picture.
    int PngWidth() const { return Width(); }
    void SetPngWidth(int value);
    int PngHeight() const { return Height(); }
    void SetPngHeight(int value);

    void DefinePublishedProperties(TFiler& filer) override;

protected:
    // Draws the picture of item index into (x, y, x + Width, y + Height),
    // faded when disabled; EListError for an index outside PngImages.
    void DoDraw(int index, TCanvas* canvas, int x, int y, UINT style, bool enabled) override;

private:
    std::unique_ptr<TspPngImageItems> pngImages_;
};
