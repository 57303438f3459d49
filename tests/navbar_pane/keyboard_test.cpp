// Keyboard navigation of the navigation bar: the directional search on
// hand-made object trees, and the focus mark moved by keys posted to the
// focused window of the command panel and of plain bars.
#include "tests/support/navbartest.h"
#include "tests/support/inputtest.h"
#include "tests/support/commandpanel.h"

#include "ui/navbar/model/dxNavBarAccessibility.h"
#include "ui/navbar/views/dxNavBarNavigationPane.h"

#include "platform/controls/controls.h"
#include "tests/support/dibprobe.h"

#include <memory>
#include <string>
#include <vector>

namespace {

using commandpanel::TCommandPanel;
using navbar_search::DirectionalSearch;

// The child id that asks an accessible object about itself.
VARIANT SelfId() {
    VARIANT self;
    VariantInit(&self);
    self.vt = VT_I4;
    self.lVal = CHILDID_SELF;
    return self;
}

// Where a client finds the object on the screen.
struct TLocation {
    long x = 0, y = 0, w = 0, h = 0;
};
TLocation LocationOf(IAccessible* accessible) {
    TLocation l;
    EXPECT_EQ(accessible->accLocation(&l.x, &l.y, &l.w, &l.h, SelfId()), S_OK);
    return l;
}

// An object of a hand-made tree: a fixed screen rectangle, children, and
// whether it is an initial focus target.
class TFakeObject : public TdxNavBarCustomAccessibilityHelper {
public:
    TFakeObject(const TRect& r, bool initialTarget = true)
        : TdxNavBarCustomAccessibilityHelper(nullptr, nullptr), rect_(r), initial_(initialTarget) {}
    TFakeObject* Add(const TRect& r, bool initialTarget = true) {
        children_.push_back(std::make_unique<TFakeObject>(r, initialTarget));
        children_.back()->parent_ = this;
        return children_.back().get();
    }
    TcxAccessibilityHelper* ChildHelper(int index) override { return children_.at(index).get(); }
    int ChildHelperCount() override { return static_cast<int>(children_.size()); }
    TcxAccessibilityHelper* ParentHelper() override { return parent_; }
    int ElementState(int) override { return 0; }
    TRect ElementScreenRect(int) override { return rect_; }
    bool STDMETHODCALLTYPE CanTakeFocus(bool initial) override {
        if (children_.empty()) return !initial || initial_;
        for (auto& child : children_)
            if (child->CanTakeFocus(initial)) return true;
        return false;
    }
    bool HasNavigableChildren() override { return !children_.empty(); }
    // A scrolled container: the extent that does not fit, its first
    // child's screen top.
    void SetScroll(int range, int origin) {
        scrolls_ = true;
        range_ = range;
        origin_ = origin;
    }
    bool GetChildScroll(int& range, int& origin) override {
        range = range_;
        origin = origin_;
        return scrolls_;
    }

private:
    bool scrolls_ = false;
    int range_ = 0;
    int origin_ = 0;
    TRect rect_;
    bool initial_;
    TFakeObject* parent_ = nullptr;
    std::vector<std::unique_ptr<TFakeObject>> children_;
};

TEST(NavBarDirectionalSearch, DistanceCountsOneAxisAndRejectsOverlap) {
    const TRect r{10, 10, 50, 20};
    struct Case {
        TRect c;
        BYTE direction;
        int distance;
    };
    const Case cases[] = {
        {{10, 25, 50, 35}, fdDown, 5},   {{200, 20, 210, 30}, fdDown, 0},  {{10, 15, 50, 30}, fdDown, INT_MAX},
        {{10, 0, 50, 8}, fdUp, 2},       {{10, 0, 50, 12}, fdUp, INT_MAX}, {{0, 10, 4, 20}, fdLeft, 6},
        {{60, 100, 70, 110}, fdRight, 10}, {{45, 10, 70, 20}, fdRight, INT_MAX}, {{0, 0, 1, 1}, fdFirst, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(navbar_search::DirectionalDistance(r, c.c, c.direction), c.distance)
            << inputtest::Text(c.c) << " direction " << int(c.direction);
}

TEST(NavBarDirectionalSearch, ChoosesAmongCandidates) {
    // A column of objects under a root; current is the first one.
    struct Case {
        const char* name;
        std::vector<TRect> others;
        BYTE direction;
        int expected;  // index into others, -1 for none
    };
    const TRect current{10, 10, 50, 20};
    const Case cases[] = {
        {"aligned at 0 wins though later", {{0, 20, 30, 30}, {10, 20, 50, 30}}, fdDown, 1},
        {"nearer left edge", {{30, 40, 60, 50}, {12, 40, 40, 50}}, fdDown, 1},
        {"equal left distance: the earlier", {{14, 40, 60, 50}, {6, 40, 40, 50}}, fdDown, 0},
        {"nearer top edge to the right", {{60, 30, 80, 40}, {60, 12, 80, 22}}, fdRight, 1},
        {"overlap is never chosen", {{10, 15, 50, 25}}, fdDown, -1},
        {"nearest gap wins over alignment", {{10, 40, 50, 50}, {100, 30, 120, 40}}, fdDown, 1},
    };
    for (const Case& c : cases) {
        TFakeObject root{TRect{0, 0, 200, 200}};
        TFakeObject* from = root.Add(current);
        std::vector<TFakeObject*> others;
        for (const TRect& r : c.others) others.push_back(root.Add(r));
        TdxNavBarCustomAccessibilityHelper* found = DirectionalSearch(&root, from, current, c.direction);
        EXPECT_EQ(found, c.expected < 0 ? nullptr : others[c.expected]) << c.name;
    }
}

TEST(NavBarDirectionalSearch, FirstObjectIsTopmostInitialTargetShownInItsContainer) {
    TFakeObject root{TRect{0, 0, 200, 200}};
    TFakeObject* container = root.Add(TRect{0, 0, 200, 100});
    container->Add(TRect{0, -20, 200, -10});                // scrolled out above
    container->Add(TRect{0, 10, 200, 20}, false);           // not an initial target
    TFakeObject* expected = container->Add(TRect{0, 30, 200, 40});
    root.Add(TRect{0, 120, 200, 130});
    const TRect above{0, -200, 200, 0};
    EXPECT_EQ(DirectionalSearch(&root, nullptr, above, fdDown), expected);
}

TEST(NavBarDirectionalSearch, ScrolledContainerIsSeenUnrolled) {
    // A link container showing three links, a fourth scrolled out below it
    // where the next group's caption lies; the caption is aligned with the
    // current link, the hidden link is not.
    TFakeObject root{TRect{0, -20, 200, 100}};
    TFakeObject* links = root.Add(TRect{0, 0, 200, 60});
    links->SetScroll(20, 0);
    links->Add(TRect{0, 0, 200, 20});
    links->Add(TRect{0, 20, 200, 40});
    TFakeObject* last = links->Add(TRect{0, 40, 200, 60});
    TFakeObject* hidden = links->Add(TRect{0, 60, 190, 80});
    TFakeObject* caption = root.Add(TRect{0, 60, 200, 80});
    EXPECT_EQ(DirectionalSearch(&root, last, TRect{0, 40, 200, 60}, fdDown), hidden);
    EXPECT_EQ(DirectionalSearch(&root, hidden, TRect{0, 60, 190, 80}, fdDown), caption);
}

TEST(NavBarDirectionalSearch, NoCandidateAnswersNothing) {
    TFakeObject root{TRect{0, 0, 200, 200}};
    TFakeObject* only = root.Add(TRect{0, 0, 200, 20});
    EXPECT_EQ(DirectionalSearch(&root, only, TRect{0, 0, 200, 20}, fdDown), nullptr);
    EXPECT_EQ(DirectionalSearch(&root, only, TRect{0, 0, 200, 20}, fdUp), nullptr);
}

// Keys go through the input fixture's Key and Press, posted to the focused
// window.
class NavBarKeyboardTest : public inputtest::NavBarInputTest {
protected:
    static TdxNavBarCustomAccessibilityHelper* Focused(TdxNavBar* bar) {
        IdxNavBarAccessibilityHelper* focused = bar->FocusedObject();
        return focused ? focused->GetNavBarHelper() : nullptr;
    }
    static TdxNavBarCustomAccessibilityHelper* HelperOf(IdxNavBarAccessibilityHelper* helper) {
        return helper->GetNavBarHelper();
    }
    static TdxNavBarNavigationPaneViewInfo* Pane(TdxNavBar* bar) {
        return static_cast<TdxNavBarNavigationPaneViewInfo*>(bar->ViewInfo());
    }
    // Whether the link shows the dotted focus frame: every other pixel of
    // the frame's top row in the link's font colour.
    static bool ShowsFocusFrame(TdxNavBar* bar, TdxNavBarItemLink* link) {
        bar->Update();
        TdxNavBarLinkViewInfo* info = bar->ViewInfo()->GetLinkViewInfoByLink(link);
        if (!info || RectIsEmpty(info->FocusRect)) return false;
        const TRect frame = RectInflate(info->FocusRect, -1, -1);
        testsupport::TDib dib(bar->Width(), bar->Height());
        bar->PaintTo(dib.DC(), 0, 0);
        const COLORREF color = static_cast<COLORREF>(ColorToRGB(info->FontColor()));
        for (int x = frame.left; x < frame.right; ++x)
            if ((x + frame.top) % 2 == 1 && !testsupport::Is(dib.At(x, frame.top), color)) return false;
        return true;
    }
};

TEST_F(NavBarKeyboardTest, CommandPanelFromTheKeyboard) {
    TCommandPanel panel;
    panel.form->Show();
    SetForegroundWindow(panel.form->Handle());
    ASSERT_TRUE(testsupport::PumpUntil([&] { return GetActiveWindow() == panel.form->Handle(); }));
    TdxNavBar* quick = panel.quick;
    panel.form->SetFocusedControl(nullptr);
    Press(VK_TAB);
    ASSERT_TRUE(testsupport::PumpUntil([&] { return quick->Focused(); }));
    // The top button: the active group's, which the pane's own object carries.
    EXPECT_EQ(Focused(quick), HelperOf(Pane(quick)->ActiveGroupCaptionPanelAccessibilityHelper()));
    EXPECT_TRUE(panel.favoritesGroup->CaptionPanelIAccessibilityHelper()->IsFocused()) << "focus proxy";

    int activated = 0;
    quick->OnActiveGroupChanged = [&](TObject*) { ++activated; };
    Key(WM_KEYDOWN, VK_DOWN);
    EXPECT_EQ(Focused(quick), HelperOf(panel.quickEditGroup->CaptionPanelIAccessibilityHelper()));
    Key(WM_KEYDOWN, VK_RETURN);
    EXPECT_EQ(quick->ActiveGroup(), panel.quickEditGroup);
    EXPECT_EQ(activated, 1);
    Key(WM_KEYUP, VK_RETURN);
    EXPECT_EQ(activated, 1) << "Enter acts on its way down only";

    // The accelerator of "&Favorites" and then of "&Quick Edit".
    Key(WM_CHAR, L'f');
    EXPECT_EQ(quick->ActiveGroup(), panel.favoritesGroup);
    Key(WM_CHAR, L'q');
    EXPECT_EQ(quick->ActiveGroup(), panel.quickEditGroup);
    EXPECT_EQ(activated, 3);

    EXPECT_FALSE(panel.favorites->Focused());
    EXPECT_FALSE(panel.edit->Focused());
    EXPECT_FALSE(panel.edit->MayFocus());

    // Hiding the group whose button has the mark: given up at the next layout.
    Key(WM_KEYDOWN, VK_UP);
    ASSERT_EQ(Focused(quick), HelperOf(panel.favoritesGroup->CaptionPanelIAccessibilityHelper()));
    panel.favoritesGroup->SetVisible(false);
    EXPECT_EQ(quick->FocusedObject(), nullptr);
}

TEST_F(NavBarKeyboardTest, LinksOfView0) {
    TdxNavBar* bar = MakeNavBar(0);
    bar->SetTabStop(true);
    TdxNavBarGroup* group = AddGroup(bar);
    TdxNavBarItemLink* first = AddLink(bar, group, L"First");
    TdxNavBarItemLink* second = AddLink(bar, group, L"Second");
    int clicks = 0;
    second->Item()->OnClick = [&](TObject*) { ++clicks; };
    bar->SetFocus();
    ASSERT_TRUE(testsupport::PumpUntil([&] { return bar->Focused(); }));
    EXPECT_EQ(Focused(bar), HelperOf(group->CaptionPanelIAccessibilityHelper()));
    Key(WM_KEYDOWN, VK_DOWN);
    EXPECT_EQ(Focused(bar), HelperOf(first->IAccessibilityHelper()));
    EXPECT_TRUE(ShowsFocusFrame(bar, first));
    Key(WM_KEYDOWN, VK_DOWN);
    EXPECT_EQ(Focused(bar), HelperOf(second->IAccessibilityHelper()));
    EXPECT_FALSE(ShowsFocusFrame(bar, first));
    EXPECT_TRUE(ShowsFocusFrame(bar, second));

    Key(WM_KEYDOWN, VK_SPACE);
    EXPECT_TRUE(second->IAccessibilityHelper()->IsPressed());
    EXPECT_EQ(clicks, 0);
    Key(WM_KEYUP, VK_SPACE);
    EXPECT_FALSE(second->IAccessibilityHelper()->IsPressed());
    EXPECT_EQ(clicks, 1);

    // A disabled item: the mark goes to the group's caption.
    second->Item()->SetEnabled(false);
    EXPECT_EQ(Focused(bar), HelperOf(group->CaptionPanelIAccessibilityHelper()));

    // A press on a link marks it; below the last link nothing is found.
    Click(bar, LinkPoint(bar, first));
    EXPECT_EQ(Focused(bar), HelperOf(first->IAccessibilityHelper()));
    const TRect items = bar->ViewInfo()->GetGroupViewInfoByGroup(group)->ItemsRect;
    const TPoint below{20, items.bottom - 3};
    EXPECT_EQ(ObjectAtPoint(HelperOf(bar->RootAccessibleObject()), bar->ClientToScreen(below)), nullptr);
}

// A bar whose key handlers the test calls as the window does.
class TKeyNavBar : public TdxNavBar {
public:
    using TdxNavBar::TdxNavBar;
    using TdxCustomNavBar::KeyDown;
    using TdxCustomNavBar::KeyUp;
};

TEST_F(NavBarKeyboardTest, KeyUpThatFreesTheFormEndsWithKeyZero) {
    auto* bar = new TKeyNavBar(form);
    bar->SetParent(form);
    bar->SetBounds(0, 0, 200, 300);
    bar->SetTabStop(true);
    TdxNavBarItemLink* link = AddLink(bar, AddGroup(bar));
    link->Item()->OnClick = [this](TObject*) {
        TObject::Free(form);
        form = nullptr;
    };
    bar->SetFocus();
    ASSERT_TRUE(testsupport::PumpUntil([&] { return bar->Focused(); }));
    bar->SetFocusedObject(link->IAccessibilityHelper());
    WORD key = VK_SPACE;
    bar->KeyDown(key, 0);
    ASSERT_EQ(key, VK_SPACE);
    bar->KeyUp(key, 0);
    EXPECT_EQ(form, nullptr);
    EXPECT_EQ(key, 0);
}

TEST_F(NavBarKeyboardTest, ExplorerBarScrollsTheFocusedLinkIn) {
    TdxNavBar* bar = MakeNavBar(8, 120);
    bar->SetTabStop(true);
    TdxNavBarGroup* group = AddGroup(bar);
    std::vector<TdxNavBarItemLink*> links;
    for (int i = 0; i < 12; ++i) links.push_back(AddLink(bar, group, L"Link " + std::to_wstring(i)));
    bar->SetFocus();
    ASSERT_TRUE(testsupport::PumpUntil([&] { return bar->Focused(); }));
    bar->Update();
    ASSERT_TRUE(bar->ScrollBar()->Visible());
    ASSERT_EQ(bar->ScrollPosition(), 0);
    bar->SetFocusedObject(links.front()->IAccessibilityHelper());
    for (std::size_t i = 1; i < links.size(); ++i) Key(WM_KEYDOWN, VK_DOWN);
    EXPECT_EQ(Focused(bar), HelperOf(links.back()->IAccessibilityHelper()));
    EXPECT_GT(bar->ScrollPosition(), 0);
    const TRect r = links.back()->IAccessibilityHelper()->GetNavBarHelper()->GetBounds();
    EXPECT_LE(r.bottom, bar->ClientHeight()) << inputtest::Text(r);
    EXPECT_GE(r.top, 0) << inputtest::Text(r);
}

TEST_F(NavBarKeyboardTest, ExplorerBarCaptionKeys) {
    TdxNavBar* bar = MakeNavBar(8);
    bar->SetTabStop(true);
    TdxNavBarGroup* group = AddGroup(bar);
    AddLink(bar, group);
    TdxNavBarGroup* fixed = AddGroup(bar, L"Fixed");
    fixed->OptionsExpansion()->SetExpandable(false);
    bar->SetFocus();
    ASSERT_TRUE(testsupport::PumpUntil([&] { return bar->Focused(); }));
    bar->SetFocusedObject(group->CaptionPanelIAccessibilityHelper());
    ASSERT_TRUE(group->Expanded());
    Press(VK_RETURN);
    EXPECT_TRUE(group->Expanded()) << "Enter does nothing";
    Press(VK_SPACE);
    EXPECT_FALSE(group->Expanded());
    Press(VK_ADD);
    EXPECT_TRUE(group->Expanded());
    Press(VK_SUBTRACT);
    EXPECT_FALSE(group->Expanded());
    bar->SetFocusedObject(fixed->CaptionPanelIAccessibilityHelper());
    const bool expanded = fixed->Expanded();
    for (WPARAM key : {VK_SPACE, VK_ADD, VK_SUBTRACT}) Press(key);
    EXPECT_EQ(fixed->Expanded(), expanded);
}

TEST_F(NavBarKeyboardTest, StatesAndIAccessible) {
    TdxNavBar* bar = MakeNavBar(0);
    TdxNavBarGroup* active = AddGroup(bar, L"Active");
    TdxNavBarGroup* other = AddGroup(bar, L"Other");
    TdxNavBarGroup* hidden = AddGroup(bar, L"Hidden");
    TdxNavBarItemLink* link = AddLink(bar, active);
    TdxNavBarItemLink* noItem = AddLink(bar, active);
    noItem->SetItem(nullptr);
    hidden->SetVisible(false);
    bar->SetActiveGroup(active);
    link->Item()->SetEnabled(false);
    bar->Update();
    auto state = [](IdxNavBarAccessibilityHelper* h) { return h->GetNavBarHelper()->ElementState(0); };
    struct Case {
        const char* name;
        IdxNavBarAccessibilityHelper* helper;
        int state;
    };
    const Case cases[] = {
        {"hidden group", hidden->IAccessibilityHelper(), STATE_SYSTEM_INVISIBLE},
        {"hidden group's caption", hidden->CaptionPanelIAccessibilityHelper(), STATE_SYSTEM_INVISIBLE},
        {"other group's links", other->LinkContainerIAccessibilityHelper(), STATE_SYSTEM_INVISIBLE},
        {"active group's links", active->LinkContainerIAccessibilityHelper(), 0},
        {"disabled item's link", link->IAccessibilityHelper(), STATE_SYSTEM_UNAVAILABLE},
        {"link without item", noItem->IAccessibilityHelper(), STATE_SYSTEM_UNAVAILABLE},
    };
    for (const Case& c : cases) EXPECT_EQ(state(c.helper), c.state) << c.name;
    // The hidden group's objects are still counted.
    EXPECT_EQ(HelperOf(hidden->IAccessibilityHelper())->ChildHelperCount(), 2);

    IAccessible* root = AccessibleOf(HelperOf(bar->RootAccessibleObject()));
    ASSERT_NE(root, nullptr);
    long count = 0;
    EXPECT_EQ(root->get_accChildCount(&count), S_OK);
    EXPECT_EQ(count, 3);
    root->Release();
    IAccessible* accessible = AccessibleOf(HelperOf(link->IAccessibilityHelper()));
    const TLocation at = LocationOf(accessible);
    const TRect bounds = link->IAccessibilityHelper()->GetNavBarHelper()->GetBounds();
    const TPoint origin = bar->ClientOrigin();
    EXPECT_EQ(at.x, bounds.left + origin.x);
    EXPECT_EQ(at.y, bounds.top + origin.y);
    EXPECT_EQ(at.w, bounds.right - bounds.left);
    VARIANT st;
    VariantInit(&st);
    EXPECT_EQ(accessible->get_accState(SelfId(), &st), S_OK);
    EXPECT_EQ(st.lVal & (STATE_SYSTEM_INVISIBLE | STATE_SYSTEM_UNAVAILABLE), STATE_SYSTEM_UNAVAILABLE);
    accessible->Release();
}

// The root object covers the bar's whole window, its frame included: its
// bounds start left of and above the client area, and a client finds it
// where the window is.
TEST_F(NavBarKeyboardTest, TheRootCoversTheWholeWindowWithItsFrame) {
    TdxNavBar* bar = MakeNavBar(0);
    bar->SetBorderStyle(bsSingle);
    AddLink(bar, AddGroup(bar));
    bar->Update();
    ASSERT_TRUE(bar->HandleAllocated());
    TdxNavBarCustomAccessibilityHelper* root = HelperOf(bar->RootAccessibleObject());
    const TRect bounds = root->GetBounds();
    EXPECT_LT(bounds.left, 0);
    EXPECT_LT(bounds.top, 0);
    EXPECT_GT(bounds.right, bar->ClientWidth());
    EXPECT_GT(bounds.bottom, bar->ClientHeight());
    RECT window{};
    GetWindowRect(bar->Handle(), &window);
    IAccessible* accessible = AccessibleOf(root);
    ASSERT_NE(accessible, nullptr);
    const TLocation at = LocationOf(accessible);
    EXPECT_EQ(at.x, window.left);
    EXPECT_EQ(at.y, window.top);
    EXPECT_EQ(at.w, window.right - window.left);
    EXPECT_EQ(at.h, window.bottom - window.top);
    accessible->Release();
}

// A link's bounds: the selection rectangle when it holds the image and the
// caption (the Office views select the whole row), else the union of the
// image and the caption (view 0 selects the image only); empty for a link
// its bar does not lay out.
TEST_F(NavBarKeyboardTest, ALinksBoundsAreItsSelectionWhenThatHoldsImageAndCaptionElseTheirUnion) {
    for (int view : {0, 4}) {
        SCOPED_TRACE(view);
        TdxNavBar* bar = MakeNavBar(view);
        auto* images = new TImageList(bar, 16, 16);
        TBitmap bitmap(16, 16, pf24bit);
        images->Add(&bitmap, nullptr);
        bar->SetSmallImages(images);
        TdxNavBarGroup* active = AddGroup(bar, L"Active");
        TdxNavBarGroup* other = AddGroup(bar, L"Other");
        TdxNavBarItemLink* link = AddLink(bar, active, L"A link with a long caption");
        link->Item()->SetSmallImageIndex(0);
        TdxNavBarItemLink* elsewhere = AddLink(bar, other, L"Elsewhere");
        bar->SetActiveGroup(active);
        bar->Update();
        TdxNavBarLinkViewInfo* info = bar->ViewInfo()->GetLinkViewInfoByLink(link);
        ASSERT_NE(info, nullptr);
        ASSERT_FALSE(RectIsEmpty(info->ImageRect));
        ASSERT_FALSE(RectIsEmpty(info->CaptionRect));
        TRect expected{};
        if (view == 0) {
            UnionRect(&expected, &info->ImageRect, &info->CaptionRect);
        } else {
            expected = RectInflate(info->Rect, -1, -1);
        }
        EXPECT_EQ(inputtest::Text(HelperOf(link->IAccessibilityHelper())->GetBounds()), inputtest::Text(expected));
        EXPECT_TRUE(RectIsEmpty(HelperOf(elsewhere->IAccessibilityHelper())->GetBounds()))
            << "a link of a group that shows no links";
        bar->Free();
    }
}

// The link container of a group whose links do not fit: without scroll
// buttons it reports no scroll; with them, the extent of its links beyond
// its own height and the screen top of its first link, which moves up as
// the group scrolls.
TEST_F(NavBarKeyboardTest, TheLinkContainerReportsItsScrollOnlyWhileScrollButtonsShow) {
    TdxNavBar* bar = MakeNavBar(4, 400);
    TdxNavBarGroup* group = AddGroup(bar);
    std::vector<TdxNavBarItemLink*> links;
    for (int i = 0; i < 12; ++i) links.push_back(AddLink(bar, group, L"Link " + std::to_wstring(i)));
    bar->SetActiveGroup(group);
    bar->Update();
    TdxNavBarCustomAccessibilityHelper* container = HelperOf(group->LinkContainerIAccessibilityHelper());
    int range = -1, origin = -1;
    ASSERT_FALSE(bar->ViewInfo()->IsBottomScrollButtonVisible());
    EXPECT_FALSE(container->GetChildScroll(range, origin)) << "every link fits";

    bar->SetHeight(150);
    bar->Update();
    ASSERT_TRUE(bar->ViewInfo()->IsBottomScrollButtonVisible());
    ASSERT_TRUE(container->GetChildScroll(range, origin));
    // The links' own bounds (view 4 selects a link's row less a pixel all
    // round) and the group's items area.
    const auto boundsOf = [&](TdxNavBarItemLink* l) { return HelperOf(l->IAccessibilityHelper())->GetBounds(); };
    const TRect items = bar->ViewInfo()->GetGroupViewInfoByGroup(group)->ItemsRect;
    const int linksHeight = boundsOf(links.back()).bottom - boundsOf(links.front()).top;
    EXPECT_GT(range, 0);
    EXPECT_EQ(range, linksHeight - (items.bottom - items.top));
    const int firstTop = HelperOf(links.front()->IAccessibilityHelper())->GetBounds().top;
    EXPECT_EQ(origin, bar->ClientToScreen(TPoint{0, firstTop}).y);

    // Scrolled to the last link: the first link's screen top lies above
    // the container's, by as much as the group scrolled.
    bar->ViewInfo()->MakeLinkVisible(links.back(), false);
    bar->Update();
    int scrolledOrigin = 0;
    ASSERT_TRUE(container->GetChildScroll(range, scrolledOrigin));
    EXPECT_LT(scrolledOrigin, origin);
    const int scrolledTop = HelperOf(links.front()->IAccessibilityHelper())->GetBounds().top;
    EXPECT_EQ(scrolledOrigin, bar->ClientToScreen(TPoint{0, scrolledTop}).y);
}

// An explorer-bar group that shows its control in its items area: its
// link container reports invisible, and the link it still holds can take
// no focus, so the arrows pass it by; the other group's link stays in
// reach.
TEST_F(NavBarKeyboardTest, TheLinksOfAGroupShowingItsControlAreOutOfTheKeyboardsReach) {
    TdxNavBar* bar = MakeNavBar(8);
    bar->SetTabStop(true);
    TdxNavBarGroup* plain = AddGroup(bar, L"Plain");
    TdxNavBarItemLink* shown = AddLink(bar, plain, L"Shown");
    TdxNavBarGroup* hosting = AddGroup(bar, L"Hosting");
    TdxNavBarItemLink* covered = AddLink(bar, hosting, L"Covered");
    hosting->SetUseControl(true);
    hosting->SetShowControl(true);
    bar->Update();
    const auto state = [](IdxNavBarAccessibilityHelper* h) {
        return HelperOf(h)->ElementState(0) & (STATE_SYSTEM_INVISIBLE | STATE_SYSTEM_UNAVAILABLE);
    };
    EXPECT_EQ(state(plain->LinkContainerIAccessibilityHelper()), 0);
    EXPECT_EQ(state(hosting->LinkContainerIAccessibilityHelper()), STATE_SYSTEM_INVISIBLE);
    EXPECT_EQ(state(covered->IAccessibilityHelper()), STATE_SYSTEM_INVISIBLE);
    EXPECT_TRUE(HelperOf(shown->IAccessibilityHelper())->CanTakeFocus(false));
    EXPECT_FALSE(HelperOf(covered->IAccessibilityHelper())->CanTakeFocus(false));
    EXPECT_EQ(HelperOf(hosting->IAccessibilityHelper())->ChildHelperCount(), 2) << "still counted";

    bar->SetFocus();
    ASSERT_TRUE(testsupport::PumpUntil([&] { return bar->Focused(); }));
    bar->SetFocusedObject(shown->IAccessibilityHelper());
    Key(WM_KEYDOWN, VK_DOWN);
    EXPECT_EQ(Focused(bar), HelperOf(hosting->CaptionPanelIAccessibilityHelper()));
    Key(WM_KEYDOWN, VK_DOWN);
    EXPECT_NE(Focused(bar), HelperOf(covered->IAccessibilityHelper()));
    EXPECT_EQ(Focused(bar), HelperOf(hosting->CaptionPanelIAccessibilityHelper())) << "nothing below the caption";
}

TEST_F(NavBarKeyboardTest, PaneObjectStates) {
    TCommandPanel panel(TRect{100, 100, 500, 600}, true);
    TdxNavBar* quick = panel.quick;
    quick->Update();
    auto* pane = Pane(quick);
    EXPECT_NE(pane->ItemPanelViewInfo()->AccessibilityHelper()->GetNavBarHelper()->ElementState(0) &
                  STATE_SYSTEM_INVISIBLE,
              0);
    EXPECT_TRUE(HelperOf(pane->ActiveGroupCaptionPanelAccessibilityHelper())->IsVisible());
    // The groups show their controls: their links are out of reach.
    EXPECT_NE(HelperOf(panel.quickEditGroup->LinkContainerIAccessibilityHelper())->ElementState(0) &
                  STATE_SYSTEM_INVISIBLE,
              0);
    quick->SetShowGroupCaptions(false);
    quick->Update();
    EXPECT_EQ(HelperOf(pane->ActiveGroupCaptionPanelAccessibilityHelper())->ElementState(0) &
                  (STATE_SYSTEM_INVISIBLE | STATE_SYSTEM_UNAVAILABLE),
              STATE_SYSTEM_INVISIBLE | STATE_SYSTEM_UNAVAILABLE);
}

}  // namespace
