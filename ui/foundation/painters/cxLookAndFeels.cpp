/*
 * Keeps look-and-feel settings and carries each change down a tree of TcxLookAndFeel objects. An
 * object takes every value it has not been assigned from its master, or from the root if it has
 * none, and listens to that master for changes. A setter stores the value and compares the
 * resolved result with current_; on a difference Changed refreshes the state and the painter and
 * tells the listeners, which do the same for what they inherit. Controllers hold no settings of
 * their own and pass everything to the root. StartLookAndFeelsUnit has to run before the objects
 * that are to follow the root are made, because they register with it in their constructor.
 */
#include "ui/foundation/painters/cxLookAndFeels.h"

#include "platform/controls/forms.h"
#include "platform/rtl/filer.h"
#include "ui/foundation/messages/cxControls.h"
#include "ui/foundation/painters/cxLookAndFeelPainters.h"
#include "ui/foundation/painters/cxLookAndFeelPaintersManager.h"
#include "ui/foundation/graphics/dxOffice11.h"
#include "ui/foundation/skins/dxSkinsCore.h"

#include <algorithm>
#include <iterator>

// Flipping this announces nothing by itself. Each look keeps the value it last saw in
// current_.SkinsEnabled and notices the difference the next time Changed runs.
bool LookAndFeelSkinsEnabled = true;
// Null before StartLookAndFeelsUnit and after FinishLookAndFeelsUnit, so test it before calling.
bool (*SkinSupportTest)(TObject* instance) = nullptr;

namespace {

// Indexed by the value of the kind, so the entries have to follow the order of that enum, as do
// the names below.
constexpr TcxLookAndFeelStyleId StyleOfKind[LookAndFeelKindCount] = {lfsFlat, lfsStandard, lfsUltraFlat,
                                                                     lfsOffice11};
// Indexed by style. There are six styles for four kinds, so lfStandard and lfUltraFlat appear
// twice, and going from style to kind and back does not always return the same style.
constexpr TcxLookAndFeelKind KindOfStyle[LookAndFeelStyleIdCount] = {lfFlat,     lfStandard, lfUltraFlat,
                                                                     lfStandard, lfOffice11, lfUltraFlat};

// These texts go into streamed forms and are matched by position; renaming one makes stored values
// unreadable, and reordering gives them another meaning.
constexpr const wchar_t* KindNames[] = {L"lfFlat", L"lfStandard", L"lfUltraFlat", L"lfOffice11"};
constexpr const wchar_t* ValueNames[] = {L"lfvKind", L"lfvNativeStyle", L"lfvSkinName"};

TcxLookAndFeel* rootLookAndFeel = nullptr;
// Counts the controllers in the root's listener list. When it falls back to zero,
// RemoveChangeListener resets the root.
int controllerCount = 0;

TcxSystemPaletteChangedListener* paletteListener = nullptr;
// Counts the living notifiers, which share one listener: the first creates it and the last frees
// it.
int paletteListenerUsers = 0;

// A look also listens to its master, so the listener's object has to be examined to tell a
// controller from it.
bool IsController(TObject* listener) {
    auto* intf = Supports<IcxLookAndFeelChangeListener>(listener);
    return intf && dynamic_cast<TcxLookAndFeelController*>(intf->GetListenerObject()) != nullptr;
}

}  // namespace

// A kind beyond the table gives lfsUltraFlat instead of reading past the end.
TcxLookAndFeelStyleId LookAndFeelStyleOfKind(TcxLookAndFeelKind kind) {
    return kind < LookAndFeelKindCount ? StyleOfKind[kind] : lfsUltraFlat;
}

TcxLookAndFeelKind LookAndFeelKindOfStyle(TcxLookAndFeelStyleId styleId) {
    return styleId >= 0 && styleId < LookAndFeelStyleIdCount ? KindOfStyle[styleId] : lfUltraFlat;
}

// ---------------------------------------------------------------------------
// System-colour watcher
// ---------------------------------------------------------------------------

TcxSystemPaletteChangedNotifier::TcxSystemPaletteChangedNotifier(bool isPrimary) : isPrimary_(isPrimary) {
    // The old count is tested, so just the step from 0 to 1 creates the listener.
    if (paletteListenerUsers++ == 0) paletteListener = new TcxSystemPaletteChangedListener;
    paletteListener->AddNotifier(this);
}

