// The control container on the toolbar and in the File menu of a shown form
// (containerfixture.h), hosting a track bar; and the registration of the
// three item classes of this program's items.
#include "containerfixture.h"

#include <gtest/gtest.h>

#include "../support/barsextenvironment.h"
#include "../support/handlescheck.h"
#include "../support/storedform.h"

#include "platform/controls/comctrls.h"
#include "platform/rtl/scopeguard.h"
#include "ui/bars/manager/model/dxBarDesignController.h"
#include "ui/bars/manager/windows/dxBarQuickCustomization.h"
#include "ui/barsext/items/dxBarControlContainer.h"
#include "ui/barsext/items/dxBarExtCombos.h"
#include "ui/barsext/items/dxBarExtItems.h"
#include "ui/barsext/items/dxBarInPlaceSubItem.h"
#include "ui/barsext/items/dxBarSpinEdit.h"
#include "ui/barsext/items/dxBarStaticItems.h"
#include "ui/foundation/core/dxCore.h"
#include "ui/foundation/graphics/dxGDIObjects.h"
#include "ui/foundation/messages/cxWindowProcs.h"
#include "ui/bars/manager/windows/dxBarDockControl.h"

#include <algorithm>
#include <string>

// Tests of a bar item that hosts an ordinary control. Most cases build a shown form, give the
// container a track bar, add the item to the toolbar or File menu, and pump messages until the
// item's place form sits in that bar's window. They then read geometry, parents, hook counts,
// counts of controls made, or rendered pixels. The stored-control cases use a bare form with a bar
// manager instead, and write and read the item through streaming. The last test stops and restarts
// the item registration, which all tests share. This constant exists for its initializer, which
// adds the test environment before main runs.
static const bool barsExtStarted = testsupport::AddBarsExtEnvironment();

