/*
 * Implements shared helpers for the library's controls, each group working on its own data. Weak
 * links hang on one controller, made by the first AddObjectLink and freed when RemoveObjectLink
 * releases the last link; ClearObjectLinks only empties targets in between. The class registry
 * keeps its order at insertion, because lookup depends on it. The width splitter is filled through
 * AppendItem, given WidthToShare and then run with Calculate. Dialog positions live in one store
 * made on demand, which InitDialog reads and StoreMetrics updates; after FinishClassesUnit no
 * store is made until StartClassesUnit runs again.
 */
#include "ui/foundation/core/cxClasses.h"

#include "platform/rtl/scopeguard.h"

#include <algorithm>

// ---------------------------------------------------------------------------
// Object list
// ---------------------------------------------------------------------------

TcxObjectList::~TcxObjectList() { Clear(); }

void TcxObjectList::Clear() {
    // The entries stay in place until the loop ends, so a destructor run from here must not read
    // or change this list.
    if (ownsObjects_)
        for (int i = 0; i < Count(); ++i) TObject::Free(GetItem(i));
    TList::Clear();
}

void TcxObjectList::DeleteAndFree(int index) {
    TObject* object = GetItem(index);
    // The entry goes before the object is freed, so code run by the object's destructor no longer
    // finds it in the list.
    Delete(index);
    TObject::Free(object);
}

int TcxObjectList::RemoveAndFree(TObject* object) {
    const int index = IndexOf(object);
    if (index >= 0) DeleteAndFree(index);
    return index;
}

// ---------------------------------------------------------------------------
// Weak links
// ---------------------------------------------------------------------------

namespace {
TcxObjectLinkController* linkController = nullptr;
// Counts links handed out by AddObjectLink and not yet released. Cleared links still count, so
// this can exceed the number of links in the controller's list.
int linkUsers = 0;
}  // namespace

TcxObjectLinkController::~TcxObjectLinkController() {
    // Only the targets are emptied. The link objects belong to their holders, who still release
    // them.
    for (int i = 0; i < links_.Count(); ++i) static_cast<TcxObjectLink*>(links_.Get(i))->Target = nullptr;
}

TcxObjectLink* TcxObjectLinkController::AddLink(TObject* object) {
    auto* link = new TcxObjectLink(object);
    links_.Add(link);
    return link;
}

void TcxObjectLinkController::RemoveLink(TcxObjectLink* link) {
    // A cleared link has already left the list.
    if (link->Target) links_.Remove(link);
    link->Free();
}

// Cleared links leave the list but are not freed, because their holders still point at them and
// test Target. The loop runs backward so that Delete does not shift entries still to be visited.
void TcxObjectLinkController::ClearLinks(TObject* object) {
    for (int i = links_.Count() - 1; i >= 0; --i) {
        auto* link = static_cast<TcxObjectLink*>(links_.Get(i));
        if (link->Target == object) {
            link->Target = nullptr;
            links_.Delete(i);
        }
    }
}

TcxObjectLink* AddObjectLink(TObject* object) {
    if (!object) return nullptr;
    if (!linkController) linkController = new TcxObjectLinkController;
    ++linkUsers;
    return linkController->AddLink(object);
}

void RemoveObjectLink(TcxObjectLink* link) {
    if (!link) return;
    if (!linkController) {  // a link that outlived its controller cannot exist; be safe anyway
        link->Free();
        return;
    }
    linkController->RemoveLink(link);
    // This must follow RemoveLink, which still needs the controller. The next AddObjectLink after
    // the count reaches 0 makes a new one.
    if (--linkUsers == 0) FreeAndNil(linkController);
}

void ClearObjectLinks(TObject* object) {
    if (linkController) linkController->ClearLinks(object);
}

TcxObjectLinkController* ObjectLinkController() { return linkController; }

// ---------------------------------------------------------------------------
// Event handlers
// ---------------------------------------------------------------------------

bool EventHandlersEqual(const TcxEventHandler& a, const TcxEventHandler& b) {
    // Comparing the Code addresses is enough, because HandlerCode is an inline variable with one
    // instance per class and member function.
    return a.Code == b.Code && a.Data == b.Data;
}

void TcxEventHandlerCollection::Add(const TcxEventHandler& handler) {
    if (IndexOf(handler) < 0) handlers_.push_back(handler);
}

