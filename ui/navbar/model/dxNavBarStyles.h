// The styles of a navigation bar: the colours, alpha values, gradient, font,
// background picture and text alignment each element is drawn with.
//
// A style records which of its values were set (AssignedValues): a setter
// that changes a value adds that value's flag, a change of the font or the
// picture adds savFont or savImage. Each bar owns 20 default styles (one per
// element: background, buttons, group headers in their states, links in
// their states, hint, drop marks, navigation-pane header) whose values come
// from the bar's view (its view info's AssignDefault...Style operations).
// A default style holding only what the view gave it is "pure default"
// (DefaultValues); a run-time change of one default style refreshes every
// pure-default one from the view, so that a style copied from another
// follows it. Window thread only.
#pragma once

#include "ui/navbar/model/dxNavBarBase.h"

#include "ui/foundation/core/cxClasses.h"
#include "ui/foundation/core/dxCoreClasses.h"

#include "platform/graphics/graphics.h"
#include "platform/rtl/classes.h"

#include <cstdint>
#include <functional>
#include <vector>

// ---------------------------------------------------------------------------
// Values
// ---------------------------------------------------------------------------

// The values of a style, by their flags in AssignedValues.
enum TdxBarStyleAssignedValue : unsigned char {
    savAlphaBlending,
    savAlphaBlending2,
    savBackColor,
    savBackColor2,
    savFont,
    savGradientMode,
    savHAlignment,
    savVAlignment,
    savImage,
};
// A set of TdxBarStyleAssignedValue: bit n is value n.
using TdxBarStyleAssignedValues = std::uint16_t;
inline constexpr TdxBarStyleAssignedValues AssignedValueBit(TdxBarStyleAssignedValue value) {
    return static_cast<TdxBarStyleAssignedValues>(1u << value);
}

// The three value kinds are scoped: their names (vaTop, gmHorizontal ...)
// are taken by the library's own alignments and skin gradients.
enum class TdxBarStyleGradientMode : unsigned char { gmHorizontal, gmVertical, gmForwardDiagonal, gmBackwardDiagonal };
enum class TdxBarStyleHAlignment : unsigned char { haLeft, haCenter, haRight };
enum class TdxBarStyleVAlignment : unsigned char { vaTop, vaCenter, vaBottom };

// What a style's notice reports: a style or set of custom styles linked or
// changed (0), the font, the picture, the flags or the whole style (1), one
// of the other values (2). The receivers here do not tell them apart.
enum TdxNavBarStyleChangeKind : unsigned char { sckLinks = 0, sckWhole = 1, sckValue = 2 };
using TdxNavBarStyleChangeEvent = std::function<void(TObject* sender, TdxNavBarStyleChangeKind kind)>;

// ---------------------------------------------------------------------------
// Styles
// ---------------------------------------------------------------------------

// A style. Made with alpha 255 and 255, no flags, white and white,
// gmHorizontal, a new font, no picture, haLeft and vaCenter.
class TdxNavBarBaseStyle : public TcxOwnedPersistent {
    AE_CLASS(TdxNavBarBaseStyle, TcxOwnedPersistent)
public:
    // Its stored properties (dxNavBarStoredForm.cpp).
    void DefinePublishedProperties(TFiler& filer) override;
    explicit TdxNavBarBaseStyle(TPersistent* owner);

    // From any style: the two alphas, the two colours and the gradient
    // directly, the font and the picture through their own copies (whose
    // notices add their flags), the two alignments, and last the flags, so
    // that the copy ends with exactly the source's; then one notice
    // (sckWhole). Anything else: the owned persistent's handling.
    void Assign(TPersistent* source) override;

