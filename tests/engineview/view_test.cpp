// The editor control's display under Wine: the drawn view of a generated
// tone probed pixel by pixel (waveform inside its envelope, selection and
// cursor where the positions put them, axis labels), the spectral view, the
// vertical zoom, the zoom calls and their position events, mouse selection
// with scrolling beyond the edges, double click, drag-over, and keys going
// past the control to the window's shortcuts.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <numbers>
#include <vector>

#include "engine/editor/audioeditor.h"
#include "platform/controls/actnlist.h"
#include "platform/controls/dragdrop.h"
#include "platform/controls/extctrls.h"
#include "platform/controls/forms.h"
#include "platform/controls/testseams.h"

namespace {

constexpr int kRate = 44100;
// The colours the program's main window sets.
constexpr std::uint32_t kBlue = 0xC80000, kDarkBlue = 0x640000, kWhite = 0xFFFFFF, kBlack = 0, kRed = 0x0000FF,
                        kOrange = 5738203, kAxisText = 16309416;

class EditorViewTest : public ::testing::Test {
protected:
    void SetUp() override {
        Application->Initialize();
        form = TCustomForm::Make<TForm>(nullptr);
        form->SetBounds(40, 40, 720, 420);
        editor = new TAudioEditor2(form);
        editor->SetParent(form);
        editor->SetBounds(0, 0, 640, 330);
        SetupDisplay();
        form->Show();
        PumpUntil([&] { return form->Active(); });
        editor->OnChangePosition = [&] { ++events; };
    }
    void TearDown() override { form->Free(); }

    // What the main window sets at start-up.
    void SetupDisplay() {
        AudioFont font;
        font.Name = L"Tahoma";
        font.Size = 7;
        font.Color = kAxisText;
        for (IAudioEditor2Scale* s : {&ed().ScaleX(), &ed().ScaleY()}) {
            s->SetFont(font);
            s->SetOptionValue(0);
        }
        ed().SetTypeBorder(4);
        IAudioEditor2Colors& c = ed().Colors();
        c.SetColor9(kDarkBlue), c.SetColor14(kDarkBlue), c.SetColor13(kWhite), c.SetColor11(kBlack);
        c.SetColor2(kBlue), c.SetColor5(kBlue), c.SetColor4(kBlack), c.SetColor3(kBlack), c.SetColor8(kBlack);
        c.SetColor10(kBlack), c.SetColor7(kRed), c.SetColor12(kBlack), c.SetColor6(kWhite), c.SetColor1(kBlack);
        c.SetColor15(kOrange), c.SetColor16(kOrange), c.SetColor17(kOrange);
        ed().ScaleX().SetFormat(2);
        ed().ScaleY().SetFormat(3);
    }

    IAudioEditor2& ed() { return *editor; }
    IAudioEditor2Position& pos() { return editor->GetPosition(); }

    // A stereo document of sines: left at leftHz with amplitude 0.8, right
    // at rightHz with 0.4; the cursor at 0, nothing selected.
    void LoadTone(double seconds, double leftHz = 441.0, double rightHz = 441.0) {
        const auto frames = static_cast<std::size_t>(seconds * kRate);
        SampleArray data(frames * 2);
        for (std::size_t i = 0; i < frames; ++i) {
            const double t = static_cast<double>(i) / kRate;
            data[2 * i] = static_cast<float>(0.8 * std::sin(2 * std::numbers::pi * leftHz * t));
            data[2 * i + 1] = static_cast<float>(0.4 * std::sin(2 * std::numbers::pi * rightHz * t));
        }
        ed().NewFile(kRate, 2);
        ed().InsertSamples(data);
        pos().SetCursorPosition(0);
        events = 0;
    }

    struct Shot {
        TWindowCapture capture;
        std::uint32_t operator()(int x, int y) const { return static_cast<std::uint32_t>(capture.Pixel(x, y)) & 0xFFFFFFu; }
    };
    Shot Take() { return Shot{CaptureControl(editor)}; }

    // Rows of lane 0 (the upper half of the waveform) and lane 1.
    std::pair<int, int> Lane(int lane) {
        const TRect w = editor->WaveformRect();
        const int mid = w.top + (w.bottom - w.top) / 2;
        return lane == 0 ? std::pair{static_cast<int>(w.top), mid - 1} : std::pair{mid, static_cast<int>(w.bottom)};
    }

