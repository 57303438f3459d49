// The status bar: a window docked at the bottom of a form that shows a row of
// panels or, instead, one simple panel with a single text.
//
// TdxCustomStatusBar lays the panels out itself (their widths shared by an
// auto-width distribution), draws everything through its painter
// (dxStatusBarPainters.h, chosen from PaintStyle and the look-and-feel),
// shows a size grip in the bottom-right corner of a sizeable form, turns
// mouse clicks into the panels' click events and shows action hints in the
// text panel that asks for them. TdxStatusBar is the same bar under its
// published name.
//
// A panel (TdxStatusBarPanel) carries what every panel has: text, widths,
// bevel, visibility, reading order and click events. What it shows and how
// is its panel style's: an object of a class registered by name
// (RegisteredStatusBarPanelStyles): TdxStatusBarTextPanelStyle shows an image
// and a text, TdxStatusBarStateIndicatorPanelStyle a row of coloured lamps,
// TdxStatusBarKeyboardStatePanelStyle the Caps Lock, Num Lock, Scroll Lock
// and Insert states as the keyboard has them, and
// TdxStatusBarContainerPanelStyle a window (TdxStatusBarContainerControl) in
// which the program places its own controls, which follow the panel. A
// panel made in code gets a text style at once; a panel whose
// style class name is not registered has no style and is drawn with its
// bevel and background only.
//
// Layout and painting are the view info's (TdxStatusBarViewInfo): one panel
// view info per visible panel, or one for the simple panel, and the size
// grip's rectangle. Every change of a panel, of the collection or of the bar
// ends in UpdatePanels: the layout again (never re-entered), the automatic
// height, a repaint.
//
// Window thread only.
#pragma once

#include "ui/foundation/controls/cxControlBase.h"
#include "ui/foundation/core/cxClasses.h"
#include "ui/foundation/core/dxCore.h"
#include "ui/foundation/graphics/cxCanvas.h"
#include "ui/foundation/graphics/dxThemeManager.h"

#include "platform/controls/actnlist.h"
#include "platform/controls/controls.h"
#include "platform/graphics/imglist.h"
#include "platform/rtl/classes.h"
#include "platform/rtl/filer.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

class TTimer;
class TdxCustomStatusBar;
class TdxStatusBarContainerControl;
class TdxStatusBarPainter;
class TdxStatusBarPanel;
class TdxStatusBarPanels;
class TdxStatusBarPanelStyle;

// ---------------------------------------------------------------------------
// Types
// ---------------------------------------------------------------------------

enum TdxStatusBarPaintStyle { stpsStandard, stpsFlat, stpsXP, stpsOffice11, stpsUseLookAndFeel };
enum TdxStatusBarPanelBevel { dxpbNone, dxpbLowered, dxpbRaised };
enum TdxStatusBarEllipsisType { dxetNone, dxetTruncate, dxetSmartPath };
// The lamps of a state-indicator panel: off (grey) and six colours.
enum TdxStatusBarStateIndicatorType { sitOff, sitYellow, sitBlue, sitGreen, sitRed, sitTeal, sitPurple };
// The keys a keyboard-state panel shows, in the order it shows them.
enum TdxStatusBarKeyboardState { dxksCapsLock, dxksNumLock, dxksScrollLock, dxksInsert };
// A set of TdxStatusBarKeyboardState: bit i for the state i.
using TdxStatusBarKeyboardStates = unsigned;
inline constexpr TdxStatusBarKeyboardStates KeyboardStateBit(TdxStatusBarKeyboardState state) {
    return 1u << state;
}
inline constexpr TdxStatusBarKeyboardStates AllKeyboardStates = 15;

// A painter class: painters are stateless, so a painter class is the one
// object of that class (TdxStatusBarPainter and its descendants' Instance).
using TdxStatusBarPainterClass = const TdxStatusBarPainter*;

// A panel's own drawing: done set to true leaves the panel's content and
// fill undrawn (its bevel is drawn before).
using TdxStatusBarDrawPanelEvent =
    std::function<void(TdxStatusBarPanel* sender, TcxCanvas* canvas, const TRect& rect, bool& done)>;
// A text panel's text just before it is drawn into rect.
using TdxStatusBarTextEvent = std::function<void(TObject* sender, const TRect& rect, std::wstring& text)>;

// The skin painter class of status bars, for a module that brings skins;
// nullptr in this program, so PaintStyle decides alone.
extern TdxStatusBarPainterClass dxStatusBarSkinPainterClass;

// ---------------------------------------------------------------------------
// Panel styles
// ---------------------------------------------------------------------------

// What a panel shows and how: the base draws the panel's background only.
// Its alignment, colour (the bar's Color until one is set) and font (the
// bar's Font while ParentFont) are its own. Every change of a property
// reaches the owner panel, so the bar lays out and repaints.
class TdxStatusBarPanelStyle : public TPersistent {
    AE_CLASS(TdxStatusBarPanelStyle, TPersistent)
    AE_CONSTRUCTORS(TdxStatusBarPanelStyle, TConstructorArgs<TdxStatusBarPanel*>)
public:
    // Left alignment, no colour of its own, ParentFont with the bar's font.
    explicit TdxStatusBarPanelStyle(TdxStatusBarPanel* owner);
    ~TdxStatusBarPanelStyle() override;

    TdxStatusBarPanel* Owner() const { return owner_; }
    TdxCustomStatusBar* StatusBar() const;
    TPersistent* GetOwner() override;

    // Properties ----------------------------------------------------------
    TAlignment Alignment() const { return alignment_; }
    void SetAlignment(TAlignment value);
    // The colour set, else GetDefaultColor (the bar's Color).
    TColor Color();
    // Stores the colour (and that one is set).
    void SetColor(TColor value);
    bool IsColorAssigned() const { return isColorAssigned_; }
    TFont* Font() const { return font_.get(); }
    // Copies value into the own font, which ends ParentFont.
    void SetFont(TFont* value) { font_->Assign(value); }
    bool ParentFont() const { return parentFont_; }
    void SetParentFont(bool value);

