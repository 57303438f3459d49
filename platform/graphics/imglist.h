// Image lists over the system's image lists (comctl32): TCustomImageList
// with its editing operations (all virtual, so that lists of other kinds of
// images can keep their own data beside the system list), TDragImageList
// with the drag-image operations, and TImageList.
#pragma once

#include "platform/graphics/graphics.h"

#include <commctrl.h>

#include <vector>

enum TDrawingStyle { dsFocus, dsSelected, dsNormal, dsTransparent };
enum TImageType { itImage, itMask };
enum TColorDepth { cdDeviceDependent, cd4Bit, cd8Bit, cd16Bit, cd24Bit, cd32Bit };

inline constexpr const wchar_t* SImageIndexError = L"Invalid ImageList Index";
inline constexpr const wchar_t* SInvalidImageSize = L"Invalid image size";
inline constexpr const wchar_t* SImageListCreate = L"Error creating ImageList";

class TCustomImageList;

// Tells its owner when the images of its Sender change (a control that
// shows images of a list keeps one). Freed, it leaves its sender.
class TChangeLink : public TObject {
    AE_CLASS(TChangeLink, TObject)
public:
    TChangeLink() = default;
    ~TChangeLink() override;

    TCustomImageList* Sender() const { return sender_; }
    void SetSender(TCustomImageList* value) { sender_ = value; }
    // Fires OnChange.
    virtual void Change();
    TNotifyEvent OnChange;

private:
    TCustomImageList* sender_ = nullptr;
};

// A list of images of one size, held by a system image list (Handle, made
// when first needed). Changing the size, the colour depth or Masked makes a
// new, empty system list. Images are drawn with the list's DrawingStyle,
// BkColor (clNone: transparent, clDefault: the list's own) and BlendColor;
// disabled images are drawn grey and half transparent.
//
// Stored form: the published properties, then "Bitmap", the system list's
// own stream form (ImageList_Write), when the list holds images.
class TCustomImageList : public TComponent {
    AE_CLASS(TCustomImageList, TComponent)
public:
    explicit TCustomImageList(TComponent* owner);
    // A list of images of width x height.
    TCustomImageList(TComponent* owner, int width, int height);
    ~TCustomImageList() override;

    // Properties
    int Width() const { return width_; }
    virtual void SetWidth(int value);
    int Height() const { return height_; }
    virtual void SetHeight(int value);
    void SetSize(int width, int height);
    // The number of images (0 without a handle).
    int Count();
    bool Masked() const { return masked_; }
    void SetMasked(bool value);
    int AllocBy() const { return allocBy_; }
    void SetAllocBy(int value) { allocBy_ = std::max(value, 1); }
    // A shared list's handle belongs to someone else and is never destroyed
    // by the list.
    bool ShareImages() const { return shareImages_; }
    void SetShareImages(bool value) { shareImages_ = value; }
    TImageType ImageType() const { return imageType_; }
    void SetImageType(TImageType value);
    TDrawingStyle DrawingStyle() const { return drawingStyle_; }
    void SetDrawingStyle(TDrawingStyle value);
    TColor BkColor() const { return bkColor_; }
    void SetBkColor(TColor value);
    TColor BlendColor() const { return blendColor_; }
    void SetBlendColor(TColor value);
    // cd32Bit keeps each image's alpha channel.
    TColorDepth ColorDepth() const { return colorDepth_; }
    void SetColorDepth(TColorDepth value);

    // The system list, made when first needed.
    HIMAGELIST Handle();
    // Uses value from now on (owned unless ShareImages); the old list is
    // destroyed first (unless shared). Width and Height take its size.
    void SetHandle(HIMAGELIST value);
    bool HandleAllocated() const { return handle_ != nullptr; }
    // Bits per pixel of the system list's image bitmap (0 while the list
    // has no images). Asked of the system again only when the list's
    // bitmap is another one, as glyphs drawn one by one ask it each time.
    int ImageBitsPerPixel();

