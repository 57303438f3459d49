// The dock site placed on a form (TdxBarDockControl): its alignment and
// docking style, own colour and sunken border, minimum size, and the bars
// it shows again when its window is made again; the bars' placed sites
// (DockControl, DockedDockControl) and the paths under which the layout
// store keeps them.

#include "ui/bars/manager/windows/dxBarDockControl.h"

#include "platform/controls/forms.h"
#include "platform/rtl/filer.h"
#include "platform/rtl/scopeguard.h"
#include "ui/bars/core/dxBarStoredValues.h"
#include "ui/bars/manager/model/dxBarManager.h"
#include "ui/bars/manager/model/dxBars.h"
#include "ui/bars/manager/windows/dxBarToolbarControl.h"

// ---------------------------------------------------------------------------
// TdxBarDockControl
// ---------------------------------------------------------------------------

TdxBarDockControl::TdxBarDockControl(TComponent* owner) : TdxDockControl(owner) {
    TdxDockControl::SetAlign(alTop);
    // Placed in the designer (its owner is being designed), the site takes
    // the manager of the form it is placed on: the owner itself when it is
    // a manager, else the manager the owner holds. At run time the stored
    // design sets the manager.
    if (owner && owner->HasState(csDesigning)) SetBarManager(dxBarFindManager(owner));
}

void TdxBarDockControl::AfterConstruction() {
    TdxDockControl::AfterConstruction();
    ApplyMinSize();
}

void TdxBarDockControl::SetAlign(TdxBarDockAlign value) {
    if (value == Align()) return;
    static const TdxBarDockingStyle styles[] = {dsTop, dsTop, dsBottom, dsLeft, dsRight};
    TdxBarManager* manager = BarManager();
    if (!manager) {
        TdxDockControl::SetAlign(static_cast<TAlign>(value));
        return;
    }
    const TdxBarDockingStyle style = styles[value];
    std::vector<TdxBarControl*> windows;
    for (int i = 0; i < GetRowCount(); ++i)
        for (int j = 0; j < GetRow(i)->GetColCount(); ++j) windows.push_back(GetRow(i)->GetCol(j)->BarControl);
    {
        manager->BeginUpdate();
        const TScopeGuard endUpdate([manager] { manager->EndUpdate(); });
        for (TdxBarControl* window : windows) {
            window->SetDockingStyle(style);
            // The bar keeps the style of the site it sits on, so that it
            // shows its window in that style again.
            if (TdxBar* bar = window->Bar(); bar && bar->DockControl() == this) bar->dockingStyle_ = style;
        }
        TdxDockControl::SetAlign(static_cast<TAlign>(value));
    }
    for (TdxBarControl* window : windows) window->Rebuild();
    if (TWinControl* parent = Parent()) parent->Invalidate();
}

void TdxBarDockControl::SetAllowZeroSizeInDesignTime(bool value) {
    if (allowZeroSizeInDesignTime_ == value) return;
    allowZeroSizeInDesignTime_ = value;
    if (HandleAllocated()) SendMessageW(Handle(), WM_SIZE, SIZE_RESTORED, MAKELPARAM(ClientWidth(), ClientHeight()));
}

void TdxBarDockControl::SetColor(TColor value) {
    if (value == Color()) return;
    TdxDockControl::SetColor(value);
    if (!IsLoadingState()) useOwnColor_ = true;
}

void TdxBarDockControl::SetParentColor(bool value) {
    if (value == ParentColor()) return;
    TdxDockControl::SetParentColor(value);
    if (!IsLoadingState()) useOwnColor_ = true;
}

void TdxBarDockControl::SetUseOwnColor(bool value) {
    if (useOwnColor_ == value) return;
    useOwnColor_ = value;
    if (!value) UpdateColor();
}

void TdxBarDockControl::SetSunkenBorder(bool value) {
    if (value == GetSunkenBorder()) return;
    sunkenBorder_ = value;
    useOwnSunkenBorder_ = true;
    UpdateFrame();
}

void TdxBarDockControl::SetUseOwnSunkenBorder(bool value) {
    if (useOwnSunkenBorder_ == value) return;
    const bool before = GetSunkenBorder();
    useOwnSunkenBorder_ = value;
    if (value)
        sunkenBorder_ = before;
    else if (GetSunkenBorder() != before)
        UpdateFrame();
}