    // From another panel style: DoAssign inside one update of the owner's
    // collection; anything else as TPersistent assigns.
    void Assign(TPersistent* source) override;
    // The stored form: Alignment, Color only when set, Font only while
    // ParentFont is off, ParentFont. Each style stores what it publishes.
    void DefinePublishedProperties(TFiler& filer) override;

    // Virtual operations, in order --------------------------------------
    // A default colour (clDefault) may be replaced by the bar's
    // AdjustDefaultTextColor.
    virtual void AdjustTextColor(TColor& color, bool active);
    // The panel's content rectangle after each layout: nothing here.
    virtual void BoundsChanged(const TRect& /*rect*/) {}
    virtual bool CanDelete() { return true; }
    // Whether the panel's Width, MinWidth and Fixed apply (else the style's
    // own width does).
    virtual bool IsSizable() { return true; }
    // The owner panel's StyleChanged.
    virtual void Changed();
    // Takes the size grip's width off rect's right side when the grip shows
    // and the owner is the last panel shown.
    virtual void ExcludeSizeGrip(TRect& rect);
    virtual TColor GetDefaultColor();
    // RestoreDefaults, then the alignment, the colour when source set one,
    // and the font when source has its own (else the bar's again).
    virtual void DoAssign(TdxStatusBarPanelStyle* source);
    // The panel's content inside its border: here the painter's panel fill.
    virtual void DrawContent(TcxCanvas* canvas, TRect rect, TdxStatusBarPainterClass painter);
    virtual int GetDefaultWidth() { return 20; }
    // The class query IsRefused: whether a bar turns the style class down
    // (its CanAcceptPanelStyle). A class answers what SetRefused gave it, or
    // else what its nearest ancestor was given; no style of this library
    // refuses.
    static bool IsRefused(TClass styleClass);
    static void SetRefused(TClass styleClass, bool refused);
    // A style that draws its own borders gets no panel bevel.
    virtual bool HasOwnBorders() { return false; }
    // After the bar has been loaded: nothing here.
    virtual void Loaded() {}
    // While ParentFont, the font becomes the bar's again.
    virtual void ParentFontChanged();
    // The panel's visibility (or the simple panel's) changed: nothing here.
    virtual void VisibilityChanged() {}
    // Left alignment, no own colour, ParentFont; then Changed.
    virtual void RestoreDefaults();

private:
    // Any change of the own font ends ParentFont and reaches the panel.
    void FontChanged();

    TAlignment alignment_ = taLeftJustify;
    TColor color_ = clDefault;
    std::unique_ptr<TFont> font_;
    bool isColorAssigned_ = false;
    TdxStatusBarPanel* owner_;
    bool parentFont_ = true;
};

// An image of the bar's Images and a text, on the painter's panel fill.
class TdxStatusBarTextPanelStyle : public TdxStatusBarPanelStyle {
    AE_CLASS(TdxStatusBarTextPanelStyle, TdxStatusBarPanelStyle)
    AE_CONSTRUCTORS(TdxStatusBarTextPanelStyle, TConstructorArgs<TdxStatusBarPanel*>)
public:
    explicit TdxStatusBarTextPanelStyle(TdxStatusBarPanel* owner);

    // At most one text panel of a bar shows the hints of actions: switching
    // it on switches it off in every other text panel of the bar.
    bool AutoHint() const { return autoHint_; }
    void SetAutoHint(bool value);
    TdxStatusBarEllipsisType EllipsisType() const { return ellipsisType_; }
    void SetEllipsisType(TdxStatusBarEllipsisType value);
    // An image of the bar's Images, or -1.
    int ImageIndex() const { return imageIndex_; }
    void SetImageIndex(int value);

    TdxStatusBarTextEvent OnGetText;

    // The stored form: the base's, then AutoHint, EllipsisType, ImageIndex.
    void DefinePublishedProperties(TFiler& filer) override;

    void DoAssign(TdxStatusBarPanelStyle* source) override;
    // The fill, the image at left + 1 (vertically centred), then the
    // panel's text on one line, vertically centred, aligned by Alignment,
    // shortened by EllipsisType, 2 pixels in from either side.
    void DrawContent(TcxCanvas* canvas, TRect rect, TdxStatusBarPainterClass painter) override;
    // No hint, no image, no ellipsis; then the base's defaults.
    void RestoreDefaults() override;

private:
    bool autoHint_ = false;
    TdxStatusBarEllipsisType ellipsisType_ = dxetNone;
    int imageIndex_ = -1;
};

// ---------------------------------------------------------------------------
// State indicators
// ---------------------------------------------------------------------------

// One lamp of a state-indicator panel: the program's bitmap of its type.
class TdxStatusBarStateIndicatorItem : public TCollectionItem {
    AE_CLASS(TdxStatusBarStateIndicatorItem, TCollectionItem)
public:
    // Visible, sitOff with the grey lamp.
    explicit TdxStatusBarStateIndicatorItem(TCollection* collection);
    ~TdxStatusBarStateIndicatorItem() override;

    // The lamp of IndicatorType, from the program's bitmap resources
    // ("DXSTATUSBAR_GRAY" .. "DXSTATUSBAR_PURPLE").
    TBitmap* IndicatorBitmap() const { return indicatorBitmap_.get(); }
    TdxStatusBarStateIndicatorType IndicatorType() const { return indicatorType_; }
    // A change loads the lamp of the new type and repaints the bar.
    void SetIndicatorType(TdxStatusBarStateIndicatorType value);
    bool Visible() const { return visible_; }
    void SetVisible(bool value);

    // Another indicator: IndicatorType and Visible.
    void Assign(TPersistent* source) override;
    void DefinePublishedProperties(TFiler& filer) override;

private:
    void LoadBitmap();

    std::unique_ptr<TBitmap> indicatorBitmap_;
    TdxStatusBarStateIndicatorType indicatorType_ = sitOff;
    bool visible_ = true;
};