    // Editing. Images wider than the list are cut into several images;
    // masks are monochrome (white: transparent). Index errors raise
    // EInvalidOperation "Invalid ImageList Index".
    virtual int Add(TBitmap* image, TBitmap* mask);
    virtual int AddIcon(TIcon* icon);
    virtual int AddImage(TCustomImageList* source, int index);
    virtual void AddImages(TCustomImageList* source);
    // The pixels of maskColor are transparent (the image itself is not
    // changed).
    virtual int AddMasked(TBitmap* image, TColor maskColor);
    virtual void Clear();
    virtual void Delete(int index);
    virtual void Insert(int index, TBitmap* image, TBitmap* mask);
    virtual void InsertIcon(int index, TIcon* icon);
    virtual void InsertMasked(int index, TBitmap* image, TColor maskColor);
    virtual void Move(int curIndex, int newIndex);
    virtual void Replace(int index, TBitmap* image, TBitmap* mask);
    virtual void ReplaceIcon(int index, TIcon* icon);
    virtual void ReplaceMasked(int index, TBitmap* newImage, TColor maskColor);

    // Drawing and reading
    void Draw(TCanvas* canvas, int x, int y, int index, bool enabled = true);
    void Draw(TCanvas* canvas, int x, int y, int index, TDrawingStyle style, TImageType type, bool enabled = true);
    // Image index drawn on image (sized to the list); false for a bad index.
    bool GetBitmap(int index, TBitmap* image);
    // Image index as an icon.
    void GetIcon(int index, TIcon* icon);

    // Change notification
    void RegisterChanges(TChangeLink* value);
    void UnRegisterChanges(TChangeLink* value);
    TNotifyEvent OnChange;

    // From another image list: its properties and a copy of its images.
    void Assign(TPersistent* source) override;
    void DefinePublishedProperties(TFiler& filer) override;
    void DefineProperties(TFiler& filer) override;

protected:
    // After every change: the change links, then OnChange.
    virtual void Change();
    // Draws image index at (x, y) with the system's ILD_ style.
    virtual void DoDraw(int index, TCanvas* canvas, int x, int y, UINT style, bool enabled);
    // Sets the defaults of a new list (allocation step 4, masked, normal
    // style, image type, no background or blend colour). Each constructor
    // runs it; a derived list that overrides it calls it in its own
    // constructor (its override then calls this one, which may run twice).
    virtual void Initialize();
    // The "Bitmap" stream: the system list's own form.
    virtual void ReadData(TStream* stream);
    virtual void WriteData(TStream* stream);
    void AssignTo(TPersistent* dest) override;

    void HandleNeeded();
    // Destroys (or lets go of a shared) system list.
    void FreeHandle();
    void CheckImage(int index);

private:
    void RecreateHandle();
    UINT DrawStyle(TDrawingStyle style, TImageType type) const;
    void DrawDisabled(int index, HDC dc, int x, int y);

    HIMAGELIST handle_ = nullptr;
    bool ownsHandle_ = false;
    int width_ = 16;
    int height_ = 16;
    bool masked_ = true;
    int allocBy_ = 4;
    bool shareImages_ = false;
    TImageType imageType_ = itImage;
    TDrawingStyle drawingStyle_ = dsNormal;
    TColor bkColor_ = clNone;
    TColor blendColor_ = clNone;
    TColorDepth colorDepth_ = cdDeviceDependent;
    std::vector<TChangeLink*> links_;
    // What ImageBitsPerPixel last found, and for which image bitmap.
    HBITMAP depthBitmap_ = nullptr;
    int depth_ = 0;
};

// An image list whose images can be dragged over windows (the system's
// drag image).
class TDragImageList : public TCustomImageList {
    AE_CLASS(TDragImageList, TCustomImageList)
public:
    using TCustomImageList::TCustomImageList;
    ~TDragImageList() override;

    // The image to drag and its hot spot.
    bool SetDragImage(int index, int hotSpotX, int hotSpotY);
    TPoint DragHotspot() const { return hotSpot_; }
    // Starts dragging over window at (x, y) in its coordinates.
    bool BeginDrag(HWND window, int x, int y);
    // Shows the drag image locked over window (after DragUnlock).
    bool DragLock(HWND window, int x, int y);
    void DragUnlock();
    bool DragMove(int x, int y);
    // Hides and shows the image of a drag that runs (a drag over a control
    // that shows no drag images hides it).
    virtual void HideDragImage();
    virtual void ShowDragImage();
    bool EndDrag();
    bool Dragging() const { return dragging_; }

private:
    int dragIndex_ = 0;
    TPoint hotSpot_{0, 0};
    bool dragging_ = false;
    HWND dragWindow_ = nullptr;
};

class TImageList : public TDragImageList {
    AE_CLASS(TImageList, TDragImageList)
public:
    using TDragImageList::TDragImageList;
};
