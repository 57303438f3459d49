// The control library's image list: beside the system image list it keeps
// the pictures (image, mask, mask colour) of every image as they were added,
// draws through the alpha-aware glyph drawing, and stores the pictures in
// its own form ("FormatVersion", "DesignInfo", "ImageInfo").
//
// Window thread only.
#pragma once

#include "platform/graphics/imglist.h"
#include "platform/rtl/classes.h"
#include "ui/foundation/graphics/cxBitmaps.h"

#include <cstdint>
#include <memory>

class TcxImageList;

// The pictures of one image. The bitmaps are owned; DerivedMask is the mask
// taken from the system list when Mask is empty (filled on first need).
class TcxImageInfo : public TPersistent {
    AE_CLASS(TcxImageInfo, TPersistent)
public:
    TcxImageInfo();
    ~TcxImageInfo() override;

    TcxBitmap* Image() const { return image_.get(); }
    TcxBitmap* Mask() const { return mask_.get(); }
    TcxBitmap* DerivedMask() const { return derivedMask_.get(); }
    TColor MaskColor = clNone;

    // Copies bitmap into the owned one and makes its handle.
    virtual void SetImage(TBitmap* value);
    virtual void SetMask(TBitmap* value);
    // From another TcxImageInfo: image, mask and mask colour.
    void Assign(TPersistent* source) override;
    // The image and the mask (when not empty) let their GDI handles go and
    // keep their pixels; the next use makes the handles again.
    void ReleaseHandles();
    // A 32-bit image's pixels (top row first) as they were when
    // ReleaseHandles let its handles go, or nullptr when the image woke or
    // went dormant another way since (or is not 32-bit). Copying these costs
    // no GDI handle.
    const TdxPixels* DormantPixels() const;
    // Whether any of DormantPixels has a non-zero alpha (while they are
    // valid), found once when they were taken.
    bool DormantPixelsHaveAlpha() const { return pixelsHaveAlpha_; }
    // Names DormantPixels (while they are valid) among every copy of pixels
    // any image info of the process ever took: never 0 and never given
    // twice, so it can key a cache of what was drawn from them.
    std::uint64_t DormantPixelsSerial() const { return pixelsSerial_; }

private:
    std::unique_ptr<TcxBitmap> image_;
    TdxPixels pixels_;
    bool pixelsHaveAlpha_ = false;
    std::uint64_t pixelsSerial_ = 0;
    std::uint64_t pixelsTakenAt_ = 0;  // the image's DormantCount when pixels_ was read, 0 for none
    std::unique_ptr<TcxBitmap> mask_;
    std::unique_ptr<TcxBitmap> derivedMask_;
};

// One stored entry: "Image", "Mask" (only when not empty) and "MaskColor"
// (only when not clNone).
class TcxImageInfoItem : public TCollectionItem {
    AE_CLASS(TcxImageInfoItem, TCollectionItem)
public:
    // Takes the collection's CompressData.
    explicit TcxImageInfoItem(TCollection* collection);
    TcxImageInfoItem(TCollection* collection, TBitmap* image, TBitmap* mask, TColor maskColor);
    ~TcxImageInfoItem() override;

    TcxImageInfo* ImageInfo() const { return info_.get(); }
    // True only when both the image and the mask store compressed.
    bool CompressData() const;
    void SetCompressData(bool value);

    void Assign(TPersistent* source) override;
    void DefinePublishedProperties(TFiler& filer) override;

private:
    std::unique_ptr<TcxImageInfo> info_;
};

// The entries of an image list; entry i holds the pictures of image i.
class TcxImageInfoCollection : public TOwnedCollectionOf<TcxImageInfoItem, TcxImageList> {
    AE_CLASS(TcxImageInfoCollection, TOwnedCollection)
public:
    explicit TcxImageInfoCollection(TcxImageList* owner);

    TcxImageInfoItem* Add(TBitmap* image, TBitmap* mask, TColor maskColor);
    // -1 clears the collection.
    void Delete(int index);
    bool CompressData() const { return compressData_; }
    // Stored and set on every item when it changes.
    void SetCompressData(bool value);

private:
    bool compressData_ = false;
};

