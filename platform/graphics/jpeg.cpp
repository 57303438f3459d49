// TJPEGImage over libjpeg.
//
// libjpeg reports a fatal error by calling the error manager's error_exit,
// which must not return. Ours jumps back (longjmp) to the step that called
// libjpeg; only there, with libjpeg's frames gone, does C++ raise. The other
// handlers run inside libjpeg: ours catch whatever the table's handler
// raises, keep it, and jump back the same way.
#include "platform/graphics/jpeg.h"

#include <csetjmp>
#include <cstdio>
#include <cstring>
#include <exception>
#include <vector>

#include <jpeglib.h>
#include <jerror.h>

namespace {

// Builds the default table once, on first use, and returns the same object on later calls;
// SetJPEGErrorHandlers fills empty slots from it.
const TJPEGErrorHandlers& BuiltInHandlers() {
    static const TJPEGErrorHandlers handlers = [] {
        TJPEGErrorHandlers h;
        h.error_exit = [](jpeg_common_struct* cinfo) { throw EInvalidGraphic(SJPEGError, {cinfo->err->msg_code}); };
        h.emit_message = [](jpeg_common_struct* cinfo, int msgLevel) {
            // libjpeg passes -1 for a warning and 0 or more for trace messages, so only warnings
            // are counted.
            if (msgLevel < 0) ++cinfo->err->num_warnings;
        };
        h.output_message = [](jpeg_common_struct*) {};
        static jpeg_error_mgr standard;
        jpeg_std_error(&standard);
        h.format_message = standard.format_message;
        h.reset_error_mgr = [](jpeg_common_struct* cinfo) {
            cinfo->err->num_warnings = 0;
            cinfo->err->msg_code = 0;
        };
        return h;
    }();
    return handlers;
}

// Starts as a copy of the built-in table, so installing other handlers leaves the defaults intact.
TJPEGErrorHandlers& CurrentHandlers() {
    static TJPEGErrorHandlers handlers = BuiltInHandlers();
    return handlers;
}

// What one decoding shares with its error handlers (through client_data).
struct TDecodeContext {
    jpeg_error_mgr mgr{};
    // Refers to the frame of the step now running libjpeg and is dead once that step returns, so
    // each step sets it afresh.
    std::jmp_buf jump;
    // A copy taken at construction: a table installed later does not change a decoding already
    // under way.
    TJPEGErrorHandlers handlers;
    std::exception_ptr pending;  // raised by a handler inside libjpeg
    const std::string* data = nullptr;
    jpeg_source_mgr source{};
};

TDecodeContext* ContextOf(j_common_ptr cinfo) { return static_cast<TDecodeContext*>(cinfo->client_data); }

// The handlers libjpeg calls.
[[noreturn]] void ErrorExit(j_common_ptr cinfo) { std::longjmp(ContextOf(cinfo)->jump, 1); }

// Runs one of the table's handlers on behalf of libjpeg. The jump waits until the catch block has
// ended, because leaving that block by longjmp would skip the exception's clean-up; the flag
// carries the outcome out.
template <class Call>
void Guarded(j_common_ptr cinfo, Call call) {
    TDecodeContext* ctx = ContextOf(cinfo);
    bool failed = false;
    try {
        call(ctx->handlers);
    } catch (...) {
        ctx->pending = std::current_exception();
        failed = true;
    }
    if (failed) std::longjmp(ctx->jump, 1);
}

void EmitMessage(j_common_ptr cinfo, int level) {
    Guarded(cinfo, [&](const TJPEGErrorHandlers& h) { h.emit_message(cinfo, level); });
}
void OutputMessage(j_common_ptr cinfo) {
    Guarded(cinfo, [&](const TJPEGErrorHandlers& h) { h.output_message(cinfo); });
}
void FormatMessage(j_common_ptr cinfo, char* buffer) {
    Guarded(cinfo, [&](const TJPEGErrorHandlers& h) { h.format_message(cinfo, buffer); });
}
void ResetErrorMgr(j_common_ptr cinfo) {
    Guarded(cinfo, [&](const TJPEGErrorHandlers& h) { h.reset_error_mgr(cinfo); });
}

// A source over the file's bytes in memory; past the end it hands libjpeg
// an end-of-image marker (with a warning), so a short file decodes as far
// as it goes.
void InitSource(j_decompress_ptr) {}
// Runs when libjpeg has used up the buffer, which held the whole file from the start. TRUE says
// that bytes are ready, where FALSE would suspend the decoding. The marker is static because
// libjpeg reads it after this returns.
boolean FillInputBuffer(j_decompress_ptr cinfo) {
    static const JOCTET eoi[2] = {0xFF, JPEG_EOI};
    WARNMS(cinfo, JWRN_JPEG_EOF);
    cinfo->src->next_input_byte = eoi;
    cinfo->src->bytes_in_buffer = 2;
    return TRUE;
}
// Skips may run past the end of the data. With 10 bytes left, a skip of 14 uses up the 10, refills
// with a 2-byte marker, uses that, refills again and steps over it, leaving the buffer empty.
void SkipInputData(j_decompress_ptr cinfo, long count) {
    if (count <= 0) return;
    while (static_cast<size_t>(count) > cinfo->src->bytes_in_buffer) {
        count -= static_cast<long>(cinfo->src->bytes_in_buffer);
        FillInputBuffer(cinfo);
    }
    cinfo->src->next_input_byte += count;
    cinfo->src->bytes_in_buffer -= static_cast<size_t>(count);
}
void TermSource(j_decompress_ptr) {}

// One decompressor, destroyed whatever happens.
class TDecompressor {
public:
    explicit TDecompressor(const std::string& data) {
        ctx_.handlers = CurrentHandlers();
        ctx_.data = &data;
        // Fills the whole manager, message tables included, so it has to come before the five
        // assignments that replace its handlers.
        jpeg_std_error(&ctx_.mgr);
        ctx_.mgr.error_exit = ErrorExit;
        ctx_.mgr.emit_message = EmitMessage;
        ctx_.mgr.output_message = OutputMessage;
        ctx_.mgr.format_message = FormatMessage;
        ctx_.mgr.reset_error_mgr = ResetErrorMgr;
        cinfo_.err = &ctx_.mgr;
        // Can be set this early because jpeg_create_decompress keeps err and client_data while it
        // clears the rest of the structure.
        cinfo_.client_data = &ctx_;
    }
    ~TDecompressor() {
        if (created_) jpeg_destroy_decompress(&cinfo_);
    }
    // cinfo_ points into ctx_, so a copied object would still use the original's context.
    TDecompressor(const TDecompressor&) = delete;
    TDecompressor& operator=(const TDecompressor&) = delete;

