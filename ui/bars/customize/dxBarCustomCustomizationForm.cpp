/*
 * Runs the Customize dialog over a bar manager. A helper per list box replaces its window
 * procedure, fills it and turns clicks and keys into manager changes; hooked manager events
 * refresh the lists in return. Selection travels from a list through the manager to the designer,
 * at run time the dialog's own controller, and comes back through SelectionChanged, which skips
 * the list it started from. Construction has two steps: the constructor makes actions and menus,
 * then Setup attaches helpers and hooks. One dialog exists at a time, and a shared flag keeps
 * freeing it and leaving customizing from triggering each other.
 */
#include "ui/bars/customize/dxBarCustomCustomizationForm.h"

#include "platform/controls/actnlist.h"
#include "platform/graphics/gdiholders.h"
#include "platform/graphics/resources.h"
#include "platform/rtl/scopeguard.h"
#include "ui/bars/core/dxBarRoutines.h"
#include "ui/bars/core/dxBarStrs.h"
#include "ui/bars/customize/dxBarCustForm.h"
#include "ui/bars/customize/dxBarItemAddEditor.h"
#include "ui/bars/customize/dxBarNameEd.h"
#include "ui/bars/customize/dxBarSubMenuEditor.h"
#include "ui/bars/manager/model/dxBarButtons.h"
#include "ui/bars/manager/model/dxBarDesignController.h"
#include "ui/bars/manager/model/dxBarEdits.h"
#include "ui/bars/manager/model/dxBarPopupMenu.h"
#include "ui/bars/manager/model/dxBarSubItems.h"
#include "ui/bars/manager/model/dxBarItem.h"
#include "ui/bars/manager/model/dxBars.h"
#include "ui/bars/manager/windows/dxBarControl.h"
#include "ui/foundation/painters/cxLookAndFeelPainters.h"
#include "ui/foundation/popups/cxCustomPopupWindow.h"

#include <windowsx.h>

#include <algorithm>

namespace {

// The one open dialog, or null. It is assigned only after the factory has returned, so it is still
// null during Setup, and it is cleared as soon as the dialog starts to be destroyed.
TdxBarCustomCustomizationForm* customizingForm = nullptr;
// The factory that makes and sets up the dialog. While it is null, a request to show the dialog
// does nothing.
TdxBarCustomizingFormClass customizingFormClass = nullptr;
// Set while the dialog is being freed with the manager leaving customizing,
// so that neither step starts the other again.
bool closingCustomizingForm = false;

// Gives null for a null object and for one that is not a component, so callers can pass on
// whatever a list holds.
TComponent* AsComponent(TObject* object) { return dynamic_cast<TComponent*>(object); }

using TListHelpers = std::initializer_list<TdxBarCustomizationFormListBoxHelper*>;

// The owner frees the action; the action list only groups it and supplies its images.
TAction* NewAction(TComponent* owner, TActionList* list, const wchar_t* name, const wchar_t* category) {
    auto* action = new TAction(owner);
    action->SetName(name);
    action->SetActionList(list);
    action->SetCategory(category);
    return action;
}

// Every bar window of the other managers is laid out and drawn again, frame
// included.
void RepaintOtherManagersBars(TdxBarManager* manager) {
    TdxBarManagerList* list = dxBarManagerList();
    if (!list) return;
    for (int i = 0; i < list->Count(); ++i) {
        TdxBarManager* other = list->GetManager(i);
        if (other == manager || !other->Bars()) continue;
        for (int j = 0; j < other->Bars()->Count(); ++j) {
            TCustomdxBarControl* control = other->Bars()->Items(j)->Control();
            // Bars without a control, without a window or not visible have nothing on screen to
            // refresh. The tests run in this order because each needs the one before it.
            if (!control || !control->HandleAllocated() || !IsWindowVisible(control->Handle())) continue;
            control->RebuildBar(false);
            RedrawWindow(control->Handle(), nullptr, nullptr, RDW_FRAME | RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN);
        }
    }
}

}  // namespace

// ---------------------------------------------------------------------------
// Run-time selection controller
// ---------------------------------------------------------------------------

TdxBarRunTimeSelectionController::TdxBarRunTimeSelectionController()
    : components_(std::make_unique<TcxComponentList>()) {
    // The kind of notification is dropped: ItemNotify only needs to know which component is
    // concerned, whether it came or went.
    components_->OnItemNotify = [this](TObject*, TComponent* component, TListNotification) {
        ItemNotify(component);
    };
}

TdxBarRunTimeSelectionController::~TdxBarRunTimeSelectionController() {
    // The handler goes before the list is emptied. Otherwise Clear could report each removal to
    // the components and to a dialog that is itself being destroyed.
    components_->OnItemNotify = nullptr;
    components_->Clear();
}

// Answers for IdxBarDesigner alone and sets obj to null for any other id. No reference is counted:
// the controller lives as long as the dialog that owns it.
bool TdxBarRunTimeSelectionController::QueryInterface(const TGUID& iid, void*& obj) {
    obj = iid == IdxBarDesigner::IID ? static_cast<IdxBarDesigner*>(this) : nullptr;
    return obj != nullptr;
}

// Appends to the list without emptying it first, so the caller decides what it starts with.
void TdxBarRunTimeSelectionController::FillSelection(TdxObjectList* list) {
    for (int i = 0; i < components_->Count(); ++i) list->Add(components_->Items(i));
}

bool TdxBarRunTimeSelectionController::HoldsComponent(TComponent* component) const {
    return component && components_->IndexOf(component) >= 0;
}

// By address alone: a list asks about its entries while it frees their
// objects, so the object asked about may be gone already.
int TdxBarRunTimeSelectionController::SelectionStateOf(TObject* object) {
    if (!object) return 0;
    for (int i = 0; i < components_->Count(); ++i)
        if (static_cast<TObject*>(components_->Items(i)) == object) return 1;
    return 0;
}

// Modes 0 and 2 both end in Select, and other modes change nothing. An object that is no component
// becomes null on the way and is ignored there.
void TdxBarRunTimeSelectionController::ChangeSelection(TObject* object, int mode) {
    if (mode == 0 || mode == 2) Select(AsComponent(object));
}

// Holds at most one toolbar beside the selected command. With toolbar A and command X selected,
// picking toolbar B removes A and keeps X. The manager passed as "nothing selected" is no toolbar,
// so it drops the selected command and leaves the toolbar. A component already held returns early
// and causes no notification.
void TdxBarRunTimeSelectionController::Select(TComponent* component) {
    if (!component || HoldsComponent(component)) return;
    // A toolbar replaces the selected toolbars, anything else the selected
    // items.
    const bool isBar = dynamic_cast<TdxBar*>(component) != nullptr;
    // Runs from the end because Delete shifts the later entries down; going forwards would skip
    // the entry after each one removed.
    for (int i = components_->Count() - 1; i >= 0; --i) {
        TComponent* selected = components_->Items(i);
        if (isBar ? dynamic_cast<TdxBar*>(selected) != nullptr : dynamic_cast<TdxBarItem*>(selected) != nullptr)
            components_->Delete(i);
    }
    components_->Add(component);
}

void TdxBarRunTimeSelectionController::ReplaceSelection(const std::vector<TObject*>& list) {
    // Each object takes the place of the selected ones of its kind: a
    // toolbar picked in one list leaves the command picked in the other.
    components_->BeginUpdate();
    const TScopeGuard endUpdate([this] { components_->EndUpdate(); });
    // The objects are applied one after another, so of several of one kind the last remains:
    // toolbars {A, B} end with B selected.
    for (TObject* object : list) Select(AsComponent(object));
}

// The component hears of the change first, so that it can update itself, and the dialog
// afterwards. Components without the selection interface are skipped, and an empty
// OnSelectionUpdate is allowed.
void TdxBarRunTimeSelectionController::ItemNotify(TComponent* component) {
    if (IdxBarSelectableItem* selectable = dxBarSelectionInterface(component)) selectable->SelectionChanged();
    if (OnSelectionUpdate) OnSelectionUpdate(nullptr, component);
}

// ---------------------------------------------------------------------------
// List helpers
// ---------------------------------------------------------------------------

TdxBarCustomizationFormListBoxHelper::TdxBarCustomizationFormListBoxHelper(TdxBarCustomCustomizationForm* owner,
                                                                           TListBox* list)
    : owner_(owner), list_(list), oldProc_(list->WindowProc()) {
    // The old procedure was saved in the initializer list, before this line replaces it. WndProc
    // is virtual: once the helper is fully built, a derived class sees each message first and
    // hands on what it does not use.
    list_->SetWindowProc([this](TMessage& message) { WndProc(message); });
}

// Uses list_, so a helper has to go while its list box still exists. The dialog sees to that by
// dropping the helpers in BeforeDestruction.
TdxBarCustomizationFormListBoxHelper::~TdxBarCustomizationFormListBoxHelper() {
    // The list gets its window procedure back and loses the handlers the
    // helpers gave it: a message it takes while the dialog is freed, after
    // the helpers went, reaches none of them.
    list_->SetWindowProc(oldProc_);
    list_->OnClick = nullptr;
    list_->OnDblClick = nullptr;
    list_->OnDrawItem = nullptr;
    list_->OnDragOver = nullptr;
    list_->OnEndDrag = nullptr;
}

TdxBarManager* TdxBarCustomizationFormListBoxHelper::Manager() const { return owner_->BarManager(); }

TdxBarCustomizationFormPainterClass TdxBarCustomizationFormListBoxHelper::GetPainterClass() const {
    return owner_->GetPainterClass();
}

// Updates a single entry when a changed object is given and otherwise fills the list again. The
// work is sent to the list as DXM_ messages, which come back to this helper's WndProc, or first to
// that of a derived helper. Does nothing once the manager is being destroyed.
void TdxBarCustomizationFormListBoxHelper::Refresh(TObject* object, int action) {
    if (!Manager() || Manager()->HasState(csDestroying)) return;
    {
        // The list keeps its place while it is filled again; the selection
        // is then brought into view.
        list_->Items()->BeginUpdate();
        const TScopeGuard endUpdate([this] { list_->Items()->EndUpdate(); });
        const int top = list_->TopIndex();
        if (action == caItemChanged && object) {
            const int index = list_->Items()->IndexOfObject(object);
            // An object that is not listed has nothing to update, and the list stays untouched.
            if (index >= 0) {
                // WParam carries the object and LParam its index. A WParam of 0 asks for the whole
                // list to be filled again, as in the other branch.
                list_->Perform(DXM_REFILLLIST, reinterpret_cast<WPARAM>(object), index);
                list_->Perform(DXM_UPDATEACTIONS, 0, 0);
            }
        } else {
            list_->Perform(DXM_REFILLLIST, 0, 0);
            // Filling again loses the selection, so it is taken back from the designer, which
            // still holds it.
            list_->Perform(DXM_SYNCSELECTION, 0, 0);
        }
        // The old first row is used only if it still exists: row 12 means nothing in a list that
        // now has 5 entries.
        if (top < list_->Items()->Count()) list_->SetTopIndex(top);
    }
    // Comes after the scope above has ended the update, so the old scroll position is back before
    // it is corrected.
    ScrollSelectionIntoView();
}