class TdxStatusBarStateIndicatorPanelStyle;

// The lamps of a state-indicator panel; every change reaches the panel.
class TdxStatusBarStateIndicators
    : public TOwnedCollectionOf<TdxStatusBarStateIndicatorItem, TdxStatusBarStateIndicatorPanelStyle> {
    AE_CLASS(TdxStatusBarStateIndicators, TOwnedCollection)
public:
    explicit TdxStatusBarStateIndicators(TdxStatusBarStateIndicatorPanelStyle* owner)
        : TOwnedCollectionOf(owner) {}

protected:
    void Update(TCollectionItem* item) override;
};

// A row of lamps, Spacing apart, vertically centred; its width is the
// lamps', never the panel's Width.
class TdxStatusBarStateIndicatorPanelStyle : public TdxStatusBarPanelStyle {
    AE_CLASS(TdxStatusBarStateIndicatorPanelStyle, TdxStatusBarPanelStyle)
    AE_CONSTRUCTORS(TdxStatusBarStateIndicatorPanelStyle, TConstructorArgs<TdxStatusBarPanel*>)
public:
    explicit TdxStatusBarStateIndicatorPanelStyle(TdxStatusBarPanel* owner);
    ~TdxStatusBarStateIndicatorPanelStyle() override;

    TdxStatusBarStateIndicators* Indicators() const { return indicators_.get(); }
    void SetIndicators(TdxStatusBarStateIndicators* value) { indicators_->Assign(value); }
    int Spacing() const { return spacing_; }
    void SetSpacing(int value);

    void DefinePublishedProperties(TFiler& filer) override;

    bool IsSizable() override { return false; }
    // The base, then Spacing and the indicators of a state-indicator source.
    void DoAssign(TdxStatusBarPanelStyle* source) override;
    // The fill, then each visible lamp from R.Left + Spacing, Spacing apart,
    // vertically centred.
    void DrawContent(TcxCanvas* canvas, TRect rect, TdxStatusBarPainterClass painter) override;
    // 20 without indicators; else Spacing, each lamp shown with the Spacing
    // after it, and the painter's content margins.
    int GetDefaultWidth() override;
    // Spacing 4; then the base's defaults.
    void RestoreDefaults() override;

private:
    // Whether the lamp is drawn (and takes room).
    static bool IsShown(TdxStatusBarStateIndicatorItem* item);

    std::unique_ptr<TdxStatusBarStateIndicators> indicators_;
    int spacing_ = 4;
};

// ---------------------------------------------------------------------------
// Keyboard state
// ---------------------------------------------------------------------------

// How one key of a keyboard-state panel looks on and off. Every setter
// stores and reaches the panel, changed or not.
class TdxStatusBarKeyStateAppearance : public TPersistent {
    AE_CLASS(TdxStatusBarKeyStateAppearance, TPersistent)
public:
    TdxStatusBarKeyStateAppearance(TdxStatusBarKeyboardState id, int code, TColor activeFontColor,
                                   const std::wstring& activeCaption, TColor inactiveFontColor,
                                   const std::wstring& inactiveCaption, std::function<void()> onChange);

    TdxStatusBarKeyboardState Id() const { return id_; }
    // The key's virtual-key code.
    int Code() const { return code_; }
    TColor ActiveFontColor() const { return activeFontColor_; }
    void SetActiveFontColor(TColor value);
    TColor InactiveFontColor() const { return inactiveFontColor_; }
    void SetInactiveFontColor(TColor value);
    const std::wstring& ActiveCaption() const { return activeCaption_; }
    void SetActiveCaption(const std::wstring& value);
    const std::wstring& InactiveCaption() const { return inactiveCaption_; }
    void SetInactiveCaption(const std::wstring& value);

    // The wider of the two captions in the canvas's font, plus 4.
    int GetCellTextWidth(TcxCanvas* canvas) const;

    // Another appearance: the two colours and the two captions.
    void Assign(TPersistent* source) override;
    void DefinePublishedProperties(TFiler& filer) override;

private:
    void Changed();

    TdxStatusBarKeyboardState id_;
    int code_;
    TColor activeFontColor_;
    TColor inactiveFontColor_;
    std::wstring activeCaption_;
    std::wstring inactiveCaption_;
    std::function<void()> onChange_;
};

// A key the notifier watches: its code and the low byte of its state when
// last read.
struct TdxStatusBarKeyboardStateWatchedKey {
    int KeyCode;
    int KeyState;
};

// Reads the watched keys' states every 100 ms and lays the bar out and
// repaints it when one of them changed.
class TdxStatusBarKeyboardStateNotifier {
public:
    explicit TdxStatusBarKeyboardStateNotifier(TdxCustomStatusBar* statusBar);
    ~TdxStatusBarKeyboardStateNotifier();
    TdxStatusBarKeyboardStateNotifier(const TdxStatusBarKeyboardStateNotifier&) = delete;
    TdxStatusBarKeyboardStateNotifier& operator=(const TdxStatusBarKeyboardStateNotifier&) = delete;

    TdxCustomStatusBar* StatusBar() const { return statusBar_; }
    TTimer* Timer() const { return timer_.get(); }
    const std::vector<TdxStatusBarKeyboardStateWatchedKey>& Keys() const { return keys_; }

    // Watches the key (once), its state read now.
    void AddKey(int code);
    // Stops watching the key; the others keep their order.
    void RemoveKey(int code);
    // Reads every watched key; when a state differs from the one stored, it
    // is stored, and after any change the bar's UpdatePanels runs.
    void TimerTick();

private:
    TdxCustomStatusBar* statusBar_;
    TObjectPtr<TTimer> timer_;
    std::vector<TdxStatusBarKeyboardStateWatchedKey> keys_;
};

