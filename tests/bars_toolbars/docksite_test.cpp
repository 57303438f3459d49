// A dock site placed on the docked-toolbar form: its alignment turning the
// toolbars on it, its own colour and sunken border against the manager's,
// its size while empty, the paths under which the layout store keeps it
// and finds it again, and its toolbars coming back when its window is made
// again.

#include "../support/toolbarfixture.h"

#include "platform/rtl/inifiles.h"
#include "ui/bars/manager/model/dxBarDesignController.h"
#include "ui/bars/manager/windows/dxBarQuickCustomization.h"

#include <gtest/gtest.h>

#include <string>

namespace docksite_test {

using namespace toolbar_fixture;

TComponent* g_mainForm = nullptr;

// Forms are found by name for the paths that name a form.
TComponent* FindMainForm(const std::wstring& name) {
    return g_mainForm && CompareText(name, g_mainForm->Name()) == 0 ? g_mainForm : nullptr;
}

// The form with a placed site ("PlacedSite", owned by the form) at its top
// holding the transport toolbar.
struct SiteFixture : Fixture {
    SiteFixture() {
        form->SetName(L"MainForm");
        site = new TdxBarDockControl(form.get());
        site->SetName(L"PlacedSite");
        site->SetParent(form.get());
        site->SetBarManager(manager);
        transport->SetDockControl(site);
        g_mainForm = form.get();
        RegisterFindGlobalComponentProc(FindMainForm);
    }
    ~SiteFixture() {
        UnregisterFindGlobalComponentProc(FindMainForm);
        g_mainForm = nullptr;
    }

