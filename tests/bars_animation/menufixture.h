// The menus of the animation and shadow tests: menus of a given client
// size on a manager with an owner form, and the log of the frames their
// animation threads draw.
#pragma once

#include "../support/itemfixture.h"
#include "../support/testsupport.h"

#include "ui/bars/manager/model/dxBarItemLinks.h"
#include "ui/bars/manager/windows/dxBarAnimationThread.h"
#include "ui/bars/manager/windows/dxBarSubMenuControl.h"

#include <atomic>
#include <mutex>
#include <vector>

namespace bars_animation_test {

using namespace itemcontrol_test;

// A menu whose client area has the size the test gives it.
class TSizedMenu : public TdxBarSubMenuControl {
    AE_CLASS(TSizedMenu, TdxBarSubMenuControl)
public:
    explicit TSizedMenu(TComponent* owner) : TdxBarSubMenuControl(owner) {}
    TSize Client{0, 0};
    TSize Window{0, 0};  // the whole window's size instead, when set
    bool GetCorrectedSize(TSize& size) override {
        if (Window.cx > 0) {
            size = Window;
            return true;
        }
        TRect border{};
        GetBorderSizes(true, border);
        size = TSize{Client.cx + border.left + border.right, Client.cy + border.top + border.bottom};
        return true;
    }
};

struct AnimationFixture : Fixture {
    AnimationFixture() { form->HandleNeeded(); }
    // A menu with one row, of client size client at (left, top), shown
    // with the animation.
    TSizedMenu* Open(TdxBarMenuAnimations animation, TSize client, bool toRight = true, bool downwards = true,
                     int left = 300, int top = 200) {
        manager->SetMenuAnimations(animation);
        TSizedMenu* menu = NewMenu(left, top);
        menu->Client = client;
        menu->OpensToRight = toRight;
        menu->OpensDownwards = downwards;
        menu->ShowAnimation = true;
        menu->ShowWindowNoActivate();
        return menu;
    }
    // A menu with one row at (left, top), not shown yet.
    TSizedMenu* NewMenu(int left, int top) {
        auto* menu = TCustomdxBarControl::Make<TSizedMenu>(manager);
        auto* links = new TdxBarInternalItemLinks(manager, menu);
        ownedLinks.emplace_back(links);
        menu->SetItemLinks(links);
        links->AddItem(NewItem(L"Row"));
        menu->SetBounds(left, top, menu->Width(), menu->Height());
        return menu;
    }
};

// The frames the worker threads draw. With a hold frame, the worker waits
// at that frame until it is told to end (at most 10 s), so that the test
// acts while the animation surely runs.
class FrameLog {
public:
    explicit FrameLog(int holdAt = 0) : holdAt_(holdAt) {
        dxBarSetAnimationFrameObserver([this](const TdxBarAnimationFrame& frame) {
            {
                std::lock_guard guard(lock_);
                frames_.push_back(frame);
            }
            if (frame.Index != holdAt_) return;
            held_ = true;
            const ULONGLONG end = GetTickCount64() + 10000;
            while (!frame.Thread->Terminated() && GetTickCount64() < end) Sleep(1);
        });
    }
    ~FrameLog() { dxBarSetAnimationFrameObserver(nullptr); }
    std::vector<TdxBarAnimationFrame> Frames() {
        std::lock_guard guard(lock_);
        return frames_;
    }
    void Clear() {
        std::lock_guard guard(lock_);
        frames_.clear();
        held_ = false;
    }
    // Pumps messages until the worker waits at the hold frame.
    bool WaitForHold() {
        return testsupport::PumpUntil([this] { return held_.load(); });
    }

private:
    int holdAt_;
    std::mutex lock_;
    std::vector<TdxBarAnimationFrame> frames_;
    std::atomic<bool> held_{false};
};

}  // namespace bars_animation_test
