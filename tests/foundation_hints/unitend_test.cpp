// The units' end with a hint-style controller still registered, as the
// program's last test: this file is the last of the program's sources.
#include "tests/foundation_hints/hintstest.h"

#include "ui/foundation/hints/cxHints.h"
#include "ui/foundation/hints/dxScreenTipWindow.h"
#include "ui/foundation/foundation_units.h"

namespace hints_unitend_test {

class TEndWindow : public TcxCustomHintWindow {
    AE_CLASS(TEndWindow, TcxCustomHintWindow)
public:
    explicit TEndWindow(TComponent* owner) : TcxCustomHintWindow(owner) {}
};

class TEndStyle : public TcxCustomHintStyle {
    AE_CLASS(TEndStyle, TcxCustomHintStyle)
    AE_CONSTRUCTORS(TEndStyle, TConstructorArgs<TPersistent*>)
public:
    // The owner goes straight to the base. The tested part is the class answered below, which the
    // controller puts into HintWindowClass once this style is set.
    explicit TEndStyle(TPersistent* owner) : TcxCustomHintStyle(owner) {}
    TClass GetHintWindowClass() override { return TEndWindow::StaticClass(); }
};

TEST(HintsUnitEnd, FreesTheControllerAndRegistryAndGivesTheApplicationsHintsBack) {
    // Read before a style is set, because setting one replaces HintWindowClass; the end must bring
    // this value back.
    const TClass original = HintWindowClass;
    int previousCalls = 0;
    // Installed before the controller exists, so that there is an earlier handler to be given
    // back.
    Application->OnShowHint = [&previousCalls](std::wstring&, bool&, THintInfo&) { ++previousCalls; };
    ASSERT_NE(GetRegisteredHintStyles(), nullptr);
    // The rich-text helper and the registry are shown to exist first; otherwise the null checks
    // after the end would prove nothing.
    ASSERT_NE(ScreenTipRichTextHelper(stbFooter), nullptr);
    auto* controller = new TcxCustomHintStyleController(nullptr);
    controller->SetStyleClass(TEndStyle::StaticClass());
    ASSERT_EQ(HintWindowClass, TEndWindow::StaticClass());

    EXPECT_NO_THROW(FinishFoundation());
    EXPECT_EQ(cxHintController(), nullptr);
    EXPECT_EQ(GetRegisteredHintStyles(), nullptr) << "not made again once the end began";
    EXPECT_EQ(GetActiveHintStyleController(), nullptr);
    EXPECT_EQ(ScreenTipRichTextHelper(stbFooter), nullptr) << "the screen tips' rich-text helpers are gone";
    EXPECT_EQ(GetClass(L"TdxScreenTipStyle"), nullptr);
    EXPECT_EQ(HintWindowClass, original);
    std::wstring hint = L"Hint";
    bool canShow = true;
    THintInfo info;
    ASSERT_TRUE(Application->OnShowHint);
    // Called by hand, with no real hint shown: a count of exactly 1 means the call reached the
    // lambda above once.
    Application->OnShowHint(hint, canShow, info);
    EXPECT_EQ(previousCalls, 1) << "the application's own handler is back";

    // The controller outliving the global one ends without it.
    EXPECT_NO_THROW(TObject::Free(controller));
    EXPECT_EQ(HintWindowClass, original);
    // The lambda refers to the local previousCalls, so it must not stay installed after the test
    // returns.
    Application->OnShowHint = nullptr;
}

}  // namespace hints_unitend_test
