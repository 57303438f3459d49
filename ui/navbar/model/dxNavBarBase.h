// What the navigation bar's objects share: the kinds of layout refresh, the
// persistent base of the objects a navigation bar owns (its options,
// schemes, cursors and painter), and the persistent base with a free
// notificator of the objects that refer to components they do not own
// (image lists, style items). Window thread only.
#pragma once

#include "ui/foundation/core/dxCoreClasses.h"

#include "platform/rtl/classes.h"

class TdxCustomNavBar;

// What a change asks of the navigation bar's layout (TdxCustomNavBar::
// RequestLayout): the view info made anew, laid out again, or only a
// repaint.
enum TdxNavBarLayoutChange : unsigned char { lcRebuild = 0, lcRecalculate = 1, lcRepaint = 2 };

// An object of a navigation bar; the bar is its owner for naming and
// storing (GetOwner).
class TdxNavBarPersistent : public TPersistent {
    AE_CLASS(TdxNavBarPersistent, TPersistent)
    AE_CONSTRUCTORS(TdxNavBarPersistent, TConstructorArgs<TdxCustomNavBar*>)
public:
    explicit TdxNavBarPersistent(TdxCustomNavBar* navBar) : navBar_(navBar) {}

    TdxCustomNavBar* NavBar() const { return navBar_; }
    TPersistent* GetOwner() override;

private:
    TdxCustomNavBar* navBar_;
};

// A persistent with an owner that watches components it refers to through
// its own free notificator (a component without owner): each watched
// component that is being freed reaches FreeNotification. Descendants watch
// a component with FreeNotificator()->AddSender (or the foundation's
// SetImageListRef).
class TdxNavBarNexusPersistent : public TcxOwnedPersistent {
    AE_CLASS(TdxNavBarNexusPersistent, TcxOwnedPersistent)
public:
    explicit TdxNavBarNexusPersistent(TPersistent* owner);
    ~TdxNavBarNexusPersistent() override;

    TcxFreeNotificator* FreeNotificator() const { return freeNotificator_; }

protected:
    // A watched component is being freed. Nothing here.
    virtual void FreeNotification(TComponent* component);

private:
    TcxFreeNotificator* freeNotificator_;
};
