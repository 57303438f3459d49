// The item control of a container item (a list of entries, a container of
// links) and the menu window it opens. The container's links exist only
// while that window is open: opening generates them into the container's
// own link collection, closing the window takes them out again, and the
// window's end marks the container's generated entries for clearing before
// the next fill.
//
// Window thread only.
#pragma once

#include "ui/bars/manager/windows/dxBarSubItemControl.h"
#include "ui/bars/manager/windows/dxBarSubMenuControl.h"

#include <string>

class TCustomdxBarContainerItem;
class TdxBarContainerLinkData;
class TcxObjectLink;

class TContainerItemSubMenuControl : public TdxBarSubMenuControl {
    AE_CLASS(TContainerItemSubMenuControl, TdxBarSubMenuControl)
public:
    explicit TContainerItemSubMenuControl(TComponent* owner);
    ~TContainerItemSubMenuControl() override;

    // The record of this opening: the link that opened the window and the
    // links generated for it.
    TdxBarContainerLinkData* ContainerLinkData() const { return containerLinkData_; }
    // The container whose generated links the window shows; nil once the
    // container is gone.
    TCustomdxBarContainerItem* ContainerItem() const;
    void SetContainerItem(TCustomdxBarContainerItem* value);

    // The container takes its generated links back, then OnCloseUp.
    void NotifyCloseUp() override;
    // The generated entries are never customized.
    bool IsCustomizing() override { return false; }

private:
    TdxBarContainerLinkData* containerLinkData_ = nullptr;
    TcxObjectLink* containerItem_ = nullptr;
};

class TdxBarContainerItemControl : public TdxBarSubItemControl {
    AE_CLASS(TdxBarContainerItemControl, TdxBarSubItemControl)
    AE_CONSTRUCTORS(TdxBarContainerItemControl, TConstructorArgs<TdxBarItemLink*>)
public:
    explicit TdxBarContainerItemControl(TdxBarItemLink* link) : TdxBarSubItemControl(link) {}

    // Nothing while the manager customizes or while the window is open;
    // otherwise a container menu window for the container's links, filled
    // by the container for this control's link.
    void CreateSubMenu() override;
    // A menu row is drawn as a button-like menu row.
    void Draw(const TRect& r, int paintType) override;
    bool CalcDrawSelected() override;
    // In parentheses, except on a toolbar or when the container does not
    // open its content as a sub-menu.
    std::wstring GetCaption() override;
    bool HasSubMenu() override;

protected:
    TCustomdxBarContainerItem* ContainerItem() const;
};
