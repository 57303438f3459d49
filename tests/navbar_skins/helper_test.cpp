// The painter helpers: which element each getter answers, when the skin is
// loaded and let go, the Office12 colour schemes, the Vista helper with and
// without visual styles, failures, the drawing routines, and handles.
#include "platform/graphics/graphics.h"
#include "platform/graphics/systemfacts.h"
#include "platform/rtl/binder.h"
#include "platform/rtl/stringlist.h"
#include "platform/rtl/sysutils.h"
#include "tests/support/dibprobe.h"
#include "tests/support/handlescheck.h"
#include "tests/support/helperanswers.h"
#include "tests/support/navbarenvironment.h"
#include "ui/foundation/foundation_units.h"
#include "ui/foundation/graphics/dxGDIPlusAPI.h"
#include "ui/navbar/navbar_units.h"
#include "ui/navbar/views/dxNavBarGraphics.h"
#include "ui/navbar/views/dxNavBarOffice12Views.h"
#include "ui/navbar/views/dxNavBarSkinBasedViews.h"
#include "ui/navbar/views/dxNavBarVistaViews.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace navbarhelpertest {

using navbarskinstest::ExpectNoAnswers;

using testsupport::Is;
using testsupport::TDib;

// GTEST_SKIP returns from the function it stands in, so use this directly in a test body; inside a
// lambda or helper it would leave only that function and the test would go on. Put it before the
// first helper call that needs a skin.
#define SKIP_WITHOUT_GDIPLUS() \
    if (!IsGdiPlusAvailable()) GTEST_SKIP() << "GDI+ is not available"

// A canvas on a 32-bit DIB section, white.
class TCanvasOnDib {
public:
    // The canvas borrows the DC of dib. Members are built in the order they are declared, so dib
    // must stay above canvas, which also makes the canvas go first at the end.
    TCanvasOnDib(int width, int height) : dib(width, height) { canvas.SetHandle(dib.DC()); }
    // Takes the DC away before the members are destroyed, so the canvas never outlives its claim
    // on a DC that goes with dib.
    ~TCanvasOnDib() { canvas.SetHandle(nullptr); }
    TDib dib;
    TCanvas canvas;
};

// Builds a helper that is released through TObject::Free instead of delete. The lambda captures
// nothing, so it converts to the plain function pointer that the return type names.
template <class Helper>
std::unique_ptr<Helper, void (*)(Helper*)> Make(const std::wstring& name) {
    return {new Helper(name), [](Helper* h) { TObject::Free(h); }};
}

// Looks an element up by name in the loaded skin, to compare by address with what a getter
// answered. SkinInfo() does not load anything by itself, so a getter or IsSkinAvailable() must
// have succeeded first; otherwise this dereferences null.
TdxSkinElement* Stored(TdxNavBarSkinBasedPainterHelper& h, const wchar_t* group, const wchar_t* name) {
    return h.SkinInfo()->Skin()->GroupByName(group)->ElementByName(name);
}