namespace {

using containertest::LinkOf;
using containertest::TContainerForm;

// The form with a container item "Holder" hosting the track bar "Slider"
// (80 x 26), not yet on any bar.
struct THolderForm : TContainerForm {
    // The form owns the track bar but is not made its parent, so a test can tell from Parent()
    // whether the container has moved it.
    THolderForm() {
        track = new TTrackBar(form.get());
        track->SetName(L"Slider");
        track->SetBounds(0, 0, 80, 26);
        holder = New<TdxBarControlContainerItem>(L"Holder");
        holder->SetName(L"Holder");
    }
    // Link controls may be made only as messages are handled, so this waits up to three seconds.
    // The outcome of the wait is ignored: the result is null when no control came or it is of
    // another class, and callers must check it.
    TdxBarControlContainerControl* OnBar(TdxBarItemLink* link) {
        testsupport::PumpUntil([&] { return link->Control() != nullptr; }, 3000);
        return dynamic_cast<TdxBarControlContainerControl*>(link->Control());
    }
    // Paints happen as the windows get round to them.
    bool PlacedOn(TCustomdxBarControl* window) {
        // Both halves are needed. The first says the track bar is inside the place form, the
        // second says which bar's window holds that form, which matters when the item has links on
        // both the toolbar and a menu.
        return testsupport::PumpUntil(
            [&] { return track->Parent() == holder->Place() && holder->Place()->ParentWindow() == window->Handle(); },
            3000);
    }
    TTrackBar* track = nullptr;
    TdxBarControlContainerItem* holder = nullptr;
};

// ---------------------------------------------------------------------------
// Placing
// ---------------------------------------------------------------------------

TEST(ControlContainer, TheFirstPaintOnAToolbarPutsTheControlIntoThePlaceFormOverTheLink) {
    THolderForm f;
    f.holder->SetControl(f.track);
    EXPECT_EQ(nullptr, f.track->Parent()) << "assigning the control does not move it";
    TdxBarItemLink* link = f.AddToToolbar(f.holder);
    ASSERT_TRUE(f.PlacedOn(f.Toolbar()));
    TdxBarControlContainerControl* control = f.OnBar(link);
    ASSERT_NE(nullptr, control);
    EXPECT_TRUE(control->PlacedControl());
    EXPECT_FALSE(control->InPlaceControl());
    EXPECT_TRUE(control->IsPlacedOnThisBar());
    const TRect r = control->GetItemRect();
    // The link takes its size from the hosted control, 80 x 26 as set in the fixture.
    EXPECT_EQ(80, r.right - r.left);
    EXPECT_EQ(26, r.bottom - r.top);
    EXPECT_TRUE(testsupport::SameRect(r, f.holder->Place()->BoundsRect()));
    // The place form covers the link's rectangle and the track bar fills the form's client area,
    // so the three rectangles must agree in size.
    EXPECT_TRUE(testsupport::SameRect(f.holder->Place()->ClientRect(), f.track->BoundsRect()));
    EXPECT_TRUE(f.holder->IsPlaceVisible());
    EXPECT_EQ(f.Toolbar()->Handle(), GetParent(f.holder->Place()->Handle()));
    EXPECT_TRUE(IsWindowVisible(f.track->Handle()));
    EXPECT_EQ(f.track, control->GetHostedControl());
    // The mask keeps three style bits. Equality with WS_CHILD alone means the form is a child
    // window and has neither a full caption nor a sizing frame.
    EXPECT_EQ(WS_CHILD, GetWindowLongW(f.holder->Place()->Handle(), GWL_STYLE) & (WS_CHILD | WS_CAPTION | WS_THICKFRAME));
    // A click on the link runs nothing.
    int clicks = 0;
    f.holder->SetOnClick([&clicks](TObject*) { ++clicks; });
    EXPECT_FALSE(control->CanClick());
    EXPECT_FALSE(control->CanSelect());
    // Click is called directly, without asking CanClick, so the count shows that the call itself
    // leaves the handler alone.
    control->Click(true, 0);
    EXPECT_EQ(0, clicks);
}

TEST(ControlContainer, InAMenuTheControlIsPlacedAsTheMenuOpensAndHiddenAsItCloses) {
    THolderForm f;
    f.holder->SetControl(f.track);
    f.file->ItemLinks()->AddItem(f.holder)->SetIndex(1);
    TdxBarSubMenuControl* menu = f.OpenMenu();
    ASSERT_NE(nullptr, menu);
    ASSERT_TRUE(f.PlacedOn(menu));
    TdxBarControlContainerControl* control = f.OnBar(LinkOf(f.file->ItemLinks(), f.holder));
    ASSERT_NE(nullptr, control);
    const TRect r = control->GetItemRect();
    EXPECT_TRUE(testsupport::SameRect(r, f.holder->Place()->BoundsRect()));
    EXPECT_TRUE(f.holder->IsPlaceVisible());
    // The menu row is as wide as the menu: the control was sized to it while
    // it was being placed, which laid no bar out again.
    EXPECT_EQ(r.right - r.left, f.track->Width());
    // Wider than the 80 pixels it started with, so the equality above comes from stretching and
    // not from a menu that happened to fit.
    EXPECT_GT(f.track->Width(), 80);
    EXPECT_EQ(1, f.menuProbe->ControlsMade);
    f.CloseMenu();
    EXPECT_FALSE(f.holder->IsPlaceVisible());
    // The place form is also detached, so it does not stay a child of the closed menu's window.
    EXPECT_EQ(nullptr, f.holder->Place()->ParentWindow());
}

// In a menu taller than the screen, the place of the hosted control hides
// while its row is scrolled out of sight and shows again when it comes back.
TEST(ControlContainer, InAScrolledMenuThePlaceHidesWhileItsRowIsOutOfSight) {
    THolderForm f;
    f.holder->SetControl(f.track);
    f.manager->BeginUpdate();
    // One entry for every ten pixels of screen height: 1080 pixels give 108 entries. The menu
    // overflows as long as a row is higher than ten pixels, which HasRowsBelow confirms below.
    const int rows = GetSystemMetrics(SM_CYSCREEN) / 10;
    for (int i = 0; i < rows; ++i) f.file->ItemLinks()->AddItem(f.New<TdxBarButton>(L"Entry"));
    f.manager->EndUpdate();
    // Index 1 is near the top, so the row is in sight when the menu opens and goes out of sight
    // after a short scroll.
    f.file->ItemLinks()->AddItem(f.holder)->SetIndex(1);
    TdxBarSubMenuControl* menu = f.OpenMenu();
    ASSERT_NE(nullptr, menu);
    ASSERT_TRUE(menu->HasRowsBelow()) << "taller than the screen";
    ASSERT_TRUE(f.holder->IsPlaceVisible());
    // The place form's visibility follows the painting of its row. RDW_UPDATENOW has the menu
    // painted before RedrawWindow returns, and the pump then handles whatever that painting
    // posted.
    const auto paint = [&] {
        RedrawWindow(menu->Handle(), nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
        EXPECT_TRUE(testsupport::PumpUntilIdle());
    };
    // Four rows down puts the row at index 1 above the first shown row. Scrolling by -4 later
    // restores the starting position.
    menu->ScrollBy(4);
    paint();
    EXPECT_FALSE(f.holder->IsPlaceVisible()) << "its row is above the shown rows";
    menu->ScrollBy(-4);
    paint();
    EXPECT_TRUE(f.holder->IsPlaceVisible()) << "its row shows again";
    f.CloseMenu();
}

TEST(ControlContainer, AControlHostedByAnotherContainerOfTheManagerIsRefused) {
    THolderForm f;
    f.holder->SetControl(f.track);
    auto* other = f.New<TdxBarControlContainerItem>(L"Other");
    auto* own = new TTrackBar(f.form.get());
    // The second container hosts a control of its own first, so the checks after the exception can
    // tell a refused assignment from one that had already dropped the old control.
    other->SetControl(own);
    try {
        other->SetControl(f.track);
        ADD_FAILURE() << "no exception";
    } catch (const EdxException& e) {
        EXPECT_EQ(std::wstring(L"You cannot assign the same control to more than one TdxBarControlContainerItem"),
                  e.Message());
    }
    EXPECT_EQ(own, other->Control());
    EXPECT_EQ(f.track, f.holder->Control());
    // The same control again is no change.
    f.holder->SetControl(f.track);
    EXPECT_EQ(f.track, f.holder->Control());
}

// ---------------------------------------------------------------------------
// Sizes and the control's messages
// ---------------------------------------------------------------------------

TEST(ControlContainer, ResizingTheControlLaysTheToolbarOutAgainOnlyWhenItsSizeChanged) {
    THolderForm f;
    f.holder->SetControl(f.track);
    TdxBarItemLink* link = f.AddToToolbar(f.holder);
    ASSERT_TRUE(f.PlacedOn(f.Toolbar()));
    // Building the toolbar has already counted some controls. Starting again from zero leaves only
    // those made because of the resize.
    f.barProbe->ControlsMade = 0;
    f.track->SetBounds(f.track->Left(), f.track->Top(), 120, 26);
    // Checked before Settle, so the toolbar makes its control again within the SetBounds call and
    // not in some later message.
    EXPECT_EQ(1, f.barProbe->ControlsMade);
    f.Settle();
    TdxBarControlContainerControl* control = f.OnBar(link);
    ASSERT_NE(nullptr, control);
    EXPECT_EQ(120, control->GetItemRect().right - control->GetItemRect().left);
    // The item keeps the size it last laid out for. With 120 x 26 recorded here, the two repeats
    // below bring no difference and must make no control.
    EXPECT_EQ(120, f.holder->PrevControlSize().cx);

    // A size message that leaves the size as it is.
    f.barProbe->ControlsMade = 0;
    // MAKELPARAM packs the width into the low word and the height into the high word, as WM_SIZE
    // expects. The message is sent by hand because an unchanged SetBounds need not produce one.
    SendMessageW(f.track->Handle(), WM_SIZE, SIZE_RESTORED, MAKELPARAM(120, 26));
    f.track->SetBounds(f.track->Left(), f.track->Top(), 120, 26);
    EXPECT_EQ(0, f.barProbe->ControlsMade);
}

TEST(ControlContainer, ASizeChangeWhileTheControlRecreatesItsWindowLaysNothingOut) {
    THolderForm f;
    // An older hook of the control: it resizes the control in the middle of
    // the recreation, after the item's hook saw the recreation begin.
    bool resizeInside = false;
    // Declared apart from its assignment because the lambda captures the variable by reference and
    // needs it to pass messages on.
    TcxWindowProcLinkedObject* hook = nullptr;
    hook = cxWindowProcController()->AddControlWindowProc(f.track, [&](TMessage& message) {
        // The flag limits the resize to the recreation the test asks for. Any recreation while the
        // control is being placed passes through unchanged.
        if (message.Msg == CM_RECREATEWND && resizeInside) f.track->SetBounds(0, 0, 100, 26);
        // Every message is handed on. Without this call the rest of the chain, down to the
        // control's own handling, would not see it.
        hook->CallPrevWindowProc(message);
    });
    // Declared after the form, so it runs before the form and its track bar are destroyed, also
    // when an assertion leaves the test early.
    const TScopeGuard unhook([&hook] { cxWindowProcController()->RemoveWindowProc(hook); });
    // The order matters: the control is assigned after the test's hook was added, so the item's
    // hook is the newer one and sees CM_RECREATEWND before the resize happens.
    f.holder->SetControl(f.track);
    f.AddToToolbar(f.holder);
    ASSERT_TRUE(f.PlacedOn(f.Toolbar()));
    f.barProbe->ControlsMade = 0;
    resizeInside = true;
    f.track->RecreateWnd();
    resizeInside = false;
    EXPECT_EQ(100, f.track->Width());
    EXPECT_FALSE(f.holder->IsControlRecreating());
    EXPECT_EQ(0, f.barProbe->ControlsMade);
    // The track bar is now 100 wide, yet the item still records 80: the change made during the
    // recreation was not taken as a new size.
    EXPECT_EQ(80, f.holder->PrevControlSize().cx);
}

// ---------------------------------------------------------------------------
// Placeholders
// ---------------------------------------------------------------------------

// Counts the pixels of r in the DIB that are c exactly.
int CountColour(const testsupport::TDib& dib, const TRect& r, COLORREF c) {
    int count = 0;
    // Right and bottom are exclusive, as in any TRect, so an empty rectangle counts 0.
    for (int y = r.top; y < r.bottom; ++y)
        for (int x = r.left; x < r.right; ++x)
            if (testsupport::Is(dib.At(x, y), c)) ++count;
    return count;
}

TEST(ControlContainer, WithoutAControlTheLinkShowsAHatchedPlaceholderSizedFromTheName) {
    THolderForm f;
    TdxBarItemLink* link = f.AddToToolbar(f.holder);
    TdxBarControlContainerControl* control = f.OnBar(link);
    ASSERT_NE(nullptr, control);
    const TRect r = control->GetItemRect();
    // With no control to give a size, the width is that of the name's text plus the font's size as
    // room around it.
    EXPECT_EQ(control->GetTextWidth(L"Holder") + f.Toolbar()->GetCanvas()->GetFont()->Size(), r.right - r.left);
    auto dib = TContainerForm::Render(f.Toolbar());
    const COLORREF shadow = GetSysColor(COLOR_BTNSHADOW);
    // The frame.
    for (const TPoint p : {TPoint{r.left, r.top}, TPoint{r.right - 1, r.top}, TPoint{r.left, r.bottom - 1},
                           TPoint{r.right - 1, r.bottom - 1}, TPoint{(r.left + r.right) / 2, r.top}})
        EXPECT_TRUE(testsupport::Is(dib->At(p.x, p.y), shadow)) << p.x << ", " << p.y;
    // The hatch: along a backward diagonal the shadow colour repeats every
    // eight pixels on the bar's background.
    LOGBRUSH background{};
    // The background colour is read from the bar's own brush, so the pixel counts do not depend on
    // the system's colour scheme.
    ASSERT_TRUE(QueryLogBrush(f.Toolbar()->GetBackgroundBrush(), background));
    // One pixel is taken off each side because the frame has the same colour as the hatch and
    // would be counted with it.
    const TRect inside{r.left + 1, r.top + 1, r.right - 1, r.bottom - 1};
    const int hatch = CountColour(*dib, inside, shadow);
    const int ground = CountColour(*dib, inside, ColorToRGB(static_cast<TColor>(background.lbColor)));
    const int area = (inside.right - inside.left) * (inside.bottom - inside.top);
    // One diagonal in eight gives about area / 8 hatch pixels, and half of that is required
    // because the text covers some. For an inside of 80 x 24, the area is 1920: about 240 hatch
    // pixels are expected, more than 120 required, and more than 960 of background.
    EXPECT_GT(hatch, area / 16);
    EXPECT_GT(ground, area / 2);

    // The name is the placeholder's text: a new name lays the bar out again.
    f.barProbe->ControlsMade = 0;
    f.holder->SetName(L"AMuchLongerHolderName");
    EXPECT_EQ(1, f.barProbe->ControlsMade);
    f.Settle();
    // The control was made anew for the new name, so it is fetched through the link again and the
    // earlier pointer is not used.
    control = f.OnBar(link);
    EXPECT_EQ(control->GetTextWidth(L"AMuchLongerHolderName") + f.Toolbar()->GetCanvas()->GetFont()->Size(),
              control->GetItemRect().right - control->GetItemRect().left);
}

// The box around the pixels of r that are neither hatch nor background: the
// placeholder's text.
TRect TextBox(const testsupport::TDib& dib, const TRect& r, COLORREF hatch, COLORREF ground) {
    // Only exact matches are left out, so blended pixels at the edges of glyphs count as text.
    return testsupport::BoxWhere(dib, r, [&](testsupport::TRgb p) {
        return !testsupport::Is(p, hatch) && !testsupport::Is(p, ground);
    });
}

// On a toolbar docked at a side the link stands on end: the name runs down
// it, centred like the horizontal one.
TEST(ControlContainer, ThePlaceholdersTextFollowsTheToolbarsOrientation) {
    struct Case {
        TdxBarDockingStyle dock;
        bool vertical;
    };
    for (const Case c : {Case{dsTop, false}, Case{dsLeft, true}}) {
        SCOPED_TRACE(c.vertical ? "vertical" : "horizontal");
        // Each case has its own form, so nothing of the previous docking side carries over.
        THolderForm f;
        f.holder->SetName(L"HolderOfTheSlider");
        f.bar->SetDockingStyle(c.dock);
        TdxBarItemLink* link = f.AddToToolbar(f.holder);
        ASSERT_EQ(c.vertical, f.Toolbar()->IsTextRotated());
        TdxBarControlContainerControl* control = f.OnBar(link);
        ASSERT_NE(nullptr, control);
        const TRect r = control->GetItemRect();
        // The length formula is the same for both orientations. Only the side it applies to
        // changes: the height of a vertical link, the width of a horizontal one.
        const int length = control->GetTextWidth(L"HolderOfTheSlider") + f.Toolbar()->GetCanvas()->GetFont()->Size();
        EXPECT_EQ(length, c.vertical ? r.bottom - r.top : r.right - r.left);
        auto dib = TContainerForm::Render(f.Toolbar());
        LOGBRUSH background{};
        ASSERT_TRUE(QueryLogBrush(f.Toolbar()->GetBackgroundBrush(), background));
        const TRect inside{r.left + 1, r.top + 1, r.right - 1, r.bottom - 1};
        const TRect text = TextBox(*dib, inside, GetSysColor(COLOR_BTNSHADOW),
                                   ColorToRGB(static_cast<TColor>(background.lbColor)));
        ASSERT_LT(text.left, text.right) << "no text drawn";
        const int along = c.vertical ? text.bottom - text.top : text.right - text.left;
        const int across = c.vertical ? text.right - text.left : text.bottom - text.top;
        // Unrotated text in a vertical link would swap the two measures and fail here, even if it
        // were centred.
        EXPECT_GT(along, 3 * across) << "the text runs along the link";
        EXPECT_GT(along, length / 2);
        // Centred both ways (within the glyphs' own uneven margins).
        EXPECT_NEAR((r.left + r.right) / 2, (text.left + text.right) / 2, 3);
        EXPECT_NEAR((r.top + r.bottom) / 2, (text.top + text.bottom) / 2, 3);
    }
}

TEST(ControlContainer, WhileDesigningALinkWithAControlShowsThePlaceInTheControlsSize) {
    THolderForm f;
    // The design state is set before the control is assigned and the link added, so the link's
    // control is never made in the running state.
    f.manager->SetComponentState(csDesigning);
    const TScopeGuard design([&f] { f.manager->ClearComponentState(csDesigning); });
    f.holder->SetControl(f.track);
    TdxBarItemLink* link = f.AddToToolbar(f.holder);
    TdxBarControlContainerControl* control = f.OnBar(link);
    ASSERT_NE(nullptr, control);
    f.Settle();
    const TRect r = control->GetItemRect();
    // The size comes from the assigned control although it is not shown, unlike the container
    // without a control, which is sized from its name.
    EXPECT_EQ(80, r.right - r.left);
    EXPECT_EQ(26, r.bottom - r.top);
    EXPECT_EQ(nullptr, f.track->Parent()) << "the control is not moved";
    EXPECT_FALSE(control->CanPlaceControl());
    EXPECT_TRUE(control->CanSelect());
    auto dib = TContainerForm::Render(f.Toolbar());
    EXPECT_TRUE(testsupport::Is(dib->At(r.left, r.top), GetSysColor(COLOR_BTNSHADOW)));
    // The text is drawn in the painter's text colour over the hatch: some
    // pixels of the rectangle are neither hatch nor background.
    const COLORREF shadow = GetSysColor(COLOR_BTNSHADOW);
    LOGBRUSH background{};
    ASSERT_TRUE(QueryLogBrush(f.Toolbar()->GetBackgroundBrush(), background));
    const TRect inside{r.left + 1, r.top + 1, r.right - 1, r.bottom - 1};
    const int area = (inside.right - inside.left) * (inside.bottom - inside.top);
    // What is neither hatch nor background must be text. With a link of 80 x 26 the inside is 78 x
    // 24, so 1872 pixels are shared out among the three.
    const int other = area - CountColour(*dib, inside, shadow) -
                      CountColour(*dib, inside, ColorToRGB(static_cast<TColor>(background.lbColor)));
    EXPECT_GT(other, 20);
}

// ---------------------------------------------------------------------------
// The quick-customization popup
// ---------------------------------------------------------------------------

TEST(ControlContainer, InTheQuickCustomizationPopupTheItemIsAnOrdinaryClickableEntry) {
    THolderForm f;
    // Declared after the form, so the popup is closed while the form still exists, even when an
    // assertion ends the test early. There may be no controller or popup by then, hence both
    // checks.
    const TScopeGuard closePopup([] {
        if (TdxBarDesignController* controller = dxBarExistingDesignController())
            if (controller->QuickPopup) controller->QuickPopup->HidePopup();
    });
    f.holder->SetControl(f.track);
    f.holder->SetCaption(L"Volume");
    TdxBarItemLink* link = f.AddToToolbar(f.holder);
    for (const wchar_t* caption : {L"One", L"Two", L"Three", L"Four"}) f.AddToToolbar(f.New<TdxBarButton>(caption));
    // Narrowed until the container no longer fits.
    const auto hidden = [link] { return link->GetVisibleIndex() == -1 || IsRectEmpty(&link->ItemRect()); };
    // Tries widths from 700 down to 80 in steps of 20 and stops as soon as the link is hidden. The
    // assertion after the loop catches the case where no width was narrow enough.
    for (int width = 700; width > 60 && !hidden(); width -= 20) {
        f.form->SetClientWidth(width);
        // The dock is laid out and the messages handled before the loop looks at the link again,
        // since its index and rectangle are only then up to date.
        f.manager->Bars()->GetDockControl(dsTop)->UpdateDock();
        f.Settle();
    }
    ASSERT_TRUE(hidden());
    // This mark state brings up the quick-customization popup, as the assertion on QuickPopup
    // below requires.
    f.Toolbar()->SetMarkState(2);
    TdxBarDesignController* controller = dxBarExistingDesignController();
    ASSERT_TRUE(controller && controller->QuickPopup);
    TdxBarPopupControl* popup = controller->QuickPopup;
    // The popup has its own links. This one leads to the same item as the toolbar's link but has a
    // separate control.
    TdxBarItemLink* entry = LinkOf(popup->ItemLinks(), f.holder);
    ASSERT_NE(nullptr, entry);
    EXPECT_TRUE(testsupport::PumpUntilIdle());
    auto* control = dynamic_cast<TdxBarControlContainerControl*>(entry->Control());
    ASSERT_NE(nullptr, control);
    EXPECT_EQ(dxBarKindQuickPopup, popup->GetBarKind());
    EXPECT_TRUE(control->CanSelect());
    EXPECT_TRUE(f.holder->CanSelect(entry));
    EXPECT_TRUE(control->CanClick());
    EXPECT_FALSE(control->CanPlaceControl());
    EXPECT_NE(popup->Handle(), f.holder->Place()->ParentWindow()) << "the popup shows no control";
    // The width is worked out from the caption's height and the font's size, so the track bar's 80
    // pixels play no part.
    EXPECT_EQ(control->GetCaptionHeight() + popup->Font()->Size(), control->GetWidth());
    int clicks = 0;
    f.holder->SetOnClick([&clicks](TObject*) { ++clicks; });
    // The same call that runs nothing on a toolbar runs the handler once here.
    control->Click(true, 0);
    EXPECT_EQ(1, clicks);
}

// ---------------------------------------------------------------------------
// Lifetimes
// ---------------------------------------------------------------------------

TEST(ControlContainer, FreeingTheControlClearsItAndHidesThePlace) {
    THolderForm f;
    f.holder->SetControl(f.track);
    f.AddToToolbar(f.holder);
    ASSERT_TRUE(f.PlacedOn(f.Toolbar()));
    // Counted after placing, so the container's hook on the track bar is included and its removal
    // shows as one chain fewer.
    const int chains = cxWindowProcController()->ChainCount();
    TObject::Free(f.track);
    EXPECT_EQ(nullptr, f.holder->Control());
    EXPECT_FALSE(f.holder->IsPlaceVisible());
    EXPECT_EQ(chains - 1, cxWindowProcController()->ChainCount());
    // Handles the messages still waiting, so anything that would still reach for the freed control
    // does so within this test.
    f.Settle();
}

TEST(ControlContainer, DestroyingTheToolbarWindowLeavesAWindowedControlAliveWithoutParent) {
    THolderForm f;
    f.holder->SetControl(f.track);
    f.AddToToolbar(f.holder);
    ASSERT_TRUE(f.PlacedOn(f.Toolbar()));
    // Kept in advance, because Handle() returns another window after the recreation.
    const HWND oldWindow = f.Toolbar()->Handle();
    // The toolbar's window goes and comes back; the control is given back no
    // parent before the old window goes.
    f.Toolbar()->RecreateWnd();
    EXPECT_FALSE(IsWindow(oldWindow));
    // Windows destroys child windows together with their parent. The place form and track bar must
    // therefore be out of the toolbar's window before it goes, while the item still keeps its
    // control.
    EXPECT_EQ(nullptr, f.track->Parent());
    EXPECT_FALSE(f.holder->IsPlaceVisible());
    EXPECT_EQ(nullptr, f.holder->Place()->ParentWindow());
    EXPECT_EQ(f.track, f.holder->Control());
    EXPECT_EQ(L"Slider", f.track->Name());
}

TEST(ControlContainer, FreeingTheItemUnhooksTheControl) {
    THolderForm f;
    // Taken before SetControl, so the one chain more seen below is the item's hook.
    const int chains = cxWindowProcController()->ChainCount();
    f.holder->SetControl(f.track);
    f.AddToToolbar(f.holder);
    ASSERT_TRUE(f.PlacedOn(f.Toolbar()));
    EXPECT_EQ(chains + 1, cxWindowProcController()->ChainCount());
    TObject::Free(f.holder);
    EXPECT_EQ(chains, cxWindowProcController()->ChainCount());
    EXPECT_EQ(nullptr, f.track->Parent());
    // Messages to the control reach no freed hook.
    f.track->SetParent(f.form.get());
    f.track->SetBounds(0, 0, 140, 30);
    SendMessageW(f.track->Handle(), WM_SIZE, SIZE_RESTORED, MAKELPARAM(140, 30));
    EXPECT_EQ(140, f.track->Width());
}

// Fifty containers with their controls made, placed on the toolbar and in
// the File menu, and freed straight after the menu closed. The item's links
// used to go before the place form let go of the toolbar's control: the form
// then erased through that freed control, and each round left a brush.
TEST(ControlContainer, MakingPlacingAndFreeingFiftyContainersLeavesNoWindowOrHandle) {
    THolderForm f;
    f.file->ItemLinks()->AddItem(f.holder);
    const auto round = [&f] {
        auto* track = new TTrackBar(f.form.get());
        auto* holder = f.New<TdxBarControlContainerItem>(L"Round");
        holder->SetControl(track);
        f.bar->ItemLinks()->AddItem(holder);
        f.file->ItemLinks()->AddItem(holder);
        f.Toolbar()->Rebuild();
        f.Settle();
        // The same condition as PlacedOn, but for this round's own track bar and container. A null
        // window, such as a menu that did not open, gives false at once.
        const auto placedOn = [&](TCustomdxBarControl* window) {
            return window && testsupport::PumpUntil(
                                 [&] {
                                     return track->Parent() == holder->Place() &&
                                            holder->Place()->ParentWindow() == window->Handle();
                                 },
                                 3000);
        };
        bool placed = placedOn(f.Toolbar());
        // The call stands before the && so that the menu is opened even when placing on the
        // toolbar failed.
        placed = placedOn(f.OpenMenu()) && placed;
        f.CloseMenu();
        // The item goes first, while it still hosts the track bar and has links on both bars.
        // Freeing the track bar first would unhook it early and miss that path.
        TObject::Free(holder);
        TObject::Free(track);
        f.Settle();
        return placed;
    };
    EXPECT_TRUE(testsupport::RoundsLeaveNoWindowOrHandle(round, 50));
}

// ---------------------------------------------------------------------------
// The stored control
// ---------------------------------------------------------------------------

// A form whose stored form holds the components it owns other than its bar
// manager, in the order they were made.
class TStoredHolderForm : public TForm {
    AE_CLASS(TStoredHolderForm, TForm)
public:
    explicit TStoredHolderForm(TComponent* owner) : TForm(owner) {}
    // Streaming stores the components passed to proc. They are passed in index order, so the order
    // of creation decides whether the control or the item comes first in the stored form. The
    // manager is left out because TStoredHolder makes one for each form.
    void GetChildren(const TGetChildProc& proc, TComponent* root) override {
        for (int i = 0; i < ComponentCount(); ++i)
            if (!dynamic_cast<TdxBarManager*>(Components(i)) && Components(i)->Owner() == root) proc(Components(i));
    }
};

struct TStoredHolder {
    // The form member is declared last but initialized before this body runs. The form owns the
    // manager, so no pointer is kept.
    TStoredHolder() { new TdxBarManager(form.get()); }
    TdxBarControlContainerItem* AddHolder() {
        // The form owns the item, and the name is what FindComponent looks for after reading.
        auto* item = new TdxBarControlContainerItem(form.get());
        item->SetName(L"Holder");
        return item;
    }
    TTrackBar* AddSlider() {
        auto* track = new TTrackBar(form.get());
        track->SetName(L"Slider");
        return track;
    }
    TObjectPtr<TStoredHolderForm> form{TCustomForm::Make<TStoredHolderForm>(nullptr)};
};

TEST(ControlContainer, TheStoredControlIsFoundWhereverItStandsInTheStoredForm) {
    // The reader creates components from their stored class names, so both classes must be
    // registered before a whole form is read.
    RegisterClasses({TdxBarControlContainerItem::StaticClass(), TTrackBar::StaticClass()});
    enum TStored { ControlAfterItem, ControlFirst, ItemAlone };
    for (const TStored stored : {ControlAfterItem, ControlFirst, ItemAlone}) {
        SCOPED_TRACE(stored == ControlAfterItem ? "control after the item"
                     : stored == ControlFirst   ? "control first"
                                                : "the item alone");
        std::string bytes;
        {
            // The source lives only in this block. It is gone before the target reads, so the
            // control found there cannot be the source's.
            TStoredHolder source;
            // Only ControlFirst makes the slider before the item. The other two cases leave it
            // null here and add it after the item.
            TTrackBar* track = stored == ControlFirst ? source.AddSlider() : nullptr;
            TdxBarControlContainerItem* item = source.AddHolder();
            if (!track) track = source.AddSlider();
            item->SetControl(track);
            // For ItemAlone only the item is written, so the bytes refer to the slider by name
            // without containing it.
            bytes = testsupport::WriteStored(stored == ItemAlone ? static_cast<TComponent*>(item) : source.form.get());
        }
        TStoredHolder target;
        if (stored == ItemAlone) {
            // Nothing in these bytes would create the components, so both must already be on the
            // target form for the stored name to be found.
            target.AddHolder();
            target.AddSlider();
            testsupport::ReadStored(bytes, target.form->FindComponent(L"Holder"));
        } else {
            testsupport::ReadStored(bytes, target.form.get());
        }
        auto* item = dynamic_cast<TdxBarControlContainerItem*>(target.form->FindComponent(L"Holder"));
        auto* track = dynamic_cast<TTrackBar*>(target.form->FindComponent(L"Slider"));
        ASSERT_NE(nullptr, item);
        ASSERT_NE(nullptr, track);
        EXPECT_EQ(track, item->Control());
        EXPECT_FALSE(item->IsLoading());
        // Hosted for real: its end reaches the item.
        TObject::Free(track);
        EXPECT_EQ(nullptr, item->Control());
    }
}

TEST(ControlContainer, AStoredNameSetsOnlyAControlOfTheOwner) {
    struct Case {
        const wchar_t* name;  // nullptr: a stored nil
        bool hostsSlider;
    };
    // Slider names another control and replaces the present one. Other is already hosted, Holder
    // is a component but no control, and Nobody does not exist, so these three leave Other in
    // place. The stored nil clears the control.
    const Case cases[] = {{L"Slider", true}, {L"Other", false}, {L"Holder", false}, {L"Nobody", false},
                          {nullptr, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name ? c.name : L"nil");
        TStoredHolder f;
        TdxBarControlContainerItem* item = f.AddHolder();
        TTrackBar* slider = f.AddSlider();
        auto* other = new TTrackBar(f.form.get());
        other->SetName(L"Other");
        // A control is set beforehand so that a name without effect can be told from one that
        // clears the property.
        item->SetControl(other);
        ASSERT_TRUE(SetPublishedValue(item, L"Control", [&c](TWriter& w) {
            if (c.name)
                w.WriteIdent(c.name);
            else
                w.WriteValue(vaNil);
        }));
        // A name of no control leaves the control as it was.
        TControl* expected = c.hostsSlider ? static_cast<TControl*>(slider) : c.name ? other : nullptr;
        EXPECT_EQ(expected, item->Control());
    }
}

// ---------------------------------------------------------------------------
// Registration
// ---------------------------------------------------------------------------

TEST(ExtendedItems, TheThreeClassesAreRegisteredAtTheirPlacesUntilTheUnitsEnd) {
    struct Row {
        TClass item;
        TClass control;
    };
    // A null control class means the row is checked for its place in the list only.
    const Row rows[] = {
        {TdxBarImageCombo::StaticClass(), nullptr},
        {TdxBarToolbarsListItem::StaticClass(), TdxBarToolbarsListItemControl::StaticClass()},
        {TdxBarSpinEdit::StaticClass(), nullptr},
        {TdxBarControlContainerItem::StaticClass(), TdxBarControlContainerControl::StaticClass()},
        {TdxBarProgressItem::StaticClass(), nullptr},
        {TdxBarMRUListItem::StaticClass(), nullptr},
        {TdxBarInPlaceSubItem::StaticClass(), TdxBarInPlaceSubItemControl::StaticClass()},
    };
    TdxBarItemList* list = dxBarItemList();
    int previous = -1;
    for (const Row& row : rows) {
        SCOPED_TRACE(row.item->ClassName());
        const int index = list->IndexOf(row.item);
        // IndexOf gives -1 for a class that is not listed, so starting from -1 also proves the
        // first row is registered. Gaps are allowed: 5 followed by 7 passes, 5 followed by 4
        // fails.
        EXPECT_GT(index, previous) << "in the table's order";
        previous = index;
        if (!row.control) continue;
        EXPECT_EQ(row.control, list->FindControlClass(row.item));
        bool listed = false;
        for (int i = 0; i < list->VisibleItemCount(); ++i) listed = listed || list->VisibleItemClasses(i) == row.item;
        EXPECT_TRUE(listed);
    }
    // Ties the end of the registration table to the last row here, so a class added after it must
    // be added to this table too.
    EXPECT_EQ(rows[6].item, dxBarExtItemRegistrations().back().ItemClass());
    FinishBarExtItemsUnit();
    // The item list is shared by the whole test program, so the registrations are put back when
    // the test ends, whatever the checks below find.
    const TScopeGuard restart([] { StartBarExtItemsUnit(); });
    for (const Row& row : rows) EXPECT_EQ(-1, dxBarItemList()->IndexOf(row.item)) << row.item->ClassName();
}

}  // namespace