// An unregistered handler gives index -1, which Delete ignores.
void TcxEventHandlerCollection::Remove(const TcxEventHandler& handler) { Delete(IndexOf(handler)); }

void TcxEventHandlerCollection::Delete(int index) {
    if (index < 0 || index >= Count()) return;
    handlers_.erase(handlers_.begin() + index);
}

int TcxEventHandlerCollection::IndexOf(const TcxEventHandler& handler) const {
    for (int i = 0; i < Count(); ++i)
        if (EventHandlersEqual(handlers_[static_cast<std::size_t>(i)], handler)) return i;
    return -1;
}

// With A and B registered, an A that removes B leaves B in the copy, but IndexOf then gives -1 and
// B is skipped. The lookup goes by value, so a B removed and added again before its turn is still
// called.
void TcxEventHandlerCollection::CallHandlers(TObject* sender, TcxEventArgs args) {
    // The pass runs over the handlers registered when it starts; each is
    // called only while it is still registered, so handlers may add and
    // remove handlers (themselves included) during the pass.
    const std::vector<TcxEventHandler> pass = handlers_;
    for (const TcxEventHandler& handler : pass)
        if (IndexOf(handler) >= 0) handler(sender, args);
}

// ---------------------------------------------------------------------------
// Class registries
// ---------------------------------------------------------------------------

TcxRegisteredClassList::~TcxRegisteredClassList() { Clear(); }

// Scanning from the end meets descendants before their ancestors, so the first match is the most
// specific one. Among entries of the same item class the latest registered wins. index is left
// untouched when no entry is related to itemClass.
bool TcxRegisteredClassList::Find(TClass itemClass, int& index) {
    for (int i = Count() - 1; i >= 0; --i) {
        TClass entryClass = Items(i)->ItemClass;
        if (itemClass->InheritsFrom(entryClass)) {
            index = i;
            return true;
        }
        if (entryClass->InheritsFrom(itemClass)) index = i;
    }
    return false;
}

TClass TcxRegisteredClassList::FindClass(TClass itemClass) {
    int index = -1;
    return Find(itemClass, index) ? Items(index)->RegisteredClass : nullptr;
}

// Keeps ancestors before descendants. With TControl and TButton listed, adding TWinControl first
// sets index to 1 at TButton, then matches TControl at 0, and ++index inserts it at 1, between the
// two.
void TcxRegisteredClassList::Register(TClass itemClass, TClass registeredClass) {
    int index = -1;
    if (Find(itemClass, index))
        ++index;
    else if (index < 0)
        index = Count();
    list_.Insert(index, new TcxRegisteredClassListItemData(itemClass, registeredClass));
}

void TcxRegisteredClassList::Unregister(TClass itemClass, TClass registeredClass) {
    for (int i = Count() - 1; i >= 0; --i) {
        // The pointer is taken before Delete, since the entry is gone by the time the item is
        // freed.
        TcxRegisteredClassListItemData* item = Items(i);
        if (item->ItemClass == itemClass && item->RegisteredClass == registeredClass) {
            list_.Delete(i);
            item->Free();
        }
    }
}

void TcxRegisteredClassList::Clear() {
    for (int i = Count() - 1; i >= 0; --i) Items(i)->Free();
    list_.Clear();
}

// The owner's Sort calls CustomSort and not this method, so the detour applies CompareItems
// without recursing.
void TcxRegisteredClassesStringList::Sort() { owner_->Sort(); }

TcxRegisteredClasses::TcxRegisteredClasses(bool registerWithLibrary) : registerWithLibrary_(registerWithLibrary) {}

TClass TcxRegisteredClasses::GetItem(int index) const {
    return reinterpret_cast<TClass>(items_.Objects(index));
}

int TcxRegisteredClasses::IndexOf(TClass aClass) const {
    for (int i = 0; i < GetCount(); ++i)
        if (GetItem(i) == aClass) return i;
    return -1;
}

std::wstring TcxRegisteredClasses::DescriptionAt(int index) const { return TextBeforeBar(items_.Strings(index)); }

TClass TcxRegisteredClasses::FindByClassName(const std::wstring& name) const {
    for (int i = 0; i < GetCount(); ++i)
        if (GetItem(i)->ClassName() == name) return GetItem(i);
    return nullptr;
}