    // The value setters: a value equal to the one held does nothing (no
    // flag either); another is stored, its flag added (while
    // TracksAssignedValues) and a notice (sckValue) sent.
    std::uint8_t AlphaBlending() const { return alphaBlending_; }
    void SetAlphaBlending(std::uint8_t value);
    std::uint8_t AlphaBlending2() const { return alphaBlending2_; }
    void SetAlphaBlending2(std::uint8_t value);
    TColor BackColor() const { return backColor_; }
    void SetBackColor(TColor value);
    TColor BackColor2() const { return backColor2_; }
    void SetBackColor2(TColor value);
    TdxBarStyleGradientMode GradientMode() const { return gradientMode_; }
    void SetGradientMode(TdxBarStyleGradientMode value);
    TdxBarStyleHAlignment HAlignment() const { return hAlignment_; }
    void SetHAlignment(TdxBarStyleHAlignment value);
    TdxBarStyleVAlignment VAlignment() const { return vAlignment_; }
    void SetVAlignment(TdxBarStyleVAlignment value);
    // The owned font; any change of it adds savFont and sends a notice
    // (sckWhole). SetFont copies value into it and adds savFont.
    TFont* Font() const { return font_.get(); }
    void SetFont(TFont* value);
    // The owned picture; any change of it adds savImage and sends a notice
    // (sckWhole). SetImage copies value into it.
    TPicture* Image() const { return image_.get(); }
    void SetImage(TPicture* value);
    // The values set on the style. A different set is stored and a notice
    // (sckWhole) sent.
    TdxBarStyleAssignedValues AssignedValues() const { return assignedValues_; }
    void SetAssignedValues(TdxBarStyleAssignedValues value);
    bool IsValueAssigned(TdxBarStyleAssignedValue value) const {
        return (assignedValues_ & AssignedValueBit(value)) != 0;
    }

    // The values of a new style, written directly: only the font's and the
    // picture's notices run (the font takes the library's default font and
    // clWindowText), and the flags are emptied last. Views call it before
    // they put their values into a default style.
    void ResetValues();

    // Told of every change (nullptr: nobody).
    TdxNavBarStyleChangeEvent OnChange;

    // Virtual operations, in order ---------------------------------------------
    // Whether changes add their flags: True.
    virtual bool TracksAssignedValues();
    // Sends OnChange.
    virtual void Changed(TdxNavBarStyleChangeKind kind);

protected:
    // Empties the flags without a notice.
    void ClearAssignedValues() { assignedValues_ = 0; }

private:
    template <class T>
    void SetValue(T& field, T value, TdxBarStyleAssignedValue flag);
    void AddAssignedValue(TdxBarStyleAssignedValue flag);
    void FontChanged();
    void ImageChanged();

    std::uint8_t alphaBlending_ = 255;
    std::uint8_t alphaBlending2_ = 255;
    TdxBarStyleAssignedValues assignedValues_ = 0;
    TColor backColor_ = clWhite;
    TColor backColor2_ = clWhite;
    TdxBarStyleGradientMode gradientMode_ = TdxBarStyleGradientMode::gmHorizontal;
    TObjectPtr<TFont> font_;
    TObjectPtr<TPicture> image_;
    TdxBarStyleHAlignment hAlignment_ = TdxBarStyleHAlignment::haLeft;
    TdxBarStyleVAlignment vAlignment_ = TdxBarStyleVAlignment::vaCenter;
};

class TdxNavBarDefaultStyles;

// One of a bar's default styles: its provider puts the view's values in.
class TdxNavBarDefaultStyle : public TdxNavBarBaseStyle {
    AE_CLASS(TdxNavBarDefaultStyle, TdxNavBarBaseStyle)
public:
    using TdxNavBarBaseStyle::TdxNavBarBaseStyle;

    // Whether the style holds only what its provider gave it: True at first,
    // False once a change leaves flags, True again when a change leaves none
    // or the style is reset.
    bool DefaultValues() const { return defaultValues_; }
    // Puts the view's values into the style; nullptr: none.
    std::function<void()> DefaultValuesProvider;

    // Nothing without a provider, or with onlyIfDefault while the style has
    // values of its own. Otherwise the provider runs, and the style is
    // pure default with no flags (written directly, nothing sent).
    void Reset(bool onlyIfDefault);

    // The base notice, then DefaultValues from whether flags are left, then
    // the owning set's StyleChanged.
    void Changed(TdxNavBarStyleChangeKind kind) override;

private:
    bool defaultValues_ = true;
};

// The 20 default styles of a bar, by index and by name; the owner is the
// bar, whose view info the providers ask. Told of each change of a style
// (StyleChanged): outside an update bracket the pure-default styles take
// the view's values again, and then OnChange is sent.
class TdxNavBarDefaultStyles : public TcxOwnedPersistent {
    AE_CLASS(TdxNavBarDefaultStyles, TcxOwnedPersistent)
public:
    // Its stored properties (dxNavBarStoredForm.cpp).
    void DefinePublishedProperties(TFiler& filer) override;
    // The 20 styles, each with the provider of its index when the owner is
    // a navigation bar (none otherwise).
    explicit TdxNavBarDefaultStyles(TPersistent* owner);
    ~TdxNavBarDefaultStyles() override;