// Scrolls no further than needed to show the first selected entry; with nothing selected the list
// stays where it is.
void TdxBarCustomizationFormListBoxHelper::ScrollSelectionIntoView() {
    if (!list_->HandleAllocated()) return;
    int first = -1;
    for (int i = 0; i < list_->Items()->Count() && first < 0; ++i)
        if (list_->MultiSelect() ? list_->Selected(i) : i == list_->ItemIndex()) first = i;
    if (first < 0) return;
    // Counts whole rows only, with 1 as the least for both numbers, so a list without height
    // cannot cause a division by zero. A client height of 100 and rows of 16 give 6 rows; with row
    // 0 on top and entry 9 selected, the top becomes 9 - 6 + 1 = 4, showing rows 4 to 9.
    const int rows = std::max(1, list_->ClientHeight() / std::max(1, list_->ItemHeight()));
    const int top = list_->TopIndex();
    if (first < top)
        list_->SetTopIndex(first);
    else if (first >= top + rows)
        list_->SetTopIndex(first - rows + 1);
}

// Finds the entry by its pointer and asks the object nothing, so it also works for an object
// already being destroyed. An object that is not listed is ignored.
void TdxBarCustomizationFormListBoxHelper::RemoveEntry(TObject* object) {
    const int index = list_->Items()->IndexOfObject(object);
    if (index >= 0) list_->Items()->Delete(index);
}

// Returns the objects in list order. A single-selection list gives at most one, an empty selection
// an empty vector.
std::vector<TObject*> TdxBarCustomizationFormListBoxHelper::SelectedObjects() {
    std::vector<TObject*> result;
    for (int i = 0; i < list_->Items()->Count(); ++i)
        if (list_->MultiSelect() ? list_->Selected(i) : i == list_->ItemIndex())
            result.push_back(list_->Items()->Objects(i));
    return result;
}

// Carries the list's selection over to the manager. An empty selection is passed as the manager
// itself, which takes the place of a selected object.
void TdxBarCustomizationFormListBoxHelper::SelectionToDesigner() {
    TdxBarManager* manager = Manager();
    // Marks this list as the source, so that the selection change coming back does not set its
    // selection again while the user is working in it. The guard removes the mark on every way
    // out.
    owner_->SetSynchronizingList(list_);
    const TScopeGuard done([this] { owner_->SetSynchronizingList(nullptr); });
    const std::vector<TObject*> selected = SelectedObjects();
    if (selected.empty())
        manager->ChangeSelection(manager, 2);
    else
        manager->ReplaceSelection(selected);
    // Called directly because the source list is left out of the sync that would otherwise update
    // the actions.
    UpdateActions();
}

// Takes the selection from the manager. A list that selects one entry shows the last match;
// without a match the index becomes -1 and clears the selection.
void TdxBarCustomizationFormListBoxHelper::SyncSelection() {
    TdxBarManager* manager = Manager();
    int last = -1;
    for (int i = 0; i < list_->Items()->Count(); ++i) {
        const bool selected = manager->IsSelectedObject(list_->Items()->Objects(i));
        if (selected) last = i;
        if (list_->MultiSelect()) list_->SetSelected(i, selected);
    }
    if (!list_->MultiSelect()) list_->SetItemIndex(last);
    ScrollSelectionIntoView();
    UpdateActions();
}

// Without a `remove` function the selected objects themselves are freed. With `toDesigner` the
// entry selected afterwards is passed on to the manager.
void TdxBarCustomizationFormListBoxHelper::DeleteSelected(const std::function<void(TObject*)>& remove,
                                                          bool toDesigner) {
    DeleteEntries(false, remove, toDesigner);
}

void TdxBarCustomizationFormListBoxHelper::DeleteAll() { DeleteEntries(true, nullptr, true); }

std::vector<TObject*> TdxBarCustomizationFormListBoxHelper::AllObjects() {
    std::vector<TObject*> result;
    for (int i = 0; i < list_->Items()->Count(); ++i) result.push_back(list_->Items()->Objects(i));
    return result;
}

// Deletes the objects behind the entries, not the entries: those leave the list when the manager
// reports the objects gone. Afterwards a neighbour is selected, so that repeated deleting works
// without picking an entry again.
void TdxBarCustomizationFormListBoxHelper::DeleteEntries(bool all, const std::function<void(TObject*)>& remove,
                                                         bool toDesigner) {
    TdxBarManager* manager = Manager();
    const int count = list_->Items()->Count();
    const int current = std::max(list_->ItemIndex(), 0);
    auto isSelected = [this](int i) { return list_->MultiSelect() ? list_->Selected(i) : i == list_->ItemIndex(); };
    // The entry to select afterwards: the first unselected one after the
    // current entry, else the nearest unselected one before it.
    TObject* next = nullptr;
    // With entries A B C D, the current entry B and B and C selected, D is next; with D selected
    // too, the second loop finds A. The object is kept, not its index, because the indexes shift
    // as entries go.
    for (int i = current + 1; i < count && !next; ++i)
        if (!isSelected(i)) next = list_->Items()->Objects(i);
    for (int i = current - 1; i >= 0 && !next; --i)
        if (!isSelected(i)) next = list_->Items()->Objects(i);
    // A copy taken before anything is freed, because the list itself changes during the loop
    // below.
    std::vector<TObject*> selected = all ? AllObjects() : SelectedObjects();
    if (all) next = nullptr;
    // Declared at function level, so the manager is told of the change last, after the new
    // selection is in place.
    const TScopeGuard modified([manager] { manager->DesignerModified(); });
    {
        list_->Items()->BeginUpdate();
        const TScopeGuard endUpdate([this] { list_->Items()->EndUpdate(); });
        for (auto it = selected.rbegin(); it != selected.rend(); ++it) {
            if (remove)
                remove(*it);
            else
                TObject::Free(*it);
        }
    }
    // Looked up again in the shortened list. The result is -1, and nothing gets selected, if there
    // was no neighbour or if it went along with a deleted object.
    const int index = next ? list_->Items()->IndexOfObject(next) : -1;
    if (list_->MultiSelect())
        for (int i = 0; i < list_->Items()->Count(); ++i) list_->SetSelected(i, i == index);
    else
        list_->SetItemIndex(index);
    if (toDesigner) SelectionToDesigner();
}

void TdxBarCustomizationFormListBoxHelper::UpdateEntry(TObject* object, int index) {
    // The selection of the entry stays as it is.
    const bool selected = list_->MultiSelect() ? list_->Selected(index) : list_->ItemIndex() == index;
    // Replacing the text can drop the entry's selection, which is why it was read before and is
    // set again below.
    list_->Items()->SetStrings(index, EntryText(object));
    if (list_->MultiSelect())
        list_->SetSelected(index, selected);
    else if (selected)
        list_->SetItemIndex(index);
    // The row is repainted even if its text stayed the same, since other parts of what it draws
    // may have changed.
    const RECT r = list_->ItemRect(index);
    InvalidateRect(list_->Handle(), &r, FALSE);
}

// The three private messages end here and never reach the list's own procedure; everything else
// goes on to it unchanged.
void TdxBarCustomizationFormListBoxHelper::WndProc(TMessage& message) {
    switch (message.Msg) {
        case DXM_REFILLLIST:
            if (message.WParam == 0) {
                list_->Items()->Clear();
                Fill();
            } else {
                UpdateEntry(reinterpret_cast<TObject*>(message.WParam), static_cast<int>(message.LParam));
            }
            return;
        case DXM_SYNCSELECTION:
            // The list whose selection is being passed to the designer already shows the right
            // entries and must not be set from outside meanwhile.
            if (owner_->SynchronizingList() != list_) SyncSelection();
            return;
        case DXM_UPDATEACTIONS:
            UpdateActions();
            return;
        default:
            break;
    }
    oldProc_(message);
}

// ---------------------------------------------------------------------------
// Toolbar list
// ---------------------------------------------------------------------------

TdxBarCustomizationFormBarListHelper::TdxBarCustomizationFormBarListHelper(TdxBarCustomCustomizationForm* owner,
                                                                           TListBox* list)
    : TdxBarCustomizationFormListBoxHelper(owner, list) {
    list->SetStyle(lbOwnerDrawFixed);
    // Several toolbars can be selected only at design time; at run time the list selects one.
    list->SetMultiSelect(Manager()->IsDesigning());
    list->Canvas()->Font()->Assign(owner->Font());
    // A font height may be negative, which in Windows means character height, so its absolute
    // value is used: -11 gives rows of 13 pixels.
    list->SetItemHeight(std::abs(owner->Font()->Height()) + 2);
    list->OnDrawItem = [this](TWinControl*, int index, TRect rect, TOwnerDrawState state) {
        DrawItem(index, rect, state);
    };
    list->OnClick = [this](TObject*) { SelectionToDesigner(); };
}

// The cast is unchecked and relies on Fill adding nothing but toolbars. An index out of range,
// such as -1 for no selection, gives null.
TdxBar* TdxBarCustomizationFormBarListHelper::Bar(int index) {
    if (index < 0 || index >= ListControl()->Items()->Count()) return nullptr;
    return static_cast<TdxBar*>(ListControl()->Items()->Objects(index));
}

// At run time hidden toolbars are left out, so a row number is not an index into the manager's
// toolbars. Code that starts from a row has to go through the stored object.
void TdxBarCustomizationFormBarListHelper::Fill() {
    TdxBars* bars = Manager()->Bars();
    const bool designing = Manager()->IsDesigning();
    for (int i = 0; i < bars->Count(); ++i) {
        TdxBar* bar = bars->Items(i);
        if (designing || !bar->Hidden()) ListControl()->Items()->AddObject(bar->Caption(), bar);
    }
}

std::wstring TdxBarCustomizationFormBarListHelper::EntryText(TObject* object) {
    return static_cast<TdxBar*>(object)->Caption();
}

void TdxBarCustomizationFormBarListHelper::UpdateActions() { Owner()->UpdateToolbarActions(); }

// A toolbar that may not be closed keeps its state and the user hears a beep. Otherwise the row
// alone is repainted, to show the new check mark.
void TdxBarCustomizationFormBarListHelper::ToggleBarVisible(int index) {
    TdxBar* bar = Bar(index);
    if (!bar) return;
    if (bar->CanClose()) {
        bar->SetVisible(!bar->Visible());
        const RECT r = ListControl()->ItemRect(index);
        InvalidateRect(ListControl()->Handle(), &r, FALSE);
    } else {
        MessageBeep(0);
    }
}