    // Reads the header: size and colour space.
    void ReadHeader() {
        if (!HeaderStep()) Fail();
    }
    // Decodes every row into pixels (rowBytes per row, top row first).
    void Decode(std::uint8_t* pixels, std::size_t rowBytes) {
        // Needs a successful ReadHeader first, and room in pixels for rowBytes times the picture's
        // height.
        if (!DecodeStep(pixels, rowBytes)) Fail();
    }
    jpeg_decompress_struct& Info() { return cinfo_; }

private:
    // The steps that run libjpeg. Each sets the jump target first; locals
    // here are plain values, so the jump back skips nothing that needs
    // cleaning up.
    bool HeaderStep() {
        // setjmp gives 0 when called directly and 1 when a handler jumps back here, so a stop
        // inside libjpeg becomes false and the caller raises through Fail.
        if (setjmp(ctx_.jump)) return false;
        jpeg_create_decompress(&cinfo_);
        created_ = true;
        ctx_.source.init_source = InitSource;
        ctx_.source.fill_input_buffer = FillInputBuffer;
        ctx_.source.skip_input_data = SkipInputData;
        ctx_.source.resync_to_restart = jpeg_resync_to_restart;
        ctx_.source.term_source = TermSource;
        ctx_.source.next_input_byte = reinterpret_cast<const JOCTET*>(ctx_.data->data());
        ctx_.source.bytes_in_buffer = ctx_.data->size();
        // Has to follow jpeg_create_decompress, which resets src to null.
        cinfo_.src = &ctx_.source;
        // TRUE makes a file that holds only tables and no picture an error.
        jpeg_read_header(&cinfo_, TRUE);
        return true;
    }
    bool DecodeStep(std::uint8_t* pixels, std::size_t rowBytes) {
        if (setjmp(ctx_.jump)) return false;
        // Belongs between the header, which sets libjpeg's default output space, and
        // jpeg_start_decompress, which settles the conversion. Bitmap() chooses 1 or 3 bytes per
        // pixel by the same test, so the two must stay in step.
        cinfo_.out_color_space = cinfo_.jpeg_color_space == JCS_GRAYSCALE ? JCS_GRAYSCALE : JCS_RGB;
        jpeg_start_decompress(&cinfo_);
        // jpeg_read_scanlines advances output_scanline itself. The loop relies on FillInputBuffer
        // never suspending: a call that delivered no row would repeat for ever.
        while (cinfo_.output_scanline < cinfo_.output_height) {
            JSAMPROW row = pixels + static_cast<std::size_t>(cinfo_.output_scanline) * rowBytes;
            jpeg_read_scanlines(&cinfo_, &row, 1);
        }
        jpeg_finish_decompress(&cinfo_);
        return true;
    }
    // After libjpeg stopped: the exception a handler raised inside it, or
    // the table's error_exit, or the default.
    [[noreturn]] void Fail() {
        // A handler's own exception comes first, since it is what stopped libjpeg. The exchange
        // leaves pending empty before the rethrow.
        if (ctx_.pending) std::rethrow_exception(std::exchange(ctx_.pending, nullptr));
        if (ctx_.handlers.error_exit) ctx_.handlers.error_exit(reinterpret_cast<j_common_ptr>(&cinfo_));
        throw EInvalidGraphic(SJPEGError, {ctx_.mgr.msg_code});
    }