    TdxBarDockControl* site = nullptr;
};

// ---------------------------------------------------------------------------
// Alignment and size
// ---------------------------------------------------------------------------

TEST(PlacedDockSite, AToolbarOnItTakesItsDockingStyle) {
    SiteFixture f;
    TdxBarControl* window = Window(f.transport);
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(window->DockControl(), f.site);
    EXPECT_EQ(f.transport->DockingStyle(), dsTop);
    EXPECT_EQ(GetParent(window->Handle()), f.site->Handle());
    EXPECT_EQ(f.site->Height(), window->Height()) << "the site is as thick as its row";
}

// The More Buttons popup of the site's toolbar windows.
class TSiteQuickControl : public TdxBarQuickControl {
    AE_CLASS(TSiteQuickControl, TdxBarQuickControl)
public:
    using TdxBarQuickControl::TdxBarQuickControl;
};

// A site that paints its toolbars with a painter of its own and gives them
// a window class of its own.
class TSiteToolbarWindow : public TdxBarControl {
    AE_CLASS(TSiteToolbarWindow, TdxBarControl)
public:
    explicit TSiteToolbarWindow(TComponent* owner) : TdxBarControl(owner) {}
    // A window of this site may not act as main menu, nor have a close
    // button, and its mark opens a popup of its own class.
    bool IsMainMenu() override { return false; }
    bool AllowsCloseButton() override { return false; }
    TClass GetQuickControlClass() override { return TSiteQuickControl::StaticClass(); }
};

TdxBarPainter g_sitePainter;

class TOwnPainterSite : public TdxBarDockControl {
    AE_CLASS(TOwnPainterSite, TdxBarDockControl)
public:
    explicit TOwnPainterSite(TComponent* owner) : TdxBarDockControl(owner) {}
    TClass GetBarControlClass() override { return TSiteToolbarWindow::StaticClass(); }
    TdxBarPainter* GetPainter() override { return &g_sitePainter; }
};

TEST(PlacedDockSite, AToolbarOnItTakesTheSitesPainterAndWindowClass) {
    Fixture f;
    auto* site = new TOwnPainterSite(f.form.get());
    site->SetParent(f.form.get());
    site->SetBarManager(f.manager);
    site->SetAlign(dalLeft);
    f.transport->SetDockControl(site);
    TdxBarControl* window = Window(f.transport);
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(window->ClassType(), TSiteToolbarWindow::StaticClass());
    EXPECT_EQ(window->GetPainter(), &g_sitePainter);
    EXPECT_EQ(f.transport->GetPainter(), &g_sitePainter);
    EXPECT_EQ(f.transport->DockingStyle(), dsLeft);
    // A toolbar on a standard site keeps the manager's painter and class.
    TdxBarControl* other = Window(f.effects);
    ASSERT_NE(other, nullptr);
    EXPECT_EQ(other->ClassType(), TdxBarControl::StaticClass());
    EXPECT_EQ(other->GetPainter(), f.manager->DefaultPainter());
    EXPECT_EQ(f.effects->GetPainter(), f.manager->DefaultPainter());
    // The docked style follows the site the toolbar was docked on.
    f.effects->SetDockedDockControl(site);
    EXPECT_EQ(f.effects->DockedDockingStyle(), dsLeft);
    site->SetAlign(dalRight);
    EXPECT_EQ(f.effects->DockedDockingStyle(), dsRight);
    f.effects->SetDockedDockControl(nullptr);
    EXPECT_EQ(f.effects->DockedDockingStyle(), dsTop);
    // The main-menu bar on that site has a window that is no main menu:
    // the manager has no main-menu bar meanwhile.
    EXPECT_EQ(f.manager->GetMainMenuBar(), f.menu);
    f.menu->SetDockControl(site);
    ASSERT_NE(Window(f.menu), nullptr);
    EXPECT_EQ(Window(f.menu)->ClassType(), TSiteToolbarWindow::StaticClass());
    EXPECT_EQ(f.manager->GetMainMenuBar(), nullptr);
    // A toolbar whose window allows no close button cannot be closed.
    EXPECT_FALSE(f.transport->CanClose());
    EXPECT_TRUE(f.effects->CanClose());
}

// A toolbar is the root toolbar of its buttons.
// The mark's More Buttons popup is made of the toolbar window's popup
// class: the site's own class there, the plain one on a standard site.
TEST(PlacedDockSite, TheMarkOfAToolbarOnItOpensAPopupOfItsWindowsPopupClass) {
    Fixture f;
    auto* site = new TOwnPainterSite(f.form.get());
    site->SetParent(f.form.get());
    site->SetBarManager(f.manager);
    site->SetAlign(dalLeft);
    f.transport->SetDockControl(site);
    TdxBarDesignController* controller = dxBarDesignController();
    ASSERT_NE(controller, nullptr);
    for (TdxBar* bar : {f.transport, f.effects}) {
        TdxBarControl* window = Window(bar);
        ASSERT_NE(window, nullptr);
        controller->ShowQuickCustomization(window, window->ClientToScreen(TPoint{0, 0}));
        ASSERT_NE(controller->QuickPopup, nullptr);
        EXPECT_EQ(controller->QuickPopup->ClassType(),
                  bar == f.transport ? TSiteQuickControl::StaticClass() : TdxBarQuickControl::StaticClass());
        controller->QuickPopup->HidePopup();
        EXPECT_TRUE(PumpApplicationUntil([&] { return controller->QuickPopup == nullptr; }));
    }
}

TEST(PlacedDockSite, AToolbarOnItIsTheRootToolbarOfItsButtons) {
    SiteFixture f;
    TdxBarControl* window = Window(f.transport);
    ASSERT_NE(window, nullptr);
    TdxBarItemControl* control = f.transport->ItemLinks()->GetItem(0)->Control();
    ASSERT_NE(control, nullptr);
    EXPECT_EQ(dxBarRootWindowOfControl(control), window);
    EXPECT_EQ(dxBarRootToolbarOfControl(control), window);
    EXPECT_EQ(dxBarGetRootBar(window), window);
}

// A site finds the nearest form of each kind among its parents, else the
// manager's form; its toolbars' form is the nearest one.
TEST(PlacedDockSite, TheFormsOfASiteAreItsParentsElseTheManagers) {
    Fixture f;
    TObjectPtr<TForm> inner(TCustomForm::Make<TForm>(nullptr));
    inner->SetParent(f.form.get());
    auto* inside = new TdxBarDockControl(f.form.get());
    inside->SetParent(inner.get());
    inside->SetBarManager(f.manager);
    auto* loose = new TdxBarDockControl(f.form.get());
    loose->SetBarManager(f.manager);
    const struct {
        const char* name;
        TdxBarDockControl* site;
        TCustomForm* any;
        TCustomForm* mainOrChild;
        TCustomForm* main;
    } cases[] = {
        {"inside a form on the main form", inside, inner.get(), f.form.get(), f.form.get()},
        {"without a parent", loose, f.form.get(), f.form.get(), f.form.get()},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.site->GetAnyForm(), c.any) << c.name;
        EXPECT_EQ(c.site->GetMainOrMDIChildForm(), c.mainOrChild) << c.name;
        EXPECT_EQ(c.site->GetMainForm(), c.main) << c.name;
    }
    f.transport->SetDockControl(inside);
    ASSERT_NE(Window(f.transport), nullptr);
    EXPECT_EQ(Window(f.transport)->GetParentForm(), inner.get());
    f.transport->SetDockControl(nullptr);
    // The site is the main form's to free.
    inside->SetParent(nullptr);
}