// The check box is a square as high as the row at the leading edge, and the text starts 2 pixels
// after it. In a row 13 pixels high that starts at 0, the box covers 0 to 13 and the text begins
// at 15. Right-to-left reading mirrors both.
void TdxBarCustomizationFormBarListHelper::DrawItem(int index, TRect rect, TOwnerDrawState state) {
    TdxBar* bar = Bar(index);
    if (!bar) return;
    TCanvas* canvas = ListControl()->Canvas();
    canvas->FillRect(rect);
    const int height = rect.bottom - rect.top;
    const bool rightToLeft = ListControl()->UseRightToLeftReading();
    const TRect box = rightToLeft ? Rect(rect.right - height, rect.top, rect.right, rect.bottom)
                                  : Rect(rect.left, rect.top, rect.left + height, rect.bottom);
    GetPainterClass()->DrawBarCheckBox(canvas, box, bar->CanClose(), bar->Visible());
    TRect text = rect;
    if (rightToLeft)
        text.right = box.left - 2;
    else
        text.left = box.right + 2;
    SetBkMode(canvas->Handle(), TRANSPARENT);
    // DT_NOPREFIX shows an ampersand in a caption as it is, instead of underlining the next
    // letter.
    DrawTextW(canvas->Handle(), bar->Caption().c_str(), -1, &text,
              DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX | (rightToLeft ? DT_RIGHT | DT_RTLREADING : 0));
    if (state & odFocused) {
        RECT focus = rect;
        DrawFocusRect(canvas->Handle(), &focus);
    }
}

void TdxBarCustomizationFormBarListHelper::WndProc(TMessage& message) {
    TListBox* list = ListControl();
    switch (message.Msg) {
        case WM_LBUTTONDOWN:
        case WM_LBUTTONDBLCLK: {
            const TPoint point{GET_X_LPARAM(message.LParam), GET_Y_LPARAM(message.LParam)};
            // The row is found before the list handles the press, since its own handling may
            // scroll.
            const int index = list->ItemAtPos(point, true);
            CallOldProc(message);
            if (index < 0) return;
            const TRect r = list->ItemRect(index);
            const int height = r.bottom - r.top;
            const bool onBox = list->UseRightToLeftReading() ? point.x >= r.right - height : point.x < r.left + height;
            // A single press toggles on the check box, a double click toggles on the text. A
            // double click on the box thus toggles only once, with its first press, and a single
            // press on the text only selects.
            if (onBox == (message.Msg == WM_LBUTTONDOWN)) ToggleBarVisible(index);
            return;
        }
        case WM_KEYDOWN:
            if (message.WParam == VK_SPACE) {
                // With no current entry the index is -1, for which ToggleBarVisible does nothing.
                ToggleBarVisible(list->ItemIndex());
                return;
            }
            if (message.WParam == VK_INSERT) {
                Owner()->aNewToolBar->Execute();
                return;
            }
            if (message.WParam == VK_DELETE) {
                Owner()->aDeleteToolBar->Execute();
                return;
            }
            break;
        case WM_CHAR:
            // The space was used up by the key press above; its character must not reach the list
            // as well.
            if (message.WParam == L' ') return;
            break;
        default:
            break;
    }
    TdxBarCustomizationFormListBoxHelper::WndProc(message);
}

// ---------------------------------------------------------------------------
// Category list
// ---------------------------------------------------------------------------

TdxBarCustomizationFormCategoryListHelper::TdxBarCustomizationFormCategoryListHelper(
    TdxBarCustomCustomizationForm* owner, TListBox* list)
    : TdxBarCustomizationFormListBoxHelper(owner, list) {
    list->OnClick = [this](TObject*) { Clicked(); };
    // Accepts drags that start in this list only, so a command dragged over it is refused.
    list->OnDragOver = [this](TObject*, TObject* source, int x, int y, TDragState, bool& accept) {
        accept = source == ListControl();
        if (accept) DragOver(x, y, accept);
    };
    // Runs however the drag ended. Back in manual mode, a later press does not start a drag unless
    // WndProc asks for one again.
    list->OnEndDrag = [this](TObject*, TObject*, int, int) {
        DragCategoryIndex = -1;
        ListControl()->SetDragMode(dmManual);
    };
}

// Turns a row into a category index. With categories 0 to 3 and category 1 hidden at run time,
// categories_ is {0, 2, 3}, so row 1 means category 2. A row out of range gives -1.
int TdxBarCustomizationFormCategoryListHelper::CategoryOf(int index) const {
    return index >= 0 && index < static_cast<int>(categories_.size()) ? categories_[static_cast<size_t>(index)] : -1;
}

int TdxBarCustomizationFormCategoryListHelper::SelectedCategory() { return CategoryOf(ListControl()->ItemIndex()); }

// The reverse of CategoryOf. A category that is not listed clears the selection. The command list
// is not refreshed here; callers do that themselves.
void TdxBarCustomizationFormCategoryListHelper::SelectCategory(int category) {
    const auto it = std::find(categories_.begin(), categories_.end(), category);
    ListControl()->SetItemIndex(it == categories_.end() ? -1 : static_cast<int>(it - categories_.begin()));
}

// Rebuilds categories_ together with the rows, because the two must match entry for entry.
void TdxBarCustomizationFormCategoryListHelper::Fill() {
    TdxBarManagerCategories* categories = Manager()->Categories();
    const bool designing = Manager()->IsDesigning();
    categories_.clear();
    for (int i = 0; i < categories->Count(); ++i) {
        if (!designing && !Manager()->GetCategoryVisible(i)) continue;
        categories_.push_back(i);
        ListControl()->Items()->Add(categories->Strings(i));
    }
    // A refill selects the first row, whatever was selected before. A caller that wants another
    // category has to select it after the refresh.
    ListControl()->SetItemIndex(categories_.empty() ? -1 : 0);
    Clicked();
}

void TdxBarCustomizationFormCategoryListHelper::Clicked() {
    // The command helper is created after this one and may be absent; then there is nothing to
    // refresh.
    if (TdxBarCustomizationFormItemsListHelper* items = Owner()->ItemsListHelper()) items->Refresh();
}

// Reorders while the mouse moves, not on the drop: each row passed takes the dragged category.
// Dragging row 1 over row 3 moves it there, and DragCategoryIndex becomes 3 for the next step.
void TdxBarCustomizationFormCategoryListHelper::DragOver(int x, int y, bool& accept) {
    accept = DragCategoryIndex >= 0;
    const int index = ListControl()->ItemAtPos(TPoint{x, y}, true);
    if (!accept || index < 0 || index == DragCategoryIndex) return;
    // At design time every category is listed: entry and category indexes
    // are the same.
    Manager()->Categories()->Move(DragCategoryIndex, index);
    ListControl()->Items()->Move(DragCategoryIndex, index);
    ListControl()->SetItemIndex(index);
    DragCategoryIndex = index;
}

void TdxBarCustomizationFormCategoryListHelper::WndProc(TMessage& message) {
    TListBox* list = ListControl();
    const bool designing = Manager()->IsDesigning();
    switch (message.Msg) {
        case DXM_SYNCSELECTION:
            // Categories are no objects of the designer: the list keeps its
            // own selection.
            return;
        case WM_RBUTTONDOWN: {
            const TPoint point{GET_X_LPARAM(message.LParam), GET_Y_LPARAM(message.LParam)};
            CallOldProc(message);
            // Focus and selection are set by hand because a Windows list box does not select on a
            // right press, and the menu's commands act on the selected category.
            if (list->CanFocus()) list->SetFocus();
            const int index = list->ItemAtPos(point, true);
            if (index >= 0 && index != list->ItemIndex()) {
                list->SetItemIndex(index);
                Clicked();
            }
            if (designing) {
                const TPoint screen = list->ClientToScreen(point);
                Owner()->CategoriesPopupMenu->Popup(screen.x, screen.y);
            }
            return;
        }
        case WM_LBUTTONDOWN:
        case WM_LBUTTONDBLCLK:
            if (designing) {
                const int index = list->ItemAtPos(TPoint{GET_X_LPARAM(message.LParam), GET_Y_LPARAM(message.LParam)}, true);
                if (index >= 0) {
                    // The press picks the entry and starts to drag it.
                    if (index != list->ItemIndex()) {
                        list->SetItemIndex(index);
                        Clicked();
                    }
                    DragCategoryIndex = index;
                    // Set before the message is passed on below, so that the control's own
                    // handling of this very press already finds automatic dragging. OnEndDrag
                    // switches it back.
                    list->SetDragMode(dmAutomatic);
                }
            }
            break;
        case WM_KEYDOWN:
            // Insert and Delete edit categories only at design time and without Shift, Ctrl or
            // Alt. Other keys and combinations go on to the list. A negative GetKeyState means
            // that the key is down.
            if (designing && !(GetKeyState(VK_SHIFT) < 0 || GetKeyState(VK_CONTROL) < 0 || GetKeyState(VK_MENU) < 0)) {
                if (message.WParam == VK_INSERT) {
                    Owner()->CategoriesInsertClick();
                    return;
                }
                if (message.WParam == VK_DELETE) {
                    Owner()->CategoriesDeleteClick();
                    return;
                }
            }
            break;
        default:
            break;
    }
    TdxBarCustomizationFormListBoxHelper::WndProc(message);
}

// ---------------------------------------------------------------------------
// Command list
// ---------------------------------------------------------------------------

TdxBarCustomizationFormItemsListHelper::TdxBarCustomizationFormItemsListHelper(TdxBarCustomCustomizationForm* owner,
                                                                               TListBox* list)
    : TdxBarCustomizationFormListBoxHelper(owner, list) {
    list->SetStyle(lbOwnerDrawFixed);
    list->SetItemHeight(GetPainterClass()->GetItemHeight());
    list->SetMultiSelect(Manager()->IsDesigning());
    list->Canvas()->Font()->Assign(owner->Font());
    list->OnDrawItem = [this](TWinControl*, int index, TRect rect, TOwnerDrawState state) {
        DrawItem(index, rect, state);
    };
    list->OnClick = [this](TObject*) { SelectionToDesigner(); };
    // GetItem gives an item only when exactly one is selected, so a double click with several
    // selected opens nothing.
    list->OnDblClick = [this](TObject*) {
        if (TdxBarItem* item = Owner()->GetItem()) Manager()->OpenEventHandler(item);
    };
}

TdxBarItem* TdxBarCustomizationFormItemsListHelper::Item(int index) {
    if (index < 0 || index >= ListControl()->Items()->Count()) return nullptr;
    return static_cast<TdxBarItem*>(ListControl()->Items()->Objects(index));
}

// Compares with the category the list was last filled for, not with the one selected now, so the
// answer describes the rows actually shown.
bool TdxBarCustomizationFormItemsListHelper::ShouldList(TdxBarItem* item) {
    return shownCategory_ >= 0 && item->Category() == shownCategory_ && item->IsAvailable();
}

// True when the item's place in the list no longer fits: it is listed but should not be, or the
// other way round. An item moved to another category gives true, one with only a new caption gives
// false. ItemsChanged uses this to choose between updating one row and filling the whole list.
bool TdxBarCustomizationFormItemsListHelper::ListingChanged(TObject* object) {
    auto* item = dynamic_cast<TdxBarItem*>(object);
    if (!item) return false;
    return (ListControl()->Items()->IndexOfObject(item) >= 0) != ShouldList(item);
}

