// The look-and-feel settings: the small object every look-and-feel-aware
// control owns. It holds a kind, a native-style flag and a skin name, takes
// what it does not set itself from a master look-and-feel or from the one
// application-wide root, and chooses the painter its owner draws with from
// the painters' registry (cxLookAndFeelPaintersManager.h). Changes travel
// down the master chain through a listener interface, so a change of the
// root restyles everything that inherits from it.
//
// The same unit holds the controller component that edits the root and the
// touch-mode flag, and the system-colour watcher: one hidden top-level
// window shared by every palette notifier, which on WM_SYSCOLORCHANGE
// recomputes the Office11 colours and then tells the primary notifiers and
// the ordinary ones (each look-and-feel owns one), newest first.
//
// Nothing here raises. A look-and-feel made while no registry exists (the
// root at the unit's start, or anything after the painters unit's end) has a
// nil Painter; owners must tolerate nil. Window thread only.
#pragma once

#include "platform/controls/controls.h"
#include "platform/rtl/classes.h"
#include "ui/foundation/core/cxClasses.h"
#include "ui/foundation/core/dxCoreClasses.h"
#include "ui/foundation/graphics/dxThemeManager.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

class TcxCustomLookAndFeelPainter;
class TcxLookAndFeel;
class TcxLookAndFeelController;

// ---------------------------------------------------------------------------
// Kinds, values and style ids
// ---------------------------------------------------------------------------

enum TcxLookAndFeelKind : std::uint8_t { lfFlat = 0, lfStandard = 1, lfUltraFlat = 2, lfOffice11 = 3 };
constexpr int LookAndFeelKindCount = 4;

// The values a look-and-feel may set itself; a set is their bits.
enum TcxLookAndFeelValue : std::uint8_t { lfvKind = 1, lfvNativeStyle = 2, lfvSkinName = 4 };
using TcxLookAndFeelValues = std::uint8_t;
constexpr TcxLookAndFeelValues lfvAllValues = lfvKind | lfvNativeStyle | lfvSkinName;

// Style ids as the painters report them (TcxLookAndFeelStyle of the
// painters unit): Flat 0, Standard 1, UltraFlat 2, Native 3, Office11 4,
// Skin 5.
using TcxLookAndFeelStyleId = int;
constexpr int LookAndFeelStyleIdCount = 6;

// The style id of a kind, and the kind a style id stands for (ApplyStyle).
TcxLookAndFeelStyleId LookAndFeelStyleOfKind(TcxLookAndFeelKind kind);
// lfUltraFlat for an id outside 0..5.
TcxLookAndFeelKind LookAndFeelKindOfStyle(TcxLookAndFeelStyleId styleId);

// One look-and-feel state.
struct TcxLookAndFeelData {
    TcxLookAndFeelKind Kind = lfUltraFlat;
    bool NativeStyle = false;
    std::wstring SkinName;
    bool SkinsEnabled = true;  // a copy of LookAndFeelSkinsEnabled
};

// Global flags shared with the painters and the skin objects. Touch mode
// (LookAndFeelTouchMode) lives in the painters unit; skins are enabled at
// start. The root's Reset sets both back and the skin image-set mode to 0.
extern bool LookAndFeelSkinsEnabled;

// ---------------------------------------------------------------------------
// Change interfaces
// ---------------------------------------------------------------------------

// What a look-and-feel tells the objects that listen to it.
class IcxLookAndFeelChangeListener : public IInterface {
public:
    static constexpr TGUID IID{"{205538BF-F19E-4285-B11F-B182D9635881}"};
    // The object behind the interface (a controller is recognised by it).
    virtual TObject* GetListenerObject() = 0;
    virtual void LookAndFeelChanged(TcxLookAndFeel* sender, TcxLookAndFeelValues changedValues) = 0;
    virtual void LookAndFeelDestroying(TcxLookAndFeel* sender) = 0;
};