    TForm* form = nullptr;
    TAudioEditor2* editor = nullptr;
    int events = 0;
};

// --- Drawing -----------------------------------------------------------------

TEST_F(EditorViewTest, WaveformStaysInsideTheTonesEnvelope) {
    LoadTone(2.0);
    const Shot shot = Take();
    const TRect w = editor->WaveformRect();
    ASSERT_GT(w.right - w.left, 400);
    for (int lane = 0; lane < 2; ++lane) {
        SCOPED_TRACE(lane);
        const double amplitude = lane == 0 ? 0.8 : 0.4;
        auto [top, bottom] = Lane(lane);
        const double mid = (top + bottom - 1) / 2.0, half = (bottom - top - 1) / 2.0;
        const int highest = static_cast<int>(std::floor(mid - amplitude * half)) - 1;
        const int lowest = static_cast<int>(std::ceil(mid + amplitude * half)) + 1;
        int full = 0;
        for (int x = w.left + 2; x < w.right - 1; ++x) {
            int first = -1, last = -1;
            for (int y = top; y < bottom; ++y)
                if (shot(x, y) == kBlue) {
                    if (first < 0) first = y;
                    last = y;
                }
            ASSERT_GE(first, 0) << "no trace in column " << x;
            EXPECT_GE(first, highest) << "column " << x;
            EXPECT_LE(last, lowest) << "column " << x;
            // Every column spans more than a period: it reaches both peaks.
            if (first <= highest + 3 && last >= lowest - 3) ++full;
        }
        EXPECT_GE(full, (w.right - w.left) * 9 / 10);
    }
}

TEST_F(EditorViewTest, SelectionAndCursorShowWhereThePositionsPutThem) {
    LoadTone(2.0);
    const std::int64_t length = pos().GetLength();
    pos().SetSelectionStart(length / 4);
    pos().SetSelectionEnd(length / 2);
    Shot shot = Take();
    const TRect w = editor->WaveformRect();
    const int x0 = editor->XOfFrame(length / 4), x1 = editor->XOfFrame(length / 2);
    ASSERT_GT(x1 - x0, 100);
    const int row = w.top + 2;  // above the trace of the 0.8 tone
    auto background = [&](int x) {
        // The grid dots every second pixel: one of two rows shows the ground.
        return shot(x, row) == shot(x, row + 1) ? shot(x, row) : std::max(shot(x, row), shot(x, row + 1));
    };
    for (int x = w.left + 1; x < w.right - 1; ++x) {
        if (x >= x0 - 1 && x <= x0 + 1) continue;  // the cursor at the selection's start
        if (x == x1 || x == x1 - 1) continue;
        const bool inside = x > x0 && x < x1;
        EXPECT_EQ(background(x), inside ? kWhite : kBlack) << "column " << x;
    }
    // The cursor stands at the selection start: a red column over both lanes.
    int red = 0;
    for (int y = w.top; y < w.bottom; ++y) red += shot(x0, y) == kRed ? 1 : 0;
    EXPECT_EQ(red, w.bottom - w.top);

    // Nothing selected, the cursor elsewhere: one red column, no white.
    pos().SetCursorPosition(length / 3);
    shot = Take();
    const int xc = editor->XOfFrame(length / 3);
    int redColumns = 0, white = 0;
    for (int x = w.left; x < w.right; ++x) {
        redColumns += shot(x, w.top + 1) == kRed ? 1 : 0;
        white += shot(x, row) == kWhite ? 1 : 0;
    }
    EXPECT_EQ(redColumns, 1);
    EXPECT_EQ(shot(xc, w.top + 1), kRed);
    EXPECT_EQ(white, 0);
}

TEST_F(EditorViewTest, AxesCarryLabelsAndHideOnRequest) {
    LoadTone(2.0);
    auto textPixels = [&](const Shot& shot, const TRect& r) {
        int n = 0;
        for (int y = r.top; y < r.bottom; ++y)
            for (int x = r.left; x < r.right; ++x) {
                const std::uint32_t p = shot(x, y);
                n += p != kDarkBlue && p != kBlack ? 1 : 0;
            }
        return n;
    };
    const TRect w = editor->WaveformRect();
    const int width = editor->ClientWidth(), height = editor->ClientHeight();
    ASSERT_GT(height - w.bottom, 6);
    ASSERT_GT(w.left, 10);
    Shot shot = Take();
    // The flat border is one black line all round.
    EXPECT_EQ(shot(0, height / 2), kBlack);
    EXPECT_EQ(shot(width - 1, height / 2), kBlack);
    const TRect timeAxis = Rect(w.left, w.bottom + 2, w.right, height - 1);
    const TRect valueAxis = Rect(1, w.top, w.left - 2, w.bottom);
    EXPECT_GT(textPixels(shot, timeAxis), 40);
    EXPECT_GT(textPixels(shot, valueAxis), 40);

    // Hidden axes give their room to the waveform.
    ed().ScaleX().SetVisible(false);
    ed().ScaleY().SetVisible(false);
    EXPECT_FALSE(ed().ScaleX().GetVisible());
    const TRect bare = editor->WaveformRect();
    EXPECT_EQ(bare.bottom, height - 1);
    EXPECT_EQ(bare.left, 1);
    shot = Take();
    EXPECT_EQ(textPixels(shot, Rect(3, height - 12, width - 1, height - 1)), 0) << "no labels, only the trace ground";

    // Too small for its axes, the control still paints without harm.
    ed().ScaleX().SetVisible(true);
    ed().ScaleY().SetVisible(true);
    for (auto [w, h] : {std::pair{30, 9}, std::pair{3, 200}, std::pair{200, 1}}) {
        editor->SetBounds(0, 0, w, h);
        shot = Take();
        EXPECT_EQ(shot(w - 1, h - 1), kBlack) << w << " x " << h;  // the border
    }
}

TEST_F(EditorViewTest, SpectralViewShowsEachChannelsToneAtItsFrequency) {
    // A quarter and a half of the Nyquist frequency.
    LoadTone(1.0, kRate / 8.0, kRate / 4.0);
    ed().SetTypeView(1);
    EXPECT_EQ(ed().TypeView(), 1);
    const Shot shot = Take();
    const TRect w = editor->WaveformRect();
    for (int lane = 0; lane < 2; ++lane) {
        SCOPED_TRACE(lane);
        auto [top, bottom] = Lane(lane);
        const double fraction = lane == 0 ? 0.25 : 0.5;
        const int expected = top + static_cast<int>(std::lround((bottom - top - 1) * (1.0 - fraction)));
        int onLine = 0, columns = 0;
        for (int x = w.left + 20; x < w.right - 20; x += 7) {
            int best = top, bestLevel = -1;
            for (int y = top; y < bottom; ++y) {
                const std::uint32_t p = shot(x, y);
                const int level = static_cast<int>((p & 0xFF) + ((p >> 8) & 0xFF) + ((p >> 16) & 0xFF));
                if (level > bestLevel) bestLevel = level, best = y;
            }
            ++columns;
            onLine += std::abs(best - expected) <= 2 ? 1 : 0;
        }
        EXPECT_EQ(onLine, columns);
    }
}

TEST_F(EditorViewTest, VerticalZoomMagnifiesAndLevelsBelowOneStaySensible) {
    LoadTone(2.0);
    const TRect w = editor->WaveformRect();
    auto [top, bottom] = Lane(0);
    auto extent = [&](const Shot& shot) {
        // The average rows the trace covers per column in lane 0.
        long covered = 0;
        for (int x = w.left + 2; x < w.right - 2; ++x)
            for (int y = top; y < bottom; ++y) covered += shot(x, y) == kBlue ? 1 : 0;
        return static_cast<double>(covered) / (w.right - w.left - 4);
    };
    const double normal = extent(Take());
    const double laneRows = bottom - top;
    EXPECT_NEAR(normal, 0.8 * laneRows, laneRows * 0.06);
    // 1000 % shows -10..10: a tenth of the height.
    ed().SetVerticalZoom(1000);
    EXPECT_NEAR(extent(Take()), 0.08 * laneRows, 3.0);
    // Vertical Zoom In past 20 passes 0, then -20: shown as 1 %, the trace
    // filling its lane to the edges and never leaving it.
    for (int level : {0, -20}) {
        SCOPED_TRACE(level);
        ed().SetVerticalZoom(level);
        EXPECT_EQ(editor->VerticalZoom(), level);
        const Shot shot = Take();
        EXPECT_GT(extent(shot), 0.9 * laneRows);
        for (int x = w.left + 2; x < w.right - 2; x += 5) EXPECT_NE(shot(x, bottom), kBlue) << x;  // the separator
    }
}

TEST_F(EditorViewTest, MarkersShowAsLinesWithTheirNames) {
    LoadTone(2.0);
    const std::int64_t length = pos().GetLength();
    ed().GetMarkers().AddMarker(length / 5, 0, L"Intro", L"Bookmark", 0, 0, 0, 0, 0);
    ed().GetMarkers().AddMarker(length / 2, length / 5, L"Chorus", L"Region", 0, 0, 0, 0, 0);
    const Shot shot = Take();
    const TRect w = editor->WaveformRect();
    auto orangeRows = [&](const Shot& s, std::int64_t at) {
        const int x = editor->XOfFrame(at);
        int orange = 0;
        for (int y = w.top; y < w.bottom; ++y) orange += s(x, y) == kOrange ? 1 : 0;
        return orange;
    };
    for (std::int64_t at : {length / 5, length / 2, length / 2 + length / 5})
        EXPECT_GT(orangeRows(shot, at), (w.bottom - w.top) * 3 / 4) << at;
    // The region's bar along the top, and names written right of the lines.
    EXPECT_EQ(shot(editor->XOfFrame(length / 2 + length / 10), w.top + 1), kOrange);
    auto namePixels = [&](std::int64_t at) {
        const int x = editor->XOfFrame(at);
        int n = 0;
        for (int y = w.top + 4; y < w.top + 40; ++y)
            for (int dx = 3; dx < 30; ++dx) {
                const std::uint32_t p = shot(x + dx, y);
                n += (p & 0xFF) > 0x60 && (p & 0xFF) > ((p >> 16) & 0xFF) ? 1 : 0;  // reddish: orange text
            }
        return n;
    };
    EXPECT_GT(namePixels(length / 5), 10);
    EXPECT_GT(namePixels(length / 2), 10);

    // Cutting the first tenth moves the markers with their audio; the view
    // draws them at their new frames and nothing where they stood.
    pos().SetSelectionStart(0);
    pos().SetSelectionEnd(length / 10);
    ed().Cut();
    pos().SetViewStart(0);
    pos().SetViewEnd(pos().GetLength());
    const Shot cut = Take();
    for (std::int64_t at : {length / 10, length * 4 / 10, length * 6 / 10})
        EXPECT_GT(orangeRows(cut, at), (w.bottom - w.top) * 3 / 4) << at;
    EXPECT_LT(orangeRows(cut, length * 2 / 10), (w.bottom - w.top) / 4) << "no line where the bookmark stood";
}

// --- View and zoom -----------------------------------------------------------

TEST_F(EditorViewTest, ZoomCallsGiveTheirRangesAndRaiseTheEventInside) {
    LoadTone(10.0);
    const std::int64_t length = pos().GetLength();
    EXPECT_EQ(pos().GetViewStart(), 0);
    EXPECT_EQ(pos().GetViewEnd(), length);
    // The event sees the new range already.
    std::int64_t seenStart = -1, seenEnd = -1;
    editor->OnChangePosition = [&] {
        ++events;
        seenStart = pos().GetViewStart();
        seenEnd = pos().GetViewEnd();
    };
    struct Case {
        const char* what;
        std::function<void()> call;
        std::int64_t start, end;
    };
    const std::vector<Case> cases = {
        {"range", [&] { ed().ZoomToRange(1000, 5000); }, 1000, 5000},
        {"reversed range", [&] { ed().ZoomToRange(9000, 3000); }, 3000, 9000},
        {"zoom out doubles around the middle", [&] { ed().ZoomOut(); }, 0, 12000},
        {"zoom out again", [&] { ed().ZoomOut(); }, 0, 24000},
        {"range beyond both ends", [&] { ed().ZoomToRange(-500, length * 4); }, 0, length},
        {"a range narrower than 16 frames widens", [&] { ed().ZoomToRange(100, 104); }, 94, 110},
        {"at the end", [&] { ed().ZoomToRange(length - 2, length + 9); }, length - 16, length},
        {"zoom out at the end stays inside", [&] { ed().ZoomOut(); }, length - 32, length},
        {"full", [&] { ed().ZoomFull(); }, 0, length},
        {"set start", [&] { pos().SetViewStart(50000); }, 50000, length},
        {"set end", [&] { pos().SetViewEnd(80000); }, 50000, 80000},
        {"start past the end keeps the width", [&] { pos().SetViewStart(90000); }, 90000, 120000},
        {"end before the start keeps the width", [&] { pos().SetViewEnd(10000); }, 0, 10000},
        {"negative start", [&] { pos().SetViewEnd(40000), pos().SetViewStart(-7); }, 0, 40000},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        events = 0;
        c.call();
        EXPECT_EQ(pos().GetViewStart(), c.start);
        EXPECT_EQ(pos().GetViewEnd(), c.end);
        EXPECT_GE(events, 1);
        EXPECT_EQ(seenStart, c.start);
        EXPECT_EQ(seenEnd, c.end);
    }
    // Zoom to selection: the selection, or nothing (no event) without one.
    pos().SetSelectionStart(20000);
    pos().SetSelectionEnd(30000);
    events = 0;
    ed().ZoomToSelection();
    EXPECT_EQ(events, 1);
    EXPECT_EQ(pos().GetViewStart(), 20000);
    EXPECT_EQ(pos().GetViewEnd(), 30000);
    pos().SetCursorPosition(25000);
    events = 0;
    ed().ZoomToSelection();
    ed().ZoomToRange(20000, 30000);  // the same range again
    EXPECT_EQ(events, 0);
    ed().UpdateView();
}

TEST_F(EditorViewTest, TheViewFollowsEditsAndNewDocuments) {
    LoadTone(10.0);
    const std::int64_t length = pos().GetLength();
    ed().ZoomToRange(length - 100000, length - 50000);
    // Deleting audio before the view: the view keeps its width inside the
    // shorter document.
    pos().SetSelectionStart(0);
    pos().SetSelectionEnd(200000);
    ed().DeleteSelection();
    EXPECT_EQ(pos().GetViewEnd() - pos().GetViewStart(), 50000);
    EXPECT_LE(pos().GetViewEnd(), pos().GetLength());
    // Everything deleted, then new audio: the view holds all of it.
    pos().SetSelectionStart(0);
    pos().SetSelectionEnd(pos().GetLength());
    ed().DeleteSelection();
    EXPECT_EQ(pos().GetViewStart(), 0);
    EXPECT_EQ(pos().GetViewEnd(), 0);
    ed().InsertSamples(SampleArray(2 * 3000, 0.25f));
    EXPECT_EQ(pos().GetViewEnd(), 3000);
    // A conversion to another rate keeps the same stretch of time in view.
    LoadTone(2.0);
    ed().ZoomToRange(kRate / 2, kRate);
    ed().ConvertFormat(kRate / 2, 2);
    EXPECT_EQ(pos().GetViewStart(), kRate / 4);
    EXPECT_EQ(pos().GetViewEnd(), kRate / 2);
    // A new document shows whole; so does closing show nothing.
    ed().ZoomToRange(10, 1000);
    LoadTone(1.0);
    EXPECT_EQ(pos().GetViewStart(), 0);
    EXPECT_EQ(pos().GetViewEnd(), kRate);
    ed().CloseFile();
    EXPECT_EQ(pos().GetViewEnd(), 0);
    ed().ZoomToRange(5, 500);
    EXPECT_EQ(pos().GetViewEnd(), 0);
    // With no document the control still paints (the empty ground).
    const Shot shot = Take();
    const TRect w = editor->WaveformRect();
    EXPECT_EQ(shot((w.left + w.right) / 2, (w.top + w.bottom) / 2), kDarkBlue);
}

TEST_F(EditorViewTest, AWholeViewStaysWholeAcrossEditsThatChangeTheLength) {
    // Each case: a view (whole when start and end are -1), a selection, an
    // edit; the view expected after it (-1: the whole new document).
    struct Case {
        const char* what;
        std::int64_t viewStart, viewEnd;
        std::int64_t selStart, selEnd;
        bool paste;  // else cut
        std::int64_t start, end;
    };
    constexpr std::int64_t kClip = 20000;  // frames on the clipboard for a paste
    const std::int64_t length = 10 * kRate;
    const std::vector<Case> cases = {
        {"whole view, a paste makes it longer", -1, -1, 5000, 5000, true, -1, -1},
        {"whole view, a cut makes it shorter", -1, -1, 5000, 105000, false, -1, -1},
        {"zoomed, a paste before it: start and width kept", 100000, 150000, 0, 0, true, 100000, 150000},
        {"zoomed at the end, a cut: start and width clamped", length - 50000, length, 0, 100000, false,
         length - 150000, length - 100000},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        LoadTone(10.0);
        pos().SetSelectionStart(0);
        pos().SetSelectionEnd(kClip);
        ed().Copy();
        if (c.viewStart >= 0) ed().ZoomToRange(c.viewStart, c.viewEnd);
        pos().SetSelectionStart(c.selStart);
        pos().SetSelectionEnd(c.selEnd);
        if (c.paste) ed().Paste();
        else ed().Cut();
        const std::int64_t newLength = pos().GetLength();
        ASSERT_EQ(newLength, c.paste ? length + kClip : length - (c.selEnd - c.selStart));
        EXPECT_EQ(pos().GetViewStart(), c.start < 0 ? 0 : c.start);
        EXPECT_EQ(pos().GetViewEnd(), c.end < 0 ? newLength : c.end);
    }
}

TEST_F(EditorViewTest, TheWheelScrollsTheViewByATenthOfItsWidthPerNotch) {
    LoadTone(10.0);
    const std::int64_t length = pos().GetLength();
    constexpr std::int64_t kWidth = 50000, kNotch = kWidth / 10;
    pos().SetSelectionStart(20000);
    pos().SetSelectionEnd(30000);
    ed().ZoomToRange(100000, 100000 + kWidth);
    const TPoint at = editor->ClientToScreen(TPoint{320, 150});
    // Wheel messages posted to the control, as the system sends them; a
    // positive delta is a turn away from the user.
    auto wheel = [&](int delta) {
        PostMessageW(editor->Handle(), WM_MOUSEWHEEL, MAKEWPARAM(0, static_cast<WORD>(static_cast<short>(delta))),
                     MAKELPARAM(at.x, at.y));
        PumpMessages();
    };
    struct Step {
        const char* what;
        std::function<void()> before;  // may be empty
        int delta;
        std::int64_t start;  // expected view start; the width stays
        int events;
    };
    const std::vector<Step> steps = {
        {"a notch toward the user moves toward the end", {}, -120, 100000 + kNotch, 1},
        {"two notches in one message", {}, -240, 100000 + 3 * kNotch, 1},
        {"a notch away moves toward the start", {}, 120, 100000 + 2 * kNotch, 1},
        {"half a notch waits", {}, 60, 100000 + 2 * kNotch, 0},
        {"the other half moves", {}, 60, 100000 + kNotch, 1},
        {"near the start the view stops at 0", [&] { ed().ZoomToRange(2000, 2000 + kWidth); }, 120, 0, 1},
        {"and goes no further", {}, 120, 0, 0},
        {"near the end it stops at the end", [&] { ed().ZoomToRange(length - kWidth - 2000, length - 2000); }, -120,
         length - kWidth, 1},
        {"and goes no further", {}, -360, length - kWidth, 0},
    };
    std::int64_t seenStart = -1;
    editor->OnChangePosition = [&] {
        ++events;
        seenStart = pos().GetViewStart();
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.what);
        if (s.before) s.before();
        events = 0;
        wheel(s.delta);
        EXPECT_EQ(pos().GetViewStart(), s.start);
        EXPECT_EQ(pos().GetViewEnd(), s.start + kWidth);
        EXPECT_EQ(events, s.events);
        if (s.events > 0) {
            EXPECT_EQ(seenStart, s.start);
        }
        // Nothing else of the control changes.
        EXPECT_EQ(pos().GetSelectionStart(), 20000);
        EXPECT_EQ(pos().GetSelectionEnd(), 30000);
    }
    // The whole document in view: the wheel has nothing to move.
    ed().ZoomFull();
    events = 0;
    wheel(-120);
    wheel(120);
    EXPECT_EQ(pos().GetViewStart(), 0);
    EXPECT_EQ(pos().GetViewEnd(), length);
    EXPECT_EQ(events, 0);
}

