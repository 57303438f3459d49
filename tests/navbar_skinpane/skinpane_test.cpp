// View 17 laid out and coloured from the "Blue" skin, the same bar without a
// skin for its scheme, the colour schemes and the view's registration.
#include "tests/navbar_skinpane/skinpanetest.h"

#include "tests/support/helperanswers.h"

#include "ui/navbar/core/dxNavBarViewsFactory.h"
#include "ui/navbar/views/dxNavBarOffice12ExplorerBar.h"

#include "ui/foundation/graphics/dxOffice11.h"
#include "ui/foundation/graphics/dxThemeManager.h"

#include "platform/rtl/classes.h"
#include "platform/rtl/scopeguard.h"
#include "tests/support/navbarviews.h"
#include "tests/support/runlook.h"
#include "tests/support/storedform.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <utility>

namespace skinpanetest {

using testsupport::ReadStored;
using testsupport::TStoredForm;
using testsupport::WriteStored;

// The tests share one pattern: a bar is made by view number, view 17 being the one under test and
// view 13 the reference, and its pane's answers are compared with the skin's elements or with the
// view 13 pane. The static helpers below work on a bar that has been made already. The scheme name
// used for new bars is shared by the whole program, so tests that change it put it back or set it
// before they make the next bar.
class SkinPaneTest : public SkinPaneFixture {
protected:
    // A shown form for the bars, as the fixture makes one.
    void ShowForm() {
        // This overwrites form without freeing it, so a caller that still has a form must free it
        // and null the pointer first.
        form = TCustomForm::Make<TForm>(nullptr);
        form->SetBounds(100, 100, 400, 500);
        form->Show();
    }
    // Each step of the chain is dereferenced unchecked, so call this only once IsSkinAvailable has
    // answered true and with a group that the skin has. A name the group lacks is for the caller
    // to check.
    static TdxSkinElement* Element(TdxNavBar* bar, const wchar_t* group, const wchar_t* name) {
        return Painter(bar)->PainterHelper()->SkinInfo()->Skin()->GroupByName(group)->ElementByName(name);
    }
    // The rectangle starts as zeros and the pane fills it by reference, so a side the pane does
    // not write compares as 0.
    static TRect Offsets(TdxNavBar* bar) {
        TRect r{};
        Pane(bar)->GetGroupBorderOffsets(r);
        return r;
    }
    static TPoint Edges(TdxNavBar* bar) {
        TPoint p{};
        Pane(bar)->GetGroupEdges(p);
        return p;
    }
    // The group border offsets of view 13's pane widened by 1 on each side,
    // and the group edges (edge, 0), header text indent and splitter height
    // given.
    static void ExpectLayout(TdxNavBar* bar, TdxNavBar* office11, int edge, int indent, int splitter) {
        // Only left and right grow; top and bottom must equal view 13's. If view 13 gave {1, 2, 1,
        // 3}, view 17 would have to give {2, 2, 2, 3}. Taking the base from a live view 13 pane
        // keeps absolute sizes out of the test.
        const TRect inherited = Offsets(office11);
        EXPECT_EQ(inputtest::Text(Offsets(bar)),
                  inputtest::Text(TRect{inherited.left + 1, inherited.top, inherited.right + 1, inherited.bottom}));
        EXPECT_EQ(Edges(bar).x, edge);
        EXPECT_EQ(Edges(bar).y, 0);
        EXPECT_EQ(Pane(bar)->GetHeaderTextIndent(), indent);
        EXPECT_EQ(Pane(bar)->GetSplitterHeight(), splitter);
        // The getter gives the wanted height and SplitterRect the height really laid out, so this
        // fails if the layout does not use the getter's value.
        EXPECT_EQ(RectHeight(Pane(bar)->SplitterRect), splitter);
    }
};

TEST_F(SkinPaneTest, LayoutComesFromTheBlueSkin) {
    SKIP_WITHOUT_GDIPLUS();
    TdxNavBar* office11 = MakeSkinPane(13);
    TdxNavBar* bar = MakeSkinPane(17);
    ASSERT_NE(Painter(bar), nullptr);
    ASSERT_TRUE(Painter(bar)->IsSkinAvailable());
    TdxNavBarNavigationPaneViewInfo* pane = Pane(bar);

    // With a skin the group edge is 0, the text indent 8 and the splitter 8 high; the test without
    // a skin expects 1, 4 and 7 from the same helper.
    ExpectLayout(bar, office11, 0, 8, 8);

    TdxSkinElement* caption = Element(bar, L"NavPane", L"Caption");
    // The static_cast does not check the property's type. A missing property stays null through
    // the cast, which is what the two assertions below catch.
    auto* height = static_cast<TdxSkinIntegerProperty*>(caption->PropertyByName(L"Height"));
    auto* fontSize = static_cast<TdxSkinIntegerProperty*>(caption->PropertyByName(L"FontSize"));
    ASSERT_NE(height, nullptr);
    ASSERT_NE(fontSize, nullptr);
    // The qualified call skips virtual dispatch and gives the navigation pane's own height, so the
    // skin's Height acts as a minimum. For example, an own height of 24 with a Height of 27 gives
    // 27, while an own height of 30 stays 30.
    EXPECT_EQ(pane->GetHeaderHeight(),
              std::max(pane->TdxNavBarNavigationPaneViewInfo::GetHeaderHeight(), height->Value()));
    EXPECT_EQ(pane->HeaderRect.bottom - pane->HeaderRect.top, pane->GetHeaderHeight());
    EXPECT_EQ(bar->GetDefaultStyles()->NavigationPaneHeader()->Font()->Size(), fontSize->Value());

    TdxSkinElement* overflow = Element(bar, L"NavPane", L"OverflowPanel");
    TRect padding{};
    pane->OverflowPanelViewInfo()->GetPadding(padding);
    // The panel's padding is the element's content offset, side for side, with nothing added.
    const TcxRect& offset = overflow->ContentOffset();
    EXPECT_EQ(inputtest::Text(padding),
              inputtest::Text(TRect{offset.Left(), offset.Top(), offset.Right(), offset.Bottom()}));
    // The sign is as wide as one image frame of the expand item, so a skin with another image
    // changes the width without any change in code.
    EXPECT_EQ(pane->OverflowPanelViewInfo()->GetSignWidth(),
              Element(bar, L"NavPane", L"OverflowPanelExpandItem")->GetImageFrameSize().cx);
}

TEST_F(SkinPaneTest, ColoursComeFromTheSkinElements) {
    SKIP_WITHOUT_GDIPLUS();
    TdxNavBar* bar = MakeSkinPane(17);
    ASSERT_TRUE(Painter(bar)->IsSkinAvailable());
    TdxNavBarNavigationPaneViewInfo* pane = Pane(bar);
    TdxNavBarGroupViewInfo* active = pane->GetGroupViewInfoByGroup(bar->ActiveGroup());
    ASSERT_NE(active, nullptr);
    // A button of a group that is not active.
    TdxNavBarGroupViewInfo* normal = nullptr;
    // The loop does not stop at the first match, so the last group that is not active is the one
    // kept. If the bar had only its active group, normal would stay null and the assertion below
    // would end the test.
    for (int i = 0; i < pane->GroupCount(); ++i)
        if (pane->Groups(i)->Group() != bar->ActiveGroup()) normal = pane->Groups(i);
    ASSERT_NE(normal, nullptr);

    // Both colours of a row are read while the array is being built, so the loop afterwards only
    // compares stored values and names the row that failed.
    struct Case {
        const char* what;
        TColor actual;
        TColor expected;
    } cases[] = {
        {"header text", pane->HeaderFontColor(), Element(bar, L"NavPane", L"Caption")->TextColor()},
        {"border", pane->BorderColor(), Element(bar, L"NavBar", L"Background")->Borders().Left()->Color()},
        {"collapse bar", pane->GetCollapseBarFontColor(),
         Element(bar, L"NavPane", L"CollapsedGroupClient")->TextColor()},
        {"active button", active->CaptionFontColor(), Element(bar, L"NavPane", L"GroupButtonSelected")->TextColor()},
        {"normal button", normal->CaptionFontColor(), Element(bar, L"NavPane", L"GroupButton")->TextColor()},
    };
    for (const Case& c : cases) EXPECT_EQ(c.actual, c.expected) << c.what;
    // Without this check the two button rows above would also pass if the view used one element
    // for both states.
    EXPECT_NE(Element(bar, L"NavPane", L"GroupButtonSelected")->TextColor(),
              Element(bar, L"NavPane", L"GroupButton")->TextColor())
        << "the skin tells the two buttons apart";
}

TEST_F(SkinPaneTest, ASelectedButtonWithDefaultTextTakesTheNormalButtonsColour) {
    SKIP_WITHOUT_GDIPLUS();
    TdxNavBar* bar = MakeSkinPane(17);
    ASSERT_TRUE(Painter(bar)->IsSkinAvailable());
    TdxSkinElement* selected = Element(bar, L"NavPane", L"GroupButtonSelected");
    const TColor stored = selected->TextColor();
    // The element is changed in place, inside the loaded skin, so its colour has to be put back.
    // The guard does this on leaving the test, also when an assertion returns early. It captures
    // by reference, so selected and stored must be declared before it.
    TScopeGuard restore([&] { selected->SetTextColor(stored); });
    // clDefault stands for no colour of its own, which makes the selected button fall back to the
    // GroupButton element.
    selected->SetTextColor(clDefault);
    TdxNavBarGroupViewInfo* active = Pane(bar)->GetGroupViewInfoByGroup(bar->ActiveGroup());
    ASSERT_NE(active, nullptr);
    EXPECT_EQ(active->CaptionFontColor(), Element(bar, L"NavPane", L"GroupButton")->TextColor());
}

// Without a skin (GDI+ made unavailable, or the scheme "Green", which has no
// stored skin) every element getter answers nil and the pane has the
// navigation pane's own layout and drawing, except the border offsets,
// which do not ask for the skin.
TEST_F(SkinPaneTest, WithoutASkinThePaneIsTheNavigationPanesOwn) {
    // Each call makes its own pair of bars, so the missing skin must be arranged before the call.
    // A failed assertion inside returns from the lambda only, and the clean-up after each call
    // still runs.
    const auto check = [&] {
        TdxNavBar* office11 = MakeSkinPane(13);
        TdxNavBar* bar = MakeSkinPane(17);
        EXPECT_FALSE(Painter(bar)->IsSkinAvailable());
        navbarskinstest::ExpectNoAnswers(*Helper(bar), "no skin");
        TdxNavBarNavigationPaneViewInfo* pane = Pane(bar);
        ExpectLayout(bar, office11, 1, 4, 7);
        EXPECT_EQ(pane->GetHeaderHeight(), Pane(office11)->GetHeaderHeight());
        EXPECT_EQ(pane->BorderColor(), Pane(office11)->BorderColor());
        EXPECT_EQ(pane->HeaderFontColor(), Pane(office11)->HeaderFontColor());
        TRect padding{}, padding11{};
        pane->OverflowPanelViewInfo()->GetPadding(padding);
        Pane(office11)->OverflowPanelViewInfo()->GetPadding(padding11);
        EXPECT_EQ(inputtest::Text(padding), inputtest::Text(padding11));
        EXPECT_EQ(pane->OverflowPanelViewInfo()->GetSignWidth(),
                  Pane(office11)->OverflowPanelViewInfo()->GetSignWidth());

        // The navigation pane's own drawing.
        auto dib = Render(bar);
        const TRect header = pane->HeaderRect;
        // The gradient is read down a single column, 3 pixels left of the sign, so the sign's own
        // pixels are not in it. It starts one row below the header's top.
        ExpectGradient(*dib, pane->HeaderSignRect.left - 3, header.top + 1, header.bottom,
                       Office11NavPaneHeaderColor1(), Office11NavPaneHeaderColor2(), "header");
        // Only groups from FirstButtonIndex on are checked as buttons. The active group's button
        // is expected in the active pair of colours and the others in the normal pair.
        for (int i = pane->FirstButtonIndex(); i < pane->GroupCount(); ++i) {
            TdxNavBarGroupViewInfo* button = pane->Groups(i);
            const bool active = button->Group() == bar->ActiveGroup();
            const TRect r = button->CaptionRect;
            ExpectGradient(*dib, r.right - 4, r.top + 1, r.bottom,
                           active ? Office11NavPaneButtonActiveColor1() : Office11NavPaneButtonColor1(),
                           active ? Office11NavPaneButtonActiveColor2() : Office11NavPaneButtonColor2(),
                           active ? "active button" : "button");
        }
        // The splitter and the overflow panel, full width, as view 13 draws
        // them.
        auto dib11 = Render(office11);
        const std::pair<TRect, TRect> areas[] = {
            {pane->SplitterRect, Pane(office11)->SplitterRect},
            {pane->OverflowPanelViewInfo()->PanelRect, Pane(office11)->OverflowPanelViewInfo()->PanelRect}};
        for (const auto& [r, r11] : areas) {
            // The pixels are compared at the same coordinates in both images, which means
            // something only when the two rectangles are equal.
            ASSERT_EQ(inputtest::Text(r), inputtest::Text(r11));
            int differ = 0;
            // The tolerance is 0, and each pixel that is not equal adds 1, so the sum is the
            // number of differing pixels: three wrong pixels give 3.
            for (int y = r.top; y < r.bottom; ++y)
                for (int x = r.left; x < r.right; ++x) differ += !testsupport::Near(dib->At(x, y), dib11->At(x, y), 0);
            EXPECT_EQ(differ, 0) << inputtest::Text(r);
        }
    };
    {
        SCOPED_TRACE("the scheme \"Green\"");
        // The function returns a reference to the shared default, and a bar takes its scheme from
        // it when it is made, so it must be set before check makes the bars.
        Office12DefaultColorScheme() = L"Green";
        check();
        Office12DefaultColorScheme() = L"Blue";
    }
    // The units end and start again around the case without GDI+; the form
    // goes first and comes back after.
    TObject::Free(form);
    // The freed form must not stay reachable through the pointer, since ShowForm and the code
    // after this test work with the same variable.
    form = nullptr;
    testsupport::WithoutGdiPlus([&] {
        SCOPED_TRACE("without GDI+");
        // If this fails, only the lambda returns. No form has been made yet, so form is still null
        // and the ShowForm after the lambda starts from a clean pointer.
        ASSERT_FALSE(IsGdiPlusAvailable());
        ShowForm();
        check();
        TObject::Free(form);
        form = nullptr;
    });
    ShowForm();
}

// View 17's view info counting its rebuilds, and its painter, registered
// as a view of its own for the test.
class TCountingViewInfo : public TdxNavBarSkinBasedNavPaneViewInfo {
    AE_CLASS(TCountingViewInfo, TdxNavBarSkinBasedNavPaneViewInfo)
    AE_CONSTRUCTORS(TCountingViewInfo, TConstructorArgs<TdxNavBarPainter*>)
public:
    using TdxNavBarSkinBasedNavPaneViewInfo::TdxNavBarSkinBasedNavPaneViewInfo;
    // The count goes up before the inherited work, so a rebuild is counted however it ends.
    void CreateInfo() override {
        ++Rebuilt;
        TdxNavBarSkinBasedNavPaneViewInfo::CreateInfo();
    }
    // One counter serves all view infos of this class, and no test resets it. Tests must note its
    // value first and compare against that, not against a fixed number.
    static inline int Rebuilt = 0;
};

class TCountingPainter : public TdxNavBarOffice12NavPanePainter {
    AE_CLASS(TCountingPainter, TdxNavBarOffice12NavPanePainter)
    AE_CONSTRUCTORS(TCountingPainter, TConstructorArgs<TdxCustomNavBar*>)
public:
    using TdxNavBarOffice12NavPanePainter::TdxNavBarOffice12NavPanePainter;
    // The painter names the class of its view info here, which is how the counting one gets into
    // the bar while the drawing stays that of view 17.
    TClass GetViewInfoClass() override { return TCountingViewInfo::StaticClass(); }
};

// The number must not belong to another registered view, as it is used to register, to make the
// bar and to unregister.
constexpr int CountingView = 917;

TEST_F(SkinPaneTest, ColourSchemesRebuildOnlyWhenTheNameChanges) {
    SKIP_WITHOUT_GDIPLUS();
    RegisterView(CountingView, L"CountingView", TCountingPainter::StaticClass());
    // The guard also runs when an assertion ends the test early, so the view does not stay
    // registered for later tests.
    TScopeGuard unregister([] { UnregisterView(CountingView); });
    TdxNavBar* bar = MakeSkinPane(CountingView);
    ASSERT_TRUE(Painter(bar)->IsSkinAvailable());
    TdxNavBarSkinInfo* blue = Painter(bar)->PainterHelper()->SkinInfo();
    // Both counts are noted after the bar is made, so the rebuilds and the skin load of its
    // creation are left out.
    const int rebuilt = TCountingViewInfo::Rebuilt;
    const int loads = TdxNavBarSkinBasedPainterHelper::LoadAttempts();
    Painter(bar)->SetColorSchemeName(L"Blue");
    // Update has pending painting done now, so a rebuild put off until then would still show in
    // the count.
    bar->Update();
    EXPECT_EQ(TCountingViewInfo::Rebuilt, rebuilt) << "the same scheme does not rebuild the layout";
    EXPECT_EQ(TdxNavBarSkinBasedPainterHelper::LoadAttempts(), loads) << "nor reloads the skin";
    // The same pointer shows that the skin info was kept and not replaced by an equal one.
    EXPECT_EQ(Painter(bar)->PainterHelper()->SkinInfo(), blue);

    Painter(bar)->SetColorSchemeName(L"Black");
    bar->Update();
    EXPECT_EQ(TCountingViewInfo::Rebuilt, rebuilt + 1) << "a new scheme rebuilds the layout once";
    EXPECT_EQ(Painter(bar)->ColorSchemeName(), L"Black");
    ASSERT_TRUE(Painter(bar)->IsSkinAvailable());
    // One name change costs exactly one load: if loads was 2, it must now be 3.
    EXPECT_EQ(TdxNavBarSkinBasedPainterHelper::LoadAttempts(), loads + 1);
    EXPECT_EQ(Painter(bar)->PainterHelper()->SkinInfo()->Skin()->SkinName(), L"Office12_Black");

    // This bar has the plain view 17, not the counting view, so the scheme reaches it through the
    // shared default and not through the other bar's painter.
    TdxNavBar* next = MakeSkinPane(17);
    EXPECT_EQ(Painter(next)->ColorSchemeName(), L"Black") << "a new bar starts with the scheme set last";
}

// A view 17 whose "Black" skin gives the caption a font size of 16 (the
// stored skins all give 12), counting its rebuilds.
class TSizedCaptionHelper : public TdxNavBarOffice12PainterHelper {
    AE_CLASS(TSizedCaptionHelper, TdxNavBarOffice12PainterHelper)
    AE_CONSTRUCTORS(TSizedCaptionHelper, TConstructorArgs<std::wstring>)
public:
    using TdxNavBarOffice12PainterHelper::TdxNavBarOffice12PainterHelper;
    // The property belongs to the skin, so the new value is written into the skin itself and stays
    // there. A null from the inherited getter is passed on unchanged, and schemes other than
    // "Black" keep their stored size.
    TdxSkinIntegerProperty* NavPaneCaptionFontSize() override {
        TdxSkinIntegerProperty* size = TdxNavBarOffice12PainterHelper::NavPaneCaptionFontSize();
        if (size && SkinName() == L"Black") size->SetValue(16);
        return size;
    }
};

class TSizedCaptionPainter : public TdxNavBarOffice12NavPanePainter {
    AE_CLASS(TSizedCaptionPainter, TdxNavBarOffice12NavPanePainter)
    AE_CONSTRUCTORS(TSizedCaptionPainter, TConstructorArgs<TdxCustomNavBar*>)
public:
    using TdxNavBarOffice12NavPanePainter::TdxNavBarOffice12NavPanePainter;
    // Two classes are swapped: the helper makes "Black" differ in font size, and the view info
    // counts the rebuilds that the change causes.
    TClass GetPainterHelperClass() override { return TSizedCaptionHelper::StaticClass(); }
    TClass GetViewInfoClass() override { return TCountingViewInfo::StaticClass(); }
};

constexpr int SizedCaptionView = 918;

// A scheme change gives the header the new skin's font size unless the
// header's font was set; other values set keep the size following. Each
// change rebuilds the layout once, whatever the header's style sends.
TEST_F(SkinPaneTest, ASchemeChangeGivesTheHeaderTheNewSkinsFontSizeUnlessItsFontWasSet) {
    SKIP_WITHOUT_GDIPLUS();
    RegisterView(SizedCaptionView, L"SizedCaptionView", TSizedCaptionPainter::StaticClass());
    TScopeGuard unregister([] { UnregisterView(SizedCaptionView); });
    // The sizes expected are those after the change to "Black" and after the change back. A pure
    // default header goes 12, 16, 12; one whose font was set to 20 stays at 20 both times. Setting
    // only a colour must not stop the size from following.
    const struct {
        const char* What;
        std::function<void(TdxNavBarDefaultStyle*)> Set;
        int BlackSize, BlueSize;
    } cases[] = {
        {"pure default", [](TdxNavBarDefaultStyle*) {}, 16, 12},
        {"a colour set", [](TdxNavBarDefaultStyle* s) { s->SetBackColor(clRed); }, 16, 12},
        {"the font set", [](TdxNavBarDefaultStyle* s) { s->Font()->SetSize(20); }, 20, 20},
    };
    for (const auto& c : cases) {
        // The bar has to start in "Blue", whatever an earlier test left as the default, or the
        // starting size of 12 would not be certain.
        Office12DefaultColorScheme() = L"Blue";
        TdxNavBar* bar = MakeSkinPane(SizedCaptionView);
        ASSERT_TRUE(Painter(bar)->IsSkinAvailable()) << c.What;
        TdxNavBarDefaultStyle* header = bar->GetDefaultStyles()->NavigationPaneHeader();
        ASSERT_EQ(header->Font()->Size(), 12) << c.What;
        c.Set(header);
        // Both are read after c.Set, so they describe what the user set. If a scheme change stored
        // the skin's font size as an assigned value, the comparisons below would show it.
        const TdxBarStyleAssignedValues assigned = header->AssignedValues();
        const bool pureDefault = header->DefaultValues();
        int rebuilt = TCountingViewInfo::Rebuilt;
        Painter(bar)->SetColorSchemeName(L"Black");
        bar->Update();
        EXPECT_EQ(header->Font()->Size(), c.BlackSize) << c.What;
        EXPECT_EQ(TCountingViewInfo::Rebuilt, rebuilt + 1) << c.What << ": one rebuild for the change";
        EXPECT_EQ(header->AssignedValues(), assigned) << c.What << ": the values set stay the user's only";
        EXPECT_EQ(header->DefaultValues(), pureDefault) << c.What;
        // The change to "Black" has raised the counter, so it is noted again before the change
        // back.
        rebuilt = TCountingViewInfo::Rebuilt;
        Painter(bar)->SetColorSchemeName(L"Blue");
        bar->Update();
        EXPECT_EQ(header->Font()->Size(), c.BlueSize) << c.What;
        EXPECT_EQ(TCountingViewInfo::Rebuilt, rebuilt + 1) << c.What << ": one rebuild for the change";
        // The counter is shared, so a bar left from this round could add its own rebuilds to the
        // next one.
        bar->Free();
    }
    Office12DefaultColorScheme() = L"Blue";
}

TEST_F(SkinPaneTest, AssignCopiesTheSchemeOnlyFromAnotherView17Painter) {
    TdxNavBar* source = MakeSkinPane(17);
    Painter(source)->SetColorSchemeName(L"Silver");
    // Setting "Silver" on the source also made it the default for new bars. It must go back to
    // "Blue" before the target is made, or the target would start with the very name that Assign
    // is meant to bring.
    Office12DefaultColorScheme() = L"Blue";
    TdxNavBar* target = MakeSkinPane(17);
    TdxNavBar* office11 = MakeSkinPane(13);
    ASSERT_EQ(Painter(target)->ColorSchemeName(), L"Blue");
    // The foreign painter comes first, while the target still has "Blue"; after the second Assign
    // the two cases could not be told apart.
    Painter(target)->Assign(office11->Painter());
    EXPECT_EQ(Painter(target)->ColorSchemeName(), L"Blue") << "a view-13 painter copies nothing";
    Painter(target)->Assign(source->Painter());
    EXPECT_EQ(Painter(target)->ColorSchemeName(), L"Silver");
}

TEST_F(SkinPaneTest, View17IsRegisteredWithTheOffice12Unit) {
    ASSERT_TRUE(testsupport::ViewRegisteredAs(17, L"Office12NavigationPaneView",
                                              TdxNavBarOffice12NavPanePainter::StaticClass()));
    // This reads the default before the test has made a bar, so it also depends on earlier tests
    // having put the shared value back.
    EXPECT_EQ(Office12DefaultColorScheme(), L"Blue");
    TdxNavBar* bar = MakeSkinPane(17);
    IdxNavBarSkinNameProvider* provider = nullptr;
    // GetInterface fills an untyped pointer, hence the cast. The name is then asked through the
    // interface alone, without knowing the painter's class.
    ASSERT_TRUE(bar->Painter()->GetInterface(IdxNavBarSkinNameProvider::IID, reinterpret_cast<void*&>(provider)));
    std::wstring name;
    provider->GetSkinName(name);
    EXPECT_EQ(name, L"Blue");
}

// Both Office12 views, the navigation pane and the explorer bar, store their
// painter's scheme.
TEST_F(SkinPaneTest, TheColourSchemeIsStoredWithTheViewStyle) {
    RegisterClasses({TStoredForm::StaticClass()});
    // The cast gives null for a painter of another class, so this is for bars of view 18 only;
    // view 17 goes through Painter.
    const auto explorer = [](TdxNavBar* bar) { return dynamic_cast<TdxNavBarOffice12ExplorerBarPainter*>(bar->Painter()); };
    for (const int view : {17, 18}) {
        SCOPED_TRACE(view);
        const auto scheme = [&](TdxNavBar* bar) {
            return view == 17 ? Painter(bar)->ColorSchemeName() : explorer(bar)->ColorSchemeName();
        };
        TObjectPtr<TStoredForm> designed(TCustomForm::Make<TStoredForm>(nullptr));
        designed->SetName(L"Designed");
        // The form is the bar's owner and frees it, so the raw pointer needs no clean-up of its
        // own.
        auto* bar = new TdxNavBar(designed.get());
        bar->SetName(L"NavBar1");
        bar->SetParent(designed.get());
        // The scheme belongs to the painter, and the painter comes with the view, so the view must
        // be set before the scheme.
        bar->SetView(view);
        if (view == 17)
            Painter(bar)->SetColorSchemeName(L"Silver");
        else
            explorer(bar)->SetColorSchemeName(L"Silver");
        // Setting "Silver" above also changed the default for new bars. Without this line the bar
        // read back would start as "Silver" by itself, and the test would pass even if nothing had
        // been stored.
        Office12DefaultColorScheme() = L"Blue";
        const std::string bytes = WriteStored(designed.get());

        TObjectPtr<TStoredForm> read(TCustomForm::Make<TStoredForm>(nullptr));
        ReadStored(bytes, read.get());
        auto* readBar = dynamic_cast<TdxNavBar*>(read->FindComponent(L"NavBar1"));
        ASSERT_NE(readBar, nullptr);
        EXPECT_EQ(readBar->View(), view);
        ASSERT_NE(readBar->Painter(), nullptr);
        EXPECT_EQ(scheme(readBar), L"Silver");
    }
}

TEST(SkinPaneRun, TheRunHasTheLookItWasStartedIn) { testsupport::ExpectTheLookThisRunWasStartedIn(); }

// View -1 with the native look-and-feel shows view 17, whose scroll bar
// keeps the look-and-feel it had. In the classic look the native
// look-and-feel cannot be had: the bar shows the view of its look-and-feel's
// kind, ultra-flat by default (view 1), not the navigation pane, and the
// scroll bar takes that view's look.
TEST_F(SkinPaneTest, TheNativeLookAndFeelShowsView17AndLeavesTheScrollBarsLook) {
    const bool themes = testsupport::SystemHasVisualStyles();
    TdxNavBar* bar = MakeNavBar(13);
    // The pointer is taken before the view changes and read again afterwards, so the last checks
    // look at the scroll bar's own look across the change.
    TcxLookAndFeel* look = bar->ScrollBar()->GetLookAndFeel();
    ASSERT_EQ(look->GetKind(), lfOffice11);
    ASSERT_FALSE(look->GetNativeStyle());
    // The bar's look-and-feel starts out different from its scroll bar's, so a look copied from
    // one to the other would be noticed.
    ASSERT_EQ(bar->LookAndFeel()->GetKind(), lfUltraFlat);
    bar->LookAndFeel()->SetNativeStyle(true);
    // As long as a view is set explicitly, the native style does not change the view shown; only
    // the -1 below leaves the choice to the look-and-feel.
    ASSERT_EQ(bar->ViewReal(), 13);
    bar->SetView(-1);
    EXPECT_EQ(bar->ViewReal(), themes ? 17 : 1);
    // Painter answers null when the bar's painter is not one of view 17's kind, which is the case
    // for view 1.
    EXPECT_EQ(Painter(bar) != nullptr, themes);
    if (!themes) return;  // view 1 gives the scroll bar a look of its own
    EXPECT_EQ(look->GetKind(), lfOffice11);
    EXPECT_FALSE(look->GetNativeStyle());
    EXPECT_EQ(look->GetSkinName(), L"");
}

}  // namespace skinpanetest