// Caps Lock, Num Lock, Scroll Lock and Insert, each in a cell of its own
// with the caption and colour of its state. With FullRect the panel has the
// bevel and the cells none; without it each cell has the panel's bevel.
class TdxStatusBarKeyboardStatePanelStyle : public TdxStatusBarPanelStyle {
    AE_CLASS(TdxStatusBarKeyboardStatePanelStyle, TdxStatusBarPanelStyle)
    AE_CONSTRUCTORS(TdxStatusBarKeyboardStatePanelStyle, TConstructorArgs<TdxStatusBarPanel*>)
public:
    // The four appearances, all four keys shown, a notifier watching them.
    explicit TdxStatusBarKeyboardStatePanelStyle(TdxStatusBarPanel* owner);
    // The four keys unwatched (Insert first), the notifier, the appearances.
    ~TdxStatusBarKeyboardStatePanelStyle() override;

    bool FullRect() const { return fullRect_; }
    void SetFullRect(bool value);
    TdxStatusBarKeyboardStates KeyboardStates() const { return keyboardStates_; }
    void SetKeyboardStates(TdxStatusBarKeyboardStates value);
    TdxStatusBarKeyStateAppearance* CapsLockKeyAppearance() const { return Appearance(dxksCapsLock); }
    TdxStatusBarKeyStateAppearance* NumLockKeyAppearance() const { return Appearance(dxksNumLock); }
    TdxStatusBarKeyStateAppearance* ScrollLockKeyAppearance() const { return Appearance(dxksScrollLock); }
    TdxStatusBarKeyStateAppearance* InsertKeyAppearance() const { return Appearance(dxksInsert); }
    TdxStatusBarKeyStateAppearance* Appearance(TdxStatusBarKeyboardState state) const {
        return appearances_[state].get();
    }
    void SetCapsLockKeyAppearance(TdxStatusBarKeyStateAppearance* value) { CapsLockKeyAppearance()->Assign(value); }
    void SetNumLockKeyAppearance(TdxStatusBarKeyStateAppearance* value) { NumLockKeyAppearance()->Assign(value); }
    void SetScrollLockKeyAppearance(TdxStatusBarKeyStateAppearance* value) {
        ScrollLockKeyAppearance()->Assign(value);
    }
    void SetInsertKeyAppearance(TdxStatusBarKeyStateAppearance* value) { InsertKeyAppearance()->Assign(value); }
    TdxStatusBarKeyboardStateNotifier* Notifier() const { return notifier_.get(); }

    // Whether the key shows as on: never while the bar is designed, else
    // while its toggle is on (bit 0 of its state's low byte, also while the
    // key is held down).
    bool IsKeyActive(TdxStatusBarKeyStateAppearance* appearance);

    void DefinePublishedProperties(TFiler& filer) override;

    bool IsSizable() override { return false; }
    // The base, then KeyboardStates, FullRect and the four appearances of a
    // keyboard-state source.
    void DoAssign(TdxStatusBarPanelStyle* source) override;
    // The fill, then one cell per key shown, left to right, separated by the
    // painter's separator width.
    void DrawContent(TcxCanvas* canvas, TRect rect, TdxStatusBarPainterClass painter) override;
    // 50 without keys; else the cells (text width and content margins) and
    // the separators between them.
    int GetDefaultWidth() override;
    bool HasOwnBorders() override { return !fullRect_; }
    // All four keys; then the base's defaults (FullRect stays).
    void RestoreDefaults() override;

private:
    std::unique_ptr<TdxStatusBarKeyStateAppearance> appearances_[4];
    bool fullRect_ = false;
    TdxStatusBarKeyboardStates keyboardStates_ = AllKeyboardStates;
    std::unique_ptr<TdxStatusBarKeyboardStateNotifier> notifier_;
};

// ---------------------------------------------------------------------------
// Container
// ---------------------------------------------------------------------------

// A window inside the panel in which the program places its own controls;
// it follows the panel's bounds and, while the simple panel shows or the
// panel is hidden, hides.
class TdxStatusBarContainerPanelStyle : public TdxStatusBarPanelStyle {
    AE_CLASS(TdxStatusBarContainerPanelStyle, TdxStatusBarPanelStyle)
    AE_CONSTRUCTORS(TdxStatusBarContainerPanelStyle, TConstructorArgs<TdxStatusBarPanel*>)
public:
    // AlignControl on; unless the bar is loading, reading or updating, a
    // container owned by the bar's owner, placed in the bar (and, while the
    // bar is designed, named after it).
    explicit TdxStatusBarContainerPanelStyle(TdxStatusBarPanel* owner);
    // SetContainer(nullptr).
    ~TdxStatusBarContainerPanelStyle() override;

    // Whether the container gives its child controls its whole client area.
    bool AlignControl() const { return alignControl_; }
    void SetAlignControl(bool value);
    TdxStatusBarContainerControl* Container() const { return container_; }
    // Another container: one attached before is detached (its Style nullptr)
    // and hidden, not freed (its owner frees it with the form; the program's
    // controls in it stay the program's); the new one is attached. nullptr
    // detaches the container and frees it, except while the bar is loading,
    // reading, destroyed or updated, when it is only detached.
    void SetContainer(TdxStatusBarContainerControl* value);

    // The stored form: AlignControl, and Container by its name; the
    // container of that name is attached when the bar has been loaded.
    void DefinePublishedProperties(TFiler& filer) override;

    // The container takes rect inside the panel's border, less the grip.
    void BoundsChanged(const TRect& rect) override;
    // False while the container comes from an ancestor form.
    bool CanDelete() override;
    // The base, AlignControl, and the bar's own container of the name of the
    // source's container (FindContainerControl).
    void DoAssign(TdxStatusBarPanelStyle* source) override;
    // Attaches the container named in the stored form.
    void Loaded() override;
    // AlignControl on; then the base's defaults.
    void RestoreDefaults() override;
    // The container shows while the panel is visible and the simple panel
    // is not active.
    void VisibilityChanged() override;

private:
    void CreateContainer();
    // The bar's Name, "Container" and the first free number from the panel's
    // collection ID.
    void NameContainer();
    // Whether the bar is loading, reading, destroyed or updated.
    bool BarSettling();

    // The container lets go of its style as it goes.
    friend class TdxStatusBarContainerControl;

