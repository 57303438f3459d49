// How a bordered control frame looks and how it is painted.
//
// A container style holds ten values (border colour and style, edges,
// background colour, font, text colour and style, hot tracking, shadow,
// transparent border). Each is either set on the style itself (its bit in
// AssignedValues), taken from the same-state style of a shared style
// controller, or defaulted. A frame has four states, each with its own
// style; the state styles take the values that belong to the whole frame
// (edges, hot tracking, shadow, transparent border, font, look-and-feel)
// from the normal (state 0) style. Changes are reported through OnChanged,
// batched by BeginUpdate / EndUpdate.
//
// No control of this program is a style's "container" (the control a style
// belongs to and asks for colours and fonts), so the styles always take
// their no-container answers. There is no global default style controller
// either.
//
// The container view info is the measured frame of one control, painted
// with the look-and-feel painter of a style.
//
// Window thread only.
#pragma once

#include "ui/foundation/graphics/cxCanvas.h"
#include "ui/foundation/core/cxClasses.h"
#include "ui/foundation/graphics/cxGraphics.h"
#include "ui/foundation/painters/cxLookAndFeelPainters.h"
#include "ui/foundation/painters/cxLookAndFeels.h"
#include "ui/foundation/core/dxCoreClasses.h"

#include "platform/graphics/graphics.h"
#include "platform/rtl/classes.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class TcxStyleController;

// The values of a style, numbered as their bits in AssignedValues.
enum TcxContainerStyleValue : int {
    csvBorderColor = 0,
    csvBorderStyle,
    csvColor,
    csvEdges,
    csvFont,
    csvHotTrack,
    csvShadow,
    csvTextColor,
    csvTextStyle,
    csvTransparentBorder
};
// A set over 0..31: bit n stands for value n.
using TcxContainerStyleValues = std::uint32_t;
constexpr TcxContainerStyleValues ContainerStyleValueBit(int value) { return 1u << value; }

// The states of a frame; state 0's style is the normal style.
enum TcxContainerStateItem : int { csNormal = 0, csActive = 1, csDisabled = 2, csHotTrack = 3 };
using TcxContainerStateSet = std::uint8_t;  // bit n for state n

// ---------------------------------------------------------------------------
// TcxContainerStyle
// ---------------------------------------------------------------------------

class TcxContainerStyle : public TcxInterfacedPersistent, public IdxSkinSupport {
    AE_CLASS(TcxContainerStyle, TcxInterfacedPersistent)
    AE_CONSTRUCTORS(TcxContainerStyle, TConstructorArgs<TPersistent*, bool, TcxContainerStyle*, int>)
public:
    // A raw style (rawAccess) is for direct access: it has no font of its
    // own, reports no change, and starts with Color, Font, TextColor and
    // TextStyle assigned. normalStyle is kept only for states other than 0.
    TcxContainerStyle(TPersistent* owner, bool rawAccess, TcxContainerStyle* normalStyle, int state);
    ~TcxContainerStyle() override;

    bool QueryInterface(const TGUID& iid, void*& obj) override { return GetInterface(iid, obj); }
    int _AddRef() override { return -1; }
    int _Release() override { return -1; }
    bool GetInterface(const TGUID& iid, void*& obj) override;

    // From another container style, inside BeginUpdate / EndUpdate; other
    // sources go to the base.
    void Assign(TPersistent* source) override;
    // AssignedValues never; LookAndFeel always; StyleController for the
    // normal style; the rest when assigned.
    void DefinePublishedProperties(TFiler& filer) override;
    // "IsFontAssigned", written as True when Font is stored; read, it marks
    // Font assigned.
    void DefineProperties(TFiler& filer) override;

    // Change batching: one report for all changes inside.
    void BeginUpdate();
    // Decrements a positive count (never below 0) and reports a pending
    // change once the count is 0.
    void EndUpdate();
    int LockCount() const { return lockCount_; }

    // The values in force.
    TColor GetBorderColor();
    TcxContainerBorderStyle GetBorderStyle();
    virtual TColor GetColor();
    TcxBorders GetEdges();
    TFont* GetFont();
    bool GetHotTrack();
    bool GetShadow();
    virtual TColor GetTextColor();
    virtual TFontStyles GetTextStyle();
    bool GetTransparentBorder();
    // The normal style's look-and-feel (nil for a state style without one).
    TcxLookAndFeel* LookAndFeel();
    // The colour a frame is filled with; without a container, GetColor.
    virtual TColor GetPaintColor();

    // Setters: nothing when the value is assigned and unchanged; else the
    // value is stored, marked assigned and the change reported. Edges,
    // HotTrack, Shadow, TransparentBorder and Font go to the normal style.
    void SetBorderColor(TColor value);
    void SetBorderStyle(TcxContainerBorderStyle value);
    void SetColor(TColor value);
    void SetEdges(TcxBorders value);
    void SetFont(TFont* value);
    void SetHotTrack(bool value);
    void SetShadow(bool value);
    void SetTextColor(TColor value);
    void SetTextStyle(TFontStyles value);
    void SetTransparentBorder(bool value);
    void SetLookAndFeel(TcxLookAndFeel* value);

