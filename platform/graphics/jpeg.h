// TJPEGImage: JPEG pictures decoded through libjpeg, and the replaceable
// table of libjpeg error handlers the decoder uses.
#pragma once

#include "platform/graphics/graphics.h"

#include <memory>
#include <string>

// libjpeg's common object (its j_common_ptr points to one); the handlers
// below get it, and code that needs its fields includes <jpeglib.h>.
struct jpeg_common_struct;

inline constexpr const wchar_t* SJPEGError = L"JPEG error #%d";
inline constexpr const wchar_t* SChangeJPGSize = L"Cannot change the size of a JPEG image";

// The five handlers of a libjpeg error manager, in libjpeg's order. The
// decoder installs its own functions into libjpeg, which call these, so
// that no C++ exception ever crosses libjpeg's frames:
// - error_exit runs after libjpeg has stopped on a fatal error (and its
//   frames are gone), with the decoder's object still valid; it raises the
//   exception for the error. Should it return, the default exception is
//   raised.
// - the others run inside libjpeg, as libjpeg calls them; an exception they
//   raise stops the decoding and is raised again once libjpeg's frames are
//   gone.
// The default table: error_exit raises EInvalidGraphic "JPEG error #%d"
// with the message code; emit_message counts warnings; output_message does
// nothing; format_message is libjpeg's own; reset_error_mgr clears the
// warning count and the message code.
struct TJPEGErrorHandlers {
    void (*error_exit)(jpeg_common_struct* cinfo) = nullptr;
    void (*emit_message)(jpeg_common_struct* cinfo, int msgLevel) = nullptr;
    void (*output_message)(jpeg_common_struct* cinfo) = nullptr;
    void (*format_message)(jpeg_common_struct* cinfo, char* buffer) = nullptr;
    void (*reset_error_mgr)(jpeg_common_struct* cinfo) = nullptr;
};

const TJPEGErrorHandlers& DefaultJPEGErrorHandlers();
// The table in use (process-wide; set it at start-up, window thread).
const TJPEGErrorHandlers& JPEGErrorHandlers();
// Installs handlers; a slot left nullptr takes the default's.
void SetJPEGErrorHandlers(const TJPEGErrorHandlers& handlers);

// A JPEG picture: the file's bytes, decoded into a bitmap (24-bit colour or
// 8-bit grey) when it is first drawn or asked for. Loading reads the
// header, so a file that is not a JPEG picture fails at once; a damaged
// one fails when the error shows, at the latest when it is decoded. A file
// that ends early decodes as far as it goes.
class TJPEGImage : public TGraphic {
    AE_CLASS(TJPEGImage, TGraphic)
public:
    TJPEGImage();
    ~TJPEGImage() override;

    int GetWidth() override { return width_; }
    int GetHeight() override { return height_; }
    // The size of a JPEG picture is its own: both raise
    // EInvalidGraphicOperation "Cannot change the size of a JPEG image".
    void SetWidth(int value) override;
    void SetHeight(int value) override;
    bool GetEmpty() override { return data_.empty(); }
    bool Grayscale() const { return grayscale_; }

    // The decoded picture (owned by the image).
    TBitmap* Bitmap();
    void DIBNeeded() { Bitmap(); }

    void Draw(TCanvas* canvas, const TRect& rect) override;
    void LoadFromStream(TStream* stream) override;
    // Writes the JPEG file's bytes as they were loaded.
    void SaveToStream(TStream* stream) override;
    // JPEG pictures have no clipboard form: both raise EInvalidGraphic.
    void LoadFromClipboardFormat(std::uint16_t format, HANDLE data, HPALETTE palette) override;
    void SaveToClipboardFormat(std::uint16_t& format, HANDLE& data, HPALETTE& palette) override;
    void Assign(TPersistent* source) override;

protected:
    // Into a TBitmap: the decoded picture.
    void AssignTo(TPersistent* dest) override;

private:
    std::string data_;
    int width_ = 0;
    int height_ = 0;
    bool grayscale_ = false;
    std::unique_ptr<TBitmap> bitmap_;
};
