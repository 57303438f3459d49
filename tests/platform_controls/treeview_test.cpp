// The tree view over the system control: a tree of groups and their links,
// copies of it, the node a deletion selects next, hit tests, in-place
// editing, dragging nodes between trees, images asked for as nodes show,
// what a descendant sees of its window, and nodes kept through a new window.
#include "tests/platform_controls/controls_test_util.h"

#include "platform/controls/comctrls.h"
#include "platform/controls/dragdrop.h"
#include "platform/graphics/imglist.h"
#include "platform/rtl/sysutils.h"

#include <commctrl.h>

#include <algorithm>
#include <climits>
#include <set>

namespace {

// What the nodes stand for: groups and the links inside them.
struct TestGroup {
    // The fixture's group nodes carry a pointer to this object as their data, so captions are
    // compared with node texts while identity goes by address.
    std::wstring caption;
};
struct TestLink {
    // The group this link belongs to. BuildGroups compares this address to decide under which node
    // the link is added, so it has to point into the same array the groups are built from.
    TestGroup* group;
    std::wstring caption;
};

// The image of each kind of node.
enum NodeKind { kindGroup, kindItem, kindLink };
// Indexed by NodeKind, so the order here must follow the enum: kindGroup is red, kindItem lime and
// kindLink blue. SetUp adds one image per entry in this order, which makes a kind usable as an
// image index too.
const TColor kKindColors[] = {clRed, clLime, clBlue};

// A tree whose window's notifications and messages are recorded, as a
// descendant handling them sees them.
class TWatchedTree : public TCustomTreeView {
public:
    using TCustomTreeView::TCustomTreeView;

    // One deletion notice, filled in at the moment it arrives. The node pointer serves later for
    // comparison; the text is copied because the node is gone when the test looks at the record.
    struct Deletion {
        TTreeNode* node;
        std::wstring text;  // read from the node while it is deleted
        bool selected;
    };
    // In the order the window reports them, which lets a test tell that a group's own deletion
    // comes after those of its links.
    std::vector<Deletion> deletions;
    // Texts of deleted nodes, kept beyond the tree.
    std::vector<std::wstring>* deletedTexts = nullptr;
    // The node and new text of each item change that carries a text. Changes of image or state
    // alone are left out.
    std::vector<std::pair<TTreeNode*, std::wstring>> textsSet;
    // Counts the image list messages reaching the window, whichever list they set.
    int imageListsSet = 0;

    // Records first and passes the message on last. The base class's handling of a deletion may
    // let go of the node, so its text and selection have to be read before that call.
    void Dispatch(TMessage& message) override {
        if (message.Msg == CN_NOTIFY && reinterpret_cast<NMHDR*>(message.LParam)->code == TVN_DELETEITEMW) {
            // For TVN_DELETEITEM the item going away is described in itemOld; itemNew holds
            // nothing of use. The handle is turned back into a node, and a handle without a node
            // is recorded as "?" and not selected.
            TTreeNode* node = NodeFromItem(reinterpret_cast<NMTREEVIEWW*>(message.LParam)->itemOld.hItem);
            deletions.push_back({node, node ? node->Text() : L"?", node && node == Selected()});
            // The deletions member dies with the tree, so notices sent while the tree is being
            // freed can be examined only through a vector that the test owns.
            if (deletedTexts) deletedTexts->push_back(node ? node->Text() : L"?");
        }
        if (message.Msg == TVM_SETITEMW) {
            auto* item = reinterpret_cast<TVITEMW*>(message.LParam);
            // The mask says which fields of the item are filled in, so pszText may be read only
            // when TVIF_TEXT is set.
            if (item->mask & TVIF_TEXT) textsSet.emplace_back(NodeFromItem(item->hItem), item->pszText);
        }
        if (message.Msg == TVM_SETIMAGELIST) ++imageListsSet;
        TCustomTreeView::Dispatch(message);
    }
};

// Holds a form, an image list with one picture per node kind, and the groups and links the nodes
// point at. The helpers come in two sorts: some ask the tree's nodes, others ask the system window
// directly, so that a test can compare the two views.
class TreeViewTest : public ::testing::Test {
protected:
    void SetUp() override {
        Application->Initialize();
        form = TCustomForm::Make<TForm>(nullptr);
        form->SetBounds(60, 60, 520, 400);
        // Drags follow the real pointer: above the windows of test programs
        // running beside this one, the window under it is ours.
        form->SetFormStyle(fsStayOnTop);
        images = new TImageList(form);
        images->SetSize(16, 16);
        // The images are added in the order of kKindColors, giving index 0 a red square, 1 a lime
        // one and 2 a blue one. Each is a solid 16 by 16 block, so one pixel taken from a drawn
        // node tells which image it shows.
        for (TColor color : kKindColors) {
            TBitmap bitmap;
            bitmap.SetPixelFormat(pf32bit);
            bitmap.SetSize(16, 16);
            bitmap.Canvas()->Brush()->SetColor(color);
            bitmap.Canvas()->FillRect(Rect(0, 0, 16, 16));
            images->Add(&bitmap, nullptr);
        }
    }
    void TearDown() override {
        // An assertion that fails in the middle of a drag leaves the test without a release.
        // Ending the drag before the form goes keeps it from reaching into the next test.
        CancelDrag();
        form->Free();
    }

    // The type parameter lets a test put its own descendant through the same set-up. The form owns
    // the tree, so tests that don't free it themselves leave that to TearDown. Two trees fit side
    // by side at 10 and 260, since each is 220 wide.
    template <class T = TTreeView>
    T* MakeTree(int left) {
        auto* tree = new T(form);
        tree->SetParent(form);
        tree->SetBounds(left, 10, 220, 330);
        tree->SetImages(images);
        return tree;
    }
    void ShowForm() {
        form->Show();
        // Activation is waited for because focus, keys and real mouse input depend on it. The
        // second pump then clears what showing the form left in the queue, so later events come
        // from the test's own actions.
        PumpUntil([&] { return form->Active(); });
        PumpMessages();
    }