// A site with a picture gives its toolbars a background image, and they
// draw through a buffer.
TEST(PlacedDockSite, ASitesPictureIsItsToolbarsBackgroundImage) {
    for (const bool picture : {false, true}) {
        SCOPED_TRACE(picture ? "picture" : "no picture");
        Fixture f;
        auto* site = new TdxBarDockControl(f.form.get());
        site->SetParent(f.form.get());
        site->SetBarManager(f.manager);
        if (picture) {
            TBitmap bitmap;
            bitmap.SetSize(8, 8);
            site->SetBackgroundBitmap(&bitmap);
        }
        f.transport->SetDockControl(site);
        TdxBarControl* window = Window(f.transport);
        ASSERT_NE(window, nullptr);
        EXPECT_EQ(window->HasBackgroundImage(), picture);
        EXPECT_EQ(window->HasCustomBackground(), picture);
        EXPECT_EQ(window->DoubleBuffered(), picture);
    }
}

// While another manager of the process customizes, a toolbar (hatched
// over meanwhile) draws through a buffer; its own manager's customizing
// does not ask for one.
TEST(PlacedDockSite, AToolbarNeedsABufferWhileAnotherManagerCustomizes) {
    Fixture f;
    TObjectPtr<TForm> otherForm(TCustomForm::Make<TForm>(nullptr));
    auto* other = new TdxBarManager(otherForm.get());
    TdxBarControl* window = Window(f.transport);
    ASSERT_NE(window, nullptr);
    EXPECT_FALSE(window->NeedsDoubleBuffer());
    other->SetCustomizing(true);
    EXPECT_TRUE(f.manager->IsOtherManagerCustomizing());
    EXPECT_TRUE(window->NeedsDoubleBuffer());
    other->SetCustomizing(false);
    EXPECT_FALSE(window->NeedsDoubleBuffer());
    f.manager->SetCustomizing(true);
    EXPECT_FALSE(f.manager->IsOtherManagerCustomizing());
    EXPECT_TRUE(other->IsOtherManagerCustomizing());
    f.manager->SetCustomizing(false);
}