    jpeg_decompress_struct cinfo_{};
    TDecodeContext ctx_;
    bool created_ = false;
};

}  // namespace

const TJPEGErrorHandlers& DefaultJPEGErrorHandlers() { return BuiltInHandlers(); }

const TJPEGErrorHandlers& JPEGErrorHandlers() { return CurrentHandlers(); }

void SetJPEGErrorHandlers(const TJPEGErrorHandlers& handlers) {
    const TJPEGErrorHandlers& d = BuiltInHandlers();
    TJPEGErrorHandlers h = handlers;
    // No slot may stay null, because the functions installed in libjpeg call through the table
    // without checking.
    if (!h.error_exit) h.error_exit = d.error_exit;
    if (!h.emit_message) h.emit_message = d.emit_message;
    if (!h.output_message) h.output_message = d.output_message;
    if (!h.format_message) h.format_message = d.format_message;
    if (!h.reset_error_mgr) h.reset_error_mgr = d.reset_error_mgr;
    CurrentHandlers() = h;
}

// ---------------------------------------------------------------------------
// TJPEGImage
// ---------------------------------------------------------------------------

TJPEGImage::TJPEGImage() = default;
TJPEGImage::~TJPEGImage() = default;

void TJPEGImage::SetWidth(int) { throw EInvalidGraphicOperation(SChangeJPGSize); }
void TJPEGImage::SetHeight(int) { throw EInvalidGraphicOperation(SChangeJPGSize); }

// Decodes on the first call and keeps the result for later ones; with no data it returns null. The
// pointer is good until the next load or assignment drops the bitmap.
TBitmap* TJPEGImage::Bitmap() {
    if (bitmap_ || data_.empty()) return bitmap_.get();
    TDecompressor d(data_);
    d.ReadHeader();
    jpeg_decompress_struct& info = d.Info();
    bool gray = info.jpeg_color_space == JCS_GRAYSCALE;
    int components = gray ? 1 : 3;
    std::uint64_t rowBytes = std::uint64_t(info.image_width) * components;
    // The product is taken in 64 bits so that it cannot wrap. A 30000 x 30000 colour picture needs
    // 2,700,000,000 bytes and is refused; the same size in grey needs 900,000,000 and passes.
    if (rowBytes * info.image_height > 0x7FFFFFFF) throw EOutOfResources(SOutOfResources);
    std::vector<std::uint8_t> pixels(static_cast<std::size_t>(rowBytes * info.image_height));
    d.Decode(pixels.data(), static_cast<std::size_t>(rowBytes));

    auto bitmap = std::make_unique<TBitmap>();
    bitmap->SetPixelFormat(gray ? pf8bit : pf24bit);
    bitmap->SetSize(static_cast<int>(info.output_width), static_cast<int>(info.output_height));
    if (gray) bitmap->SetPalette(CreateGrayscalePalette(256));
    // Rows are copied one by one because the bitmap's are padded to 4 bytes while those in pixels
    // are packed: at 5 colour pixels, 16 bytes against 15.
    for (int y = 0; y < bitmap->Height(); ++y) {
        auto* dst = static_cast<std::uint8_t*>(bitmap->ScanLine(y));
        const std::uint8_t* src = pixels.data() + std::size_t(y) * rowBytes;
        if (gray) {
            std::memcpy(dst, src, static_cast<std::size_t>(rowBytes));
        } else {
            for (int x = 0; x < bitmap->Width(); ++x) {
                // libjpeg delivers red, green, blue and a 24-bit bitmap stores blue first, so 10,
                // 20, 30 becomes 30, 20, 10.
                dst[3 * x] = src[3 * x + 2];
                dst[3 * x + 1] = src[3 * x + 1];
                dst[3 * x + 2] = src[3 * x];
            }
        }
    }
    // Stored only when complete: if decoding raises, bitmap_ stays empty and the next call tries
    // again.
    bitmap_ = std::move(bitmap);
    return bitmap_.get();
}

