// Skins: the in-memory form of a skin (TdxSkin with its details, colours,
// typed properties and control groups of named elements), change reporting
// from every object up to the skin and its listeners, and the drawing of
// skin images and elements through the GDI+ paint canvas.
//
// A TdxSkinImage is a texture strip of frames (image index x state), cut
// into nine parts by its margins and stretched or tiled into any rectangle.
// A TdxSkinElement paints its colour, its image (or an alternate flat set of
// attributes), its borders and its glyph; an optional cache keeps the last
// painted result as a bitmap.
//
// Text is wide throughout; the stored skin stream (dxSkinsStreams.h for its
// fields) is read and written by each object's ReadData and WriteData, with
// the stream's version passed down (dxSkinsReader.cpp). Window thread only.
#pragma once

#include "platform/rtl/classes.h"
#include "platform/rtl/streams.h"
#include "ui/foundation/core/cxClasses.h"
#include "ui/foundation/core/cxGeometry.h"
#include "ui/foundation/core/dxCore.h"
#include "ui/foundation/core/dxCoreClasses.h"
#include "ui/foundation/graphics/dxGDIPlusClasses.h"
#include "ui/foundation/skins/dxSkinsStreams.h"

#include <windows.h>

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

class TcxBitmap;
class TdxSkin;
class TdxSkinElement;
class TdxSkinImage;
class TdxSkinBorders;
class TdxSkinProperties;
class TdxSkinColors;
class TdxSkinControlGroups;
class TdxSkinElements;

// ---------------------------------------------------------------------------
// Kinds, states, modes
// ---------------------------------------------------------------------------

// A set of change kinds as a byte.
using TdxSkinChanges = std::uint8_t;
inline constexpr TdxSkinChanges scStruct = 1;   // objects added, removed or renamed
inline constexpr TdxSkinChanges scContent = 2;  // a value changed
inline constexpr TdxSkinChanges scDetails = 4;  // the skin's details changed

using TdxSkinChangeNotify = std::function<void(TObject* sender, TdxSkinChanges changes)>;

// The element states, in their bit order.
enum TdxSkinElementState : int {
    esNormal,
    esHot,
    esPressed,
    esDisabled,
    esActive,
    esFocused,
    esDroppedDown,
    esChecked,
    esHotCheck,
    esActiveDisabled,
    esCheckPressed,
};
inline constexpr int SkinElementStateCount = 11;
// A set of states: bit i is state i.
using TdxSkinElementStates = std::uint16_t;
constexpr TdxSkinElementStates SkinStateBit(TdxSkinElementState s) {
    return static_cast<TdxSkinElementStates>(1u << s);
}

enum TdxSkinGradientMode : std::uint8_t { gmHorizontal, gmVertical, gmForwardDiagonal, gmBackwardDiagonal };
enum TdxSkinImageLayout : std::uint8_t { ilHorizontal, ilVertical };
enum TdxSkinStretchMode : std::uint8_t { smStretch, smTile, smNoResize };

// The button states a text colour is asked for: the default state has no
// property suffix of its own and answers as the normal state.
enum TdxSkinButtonState : int { sbsDefault, sbsNormal, sbsHot, sbsPressed, sbsDisabled };

// When an element paints an alternate attribute set instead of its Image:
// an element without an image always does; besides, 0 on low-colour devices,
// 1 nowhere else, 2 always. 0 at start.
extern std::uint8_t SkinImageSetMode;

// ---------------------------------------------------------------------------
// Name tables (the vocabulary of skin groups, elements and properties)
// ---------------------------------------------------------------------------

namespace dxSkinNames {
extern const std::array<const wchar_t*, 19> CommonGroup;
extern const std::array<const wchar_t*, 23> EditorsGroup;
extern const std::array<const wchar_t*, 15> GridGroup;
extern const std::array<const wchar_t*, 5> VerticalGridGroup;
extern const std::array<const wchar_t*, 14> FormFrameElements;
extern const std::array<const wchar_t*, 8> FormFrameParts;
extern const std::array<const wchar_t*, 8> EditorButtonElements;
extern const std::array<const wchar_t*, 4> EditorBackgroundColors;
extern const std::array<const wchar_t*, 4> EditorTextColors;
extern const std::array<const wchar_t*, 4> BreadcrumbBackgroundColors;
extern const std::array<const wchar_t*, 4> BreadcrumbBorderColors;
extern const std::array<const wchar_t*, 28> CalculatorTextColors;
extern const std::array<const wchar_t*, 12> LayoutViewOffsets;
// The names the model itself uses.
extern const std::array<const wchar_t*, 5> TextColorSuffixes;  // by TdxSkinButtonState
extern const std::array<const wchar_t*, SkinElementStateCount> StateNames;
extern const wchar_t* const GlyphFileSuffix;
extern const wchar_t* const ImageFileSuffix;
extern const std::array<const wchar_t*, 4> BorderNames;
}  // namespace dxSkinNames

