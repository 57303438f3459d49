// The tool-box view (5) on a shown form: its layout with the scroll buttons
// in the strip the captions give up, its caption frame and link selection,
// and link hints drawn over the link, asked for as the class library asks
// and shown under the real pointer.
#include "tests/support/inputtest.h"

#include "ui/navbar/core/dxNavBarViewsFactory.h"
#include "ui/navbar/model/dxNavBarPainter.h"
#include "ui/navbar/views/dxNavBarGraphics.h"
#include "ui/navbar/views/dxNavBarVSToolBoxViews.h"

#include "platform/controls/hintwindow.h"
#include "platform/controls/messages.h"
#include "tests/support/viewstest.h"
#include "tests/support/dibprobe.h"
#include "tests/support/navbarviews.h"
#include "tests/support/screenpoints.h"

#include <memory>
#include <string>

namespace {

using inputtest::Text;
using testsupport::Is;
using testsupport::PumpUntil;
using testsupport::TDib;

// Checks view 5 in two ways: on bars laid out on a form, for classes, rectangles and hints, and by
// calling its painters directly with known colours. The fixture supplies a bar of three groups,
// and a test changes it, requests a layout and then reads the view infos. The hint fixture builds
// a narrow bar instead and keeps it in a member, because measuring the text needs that bar's hint
// font. Its test first sends the hint request itself and then waits for the real window, whose
// place and size must agree with the rectangle the request worked out.
COLORREF BoxRgb(TColor color) { return viewstest::Rgb(color); }

class ToolBoxTest : public inputtest::NavBarInputTest {
protected:
    // A bar of three groups, two links in each.
    TdxNavBar* MakeToolBox(int width = 200) {
        TdxNavBar* bar = MakeNavBar(5);
        bar->SetWidth(width);
        // The groups are added in this order, so the indexes 0, 1 and 2 passed to Info and
        // SetActiveGroupIndex stand for First, Second and Third.
        for (const wchar_t* caption : {L"First", L"Second", L"Third"}) {
            TdxNavBarGroup* group = AddGroup(bar, caption);
            AddLink(bar, group, std::wstring(caption) + L" one");
            AddLink(bar, group, std::wstring(caption) + L" two");
        }
        return bar;
    }
    // Goes from the index in the bar's group collection to the group and from there to its view
    // info, so a caller needs no group pointers from MakeToolBox.
    static TdxNavBarGroupViewInfo* Info(TdxNavBar* bar, int index) {
        return bar->ViewInfo()->GetGroupViewInfoByGroup(bar->Groups()->Items(index));
    }
};

TEST_F(ToolBoxTest, StartUpRegistersViewFiveWithItsClasses) {
    ASSERT_TRUE(testsupport::ViewRegisteredAs(5, L"VSToolBoxView", TdxNavBarVSToolBoxPainter::StaticClass()));
    TdxNavBar* bar = MakeToolBox();
    EXPECT_EQ(bar->ViewInfo()->ClassType(), TdxNavBarVSToolBoxViewInfo::StaticClass());
    // Links(0) below needs at least one link view info, so an empty group stops the test here.
    ASSERT_GT(Info(bar, 0)->LinkCount(), 0);
    EXPECT_EQ(Info(bar, 0)->Links(0)->ClassType(), TdxNavBarVSToolBoxLinkViewInfo::StaticClass());
    EXPECT_EQ(bar->Controller()->ClassType(), TdxNavBarVSToolBoxController::StaticClass());
    EXPECT_EQ(bar->Painter()->GetViewFamily(), 2);
    // The cast relies on the painter class confirmed by the registration check above. The button
    // and selection painters are shared instances, so comparing addresses is enough.
    auto* painter = static_cast<TdxNavBarElementPainter*>(bar->Painter());
    EXPECT_EQ(painter->ButtonPainterClass(), TdxNavBarVSToolBoxButtonPainter::Instance());
    EXPECT_EQ(painter->SelectionPainterClass(), TdxNavBarVSToolBoxSelectionPainter::Instance());
    TdxNavBarDefaultStyles* s = bar->GetDefaultStyles();
    // Both gradient ends are the same colour, so these areas are filled flat whatever the gradient
    // mode.
    for (TdxNavBarDefaultStyle* style : {s->Background(), s->GroupBackground(), s->GroupHeader()}) {
        EXPECT_EQ(style->BackColor(), clBtnFace);
        EXPECT_EQ(style->BackColor2(), clBtnFace);
    }
    EXPECT_EQ(s->GroupHeader()->Font()->Color(), clBtnText);
    EXPECT_EQ(s->Item()->Font()->Color(), clBtnText);
    EXPECT_EQ(s->Item()->HAlignment(), TdxBarStyleHAlignment::haCenter);
    EXPECT_EQ(s->ItemDisabled()->Font()->Color(), clBtnShadow);
    EXPECT_EQ(s->ItemDisabled()->HAlignment(), TdxBarStyleHAlignment::haCenter);
    bar->Free();
}

TEST_F(ToolBoxTest, CaptionsLinksAndSmallImages) {
    TdxNavBar* bar = MakeToolBox();
    // Asks for large images on purpose: the view has to ignore this setting, which the
    // UseLargeImages check below confirms.
    bar->Groups()->Items(0)->SetLinksUseSmallImages(false);
    bar->RequestLayout(lcRebuild);
    TdxNavBarGroupViewInfo* first = Info(bar, 0);
    TdxNavBarGroupViewInfo* second = Info(bar, 1);
    ASSERT_TRUE(first && second);
    // The height follows the caption font plus 4 pixels, so a line height of 13 gives a caption of
    // 17.
    EXPECT_EQ(RectHeight(first->CaptionRect), MeasureFontLineHeight(first->CaptionFont()) + 4);
    EXPECT_EQ(second->Rect.top, first->Rect.bottom + 1) << "1 pixel between groups";
    ASSERT_GT(first->LinkCount(), 0);
    EXPECT_EQ(first->Links(0)->Rect.top, first->CaptionRect.bottom + 2) << Text(first->Links(0)->Rect);
    EXPECT_FALSE(first->Links(0)->UseLargeImages()) << "links always use small images";
    // The whole link is a selectable position.
    const TRect& r = first->Links(0)->Rect;
    // A point near the right end and just under the top edge, away from the middle of the link,
    // still has to find it.
    EXPECT_EQ(bar->ViewInfo()->GetLinkAtSelectedPos(TPoint{r.right - 2, r.top + 1}), first->Links(0)->Link());
    bar->Free();
}

TEST_F(ToolBoxTest, TheScrollButtonsSitBesideTheOpenCaptionAndTheNextOne) {
    TdxNavBar* bar = MakeToolBox();
    const int client = bar->ClientWidth();
    struct TCase {
        const char* Name;
        int Active;
    };
    for (const TCase& c : {TCase{"first open", 0}, TCase{"middle open", 1}, TCase{"last open", 2}}) {
        // The active group decides which captions give up room, so the layout is requested again
        // for each case and the view infos are read only after that.
        bar->SetActiveGroupIndex(c.Active);
        bar->RequestLayout(lcRebuild);
        TdxNavBarViewInfo* v = bar->ViewInfo();
        TdxNavBarGroupViewInfo* active = Info(bar, c.Active);
        // The caption height is also the button's width. With a client width of 200 and a height
        // of 17, a narrowed caption ends at 181 and the button runs from 183 to 200, which makes
        // it 17 by 17.
        const int h = RectHeight(active->CaptionRect);
        for (int i = 0; i < 3; ++i) {
            // With the last group open, Active + 1 is 3 and matches no group, so only the open
            // caption is narrowed.
            const bool narrowed = i == c.Active || i == c.Active + 1;
            EXPECT_EQ(Info(bar, i)->CaptionRect.right, narrowed ? client - h - 2 : client) << c.Name << " " << i;
        }
        const TRect& a = active->CaptionRect;
        EXPECT_EQ(Text(v->TopScrollButtonRect), Text(TRect{a.right + 2, a.top, client, a.bottom})) << c.Name;
        TRect bottom{};
        if (c.Active < 2) {
            // The lower button sits in the strip given up by the caption after the open group,
            // level with that caption.
            const TRect& n = Info(bar, c.Active + 1)->CaptionRect;
            bottom = TRect{n.right + 2, n.top, client, n.bottom};
        } else {
            // No caption follows the last group, so the lower button is the upper one moved down
            // by the height of the items area: a caption from 60 to 77 with 100 pixels of items
            // puts it from 160 to 177.
            const int items = RectHeight(active->ItemsRect);
            bottom = TRect{a.right + 2, a.top + items, client, a.bottom + items};
        }
        EXPECT_EQ(Text(v->BottomScrollButtonRect), Text(bottom)) << c.Name;
    }
    bar->Free();
}

TEST(ToolBoxPainters, TheCaptionFrameHasNoActiveLine) {
    const COLORREF face = RGB(150, 160, 200);
    const TColor c = static_cast<TColor>(face);
    struct TCase {
        const char* Name;
        TdxNavBarObjectStates State;
        TColor OuterLT, OuterRB, InnerLT;
    };
    // The active row repeats the plain colours, which is what shows that an active caption gets no
    // line of its own. Only the pressed state differs: the outer colours change places and the
    // inner one comes from ScaleColor70.
    const TCase cases[] = {
        {"plain", {}, FadeColor20(c), ScaleColor20(c), FadeColor70(c)},
        {"hot", StateBit(sHotTracked), FadeColor20(c), ScaleColor20(c), FadeColor70(c)},
        {"active", StateBit(sActive), FadeColor20(c), ScaleColor20(c), FadeColor70(c)},
        {"pressed", StateBit(sPressed), ScaleColor20(c), FadeColor20(c), ScaleColor70(c)},
    };
    for (const TCase& t : cases) {
        viewstest::TCanvasOnDib d(40, 20);
        // The right and bottom edges are exclusive, so the outer frame is sampled at x 5 and 34
        // and y 5 and 14, and the pixels one step inside it at 6, 33 and 13.
        const TRect r{5, 5, 35, 15};
        // Both gradient colours are the face and both alpha values are 255, so the area inside the
        // frame must equal the face exactly.
        TdxNavBarVSToolBoxButtonPainter::Instance()->DrawButton(&d.canvas, r, nullptr, c, c, 255, 255,
                                                                TdxBarStyleGradientMode::gmVertical, clNone, t.State);
        EXPECT_TRUE(Is(d.At(5, 10), BoxRgb(t.OuterLT))) << t.Name;
        EXPECT_TRUE(Is(d.At(20, 5), BoxRgb(t.OuterLT))) << t.Name;
        EXPECT_TRUE(Is(d.At(34, 10), BoxRgb(t.OuterRB))) << t.Name;
        EXPECT_TRUE(Is(d.At(20, 14), BoxRgb(t.OuterRB))) << t.Name << ": no black line under an active caption";
        EXPECT_TRUE(Is(d.At(6, 10), BoxRgb(t.InnerLT))) << t.Name;
        EXPECT_TRUE(Is(d.At(33, 10), face)) << t.Name << ": no inner ring on the right";
        EXPECT_TRUE(Is(d.At(20, 13), face)) << t.Name << ": nor at the bottom";
    }
}

TEST(ToolBoxPainters, TheLinkSelectionRingsComeFromTheGroupBackground) {
    const TColor c = static_cast<TColor>(RGB(150, 160, 200));
    struct TCase {
        const char* Name;
        TdxNavBarObjectStates State;
        TColor OuterLT, OuterRB, InnerLT, InnerRB;
    };
    // clNone stands for a ring that is not drawn. Hot has an inner ring on one side only; pressed
    // and selected share one look, with no inner ring and stronger outer colours than hot.
    const TCase cases[] = {
        {"hot: raised", StateBit(sHotTracked), FadeColor20(c), ScaleColor20(c), FadeColor70(c), clNone},
        {"pressed: sunken", StateBit(sPressed), ScaleColor70(c), FadeColor70(c), clNone, clNone},
        {"selected: sunken", StateBit(sSelected), ScaleColor70(c), FadeColor70(c), clNone, clNone},
    };
    for (const TCase& t : cases) {
        // Red appears in no expected row, so an output the painter leaves untouched fails the
        // comparison.
        TColor fill = clRed, outerLT = clRed, outerRB = clRed, innerLT = clRed, innerRB = clRed;
        TdxNavBarVSToolBoxSelectionPainter::Instance()->GetColors(t.State, c, fill, outerLT, outerRB, innerLT,
                                                                  innerRB);
        EXPECT_EQ(fill, clNone) << t.Name;
        EXPECT_EQ(outerLT, t.OuterLT) << t.Name;
        EXPECT_EQ(outerRB, t.OuterRB) << t.Name;
        EXPECT_EQ(innerLT, t.InnerLT) << t.Name;
        EXPECT_EQ(innerRB, t.InnerRB) << t.Name;
    }
}

// ---------------------------------------------------------------------------
// Link hints
// ---------------------------------------------------------------------------

// The application's hint pauses shortened for the test and put back after.
class ToolBoxHintTest : public ToolBoxTest {
protected:
    const inputtest::TShortHintPauses hintPauses;