    // From another set: each style of an index both have assigns from the
    // source's. Anything else: the owned persistent's handling.
    void Assign(TPersistent* source) override;

    static constexpr int StyleCount = 20;
    int Count() const { return static_cast<int>(styles_.size()); }
    // Raises the list's index error outside 0..19.
    TdxNavBarDefaultStyle* GetDefaultStyle(int index) const;
    // The style at index copies value.
    void SetDefaultStyle(int index, TdxNavBarBaseStyle* value);
    // Whether a stored form holds the style at index: only when it has
    // values of its own.
    bool IsDefaultStyleStored(int index) const { return !GetDefaultStyle(index)->DefaultValues(); }

    // The update bracket: changes of the styles are not followed while it
    // is open. EndUpdate sends nothing.
    void BeginUpdate() { ++updateCount_; }
    void EndUpdate() { --updateCount_; }
    int UpdateCount() const { return updateCount_; }
    // Every style in index order Reset(onlyIfDefault), inside an update
    // bracket (closed also when a provider raises).
    void ResetDefaults(bool onlyIfDefault);
    // A style changed: outside an update bracket, ResetDefaults(true) and
    // then OnChange.
    void StyleChanged(TdxNavBarDefaultStyle* style, TdxNavBarStyleChangeKind kind);

    TdxNavBarStyleChangeEvent OnChange;

    // The styles by name, index 0 to 19.
    TdxNavBarDefaultStyle* Background() const { return GetDefaultStyle(0); }
    TdxNavBarDefaultStyle* Button() const { return GetDefaultStyle(1); }
    TdxNavBarDefaultStyle* ButtonPressed() const { return GetDefaultStyle(2); }
    TdxNavBarDefaultStyle* ButtonHotTracked() const { return GetDefaultStyle(3); }
    TdxNavBarDefaultStyle* GroupBackground() const { return GetDefaultStyle(4); }
    TdxNavBarDefaultStyle* GroupControl() const { return GetDefaultStyle(5); }
    TdxNavBarDefaultStyle* GroupHeader() const { return GetDefaultStyle(6); }
    TdxNavBarDefaultStyle* GroupHeaderActive() const { return GetDefaultStyle(7); }
    TdxNavBarDefaultStyle* GroupHeaderActiveHotTracked() const { return GetDefaultStyle(8); }
    TdxNavBarDefaultStyle* GroupHeaderActivePressed() const { return GetDefaultStyle(9); }
    TdxNavBarDefaultStyle* GroupHeaderHotTracked() const { return GetDefaultStyle(10); }
    TdxNavBarDefaultStyle* GroupHeaderPressed() const { return GetDefaultStyle(11); }
    TdxNavBarDefaultStyle* Hint() const { return GetDefaultStyle(12); }
    TdxNavBarDefaultStyle* Item() const { return GetDefaultStyle(13); }
    TdxNavBarDefaultStyle* ItemDisabled() const { return GetDefaultStyle(14); }
    TdxNavBarDefaultStyle* ItemHotTracked() const { return GetDefaultStyle(15); }
    TdxNavBarDefaultStyle* ItemPressed() const { return GetDefaultStyle(16); }
    TdxNavBarDefaultStyle* DropTargetGroup() const { return GetDefaultStyle(17); }
    TdxNavBarDefaultStyle* DropTargetLink() const { return GetDefaultStyle(18); }
    TdxNavBarDefaultStyle* NavigationPaneHeader() const { return GetDefaultStyle(19); }

private:
    std::vector<TObjectPtr<TdxNavBarDefaultStyle>> styles_;
    int updateCount_ = 0;
};

// ---------------------------------------------------------------------------
// Custom styles
// ---------------------------------------------------------------------------

// The style of a style item; it stores its AssignedValues with itself, so
// that a stored form reads the flags back last and exactly.
class TdxNavBarStyle : public TdxNavBarBaseStyle {
    AE_CLASS(TdxNavBarStyle, TdxNavBarBaseStyle)
public:
    // The base style's stored properties, then AssignedValues (when not
    // empty), which a stored form therefore sets last, in place of the
    // flags the other values set (dxNavBarStoredForm.cpp).
    void DefinePublishedProperties(TFiler& filer) override;
    using TdxNavBarBaseStyle::TdxNavBarBaseStyle;
};