// --- Mouse and keys ----------------------------------------------------------

TEST_F(EditorViewTest, MouseClicksAndDragsSelect) {
    LoadTone(4.0);
    const TRect w = editor->WaveformRect();
    const int y = (w.top + w.bottom) / 2;
    auto send = [&](UINT msg, WPARAM keys, int x) { editor->Perform(msg, keys, MAKELPARAM(x, y)); };
    struct Step {
        const char* what;
        UINT msg;
        WPARAM keys;
        int x;
        int from, to;  // the expected selection as columns (-1: unchanged)
    };
    const int a = w.left + 100, b = w.left + 300, c = w.left + 220, d = w.left + 40;
    const std::vector<Step> steps = {
        {"press sets the cursor", WM_LBUTTONDOWN, MK_LBUTTON, a, a, a},
        {"drag right selects", WM_MOUSEMOVE, MK_LBUTTON, b, a, b},
        {"release keeps it", WM_LBUTTONUP, 0, b, a, b},
        {"a move without the button changes nothing", WM_MOUSEMOVE, 0, c, a, b},
        {"shift-press inside keeps the farther end", WM_LBUTTONDOWN, MK_LBUTTON | MK_SHIFT, c, a, c},
        {"and drags from there", WM_MOUSEMOVE, MK_LBUTTON | MK_SHIFT, d, d, a},
        {"release", WM_LBUTTONUP, MK_SHIFT, d, d, a},
        {"a new press drops the selection", WM_LBUTTONDOWN, MK_LBUTTON, c, c, c},
        {"drag left selects leftwards", WM_MOUSEMOVE, MK_LBUTTON, a, a, c},
        {"release", WM_LBUTTONUP, 0, a, a, c},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.what);
        const std::int64_t startBefore = pos().GetSelectionStart(), endBefore = pos().GetSelectionEnd();
        events = 0;
        send(s.msg, s.keys, s.x);
        const std::int64_t from = editor->FrameAtX(s.from), to = editor->FrameAtX(s.to);
        EXPECT_EQ(pos().GetSelectionStart(), from);
        EXPECT_EQ(pos().GetSelectionEnd(), to);
        EXPECT_EQ(pos().GetCursorPosition(), from);
        const bool changed = from != startBefore || to != endBefore;
        EXPECT_EQ(events, changed ? 1 : 0);
    }
    EXPECT_EQ(GetCapture(), nullptr);

    // A double click raises OnDblClick (the main window selects all there).
    int doubles = 0;
    editor->IAudioEditor2::OnDblClick = [&] { ++doubles; };
    send(WM_LBUTTONDOWN, MK_LBUTTON, a);
    send(WM_LBUTTONUP, 0, a);
    send(WM_LBUTTONDBLCLK, MK_LBUTTON, a);
    send(WM_LBUTTONUP, 0, a);
    EXPECT_EQ(doubles, 1);
}