TEST(PainterHelper, GettersAnswerTheirElements) {
    SKIP_WITHOUT_GDIPLUS();
    auto h = Make<TdxNavBarOffice12PainterHelper>(L"Blue");
    // This request loads the skin. It has to be fatal, because Stored() below goes through
    // SkinInfo() without a check.
    ASSERT_TRUE(h->IsSkinAvailable());
    // Starts at a value no row expects, so the first row fails if the call leaves image unwritten.
    int image = -1;
    struct Case {
        const char* what;
        TdxSkinElement* element;
        const wchar_t* group;
        const wchar_t* name;
    };
    // The four arrow buttons share one element and differ by picture: the index is kind * 2 + part
    // - 1, so kind 1, part 2 gives 3. Thumbs and contents have an element for each direction and
    // use picture 0.
    const struct {
        int kind, part, image;
        const wchar_t* name;
    } scroll[] = {{0, 1, 0, L"ScrollButton"}, {0, 2, 1, L"ScrollButton"}, {0, 3, 0, L"ScrollThumbVert"},
                  {1, 1, 2, L"ScrollButton"}, {1, 2, 3, L"ScrollButton"}, {1, 3, 0, L"ScrollThumbHorz"},
                  {0, 4, 0, L"ScrollContentVert"}, {1, 5, 0, L"ScrollContentHorz"}};
    for (const auto& s : scroll) {
        EXPECT_EQ(h->ScrollBarElement(s.kind, s.part, &image), Stored(*h, L"Common", s.name))
            << s.kind << ", " << s.part;
        EXPECT_EQ(image, s.image) << s.kind << ", " << s.part;
    }
    // The getters run while this array is built, so the pointers are held until the loop below
    // compares them. The skin must not be changed in between. The popup background has no element
    // of its own: its row expects the same one as the bar's background.
    const Case cases[] = {
        {"background", h->NavBarBackground(), L"NavBar", L"Background"},
        {"drop target", h->NavBarDragDropItemTarget(), L"NavBar", L"DragDropItemTarget"},
        {"group header", h->NavBarGroupHeader(), L"NavBar", L"GroupHeader"},
        {"group client", h->NavBarGroupClient(), L"NavBar", L"GroupClient"},
        {"sign expanded", h->NavBarGroupSign(true), L"NavBar", L"GroupCloseButton"},
        {"sign collapsed", h->NavBarGroupSign(false), L"NavBar", L"GroupOpenButton"},
        {"item", h->NavBarItem(), L"NavBar", L"Item"},
        {"separator", h->NavBarSeparator(), L"NavBar", L"Separator"},
        {"group button", h->NavPaneGroupButton(false), L"NavPane", L"GroupButton"},
        {"group button selected", h->NavPaneGroupButton(true), L"NavPane", L"GroupButtonSelected"},
        {"pane client", h->NavPaneGroupClient(), L"NavPane", L"GroupClient"},
        {"caption", h->NavPaneCaption(), L"NavPane", L"Caption"},
        {"collapse", h->NavPaneExpandCollapseButton(true), L"NavPane", L"CollapseButton"},
        {"expand", h->NavPaneExpandCollapseButton(false), L"NavPane", L"ExpandButton"},
        {"pane item", h->NavPaneItem(false), L"NavPane", L"Item"},
        {"pane item selected", h->NavPaneItem(true), L"NavPane", L"ItemSelected"},
        {"collapsed client", h->NavPaneCollapsedGroupClient(), L"NavPane", L"CollapsedGroupClient"},
        {"overflow panel", h->NavPaneOverflowPanel(), L"NavPane", L"OverflowPanel"},
        {"overflow expand", h->NavPaneOverflowPanelExpandItem(), L"NavPane", L"OverflowPanelExpandItem"},
        {"overflow item", h->NavPaneOverflowPanelItem(), L"NavPane", L"OverflowPanelItem"},
        {"popup background", h->NavPanePopupBackground(), L"NavBar", L"Background"},
        {"popup menu", h->PopupMenu(), L"Bars", L"PopupMenu"},
        {"menu link", h->PopupMenuLinkSelected(), L"Bars", L"PopupMenuLinkSelected"},
        {"menu separator", h->PopupMenuSeparator(), L"Bars", L"PopupMenuSeparator"},
        {"side strip", h->PopupMenuSideStrip(), L"Bars", L"PopupMenuSideStrip"},
        {"scroll up", h->NavPaneScrollButton(0), L"NavPane", L"ScrollUpButton"},
        {"scroll down", h->NavPaneScrollButton(1), L"NavPane", L"ScrollDownButton"},
        {"splitter", h->NavPaneSplitter(), L"NavPane", L"Splitter"},
        {"size grip", h->NavPanePopupSizeGrip(), L"NavPane", L"PopupSizeGrip"},
    };
    for (const Case& c : cases) {
        // Checked apart from the equality below, which would also hold if the getter and the
        // lookup both gave null.
        EXPECT_NE(c.element, nullptr) << c.what;
        EXPECT_EQ(c.element, Stored(*h, c.group, c.name)) << c.what;
    }
    TdxSkinElement* caption = Stored(*h, L"NavPane", L"Caption");
    EXPECT_EQ(h->NavPaneCaptionHeight(), caption->PropertyByName(L"Height"));
    EXPECT_EQ(h->NavPaneCaptionFontSize(), caption->PropertyByName(L"FontSize"));
    // Fatal, because the next line dereferences the property.
    ASSERT_NE(h->NavPaneCaptionHeight(), nullptr);
    // Pins the value held by the Blue skin, not just the lookup; a change to that skin's caption
    // height has to be followed here.
    EXPECT_EQ(h->NavPaneCaptionHeight()->Value(), 26);
    EXPECT_TRUE(h->NavPaneOverlapGroupButtons());
}