// A listener that also wants to hear where a change starts and ends: every
// bracket listener's Begin comes before any LookAndFeelChanged, its End after
// all of them.
class IcxLookAndFeelChangeBracket : public IInterface {
public:
    static constexpr TGUID IID{"{392FC2E2-3F2A-4885-B9E6-43982962F475}"};
    virtual void BeginLookAndFeelChange() = 0;
    virtual void EndLookAndFeelChange() = 0;
};

// ---------------------------------------------------------------------------
// System-colour watcher
// ---------------------------------------------------------------------------

// A subscriber of system-colour changes. While at least one exists the
// shared listener window exists (and holds one Office11 user). Primary
// notifiers are told before the ordinary ones.
class TcxSystemPaletteChangedNotifier : public TObject {
    AE_CLASS(TcxSystemPaletteChangedNotifier, TObject)
public:
    explicit TcxSystemPaletteChangedNotifier(bool isPrimary = false);
    ~TcxSystemPaletteChangedNotifier() override;

    bool IsPrimary() const { return isPrimary_; }
    // Calls OnSystemPaletteChanged when assigned.
    virtual void PaletteChanged();

    std::function<void()> OnSystemPaletteChanged;

private:
    bool isPrimary_;
};

// The shared hidden window and the two notifier lists. Made with the first
// notifier and freed with the last.
class TcxSystemPaletteChangedListener : public TObject {
    AE_CLASS(TcxSystemPaletteChangedListener, TObject)
public:
    TcxSystemPaletteChangedListener();
    ~TcxSystemPaletteChangedListener() override;

    HWND Handle() const { return window_; }
    void AddNotifier(TcxSystemPaletteChangedNotifier* notifier);
    void RemoveNotifier(TcxSystemPaletteChangedNotifier* notifier);
    int NotifierCount() const { return static_cast<int>(primary_.size() + ordinary_.size()); }
    // Office11RefreshColors, then every primary notifier's PaletteChanged
    // from the newest to the oldest, then every ordinary one's likewise. A
    // notifier freed meanwhile is skipped.
    void BroadcastPaletteChange();

private:
    // WM_SYSCOLORCHANGE broadcasts first; every message, that one included,
    // then goes to DefWindowProc.
    void WndProc(TMessage& message);

    HWND window_ = nullptr;
    std::vector<TcxSystemPaletteChangedNotifier*> primary_;
    std::vector<TcxSystemPaletteChangedNotifier*> ordinary_;
};

// The shared listener, or nullptr while no notifier exists.
TcxSystemPaletteChangedListener* SystemPaletteChangedListener();

// ---------------------------------------------------------------------------
// The look-and-feel settings
// ---------------------------------------------------------------------------

using TcxLookAndFeelChangedEvent = std::function<void(TcxLookAndFeel* sender, TcxLookAndFeelValues changedValues)>;

