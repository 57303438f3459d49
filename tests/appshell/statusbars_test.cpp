// The main window's two status bars as the window builds and shows them: the
// bars and panels after start-up, the texts of a real document's cycle, the
// clicks on the time panels, the application's hint, the panel layout at the
// window's width, the size grip, a system-colour change and a picture of
// the window saved beside the test program for review.
#include "tests/appshell/appshell_test_util.h"

#include <windows.h>

#include <algorithm>
#include <string>
#include <vector>

#include "appmodel/funcs.h"
#include "platform/controls/forms.h"
#include "platform/rtl/scopeguard.h"
#include "platform/rtl/sysutils.h"
#include "tests/support/dibprobe.h"
#include "tests/support/realinput.h"
#include "tests/support/syscolourchange.h"
#include "tests/support/testaudio.h"
#include "tests/support/testsupport.h"
#include "ui/bars/manager/model/dxBarItemLinks.h"
#include "ui/bars/manager/model/dxBarPopupMenu.h"
#include "ui/barsext/statusbar/dxStatusBar.h"
#include "ui/barsext/statusbar/dxStatusBarPainters.h"
#include "ui/foundation/graphics/dxOffice11.h"
#include "ui/foundation/painters/cxLookAndFeels.h"

namespace {

using testsupport::PumpUntil;

LPARAM PointParam(int x, int y) { return MAKELPARAM(static_cast<WORD>(x), static_cast<WORD>(y)); }

class StatusBarsTest : public MainWindowTest {
protected:
    void TearDown() override {
        if (form && formWindowProc_) form->SetWindowProc(formWindowProc_);
        MainWindowTest::TearDown();
    }

    TdxStatusBar* Bar(int bar) const { return chrome().StatusBar(bar); }
    const TRect& PanelBounds(int bar, int panel) const {
        return Bar(bar)->ViewInfo()->PanelViewInfo(panel)->Bounds();
    }

    // The window shown, active and laid out.
    void ShowActive() {
        form->Show();
        SetForegroundWindow(form->Handle());
        ASSERT_TRUE(PumpUntil([&] { return GetActiveWindow() == form->Handle(); }));
        EXPECT_TRUE(testsupport::PumpUntilIdle());
    }

    // A left click at the middle of a panel as the bar's window gets it; a
    // double click is a press, a release, the double-click press and a
    // release.
    void ClickPanel(int bar, int panel, bool twice = false) {
        const TRect& r = PanelBounds(bar, panel);
        const LPARAM at = PointParam((r.left + r.right) / 2, (r.top + r.bottom) / 2);
        const HWND window = Bar(bar)->Handle();
        SendMessageW(window, WM_LBUTTONDOWN, MK_LBUTTON, at);
        SendMessageW(window, WM_LBUTTONUP, 0, at);
        if (!twice) return;
        SendMessageW(window, WM_LBUTTONDBLCLK, MK_LBUTTON, at);
        SendMessageW(window, WM_LBUTTONUP, 0, at);
    }