    bool alignControl_ = true;
    TdxStatusBarContainerControl* container_ = nullptr;
    // The container's name as read, until Loaded attaches it.
    std::wstring storedContainerName_;
};

// The window of a container panel. It takes no focus and has no scroll
// bars; its children get its whole client area while its style's
// AlignControl is on.
class TdxStatusBarContainerControl : public TcxControl {
    AE_CLASS(TdxStatusBarContainerControl, TcxControl)
public:
    explicit TdxStatusBarContainerControl(TComponent* owner);
    // While attached: the style lets it go and its panel is left without
    // style.
    ~TdxStatusBarContainerControl() override;

    TdxStatusBarContainerPanelStyle* Style() const { return style_; }
    void SetStyle(TdxStatusBarContainerPanelStyle* value) { style_ = value; }

    // Every child at (0, 0, Width, Height) with alNone, when
    // ShouldAlignChildren.
    virtual void AlignChildren();
    // Attached to a style whose AlignControl is on, the bar not designed.
    virtual bool ShouldAlignChildren();

    bool HasScrollBars() override { return false; }
    bool MayFocus() override { return false; }
    void BoundsChanged() override;
    void Dispatch(TMessage& message) override;
    // Its child controls owned by root, so that a stored form holds them.
    void GetChildren(const TGetChildProc& proc, TComponent* root) override;

protected:
    // The painter's DrawContainerControl when attached, else button face;
    // while designed a clBtnShadow hatch over it.
    void Paint() override;

private:
    TdxStatusBarContainerPanelStyle* style_ = nullptr;
};

// The panel-style classes a panel may be given by name, with their
// descriptions; made on first use. The status bar's unit registers the
// text, container, keyboard-state and state-indicator styles, in that
// order, at its start and frees the registry at its end.
TcxRegisteredClasses* RegisteredStatusBarPanelStyles();

// ---------------------------------------------------------------------------
// Panels
// ---------------------------------------------------------------------------

// One panel of a status bar. Its widths as the layout takes them come from
// the style where the style is not sizable; the bevel and, for the last
// panel shown, the size grip add to them (GetAdjustedWidth). Every change
// reaches the bar through the collection (UpdatePanels).
class TdxStatusBarPanel : public TCollectionItem {
    AE_CLASS(TdxStatusBarPanel, TCollectionItem)
public:
    // Visible, MinWidth 20, Width 50, Fixed, ParentBiDiMode, lowered bevel;
    // a text style unless the bar is being loaded or read.
    explicit TdxStatusBarPanel(TCollection* collection);
    // Frees the style and leaves the collection while the panel is whole.
    ~TdxStatusBarPanel() override;

    // The bar of the panel's collection; nullptr without one.
    TdxCustomStatusBar* StatusBar() const;

    // Properties ----------------------------------------------------------
    TdxStatusBarPanelBevel Bevel() const { return bevel_; }
    void SetBevel(TdxStatusBarPanelBevel value);
    TBiDiMode BiDiMode() const { return biDiMode_; }
    // Stores a change and ends ParentBiDiMode.
    void SetBiDiMode(TBiDiMode value);
    bool ParentBiDiMode() const { return parentBiDiMode_; }
    void SetParentBiDiMode(bool value);
    // While ParentBiDiMode, the bar's BiDiMode.
    void ParentBiDiModeChanged();
    // Fixed as set; always true under a style that is not sizable.
    bool Fixed();
    void SetFixed(bool value);
    // The minimum set (never below 0), else GetDefaultMinWidth; always the
    // default under a style that is not sizable.
    int MinWidth();
    // At least 0; raises Width to it.
    void SetMinWidth(int value);
    // The width set, else GetDefaultWidth; always the default under a style
    // that is not sizable.
    int Width();
    // Never below the MinWidth set.
    void SetWidth(int value);
    bool IsMinWidthAssigned() const { return isMinWidthAssigned_; }
    bool IsWidthAssigned() const { return isWidthAssigned_; }
    const std::wstring& Text() const { return text_; }
    // A different text is stored and the bar repaints; the same text
    // changes nothing.
    void SetText(const std::wstring& value);
    bool Visible() const { return visible_; }
    void SetVisible(bool value);

    // The panel's style object, owned by the panel, or nullptr.
    TdxStatusBarPanelStyle* PanelStyle() const { return panelStyle_; }
    // Copies value into the panel's style (never replaces the object);
    // nothing without a style or for nullptr.
    void SetPanelStyle(TdxStatusBarPanelStyle* value);
    TClass PanelStyleClass() const { return panelStyleClass_; }
    // A different class the bar accepts: the old style is freed and a new
    // one of that class (nullptr: none) made with its defaults.
    void SetPanelStyleClass(TClass value);
    // The style's class name; empty without a style.
    std::wstring PanelStyleClassName() const;
    // The registered class of that exact name; a name not registered leaves
    // the panel without style.
    void SetPanelStyleClassName(const std::wstring& value);

    // Kept for the designer; the bar attaches nothing to it.
    TNotifyEvent PanelStyleEvents;
    TNotifyEvent OnClick;
    TNotifyEvent OnDblClick;
    TdxStatusBarDrawPanelEvent OnDrawPanel;

    // Another panel: inside one update of the collection, the defaults, the
    // style class and the style's properties, Visible, Bevel, BiDiMode,
    // Fixed, the widths the source set, ParentBiDiMode, Text and the three
    // events. Anything else as TCollectionItem assigns.
    void Assign(TPersistent* source) override;
    // The text, or the item's ordinary name without one.
    std::wstring GetDisplayName() override;
    // The stored form: PanelStyleClassName before PanelStyle (the style is
    // made before its properties are read), MinWidth and Width only when
    // set, BiDiMode only while ParentBiDiMode is off.
    void DefinePublishedProperties(TFiler& filer) override;