// ---------------------------------------------------------------------------
// Base objects and lists
// ---------------------------------------------------------------------------

// The exception of skin loading.
class EdxSkin : public EdxException {
public:
    using EdxException::EdxException;
};

// A named object of a skin, reporting its changes as kinds.
class TdxSkinCustomObject : public TPersistent {
    AE_CLASS(TdxSkinCustomObject, TPersistent)
    AE_CONSTRUCTORS(TdxSkinCustomObject, TConstructorArgs<TPersistent*, std::wstring>)
public:
    TdxSkinCustomObject(TPersistent* owner, const std::wstring& name);

    const std::wstring& Name() const { return name_; }
    // Renaming reports scStruct.
    void SetName(const std::wstring& value);
    TPersistent* Owner() const { return owner_; }
    TPersistent* GetOwner() override { return owner_; }

    TdxSkinChangeNotify OnChange;
    // Set and cleared by the skin information objects of the look and feel.
    std::uint8_t StateFlags = 0;

    virtual void Changed(TdxSkinChanges changes);
    // The stored payload of the object (the name is the list's business);
    // nothing for the base object.
    virtual void ReadData(TStream* stream, double version);
    virtual void WriteData(TStream* stream);
    // Fires OnChange when it is set and changes is not empty.
    virtual void DoChange(TdxSkinChanges changes);

private:
    TPersistent* owner_;
    std::wstring name_;
};
using TdxSkinCustomObjectClass = const TMetaClass*;

// A list of skin objects it owns, in insertion order until a lookup sorts it
// by name (locale, case-sensitive). Any change reported through the list
// unsorts it; adding or removing an item reports scStruct.
class TdxSkinCustomObjectList : public TcxObjectList {
    AE_CLASS(TdxSkinCustomObjectList, TcxObjectList)
public:
    explicit TdxSkinCustomObjectList(TPersistent* owner);

    TPersistent* Owner() const { return owner_; }
    TdxSkinCustomObject* Item(int index) const { return static_cast<TdxSkinCustomObject*>(GetItem(index)); }
    bool Sorted() const { return sorted_; }
    TdxSkinChangeNotify OnChange;

    // A new object of aClass (Owner = the list's owner) appended and hooked.
    TdxSkinCustomObject* AddObject(TdxSkinCustomObjectClass aClass, const std::wstring& name);
    // Appends and hooks an object made elsewhere.
    void AddExisting(TdxSkinCustomObject* object);
    // Takes object out (not freed) and reports scStruct.
    void ExtractObject(TdxSkinCustomObject* object);
    // Frees and removes object; reports scStruct.
    void DeleteObject(TdxSkinCustomObject* object);
    void ClearObjects();
    TdxSkinCustomObject* FindByName(const std::wstring& name);
    void BeginUpdate();
    void EndUpdate();
    // Refills this list with new objects of the source's classes and names,
    // each assigned from its source item.
    void AssignItems(TdxSkinCustomObjectList& source);

    virtual void Changed(TdxSkinChanges changes);
    // A list of class name, name and payload, read inside one update and
    // appended; a negative count is an empty list.
    virtual void ReadData(TStream* stream, double version);
    virtual void WriteData(TStream* stream);

private:
    void Hook(TdxSkinCustomObject* object);
    void Sort();

    TPersistent* owner_;
    int updateCount_ = 0;
    TdxSkinChanges changes_ = 0;
    bool sorted_ = false;
};

class TdxSkinProperty;

class TdxSkinProperties : public TdxSkinCustomObjectList {
    AE_CLASS(TdxSkinProperties, TdxSkinCustomObjectList)
public:
    using TdxSkinCustomObjectList::TdxSkinCustomObjectList;
    TdxSkinProperty* Property(int index) const;
    // Same count and equal items at each index.
    bool IsEqual(TdxSkinProperties& other) const;
};

class TdxSkinColor;
class TdxSkinColors : public TdxSkinProperties {
    AE_CLASS(TdxSkinColors, TdxSkinProperties)
public:
    using TdxSkinProperties::TdxSkinProperties;
};

// An object with an update count, a Modified flag and its own properties.
class TdxSkinPersistent : public TdxSkinCustomObject {
    AE_CLASS(TdxSkinPersistent, TdxSkinCustomObject)
    AE_CONSTRUCTORS(TdxSkinPersistent, TConstructorArgs<TPersistent*, std::wstring>)
public:
    TdxSkinPersistent(TPersistent* owner, const std::wstring& name);
    ~TdxSkinPersistent() override;