TEST_F(EditorViewTest, DraggingBeyondAnEdgeScrollsTheView) {
    LoadTone(10.0);
    const std::int64_t length = pos().GetLength();
    ed().ZoomToRange(length / 4, length / 2);
    const TRect w = editor->WaveformRect();
    const int y = (w.top + w.bottom) / 2;
    const std::int64_t startBefore = pos().GetViewStart();
    const std::int64_t width = pos().GetViewEnd() - startBefore;
    const int x = (w.left + w.right) / 2;
    editor->Perform(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(x, y));
    const std::int64_t anchor = pos().GetCursorPosition();
    editor->Perform(WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(w.right + 30, y));
    ASSERT_TRUE(PumpUntil([&] { return pos().GetViewStart() > startBefore + width / 4; }, 5000));
    // The view kept its width and the selection runs from the press to the
    // view's right edge.
    EXPECT_EQ(pos().GetViewEnd() - pos().GetViewStart(), width);
    EXPECT_EQ(pos().GetSelectionStart(), anchor);
    EXPECT_EQ(pos().GetSelectionEnd(), pos().GetViewEnd());
    // Back inside, the scrolling stops.
    editor->Perform(WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(x, y));
    editor->Perform(WM_LBUTTONUP, 0, MAKELPARAM(x, y));
    const std::int64_t settled = pos().GetViewStart();
    // Real time: the view must be seen not to move on.
    PumpUntil([] { return false; }, 200);
    EXPECT_EQ(pos().GetViewStart(), settled);

    // And to the left, down to the document's start.
    editor->Perform(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(x, y));
    editor->Perform(WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(w.left - 60, y));
    ASSERT_TRUE(PumpUntil([&] { return pos().GetViewStart() == 0; }, 8000));
    EXPECT_EQ(pos().GetSelectionStart(), 0);
    editor->Perform(WM_LBUTTONUP, 0, MAKELPARAM(w.left - 60, y));
    EXPECT_LE(pos().GetViewEnd(), length);
}