TcxSystemPaletteChangedNotifier::~TcxSystemPaletteChangedNotifier() {
    if (!paletteListener) return;
    // Has to leave the lists before the count drops, as the listener may be gone after the next
    // line.
    paletteListener->RemoveNotifier(this);
    if (--paletteListenerUsers == 0) FreeAndNil(paletteListener);
}

void TcxSystemPaletteChangedNotifier::PaletteChanged() {
    if (OnSystemPaletteChanged) OnSystemPaletteChanged();
}

TcxSystemPaletteChangedListener::TcxSystemPaletteChangedListener() {
    window_ = AllocateHWnd([this](TMessage& message) { WndProc(message); });
    // The system announces colour changes to top-level windows only.
    ReceiveBroadcasts(window_);
    // Paired with Office11Release in the destructor.
    Office11AddRef();
}

TcxSystemPaletteChangedListener::~TcxSystemPaletteChangedListener() {
    // The window goes first, so no broadcast can reach WndProc once the rest is being taken down.
    DeallocateHWnd(window_);
    Office11Release();
}

void TcxSystemPaletteChangedListener::AddNotifier(TcxSystemPaletteChangedNotifier* notifier) {
    (notifier->IsPrimary() ? primary_ : ordinary_).push_back(notifier);
}

void TcxSystemPaletteChangedListener::RemoveNotifier(TcxSystemPaletteChangedNotifier* notifier) {
    // The notifier is looked for in both lists, so its primary flag need not be known; one that is
    // in neither changes nothing.
    for (auto* list : {&primary_, &ordinary_}) list->erase(std::remove(list->begin(), list->end(), notifier), list->end());
}

void TcxSystemPaletteChangedListener::BroadcastPaletteChange() {
    // Comes before the notifications so that whoever repaints in response already finds the new
    // colours. Primary notifiers are then told before the ordinary ones.
    Office11RefreshColors();
    for (auto* list : {&primary_, &ordinary_}) {
        // By position from the end: a notifier may be made or freed while told.
        for (std::size_t i = list->size(); i-- > 0;) {
            // A handler may have removed several entries. If the list drops from 5 to 2 during the
            // call for position 4, positions 3 and 2 are skipped and the loop goes on at 1.
            if (i >= list->size()) continue;
            (*list)[i]->PaletteChanged();
        }
    }
}

void TcxSystemPaletteChangedListener::WndProc(TMessage& message) {
    if (message.Msg == WM_SYSCOLORCHANGE) BroadcastPaletteChange();
    // Every message, the colour change included, still gets the system's default handling.
    message.Result = DefWindowProcW(window_, message.Msg, message.WParam, message.LParam);
}

// Null while no notifier exists.
TcxSystemPaletteChangedListener* SystemPaletteChangedListener() { return paletteListener; }

// ---------------------------------------------------------------------------
// TcxLookAndFeel
// ---------------------------------------------------------------------------

TcxLookAndFeel::TcxLookAndFeel(TPersistent* owner) : TcxInterfacedPersistent(owner) {
    current_ = data_;
    current_.SkinsEnabled = LookAndFeelSkinsEnabled;
    // Registers as ordinary, so a look is told after all primary notifiers.
    notifier_ = new TcxSystemPaletteChangedNotifier(false);
    notifier_->OnSystemPaletteChanged = [this] { NotifyNativeStyleChanged(); };
    // While the root itself is being made this is still null, so the root does not register with
    // itself.
    if (rootLookAndFeel) {
        rootLookAndFeel->AddChangeListener(this);
        UpdateCurrentState();
    }
    // Needed without a root too, as painter_ would otherwise stay unset until the first change.
    UpdatePainter();
}

TcxLookAndFeel::~TcxLookAndFeel() {
    // Goes first so that a colour change cannot call into a look that is being destroyed.
    FreeAndNil(notifier_);
    // The listeners are told while this object is still whole, because followers read it and move
    // to another master during the call. They stay in the list meanwhile, which is why it is
    // cleared afterwards.
    NotifyDestroying();
    listeners_.Clear();
    if (TcxLookAndFeel* master = GetEffectiveMaster()) master->RemoveChangeListener(this);
    if (isRoot_) {
        if (rootLookAndFeel == this) rootLookAndFeel = nullptr;
        isRoot_ = false;
    }
}