class TcxLookAndFeel : public TcxInterfacedPersistent,
                       public IcxLookAndFeelChangeListener,
                       public IcxLookAndFeelChangeBracket {
    AE_CLASS(TcxLookAndFeel, TcxInterfacedPersistent)
    AE_CONSTRUCTORS(TcxLookAndFeel, TConstructorArgs<TPersistent*>)
public:
    // Inherits from the root when one exists (and listens to it), and chooses
    // its painter.
    explicit TcxLookAndFeel(TPersistent* owner);
    // Tells every listener LookAndFeelDestroying (the list stays intact
    // meanwhile), then leaves its effective master. The root clears the
    // global root reference.
    ~TcxLookAndFeel() override;

    // Another look-and-feel: its own data, assigned values and master.
    void Assign(TPersistent* source) override;
    // Kind, NativeStyle and SkinName stored when assigned (an empty skin
    // name through the defined property "SkinName"); AssignedValues never.
    void DefinePublishedProperties(TFiler& filer) override;
    void DefineProperties(TFiler& filer) override;

    bool QueryInterface(const TGUID& iid, void*& obj) override;
    int _AddRef() override { return -1; }
    int _Release() override { return -1; }
    bool GetInterface(const TGUID& iid, void*& obj) override;

    // Values in force (never the own data).
    TcxLookAndFeelKind GetKind() const { return current_.Kind; }
    bool GetNativeStyle() const { return current_.NativeStyle; }
    const std::wstring& GetSkinName() const { return current_.SkinName; }
    TcxLookAndFeelValues AssignedValues() const { return assignedValues_; }
    // Each marks its value assigned and stores it; a change of the value in
    // force is announced (Changed), the same value is not.
    void SetKind(TcxLookAndFeelKind value);
    void SetNativeStyle(bool value);
    void SetSkinName(const std::wstring& value);
    void SetAssignedValues(TcxLookAndFeelValues value);

    TcxLookAndFeel* MasterLookAndFeel() const { return master_; }
    // Nothing for the root, for itself, or for the present effective master
    // (nullptr and the root are the same master).
    void SetMaster(TcxLookAndFeel* value);
    // nullptr for the root; else the master, else the root.
    TcxLookAndFeel* GetEffectiveMaster() const;
    bool IsRoot() const { return isRoot_; }

    // The painter to draw with, and the skin painter in force (nil without).
    TcxCustomLookAndFeelPainter* Painter() const { return painter_; }
    TcxCustomLookAndFeelPainter* SkinPainter() const { return skinPainter_; }

    // No value assigned; the root also clears touch mode, enables skins and
    // sets the skin image-set mode to 0.
    void Reset();
    // NativeStyle for style 3; otherwise also the kind of the style.
    void ApplyStyle(TcxLookAndFeelStyleId styleId);
    // 3 with the native style and usable themes, else 5 with a skin painter,
    // else the style of the kind.
    TcxLookAndFeelStyleId GetActiveStyle() const;
    TcxCustomLookAndFeelPainter* GetThemedObjectPainter(TdxThemedObjectType type);

    // Listeners: objects with IcxLookAndFeelChangeListener (others are
    // ignored); a controller is accepted by the root only; each object once.
    void AddChangeListener(TObject* listener);
    void RemoveChangeListener(TObject* listener);
    int ChangeListenerCount() const { return listeners_.Count(); }
    // Changed with every value.
    void NotifyAllChanged();

    TcxLookAndFeelChangedEvent OnChanged;
    TNotifyEvent OnMasterChangeBegin;
    TNotifyEvent OnMasterChangeEnd;

protected:
    virtual TcxCustomLookAndFeelPainter* FindSkinPainter(const std::wstring& name);
    virtual void UpdateCurrentState();
    virtual void UpdatePainter();
    virtual TcxLookAndFeelKind ResolveKind();
    virtual bool ResolveNativeStyle();
    virtual void ResolveSkinName(std::wstring& name);
    virtual TcxCustomLookAndFeelPainter* ResolveSkinPainter();
    virtual void NotifyNativeStyleChanged();
    virtual TcxCustomLookAndFeelPainter* ChoosePainter(TdxThemedObjectTypes types);

    std::wstring ResolvedSkinName();
    void RememberState();
    // Changed with the values whose resolved value differs from the
    // remembered state.
    void ApplyChanges();
    // Nothing while destroying or for an empty set (a change of the global
    // skins flag adds lfvSkinName); else the state and painter are brought up
    // to date, the listeners told and OnChanged fired.
    void Changed(TcxLookAndFeelValues changedValues);
    // Begin to every bracket listener, LookAndFeelChanged to every listener
    // (one that removes itself does not make its successor be skipped), End
    // to every bracket listener.
    void NotifyListeners(TcxLookAndFeelValues changedValues);
    void NotifyDestroying();

    // As a listener of its master.
    TObject* GetListenerObject() override { return this; }
    void LookAndFeelChanged(TcxLookAndFeel* sender, TcxLookAndFeelValues changedValues) override;
    void LookAndFeelDestroying(TcxLookAndFeel* sender) override;
    void BeginLookAndFeelChange() override;
    void EndLookAndFeelChange() override;

private:
    friend void StartLookAndFeelsUnit();

    TcxLookAndFeelValues assignedValues_ = 0;
    TcxObjectList listeners_{false};
    TcxLookAndFeelData current_;
    TcxLookAndFeelData data_;
    bool destroying_ = false;
    bool isRoot_ = false;
    TcxLookAndFeel* master_ = nullptr;
    TcxCustomLookAndFeelPainter* painter_ = nullptr;
    TcxCustomLookAndFeelPainter* skinPainter_ = nullptr;
    TcxLookAndFeelData previous_;
    TcxSystemPaletteChangedNotifier* notifier_ = nullptr;
};