    // A narrow bar whose first link has a caption longer than the bar is
    // wide and no hint.
    TdxNavBarItemLink* MakeBarWithLongLink() {
        // Stored in the member and not in a local, because MeasureLine and the test read it; this
        // has to run before either of them uses the bar.
        bar = MakeNavBar(5);
        bar->SetWidth(90);
        bar->SetShowLinksHint(true);
        TdxNavBarGroup* group = AddGroup(bar);
        TdxNavBarItemLink* link = AddLink(bar, group, L"A caption longer than the bar");
        bar->RequestLayout(lcRebuild);
        return link;
    }
    // The width of text in one line of the hint font.
    int MeasureLine(const std::wstring& text) {
        // DT_CALCRECT draws nothing and only grows this empty rectangle to the size of the text,
        // so its width is the full width without any clipping.
        RECT r{};
        const HDC dc = GetDC(nullptr);
        const HGDIOBJ old = SelectObject(dc, bar->ViewInfo()->HintFont()->Handle());
        DrawTextW(dc, text.c_str(), -1, &r, DT_SINGLELINE | DT_VCENTER | DT_CALCRECT);
        // The earlier font goes back before the DC is released, so the DC does not keep the bar's
        // hint font selected.
        SelectObject(dc, old);
        ReleaseDC(nullptr, dc);
        return r.right - r.left;
    }
    static THintWindow* ShownHint() {
        THintWindow* window = Application->HintWindow();
        // A missing window and a hidden one both give null, so a caller waiting for the hint has a
        // single condition to test.
        return window && window->IsShowing() ? window : nullptr;
    }