    TdxSkinProperties& Properties() const { return *properties_; }
    bool Modified = false;
    bool Updating() const { return updateCount_ > 0; }

    void BeginUpdate();
    void EndUpdate();
    TdxSkinProperty* PropertyByName(const std::wstring& name);
    bool TryGetProperty(const std::wstring& name, TdxSkinProperty*& property);
    TdxSkinProperty* AddProperty(const std::wstring& name, TdxSkinCustomObjectClass propertyClass);

    void Changed(TdxSkinChanges changes) override;
    virtual void Clear();
    // Frees and removes a property.
    virtual void DeleteObject(TObject* object);
    virtual void SortLists();

protected:
    int updateCount_ = 0;
    TdxSkinChanges changes_ = 0;

private:
    TdxSkinProperties* properties_;
};

// ---------------------------------------------------------------------------
// Properties
// ---------------------------------------------------------------------------

class TdxSkinCanvas;

class TdxSkinProperty : public TdxSkinCustomObject {
    AE_CLASS(TdxSkinProperty, TdxSkinCustomObject)
    AE_CONSTRUCTORS(TdxSkinProperty, TConstructorArgs<TPersistent*, std::wstring>)
public:
    using TdxSkinCustomObject::TdxSkinCustomObject;
    // The class name without "TdxSkin" and "Property".
    virtual std::wstring KindName();
    // Names equal ignoring case (the typed classes add class and value).
    virtual bool IsEqual(TdxSkinProperty* other);
};

#define AE_SKIN_VALUE_PROPERTY(Class, Type, Default)                                      \
    class Class : public TdxSkinProperty {                                                \
        AE_CLASS(Class, TdxSkinProperty)                                                  \
        AE_CONSTRUCTORS(Class, TConstructorArgs<TPersistent*, std::wstring>)              \
    public:                                                                               \
        using TdxSkinProperty::TdxSkinProperty;                                           \
        Type Value() const { return value_; }                                             \
        void SetValue(Type value) {                                                       \
            if (value_ == value) return;                                                  \
            value_ = value;                                                               \
            Changed(scContent);                                                           \
        }                                                                                 \
        void Assign(TPersistent* source) override;                                        \
        bool IsEqual(TdxSkinProperty* other) override;                                    \
        void ReadData(TStream* stream, double version) override;                          \
        void WriteData(TStream* stream) override;                                         \
                                                                                          \
    protected:                                                                            \
        Type value_ = Default;                                                            \
    };

AE_SKIN_VALUE_PROPERTY(TdxSkinIntegerProperty, int, 0)
AE_SKIN_VALUE_PROPERTY(TdxSkinBooleanProperty, bool, false)
AE_SKIN_VALUE_PROPERTY(TdxSkinColor, TColor, clDefault)
AE_SKIN_VALUE_PROPERTY(TdxSkinStringProperty, std::wstring, L"")
#undef AE_SKIN_VALUE_PROPERTY

// Stored as UTF-16 text (and kept so in memory, whatever the code page);
// also takes its value from a plain string property.
class TdxSkinWideStringProperty : public TdxSkinStringProperty {
    AE_CLASS(TdxSkinWideStringProperty, TdxSkinStringProperty)
    AE_CONSTRUCTORS(TdxSkinWideStringProperty, TConstructorArgs<TPersistent*, std::wstring>)
public:
    using TdxSkinStringProperty::TdxSkinStringProperty;
    void Assign(TPersistent* source) override;
    void ReadData(TStream* stream, double version) override;
    void WriteData(TStream* stream) override;
};

class TdxSkinRectProperty : public TdxSkinProperty {
    AE_CLASS(TdxSkinRectProperty, TdxSkinProperty)
    AE_CONSTRUCTORS(TdxSkinRectProperty, TConstructorArgs<TPersistent*, std::wstring>)
public:
    TdxSkinRectProperty(TPersistent* owner, const std::wstring& name);
    ~TdxSkinRectProperty() override;
    TcxRect& Value() const { return *value_; }
    void Assign(TPersistent* source) override;
    bool IsEqual(TdxSkinProperty* other) override;
    void ReadData(TStream* stream, double version) override;
    void WriteData(TStream* stream) override;

private:
    TcxRect* value_;
};

