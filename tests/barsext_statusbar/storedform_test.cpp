// The stored form of a bar with one panel of each style, written through the
// class library's writer and read into a fresh form.
#include "tests/barsext_statusbar/statusbartest.h"

#include "platform/controls/extctrls.h"
#include "platform/rtl/scopeguard.h"
#include "tests/support/storedform.h"

#include <string>

namespace {

using namespace sbtest;

using testsupport::ReadStored;
using testsupport::TStoredForm;
using testsupport::WriteStored;

// Gives the writing half and the reading half of the test the same starting point: a form with
// bounds but no bar. The caller owns the form and frees it.
TStoredForm* MakeStoredForm() {
    Application->Initialize();
    auto* form = TCustomForm::Make<TStoredForm>(nullptr);
    form->SetBounds(100, 100, 500, 200);
    return form;
}

// The bar: a text panel with a font of its own, three lamps, the keys
// without Scroll Lock, a container with a button.
void FillBar(TdxStatusBar* bar) {
    TdxStatusBarPanels* panels = bar->Panels();
    TdxStatusBarPanel* text = panels->Add();
    text->SetText(L"Ready");
    text->SetWidth(120);
    // Giving the style's font a height of its own is what should turn ParentFont off in the copy
    // read back; the lamps' font is left alone, so theirs stays on.
    text->PanelStyle()->Font()->SetHeight(-15);
    text->PanelStyle()->SetAlignment(taCenter);

    TdxStatusBarPanel* lamps = panels->Add();
    lamps->SetPanelStyleClassName(L"TdxStatusBarStateIndicatorPanelStyle");
    // The cast holds because the class name was set just before. Fetch the style after that call:
    // setting the class name replaces the panel's style object, so an earlier pointer would be to
    // the old one.
    auto* indicators = static_cast<TdxStatusBarStateIndicatorPanelStyle*>(lamps->PanelStyle());
    indicators->SetSpacing(3);
    indicators->SetColor(clYellow);
    // The first lamp is left untouched to show that a default item is stored too: it must come
    // back as sitOff and keep its place before the red and the hidden one.
    indicators->Indicators()->Add();
    indicators->Indicators()->Add()->SetIndicatorType(sitRed);
    indicators->Indicators()->Add()->SetVisible(false);

    TdxStatusBarPanel* keys = panels->Add();
    keys->SetPanelStyleClassName(L"TdxStatusBarKeyboardStatePanelStyle");
    keys->SetBiDiMode(bdRightToLeft);
    auto* keyboard = static_cast<TdxStatusBarKeyboardStatePanelStyle*>(keys->PanelStyle());
    // The full set of keys with one bit masked out, so the stored value differs from the set with
    // every key in it.
    keyboard->SetKeyboardStates(AllKeyboardStates & ~KeyboardStateBit(dxksScrollLock));
    keyboard->SetFullRect(true);
    // Just one of the two captions is changed. The active one must still read OVR afterwards,
    // which shows that the two are stored apart.
    keyboard->InsertKeyAppearance()->SetInactiveCaption(L"INSERT");

    TdxStatusBarPanel* holder = panels->Add();
    holder->SetPanelStyleClassName(L"TdxStatusBarContainerPanelStyle");
    auto* container = static_cast<TdxStatusBarContainerPanelStyle*>(holder->PanelStyle());
    container->Container()->SetName(L"Holder");
    // With alignment on, a child is stretched over the whole container and the button's bounds
    // below would be lost.
    container->SetAlignControl(false);
    // Owner and parent differ on purpose: the form owns the button, so FindComponent on the form
    // finds it, while the container is its parent and places it.
    auto* button = new TPanel(bar->Owner());
    button->SetName(L"Progress");
    button->SetParent(container->Container());
    button->SetBounds(2, 1, 30, 10);
}

TEST(StatusBarStoredFormTest, EveryStyleReadsBackAsWritten) {
    // The reader has to turn the class names in the stored bytes back into classes, so those the
    // form holds are registered first.
    RegisterClasses({TdxStatusBar::StaticClass(), TPanel::StaticClass(), TStoredForm::StaticClass()});
    std::string bytes;
    {
        // The written form lives in this block alone. It is freed before the second one is made,
        // so the bytes are all that passes from one to the other.
        TStoredForm* form = MakeStoredForm();
        const TScopeGuard freeForm([form] { form->Free(); });
        form->SetName(L"Stored");
        auto* bar = new TdxStatusBar(form);
        bar->SetName(L"Bar");
        bar->SetParent(form);
        FillBar(bar);
        bytes = WriteStored(form);
    }
    // The class name comes before the style's properties.
    const std::size_t className = bytes.find("PanelStyleClassName");
    ASSERT_NE(className, std::string::npos);
    // The class name decides which style object the panel has. Properties read before it would
    // land on a style that is then replaced, and would be lost.
    EXPECT_LT(className, bytes.find("PanelStyle.Alignment"));

    TStoredForm* form = MakeStoredForm();
    const TScopeGuard freeForm([form] { form->Free(); });
    ReadStored(bytes, form);
    auto* bar = dynamic_cast<TdxStatusBar*>(form->FindComponent(L"Bar"));
    ASSERT_NE(bar, nullptr);
    EXPECT_EQ(bar->Parent(), form);
    ASSERT_EQ(bar->Panels()->Count(), 4);

    TdxStatusBarPanel* text = bar->Panels()->GetItem(0);
    ASSERT_NE(dynamic_cast<TdxStatusBarTextPanelStyle*>(text->PanelStyle()), nullptr);
    EXPECT_EQ(text->Text(), L"Ready");
    EXPECT_EQ(text->Width(), 120);
    // FillBar set a width but no minimum width or colour. Those must come back as unassigned, not
    // as stored copies of their defaults.
    EXPECT_FALSE(text->IsMinWidthAssigned());
    EXPECT_FALSE(text->PanelStyle()->ParentFont());
    EXPECT_EQ(text->PanelStyle()->Font()->Height(), -15);
    EXPECT_EQ(text->PanelStyle()->Alignment(), taCenter);
    EXPECT_FALSE(text->PanelStyle()->IsColorAssigned());

    TdxStatusBarPanel* lamps = bar->Panels()->GetItem(1);
    auto* indicators = dynamic_cast<TdxStatusBarStateIndicatorPanelStyle*>(lamps->PanelStyle());
    ASSERT_NE(indicators, nullptr);
    EXPECT_FALSE(lamps->IsWidthAssigned());
    EXPECT_EQ(indicators->Spacing(), 3);
    EXPECT_TRUE(indicators->IsColorAssigned());
    EXPECT_EQ(indicators->Color(), clYellow);
    EXPECT_TRUE(indicators->ParentFont());
    ASSERT_EQ(indicators->Indicators()->Count(), 3);
    EXPECT_EQ(indicators->Indicators()->Items(0)->IndicatorType(), sitOff);
    EXPECT_EQ(indicators->Indicators()->Items(1)->IndicatorType(), sitRed);
    EXPECT_FALSE(indicators->Indicators()->Items(2)->Visible());

    TdxStatusBarPanel* keys = bar->Panels()->GetItem(2);
    auto* keyboard = dynamic_cast<TdxStatusBarKeyboardStatePanelStyle*>(keys->PanelStyle());
    ASSERT_NE(keyboard, nullptr);
    EXPECT_EQ(keys->BiDiMode(), bdRightToLeft);
    EXPECT_FALSE(keys->ParentBiDiMode());
    EXPECT_EQ(keyboard->KeyboardStates(), AllKeyboardStates & ~KeyboardStateBit(dxksScrollLock));
    EXPECT_TRUE(keyboard->FullRect());
    EXPECT_EQ(keyboard->InsertKeyAppearance()->InactiveCaption(), L"INSERT");
    EXPECT_EQ(keyboard->InsertKeyAppearance()->ActiveCaption(), L"OVR");

    TdxStatusBarPanel* holder = bar->Panels()->GetItem(3);
    auto* container = dynamic_cast<TdxStatusBarContainerPanelStyle*>(holder->PanelStyle());
    ASSERT_NE(container, nullptr);
    EXPECT_FALSE(container->AlignControl());
    ASSERT_NE(container->Container(), nullptr);
    EXPECT_EQ(container->Container()->Name(), L"Holder");
    // The link must work both ways after reading: the style knows its container, and the container
    // knows its style.
    EXPECT_EQ(container->Container()->Style(), container);
    EXPECT_EQ(container->Container()->Parent(), bar);
    auto* button = dynamic_cast<TPanel*>(form->FindComponent(L"Progress"));
    ASSERT_NE(button, nullptr);
    EXPECT_EQ(button->Parent(), container->Container());
    // SetBounds took left, top, width and height, while the rectangle holds edges: 2 + 30 gives
    // right 32, and 1 + 10 gives bottom 11.
    EXPECT_EQ(Describe(button->BoundsRect()), Describe(TRect{2, 1, 32, 11}));
    // If reading left a second container behind beside the stored one, the form would own four
    // components.
    EXPECT_EQ(form->ComponentCount(), 3) << "the bar, its container and the button, no more";
}

}  // namespace