// An entry of a bar's style repository: a style the bar, its groups and its
// items link to by reference (their custom-style sets), each value of which
// replaces the default style's value only when it is assigned. The linked
// sets hear of each change through the change handlers.
class TdxNavBarStyleItem : public TdxNavBarComponentCollectionItem {
    AE_CLASS(TdxNavBarStyleItem, TdxNavBarComponentCollectionItem)
public:
    // Its stored properties (dxNavBarStoredForm.cpp).
    void DefinePublishedProperties(TFiler& filer) override;
    explicit TdxNavBarStyleItem(TComponent* owner);
    // The style and the change handlers go before the component's end is
    // told, so the sets that let the item go find no handlers to remove.
    ~TdxNavBarStyleItem() override;

    // The owned style; the setter copies value into it.
    TdxNavBarStyle* Style() const { return style_; }
    void SetStyle(TdxNavBarStyle* value) { style_->Assign(value); }

    // Handlers told of every change of the style (sender: the item; the
    // arguments: a pointer to the TdxNavBarStyleChangeKind). Nothing once
    // the handlers are gone.
    void AddChangeHandler(const TcxEventHandler& handler);
    void RemoveChangeHandler(const TcxEventHandler& handler);
    int ChangeHandlerCount() const { return changeHandlers_ ? changeHandlers_->Count() : 0; }

    // From a style item: its style copied. Anything else: the assignment
    // error.
    void Assign(TPersistent* source) override;
    // The style repository of parent, which must be a navigation bar (else
    // EInvalidCast).
    TcxComponentCollection* GetCollectionFromParent(TComponent* parent) override;

private:
    void StyleChanged(TdxNavBarStyleChangeKind kind);

    TdxNavBarStyle* style_;
    TcxEventHandlerCollection* changeHandlers_;
};

// A bar's style items; the bar is their parent component.
class TdxNavBarStyleRepository : public TdxNavBarComponentCollection {
    AE_CLASS(TdxNavBarStyleRepository, TdxNavBarComponentCollection)
public:
    using TdxNavBarComponentCollection::TdxNavBarComponentCollection;

    TdxNavBarStyleItem* Add() { return static_cast<TdxNavBarStyleItem*>(TdxNavBarComponentCollection::Add()); }
    TdxNavBarStyleItem* Items(int index) const {
        return static_cast<TdxNavBarStyleItem*>(TdxNavBarComponentCollection::Items(index));
    }
};

// A fixed number of references to style items, one per element; an item
// that is freed is let go. Each change of an entry, and of a linked item's
// style, is sent as OnChange with kind 0.
class TdxNavBarBaseCustomStyles : public TdxNavBarNexusPersistent {
    AE_CLASS(TdxNavBarBaseCustomStyles, TdxNavBarNexusPersistent)
public:
    // count entries, all empty.
    TdxNavBarBaseCustomStyles(TPersistent* owner, int count);
    // Every entry let go (each one held sends OnChange).
    ~TdxNavBarBaseCustomStyles() override;

    // From another set: each entry takes the source's entry of its index
    // (nullptr past the source's entries). Anything else: the owned
    // persistent's handling.
    void Assign(TPersistent* source) override;

    // The entries; index within 0 .. GetStyleCount - 1.
    TdxNavBarStyleItem* GetStyle(int index) const;
    // Nothing when value is held already. Otherwise the old item loses the
    // change handler and is no longer watched, value is stored, watched and
    // gets the handler, and OnChange (0) is sent.
    void SetStyle(int index, TdxNavBarStyleItem* value);
    int GetStyleCount() const { return static_cast<int>(styles_.size()); }

    TdxNavBarStyleChangeEvent OnChange;

protected:
    // Every entry that holds component is let go.
    void FreeNotification(TComponent* component) override;
    virtual void ConnectStyle(int index);
    virtual void DisconnectStyle(int index);
    void DoChange();

private:
    void StyleChanged(TObject* sender, TcxEventArgs args);

    std::vector<TdxNavBarStyleItem*> styles_;
};

