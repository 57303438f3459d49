// The control container: an item that puts a control of the program (a
// track bar, a combo box, a panel: any TControl) on toolbars and in menus.
//
// The item does not draw the control. It owns a borderless form, the place
// form, and when one of its links is painted on a toolbar or in a menu it
// makes the form a child window of that bar window over the link's
// rectangle and puts the control into the form. The link is as large as the
// control; resizing the control lays the bars out again around it. While
// the manager designs, or while no control is assigned, the link shows a
// hatched placeholder with a name instead. In the quick-customization popup
// the item is an ordinary entry with its caption and glyph, which can be
// selected and clicked; on toolbars and in menus a click runs nothing.
//
// Within one manager no two container items host the same control. The
// item watches its control's end (a free notification) and its messages (a
// hook of the window-procedure chains); a bar window that goes gives a
// windowed control back to no parent before its window goes.
//
// Window thread only.
#pragma once

#include "platform/controls/forms.h"
#include "ui/bars/manager/model/dxBarItem.h"
#include "ui/bars/manager/windows/dxBarItemControl.h"

#include <windows.h>

#include <optional>
#include <string>

class TcxWindowProcLinkedObject;
class TdxBarControlContainerControl;
class TPlaceForm;

// "You cannot assign the same control to more than one
// TdxBarControlContainerItem"
extern const wchar_t* const dxBarControlContainerSameControlText;
// What a placeholder of a link with a control says before the control's
// name: "The place for the ".
extern const wchar_t* const dxBarControlContainerPlaceText;

class TdxBarControlContainerItem : public TdxBarItem {
    AE_CLASS(TdxBarControlContainerItem, TdxBarItem)
public:
    // With its place form, hidden and borderless.
    explicit TdxBarControlContainerItem(TComponent* owner);
    // Gives the control back (SetControl (nil)), then frees the place form;
    // both before the links go.
    ~TdxBarControlContainerItem() override;
    void BeforeDestruction() override;

    TControl* Control() const { return control_; }
    // Nothing for the current control. Raises EdxException with
    // dxBarControlContainerSameControlText when another container item of
    // the manager hosts value (the item keeps its control). The old control
    // is unhooked and, unless it is going or the manager designs, given back
    // no parent. A new control is watched and hooked and its size noted;
    // without one the place form is hidden. The bars showing the item are
    // laid out again.
    void SetControl(TControl* value);
    TPlaceForm* Place() const { return place_; }
    bool IsControlRecreating() const { return controlRecreating_; }
    const TSize& PrevControlSize() const { return prevControlSize_; }

    // The place form exists and is visible; shows or hides it.
    bool IsPlaceVisible() const;
    void SetPlaceVisible(bool value);
    // Some link's control is placing the control now.
    bool IsPlacing() const;

    // --- TdxBarItem ---
    bool CanClick() override { return false; }
    bool HostsControl() override { return true; }
    bool IsContainerOfControl() override { return true; }
    // Only in the quick-customization popup.
    bool CanSelect(TdxBarItemLink* link) override;
    // When control (an item control of this item) could place the control:
    // the place form is hidden and leaves its bar window.
    void HideControl(TObject* control) override;
    // The bars showing the item are laid out again (RebuildParentBars).
    void RepaintParentBars(int kinds) override { RebuildParentBars(kinds); }
    void Notification(TComponent* component, TOperation operation) override;
    // A placeholder shows the name: without a control the bars are laid out
    // again (not while loading).
    void SetName(const std::wstring& newName) override;
    void DefinePublishedProperties(TFiler& filer) override;
    void Loaded() override;

protected:
    // The control's messages, through the hook: a change of its size lays
    // the bars out again, unless the control is recreating its window or a
    // link is placing it.
    virtual void ControlWndProc(TMessage& message);

private:
    void ReleaseControlAndPlace();
    // The control named by the stored data read last, once the owner's
    // components are all there.
    void ResolveStoredControl();

    TControl* control_ = nullptr;
    bool controlRecreating_ = false;
    TPlaceForm* place_ = nullptr;
    TSize prevControlSize_{};
    TcxWindowProcLinkedObject* windowProcHook_ = nullptr;
    // The stored name waiting for Loaded; empty for a stored nil.
    std::optional<std::wstring> storedControlName_;
};

// The borderless form a container item puts its control in; a child window
// of the bar window it is placed on, painting that bar's background behind
// the control.
class TPlaceForm : public TCustomForm {
    AE_CLASS(TPlaceForm, TCustomForm)
public:
    explicit TPlaceForm(TComponent* owner);
    // The item control it was last placed for; nil before, and once that
    // control has gone.
    TdxBarControlContainerControl* BarItemControl = nullptr;

protected:
    void WndProc(TMessage& message) override;
};

class TdxBarControlContainerControl : public TdxBarItemControl {
    AE_CLASS(TdxBarControlContainerControl, TdxBarItemControl)
    AE_CONSTRUCTORS(TdxBarControlContainerControl, TConstructorArgs<TdxBarItemLink*>)
public:
    explicit TdxBarControlContainerControl(TdxBarItemLink* link) : TdxBarItemControl(link) {}
    // The item hides the place form when this control could place it.
    ~TdxBarControlContainerControl() override;

    bool InPlaceControl() const { return inPlaceControl_; }
    bool PlacedControl() const { return placedControl_; }
    // Not in the quick-customization popup, a control is assigned and the
    // manager does not design.
    bool CanPlaceControl();
    // A control is assigned and the place form is a child of this bar
    // window.
    bool IsPlacedOnThisBar();
    // Puts the control into the place form over the link's rectangle on this
    // bar window and shows the form; nothing while this or another link of
    // the item is placing.
    void PlaceControl();
    // PlaceControl, then the form and the control repaint.
    void PlaceAndInvalidate();

    // --- TdxBarItemControl ---
    TObject* GetHostedControl() override;
    // In the quick-customization popup only.
    bool CanClick() override;
    bool ClosesSubMenuOnClick() override;
    bool CaptureMouseOnPress() override;
    // In the popup, else while the manager designs.
    bool CanSelect() override;
    // An empty rectangle hides the place form.
    void CalcParts() override;
    // Once placed, the form follows the link's visibility.
    void SetControlVisible(bool visible) override;
    // A windowed control placed here is given back no parent before the bar
    // window goes.
    void BarWindowDestroying() override;
    int GetHeight() override;
    int GetWidth() override;
    // The popup entry; the placed control; or the hatched placeholder.
    void Draw(const TRect& r, int paintType) override;

protected:
    TdxBarControlContainerItem* ContainerItem() const;

private:
    bool InQuickPopup();
    // The place form stands in an open menu for another link of the item
    // while this control is not in a menu: a toolbar's paint leaves the
    // control there rather than pull it back and forth with the menu.
    bool HeldByOpenMenu();
    void DrawPopupEntry(const TRect& r);
    void DrawPlaceholder(const TRect& r, int paintType);
    // The text of the placeholder and the width it asks for.
    std::wstring PlaceholderText();
    // A toolbar's placeholder along its text (the text and a margin) and
    // across it.
    int PlaceholderLength();
    int PlaceholderThickness();

    bool inPlaceControl_ = false;
    bool placedControl_ = false;
};
