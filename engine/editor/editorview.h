// The display parts of TAudioEditor2 (engine/editor/audioeditor.h), shared by
// audioeditor.cpp (which makes them) and editorview.cpp (which draws with
// them): the two axes, the colour table and the view's state.
#pragma once

#include <array>
#include <cstdint>
#include <memory>

#include "engine/editor/audioeditor.h"
#include "engine/editor/sonogram.h"
#include "platform/graphics/gdiholders.h"
#include "platform/graphics/graphics.h"

// One axis: font, label spacing, format and visibility. A change redraws.
class TAudioEditor2::Scale : public IAudioEditor2Scale {
public:
    Scale(TAudioEditor2& editor, int format) : editor_(editor), format_(format) {}
    void SetFont(const AudioFont& Font) override {
        editor_.RequireIdle();
        font_ = Font;
        editor_.Invalidate();
    }
    void SetOptionValue(int Value) override {
        editor_.RequireIdle();
        option_ = Value;
        editor_.Invalidate();
    }
    void SetFormat(int Format) override {
        editor_.RequireIdle();
        format_ = Format;
        editor_.Invalidate();
    }
    void SetVisible(bool Visible) override {
        editor_.RequireIdle();
        visible_ = Visible;
        editor_.Invalidate();
    }
    bool GetVisible() override { return visible_; }

    const AudioFont& font() const { return font_; }
    int option() const { return option_; }
    int format() const { return format_; }
    bool visible() const { return visible_; }

private:
    TAudioEditor2& editor_;
    AudioFont font_;
    int option_ = 0;
    int format_;
    bool visible_ = true;
};

// The 17 colours (see IAudioEditor2Colors). Until set, each holds the value
// the program's main window gives it, so a new control already looks right.
class TAudioEditor2::ColorTable : public IAudioEditor2Colors {
public:
    explicit ColorTable(TAudioEditor2& editor);
    void SetColor1(std::uint32_t c) override { Set(TEditorColor::WaveBackground, c); }
    void SetColor2(std::uint32_t c) override { Set(TEditorColor::Wave, c); }
    void SetColor3(std::uint32_t c) override { Set(TEditorColor::FlatBorder, c); }
    void SetColor4(std::uint32_t c) override { Set(TEditorColor::CentreLine, c); }
    void SetColor5(std::uint32_t c) override { Set(TEditorColor::SelectedWave, c); }
    void SetColor6(std::uint32_t c) override { Set(TEditorColor::SpectralStrongest, c); }
    void SetColor7(std::uint32_t c) override { Set(TEditorColor::Cursor, c); }
    void SetColor8(std::uint32_t c) override { Set(TEditorColor::Grid, c); }
    void SetColor9(std::uint32_t c) override { Set(TEditorColor::AxisBackground, c); }
    void SetColor10(std::uint32_t c) override { Set(TEditorColor::AxisLines, c); }
    void SetColor11(std::uint32_t c) override { Set(TEditorColor::LaneSeparator, c); }
    void SetColor12(std::uint32_t c) override { Set(TEditorColor::SpectralWeakest, c); }
    void SetColor13(std::uint32_t c) override { Set(TEditorColor::SelectionBackground, c); }
    void SetColor14(std::uint32_t c) override { Set(TEditorColor::NoAudio, c); }
    void SetColor15(std::uint32_t c) override { Set(TEditorColor::BookmarkLine, c); }
    void SetColor16(std::uint32_t c) override { Set(TEditorColor::RegionLine, c); }
    void SetColor17(std::uint32_t c) override { Set(TEditorColor::MarkerName, c); }

    // A slot as a Windows colour reference (red in the low byte).
    std::uint32_t color(TEditorColor slot) const { return colors_[static_cast<std::size_t>(slot)]; }
    // The same as a 32-bit pixel of a DIB (blue in the low byte).
    std::uint32_t pixel(TEditorColor slot) const {
        const std::uint32_t c = color(slot);
        return ((c & 0xFFu) << 16) | (c & 0xFF00u) | ((c >> 16) & 0xFFu);
    }

private:
    void Set(TEditorColor slot, std::uint32_t color) {
        editor_.RequireIdle();
        colors_[static_cast<std::size_t>(slot)] = color & 0xFFFFFFu;
        editor_.Invalidate();
    }
    TAudioEditor2& editor_;
    std::array<std::uint32_t, 18> colors_{};
};

// A 32-bit top-down DIB section selected into its own memory DC: the
// picture is drawn here (pixels directly, text through GDI) and copied to
// the window in one go.
struct EditorBackBuffer {
    EditorBackBuffer(int width, int height);
    ~EditorBackBuffer();
    EditorBackBuffer(const EditorBackBuffer&) = delete;
    EditorBackBuffer& operator=(const EditorBackBuffer&) = delete;

    int width, height;
    TMemoryDC dc;
    TBitmapHandle bitmap;
    HGDIOBJ previous = nullptr;
    std::uint32_t* bits = nullptr;  // row y starts at bits + y * width
};

// What the view keeps between calls.
struct TAudioEditor2::View {
    // The visible range [start, end) of the document: 0 <= start < end <=
    // length when there is audio, both 0 when there is none.
    std::int64_t start = 0, end = 0;
    // The document (its load count) and length the range belongs to.
    std::uint64_t loads = ~std::uint64_t{0};
    std::int64_t length = 0;
    int rate = 0;
    int verticalZoom = 100;

    // A selection made with the mouse: the frame the press fixed, and the
    // scrolling while the mouse is outside the waveform.
    bool selecting = false;
    std::int64_t anchor = 0;
    bool scrollTimer = false;
    int mouseX = 0;  // the last client x of the selecting mouse
    // Wheel movement short of a whole notch (high-resolution wheels).
    int wheelRest = 0;

    std::unique_ptr<EditorBackBuffer> buffer;
    Sonogram sonogram;
};
