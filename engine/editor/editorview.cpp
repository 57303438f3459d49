// The editor control's display: the view range and zoom, the drawing of the
// waveform and spectral views with their axes, markers, selection and
// cursor, and the mouse.
//
// A paint draws the whole client area into an off-screen DIB (pixels written
// directly, text through GDI) and copies it to the window at once. The
// waveform reads each pixel column's minimum and maximum through the blocks'
// summaries (engine/editor/waveformsummary.h), so a paint reads a bounded amount of
// data whatever the zoom; the spectral view keeps the picture of its last
// range (engine/editor/sonogram.h).
#include "engine/editor/editorview.h"

#include "engine/editor/audiofont.h"
#include "engine/editor/axisstep.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "engine/editor/waveformsummary.h"

namespace {

// The narrowest view in frames (or the whole document when shorter).
constexpr std::int64_t kMinViewFrames = 16;
// The timer that scrolls the view while a selection is dragged outside it.
constexpr UINT_PTR kScrollTimer = 0x5AE1;
// A step every 40 ms gives at most 25 scroll steps a second; ScrollWhileSelecting sizes its step
// per tick, so another interval changes the scrolling speed too.
constexpr UINT kScrollIntervalMs = 40;

// The values the program's main window sets, as defaults (see
// IAudioEditor2Colors for what each slot colours).
constexpr std::uint32_t kDefaultColors[18] = {
    0,        0x000000, 0xC80000, 0x000000, 0x000000, 0xC80000, 0xFFFFFF,
    0x0000FF, 0x000000, 0x640000, 0x000000, 0x000000, 0x000000, 0xFFFFFF,
    0x640000, 0x578ADB, 0x578ADB, 0x578ADB};

// Pixels of the back buffer, clipped writes.
struct Pixels {
    // Borrowed from the EditorBackBuffer, which owns the memory; rows of 32-bit pixels follow one
    // another without padding.
    std::uint32_t* bits;
    int width, height;

    // Does not check y, so whoever writes through Row directly has to stay inside the buffer. The
    // product is taken in ptrdiff_t, not int.
    std::uint32_t* Row(int y) const { return bits + static_cast<std::ptrdiff_t>(y) * width; }
    // right and bottom are excluded, so Fill(0, 0, width, height) covers the whole buffer.
    void Fill(int left, int top, int right, int bottom, std::uint32_t c) const {
        left = std::max(left, 0), top = std::max(top, 0);
        right = std::min(right, width), bottom = std::min(bottom, height);
        for (int y = top; y < bottom; ++y) std::fill(Row(y) + left, Row(y) + right, c);
    }
    void Fill(const TRect& r, std::uint32_t c) const { Fill(r.left, r.top, r.right, r.bottom, c); }
    // Rows top..bottom inclusive of column x.
    void VLine(int x, int top, int bottom, std::uint32_t c) const {
        // The ends may come in either order. A line wholly outside draws nothing: in a buffer of
        // 100 rows, 120 to 130 is clipped to top 120 and bottom 99, and the loop does not run.
        if (x < 0 || x >= width) return;
        if (top > bottom) std::swap(top, bottom);
        top = std::max(top, 0), bottom = std::min(bottom, height - 1);
        for (int y = top; y <= bottom; ++y) Row(y)[x] = c;
    }
    // right is excluded here, while VLine includes its bottom row; callers pass the two
    // differently.
    void HLine(int y, int left, int right, std::uint32_t c) const { Fill(left, y, right, y + 1, c); }
    void Set(int x, int y, std::uint32_t c) const {
        if (x >= 0 && x < width && y >= 0 && y < height) Row(y)[x] = c;
    }
};

// The smallest time step in seconds (down to 0.1 ms) of at least value.
double NiceTimeStep(double value) {
    // The floor of 0.0001 s matches TimeText, which prints four decimals: a finer step would give
    // neighbouring ticks the same label.
    if (value <= 1.0) return std::max(NiceAxisStep(value), 0.0001);
    // Above one second the steps follow clock units instead of decimal ones. The list must stay
    // ascending, as the first entry that is large enough is taken: 40 gives 60.
    static const double steps[] = {1, 2, 5, 10, 15, 30, 60, 120, 300, 600, 900, 1800, 3600, 7200, 18000, 36000};
    for (double s : steps)
        if (s >= value) return s;
    // Reached above 36000 s, ten hours, where the list ends.
    return NiceAxisStep(value);
}

// m:ss.dddd (minutes count on past 59).
std::wstring TimeText(double seconds) {
    if (seconds < 0) seconds = 0;
    // Rounding once, before the split, lets a carry reach the minutes: 59.99996 s becomes 600000
    // units and prints as 1:00.0000, not as 0:60.0000.
    long long tenths = std::llround(seconds * 10000.0);  // units of 0.1 ms
    const long long minutes = tenths / 600000;
    tenths -= minutes * 600000;
    wchar_t text[48];
    // tenths now holds less than a minute. For 83.5 s it is 235000 after one minute is taken off,
    // which prints as 1:23.5000.
    std::swprintf(text, 48, L"%lld:%02lld.%04lld", minutes, tenths / 10000, tenths % 10000);
    return text;
}

std::wstring NumberText(double value, int decimals) {
    // Turns the rounding residue of a computed zero, and negative zero, into plain 0, which prints
    // without a minus sign.
    if (std::fabs(value) < 1e-12) value = 0;
    wchar_t text[48];
    std::swprintf(text, 48, L"%.*f", decimals, value);
    return text;
}

std::unique_ptr<TFont> MakeFont(const AudioFont& font) {
    auto result = std::make_unique<TFont>();
    AssignAudioFont(*result, font);
    return result;
}

TSize TextSize(HDC dc, TFont& font, const std::wstring& text) {
    TSelectObject select(dc, font.Handle());
    TSize size{0, 0};
    GetTextExtentPoint32W(dc, text.c_str(), static_cast<int>(text.size()), &size);
    return size;
}

// Text at (x, y) clipped to clip, in the font's colour or in colour.
void DrawText(HDC dc, TFont& font, int x, int y, const TRect& clip, const std::wstring& text,
              std::uint32_t colour) {
    TSelectObject select(dc, font.Handle());
    // Without a filled text background, the waveform and grid already in the buffer stay visible
    // between the letters.
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, colour);
    ExtTextOutW(dc, x, y, ETO_CLIPPED, &clip, text.c_str(), static_cast<UINT>(text.size()), nullptr);
}