// Follows one helper through its life: no skin until an element is asked for, the same skin while
// the name stays, and none again after a new name until the next request.
TEST(PainterHelper, Office12LoadsItsSchemeOnTheFirstRequestAndAgainOnlyForAnotherName) {
    SKIP_WITHOUT_GDIPLUS();
    auto h = Make<TdxNavBarOffice12PainterHelper>(L"Blue");
    int changes = 0;
    h->OnChanged = [&](TObject* sender) {
        EXPECT_EQ(sender, h.get());
        ++changes;
    };
    // The counter is static and goes on counting across helpers and tests, so only the difference
    // from this value means anything.
    const int before = TdxNavBarSkinBasedPainterHelper::LoadAttempts();
    // Asking for the info does not trigger a load; the getter on the next line does.
    EXPECT_EQ(h->SkinInfo(), nullptr);
    EXPECT_NE(h->NavPaneCaption(), nullptr);
    ASSERT_NE(h->SkinInfo(), nullptr);
    EXPECT_EQ(h->SkinInfo()->Skin()->SkinName(), L"Office12_Blue");
    EXPECT_EQ(TdxNavBarSkinBasedPainterHelper::LoadAttempts(), before + 1);

    TdxNavBarSkinInfo* blue = h->SkinInfo();
    // Setting the name already in use must keep the loaded info, seen by the unchanged address,
    // and must not fire OnChanged.
    h->SetSkinName(L"Blue");
    EXPECT_EQ(h->SkinInfo(), blue);
    EXPECT_EQ(changes, 0);

    // A different name drops the info at once and fires OnChanged one time. The new skin is loaded
    // only when NavBarItem() asks for it below.
    h->SetSkinName(L"Black");
    EXPECT_EQ(h->SkinInfo(), nullptr);
    EXPECT_EQ(changes, 1);
    EXPECT_EQ(Office12DefaultColorScheme(), L"Black");
    EXPECT_NE(h->NavBarItem(), nullptr);
    EXPECT_EQ(h->SkinInfo()->Skin()->SkinName(), L"Office12_Black");
    // Moves the default away from the helper's own name, so that the next call can show it is
    // written even when the name does not change and no event is fired.
    Office12DefaultColorScheme() = L"Blue";
    h->SetSkinName(L"Black");
    EXPECT_EQ(Office12DefaultColorScheme(), L"Black") << "also for the same name";
    EXPECT_EQ(changes, 1);
    // The default outlives this helper, and another test expects to find Blue in it, so every test
    // that changes it puts it back.
    Office12DefaultColorScheme() = L"Blue";
}