void TcxLookAndFeel::Assign(TPersistent* source) {
    if (auto* other = dynamic_cast<TcxLookAndFeel*>(source)) {
        // current_ holds the old resolved values until Changed runs; they are kept here for
        // ApplyChanges to compare with.
        RememberState();
        data_ = other->data_;
        assignedValues_ = other->assignedValues_;
        // The root has no master, so assigning from it passes null and this look then follows the
        // root.
        SetMaster(other->GetEffectiveMaster());
        ApplyChanges();
        return;
    }
    TcxInterfacedPersistent::Assign(source);
}

void TcxLookAndFeel::DefinePublishedProperties(TFiler& filer) {
    TcxInterfacedPersistent::DefinePublishedProperties(filer);
    // The last argument says whether the value is written. This one is read where it occurs but
    // not stored, since reading any of the other properties marks that value as assigned anyway.
    filer.DefineProperty(
        L"AssignedValues", [this](TReader& r) { SetAssignedValues(static_cast<TcxLookAndFeelValues>(r.ReadSet(ValueNames))); },
        [this](TWriter& w) { w.WriteSet(assignedValues_, ValueNames); }, false);
    // Written just when assigned; an inherited kind that was stored would come back as an assigned
    // one and stop following the master.
    filer.DefineProperty(
        L"Kind", [this](TReader& r) { SetKind(static_cast<TcxLookAndFeelKind>(r.ReadEnum(KindNames))); },
        [this](TWriter& w) { w.WriteEnum(GetKind(), KindNames); }, (assignedValues_ & lfvKind) != 0);
    filer.DefineProperty(
        L"NativeStyle", [this](TReader& r) { SetNativeStyle(r.ReadBoolean()); },
        [this](TWriter& w) { w.WriteBoolean(GetNativeStyle()); }, (assignedValues_ & lfvNativeStyle) != 0);
    // An empty text is not stored as a published value; DefineProperties
    // stores an assigned empty name.
    filer.DefineProperty(
        L"SkinName", [this](TReader& r) { SetSkinName(r.ReadString()); },
        [this](TWriter& w) { w.WriteString(GetSkinName()); },
        (assignedValues_ & lfvSkinName) != 0 && !GetSkinName().empty());
}

void TcxLookAndFeel::DefineProperties(TFiler& filer) {
    TcxInterfacedPersistent::DefineProperties(filer);
    // The condition complements the published one, so an assigned name is stored by exactly one of
    // the two. The empty name matters: once assigned, it switches off a skin that would otherwise
    // be inherited.
    filer.DefineProperty(
        L"SkinName", [this](TReader& r) { SetSkinName(r.ReadString()); },
        [this](TWriter& w) { w.WriteString(GetSkinName()); },
        (assignedValues_ & lfvSkinName) != 0 && GetSkinName().empty());
}

bool TcxLookAndFeel::QueryInterface(const TGUID& iid, void*& obj) { return GetInterface(iid, obj); }

// obj is an untyped pointer, so each cast has to pick the matching base subobject before the
// address is stored.
bool TcxLookAndFeel::GetInterface(const TGUID& iid, void*& obj) {
    if (iid == IcxLookAndFeelChangeListener::IID) {
        obj = static_cast<IcxLookAndFeelChangeListener*>(this);
        return true;
    }
    if (iid == IcxLookAndFeelChangeBracket::IID) {
        obj = static_cast<IcxLookAndFeelChangeBracket*>(this);
        return true;
    }
    return TcxInterfacedPersistent::GetInterface(iid, obj);
}

// The value counts as assigned even if it equals the inherited one. With an inherited lfOffice11,
// setting lfOffice11 notifies nobody, but later changes of the master's kind no longer come
// through.
void TcxLookAndFeel::SetKind(TcxLookAndFeelKind value) {
    const TcxLookAndFeelKind old = current_.Kind;
    assignedValues_ |= lfvKind;
    data_.Kind = value;
    if (old != ResolveKind()) Changed(lfvKind);
}

void TcxLookAndFeel::SetNativeStyle(bool value) {
    const bool old = current_.NativeStyle;
    assignedValues_ |= lfvNativeStyle;
    data_.NativeStyle = value;
    if (old != ResolveNativeStyle()) Changed(lfvNativeStyle);
}

void TcxLookAndFeel::SetSkinName(const std::wstring& value) {
    const std::wstring old = current_.SkinName;
    assignedValues_ |= lfvSkinName;
    data_.SkinName = value;
    if (old != ResolvedSkinName()) Changed(lfvSkinName);
}

