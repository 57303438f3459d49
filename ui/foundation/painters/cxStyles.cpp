/*
 * Carries a change of a shared style to the objects that show it. A style tells its observers; a
 * TcxCustomStyles among them turns the style into the indexes mapped to it and, when it belongs to
 * a sheet, the sheet hands each index on to the objects inheriting from it, and so on down the
 * chain. Styles, style maps, sheets and repositories refer to each other in both directions by raw
 * pointer, so both ends of a link must change together and the destructors undo them. Callbacks
 * may alter a list while it is walked, which is why loops recheck, copy or run backwards.
 */
#include "ui/foundation/painters/cxStyles.h"

#include "platform/rtl/filer.h"

#include <algorithm>

namespace {

template <class T>
void RemoveFrom(std::vector<T*>& list, T* item) {
    // Keeps the order of the remaining items; an item that is not in the list changes nothing.
    list.erase(std::remove(list.begin(), list.end(), item), list.end());
}

template <class T>
void AddOnce(std::vector<T*>& list, T* item) {
    if (std::find(list.begin(), list.end(), item) == list.end()) list.push_back(item);
}

// A null parent means no repository. A parent of another type raises before the caller has touched
// its links, so the old membership stays.
TcxStyleRepository* RepositoryParent(TComponent* parent) {
    if (!parent) return nullptr;
    auto* repository = dynamic_cast<TcxStyleRepository*>(parent);
    if (!repository) throw EInvalidCast(L"Invalid class typecast");
    return repository;
}

}  // namespace

// ---------------------------------------------------------------------------
// TcxCustomStyle
// ---------------------------------------------------------------------------

TcxCustomStyle::~TcxCustomStyle() {
    // Observers are told in BeforeDestruction; a style ended without Free
    // tells them here.
    TellObserversOfTheEnd();
    // Takes the style out of the repository's list; the loop in ~TcxStyleRepository ends only
    // because of this.
    MoveToRepository(nullptr);
}

void TcxCustomStyle::BeforeDestruction() {
    TComponent::BeforeDestruction();
    TellObserversOfTheEnd();
}

// Reads the back of the list afresh each round, since one call may detach several observers. After
// a normal Free the list is already empty when the destructor gets here.
void TcxCustomStyle::TellObserversOfTheEnd() {
    while (!observers_.empty()) {
        IcxStyleObserver* last = observers_.back();
        last->ObservedStyleRemoved(this);
        // An observer that failed to detach itself would be told forever.
        if (!observers_.empty() && observers_.back() == last) DetachObserver(last);
    }
}

// Runs backwards with a bounds test because an observer may detach itself or others when told.
// With three observers, if the call for position 2 detaches two of them, position 1 is skipped and
// position 0 is still told.
void TcxCustomStyle::Changed() {
    for (std::size_t i = observers_.size(); i-- > 0;)
        if (i < observers_.size()) observers_[i]->ObservedStyleChanged(this);
}

// A second attach of the same observer takes no second reference, so one DetachObserver always
// balances it.
void TcxCustomStyle::AttachObserver(IcxStyleObserver* observer) {
    if (std::find(observers_.begin(), observers_.end(), observer) != observers_.end()) return;
    observers_.push_back(observer);
    observer->_AddRef();
}

void TcxCustomStyle::DetachObserver(IcxStyleObserver* observer) {
    auto at = std::find(observers_.begin(), observers_.end(), observer);
    if (at == observers_.end()) return;
    // Leaves the list before the reference is given up, so the list holds no pointer to an
    // observer that the release might free.
    observers_.erase(at);
    observer->_Release();
}

void TcxCustomStyle::MoveToRepository(TcxStyleRepository* repository) {
    // Setting the same repository again keeps the style's position in the list.
    if (repository == repository_) return;
    if (repository_) RemoveFrom(repository_->styles_, this);
    repository_ = repository;
    if (repository_) AddOnce(repository_->styles_, this);
}

TComponent* TcxCustomStyle::GetParentComponent() { return repository_; }