    // Virtual operations, in order --------------------------------------
    // OnClick, OnDblClick with the panel as Sender.
    virtual void Click();
    // A style of PanelStyleClass (when set), then the bar's UpdatePanels.
    virtual void CreatePanelStyle();
    virtual void DblClick();
    // The style's GetDefaultWidth, or 20 without style.
    virtual int GetDefaultMinWidth();
    // 50 without style or under a sizable one, else GetDefaultMinWidth.
    virtual int GetDefaultWidth();
    // Frees the style. Outside the bar's loading, reading, destruction and
    // updates a style that may not be deleted raises EdxException "Selection
    // contains a component introduced in an ancestor form which cannot be
    // deleted" and stays.
    virtual void DestroyPanelStyle();
    virtual int GetAdjustedMinWidth();
    virtual int GetAdjustedWidth();
    // Without style nothing; else 2 for the bevel (unless the style draws
    // its own borders) and, for the last panel shown while the size grip
    // shows, the grip's width.
    virtual void AdjustWidth(int& value);
    virtual void StyleChanged();
    // The style's VisibilityChanged.
    virtual void VisibilityChanged();
    // Visible, MinWidth 20, Width 50, Fixed, ParentBiDiMode, lowered bevel,
    // no width set; then a change of the whole collection.
    virtual void RestoreDefaults();

    // Whether this is the last visible panel of its collection.
    bool IsLastShown();
    // Outside the bar's loading, reading, destruction and updates, raises
    // EdxException "Selection contains a component introduced in an
    // ancestor form which cannot be deleted" for a style that may not be
    // deleted (DestroyPanelStyle, and the deletion of the panel).
    void CheckPanelStyleDeletable();

private:
    // The style freed without the deletion check (the destructor's way).
    void FreePanelStyle();

    TdxStatusBarPanelBevel bevel_ = dxpbLowered;
    TBiDiMode biDiMode_ = bdLeftToRight;
    bool fixed_ = true;
    bool isMinWidthAssigned_ = false;
    bool isWidthAssigned_ = false;
    int minWidth_ = 20;
    TdxStatusBarPanelStyle* panelStyle_ = nullptr;
    TClass panelStyleClass_ = nullptr;
    bool parentBiDiMode_ = true;
    std::wstring text_;
    bool visible_ = true;
    int width_ = 50;
};

// The panels of a bar, in order; every change of a panel or of the
// collection makes the bar lay out and repaint.
class TdxStatusBarPanels : public TOwnedCollectionOf<TdxStatusBarPanel, TdxCustomStatusBar> {
    AE_CLASS(TdxStatusBarPanels, TOwnedCollection)
public:
    explicit TdxStatusBarPanels(TdxCustomStatusBar* owner);

    TdxCustomStatusBar* StatusBar() { return OwnerOf(); }
    // The panel at index (from 0); EListError outside the range.
    TdxStatusBarPanel* GetItem(int index) const { return Items(index); }
    // Every panel style's Loaded.
    void Loaded();
    // Every panel's VisibilityChanged.
    void VisibilityChanged();

protected:
    void Update(TCollectionItem* item) override;
    // A panel is deleted only where its style may be (CheckPanelStyleDeletable).
    void Notify(TCollectionItem* item, TCollectionNotification action) override;
};

// ---------------------------------------------------------------------------
// The simple panel
// ---------------------------------------------------------------------------

// One text over the whole bar, shown instead of the panels while Active.
class TdxStatusBarSimplePanelStyle : public TPersistent {
    AE_CLASS(TdxStatusBarSimplePanelStyle, TPersistent)
public:
    explicit TdxStatusBarSimplePanelStyle(TdxCustomStatusBar* statusBar) : statusBar_(statusBar) {}

    TdxCustomStatusBar* StatusBar() const { return statusBar_; }
    bool Active() const { return active_; }
    // A change tells every panel (what it hosts shows or hides) and lays
    // the bar out again.
    void SetActive(bool value);
    // Whether the hints of actions show here while Active.
    bool AutoHint() const { return autoHint_; }
    void SetAutoHint(bool value) { autoHint_ = value; }
    const std::wstring& Text() const { return text_; }
    // A change repaints the bar (no layout).
    void SetText(const std::wstring& value);

    // Another simple panel style: Active, AutoHint and Text.
    void Assign(TPersistent* source) override;
    void DefinePublishedProperties(TFiler& filer) override;

private:
    TdxCustomStatusBar* statusBar_;
    bool active_ = false;
    bool autoHint_ = false;
    std::wstring text_;
};

// ---------------------------------------------------------------------------
// View infos: the layout and its painting
// ---------------------------------------------------------------------------

// The place of one panel (or of the simple panel) in the bar.
class TdxStatusBarCustomPanelViewInfo {
public:
    explicit TdxStatusBarCustomPanelViewInfo(TdxCustomStatusBar* statusBar) : statusBar_(statusBar) {}
    virtual ~TdxStatusBarCustomPanelViewInfo() = default;
    TdxStatusBarCustomPanelViewInfo(const TdxStatusBarCustomPanelViewInfo&) = delete;
    TdxStatusBarCustomPanelViewInfo& operator=(const TdxStatusBarCustomPanelViewInfo&) = delete;

    TdxCustomStatusBar* StatusBar() const { return statusBar_; }
    const TRect& Bounds() const { return bounds_; }

    // Virtual operations, in order --------------------------------------
    virtual TdxStatusBarPanelBevel GetBevel() = 0;
    // The bar's font.
    virtual TFont* GetFont();
    // Stores rect as Bounds.
    virtual void Calculate(const TRect& rect);
    // The larger of the size grip's height and the font's line height with
    // the painter's content margins, plus the panel border of GetBevel.
    virtual int GetHeight();
    virtual void Paint(TcxCanvas* canvas) = 0;

protected:
    TRect bounds_{};

private:
    TdxCustomStatusBar* statusBar_;
};

class TdxStatusBarPanelViewInfo : public TdxStatusBarCustomPanelViewInfo {
public:
    TdxStatusBarPanelViewInfo(TdxCustomStatusBar* statusBar, TdxStatusBarPanel* panel)
        : TdxStatusBarCustomPanelViewInfo(statusBar), panel_(panel) {}

