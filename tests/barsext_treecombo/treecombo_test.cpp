// The tree-view combo's values (drop-down sizes, Text and the selected node,
// renamed and deleted nodes, Text read while loading, the stored sizes),
// its drop-down window (styles, frame, grip corner, hit tests, close button,
// minimum size, a colour change), choosing a node, the edit part drawn with
// images, its control's height, the registration and the windows and GDI
// objects left after many rounds.
#include "treecombofixture.h"

#include "../support/barsextenvironment.h"
#include "../support/handlescheck.h"
#include "../support/menudriver.h"
#include "../support/realinput.h"
#include "../support/screenpoints.h"

#include "platform/rtl/filer.h"
#include "platform/rtl/streams.h"
#include "ui/bars/core/dxBarDropDownGeometry.h"
#include "ui/bars/core/dxBarItemRegistry.h"
#include "ui/barsext/items/dxBarDateCombo.h"
#include "ui/barsext/items/dxBarExtCombos.h"

#include <gtest/gtest.h>

#include <commctrl.h>
#include <windows.h>

#include <functional>
#include <string>
#include <utility>

// Checks of the tree-view combo from its plain values up to real mouse and keyboard input. Tests
// build a fixture form of their own, often one per table row, so that a selection, a size or an
// open drop-down does not carry over into the next case. The drop-down tests open the list first,
// then send window messages to the tree's handle and compare screen rectangles, hit codes and the
// sizes the combo reports. Choosing goes through the shared helper Act, and hand-written streams
// reach the nodes' reader through ReadNodes. Results of posted messages are read after the message
// queue has been pumped. The environment below is added during static initialisation, before a
// test body runs.
static const bool barsExtStarted = testsupport::AddBarsExtEnvironment();

namespace treecombo_test {

using combotest::TDibCanvas;
using testsupport::Is;
using treecombotest::Blue;
using treecombotest::Red;
using treecombotest::TTreeComboForm;
using treecombotest::Yellow;

// ---------------------------------------------------------------------------
// Values
// ---------------------------------------------------------------------------

TEST(TreeViewCombo, StartsWithItsDefaultsAndRaisesSmallDropDownSizes) {
    TTreeComboForm f;
    EXPECT_TRUE(f.combo->AllowResizing());
    EXPECT_TRUE(f.combo->ChooseByDblClick());
    EXPECT_TRUE(f.combo->ShowImageInEdit());
    EXPECT_FALSE(f.combo->FullExpand());
    EXPECT_FALSE(f.combo->ShowEditor());
    EXPECT_EQ(f.combo->Glyph()->Width(), 16);
    EXPECT_EQ(f.combo->DropDownWidth(), dxBarTreeViewComboDefaultDropDownWidth);
    EXPECT_EQ(f.combo->DropDownHeight(), dxBarTreeViewComboDefaultDropDownHeight);
    EXPECT_TRUE(f.Tree()->ReadOnly());
    // The combo owns the tree, so their lifetimes are tied, while the form is the parent that
    // hosts it.
    EXPECT_EQ(f.Tree()->Owner(), f.combo);
    EXPECT_EQ(f.Tree()->Parent(), f.form.get());
    // The limit is tried from both sides: 50 and 99 are raised to 100, 100 stays, and 101 and 300
    // are kept as given. One expected number serves width and height because both have the same
    // minimum.
    const struct {
        int value, width;
    } cases[] = {{50, 100}, {99, 100}, {100, 100}, {101, 101}, {300, 300}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.value);
        f.combo->SetDropDownWidth(c.value);
        f.combo->SetDropDownHeight(c.value);
        EXPECT_EQ(f.combo->DropDownWidth(), c.width);
        EXPECT_EQ(f.combo->DropDownHeight(), c.width);
    }
}

TEST(TreeViewCombo, TextFindsTheFirstNodeDepthFirstIgnoringCase) {
    TTreeComboForm f;
    // A row names the fixture's field through a member pointer, so the table holds no node itself.
    // A null pointer stands for a text that no node carries.
    const struct {
        const wchar_t* text;
        TTreeNode* TTreeComboForm::*node;
    } cases[] = {
        {L"BETA", &TTreeComboForm::beta},
        {L"Beta", &TTreeComboForm::beta},
        {L"alpha", &TTreeComboForm::alpha},
        {L"none", nullptr},
        {L"", nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testsupport::Narrow(c.text));
        // Start from a selected node in every row. Without this, the rows expecting no node could
        // pass because nothing had been selected before, and not because the failed search cleared
        // the selection.
        f.combo->SetText(L"gamma");
        f.combo->SetText(c.text);
        // Text keeps the caller's spelling: BETA finds the same node as Beta but stays BETA.
        EXPECT_EQ(f.combo->Text(), c.text);
        EXPECT_EQ(f.combo->SelectedNode(), c.node ? f.*c.node : nullptr);
    }
    // The search goes below the top level too: beta1 is the first child of beta.
    EXPECT_EQ(f.Tree()->FindNode(L"beta1"), f.beta->Item(0));
}

TEST(TreeViewCombo, RenamingTheSelectedNodeChangesTextAndDeletingItKeepsText) {
    TTreeComboForm f;
    // With a window in place, the rename and the deletion below take the path through the tree
    // control. The next test covers the same deletion without a window.
    f.Tree()->HandleNeeded();
    int changes = 0;
    f.combo->OnChange = [&](TObject*) { ++changes; };
    f.combo->SetText(L"gamma");
    ASSERT_EQ(f.combo->SelectedNode(), f.gamma);
    // SetText above may have raised OnChange itself, so the count starts again and the 1 expected
    // below belongs to the rename alone.
    changes = 0;
    // A new caption on the selected node is copied into Text and raises one change, while the
    // selection stays on the same node.
    f.gamma->SetText(L"delta");
    EXPECT_EQ(f.combo->Text(), L"delta");
    EXPECT_EQ(changes, 1);
    EXPECT_EQ(f.combo->SelectedNode(), f.gamma);
    // Another node's new caption changes nothing.
    f.alpha->SetText(L"first");
    EXPECT_EQ(f.combo->Text(), L"delta");
    EXPECT_EQ(changes, 1);
    // Deletion drops the pointer to the node, which would otherwise dangle, but leaves the last
    // caption in Text and raises no change: the count stays at 1.
    f.gamma->Delete();
    EXPECT_EQ(f.combo->SelectedNode(), nullptr);
    EXPECT_EQ(f.combo->Text(), L"delta");
    EXPECT_EQ(changes, 1);
}