void TcxCustomStyle::SetParentComponent(TComponent* parent) {
    if (HasState(csLoading)) return;
    MoveToRepository(RepositoryParent(parent));
}

void TcxCustomStyle::ReadState(TReader& reader) {
    TComponent::ReadState(reader);
    MoveToRepository(RepositoryParent(reader.Parent()));
}

// ---------------------------------------------------------------------------
// TcxStyle
// ---------------------------------------------------------------------------

TcxStyle::TcxStyle(TComponent* owner)
    : TcxCustomStyle(owner), bitmap_(std::make_unique<TBitmap>()), font_(std::make_unique<TFont>()) {
    // The handlers also catch edits made directly on the objects that Bitmap() and Font() return,
    // so flags and observers keep up without a setter call.
    bitmap_->OnChange = [this](TObject*) { BitmapChanged(); };
    font_->OnChange = [this](TObject*) { FontChanged(); };
}

TcxStyle::~TcxStyle() {
    // The handlers capture this; they are cut before the members go, so no late change can call
    // into a style that is partly destroyed.
    bitmap_->OnChange = nullptr;
    font_->OnChange = nullptr;
}

void TcxStyle::SetAssignedValues(TcxStyleValues value) {
    if (value == assignedValues_) return;
    // Only the flags change. Clearing svColor leaves color_ at its value, so readers must test the
    // flag before using a value.
    assignedValues_ = value;
    Changed();
}

void TcxStyle::SetBitmap(TBitmap* bitmap) { bitmap_->Assign(bitmap); }

void TcxStyle::SetFont(TFont* font) { font_->Assign(font); }

void TcxStyle::SetColor(TColor value) {
    if (value == color_) return;
    color_ = value;
    // The flag is settled before Changed, so observers see value and flag agree. With only svFont
    // set (4), a colour gives 6, and clDefault after that gives 4 again.
    if (value == clDefault)
        assignedValues_ &= ~svColor;
    else
        assignedValues_ |= svColor;
    Changed();
}

void TcxStyle::SetTextColor(TColor value) {
    if (value == textColor_) return;
    textColor_ = value;
    if (value == clDefault)
        assignedValues_ &= ~svTextColor;
    else
        assignedValues_ |= svTextColor;
    Changed();
}

void TcxStyle::BitmapChanged() {
    if (bitmap_->Empty())
        assignedValues_ &= ~svBitmap;
    else
        assignedValues_ |= svBitmap;
    Changed();
}

void TcxStyle::FontChanged() {
    // A font has no empty state to stand for unassigned, so a change always raises the flag;
    // SetAssignedValues and ResetValues are the ways to clear it.
    assignedValues_ |= svFont;
    Changed();
}

void TcxStyle::Assign(TPersistent* source) {
    auto* other = dynamic_cast<TcxStyle*>(source);
    if (!other) {
        TcxCustomStyle::Assign(source);
        return;
    }
    SetBitmap(other->Bitmap());
    SetColor(other->Color());
    SetFont(other->Font());
    SetTextColor(other->TextColor());
    // Must stay last: the setters above raise flags as they copy. A source with a red colour but
    // no svColor would otherwise leave svColor set here, and copying the font would leave svFont
    // set.
    SetAssignedValues(other->AssignedValues());
}

void TcxStyle::ChangeScale(int m, int d) {
    TcxCustomStyle::ChangeScale(m, d);
    // Scaling is no assignment: a style whose font was not assigned keeps
    // it unassigned, so controls go on using their own font.
    const TcxStyleValues assigned = assignedValues_;
    // A change of height runs FontChanged, which raises svFont; the saved flags undo that. For
    // example, height -12 scaled by 144 / 96 becomes -18.
    font_->SetHeight(MulDiv(font_->Height(), m, d));
    assignedValues_ = assigned;
}

void TcxStyle::ResetValues() {
    assignedValues_ = 0;
    // The handler is off while the bitmap is emptied, and the colours are written directly, so
    // observers hear one Changed when everything is reset. The font object keeps its contents;
    // only its flag is cleared.
    bitmap_->OnChange = nullptr;
    bitmap_->Assign(nullptr);
    bitmap_->OnChange = [this](TObject*) { BitmapChanged(); };
    color_ = clDefault;
    textColor_ = clDefault;
    Changed();
}