void TcxLookAndFeel::SetAssignedValues(TcxLookAndFeelValues value) {
    // Drops bits that stand for no value, so they cannot make the sets look different below.
    value &= lfvAllValues;
    if (value == assignedValues_) return;
    RememberState();
    // Taking a bit away makes that value inherited again, while data_ keeps the old setting
    // unused.
    assignedValues_ = value;
    ApplyChanges();
}

void TcxLookAndFeel::SetMaster(TcxLookAndFeel* value) {
    // The root stays without a master and no look can be its own. Naming the root for a look that
    // already follows it by default also ends here.
    if (isRoot_ || value == this || value == GetEffectiveMaster()) return;
    RememberState();
    // Has to leave the old master before master_ changes, as GetEffectiveMaster would then already
    // return the new one.
    if (TcxLookAndFeel* master = GetEffectiveMaster()) master->RemoveChangeListener(this);
    master_ = value;
    // With a null value this is the root, so a look without a master of its own still hears of
    // changes.
    if (TcxLookAndFeel* master = GetEffectiveMaster()) master->AddChangeListener(this);
    ApplyChanges();
}

TcxLookAndFeel* TcxLookAndFeel::GetEffectiveMaster() const {
    if (isRoot_) return nullptr;
    return master_ ? master_ : rootLookAndFeel;
}

// With nothing assigned, the root falls back to lfUltraFlat, no native style and no skin; any
// other look falls back to its master's values. The root also restores the global switches.
void TcxLookAndFeel::Reset() {
    SetAssignedValues(0);
    if (isRoot_) {
        LookAndFeelTouchMode = false;
        LookAndFeelSkinsEnabled = true;
        SkinImageSetMode = 0;
    }
}

void TcxLookAndFeel::ApplyStyle(TcxLookAndFeelStyleId styleId) {
    SetNativeStyle(styleId == lfsNative);
    // A native style leaves the stored kind alone, so it is still there when native drawing is
    // turned off again.
    if (!GetNativeStyle()) SetKind(LookAndFeelKindOfStyle(styleId));
}

// Native drawing wins over a skin and a skin over the kind. If the native style is on but themes
// cannot be used, the result is the kind's style, because UpdateCurrentState clears skinPainter_
// whenever the native style is on.
TcxLookAndFeelStyleId TcxLookAndFeel::GetActiveStyle() const {
    if (current_.NativeStyle && AreThemesUsable()) return lfsNative;
    if (skinPainter_) return lfsSkin;
    return LookAndFeelStyleOfKind(current_.Kind);
}

TcxCustomLookAndFeelPainter* TcxLookAndFeel::GetThemedObjectPainter(TdxThemedObjectType type) {
    return ChoosePainter(ThemedObjectTypeBit(type));
}

void TcxLookAndFeel::AddChangeListener(TObject* listener) {
    if (!Supports<IcxLookAndFeelChangeListener>(listener)) return;
    const bool controller = IsController(listener);
    // Controllers speak for the root alone, so other looks turn them away.
    if (controller && !isRoot_) return;
    // The test for duplicates comes before the count, so a controller that registers twice is
    // counted once.
    if (listeners_.IndexOf(listener) >= 0) return;
    if (controller) ++controllerCount;
    listeners_.Add(listener);
}

void TcxLookAndFeel::RemoveChangeListener(TObject* listener) {
    if (!Supports<IcxLookAndFeelChangeListener>(listener)) return;
    if (listeners_.IndexOf(listener) < 0) return;
    // While this look is being destroyed, NotifyDestroying walks the list by position, so entries
    // must not move; the destructor clears the list later.
    if (!destroying_) listeners_.Remove(listener);
    // When the last controller goes, its settings go with it and the root returns to its defaults.
    if (isRoot_ && IsController(listener) && --controllerCount == 0) Reset();
}

void TcxLookAndFeel::NotifyAllChanged() { Changed(lfvAllValues); }

// Null when skins are off, the name is empty, the registry does not exist or it knows no such
// name; the caller then falls back to the style's painter.
TcxCustomLookAndFeelPainter* TcxLookAndFeel::FindSkinPainter(const std::wstring& name) {
    if (!LookAndFeelSkinsEnabled || name.empty()) return nullptr;
    TcxLookAndFeelPaintersManager* registry = cxLookAndFeelPaintersManager();
    return registry ? registry->PainterByName(name) : nullptr;
}