    // Null until MakeBarWithLongLink has run.
    TdxNavBar* bar = nullptr;
};

TEST_F(ToolBoxHintTest, ALinkWithoutAHintShowsItsCaptionOverTheLinkWidenedToTheWholeCaption) {
    TdxNavBarItemLink* link = MakeBarWithLongLink();
    TdxNavBarLinkViewInfo* l = bar->ViewInfo()->GetLinkViewInfoByLink(link);
    ASSERT_NE(l, nullptr);
    const std::wstring caption = link->Item()->Caption();
    const int width = MeasureLine(caption);
    // Without a caption that is cut off, the hint would have nothing to widen and the width checks
    // below would prove little.
    ASSERT_GT(width, RectWidth(l->CaptionRect)) << "the caption is cut in the bar";

    // The request as the class library makes it.
    THintInfo info;
    info.HintControl = bar;
    info.HintWindowClass = HintWindowClass;
    info.CursorRect = bar->ClientRect();
    // The cursor position is what ties the request to this link, so it is placed in the middle of
    // the link's rectangle.
    info.CursorPos = testsupport::Centre(l->Rect);
    // Starts as the bar's own hint, so finding the caption there afterwards shows that the handler
    // replaced the text.
    info.HintStr = bar->Hint();
    // The structure goes by address and the handler writes its answer into it. A result of 0 lets
    // the hint appear; any other value would cancel it.
    EXPECT_EQ(bar->Perform(CM_HINTSHOW, 0, reinterpret_cast<LPARAM>(&info)), 0);
    EXPECT_EQ(info.HintStr, caption);
    const TPoint clientOrigin = bar->ClientToScreen(TPoint{0, 0});
    EXPECT_EQ(info.HintPos.x, clientOrigin.x);
    EXPECT_EQ(info.HintPos.y, clientOrigin.y);
    const TRect s = RectInflate(l->Rect, -1, -1);
    // Three sides come from the link shrunk by one pixel, and the right side from the measured
    // text: a caption starting at 10 with a text width of 160 ends at 174, far beyond the bar's
    // width of 90.
    EXPECT_EQ(Text(bar->ViewInfo()->HintRect), Text(TRect{s.left, s.top, l->CaptionRect.left + width + 4, s.bottom}));

    // Under the real pointer: the window lies over the link, and shows it
    // hot on the group's background with its whole caption.
    ASSERT_TRUE(PointerAt(bar, testsupport::Centre(l->CaptionRect)));
    // The hint window comes up through the message loop after its pause, so messages have to be
    // handled while waiting.
    ASSERT_TRUE(PumpUntil([] { return ShownHint() != nullptr; }));
    THintWindow* window = ShownHint();
    RECT shown{};
    GetWindowRect(window->Handle(), &shown);
    // HintPos was the client origin, while the window belongs at the link, so the expected corner
    // is the shrunken link's corner converted to the screen.
    const TPoint origin = bar->ClientToScreen(TPoint{s.left, s.top});
    EXPECT_EQ(shown.left, origin.x);
    EXPECT_EQ(shown.top, origin.y);
    EXPECT_EQ(shown.right - shown.left, l->CaptionRect.left + width + 4 - s.left);
    // The window paints itself into a bitmap of its own size, so the pixels read below count from
    // its top left corner and do not depend on what covers it on the screen.
    TDib dib(window->Width(), window->Height());
    window->PaintTo(dib.DC(), 0, 0);
    // The group background of this view is clBtnFace by default, and the ring colours are derived
    // from it just as in the hot row of the selection test.
    const TColor back = clBtnFace;
    const int midY = window->Height() / 2;
    EXPECT_TRUE(Is(dib.At(0, midY), BoxRgb(FadeColor20(back)))) << "the hot ring";
    EXPECT_TRUE(Is(dib.At(window->Width() - 1, midY), BoxRgb(ScaleColor20(back))));
    EXPECT_TRUE(Is(dib.At(1, midY), BoxRgb(FadeColor70(back))));
    EXPECT_TRUE(Is(dib.At(window->Width() - 3, 2), BoxRgb(back))) << "the group's background";
    // Text beyond the width the caption has in the bar.
    const int cut = l->CaptionRect.right - s.left;
    // The search begins where the bar cuts the caption, in window coordinates: a caption ending at
    // 85 with the window starting at 1 gives column 84. It leaves out the two outermost pixels on
    // the other sides and stops at the first pixel of exactly the text colour, so blended edge
    // pixels of the letters do not count.
    bool textBeyond = false;
    for (int x = cut; x < window->Width() - 2 && !textBeyond; ++x)
        for (int y = 2; y < window->Height() - 2 && !textBeyond; ++y)
            textBeyond = Is(dib.At(x, y), BoxRgb(clBtnText));
    EXPECT_TRUE(textBeyond);
}

}  // namespace