TEST(PainterHelper, SkinNamesAndTheNameProviderInterface) {
    auto office12 = Make<TdxNavBarOffice12PainterHelper>(L"Blue");
    auto base = Make<TdxNavBarSkinBasedPainterHelper>(L"Vista");
    TStringList names;
    base->GetSkinNames(&names);
    EXPECT_EQ(names.Count(), 0);

    // The cast to TObject* makes the query start from the base type, so the interface has to be
    // found on the actual object.
    IdxNavBarSkinNameProvider* provider = Supports<IdxNavBarSkinNameProvider>(static_cast<TObject*>(office12.get()));
    ASSERT_NE(provider, nullptr);
    provider->GetSkinNames(&names);
    ASSERT_EQ(names.Count(), 3);
    EXPECT_EQ(names[0], L"Blue");
    EXPECT_EQ(names[1], L"Black");
    EXPECT_EQ(names[2], L"Silver");
    std::wstring name;
    provider->GetSkinName(name);
    EXPECT_EQ(name, L"Blue");
    // Goes through the interface but must end in the Office12 setter, which also writes the
    // default scheme; hence the reset at the end of the test.
    provider->SetSkinName(L"Silver");
    EXPECT_EQ(office12->SkinName(), L"Silver");
    EXPECT_EQ(Office12DefaultColorScheme(), L"Silver") << "the Office12 override is reached";
    // One more release than references added. The helper must survive it, since its lifetime
    // belongs to the deleter from Make() and not to a reference count.
    provider->_AddRef();
    provider->_Release();
    provider->_Release();
    EXPECT_EQ(office12->SkinName(), L"Silver") << "still alive after releases";
    Office12DefaultColorScheme() = L"Blue";
}

// Finishing the unit changes state that other tests rely on, so the start call must follow it. The
// first expectation also fails if an earlier test left another scheme behind.
TEST(PainterHelper, Office12DefaultSchemeIsBlueWhileTheUnitRunsAndClearedAfter) {
    EXPECT_EQ(Office12DefaultColorScheme(), L"Blue");
    FinishNavBarOffice12ViewsUnit();
    EXPECT_EQ(Office12DefaultColorScheme(), L"");
    StartNavBarOffice12ViewsUnit();
    EXPECT_EQ(Office12DefaultColorScheme(), L"Blue");
}

TEST(PainterHelper, ASchemeWithoutStoredSkinAnswersNilAndIsTriedOnceUntilTheNameChanges) {
    SKIP_WITHOUT_GDIPLUS();
    // The scheme name becomes the skin name Office12_Green, for which there is no skin.
    auto h = Make<TdxNavBarOffice12PainterHelper>(L"Green");
    const int before = TdxNavBarSkinBasedPainterHelper::LoadAttempts();
    TdxNavBarSkinInfo* info = nullptr;
    EXPECT_FALSE(h->GetSkinInfo(info));
    EXPECT_EQ(info, nullptr);
    EXPECT_FALSE(h->IsSkinAvailable());
    ExpectNoAnswers(*h, "no skin Office12_Green");
    // GetSkinInfo, IsSkinAvailable and all the getters asked above cost a single attempt together:
    // a failed load is remembered and not repeated on each request.
    EXPECT_EQ(TdxNavBarSkinBasedPainterHelper::LoadAttempts(), before + 1);
    // A new name also clears the remembered failure, so the next request makes the second attempt
    // and succeeds.
    h->SetSkinName(L"Silver");
    EXPECT_TRUE(h->IsSkinAvailable());
    EXPECT_EQ(TdxNavBarSkinBasedPainterHelper::LoadAttempts(), before + 2);
    EXPECT_EQ(h->SkinInfo()->Skin()->SkinName(), L"Office12_Silver");
    Office12DefaultColorScheme() = L"Blue";
}