void TcxLookAndFeel::UpdateCurrentState() {
    current_.Kind = ResolveKind();
    current_.NativeStyle = ResolveNativeStyle();
    current_.SkinName = ResolvedSkinName();
    current_.SkinsEnabled = LookAndFeelSkinsEnabled;
    // Tests the NativeStyle set just above, so this line has to stay below it.
    skinPainter_ = current_.NativeStyle ? nullptr : ResolveSkinPainter();
}

// Reads current_ and skinPainter_, so it has to run after UpdateCurrentState.
void TcxLookAndFeel::UpdatePainter() { painter_ = ChoosePainter(0); }

// The order is the same for all three values: the look's own assignment, the root's fixed default,
// then the master's current value, which the master may itself have inherited.
TcxLookAndFeelKind TcxLookAndFeel::ResolveKind() {
    if (assignedValues_ & lfvKind) return data_.Kind;
    if (isRoot_) return lfUltraFlat;
    if (TcxLookAndFeel* master = GetEffectiveMaster()) return master->GetKind();
    return lfUltraFlat;
}

bool TcxLookAndFeel::ResolveNativeStyle() {
    if (assignedValues_ & lfvNativeStyle) return data_.NativeStyle;
    if (isRoot_) return false;
    if (TcxLookAndFeel* master = GetEffectiveMaster()) return master->GetNativeStyle();
    return false;
}

void TcxLookAndFeel::ResolveSkinName(std::wstring& name) {
    if (assignedValues_ & lfvSkinName)
        name = data_.SkinName;
    else if (isRoot_)
        name.clear();
    else if (TcxLookAndFeel* master = GetEffectiveMaster())
        name = master->GetSkinName();
    else
        name.clear();
}

std::wstring TcxLookAndFeel::ResolvedSkinName() {
    std::wstring name;
    ResolveSkinName(name);
    return name;
}

TcxCustomLookAndFeelPainter* TcxLookAndFeel::ResolveSkinPainter() {
    // An assigned name is final: if no painter is found for it, the master's skin is not tried.
    if (assignedValues_ & lfvSkinName) return FindSkinPainter(data_.SkinName);
    if (isRoot_) return nullptr;
    if (TcxLookAndFeel* master = GetEffectiveMaster()) return master->FindSkinPainter(master->GetSkinName());
    return nullptr;
}

void TcxLookAndFeel::NotifyNativeStyleChanged() { Changed(lfvNativeStyle); }

TcxCustomLookAndFeelPainter* TcxLookAndFeel::ChoosePainter(TdxThemedObjectTypes types) {
    TcxLookAndFeelPaintersManager* registry = cxLookAndFeelPaintersManager();
    // Without the registry there is no painter, and painter_ becomes null.
    if (!registry) return nullptr;
    if (current_.NativeStyle && AreThemesUsable(types)) return registry->PainterByStyle(lfsNative);
    if (skinPainter_) return skinPainter_;
    return registry->PainterByStyle(GetActiveStyle());
}

// SkinsEnabled is left out because Changed compares that switch itself.
void TcxLookAndFeel::RememberState() {
    previous_.Kind = current_.Kind;
    previous_.NativeStyle = current_.NativeStyle;
    previous_.SkinName = current_.SkinName;
}

void TcxLookAndFeel::ApplyChanges() {
    TcxLookAndFeelValues changed = 0;
    if (previous_.Kind != ResolveKind()) changed |= lfvKind;
    if (previous_.NativeStyle != ResolveNativeStyle()) changed |= lfvNativeStyle;
    // A value that was just assigned but resolves to the same result as before is not reported.
    if (previous_.SkinName != ResolvedSkinName()) changed |= lfvSkinName;
    Changed(changed);
}

void TcxLookAndFeel::Changed(TcxLookAndFeelValues changedValues) {
    if (destroying_) return;
    // A flipped global switch changes which skin painter applies, so it is reported as a change of
    // the skin name.
    if (current_.SkinsEnabled != LookAndFeelSkinsEnabled) changedValues |= lfvSkinName;
    if (changedValues == 0) return;
    // State and painter are refreshed before anyone is told, since the listeners read their
    // inherited values from this object.
    UpdateCurrentState();
    UpdatePainter();
    NotifyListeners(changedValues);
    if (OnChanged) OnChanged(this, changedValues);
}

