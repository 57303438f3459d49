/*
 * Sets up and tears down the process-wide state that the bars share. Two tables drive the
 * repetitive parts: one pairs item classes with their controls for registration, the other pairs
 * cursor slots with resource names. A start count decides which calls of StartBarUnit and
 * FinishBarUnit do the work, and g_previousInitProc links the unit's hook to the start-up
 * procedure it was chained over.
 */
#include "ui/bars/dxBarUnit.h"

#include "platform/controls/forms.h"
#include "platform/graphics/gdiholders.h"
#include "platform/graphics/resources.h"
#include "ui/bars/access/dxBarNavigationController.h"
#include "ui/bars/core/dxBarItemRegistry.h"
#include "ui/bars/core/dxBarRoutines.h"
#include "ui/bars/manager/model/dxBarDesignController.h"
#include "ui/bars/manager/model/dxBarButtons.h"
#include "ui/bars/manager/model/dxBarEdits.h"
#include "ui/bars/manager/model/dxBarManager.h"
#include "ui/bars/manager/model/dxBarMerging.h"
#include "ui/bars/manager/model/dxBarSubItems.h"
#include "ui/bars/manager/windows/dxBarButtonControls.h"
#include "ui/bars/manager/windows/dxBarContainerItemControl.h"
#include "ui/bars/manager/windows/dxBarEditControls.h"
#include "ui/bars/manager/windows/dxBarLinkMenu.h"
#include "ui/bars/manager/windows/dxBarQuickCustomization.h"
#include "ui/bars/manager/windows/dxBarSubItemControl.h"
#include "ui/bars/manager/windows/dxBarSystemMenuItemControl.h"

#include <array>

namespace {

// How often the unit was started; it acts on the first start and on the end
// that balances it.
int g_barUnitStartCount = 0;
// The start-up procedure installed before the unit's hook.
TInitProcedure g_previousInitProc = nullptr;

struct TBarCursor {
    int Slot;
    const wchar_t* ResourceName;
};
// g_barCursors takes its size from this table and keeps the handle of entry i at index i, so a new
// cursor needs only a row here and a larger array count.
constexpr std::array<TBarCursor, 4> kBarCursors{{
    {crdxBarDrag, L"DXBARDRAGCURSOR"},
    {crdxBarDragCopy, L"DXBARDRAGCOPYCURSOR"},
    {crdxBarDragNoDrop, L"DXBARDRAGNODROPCURSOR"},
    {crdxBarEditSizing, L"DXBAREDITSIZINGCURSOR"},
}};
// Holds the cursor handles from LoadBarCursors until FreeBarCursors resets them; Screen's table is
// given their raw values.
std::array<TCursorHandle, kBarCursors.size()> g_barCursors;

void LoadBarCursors() {
    const HINSTANCE instance = MainInstance();
    for (std::size_t i = 0; i < kBarCursors.size(); ++i) {
        // A missing resource is skipped, not loaded, and its empty handle still goes into the slot
        // below.
        if (FindResourceW(instance, kBarCursors[i].ResourceName, RT_GROUP_CURSOR))
            g_barCursors[i] = LoadCursorResource(instance, kBarCursors[i].ResourceName);
        Screen->SetCursors(kBarCursors[i].Slot, g_barCursors[i].Get());
    }
}

void FreeBarCursors() {
    for (std::size_t i = 0; i < kBarCursors.size(); ++i) {
        // The slot is emptied before the handle is reset, so that Screen's table does not name a
        // cursor already let go.
        Screen->SetCursors(kBarCursors[i].Slot, nullptr);
        g_barCursors[i].Reset();
    }
}

void RegisterBarItemClasses() {
    // The table stores pointers to the StaticClass functions; they are called here, when the
    // classes are registered.
    for (const TdxBarItemRegistration& registration : dxBarUnitItemRegistrations())
        dxBarRegisterItem(registration.ItemClass(), registration.ControlClass(), registration.Listed);
}

}  // namespace