void TcxRegisteredClasses::Register(TClass aClass, const std::wstring& description) {
    // A second registration changes nothing: the first description stays, even when the new one
    // differs.
    if (IndexOf(aClass) >= 0) return;
    // The string list keeps objects; the class reference rides in that slot.
    items_.AddObject(description, reinterpret_cast<TObject*>(const_cast<TMetaClass*>(aClass)));
    if (sortOnRegister_) Sort();
    if (registerWithLibrary_) RegisterClasses({aClass});
}

// Takes out the list entry only; a registration made through RegisterClasses is not undone here.
void TcxRegisteredClasses::Unregister(TClass aClass) {
    const int index = IndexOf(aClass);
    if (index >= 0) items_.Delete(index);
}

int TcxRegisteredClasses::CompareItems(int index1, int index2) {
    return AnsiCompareText(DescriptionAt(index1), DescriptionAt(index2));
}

void TcxRegisteredClasses::Sort() {
    items_.CustomSort([this](TStringList*, int index1, int index2) { return CompareItems(index1, index2); });
}

void TcxStringList::Sort() {
    if (OnCompare)
        CustomSort(OnCompare);
    else
        TStringList::Sort();
}

// ---------------------------------------------------------------------------
// Proportional widths
// ---------------------------------------------------------------------------

TcxAutoWidthObject::TcxAutoWidthObject(int capacity) { items_.SetCapacity(std::max(capacity, 0)); }

TcxAutoWidthObject::~TcxAutoWidthObject() { Clear(); }

// The new item belongs to this object and is freed by Clear, so callers fill it in but must not
// free it.
TcxAutoWidthItem* TcxAutoWidthObject::AppendItem() {
    auto* item = new TcxAutoWidthItem;
    items_.Add(item);
    return item;
}

void TcxAutoWidthObject::Clear() {
    for (int i = GetCount() - 1; i >= 0; --i) GetItem(i)->Free();
    items_.Clear();
}

int TcxAutoWidthObject::GetTotalWidth() const {
    int total = 0;
    for (int i = 0; i < GetCount(); ++i) total += GetItem(i)->DesiredWidth;
    return total;
}

// With 100 to share, two items desiring 50 each and a minimum of 70 on the first, pass one pins
// the first at 70, leaving width 30 and total 50. Pass two pins nothing, and the final pass gives
// the second item 30.
void TcxAutoWidthObject::Calculate() {
    int width = WidthToShare;
    int total = GetTotalWidth();
    for (int i = 0; i < GetCount(); ++i) {
        TcxAutoWidthItem* item = GetItem(i);
        // Clears the result of an earlier run; the passes below skip items that no longer hold -1.
        item->ComputedWidth = -1;
        if (item->IsFixed) {
            item->ComputedWidth = item->DesiredWidth;
            width -= item->ComputedWidth;
            total -= item->DesiredWidth;
        }
    }
    // Normal passes pin the items whose minimum reaches their share; the
    // first pass that pins nothing is followed by the final pass, which
    // gives every remaining item its share.
    bool finalPass = false;
    // A total of 0 would be a zero divisor for MulDiv. This is also how the loop is skipped when
    // all items are fixed.
    while (total != 0) {
        // The pass works on copies because pinning changes width and total midway, and all shares
        // of one pass must use the same ratio.
        const int passWidth = width;
        const int passTotal = total;
        int sum = 0;
        bool pinned = false;
        for (int i = 0; i < GetCount(); ++i) {
            TcxAutoWidthItem* item = GetItem(i);
            if (item->ComputedWidth != -1) continue;
            // Taking the difference of two rounded running totals keeps rounding errors from
            // adding up. Sharing 100 among three items desiring 1 each gives 33, 67 - 33 = 34 and
            // 100 - 67 = 33, exactly 100 together.
            const int share = MulDiv(sum + item->DesiredWidth, passWidth, passTotal) - MulDiv(sum, passWidth, passTotal);
            if (finalPass) {
                item->ComputedWidth = share;
            } else if (item->MinimumWidth >= share) {
                item->ComputedWidth = item->MinimumWidth;
                width -= item->ComputedWidth;
                total -= item->DesiredWidth;
                pinned = true;
            }
            // Items pinned in this pass count too, since passTotal still includes them.
            sum += item->DesiredWidth;
        }
        if (finalPass) break;
        // Pinning leaves less for the others, which may push more of them to their minimum, so
        // another normal pass follows. Each such pass pins at least one item, so the loop ends.
        finalPass = !pinned;
    }
    // When nothing is left to share (the remaining desired widths are 0),
    // the items not reached keep no share: they get their minimum, never
    // the -1 marker.
    for (int i = 0; i < GetCount(); ++i) {
        TcxAutoWidthItem* item = GetItem(i);
        if (item->ComputedWidth == -1) item->ComputedWidth = std::max(item->MinimumWidth, 0);
    }
}