// A time tick's pos is an x of the client area with wave.left included; a value tick's pos counts
// from the lane's top and needs LaneTop added.
struct Tick {
    int pos;  // x of a time tick, y of an amplitude tick
    std::wstring text;
};

}  // namespace

// ---------------------------------------------------------------------------
// Parts
// ---------------------------------------------------------------------------

TAudioEditor2::ColorTable::ColorTable(TAudioEditor2& editor) : editor_(editor) {
    std::copy(std::begin(kDefaultColors), std::end(kDefaultColors), colors_.begin());
}

// Makes a memory DC with a DIB section that both GDI and direct writes can draw into. At 32 bits a
// pixel the rows need no padding, and the negative height puts row 0 first in memory; Pixels::Row
// relies on both.
EditorBackBuffer::EditorBackBuffer(int w, int h) : width(w), height(h) {
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    info.bmiHeader.biWidth = w;
    info.bmiHeader.biHeight = -h;  // top-down
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    void* pixels = nullptr;
    dc.Reset(CreateCompatibleDC(nullptr));
    bitmap.Reset(CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &pixels, nullptr, 0));
    // Thrown before anything is selected into the DC. The destructor does not run for an object
    // whose constructor throws, so cleaning up is left to the members dc and bitmap themselves.
    if (!dc || !bitmap || !pixels) throw EOutOfResources(SOutOfResources);
    bits = static_cast<std::uint32_t*>(pixels);
    // The DC's first bitmap is kept for the destructor, since GDI does not delete a bitmap that is
    // still selected into a DC.
    previous = SelectObject(dc.Get(), bitmap.Get());
}

EditorBackBuffer::~EditorBackBuffer() {
    // This body runs before the members are destroyed, so the DIB is out of the DC by the time
    // bitmap and dc go.
    if (dc && previous) SelectObject(dc.Get(), previous);
}

// Where everything goes in the client area.
struct TAudioEditor2::Layout {
    int width = 0, height = 0;
    TRect inner{};   // inside the border
    TRect wave{};    // the waveform (or spectrum) lanes
    TRect axisX{};   // the time axis under the waveform (empty when hidden)
    TRect axisY{};   // the amplitude axis left of it (empty when hidden)
    int border = 0;
    // One lane for each channel and at least 1, as LaneTop and LaneBottom divide by it.
    int lanes = 1;
    // The taller of the two axis fonts; it spaces the value ticks and the rows of marker names.
    int textHeight = 0;
    // Owned by the layout, so each ComputeLayout makes both fonts anew.
    std::unique_ptr<TFont> fontX, fontY;

    // Multiplying before dividing spreads the leftover rows over the lanes. With 100 rows and
    // three lanes the tops lie at 0, 33 and 66 and the bottoms at 32, 65 and 100, which leaves
    // rows 32 and 65 for the separators.
    int LaneTop(int lane) const { return wave.top + lane * (wave.bottom - wave.top) / lanes; }
    // The row after the lane's last; lanes but the last end one row early
    // for the separator line.
    int LaneBottom(int lane) const {
        const int next = wave.top + (lane + 1) * (wave.bottom - wave.top) / lanes;
        return lane + 1 < lanes ? next - 1 : next;
    }
};

// Splits the client area into border, axes and waveform. dc serves to measure text. Render and
// WaveformRect both come here, which keeps the mouse's geometry the same as the picture's.
TAudioEditor2::Layout TAudioEditor2::ComputeLayout(HDC dc, int width, int height) {
    Layout l;
    l.width = width, l.height = height;
    // The range test needs the border constants from kBorderRaised to kBorderEtched to be
    // consecutive; those borders take 2 pixels, the flat one 1 and other values none.
    l.border = typeBorder_ >= kBorderRaised && typeBorder_ <= kBorderEtched ? 2 : typeBorder_ == kBorderFlat ? 1 : 0;
    // In a window smaller than its borders, the maximum makes the rectangle empty instead of
    // inverted.
    l.inner = Rect(l.border, l.border, std::max(l.border, width - l.border), std::max(l.border, height - l.border));
    l.fontX = MakeFont(scaleX_->font());
    l.fontY = MakeFont(scaleY_->font());
    // Sizes come from fixed sample texts, not from the labels on show, so the waveform does not
    // shift when zooming changes the labels.
    const TSize timeText = TextSize(dc, *l.fontX, L"0:00.0000");
    const TSize valueText = TextSize(dc, *l.fontY, L"-32768");
    l.textHeight = std::max(timeText.cy, valueText.cy);
    l.wave = l.inner;
    if (scaleX_->visible()) {
        // Text starts 4 rows below the axis' top, under the 3-row ticks, so 6 extra rows leave 2
        // below it. In a low window the axis stops at the inner top.
        l.axisX = Rect(l.inner.left, std::max(l.inner.top, l.inner.bottom - (timeText.cy + 6)), l.inner.right,
                       l.inner.bottom);
        l.wave.bottom = l.axisX.top;
    }
    if (scaleY_->visible()) {
        // The 10 extra pixels are 6 between text and waveform, which hold the 4-pixel ticks, and 4
        // left of the widest sample. The axis ends where the waveform does, so this must follow
        // the time axis' cut from wave.bottom.
        l.axisY = Rect(l.inner.left, l.inner.top, std::min(l.inner.right, l.inner.left + valueText.cx + 10),
                       l.wave.bottom);
        l.wave.left = l.axisY.right;
        // The time axis starts under the waveform, not under the amplitude axis, so its ticks line
        // up with the pixel columns.
        if (scaleX_->visible()) l.axisX.left = l.wave.left;
    }
    l.lanes = doc_.IsOpen() ? std::max(1, doc_.channels()) : 1;
    return l;
}

// ---------------------------------------------------------------------------
// View range and zoom
// ---------------------------------------------------------------------------