// Built on the first call and the same vector afterwards, so the reference stays valid for
// callers. Control classes may repeat: TdxBarListItem and TdxBarContainerItem share
// TdxBarContainerItemControl. An entry with Listed false is registered like the others, only with
// that flag passed on.
const std::vector<TdxBarItemRegistration>& dxBarUnitItemRegistrations() {
    static const std::vector<TdxBarItemRegistration> registrations{
        {&TdxBarButton::StaticClass, &TdxBarButtonControl::StaticClass, true},
        {&TdxBarLargeButton::StaticClass, &TdxBarLargeButtonControl::StaticClass, true},
        {&TdxBarEdit::StaticClass, &TdxBarEditControl::StaticClass, true},
        {&TCustomdxBarCombo::StaticClass, &TCustomdxBarComboControl::StaticClass, true},
        {&TdxBarCombo::StaticClass, &TdxBarComboControl::StaticClass, true},
        {&TdxBarSubItem::StaticClass, &TdxBarSubItemControl::StaticClass, true},
        {&TdxBarListItem::StaticClass, &TdxBarContainerItemControl::StaticClass, true},
        {&TdxBarContainerItem::StaticClass, &TdxBarContainerItemControl::StaticClass, true},
        {&TdxBarLabel::StaticClass, &TdxBarCustomStaticControl::StaticClass, false},
        {&TdxBarSeparator::StaticClass, &TdxBarSeparatorControl::StaticClass, true},
        {&TdxBarQuickCustExtButton::StaticClass, &TdxBarQuickCustExtButtonControl::StaticClass, false},
        {&TdxBarQuickCustItem::StaticClass, &TdxBarQuickCustItemControl::StaticClass, false},
        {&TdxBarQuickAccessItem::StaticClass, &TdxBarSubItemControl::StaticClass, false},
        {&TSystemMenuSubItem::StaticClass, &TSystemMenuSubItemControl::StaticClass, false},
    };
    return registrations;
}

void dxBarInitProcHook() {
    if (g_previousInitProc) g_previousInitProc();
    dxBarStopSound();
}

void StartBarUnit() {
    // The test sees the count before it is raised: the first start sees 0 and goes on, a second
    // sees 1 and returns, leaving 2. Two ends are then needed, the first going to 1 and returning,
    // the second reaching 0 and freeing.
    if (g_barUnitStartCount++ > 0) return;
    // Cleared again here because an earlier end leaves it set, and the unit may be started anew
    // after that.
    dxBarFinalizing = false;
    // A stored form names these classes; the reader makes them by name.
    RegisterClasses({TdxBar::StaticClass(), TdxBarGroup::StaticClass(), TdxBarScreenTip::StaticClass()});
    dxBarBindFadeEntry();
    dxBarCreateManagerList();
    dxBarReadScreenDepth();
    dxBarCreateHalftoneBrush();
    dxBarCreateControlList();
    dxBarCreateNavigationController();
    RegisterBarItemClasses();
    dxBarRegisterLinkMenuClasses();
    LoadBarCursors();
    // Remembered first: the hook runs at once when the application is
    // initialised already.
    g_previousInitProc = InitProc();
    ChainInitProc(dxBarInitProcHook);
}

void FinishBarUnit() {
    // Zero is tested before the decrement. Otherwise an unmatched end would leave -1, and the next
    // two starts, seeing -1 and 0, would both do the full set-up.
    if (g_barUnitStartCount == 0 || --g_barUnitStartCount > 0) return;
    dxBarFinalizing = true;
    dxBarFreeNavigationController();
    dxBarFreeControlList();
    dxBarFreeItemList();
    dxBarFreeDesignController();
    // The shared flat painter went already, with the style painters' unit
    // (UnregisterStyleBarPainters), which ends before this one.
    dxBarDeleteHalftoneBrush();
    // The managers' hint window and its timers, when a manager left them.
    dxBarFreeHintWindow();
    dxBarFreeManagerList();
    FreeBarCursors();
    // When another procedure has been installed over the hook, InitProc is left alone; putting the
    // older one back would drop the later one.
    if (InitProc() == dxBarInitProcHook) SetInitProc(g_previousInitProc);
    g_previousInitProc = nullptr;
    dxBarReleaseFadeEntry();
}