class TdxSkinSizeProperty : public TdxSkinProperty {
    AE_CLASS(TdxSkinSizeProperty, TdxSkinProperty)
    AE_CONSTRUCTORS(TdxSkinSizeProperty, TConstructorArgs<TPersistent*, std::wstring>)
public:
    using TdxSkinProperty::TdxSkinProperty;
    const TSize& Value() const { return value_; }
    void SetValue(const TSize& value);
    void SetCx(int value) { SetValue(TSize{value, value_.cy}); }
    void SetCy(int value) { SetValue(TSize{value_.cx, value}); }
    void Assign(TPersistent* source) override;
    bool IsEqual(TdxSkinProperty* other) override;
    void ReadData(TStream* stream, double version) override;
    void WriteData(TStream* stream) override;

private:
    TSize value_{0, 0};
};

// One side of an element's frame: Color (clNone: not drawn) and Thin pixels.
class TdxSkinBorder : public TdxSkinProperty {
    AE_CLASS(TdxSkinBorder, TdxSkinProperty)
    AE_CONSTRUCTORS(TdxSkinBorder, TConstructorArgs<TPersistent*, std::wstring>)
public:
    using TdxSkinProperty::TdxSkinProperty;
    TColor Color() const { return color_; }
    void SetColor(TColor value);
    int Thin() const { return thin_; }
    void SetThin(int value);
    // 0 left, 1 top, 2 right, 3 bottom.
    int Side = 0;

    void Assign(TPersistent* source) override;
    bool IsEqual(TdxSkinProperty* other) override;
    // Before version 1.09 a class name and a name come first (ignored;
    // written no more).
    void ReadData(TStream* stream, double version) override;
    void WriteData(TStream* stream) override;
    virtual void DrawToDC(HDC dc, const TRect& rect);
    virtual void Draw(TdxSkinCanvas& canvas, const TRect& rect);
    virtual void ResetValues();

private:
    TColor color_ = clNone;
    int thin_ = 1;
};

class TdxSkinBorders : public TdxSkinProperty {
    AE_CLASS(TdxSkinBorders, TdxSkinProperty)
    AE_CONSTRUCTORS(TdxSkinBorders, TConstructorArgs<TPersistent*, std::wstring>)
public:
    TdxSkinBorders(TPersistent* owner, const std::wstring& name);
    ~TdxSkinBorders() override;
    TdxSkinBorder* GetBorder(int side) const { return borders_[static_cast<std::size_t>(side & 3)]; }
    TdxSkinBorder* Left() const { return GetBorder(0); }
    TdxSkinBorder* Top() const { return GetBorder(1); }
    TdxSkinBorder* Right() const { return GetBorder(2); }
    TdxSkinBorder* Bottom() const { return GetBorder(3); }
    // Each border's Thin where its Color is not clNone, else 0.
    TRect Widths() const;

    void Assign(TPersistent* source) override;
    bool IsEqual(TdxSkinProperty* other) override;
    // The four borders: left, top, right, bottom.
    void ReadData(TStream* stream, double version) override;
    void WriteData(TStream* stream) override;
    virtual void Draw(TdxSkinCanvas& canvas, const TRect& rect);
    virtual void ResetValues();

private:
    std::array<TdxSkinBorder*, 4> borders_{};
};

// A flat set of attributes an element may paint in place of its image.
class TdxSkinAlternateImageAttributes : public TdxSkinProperty {
    AE_CLASS(TdxSkinAlternateImageAttributes, TdxSkinProperty)
    AE_CONSTRUCTORS(TdxSkinAlternateImageAttributes, TConstructorArgs<TPersistent*, std::wstring>)
public:
    TdxSkinAlternateImageAttributes(TPersistent* owner, const std::wstring& name);
    ~TdxSkinAlternateImageAttributes() override;

    std::uint8_t Alpha() const { return alpha_; }
    void SetAlpha(std::uint8_t value);
    TdxSkinBorders& Borders() const { return *borders_; }
    TdxSkinBorders& BordersInner() const { return *bordersInner_; }
    TcxRect& ContentOffsets() const { return *contentOffsets_; }
    TdxSkinGradientMode Gradient() const { return gradient_; }
    void SetGradient(TdxSkinGradientMode value);
    TColor GradientBeginColor() const { return beginColor_; }
    void SetGradientBeginColor(TColor value);
    TColor GradientEndColor() const { return endColor_; }
    void SetGradientEndColor(TColor value);

    void Assign(TPersistent* source) override;
    bool IsEqual(TdxSkinProperty* other) override;
    void ReadData(TStream* stream, double version) override;
    void WriteData(TStream* stream) override;
    virtual void Draw(TdxSkinCanvas& canvas, const TRect& rect);

private:
    std::uint8_t alpha_ = 255;
    TdxSkinBorders* borders_;
    TdxSkinBorders* bordersInner_;
    TcxRect* contentOffsets_;
    TdxSkinGradientMode gradient_ = gmHorizontal;
    TColor beginColor_ = clNone;
    TColor endColor_ = clNone;
};