bool TdxBarDockControl::CanDocking(TdxBar* bar) {
    if (!TdxDockControl::CanDocking(bar)) return false;
    TCustomdxBarControl* window = bar ? bar->Control() : nullptr;
    if (!window || !window->HandleAllocated() || !HandleAllocated()) return true;
    for (HWND wnd = GetParent(Handle()); wnd; wnd = GetParent(wnd))
        if (wnd == window->Handle()) return false;
    for (HWND wnd = GetWindow(Handle(), GW_OWNER); wnd; wnd = GetWindow(wnd, GW_OWNER))
        if (wnd == window->Handle()) return false;
    return true;
}

void TdxBarDockControl::UpdateColor() {
    if (!useOwnColor_) TdxDockControl::UpdateColor();
}

bool TdxBarDockControl::IsLoadingState() {
    return HasState(csLoading) || (BarManager() && BarManager()->IsLoading());
}

int TdxBarDockControl::GetRowsSize() {
    if (IsLoadingState()) return IsHorizontal() ? ClientHeight() : ClientWidth();
    const int size = TdxDockControl::GetRowsSize();
    return size == 0 ? GetMinSize() : size;
}

bool TdxBarDockControl::GetSunkenBorder() {
    return useOwnSunkenBorder_ ? sunkenBorder_ : TdxDockControl::GetSunkenBorder();
}

void TdxBarDockControl::BarManagerChanged() {
    TdxDockControl::BarManagerChanged();
    if (HasState(csDestroying)) return;
    UpdateColor();
    UpdateFrame();
}

// The published events (OnClick, OnDblClick, the mouse events, OnResize)
// are function objects that code assigns; a stored form has no name for
// them, so they are not declared.
void TdxBarDockControl::DefinePublishedProperties(TFiler& filer) {
    using namespace dxbarstored;
    static const wchar_t* const alignNames[] = {L"dalNone", L"dalTop", L"dalBottom", L"dalLeft", L"dalRight"};
    TdxDockControl::DefinePublishedProperties(filer);
    DefineEnum(filer, L"Align", Align(), Align() != dalTop, alignNames,
               [this](int v) { SetAlign(static_cast<TdxBarDockAlign>(v)); });
    DefineBool(filer, L"AllowDocking", AllowDocking(), !AllowDocking(), [this](bool v) { SetAllowDocking(v); });
    DefineBool(filer, L"AllowZeroSizeInDesignTime", allowZeroSizeInDesignTime_, allowZeroSizeInDesignTime_,
               [this](bool v) { SetAllowZeroSizeInDesignTime(v); });
    DefineAnchors(filer);
    DefineReference<TdxBarManager>(filer, L"BarManager", BarManager(), [this](TdxBarManager* v) { SetBarManager(v); });
    const bool colorStored = useOwnColor_ && !ParentColor();
    dxbarstored::DefineColor(filer, L"Color", Color(), colorStored, [this](TColor v) { SetColor(v); });
    DefineBool(filer, L"ParentColor", ParentColor(), colorStored, [this](bool v) { SetParentColor(v); });
    DefineBool(filer, L"SunkenBorder", GetSunkenBorder(), useOwnSunkenBorder_, [this](bool v) { SetSunkenBorder(v); });
    DefineBool(filer, L"UseOwnColor", useOwnColor_, useOwnColor_, [this](bool v) { SetUseOwnColor(v); });
    DefineBool(filer, L"UseOwnSunkenBorder", useOwnSunkenBorder_, useOwnSunkenBorder_,
               [this](bool v) { SetUseOwnSunkenBorder(v); });
    DefineVisible(filer);
    filer.DefineObjectProperty(L"BackgroundBitmap", BackgroundBitmap());
}

int TdxBarDockControl::GetMinSize() { return IsDesigning() && !allowZeroSizeInDesignTime_ ? 3 : 0; }

void TdxBarDockControl::ApplyMinSize() {
    if (IsHorizontal())
        SetHeight(GetMinSize());
    else
        SetWidth(GetMinSize());
}

void TdxBarDockControl::CreateParams(TCreateParams& params) {
    TdxDockControl::CreateParams(params);
    if (IsDesigning()) params.WindowClass.style |= CS_VREDRAW | CS_HREDRAW;
}