void TAudioEditor2::FollowDocument() {
    // Brings the cached range in line with the document after a load, an edit or a rate
    // conversion. Methods that read the range call it first; it neither repaints nor raises an
    // event.
    View& v = *view_;
    const std::int64_t length = doc_.IsOpen() ? doc_.length() : 0;
    const int rate = doc_.IsOpen() ? doc_.sampleRate() : 0;
    // A view of length 0 has no range worth keeping, so audio arriving in an empty document is
    // shown whole.
    if (v.loads != doc_.loads() || v.length == 0) {
        // A new document, or audio in an empty one: all of it.
        v.loads = doc_.loads();
        v.start = 0;
        v.end = length;
        v.length = length;
        v.rate = rate;
        return;
    }
    // A view of the whole document stays so across an edit that changes the
    // length.
    const bool whole = v.start == 0 && v.end == v.length;
    // whole was worked out above from the old numbers. It has to be, because v.start and v.end are
    // scaled here while v.length still holds the old length.
    if (v.rate != rate && v.rate > 0 && rate > 0) {
        // A conversion to another rate: the same stretch of time.
        auto scale = [&](std::int64_t p) {
            // From 44100 to 48000, frame 44100 becomes frame 48000: one second into the audio both
            // times.
            return static_cast<std::int64_t>(std::llround(static_cast<double>(p) * rate / v.rate));
        };
        v.start = scale(v.start);
        v.end = scale(v.end);
        // Set after both ends are scaled, since scale reads the old rate from v.rate.
        v.rate = rate;
    }
    if (v.length == length) return;
    v.length = length;
    if (whole) {
        v.start = 0;
        v.end = length;
        return;
    }
    // An edit changed the length: keep the start and the width where they
    // still fit.
    const std::int64_t width = v.end - v.start;
    // Example: a view of 800 to 1000 in 1000 frames, cut to 900 frames, first becomes 800 to 900.
    // That is narrower than 200, so the start moves back and the view is 700 to 900.
    std::int64_t start = std::clamp<std::int64_t>(v.start, 0, length);
    std::int64_t end = std::min(length, start + width);
    if (end - start < width) start = std::max<std::int64_t>(0, end - width);
    const std::int64_t least = std::min(length, kMinViewFrames);
    if (end - start < least) start = 0, end = std::max(end, least);
    v.start = start, v.end = end;
}

// The zoom and range methods end here. It puts reversed ends in order, keeps the range inside the
// document and raises ChangedPosition if the range really changed. It does not check for a running
// operation; its public callers do that with RequireIdle.
void TAudioEditor2::SetView(std::int64_t start, std::int64_t end) {
    FollowDocument();
    View& v = *view_;
    const std::int64_t length = v.length;
    if (end < start) std::swap(start, end);
    start = std::clamp<std::int64_t>(start, 0, length);
    end = std::clamp<std::int64_t>(end, 0, length);
    const std::int64_t least = std::min(length, kMinViewFrames);
    // Example in 1000 frames: 100 to 104 has its middle at 102 and becomes 94 to 110. At the end
    // of the document 998 to 1000 becomes 984 to 1000, because the clamp leaves room for the least
    // width.
    if (end - start < least) {
        // Too narrow: widen around its middle, inside the document.
        start = std::clamp<std::int64_t>(start + (end - start) / 2 - least / 2, 0, length - least);
        end = start + least;
    }
    if (start == v.start && end == v.end) return;
    v.start = start, v.end = end;
    ChangedPosition();
}

std::int64_t TAudioEditor2::ViewStart() {
    // Asked first so that the caller gets a range that fits the document as it is now, even if no
    // paint has happened since an edit.
    FollowDocument();
    return view_->start;
}

std::int64_t TAudioEditor2::ViewEnd() {
    FollowDocument();
    return view_->end;
}

void TAudioEditor2::SetViewStart(std::int64_t position) {
    RequireIdle();
    FollowDocument();
    const View& v = *view_;
    const std::int64_t start = std::clamp<std::int64_t>(position, 0, v.length);
    std::int64_t end = v.end;
    // A start at or past the end moves the end along, keeping the width.
    if (end <= start) end = start + std::max(v.end - v.start, kMinViewFrames);
    // Example: with 100 to 300 in view, a start of 500 asks for 500 to 700; if the document has
    // 600 frames, SetView trims that to 500 to 600.
    SetView(start, end);
}

void TAudioEditor2::SetViewEnd(std::int64_t position) {
    RequireIdle();
    FollowDocument();
    const View& v = *view_;
    const std::int64_t end = std::clamp<std::int64_t>(position, 0, v.length);
    std::int64_t start = v.start;
    // The mirror of SetViewStart: with 300 to 500 in view, an end of 200 gives 0 to 200. The start
    // may come out negative here; SetView brings it back to 0.
    if (start >= end) start = end - std::max(v.end - v.start, kMinViewFrames);
    SetView(start, end);
}

void TAudioEditor2::ZoomToRange(std::int64_t Start, std::int64_t End) {
    RequireIdle();
    SetView(Start, End);
}

void TAudioEditor2::ZoomOut() {
    RequireIdle();
    FollowDocument();
    const View& v = *view_;
    // Doubles the width around the middle: 400 to 600 of 1000 frames becomes 300 to 700. At an
    // edge the view shifts instead, so 0 to 200 becomes 0 to 400. As width is at most the length,
    // the clamp's upper limit is not negative.
    const std::int64_t width = std::min(v.length, std::max<std::int64_t>(2 * (v.end - v.start), kMinViewFrames));
    const std::int64_t start =
        std::clamp<std::int64_t>(v.start + (v.end - v.start) / 2 - width / 2, 0, v.length - width);
    SetView(start, start + width);
}

void TAudioEditor2::ZoomFull() {
    RequireIdle();
    FollowDocument();
    SetView(0, view_->length);
}

void TAudioEditor2::ZoomToSelection() {
    RequireIdle();
    // An empty selection leaves the view alone; passed on, it would be widened to the narrowest
    // view around the cursor.
    if (!doc_.IsOpen() || doc_.selectionEnd() <= doc_.selectionStart()) return;
    SetView(doc_.selectionStart(), doc_.selectionEnd());
}

void TAudioEditor2::SetVerticalZoom(int Level) {
    RequireIdle();
    // Stored as given. Render treats a level below 1 as 1 and draws amplitudes 100 / Level times
    // as tall, so 50 doubles them and 200 halves them.
    view_->verticalZoom = Level;
    Invalidate();
}

int TAudioEditor2::VerticalZoom() const { return view_->verticalZoom; }

void TAudioEditor2::UpdateView() {
    FollowDocument();
    Invalidate();
    if (HandleAllocated()) Update();
}

int TAudioEditor2::TypeView() { return typeView_; }

void TAudioEditor2::SetTypeView(int Value) {
    RequireIdle();
    // Not checked: Render draws the waveform for any value other than kViewSpectral.
    typeView_ = Value;
    Invalidate();
}

int TAudioEditor2::TypeBorder() { return typeBorder_; }

void TAudioEditor2::SetTypeBorder(int Value) {
    RequireIdle();
    // Not checked either: ComputeLayout gives a value it does not know no border.
    typeBorder_ = Value;
    Invalidate();
}