// ---------------------------------------------------------------------------
// Images
// ---------------------------------------------------------------------------

// A GDI+ paint canvas for one skin paint, with the low-colour answer of the
// device it draws on (off on a bitmap's graphics).
class TdxSkinCanvas {
public:
    TdxSkinCanvas(HDC dc, const TRect& rect);
    explicit TdxSkinCanvas(Gdiplus::GpGraphics* graphics);
    // Flushes the paint to its target.
    ~TdxSkinCanvas();
    TdxSkinCanvas(const TdxSkinCanvas&) = delete;
    TdxSkinCanvas& operator=(const TdxSkinCanvas&) = delete;

    TdxGPCustomPaintCanvas& Canvas() const { return *canvas_; }
    Gdiplus::GpGraphics* Graphics() const { return canvas_->Graphics(); }
    bool LowColor() const { return lowColor_; }

private:
    TdxGPCustomPaintCanvas* canvas_;
    bool lowColor_;
};

// The nine part rectangles of r cut by margins m, in the order top-left,
// top, top-right, left, centre, right, bottom-left, bottom, bottom-right.
using TdxSkinParts = std::array<TRect, 9>;
TdxSkinParts SkinPartsBounds(const TRect& r, const TRect& m);
// Margins shrunk in proportion where a pair is larger than r's side;
// negative margins become 0.
TRect SkinLimitMargins(const TRect& m, const TRect& r);
// Nothing for clNone or clDefault.
void SkinFillColor(TdxSkinCanvas& canvas, const TRect& rect, TColor color, std::uint8_t alpha);
void SkinFillGradient(TdxSkinCanvas& canvas, const TRect& rect, TColor beginColor, std::uint8_t alpha,
                      TdxSkinGradientMode mode, TColor endColor);

// A textured, nine-part image of an element (or alone, as the shadow's mask).
class TdxSkinImage : public TPersistent {
    AE_CLASS(TdxSkinImage, TPersistent)
    AE_CONSTRUCTORS(TdxSkinImage, TConstructorArgs<TdxSkinElement*>)
public:
    explicit TdxSkinImage(TdxSkinElement* owner);
    ~TdxSkinImage() override;

    TdxSkinElement* Owner() const { return owner_; }
    TPersistent* GetOwner() override;
    TdxPNGImage& Texture() const { return *texture_; }
    TcxMargin& Margins() const { return *margins_; }
    TNotifyEvent OnChange;

    TdxSkinGradientMode Gradient() const { return gradient_; }
    void SetGradient(TdxSkinGradientMode value);
    TColor GradientBeginColor() const { return beginColor_; }
    void SetGradientBeginColor(TColor value);
    TColor GradientEndColor() const { return endColor_; }
    void SetGradientEndColor(TColor value);
    int ImageCount() const { return imageCount_; }
    // Below 1 is stored as 1.
    void SetImageCount(int value);
    TdxSkinImageLayout ImageLayout() const { return layout_; }
    void SetImageLayout(TdxSkinImageLayout value);
    TdxSkinElementStates States() const { return states_; }
    void SetStates(TdxSkinElementStates value);
    TdxSkinStretchMode Stretch() const { return stretch_; }
    void SetStretch(TdxSkinStretchMode value);
    const std::wstring& SourceName() const { return sourceName_; }
    void SetSourceName(const std::wstring& value);

    // No source name and an empty texture.
    bool Empty();
    // The stored source name, or for an image of an element: group name,
    // "\", the element's file name of this image.
    std::wstring GetImageFileName();
    void Clear();
    void LoadFromResource(HINSTANCE module, const std::wstring& resName, const wchar_t* resType);

    // After refreshing the frame information.
    TSize FrameSize();
    int StateCount();
    // The frame of (state, image index) inside the texture, after the index
    // is limited to ImageCount - 1 and a missing state becomes the first
    // present one.
    TRect FrameRect(TdxSkinElementState state, int imageIndex);

    void Assign(TPersistent* source) override;
    // The image record. Before version 1.1 the frame count is the element's
    // (elementImageCount), after it the record's own.
    void ReadData(TStream* stream, double version, int elementImageCount);
    void WriteData(TStream* stream);
    virtual void NotifyChanged();
    virtual void UpdateInfo();
    virtual bool SameAs(TdxSkinImage* other);
    virtual void DrawToDC(HDC dc, const TRect& rect, int imageIndex, TdxSkinElementState state);
    virtual void Draw(TdxSkinCanvas& canvas, const TRect& rect, int imageIndex, TdxSkinElementState state);

private:
    void Refresh() {
        if (dirty_) UpdateInfo();
    }