// ---------------------------------------------------------------------------
// Dialog metrics
// ---------------------------------------------------------------------------

TcxDialogMetricsInfo::TcxDialogMetricsInfo(TCustomForm* form) { Store(form); }

void TcxDialogMetricsInfo::Store(TCustomForm* form) {
    FormClass = form->ClassType();
    Left = form->Left();
    Top = form->Top();
    ClientHeight = form->ClientHeight();
    ClientWidth = form->ClientWidth();
    Maximized = form->WindowState() == wsMaximized;
    // Dropped first, so a form that now offers no data does not keep the block of an earlier call.
    ExtraData.clear();
    if (IcxDialogMetricsInfoData* data = Supports<IcxDialogMetricsInfoData>(form)) {
        const int size = data->GetInfoDataSize();
        if (size > 0) {
            const auto* bytes = static_cast<const unsigned char*>(data->GetInfoData());
            ExtraData.assign(bytes, bytes + size);
        }
    }
}

void TcxDialogMetricsInfo::Restore(TCustomForm* form) {
    if (Maximized) {
        form->SetWindowState(wsMaximized);
    } else {
        form->SetLeft(Left);
        form->SetTop(Top);
        // Forms with other borders keep their own client size, since the user cannot resize them.
        if (form->BorderStyle() == bsSizeable || form->BorderStyle() == bsSizeToolWin) {
            form->SetClientHeight(ClientHeight);
            form->SetClientWidth(ClientWidth);
        }
    }
    if (!ExtraData.empty())
        if (IcxDialogMetricsInfoData* data = Supports<IcxDialogMetricsInfoData>(form))
            data->SetInfoData(ExtraData.data());
}

TcxDialogMetricsInfo* TcxDialogsMetricsStore::FindMetrics(TCustomForm* form) const {
    for (int i = metrics_.Count() - 1; i >= 0; --i) {
        auto* info = static_cast<TcxDialogMetricsInfo*>(metrics_.GetItem(i));
        // The class must match exactly; a descendant dialog class gets its own entry.
        if (info->FormClass == form->ClassType()) return info;
    }
    return nullptr;
}

void TcxDialogsMetricsStore::InitDialog(TCustomForm* form) {
    if (TcxDialogMetricsInfo* info = FindMetrics(form)) {
        // With poDesigned the form is shown at its own Left and Top, so the values set by Restore
        // hold.
        form->SetPosition(poDesigned);
        info->Restore(form);
    } else {
        form->SetPosition(initialPosition_);
        metrics_.Add(new TcxDialogMetricsInfo(form));
    }
}

void TcxDialogsMetricsStore::StoreMetrics(TCustomForm* form) {
    if (TcxDialogMetricsInfo* info = FindMetrics(form)) info->Store(form);
}

namespace {
TcxDialogsMetricsStore* metricsStore = nullptr;
bool classesUnitFinished = false;
}  // namespace

TcxDialogsMetricsStore* cxDialogsMetricsStore() {
    if (!metricsStore && !classesUnitFinished) metricsStore = new TcxDialogsMetricsStore;
    return metricsStore;
}

// ---------------------------------------------------------------------------
// Routines
// ---------------------------------------------------------------------------

namespace {

bool IsNameCharacter(wchar_t c) {
    return (c >= L'a' && c <= L'z') || (c >= L'A' && c <= L'Z') || (c >= L'0' && c <= L'9') || c == L'_';
}

// Searches the whole ownership tree under owner, ignoring case. The name of except is skipped, but
// the components it owns are still checked; owner's own name is not.
bool NameTakenBelow(TComponent* owner, TComponent* except, const std::wstring& name) {
    for (int i = 0; i < owner->ComponentCount(); ++i) {
        TComponent* c = owner->Components(i);
        if (c != except && CompareText(c->Name(), name) == 0) return true;
        if (NameTakenBelow(c, except, name)) return true;
    }
    return false;
}

}  // namespace

