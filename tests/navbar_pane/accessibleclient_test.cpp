// The command panel as an accessibility client reads it: each bar's window
// answers for its client area with the bar's root object, and the client
// walks, names, locates and navigates the objects below it.
#include "tests/support/commandpanel.h"

#include "ui/navbar/model/dxNavBarAccessibility.h"

#include "platform/controls/menus.h"
#include "platform/controls/testseams.h"

#include <gtest/gtest.h>

#include <windows.h>
#include <oleacc.h>

#include <string>
#include <vector>

namespace accessibleclient {
namespace {

using commandpanel::TCommandPanel;

// A counted IAccessible that lets go of its reference.
class TAcc {
public:
    TAcc() = default;
    explicit TAcc(IAccessible* acc) : acc_(acc) {}
    TAcc(TAcc&& other) noexcept : acc_(other.acc_) { other.acc_ = nullptr; }
    TAcc& operator=(TAcc&& other) noexcept {
        std::swap(acc_, other.acc_);
        return *this;
    }
    ~TAcc() {
        if (acc_) acc_->Release();
    }
    IAccessible* operator->() const { return acc_; }
    IAccessible* get() const { return acc_; }
    explicit operator bool() const { return acc_ != nullptr; }

private:
    IAccessible* acc_ = nullptr;
};

VARIANT Self() {
    VARIANT v;
    VariantInit(&v);
    v.vt = VT_I4;
    v.lVal = CHILDID_SELF;
    return v;
}

// The object a variant answer carries (an object of its own), else empty.
TAcc FromVariant(VARIANT& v) {
    TAcc result;
    if (v.vt == VT_DISPATCH && v.pdispVal) {
        IAccessible* acc = nullptr;
        if (SUCCEEDED(v.pdispVal->QueryInterface(IID_IAccessible, reinterpret_cast<void**>(&acc)))) result = TAcc(acc);
    }
    VariantClear(&v);
    return result;
}

// What a client asks the system for: the window's object for its client
// area (AccessibleObjectFromWindow, bound at run time as clients do).
TAcc ClientObject(HWND window) {
    using TFromWindow = HRESULT(WINAPI*)(HWND, DWORD, REFIID, void**);
    static const HMODULE oleAcc = LoadLibraryW(L"oleacc.dll");
    const auto fromWindow = reinterpret_cast<TFromWindow>(
        reinterpret_cast<void*>(oleAcc ? GetProcAddress(oleAcc, "AccessibleObjectFromWindow") : nullptr));
    IAccessible* acc = nullptr;
    if (!fromWindow || FAILED(fromWindow(window, static_cast<DWORD>(OBJID_CLIENT), IID_IAccessible,
                                          reinterpret_cast<void**>(&acc))))
        return TAcc();
    return TAcc(acc);
}

long ChildCount(const TAcc& acc) {
    long count = -1;
    EXPECT_EQ(acc->get_accChildCount(&count), S_OK);
    return count;
}

// Child number n (1-based) as an object of its own.
TAcc Child(const TAcc& acc, long n) {
    VARIANT id;
    VariantInit(&id);
    id.vt = VT_I4;
    id.lVal = n;
    IDispatch* child = nullptr;
    if (acc->get_accChild(id, &child) != S_OK || !child) return TAcc();
    VARIANT v;
    VariantInit(&v);
    v.vt = VT_DISPATCH;
    v.pdispVal = child;
    return FromVariant(v);
}

std::wstring Name(const TAcc& acc) {
    BSTR name = nullptr;
    if (FAILED(acc->get_accName(Self(), &name)) || !name) return {};
    std::wstring result(name, SysStringLen(name));
    SysFreeString(name);
    return result;
}

TRect Location(const TAcc& acc) {
    long x = 0, y = 0, w = 0, h = 0;
    EXPECT_EQ(acc->accLocation(&x, &y, &w, &h, Self()), S_OK);
    return TRect{x, y, x + w, y + h};
}

// The library's object behind a client's object.
TcxAccessibilityHelper* HelperBehind(const TAcc& acc) {
    IcxAccessibilityHelper* helper = nullptr;
    if (FAILED(acc->QueryInterface(IID_IcxAccessibilityHelper, reinterpret_cast<void**>(&helper))) || !helper)
        return nullptr;
    TcxAccessibilityHelper* result = helper->GetHelper();
    helper->Release();
    return result;
}

// accNavigate from the object itself: its answer and the object reached.
struct TNavigation {
    HRESULT Result;
    TAcc Object;
};
TNavigation Navigate(const TAcc& acc, long direction) {
    VARIANT end;
    VariantInit(&end);
    const HRESULT hr = acc->accNavigate(direction, Self(), &end);
    return TNavigation{hr, FromVariant(end)};
}

class CommandPanelAccessibilityTest : public ::testing::Test {
protected:
    void SetUp() override { Application->Initialize(); }