    TdxSkinElement* owner_;
    TdxPNGImage* texture_;
    TcxMargin* margins_;
    std::wstring sourceName_;
    TdxSkinGradientMode gradient_ = gmHorizontal;
    TColor beginColor_ = clNone;
    TColor endColor_ = clNone;
    int imageCount_ = 1;
    TdxSkinImageLayout layout_ = ilHorizontal;
    TdxSkinElementStates states_ = SkinStateBit(esNormal);
    TdxSkinStretchMode stretch_ = smStretch;
    // The cached frame information.
    bool dirty_ = true;
    int stateCount_ = 0;
    TSize frameSize_{0, 0};
    std::array<TRect, SkinElementStateCount> stateRects_{};
    TdxSkinParts parts_{};
    std::array<bool, 9> partVisible_{};
};

// ---------------------------------------------------------------------------
// Groups and elements
// ---------------------------------------------------------------------------

// The last painted result of an element, kept as a bitmap keyed on the
// element, state, image index, size and image-set mode.
class TdxSkinElementCache {
public:
    TdxSkinElementCache() = default;
    ~TdxSkinElementCache();
    TdxSkinElementCache(const TdxSkinElementCache&) = delete;
    TdxSkinElementCache& operator=(const TdxSkinElementCache&) = delete;

    void CheckCacheState(TdxSkinElement* element, const TRect& rect, int imageIndex, TdxSkinElementState state);
    void Draw(HDC dc, const TRect& rect);
    void DrawEx(HDC dc, TdxSkinElement* element, const TRect& rect, int imageIndex,
                TdxSkinElementState state) {
        CheckCacheState(element, rect, imageIndex, state);
        Draw(dc, rect);
    }
    // How many bitmaps this cache has painted so far.
    int BuildCount() const { return buildCount_; }

private:
    void FreeBitmaps();

    TdxSkinElement* element_ = nullptr;
    TdxSkinElementState state_ = esNormal;
    int imageIndex_ = 0;
    int width_ = -1;
    int height_ = -1;
    std::uint8_t imageSetMode_ = 0;
    Gdiplus::GpBitmap* argbBitmap_ = nullptr;
    TcxBitmap* opaqueBitmap_ = nullptr;
    int buildCount_ = 0;
};

class TdxSkinElement : public TdxSkinPersistent {
    AE_CLASS(TdxSkinElement, TdxSkinPersistent)
    AE_CONSTRUCTORS(TdxSkinElement, TConstructorArgs<TPersistent*, std::wstring>)
public:
    TdxSkinElement(TPersistent* owner, const std::wstring& name);
    ~TdxSkinElement() override;

    std::uint8_t Alpha() const { return alpha_; }
    void SetAlpha(std::uint8_t value);
    TdxSkinBorders& Borders() const { return *borders_; }
    TColor Color() const { return color_; }
    void SetColor(TColor value);
    TcxRect& ContentOffset() const { return *contentOffset_; }
    TdxSkinImage& Glyph() const { return *glyph_; }
    TdxSkinImage& Image() const { return *image_; }
    TcxSize& MinSize() const { return *minSize_; }
    TColor TextColor() const { return textColor_; }
    void SetTextColor(TColor value);
    bool UseDrawCache() const { return cache_ != nullptr; }
    void SetUseDrawCache(bool value);
    TdxSkinElementCache* DrawCache() const { return cache_; }
    // The group the element is in (nullptr when it has none).
    TdxSkinPersistent* Group() const { return dynamic_cast<TdxSkinPersistent*>(Owner()); }
    TSize GetImageFrameSize() { return image_->FrameSize(); }
    // The alternate attribute set of set index setIndex and state, or
    // nullptr.
    TdxSkinAlternateImageAttributes* AlternateImage(int setIndex, TdxSkinElementState state);

    void Assign(TPersistent* source) override;
    void Changed(TdxSkinChanges changes) override;
    // The element record (the name is read by the list).
    void ReadData(TStream* stream, double version) override;
    void WriteData(TStream* stream) override;
    virtual std::wstring GetImageFileName(TdxSkinImage* image);
    virtual bool SameAs(TdxSkinElement* element);
    virtual TColor GetStateTextColor(TdxSkinButtonState state, const std::wstring& prefix);
    virtual void Draw(HDC dc, const TRect& rect, int imageIndex = 0, TdxSkinElementState state = esNormal);

