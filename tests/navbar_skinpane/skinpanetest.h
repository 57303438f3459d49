// What the tests of view 17 share: a pane of five groups with a link each,
// its header and overflow panel shown and collapsible, its painter and
// helper; the default colour scheme put back after each test. Elements of
// solid frames put in place of the skin's, a painter whose parts take a
// given draw state, and the collapsed pane's popup opened with steps run
// inside it.
#pragma once

#include "tests/support/panetest.h"
#include "tests/support/stepper.h"
#include "tests/support/screenpoints.h"

#include "ui/foundation/core/dxCore_os.h"
#include "ui/foundation/graphics/dxGDIPlusAPI.h"
#include "ui/foundation/graphics/dxGDIPlusClasses.h"
#include "ui/navbar/core/dxNavBarViewsFactory.h"
#include "ui/navbar/views/dxNavBarGraphics.h"
#include "ui/navbar/views/dxNavBarOffice12Views.h"
#include "ui/navbar/views/dxNavBarPopupControl.h"
#include "ui/navbar/views/dxNavBarSkinBasedViews.h"

#include "platform/rtl/classes.h"

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#define SKIP_WITHOUT_GDIPLUS() \
    if (!IsGdiPlusAvailable()) GTEST_SKIP() << "GDI+ is not available"

namespace skinpanetest {

// A skin element of solid 8 x 8 frames, one colour for each image index and
// state, so that a pixel it painted names the frame drawn. base tells two
// such elements apart.
class TFrameElement {
public:
    TFrameElement(int imageCount, std::vector<TdxSkinElementState> states, int base = 0)
        : element_(new TdxSkinElement(nullptr, L"Frames")), imageCount_(imageCount), states_(std::move(states)),
          base_(base) {
        std::sort(states_.begin(), states_.end());
        const int size = 8;
        const int frames = imageCount_ * static_cast<int>(states_.size());
        TdxPixels bits(static_cast<std::size_t>(size * frames * size));
        for (int y = 0; y < size; ++y)
            for (int x = 0; x < size * frames; ++x) {
                const int frame = x / size;
                const int count = static_cast<int>(states_.size());
                const COLORREF c = Colour(frame / count, states_[static_cast<std::size_t>(frame % count)]);
                bits[static_cast<std::size_t>(y * size * frames + x)] =
                    0xFF000000u | static_cast<std::uint32_t>(GetRValue(c)) << 16 |
                    static_cast<std::uint32_t>(GetGValue(c)) << 8 | GetBValue(c);
            }
        element_->Image().Texture().TakePixelsAndNotify(size * frames, size, std::move(bits), true);
        element_->Image().SetImageCount(imageCount_);
        // Tiled, so every pixel is a frame's colour, even at the edges.
        element_->Image().SetStretch(smTile);
        TdxSkinElementStates set = 0;
        for (TdxSkinElementState s : states_) set = static_cast<TdxSkinElementStates>(set | SkinStateBit(s));
        element_->Image().SetStates(set);
    }
    TdxSkinElement* Get() const { return element_.get(); }

