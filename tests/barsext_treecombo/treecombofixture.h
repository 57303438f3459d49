// What the tree-view combo tests share: a shown form with an Office11 bar
// manager whose docked toolbar holds a link of a tree-view combo, the
// combo's tree (three top-level nodes with children; "beta" at the top and
// a deeper "Beta"), an image list and a state-image list in solid colours,
// and the steps that focus the link's control and open its drop-down.
#pragma once

#include "../support/combofixture.h"
#include "../support/realinput.h"

#include "platform/controls/comctrls.h"
#include "ui/barsext/items/dxBarTreeViewCombo.h"

#include <windows.h>

#include <memory>

namespace treecombotest {

using combotest::SolidImages;

inline constexpr COLORREF Red = RGB(255, 0, 0);
inline constexpr COLORREF Green = RGB(0, 255, 0);
inline constexpr COLORREF Blue = RGB(0, 0, 255);
inline constexpr COLORREF Yellow = RGB(255, 255, 0);
inline constexpr COLORREF Magenta = RGB(255, 0, 255);

// The nodes:
//   alpha (image 0)          alpha1, alpha2
//   beta (image 1, selected 2, state 1)
//                            beta1
//                              Beta (image 2)
//   gamma (image 7: none)    gamma1
struct TTreeComboForm : combotest::TToolbarForm {
    TTreeComboForm() {
        combo = New<TdxBarTreeViewCombo>();
        combo->SetCaption(L"Tree");
        TTreeNodes* nodes = combo->Items();
        alpha = nodes->Add(nullptr, L"alpha");
        nodes->AddChild(alpha, L"alpha1");
        nodes->AddChild(alpha, L"alpha2");
        beta = nodes->Add(nullptr, L"beta");
        TTreeNode* beta1 = nodes->AddChild(beta, L"beta1");
        deepBeta = nodes->AddChild(beta1, L"Beta");
        gamma = nodes->Add(nullptr, L"gamma");
        nodes->AddChild(gamma, L"gamma1");
        alpha->SetImageIndex(0);
        alpha->SetSelectedIndex(0);
        beta->SetImageIndex(1);
        beta->SetSelectedIndex(2);
        beta->SetStateIndex(1);
        deepBeta->SetImageIndex(2);
        deepBeta->SetSelectedIndex(2);
        gamma->SetImageIndex(7);
        gamma->SetSelectedIndex(7);
        combo->SetImages(images.get());
        combo->SetStateImages(states.get());
        link = Add(combo);
    }
    TdxBarTreeViewComboControl* Control() const {
        return dynamic_cast<TdxBarTreeViewComboControl*>(link->Control());
    }
    TdxBarTreeView* Tree() const { return combo->TreeView(); }
    HWND TreeWindow() const { return Tree()->Handle(); }
    // Focuses the link's control and opens its drop-down; whether the tree
    // shows.
    // The pointer waits in the screen's far corner, away from where the
    // drop-down opens: one left over its close button by an earlier test
    // (of this program or another on the same display) would be hovering
    // it already.
    bool Open() {
        if (!Focus(Control())) return false;
        if (!testsupport::MovePointerTo(
                POINT{GetSystemMetrics(SM_CXSCREEN) - 1, GetSystemMetrics(SM_CYSCREEN) - 1}))
            return false;
        Control()->SetDroppedDown(true);
        return testsupport::PumpUntil([&] { return Control() && Control()->ListOpen() && IsWindowVisible(TreeWindow()); });
    }
    bool IsOpen() { return Control() && Control()->ListOpen() && IsWindowVisible(TreeWindow()); }

    std::unique_ptr<TImageList> images = SolidImages(16, {Red, Green, Blue});
    std::unique_ptr<TImageList> states = SolidImages(16, {Magenta, Yellow});
    TdxBarTreeViewCombo* combo = nullptr;
    TdxBarItemLink* link = nullptr;
    TTreeNode* alpha = nullptr;
    TTreeNode* beta = nullptr;
    TTreeNode* deepBeta = nullptr;
    TTreeNode* gamma = nullptr;
};

}  // namespace treecombotest