    TdxStatusBarPanel* Panel() const { return panel_; }
    // The gap after the panel; empty after the last one.
    const TRect& SeparatorRect() const { return separatorRect_; }
    void SetSeparatorRect(const TRect& value) { separatorRect_ = value; }

    // The painter's bevel of the panel.
    TdxStatusBarPanelBevel GetBevel() override;
    // The style's font, or the bar's without style.
    TFont* GetFont() override;
    // Bounds, then the style's BoundsChanged.
    void Calculate(const TRect& rect) override;
    // The painter's panel, then its separator.
    void Paint(TcxCanvas* canvas) override;

private:
    TdxStatusBarPanel* panel_;
    TRect separatorRect_{};
};

class TdxStatusBarSimplePanelViewInfo : public TdxStatusBarCustomPanelViewInfo {
public:
    using TdxStatusBarCustomPanelViewInfo::TdxStatusBarCustomPanelViewInfo;
    TdxStatusBarPanelBevel GetBevel() override { return dxpbLowered; }
    // The painter's simple panel with the simple panel's text.
    void Paint(TcxCanvas* canvas) override;
};

// The bar's layout: the panel view infos in panel order (visible panels
// only), or the simple panel's, and the size grip's rectangle.
class TdxStatusBarViewInfo {
public:
    explicit TdxStatusBarViewInfo(TdxCustomStatusBar* statusBar) : statusBar_(statusBar) {}
    virtual ~TdxStatusBarViewInfo();
    TdxStatusBarViewInfo(const TdxStatusBarViewInfo&) = delete;
    TdxStatusBarViewInfo& operator=(const TdxStatusBarViewInfo&) = delete;

    TdxCustomStatusBar* StatusBar() const { return statusBar_; }
    int PanelViewInfoCount() const { return static_cast<int>(panelViewInfos_.size()); }
    TdxStatusBarPanelViewInfo* PanelViewInfo(int index) const { return panelViewInfos_.at(index).get(); }
    // While the simple panel is active; else nullptr.
    TdxStatusBarSimplePanelViewInfo* SimplePanelViewInfo() const { return simplePanelViewInfo_.get(); }
    // Empty while no grip shows.
    const TRect& SizeGripRect() const { return sizeGripRect_; }
    // The grip's rectangle widened to the left by one separator: no text is
    // drawn there. Empty while no grip shows.
    TRect GetSizeGripClipRect();

    // Virtual operations, in order --------------------------------------
    virtual std::unique_ptr<TdxStatusBarPanelViewInfo> CreatePanelViewInfo(TdxStatusBarPanel* panel);
    virtual std::unique_ptr<TdxStatusBarSimplePanelViewInfo> CreateSimplePanelViewInfo();
    // The painter's answer: the panels share the whole width and the grip
    // lies over the last one.
    virtual bool PanelsUnderSizeGrip();
    // Lays the panels (or the simple panel) and the grip out in bounds, the
    // panel area.
    virtual void Calculate(const TRect& bounds);
    // The tallest panel view info's height. Without any (the simple panel
    // active, or no visible panel) the height of the one lowered panel
    // drawn then, so that an automatic height never drops to the borders.
    virtual int GetPanelsHeight();
    // The painter's border, then within it the panels (the simple panel, the
    // empty panel, or each panel and its separator), then the grip.
    virtual void Paint(TcxCanvas* canvas);

private:
    void RecreatePanelViewInfos();
    void CalcSizeGripRect(const TRect& bounds);
    void FillAutoWidthItems(TcxAutoWidthObject& autoWidth);
    void PlacePanels(const TRect& bounds, const TcxAutoWidthObject& autoWidth);
    void DrawPanels(TcxCanvas* canvas, const TRect& rect);

    TdxCustomStatusBar* statusBar_;
    std::vector<std::unique_ptr<TdxStatusBarPanelViewInfo>> panelViewInfos_;
    std::unique_ptr<TdxStatusBarSimplePanelViewInfo> simplePanelViewInfo_;
    TRect sizeGripRect_{};
};

// ---------------------------------------------------------------------------
// The bar
// ---------------------------------------------------------------------------

class TdxCustomStatusBar : public TcxControl {
    AE_CLASS(TdxCustomStatusBar, TcxControl)
public:
    // Aligned to the bottom, 20 high, button-face coloured, double
    // buffered, with its own font, a size grip, no panels and the standard
    // paint style; one user of the Office11 colours while it lives.
    explicit TdxCustomStatusBar(TComponent* owner);
    ~TdxCustomStatusBar() override;

    // Properties ----------------------------------------------------------
    // A frame of this width inside the client area (the standard and flat
    // painters'); never negative.
    int BorderWidth() const { return borderWidth_; }
    void SetBorderWidth(int value);
    // The images text panels show (free-notified).
    TCustomImageList* Images() const { return images_; }
    void SetImages(TCustomImageList* value);
    TdxStatusBarPaintStyle PaintStyle() const { return paintStyle_; }
    void SetPaintStyle(TdxStatusBarPaintStyle value);
    TdxStatusBarPanels* Panels() const { return panels_.get(); }
    void SetPanels(TdxStatusBarPanels* value) { panels_->Assign(value); }
    TdxStatusBarSimplePanelStyle* SimplePanelStyle() const { return simplePanelStyle_.get(); }
    void SetSimplePanelStyle(TdxStatusBarSimplePanelStyle* value) { simplePanelStyle_->Assign(value); }
    bool SizeGrip() const { return sizeGrip_; }
    void SetSizeGrip(bool value);
    // The painter in use (UpdatePainter).
    TdxStatusBarPainterClass Painter() const { return painter_; }
    // Whether visual styles were usable, with a theme for status bars, when
    // the painter was last chosen.
    bool ThemesAvailable() const { return themesAvailable_; }
    TdxStatusBarViewInfo* ViewInfo() const { return viewInfo_.get(); }