    TcxContainerStyleValues AssignedValues() const { return assignedValues_; }
    void SetAssignedValues(TcxContainerStyleValues value);
    virtual bool IsValueAssigned(int value);

    // The controller the normal style follows; nil for none (the global
    // default, which this program does not have, reads as nil as well).
    TcxStyleController* StyleController();
    // Refuses (silently) a controller whose chain of controllers leads back
    // to this style. A state style passes it to its normal style.
    void SetStyleController(TcxStyleController* value);

    bool RawAccess() const { return rawAccess_; }
    bool IsNormalStyle() const { return normalStyle_ == nullptr; }
    TcxContainerStyle* NormalStyle() const { return normalStyle_; }
    int State() const { return state_; }
    TPersistent* StyleOwner() const { return styleOwner_; }
    TFont* DisplayFont() const { return displayFont_.get(); }

    // Lookup by name (any case).
    bool FindStyleValue(const std::wstring& name, int& value);
    // False for LookAndFeel and StyleController; true for names that are no
    // style value; else whether the value is not hidden.
    bool IsValuePublishedByName(const std::wstring& name);

    virtual void StyleModified();
    virtual void StyleControllerChanged();
    virtual void StyleControllerFreed(TcxStyleController* controller);
    virtual TColor BorderColorDefault();
    virtual TcxContainerBorderStyle BorderStyleDefault();
    virtual TColor ColorDefault();
    virtual TcxBorders EdgesDefault();
    virtual bool HotTrackDefault();
    virtual bool ShadowDefault();
    virtual TColor TextColorDefault();
    virtual TFontStyles TextStyleDefault();
    virtual bool TransparentBorderDefault();
    virtual void FontChangeHandler(TObject* sender);
    virtual TcxStyleController* GetGlobalStyleController() { return nullptr; }
    virtual TcxContainerStyleValues HiddenStyleValues();
    virtual int CountStyleValues() { return 10; }
    // False and an empty name for an index of 10 or more.
    virtual bool StyleValueNameAt(int index, std::wstring& name);
    // True for the normal style; else the normal style's answer.
    virtual bool BorderAllowed();
    // No value assigned; the normal style also resets its look-and-feel and
    // (unless raw) its font.
    virtual void ResetToDefaults();

    TNotifyEvent OnChanged;

protected:
    void ReportPendingChange();
    // The font follows the controller's (or the default font data) unless
    // it is assigned; the change does not mark it assigned.
    void RefreshFont();
    // The same-state style of the controller the normal style follows.
    TcxContainerStyle* ControllerStyle();
    TcxStyleController* ActiveStyleController();

private:
    TcxContainerStyle* Normal() { return normalStyle_ ? normalStyle_ : this; }
    bool Assigned(int value) const { return (assignedValues_ & ContainerStyleValueBit(value)) != 0; }
    void MarkAssigned(int value) { assignedValues_ |= ContainerStyleValueBit(value); }
    bool WouldMakeCycle(TcxStyleController* controller);

    TColor borderColor_ = clDefault;
    TcxContainerBorderStyle borderStyle_ = cbsNone;
    TcxBorders edges_ = 0;
    bool hotTrack_ = false;
    bool shadow_ = false;
    bool transparentBorder_ = false;
    bool rawAccess_;
    int fontLockCount_ = 0;
    bool destroying_ = false;
    std::unique_ptr<TcxLookAndFeel> lookAndFeel_;
    bool dirty_ = false;
    TPersistent* styleOwner_;
    TcxContainerStyle* normalStyle_;
    int state_;
    TFontStyles textStyle_ = 0;
    int lockCount_ = 0;
    std::unique_ptr<TFont> displayFont_;
    TcxContainerStyleValues assignedValues_ = 0;
    TcxStyleController* styleController_ = nullptr;
    TColor color_ = clDefault;
    // Owned unless raw (ownedFont_ holds it then).
    TFont* font_ = nullptr;
    std::unique_ptr<TFont> ownedFont_;
    TColor textColor_ = clDefault;
};

// ---------------------------------------------------------------------------
// TcxContainerStyles
// ---------------------------------------------------------------------------

// One style per state: state 0 first, states 1..3 linked to it.
class TcxContainerStyles : public TObject {
    AE_CLASS(TcxContainerStyles, TObject)
    AE_CONSTRUCTORS(TcxContainerStyles, TConstructorArgs<TPersistent*, TClass>)
public:
    // styleClass is TcxContainerStyle or a descendant.
    TcxContainerStyles(TPersistent* owner, TClass styleClass);
    // Frees the styles from state 3 down to 0.
    ~TcxContainerStyles() override;