void TdxBarCustomizationFormItemsListHelper::Fill() {
    const int category = Owner()->SelectedCategory();
    // Stored before the early return, so that with no category selected ShouldList refuses each
    // item.
    shownCategory_ = category;
    if (category < 0) return;
    TList items;
    Manager()->GetVisibleItemsByCategory(category, &items);
    for (int i = 0; i < items.Count(); ++i) {
        // The list holds untyped pointers, so the cast goes back through TObject before it narrows
        // to the item type.
        auto* item = static_cast<TdxBarItem*>(static_cast<TObject*>(items.Items(i)));
        ListControl()->Items()->AddObject(EntryText(item), item);
    }
}

std::wstring TdxBarCustomizationFormItemsListHelper::EntryText(TObject* object) {
    return static_cast<TdxBarItem*>(object)->Caption();
}

void TdxBarCustomizationFormItemsListHelper::UpdateActions() { Owner()->UpdateItemActions(); }

// Paints the area under the last row in the colour the painter gives for that row's item. An empty
// list asks with Item(-1), which is null, and paints the whole client area; if the rows reach the
// bottom, nothing is painted.
void TdxBarCustomizationFormItemsListHelper::FillBelowEntries(HDC dc) {
    TListBox* list = ListControl();
    const int count = list->Items()->Count();
    RECT rest{};
    GetClientRect(list->Handle(), &rest);
    if (count > 0) rest.top = std::max(rest.top, list->ItemRect(count - 1).bottom);
    if (rest.top >= rest.bottom) return;
    const TBrushHandle brush(CreateSolidBrush(ColorToRGB(GetPainterClass()->GetItemColor(false, Item(count - 1)))));
    FillRect(dc, &rest, brush.Get());
}

void TdxBarCustomizationFormItemsListHelper::DrawItem(int index, TRect rect, TOwnerDrawState state) {
    TdxBarItem* item = Item(index);
    if (!item) return;
    TCanvas* canvas = ListControl()->Canvas();
    TdxBarCustomizationFormPainterClass painter = GetPainterClass();
    item->DrawCustomizingImage(canvas, rect, (state & odSelected) != 0, painter);
    // The last row also repaints the area below it, so that the colour there follows the item that
    // is now last.
    if (index == ListControl()->Items()->Count() - 1) FillBelowEntries(canvas->Handle());
    if (state & odFocused) painter->DrawFocusedItem(canvas, rect, item);
}

// Selects the entry under the point, but leaves a selection that already includes it alone, so a
// right press on one of several selected commands keeps them all for the menu. A point below the
// rows changes nothing.
void TdxBarCustomizationFormItemsListHelper::SelectEntryAt(const TPoint& point) {
    TListBox* list = ListControl();
    const int index = list->ItemAtPos(point, true);
    if (index < 0) return;
    if (list->MultiSelect()) {
        if (list->Selected(index)) return;
        for (int i = 0; i < list->Items()->Count(); ++i) list->SetSelected(i, i == index);
        list->SetItemIndex(index);
    } else {
        if (list->ItemIndex() == index) return;
        list->SetItemIndex(index);
    }
    // Called directly, since a Windows list box does not report a selection set from code as a
    // click.
    SelectionToDesigner();
}

void TdxBarCustomizationFormItemsListHelper::WndProc(TMessage& message) {
    TListBox* list = ListControl();
    const bool designing = Manager()->IsDesigning();
    switch (message.Msg) {
        case WM_ERASEBKGND:
            // The entries paint themselves; only the rest is erased.
            FillBelowEntries(reinterpret_cast<HDC>(message.WParam));
            // Tells Windows that the background is done, so that it does not erase the rows and
            // make them flicker.
            message.Result = 1;
            return;
        // This message carries no mouse position, so the cursor is asked and converted to list
        // coordinates. The entry is thus selected even by the click that only activates the
        // window.
        case WM_MOUSEACTIVATE: {
            CallOldProc(message);
            POINT cursor{};
            GetCursorPos(&cursor);
            SelectEntryAt(list->ScreenToClient(TPoint{cursor.x, cursor.y}));
            return;
        }
        case WM_LBUTTONDOWN: {
            const TPoint point{GET_X_LPARAM(message.LParam), GET_Y_LPARAM(message.LParam)};
            CallOldProc(message);
            const int index = list->ItemAtPos(point, true);
            TdxBarItem* item = Item(index);
            // The list has handled the press by now, so this is the resulting selection. An entry
            // that the press has just deselected, or a press below the rows, starts no drag.
            if (!item || !(list->MultiSelect() ? list->Selected(index) : list->ItemIndex() == index)) return;
            const TPoint screen = list->ClientToScreen(point);
            // DragDetect takes screen coordinates and returns true once the mouse leaves the drag
            // rectangle with the button held. A plain click therefore never starts a drag.
            if (DragDetect(list->Handle(), POINT{screen.x, screen.y})) Manager()->DragItem(item, nullptr);
            return;
        }
        case WM_RBUTTONDOWN:
            if (list->CanFocus()) list->SetFocus();
            SelectEntryAt(TPoint{GET_X_LPARAM(message.LParam), GET_Y_LPARAM(message.LParam)});
            break;
        case WM_RBUTTONUP:
            CallOldProc(message);
            // The menu opens on release, after the press has selected the entry it will act on.
            if (designing) Owner()->CommandsPopupMenu->PopupFromCursorPos();
            return;
        case WM_KEYDOWN:
            // Ctrl with Up or Down moves the selection; Insert and Delete work only without Ctrl.
            // A key that maps to an action is used up here, and the rest goes on to the list.
            if (designing) {
                const bool ctrl = GetKeyState(VK_CONTROL) < 0;
                TAction* action = nullptr;
                if (ctrl && message.WParam == VK_UP) action = Owner()->aMoveUpItem;
                if (ctrl && message.WParam == VK_DOWN) action = Owner()->aMoveDownItem;
                if (!ctrl && message.WParam == VK_INSERT) action = Owner()->aAddItem;
                if (!ctrl && message.WParam == VK_DELETE) action = Owner()->aDeleteItem;
                if (action) {
                    action->Execute();
                    return;
                }
            }
            break;
        default:
            break;
    }
    TdxBarCustomizationFormListBoxHelper::WndProc(message);
}

// ---------------------------------------------------------------------------
// The dialog's base
// ---------------------------------------------------------------------------

TdxBarCustomCustomizationForm::TdxBarCustomCustomizationForm(TdxBarManager* barManager)
    : TForm(nullptr), barManager_(barManager), savedSelection_(std::make_unique<TcxComponentList>()),
      disabledWindows_(std::make_unique<TList>()) {
    SetBorderIcons(biSystemMenu);
    SetPosition(poScreenCenter);
    // The images come first because the action list made next refers to them.
    MakeImages();
    alCustomize = new TActionList(this);
    alCustomize->SetName(L"alCustomize");
    alCustomize->SetImages(imgGroups);
    auto makeAction = [this](const wchar_t* name, std::function<void()> execute) {
        TAction* action = NewAction(this, alCustomize, name, L"ToolBars");
        action->OnExecute = [execute = std::move(execute)](TObject*) { execute(); };
        return action;
    };
    aNewToolBar = makeAction(L"aNewToolBar", [this] { aNewToolBarExecute(); });
    aRenameToolBar = makeAction(L"aRenameToolBar", [this] { aRenameToolBarExecute(); });
    aDeleteToolBar = makeAction(L"aDeleteToolBar", [this] { aDeleteToolBarExecute(); });
    aResetToolBar = makeAction(L"aResetToolBar", [this] { aResetToolBarExecute(); });
    // Closing frees the dialog instead of hiding it. DoDestroy then makes the manager leave
    // customizing.
    OnClose = [](TObject*, TCloseAction& action) { action = caFree; };
    MakeOwnManager();
    MakeItemCommands();
}

void TdxBarCustomCustomizationForm::MakeImages() {
    imgGroups = new TImageList(this);
    imgGroups->SetName(L"imgGroups");
    const HINSTANCE instance = MainInstance();
    // The order fixes the image indexes that MakeItemCommands uses: move up is 2, move down 3, add
    // 4 and delete 5.
    for (const wchar_t* name : {L"DXBARCUSTOMIZECATEGORIES", L"DXBARCUSTOMIZECOMMANDS", L"DXBARCUSTOMIZEMOVEUP",
                                L"DXBARCUSTOMIZEMOVEDOWN", L"DXBARCUSTOMIZEADDITEM", L"DXBARCUSTOMIZEDELETEITEM"}) {
        // A missing bitmap ends the loading instead of being skipped, because skipping would shift
        // the images after it to wrong indexes.
        if (!FindResourceW(instance, name, RT_BITMAP)) return;
        TBitmap bitmap;
        bitmap.LoadFromResourceName(instance, name);
        imgGroups->AddMasked(&bitmap, clFuchsia);
    }
}

// The dialog's context menus use a bar manager of their own, so their items do not appear among
// the commands being customized. Its two categories are the 0 and 1 passed to makeButton below.
void TdxBarCustomCustomizationForm::MakeOwnManager() {
    BarManager1 = new TdxBarManager(this);
    BarManager1->SetName(L"BarManager1");
    BarManager1->Categories()->Clear();
    BarManager1->Categories()->Add(L"Categories");
    BarManager1->Categories()->Add(L"Commands");
    // The items go without the shortcuts their menus show (Ins, Del,
    // Ctrl+Up, Ctrl+Down): as item shortcuts the bars' keyboard hook would
    // take Ins and Del from the dialog's lists, whose own keys they are.
    auto makeButton = [this](const wchar_t* name, int category) {
        auto* button = new TdxBarButton(this);
        button->SetName(name);
        button->SetCategory(category);
        return button;
    };
    CategoriesAdd = makeButton(L"CategoriesAdd", 0);
    CategoriesInsert = makeButton(L"CategoriesInsert", 0);
    CategoriesRename = makeButton(L"CategoriesRename", 0);
    CategoriesVisible = makeButton(L"CategoriesVisible", 0);
    // As a checked button it holds the state in Down, which the menu sets on opening and
    // CategoriesVisibleClick reads.
    CategoriesVisible->SetButtonStyle(bsChecked);
    CategoriesItemsVisible = new TdxBarCombo(this);
    CategoriesItemsVisible->SetName(L"CategoriesItemsVisible");
    CategoriesItemsVisible->SetCategory(0);
    CategoriesItemsVisible->SetCaption(L"Items Visible:");
    CategoriesItemsVisible->SetWidth(100);
    // The order has to match the values from ivNever to ivAlways, since
    // CategoriesItemsVisibleChange casts the index to that type.
    for (const wchar_t* text : {L"Never", L"InCustomizing", L"Always"}) CategoriesItemsVisible->Items()->Add(text);
    CategoriesDelete = makeButton(L"CategoriesDelete", 0);
    CommandsAdd = makeButton(L"CommandsAdd", 1);
    CommandsDelete = makeButton(L"CommandsDelete", 1);
    CommandsClear = makeButton(L"CommandsClear", 1);
    CommandsMoveUp = makeButton(L"CommandsMoveUp", 1);
    CommandsMoveDown = makeButton(L"CommandsMoveDown", 1);
    CommandsSubMenuEditor = makeButton(L"CommandsSubMenuEditor", 1);
    auto makeMenu = [this](const wchar_t* name, std::initializer_list<TdxBarItem*> items,
                           std::initializer_list<TdxBarItem*> groupStarts) {
        auto* menu = new TdxBarPopupMenu(this);
        menu->SetName(name);
        menu->SetBarManager(BarManager1);
        for (TdxBarItem* item : items) {
            // The start of a group is set on the link, not on the item, so it applies to this one
            // menu.
            TdxBarItemLink* link = menu->ItemLinks()->AddItem(item);
            for (TdxBarItem* start : groupStarts)
                if (start == item) link->SetBeginGroup(true);
        }
        return menu;
    };
    CategoriesPopupMenu = makeMenu(L"CategoriesPopupMenu",
                                   {CategoriesAdd, CategoriesInsert, CategoriesRename, CategoriesVisible,
                                    CategoriesItemsVisible, CategoriesDelete},
                                   {CategoriesVisible, CategoriesDelete});
    CommandsPopupMenu = makeMenu(L"CommandsPopupMenu",
                                 {CommandsAdd, CommandsDelete, CommandsClear, CommandsMoveUp, CommandsMoveDown,
                                  CommandsSubMenuEditor},
                                 {CommandsMoveUp, CommandsSubMenuEditor});
}