IAudioEditor2Scale& TAudioEditor2::ScaleX() { return *scaleX_; }
IAudioEditor2Scale& TAudioEditor2::ScaleY() { return *scaleY_; }
IAudioEditor2Colors& TAudioEditor2::Colors() { return *colors_; }

// ---------------------------------------------------------------------------
// Geometry
// ---------------------------------------------------------------------------

TRect TAudioEditor2::WaveformRect() {
    // A memory DC of its own lets this work outside a paint. It computes the full layout, two
    // fonts included, so a loop should keep the result rather than call it per item.
    TMemoryDC dc(CreateCompatibleDC(nullptr));
    return ComputeLayout(dc.Get(), ClientWidth(), ClientHeight()).wave;
}

int TAudioEditor2::XOfFrame(std::int64_t position) {
    FollowDocument();
    const TRect wave = WaveformRect();
    const View& v = *view_;
    const std::int64_t span = v.end - v.start;
    if (span <= 0) return wave.left;
    // floor instead of truncation: a frame half a pixel left of the view gives -1, not 0, which
    // would put it in the first visible column. The clamp comes before the conversion, as a
    // distant frame could exceed int.
    const double x = std::floor(static_cast<double>(position - v.start) * (wave.right - wave.left) /
                                static_cast<double>(span));
    return wave.left + static_cast<int>(std::clamp(x, -1e6, 1e6));
}

std::int64_t TAudioEditor2::FrameAtX(int x) {
    FollowDocument();
    const TRect wave = WaveformRect();
    const View& v = *view_;
    const int width = wave.right - wave.left;
    if (width <= 0) return v.start;
    // With 1000 to 2000 in view over 500 pixels, 100 pixels from the left edge is frame 1200. The
    // result is limited to the document, not to the view, so the mouse methods clamp x themselves.
    const double f = static_cast<double>(v.start) +
                     static_cast<double>(x - wave.left) * static_cast<double>(v.end - v.start) / width;
    return std::clamp<std::int64_t>(std::llround(f), 0, v.length);
}

// ---------------------------------------------------------------------------
// Painting
// ---------------------------------------------------------------------------

void TAudioEditor2::Paint() {
    const int width = ClientWidth(), height = ClientHeight();
    if (width <= 0 || height <= 0) return;
    // Render reads the view range directly, so it has to be brought up to date before.
    FollowDocument();
    auto& buffer = view_->buffer;
    if (!buffer || buffer->width != width || buffer->height != height) {
        // Frees the old buffer before the new one is made, so that two full-size bitmaps are not
        // held at once.
        buffer.reset();
        buffer = std::make_unique<EditorBackBuffer>(width, height);
    }
    Render(*buffer);
    BitBlt(Canvas()->Handle(), 0, 0, width, height, buffer->dc.Get(), 0, 0, SRCCOPY);
}