void TcxStyle::DefinePublishedProperties(TFiler& filer) {
    TcxCustomStyle::DefinePublishedProperties(filer);
    // The names stand in the bit order of TcxStyleValue, bit 0 first; a new flag needs its name at
    // the matching position.
    static constexpr const wchar_t* valueNames[] = {L"svBitmap", L"svColor", L"svFont", L"svTextColor"};
    // When reading, the flags may still be 0, so the bitmap and font are offered regardless; when
    // writing, only assigned ones are.
    const bool reading = dynamic_cast<TReader*>(&filer) != nullptr;
    filer.DefineProperty(
        L"AssignedValues", [this](TReader& r) { SetAssignedValues(r.ReadSet(valueNames)); },
        [this](TWriter& w) { w.WriteSet(assignedValues_, valueNames); }, assignedValues_ != 0);
    filer.DefineProperty(
        L"Color", [this](TReader& r) { SetColor(static_cast<TColor>(r.ReadInteger())); },
        [this](TWriter& w) { w.WriteInteger(static_cast<std::int32_t>(color_)); }, (assignedValues_ & svColor) != 0);
    filer.DefineObjectProperty(L"Bitmap", reading || (assignedValues_ & svBitmap) ? bitmap_.get() : nullptr);
    filer.DefineObjectProperty(L"Font", reading || (assignedValues_ & svFont) ? font_.get() : nullptr);
    filer.DefineProperty(
        L"TextColor", [this](TReader& r) { SetTextColor(static_cast<TColor>(r.ReadInteger())); },
        [this](TWriter& w) { w.WriteInteger(static_cast<std::int32_t>(textColor_)); },
        (assignedValues_ & svTextColor) != 0);
}

// ---------------------------------------------------------------------------
// TcxCustomStyles
// ---------------------------------------------------------------------------

TcxCustomStyles::~TcxCustomStyles() {
    // Set first, so that Clear and InheritFromSheet undo their links without reporting changes
    // from an object that is going away.
    beingDestroyed_ = true;
    Clear();
    // Takes this object out of the sheet's list of users, which would otherwise keep a pointer to
    // it.
    InheritFromSheet(nullptr);
}

bool TcxCustomStyles::GetInterface(const TGUID& iid, void*& obj) {
    if (iid == IcxStyleObserver::IID) {
        // The cast matters: the observer is a second base class, so its address differs from that
        // of the object, and obj must hold the observer's.
        obj = static_cast<IcxStyleObserver*>(this);
        return true;
    }
    return TcxInterfacedPersistent::GetInterface(iid, obj);
}

TcxCustomStyle* TcxCustomStyles::GetValue(int index) const {
    // Looks at this object's own entries only, not at the inherited sheet. An index has at most
    // one entry, because SetValue reuses the one it finds.
    for (const Entry& e : entries_)
        if (e.index == index) return e.style;
    return nullptr;
}

// AttachObserver ignores repeats, so a style used under several indexes is still observed once.
void TcxCustomStyles::UseStyle(TcxCustomStyle* style) { style->AttachObserver(this); }

// The object stops observing a style only when no entry uses it any more.
void TcxCustomStyles::DropStyle(TcxCustomStyle* style) {
    // Call this after the entry has been changed or erased, or that entry itself would count as a
    // use. If indexes 3 and 5 share a style and 3 gets another, the entry for 5 keeps the
    // observation alive.
    for (const Entry& e : entries_)
        if (e.style == style) return;
    style->DetachObserver(this);
}

void TcxCustomStyles::SetValue(int index, TcxCustomStyle* style) {
    for (int i = 0; i < Count(); ++i) {
        if (entries_[static_cast<std::size_t>(i)].index != index) continue;
        if (!style) {
            Delete(i);
            return;
        }
        TcxCustomStyle* old = entries_[static_cast<std::size_t>(i)].style;
        if (old == style) return;
        entries_[static_cast<std::size_t>(i)].style = style;
        DropStyle(old);
        UseStyle(style);
        ReportChange(index);
        return;
    }
    if (!style) return;
    entries_.push_back({index, style});
    UseStyle(style);
    ReportChange(index);
}