// Repeats the cleanup of DoDestroy and BeforeDestruction for a dialog that did not go through
// them. The repeated steps check their state: the pointer is compared, the hooks have their flag,
// and an empty helper pointer can be reset again.
TdxBarCustomCustomizationForm::~TdxBarCustomCustomizationForm() {
    if (customizingForm == this) customizingForm = nullptr;
    EnableListedForms();
    RestoreEvents();
    barList_.reset();
    categoryList_.reset();
    itemsList_.reset();
    // The former designer returns only if the dialog's controller is still in place; a designer
    // set by someone else meanwhile is kept. It has to happen here, before the controller is freed
    // with the members.
    if (controller_ && barManager_->Designer() == controller_.get()) barManager_->SetDesigner(previousDesigner_);
}

// The helpers go first, while the list boxes still exist. Notifications that arrive later find
// null pointers and return.
void TdxBarCustomCustomizationForm::BeforeDestruction() {
    barList_.reset();
    categoryList_.reset();
    itemsList_.reset();
    TForm::BeforeDestruction();
}

// Second step of construction, run once after the form is complete, because it asks the finished
// form for its list boxes. The helpers come first, then the controller and the hooks, and the
// filling of the lists last.
void TdxBarCustomCustomizationForm::Setup() {
    barList_ = std::make_unique<TdxBarCustomizationFormBarListHelper>(this, GetBarsListBox());
    categoryList_ = std::make_unique<TdxBarCustomizationFormCategoryListHelper>(this, GetCategoriesListBox());
    itemsList_ = std::make_unique<TdxBarCustomizationFormItemsListHelper>(this, GetItemsListBox());
    dxBarAssignManagerFont(this, barManager_);
    // The designer's selection as it was, given back when the dialog goes.
    TdxObjectList selection;
    // Taken before the dialog's own controller becomes the designer; afterwards the earlier
    // selection could no longer be read from the manager.
    barManager_->GetSelectedObjects(&selection);
    for (int i = 0; i < selection.Count(); ++i)
        if (TComponent* component = AsComponent(static_cast<TObject*>(selection.Items(i))))
            savedSelection_->Add(component);
    designHeight_ = Height();
    // The designed height is also the smallest one, so the user can only make the dialog taller.
    Constraints()->SetMinHeight(designHeight_);
    SetCaption(GetResString(dxSBAR_CAPTION));
    aNewToolBar->SetCaption(GetResString(dxSBAR_TNEW));
    aRenameToolBar->SetCaption(GetResString(dxSBAR_TRENAME));
    aDeleteToolBar->SetCaption(GetResString(dxSBAR_TDELETE));
    aResetToolBar->SetCaption(GetResString(dxSBAR_TRESET));
    const std::pair<TdxBarItem*, const TResStringRec*> itemTexts[] = {
        {CategoriesAdd, &dxSBAR_ADDEX},       {CategoriesInsert, &dxSBAR_INSERTEX},
        {CategoriesRename, &dxSBAR_RENAMEEX}, {CategoriesVisible, &dxSBAR_VISIBLE},
        {CategoriesDelete, &dxSBAR_DELETE},   {CommandsAdd, &dxSBAR_ADDEX},
        {CommandsDelete, &dxSBAR_DELETE},     {CommandsClear, &dxSBAR_CLEAR},
        {CommandsMoveUp, &dxSBAR_MOVEUP},     {CommandsMoveDown, &dxSBAR_MOVEDOWN},
        {CommandsSubMenuEditor, &dxSBAR_SUBMENUEDITOR},
    };
    for (const auto& [item, text] : itemTexts) item->SetCaption(GetResString(*text));
    BarManager1->Font()->Assign(barManager_->Font());
    // At run time the dialog's controller is the manager's designer.
    if (!barManager_->IsDesigning()) {
        controller_ = std::make_unique<TdxBarRunTimeSelectionController>();
        controller_->OnSelectionUpdate = [this](TObject* sender, TComponent* component) {
            SelectionChanged(sender, component);
        };
        previousDesigner_ = barManager_->Designer();
        barManager_->SetDesigner(controller_.get());
        // Selects the first toolbar so that the dialog opens with one chosen. A manager without
        // toolbars starts with nothing selected.
        if (barManager_->Bars()->Count() > 0) barManager_->ChangeSelection(barManager_->Bars()->Items(0), 2);
    }
    // The handler found here is kept and still called by BarsChanged, so whoever set it goes on
    // hearing of changes.
    savedBarsChanged_ = barManager_->Bars()->OnItemsChanged;
    barManager_->Bars()->OnItemsChanged = [this](TObject* sender, TcxComponentCollectionItem* item,
                                                 TcxCollectionAction action) { BarsChanged(sender, item, action); };
    HookItemCommands();
    // Set once both events are hooked, as RestoreEvents puts both back together.
    hooked_ = true;
    InitControls();
    UpdateLook();
}

void TdxBarCustomCustomizationForm::BarsChanged(TObject* sender, TcxComponentCollectionItem* item,
                                                TcxCollectionAction action) {
    // The earlier handler runs first, as it did before the dialog opened. The list helper may
    // already be gone when the dialog is closing.
    if (savedBarsChanged_) savedBarsChanged_(sender, item, action);
    if (barList_) barList_->Refresh(item, action);
}

void TdxBarCustomCustomizationForm::RestoreEvents() {
    // Without this check a second call, or one for a dialog whose Setup never ran, would overwrite
    // the manager's events with old or empty handlers.
    if (!hooked_) return;
    hooked_ = false;
    barManager_->Bars()->OnItemsChanged = savedBarsChanged_;
    barManager_->ItemList()->OnListChanged = savedItemsChanged_;
}

void TdxBarCustomCustomizationForm::CreateParams(TCreateParams& params) {
    TForm::CreateParams(params);
    params.Style = WS_POPUP | WS_CLIPSIBLINGS | WS_CAPTION | WS_SYSMENU | WS_THICKFRAME;
    params.ExStyle = WS_EX_DLGMODALFRAME | WS_EX_WINDOWEDGE;
    params.WindowClass.style = CS_SAVEBITS | CS_OWNDC;
    // For a popup window this is its owner, and Windows keeps an owned window above its owner.
    // Without an owner control the default parent stays.
    if (TWinControl* owner = barManager_->GetOwnerControl()) params.WndParent = owner->Handle();
}

void TdxBarCustomCustomizationForm::Dispatch(TMessage& message) {
    switch (message.Msg) {
        case WM_NCHITTEST:
            TForm::Dispatch(message);
            // Sized only vertically.
            switch (message.Result) {
                case HTLEFT:
                case HTRIGHT: message.Result = HTCLIENT; break;
                case HTTOPLEFT:
                case HTTOPRIGHT: message.Result = HTTOP; break;
                case HTBOTTOMLEFT:
                case HTBOTTOMRIGHT: message.Result = HTBOTTOM; break;
                default: break;
            }
            return;
        case WM_ACTIVATE: {
            TForm::Dispatch(message);
            // The manager's form keeps its caption active.
            if (HasState(csDestroying) || barManager_->IsLoading()) return;
            TCustomForm* form = dxBarFormOfManager(barManager_, bfkMain);
            // Passes the activation on to the manager's form so that its caption keeps looking
            // active. LParam names the other window of the change; if that is the form itself,
            // Windows sends it a message of its own, so it gets no copy.
            if (form && form->HandleAllocated() && form->Handle() != reinterpret_cast<HWND>(message.LParam))
                SendMessageW(form->Handle(), WM_ACTIVATE, message.WParam, message.LParam);
            return;
        }
        // Scrolls a list box under the pointer that does not have the focus, since Windows would
        // otherwise send the wheel to the focused control. The position in this message is in
        // screen coordinates, as WindowFromPoint expects.
        case WM_MOUSEWHEEL: {
            const POINT point{GET_X_LPARAM(message.LParam), GET_Y_LPARAM(message.LParam)};
            HWND under = WindowFromPoint(point);
            TWinControl* control = FindControl(under);
            if (dynamic_cast<TCustomListBox*>(control) && control != ActiveControl()) {
                // 3 is the value used if the system setting cannot be read.
                UINT lines = 3;
                SystemParametersInfoW(SPI_GETWHEELSCROLLLINES, 0, &lines, 0);
                const bool up = GET_WHEEL_DELTA_WPARAM(message.WParam) > 0;
                for (UINT i = 0; i < lines; ++i)
                    SendMessageW(under, WM_VSCROLL, up ? SB_LINEUP : SB_LINEDOWN, 0);
                message.Result = 0;
                return;
            }
            break;
        }
        case DXM_REFRESHLIST: {
            // Every list asked for in the queue is refreshed once.
            std::vector<TListBox*> lists{reinterpret_cast<TListBox*>(message.WParam)};
            MSG queued;
            // Takes the waiting requests out of the queue and merges them: requests for A, B and A
            // again refresh A and B once each.
            while (PeekMessageW(&queued, Handle(), DXM_REFRESHLIST, DXM_REFRESHLIST, PM_REMOVE)) {
                auto* list = reinterpret_cast<TListBox*>(queued.wParam);
                if (std::find(lists.begin(), lists.end(), list) == lists.end()) lists.push_back(list);
            }
            for (TListBox* list : lists) RefreshList(list);
            return;
        }
        default:
            break;
    }
    TForm::Dispatch(message);
}