// The bar's own custom styles.
class TdxNavBarCustomStyles : public TdxNavBarBaseCustomStyles {
    AE_CLASS(TdxNavBarCustomStyles, TdxNavBarBaseCustomStyles)
public:
    // Its stored properties (dxNavBarStoredForm.cpp).
    void DefinePublishedProperties(TFiler& filer) override;
    explicit TdxNavBarCustomStyles(TPersistent* owner) : TdxNavBarBaseCustomStyles(owner, 8) {}

    TdxNavBarStyleItem* Background() const { return GetStyle(0); }
    void SetBackground(TdxNavBarStyleItem* value) { SetStyle(0, value); }
    TdxNavBarStyleItem* Hint() const { return GetStyle(1); }
    void SetHint(TdxNavBarStyleItem* value) { SetStyle(1, value); }
    TdxNavBarStyleItem* DropTargetGroup() const { return GetStyle(2); }
    void SetDropTargetGroup(TdxNavBarStyleItem* value) { SetStyle(2, value); }
    TdxNavBarStyleItem* DropTargetLink() const { return GetStyle(3); }
    void SetDropTargetLink(TdxNavBarStyleItem* value) { SetStyle(3, value); }
    TdxNavBarStyleItem* Button() const { return GetStyle(4); }
    void SetButton(TdxNavBarStyleItem* value) { SetStyle(4, value); }
    TdxNavBarStyleItem* ButtonHotTracked() const { return GetStyle(5); }
    void SetButtonHotTracked(TdxNavBarStyleItem* value) { SetStyle(5, value); }
    TdxNavBarStyleItem* ButtonPressed() const { return GetStyle(6); }
    void SetButtonPressed(TdxNavBarStyleItem* value) { SetStyle(6, value); }
    TdxNavBarStyleItem* NavigationPaneHeader() const { return GetStyle(7); }
    void SetNavigationPaneHeader(TdxNavBarStyleItem* value) { SetStyle(7, value); }
};

// A group's custom styles.
class TdxNavBarGroupCustomStyles : public TdxNavBarBaseCustomStyles {
    AE_CLASS(TdxNavBarGroupCustomStyles, TdxNavBarBaseCustomStyles)
public:
    // Its stored properties (dxNavBarStoredForm.cpp).
    void DefinePublishedProperties(TFiler& filer) override;
    explicit TdxNavBarGroupCustomStyles(TPersistent* owner) : TdxNavBarBaseCustomStyles(owner, 8) {}

    TdxNavBarStyleItem* Background() const { return GetStyle(0); }
    void SetBackground(TdxNavBarStyleItem* value) { SetStyle(0, value); }
    TdxNavBarStyleItem* Control() const { return GetStyle(1); }
    void SetControl(TdxNavBarStyleItem* value) { SetStyle(1, value); }
    TdxNavBarStyleItem* Header() const { return GetStyle(2); }
    void SetHeader(TdxNavBarStyleItem* value) { SetStyle(2, value); }
    TdxNavBarStyleItem* HeaderActive() const { return GetStyle(3); }
    void SetHeaderActive(TdxNavBarStyleItem* value) { SetStyle(3, value); }
    TdxNavBarStyleItem* HeaderActiveHotTracked() const { return GetStyle(4); }
    void SetHeaderActiveHotTracked(TdxNavBarStyleItem* value) { SetStyle(4, value); }
    TdxNavBarStyleItem* HeaderActivePressed() const { return GetStyle(5); }
    void SetHeaderActivePressed(TdxNavBarStyleItem* value) { SetStyle(5, value); }
    TdxNavBarStyleItem* HeaderHotTracked() const { return GetStyle(6); }
    void SetHeaderHotTracked(TdxNavBarStyleItem* value) { SetStyle(6, value); }
    TdxNavBarStyleItem* HeaderPressed() const { return GetStyle(7); }
    void SetHeaderPressed(TdxNavBarStyleItem* value) { SetStyle(7, value); }
};

// An item's custom styles.
class TdxNavBarItemCustomStyles : public TdxNavBarBaseCustomStyles {
    AE_CLASS(TdxNavBarItemCustomStyles, TdxNavBarBaseCustomStyles)
public:
    // Its stored properties (dxNavBarStoredForm.cpp).
    void DefinePublishedProperties(TFiler& filer) override;
    explicit TdxNavBarItemCustomStyles(TPersistent* owner) : TdxNavBarBaseCustomStyles(owner, 4) {}