void TcxCustomStyles::Delete(int entry) {
    if (entry < 0 || entry >= Count()) return;
    // A copy, because the erase ends the entry while its style and index are still needed.
    const Entry e = entries_[static_cast<std::size_t>(entry)];
    entries_.erase(entries_.begin() + entry);
    DropStyle(e.style);
    ReportChange(e.index);
}

void TcxCustomStyles::Clear() {
    // Backwards, so erasing does not shift the entries still to come. If a report removes further
    // entries, Delete ignores the positions that no longer exist.
    for (int i = Count() - 1; i >= 0; --i) Delete(i);
}

void TcxCustomStyles::ObservedStyleChanged(TcxCustomStyle* style) {
    // One style may stand under several indexes, and each is reported. Count is read again each
    // round because a report may change the entries.
    for (int i = 0; i < Count(); ++i)
        if (entries_[static_cast<std::size_t>(i)].style == style) ReportChange(entries_[static_cast<std::size_t>(i)].index);
}

void TcxCustomStyles::ObservedStyleRemoved(TcxCustomStyle* style) {
    // Deleting the last entry that uses the style also detaches this object from it, as the style
    // expects of an observer told of its end.
    for (int i = Count() - 1; i >= 0; --i)
        if (i < Count() && entries_[static_cast<std::size_t>(i)].style == style) Delete(i);
}

void TcxCustomStyles::ReportChange(int index) {
    if (beingDestroyed_) return;
    // The object hears of the change itself before the users of its host sheet do. Those users
    // come back here with the same index, so it travels down the chain, which ends because sheets
    // never inherit in a circle.
    Changed(index);
    if (hostSheet_) hostSheet_->NotifyUsers(index);
}

void TcxCustomStyles::Assign(TPersistent* source) {
    // Only the link to the inherited sheet is taken, subject to AcceptsSheet; this object's own
    // entries stay.
    if (auto* other = dynamic_cast<TcxCustomStyles*>(source)) InheritFromSheet(other->InheritedSheet());
}

bool TcxCustomStyles::AcceptsSheet(TcxCustomStyleSheet* sheet) const {
    if (!sheet) return true;
    if (sheet == hostSheet_ || sheet->StylesClass() != ClassType()) return false;
    // Without a host sheet nothing can inherit from this object, so no circle can arise. With one,
    // if sheet A inherits from B, B refuses A: the walk goes from A to B and meets the host.
    if (!hostSheet_) return true;
    // The chain of inherited sheets must not lead back to the host sheet.
    // Chains are acyclic (every link was checked this way), so it ends.
    for (TcxCustomStyleSheet* s = sheet; s; s = s->SheetStyles()->InheritedSheet())
        if (s == hostSheet_) return false;
    return true;
}

void TcxCustomStyles::InheritFromSheet(TcxCustomStyleSheet* sheet) {
    if (sheet == inheritedSheet_ || !AcceptsSheet(sheet)) return;
    std::vector<int> indexes;
    auto collect = [&](TcxCustomStyleSheet* from) {
        for (TcxCustomStyleSheet* s = from; s; s = s->SheetStyles()->InheritedSheet()) {
            TcxCustomStyles* styles = s->SheetStyles();
            for (const Entry& e : styles->entries_)
                if (std::find(indexes.begin(), indexes.end(), e.index) == indexes.end()) indexes.push_back(e.index);
        }
    };
    // Gathered before the link changes, while the old chain can still be reached. With indexes 1
    // and 2 in the old chain and 2 and 5 in the new one, 1, 2 and 5 are each reported once.
    if (!beingDestroyed_) collect(inheritedSheet_);
    collect(sheet);
    if (inheritedSheet_) inheritedSheet_->RemoveUser(this);
    inheritedSheet_ = sheet;
    if (inheritedSheet_) inheritedSheet_->AddUser(this);
    // Reported only once both ends of the link are in place, so a listener that looks up a style
    // already finds the new sheet.
    for (int index : indexes) ReportChange(index);
}

