// What the navigation bar's core tests share: the program's view IDs with
// the base painter registered under each (as the program will register its
// views), a painter whose view info counts what it is asked to do (and
// lays nothing out, not even group controls), one whose
// view gives two default styles other colours, the swap of one view's
// painter class for a test, and a form (made, never shown) that gives the
// bars their windows.
#pragma once

#include "ui/navbar/core/dxNavBarViewsFactory.h"
#include "ui/navbar/model/dxNavBar.h"
#include "ui/navbar/model/dxNavBarPainter.h"
#include "ui/navbar/model/dxNavBarViewInfo.h"

#include "platform/controls/forms.h"
#include "tests/support/navbarenvironment.h"

#include <gtest/gtest.h>

#include <array>

namespace navbartest {

// The view IDs the program registers.
inline constexpr std::array<int, 18> ProgramViewIDs{0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 16, 17, 18, 19};

// The base painter under every program view ID, in place of the views the
// view units registered, so that these tests see the plain base view.
inline void RegisterProgramViews() {
    for (int id : ProgramViewIDs) {
        UnregisterView(id);
        RegisterView(id, L"View" + std::to_wstring(id), TdxNavBarPainter::StaticClass());
    }
}

// The navigation bar's units started around the test program's tests
// (tests/support/navbarenvironment.h), and the program's views registered
// once they have started. A test program calls it once, at start-up:
//   static const bool started = navbartest::AddUnitsAndProgramViews();
class ProgramViewsEnvironment : public ::testing::Environment {
public:
    void SetUp() override { RegisterProgramViews(); }
};

inline bool AddUnitsAndProgramViews() {
    testsupport::AddNavBarEnvironment();
    ::testing::AddGlobalTestEnvironment(new ProgramViewsEnvironment);
    return true;
}

// What the counting views were asked, and what they answer.
struct TLayoutLog {
    int Painters = 0;       // counting painters made
    int Creates = 0;        // CreateInfo
    int Calculates = 0;     // Calculate (which first clears the rectangles)
    int ColorRefreshes = 0; // RefreshColors
    bool RecalculateOnResize = true;
    bool RecreateOnThemeChanged = false;
    bool CanCollapse = false;
    int CollapsedWidth = 0;
    int MinExpandedWidth = 0;

    // Forgets what was asked so far, keeping the answers.
    void ResetCounts() { Painters = Creates = Calculates = ColorRefreshes = 0; }
};
inline TLayoutLog g_layout;

class TCountingViewInfo : public TdxNavBarViewInfo {
    AE_CLASS(TCountingViewInfo, TdxNavBarViewInfo)
    AE_CONSTRUCTORS(TCountingViewInfo, TConstructorArgs<TdxNavBarPainter*>)
public:
    using TdxNavBarViewInfo::TdxNavBarViewInfo;

    void CreateInfo() override { ++g_layout.Creates; }
    // It lays nothing out, and leaves group controls where they are.
    void AdjustControls() override {}
    void ClearRects() override {
        ++g_layout.Calculates;
        TdxNavBarViewInfo::ClearRects();
    }
    void RefreshColors() override { ++g_layout.ColorRefreshes; }
    bool RecalculateOnResize() override { return g_layout.RecalculateOnResize; }
    bool CanCollapse() override { return g_layout.CanCollapse; }
    int GetCollapsedWidth() override { return g_layout.CollapsedWidth; }
    int GetMinExpandedWidth() override { return g_layout.MinExpandedWidth; }
};

class TCountingPainter : public TdxNavBarPainter {
    AE_CLASS(TCountingPainter, TdxNavBarPainter)
    AE_CONSTRUCTORS(TCountingPainter, TConstructorArgs<TdxCustomNavBar*>)
public:
    explicit TCountingPainter(TdxCustomNavBar* navBar) : TdxNavBarPainter(navBar) { ++g_layout.Painters; }

    TClass GetViewInfoClass() override { return TCountingViewInfo::StaticClass(); }
    bool NeedRecreateOnThemeChanged() override { return g_layout.RecreateOnThemeChanged; }
};

// A view whose background is teal and whose buttons are maroon (the other
// default styles as the base view gives them).
class TColouredViewInfo : public TdxNavBarViewInfo {
    AE_CLASS(TColouredViewInfo, TdxNavBarViewInfo)
    AE_CONSTRUCTORS(TColouredViewInfo, TConstructorArgs<TdxNavBarPainter*>)
public:
    using TdxNavBarViewInfo::TdxNavBarViewInfo;

    void AssignDefaultBackgroundStyle() override {
        TdxNavBarViewInfo::AssignDefaultBackgroundStyle();
        NavBar()->GetDefaultStyles()->Background()->SetBackColor(clTeal);
    }
    void AssignDefaultButtonStyle() override {
        TdxNavBarViewInfo::AssignDefaultButtonStyle();
        NavBar()->GetDefaultStyles()->Button()->SetBackColor(clMaroon);
    }
};

class TColouredPainter : public TdxNavBarPainter {
    AE_CLASS(TColouredPainter, TdxNavBarPainter)
    AE_CONSTRUCTORS(TColouredPainter, TConstructorArgs<TdxCustomNavBar*>)
public:
    using TdxNavBarPainter::TdxNavBarPainter;

    TClass GetViewInfoClass() override { return TColouredViewInfo::StaticClass(); }
};

// While it lives, view id is drawn by painterClass instead of the painter
// registered before (restored at its end); the layout log starts afresh
// with the default answers.
class TViewSwap {
public:
    TViewSwap(int id, TClass painterClass) : id_(id) {
        TdxNavBarViewsFactory* factory = dxNavBarViewsFactory();
        const int index = factory->IndexOfID(id);
        previous_ = index >= 0 ? factory->PainterClasses(index) : TdxNavBarPainter::StaticClass();
        previousName_ = index >= 0 ? factory->Names(index) : L"View" + std::to_wstring(id);
        UnregisterView(id);
        RegisterView(id, L"Swapped", painterClass);
        g_layout = TLayoutLog{};
    }
    ~TViewSwap() {
        UnregisterView(id_);
        RegisterView(id_, previousName_, previous_);
    }
    TViewSwap(const TViewSwap&) = delete;
    TViewSwap& operator=(const TViewSwap&) = delete;

private:
    int id_;
    TClass previous_;
    std::wstring previousName_;
};

// A form with a window that is never shown; the bars made on it are its
// children and get their windows on request (HandleNeeded).
class NavBarTest : public ::testing::Test {
protected:
    void SetUp() override {
        Application->Initialize();
        form = TCustomForm::Make<TForm>(nullptr);
        form->SetBounds(100, 100, 400, 400);
    }
    void TearDown() override { TObject::Free(form); }

    // A bar on the form; with window, its window made.
    TdxNavBar* MakeNavBar(bool window = true) {
        auto* navBar = new TdxNavBar(form);
        navBar->SetParent(form);
        if (window) navBar->HandleNeeded();
        return navBar;
    }

    TCustomForm* form = nullptr;
};

}  // namespace navbartest
