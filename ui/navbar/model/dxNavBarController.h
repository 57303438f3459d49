// The controller of a navigation bar's view: what the bar's mouse input,
// hint requests and size checks mean for the view. The painter makes it
// through the controller class the view names and frees it with itself, so
// a change of view drops the hot and pressed parts. Window thread only.
#pragma once

#include "platform/rtl/classes.h"

class TdxCustomNavBar;

// A part of a view that is neither a group caption nor a link, {Kind,
// Index}; (-1, -1) is none. The views that have such parts number them.
struct TdxNavBarHitPart {
    int Kind = -1;
    int Index = -1;
    friend bool operator==(const TdxNavBarHitPart&, const TdxNavBarHitPart&) = default;
};

class TdxNavBarController : public TObject {
    AE_CLASS(TdxNavBarController, TObject)
    AE_CONSTRUCTORS(TdxNavBarController, TConstructorArgs<TdxCustomNavBar*>)
public:
    // No hot or pressed part.
    explicit TdxNavBarController(TdxCustomNavBar* navBar) : navBar_(navBar) {}
    // Clears every weak link to the controller.
    ~TdxNavBarController() override;

    TdxCustomNavBar* NavBar() const { return navBar_; }
    TdxNavBarHitPart HotPart() const { return hotPart_; }
    TdxNavBarHitPart PressedPart() const { return pressedPart_; }

    // The new bounds of a window-position change that resizes the bar; a
    // view may change the width or height. Nothing here.
    virtual void CheckBounds(int& left, int& top, int& width, int& height);

private:
    TdxCustomNavBar* navBar_;
    TdxNavBarHitPart hotPart_;
    TdxNavBarHitPart pressedPart_;
};