    // The panel shown with the group of index active and laid out.
    void ShowWithActiveGroup(TCommandPanel& panel, int index) {
        panel.quick->SetActiveGroupIndex(index);
        TdxNavBar* inner = index == 0 ? panel.favorites : panel.edit;
        ASSERT_TRUE(testsupport::PumpUntil(
            [&] { return inner->HandleAllocated() && IsWindowVisible(inner->Handle()) && inner->Height() > 0; }));
        PumpMessages();
    }
};

// Each bar's window answers with its root object: the attached children
// and then one object per group, the groups named by their captions.
TEST_F(CommandPanelAccessibilityTest, EachBarAnswersItsWindowWithItsRootObject) {
    TCommandPanel panel;
    ShowWithActiveGroup(panel, 0);
    for (TdxNavBar* bar : {panel.quick, panel.favorites, panel.edit}) {
        const std::string name(bar->Name().begin(), bar->Name().end());
        TAcc root = ClientObject(bar->Handle());
        ASSERT_TRUE(root) << name;
        TdxNavBarCustomAccessibilityHelper* expected = bar->RootAccessibleObject()->GetNavBarHelper();
        EXPECT_EQ(HelperBehind(root), expected) << name;
        const int attached = expected->AttachedChildCount();
        ASSERT_EQ(ChildCount(root), attached + bar->Groups()->Count()) << name;
        for (int i = 0; i < bar->Groups()->Count(); ++i) {
            TAcc group = Child(root, attached + i + 1);
            ASSERT_TRUE(group) << name << " " << i;
            EXPECT_EQ(Name(group), StripHotkey(bar->Groups()->Items(i)->Caption())) << name << " " << i;
            EXPECT_EQ(ChildCount(group), 2) << name << " " << i;
        }
    }
    TAcc quickRoot = ClientObject(panel.quick->Handle());
    const int attached = panel.quick->RootAccessibleObject()->GetNavBarHelper()->AttachedChildCount();
    EXPECT_EQ(Name(Child(quickRoot, attached + 1)), L"Favorites");
    EXPECT_EQ(Name(Child(quickRoot, attached + 2)), L"Quick Edit");
}

// The favorites' links are named by their captions and located where the
// bar shows them, inside the bar's window.
TEST_F(CommandPanelAccessibilityTest, LinksAreNamedAndLocatedInTheirBar) {
    TCommandPanel panel;
    ShowWithActiveGroup(panel, 0);
    TdxNavBar* bar = panel.favorites;
    TAcc root = ClientObject(bar->Handle());
    ASSERT_TRUE(root);
    TAcc group = Child(root, bar->RootAccessibleObject()->GetNavBarHelper()->AttachedChildCount() + 1);
    ASSERT_TRUE(group);
    TAcc container = Child(group, 2);
    ASSERT_TRUE(container);
    TdxNavBarGroup* links = bar->Groups()->Items(0);
    ASSERT_EQ(ChildCount(container), links->LinkCount());
    TRect window{};
    GetWindowRect(bar->Handle(), &window);
    for (int i = 0; i < links->LinkCount(); ++i) {
        TAcc link = Child(container, i + 1);
        ASSERT_TRUE(link) << i;
        EXPECT_EQ(Name(link), StripHotkey(links->Link(i)->Item()->Caption())) << i;
        const TRect r = Location(link);
        const TRect expected = links->Link(i)->IAccessibilityHelper()->GetNavBarHelper()->ElementScreenRect(0);
        EXPECT_TRUE(EqualRect(&r, &expected)) << i;
        if (i == 0) {
            EXPECT_GT(r.right - r.left, 0);
            EXPECT_GT(r.bottom - r.top, 0);
            EXPECT_TRUE(r.left >= window.left && r.right <= window.right && r.top >= window.top &&
                        r.bottom <= window.bottom);
        }
    }
}

// Navigation answers S_OK with the object reached or S_FALSE at an end,
// never a failure: first and last child, previous and next by position,
// and the arrows as the focus mark moves.
TEST_F(CommandPanelAccessibilityTest, NavigationReachesNeighboursAndEndsWithoutFailing) {
    TCommandPanel panel;
    ShowWithActiveGroup(panel, 1);
    TdxNavBar* bar = panel.edit;
    TAcc root = ClientObject(bar->Handle());
    ASSERT_TRUE(root);
    const int attached = bar->RootAccessibleObject()->GetNavBarHelper()->AttachedChildCount();
    TAcc files = Child(root, attached + 1);
    ASSERT_TRUE(files);
    ASSERT_EQ(Name(files), L"Files");
    TAcc container = Child(files, 2);
    ASSERT_TRUE(container);
    TAcc first = Child(container, 1);
    TAcc second = Child(container, 2);
    ASSERT_EQ(Name(first), L"Open File");
    ASSERT_EQ(Name(second), L"New File");

    struct TCase {
        const char* What;
        const TAcc* From;
        long Direction;
        HRESULT Result;
        std::wstring Reached;  // the name of the object reached
    };
    const std::vector<TCase> cases{
        {"root: first child", &root, NAVDIR_FIRSTCHILD, S_OK, L"Files"},
        {"root: last child", &root, NAVDIR_LASTCHILD, S_OK, L"Region"},
        {"group: next", &files, NAVDIR_NEXT, S_OK, L"Edit"},
        {"group: previous of the first", &files, NAVDIR_PREVIOUS, S_FALSE, L""},
        {"container: first child", &container, NAVDIR_FIRSTCHILD, S_OK, L"Open File"},
        {"container: last child", &container, NAVDIR_LASTCHILD, S_OK, L"Save File As"},
        {"link: next", &first, NAVDIR_NEXT, S_OK, L"New File"},
        {"link: previous", &second, NAVDIR_PREVIOUS, S_OK, L"Open File"},
        {"first link: previous", &first, NAVDIR_PREVIOUS, S_FALSE, L""},
        {"link: down", &first, NAVDIR_DOWN, S_OK, L"New File"},
        {"link: up", &second, NAVDIR_UP, S_OK, L"Open File"},
        {"first link: up leaves the links", &first, NAVDIR_UP, S_FALSE, L""},
        {"link: left", &first, NAVDIR_LEFT, S_FALSE, L""},
        {"link: right", &first, NAVDIR_RIGHT, S_FALSE, L""},
    };
    for (const TCase& c : cases) {
        TNavigation n = Navigate(*c.From, c.Direction);
        EXPECT_EQ(n.Result, c.Result) << c.What;
        if (c.Result == S_OK) {
            ASSERT_TRUE(n.Object) << c.What;
            EXPECT_EQ(Name(n.Object), c.Reached) << c.What;
        } else {
            EXPECT_FALSE(n.Object) << c.What;
        }
    }

    // The pane's own objects navigate as well: none of its children fails.
    TAcc quick = ClientObject(panel.quick->Handle());
    ASSERT_TRUE(quick);
    const long count = ChildCount(quick);
    for (long i = 1; i <= count; ++i) {
        TAcc child = Child(quick, i);
        ASSERT_TRUE(child) << i;
        for (long direction : {NAVDIR_NEXT, NAVDIR_PREVIOUS, NAVDIR_UP, NAVDIR_DOWN, NAVDIR_LEFT, NAVDIR_RIGHT}) {
            TNavigation n = Navigate(child, direction);
            EXPECT_TRUE(n.Result == S_OK || n.Result == S_FALSE) << i << " " << direction << ": " << n.Result;
        }
    }
}

}  // namespace
}  // namespace accessibleclient