// The pointer is only compared with the lists of the living helpers and never used itself, so a
// request for any other list does nothing.
void TdxBarCustomCustomizationForm::RefreshList(TListBox* list) {
    for (TdxBarCustomizationFormListBoxHelper* helper : TListHelpers{barList_.get(), categoryList_.get(), itemsList_.get()})
        if (helper && helper->ListControl() == list) helper->Refresh();
}

// Puts the refresh off until the current message has been handled, which also lets several
// requests merge in Dispatch. Without a window there is no queue to post to, and the request is
// dropped.
void TdxBarCustomCustomizationForm::PostRefresh(TListBox* list) {
    if (HandleAllocated()) PostMessageW(Handle(), DXM_REFRESHLIST, reinterpret_cast<WPARAM>(list), 0);
}

void TdxBarCustomCustomizationForm::DoShow() {
    TForm::DoShow();
    // The forms of every live manager go disabled, the customized manager's
    // included, and the floating toolbars of the others.
    TdxBarManagerList* list = dxBarManagerList();
    for (int i = 0; list && i < list->Count(); ++i) {
        TdxBarManager* manager = list->GetManager(i);
        TCustomForm* form = dxBarFormOfManager(manager, bfkMain);
        // The dialog itself must stay enabled, and a form without a window has nothing to disable.
        if (!form || form == this || !form->HandleAllocated()) continue;
        DisableAndListWindow(disabledWindows_.get(), form->Handle());
        // The floating toolbars of the customized manager stay enabled, because they are what the
        // user is arranging.
        if (manager == barManager_ || !manager->Bars()) continue;
        for (int j = 0; j < manager->Bars()->Count(); ++j) {
            TdxBar* bar = manager->Bars()->Items(j);
            TCustomdxBarControl* control = bar->Control();
            if (bar->DockingStyle() == dsNone && control && control->HandleAllocated())
                DisableAndListWindow(disabledWindows_.get(), control->Handle());
        }
    }
}

void TdxBarCustomCustomizationForm::DoHide() {
    // Done before the dialog disappears, because a disabled window cannot be activated in its
    // place.
    EnableListedForms();
    TForm::DoHide();
}

void TdxBarCustomCustomizationForm::EnableListedForms() {
    if (disabledWindows_) EnableListedWindows(disabledWindows_.get());
}

void TdxBarCustomCustomizationForm::DoDestroy() {
    TForm::DoDestroy();
    // Cleared first, so that leaving customizing below finds no dialog to free a second time.
    if (customizingForm == this) customizingForm = nullptr;
    RestoreEvents();
    EnableListedForms();
    // False when the user closed the dialog: the manager is then told to leave customizing. True
    // when dxBarShowCustomizingForm is freeing the dialog: the manager is already leaving and must
    // not be asked again.
    if (!closingCustomizingForm) {
        closingCustomizingForm = true;
        const TScopeGuard closed([] { closingCustomizingForm = false; });
        barManager_->SetCustomizing(false);
    }
    // The selection the designer had when the dialog opened comes back.
    if (controller_) {
        std::vector<TObject*> saved;
        for (int i = 0; i < savedSelection_->Count(); ++i) saved.push_back(savedSelection_->Items(i));
        TcxComponentList* selection = controller_->Components();
        // Clearing and selecting again form one update. The list is emptied first because Select
        // replaces only objects of the same kind.
        selection->BeginUpdate();
        const TScopeGuard endUpdate([selection] { selection->EndUpdate(); });
        selection->Clear();
        controller_->ReplaceSelection(saved);
    } else {
        for (int i = 0; i < savedSelection_->Count(); ++i) barManager_->ChangeSelection(savedSelection_->Items(i), 0);
    }
    savedSelection_->Clear();
}

// Help is for run time only. The manager's own help event comes first, then the help topic if one
// is set; a context of 0 means none.
void TdxBarCustomCustomizationForm::DoHelp() {
    if (barManager_->IsDesigning()) return;
    barManager_->DoHelpButtonClick();
    if (barManager_->HelpContext() != 0 && Application) Application->HelpContext(barManager_->HelpContext());
}

TColor TdxBarCustomCustomizationForm::GetCommandListColor() {
    return barManager_->GetEffectiveStyle() == bmsFlat ? clWindow : clBtnFace;
}

// Null unless exactly one toolbar is selected, so renaming and resetting never have to choose
// among several.
TdxBar* TdxBarCustomCustomizationForm::GetBar() {
    if (!barList_) return nullptr;
    const std::vector<TObject*> selected = barList_->SelectedObjects();
    return selected.size() == 1 ? static_cast<TdxBar*>(selected.front()) : nullptr;
}

TdxBarCustomizationFormPainterClass TdxBarCustomCustomizationForm::GetPainterClass() {
    return dxBarCustomizationFormPainterFor(barManager_);
}

void TdxBarCustomCustomizationForm::RefreshLists() {
    if (barList_) barList_->Refresh();
    // The category list refreshes the command list with it.
    if (categoryList_) categoryList_->Refresh();
}

// Applies the manager's current options, style and colours; it may be called again at any time
// while the dialog is open. As the last step of Setup it also fills the lists for the first time.
void TdxBarCustomCustomizationForm::UpdateLook() {
    UpdateOptions();
    RefreshLists();
    BarManager1->SetStyle(barManager_->Style());
    BarManager1->LookAndFeel()->Assign(barManager_->LookAndFeel());
    // The toolbar and category lists take the look-and-feel painter's
    // colours when the dialog's bars use the look-and-feel style.
    TColor color = clDefault, textColor = clDefault;
    // clDefault means that no painter colour was found, or that the painter leaves the choice
    // open; the loop below then uses the normal window colours.
    if (BarManager1->Style() == bmsUseLookAndFeel)
        if (TcxCustomLookAndFeelPainter* painter = BarManager1->LookAndFeel()->Painter()) {
            color = painter->StateColorForFlag(false);
            textColor = painter->StateTextColorForFlag(false);
        }
    for (TdxBarCustomizationFormListBoxHelper* helper : TListHelpers{barList_.get(), categoryList_.get()}) {
        if (!helper) continue;
        helper->ListControl()->SetColor(color == clDefault ? clWindow : color);
        helper->ListControl()->Font()->SetColor(textColor == clDefault ? clWindowText : textColor);
    }
    // The command list has its own colour rule, as its rows are drawn like menu items.
    if (itemsList_) itemsList_->ListControl()->SetColor(GetCommandListColor());
}

// The way back from the designer to the lists. It also runs while objects are being freed, so it
// uses the component for no more than its state and its pointer.
void TdxBarCustomCustomizationForm::SelectionChanged(TObject* /*sender*/, TComponent* component) {
    if (HasState(csDestroying) || !barList_) return;
    // A selected object that is being freed leaves the selection when it
    // is partly gone already: its entry goes before the lists' selection
    // changes, which draws entries anew.
    if (component && component->HasState(csDestroying)) {
        barList_->RemoveEntry(component);
        if (itemsList_) itemsList_->RemoveEntry(component);
    }
    // The list that caused the change is left out. With no source marked, as after a selection
    // made outside the dialog, both lists follow.
    if (synchronizingList_ != barList_->ListControl()) barList_->ListControl()->Perform(DXM_SYNCSELECTION, 0, 0);
    if (itemsList_ && synchronizingList_ != itemsList_->ListControl())
        itemsList_->ListControl()->Perform(DXM_SYNCSELECTION, 0, 0);
}

// --- Toolbar commands ---

void TdxBarCustomCustomizationForm::UpdateToolbarActions() {
    TdxBar* bar = GetBar();
    const bool designing = barManager_->IsDesigning();
    // Renaming and resetting need a single toolbar, and at run time a predefined one keeps its
    // name. Deleting works on several, but only if each of them may go.
    aRenameToolBar->SetEnabled(bar && (designing || !bar->Predefined()));
    aResetToolBar->SetEnabled(bar && bar->CanReset());
    aNewToolBar->SetEnabled(barManager_->CanAddItems());
    const std::vector<TObject*> selected = barList_ ? barList_->SelectedObjects() : std::vector<TObject*>();
    aDeleteToolBar->SetEnabled(!selected.empty() && std::all_of(selected.begin(), selected.end(), [](TObject* o) {
                                   return static_cast<TdxBar*>(o)->CanDelete();
                               }));
}

void TdxBarCustomCustomizationForm::aNewToolBarExecute() { barManager_->AddToolbar(false, true); }

void TdxBarCustomCustomizationForm::aRenameToolBarExecute() {
    TdxBar* bar = GetBar();
    if (!bar) return;
    barManager_->RenameToolBar(bar);
}

void TdxBarCustomCustomizationForm::aDeleteToolBarExecute() {
    // The Delete key in the list runs this too, so the action's enabled state is checked here and
    // not left to the button.
    if (!barList_ || !aDeleteToolBar->Enabled()) return;
    const std::vector<TObject*> selected = barList_->SelectedObjects();
    if (selected.empty()) return;
    const std::wstring text =
        selected.size() == 1
            ? Format(GetResString(dxSBAR_WANTTODELETETOOLBAR), {static_cast<TdxBar*>(selected.front())->Caption()})
            : GetResString(dxSBAR_WANTTODELETETOOLBARS);
    // The helper is tested again because a message box runs its own message loop, during which it
    // may have gone.
    if (dxBarShowMessage(text, MB_OKCANCEL | MB_ICONQUESTION) == IDOK && barList_) barList_->DeleteSelected();
    BringToFront();
}

void TdxBarCustomCustomizationForm::aResetToolBarExecute() {
    if (TdxBar* bar = GetBar()) bar->Reset(true);
    BringToFront();
}

// --- Categories and commands ---

void TdxBarCustomCustomizationForm::MakeItemCommands() {
    struct Command {
        // A reference to the form's pointer, so the loop below fills the members themselves.
        TAction*& action;
        const wchar_t* name;
        const wchar_t* caption;
        // Index into the images loaded by MakeImages; -1 means no image.
        int imageIndex;
        // The direction for MoveSelected: -1 up, 1 down. The other commands do not use it.
        int tag;
    } commands[] = {
        {aAddItem, L"aAddItem", L"Add Item", 4, 0},          {aDeleteItem, L"aDeleteItem", L"Delete Item", 5, 0},
        {aMoveUpItem, L"aMoveUpItem", L"Move Up", 2, -1},    {aMoveDownItem, L"aMoveDownItem", L"Move Down", 3, 1},
        {aSubMenuEditor, L"aSubMenuEditor", L"SubMenu Editor...", -1, 0},
        {aClearItemList, L"aClearItemList", L"Clear", -1, 0},
    };
    for (Command& c : commands) {
        c.action = NewAction(this, alCustomize, c.name, L"Items");
        c.action->SetCaption(c.caption);
        c.action->SetImageIndex(c.imageIndex);
        c.action->SetTag(c.tag);
    }
    // Add Item and the submenu editor open the design-time dialogs.
    aAddItem->OnExecute = [this](TObject*) { aAddItemExecute(); };
    aSubMenuEditor->OnExecute = [this](TObject*) { aSubMenuEditorExecute(); };
    aDeleteItem->OnExecute = [this](TObject*) { aDeleteItemExecute(); };
    aClearItemList->OnExecute = [this](TObject*) { aClearItemListExecute(); };
    // Both moves share one handler, which reads the direction from the Tag of the action that was
    // run.
    for (TAction* move : {aMoveUpItem, aMoveDownItem})
        move->OnExecute = [this](TObject* sender) {
            MoveSelected(static_cast<int>(static_cast<TAction*>(sender)->Tag()));
        };
}