TEST(PainterHelper, VistaAnswersBackgroundHeaderAndItemOnlyWithVisualStylesAndNeverMarksOrSeparators) {
    SKIP_WITHOUT_GDIPLUS();
    auto h = Make<TdxNavBarVistaPainterHelper>(L"Vista");
    TSystemFactsScope facts;
    // Set explicitly so that the result does not depend on the theme setting of the machine
    // running the test.
    facts.SetThemesEnabled(true);
    ASSERT_NE(h->NavBarBackground(), nullptr);
    EXPECT_EQ(h->NavBarBackground(), Stored(*h, L"NavBar", L"Background"));
    EXPECT_EQ(h->NavBarGroupHeader(), Stored(*h, L"NavBar", L"GroupHeader"));
    EXPECT_EQ(h->NavBarItem(), Stored(*h, L"NavBar", L"Item"));
    EXPECT_EQ(h->SkinInfo()->Skin()->SkinName(), L"Vista");
    // These two answer null even with visual styles on and the skin loaded.
    EXPECT_EQ(h->NavBarDragDropItemTarget(), nullptr);
    EXPECT_EQ(h->NavBarSeparator(), nullptr);
    // The helper and its loaded skin stay as they are; only the system fact changes. The getters
    // must therefore consult it on every call and not just at load time.
    facts.SetThemesEnabled(false);
    EXPECT_EQ(h->NavBarBackground(), nullptr);
    EXPECT_EQ(h->NavBarGroupHeader(), nullptr);
    EXPECT_EQ(h->NavBarItem(), nullptr);
    EXPECT_EQ(h->NavBarDragDropItemTarget(), nullptr);
    EXPECT_EQ(h->NavBarSeparator(), nullptr);
    EXPECT_NE(h->NavBarGroupClient(), nullptr) << "the other elements stay";
}

// The rows fix the precedence when several states are set: pressed wins over hot, and hot wins
// over disabled, so {sDisabled, sHotTracked} gives esHot. Selected counts as pressed, while active
// and expanded have no effect.
TEST(SkinRoutines, ElementStateOfObjectStates) {
    const struct {
        std::vector<TdxNavBarObjectState> states;
        TdxSkinElementState expected;
    } cases[] = {{{}, esNormal},
                 {{sPressed}, esPressed},
                 {{sHotTracked}, esHot},
                 {{sDisabled}, esDisabled},
                 {{sSelected}, esPressed},
                 {{sHotTracked, sPressed}, esPressed},
                 {{sDisabled, sHotTracked}, esHot},
                 {{sActive, sExpanded}, esNormal}};
    for (const auto& c : cases) {
        TdxNavBarObjectStates states;
        for (TdxNavBarObjectState s : c.states) states |= StateBit(s);
        EXPECT_EQ(GetSkinElementState(states), c.expected) << int(states.Bits());
    }
}

TEST(SkinRoutines, ContentMarginsAreTheOffsetOrElseTheBorderWidths) {
    EXPECT_TRUE(testsupport::SameRect([] {
        // Filled with nines so that a call which merely leaves the rectangle alone for a null
        // element fails; it has to write zeros.
        TRect r = Rect(9, 9, 9, 9);
        GetSkinElementContentMargins(nullptr, r);
        return r;
    }(), Rect(0, 0, 0, 0)));
    auto* skin = new TdxSkin(L"Test");
    // Frees the skin at the end of the test. The group and element are made through the skin and
    // are not freed here.
    const std::unique_ptr<TdxSkin, void (*)(TdxSkin*)> own(skin, [](TdxSkin* s) { TObject::Free(s); });
    TdxSkinElement* element = skin->NewGroup(L"G")->NewElement(L"E");
    // Four different widths, so that swapped sides show up. Sides 0 to 3 are left, top, right and
    // bottom, as the expected Rect(1, 2, 3, 4) tells.
    const int widths[] = {1, 2, 3, 4};
    for (int side = 0; side < 4; ++side) {
        element->Borders().GetBorder(side)->SetColor(clRed);
        element->Borders().GetBorder(side)->SetThin(widths[side]);
    }
    TRect r;
    GetSkinElementContentMargins(element, r);
    EXPECT_TRUE(testsupport::SameRect(r, Rect(1, 2, 3, 4))) << "a zero offset: the borders";
    // The offset replaces the borders and is not added to them: with a left border of 1 and a left
    // offset of 5 the margin is 5, not 6.
    element->ContentOffset().SetLeft(5);
    element->ContentOffset().SetTop(6);
    element->ContentOffset().SetRight(7);
    element->ContentOffset().SetBottom(8);
    GetSkinElementContentMargins(element, r);
    EXPECT_TRUE(testsupport::SameRect(r, Rect(5, 6, 7, 8))) << "the offset";
}