void TAudioEditor2::Render(EditorBackBuffer& buffer) {
    // GDI may still hold drawing calls in its batch; they must be finished before the pixels are
    // written directly.
    GdiFlush();
    HDC dc = buffer.dc.Get();
    const Layout l = ComputeLayout(dc, buffer.width, buffer.height);
    const Pixels px{buffer.bits, buffer.width, buffer.height};
    const ColorTable& k = *colors_;
    const View& v = *view_;
    const TRect& wave = l.wave;
    const int waveWidth = wave.right - wave.left;
    // Also guards the divisions by span and waveWidth below, which happen only where there is
    // audio to show.
    const bool hasAudio = doc_.IsOpen() && v.end > v.start && waveWidth > 0 && wave.bottom > wave.top;
    const std::int64_t span = v.end - v.start;
    const int channels = l.lanes;
    const int rate = doc_.IsOpen() ? doc_.sampleRate() : 0;
    const bool spectral = typeView_ == kViewSpectral;

    px.Fill(0, 0, l.width, l.height, k.pixel(TEditorColor::AxisBackground));
    if (!hasAudio) px.Fill(wave, k.pixel(TEditorColor::NoAudio));

    // --- Ticks of both axes (their grid lines go under the waveform) -----
    std::vector<Tick> timeTicks;
    if (hasAudio) {
        // The least distance between time ticks in pixels: the caller's, or the width of a sample
        // label plus 16.
        const int spacing = scaleX_->option() > 0
                                ? scaleX_->option()
                                : TextSize(dc, *l.fontX, scaleX_->format() == 1 ? L"000000000" : L"00:00.0000").cx + 16;
        const double framesPerPixel = static_cast<double>(span) / waveWidth;
        // In frames for both formats. A time step is chosen in seconds and multiplied by the rate,
        // so it can be fractional: 0.0001 s at 44100 is 4.41 frames. Frame numbers step by at
        // least one.
        double step;
        if (scaleX_->format() == 1 || rate <= 0)
            step = std::max(1.0, NiceAxisStep(spacing * framesPerPixel));
        else
            step = NiceTimeStep(spacing * framesPerPixel / rate) * rate;
        // Starts at the first multiple of step inside the view, so ticks stay with the audio when
        // the view scrolls: from frame 1050 with step 100 the first is 1100.
        for (double f = std::ceil(static_cast<double>(v.start) / step) * step; f <= static_cast<double>(v.end);
             f += step) {
            const std::int64_t frame = std::llround(f);
            const int x = wave.left + static_cast<int>(std::floor(static_cast<double>(frame - v.start) * waveWidth /
                                                                  static_cast<double>(span)));
            // The grid lines below write at t.pos without a bounds check, so a tick outside the
            // waveform has to be dropped here.
            if (x < wave.left || x >= wave.right) continue;
            // The time comes from the unrounded f, so a label shows the exact step and not the
            // time of the nearest frame.
            timeTicks.push_back({x, scaleX_->format() == 1 || rate <= 0 ? std::to_wstring(frame)
                                                                         : TimeText(f / rate)});
        }
    }
    // Amplitude (or, in the spectral view, frequency) ticks of lane 0,
    // as offsets from the lane's top; every lane has the same.
    std::vector<Tick> valueTicks;
    // The factor from amplitude to drawn height: level 100 gives 1, level 50 gives 2, and then
    // half of full scale reaches the lane's edge.
    const double zoom = 100.0 / std::max(1, v.verticalZoom);
    if (hasAudio) {
        const int top = l.LaneTop(0), bottom = l.LaneBottom(0);
        // Measured between the centres of the first and last row: with 101 rows mid and half are
        // both 50, so +1 falls on row 0 and -1 on row 100.
        const double mid = (top + bottom - 1) / 2.0, half = std::max(1.0, (bottom - top - 1) / 2.0);
        const double gap = scaleY_->option() > 0 ? scaleY_->option() : l.textHeight * 1.5;
        const double range = 1.0 / zoom;  // the amplitude at the lane's edges
        auto yOf = [&](double value) { return static_cast<int>(std::lround(mid - value * zoom * half)) - top; };
        if (spectral) {
            // Frequencies run upward from 0 in the lane's last row to half the sample rate in its
            // first.
            const double nyquist = rate / 2.0, height = bottom - top;
            const double step = NiceAxisStep(gap * nyquist / std::max(1.0, height));
            for (double f = 0; f <= nyquist; f += step)
                valueTicks.push_back({static_cast<int>(std::lround((height - 1) * (1.0 - f / nyquist))),
                                      NumberText(f, 0)});
        } else if (scaleY_->format() == 3) {
            // Must run from loud to quiet: the loop goes from the lane's edge toward its centre
            // and compares each label with the last one it kept.
            static const int decibels[] = {0,   -1,  -2,  -3,  -4,  -6,  -8,  -10, -12, -15, -18,
                                           -21, -24, -30, -36, -42, -48, -60, -72, -84, -96};
            int last = -1000000;
            for (int db : decibels) {
                const double a = std::pow(10.0, db / 20.0);
                // Louder than the zoom shows. The small tolerance keeps the value that falls
                // exactly on the edge.
                if (a > range * (1 + 1e-9)) continue;
                const int y = yOf(a);
                // Skips a label closer than gap to the one above or to the centre line, where the
                // -inf label goes.
                if (y - last < gap || (mid - top) - y < gap) continue;
                last = y;
                valueTicks.push_back({y, NumberText(db, 0)});
                // The same level again below the centre, for the negative half of the wave.
                valueTicks.push_back({yOf(-a), NumberText(db, 0)});
            }
            valueTicks.push_back({yOf(0), L"-inf"});
        } else {
            const double unit = scaleY_->format() == 1 ? 32768.0 : 1.0;
            // The amplitude covered by gap pixels, in label units. With a gap of 30, half 150 and
            // zoom 1 that is 0.2, or 6553.6 when labels count to 32768.
            const double step = NiceAxisStep(gap / (zoom * half) * unit);
            // As many decimals as the step needs: 0.05 has a logarithm near -1.3, which gives 2.
            // The 1e-9 keeps a step of 0.1 at one decimal if its logarithm comes out slightly
            // below -1.
            const int decimals = scaleY_->format() == 1 ? 0 : std::max(0, static_cast<int>(-std::floor(std::log10(step) + 1e-9)));
            const int count = static_cast<int>(std::floor(range * unit / step + 1e-9));
            // Multiplying by i instead of adding up steps gathers no rounding error, so the middle
            // label is exactly 0 and both sides match.
            for (int i = -count; i <= count; ++i) valueTicks.push_back({yOf(i * step / unit), NumberText(i * step, decimals)});
        }
    }

    // --- The lanes ----------------------------------------------------------
    const std::int64_t selStart = doc_.IsOpen() ? doc_.selectionStart() : 0;
    const std::int64_t selEnd = doc_.IsOpen() ? doc_.selectionEnd() : 0;
    // Column x holds the frames from columnFirst(x) up to columnFirst(x + 1), without gaps or
    // overlaps. With 1000 frames over 300 columns the first three hold 0 to 3, 3 to 6 and 6 to 10,
    // each end excluded.
    auto columnFirst = [&](int x) { return v.start + static_cast<std::int64_t>(x) * span / waveWidth; };
    auto selected = [&](int x) {
        if (selEnd <= selStart) return false;
        const std::int64_t a = columnFirst(x), b = columnFirst(x + 1);
        // A column holding frames counts as selected if any of them is. Zoomed in, a column may
        // hold none (b equals a); then the frame it lies in decides.
        return b > a ? a < selEnd && b > selStart : a >= selStart && a < selEnd;
    };
    if (hasAudio && !spectral) {
        const std::int64_t length = doc_.length();
        // Blocks new since the last paint (an effect over the whole view)
        // get their summaries on every core at once.
        BuildSummaries(RopeSlice(doc_.samples(), v.start, v.end));
        // Takes in one frame past the view, because zoomed in the last columns draw the line
        // toward it.
        SummaryReader reader(doc_.samples(), channels, v.start, std::min(length, v.end + 1));
        std::vector<float> mins(static_cast<std::size_t>(channels)), maxs(mins), a(mins), b(mins);
        // The rows of the previous column's own maximum and minimum, per channel.
        std::vector<int> prevTop(static_cast<std::size_t>(channels)), prevBottom(prevTop);
        for (int x = 0; x < waveWidth; ++x) {
            const std::int64_t f0 = columnFirst(x), f1 = columnFirst(x + 1);
            if (f1 > f0) {
                // A column may take in a sixteenth of its width on either
                // side: whole groups then replace single frames.
                reader.Range(f0, f1, mins.data(), maxs.data(), (f1 - f0) / 16);
            } else {
                // Fewer frames than columns: the line between two frames.
                const double t = static_cast<double>(v.start) + (x + 0.5) * static_cast<double>(span) / waveWidth;
                // t is the column's centre: with 10 frames over 100 columns, column 5 lies at 0.55
                // and mixes frames 0 and 1 with a weight of 0.55 for frame 1.
                const std::int64_t i = std::min<std::int64_t>(static_cast<std::int64_t>(t), length - 1);
                const float frac = static_cast<float>(t - static_cast<double>(i));
                reader.Frame(i, a.data());
                // At the document's last frame both ends are that frame, so the line runs on flat.
                reader.Frame(std::min(i + 1, length - 1), b.data());
                for (int c = 0; c < channels; ++c)
                    mins[static_cast<std::size_t>(c)] = maxs[static_cast<std::size_t>(c)] =
                        a[static_cast<std::size_t>(c)] + (b[static_cast<std::size_t>(c)] - a[static_cast<std::size_t>(c)]) * frac;
            }
            const bool sel = selected(x);
            const std::uint32_t background =
                k.pixel(sel ? TEditorColor::SelectionBackground : TEditorColor::WaveBackground);
            const std::uint32_t trace = k.pixel(sel ? TEditorColor::SelectedWave : TEditorColor::Wave);
            const int px0 = wave.left + x;
            for (int c = 0; c < channels; ++c) {
                const int top = l.LaneTop(c), bottom = l.LaneBottom(c);
                if (bottom <= top) continue;
                // Background, grid, centre line and trace are painted in this order, each over the
                // one before.
                px.VLine(px0, top, bottom - 1, background);
                for (const Tick& t : valueTicks)
                    if ((x & 1) == 0) px.Set(px0, top + t.pos, k.pixel(TEditorColor::Grid));
                const double mid = (top + bottom - 1) / 2.0, half = (bottom - top - 1) / 2.0;
                px.Set(px0, static_cast<int>(std::lround(mid)), k.pixel(TEditorColor::CentreLine));
                auto yOf = [&](float value) {
                    // Limited before rounding, as lround has no defined result for a value beyond
                    // long, and then to the lane, so samples too tall for the zoom stop at its
                    // edge rows instead of running into the next lane.
                    const double y = mid - static_cast<double>(value) * zoom * half;
                    return static_cast<int>(std::clamp(std::lround(std::clamp(y, -1e6, 1e6)), static_cast<long>(top),
                                                       static_cast<long>(bottom - 1)));
                };
                int yTop = yOf(maxs[static_cast<std::size_t>(c)]), yBottom = yOf(mins[static_cast<std::size_t>(c)]);
                // Join the previous column's trace, so steep lines stay whole.
                if (x > 0) {
                    // Example: the previous column covered rows 10 to 20 and this one 30 to 40.
                    // yTop becomes 20 and the line is drawn from 20 to 40, which closes the gap.
                    yTop = std::min(yTop, prevBottom[static_cast<std::size_t>(c)]);
                    yBottom = std::max(yBottom, prevTop[static_cast<std::size_t>(c)]);
                }
                px.VLine(px0, yTop, yBottom, trace);
                // Keeps the column's own rows without the join, so the next column connects to
                // this one's samples and not to the joining line.
                prevTop[static_cast<std::size_t>(c)] = yOf(maxs[static_cast<std::size_t>(c)]);
                prevBottom[static_cast<std::size_t>(c)] = yOf(mins[static_cast<std::size_t>(c)]);
            }
        }
    } else if (hasAudio) {
        const int laneHeight = l.LaneBottom(0) - l.LaneTop(0);
        Sonogram::Request request{doc_.samples(), channels, v.start, v.end, waveWidth, laneHeight,
                                     k.pixel(TEditorColor::SpectralWeakest), k.pixel(TEditorColor::Wave), k.pixel(TEditorColor::SpectralStrongest)};
        const std::vector<std::uint32_t>& picture = view_->sonogram.Render(request);
        const std::uint32_t tint = k.pixel(TEditorColor::SelectionBackground);
        for (int c = 0; c < channels; ++c) {
            // Integer division can make lanes differ in height, while the picture has laneHeight
            // rows for each; the smaller number keeps the copy inside both.
            const int top = l.LaneTop(c), rows = std::min(laneHeight, l.LaneBottom(c) - top);
            for (int y = 0; y < rows; ++y) {
                // The picture holds the channels one below another, laneHeight rows each and
                // waveWidth pixels a row.
                const std::uint32_t* in = picture.data() + static_cast<std::size_t>(c * laneHeight + y) * static_cast<std::size_t>(waveWidth);
                std::uint32_t* out = px.Row(top + y) + wave.left;
                std::copy(in, in + waveWidth, out);
            }
            // The selection shows as the picture blended half with its colour.
            for (int x = 0; x < waveWidth; ++x) {
                if (!selected(x)) continue;
                for (int y = 0; y < rows; ++y) {
                    std::uint32_t& p = px.Row(top + y)[wave.left + x];
                    // Halves all three colour bytes at once. The mask drops the bit each byte
                    // shifts into the one below, and two halves add up to at most 0xFE, so nothing
                    // carries over: 0xFF and 0x80 give 0xBF.
                    p = ((p >> 1) & 0x7F7F7Fu) + ((tint >> 1) & 0x7F7F7Fu);
                }
            }
        }
    }
    if (hasAudio) {
        // Fills the row that LaneBottom leaves free under each lane but the last.
        for (int c = 0; c + 1 < channels; ++c) px.HLine(l.LaneBottom(c), wave.left, wave.right, k.pixel(TEditorColor::LaneSeparator));
        for (const Tick& t : timeTicks)
            for (int y = wave.top; y < wave.bottom; y += 2)
                if (!spectral && y != l.LaneBottom(0)) {
                    // Drawn after the waveform, so only background pixels are replaced and the
                    // trace stays in front of the grid.
                    std::uint32_t& p = px.Row(y)[t.pos];
                    if (p == k.pixel(TEditorColor::WaveBackground) || p == k.pixel(TEditorColor::SelectionBackground)) p = k.pixel(TEditorColor::Grid);
                }
    }

    // --- Markers and cursor -------------------------------------------------
    auto xOf = [&](std::int64_t frame) {
        // The same mapping as XOfFrame, but on the layout already computed, which spares a new
        // layout for each marker.
        return wave.left + static_cast<int>(std::clamp(std::floor(static_cast<double>(frame - v.start) * waveWidth /
                                                                  static_cast<double>(span)),
                                                       -1e6, 1e6));
    };
    struct Label {
        int x, y;
        std::wstring text;
    };
    // Names are gathered here and drawn at the end, because text goes through GDI after the direct
    // pixels.
    std::vector<Label> labels;
    if (hasAudio) {
        int row = 0;
        for (const AudioMarker& m : doc_.markers()) {
            const bool region = m.length > 0;
            const int x0 = xOf(m.position), x1 = region ? xOf(m.position + m.length) : x0;
            // A region that starts before the view and ends after it passes this test: its end
            // lines are left out, but the bar along the top is drawn across the whole width.
            if (x1 < wave.left || x0 >= wave.right) continue;
            const std::uint32_t line = k.pixel(region ? TEditorColor::RegionLine : TEditorColor::BookmarkLine);
            if (x0 >= wave.left) px.VLine(x0, wave.top, wave.bottom - 1, line);
            if (region) {
                if (x1 < wave.right) px.VLine(x1, wave.top, wave.bottom - 1, line);
                px.Fill(std::max(x0, static_cast<int>(wave.left)), wave.top, std::min(x1 + 1, static_cast<int>(wave.right)),
                        wave.top + 3, line);
            }
            // Names in a few rows, so that neighbours overlap less.
            labels.push_back({std::max(x0, static_cast<int>(wave.left)) + 3, wave.top + 4 + (row % 3) * l.textHeight, m.name});
            // Counts the markers in view, so a name may change its row when a marker before it
            // scrolls out.
            ++row;
        }
        const std::int64_t cursor = GetPosition().GetCursorPosition();
        // A cursor at the view's end maps to wave.right, one column outside; it is drawn in the
        // last column, so it can still be seen at the end of the document.
        const int x = xOf(cursor);
        if (cursor >= v.start && cursor <= v.end && x >= wave.left && x < wave.right + 1)
            px.VLine(std::min(x, static_cast<int>(wave.right) - 1), wave.top, wave.bottom - 1, k.pixel(TEditorColor::Cursor));
    }

    // --- Axes ---------------------------------------------------------------
    if (scaleX_->visible() && l.axisX.bottom > l.axisX.top) {
        px.HLine(l.axisX.top, l.axisX.left, l.axisX.right, k.pixel(TEditorColor::AxisLines));
        for (const Tick& t : timeTicks) px.VLine(t.pos, l.axisX.top, l.axisX.top + 3, k.pixel(TEditorColor::AxisLines));
    }
    if (scaleY_->visible() && l.axisY.right > l.axisY.left) {
        px.VLine(l.axisY.right - 1, l.axisY.top, l.axisY.bottom - 1, k.pixel(TEditorColor::AxisLines));
        if (hasAudio)
            for (int c = 0; c < channels; ++c)
                for (const Tick& t : valueTicks) px.HLine(l.LaneTop(c) + t.pos, l.axisY.right - 4, l.axisY.right, k.pixel(TEditorColor::AxisLines));
    }
    if (typeBorder_ == kBorderFlat) {
        px.HLine(0, 0, l.width, k.pixel(TEditorColor::FlatBorder));
        px.HLine(l.height - 1, 0, l.width, k.pixel(TEditorColor::FlatBorder));
        px.VLine(0, 0, l.height - 1, k.pixel(TEditorColor::FlatBorder));
        px.VLine(l.width - 1, 0, l.height - 1, k.pixel(TEditorColor::FlatBorder));
    }

    // --- Text (GDI, after every direct pixel) -------------------------------
    if (scaleX_->visible() && hasAudio) {
        const std::uint32_t colour = scaleX_->font().Color & 0xFFFFFFu;
        for (const Tick& t : timeTicks) {
            const int w = TextSize(dc, *l.fontX, t.text).cx;
            const int x = std::clamp(t.pos - w / 2, static_cast<int>(l.axisX.left), static_cast<int>(l.axisX.right) - w);
            DrawText(dc, *l.fontX, x, l.axisX.top + 4, l.axisX, t.text, colour);
        }
    }
    if (scaleY_->visible() && hasAudio) {
        const std::uint32_t colour = scaleY_->font().Color & 0xFFFFFFu;
        for (int c = 0; c < channels; ++c) {
            const int top = l.LaneTop(c), bottom = l.LaneBottom(c);
            // Clipped to its own lane, so that a label cannot reach into the next channel's axis.
            const TRect clip = Rect(l.axisY.left, top, l.axisY.right, bottom);
            for (const Tick& t : valueTicks) {
                const TSize size = TextSize(dc, *l.fontY, t.text);
                // Centred on the tick but moved inside the lane. The top is applied last, so in a
                // lane lower than the text the label's upper part shows.
                const int y = std::max(top, std::min(static_cast<int>(top + t.pos - size.cy / 2), static_cast<int>(bottom - size.cy)));
                DrawText(dc, *l.fontY, l.axisY.right - 6 - size.cx, y, clip, t.text, colour);
            }
        }
    }
    // GDI takes its colours with red in the low byte, while the DIB's pixels have blue there;
    // hence color here and pixel for the direct writes.
    for (const Label& label : labels) DrawText(dc, *l.fontX, label.x, label.y, wave, label.text, k.color(TEditorColor::MarkerName));
    if (typeBorder_ >= kBorderRaised && typeBorder_ <= kBorderEtched) {
        TRect r = Rect(0, 0, l.width, l.height);
        DrawEdge(dc, &r, typeBorder_ == kBorderRaised ? EDGE_RAISED : typeBorder_ == kBorderSunken ? EDGE_SUNKEN : EDGE_ETCHED, BF_RECT);
    }
    GdiFlush();
}