TEST(TreeViewCombo, ANodeDeletedFromATreeWithoutWindowIsNoLongerSelected) {
    // A form never shown: the tree has no window to tell of deletions.
    TObjectPtr<TForm> form{TCustomForm::Make<TForm>(nullptr)};
    // The manager and the combo are given the form as owner, which frees them, so no pointer is
    // deleted here.
    new TdxBarManager(form.get());
    auto* combo = new TdxBarTreeViewCombo(form.get());
    TTreeNode* root = combo->Items()->Add(nullptr, L"root");
    TTreeNode* child = combo->Items()->AddChild(root, L"child");
    // This is the condition the test rests on. If a window existed, the deletion would be reported
    // through it and the windowless path would go untested.
    ASSERT_FALSE(combo->TreeView()->HandleAllocated());
    combo->SetText(L"child");
    ASSERT_EQ(combo->SelectedNode(), child);
    // The parent goes with its children, the selected one among them.
    root->Delete();
    EXPECT_EQ(combo->SelectedNode(), nullptr);
    EXPECT_EQ(combo->Text(), L"child");
}

// A combo that records what it held when its Loaded began.
class TLoadProbe : public TdxBarTreeViewCombo {
public:
    explicit TLoadProbe(TComponent* owner) : TdxBarTreeViewCombo(owner) {}
    // A start value that differs from the expected empty text, so a Loaded that was not called
    // cannot pass for one that found nothing.
    std::wstring textAtLoaded = L"(not loaded)";
    TTreeNode* nodeAtLoaded = nullptr;

protected:
    // The values are taken before the inherited call, because that call is what applies the stored
    // Text and looks up its node. Taken after it, they would show the finished state.
    void Loaded() override {
        textAtLoaded = Text();
        nodeAtLoaded = SelectedNode();
        TdxBarTreeViewCombo::Loaded();
    }
};

// The combo read into has no nodes of its own: the stored form brings
// them, and the Text finds its node among them only in Loaded.
TEST(TreeViewCombo, TextReadWhileLoadingIsAppliedInLoadedWithItsNode) {
    TTreeComboForm source;
    source.combo->SetName(L"TreeCombo1");
    // The capital B differs from the node's caption beta1. The test can thus tell the stored Text,
    // which must come back as written, from the caption of the node it finds.
    source.combo->SetText(L"Beta1");
    TMemoryStream stream;
    stream.WriteComponent(source.combo);

    TTreeComboForm f;
    auto* probe = new TLoadProbe(f.form.get());
    // An empty start proves that the node found at the end came out of the stream.
    ASSERT_EQ(probe->Items()->Count(), 0);
    stream.SetPosition(0);
    stream.ReadComponent(probe);
    // At this point the text has been read but is held back, so the combo still shows neither text
    // nor node.
    EXPECT_EQ(probe->textAtLoaded, L"");
    EXPECT_EQ(probe->nodeAtLoaded, nullptr);
    EXPECT_EQ(probe->Text(), L"Beta1");
    ASSERT_NE(probe->SelectedNode(), nullptr);
    EXPECT_EQ(probe->SelectedNode()->Text(), L"beta1");
    EXPECT_EQ(probe->SelectedNode()->Parent()->Text(), L"beta");
}

// The reader of the nodes' stored form, over a list written by write.
void ReadNodes(TTreeNodes* nodes, const std::function<void(TWriter&)>& write) {
    // A filer that reads and writes nothing. DefineProperties offers it the stored properties by
    // name, and it keeps the read procedure of Nodes so that the test can call it directly on a
    // stream of its own.
    class TFinder : public TFiler {
    public:
        TFinder() : TFiler(nullptr) {}
        void DefineProperty(const std::wstring& name, const TReaderProc& read, const TWriterProc&, bool) override {
            if (name == L"Nodes") read_ = read;
        }
        void DefineBinaryProperty(const std::wstring&, const TStreamProc&, const TStreamProc&, bool) override {}
        void DefineObjectProperty(const std::wstring&, TPersistent*) override {}
        TReaderProc read_;
    } finder;
    nodes->DefineProperties(finder);
    // A failed assertion leaves this helper but not the test that called it. The caller then goes
    // on to compare the untouched nodes.
    ASSERT_TRUE(finder.read_);
    TMemoryStream stream;
    {
        // The writer buffers its output and flushes it when destroyed. The inner block ends its
        // life before the stream is rewound, or the reader could find the data incomplete.
        TWriter writer(&stream);
        write(writer);
    }
    stream.SetPosition(0);
    TReader reader(&stream);
    // An EReadError for a malformed list passes through here to the caller, which counts on it.
    finder.read_(reader);
}

// One node's stored list: level, text, ImageIndex, SelectedIndex,
// StateIndex.
void WriteNode(TWriter& w, int level, const std::wstring& text) {
    w.WriteListBegin();
    w.WriteInteger(level);
    w.WriteString(text);
    // Three different numbers, so that two indices read in the wrong order show up when the first
    // node is checked.
    for (int index : {1, 2, 3}) w.WriteInteger(index);
    w.WriteListEnd();
}

// The shape of the tree, depth first: each node's level and text.
std::wstring Shape(TTreeNodes* nodes) {
    std::wstring shape;
    // GetNext walks into children before siblings, so a root a with a child b gives "0a 1b " with
    // a blank after each node. An empty tree gives an empty string.
    for (TTreeNode* node = nodes->GetFirstNode(); node; node = node->GetNext())
        shape += std::to_wstring(node->Level()) + node->Text() + L" ";
    return shape;
}