TEST(SkinRoutines, DrawSkinElementOfNilDrawsNothingAndOutsideContentKeepsBordersOutsideR) {
    SKIP_WITHOUT_GDIPLUS();
    TCanvasOnDib target(40, 30);
    // Snapshot of the untouched bitmap; drawing a null element must return false and leave every
    // byte equal to it.
    const std::string blank = target.dib.Bytes();
    EXPECT_FALSE(DrawSkinElement(nullptr, &target.canvas, Rect(5, 5, 35, 25)));
    EXPECT_EQ(target.dib.Bytes(), blank);

    auto* skin = new TdxSkin(L"Test");
    const std::unique_ptr<TdxSkin, void (*)(TdxSkin*)> own(skin, [](TdxSkin* s) { TObject::Free(s); });
    TdxSkinElement* element = skin->NewGroup(L"G")->NewElement(L"E");
    element->SetColor(clLime);
    for (int side = 0; side < 4; ++side) {
        element->Borders().GetBorder(side)->SetColor(clRed);
        element->Borders().GetBorder(side)->SetThin(2);
    }
    // GetClipRgn copies into a region that already exists, so both have to be created first, even
    // though their contents are overwritten.
    HRGN before = CreateRectRgn(0, 0, 0, 0);
    HRGN after = CreateRectRgn(0, 0, 0, 0);
    // Ends at x = 30 while r reaches 35, so the drawing has to respect a clip the caller had
    // already set as well as restore it.
    HRGN clip = CreateRectRgn(0, 0, 30, 30);
    SelectClipRgn(target.dib.DC(), clip);
    GetClipRgn(target.dib.DC(), before);
    const TRect r = Rect(5, 5, 35, 25);
    EXPECT_TRUE(DrawSkinElement(element, &target.canvas, r, 0, esNormal, true));
    // GetClipRgn answers 1 only when the DC has a clip region. 0 would mean the clip had been
    // removed, and after would then not hold it.
    EXPECT_EQ(GetClipRgn(target.dib.DC(), after), 1);
    EXPECT_TRUE(EqualRgn(before, after)) << "the clip region is what it was";
    SelectClipRgn(target.dib.DC(), nullptr);
    // Deleting clip is allowed because SelectClipRgn works with a copy of the region.
    DeleteObject(clip);
    DeleteObject(before);
    DeleteObject(after);
    for (int y = 0; y < 30; ++y)
        for (int x = 0; x < 40; ++x) {
            // With outsideContent the 2-pixel borders fall outside r and must not be seen, so r is
            // lime up to its edge. Pixel (5, 10) is lime; (4, 10), where a border would lie, stays
            // white; (32, 10) is in r but beyond the clip, so it stays white too.
            const bool inR = x >= 5 && x < 30 && y >= 5 && y < 25;  // also inside the clip
            if (inR)
                EXPECT_TRUE(Is(target.dib.At(x, y), RGB(0, 255, 0))) << x << ", " << y;
            else
                EXPECT_TRUE(Is(target.dib.At(x, y), RGB(255, 255, 255))) << x << ", " << y;
        }

    // Without outsideContent the borders lie inside R.
    TCanvasOnDib inside(40, 30);
    // Here the borders take the outer 2 pixels of r: (5, 5) is red, (10, 10) is past them and
    // lime, and (36, 10) lies right of r, which ends at 35.
    EXPECT_TRUE(DrawSkinElement(element, &inside.canvas, r));
    EXPECT_TRUE(Is(inside.dib.At(5, 5), RGB(255, 0, 0)));
    EXPECT_TRUE(Is(inside.dib.At(10, 10), RGB(0, 255, 0)));
    EXPECT_TRUE(Is(inside.dib.At(36, 10), RGB(255, 255, 255)));
}

