// The tree-view combo's "Select item" dialog, driven by calls posted to its
// modal loop: the copy of the tree, the layout from the font, OK and
// Cancel, Enter in the tree, resizing, the size carried over to the drop-down, the dialog
// border without resizing, a size the form cannot reach; and the client
// size adjustment that gives up on a window whose client never matches.
#include "treecombofixture.h"

#include "../support/handlescheck.h"

#include "platform/controls/forms.h"
#include "platform/controls/stdctrls.h"
#include "platform/controls/testseams.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <functional>
#include <string>
#include <vector>

namespace treecombodialog_test {

using combotest::BoundsOf;
using combotest::ButtonOf;
using treecombotest::TTreeComboForm;

// BM_CLICK is sent, not posted, so the button has handled its click by the time this returns. If
// no button has the caption, nothing is sent and the dialog stays as it was.
void Press(TForm* form, const wchar_t* caption) {
    if (TButton* button = ButtonOf(form, caption)) SendMessageW(button->Handle(), BM_CLICK, 0, 0);
}

// What the dialog showed, read inside its modal loop before answer runs.
struct TDialogRun {
    // Stays false unless the posted call found both the dialog and its tree, so each test asserts
    // it before it relies on the other fields.
    bool shown = false;
    std::wstring caption;
    LONG_PTR style = 0;
    TRect tree{}, ok{}, cancel{};
    int clientWidth = 0, clientHeight = 0;
    int treeClientWidth = 0, treeClientHeight = 0;
    std::vector<std::wstring> texts;
    std::vector<int> images;
    TTreeNode* selected = nullptr;
    bool sameImageLists = false;
};

// The call is posted before DirectClick because DirectClick holds the thread in the dialog's modal
// loop, and that loop is what dispatches the call. Capturing run by reference works for the same
// reason: this frame is still alive while the dialog is up. The answer has to close the dialog,
// otherwise DirectClick does not come back.
TDialogRun RunDialog(TdxBarTreeViewCombo* combo, const std::function<void(TForm*, TdxBarTreeView*)>& answer) {
    TDialogRun run;
    PostCall([&run, combo, answer] {
        TForm* form = combo->DialogForm();
        TdxBarTreeView* tree = combo->DialogTreeView();
        if (!form || !tree) return;
        run.shown = IsWindowVisible(form->Handle()) && IsWindowVisible(tree->Handle());
        run.caption = form->Caption();
        run.style = GetWindowLongPtrW(form->Handle(), GWL_STYLE);
        run.tree = BoundsOf(tree);
        if (TButton* ok = ButtonOf(form, L"OK")) run.ok = BoundsOf(ok);
        if (TButton* cancel = ButtonOf(form, L"Cancel")) run.cancel = BoundsOf(cancel);
        run.clientWidth = form->ClientWidth();
        run.clientHeight = form->ClientHeight();
        run.treeClientWidth = tree->ClientWidth();
        run.treeClientHeight = tree->ClientHeight();
        for (TTreeNode* node = tree->Items()->GetFirstNode(); node; node = node->GetNext()) {
            run.texts.push_back(node->Text());
            run.images.push_back(node->ImageIndex());
        }
        run.selected = tree->Selected();
        // The lists are compared by pointer: the dialog's tree has to use the combo's own image
        // lists, not equal ones.
        run.sameImageLists =
            tree->Images() == combo->Images() && tree->StateImages() == combo->StateImages();
        // Runs last because an answer may resize or close the form, and the values above must
        // describe the dialog as it opened.
        answer(form, tree);
    });
    combo->DirectClick();
    return run;
}

// Walks the nodes in the same order as RunDialog does, so the two vectors can be compared place by
// place.
std::vector<std::wstring> TextsOf(TTreeNodes* nodes) {
    std::vector<std::wstring> texts;
    for (TTreeNode* node = nodes->GetFirstNode(); node; node = node->GetNext()) texts.push_back(node->Text());
    return texts;
}

// The button width, the button height and the gap that the layout checks count in, all derived
// from one digit of the font.
struct TMetrics {
    int w, h, g;
};

// Works out the expected layout from the font alone, apart from the dialog's own code. For a digit
// 6 wide and 13 high, h is 22, w is 72 and g is 5.
TMetrics MetricsOf(TFont* font) {
    HDC dc = GetDC(nullptr);
    const HGDIOBJ old = SelectObject(dc, font->Handle());
    SIZE zero{};
    GetTextExtentPoint32W(dc, L"0", 1, &zero);
    // The font has to be out of the device context before that is released, so the previous object
    // goes back in first.
    SelectObject(dc, old);
    ReleaseDC(nullptr, dc);
    // MulDiv rounds to the nearest integer, so 65/3 gives 22, while the gap's h / 4 below
    // truncates, so 22 / 4 gives 5. Swapping either form of division would shift the expected
    // rectangles by a pixel for some fonts.
    const int h = MulDiv(zero.cy, 5, 3);
    return TMetrics{12 * zero.cx, h, h / 4};
}

TEST(TreeViewComboDialog, ShowsACopyOfTheTreeAtTheDropDownSizeWithTheButtonsAtTheRight) {
    TTreeComboForm f;
    f.combo->SetText(L"beta1");
    // The tree needs a window before its client size can be measured; the dialog's tree is
    // compared with these two values later.
    f.Tree()->HandleNeeded();
    const int dropWidth = f.Tree()->ClientWidth();
    const int dropHeight = f.Tree()->ClientHeight();
    const TDialogRun run = RunDialog(f.combo, [](TForm* form, TdxBarTreeView* tree) {
        // Another node, then Cancel: nothing changes.
        tree->SetSelected(tree->Items()->GetFirstNode());
        Press(form, L"Cancel");
    });
    ASSERT_TRUE(run.shown);
    EXPECT_EQ(run.caption, L"Select item");
    EXPECT_TRUE(run.style & WS_THICKFRAME);
    // The mask is tested as a whole, so any one of the three styles is enough to fail.
    EXPECT_FALSE(run.style & (WS_SYSMENU | WS_MINIMIZEBOX | WS_MAXIMIZEBOX));
    EXPECT_EQ(run.texts, TextsOf(f.combo->Items()));
    EXPECT_EQ(run.images.size(), run.texts.size());
    // The walk goes into children before the next sibling: alpha, alpha1, alpha2, then beta at
    // index 3, whose image index is 1.
    EXPECT_EQ(run.images[3], 1);  // beta
    EXPECT_TRUE(run.sameImageLists);
    ASSERT_NE(run.selected, nullptr);
    EXPECT_EQ(run.selected->Text(), L"beta1");
    EXPECT_EQ(run.treeClientWidth, dropWidth);
    EXPECT_EQ(run.treeClientHeight, dropHeight);
    const TMetrics m = MetricsOf(f.manager->Font());
    EXPECT_EQ(run.tree.left, m.g);
    EXPECT_EQ(run.tree.top, m.g);
    // OK sits one gap to the right of the tree at the top margin, and Cancel one gap below it.
    // With g = 5 and h = 22, OK spans 5 to 27 and Cancel 32 to 54.
    EXPECT_TRUE(testsupport::SameRect(run.ok, TRect{run.tree.right + m.g, m.g, run.tree.right + m.g + m.w, m.g + m.h}));
    EXPECT_TRUE(testsupport::SameRect(
        run.cancel, TRect{run.tree.right + m.g, 2 * m.g + m.h, run.tree.right + m.g + m.w, 2 * m.g + 2 * m.h}));
    // Three gaps: before the tree, between the tree and the buttons, and after the buttons. A tree
    // 200 wide with w = 72 and g = 5 needs 200 + 72 + 15 = 287.
    EXPECT_EQ(run.clientWidth, (run.tree.right - run.tree.left) + m.w + 3 * m.g);
    EXPECT_EQ(run.clientHeight, (run.tree.bottom - run.tree.top) + 2 * m.g);
    // The answer had selected the first node before Cancel, so an unchanged text shows that the
    // dialog's selection is dropped.
    EXPECT_EQ(f.combo->Text(), L"beta1");
    EXPECT_EQ(f.combo->DialogForm(), nullptr);
}

TEST(TreeViewComboDialog, OkSetsTheChosenNodesTextAndTheResizedTreeSizesTheDropDown) {
    TTreeComboForm f;
    f.combo->SetText(L"alpha");
    f.Tree()->HandleNeeded();
    // Counted after the drop-down's tree has got its window, so that window is in both counts and
    // an equal number at the end means the dialog left none behind.
    const int windows = testsupport::CountThreadWindows();
    TRect okAfter{}, cancelAfter{};
    int clientWidthAfter = 0, treeWidth = 0, treeHeight = 0;
    const TDialogRun run = RunDialog(f.combo, [&](TForm* form, TdxBarTreeView* tree) {
        // Growing the outer bounds by 60 and 40 grows the client area by as much, since the frame
        // keeps its thickness.
        form->SetBounds(form->Left(), form->Top(), form->Width() + 60, form->Height() + 40);
        clientWidthAfter = form->ClientWidth();
        okAfter = BoundsOf(ButtonOf(form, L"OK"));
        cancelAfter = BoundsOf(ButtonOf(form, L"Cancel"));
        // Read after the resize and before OK, because this is the size the drop-down has to take
        // over and the dialog is gone afterwards.
        treeWidth = tree->ClientWidth();
        treeHeight = tree->ClientHeight();
        tree->SetSelected(tree->FindNode(L"gamma1"));
        Press(form, L"OK");
    });
    ASSERT_TRUE(run.shown);
    const TMetrics m = MetricsOf(f.manager->Font());
    EXPECT_EQ(okAfter.right, clientWidthAfter - m.g);
    EXPECT_EQ(cancelAfter.right, clientWidthAfter - m.g);
    EXPECT_EQ(okAfter.top, m.g);
    // The tree takes all of the added width; the buttons only move with the right edge.
    EXPECT_EQ(treeWidth, run.treeClientWidth + 60);
    EXPECT_EQ(f.combo->Text(), L"gamma1");
    // The chosen node belonged to the dialog's copy; the combo must end up with the matching node
    // of its own tree, gamma's first child.
    EXPECT_EQ(f.combo->SelectedNode(), f.gamma->Item(0));
    EXPECT_EQ(f.Tree()->ClientWidth(), treeWidth);
    EXPECT_EQ(f.Tree()->ClientHeight(), treeHeight);
    EXPECT_EQ(testsupport::CountThreadWindows(), windows);
}

TEST(TreeViewComboDialog, EnterInTheTreeChoosesItsNodeAndClosesWithOk) {
    TTreeComboForm f;
    f.combo->SetText(L"alpha");
    // Starts as true so that the test also fails when the posted call never gets to the key press.
    bool stillShown = true;
    const TDialogRun run = RunDialog(f.combo, [&](TForm* form, TdxBarTreeView* tree) {
        tree->SetSelected(tree->FindNode(L"gamma"));
        SendMessageW(tree->Handle(), WM_KEYDOWN, VK_RETURN, 0);
        stillShown = form->ModalResult() == mrNone;
        // If Enter did not close the dialog, Cancel ends the modal loop, so the test fails instead
        // of hanging.
        if (stillShown) Press(form, L"Cancel");
    });
    ASSERT_TRUE(run.shown);
    EXPECT_FALSE(stillShown);
    EXPECT_EQ(f.combo->Text(), L"gamma");
}

TEST(TreeViewComboDialog, WithoutResizingItHasADialogBorder) {
    TTreeComboForm f;
    f.combo->SetAllowResizing(false);
    const TDialogRun run = RunDialog(f.combo, [](TForm* form, TdxBarTreeView*) { Press(form, L"Cancel"); });
    ASSERT_TRUE(run.shown);
    // The sizing border is the difference from the first test, where the combo's default leaves
    // WS_THICKFRAME set.
    EXPECT_FALSE(run.style & WS_THICKFRAME);
    EXPECT_TRUE(run.style & WS_DLGFRAME);
}

TEST(TreeViewComboDialog, ASizeBeyondTheScreenStillOpensAndAnswers) {
    TTreeComboForm f;
    // Asks for a tree so wide that the form cannot reach the client size it wants, which must end
    // in a narrower dialog and not in endless resizing.
    f.combo->SetDropDownWidth(3000);
    f.combo->SetText(L"alpha");
    const TDialogRun run = RunDialog(f.combo, [](TForm* form, TdxBarTreeView* tree) {
        tree->SetSelected(tree->FindNode(L"beta"));
        Press(form, L"OK");
    });
    ASSERT_TRUE(run.shown);
    EXPECT_LT(run.clientWidth, 3000);
    EXPECT_EQ(f.combo->Text(), L"beta");
    // The program goes on answering.
    bool ran = false;
    PostCall([&] { ran = true; });
    EXPECT_TRUE(testsupport::PumpUntil([&] { return ran; }, 2000));
}

// A window whose client width and height are always even, ten pixels less
// than the window at most: an odd client size is never reached.
class TEvenClient : public TWinControl {
public:
    explicit TEvenClient(TComponent* owner) : TWinControl(owner) {}
    int sizings = 0;