// ---------------------------------------------------------------------------
// Mouse and messages
// ---------------------------------------------------------------------------

void TAudioEditor2::SelectTo(std::int64_t position) {
    // The anchor is the end that stays while the mouse moves the other, to either side of it;
    // dragging 500 back to 200 selects 200 to 500.
    const std::int64_t a = std::min(view_->anchor, position), b = std::max(view_->anchor, position);
    // Mouse moves and scroll ticks often give the same range again; returning here keeps them from
    // raising the event.
    if (a == doc_.selectionStart() && b == doc_.selectionEnd()) return;
    doc_.SetCursor(a);
    doc_.SetSelectionEnd(b);
    ChangedPosition();
}

void TAudioEditor2::MouseDown(TMouseButton button, TShiftState shift, int x, int y) {
    TCustomControl::MouseDown(button, shift, x, y);
    if (button != mbLeft) return;
    // Returns before a selection is begun, so a double click does not start a drag.
    if (shift & ssDouble) {
        if (IAudioEditor2::OnDblClick) IAudioEditor2::OnDblClick();
        return;
    }
    if (busy_ || !doc_.IsOpen()) return;
    FollowDocument();
    const TRect wave = WaveformRect();
    // A click on an axis or border counts as one on the nearest edge. wave.right itself is
    // allowed, as it maps to the view's end.
    const std::int64_t position = FrameAtX(std::clamp(x, static_cast<int>(wave.left), static_cast<int>(wave.right)));
    const std::int64_t start = doc_.selectionStart(), end = doc_.selectionEnd();
    View& v = *view_;
    v.selecting = true;
    v.mouseX = x;
    // Example with 100 to 300 selected: a click at 150 is nearer the start, so 300 stays and the
    // selection becomes 150 to 300; a click at 400 keeps 100 and gives 100 to 400.
    if (shift & ssShift) {
        // Extends the selection: the end farther from the click stays.
        v.anchor = end > start ? (position - start < end - position ? end : start) : doc_.cursor();
        SelectTo(position);
    } else {
        v.anchor = position;
        if (start == position && end == position) return;
        doc_.SetCursor(position);
        ChangedPosition();
    }
}