    COLORREF Colour(int image, TdxSkinElementState state) const {
        const int k = image * 11 + static_cast<int>(state);
        return RGB(10 + 9 * k, 230 - 9 * k, 50 + 150 * base_);
    }
    static std::string Name(int image, TdxSkinElementState state) {
        return "image " + std::to_string(image) + ", state " + std::to_string(static_cast<int>(state));
    }
    // The frame whose colour p is, or "none".
    std::string FrameAt(testsupport::TRgb p) const {
        for (int image = 0; image < imageCount_; ++image)
            for (TdxSkinElementState s : states_)
                if (testsupport::Is(p, Colour(image, s))) return Name(image, s);
        return "none";
    }

private:
    TObjectPtr<TdxSkinElement> element_;
    int imageCount_;
    std::vector<TdxSkinElementState> states_;
    int base_;
};

// Puts element in a slot of the loaded skin info while it lives.
class TElementSwap {
public:
    TElementSwap(TdxSkinElement*& slot, TdxSkinElement* element) : slot_(slot), saved_(slot) { slot = element; }
    ~TElementSwap() { slot_ = saved_; }
    TElementSwap(const TElementSwap&) = delete;
    TElementSwap& operator=(const TElementSwap&) = delete;

private:
    TdxSkinElement*& slot_;
    TdxSkinElement* saved_;
};

// View 17 whose parts of one kind take a given draw state.
class TForcedStatePainter : public TdxNavBarOffice12NavPanePainter {
    AE_CLASS(TForcedStatePainter, TdxNavBarOffice12NavPanePainter)
    AE_CONSTRUCTORS(TForcedStatePainter, TConstructorArgs<TdxCustomNavBar*>)
public:
    using TdxNavBarOffice12NavPanePainter::TdxNavBarOffice12NavPanePainter;
    int GetPartState(int kind, int index) override {
        return kind == Kind ? State : TdxNavBarOffice12NavPanePainter::GetPartState(kind, index);
    }
    static inline int Kind = -1;
    static inline int State = 0;
};

constexpr int ForcedStateView = 918;

class SkinPaneFixture : public panetest::PaneTest {
protected:
    TdxNavBar* MakeSkinPane(int view = 17) {
        TdxNavBar* bar = MakeNavBar(view, 400);
        bar->OptionsView()->NavigationPane()->SetShowHeader(true);
        bar->OptionsView()->NavigationPane()->SetShowOverflowPanel(true);
        bar->OptionsBehavior()->NavigationPane()->SetCollapsible(true);
        for (int i = 0; i < 5; ++i) {
            TdxNavBarGroup* group = AddGroup(bar, L"Group " + std::to_wstring(i));
            AddLink(bar, group, L"Link " + std::to_wstring(i));
        }
        bar->Update();
        return bar;
    }
    // A pane of the forced-state view (registered until the test ends).
    TdxNavBar* MakeForcedStatePane() {
        if (!forcedViewRegistered_) {
            RegisterView(ForcedStateView, L"ForcedStateView", TForcedStatePainter::StaticClass());
            forcedViewRegistered_ = true;
        }
        return MakeSkinPane(ForcedStateView);
    }
    static TdxNavBarOffice12NavPanePainter* Painter(TdxNavBar* bar) {
        return dynamic_cast<TdxNavBarOffice12NavPanePainter*>(bar->Painter());
    }
    static TdxNavBarSkinBasedPainterHelper* Helper(TdxNavBar* bar) { return NavPanePainterHelper(bar->Painter()); }
    static TdxNavBarSkinInfo* Info(TdxNavBar* bar) { return Helper(bar)->SkinInfo(); }
    static void SetCollapsed(TdxNavBar* bar, bool collapsed) {
        bar->OptionsBehavior()->NavigationPane()->SetCollapsed(collapsed);
        bar->Update();
    }

    // The popup of the collapsed bar opened by a click on its collapse bar;
    // action runs inside its loop and must close it. Whether the popup
    // opened and is closed again.
    bool WithPopup(TdxNavBar* bar, const std::function<void(TdxNavBarPopupControl*)>& action) {
        auto* controller = static_cast<TdxNavBarNavigationPaneController*>(bar->Controller());
        const auto open = [controller] {
            TdxNavBarPopupControl* popup = controller->PopupControl();
            return popup && popup->Visible() && popup->IsOpen();
        };
        bool ran = false;
        stepper_.Add(open, [&] {
            ran = true;
            action(controller->PopupControl());
        });
        Click(bar, testsupport::Centre(Pane(bar)->ItemPanelViewInfo()->CollapseBarRect));
        if (open()) {
            ADD_FAILURE() << "the popup is still open after its steps";
            controller->PopupControl()->ClosePopup();
            return false;
        }
        return ran && stepper_.Done();
    }

    void TearDown() override {
        TForcedStatePainter::Kind = -1;
        // A scheme set by a test is the default of the painters that follow.
        Office12DefaultColorScheme() = L"Blue";
        panetest::PaneTest::TearDown();
        if (forcedViewRegistered_) UnregisterView(ForcedStateView);
    }

private:
    panetest::TStepper stepper_;
    bool forcedViewRegistered_ = false;
};

}  // namespace skinpanetest