void GenerateUniqueComponentName(TComponent* root, TComponent* parent, TComponent* component, std::wstring& name,
                                 int number, const std::wstring& baseName, const std::wstring& classPrefix) {
    if (!root)
        for (TComponent* owner = component->Owner(); owner; owner = owner->Owner()) root = owner;

    // Every UTF-16 unit outside the name characters goes, so a surrogate
    // pair goes whole.
    std::wstring base;
    for (wchar_t c : baseName)
        if (IsNameCharacter(c)) base += c;
    // A component name may not start with a digit. For a TcxButton with classPrefix "Tcx", the
    // base "2nd" becomes "Button2nd" and an empty base becomes "Button".
    if (base.empty() || (base[0] >= L'0' && base[0] <= L'9')) {
        std::wstring className = component->ClassName();
        if (!classPrefix.empty() && className.size() >= classPrefix.size() &&
            CompareText(className.substr(0, classPrefix.size()), classPrefix) == 0)
            className.erase(0, classPrefix.size());
        else if (!className.empty() && className[0] == L'T')
            className.erase(0, 1);
        base = className + base;
    }
    const std::wstring stem = (parent ? parent->Name() : std::wstring()) + base;

    // With parent "Grid1" and base name "Due Date" the candidates are "Grid1DueDate",
    // "Grid1DueDate1" and so on. Without a base name counting starts at 1, as in "Button1".
    int counter = number >= 0 ? number : (baseName.empty() ? 1 : 0);
    for (;; ++counter) {
        name = counter > 0 ? stem + std::to_wstring(counter) : stem;
        // Also free in the component's owner, which may lie outside root
        // (an owner that no form and not the application owns).
        TComponent* owner = component->Owner();
        const bool takenInOwner = owner && owner != root && NameTakenBelow(owner, component, name);
        if ((!root || !NameTakenBelow(root, component, name)) && !takenInOwner) return;
    }
}

std::wstring GetResString(const TResStringRec& resString) { return resString.Text ? resString.Text : L""; }

std::wstring GetWindowClassName(HWND wnd) {
    // Room for 256 characters, the longest window class name, and the terminator.
    wchar_t buffer[257] = {};
    if (GetClassNameW(wnd, buffer, 257) == 0) return L"";
    return buffer;
}

// An unpaired surrogate counts as 1, and so does a position on the second half of a pair.
int CharLengthAt(const std::wstring& text, int position) {
    if (position < 1 || position > static_cast<int>(text.size())) return 0;
    const std::size_t at = static_cast<std::size_t>(position - 1);
    const wchar_t c = text[at];
    if (c >= 0xD800 && c <= 0xDBFF && at + 1 < text.size() && text[at + 1] >= 0xDC00 && text[at + 1] <= 0xDFFF)
        return 2;
    return 1;
}

// Without a bar, find returns npos and substr yields the whole text.
std::wstring TextBeforeBar(const std::wstring& text) { return text.substr(0, text.find(L'|')); }

int RangeMidpoint(int bound1, int bound2) {
    // The sum is widened because two large int bounds would overflow. Division truncates toward
    // zero, hence the extra -1 for negative sums: -3 gives -4 / 2 = -2, and -4 gives -5 / 2 = -2.
    const long long sum = static_cast<long long>(bound1) + bound2;
    return static_cast<int>(sum > 0 ? sum / 2 : (sum - 1) / 2);
}

LRESULT SendMessageWithPointer(HWND wnd, UINT msg, WPARAM wParam, const void* pointer) {
    return SendMessageW(wnd, msg, wParam, reinterpret_cast<LPARAM>(pointer));
}

// ---------------------------------------------------------------------------
// Unit start and end
// ---------------------------------------------------------------------------

void StartClassesUnit() {
    classesUnitFinished = false;
    StartClassGroup(TControl::StaticClass());
    GroupDescendentsWith(TcxComponent::StaticClass(), TControl::StaticClass());
}

void FinishClassesUnit() {
    // Set before the store is freed, so that a request arriving during or after the freeing gets
    // nullptr and does not make a new store.
    classesUnitFinished = true;
    FreeAndNil(metricsStore);
}