// ---------------------------------------------------------------------------
// TcxCustomStyleSheet
// ---------------------------------------------------------------------------

TcxCustomStyleSheet::TcxCustomStyleSheet(TComponent* owner)
    : TcxComponent(owner), builtIn_(HasState(csDesigning)) {}

void TcxCustomStyleSheet::AfterConstruction() {
    TcxComponent::AfterConstruction();
    // Creates the styles object as soon as construction is complete, so that it exists before
    // anything inherits from this sheet.
    SheetStyles();
}

TcxCustomStyles* TcxCustomStyleSheet::SheetStyles() {
    // Made on first use, when the whole object (and so its StylesClass)
    // exists.
    if (!sheetStyles_) {
        sheetStyles_ = StylesClass()->New<TcxCustomStyles, TPersistent*>(this);
        // This back link lets ReportChange reach the sheet's users and lets AcceptsSheet detect
        // circles.
        sheetStyles_->hostSheet_ = this;
    }
    return sheetStyles_;
}

// Users let go first, because their InheritFromSheet still walks this sheet's styles to collect
// the indexes to report; the styles object must therefore be freed last. Each call removes its
// user from users_, which ends the loop.
TcxCustomStyleSheet::~TcxCustomStyleSheet() {
    while (!users_.empty()) users_.back()->InheritFromSheet(nullptr);
    MoveToRepository(nullptr);
    FreeAndNil(sheetStyles_);
}

void TcxCustomStyleSheet::SetCaption(const std::wstring& value) {
    // Storing nothing lets the caption follow a later renaming. For a sheet named Sheet1, the
    // caption "sheet1" is dropped and Caption returns Sheet1.
    if (CompareText(value, Name()) == 0)
        caption_.clear();
    else
        caption_ = value;
}

void TcxCustomStyleSheet::Assign(TPersistent* source) {
    auto* other = dynamic_cast<TcxCustomStyleSheet*>(source);
    if (!other) {
        TcxComponent::Assign(source);
        return;
    }
    // Caption falls back to the name, so a source called Sheet2 without a caption gives this sheet
    // the stored caption Sheet2.
    SetCaption(other->Caption());
    SheetStyles()->Assign(other->SheetStyles());
}

void TcxCustomStyleSheet::DefinePublishedProperties(TFiler& filer) {
    TcxComponent::DefinePublishedProperties(filer);
    filer.DefineProperty(
        L"Caption", [this](TReader& r) { SetCaption(r.ReadString()); },
        [this](TWriter& w) { w.WriteString(caption_); }, !caption_.empty());
}

void TcxCustomStyleSheet::DefineProperties(TFiler& filer) {
    TcxComponent::DefineProperties(filer);
    // Written whatever its value, since the constructor's default depends on whether the sheet is
    // being designed.
    filer.DefineProperty(
        L"BuiltIn", [this](TReader& r) { builtIn_ = r.ReadBoolean(); },
        [this](TWriter& w) { w.WriteBoolean(builtIn_); }, true);
}

void TcxCustomStyleSheet::AddUser(TcxCustomStyles* styles) { AddOnce(users_, styles); }

void TcxCustomStyleSheet::RemoveUser(TcxCustomStyles* styles) { RemoveFrom(users_, styles); }

void TcxCustomStyleSheet::NotifyUsers(int index) {
    // Walks a copy, since a report may add or remove users, and checks the live list before each
    // call so that a user that has left meanwhile is not touched.
    const std::vector<TcxCustomStyles*> users = users_;
    for (TcxCustomStyles* user : users)
        if (std::find(users_.begin(), users_.end(), user) != users_.end()) user->ReportChange(index);
    RefreshFakeLinks();
}

