// View 17 laid out and coloured from the "Blue" skin, the same bar without a
// skin for its scheme, the colour schemes and the view's registration.
#include "tests/navbar_skinpane/skinpanetest.h"

#include "ui/navbar/core/dxNavBarViewsFactory.h"

#include "platform/rtl/scopeguard.h"

#include <gtest/gtest.h>

#include <string>

namespace skinpanetest {

class SkinPaneTest : public SkinPaneFixture {
protected:
    static TdxSkinElement* Element(TdxNavBar* bar, const wchar_t* group, const wchar_t* name) {
        return Painter(bar)->PainterHelper()->SkinInfo()->Skin()->GroupByName(group)->ElementByName(name);
    }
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
};

TEST_F(SkinPaneTest, LayoutComesFromTheBlueSkin) {
    SKIP_WITHOUT_GDIPLUS();
    TdxNavBar* office11 = MakeSkinPane(13);
    TdxNavBar* bar = MakeSkinPane(17);
    ASSERT_NE(Painter(bar), nullptr);
    ASSERT_TRUE(Painter(bar)->IsSkinAvailable());
    TdxNavBarNavigationPaneViewInfo* pane = Pane(bar);

    const TRect inherited = Offsets(office11);
    EXPECT_EQ(inputtest::Text(Offsets(bar)),
              inputtest::Text(TRect{inherited.left + 1, inherited.top, inherited.right + 1, inherited.bottom}));
    EXPECT_EQ(Edges(bar).x, 0);
    EXPECT_EQ(Edges(bar).y, 0);
    EXPECT_EQ(pane->GetHeaderTextIndent(), 8);
    EXPECT_EQ(pane->GetSplitterHeight(), 8);
    EXPECT_EQ(pane->SplitterRect.bottom - pane->SplitterRect.top, 8);

    TdxSkinElement* caption = Element(bar, L"NavPane", L"Caption");
    auto* height = static_cast<TdxSkinIntegerProperty*>(caption->PropertyByName(L"Height"));
    auto* fontSize = static_cast<TdxSkinIntegerProperty*>(caption->PropertyByName(L"FontSize"));
    ASSERT_NE(height, nullptr);
    ASSERT_NE(fontSize, nullptr);
    EXPECT_EQ(pane->GetHeaderHeight(),
              std::max(pane->TdxNavBarNavigationPaneViewInfo::GetHeaderHeight(), height->Value()));
    EXPECT_EQ(pane->HeaderRect.bottom - pane->HeaderRect.top, pane->GetHeaderHeight());
    EXPECT_EQ(bar->GetDefaultStyles()->NavigationPaneHeader()->Font()->Size(), fontSize->Value());

    TdxSkinElement* overflow = Element(bar, L"NavPane", L"OverflowPanel");
    TRect padding{};
    pane->OverflowPanelViewInfo()->GetPadding(padding);
    const TcxRect& offset = overflow->ContentOffset();
    EXPECT_EQ(inputtest::Text(padding),
              inputtest::Text(TRect{offset.Left(), offset.Top(), offset.Right(), offset.Bottom()}));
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
    for (int i = 0; i < pane->GroupCount(); ++i)
        if (pane->Groups(i)->Group() != bar->ActiveGroup()) normal = pane->Groups(i);
    ASSERT_NE(normal, nullptr);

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
    TScopeGuard restore([&] { selected->SetTextColor(stored); });
    selected->SetTextColor(clDefault);
    TdxNavBarGroupViewInfo* active = Pane(bar)->GetGroupViewInfoByGroup(bar->ActiveGroup());
    ASSERT_NE(active, nullptr);
    EXPECT_EQ(active->CaptionFontColor(), Element(bar, L"NavPane", L"GroupButton")->TextColor());
}

// A scheme without a stored skin: the navigation pane's own values, except
// the border offsets, which do not ask for the skin.
TEST_F(SkinPaneTest, WithoutASkinThePaneFallsBackToItsOwnLayout) {
    TdxNavBar* office11 = MakeSkinPane(13);
    Office12DefaultColorScheme() = L"Green";
    TdxNavBar* bar = MakeSkinPane(17);
    ASSERT_EQ(Painter(bar)->ColorSchemeName(), L"Green");
    EXPECT_FALSE(Painter(bar)->IsSkinAvailable());
    EXPECT_EQ(Painter(bar)->PainterHelper()->NavPaneCaption(), nullptr);
    TdxNavBarNavigationPaneViewInfo* pane = Pane(bar);
    const TRect inherited = Offsets(office11);
    EXPECT_EQ(inputtest::Text(Offsets(bar)),
              inputtest::Text(TRect{inherited.left + 1, inherited.top, inherited.right + 1, inherited.bottom}));
    EXPECT_EQ(Edges(bar).x, 1);
    EXPECT_EQ(Edges(bar).y, 0);
    EXPECT_EQ(pane->GetSplitterHeight(), 7);
    EXPECT_EQ(pane->GetHeaderTextIndent(), 4);
    EXPECT_EQ(pane->GetHeaderHeight(), Pane(office11)->GetHeaderHeight());
    EXPECT_EQ(pane->BorderColor(), Pane(office11)->BorderColor());
    EXPECT_EQ(pane->HeaderFontColor(), Pane(office11)->HeaderFontColor());
    TRect padding{}, padding11{};
    pane->OverflowPanelViewInfo()->GetPadding(padding);
    Pane(office11)->OverflowPanelViewInfo()->GetPadding(padding11);
    EXPECT_EQ(inputtest::Text(padding), inputtest::Text(padding11));
    EXPECT_EQ(pane->OverflowPanelViewInfo()->GetSignWidth(), Pane(office11)->OverflowPanelViewInfo()->GetSignWidth());
}

// View 17's view info counting its rebuilds, and its painter, registered
// as a view of its own for the test.
class TCountingViewInfo : public TdxNavBarSkinBasedNavPaneViewInfo {
    AE_CLASS(TCountingViewInfo, TdxNavBarSkinBasedNavPaneViewInfo)
    AE_CONSTRUCTORS(TCountingViewInfo, TConstructorArgs<TdxNavBarPainter*>)
public:
    using TdxNavBarSkinBasedNavPaneViewInfo::TdxNavBarSkinBasedNavPaneViewInfo;
    void CreateInfo() override {
        ++Rebuilt;
        TdxNavBarSkinBasedNavPaneViewInfo::CreateInfo();
    }
    static inline int Rebuilt = 0;
};

class TCountingPainter : public TdxNavBarOffice12NavPanePainter {
    AE_CLASS(TCountingPainter, TdxNavBarOffice12NavPanePainter)
    AE_CONSTRUCTORS(TCountingPainter, TConstructorArgs<TdxCustomNavBar*>)
public:
    using TdxNavBarOffice12NavPanePainter::TdxNavBarOffice12NavPanePainter;
    TClass GetViewInfoClass() override { return TCountingViewInfo::StaticClass(); }
};

constexpr int CountingView = 917;

TEST_F(SkinPaneTest, ColourSchemesRebuildOnlyWhenTheNameChanges) {
    SKIP_WITHOUT_GDIPLUS();
    RegisterView(CountingView, L"CountingView", TCountingPainter::StaticClass());
    TScopeGuard unregister([] { UnregisterView(CountingView); });
    TdxNavBar* bar = MakeSkinPane(CountingView);
    ASSERT_TRUE(Painter(bar)->IsSkinAvailable());
    TdxNavBarSkinInfo* blue = Painter(bar)->PainterHelper()->SkinInfo();
    const int rebuilt = TCountingViewInfo::Rebuilt;
    const int loads = TdxNavBarSkinBasedPainterHelper::LoadAttempts();
    Painter(bar)->SetColorSchemeName(L"Blue");
    bar->Update();
    EXPECT_EQ(TCountingViewInfo::Rebuilt, rebuilt) << "the same scheme does not rebuild the layout";
    EXPECT_EQ(TdxNavBarSkinBasedPainterHelper::LoadAttempts(), loads) << "nor reloads the skin";
    EXPECT_EQ(Painter(bar)->PainterHelper()->SkinInfo(), blue);

    Painter(bar)->SetColorSchemeName(L"Black");
    bar->Update();
    EXPECT_EQ(TCountingViewInfo::Rebuilt, rebuilt + 1) << "a new scheme rebuilds the layout once";
    EXPECT_EQ(Painter(bar)->ColorSchemeName(), L"Black");
    ASSERT_TRUE(Painter(bar)->IsSkinAvailable());
    EXPECT_EQ(TdxNavBarSkinBasedPainterHelper::LoadAttempts(), loads + 1);
    EXPECT_EQ(Painter(bar)->PainterHelper()->SkinInfo()->Skin()->SkinName(), L"Office12_Black");

    TdxNavBar* next = MakeSkinPane(17);
    EXPECT_EQ(Painter(next)->ColorSchemeName(), L"Black") << "a new bar starts with the scheme set last";
}

TEST_F(SkinPaneTest, AssignCopiesTheSchemeOnlyFromAnotherView17Painter) {
    TdxNavBar* source = MakeSkinPane(17);
    Painter(source)->SetColorSchemeName(L"Silver");
    Office12DefaultColorScheme() = L"Blue";
    TdxNavBar* target = MakeSkinPane(17);
    TdxNavBar* office11 = MakeSkinPane(13);
    ASSERT_EQ(Painter(target)->ColorSchemeName(), L"Blue");
    Painter(target)->Assign(office11->Painter());
    EXPECT_EQ(Painter(target)->ColorSchemeName(), L"Blue") << "a view-13 painter copies nothing";
    Painter(target)->Assign(source->Painter());
    EXPECT_EQ(Painter(target)->ColorSchemeName(), L"Silver");
}

TEST_F(SkinPaneTest, View17IsRegisteredWithTheOffice12Unit) {
    TdxNavBarViewsFactory* factory = dxNavBarViewsFactory();
    ASSERT_NE(factory, nullptr);
    const int index = factory->IndexOfID(17);
    ASSERT_NE(index, -1);
    EXPECT_EQ(factory->Names(index), L"Office12NavigationPaneView");
    EXPECT_EQ(factory->PainterClasses(index), TdxNavBarOffice12NavPanePainter::StaticClass());
    EXPECT_EQ(Office12DefaultColorScheme(), L"Blue");
    TdxNavBar* bar = MakeSkinPane(17);
    IdxNavBarSkinNameProvider* provider = nullptr;
    ASSERT_TRUE(bar->Painter()->GetInterface(IdxNavBarSkinNameProvider::IID, reinterpret_cast<void*&>(provider)));
    std::wstring name;
    provider->GetSkinName(name);
    EXPECT_EQ(name, L"Blue");
}

}  // namespace skinpanetest