// Draws every element of the helper's skin in each of its states (of its
// image's state set) and pictures, every other one outside its content.
void DrawAll(TdxNavBarSkinBasedPainterHelper& h) {
    // One small target serves all the drawings, since only the return values are checked and not
    // the pixels. The skin must be loaded before the call, because the next line dereferences
    // SkinInfo().
    TCanvasOnDib target(24, 16);
    TdxSkin* skin = h.SkinInfo()->Skin();
    int drawn = 0;
    for (int g = 0; g < skin->Groups().Count(); ++g)
        for (int e = 0; e < skin->Groups().Group(g)->Count(); ++e) {
            TdxSkinElement* element = skin->Groups().Group(g)->Elements().Element(e);
            for (int state = esNormal; state <= esCheckPressed; ++state) {
                // States the image does not list are passed over, so the loop can run over the
                // whole enum range for each element.
                if (!(element->Image().States() & SkinStateBit(static_cast<TdxSkinElementState>(state)))) continue;
                // drawn counts across all elements, states and pictures, so the flag alternates
                // over the whole run: the first drawing has outsideContent false, the second true.
                for (int image = 0; image < element->Image().ImageCount(); ++image)
                    EXPECT_TRUE(DrawSkinElement(element, &target.canvas, Rect(2, 2, 22, 14), image,
                                                static_cast<TdxSkinElementState>(state), ++drawn % 2 == 0));
            }
        }
}

TEST(PainterHelper, LoadingDrawingAndFreeingLeavesNoHandlesNorGdiPlusObjects) {
    SKIP_WITHOUT_GDIPLUS();
    // Each round loads all four skins and frees them; it draws every element
    // of one of them, in turn (drawing is slow under Wine), so that each skin
    // is drawn in full five times in twenty rounds.
    int round = 0;
    // A failed ASSERT leaves only this lambda, and before round is increased. Both helpers are
    // freed when it returns, so counts taken between rounds see none of their objects.
    const auto run = [&round] {
        auto office12 = Make<TdxNavBarOffice12PainterHelper>(L"Blue");
        for (int scheme = 0; scheme < 3; ++scheme) {
            // Changing the name lets go of the previous scheme's skin, so this loop also exercises
            // freeing in the middle of a helper's life.
            office12->SetSkinName(Office12ColorSchemes[static_cast<std::size_t>(scheme)]);
            ASSERT_TRUE(office12->IsSkinAvailable());
            // Rounds 0, 1 and 2 of each four draw an Office12 scheme, and round 3 draws Vista.
            if (round % 4 == scheme) DrawAll(*office12);
        }
        auto vista = Make<TdxNavBarVistaPainterHelper>(L"Vista");
        ASSERT_TRUE(vista->IsSkinAvailable());
        if (round % 4 == 3) DrawAll(*vista);
        ++round;
    };
    // Four rounds draw each skin once before the counts are taken, so anything created on first
    // use and then kept is already in the baseline and is not mistaken for a leak.
    for (int i = 0; i < 4; ++i) run();
    const int handles = testsupport::LiveHandles();
    const int gdiPlus = TdxGpBase::LiveCount();
    for (int i = 0; i < 20; ++i) run();
    // Compared for equality after twenty more rounds, so even a single object left behind in one
    // of them shows.
    EXPECT_EQ(testsupport::LiveHandles(), handles);
    EXPECT_EQ(TdxGpBase::LiveCount(), gdiPlus);
    Office12DefaultColorScheme() = L"Blue";
}

TEST(PainterHelper, WithoutGdiPlusNothingIsCreatedAndEveryGetterAnswersNil) {
    // The helper is created, asked and freed within this lambda, which runs while GDI+ is reported
    // as not available. The ASSERT inside returns from the lambda only.
    testsupport::WithoutGdiPlus([] {
        ASSERT_FALSE(IsGdiPlusAvailable());
        const int before = TdxNavBarSkinBasedPainterHelper::LoadAttempts();
        auto h = Make<TdxNavBarOffice12PainterHelper>(L"Blue");
        ExpectNoAnswers(*h, "no GDI+");
        EXPECT_EQ(h->SkinInfo(), nullptr);
        // Without GDI+ the helper gives up before a load is counted, unlike the case of a missing
        // skin, which costs one attempt.
        EXPECT_EQ(TdxNavBarSkinBasedPainterHelper::LoadAttempts(), before);
    });
}

}  // namespace navbarhelpertest