TEST(PlacedDockSite, ChangingTheAlignmentTurnsItsToolbarsAndRebuildsThem) {
    SiteFixture f;
    TdxBarControl* window = Window(f.transport);
    ASSERT_NE(window, nullptr);
    ASSERT_GT(window->Width(), window->Height());
    struct Case {
        TdxBarDockAlign align;
        TdxBarDockingStyle style;
        bool vertical;
    };
    const Case cases[] = {
        {dalLeft, dsLeft, true},  {dalBottom, dsBottom, false}, {dalRight, dsRight, true},
        {dalNone, dsTop, false},  {dalTop, dsTop, false},
    };
    for (const Case& c : cases) {
        f.site->SetAlign(c.align);
        EXPECT_TRUE(PumpApplicationUntilIdle());
        EXPECT_EQ(f.site->Align(), c.align);
        EXPECT_EQ(f.site->GetDockingStyle(), c.style) << c.align;
        window = Window(f.transport);
        ASSERT_NE(window, nullptr) << c.align;
        EXPECT_EQ(window->DockingStyle(), c.style) << c.align;
        EXPECT_EQ(window->Height() > window->Width(), c.vertical) << c.align << " rebuilt across";
        EXPECT_EQ(f.transport->DockingStyle(), c.style) << c.align;
    }
    // Shown again, the toolbar keeps the site's style.
    f.site->SetAlign(dalLeft);
    f.transport->SetVisible(false);
    f.transport->SetVisible(true);
    window = Window(f.transport);
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(window->DockingStyle(), dsLeft);
    EXPECT_EQ(window->DockControl(), f.site);
    EXPECT_GT(window->Height(), window->Width());
}

TEST(PlacedDockSite, AnEmptySiteShrinksToNothingAndGrowsWithAToolbar) {
    SiteFixture f;
    ASSERT_GT(f.site->Height(), 0);
    f.transport->SetDockControl(nullptr);
    EXPECT_TRUE(PumpApplicationUntilIdle());
    EXPECT_EQ(f.site->Height(), 0);
    EXPECT_EQ(f.site->GetRowsSize(), 0);
    EXPECT_EQ(f.site->GetMinSize(), 0);
    EXPECT_EQ(Window(f.transport)->DockControl(), f.manager->Bars()->GetDockControl(dsTop));
    f.effects->SetDockControl(f.site);
    EXPECT_TRUE(PumpApplicationUntilIdle());
    EXPECT_EQ(f.site->Height(), Window(f.effects)->Height());
}

TEST(PlacedDockSite, APlacedSiteOfAnotherManagerIsRefused) {
    SiteFixture f;
    TObjectPtr<TForm> other{TCustomForm::Make<TForm>(nullptr)};
    auto* otherManager = new TdxBarManager(other.get());
    auto* otherSite = new TdxBarDockControl(other.get());
    otherSite->SetParent(other.get());
    otherSite->SetBarManager(otherManager);
    f.transport->SetDockControl(otherSite);
    EXPECT_EQ(f.transport->DockControl(), f.site);
    f.transport->SetDockedDockControl(nullptr);
    f.transport->SetDockedDockControl(otherSite);
    EXPECT_EQ(f.transport->DockedDockControl(), nullptr);
    f.transport->SetDockedDockControl(f.site);
    EXPECT_EQ(f.transport->DockedDockControl(), f.site);
}