void TAudioEditor2::MouseMove(TShiftState shift, int x, int y) {
    TCustomControl::MouseMove(shift, x, y);
    View& v = *view_;
    if (!v.selecting) return;
    // An operation that began or a document that closed during the drag ends it, along with its
    // timer.
    if (busy_ || !doc_.IsOpen()) {
        StopScrolling();
        v.selecting = false;
        return;
    }
    v.mouseX = x;
    const TRect wave = WaveformRect();
    // A mouse held still outside sends no further moves, so a timer keeps the view going;
    // scrollTimer prevents setting it again at each move.
    if (x < wave.left || x >= wave.right) {
        if (!v.scrollTimer && HandleAllocated()) {
            SetTimer(Handle(), kScrollTimer, kScrollIntervalMs, nullptr);
            v.scrollTimer = true;
        }
    } else {
        StopScrolling();
    }
    // The selection reaches no farther than the visible edge here; the timer's steps carry it on
    // from there.
    SelectTo(FrameAtX(std::clamp(x, static_cast<int>(wave.left), static_cast<int>(wave.right))));
}

void TAudioEditor2::MouseUp(TMouseButton button, TShiftState shift, int x, int y) {
    TCustomControl::MouseUp(button, shift, x, y);
    if (button != mbLeft) return;
    view_->selecting = false;
    StopScrolling();
}