    // Presses on the window's bottom-right sizing border end in the window
    // procedure and are counted there, so that no sizing loop runs.
    void CountSizingPresses() {
        formWindowProc_ = form->WindowProc();
        form->SetWindowProc([this](TMessage& message) {
            if (message.Msg == WM_NCLBUTTONDOWN && message.WParam == HTBOTTOMRIGHT) {
                ++sizingPresses;
                return;
            }
            formWindowProc_(message);
        });
    }
    int sizingPresses = 0;

private:
    TWndMethod formWindowProc_;
};

// ---------------------------------------------------------------------------
// The bars as built
// ---------------------------------------------------------------------------

TEST_F(StatusBarsTest, AfterStartUpTheBarsShowTheirPlaceholdersOneAboveTheOther) {
    // The window renames "Tahoma" to the hint font's name when that font is
    // installed: here the hint font is another installed font.
    const std::wstring hintFont = Screen->HintFont()->Name();
    const TScopeGuard hintFontBack([hintFont] { Screen->HintFont()->SetName(hintFont); });
    std::wstring otherFont;
    for (int i = 0; i < Screen->Fonts()->Count() && otherFont.empty(); ++i)
        if (!SameText(Screen->Fonts()->Strings(i), L"Tahoma")) otherFont = Screen->Fonts()->Strings(i);
    ASSERT_FALSE(otherFont.empty());
    Screen->HintFont()->SetName(otherFont);
    Make();
    ASSERT_NO_FATAL_FAILURE(ShowActive());
    const std::vector<std::vector<std::wstring>> texts = {
        {L"Channel", L"Length", L"View Start", L"View End", L""},
        {L"Modified", L"Select Start", L"Select End", L"Format Description"}};
    for (int bar = 1; bar <= 2; ++bar) {
        SCOPED_TRACE("bar " + std::to_string(bar));
        TdxStatusBar* sb = Bar(bar);
        EXPECT_EQ(sb->Name(), L"dxStatusBar" + std::to_wstring(bar));
        EXPECT_EQ(sb->Parent(), form);
        EXPECT_EQ(sb->Align(), alBottom);
        EXPECT_EQ(sb->Height(), 22);
        EXPECT_EQ(sb->PaintStyle(), stpsOffice11);
        EXPECT_EQ(sb->Painter(), TdxStatusBarOffice11Painter::Instance());
        EXPECT_EQ(sb->LookAndFeel()->GetKind(), lfOffice11);
        EXPECT_TRUE(sb->SizeGrip());
        // The designed "Tahoma" became the hint font's name; the height
        // stays.
        EXPECT_EQ(sb->Font()->Name(), otherFont);
        EXPECT_EQ(sb->Font()->Height(), -11);
        const std::vector<std::wstring>& want = texts[bar - 1];
        ASSERT_EQ(sb->Panels()->Count(), static_cast<int>(want.size()));
        for (int i = 0; i < sb->Panels()->Count(); ++i) {
            TdxStatusBarPanel* panel = sb->Panels()->GetItem(i);
            EXPECT_EQ(chrome().PanelText(bar, i), want[i]) << "panel " << i;
            EXPECT_EQ(panel->Text(), want[i]) << "panel " << i;
            auto* style = dynamic_cast<TdxStatusBarTextPanelStyle*>(panel->PanelStyle());
            ASSERT_NE(style, nullptr) << "panel " << i;
            EXPECT_EQ(style->Font()->Name(), otherFont) << "panel " << i;
            const bool last = i == sb->Panels()->Count() - 1;
            EXPECT_EQ(style->Alignment(), last ? taLeftJustify : taCenter) << "panel " << i;
            if (!last) {
                EXPECT_EQ(panel->MinWidth(), panel->Width()) << "panel " << i;
            }
        }
    }
    // dxStatusBar2 at the window's bottom, dxStatusBar1 right above it; only
    // the lower one has the corner and the grip.
    EXPECT_EQ(Bar(2)->Top() + Bar(2)->Height(), form->ClientHeight());
    EXPECT_EQ(Bar(1)->Top() + Bar(1)->Height(), Bar(2)->Top());
    EXPECT_EQ(Bar(1)->Width(), form->ClientWidth());
    EXPECT_TRUE(Bar(2)->IsSizeGripVisible());
    EXPECT_FALSE(Bar(1)->IsSizeGripVisible());
    EXPECT_FALSE(IsRectEmpty(&Bar(2)->ViewInfo()->SizeGripRect()));
    EXPECT_TRUE(IsRectEmpty(&Bar(1)->ViewInfo()->SizeGripRect()));
}

// Each panel but the last is as wide as its widest text needs: its room
// for text holds the text and no more. The designed widths (100 to 204) do
// not decide it: a short text narrows the panel, a long one widens it.
TEST_F(StatusBarsTest, FittingAPanelGivesItsTextExactlyTheRoomItNeeds) {
    Make();
    struct Case {
        int bar, panel;
        std::vector<std::wstring> texts;
        std::wstring widest;
    };
    const std::wstring time = FormatMs(359999999);
    const std::vector<Case> cases = {
        {1, 0, {L"Mono", L"No Channels Info", L"Stereo"}, L"No Channels Info"},
        {1, 2, {L"X"}, L"X"},
        {2, 0, {L"Modified", L"Original"}, L"Modified"},
        {2, 1, {L"Select Start: " + time + L" and more"}, L"Select Start: " + time + L" and more"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(UTF8Encode(c.widest));
        chrome().FitPanel(c.bar, c.panel, c.texts);
        TdxStatusBarPanel* panel = Bar(c.bar)->Panels()->GetItem(c.panel);
        EXPECT_EQ(panel->MinWidth(), panel->Width());
        const TRect room = PanelTextRoom(c.bar, c.panel);
        int widest = 0;
        for (const std::wstring& t : c.texts) widest = std::max(widest, PanelTextWidth(c.bar, c.panel, t));
        EXPECT_EQ(widest, PanelTextWidth(c.bar, c.panel, c.widest));
        EXPECT_EQ(room.right - room.left, widest);
    }
    // A bar or panel the window does not have is left alone.
    chrome().FitPanel(3, 0, {L"text"});
    chrome().FitPanel(1, 9, {L"text"});
    chrome().SetPanelText(2, 4, L"text");
    EXPECT_EQ(chrome().PanelText(2, 4), L"");
    EXPECT_EQ(chrome().PanelText(0, 0), L"");
}

// The panels lie where the layout rules put them at any width of the
// window: from the left edge inside the bar's one-pixel border, each fixed
// panel as wide as its Width plus its bevel's two pixels, two pixels
// between panels, the last panel to the bar's right edge (under the grip),
// all 20 high inside the border.
TEST_F(StatusBarsTest, ThePanelsFollowTheLayoutRulesAtTheWindowsWidth) {
    Make();
    ASSERT_NO_FATAL_FAILURE(ShowActive());
    for (int clientWidth : {980, 1240}) {
        form->SetClientWidth(clientWidth);
        EXPECT_TRUE(testsupport::PumpUntilIdle());
        for (int bar = 1; bar <= 2; ++bar) {
            SCOPED_TRACE("width " + std::to_string(clientWidth) + ", bar " + std::to_string(bar));
            TdxStatusBar* sb = Bar(bar);
            ASSERT_EQ(sb->ClientWidth(), clientWidth);
            const int count = sb->Panels()->Count();
            ASSERT_EQ(sb->ViewInfo()->PanelViewInfoCount(), count);
            int left = 1;
            for (int i = 0; i < count; ++i) {
                const TRect& r = PanelBounds(bar, i);
                const int right = i < count - 1 ? left + sb->Panels()->GetItem(i)->Width() + 2 : clientWidth + 1;
                EXPECT_EQ(r.left, left) << "panel " << i;
                EXPECT_EQ(r.right, right) << "panel " << i;
                EXPECT_EQ(r.top, 1) << "panel " << i;
                EXPECT_EQ(r.bottom, 21) << "panel " << i;
                left = right + 2;
            }
        }
        // The lower bar's grip in its bottom-right corner inside the border.
        EXPECT_TRUE(testsupport::SameRect(Bar(2)->ViewInfo()->SizeGripRect(),
                                          TRect{clientWidth - 17, 2, clientWidth - 1, 20}));
    }
}

// ---------------------------------------------------------------------------
// Clicks
// ---------------------------------------------------------------------------

TEST_F(StatusBarsTest, TheTimePanelsPopTheSelectionMenuAndADoubleClickSelectsByTime) {
    Make();
    ASSERT_NO_FATAL_FAILURE(ShowActive());
    struct Case {
        int bar, panel;
        bool pops;
    };
    for (const Case& c : {Case{1, 2, true}, Case{1, 3, true}, Case{2, 1, true}, Case{2, 2, true}, Case{1, 0, false},
                          Case{1, 1, false}, Case{1, 4, false}, Case{2, 0, false}, Case{2, 3, false}}) {
        SCOPED_TRACE(UTF8Encode(chrome().PanelText(c.bar, c.panel)));
        chrome().Popup(L"PopupMenu", 0, 0);
        ClickPanel(c.bar, c.panel);
        EXPECT_EQ(chrome().LastPopup(), c.pops ? L"dxRibbonPopupMenuSelect" : L"PopupMenu");
    }
    // The menu that pops up: its four entries.
    TdxBarItemLinks* links = bars().PopupMenu(L"dxRibbonPopupMenuSelect")->ItemLinks();
    std::vector<std::wstring> entries;
    for (int i = 0; i < links->Count(); ++i) entries.push_back(links->GetItem(i)->Caption());
    EXPECT_EQ(entries, (std::vector<std::wstring>{L"Select To Start", L"Select To End", L"Select Specified Time",
                                                  L"&Select All"}));

    // Without a document a double click on "Select Start" selects nothing;
    // with one it opens the typed-time dialog (Cancel here).
    dialogs.selectTimeOk = false;
    ClickPanel(2, 1, true);
    EXPECT_TRUE(dialogs.selectTimeShownWith.empty());
    OpenDocument(Touch(L"tone.wav"));
    ScriptDocument(44100, 1000, 3000);
    log.Clear();
    ClickPanel(2, 1, true);
    EXPECT_EQ(dialogs.selectTimeShownWith.size(), 1u);
    EXPECT_EQ(LastCall(L"IAudioEditor2Position.SetSelectionStart"), L"") << "Cancel selects nothing";
    // A double click on a panel without the handlers does nothing.
    ClickPanel(2, 0, true);
    ClickPanel(1, 4, true);
    EXPECT_EQ(dialogs.selectTimeShownWith.size(), 1u);
}

// ---------------------------------------------------------------------------
// Hint, grip, colours
// ---------------------------------------------------------------------------

// The pointer moves over a control of the window with a hint of two parts:
// the long part goes into the hint panel.
TEST_F(StatusBarsTest, TheApplicationsHintShowsInTheHintPanel) {
    ASSERT_TRUE(testsupport::MovePointerTo(POINT{0, 0}));
    const TScopeGuard pointerBack([] { testsupport::MovePointerTo(POINT{0, 0}); });
    Make();
    ASSERT_NO_FATAL_FAILURE(ShowActive());
    auto* zoom = dynamic_cast<TControl*>(form->FindComponent(L"ButtonZoomIn"));
    ASSERT_NE(zoom, nullptr);
    zoom->SetHint(L"Zoom|Zooms in");
    const TPoint middle = zoom->ClientToScreen(TPoint{zoom->Width() / 2, zoom->Height() / 2});
    ASSERT_TRUE(testsupport::MovePointerTo(POINT{middle.x, middle.y}));
    EXPECT_TRUE(PumpUntil([&] {
        Application->RunIdle();
        return chrome().PanelText(1, 4) == L"Zooms in";
    }));
    EXPECT_EQ(Bar(1)->Panels()->GetItem(4)->Text(), L"Zooms in");
}

TEST_F(StatusBarsTest, APressOnTheGripSizesTheWindowAndMaximizedThereIsNoGrip) {
    Make();
    ASSERT_NO_FATAL_FAILURE(ShowActive());
    CountSizingPresses();
    TdxStatusBar* lower = Bar(2);
    const TPoint corner = lower->ClientToScreen(TPoint{lower->ClientWidth() - 3, lower->ClientHeight() - 3});
    const LPARAM at = PointParam(corner.x, corner.y);
    ASSERT_EQ(SendMessageW(lower->Handle(), WM_NCHITTEST, 0, at), HTBOTTOMRIGHT);
    SendMessageW(lower->Handle(), WM_NCLBUTTONDOWN, HTBOTTOMRIGHT, at);
    EXPECT_EQ(sizingPresses, 1);
    // The upper bar's corner is an ordinary place.
    TdxStatusBar* upper = Bar(1);
    const TPoint upperCorner = upper->ClientToScreen(TPoint{upper->ClientWidth() - 3, upper->ClientHeight() - 3});
    EXPECT_EQ(SendMessageW(upper->Handle(), WM_NCHITTEST, 0, PointParam(upperCorner.x, upperCorner.y)), HTCLIENT);

    form->SetWindowState(wsMaximized);
    ASSERT_TRUE(PumpUntil([&] { return IsZoomed(form->Handle()) != FALSE; }));
    EXPECT_TRUE(testsupport::PumpUntilIdle());
    EXPECT_FALSE(lower->IsSizeGripVisible());
    EXPECT_TRUE(IsRectEmpty(&lower->ViewInfo()->SizeGripRect()));
    const TPoint maxCorner = lower->ClientToScreen(TPoint{lower->ClientWidth() - 3, lower->ClientHeight() - 3});
    EXPECT_EQ(SendMessageW(lower->Handle(), WM_NCHITTEST, 0, PointParam(maxCorner.x, maxCorner.y)), HTCLIENT);
    // The last panel reaches the bar's right edge, and its text the panel's
    // inside there.
    const TRect& last = PanelBounds(2, 3);
    EXPECT_EQ(last.right, lower->ClientWidth() + 1);
    EXPECT_EQ(PanelTextRoom(2, 3).right, last.right - 1 - 2);
}

TEST_F(StatusBarsTest, TheWindowsSystemColourChangeReachesTheBars) {
    Make();
    ASSERT_NO_FATAL_FAILURE(ShowActive());
    const TColor before = Office11BackgroundLight();
    {
        const testsupport::TSystemColourChange change(form->Handle());
        const TColor after = Office11BackgroundLight();
        ASSERT_NE(ColorToRGB(after), ColorToRGB(before));
        for (int bar = 1; bar <= 2; ++bar) {
            Bar(bar)->Update();
            const TWindowCapture shot = CaptureControl(Bar(bar));
            EXPECT_EQ(ColorToRGB(shot.Pixel(50, 0)), ColorToRGB(after)) << "bar " << bar;
        }
    }
}

// ---------------------------------------------------------------------------
// Picture
// ---------------------------------------------------------------------------

// The window with a document open, saved as a PNG beside the test program
// for review and probed: the gradient's light colour along the top of both
// bars, the panel frame at the left edge of "Modified", the grip's dots in
// the lower bar's bottom-right corner only, and text in the channel panel.
TEST_F(StatusBarsTest, APictureOfTheWindowShowsBothBars) {
    Make();
    OpenDocument(Touch(L"tone.wav"));
    ScriptDocument(44100, 1000, 3000);
    ASSERT_EQ(chrome().PanelText(1, 0), L"Stereo");
    ASSERT_NO_FATAL_FAILURE(ShowActive());
    for (int bar = 1; bar <= 2; ++bar) Bar(bar)->Update();

    const TWindowCapture shot = CaptureForReview(L"appshell_status_test-mainwindow.png");
    const auto pixelOf = [&](int bar, int x, int y) { return PixelOf(shot, Bar(bar), x, y); };

    for (int bar = 1; bar <= 2; ++bar) {
        const int w = Bar(bar)->ClientWidth();
        for (int x : {0, w / 3, w - 1})
            EXPECT_EQ(ChannelDistance(pixelOf(bar, x, 0), Office11BackgroundLight()), 0) << bar << ": " << x;
    }
    const TColor frame = MixColors(Office11BackgroundDark(), clBlack, 90);
    const TRect& modified = PanelBounds(2, 0);
    EXPECT_EQ(ChannelDistance(pixelOf(2, modified.left, 10), frame), 0);
    EXPECT_NE(ChannelDistance(pixelOf(2, modified.left + 1, 10), frame), 0) << "a one-pixel frame";

    // Grip dots: only inside the 16 x 16 area at the lower bar's
    // bottom-right corner, none in the upper bar.
    const auto gripDots = [&](int bar, const TRect& area) {
        int dots = 0;
        for (int y = area.top; y < area.bottom; ++y)
            for (int x = area.left; x < area.right; ++x)
                if (ChannelDistance(pixelOf(bar, x, y), Office11GripColorDark()) == 0) ++dots;
        return dots;
    };
    const int w = Bar(2)->ClientWidth();
    const TRect corner{w - 16, 22 - 16, w, 22};
    EXPECT_GT(gripDots(2, corner), 0);
    EXPECT_EQ(gripDots(2, TRect{0, 0, corner.left, 22}), 0);
    EXPECT_EQ(gripDots(2, TRect{corner.left, 0, w, corner.top}), 0);
    EXPECT_EQ(gripDots(1, TRect{0, 0, Bar(1)->ClientWidth(), 22}), 0);

    // Text: dark pixels inside the "Stereo" panel.
    const TRect room = PanelTextRoom(1, 0);
    int ink = 0;
    for (int y = room.top; y < room.bottom; ++y)
        for (int x = room.left; x < room.right; ++x)
            if (ChannelDistance(pixelOf(1, x, y), clBlack) < 3 * 128) ++ink;
    EXPECT_GT(ink, 10);
}

// ---------------------------------------------------------------------------
// A real document
// ---------------------------------------------------------------------------

class RealStatusBarsTest : public StatusBarsTest {
protected:
    void SetUp() override {
        StatusBarsTest::SetUp();
        realEditor = true;
        Make();
    }
    void TearDown() override {
        if (form) form->AudioEditor().Stop();
        StatusBarsTest::TearDown();
    }
    IAudioEditor2& ed() const { return form->AudioEditor(); }
    std::wstring Time(std::int64_t samples) const {
        return FormatMs(static_cast<std::int32_t>(ed().GetPosition().SamplesToMs(samples)));
    }
};

TEST_F(RealStatusBarsTest, ADocumentsCycleWritesItsTexts) {
    const std::wstring wav = testaudio::WriteToneFile(Scratch() + L"tone.wav", 4);
    ASSERT_TRUE(form->OpenAudioFile(wav));
    EXPECT_EQ(chrome().PanelText(1, 0), L"Stereo");
    EXPECT_EQ(chrome().PanelText(2, 0), L"Original");
    const std::wstring description = ed().GetFileInfo().GetFormatDescription();
    ASSERT_FALSE(description.empty());
    EXPECT_EQ(chrome().PanelText(2, 3), L"Original: " + description + L" Current: Stereo,44,100 Hz");

    // A selection made in the editor: the length, the view and the
    // selection follow.
    IAudioEditor2Position& pos = ed().GetPosition();
    pos.SetSelectionActive(true);
    pos.SetSelectionStart(44100);
    pos.SetSelectionEnd(110250);
    ASSERT_TRUE(PumpUntil([&] { return chrome().PanelText(2, 2) == L"Select End: " + Time(110250); }));
    EXPECT_EQ(chrome().PanelText(2, 2), L"Select End: 0:00:02.500");
    EXPECT_EQ(chrome().PanelText(2, 1), L"Select Start: 0:00:01.000");
    EXPECT_EQ(chrome().PanelText(1, 1), Time(pos.GetLength()));
    EXPECT_EQ(chrome().PanelText(1, 1), L"0:00:04.000");
    EXPECT_EQ(chrome().PanelText(1, 2), L"View Start: " + Time(pos.GetViewStart()));
    EXPECT_EQ(chrome().PanelText(1, 3), L"View End: " + Time(pos.GetViewEnd()));

    // While playing, the Select End panel runs with the time; stopped, its
    // text is back.
    Run(L"ActionPlay");
    ASSERT_TRUE(PumpUntil([&] { return ed().PlayState() == 1; }));
    EXPECT_TRUE(PumpUntil([&] {
        const std::wstring text = chrome().PanelText(2, 2);
        return !text.empty() && text.find(L"Select") == std::wstring::npos;
    }));
    ed().Stop();
    EXPECT_TRUE(PumpUntil([&] { return chrome().PanelText(2, 2) == L"Select End: 0:00:02.500"; }));

    // An edit marks the document modified.
    form->ActionListUpdate();
    Run(L"ActionDelete");
    EXPECT_EQ(chrome().PanelText(2, 0), L"Modified");
    EXPECT_TRUE(PumpUntil([&] { return chrome().PanelText(1, 1) == L"0:00:02.500"; }));

    // Close File (the changes discarded) puts the placeholders back.
    form->SetModified(false);
    Run(L"ActionCloseFile");
    const std::vector<std::wstring> placeholders = {L"Channel",  L"Length",       L"View Start", L"View End", L"",
                                                    L"Modified", L"Select Start", L"Select End", L"Format Description"};
    std::vector<std::wstring> texts;
    for (int i = 0; i < 5; ++i) texts.push_back(chrome().PanelText(1, i));
    for (int i = 0; i < 4; ++i) texts.push_back(chrome().PanelText(2, i));
    EXPECT_EQ(texts, placeholders);
}

// The time axis's format is the time panels' format too: sample numbers
// under "Sample", times under "Decimcal", at once and from then on.
TEST_F(RealStatusBarsTest, TheTimeAxisFormatReachesEveryTimePanel) {
    const std::wstring wav = testaudio::WriteToneFile(Scratch() + L"tone.wav", 4);
    ASSERT_TRUE(form->OpenAudioFile(wav));
    IAudioEditor2Position& pos = ed().GetPosition();
    pos.SetSelectionActive(true);
    pos.SetSelectionStart(44100);
    pos.SetSelectionEnd(110250);
    ASSERT_TRUE(PumpUntil([&] { return chrome().PanelText(2, 2) == L"Select End: 0:00:02.500"; }));
    form->ActionListUpdate();

    Run(L"ActionHorizontalFormatSample");
    EXPECT_EQ(chrome().PanelText(1, 1), L"176400");
    EXPECT_EQ(chrome().PanelText(1, 2), L"View Start: " + std::to_wstring(pos.GetViewStart()));
    EXPECT_EQ(chrome().PanelText(1, 3), L"View End: " + std::to_wstring(pos.GetViewEnd()));
    EXPECT_EQ(chrome().PanelText(2, 1), L"Select Start: 44100");
    EXPECT_EQ(chrome().PanelText(2, 2), L"Select End: 110250");
    // A later change keeps the format.
    pos.SetSelectionEnd(88200);
    ASSERT_TRUE(PumpUntil([&] { return chrome().PanelText(2, 2) == L"Select End: 88200"; }));
    // The running position while playing too.
    Run(L"ActionPlay");
    ASSERT_TRUE(PumpUntil([&] { return ed().PlayState() == 1; }));
    EXPECT_TRUE(PumpUntil([&] {
        const std::wstring text = chrome().PanelText(2, 2);
        return !text.empty() && text.find_first_not_of(L"0123456789") == std::wstring::npos;
    })) << UTF8Encode(chrome().PanelText(2, 2));
    ed().Stop();
    EXPECT_TRUE(PumpUntil([&] { return chrome().PanelText(2, 2) == L"Select End: 88200"; }));

    Run(L"ActionHorizontalFormatDecimcal");
    EXPECT_EQ(chrome().PanelText(1, 1), L"0:00:04.000");
    EXPECT_EQ(chrome().PanelText(2, 1), L"Select Start: 0:00:01.000");
    EXPECT_EQ(chrome().PanelText(2, 2), L"Select End: 0:00:02.000");
}

// After Save As the document is the written file: the format panel's
// "Original" names the saved format; writing only the selection changes
// nothing.
TEST_F(RealStatusBarsTest, SaveAsShowsTheSavedFormatAsTheOriginal) {
    const std::wstring wav = testaudio::WriteToneFile(Scratch() + L"tone.wav", 1);
    ASSERT_TRUE(form->OpenAudioFile(wav));
    const std::wstring opened = chrome().PanelText(2, 3);
    ASSERT_EQ(opened.rfind(L"Original: PCM", 0), 0u) << UTF8Encode(opened);

    IAudioEditor2Position& pos = ed().GetPosition();
    pos.SetSelectionActive(true);
    pos.SetSelectionStart(0);
    pos.SetSelectionEnd(22050);
    {
        TDialogScript script;
        script.AnswerFileDialog(TFileDialogAnswer{true, {Scratch() + L"part.mp3"}, 0});
        dialogs.formatAnswers = {true};
        ASSERT_TRUE(form->SaveAudioFile(true, true));
    }
    EXPECT_EQ(chrome().PanelText(2, 3), opened);

    {
        TDialogScript script;
        script.AnswerFileDialog(TFileDialogAnswer{true, {Scratch() + L"tone.mp3"}, 0});
        dialogs.formatAnswers = {true};
        ASSERT_TRUE(form->SaveAudioFile(true, false));
    }
    const std::wstring saved = chrome().PanelText(2, 3);
    EXPECT_EQ(saved, L"Original: " + ed().GetFileInfo().GetFormatDescription() + L" Current: Stereo,44,100 Hz");
    EXPECT_EQ(saved.rfind(L"Original: MPEG 1 Layer 3", 0), 0u) << UTF8Encode(saved);
    EXPECT_EQ(chrome().PanelText(2, 0), L"Original");
}

}  // namespace