void TJPEGImage::Draw(TCanvas* canvas, const TRect& rect) {
    if (TBitmap* b = Bitmap()) b->Draw(canvas, rect);
}

// Takes everything from the stream's current position to its end. Bytes and header facts are
// gathered in locals first, so a failed read or a bad header leaves the present picture as it was.
void TJPEGImage::LoadFromStream(TStream* stream) {
    std::int64_t remaining = stream->Size() - stream->Position();
    if (remaining < 0 || remaining > 0x7FFFFFFF) throw EInvalidGraphic(SInvalidImage);
    std::string data(static_cast<std::size_t>(remaining), '\0');
    if (remaining) stream->ReadBuffer(data.data(), static_cast<int>(remaining));
    int width = 0, height = 0;
    bool gray = false;
    if (!data.empty()) {
        // The decompressor keeps a pointer to data, so this block has to end before data is moved
        // away.
        TDecompressor d(data);
        d.ReadHeader();
        width = static_cast<int>(d.Info().image_width);
        height = static_cast<int>(d.Info().image_height);
        gray = d.Info().jpeg_color_space == JCS_GRAYSCALE;
    }
    data_ = std::move(data);
    width_ = width;
    height_ = height;
    grayscale_ = gray;
    // The old bitmap belongs to the old bytes; the next Bitmap() call decodes the new ones.
    bitmap_.reset();
    Changed(this);
}

void TJPEGImage::SaveToStream(TStream* stream) {
    if (!data_.empty()) stream->WriteBuffer(data_.data(), static_cast<int>(data_.size()));
}

void TJPEGImage::LoadFromClipboardFormat(std::uint16_t, HANDLE, HPALETTE) {
    throw EInvalidGraphic(SUnknownClipboardFormat);
}

void TJPEGImage::SaveToClipboardFormat(std::uint16_t&, HANDLE&, HPALETTE&) {
    throw EInvalidGraphic(SUnknownClipboardFormat);
}

// Null empties the picture, and another JPEG image gives its bytes and header facts without being
// decoded. Other sources go to the base class.
void TJPEGImage::Assign(TPersistent* source) {
    if (!source) {
        data_.clear();
        width_ = height_ = 0;
        grayscale_ = false;
        bitmap_.reset();
        Changed(this);
        return;
    }
    if (auto* other = dynamic_cast<TJPEGImage*>(source)) {
        if (other == this) return;
        data_ = other->data_;
        width_ = other->width_;
        height_ = other->height_;
        grayscale_ = other->grayscale_;
        // The decoded bitmap is not shared; this image decodes its own copy of the bytes when
        // needed.
        bitmap_.reset();
        Changed(this);
        return;
    }
    TGraphic::Assign(source);
}

void TJPEGImage::AssignTo(TPersistent* dest) {
    if (auto* bitmap = dynamic_cast<TBitmap*>(dest)) {
        // An empty picture passes null here, as Bitmap() has nothing to decode.
        bitmap->Assign(Bitmap());
        return;
    }
    TGraphic::AssignTo(dest);
}