TEST(TreeViewCombo, StoredNodesReadIntoTheirShapeAndAShapeNoTreeHasRaises) {
    // A row with a shape must read without an error and give exactly that shape. A row with a null
    // shape must raise, so malformed input is refused and not quietly repaired.
    const struct {
        const char* what;
        std::function<void(TWriter&)> write;
        const wchar_t* shape;  // nullptr: the reader raises
    } cases[] = {
        {"levels down and back up",
         [](TWriter& w) {
             // Levels 0, 1, 2, 1, 0: c goes below b, d climbs back to become b's sibling under a,
             // and e is a second root. Going down is one level at a time, while climbing may end
             // at any earlier level.
             for (auto [level, text] : {std::pair{0, L"a"}, {1, L"b"}, {2, L"c"}, {1, L"d"}, {0, L"e"}})
                 WriteNode(w, level, text);
         },
         L"0a 1b 2c 1d 0e "},
        {"no nodes", [](TWriter&) {}, L""},
        {"a first node below another", [](TWriter& w) { WriteNode(w, 1, L"a"); }, nullptr},
        {"a node two levels below the one before",
         [](TWriter& w) {
             // From level 0 to level 2 there is no node at level 1 that could be the parent of b.
             WriteNode(w, 0, L"a");
             WriteNode(w, 2, L"b");
         },
         nullptr},
        {"a level below 0", [](TWriter& w) { WriteNode(w, -1, L"a"); }, nullptr},
        {"a text where the level stands",
         [](TWriter& w) {
             // The list is well formed, but its first value is a string where the integer level is
             // expected.
             w.WriteListBegin();
             w.WriteString(L"a");
             w.WriteListEnd();
         },
         nullptr},
        {"a value missing",
         [](TWriter& w) {
             // Level, text and one index: the list ends where the second index should stand.
             w.WriteListBegin();
             w.WriteInteger(0);
             w.WriteString(L"a");
             w.WriteInteger(1);
             w.WriteListEnd();
         },
         nullptr},
        {"a value too many",
         [](TWriter& w) {
             // Four indices after level and text: the list goes on where its end marker should
             // stand.
             w.WriteListBegin();
             w.WriteInteger(0);
             w.WriteString(L"a");
             for (int index : {1, 2, 3, 4}) w.WriteInteger(index);
             w.WriteListEnd();
         },
         nullptr},
        {"a node that is no list", [](TWriter& w) { w.WriteInteger(0); }, nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TTreeComboForm f;
        // The fixture's combo already has nodes. The shapes expected below leave them out, so
        // reading replaces the old nodes, and the row with an empty list must leave none.
        TTreeNodes* nodes = f.combo->Items();
        bool raised = false;
        // Only the reader's own error counts as a refusal. An exception of another type is not
        // caught here and fails the test.
        try {
            ReadNodes(nodes, [&](TWriter& w) {
                // The outer list holds the nodes, and each node is a list within it. The row
                // writes just the content between the two markers.
                w.WriteListBegin();
                c.write(w);
                w.WriteListEnd();
            });
        } catch (const EReadError&) {
            raised = true;
        }
        EXPECT_EQ(raised, c.shape == nullptr);
        if (c.shape) {
            EXPECT_EQ(Shape(nodes), c.shape);
            // The row without nodes has no first node to look at.
            if (TTreeNode* first = nodes->GetFirstNode()) {
                EXPECT_EQ(first->ImageIndex(), 1);
                EXPECT_EQ(first->SelectedIndex(), 2);
                EXPECT_EQ(first->StateIndex(), 3);
            }
        }
    }
}

TEST(TreeViewCombo, StoredDropDownSizesOmitTheStartingSizeAndReadBackTheOthers) {
    const struct {
        int width, height;
        bool stored;
    } cases[] = {
        {200, 150, false},
        {150, 200, true},  // the sizes whose stored form crossed the starting size
        {320, 240, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.width);
        TTreeComboForm source;
        source.combo->SetName(L"TreeCombo1");
        source.combo->SetDropDownWidth(c.width);
        source.combo->SetDropDownHeight(c.height);
        TMemoryStream stream;
        stream.WriteComponent(source.combo);
        // Property names stand as plain characters in the binary form, so searching the raw bytes
        // shows whether a size was written. The length is passed because the data contains zero
        // bytes.
        const std::string bytes(static_cast<const char*>(stream.Memory()), static_cast<std::size_t>(stream.Size()));
        EXPECT_EQ(bytes.find("DropDownWidth") != std::string::npos, c.stored);
        EXPECT_EQ(bytes.find("DropDownHeight") != std::string::npos, c.stored);

        // For 200 by 150 nothing is stored, so the equality below holds because a new combo starts
        // at that same size. The other rows have to bring their sizes through the stream.
        TTreeComboForm target;
        stream.SetPosition(0);
        stream.ReadComponent(target.combo);
        EXPECT_EQ(target.combo->DropDownWidth(), c.width);
        EXPECT_EQ(target.combo->DropDownHeight(), c.height);
    }
}

// ---------------------------------------------------------------------------
// The drop-down window
// ---------------------------------------------------------------------------

using testsupport::Centre;

// Shifts a rectangle by the window's top left corner, not by its client area. With the window at
// (100, 50), a rectangle from (5, 6) to (20, 21) becomes (105, 56) to (120, 71).
TRect OnScreen(HWND window, const TRect& relative) {
    RECT w{};
    GetWindowRect(window, &w);
    return TRect{relative.left + w.left, relative.top + w.top, relative.right + w.left, relative.bottom + w.top};
}

// The tree's grip and close button on the screen (it keeps them relative
// to the window's corner).
TRect GripOnScreen(TdxBarTreeView* tree) { return OnScreen(tree->Handle(), tree->GripRect()); }
TRect CloseButtonOnScreen(TdxBarTreeView* tree) { return OnScreen(tree->Handle(), tree->CloseButtonRect()); }

// The message takes screen coordinates, so callers pass points that are already converted. The
// question also has an effect: the tree updates MouseAboveCloseButton while it answers.
LRESULT HitTest(HWND window, POINT p) { return SendMessageW(window, WM_NCHITTEST, 0, MAKELPARAM(p.x, p.y)); }

TEST(TreeViewComboDropDown, IsATopmostToolWindowOfNobodyFramedWithAGripAwayFromTheLinkAndACloseButton) {
    TTreeComboForm f;
    ASSERT_TRUE(f.Open());
    const HWND tree = f.TreeWindow();
    const LONG_PTR exStyle = GetWindowLongPtrW(tree, GWL_EXSTYLE);
    EXPECT_TRUE(exStyle & WS_EX_TOOLWINDOW);
    EXPECT_TRUE(exStyle & WS_EX_TOPMOST);
    EXPECT_FALSE(exStyle & WS_EX_CLIENTEDGE);
    // The window is a child of the desktop and, as the next check shows, has no owner. The form is
    // thus its parent in the component tree alone and does not clip it.
    EXPECT_EQ(GetAncestor(tree, GA_PARENT), GetDesktopWindow());
    EXPECT_EQ(GetWindow(tree, GW_OWNER), nullptr);
    EXPECT_TRUE(GetClassLongW(tree, GCL_STYLE) & CS_SAVEBITS);

    // Below a toolbar link at the left of the screen: the grip at the
    // bottom right, in a band below the client area.
    EXPECT_EQ(f.Tree()->Corner(), 3);
    RECT window{}, client{};
    GetWindowRect(tree, &window);
    GetClientRect(tree, &client);
    // Two points are mapped, the top left and the bottom right of the client area, so that it can
    // be compared with the window and the grip in screen coordinates.
    MapWindowPoints(tree, nullptr, reinterpret_cast<POINT*>(&client), 2);
    const TRect grip = GripOnScreen(f.Tree());
    const TRect close = CloseButtonOnScreen(f.Tree());
    EXPECT_FALSE(IsRectEmpty(&grip));
    EXPECT_FALSE(IsRectEmpty(&close));
    // The grip starts at or below the client area's bottom and ends within 4 pixels of the
    // window's right edge. The close button shares the band, to the left of the grip.
    EXPECT_GE(grip.top, client.bottom);
    EXPECT_GE(grip.right, window.right - 4);
    EXPECT_GE(close.top, client.bottom);
    EXPECT_LT(close.right, grip.left);
    EXPECT_EQ(HitTest(tree, Centre(grip)), HTBOTTOMRIGHT);
    // The order of the hit tests matters: this one puts the pointer over the close button and sets
    // the flag, and the one in the middle of the client area clears it again.
    EXPECT_EQ(HitTest(tree, Centre(close)), HTBORDER);
    EXPECT_TRUE(f.Tree()->MouseAboveCloseButton());
    EXPECT_EQ(HitTest(tree, POINT{(client.left + client.right) / 2, (client.top + client.bottom) / 2}), HTCLIENT);
    EXPECT_FALSE(f.Tree()->MouseAboveCloseButton());

    // The painter drew the frame: the band is not the tree's background.
    HDC dc = GetWindowDC(tree);
    const COLORREF frame = GetPixel(dc, 0, 0);
    ReleaseDC(tree, dc);
    EXPECT_NE(frame, ColorToRGB(clWindow));

    // The structure starts at zero, so the 100 by 100 must have been filled in by the window's own
    // handler.
    MINMAXINFO minMax{};
    SendMessageW(tree, WM_GETMINMAXINFO, 0, reinterpret_cast<LPARAM>(&minMax));
    EXPECT_EQ(minMax.ptMinTrackSize.x, 100);
    EXPECT_EQ(minMax.ptMinTrackSize.y, 100);

    // The tree shows its selection as focused while the editor keeps the
    // focus.
    EXPECT_NE(GetFocus(), tree);
    // Selecting in the tree must not move the focus, which is why it is checked before and after.
    f.Tree()->SetSelected(f.beta);
    const UINT state = static_cast<UINT>(
        SendMessageW(tree, TVM_GETITEMSTATE, reinterpret_cast<WPARAM>(f.beta->ItemId()), TVIS_SELECTED));
    EXPECT_TRUE(state & TVIS_SELECTED);
    EXPECT_NE(GetFocus(), tree);
}

TEST(TreeViewComboDropDown, AboveALinkAtTheBottomOfTheScreenTheGripIsAtTheTop) {
    TTreeComboForm f;
    const int screenWidth = GetSystemMetrics(SM_CXSCREEN);
    RECT work{};
    SystemParametersInfoW(SPI_GETWORKAREA, 0, &work, 0);
    // The form is put into the bottom right corner and the bar docked at its lower edge, so there
    // is no room below the link. With a work area ending at 1040 the form reaches from 950 to
    // 1040.
    f.form->SetBounds(screenWidth - 260, work.bottom - 90, 260, 90);
    f.bar->SetDockingStyle(dsBottom);
    // Half the screen is wider than the form, for example 960 against 260 on a screen of 1920. The
    // list cannot run to the right from the link without leaving the screen.
    f.combo->SetDropDownWidth(screenWidth / 2);
    // Bounds and docking must have taken effect before the list opens, as its place is worked out
    // from where the link then stands.
    EXPECT_TRUE(testsupport::PumpUntilIdle());
    ASSERT_TRUE(f.Open());
    const HWND tree = f.TreeWindow();
    RECT window{}, client{};
    GetWindowRect(tree, &window);
    GetClientRect(tree, &client);
    MapWindowPoints(tree, nullptr, reinterpret_cast<POINT*>(&client), 2);
    // The drop-down opened above the link, its grip band above the client
    // area.
    const RECT item = f.Control()->GetItemRect();
    // The item rectangle is relative to the bar's window and has to be converted before it is
    // compared with the drop-down's screen rectangle.
    POINT itemTop{item.left, item.top};
    ClientToScreen(f.Window()->Handle(), &itemTop);
    EXPECT_LE(window.bottom, itemTop.y);
    const int corner = f.Tree()->Corner();
    // Both upper corners are accepted, and the hit code expected below is derived from the one in
    // use.
    EXPECT_TRUE(corner == 0 || corner == 1) << corner;
    const TRect grip = GripOnScreen(f.Tree());
    EXPECT_LE(grip.bottom, client.top);
    EXPECT_EQ(HitTest(tree, Centre(grip)), CornerHitTestCode(corner));
    EXPECT_EQ(HitTest(tree, Centre(CloseButtonOnScreen(f.Tree()))), HTBORDER);
}

// The grip is dragged with the messages a press on it, moves and a release
// bring.
TEST(TreeViewComboDropDown, DraggingTheGripSizesItButNotBelowAHundredSquare) {
    // The drag starts from 260 by 220. Adding 40 and 30 gives 300 by 250. Taking 400 from both
    // would give -140 by -180, so the limit of 100 by 100 applies.
    const struct {
        const char* name;
        bool allowResizing;
        int dx, dy;
        int width, height;  // 0: the size the drag makes
    } cases[] = {
        {"larger", true, 40, 30, 0, 0},
        {"far smaller", true, -400, -400, 100, 100},
        {"not resizable", false, 40, 30, 260, 220},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TTreeComboForm f;
        f.combo->SetDropDownWidth(260);
        f.combo->SetDropDownHeight(220);
        f.combo->SetAllowResizing(c.allowResizing);
        ASSERT_TRUE(f.Open());
        const HWND tree = f.TreeWindow();
        RECT before{};
        GetWindowRect(tree, &before);
        // Without resizing there is no grip: the press is on the corner.
        const POINT from = c.allowResizing ? Centre(GripOnScreen(f.Tree())) : POINT{before.right - 2, before.bottom - 2};
        // The hit code goes along as the system would send it, so a press on the plain corner of a
        // list without grip carries whatever code the tree gives there. This message takes screen
        // coordinates, unlike the moves below.
        SendMessageW(tree, WM_NCLBUTTONDOWN, HitTest(tree, from), MAKELPARAM(from.x, from.y));
        // A halfway move comes before the last one. The size has to follow the distance from the
        // press: if the steps were added up, 20 and then 40 would give 60 and not 40.
        for (const POINT step : {POINT{from.x + c.dx / 2, from.y + c.dy / 2}, POINT{from.x + c.dx, from.y + c.dy}}) {
            POINT client = step;
            // Move and release messages carry client coordinates, so each point is converted just
            // before it is sent, after the sizing done by the move before it.
            ScreenToClient(tree, &client);
            SendMessageW(tree, WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(client.x, client.y));
        }
        POINT end{from.x + c.dx, from.y + c.dy};
        ScreenToClient(tree, &end);
        SendMessageW(tree, WM_LBUTTONUP, 0, MAKELPARAM(end.x, end.y));
        // A capture left behind would send later mouse input to the tree.
        EXPECT_NE(GetCapture(), tree);
        RECT after{};
        GetWindowRect(tree, &after);
        const int width = c.width ? c.width : before.right - before.left + c.dx;
        const int height = c.height ? c.height : before.bottom - before.top + c.dy;
        EXPECT_EQ(after.right - after.left, width);
        EXPECT_EQ(after.bottom - after.top, height);
        // Dragging the bottom right grip leaves the top left corner where it was, even when the
        // size is held at its minimum.
        EXPECT_EQ(after.left, before.left);
        EXPECT_EQ(after.top, before.top);
        // The size reached goes back into the combo's own properties. Without resizing they keep
        // their 260 by 220.
        EXPECT_EQ(f.combo->DropDownWidth(), width);
        EXPECT_EQ(f.combo->DropDownHeight(), height);
    }
}

// A count of the non-client paints a window gets.
class TNcPaintCounter {
public:
    // The hook procedure is a plain function without an object, so the window and the count are
    // static. One counter can therefore be in use at a time, and making a new one starts again at
    // 0.
    explicit TNcPaintCounter(HWND window) {
        window_ = window;
        count_ = 0;
        // This kind of hook sees messages sent to a window procedure before the procedure gets
        // them. It is limited to the current thread, the one on which the test sends its messages.
        hook_ = SetWindowsHookExW(WH_CALLWNDPROC, &Hook, nullptr, GetCurrentThreadId());
    }
    ~TNcPaintCounter() { UnhookWindowsHookEx(hook_); }
    int Count() const { return count_; }

private:
    static LRESULT CALLBACK Hook(int code, WPARAM wParam, LPARAM lParam) {
        const auto* message = reinterpret_cast<const CWPSTRUCT*>(lParam);
        if (code == HC_ACTION && message->hwnd == window_ && message->message == WM_NCPAINT) ++count_;
        // Passing the call on keeps other hooks of the thread working.
        return CallNextHookEx(nullptr, code, wParam, lParam);
    }
    static inline HWND window_ = nullptr;
    static inline int count_ = 0;
    HHOOK hook_;
};

TEST(TreeViewComboDropDown, TheCloseButtonClosesOnAReleaseOverItAndRepaintsWhileHovered) {
    const struct {
        const char* name;
        bool releaseOnButton;
        bool closes;
    } cases[] = {{"press and release on the button", true, true}, {"release outside it", false, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TTreeComboForm f;
        ASSERT_TRUE(f.Open());
        const HWND tree = f.TreeWindow();
        const TRect close = CloseButtonOnScreen(f.Tree());
        const POINT on = Centre(close);
        RECT client{};
        GetClientRect(tree, &client);
        // The counter is made after the list has opened, so the paints of the opening are not in
        // its count.
        const TNcPaintCounter paints(tree);
        ASSERT_EQ(HitTest(tree, on), HTBORDER);
        // Moving onto the button repaints the frame once, to show it hovered, and the press below
        // repaints it a second time.
        EXPECT_EQ(paints.Count(), 1);
        SendMessageW(tree, WM_NCLBUTTONDOWN, HTBORDER, MAKELPARAM(on.x, on.y));
        EXPECT_TRUE(f.Tree()->CloseButtonIsTracking());
        EXPECT_EQ(GetCapture(), tree);
        EXPECT_EQ(paints.Count(), 2);
        POINT release = on;
        // 40 pixels to the right of the button and 60 above it, well clear of it, so the release
        // must cancel the press.
        if (!c.releaseOnButton) release = POINT{close.right + 40, close.top - 60};
        ScreenToClient(tree, &release);
        // The move comes before the release, as with a real mouse, and lets the tree notice that
        // the pointer has left the button.
        SendMessageW(tree, WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(release.x, release.y));
        SendMessageW(tree, WM_LBUTTONUP, 0, MAKELPARAM(release.x, release.y));
        EXPECT_TRUE(testsupport::PumpUntilIdle());
        EXPECT_FALSE(f.Tree()->CloseButtonIsTracking());
        EXPECT_NE(GetCapture(), tree);
        EXPECT_EQ(f.IsOpen(), !c.closes);
        if (!c.closes) {
            EXPECT_FALSE(f.Tree()->MouseAboveCloseButton());
            // Leaving the button brings a third paint. The check allows more, since pumping the
            // queue may bring paints of its own.
            EXPECT_GE(paints.Count(), 3);
        }
    }
}

TEST(TreeViewComboDropDown, AColourChangeMakesTheWindowAgainWithTheSameNodes) {
    TTreeComboForm f;
    ASSERT_TRUE(f.Open());
    // The list is closed first, so the colour change meets a window that exists but is not dropped
    // down.
    f.Control()->SetDroppedDown(false);
    const HWND before = f.TreeWindow();
    const int count = f.combo->Items()->Count();
    SendMessageW(before, WM_SYSCOLORCHANGE, 0, 0);
    ASSERT_TRUE(f.Tree()->HandleAllocated());
    // The old handle is dead from here on, so the new one has to be asked for again. A handle kept
    // across a colour change would point to nothing.
    EXPECT_FALSE(IsWindow(before));
    const HWND after = f.TreeWindow();
    EXPECT_EQ(GetAncestor(after, GA_PARENT), GetDesktopWindow());
    // The new control is asked directly, because the count in Items alone would not show that its
    // window was filled again.
    EXPECT_EQ(static_cast<int>(SendMessageW(after, TVM_GETCOUNT, 0, 0)), count);
    EXPECT_EQ(f.combo->Items()->Count(), count);
    // Opening once more shows that the new window still works as a drop-down.
    ASSERT_TRUE(f.Open());
}

// ---------------------------------------------------------------------------
// Choosing a node
// ---------------------------------------------------------------------------

enum class TAction { Click, DoubleClick, ClickOnButton, Enter };

// The client point of node's label, or of its expand button.
POINT LabelPoint(TTreeNode* node) {
    // True asks for the rectangle of the text alone, without indent, button and images, so its
    // middle is a point on the label.
    const TRect label = node->DisplayRect(true);
    return POINT{(label.left + label.right) / 2, (label.top + label.bottom) / 2};
}

POINT ButtonPoint(TdxBarTreeView* tree, TTreeNode* node) {
    const POINT label = LabelPoint(node);
    // Searches the label's row from the left edge up to the label for the first pixel that the
    // tree reports as button. Two pixels are added to get inside its edge, and a row without a
    // button gives (-1, -1).
    for (int x = 0; x < label.x; ++x)
        if (tree->GetHitTestInfoAt(x, label.y) & htOnButton) return POINT{x + 2, label.y};
    return POINT{-1, -1};
}

void Act(TTreeComboForm& f, TAction action, TTreeNode* node) {
    const HWND tree = f.TreeWindow();
    POINT p = action == TAction::ClickOnButton ? ButtonPoint(f.Tree(), node) : LabelPoint(node);
    const LPARAM at = MAKELPARAM(p.x, p.y);
    POINT screen = p;
    ClientToScreen(tree, &screen);
    switch (action) {
        case TAction::Click:
        case TAction::ClickOnButton:
            // The release is posted before the press is sent, because a tree control stays in a
            // loop of its own during a press until it sees the button go up. Sent the other way
            // round, the press would wait for a release that comes too late.
            PostMessageW(tree, WM_LBUTTONUP, 0, at);
            SendMessageW(tree, WM_LBUTTONDOWN, MK_LBUTTON, at);
            break;
        case TAction::DoubleClick: {
            // The tree hit-tests the pointer for a double click. The pointer
            // goes back afterwards: left over the drop-down's corner it would
            // stand on the close button of every later drop-down.
            POINT before{};
            GetCursorPos(&before);
            // A pointer that cannot be moved ends the helper here, before a click is made, and
            // marks the test as failed.
            ASSERT_TRUE(testsupport::MovePointerTo(screen));
            PostMessageW(tree, WM_LBUTTONUP, 0, at);
            SendMessageW(tree, WM_LBUTTONDOWN, MK_LBUTTON, at);
            // The first click is worked off completely before the second one starts, so its queued
            // release cannot be taken for that of the double click.
            EXPECT_TRUE(testsupport::PumpUntilIdle());
            PostMessageW(tree, WM_LBUTTONUP, 0, at);
            SendMessageW(tree, WM_LBUTTONDBLCLK, MK_LBUTTON, at);
            EXPECT_TRUE(testsupport::PumpUntilIdle());
            ASSERT_TRUE(testsupport::MovePointerTo(before));
            break;
        }
        case TAction::Enter:
            // Enter needs the node selected beforehand. The key goes to whichever window has the
            // focus, since the editor and not the tree holds it while the list is open.
            f.Tree()->SetSelected(node);
            SendMessageW(GetFocus(), WM_KEYDOWN, VK_RETURN, 0);
            break;
    }
    // Closing the list may still be under way in the queue, so callers may look at the result once
    // this has returned.
    EXPECT_TRUE(testsupport::PumpUntilIdle());
}

TEST(TreeViewComboChoosing, ByClickDoubleClickAndEnterAsChooseByDblClickSays) {
    // Enter chooses in both modes. A single click does so only when double-click choosing is off,
    // and even then not on the expand button, which is for opening the branch.
    const struct {
        const char* name;
        bool byDblClick;
        TAction action;
        bool chooses;
    } cases[] = {
        {"double click, by double click", true, TAction::DoubleClick, true},
        {"single click, by double click", true, TAction::Click, false},
        {"Enter, by double click", true, TAction::Enter, true},
        {"single click, by single click", false, TAction::Click, true},
        {"click on the expand button, by single click", false, TAction::ClickOnButton, false},
        {"Enter, by single click", false, TAction::Enter, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TTreeComboForm f;
        f.combo->SetChooseByDblClick(c.byDblClick);
        // Start from another node than the one acted on, so that a refusal shows as alpha kept and
        // a choice as gamma.
        f.combo->SetText(L"alpha");
        int changes = 0;
        f.combo->OnChange = [&](TObject*) { ++changes; };
        // Taken before the list opens, so opening alone must not count as a use: the number stays
        // the same without a choice and grows by exactly one with it.
        const int uses = f.link->UseCount();
        ASSERT_TRUE(f.Open());
        Act(f, c.action, f.gamma);
        if (c.chooses) {
            EXPECT_EQ(f.combo->Text(), L"gamma");
            EXPECT_EQ(f.combo->SelectedNode(), f.gamma);
            EXPECT_GE(changes, 1);
            EXPECT_FALSE(f.IsOpen());
            EXPECT_EQ(f.combo->GetActiveLink(), nullptr);
            EXPECT_EQ(f.link->UseCount(), uses + 1);
        } else {
            EXPECT_EQ(f.combo->Text(), L"alpha");
            EXPECT_EQ(f.combo->SelectedNode(), f.alpha);
            EXPECT_TRUE(f.IsOpen());
            EXPECT_EQ(f.link->UseCount(), uses);
        }
    }
}

TEST(TreeViewComboChoosing, InAPopupMenuEnterChoosesAndClosesTheMenu) {
    TTreeComboForm f;
    auto* popup = new TdxBarPopupMenu(f.form.get());
    TdxBarItemLink* link = popup->ItemLinks()->AddItem(f.combo);
    f.combo->SetText(L"alpha");
    // The step below may run several times while the menu is shown. These two flags let it open
    // the list once and send Enter once.
    bool opened = false, sentEnter = false;
    HWND dropDown = nullptr;
    const bool timedOut = testsupport::DriveShownMenu(popup, 200, 150, [&] {
        auto* control = dynamic_cast<TdxBarTreeViewComboControl*>(link->Control());
        // Nothing can be done until the link has a control with a window, and nothing is left to
        // do once Enter has been sent.
        if (sentEnter || !control || !control->BarWindow()) return;
        if (!opened) {
            control->BarWindow()->SelectItemControl(control);
            control->Click(false, 0);
            control->SetDroppedDown(true);
            // The flag follows what the control reports, so if the list has not opened, the next
            // call tries again. Enter is left to a later call.
            opened = control->ListOpen();
            dropDown = f.TreeWindow();
            return;
        }
        // Set before the key is sent, so that a call made while Enter is still being handled does
        // not send it twice.
        sentEnter = true;
        f.Tree()->SetSelected(f.gamma);
        SendMessageW(GetFocus(), WM_KEYDOWN, VK_RETURN, 0);
    });
    EXPECT_FALSE(timedOut);
    // Without an opened list there would be no window handle, and the check that it is no longer
    // visible would pass for nothing.
    ASSERT_TRUE(opened);
    EXPECT_TRUE(sentEnter);
    EXPECT_FALSE(popup->PopupMenuVisible());
    EXPECT_FALSE(IsWindowVisible(dropDown));
    EXPECT_EQ(f.combo->Text(), L"gamma");
    EXPECT_EQ(f.combo->SelectedNode(), f.gamma);
}

TEST(TreeViewComboChoosing, ARefusedNodeKeepsTheDropDownOpenAndTheText) {
    TTreeComboForm f;
    f.combo->SetText(L"alpha");
    TTreeNode* asked = nullptr;
    // The handler notes the node before refusing it. This shows that the combo asked about gamma,
    // and that the list did not stay open for some other reason.
    f.combo->OnCanSelectNode = [&](TdxBarTreeViewCombo*, TTreeNode* node, bool& canSelect) {
        asked = node;
        canSelect = false;
    };
    ASSERT_TRUE(f.Open());
    Act(f, TAction::Enter, f.gamma);
    EXPECT_EQ(asked, f.gamma);
    EXPECT_TRUE(f.IsOpen());
    EXPECT_EQ(f.combo->Text(), L"alpha");
    EXPECT_EQ(f.combo->SelectedNode(), f.alpha);
}

TEST(TreeViewComboChoosing, TheDropDownOpensOnTheNodeOfTheText) {
    // A null member pointer here stands for beta1, which has no field in the fixture and is
    // reached as the first child of beta.
    const struct {
        const wchar_t* text;
        TTreeNode* TTreeComboForm::*selected;
    } cases[] = {{L"beta1", nullptr}, {L"gamma", &TTreeComboForm::gamma}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testsupport::Narrow(c.text));
        TTreeComboForm f;
        f.combo->SetText(c.text);
        ASSERT_TRUE(f.Open());
        TTreeNode* expected = c.selected ? f.*c.selected : f.beta->Item(0);
        EXPECT_EQ(f.Tree()->Selected(), expected);
        // A node inside a collapsed branch has no rectangle, and DisplayRect then returns zeros. A
        // right edge other than 0 shows that beta was expanded to bring beta1 into the open.
        EXPECT_FALSE(expected->DisplayRect(false).right == 0);
    }
}

// ---------------------------------------------------------------------------
// The edit part with images
// ---------------------------------------------------------------------------

TEST(TreeViewComboEdit, ShowsTheStateImageTheNodeImageAndTheTextTwoPixelsIn) {
    const struct {
        const char* name;
        const wchar_t* text;
        COLORREF state;  // background: none
        COLORREF image;  // background: none
    } cases[] = {
        {"state image, then the selected image", L"beta", Yellow, Blue},
        {"no state image, the image (selected index equal)", L"alpha", 0, Red},
        {"an image index beyond the list: none, the column kept", L"gamma", 0, 0},
        {"a text of no node: no image, the column kept", L"A&B", 0, 0},
    };
    // A background that differs from the image colours and from black, so a drawn pixel can be
    // told from an untouched one.
    constexpr COLORREF back = RGB(240, 220, 200);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TTreeComboForm f;
        f.combo->SetText(c.text);
        TDibCanvas out(160, 24, back);
        f.combo->DrawValue(f.Control(), out.Canvas(), nullptr, out.Rect());
        // Column 0 stays background and the first image starts at column 1.
        int x = 1;
        EXPECT_TRUE(Is(out.Dib().At(0, 12), back));
        if (c.state) {
            EXPECT_TRUE(Is(out.Dib().At(x, 12), c.state));
            EXPECT_TRUE(Is(out.Dib().At(x + 15, 12), c.state));
            // The state image takes up space only when there is one. For beta it fills columns 1
            // to 16 and the node's image 17 to 32, while for alpha the node's image itself starts
            // at 1.
            x += 16;
        }
        if (c.image) {
            EXPECT_TRUE(Is(out.Dib().At(x, 12), c.image));
            EXPECT_TRUE(Is(out.Dib().At(x + 15, 12), c.image));
            // An image 16 high in a canvas of 24 leaves (24 - 16) / 2 = 4 rows above it, so row 3
            // is still background.
            EXPECT_TRUE(Is(out.Dib().At(x, 4), c.image));  // centred: rows 4 to 19
            EXPECT_TRUE(Is(out.Dib().At(x, 3), back));
        } else {
            // A missing image leaves its 16 columns empty but not closed up, so texts line up
            // whether or not their node has an image.
            for (int column = x; column < x + 16; ++column) EXPECT_TRUE(Is(out.Dib().At(column, 12), back));
        }
        // The image column and a gap of 3 are passed. For alpha x becomes 1 + 19 = 20 and the text
        // starts between 22 and 24, for beta 17 + 19 = 36 and between 38 and 40.
        x += 16 + 3;
        // The text two pixels in (its first glyph may start a pixel later).
        const int text = out.FirstColumnDiffering(x, back);
        EXPECT_GE(text, x + 2);
        EXPECT_LE(text, x + 4);
        int last = -1;
        for (int column = text; column < out.Dib().Width(); ++column)
            if (out.ColumnDiffers(column, back)) last = column;
        const int drawn = last - text + 1;
        const int wanted = out.Canvas()->GetTextWidth(c.text);
        // Glyphs do not fill their measured width to the last pixel, so the drawn width may be up
        // to 3 below it or 1 above. A text that was cut off would fall short of that.
        EXPECT_GE(drawn, wanted - 3);
        EXPECT_LE(drawn, wanted + 1);
    }
}

TEST(TreeViewComboEdit, WithoutImagesInTheEditTheTextStandsAlone) {
    TTreeComboForm f;
    f.combo->SetText(L"beta");
    f.combo->SetShowImageInEdit(false);
    EXPECT_FALSE(f.combo->UsesImageInEdit());
    constexpr COLORREF back = RGB(240, 220, 200);
    TDibCanvas out(160, 24, back);
    f.combo->DrawValue(f.Control(), out.Canvas(), nullptr, out.Rect());
    // 40 columns cover the places where state image and node image stand in the test before,
    // columns 1 to 32, along the middle row.
    for (int x = 0; x < 40; ++x) {
        EXPECT_FALSE(Is(out.Dib().At(x, 12), Yellow));
        EXPECT_FALSE(Is(out.Dib().At(x, 12), Blue));
    }
    // Text must still be drawn, or the loop above would also pass on an empty canvas.
    EXPECT_GE(out.FirstColumnDiffering(0, back), 0);
}

TEST(TreeViewComboControl, IsTheTallerImageHeightPlusSixHighAndFollowsTheImageList) {
    TTreeComboForm f;
    ASSERT_NE(f.Control(), nullptr);
    // Images 16 high ask for at least 22, but a tall font may need more, so this is a lower bound.
    // The lists of 30 and 40 below are checked for the exact height.
    EXPECT_GE(f.Control()->GetHeight(), 16 + 6);
    auto big = treecombotest::SolidImages(30, {Red});
    f.combo->SetImages(big.get());
    EXPECT_TRUE(testsupport::PumpUntilIdle());
    // The control is asked for again after each pump, because a new image list may have led the
    // bar to make its controls anew.
    ASSERT_NE(f.Control(), nullptr);
    EXPECT_EQ(f.Control()->GetHeight(), 30 + 6);
    EXPECT_GE(f.Control()->GetItemRect().bottom - f.Control()->GetItemRect().top, 30 + 6);
    // The tree's window tells of a new list itself.
    f.Tree()->HandleNeeded();
    auto bigger = treecombotest::SolidImages(40, {Red});
    f.combo->SetImages(bigger.get());
    EXPECT_TRUE(testsupport::PumpUntilIdle());
    ASSERT_NE(f.Control(), nullptr);
    EXPECT_EQ(f.Control()->GetHeight(), 40 + 6);
    f.combo->SetShowImageInEdit(false);
    EXPECT_TRUE(testsupport::PumpUntilIdle());
    ASSERT_NE(f.Control(), nullptr);
    // Without images in the edit their height no longer counts, so the control falls below the 46
    // it had.
    EXPECT_LT(f.Control()->GetHeight(), 40 + 6);
}

TEST(TreeViewComboControl, FocusingSelectsTheNodeOfTheTextInTheTree) {
    TTreeComboForm f;
    f.combo->SetText(L"GAMMA");
    // The list is not opened here: taking the focus is enough to carry the text's node, found
    // despite the different case, into the tree.
    ASSERT_TRUE(f.Focus(f.Control()));
    EXPECT_EQ(f.Tree()->Selected(), f.gamma);
}

// ---------------------------------------------------------------------------
// The unit and resources
// ---------------------------------------------------------------------------

TEST(TreeViewComboUnit, IsRegisteredWithItsControlBetweenTheDateAndImageCombos) {
    TdxBarItemList* list = dxBarItemList();
    EXPECT_EQ(list->FindControlClass(TdxBarTreeViewCombo::StaticClass()),
              TdxBarTreeViewComboControl::StaticClass());
    const int tree = list->IndexOf(TdxBarTreeViewCombo::StaticClass());
    // A class that is not in the list has a negative index, and comparing neighbours with it would
    // mean nothing, so the test stops here.
    ASSERT_GE(tree, 0);
    // The places are relative, so other items may be registered before these four. With the tree
    // combo at 7, the font name combo is at 5, the date combo at 6 and the image combo at 8.
    EXPECT_EQ(list->IndexOf(TdxBarDateCombo::StaticClass()), tree - 1);
    EXPECT_EQ(list->IndexOf(TdxBarFontNameCombo::StaticClass()), tree - 2);
    EXPECT_EQ(list->IndexOf(TdxBarImageCombo::StaticClass()), tree + 1);
}

TEST(TreeViewComboResources, FiftyRoundsLeaveNoWindowOrGdiObject) {
    // One round makes the form, chooses a node and frees it all when the lambda returns. It
    // reports failure if the list did not open or the choice did not take, so that rounds which
    // did nothing cannot pass as free of leaks.
    const auto round = [] {
        TTreeComboForm f;
        if (!f.Open()) return false;
        Act(f, TAction::Enter, f.gamma);
        return f.combo->Text() == L"gamma" && !f.IsOpen();
    };
    EXPECT_TRUE(testsupport::RoundsLeaveNoWindowOrHandle(round));
}

}  // namespace treecombo_test
