// The picture classes of the image-format library and its registry of file
// formats.
//
// TGraphicLibGraphic is a TBitmap that owns a colour manager and the image
// properties of its picture; TPNGGraphic reads PNG files into it through
// PngGraphicReader (read only: it saves as the bitmap it is). Results: RGBA
// pictures become 32-bit bitmaps (blue, green, red, straight alpha), RGB
// pictures 24-bit ones, grey and palette pictures palette bitmaps of 8 bits
// or less.
//
// TFileFormatList keeps file extensions with their picture classes and
// mirrors every registration into TPicture's registry. Its unit start
// registers eleven extensions, "png" (TPNGGraphic) last, so that a ".png"
// file loaded through TPicture is read by TPNGGraphic.
//
// Window thread only.
#pragma once

#include "imaging/GraphicLib.h"
#include "platform/graphics/graphics.h"

#include <memory>
#include <string>
#include <vector>

inline constexpr const wchar_t* SRegisterTwice = L"Attempt to register %s twice.";

// Descriptions of the start-up registrations.
inline constexpr const wchar_t* SWindowsBitmaps = L"Windows bitmaps";
inline constexpr const wchar_t* SWindowsIcons = L"Windows icons";
inline constexpr const wchar_t* SWindowsMetafiles = L"Windows metafiles";
inline constexpr const wchar_t* SWindowsEnhancedMetafiles = L"Windows enhanced meta files";
inline constexpr const wchar_t* SJPGImages = L"JPG images";
inline constexpr const wchar_t* SJFIFImages = L"JFIF images";
inline constexpr const wchar_t* SJPEImages = L"JPE images";
inline constexpr const wchar_t* SJPEGImages = L"JPEG images";
inline constexpr const wchar_t* SRLEBitmaps = L"Run length encoded Windows bitmaps";
inline constexpr const wchar_t* SDIBBitmaps = L"Device independant Windows bitmaps";
inline constexpr const wchar_t* SPortableNetworkGraphic = L"Portable network graphic images";

// ---------------------------------------------------------------------------
// Picture classes
// ---------------------------------------------------------------------------

class TGraphicLibGraphic : public TBitmap {
    AE_CLASS(TGraphicLibGraphic, TBitmap)
public:
    // An empty bitmap with a new colour manager.
    TGraphicLibGraphic();
    ~TGraphicLibGraphic() override;

    // Whether the file holds a picture this class reads: the file is opened
    // read-only (writes by others denied) and handed to AcceptsStream. A file
    // that cannot be opened raises EFOpenError.
    virtual bool AcceptsFile(const std::wstring& fileName);
    // Whether the stream at its position holds such a picture; the position
    // is kept. False here.
    virtual bool AcceptsStream(TStream* stream);
    // Reads the picture's properties from the stream into Properties(). Here:
    // the properties are reset and the answer is false.
    virtual bool ReadProperties(TStream* stream, int imageIndex);

    // From another TGraphicLibGraphic: its properties, then the bitmap.
    void Assign(TPersistent* source) override;

    TColorManager& ColourManager() { return *colourManager_; }
    TImageProperties& Properties() { return properties_; }

private:
    std::unique_ptr<TColorManager> colourManager_;
    TImageProperties properties_;
};

class TPNGGraphic : public TGraphicLibGraphic {
    AE_CLASS(TPNGGraphic, TGraphicLibGraphic)
public:
    TPNGGraphic() = default;

    // More than 8 bytes left and the next 8 the PNG signature.
    bool AcceptsStream(TStream* stream) override;
    // The PNG header (and gAMA value) into Properties(); imageIndex is not
    // used.
    bool ReadProperties(TStream* stream, int imageIndex) override;
    // Decodes the PNG at the stream's position into the bitmap, reporting
    // progress through OnProgress. The bitmap is emptied first; a tRNS key
    // makes it transparent with the key's colour. Errors are PngGraphicReader's
    // (EInvalidGraphic "Cannot load image. Invalid or unexpected PNG image
    // format." for data that is no PNG); after one the bitmap keeps the rows
    // decoded so far.
    void LoadFromStream(TStream* stream) override;
};

// ---------------------------------------------------------------------------
// TFileFormatList
// ---------------------------------------------------------------------------

// Kinds of picture formats (format flags).
enum TFormatType : std::uint8_t { ftRaster = 8, ftVector = 16 };

class TFileFormatList {
public:
    TFileFormatList() = default;
    // RemoveAllFormats.
    ~TFileFormatList();
    TFileFormatList(const TFileFormatList&) = delete;
    TFileFormatList& operator=(const TFileFormatList&) = delete;

    // Registers extension (without the dot) for graphicClass, here and with
    // TPicture (with individualDescription, or the class's common
    // description when that is empty). An empty extension does nothing. A
    // non-empty commonDescription becomes the class's description. An
    // extension registered already raises EInvalidGraphic "Attempt to
    // register %s twice." unless replace is set, which moves it to
    // graphicClass.
    void AddFormat(const std::wstring& extension, const std::wstring& commonDescription,
                   const std::wstring& individualDescription, std::uint8_t formatTypes, bool replace,
                   TGraphicClass graphicClass);
    // With an extension: removes it (an unregistered one does nothing); a
    // class left without extensions is removed and unregistered from
    // TPicture. Without one: removes graphicClass with all its extensions
    // and unregisters it from TPicture.
    void RemoveFormat(const std::wstring& extension, TGraphicClass graphicClass);
    // Unregisters every class from TPicture and forgets everything.
    void RemoveAllFormats();

    // Index of the extension (any case; -1 when absent or empty) and of the
    // class.
    int IndexOfExtension(const std::wstring& extension) const;
    int IndexOfClass(TGraphicClass graphicClass) const;

private:
    struct TClassEntry {
        TGraphicClass GraphicClass;
        std::wstring Description;
        int Count;
    };
    struct TExtensionEntry {
        std::wstring Extension;
        std::wstring Description;
        std::uint8_t FormatTypes;
        TClassEntry* Class;
    };
    // The class's entry, made (count 0) when there is none; a non-empty
    // description replaces its description.
    TClassEntry* ClassEntryFor(TGraphicClass graphicClass, const std::wstring& description);
    // Counts one extension less for entry; at none, the entry goes and its
    // class is unregistered from TPicture.
    void Release(TClassEntry* entry);

    std::vector<std::unique_ptr<TClassEntry>> classes_;
    std::vector<TExtensionEntry> extensions_;
};

// The process's list, between the unit's start and end (nullptr otherwise).
TFileFormatList* FileFormatList();

// The unit's start: makes the list and registers, in this order, "bmp",
// "ico", "wmf", "emf", "jfif", "jpg", "jpe", "jpeg", "rle", "dib" for the
// class library's bitmaps, icons, metafiles and JPEG images, and "png" for
// TPNGGraphic. The end removes "rle" and "dib", then TPNGGraphic, then frees
// the list (which unregisters the remaining classes from TPicture).
void StartGraphicLibUnit();
void FinishGraphicLibUnit();