    // The content: colour, image or alternate set, borders, glyph.
    void DrawContent(TdxSkinCanvas& canvas, const TRect& rect, int imageIndex, TdxSkinElementState state);
    // Whether the cached bitmap of the element needs an alpha channel.
    bool NeedsTransparentCache();

private:
    void PartChanged(TObject*) { Changed(scContent); }

    std::uint8_t alpha_ = 255;
    TdxSkinBorders* borders_;
    TColor color_ = clDefault;
    TcxRect* contentOffset_;
    TdxSkinImage* glyph_;
    TdxSkinImage* image_;
    TcxSize* minSize_;
    TColor textColor_ = clDefault;
    TdxSkinElementCache* cache_ = nullptr;
    std::array<TdxSkinAlternateImageAttributes*, SkinElementStateCount> altSlots_{};
    int altSetIndex_ = -1;
    bool altDirty_ = true;
};

// The element drawn for a missing one: white with a one-pixel red frame.
class TdxSkinEmptyElement : public TdxSkinElement {
    AE_CLASS(TdxSkinEmptyElement, TdxSkinElement)
    AE_CONSTRUCTORS(TdxSkinEmptyElement, TConstructorArgs<TPersistent*, std::wstring>)
public:
    using TdxSkinElement::TdxSkinElement;
    void Draw(HDC dc, const TRect& rect, int imageIndex = 0, TdxSkinElementState state = esNormal) override;
};

// The shared empty element while the unit runs.
TdxSkinEmptyElement* SkinEmptyElement();

class TdxSkinElements : public TdxSkinCustomObjectList {
    AE_CLASS(TdxSkinElements, TdxSkinCustomObjectList)
public:
    using TdxSkinCustomObjectList::TdxSkinCustomObjectList;
    TdxSkinElement* Element(int index) const { return static_cast<TdxSkinElement*>(Item(index)); }
    // Name and element record per item.
    void ReadData(TStream* stream, double version) override;
    void WriteData(TStream* stream) override;
};

class TdxSkinControlGroup : public TdxSkinPersistent {
    AE_CLASS(TdxSkinControlGroup, TdxSkinPersistent)
    AE_CONSTRUCTORS(TdxSkinControlGroup, TConstructorArgs<TPersistent*, std::wstring>)
public:
    TdxSkinControlGroup(TPersistent* owner, const std::wstring& name);
    ~TdxSkinControlGroup() override;

    TdxSkinElements& Elements() const { return *elements_; }
    int Count() const { return elements_->Count(); }
    TdxSkinElement* NewElement(const std::wstring& name);
    TdxSkinElement* ElementByName(const std::wstring& name);
    void DeleteElement(TdxSkinElement* element);

    void Assign(TPersistent* source) override;
    void Clear() override;
    void SortLists() override;
    // The element list, then the property list.
    void ReadData(TStream* stream, double version) override;
    void WriteData(TStream* stream) override;

private:
    TdxSkinElements* elements_;
};

class TdxSkinControlGroups : public TdxSkinCustomObjectList {
    AE_CLASS(TdxSkinControlGroups, TdxSkinCustomObjectList)
public:
    using TdxSkinCustomObjectList::TdxSkinCustomObjectList;
    TdxSkinControlGroup* Group(int index) const { return static_cast<TdxSkinControlGroup*>(Item(index)); }
    // Name and group per item.
    void ReadData(TStream* stream, double version) override;
    void WriteData(TStream* stream) override;
};

// ---------------------------------------------------------------------------
// The skin
// ---------------------------------------------------------------------------

// The descriptive details of a skin with its two icons (0 small, 1 large).
class TdxSkinDetails : public TPersistent {
    AE_CLASS(TdxSkinDetails, TPersistent)
public:
    TdxSkinDetails();
    ~TdxSkinDetails() override;

    const std::wstring& Name() const { return name_; }
    void SetName(const std::wstring& value);
    const std::wstring& DisplayName() const { return displayName_; }
    void SetDisplayName(const std::wstring& value);
    const std::wstring& GroupName() const { return groupName_; }
    void SetGroupName(const std::wstring& value);
    const std::wstring& Notes() const { return notes_; }
    void SetNotes(const std::wstring& value);
    TdxPNGImage& Icons(int index) const { return *icons_[static_cast<std::size_t>(index & 1)]; }
    // Loads the default icon picture of that index from the program.
    void ResetIcon(int index);
    void BeginUpdate() { ++updateCount_; }
    void EndUpdate();
    TNotifyEvent OnChange;