// An image list of 32-bit images with a mask whose pictures are kept beside
// the system list. Changes inside BeginUpdate / EndUpdate are reported once.
class TcxImageList : public TDragImageList {
    AE_CLASS(TcxImageList, TDragImageList)
public:
    explicit TcxImageList(TComponent* owner);
    TcxImageList(TComponent* owner, int width, int height);
    ~TcxImageList() override;

    TcxImageInfoCollection* InfoCollection() const { return infoCollection_.get(); }
    bool CompressData() const { return infoCollection_->CompressData(); }
    void SetCompressData(bool value) { infoCollection_->SetCompressData(value); }
    bool UseAlphaDrawing() const { return useAlphaDrawing_; }

    // Editing. Add answers -1 (and keeps nothing) when the system list takes
    // no image; AddMasked likewise.
    int Add(TBitmap* image, TBitmap* mask) override;
    int AddMasked(TBitmap* image, TColor maskColor) override;
    // Add with the stored mask when there is one, else AddMasked.
    int AddStoredImage(TcxImageInfo* imageInfo);
    // -1 deletes every image.
    void Delete(int index) override;
    void Clear() override;
    // The pictures of source's images startIndex..endIndex (endIndex < 0:
    // to the last).
    void CopyImages(TCustomImageList* source, int startIndex = 0, int endIndex = -1);
    // The images of source's system list, read back from it.
    void AddImagesFromHandle(TCustomImageList* source, int startIndex = 0, int endIndex = -1);
    // Both at least 1; a new size clears the list.
    void SetSize(int width, int height);
    void SetWidth(int value) override;
    void SetHeight(int value) override;

    // The stored pictures of image index (32-bit ones), else the system
    // list's. Nothing for an index out of range.
    void GetImage(int index, TBitmap* image, TBitmap* mask);
    // GetImage's image alone. True when it was copied from the pixels the
    // list keeps, with hasAlphaValues telling whether any of them has alpha,
    // so that a caller need not read the image back to find out; false
    // (hasAlphaValues left alone) when the caller must look.
    bool GetImageKnowingAlpha(int index, TBitmap* image, bool& hasAlphaValues);
    // Whether GetImage writes image index whole from its stored picture,
    // without the system list.
    bool HasStoredImage(int index);
    // The entry of image index when GetImage would copy its picture from
    // the pixels the list keeps (TcxImageInfo::DormantPixels, valid on
    // return), else nullptr: for drawing the picture as it is without a
    // copy of it.
    TcxImageInfo* KeptPictureInfo(int index);

    // Image index into rect: centred unless stretch (a rect of the list's
    // size never stretches); greyed when not enabled.
    void Draw(TCanvas* canvas, const TRect& rect, int index, bool stretch = false, bool smooth = false,
              bool enabled = true);

    void BeginUpdate() { ++lockLevel_; }
    void EndUpdate();
    void CancelUpdate() { --lockLevel_; }

    // Rebuilds the collection from the system list.
    void SynchronizeImageInfo();
    // Rebuilds the system list from the collection; entries the system list
    // refuses are dropped.
    void RebuildFromImageInfo();

    void Assign(TPersistent* source) override;
    void DefinePublishedProperties(TFiler& filer) override;
    void DefineProperties(TFiler& filer) override;
    std::uint16_t StoredFormatVersion() const { return storedFormatVersion_; }

protected:
    void Change() override;
    void DoDraw(int index, TCanvas* canvas, int x, int y, UINT style, bool enabled) override;
    void Initialize() override;

private:
    void AddToImageInfo(TBitmap* image, TBitmap* mask, TColor maskColor);
    void DrawImage(int index, TCanvas* canvas, const TRect& rect, bool stretch, bool smooth, bool enabled);
    void CreateSystemList();
    // An index at or beyond the system count means the list took no image.
    int CheckAdded(int index);

    std::unique_ptr<TcxImageInfoCollection> infoCollection_;
    bool useAlphaDrawing_ = false;
    int lockLevel_ = 0;
    bool addingFromInfo_ = false;
    std::uint16_t storedFormatVersion_ = 0;
};

// Rebuilds the list so that every image is drawn (greyed unless enabled)
// over opaque backColor; count and order stay.
void FlattenImageListOnColor(TcxImageList* imageList, TColor backColor, bool enabled = true);