// The wheel scrolls the view by a tenth of its width per notch: a turn away
// from the user toward the start, toward the user toward the end, never
// past either end of the document. The wheel is the control's own: it is
// not passed on to the parent.
bool TAudioEditor2::DoMouseWheel(TShiftState shift, int wheelDelta, TPoint mousePos) {
    if (TCustomControl::DoMouseWheel(shift, wheelDelta, mousePos)) return true;
    View& v = *view_;
    if (busy_ || !doc_.IsOpen()) {
        // Drops a part of a notch already gathered, so it does not add to a later turn.
        v.wheelRest = 0;
        return true;
    }
    // Some wheels report parts of a notch, so they are summed: with WHEEL_DELTA at 120, three
    // turns of 40 make one step. Division and remainder both round toward zero, so -130 gives one
    // notch back and leaves -10.
    v.wheelRest += wheelDelta;
    const int notches = v.wheelRest / WHEEL_DELTA;
    v.wheelRest %= WHEEL_DELTA;
    if (notches == 0) return true;
    FollowDocument();
    const std::int64_t width = v.end - v.start;
    const std::int64_t step = std::max<std::int64_t>(1, width / 10);
    // Example: one notch away from the user moves 1000 to 2000 to 900 to 1900. The clamp limits
    // the start by the width, so the view stops at the document's end without narrowing.
    const std::int64_t start = std::clamp<std::int64_t>(v.start - notches * step, 0, v.length - width);
    SetView(start, start + width);
    return true;
}

void TAudioEditor2::StopScrolling() {
    // May be called with no timer running. The flag is cleared even without a window, so a later
    // drag can set a timer again.
    if (view_->scrollTimer && HandleAllocated()) KillTimer(Handle(), kScrollTimer);
    view_->scrollTimer = false;
}

// One step of the scrolling while a selection is dragged beyond the
// waveform's left or right edge: the view moves toward the mouse, faster
// the farther away it is, and the selection follows to the new edge.
void TAudioEditor2::ScrollWhileSelecting() {
    View& v = *view_;
    if (!v.selecting || busy_ || !doc_.IsOpen()) {
        StopScrolling();
        return;
    }
    FollowDocument();
    const TRect wave = WaveformRect();
    const int x = v.mouseX;
    // How many pixels the mouse is outside, negative on the left. wave.right is the first column
    // outside and counts as 1.
    const int beyond = x < wave.left ? x - wave.left : x >= wave.right ? x - wave.right + 1 : 0;
    if (beyond == 0) {
        StopScrolling();
        return;
    }
    const std::int64_t width = v.end - v.start;
    const int waveWidth = std::max(1, static_cast<int>(wave.right - wave.left));
    // Twice the frames under the distance, which counts up to 50 pixels: with 10000 frames over
    // 500 pixels, 10 pixels outside moves 400 frames a step and 50 or more moves 2000. The minimum
    // of 1 keeps a close zoom moving.
    const std::int64_t step =
        std::max<std::int64_t>(1, width * std::min(std::abs(beyond), 50) / waveWidth * 2) * (beyond < 0 ? -1 : 1);
    const std::int64_t start = std::clamp<std::int64_t>(v.start + step, 0, v.length - width);
    const bool moved = start != v.start;
    // Written directly, not through SetView, which would raise ChangedPosition before the
    // selection has followed. The width is unchanged and the start clamped, so the range still
    // fits the document.
    v.start = start;
    v.end = start + width;
    // Noted before SelectTo so that the test below can tell whether it has changed the selection,
    // and one step raises the event once.
    const std::int64_t selStart = doc_.selectionStart(), selEnd = doc_.selectionEnd();
    SelectTo(beyond < 0 ? v.start : v.end);
    // SelectTo raised the event if the selection changed; a view that moved
    // alone raises it here.
    if (moved && selStart == doc_.selectionStart() && selEnd == doc_.selectionEnd()) ChangedPosition();
}

void TAudioEditor2::DragOver(TObject* source, int x, int y, TDragState state, bool& accept) {
    if (!IAudioEditor2::OnDragOver) {
        TCustomControl::DragOver(source, x, y, state, accept);
        return;
    }
    // Set before the event is raised, so a drag counts as accepted unless the handler decides
    // otherwise.
    accept = true;
    IAudioEditor2::OnDragOver(source, x, y, static_cast<int>(state), accept);
}

void TAudioEditor2::Dispatch(TMessage& message) {
    switch (message.Msg) {
        case WM_ERASEBKGND:
            message.Result = 1;  // Paint covers every pixel
            return;
        case WM_TIMER:
            // Timers with another id go on to the base class.
            if (message.WParam == kScrollTimer) {
                ScrollWhileSelecting();
                message.Result = 0;
                return;
            }
            break;
        case WM_CAPTURECHANGED:
        case WM_CANCELMODE:
            // Once the capture is lost the button's release may not arrive here, so the drag ends
            // now; the message is still passed on to the base class.
            view_->selecting = false;
            StopScrolling();
            break;
        default: break;
    }
    TCustomControl::Dispatch(message);
}