void TdxBarDockControl::Paint() {
    TdxDockControl::Paint();
    if (!IsDesigning()) return;
    TCanvas* canvas = Canvas();
    canvas->Pen()->SetStyle(psDot);
    canvas->Brush()->SetStyle(bsClear);
    const TRect client = ClientRect();
    canvas->Rectangle(client);
    canvas->Pen()->SetStyle(psSolid);
    canvas->Brush()->SetStyle(bsSolid);
}

void TdxBarDockControl::WndProc(TMessage& message) {
    switch (message.Msg) {
        case WM_CREATE:
            TdxDockControl::WndProc(message);
            // The bars that went with the old window come back.
            if (TdxBarManager* manager = BarManager()) manager->RestoreBars(this);
            return;
        case WM_SIZE:
            TdxDockControl::WndProc(message);
            if (!IsLoadingState() && GetRowCount() == 0) ApplyMinSize();
            return;
        default: TdxDockControl::WndProc(message); return;
    }
}

// ---------------------------------------------------------------------------
// TdxBar: placed sites
// ---------------------------------------------------------------------------

// A site of another manager is refused. While the manager loads, a site
// read from the same stored form may not have its manager yet (the
// references are set in the order they were read): it is taken, and the
// manager's Loaded sets the loaded site again, with its manager known.
bool TdxBar::IsOtherManagersSite(TdxBarDockControl* site) {
    if (!site || site->BarManager() == barManager_) return false;
    return !(ManagerLoading() && !site->BarManager());
}

void TdxBar::SetDockControl(TdxBarDockControl* value) {
    if (IsOtherManagersSite(value)) return;
    if (ManagerLoading()) {
        loadedDockControl_ = value;
        return;
    }
    if (dockControl_ == value) return;
    // The window moves to the new site: it is hidden and shown around the
    // change.
    const bool reshow = Control() && visible_ && !changingDockingStyle_;
    if (reshow) FreeControl();
    dockControl_ = value;
    if (value && !changingDockingStyle_) dockingStyle_ = value->GetDockingStyle();
    MarkChanged();
    if (reshow) ShowControl();
    if (value && value->HandleAllocated() && barManager_) barManager_->RestoreBars(value);
    if (!changingDockingStyle_ && barManager_) barManager_->DoBarDockingStyleChange(this);
}

void TdxBar::SetDockedDockControl(TdxBarDockControl* value) {
    if (IsOtherManagersSite(value)) return;
    if (dockedDockControl_ == value) return;
    dockedDockControl_ = value;
    ValueChanged();
}

void TdxBar::ReadStoredDockControl(const std::wstring& path) {
    TdxBarDockControl* site = barManager_ ? barManager_->FindDockControl(path) : nullptr;
    if (site)
        SetDockControl(site);
    else if (dockControl_ && dockControl_->FollowsStoredLayout())
        SetDockControl(nullptr);
}

// ---------------------------------------------------------------------------
// TdxBarManager: placed sites by path
// ---------------------------------------------------------------------------

// The component that path ("A.B.C") names among root's components, their
// components and so on; nil when a step names none.
static TComponent* FindNestedComponent(TComponent* root, const std::wstring& path) {
    TComponent* component = root;
    std::size_t start = 0;
    while (component) {
        const std::size_t dot = path.find(L'.', start);
        component = component->FindComponent(path.substr(start, dot == std::wstring::npos ? dot : dot - start));
        if (dot == std::wstring::npos) return component;
        start = dot + 1;
    }
    return nullptr;
}

TdxBarDockControl* TdxBarManager::FindDockControl(const std::wstring& path) const {
    if (path.empty()) return nullptr;
    TComponent* found = nullptr;
    if (const std::size_t dot = path.find(L'.'); dot != std::wstring::npos) {
        if (TComponent* form = FindGlobalComponent(path.substr(0, dot)))
            found = FindNestedComponent(form, path.substr(dot + 1));
    } else if (TComponent* owner = Owner()) {
        found = FindNestedComponent(owner, path);
    }
    return dynamic_cast<TdxBarDockControl*>(found);
}

std::wstring TdxBarManager::GetDockControlPath(TdxBarDockControl* dockControl) const {
    if (!dockControl || dockControl->Name().empty()) return std::wstring();
    std::wstring path = dockControl->Name();
    // A site of another owner than the manager's is named from its form.
    if (dockControl->Owner() == Owner()) return path;
    for (TComponent* owner = dockControl->Owner(); owner; owner = owner->Owner()) {
        path = owner->Name() + L"." + path;
        if (dynamic_cast<TCustomForm*>(owner)) break;
    }
    return path;
}