void TcxCustomStyleSheet::CollectFakeComponentLinks(TComponentList* list) {
    // Tests the field rather than calling SheetStyles, which would create the object just to find
    // it empty.
    if (!Owner() || !sheetStyles_) return;
    for (const TcxCustomStyles::Entry& e : sheetStyles_->entries_) {
        TComponent* styleOwner = e.style->Owner();
        // Adds the owners of styles that live under another owner than this sheet, each once.
        if (styleOwner && styleOwner != Owner() && list->IndexOf(styleOwner) < 0) list->Add(styleOwner);
    }
}

void TcxCustomStyleSheet::MoveToRepository(TcxStyleRepository* repository) {
    if (repository == repository_) return;
    if (repository_) RemoveFrom(repository_->sheets_, this);
    repository_ = repository;
    if (repository_) AddOnce(repository_->sheets_, this);
}

TComponent* TcxCustomStyleSheet::GetParentComponent() { return repository_; }

void TcxCustomStyleSheet::SetParentComponent(TComponent* parent) {
    if (HasState(csLoading)) return;
    MoveToRepository(RepositoryParent(parent));
}

void TcxCustomStyleSheet::ReadState(TReader& reader) {
    TcxComponent::ReadState(reader);
    MoveToRepository(RepositoryParent(reader.Parent()));
}

// ---------------------------------------------------------------------------
// TcxStyleRepository
// ---------------------------------------------------------------------------

TcxStyleRepository::TcxStyleRepository(TComponent* owner) : TcxScalableComponent(owner) { SetScalable(false); }

// Frees whatever is in the lists, including styles and sheets that have another owner.
TcxStyleRepository::~TcxStyleRepository() {
    // Each leaves the lists as it ends.
    while (!styles_.empty()) styles_.back()->Free();
    while (!sheets_.empty()) sheets_.back()->Free();
}

TcxCustomStyle* TcxStyleRepository::NewStyleOwned(TClass styleClass, TComponent* owner) {
    // The cast is unchecked: styleClass must descend from TcxCustomStyle. Owner and repository are
    // separate links, so the style joins this repository whoever owns it.
    auto* style = static_cast<TcxCustomStyle*>(styleClass->CreateComponent(owner));
    style->SetRepository(this);
    return style;
}

TcxCustomStyleSheet* TcxStyleRepository::NewStyleSheetOwned(TClass sheetClass, TComponent* owner) {
    auto* sheet = static_cast<TcxCustomStyleSheet*>(sheetClass->CreateComponent(owner));
    sheet->SetRepository(this);
    return sheet;
}

void TcxStyleRepository::ChangeScale(int m, int d) {
    TcxScalableComponent::ChangeScale(m, d);
    for (TcxCustomStyle* style : styles_) style->ChangeScale(m, d);
}

void TcxStyleRepository::GetChildren(const TGetChildProc& proc, TComponent* root) {
    // Passes on only what root owns. Styles from NewStyle belong to the repository itself and are
    // therefore left out when root is a form.
    for (TcxCustomStyle* style : styles_)
        if (style->Owner() == root) proc(style);
    for (TcxCustomStyleSheet* sheet : sheets_)
        if (sheet->Owner() == root) proc(sheet);
}

void TcxStyleRepository::DefinePublishedProperties(TFiler& filer) {
    TcxScalableComponent::DefinePublishedProperties(filer);
    // Stored only when true, because the constructor sets false.
    filer.DefineProperty(
        L"Scalable", [this](TReader& r) { SetScalable(r.ReadBoolean()); },
        [this](TWriter& w) { w.WriteBoolean(Scalable()); }, Scalable());
}

// ---------------------------------------------------------------------------
// Unit start and end
// ---------------------------------------------------------------------------

void StartStylesUnit() {
    StartClassGroup(TControl::StaticClass());
    for (TClass c : {TcxCustomStyle::StaticClass(), TcxCustomStyleSheet::StaticClass(), TcxStyleRepository::StaticClass()})
        GroupDescendentsWith(c, TControl::StaticClass());
    RegisterClasses({TcxStyle::StaticClass()});
}

void FinishStylesUnit() { UnRegisterClasses({TcxStyle::StaticClass()}); }
