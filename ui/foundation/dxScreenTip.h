// What the bar manager needs of screen tips before they exist: the screen
// tip class (declared here, defined with the screen tips), the event through
// which a bar item hands out its screen tip, and the interface through which
// the object under the mouse offers its action, screen tip and shortcut.
// Until the screen tips exist every screen tip handed out is nullptr.
#pragma once

#include "platform/rtl/classes.h"

#include <functional>
#include <string>

class TBasicAction;
class TdxScreenTip;

// Asks for the screen tip of sender; screenTip comes in as the current one
// (nullptr for none) and may be replaced.
using TdxOnGetScreenTip = std::function<void(TObject* sender, TdxScreenTip*& screenTip)>;

// The action, screen tip and shortcut text of the hinted item.
class IdxBarHintSource : public IInterface {
public:
    static constexpr TGUID IID{"{1479340F-AA1B-4A8E-B136-87E3B5CA3D36}"};
    // The action of the item under the mouse, or nullptr.
    virtual TBasicAction* GetAction() = 0;
    // Its screen tip, or nullptr.
    virtual TdxScreenTip* GetScreenTip() = 0;
    // Its shortcut as text (empty without one).
    virtual void GetShortCut(std::wstring& text) = 0;

protected:
    ~IdxBarHintSource() = default;
};