    TdxNavBarStyleItem* Item() const { return GetStyle(0); }
    void SetItem(TdxNavBarStyleItem* value) { SetStyle(0, value); }
    TdxNavBarStyleItem* ItemDisabled() const { return GetStyle(1); }
    void SetItemDisabled(TdxNavBarStyleItem* value) { SetStyle(1, value); }
    TdxNavBarStyleItem* ItemHotTracked() const { return GetStyle(2); }
    void SetItemHotTracked(TdxNavBarStyleItem* value) { SetStyle(2, value); }
    TdxNavBarStyleItem* ItemPressed() const { return GetStyle(3); }
    void SetItemPressed(TdxNavBarStyleItem* value) { SetStyle(3, value); }
};

// The values an element is drawn with: each value from the custom style
// item's style when that value is assigned there, else from the default
// style. Without a custom item (nullptr) every value is the default's.
class TdxNavBarStyleResolver {
public:
    TdxNavBarStyleResolver(TdxNavBarStyleItem* custom, TdxNavBarBaseStyle* defaultStyle)
        : custom_(custom ? custom->Style() : nullptr), default_(defaultStyle) {}

    TPicture* Image() const { return Pick(savImage)->Image(); }
    TColor BackColor() const { return Pick(savBackColor)->BackColor(); }
    TColor BackColor2() const { return Pick(savBackColor2)->BackColor2(); }
    std::uint8_t AlphaBlend() const { return Pick(savAlphaBlending)->AlphaBlending(); }
    std::uint8_t AlphaBlend2() const { return Pick(savAlphaBlending2)->AlphaBlending2(); }
    TdxBarStyleGradientMode GradientMode() const { return Pick(savGradientMode)->GradientMode(); }
    TFont* Font() const { return Pick(savFont)->Font(); }
    TdxBarStyleHAlignment HAlignment() const { return Pick(savHAlignment)->HAlignment(); }
    TdxBarStyleVAlignment VAlignment() const { return Pick(savVAlignment)->VAlignment(); }

private:
    TdxNavBarBaseStyle* Pick(TdxBarStyleAssignedValue value) const {
        return custom_ && custom_->IsValueAssigned(value) ? custom_ : default_;
    }

    TdxNavBarBaseStyle* custom_;
    TdxNavBarBaseStyle* default_;
};

// ---------------------------------------------------------------------------
// Style options (OptionsStyle)
// ---------------------------------------------------------------------------

// The bar's styles: its default styles, its custom styles and the
// repository of the style items; changes of any of them are passed on as
// OnChange (the bar rebuilds).
class TdxNavBarStyleOptions : public TcxOwnedPersistent {
    AE_CLASS(TdxNavBarStyleOptions, TcxOwnedPersistent)
public:
    // Its stored properties (dxNavBarStoredForm.cpp).
    void DefinePublishedProperties(TFiler& filer) override;
    // The repository (its parent component: owner, the bar), the default
    // styles and the custom styles, all owned by owner.
    explicit TdxNavBarStyleOptions(TPersistent* owner);
    // The custom styles, the default styles, then the repository.
    ~TdxNavBarStyleOptions() override;

    // The setters copy value into the owned object.
    TdxNavBarDefaultStyles* DefaultStyles() const { return defaultStyles_.get(); }
    void SetDefaultStyles(TdxNavBarDefaultStyles* value) { defaultStyles_->Assign(value); }
    TdxNavBarCustomStyles* CustomStyles() const { return customStyles_.get(); }
    void SetCustomStyles(TdxNavBarCustomStyles* value) { customStyles_->Assign(value); }
    TdxNavBarStyleRepository* CustomStyleRepository() const { return repository_.get(); }
    void SetCustomStyleRepository(TdxNavBarStyleRepository* value) { repository_->Assign(value); }

    TNotifyEvent OnChange;

protected:
    // The repository, the default styles, the custom styles, and OnChange
    // takes the source's handler.
    void DoAssign(TPersistent* source) override;

private:
    // A change of the styles or the repository: OnChange.
    void StylesChanged();

    TObjectPtr<TdxNavBarStyleRepository> repository_;
    TObjectPtr<TdxNavBarDefaultStyles> defaultStyles_;
    TObjectPtr<TdxNavBarCustomStyles> customStyles_;
};

// Start: TdxNavBarStyleItem is known to the class registry, so that stored
// forms can name it. End: it is forgotten.
void StartNavBarStylesUnit();
void FinishNavBarStylesUnit();