    // Fired for a hint action instead of routing the hint into a panel.
    TNotifyEvent OnHint;

    // Virtual operations, in order --------------------------------------
    // A default text colour may be replaced: nothing here.
    virtual void AdjustDefaultTextColor(TColor& color, bool active);
    virtual std::unique_ptr<TdxStatusBarViewInfo> CreateViewInfo();
    // The view info laid out in the client bounds less the painter's
    // border widths.
    virtual void Calculate();
    // The border widths' top and bottom plus the panels' height.
    virtual int GetAutoHeight();
    // A new panel of GetPanelClass in Panels.
    virtual TdxStatusBarPanel* CreatePanel();
    virtual std::unique_ptr<TdxStatusBarPanels> CreatePanels();
    // OnHint (Sender the bar); whether it was assigned.
    virtual bool DoHint();
    // The style every panel made in code gets: the text style.
    virtual TClass GetDefaultPanelStyleClass();
    virtual TdxStatusBarPainterClass GetPainterClass();
    // PaintStyle; for stpsUseLookAndFeel the look-and-feel's: XP with the
    // native style and usable themes, else by kind (flat and standard give
    // standard, ultra-flat flat, Office11 Office11).
    virtual TdxStatusBarPaintStyle GetActualPaintStyle();
    virtual TRect GetBorderWidths();
    virtual TClass GetPanelClass();
    // ThemesAvailable asked again, then Painter := GetPainterClass.
    virtual void UpdatePainter();
    // UpdatePainter, UpdatePanels, and a repaint with the child windows.
    virtual void PaintStyleChanged();
    // Whether the grip shows: SizeGrip on, a sizeable form (bsSizeable or
    // bsSizeToolWin) neither maximized nor minimized, and the bar's
    // bottom-right corner on the right edge of the form's client area and
    // not above its bottom.
    virtual bool IsSizeGripVisible();
    // PaintStyleChanged.
    virtual void ThemeChanged();
    // Recalculate, AdjustSize, then a repaint.
    virtual void UpdatePanels();
    // False only for a style class whose IsRefused answers True.
    virtual bool CanAcceptPanelStyle(TClass styleClass);
    // The panel whose view info holds the client point, else nullptr.
    virtual TdxStatusBarPanel* GetPanelAt(int x, int y);

    // The first child of parent that is a container control named name (any
    // case), else nullptr.
    static TdxStatusBarContainerControl* FindContainerControl(TWinControl* parent, const std::wstring& name);

    // The layout again unless there are no panels yet, the bar is being
    // destroyed or a layout is running (never re-entered).
    void Recalculate();
    // The client bounds less the border widths.
    TRect GetPanelsBounds();
    bool Calculating() const { return calculating_; }

    // A hint action fills the simple panel (while it is active and shows
    // hints) or the first text panel that shows hints, unless OnHint is
    // assigned; true when a panel took it.
    bool ExecuteAction(TBasicAction* action) override;
    void Loaded() override;
    void Dispatch(TMessage& message) override;
    // The stored form: Images, BorderWidth, PaintStyle, Panels,
    // SimplePanelStyle, SizeGrip, LookAndFeel, and the class library's
    // control properties the bar publishes (AutoSize, Anchors, BiDiMode,
    // Color, Constraints, DragCursor, DragMode, Enabled, Font, PopupMenu,
    // ShowHint, Visible and the Parent flags of reading order, font and
    // hints), each with its stored rule.
    void DefinePublishedProperties(TFiler& filer) override;
    // Its container controls owned by root, so that a stored form holds
    // them.
    void GetChildren(const TGetChildProc& proc, TComponent* root) override;

    // TcxControl's operations the bar answers.
    bool HandlesEraseBackground() override { return false; }
    bool HasScrollBars() override { return false; }
    bool MayFocus() override { return false; }
    void FontChanged() override;
    void LookAndFeelChanged(TcxLookAndFeel* sender, TcxLookAndFeelValues changedValues) override;

protected:
    bool CanAutoSize(int& newWidth, int& newHeight) override;
    // With AutoSize and CanAutoSize's agreement the height it gives; the
    // width is never changed.
    void AdjustSize() override;
    void Notification(TComponent* component, TOperation operation) override;
    void Paint() override;
    void Resize() override;
    // A left press with the double-click flag is the panel's double click;
    // every left release over a panel its click.
    void MouseDown(TMouseButton button, TShiftState shift, int x, int y) override;
    void MouseUp(TMouseButton button, TShiftState shift, int x, int y) override;

private:
    // The bottom-right sizing border inside the grip's corner.
    void HandleNcHitTest(TMessage& message);
    // A press on the grip starts sizing the form at its bottom-right corner.
    void HandleNcLButtonDown(TMessage& message);

    int borderWidth_ = 0;
    std::unique_ptr<TChangeLink> imagesChangeLink_;
    TCustomImageList* images_ = nullptr;
    TdxStatusBarPainterClass painter_;  // the standard painter until UpdatePainter
    TdxStatusBarPaintStyle paintStyle_ = stpsStandard;
    std::unique_ptr<TdxStatusBarPanels> panels_;
    std::unique_ptr<TdxStatusBarSimplePanelStyle> simplePanelStyle_;
    bool sizeGrip_ = true;
    bool themesAvailable_ = false;
    std::unique_ptr<TdxThemeChangedNotificator> themeChangedNotifier_;
    std::unique_ptr<TdxStatusBarViewInfo> viewInfo_;
    bool calculating_ = false;
};

// The bar under its published name.
class TdxStatusBar : public TdxCustomStatusBar {
    AE_CLASS(TdxStatusBar, TdxCustomStatusBar)
public:
    explicit TdxStatusBar(TComponent* owner) : TdxCustomStatusBar(owner) {}
};

// The status bar's unit, an entry of the extended bars' start-up list
// (barsext_units.h). Start: the four panel styles registered, the container
// control registered with the class library. End: the four unregistered and
// the registry freed.
void StartStatusBarUnit();
void FinishStatusBarUnit();