// A site placed in the designer (made by an owner being designed) takes the
// manager of the form it is placed on, or its owner when that is a manager;
// at run time it has none until one is set.
TEST(PlacedDockSite, ASitePlacedInTheDesignerTakesItsOwnersManager) {
    TObjectPtr<TForm> form{TCustomForm::Make<TForm>(nullptr)};
    TObjectPtr<TForm> bare{TCustomForm::Make<TForm>(nullptr)};
    auto* manager = new TdxBarManager(form.get());
    const struct {
        const char* what;
        TComponent* owner;
        bool designing;
        TdxBarManager* expected;
    } cases[] = {
        {"a form at run time", form.get(), false, nullptr},
        {"a form being designed: its manager", form.get(), true, manager},
        {"a manager being designed: itself", manager, true, manager},
        {"a form without a manager being designed", bare.get(), true, nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        if (c.designing) c.owner->SetComponentState(csDesigning);
        auto* site = new TdxBarDockControl(c.owner);
        c.owner->ClearComponentState(csDesigning);
        EXPECT_EQ(site->BarManager(), c.expected);
        TObject::Free(site);
    }
}

TEST(PlacedDockSite, ASiteInsideAToolbarsWindowNeverTakesThatToolbar) {
    SiteFixture f;
    TdxBarControl* window = Window(f.effects);
    ASSERT_NE(window, nullptr);
    auto* inner = new TdxBarDockControl(nullptr);
    inner->SetBarManager(f.manager);
    inner->SetParentWindow(window->Handle());
    inner->HandleNeeded();
    EXPECT_FALSE(inner->CanDocking(f.effects)) << "the site lies in the effects toolbar's window";
    EXPECT_TRUE(inner->CanDocking(f.transport));
    EXPECT_TRUE(f.site->CanDocking(f.effects));
    inner->SetAllowDocking(false);
    EXPECT_FALSE(inner->CanDocking(f.transport));
    TObject::Free(inner);
}

// ---------------------------------------------------------------------------
// Colour and border
// ---------------------------------------------------------------------------

TEST(PlacedDockSite, AColourSetAtRunTimeIsKeptUntilUseOwnColorIsCleared) {
    SiteFixture f;
    f.manager->SetDockColor(clRed);
    EXPECT_EQ(f.site->Color(), clRed) << "the manager's dock colour";
    EXPECT_FALSE(f.site->UseOwnColor());
    f.site->SetColor(clBlue);
    EXPECT_TRUE(f.site->UseOwnColor());
    f.manager->SetDockColor(clLime);
    EXPECT_EQ(f.site->Color(), clBlue) << "its own colour stays";
    f.site->SetUseOwnColor(false);
    EXPECT_EQ(f.site->Color(), clLime) << "the manager's dock colour again";
    f.manager->SetAutoDockColor(true);
    EXPECT_TRUE(f.site->ParentColor());
    EXPECT_FALSE(f.site->UseOwnColor());
    f.site->SetParentColor(false);
    EXPECT_TRUE(f.site->UseOwnColor()) << "ParentColor set at run time is the site's own choice too";
}

TEST(PlacedDockSite, TheSunkenBorderIsTheManagersUnlessTheSiteHasItsOwn) {
    SiteFixture f;
    const auto inset = [&f] { return f.site->Width() - f.site->ClientWidth(); };
    EXPECT_FALSE(f.site->SunkenBorder());
    EXPECT_EQ(inset(), 0);
    f.site->SetSunkenBorder(true);
    EXPECT_TRUE(f.site->UseOwnSunkenBorder());
    EXPECT_EQ(inset(), 2) << "the frame is recalculated";
    f.manager->SetSunkenBorder(false);
    EXPECT_TRUE(f.site->SunkenBorder()) << "its own setting stays";
    f.site->SetUseOwnSunkenBorder(false);
    EXPECT_FALSE(f.site->SunkenBorder());
    EXPECT_EQ(inset(), 0);
    f.manager->SetSunkenBorder(true);
    EXPECT_EQ(inset(), 2) << "the manager's setting again";
    f.site->SetUseOwnSunkenBorder(true);
    f.manager->SetSunkenBorder(false);
    EXPECT_TRUE(f.site->SunkenBorder()) << "taking its own keeps the look it had";
}

// ---------------------------------------------------------------------------
// The layout store
// ---------------------------------------------------------------------------

TEST(PlacedDockSitePaths, APathNamesTheSiteFromTheManagersOwnerOrFromItsForm) {
    SiteFixture f;
    f.target->SetName(L"Target");
    auto* holder = new TComponent(f.form.get());
    holder->SetName(L"Holder");
    auto* inner = new TdxBarDockControl(holder);
    inner->SetName(L"Inner");
    inner->SetParent(f.form.get());
    inner->SetBarManager(f.manager);
    auto* unnamed = new TdxBarDockControl(f.form.get());
    unnamed->SetBarManager(f.manager);

    struct Written {
        TdxBarDockControl* site;
        std::wstring path;
    };
    const Written written[] = {{f.site, L"PlacedSite"}, {inner, L"MainForm.Holder.Inner"}, {unnamed, L""}, {nullptr, L""}};
    for (const Written& w : written) EXPECT_EQ(f.manager->GetDockControlPath(w.site), w.path) << w.path;

    struct Read {
        std::wstring path;
        TdxBarDockControl* site;
    };
    const Read read[] = {
        {L"PlacedSite", f.site},     {L"placedsite", f.site},           {L"MainForm.PlacedSite", f.site},
        {L"MainForm.Holder.Inner", inner}, {L"Holder.Inner", nullptr},    {L"", nullptr},
        {L"Missing", nullptr},       {L"Target", nullptr},              {L"Other.PlacedSite", nullptr},
        {L"MainForm.Holder.Missing", nullptr},
    };
    for (const Read& r : read) EXPECT_EQ(f.manager->FindDockControl(r.path), r.site) << r.path;
}

TEST(PlacedDockSitePaths, TheStoredLayoutPutsABarOnTheSiteItNamesAndTakesItOffWhenItNamesNone) {
    SiteFixture f;
    TMemIniFile ini(L"");
    f.transport->SetDockedDockControl(f.site);
    f.transport->WriteToIni(&ini, L"Layout", 0, false);
    f.effects->WriteToIni(&ini, L"Layout", 1, false);
    EXPECT_EQ(ini.ReadString(L"LayoutBar0", L"DockControl", L"-"), L"PlacedSite");
    EXPECT_EQ(ini.ReadString(L"LayoutBar0", L"DockedDockControl", L"-"), L"PlacedSite");
    EXPECT_FALSE(ini.ValueExists(L"LayoutBar1", L"DockControl")) << "a bar on a standard site stores no path";
    EXPECT_FALSE(ini.ValueExists(L"LayoutBar1", L"DockedDockControl"));

    // The effects toolbar reads the transport toolbar's place.
    f.effects->ReadFromIni(&ini, L"Layout", 0, false, true);
    EXPECT_EQ(f.effects->DockControl(), f.site);
    EXPECT_EQ(f.effects->DockedDockControl(), f.site);
    ASSERT_NE(Window(f.effects), nullptr);
    EXPECT_EQ(Window(f.effects)->DockControl(), f.site);

    // A path that names no site takes the bar off its placed site.
    ini.WriteString(L"LayoutBar0", L"DockControl", L"Nowhere");
    ini.WriteString(L"LayoutBar0", L"DockedDockControl", L"Nowhere");
    f.transport->ReadFromIni(&ini, L"Layout", 0, false, true);
    EXPECT_EQ(f.transport->DockControl(), nullptr);
    EXPECT_EQ(f.transport->DockedDockControl(), nullptr);
    ASSERT_NE(Window(f.transport), nullptr);
    EXPECT_EQ(Window(f.transport)->DockControl(), f.manager->Bars()->GetDockControl(dsTop));
}

// ---------------------------------------------------------------------------
// A new window
// ---------------------------------------------------------------------------

TEST(PlacedDockSite, RecreatingItsWindowShowsItsToolbarsAgain) {
    SiteFixture f;
    f.effects->SetDockControl(f.site);
    ASSERT_NE(Window(f.effects), nullptr);
    f.site->RecreateWnd();
    // The bars stay shown once the destroyed windows have been dealt with.
    EXPECT_TRUE(PumpApplicationUntilIdle());
    for (TdxBar* bar : {f.transport, f.effects}) {
        EXPECT_TRUE(bar->Visible());
        TdxBarControl* window = Window(bar);
        ASSERT_NE(window, nullptr);
        ASSERT_TRUE(window->HandleAllocated());
        EXPECT_EQ(GetParent(window->Handle()), f.site->Handle());
        EXPECT_TRUE(IsWindowVisible(window->Handle()));
        EXPECT_EQ(window->DockControl(), f.site);
    }
    EXPECT_FALSE(f.manager->IsRestoringBars()) << "nothing waits any more";
    EXPECT_TRUE(Window(f.large) && IsWindowVisible(Window(f.large)->Handle())) << "the standard site's bars stay";
}

}  // namespace docksite_test