// Chains onto the manager's item event, which RestoreEvents puts back, and gives the menu items
// their work. The handlers hold `this`, and the items belong to the dialog.
void TdxBarCustomCustomizationForm::HookItemCommands() {
    savedItemsChanged_ = barManager_->ItemList()->OnListChanged;
    barManager_->ItemList()->OnListChanged = [this](TObject* sender, TComponent* component,
                                                    TcxCollectionAction action) {
        if (savedItemsChanged_) savedItemsChanged_(sender, component, action);
        ItemsChanged(sender, component, action);
    };
    CategoriesAdd->SetOnClick([this](TObject*) { CategoriesAddClick(); });
    CategoriesInsert->SetOnClick([this](TObject*) { CategoriesInsertClick(); });
    CategoriesRename->SetOnClick([this](TObject*) { CategoriesRenameClick(); });
    CategoriesVisible->SetOnClick([this](TObject*) { CategoriesVisibleClick(); });
    CategoriesDelete->SetOnClick([this](TObject*) { CategoriesDeleteClick(); });
    CategoriesItemsVisible->OnChange = [this](TObject*) { CategoriesItemsVisibleChange(); };
    CategoriesPopupMenu->OnPopup = [this](TObject*) { CategoriesPopupMenuPopup(); };
    CommandsPopupMenu->OnPopup = [this](TObject*) { CommandsPopupMenuPopup(); };
    const std::pair<TdxBarButton*, TAction*> commands[] = {
        {CommandsAdd, aAddItem},       {CommandsDelete, aDeleteItem},       {CommandsClear, aClearItemList},
        {CommandsMoveUp, aMoveUpItem}, {CommandsMoveDown, aMoveDownItem}, {CommandsSubMenuEditor, aSubMenuEditor},
    };
    // The menu buttons run the same actions as the keys, so each command has one implementation.
    // The pointer is captured by value because the array ends with this method.
    for (const auto& [button, action] : commands) button->SetOnClick([action = action](TObject*) { action->Execute(); });
}

void TdxBarCustomCustomizationForm::ItemsChanged(TObject* /*sender*/, TComponent* component,
                                                 TcxCollectionAction action) {
    // The event stays hooked for a while after BeforeDestruction has dropped the helper.
    if (!itemsList_) return;
    // A command that changed stays an entry of its own unless it now
    // belongs to another category or stopped (or started) being shown.
    if (action == caItemChanged && component && !itemsList_->ListingChanged(component))
        itemsList_->Refresh(component, caItemChanged);
    else
        itemsList_->Refresh();
}

// An index into the manager's categories, not a row of the list; -1 when no category is selected.
int TdxBarCustomCustomizationForm::SelectedCategory() {
    return categoryList_ ? categoryList_->SelectedCategory() : -1;
}

// Null unless exactly one command is selected, as GetBar does for toolbars.
TdxBarItem* TdxBarCustomCustomizationForm::GetItem() {
    if (!itemsList_) return nullptr;
    const std::vector<TObject*> selected = itemsList_->SelectedObjects();
    return selected.size() == 1 ? static_cast<TdxBarItem*>(selected.front()) : nullptr;
}

TdxBarItem* TdxBarCustomCustomizationForm::GetItem(int index) { return itemsList_ ? itemsList_->Item(index) : nullptr; }

namespace {

// True for an empty vector as well. Callers for which nothing to delete is no reason to enable a
// command test for that themselves.
bool AllMayBeDeleted(TdxBarManager* manager, const std::vector<TObject*>& objects) {
    return std::all_of(objects.begin(), objects.end(),
                       [manager](TObject* object) { return manager->MayDeleteComponent(AsComponent(object)); });
}

std::vector<TObject*> ListedObjects(TListBox* list) {
    std::vector<TObject*> result;
    for (int i = 0; i < list->Items()->Count(); ++i) result.push_back(list->Items()->Objects(i));
    return result;
}

// The selected entries' indexes, in order.
std::vector<int> SelectedIndexes(TListBox* list) {
    // The indexes come out ascending, so front() is the topmost and back() the lowest selected
    // row; the move code relies on it.
    std::vector<int> result;
    for (int i = 0; i < list->Items()->Count(); ++i)
        if (list->MultiSelect() ? list->Selected(i) : i == list->ItemIndex()) result.push_back(i);
    return result;
}

}  // namespace

// One category must remain, and each listed command must be deletable, since the commands go with
// their category. An empty category passes that second test.
bool TdxBarCustomCustomizationForm::CanDeleteCategory() {
    return barManager_->Categories()->Count() > 1 && SelectedCategory() >= 0 && itemsList_ &&
           AllMayBeDeleted(barManager_, ListedObjects(itemsList_->ListControl()));
}

void TdxBarCustomCustomizationForm::UpdateItemActions() {
    // Selection messages can arrive before the command helper exists or after it has gone.
    if (!itemsList_ || !aAddItem) return;
    TListBox* list = itemsList_->ListControl();
    TdxBarItem* item = GetItem();
    // With no single command selected the item is null, both casts give null and the editor is
    // disabled.
    aSubMenuEditor->SetEnabled(dynamic_cast<TdxBarSubItem*>(item) || dynamic_cast<TdxBarContainerItem*>(item));
    const std::vector<TObject*> listed = ListedObjects(list);
    aClearItemList->SetEnabled(!listed.empty() && AllMayBeDeleted(barManager_, listed));
    aAddItem->SetEnabled(barManager_->CanAddItems());
    const std::vector<TObject*> selected = itemsList_->SelectedObjects();
    aDeleteItem->SetEnabled(!selected.empty() && AllMayBeDeleted(barManager_, selected));
    // The moves are offered unless the selection already is one block at
    // that end of the list.
    const std::vector<int> indexes = SelectedIndexes(list);
    const int count = static_cast<int>(indexes.size());
    // In a list of 5 with rows 0 and 1 selected, back() is 1 = 2 - 1, so the block is at the
    // start. Rows 0 and 2 are not one block, and moving up is offered to join them. Rows 3 and 4
    // are at the end, as front() is 3 = 5 - 2.
    const bool atStart = count > 0 && indexes.back() == count - 1;
    const bool atEnd = count > 0 && indexes.front() == list->Items()->Count() - count;
    aMoveUpItem->SetEnabled(count > 0 && !atStart);
    aMoveDownItem->SetEnabled(count > 0 && !atEnd);
    SetDescription(item ? item->Description() : std::wstring());
}

// Mode 0 adds at the end, 1 inserts before the selected category and 2 renames it. Only adding
// works without a selected category.
void TdxBarCustomCustomizationForm::EditCategory(int mode) {
    TdxBarManagerCategories* categories = barManager_->Categories();
    const int category = SelectedCategory();
    if (mode != 0 && category < 0) return;
    std::wstring name = mode == 2 ? categories->Strings(category) : std::wstring();
    if (!dxBarEditName(name, nkCategory, mode, barManager_, nullptr)) return;
    // Right for inserting too: the new category takes the index of the selected one, so the new
    // one ends up selected.
    int selected = category;
    switch (mode) {
        case 0: selected = categories->Add(name); break;
        case 1: categories->Insert(category, name); break;
        default: categories->SetStrings(category, name); break;
    }
    // The name dialog and the category change may both let other code run, so the helpers are
    // tested again.
    if (!categoryList_ || !itemsList_) return;
    categoryList_->Refresh();
    // The refresh has put the selection on the first row, so the category is selected after it.
    // That does not refresh the commands, hence the extra refresh below.
    categoryList_->SelectCategory(selected);
    itemsList_->Refresh();
}

void TdxBarCustomCustomizationForm::CategoriesAddClick() { EditCategory(0); }

void TdxBarCustomCustomizationForm::CategoriesInsertClick() { EditCategory(1); }

void TdxBarCustomCustomizationForm::CategoriesRenameClick() { EditCategory(2); }

void TdxBarCustomCustomizationForm::CategoriesDeleteClick() {
    if (!CanDeleteCategory()) return;
    TdxBarManagerCategories* categories = barManager_->Categories();
    const int category = SelectedCategory();
    const std::wstring text = Format(GetResString(dxSBAR_WANTTODELETECATEGORY), {categories->Strings(category)});
    if (dxBarShowMessage(text, MB_OKCANCEL | MB_ICONQUESTION) != IDOK || !categoryList_ || !itemsList_) return;
    // Takes the selection off commands that are about to be freed.
    barManager_->ChangeSelection(barManager_, 2);
    // The row, not the category index, is kept for choosing a neighbour; at run time the two can
    // differ.
    const int index = categoryList_->ListControl()->ItemIndex();
    {
        // The category's commands go with it: one refresh at the end, the
        // list emptied first so that it holds none of them meanwhile.
        itemsList_->ListControl()->Items()->Clear();
        barManager_->ItemList()->BeginUpdate();
        const TScopeGuard endUpdate([this] { barManager_->ItemList()->EndUpdate(); });
        categories->Delete(category);
    }
    categoryList_->Refresh();
    TListBox* list = categoryList_->ListControl();
    // The row that moved up is selected, or the new last one: deleting row 3 of 4 leaves 3 rows
    // and selects row 2. An empty list gives -1.
    list->SetItemIndex(std::min(index, list->Items()->Count() - 1));
    itemsList_->Refresh();
}

void TdxBarCustomCustomizationForm::CategoriesVisibleClick() {
    const int category = SelectedCategory();
    if (category >= 0) barManager_->SetCategoryVisible(category, CategoriesVisible->Down());
}

void TdxBarCustomCustomizationForm::CategoriesItemsVisibleChange() {
    const int category = SelectedCategory();
    const int value = CategoriesItemsVisible->ItemIndex();
    // The range check also rejects the -1 that the combo holds when no category is selected.
    if (category >= 0 && value >= ivNever && value <= ivAlways)
        barManager_->SetCategoryItemsVisible(category, static_cast<TdxBarItemVisible>(value));
}

// Brings the menu up to date with the selected category each time it opens. Without one, most
// items are disabled and the combo shows nothing.
void TdxBarCustomCustomizationForm::CategoriesPopupMenuPopup() {
    const int category = SelectedCategory();
    const bool selected = category >= 0;
    CategoriesInsert->SetEnabled(selected);
    CategoriesRename->SetEnabled(selected);
    CategoriesVisible->SetEnabled(selected);
    CategoriesVisible->SetDown(selected && barManager_->GetCategoryVisible(category));
    CategoriesItemsVisible->SetEnabled(selected);
    CategoriesItemsVisible->SetItemIndex(selected ? static_cast<int>(barManager_->GetCategoryItemsVisible(category)) : -1);
    CategoriesDelete->SetEnabled(CanDeleteCategory());
}