    void Assign(TPersistent* source) override;
    virtual void DoChange();
    // The name; from version 1.04 also the display name, group name, notes
    // and the two icons.
    virtual void ReadData(TStream* stream, double version);
    virtual void WriteData(TStream* stream);
    virtual void Clear();

private:
    std::wstring name_, displayName_, groupName_, notes_;
    std::array<TdxPNGImage*, 2> icons_{};
    int updateCount_ = 0;
};

// The two interfaces a listener of a skin implements; the first is asked
// for first.
class IdxSkinChangesObserver : public IInterface {
public:
    static constexpr TGUID IID{"{0D7C0942-D2C4-4579-AD03-A3CB5BBFC5AF}"};
    virtual void SkinUpdated(TdxSkin* skin, TdxSkinChanges changes) = 0;

protected:
    ~IdxSkinChangesObserver() = default;
};

class IdxSkinObserver : public IInterface {
public:
    static constexpr TGUID IID{"{28681774-0475-43AE-8704-1C904D294742}"};
    virtual void SkinUpdated(TdxSkin* skin) = 0;

protected:
    ~IdxSkinObserver() = default;
};

class TdxSkin : public TdxSkinPersistent {
    AE_CLASS(TdxSkin, TdxSkinPersistent)
    AE_CONSTRUCTORS(TdxSkin, TConstructorArgs<std::wstring, bool, HINSTANCE>)
public:
    TdxSkin(const std::wstring& name, bool loadNow = false, HINSTANCE module = nullptr);
    ~TdxSkin() override;

    TdxSkinDetails& Details() const { return *details_; }
    TdxSkinControlGroups& Groups() const { return *groups_; }
    TdxSkinColors& Colors() const { return *colors_; }
    int ListenerCount() const { return listeners_->Count(); }
    // The details' Name; setting it changes the details.
    const std::wstring& SkinName() const { return details_->Name(); }
    void SetSkinName(const std::wstring& value) { details_->SetName(value); }
    // The details' DisplayName, or the Name when that is empty.
    std::wstring DisplayName() const;

    TdxSkinControlGroup* GroupByName(const std::wstring& name);
    TdxSkinColor* ColorByName(const std::wstring& name);
    TdxSkinControlGroup* NewGroup(const std::wstring& name);
    TdxSkinColor* AddColor(const std::wstring& name, TColor value);
    void Subscribe(IInterface* listener);
    void Unsubscribe(IInterface* listener);

    void Assign(TPersistent* source) override;
    void Clear() override;
    void DeleteObject(TObject* object) override;
    void SortLists() override;
    void DoChange(TdxSkinChanges changes) override;
    // The resource of type "DXSKINS" named by the skin's name in module (the
    // program's own for nullptr), read by LoadFromStream. A descendant that
    // reads another type passes loadNow false to this class's constructor
    // and loads in its own, where its override is reached.
    virtual void LoadFromResource(HINSTANCE module);
    virtual TdxSkin* Clone();
    // Takes group out of the list without freeing it.
    virtual void RemoveGroup(TdxSkinControlGroup* group);
    // Replaces the contents by a stored skin stream inside one update (ended
    // also after a failure, the skin keeping what was read). Nothing at all
    // without GDI+. A bad header raises EdxSkin "Invalid stream format" with
    // the skin unchanged; an unknown property class "Class %s not found"; a
    // short stream "Stream read error". Streams older than 1.04 have their
    // display name, group name and icons taken from their old carriers.
    virtual void LoadFromStream(TStream* stream);
    // Writes the newest layout (version 1.1).
    virtual void SaveToStream(TStream* stream);

private:
    // The display name, group name and icons of streams before 1.04.
    void ApplyOldStreamCarriers();
    // Frees the details, listeners, colours and groups (the destructor's
    // work, also done by a constructor that raises).
    void FreeParts();

    TdxSkinDetails* details_;
    TdxSkinControlGroups* groups_;
    TInterfaceList* listeners_;
    TdxSkinColors* colors_;
    bool destroying_ = false;
};

// The classes properties of a stored skin may have, while the unit runs.
const std::vector<TdxSkinCustomObjectClass>& SkinPropertyClasses();

// ---------------------------------------------------------------------------
// Stream pieces
// ---------------------------------------------------------------------------

// An image blob: a 32-bit byte count, then that many bytes of a PNG file.
// Reading leaves the stream at the blob's end whatever the decoder took;
// a count of 0 or below is an empty picture; a count beyond the bytes left
// raises the read error before anything is decoded.
void ReadSkinImage(TStream* stream, TdxGPImage* image);
// Writes the count 0 alone for an empty image.
void WriteSkinImage(TStream* stream, TdxGPImage* image);

// The unit's start (class registration, encoders, the shared empty element)
// and end.
void StartSkinsCoreUnit();
void FinishSkinsCoreUnit();