    // Three groups with their links, the data of each node pointing at the
    // object it stands for, built as one change.
    void BuildGroups(TCustomTreeView* tree) {
        TTreeNodes* items = tree->Items();
        items->BeginUpdate();
        for (TestGroup& group : groups) {
            // A null first argument adds the node at the top level. The data pointer refers to a
            // member of the fixture, not to a copy, so it stays good for as long as the test runs.
            TTreeNode* node = items->AddObject(nullptr, group.caption, &group);
            node->SetImageIndex(kindGroup);
            node->SetSelectedIndex(kindGroup);
            for (TestLink& link : links) {
                // The links stand in one flat array, and each pass picks those of the current
                // group. For Edit these are Cut, Copy and Paste, in the order of the array.
                if (link.group != &group) continue;
                TTreeNode* child = items->AddChildObject(node, link.caption, &link);
                child->SetImageIndex(kindLink);
                child->SetSelectedIndex(kindLink);
            }
        }
        items->EndUpdate();
    }
    bool IsGroup(const TTreeNode* node) const {
        // Tells groups from links by where the data points: into the groups array or not. A null
        // node answers false, which the drag handlers need, since there may be no node under the
        // mouse.
        return node && node->Data() >= static_cast<const void*>(&groups[0]) &&
               node->Data() <= static_cast<const void*>(&groups[2]);
    }
    static TTreeNode* Find(TCustomTreeView* tree, const std::wstring& text) {
        // GetNext walks depth first into closed groups as well, so a node is found whether or not
        // it shows. With equal captions the first in that order wins; the captions built here are
        // all different.
        for (TTreeNode* node = tree->Items()->GetFirstNode(); node; node = node->GetNext())
            if (node->Text() == text) return node;
        return nullptr;
    }
    static TPoint LabelCentre(TTreeNode* node) {
        // True asks for the rectangle of the text alone, without button and image. The node must
        // be showing: one inside a closed group has an empty rectangle, and its centre would be no
        // point to click.
        TRect r = node->DisplayRect(true);
        return TPoint{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
    }
    // The text the tree's window shows for node.
    static std::wstring WindowText(TCustomTreeView* tree, TTreeNode* node) {
        // Asked of the system control by message, past the node object, so a text changed in the
        // node but not in the window shows up as a difference. The buffer holds 255 characters and
        // the closing zero.
        wchar_t text[256] = {};
        TVITEMW item{};
        item.mask = TVIF_TEXT | TVIF_HANDLE;
        item.hItem = node->ItemId();
        item.pszText = text;
        item.cchTextMax = 256;
        SendMessageW(tree->Handle(), TVM_GETITEMW, 0, reinterpret_cast<LPARAM>(&item));
        return text;
    }
    // The texts of parent's children in the window's order (TVI_ROOT: the
    // top level).
    static std::vector<std::wstring> WindowChildren(TCustomTreeView* tree, HTREEITEM parent) {
        std::vector<std::wstring> texts;
        HWND window = tree->Handle();
        // The first item is reached by TVGN_ROOT for the top level, where the item argument is
        // passed as 0, and by TVGN_CHILD for a real parent. From there TVGN_NEXT steps through
        // siblings until it returns null, so a parent without children gives an empty list.
        auto item = reinterpret_cast<HTREEITEM>(
            SendMessageW(window, TVM_GETNEXTITEM, parent == TVI_ROOT ? TVGN_ROOT : TVGN_CHILD,
                         parent == TVI_ROOT ? 0 : reinterpret_cast<LPARAM>(parent)));
        for (; item; item = reinterpret_cast<HTREEITEM>(
                         SendMessageW(window, TVM_GETNEXTITEM, TVGN_NEXT, reinterpret_cast<LPARAM>(item)))) {
            wchar_t text[256] = {};
            TVITEMW info{};
            info.mask = TVIF_TEXT | TVIF_HANDLE;
            info.hItem = item;
            info.pszText = text;
            info.cchTextMax = 256;
            SendMessageW(window, TVM_GETITEMW, 0, reinterpret_cast<LPARAM>(&info));
            texts.emplace_back(text);
        }
        return texts;
    }
    static int WindowCount(TCustomTreeView* tree) {
        // TVM_GETCOUNT counts the items inside closed groups too, so the result can be compared
        // with the count of nodes.
        return static_cast<int>(SendMessageW(tree->Handle(), TVM_GETCOUNT, 0, 0));
    }

    // The mouse at a client point of control (the real pointer, and the
    // move the drag's capture window hears).
    static void MoveTo(TControl* control, TPoint p) {
        TPoint s = control->ClientToScreen(p);
        SetCursorPos(s.x, s.y);
        // The posted move carries 0 as its position, so what it finds rests on the pointer placed
        // just before. Without a capture window no message is posted.
        if (HWND capture = GetCapture()) PostMessageW(capture, WM_MOUSEMOVE, MK_LBUTTON, 0);
        PumpMessages();
    }
    static void Press(TWinControl* control, TPoint p) {
        TPoint s = control->ClientToScreen(p);
        SetCursorPos(s.x, s.y);
        // Posts the press alone, so that a test can move before letting go. The pointer is placed
        // at the same spot first, because a drag measures its movement from the real pointer.
        PostMessageW(control->Handle(), WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(p.x, p.y));
        PumpMessages();
    }
    static void Release() {
        // Sent to whichever window holds the capture at this moment, since that is the one
        // following the button. If none holds it, nothing is posted and only waiting messages are
        // handled.
        if (HWND capture = GetCapture()) PostMessageW(capture, WM_LBUTTONUP, 0, 0);
        PumpMessages();
    }

    TForm* form = nullptr;
    TImageList* images = nullptr;
    // Node data points into this array and the next. IsGroup relies on the three groups lying
    // together, from the first address to the last.
    TestGroup groups[3] = {{L"Files"}, {L"Edit"}, {L"Help"}};
    TestLink links[6] = {{&groups[0], L"Open"}, {&groups[0], L"Save"}, {&groups[1], L"Cut"},
                         {&groups[1], L"Copy"}, {&groups[1], L"Paste"}, {&groups[2], L"About"}};
};

// Depth first: every group followed by its links.
const struct {
    // The expected walk of the tree BuildGroups makes. The position in the array is the absolute
    // index: entry 4 is Cut, at level 1, after Files with its two links and then Edit.
    const wchar_t* text;
    int level;
} kGroupsTree[] = {{L"Files", 0}, {L"Open", 1}, {L"Save", 1}, {L"Edit", 0}, {L"Cut", 1},
                   {L"Copy", 1},  {L"Paste", 1}, {L"Help", 0}, {L"About", 1}};

TEST_F(TreeViewTest, AGroupsTreeIsBuiltWalkedAndCopiedNodeByNode) {
    TTreeView* tree = MakeTree(10);
    ShowForm();
    BuildGroups(tree);
    // Three groups and six links make nine nodes, and the window has to hold as many items as the
    // tree has nodes.
    ASSERT_EQ(tree->Items()->Count(), 9);
    EXPECT_EQ(tree->Items()->RootCount(), 3);
    EXPECT_EQ(WindowCount(tree), 9);
    int i = 0;
    for (TTreeNode* node = tree->Items()->GetFirstNode(); node; node = node->GetNext(), ++i) {
        // Stops a walk that yields too many nodes before it reads past the end of kGroupsTree. A
        // walk that ends early is caught by the check of i after the loop.
        ASSERT_LT(i, 9);
        SCOPED_TRACE(UTF8Encode(node->Text()));
        EXPECT_EQ(node->Text(), kGroupsTree[i].text);
        EXPECT_EQ(node->Level(), kGroupsTree[i].level);
        EXPECT_EQ(node->AbsoluteIndex(), i);
        EXPECT_EQ(tree->Items()->Item(i), node);
        EXPECT_EQ(WindowText(tree, node), node->Text());
        // A link's data is its link, in its group's node.
        if (node->Level() == 1) {
            EXPECT_EQ(static_cast<TestLink*>(node->Data())->caption, node->Text());
            EXPECT_EQ(static_cast<TestLink*>(node->Data())->group, node->Parent()->Data());
        } else {
            EXPECT_TRUE(IsGroup(node));
        }
    }
    EXPECT_EQ(i, 9);
    // Indexes outside the tree answer nothing.
    for (int bad : {-1, 9, INT_MAX}) EXPECT_EQ(tree->Items()->Item(bad), nullptr) << bad;
    TTreeNode* edit = Find(tree, L"Edit");
    // Edit has the children 0 to 2, so 3 is the first index past the end. INT_MAX catches
    // arithmetic on the index that would overflow.
    for (int bad : {-1, 3, INT_MAX}) EXPECT_EQ(edit->Item(bad), nullptr) << bad;

    // A copy in a tree without a window, then with one.
    auto* copy = new TTreeView(form);
    copy->Items()->Assign(tree->Items());
    // Walks both trees in step and compares node by node. The loop ends with the shorter walk, so
    // the two null checks after it are what prove equal length. Data is compared as a pointer: the
    // copy refers to the same groups and links, not to duplicates.
    auto compare = [&] {
        TTreeNode* a = tree->Items()->GetFirstNode();
        TTreeNode* b = copy->Items()->GetFirstNode();
        for (; a && b; a = a->GetNext(), b = b->GetNext()) {
            SCOPED_TRACE(UTF8Encode(a->Text()));
            EXPECT_NE(a, b);
            EXPECT_EQ(b->Text(), a->Text());
            EXPECT_EQ(b->ImageIndex(), a->ImageIndex());
            EXPECT_EQ(b->SelectedIndex(), a->SelectedIndex());
            EXPECT_EQ(b->Data(), a->Data());
            EXPECT_EQ(b->Level(), a->Level());
            EXPECT_EQ(b->Count(), a->Count());
            EXPECT_EQ(b->Owner(), copy->Items());
        }
        EXPECT_EQ(a, nullptr);
        EXPECT_EQ(b, nullptr);
    };
    compare();
    // Giving the copy a parent lets its window be made. The nodes assigned before that have to
    // appear in it, in the same order and under the same parents.
    copy->SetParent(form);
    copy->SetLeft(250);
    EXPECT_EQ(WindowCount(copy), 9);
    EXPECT_EQ(WindowChildren(copy, TVI_ROOT), (std::vector<std::wstring>{L"Files", L"Edit", L"Help"}));
    EXPECT_EQ(WindowChildren(copy, Find(copy, L"Edit")->ItemId()),
              (std::vector<std::wstring>{L"Cut", L"Copy", L"Paste"}));
    // The copy is a copy: changing it leaves the original.
    Find(copy, L"Open")->SetText(L"Open File");
    // Help takes its only link About with it, so the copy falls from nine nodes to seven while the
    // original keeps nine.
    Find(copy, L"Help")->Delete();
    EXPECT_EQ(Find(tree, L"Open")->Text(), L"Open");
    EXPECT_EQ(tree->Items()->Count(), 9);
    EXPECT_EQ(copy->Items()->Count(), 7);
    EXPECT_EQ(WindowCount(copy), 7);
    // Assigning again replaces what was there.
    copy->Items()->Assign(tree->Items());
    compare();
    EXPECT_EQ(WindowCount(copy), 9);
}

TEST_F(TreeViewTest, TheNodeADeletionSelectsNextIsASiblingOrTheParent) {
    const struct {
        const wchar_t* selected;
        const wchar_t* next;
    } cases[] = {
        {L"Save", L"Open"},    // a last child: its previous sibling
        {L"Copy", L"Paste"},   // a middle child: its next sibling
        {L"Files", L"Edit"},   // a top-level node: the next one
        {L"Help", L"Edit"},    // the last top-level node: the one before
        {L"About", L"Help"},   // an only child: its parent
    };
    // Each case runs on a tree without a window and again on one with a window, because the
    // selection and the search for the next node must give the same answers in both states.
    for (bool windowed : {false, true}) {
        for (const auto& c : cases) {
            SCOPED_TRACE(UTF8Encode(std::wstring(c.selected) + (windowed ? L" (window)" : L" (no window)")));
            auto* tree = new TTreeView(form);
            if (windowed) {
                tree->SetParent(form);
                tree->SetBounds(10, 10, 220, 330);
                ShowForm();
            }
            BuildGroups(tree);
            EXPECT_EQ(tree->HandleAllocated(), windowed);
            // Nothing is selected yet, and without a selection there is no next node to offer.
            EXPECT_EQ(tree->FindNextToSelect(), nullptr);
            TTreeNode* selected = Find(tree, c.selected);
            tree->SetSelected(selected);
            EXPECT_TRUE(selected->Selected());
            TTreeNode* next = tree->FindNextToSelect();
            ASSERT_NE(next, nullptr);
            EXPECT_EQ(next->Text(), c.next);
            // The way a delete command uses it: the next node selected, the
            // old one deleted.
            next->SetSelected(true);
            // By now the selection has moved on, so this deletion must not disturb it. For Copy,
            // the second of three children, Paste was selected and has to stay so after Copy is
            // gone.
            selected->Delete();
            EXPECT_EQ(tree->Selected(), next);
            EXPECT_EQ(Find(tree, c.selected), nullptr);
            // The tree is freed before the next case, so that trees do not pile up on the form at
            // the same position.
            tree->Free();
        }
    }
}

TEST_F(TreeViewTest, HitTestsTellLabelsButtonsAndEmptySpace) {
    TTreeView* tree = MakeTree(10);
    ShowForm();
    BuildGroups(tree);
    TTreeNode* files = Find(tree, L"Files");
    TTreeNode* open = Find(tree, L"Open");
    TTreeNode* edit = Find(tree, L"Edit");
    TTreeNode* help = Find(tree, L"Help");
    // False opens this group alone. Open must be showing to have a label to hit, while Edit and
    // Help stay closed for the button checks further down.
    files->Expand(false);
    PumpMessages();

    // On the label.
    TPoint label = LabelCentre(open);
    // Compared for equality, not by mask: the point may report the item and its label and nothing
    // else.
    EXPECT_EQ(tree->GetHitTestInfoAt(label.x, label.y), htOnItem | htOnLabel);
    EXPECT_EQ(tree->GetNodeAt(label.x, label.y), open);
    // The expand button lies left of a group's label.
    auto buttonOf = [&](TTreeNode* node) {
        TPoint p = LabelCentre(node);
        for (int x = 0; x < node->DisplayRect(true).left; ++x)
            if (tree->GetHitTestInfoAt(x, p.y) & htOnButton) return TPoint{x, p.y};
        return TPoint{-1, -1};
    };
    TPoint button = buttonOf(edit);
    ASSERT_GE(button.x, 0);
    // The button does not count as part of the item in the hit flags, yet GetNodeAt still answers
    // with the node of that row.
    EXPECT_EQ(tree->GetHitTestInfoAt(button.x, button.y) & htOnItem, 0u);
    EXPECT_EQ(tree->GetNodeAt(button.x, button.y), edit);
    // Below the last node, and outside the client area.
    TRect last = help->DisplayRect(false);
    const struct {
        TPoint at;
        THitTests expected;
    } outside[] = {{{20, last.bottom + 20}, htNowhere}, {{20, -5}, htAbove}, {{-5, label.y}, htToLeft}};
    for (const auto& c : outside) {
        // Masked with the expected flag, since a point outside may carry more flags than the one
        // under test.
        EXPECT_EQ(tree->GetHitTestInfoAt(c.at.x, c.at.y) & c.expected, c.expected) << c.at.x << "," << c.at.y;
        EXPECT_EQ(tree->GetNodeAt(c.at.x, c.at.y), nullptr) << c.at.x << "," << c.at.y;
    }

    // A click on the button expands the group, asking first; a refused
    // expansion leaves the group closed.
    std::vector<std::wstring> events;
    // Refuses Help alone. The three handlers write to one list, so the order of asking and telling
    // is checked along with the events themselves.
    tree->OnExpanding = [&](TObject*, TTreeNode* node, bool& allow) {
        events.push_back(L"expanding " + node->Text());
        allow = node != help;
    };
    tree->OnExpanded = [&](TObject*, TTreeNode* node) { events.push_back(L"expanded " + node->Text()); };
    tree->OnCollapsed = [&](TObject*, TTreeNode* node) { events.push_back(L"collapsed " + node->Text()); };
    ClickControl(tree, button.x, button.y);
    EXPECT_TRUE(edit->Expanded());
    // Looked up again because the row has moved: opening Edit pushed Help down by three rows, and
    // the old point would now hit something else.
    button = buttonOf(help);
    ASSERT_GE(button.x, 0);
    ClickControl(tree, button.x, button.y);
    EXPECT_FALSE(help->Expanded());
    // Help was asked about but never reported as expanded, which is how a refusal has to look.
    EXPECT_EQ(events, (std::vector<std::wstring>{L"expanding Edit", L"expanded Edit", L"expanding Help"}));
    // The same rules for the program's own expansions.
    events.clear();
    // Files and Edit are open already and raise no event, so Help is the one group asked about,
    // and it is refused again.
    tree->FullExpand();
    EXPECT_TRUE(files->Expanded());
    EXPECT_FALSE(help->Expanded());
    EXPECT_EQ(events, (std::vector<std::wstring>{L"expanding Help"}));
    tree->FullCollapse();
    EXPECT_FALSE(files->Expanded());
    EXPECT_FALSE(edit->Expanded());
    // The list was not cleared after FullExpand, so its entry for Help still stands first. Help
    // never opened and therefore reports no collapse.
    EXPECT_EQ(events, (std::vector<std::wstring>{L"expanding Help", L"collapsed Files", L"collapsed Edit"}));
}

TEST_F(TreeViewTest, SelectionByClicksAsksOnChangingAndTellsOnChange) {
    TTreeView* tree = MakeTree(10);
    ShowForm();
    BuildGroups(tree);
    tree->FullExpand();
    TTreeNode* open = Find(tree, L"Open");
    TTreeNode* cut = Find(tree, L"Cut");
    TTreeNode* about = Find(tree, L"About");
    std::vector<std::wstring> changes;
    // Refuses Cut, so that a click can be seen to leave both the selection and the list of changes
    // as they were.
    tree->OnChanging = [&](TObject*, TTreeNode* node, bool& allow) { allow = node != cut; };
    // Double clicks on a group would expand it: the tree is expanded already.
    tree->OnChange = [&](TObject*, TTreeNode* node) { changes.push_back(node ? node->Text() : L"(none)"); };
    // The mouse events of a click reach the tree although the system
    // control keeps the release for itself.
    std::vector<std::wstring> mouse;
    // Records the node found at the reported coordinates. A wrong position would name another
    // node, or "-" where there is none.
    tree->OnMouseDown = [&](TObject*, TMouseButton, TShiftState, int x, int y) {
        mouse.push_back(L"down " + (tree->GetNodeAt(x, y) ? tree->GetNodeAt(x, y)->Text() : L"-"));
    };
    tree->OnMouseUp = [&](TObject*, TMouseButton, TShiftState, int x, int y) {
        mouse.push_back(L"up " + (tree->GetNodeAt(x, y) ? tree->GetNodeAt(x, y)->Text() : L"-"));
    };
    tree->OnClick = [&](TObject*) { mouse.push_back(L"click"); };
    tree->OnDblClick = [&](TObject*) { mouse.push_back(L"double"); };
    TPoint p = LabelCentre(open);
    ClickControl(tree, p.x, p.y);
    EXPECT_EQ(tree->Selected(), open);
    // The order is part of the check: the click is told ahead of the press and release, and each
    // of the three comes once.
    EXPECT_EQ(mouse, (std::vector<std::wstring>{L"click", L"down Open", L"up Open"}));
    mouse.clear();
    PostMessageW(tree->Handle(), WM_LBUTTONDBLCLK, MK_LBUTTON, MAKELPARAM(p.x, p.y));
    PostMessageW(tree->Handle(), WM_LBUTTONUP, 0, MAKELPARAM(p.x, p.y));
    PumpMessages();
    // Counted instead of comparing the whole list, because the press and release of the double
    // click may be recorded as well.
    EXPECT_EQ(std::count(mouse.begin(), mouse.end(), L"double"), 1);
    mouse.clear();
    p = LabelCentre(cut);
    ClickControl(tree, p.x, p.y);
    // The refused click on Cut leaves Open selected and adds no entry: OnChange has been told of
    // Open once and of nothing else.
    EXPECT_EQ(tree->Selected(), open);
    EXPECT_EQ(changes, (std::vector<std::wstring>{L"Open"}));
    // A right click selects only with RightClickSelect.
    auto rightClick = [&](TTreeNode* node) {
        TPoint at = LabelCentre(node);
        TPoint screen = tree->ClientToScreen(at);
        // The pointer goes to the same place as the posted message, so code that reads either one
        // finds the same node.
        SetCursorPos(screen.x, screen.y);
        PostMessageW(tree->Handle(), WM_RBUTTONDOWN, MK_RBUTTON, MAKELPARAM(at.x, at.y));
        PostMessageW(tree->Handle(), WM_RBUTTONUP, 0, MAKELPARAM(at.x, at.y));
        PumpMessages();
    };
    // The first right click has to change nothing and the second, with the option on, has to
    // select. Doing both on the same node shows that the option alone makes the difference.
    rightClick(about);
    EXPECT_EQ(tree->Selected(), open);
    tree->SetRightClickSelect(true);
    rightClick(about);
    EXPECT_EQ(tree->Selected(), about);
    EXPECT_EQ(changes, (std::vector<std::wstring>{L"Open", L"About"}));
    // Keys: the arrows move the selection, and the tree's OnKeyDown hears
    // them and Enter (no default button takes it on this form).
    std::vector<WORD> keys;
    tree->OnKeyDown = [&](TObject*, WORD& key, TShiftState) { keys.push_back(key); };
    tree->SetFocus();
    // About is the only child of Help, so the row above it is its parent, and one step up selects
    // Help.
    PressKey(VK_UP);
    EXPECT_EQ(tree->Selected(), Find(tree, L"Help"));
    PressKey(VK_RETURN);
    EXPECT_EQ(keys, (std::vector<WORD>{VK_UP, VK_RETURN}));
    EXPECT_EQ(changes.back(), L"Help");
}

// A tree whose window runs the system's own drag detection, which follows
// the mouse while the button is down and keeps the release.
class TTrackingTree : public TTreeView {
public:
    using TTreeView::TTreeView;

protected:
    void CreateParams(TCreateParams& params) override {
        TTreeView::CreateParams(params);
        // Cleared after the base class has filled in the style, so the result does not depend on
        // what it chose. Clearing the bit is what turns the control's own drag detection on.
        params.Style &= ~static_cast<DWORD>(TVS_DISABLEDRAGDROP);
    }
};

TEST_F(TreeViewTest, AClickGivesOneReleaseWhoeverTakesIt) {
    TTreeView* plain = MakeTree(10);
    auto* tracking = MakeTree<TTrackingTree>(260);
    ShowForm();
    // The cast gives both list entries one type, without which the braces would have no common
    // element type.
    for (TTreeView* tree : {plain, static_cast<TTreeView*>(tracking)}) {
        SCOPED_TRACE(tree == plain ? "plain" : "tracking");
        BuildGroups(tree);
        tree->FullExpand();
        std::vector<std::wstring> mouse;
        tree->OnMouseDown = [&](TObject*, TMouseButton, TShiftState, int x, int y) {
            mouse.push_back(L"down " + (tree->GetNodeAt(x, y) ? tree->GetNodeAt(x, y)->Text() : L"-"));
        };
        tree->OnMouseUp = [&](TObject*, TMouseButton, TShiftState, int x, int y) {
            mouse.push_back(L"up " + (tree->GetNodeAt(x, y) ? tree->GetNodeAt(x, y)->Text() : L"-"));
        };
        // Posted press and release, and the real mouse.
        for (const wchar_t* text : {L"Save", L"Copy"}) {
            mouse.clear();
            TPoint p = LabelCentre(Find(tree, text));
            TPoint screen = tree->ClientToScreen(p);
            SetCursorPos(screen.x, screen.y);
            // Setting the pointer can itself bring mouse moves. They are handled here, before the
            // press is made.
            PumpMessages();
            if (std::wstring(text) == L"Save") {
                ClickControl(tree, p.x, p.y);
            } else {
                mouse_event(MOUSEEVENTF_LEFTDOWN, 0, 0, 0, 0);
                mouse_event(MOUSEEVENTF_LEFTUP, 0, 0, 0, 0);
                // Input from mouse_event comes through the system's queue, some time after the
                // call, so the test waits for both entries. The pump after it gives a surplus
                // release the chance to arrive, which the exact comparison below would then catch.
                PumpUntil([&] { return mouse.size() >= 2; });
                PumpMessages();
            }
            EXPECT_EQ(tree->Selected(), Find(tree, text));
            EXPECT_EQ(mouse, (std::vector<std::wstring>{L"down " + std::wstring(text), L"up " + std::wstring(text)}));
        }
    }
}

TEST_F(TreeViewTest, CaptionsAreEditedInPlaceWhereOnEditingAllows) {
    TTreeView* tree = MakeTree(10);
    ShowForm();
    BuildGroups(tree);
    tree->FullExpand();
    tree->SetFocus();
    std::vector<std::wstring> typed;
    // Groups can be renamed, links not; a new name is put in brackets.
    tree->OnEditing = [&](TObject*, TTreeNode* node, bool& allow) { allow = IsGroup(node); };
    // The text is passed by reference, and what the handler leaves in it becomes the caption:
    // typed "Tools" is recorded as such, then stored as "[Tools]" in the node and in the window.
    tree->OnEdited = [&](TObject*, TTreeNode*, std::wstring& s) {
        typed.push_back(s);
        s = L"[" + s + L"]";
    };
    TTreeNode* open = Find(tree, L"Open");
    // A refusal shows in the return value, and no editor may be left open behind it.
    EXPECT_FALSE(open->EditText());
    EXPECT_FALSE(tree->IsEditing());
    EXPECT_EQ(open->Text(), L"Open");

    TTreeNode* files = Find(tree, L"Files");
    ASSERT_TRUE(files->EditText());
    EXPECT_TRUE(tree->IsEditing());
    // The control makes an edit window of its own for the caption. Its handle is needed because
    // the typing goes to that window, not to the tree.
    auto editor = reinterpret_cast<HWND>(SendMessageW(tree->Handle(), TVM_GETEDITCONTROL, 0, 0));
    ASSERT_NE(editor, nullptr);
    SetFocus(editor);
    TypeText(L"Tools", editor);
    PressKey(VK_RETURN);
    EXPECT_FALSE(tree->IsEditing());
    EXPECT_EQ(typed, (std::vector<std::wstring>{L"Tools"}));
    EXPECT_EQ(files->Text(), L"[Tools]");
    EXPECT_EQ(WindowText(tree, files), L"[Tools]");

    // Escape leaves the text as it was.
    TTreeNode* edit = Find(tree, L"Edit");
    ASSERT_TRUE(edit->EditText());
    // Fetched anew, since the editor of the previous caption ended with that edit and its handle
    // must not be used again.
    editor = reinterpret_cast<HWND>(SendMessageW(tree->Handle(), TVM_GETEDITCONTROL, 0, 0));
    SetFocus(editor);
    TypeText(L"Nope", editor);
    PressKey(VK_ESCAPE);
    EXPECT_FALSE(tree->IsEditing());
    EXPECT_EQ(edit->Text(), L"Edit");
    EXPECT_EQ(WindowText(tree, edit), L"Edit");
    // Still one entry, the "Tools" from before: a cancelled edit does not reach OnEdited.
    EXPECT_EQ(typed.size(), 1u);
    // A read-only tree edits nothing.
    tree->SetReadOnly(true);
    EXPECT_FALSE(Find(tree, L"Help")->EditText());
    EXPECT_FALSE(tree->IsEditing());
}

TEST_F(TreeViewTest, ANodeDraggedToAnotherTreeDropsOnGroupsOnly) {
    TTreeView* source = MakeTree(10);
    TTreeView* target = MakeTree(260);
    // Automatic mode lets the press and the movement start the drag without any call from the
    // test. The target keeps its own mode, as it only receives.
    source->SetDragMode(dmAutomatic);
    ShowForm();
    BuildGroups(source);
    BuildGroups(target);
    source->FullExpand();
    target->FullExpand();
    PumpMessages();
    int overs = 0;
    // Asked again as the mouse moves, so the answer follows the node under the pointer. Both
    // conditions must hold: the drag comes from the source tree, and the point is over a group.
    // Empty space gives a null node and is refused.
    target->OnDragOver = [&](TObject*, TObject* from, int x, int y, TDragState, bool& accept) {
        ++overs;
        accept = from == source && IsGroup(target->GetNodeAt(x, y));
    };
    std::vector<std::pair<TTreeNode*, TTreeNode*>> drops;  // dragged node, node dropped on
    target->OnDragDrop = [&](TObject*, TObject*, int x, int y) {
        // The dragged node is not passed to the handler; it is read from the source's selection.
        // That works because the press selects the node before the drag begins.
        drops.emplace_back(source->Selected(), target->GetNodeAt(x, y));
    };
    std::vector<TObject*> ends;
    // Receives the control that accepted the drop, or null when the drag ended without one.
    source->OnEndDrag = [&](TObject*, TObject* to, int, int) { ends.push_back(to); };

    // A link onto a group: the press selects it, moving drags it.
    TTreeNode* cut = Find(source, L"Cut");
    TPoint from = LabelCentre(cut);
    Press(source, from);
    EXPECT_EQ(source->Selected(), cut);
    // Twelve pixels sideways is enough movement to turn the press into a drag, while the pointer
    // is still over the source. Only after that does the pointer go to the other tree.
    MoveTo(source, TPoint{from.x + 12, from.y});
    EXPECT_TRUE(source->Dragging());
    TTreeNode* help = Find(target, L"Help");
    MoveTo(target, LabelCentre(help));
    EXPECT_GT(overs, 0);
    Release();
    EXPECT_FALSE(source->Dragging());
    ASSERT_EQ(drops.size(), 1u);
    EXPECT_EQ(drops[0].first, cut);
    EXPECT_EQ(drops[0].second, help);
    ASSERT_EQ(ends.size(), 1u);
    EXPECT_EQ(ends[0], target);

    // Onto a link: refused, nothing dropped.
    TTreeNode* save = Find(source, L"Save");
    from = LabelCentre(save);
    Press(source, from);
    EXPECT_EQ(source->Selected(), save);
    MoveTo(source, TPoint{from.x + 12, from.y});
    // Copy is a link, so OnDragOver refuses it. The release then ends the drag with a null target
    // and leaves the list of drops at one.
    MoveTo(target, LabelCentre(Find(target, L"Copy")));
    Release();
    EXPECT_EQ(drops.size(), 1u);
    ASSERT_EQ(ends.size(), 2u);
    EXPECT_EQ(ends[1], nullptr);

    // A press that does not move is a plain selection.
    TTreeNode* about = Find(source, L"About");
    Press(source, LabelCentre(about));
    Release();
    EXPECT_EQ(source->Selected(), about);
    EXPECT_FALSE(source->Dragging());
    // Neither the refused drag nor the plain press has added a drop to the first one.
    EXPECT_EQ(drops.size(), 1u);
}

TEST_F(TreeViewTest, ImagesAreAskedForTheNodesShown) {
    TTreeView* tree = MakeTree(10);
    std::set<TTreeNode*> asked;
    // Answers from the node's data alone and never gives kindItem. That picture is kept for the
    // selected node, so it cannot be confused with a node's own kind.
    auto kindOf = [&](TTreeNode* node) { return IsGroup(node) ? kindGroup : kindLink; };
    tree->OnGetImageIndex = [&](TObject*, TTreeNode* node) {
        asked.insert(node);
        node->SetImageIndex(kindOf(node));
    };
    // A selected node shows the item picture instead.
    tree->OnGetSelectedIndex = [&](TObject*, TTreeNode* node) { node->SetSelectedIndex(kindItem); };
    ShowForm();
    // Nodes without images of their own: the handler gives them.
    TTreeNodes* items = tree->Items();
    // No image index is set here, unlike in BuildGroups, so any picture that shows must have come
    // from the handlers.
    items->BeginUpdate();
    for (TestGroup& group : groups) {
        TTreeNode* node = items->AddObject(nullptr, group.caption, &group);
        for (TestLink& link : links)
            if (link.group == &group) items->AddChildObject(node, link.caption, &link);
    }
    items->EndUpdate();
    // Opening Files alone leaves five rows showing: the three groups, Open and Save. The links of
    // Edit and Help exist but are hidden, so the handler must not be asked about them.
    Find(tree, L"Files")->Expand(false);
    tree->SetSelected(Find(tree, L"Save"));
    tree->Repaint();
    PumpMessages();
    const std::set<std::wstring> shown = {L"Files", L"Open", L"Save", L"Edit", L"Help"};
    // Both counts are 0 or 1, since these are sets. A shown node that was never asked for fails
    // here, and so does a hidden one that was.
    for (TTreeNode* node = items->GetFirstNode(); node; node = node->GetNext())
        EXPECT_EQ(asked.count(node), shown.count(node->Text())) << UTF8Encode(node->Text());
    // Each shown node has its kind's picture left of its text.
    TWindowCapture capture = CaptureControl(tree);
    for (const std::wstring& text : shown) {
        TTreeNode* node = Find(tree, text);
        TRect r = node->DisplayRect(true);
        // Save is selected and is expected in lime although it is a link. Files is red as a group,
        // and Open is blue as an ordinary link.
        NodeKind kind = node->Selected() ? kindItem : kindOf(node);
        // The 16 pixel wide image stands just left of the text, so 10 pixels back from the label's
        // edge falls inside it. With a label starting at 60, the pixel read is at 50.
        EXPECT_EQ(capture.Pixel(r.left - 10, (r.top + r.bottom) / 2), kKindColors[kind]) << UTF8Encode(text);
    }
}

TEST_F(TreeViewTest, ADescendantSeesDeletionsAndCaptionChangesOfItsWindow) {
    auto* tree = MakeTree<TWatchedTree>(10);
    ShowForm();
    // MakeTree has assigned the images, and the window must have been told of them through a
    // message that passes Dispatch.
    EXPECT_GT(tree->imageListsSet, 0);
    BuildGroups(tree);
    tree->FullExpand();
    TTreeNode* edit = Find(tree, L"Edit");
    TTreeNode* open = Find(tree, L"Open");
    tree->SetSelected(edit);
    // Drops whatever building and expanding the tree recorded, so that the one entry expected
    // below is the change made next.
    tree->textsSet.clear();
    open->SetText(L"Open File");
    ASSERT_EQ(tree->textsSet.size(), 1u);
    EXPECT_EQ(tree->textsSet[0].first, open);
    EXPECT_EQ(tree->textsSet[0].second, L"Open File");
    // The selected group goes with its links: each is told while it still
    // is what it was.
    edit->Delete();
    // Edit and its three links give four notices. The texts are compared as a set because the
    // order among the links does not matter; what matters is that the group comes last and still
    // counts as selected at that time.
    ASSERT_EQ(tree->deletions.size(), 4u);
    std::set<std::wstring> texts;
    for (const auto& d : tree->deletions) texts.insert(d.text);
    EXPECT_EQ(texts, (std::set<std::wstring>{L"Edit", L"Cut", L"Copy", L"Paste"}));
    EXPECT_EQ(tree->deletions.back().node, edit);
    EXPECT_TRUE(tree->deletions.back().selected);
    // A new window deletes no node.
    tree->deletions.clear();
    // The old window goes and its items with it, but that must not reach a descendant as
    // deletions. The new window holds the five nodes left of nine after Edit and its links went.
    tree->RecreateWnd();
    EXPECT_TRUE(tree->deletions.empty());
    EXPECT_EQ(WindowCount(tree), 5);
    // Freed, the tree lets its nodes go while its window is still there.
    std::vector<std::wstring> freed;
    // Set just before the tree is freed, and pointing outside it, so the texts can still be read
    // when the tree no longer exists.
    tree->deletedTexts = &freed;
    tree->Free();
    // Sorted because the order in which the nodes are let go is not part of the check.
    std::sort(freed.begin(), freed.end());
    EXPECT_EQ(freed, (std::vector<std::wstring>{L"About", L"Files", L"Help", L"Open File", L"Save"}));
}

TEST_F(TreeViewTest, NodesAreScrolledIntoViewAndAutoExpandedOnSelection) {
    TTreeView* tree = MakeTree(10);
    // Low enough that thirty groups do not fit, so reaching the last one takes scrolling.
    tree->SetHeight(120);
    ShowForm();
    tree->Items()->BeginUpdate();
    // Each round adds a group and one link under it, so group i has the absolute index 2i and its
    // link 2i + 1. Index 59 is therefore the link of Group 29, the last node of sixty.
    for (int i = 0; i < 30; ++i) tree->Items()->AddChild(tree->Items()->Add(nullptr, Format(L"Group %d", {i})), L"Link");
    tree->Items()->EndUpdate();
    TTreeNode* first = tree->Items()->GetFirstNode();
    TTreeNode* deep = tree->Items()->Item(59);
    ASSERT_EQ(deep->Parent()->Text(), L"Group 29");
    EXPECT_EQ(tree->TopItem(), first);
    // A node inside a closed group has no place on the screen, and its rectangle comes back empty.
    EXPECT_EQ(deep->DisplayRect(false).bottom, 0);
    // Two things have to happen for this node: its closed parent opens, and the list scrolls until
    // the row lies within the client area.
    deep->MakeVisible();
    EXPECT_TRUE(deep->Parent()->Expanded());
    EXPECT_NE(tree->TopItem(), first);
    TRect r = deep->DisplayRect(false);
    EXPECT_GT(r.bottom, r.top);
    EXPECT_LE(r.bottom, tree->ClientHeight());
    // With AutoExpand a clicked group opens and the one left closes.
    tree->FullCollapse();
    tree->SetAutoExpand(true);
    // Scrolls back to the top, as the tree was left near its end and the click below needs the
    // first node in view.
    first->MakeVisible();
    TTreeNode* second = first->GetNextSibling();
    tree->SetSelected(second);
    TPoint p = LabelCentre(first);
    ClickControl(tree, p.x, p.y);
    EXPECT_EQ(tree->Selected(), first);
    EXPECT_TRUE(first->Expanded());
    // Taken again after the click, because opening the first group has pushed the second one down
    // by a row.
    p = LabelCentre(second);
    ClickControl(tree, p.x, p.y);
    EXPECT_EQ(tree->Selected(), second);
    EXPECT_TRUE(second->Expanded());
    EXPECT_FALSE(first->Expanded());
}

TEST_F(TreeViewTest, NodesKeepTheirDataAndStateThroughANewWindow) {
    TTreeView* tree = MakeTree(10);
    ShowForm();
    BuildGroups(tree);
    // Expansion, state image, focus mark, indent and selection are each given to a different node
    // or to the tree, so that a loss of any one shows by itself in the checks after the window is
    // replaced.
    Find(tree, L"Edit")->Expand(false);
    Find(tree, L"About")->SetStateIndex(1);
    Find(tree, L"Save")->SetFocused(true);
    // Read before the change, to show that the 25 found later was set by the tree and is not what
    // a fresh window starts with.
    EXPECT_EQ(SendMessageW(tree->Handle(), TVM_GETINDENT, 0, 0), 19);
    tree->SetIndent(25);
    tree->SetSelected(Find(tree, L"Help"));
    HWND before = tree->Handle();
    // Taken down in walking order before the change and compared by position afterwards, so a node
    // that moved or lost its data is noticed.
    std::vector<void*> data;
    for (TTreeNode* node = tree->Items()->GetFirstNode(); node; node = node->GetNext()) data.push_back(node->Data());
    // A style change makes the window again.
    tree->SetShowLines(false);
    EXPECT_NE(tree->Handle(), before);
    EXPECT_EQ(WindowCount(tree), 9);
    std::size_t i = 0;
    for (TTreeNode* node = tree->Items()->GetFirstNode(); node; node = node->GetNext(), ++i) {
        ASSERT_LT(i, data.size());
        EXPECT_EQ(node->Data(), data[i]);
        EXPECT_EQ(WindowText(tree, node), node->Text());
    }
    EXPECT_TRUE(Find(tree, L"Edit")->Expanded());
    // Files and Open were given no such state. Checking them too catches a rebuild that would
    // simply expand or mark everything.
    EXPECT_FALSE(Find(tree, L"Files")->Expanded());
    EXPECT_EQ(tree->Selected(), Find(tree, L"Help"));
    EXPECT_TRUE(Find(tree, L"Save")->Focused());
    EXPECT_FALSE(Find(tree, L"Open")->Focused());
    EXPECT_EQ(SendMessageW(tree->Handle(), TVM_GETINDENT, 0, 0), 25);
    // Asked of the new window itself, since the node could remember its state without having
    // passed it on. The state image's index sits in bits 12 to 15 of the item state, so index 1
    // reads as 0x1000.
    UINT state = static_cast<UINT>(SendMessageW(tree->Handle(), TVM_GETITEMSTATE,
                                                reinterpret_cast<WPARAM>(Find(tree, L"About")->ItemId()),
                                                TVIS_STATEIMAGEMASK));
    EXPECT_EQ(state & TVIS_STATEIMAGEMASK, INDEXTOSTATEIMAGEMASK(1));
    // And the window goes with its form, the nodes with it.
    tree->Free();
    PumpMessages();
}

TEST_F(TreeViewTest, SortedTreesKeepTheirSiblingsInOrder) {
    struct Case {
        const char* name;
        bool windowed;
        bool reversed;  // by OnCompare
    };
    // The first case sorts without a window and the other two with one, the last with its own
    // comparison. All three have to keep the same rules.
    for (Case c : {Case{"no window", false, false}, Case{"window", true, false}, Case{"OnCompare", true, true}}) {
        SCOPED_TRACE(c.name);
        auto* tree = new TTreeView(form);
        if (c.windowed) {
            tree->SetParent(form);
            ShowForm();
        }
        if (c.reversed)
            tree->OnCompare = [](TObject*, TTreeNode* a, TTreeNode* b, int, int& compare) {
                // The negated result turns the order round. Alpha against beta compares as less,
                // which becomes greater here, so gamma comes first and Alpha last.
                compare = -AnsiCompareText(a->Text(), b->Text());
            };
        // Set while the tree is still empty, so the nodes added below have to find their places as
        // they arrive. They are added out of order on purpose.
        tree->SetSortType(stText);
        TTreeNode* b = tree->Items()->Add(nullptr, L"beta");
        tree->Items()->Add(nullptr, L"Alpha");
        tree->Items()->Add(nullptr, L"gamma");
        for (const wchar_t* text : {L"two", L"one", L"three"}) tree->Items()->AddChild(b, text);
        std::vector<std::wstring> roots, children;
        for (TTreeNode* n = tree->Items()->GetFirstNode(); n; n = n->GetNextSibling()) roots.push_back(n->Text());
        for (int i = 0; i < b->Count(); ++i) children.push_back(b->Item(i)->Text());
        // The comparison ignores case, so Alpha stands before beta as it would in lower case.
        std::vector<std::wstring> expectRoots{L"Alpha", L"beta", L"gamma"}, expectChildren{L"one", L"three", L"two"};
        if (c.reversed) {
            std::reverse(expectRoots.begin(), expectRoots.end());
            std::reverse(expectChildren.begin(), expectChildren.end());
        }
        EXPECT_EQ(roots, expectRoots);
        EXPECT_EQ(children, expectChildren);
        // A new text moves its node.
        b->Item(0)->SetText(c.reversed ? L"a" : L"zz");
        EXPECT_EQ(b->Item(2)->Text(), c.reversed ? L"a" : L"zz");
        // Gives the first case its window only now, so the order kept without one has to carry
        // over into it. The other two have this parent already.
        tree->SetParent(form);
        EXPECT_EQ(WindowChildren(tree, TVI_ROOT), expectRoots);
        std::vector<std::wstring> now;
        for (int i = 0; i < b->Count(); ++i) now.push_back(b->Item(i)->Text());
        // Compared with the nodes' own order after the renaming, so the window must have followed
        // the move as well.
        EXPECT_EQ(WindowChildren(tree, b->ItemId()), now);
        tree->Free();
    }
}

TEST_F(TreeViewTest, MakingAndFreeingTreesLeavesNoWindowOrHandle) {
    form->Show();
    // One full life of a tree with images, state images, nodes, a selection and a painted window.
    // The tree is freed before the list it uses, and both before the round ends, although the form
    // owns them.
    auto makeAndFree = [&] {
        auto* list = new TImageList(form);
        TBitmap bitmap;
        bitmap.SetSize(16, 16);
        list->Add(&bitmap, nullptr);
        auto* tree = new TTreeView(form);
        tree->SetParent(form);
        tree->SetImages(list);
        tree->SetStateImages(list);
        BuildGroups(tree);
        tree->FullExpand();
        // Index 4 is Cut, a link inside a group, which the expansion before has brought into view.
        tree->SetSelected(tree->Items()->Item(4));
        tree->Repaint();
        PumpMessages();
        tree->Free();
        list->Free();
    };
    // A first round before counting lets anything that is made once and then kept exist already,
    // so it is part of the baseline and does not look like a leak.
    makeAndFree();
    PumpMessages();
    int windows = ThreadWindowCount();
    std::vector<int> handles;
    for (int k = 0; k < static_cast<int>(THandleKind::Count); ++k) handles.push_back(LiveHandleCount(THandleKind(k)));
    // A hundred rounds make even one window or handle left behind per round stand out as a hundred
    // over the baseline.
    for (int i = 0; i < 100; ++i) makeAndFree();
    PumpMessages();
    EXPECT_EQ(ThreadWindowCount(), windows);
    // Compared kind by kind, so a surplus of one kind cannot be hidden by a shortfall of another,
    // and the message names the kind.
    for (int k = 0; k < static_cast<int>(THandleKind::Count); ++k)
        EXPECT_EQ(LiveHandleCount(THandleKind(k)), handles[static_cast<std::size_t>(k)])
            << UTF8Encode(HandleKindName(THandleKind(k)));
}

}  // namespace