void TdxBarCustomCustomizationForm::CommandsPopupMenuPopup() {
    // The enabled states are worked out first, because the buttons copy them from the actions just
    // below.
    UpdateItemActions();
    const std::pair<TdxBarButton*, TAction*> commands[] = {
        {CommandsAdd, aAddItem},       {CommandsDelete, aDeleteItem},       {CommandsClear, aClearItemList},
        {CommandsMoveUp, aMoveUpItem}, {CommandsMoveDown, aMoveDownItem}, {CommandsSubMenuEditor, aSubMenuEditor},
    };
    for (const auto& [button, action] : commands) button->SetEnabled(action->Enabled());
}

void TdxBarCustomCustomizationForm::aDeleteItemExecute() {
    // Each command freed leaves the list at once (the item list is not
    // locked), so that no entry outlives its command.
    if (itemsList_ && !itemsList_->SelectedObjects().empty()) itemsList_->DeleteSelected();
}

// A new item of the selected category, made by the add-item dialog, is
// selected and listed.
void TdxBarCustomCustomizationForm::aAddItemExecute() {
    TdxBarItem* item = nullptr;
    {
        TdxBarComponentList* items = barManager_->ItemList();
        // Changes made while the item is created are reported once, when the inner scope ends and
        // before the item is selected.
        items->BeginUpdate();
        const TScopeGuard endUpdate([items] { items->EndUpdate(); });
        item = dxBarAddItem(barManager_, SelectedCategory());
    }
    // No item was made, for example because the dialog was cancelled; selection and list stay as
    // they are.
    if (!item) return;
    // Selected before the list is refreshed, since the refresh takes its selection from the
    // manager.
    barManager_->ChangeSelection(item, 2);
    if (itemsList_) itemsList_->Refresh();
}

// The selected sub-item's or container's links open in the submenu editor.
void TdxBarCustomCustomizationForm::aSubMenuEditorExecute() {
    // The cast gives null both for no single selection and for a command without links of its own,
    // and nothing opens.
    if (auto* subItem = dynamic_cast<TCustomdxBarSubItem*>(GetItem())) dxBarShowSubMenuEditor(subItem->ItemLinks());
}

void TdxBarCustomCustomizationForm::aClearItemListExecute() {
    const int category = SelectedCategory();
    if (!itemsList_ || category < 0) return;
    const std::wstring text =
        Format(GetResString(dxSBAR_WANTTOCLEARCOMMANDS), {barManager_->Categories()->Strings(category)});
    if (dxBarShowMessage(text, MB_OKCANCEL | MB_ICONQUESTION) != IDOK || !itemsList_) return;
    // Every listed command goes, also from a list that selects one entry
    // at a time.
    TListBox* list = itemsList_->ListControl();
    if (list->MultiSelect())
        for (int i = 0; i < list->Items()->Count(); ++i) list->SetSelected(i, true);
    // Collects the listed commands itself, so it does not depend on the selection made above.
    itemsList_->DeleteAll();
}

// Moves the selected commands as one block, even if they were apart, by reordering the manager's
// item list. The list box is not touched here; it follows through the change event.
void TdxBarCustomCustomizationForm::MoveSelected(int direction) {
    if (!itemsList_) return;
    TListBox* list = itemsList_->ListControl();
    const std::vector<int> indexes = SelectedIndexes(list);
    if (indexes.empty()) return;
    // The new order of the listed commands: the selected ones as one block,
    // its first entry one place up (or its last one place down).
    std::vector<TdxBarItem*> listed, block, rest;
    for (int i = 0; i < list->Items()->Count(); ++i) {
        TdxBarItem* item = itemsList_->Item(i);
        listed.push_back(item);
        (std::find(indexes.begin(), indexes.end(), i) != indexes.end() ? block : rest).push_back(item);
    }
    const int count = static_cast<int>(listed.size());
    const int blockSize = static_cast<int>(block.size());
    // With A B C D E and B and D selected, moving up gives max(1 - 1, 0) = 0 and the order B D A C
    // E. Moving down gives min(3 + 1, 4) - 1 = 3 and A C E B D. The limits keep the block inside
    // the list, so `start` is never beyond the end of `rest`.
    const int start = direction < 0 ? std::max(indexes.front() - 1, 0)
                                    : std::min(indexes.back() + 1, count - 1) - (blockSize - 1);
    std::vector<TdxBarItem*> order = rest;
    order.insert(order.begin() + start, block.begin(), block.end());
    // The listed commands take the places in the manager's item list that
    // they held, in their new order; the other items stay where they are.
    TdxBarComponentList* items = barManager_->ItemList();
    std::vector<TdxBarItem*> all;
    size_t next = 0;
    for (int i = 0; i < items->Count(); ++i) {
        auto* item = static_cast<TdxBarItem*>(items->Components(i));
        // Only places held by listed commands are dealt out again: if the manager has X A Y B and
        // the new order is B A, the result is X B Y A.
        all.push_back(std::find(listed.begin(), listed.end(), item) != listed.end() ? order[next++] : item);
    }
    const TScopeGuard modified([this] { barManager_->DesignerModified(); });
    items->BeginUpdate();
    // Guards run in reverse order, so the update ends first and the manager is told of the
    // modification after it.
    const TScopeGuard endUpdate([items] { items->EndUpdate(); });
    // Works from the front: once place i holds its item, later moves take items from behind it and
    // leave it alone. That is why the index is looked up anew for each item.
    for (int i = 0; i < static_cast<int>(all.size()); ++i) items->Move(items->IndexOf(all[static_cast<size_t>(i)]), i);
}

// ---------------------------------------------------------------------------
// Unit routines
// ---------------------------------------------------------------------------

TdxBarCustomCustomizationForm* dxBarCustomizingForm() { return customizingForm; }

bool dxBarCustomizingFormExists() { return customizingForm != nullptr; }

TdxBarCustomizingFormClass dxBarCustomizingFormClass() { return customizingFormClass; }

void dxBarSetCustomizingFormClass(TdxBarCustomizingFormClass value) { customizingFormClass = value; }

// Opens or closes the dialog for a manager that enters or leaves customizing. The closing half
// undoes the opening one, with the merging of the bars restored last.
void dxBarShowCustomizingForm(TdxBarManager* manager, bool show) {
    if (show) {
        // A second request while a dialog is open is ignored, whichever manager it comes from.
        if (customizingForm || !customizingFormClass) return;
        // The bars merged into the manager's bars are released for the time
        // of customizing, so that the user arranges each bar's own links.
        manager->UnmergeForCustomizing(nullptr, true);
        if (manager->OnShowCustomizingForm) manager->OnShowCustomizingForm(manager);
        RepaintOtherManagersBars(manager);
        // The factory returns the dialog fully set up but not yet visible; Show then disables the
        // other windows through DoShow.
        customizingForm = customizingFormClass(manager);
        customizingForm->Show();
    } else {
        // Skipped when the dialog is already being destroyed and has itself made the manager leave
        // customizing. The steps after this block run either way.
        if (!closingCustomizingForm && customizingForm) {
            closingCustomizingForm = true;
            const TScopeGuard closed([] { closingCustomizingForm = false; });
            // The flag set above stops DoDestroy from asking the manager to leave customizing
            // again. DoDestroy also clears customizingForm.
            customizingForm->Free();
        }
        // The submenu editor is a window of its own and would otherwise stay open after
        // customizing has ended.
        if (TdxBarSubMenuEditor* editor = dxBarSubMenuEditor()) editor->Free();
        if (manager->OnHideCustomizingForm) manager->OnHideCustomizingForm(manager);
        RepaintOtherManagersBars(manager);
        manager->RemergeAfterCustomizing();
    }
}

// Takes only the font's name and character set, so the form keeps its own size and style, to which
// its layout is fitted.
void dxBarAssignManagerFont(TCustomForm* form, TdxBarManager* manager) {
    form->Font()->SetName(manager->Font()->Name());
    form->Font()->SetCharset(manager->Font()->Charset());
}

// May be called at any time; without an open dialog it does nothing, like the two routines below.
void dxBarUpdateCustomizingFormLook() {
    if (customizingForm) customizingForm->UpdateLook();
}

void dxBarUpdateCustomizingFormHelpButton() {
    if (customizingForm) customizingForm->UpdateHelpButton();
}

void dxBarUpdateCustomizingFormOptions() {
    if (customizingForm) customizingForm->UpdateOptions();
}

namespace {

// The customize wing's one answer to what the wings below ask of the dialog
// and of the submenu editor, registered as the dialog's unit starts.
class TCustomizingService final : public TdxBarCustomizingService {
public:
    void ShowCustomizingForm(TdxBarManager* manager, bool show) override { dxBarShowCustomizingForm(manager, show); }
    bool EditName(std::wstring& name, int kind, int mode, TdxBarManager* manager, TdxBar* bar) override {
        return dxBarEditName(name, kind, mode, manager, bar);
    }
    HWND CustomizingFormWindow() override {
        // Null while the dialog has no window yet, so that asking for it does not depend on the
        // dialog having been shown.
        return customizingForm && customizingForm->HandleAllocated() ? customizingForm->Handle() : nullptr;
    }
    TCustomListBox* CustomizingFormCategoryList() override {
        return customizingForm ? customizingForm->GetCategoriesListBox() : nullptr;
    }
    void UpdateCustomizingFormOptions() override { dxBarUpdateCustomizingFormOptions(); }
    void UpdateCustomizingFormLook() override { dxBarUpdateCustomizingFormLook(); }
    void UpdateCustomizingFormHelpButton() override { dxBarUpdateCustomizingFormHelpButton(); }
    HWND SubMenuEditorWindow() override {
        TdxBarSubMenuEditor* editor = dxBarSubMenuEditor();
        return editor && editor->HandleAllocated() ? editor->Handle() : nullptr;
    }
    TdxBarItemLinks* SubMenuEditorLinks() override {
        TdxBarSubMenuEditor* editor = dxBarSubMenuEditor();
        return editor ? editor->ItemLinks() : nullptr;
    }
};

// Registered by address, so it has to live as long as the registration; a static object does.
TCustomizingService customizingService;

// Setup is called here and not in the constructor because it needs the list boxes of the finished
// derived form.
TdxBarCustomCustomizationForm* MakeCustomizationForm(TdxBarManager* manager) {
    auto* form = TCustomForm::Make<TdxBarCustomizationForm>(manager);
    form->Setup();
    return form;
}

}  // namespace

// Until this has run there is no factory, and a request for the dialog has no effect.
void StartBarCustomizingFormUnit() {
    customizingFormClass = MakeCustomizationForm;
    dxBarRegisterCustomizingService(&customizingService);
}

void FinishBarCustomizingFormUnit() {
    // The dialog goes while the service is still registered, since its destruction makes the
    // manager leave customizing. The factory is cleared last.
    if (customizingForm) customizingForm->Free();
    customizingForm = nullptr;
    dxBarRegisterCustomizingService(nullptr);
    customizingFormClass = nullptr;
}