TEST_F(EditorViewTest, KeysReachTheWindowsShortcutsThroughTheFocusedControl) {
    LoadTone(1.0);
    auto* list = new TActionList(form);
    int homes = 0, shiftLefts = 0, spaces = 0;
    auto make = [&](const wchar_t* key, int* counter) {
        auto* action = new TAction(form);
        action->SetActionList(list);
        action->SetShortCut(TextToShortCut(key));
        action->OnExecute = [counter](TObject*) { ++*counter; };
    };
    make(L"Home", &homes);
    make(L"Shift+Left", &shiftLefts);
    make(L"Space", &spaces);
    editor->SetFocus();
    ASSERT_TRUE(PumpUntil([&] { return editor->Focused(); }));
    PressKey(VK_HOME);
    PressKey(VK_LEFT, ssShift);
    PressKey(VK_SPACE);
    EXPECT_EQ(homes, 1);
    EXPECT_EQ(shiftLefts, 1);
    EXPECT_EQ(spaces, 1);
    EXPECT_EQ(pos().GetCursorPosition(), 0);
}

TEST_F(EditorViewTest, ALibraryDragOverTheControlRaisesOnDragOver) {
    LoadTone(1.0);
    auto* source = new TPanel(form);
    source->SetParent(form);
    source->SetBounds(650, 10, 50, 50);
    source->SetDragMode(dmAutomatic);
    std::vector<int> states;
    void* seen = nullptr;
    editor->IAudioEditor2::OnDragOver = [&](void* from, int, int, int state, bool& accept) {
        EXPECT_TRUE(accept);  // as the library starts it
        states.push_back(state);
        seen = from;
        accept = false;
    };
    auto moveTo = [&](TControl* control, int x, int y) {
        const TPoint p = control->ClientToScreen(TPoint{x, y});
        SetCursorPos(p.x, p.y);
        if (HWND capture = GetCapture()) PostMessageW(capture, WM_MOUSEMOVE, MK_LBUTTON, 0);
        PumpMessages();
    };
    moveTo(source, 20, 20);
    PostMessageW(source->Handle(), WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(20, 20));
    PumpMessages();
    ASSERT_TRUE(source->Dragging());
    moveTo(editor, 100, 100);
    moveTo(editor, 120, 110);
    if (HWND capture = GetCapture()) PostMessageW(capture, WM_LBUTTONUP, 0, 0);
    PumpMessages();
    ASSERT_GE(states.size(), 2u);
    EXPECT_EQ(states.front(), static_cast<int>(dsDragEnter));
    EXPECT_EQ(seen, static_cast<void*>(static_cast<TObject*>(source)));

    // A press and drag on the editor itself starts no drag.
    const TRect w = editor->WaveformRect();
    editor->Perform(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(w.left + 10, w.top + 10));
    editor->Perform(WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(w.left + 80, w.top + 10));
    EXPECT_FALSE(editor->Dragging());
    EXPECT_EQ(CurrentDragObject(), nullptr);
    editor->Perform(WM_LBUTTONUP, 0, MAKELPARAM(w.left + 80, w.top + 10));
}

}  // namespace