// The root look-and-feel; nullptr outside the unit's lifetime.
TcxLookAndFeel* GetRootLookAndFeel();
// The controllers registered with the root.
int LookAndFeelControllerCount();

// ---------------------------------------------------------------------------
// Controller
// ---------------------------------------------------------------------------

// A component that edits the root look-and-feel and the touch-mode flag; it
// keeps no value of its own. The root resets when the last one goes.
class TcxLookAndFeelController : public TcxCustomComponent, public IcxLookAndFeelChangeListener {
    AE_CLASS(TcxLookAndFeelController, TcxCustomComponent)
public:
    explicit TcxLookAndFeelController(TComponent* owner);
    ~TcxLookAndFeelController() override;

    // Kind (default lfUltraFlat), NativeStyle (default False), SkinName
    // (stored when not empty), TouchMode (default False).
    void DefinePublishedProperties(TFiler& filer) override;

    bool QueryInterface(const TGUID& iid, void*& obj) override { return GetInterface(iid, obj); }
    int _AddRef() override { return -1; }
    int _Release() override { return -1; }
    bool GetInterface(const TGUID& iid, void*& obj) override;

    // The root's values (lfUltraFlat, False, empty without a root); the
    // setters forward to the root.
    TcxLookAndFeelKind Kind() const;
    void SetKind(TcxLookAndFeelKind value);
    bool NativeStyle() const;
    void SetNativeStyle(bool value);
    std::wstring SkinName() const;
    void SetSkinName(const std::wstring& value);
    // LookAndFeelTouchMode; a change tells the root NotifyAllChanged.
    bool TouchMode() const;
    void SetTouchMode(bool value);

protected:
    TObject* GetListenerObject() override { return this; }
    // Both tell the form's designer (NotifyDesignerModified).
    void LookAndFeelChanged(TcxLookAndFeel* sender, TcxLookAndFeelValues changedValues) override;
    void LookAndFeelDestroying(TcxLookAndFeel* sender) override;
    // The root's Reset.
    virtual void ResetRoot();
};

// ---------------------------------------------------------------------------
// Skin support test
// ---------------------------------------------------------------------------

// The skin-query interface: whether an object lets itself be skinned.
class IdxSkinQuery : public IInterface {
public:
    static constexpr TGUID IID{"{01C435BA-7DA1-44A4-BE8B-BCE9CE0562AB}"};
    virtual bool SkinAllowed() = 0;
};
// The marker of objects that support skins.
class IdxSkinSupport : public IInterface {
public:
    static constexpr TGUID IID{"{EF3FF483-9B69-46DF-95A4-D3A3810F63A5}"};
};

// IdxSkinQuery's answer when instance has it, else whether it has
// IdxSkinSupport.
bool SupportsSkinning(TObject* instance);
// The library's skin-support test, published by the unit's start (nullptr
// before it and after its end).
extern bool (*SkinSupportTest)(TObject* instance);

// ---------------------------------------------------------------------------
// The unit's start and end (after the painters unit's)
// ---------------------------------------------------------------------------

// Groups the controller with TForm for streaming, makes the root and
// publishes SupportsSkinning. The end frees the root.
void StartLookAndFeelsUnit();
void FinishLookAndFeelsUnit();