// Works in three passes: listeners with a bracket are told to begin, then all are told of the
// change, then those with a bracket are told to end. Brackets let a follower hold back work until
// the whole change has gone through.
void TcxLookAndFeel::NotifyListeners(TcxLookAndFeelValues changedValues) {
    const int count = listeners_.Count();
    for (int i = 0; i < count && i < listeners_.Count(); ++i)
        if (auto* bracket = Supports<IcxLookAndFeelChangeBracket>(listeners_.GetItem(i)))
            bracket->BeginLookAndFeelChange();
    for (int i = 0; i < listeners_.Count();) {
        const int before = listeners_.Count();
        if (auto* listener = Supports<IcxLookAndFeelChangeListener>(listeners_.GetItem(i)))
            listener->LookAndFeelChanged(this, changedValues);
        // If a listener removes itself, the next one moves into its position. With A, B and C,
        // once A has left at position 0, B stands there and must not be skipped.
        if (listeners_.Count() == before) ++i;
    }
    // Counted again, because the second pass may have changed the list.
    const int after = listeners_.Count();
    for (int i = 0; i < after && i < listeners_.Count(); ++i)
        if (auto* bracket = Supports<IcxLookAndFeelChangeBracket>(listeners_.GetItem(i)))
            bracket->EndLookAndFeelChange();
}

void TcxLookAndFeel::NotifyDestroying() {
    // Stops RemoveChangeListener from shortening the list and Changed from sending anything during
    // the walk.
    destroying_ = true;
    const int count = listeners_.Count();
    for (int i = 0; i < count && i < listeners_.Count(); ++i)
        if (auto* listener = Supports<IcxLookAndFeelChangeListener>(listeners_.GetItem(i)))
            listener->LookAndFeelDestroying(this);
    destroying_ = false;
}

void TcxLookAndFeel::LookAndFeelChanged(TcxLookAndFeel*, TcxLookAndFeelValues changedValues) {
    // Values assigned here hide those of the master. If the master reports kind and skin name and
    // this look has its own skin name, just the kind is passed on; with nothing left, Changed
    // normally stops there.
    Changed(changedValues & ~assignedValues_);
}

// The look goes back to following the root, with which SetMaster registers it.
void TcxLookAndFeel::LookAndFeelDestroying(TcxLookAndFeel*) { SetMaster(nullptr); }

void TcxLookAndFeel::BeginLookAndFeelChange() {
    if (OnMasterChangeBegin) OnMasterChangeBegin(this);
}

void TcxLookAndFeel::EndLookAndFeelChange() {
    if (OnMasterChangeEnd) OnMasterChangeEnd(this);
}

// Null before StartLookAndFeelsUnit and after FinishLookAndFeelsUnit.
TcxLookAndFeel* GetRootLookAndFeel() { return rootLookAndFeel; }

int LookAndFeelControllerCount() { return controllerCount; }

// ---------------------------------------------------------------------------
// TcxLookAndFeelController
// ---------------------------------------------------------------------------

TcxLookAndFeelController::TcxLookAndFeelController(TComponent* owner) : TcxCustomComponent(owner) {
    if (rootLookAndFeel) rootLookAndFeel->AddChangeListener(this);
}

TcxLookAndFeelController::~TcxLookAndFeelController() {
    // If this is the last controller, the root resets itself during the call.
    if (rootLookAndFeel) rootLookAndFeel->RemoveChangeListener(this);
}

void TcxLookAndFeelController::DefinePublishedProperties(TFiler& filer) {
    TcxCustomComponent::DefinePublishedProperties(filer);
    // The values read and written here are the root's, so loading a form with a controller changes
    // every look that inherits from the root. Just values that differ from the defaults are
    // stored.
    filer.DefineProperty(
        L"Kind", [this](TReader& r) { SetKind(static_cast<TcxLookAndFeelKind>(r.ReadEnum(KindNames))); },
        [this](TWriter& w) { w.WriteEnum(Kind(), KindNames); }, Kind() != lfUltraFlat);
    filer.DefineProperty(
        L"NativeStyle", [this](TReader& r) { SetNativeStyle(r.ReadBoolean()); },
        [this](TWriter& w) { w.WriteBoolean(NativeStyle()); }, NativeStyle());
    filer.DefineProperty(
        L"SkinName", [this](TReader& r) { SetSkinName(r.ReadString()); },
        [this](TWriter& w) { w.WriteString(SkinName()); }, !SkinName().empty());
    filer.DefineProperty(
        L"TouchMode", [this](TReader& r) { SetTouchMode(r.ReadBoolean()); },
        [this](TWriter& w) { w.WriteBoolean(TouchMode()); }, TouchMode());
}