    void WndProc(TMessage& message) override {
        if (message.Msg == WM_NCCALCSIZE) {
            // With a nonzero WParam the message carries NCCALCSIZE_PARAMS, whose first rectangle
            // is the proposed window; otherwise LParam points to a plain RECT.
            RECT* r = message.WParam ? &reinterpret_cast<NCCALCSIZE_PARAMS*>(message.LParam)->rgrc[0]
                                     : reinterpret_cast<RECT*>(message.LParam);
            // Clearing the lowest bit makes the size even: a window 111 wide gives 101, cut to
            // 100, and one 112 wide gives 102. A client width of 101 is therefore skipped over.
            r->right = r->left + ((r->right - r->left - 10) & ~1);
            r->bottom = r->top + ((r->bottom - r->top - 10) & ~1);
            message.Result = 0;
            return;
        }
        if (message.Msg == WM_WINDOWPOSCHANGING) {
            const auto* pos = reinterpret_cast<WINDOWPOS*>(message.LParam);
            // Counts only position changes that may alter the size; pure moves and z-order changes
            // carry SWP_NOSIZE.
            if (!(pos->flags & SWP_NOSIZE)) ++sizings;
        }
        TWinControl::WndProc(message);
    }
};

TEST(TreeViewComboDialog, AClientSizeThatNeverMatchesIsAdjustedFourTimesAtMost) {
    TObjectPtr<TForm> form{TCustomForm::Make<TForm>(nullptr)};
    auto* window = new TEvenClient(form.get());
    window->SetParent(form.get());
    window->SetBounds(0, 0, 100, 100);
    form->HandleNeeded();
    window->HandleNeeded();
    // 101 by 61 is odd in both directions and cannot be met, while 120 by 80 is met by a window of
    // 130 by 90.
    const struct {
        int width, height;
        bool fits;
    } cases[] = {{101, 61, false}, {120, 80, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.width);
        // Reset for each case, as both use the same window and the limit applies to a single call.
        window->sizings = 0;
        EXPECT_EQ(dxBarFitClientSize(window, c.width, c.height), c.fits);
        EXPECT_LE(window->sizings, dxBarTreeViewComboSizeRounds);
        if (c.fits) {
            EXPECT_EQ(window->ClientWidth(), c.width);
            EXPECT_EQ(window->ClientHeight(), c.height);
        } else {
            EXPECT_NE(window->ClientWidth(), c.width);
        }
    }
}

}  // namespace treecombodialog_test