    TcxContainerStyle* StyleOfState(int state) const { return styles_[state]; }
    TcxContainerStyle* NormalStateStyle() const { return styles_[csNormal]; }
    // Gives all four styles the same OnChanged.
    void SetOnChanged(const TNotifyEvent& handler);

private:
    TcxContainerStyle* styles_[4] = {};
};

// ---------------------------------------------------------------------------
// TcxStyleController
// ---------------------------------------------------------------------------

// Four state styles that other styles follow (its listeners).
class TcxStyleController : public TcxScalableComponent {
    AE_CLASS(TcxStyleController, TcxScalableComponent)
public:
    explicit TcxStyleController(TComponent* owner);
    // Tells every listener StyleControllerFreed, from the last to the first,
    // then frees its styles.
    ~TcxStyleController() override;

    // Scalable (default true); FakeStyleController is never stored.
    void DefinePublishedProperties(TFiler& filer) override;

    // The state styles (made on first use with the classes of
    // GetStylesClass and GetStyleClass).
    TcxContainerStyles* StateStyles();
    TcxContainerStyle* Style() { return StateStyles()->NormalStateStyle(); }
    // The controller the normal style follows; setting it does nothing.
    TcxStyleController* FakeStyleController() { return Style()->StyleController(); }
    void SetFakeStyleController(TcxStyleController*) {}

    // A style not listed yet is appended; its look-and-feel takes this
    // controller's normal style's look-and-feel as master.
    virtual void AddListener(TcxContainerStyle* style);
    virtual TClass GetStyleClass() { return TcxContainerStyle::StaticClass(); }
    virtual TClass GetStylesClass() { return TcxContainerStyles::StaticClass(); }
    // Removes the style and clears its look-and-feel's master.
    virtual void RemoveListener(TcxContainerStyle* style);

    int ListenerCount() const { return static_cast<int>(listeners_.size()); }
    TcxContainerStyle* Listener(int index) const { return listeners_[index]; }
    bool IsDestroying() const { return destroying_; }

    // OnStyleUpdate, then (unless destroying) StyleControllerChanged on
    // every listener in list order.
    void Changed();
    // Font.Height scaled by m / d for every style whose font is assigned.
    void ChangeScale(int m, int d) override;

    TNotifyEvent OnStyleUpdate;

protected:
    void Loaded() override;

private:
    void StylesChanged(TObject*) { Changed(); }

    bool destroying_ = false;
    std::vector<TcxContainerStyle*> listeners_;
    std::unique_ptr<TcxContainerStyles> stateStyles_;
};

// ---------------------------------------------------------------------------
// TcxContainerViewInfo
// ---------------------------------------------------------------------------

class TcxContainerViewInfo : public TObject {
    AE_CLASS(TcxContainerViewInfo, TObject)
public:
    TcxContainerViewInfo();

    TColor BackgroundColor = clDefault;
    TColor BorderColor = clDefault;
    TRect InnerRect{};
    TcxContainerBorderStyle BorderStyle = cbsNone;
    int BorderWidth = 0;
    TRect OuterRect{};
    // The client area.
    TRect ContentRect{};
    TcxContainerStateSet StateSet = 1;  // {csNormal}
    TcxBorders Edges = 0;
    int ThemeStateId = 0;
    bool Themed = false;
    TcxCustomLookAndFeelPainter* StylePainter = nullptr;
    bool Shadow = false;
    std::uint8_t ThemeObjectKind = 0;
    bool SkinPainted = false;

    // StylePainter's DrawContainerBorder with the frame's edges, colour,
    // width and style (nothing without a painter).
    virtual void DrawBorder(TcxCanvas* canvas, const TRect& rect);
    virtual TcxContainerBorderStyle GetBorderStyle() { return BorderStyle; }
    virtual void PaintFrame(TcxCanvas* canvas);
    virtual void ApplyBackgroundColor(TColor color) { BackgroundColor = color; }
    // ContentRect from another container view info.
    virtual void Assign(TObject* source);
    // A new empty region (the caller owns it).
    virtual std::unique_ptr<TcxRegion> CreateUpdateRegion(TcxContainerViewInfo* viewInfo);
    // Moves InnerRect, OuterRect and ContentRect.
    virtual void MoveBy(int dx, int dy);
    virtual void Draw(TcxCanvas* canvas) { PaintFrame(canvas); }
    // StylePainter := the style's painter; answers whether its
    // look-and-feel has a skin painter (also kept in SkinPainted).
    virtual bool UpdateStyle(TcxContainerStyle* style);
};

// Fills the band between outer and inner with color: nothing for an empty
// outer rectangle or equal rectangles; around a non-empty inner rectangle,
// the left, top, right and bottom bands; else all of outer.
void FillRectExcept(TcxCanvas* canvas, const TRect& outer, const TRect& inner, TColor color);