bool TcxLookAndFeelController::GetInterface(const TGUID& iid, void*& obj) {
    if (iid == IcxLookAndFeelChangeListener::IID) {
        obj = static_cast<IcxLookAndFeelChangeListener*>(this);
        return true;
    }
    if (iid == IInterface::IID) {
        // The cast goes through the listener interface to name one definite IInterface base, so
        // that repeated queries give the same pointer.
        obj = static_cast<IInterface*>(static_cast<IcxLookAndFeelChangeListener*>(this));
        return true;
    }
    return TcxCustomComponent::GetInterface(iid, obj);
}

// Without a root the getters return the same defaults that an unassigned root has.
TcxLookAndFeelKind TcxLookAndFeelController::Kind() const {
    return rootLookAndFeel ? rootLookAndFeel->GetKind() : lfUltraFlat;
}

void TcxLookAndFeelController::SetKind(TcxLookAndFeelKind value) {
    if (rootLookAndFeel) rootLookAndFeel->SetKind(value);
}

bool TcxLookAndFeelController::NativeStyle() const { return rootLookAndFeel && rootLookAndFeel->GetNativeStyle(); }

void TcxLookAndFeelController::SetNativeStyle(bool value) {
    if (rootLookAndFeel) rootLookAndFeel->SetNativeStyle(value);
}

std::wstring TcxLookAndFeelController::SkinName() const {
    return rootLookAndFeel ? rootLookAndFeel->GetSkinName() : std::wstring();
}

void TcxLookAndFeelController::SetSkinName(const std::wstring& value) {
    if (rootLookAndFeel) rootLookAndFeel->SetSkinName(value);
}

bool TcxLookAndFeelController::TouchMode() const { return LookAndFeelTouchMode; }

void TcxLookAndFeelController::SetTouchMode(bool value) {
    if (value == LookAndFeelTouchMode) return;
    LookAndFeelTouchMode = value;
    // Touch mode is a global and not one of the tracked values, so comparing states would find no
    // difference; all values are announced as changed instead. The global has to be set first, as
    // listeners may read it in response.
    if (rootLookAndFeel) rootLookAndFeel->NotifyAllChanged();
}

void TcxLookAndFeelController::LookAndFeelChanged(TcxLookAndFeel*, TcxLookAndFeelValues) {
    NotifyDesignerModified(this);
}

void TcxLookAndFeelController::LookAndFeelDestroying(TcxLookAndFeel*) { NotifyDesignerModified(this); }

void TcxLookAndFeelController::ResetRoot() {
    if (rootLookAndFeel) rootLookAndFeel->Reset();
}

// ---------------------------------------------------------------------------
// Skin support test
// ---------------------------------------------------------------------------

bool SupportsSkinning(TObject* instance) {
    // IdxSkinQuery lets the object decide for itself and comes first; otherwise it is enough that
    // the object implements IdxSkinSupport.
    if (auto* query = Supports<IdxSkinQuery>(instance)) return query->SkinAllowed();
    return Supports<IdxSkinSupport>(instance) != nullptr;
}

// ---------------------------------------------------------------------------
// The unit's start and end
// ---------------------------------------------------------------------------

void StartLookAndFeelsUnit() {
    // Forms belong to the controls' group.
    StartClassGroup(TControl::StaticClass());
    GroupDescendentsWith(TcxLookAndFeelController::StaticClass(), TForm::StaticClass());
    // A second call keeps the existing root along with its listeners.
    if (!rootLookAndFeel) {
        auto* root = new TcxLookAndFeel(nullptr);
        // Marked as root after construction but before it is published, so no follower can meet a
        // root that still looks for a master.
        root->isRoot_ = true;
        rootLookAndFeel = root;
    }
    SkinSupportTest = &SupportsSkinning;
}

void FinishLookAndFeelsUnit() {
    SkinSupportTest = nullptr;
    TcxLookAndFeel* root = rootLookAndFeel;
    // The destructor tells the followers and clears rootLookAndFeel itself.
    TObject::Free(root);
    rootLookAndFeel = nullptr;
    // Controllers that outlive the root find no root in their destructor and do not sign off, so
    // the count has to be cleared by hand for a later start.
    controllerCount = 0;
}
