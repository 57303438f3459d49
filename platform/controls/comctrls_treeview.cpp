// The tree view: nodes kept by the control and shown by the system tree-view
// control while it has a window.
#include "platform/controls/comctrls.h"

#include "platform/graphics/imglist.h"
#include "platform/rtl/filer.h"
#include "platform/rtl/streams.h"
#include "platform/rtl/scopeguard.h"
#include "platform/rtl/sysutils.h"

#include <commctrl.h>

#include <algorithm>
#include <cstring>
#include <vector>

namespace {
// The item state bit of the node that carries the focus rectangle (the
// headers leave it unnamed).
constexpr UINT kItemFocused = 0x0001;
}  // namespace

// ---------------------------------------------------------------------------
// TTreeNode
// ---------------------------------------------------------------------------

TTreeNode::TTreeNode(TTreeNodes* owner) : owner_(owner) {}

// Frees the whole branch, but touches neither the parent's list nor the window; Delete and Clear
// see to those before they free a node. The list is moved out first, so no child is reachable
// through children_ while it is being freed.
TTreeNode::~TTreeNode() {
    std::vector<TTreeNode*> children = std::move(children_);
    children_.clear();
    for (TTreeNode* child : children) child->Free();
    // The view holds a plain pointer, which must not outlast the node.
    if (owner_->owner_->selected_ == this) owner_->owner_->selected_ = nullptr;
}

TCustomTreeView* TTreeNode::TreeView() const { return owner_->owner_; }

// A root has no parent, so its siblings are the owner's roots_. Index, the sibling walks and
// Delete rely on this to treat roots and children alike.
std::vector<TTreeNode*>& TTreeNode::Siblings() const { return parent_ ? parent_->children_ : owner_->roots_; }

// A linear search of the sibling list, repeated by each step to a sibling. The result is -1 when
// the node is not in the list.
int TTreeNode::Index() const {
    const auto& list = Siblings();
    auto it = std::find(list.begin(), list.end(), this);
    return it == list.end() ? -1 : static_cast<int>(it - list.begin());
}

int TTreeNode::Level() const {
    int level = 0;
    for (TTreeNode* p = parent_; p; p = p->parent_) ++level;
    return level;
}

// The place in walk order, collapsed branches included: with roots A and B and a child A1 under A,
// the indexes are A 0, A1 1, B 2.
int TTreeNode::AbsoluteIndex() const {
    int index = 0;
    for (TTreeNode* node = owner_->GetFirstNode(); node; node = node->GetNext(), ++index)
        if (node == this) return index;
    return -1;
}

TTreeNode* TTreeNode::Item(int index) const {
    return index >= 0 && index < Count() ? children_[static_cast<std::size_t>(index)] : nullptr;
}

TTreeNode* TTreeNode::GetNextSibling() const {
    const auto& list = Siblings();
    int index = Index();
    return index >= 0 && index + 1 < static_cast<int>(list.size()) ? list[static_cast<std::size_t>(index) + 1]
                                                                  : nullptr;
}

TTreeNode* TTreeNode::GetPrevSibling() const {
    int index = Index();
    return index > 0 ? Siblings()[static_cast<std::size_t>(index) - 1] : nullptr;
}

// Walks depth first: the first child, or else the next sibling of the node or of its nearest
// ancestor that has one. With A holding A1 and A2, followed by B, the step from A2 climbs to A and
// returns B. Null marks the end.
TTreeNode* TTreeNode::GetNext() const {
    if (!children_.empty()) return children_.front();
    for (const TTreeNode* node = this; node; node = node->parent_)
        if (TTreeNode* next = node->GetNextSibling()) return next;
    return nullptr;
}

// True for an ancestor at any distance, false for the node itself.
bool TTreeNode::HasAsParent(const TTreeNode* node) const {
    for (TTreeNode* p = parent_; p; p = p->parent_)
        if (p == node) return true;
    return false;
}

// Sends the fields named in mask to the window. Without an item there is nothing to do, because
// InsertWindowItem reads the same fields once the item is made. Text and state are filled in each
// time; the mask decides which of them count.
void TTreeNode::UpdateWindowItem(UINT mask) {
    TCustomTreeView* view = TreeView();
    if (!itemId_ || !view->HandleAllocated()) return;
    TVITEMW item{};
    item.mask = mask | TVIF_HANDLE;
    item.hItem = itemId_;
    std::wstring text = text_;
    item.pszText = text.data();
    item.stateMask = TVIS_STATEIMAGEMASK;
    // The state image number sits in bits 12 to 15 of the state and 0 means no image, so index 2
    // is sent as 0x2000 and a negative index as 0.
    item.state = INDEXTOSTATEIMAGEMASK(std::max(stateIndex_, 0));
    SendMessageW(view->Handle(), TVM_SETITEMW, 0, reinterpret_cast<LPARAM>(&item));
}

void TTreeNode::SetText(const std::wstring& value) {
    if (text_ == value) return;
    text_ = value;
    UpdateWindowItem(TVIF_TEXT);
    TCustomTreeView* view = TreeView();
    // The new text may belong elsewhere among the siblings. An Index() taken before this call can
    // be out of date after it.
    if (view->SortType() == stText || view->SortType() == stBoth) view->SortIfNeeded(parent_);
}

void TTreeNode::SetData(void* value) {
    if (data_ == value) return;
    data_ = value;
    TCustomTreeView* view = TreeView();
    // The built-in comparison looks at the text alone; the data affects the order through an
    // OnCompare handler.
    if (view->SortType() == stData || view->SortType() == stBoth) view->SortIfNeeded(parent_);
}

void TTreeNode::SetImageIndex(int value) {
    if (imageIndex_ == value) return;
    imageIndex_ = value;
    // The window asks for the images when it draws the node.
    TRect r = DisplayRect(false);
    // The rectangle is empty when there is no window or the item is not showing, so Handle() is
    // used here just when there is something to repaint.
    if (r.right > r.left) InvalidateRect(TreeView()->Handle(), &r, TRUE);
}

void TTreeNode::SetSelectedIndex(int value) {
    if (selectedIndex_ == value) return;
    selectedIndex_ = value;
    TRect r = DisplayRect(false);
    if (r.right > r.left) InvalidateRect(TreeView()->Handle(), &r, TRUE);
}

void TTreeNode::SetStateIndex(int value) {
    if (stateIndex_ == value) return;
    stateIndex_ = value;
    UpdateWindowItem(TVIF_STATE);
}

void TTreeNode::Assign(TPersistent* source) {
    auto* node = dynamic_cast<TTreeNode*>(source);
    if (!node) {
        TPersistent::Assign(source);
        return;
    }
    // Copying an ancestor would add nodes inside the very branch being walked, so such a source is
    // refused, as is the node itself.
    if (node == this || HasAsParent(node)) return;
    SetText(node->text_);
    SetData(node->data_);
    SetImageIndex(node->imageIndex_);
    SetSelectedIndex(node->selectedIndex_);
    SetStateIndex(node->stateIndex_);
    DeleteChildren();
    // Each child starts with empty text and is filled by its own Assign, which copies the branch
    // below it in turn.
    for (TTreeNode* child : node->children_) owner_->AddChild(this, L"")->Assign(child);
}

bool TTreeNode::Expanded() const {
    TCustomTreeView* view = TreeView();
    // While the item exists the window holds the true state. The field serves when there is no
    // window, and DestroyWnd brings it up to date.
    if (itemId_ && view->HandleAllocated()) return (view->ItemState(this, TVIS_EXPANDED) & TVIS_EXPANDED) != 0;
    return expanded_;
}

void TTreeNode::SetExpanded(bool value) {
    if (value)
        Expand(false);
    else
        Collapse(false);
}

void TTreeNode::Expand(bool recurse) {
    TreeView()->ExpandNode(this, true);
    // The loop runs over a copy because event handlers may add or reorder children meanwhile. The
    // copy is taken after this node has expanded, so children added by its OnExpanding handler are
    // included.
    if (recurse)
        for (TTreeNode* child : std::vector<TTreeNode*>(children_)) child->Expand(true);
}

void TTreeNode::Collapse(bool recurse) {
    // The deepest nodes collapse first and this node last, the reverse of Expand.
    if (recurse)
        for (TTreeNode* child : std::vector<TTreeNode*>(children_)) child->Collapse(true);
    TreeView()->ExpandNode(this, false);
}

bool TTreeNode::Selected() const { return TreeView()->Selected() == this; }

void TTreeNode::SetSelected(bool value) {
    TCustomTreeView* view = TreeView();
    // Passing false to a node that is not selected leaves the selection of another node alone.
    if (value)
        view->SetSelected(this);
    else if (Selected())
        view->SetSelected(nullptr);
}

bool TTreeNode::Focused() const {
    TCustomTreeView* view = TreeView();
    if (itemId_ && view->HandleAllocated()) return (view->ItemState(this, kItemFocused) & kItemFocused) != 0;
    return focused_;
}

void TTreeNode::SetFocused(bool value) {
    // The field is set with or without a window, since InsertWindowItem uses it to give a new item
    // its focus state.
    focused_ = value;
    TCustomTreeView* view = TreeView();
    if (!itemId_ || !view->HandleAllocated()) return;
    TVITEMW item{};
    item.mask = TVIF_HANDLE | TVIF_STATE;
    item.hItem = itemId_;
    item.stateMask = kItemFocused;
    item.state = value ? kItemFocused : 0;
    SendMessageW(view->Handle(), TVM_SETITEMW, 0, reinterpret_cast<LPARAM>(&item));
}

void TTreeNode::MakeVisible() {
    TCustomTreeView* view = TreeView();
    // Without a window the ancestors are just marked, with no events run; InsertWindowItem expands
    // them when the window is filled.
    if (!view->HandleAllocated()) {
        for (TTreeNode* p = parent_; p; p = p->parent_) p->expanded_ = true;
        return;
    }
    if (itemId_) SendMessageW(view->Handle(), TVM_ENSUREVISIBLE, 0, reinterpret_cast<LPARAM>(itemId_));
}

TRect TTreeNode::DisplayRect(bool textOnly) const {
    TCustomTreeView* view = TreeView();
    RECT r{};
    if (!itemId_ || !view->HandleAllocated()) return TRect{};
    // The item goes in where the rectangle comes back.
    HTREEITEM item = itemId_;
    // The handle is copied bytewise into the start of the RECT, whose 16 bytes hold even a 64-bit
    // handle.
    std::memcpy(&r, &item, sizeof(item));
    // The message fails for an item that is not showing, such as one below a collapsed parent, and
    // the result is then an empty rectangle.
    if (!SendMessageW(view->Handle(), TVM_GETITEMRECT, textOnly ? TRUE : FALSE, reinterpret_cast<LPARAM>(&r)))
        return TRect{};
    return TRect{r.left, r.top, r.right, r.bottom};
}

bool TTreeNode::EditText() {
    TCustomTreeView* view = TreeView();
    // The handle is fetched before itemId_ is tested: if that call has to create the window,
    // CreateWnd fills in itemId_.
    HWND window = view->Handle();
    if (!itemId_) return false;
    // The window asks through TVN_BEGINLABELEDIT first, so a read-only view or a refusing
    // OnEditing handler makes this false.
    return SendMessageW(window, TVM_EDITLABELW, 0, reinterpret_cast<LPARAM>(itemId_)) != 0;
}

void TTreeNode::EndEdit(bool cancel) {
    TCustomTreeView* view = TreeView();
    // On cancel the closing notification carries no text, and HandleNotify then leaves the node as
    // it was.
    if (view->HandleAllocated()) SendMessageW(view->Handle(), TVM_ENDEDITLABELNOW, cancel ? TRUE : FALSE, 0);
}

void TTreeNode::Delete() { owner_->Delete(this); }

// Delete takes the node out of children_, which is what ends the loop. Working from the back
// avoids shifting the remaining entries.
void TTreeNode::DeleteChildren() {
    while (!children_.empty()) owner_->Delete(children_.back());
}

// ---------------------------------------------------------------------------
// TTreeNodes
// ---------------------------------------------------------------------------

TTreeNodes::~TTreeNodes() {
    std::vector<TTreeNode*> roots = std::move(roots_);
    roots_.clear();
    for (TTreeNode* node : roots) node->Free();
}

// Counts by walking the whole tree, at a cost that grows with its size.
int TTreeNodes::Count() const {
    int count = 0;
    for (TTreeNode* node = GetFirstNode(); node; node = node->GetNext()) ++count;
    return count;
}

// Walks from the first node on each call, so a loop over indexes repeats the walk again and again;
// GetNext() is the cheaper way to visit all nodes. An index past the end gives null.
TTreeNode* TTreeNodes::Item(int index) const {
    if (index < 0) return nullptr;
    TTreeNode* node = GetFirstNode();
    for (; node && index > 0; --index) node = node->GetNext();
    return node;
}

TTreeNode* TTreeNodes::GetFirstNode() const { return roots_.empty() ? nullptr : roots_.front(); }

// The other Add and Insert methods here lead to this one. The index must lie between 0 and the
// number of siblings. The node joins the list first, then the window, then the sort, so in a
// sorted view it can end up at another place than the index given.
TTreeNode* TTreeNodes::InsertNode(TTreeNode* parent, int index, const std::wstring& text, void* data) {
    auto* node = new TTreeNode(this);
    node->parent_ = parent;
    node->text_ = text;
    node->data_ = data;
    auto& list = parent ? parent->children_ : roots_;
    list.insert(list.begin() + index, node);
    // Below a parent that has no item yet the node just waits in the list: InsertWindowItem adds
    // the children when it adds the parent.
    if (owner_->HandleAllocated() && (!parent || parent->itemId_)) {
        // The window wants the item to insert after: index 0 becomes TVI_FIRST, and index 2 the
        // item of the sibling at index 1.
        HTREEITEM after = index == 0 ? TVI_FIRST : list[static_cast<std::size_t>(index) - 1]->itemId_;
        owner_->InsertWindowItem(node, after);
    }
    owner_->SortIfNeeded(parent);
    return node;
}

// The sibling only names the level: the node goes to the end of that level, or to the end of the
// roots when sibling is null.
TTreeNode* TTreeNodes::AddObject(TTreeNode* sibling, const std::wstring& text, void* data) {
    TTreeNode* parent = sibling ? sibling->parent_ : nullptr;
    return InsertNode(parent, static_cast<int>((parent ? parent->children_ : roots_).size()), text, data);
}

TTreeNode* TTreeNodes::AddObjectFirst(TTreeNode* sibling, const std::wstring& text, void* data) {
    return InsertNode(sibling ? sibling->parent_ : nullptr, 0, text, data);
}

TTreeNode* TTreeNodes::AddChildObject(TTreeNode* parent, const std::wstring& text, void* data) {
    return InsertNode(parent, static_cast<int>((parent ? parent->children_ : roots_).size()), text, data);
}

TTreeNode* TTreeNodes::AddChildObjectFirst(TTreeNode* parent, const std::wstring& text, void* data) {
    return InsertNode(parent, 0, text, data);
}

TTreeNode* TTreeNodes::InsertObject(TTreeNode* sibling, const std::wstring& text, void* data) {
    // With no sibling to stand before, the node goes to the end of the roots.
    if (!sibling) return AddObject(nullptr, text, data);
    return InsertNode(sibling->parent_, sibling->Index(), text, data);
}

void TTreeNodes::Delete(TTreeNode* node) {
    // Null and nodes of another collection are ignored.
    if (!node || node->owner_ != this) return;
    if (node->itemId_ && owner_->HandleAllocated()) {
        // The window tells of the deletion (TVN_DELETEITEM) while the node
        // and its children still exist.
        owner_->deleting_ = true;
        const TScopeGuard done([&] { owner_->deleting_ = false; });
        SendMessageW(owner_->Handle(), TVM_DELETEITEM, 0, reinterpret_cast<LPARAM>(node->itemId_));
        // Runs after the message, so that notifications sent during the deletion can still be
        // matched to nodes. From here on no node of the branch refers to an item that is gone.
        owner_->ForgetWindowItems(node);
    }
    auto& list = node->Siblings();
    auto it = std::find(list.begin(), list.end(), node);
    // The list lets go before the node is freed, because the node's destructor does not remove it
    // from there.
    if (it != list.end()) list.erase(it);
    node->Free();
}

// A single deletion of TVI_ROOT empties the window, with no message per branch. The ids held in
// the nodes need no reset, as the nodes are freed right after.
void TTreeNodes::Clear() {
    if (owner_->HandleAllocated() && !roots_.empty()) {
        owner_->deleting_ = true;
        const TScopeGuard done([&] { owner_->deleting_ = false; });
        SendMessageW(owner_->Handle(), TVM_DELETEITEM, 0, reinterpret_cast<LPARAM>(TVI_ROOT));
        owner_->nodeOfItem_.clear();
    }
    std::vector<TTreeNode*> roots = std::move(roots_);
    roots_.clear();
    for (TTreeNode* node : roots) node->Free();
    owner_->selected_ = nullptr;
}

void TTreeNodes::BeginUpdate() {
    // Calls may be nested; just the outermost one stops the drawing.
    if (updateCount_++ == 0 && owner_->HandleAllocated()) SendMessageW(owner_->Handle(), WM_SETREDRAW, FALSE, 0);
}

void TTreeNodes::EndUpdate() {
    // A call without a matching BeginUpdate is ignored, so the count never drops below zero.
    if (updateCount_ == 0 || --updateCount_ > 0) return;
    if (owner_->HandleAllocated()) {
        SendMessageW(owner_->Handle(), WM_SETREDRAW, TRUE, 0);
        // Changes made while redraw was off were not painted, so the whole window is marked for
        // painting.
        InvalidateRect(owner_->Handle(), nullptr, TRUE);
    }
    // SortIfNeeded does nothing during an update, so the sorting is made up for here, once and on
    // every level.
    if (owner_->SortType() != stNone) owner_->SortChildren(nullptr, true);
}

void TTreeNodes::Assign(TPersistent* source) {
    auto* nodes = dynamic_cast<TTreeNodes*>(source);
    if (!nodes) {
        TPersistent::Assign(source);
        return;
    }
    if (nodes == this) return;
    BeginUpdate();
    // The guard ends the update even when copying a node throws.
    const TScopeGuard done([&] { EndUpdate(); });
    Clear();
    for (TTreeNode* root : nodes->roots_) AddChild(nullptr, L"")->Assign(root);
}

// The nodes read so far are kept when a later one is refused: the reader
// raises, and the form being read is discarded with them.
void TTreeNodes::DefineProperties(TFiler& filer) {
    TPersistent::DefineProperties(filer);
    filer.DefineProperty(
        L"Nodes",
        [this](TReader& r) {
            // Holds back sorting and drawing until the whole list is read; the guard also runs
            // when the reader raises.
            BeginUpdate();
            const TScopeGuard done([&] { EndUpdate(); });
            Clear();
            // The last node read at each level: the parents of the next.
            std::vector<TTreeNode*> path;
            r.ReadListBegin();
            while (!r.EndOfList()) {
                r.ReadListBegin();
                const std::int64_t level = r.ReadInteger();
                // A node may be at most one level deeper than the one before it. After a node at
                // level 1 the path has two entries, so 0, 1 and 2 are accepted and 3 raises. The
                // first node must have level 0.
                if (level < 0 || level > static_cast<std::int64_t>(path.size()))
                    throw EReadError(SInvalidPropertyValue);
                const std::wstring text = r.ReadString();
                const int imageIndex = static_cast<int>(r.ReadInteger());
                const int selectedIndex = static_cast<int>(r.ReadInteger());
                const int stateIndex = static_cast<int>(r.ReadInteger());
                r.ReadListEnd();
                // Cutting the path to the level leaves the parent at its end: for level 1 just the
                // current root remains, and for level 0 the path is empty and the node becomes a
                // root.
                path.resize(static_cast<std::size_t>(level));
                TTreeNode* node = AddChild(path.empty() ? nullptr : path.back(), text);
                node->SetImageIndex(imageIndex);
                node->SetSelectedIndex(selectedIndex);
                node->SetStateIndex(stateIndex);
                path.push_back(node);
            }
            r.ReadListEnd();
        },
        [this](TWriter& w) {
            w.WriteListBegin();
            // The walk puts each parent ahead of its children, so the level alone is enough to
            // rebuild the tree. The five values must be written in the order in which the reader
            // takes them. The data pointer is not stored.
            for (TTreeNode* node = GetFirstNode(); node; node = node->GetNext()) {
                w.WriteListBegin();
                w.WriteInteger(node->Level());
                w.WriteString(node->Text());
                w.WriteInteger(node->ImageIndex());
                w.WriteInteger(node->SelectedIndex());
                w.WriteInteger(node->StateIndex());
                w.WriteListEnd();
            }
            w.WriteListEnd();
        },
        !roots_.empty());
}

// ---------------------------------------------------------------------------
// TCustomTreeView
// ---------------------------------------------------------------------------

TCustomTreeView::TCustomTreeView(TComponent* owner)
    : TWinControl(owner),
      items_(std::make_unique<TTreeNodes>(this)),
      imageChangeLink_(std::make_unique<TChangeLink>()),
      stateChangeLink_(std::make_unique<TChangeLink>()) {
    // Clicks come from the control's own notifications: the system control
    // keeps the mouse while a button is down.
    SetControlStyle(csSetCaption | csDoubleClicks | csDisplayDragImage);
    SetBounds(0, 0, 121, 97);
    SetTabStop(true);
    SetColor(clWindow);
    // When a list reports a change, its handle is given to the window again.
    imageChangeLink_->OnChange = [this](TObject*) { SendImageList(TVSIL_NORMAL, images_); };
    stateChangeLink_->OnChange = [this](TObject*) { SendImageList(TVSIL_STATE, stateImages_); };
}

TCustomTreeView::~TCustomTreeView() {
    // The lists hold pointers to the change links, which are destroyed with this object, so they
    // are withdrawn first.
    if (images_) images_->UnRegisterChanges(imageChangeLink_.get());
    if (stateImages_) stateImages_->UnRegisterChanges(stateChangeLink_.get());
}

void TCustomTreeView::BeforeDestruction() {
    // The view is marked as being destroyed before the nodes go, so HandleNotify raises no
    // selection or expansion events. The nodes are cleared while the view is still whole, since
    // their deletion uses its window and its fields.
    Destroying();
    items_->Clear();
    TWinControl::BeforeDestruction();
}

void TCustomTreeView::CreateParams(TCreateParams& params) {
    TWinControl::CreateParams(params);
    CreateSubClass(params, WC_TREEVIEWW);
    // Dragging is the class library's (DragMode), never the system's.
    params.Style |= TVS_DISABLEDRAGDROP;
    // These options are window styles read here, which is why their setters recreate the window.
    if (showButtons_) params.Style |= TVS_HASBUTTONS;
    if (showLines_) params.Style |= TVS_HASLINES;
    if (showRoot_) params.Style |= TVS_LINESATROOT;
    if (!readOnly_) params.Style |= TVS_EDITLABELS;
    if (!hideSelection_) params.Style |= TVS_SHOWSELALWAYS;
    if (autoExpand_) params.Style |= TVS_SINGLEEXPAND;
    params.ExStyle |= WS_EX_CLIENTEDGE;
}

void TCustomTreeView::CreateWnd() {
    TWinControl::CreateWnd();
    HWND window = Handle();
    SendImageList(TVSIL_NORMAL, images_);
    SendImageList(TVSIL_STATE, stateImages_);
    SendMessageW(window, TVM_SETINDENT, static_cast<WPARAM>(indent_), 0);
    // While this is set, HandleNotify raises no selection or expansion events and SortIfNeeded
    // leaves the order alone: existing nodes are merely being shown again. The guard clears it
    // even when an insertion raises.
    filling_ = true;
    const TScopeGuard restore([&] { filling_ = false; });
    for (TTreeNode* root : items_->roots_) InsertWindowItem(root, TVI_LAST);
    // Restores the selection made without a window or saved by DestroyWnd. It happens with
    // filling_ still set, so OnChange does not run.
    if (selected_ && selected_->itemId_)
        SendMessageW(window, TVM_SELECTITEM, TVGN_CARET, reinterpret_cast<LPARAM>(selected_->itemId_));
}

void TCustomTreeView::DestroyWnd() {
    // What only the window knows goes back into the nodes.
    for (TTreeNode* node = items_->GetFirstNode(); node; node = node->GetNext()) {
        // Expanded() and Focused() still ask the window here, so this loop must finish before the
        // window is destroyed.
        node->expanded_ = node->Expanded();
        node->focused_ = node->Focused();
    }
    // SetSelected does not update selected_ while a window exists, so the window's answer is taken
    // now and stored once the window is gone.
    TTreeNode* selected = Selected();
    TWinControl::DestroyWnd();
    // The ids belong to the old window; left in place, they would be taken for items of the next
    // one.
    for (TTreeNode* root : items_->roots_) ForgetWindowItems(root);
    nodeOfItem_.clear();
    selected_ = selected;
}

// Adds the node and then its whole branch. A parent must have its item first, since the child is
// inserted below the parent's itemId_.
void TCustomTreeView::InsertWindowItem(TTreeNode* node, HTREEITEM after) {
    HWND window = Handle();
    std::wstring text = node->text_;
    TVINSERTSTRUCTW insert{};
    insert.hParent = node->parent_ ? node->parent_->itemId_ : TVI_ROOT;
    insert.hInsertAfter = after;
    TVITEMW& item = insert.item;
    item.mask = TVIF_TEXT | TVIF_PARAM | TVIF_IMAGE | TVIF_SELECTEDIMAGE | TVIF_STATE;
    item.pszText = text.data();
    // CompareTreeItems gets its nodes from this value.
    item.lParam = reinterpret_cast<LPARAM>(node);
    // The images are asked for when the node is drawn (OnGetImageIndex).
    item.iImage = I_IMAGECALLBACK;
    item.iSelectedImage = I_IMAGECALLBACK;
    item.stateMask = TVIS_STATEIMAGEMASK | kItemFocused;
    item.state = INDEXTOSTATEIMAGEMASK(std::max(node->stateIndex_, 0)) | (node->focused_ ? kItemFocused : 0);
    auto id = reinterpret_cast<HTREEITEM>(SendMessageW(window, TVM_INSERTITEMW, 0, reinterpret_cast<LPARAM>(&insert)));
    if (!id) RaiseLastOSError();
    node->itemId_ = id;
    // The node knows its item and the map leads back from item to node; ForgetWindowItems undoes
    // both.
    nodeOfItem_[id] = node;
    for (TTreeNode* child : node->children_) InsertWindowItem(child, TVI_LAST);
    // Expansion waits until the children are in, because the window does not expand an item
    // without children. manualNotify_ keeps OnExpanding and OnExpanded from running for a state
    // that is only being restored.
    if (node->expanded_ && node->HasChildren()) {
        manualNotify_ = true;
        const TScopeGuard done([&] { manualNotify_ = false; });
        SendMessageW(window, TVM_EXPAND, TVE_EXPAND, reinterpret_cast<LPARAM>(id));
    }
}

// Sends no message, so it also works after the window is gone.
void TCustomTreeView::ForgetWindowItems(TTreeNode* node) {
    nodeOfItem_.erase(node->itemId_);
    node->itemId_ = nullptr;
    for (TTreeNode* child : node->children_) ForgetWindowItems(child);
}

// An unknown or null item gives null: InsertWindowItem raises before a null id could enter the
// map.
TTreeNode* TCustomTreeView::NodeFromItem(HTREEITEM item) const {
    auto it = nodeOfItem_.find(item);
    return it == nodeOfItem_.end() ? nullptr : it->second;
}

// Lets const queries reach the non-const Handle(). Callers check HandleAllocated() first, so a
// query does not bring a window into being.
HWND TCustomTreeView::WindowHandle() const { return const_cast<TCustomTreeView*>(this)->Handle(); }

UINT TCustomTreeView::ItemState(const TTreeNode* node, UINT mask) const {
    return static_cast<UINT>(SendMessageW(WindowHandle(), TVM_GETITEMSTATE, reinterpret_cast<WPARAM>(node->itemId_), mask));
}

// ---------------------------------------------------------------------------
// TCustomTreeView: properties
// ---------------------------------------------------------------------------

void TCustomTreeView::SendImageList(int which, TCustomImageList* list) {
    if (!HandleAllocated()) return;
    SendMessageW(Handle(), TVM_SETIMAGELIST, static_cast<WPARAM>(which),
                 reinterpret_cast<LPARAM>(list ? list->Handle() : nullptr));
}

// The slot is a reference to images_ or stateImages_, so one routine serves both, and which picks
// the matching change link. The old list gives up its link and notification before the new one is
// stored. A null list takes the images away from the window.
void TCustomTreeView::SetImageListSlot(TCustomImageList*& slot, TCustomImageList* value, int which) {
    if (slot == value) return;
    TChangeLink* link = which == TVSIL_STATE ? stateChangeLink_.get() : imageChangeLink_.get();
    if (slot) {
        slot->UnRegisterChanges(link);
        slot->RemoveFreeNotification(this);
    }
    slot = value;
    if (slot) {
        slot->RegisterChanges(link);
        slot->FreeNotification(this);
    }
    SendImageList(which, slot);
}

void TCustomTreeView::SetImages(TCustomImageList* value) { SetImageListSlot(images_, value, TVSIL_NORMAL); }

void TCustomTreeView::SetStateImages(TCustomImageList* value) { SetImageListSlot(stateImages_, value, TVSIL_STATE); }

void TCustomTreeView::Notification(TComponent* component, TOperation operation) {
    TWinControl::Notification(component, operation);
    if (operation != opRemove) return;
    // The setter withdraws the change link and clears the pointer. Both tests run, since one list
    // can fill both slots.
    if (component == images_) SetImages(nullptr);
    if (component == stateImages_) SetStateImages(nullptr);
}

void TCustomTreeView::SetIndent(int value) {
    if (indent_ == value) return;
    indent_ = value;
    if (HandleAllocated()) SendMessageW(Handle(), TVM_SETINDENT, static_cast<WPARAM>(value), 0);
}

void TCustomTreeView::SetShowButtons(bool value) {
    if (showButtons_ == value) return;
    showButtons_ = value;
    // DestroyWnd and CreateWnd carry the expanded, focused and selected state over to the new
    // window.
    RecreateWnd();
}

void TCustomTreeView::SetShowLines(bool value) {
    if (showLines_ == value) return;
    showLines_ = value;
    RecreateWnd();
}

void TCustomTreeView::SetShowRoot(bool value) {
    if (showRoot_ == value) return;
    showRoot_ = value;
    RecreateWnd();
}

void TCustomTreeView::SetReadOnly(bool value) {
    if (readOnly_ == value) return;
    readOnly_ = value;
    RecreateWnd();
}

void TCustomTreeView::SetHideSelection(bool value) {
    if (hideSelection_ == value) return;
    hideSelection_ = value;
    RecreateWnd();
}

void TCustomTreeView::SetAutoExpand(bool value) {
    if (autoExpand_ == value) return;
    autoExpand_ = value;
    RecreateWnd();
}

void TCustomTreeView::SetRightClickSelect(bool value) { rightClickSelect_ = value; }

void TCustomTreeView::SetSortType(TSortType value) {
    if (sortType_ == value) return;
    sortType_ = value;
    // Switching to stNone keeps the present order. The other types sort in the same way; they
    // differ in whether a new text or new data triggers the next sort.
    if (sortType_ != stNone) AlphaSort(true);
}

// ---------------------------------------------------------------------------
// TCustomTreeView: nodes and state
// ---------------------------------------------------------------------------

TTreeNode* TCustomTreeView::Selected() const {
    // The field counts only while there is no window; otherwise the window is asked for its caret
    // item.
    if (!HandleAllocated()) return selected_;
    auto item = reinterpret_cast<HTREEITEM>(SendMessageW(WindowHandle(), TVM_GETNEXTITEM, TVGN_CARET, 0));
    return NodeFromItem(item);
}

void TCustomTreeView::SetSelected(TTreeNode* value) {
    // A node of another view is ignored; null clears the selection.
    if (value && value->owner_ != items_.get()) return;
    if (!HandleAllocated()) {
        selected_ = value;
        return;
    }
    SendMessageW(Handle(), TVM_SELECTITEM, TVGN_CARET, reinterpret_cast<LPARAM>(value ? value->itemId_ : nullptr));
}

TTreeNode* TCustomTreeView::TopItem() const {
    if (!HandleAllocated()) return items_->GetFirstNode();
    return NodeFromItem(reinterpret_cast<HTREEITEM>(SendMessageW(WindowHandle(), TVM_GETNEXTITEM, TVGN_FIRSTVISIBLE, 0)));
}

void TCustomTreeView::FullExpand() {
    // Loops over a copy, because handlers run by Expand may change the list of roots.
    for (TTreeNode* root : std::vector<TTreeNode*>(items_->roots_)) root->Expand(true);
}

void TCustomTreeView::FullCollapse() {
    for (TTreeNode* root : std::vector<TTreeNode*>(items_->roots_)) root->Collapse(true);
}

bool TCustomTreeView::IsEditing() const {
    return HandleAllocated() && SendMessageW(WindowHandle(), TVM_GETEDITCONTROL, 0, 0) != 0;
}

void TCustomTreeView::ExpandNode(TTreeNode* node, bool expand) {
    // No event runs for a node without children or one already in the wanted state.
    if (!node->HasChildren() || node->Expanded() == expand) return;
    // An OnExpanding or OnCollapsing handler can refuse here, before anything has changed.
    if (!(expand ? CanExpand(node) : CanCollapse(node))) return;
    if (node->itemId_ && HandleAllocated()) {
        // The window's own notifications of this change are not passed on:
        // the events run here, the same with or without a window.
        manualNotify_ = true;
        const TScopeGuard done([&] { manualNotify_ = false; });
        SendMessageW(Handle(), TVM_EXPAND, expand ? TVE_EXPAND : TVE_COLLAPSE, reinterpret_cast<LPARAM>(node->itemId_));
    } else {
        node->expanded_ = expand;
    }
    if (expand)
        Expand(node);
    else
        Collapse(node);
}

namespace {
// Translates each flag set by the window into the view's tests. A hit on the icon gives both
// htOnIcon and htOnItem, so a caller such as HandleDragPress can test htOnItem alone.
THitTests HitTestsOf(UINT flags) {
    static const struct {
        UINT flag;
        THitTests tests;
    } map[] = {
        {TVHT_ABOVE, htAbove},
        {TVHT_BELOW, htBelow},
        {TVHT_NOWHERE, htNowhere},
        {TVHT_ONITEMBUTTON, htOnButton},
        {TVHT_ONITEMICON, htOnIcon | htOnItem},
        {TVHT_ONITEMINDENT, htOnIndent},
        {TVHT_ONITEMLABEL, htOnLabel | htOnItem},
        {TVHT_ONITEMRIGHT, htOnRight},
        {TVHT_ONITEMSTATEICON, htOnStateIcon | htOnItem},
        {TVHT_TOLEFT, htToLeft},
        {TVHT_TORIGHT, htToRight},
    };
    THitTests tests = 0;
    for (const auto& m : map)
        if (flags & m.flag) tests |= m.tests;
    return tests;
}
}  // namespace

THitTests TCustomTreeView::GetHitTestInfoAt(int x, int y) const {
    if (!HandleAllocated()) return htNowhere;
    TVHITTESTINFO hit{};
    hit.pt = POINT{x, y};
    SendMessageW(WindowHandle(), TVM_HITTEST, 0, reinterpret_cast<LPARAM>(&hit));
    return HitTestsOf(hit.flags);
}

TTreeNode* TCustomTreeView::GetNodeAt(int x, int y) const {
    if (!HandleAllocated()) return nullptr;
    TVHITTESTINFO hit{};
    hit.pt = POINT{x, y};
    auto item = reinterpret_cast<HTREEITEM>(SendMessageW(WindowHandle(), TVM_HITTEST, 0, reinterpret_cast<LPARAM>(&hit)));
    // Accepts a hit anywhere along the node's row, including its button, its indent and the space
    // to its right.
    const UINT onRow = TVHT_ONITEM | TVHT_ONITEMBUTTON | TVHT_ONITEMINDENT | TVHT_ONITEMRIGHT;
    return item && (hit.flags & onRow) ? NodeFromItem(item) : nullptr;
}

// Prefers the next sibling, then the previous one, then the parent. A selected root without
// siblings gives null.
TTreeNode* TCustomTreeView::FindNextToSelect() const {
    TTreeNode* node = Selected();
    if (!node) return nullptr;
    if (TTreeNode* next = node->GetNextSibling()) return next;
    if (TTreeNode* prev = node->GetPrevSibling()) return prev;
    return node->Parent();
}

// ---------------------------------------------------------------------------
// TCustomTreeView: sorting
// ---------------------------------------------------------------------------

int TCustomTreeView::CompareNodes(TTreeNode* node1, TTreeNode* node2) {
    // A handler replaces the text comparison entirely. A negative result puts node1 first, and a
    // result left untouched stays 0, meaning equal. The answers must be consistent, as
    // std::stable_sort depends on a proper ordering.
    if (OnCompare) {
        int result = 0;
        OnCompare(this, node1, node2, 0, result);
        return result;
    }
    return AnsiCompareText(node1->Text(), node2->Text());
}

namespace {
// The window's order of siblings follows the nodes' order.
int CALLBACK CompareTreeItems(LPARAM item1, LPARAM item2, LPARAM) {
    // Index 1 against index 3 gives -2, so the first item goes ahead. The node list must be sorted
    // before the window asks, and each comparison searches that list twice.
    return reinterpret_cast<TTreeNode*>(item1)->Index() - reinterpret_cast<TTreeNode*>(item2)->Index();
}
}  // namespace

void TCustomTreeView::SortChildren(TTreeNode* parent, bool recurse) {
    auto& list = parent ? parent->children_ : items_->roots_;
    // Siblings that compare equal keep their order, so sorting a sorted list again moves nothing.
    std::stable_sort(list.begin(), list.end(), [this](TTreeNode* a, TTreeNode* b) { return CompareNodes(a, b) < 0; });
    // The window follows after the list is in its final order. A parent without an item is
    // skipped, as its children are inserted in list order later.
    if (HandleAllocated() && (!parent || parent->itemId_) && !list.empty()) {
        TVSORTCB sort{};
        sort.hParent = parent ? parent->itemId_ : TVI_ROOT;
        sort.lpfnCompare = &CompareTreeItems;
        SendMessageW(Handle(), TVM_SORTCHILDRENCB, 0, reinterpret_cast<LPARAM>(&sort));
    }
    if (recurse)
        for (TTreeNode* child : list) SortChildren(child, true);
}

void TCustomTreeView::SortIfNeeded(TTreeNode* parent) {
    // During an update the sort is left to EndUpdate, and while the window is filled the nodes are
    // already in their order.
    if (sortType_ == stNone || filling_ || items_->Updating()) return;
    SortChildren(parent, false);
}

bool TCustomTreeView::AlphaSort(bool recurse) {
    SortChildren(nullptr, recurse);
    return true;
}

// ---------------------------------------------------------------------------
// TCustomTreeView: events
// ---------------------------------------------------------------------------

bool TCustomTreeView::CanChange(TTreeNode* node) {
    // Without a handler, or with one that leaves allow untouched, the change goes ahead. The other
    // Can methods work the same way.
    bool allow = true;
    if (OnChanging) OnChanging(this, node, allow);
    return allow;
}

void TCustomTreeView::Change(TTreeNode* node) {
    if (OnChange) OnChange(this, node);
}

bool TCustomTreeView::CanExpand(TTreeNode* node) {
    bool allow = true;
    if (OnExpanding) OnExpanding(this, node, allow);
    return allow;
}

void TCustomTreeView::Expand(TTreeNode* node) {
    if (OnExpanded) OnExpanded(this, node);
}

bool TCustomTreeView::CanCollapse(TTreeNode* node) {
    bool allow = true;
    if (OnCollapsing) OnCollapsing(this, node, allow);
    return allow;
}

void TCustomTreeView::Collapse(TTreeNode* node) {
    if (OnCollapsed) OnCollapsed(this, node);
}

bool TCustomTreeView::CanEdit(TTreeNode* node) {
    bool allow = true;
    if (OnEditing) OnEditing(this, node, allow);
    return allow;
}

void TCustomTreeView::Edit(TTreeNode* node, std::wstring& s) {
    if (OnEdited) OnEdited(this, node, s);
}

void TCustomTreeView::GetImageIndex(TTreeNode* node) {
    // The handler answers by setting the node's image index, which HandleNotify reads once this
    // returns.
    if (OnGetImageIndex) OnGetImageIndex(this, node);
}

void TCustomTreeView::GetSelectedIndex(TTreeNode* node) {
    if (OnGetSelectedIndex) OnGetSelectedIndex(this, node);
}

// ---------------------------------------------------------------------------
// TCustomTreeView: messages
// ---------------------------------------------------------------------------

void TCustomTreeView::HandleNotify(TMessage& message) {
    auto* header = reinterpret_cast<NMHDR*>(message.LParam);
    // Set while the window is being filled or the view destroyed, when selection, expansion and
    // clicks do not come from the user.
    const bool quiet = filling_ || (ComponentState() & csDestroying);
    switch (header->code) {
        case TVN_SELCHANGINGW: {
            auto* change = reinterpret_cast<NMTREEVIEWW*>(message.LParam);
            // TRUE refuses the change. The node is null when the selection is being cleared, so an
            // OnChanging handler must expect that.
            message.Result = !quiet && !CanChange(NodeFromItem(change->itemNew.hItem)) ? TRUE : FALSE;
            return;
        }
        case TVN_SELCHANGEDW: {
            auto* change = reinterpret_cast<NMTREEVIEWW*>(message.LParam);
            if (!quiet) Change(NodeFromItem(change->itemNew.hItem));
            return;
        }
        case TVN_ITEMEXPANDINGW: {
            auto* change = reinterpret_cast<NMTREEVIEWW*>(message.LParam);
            TTreeNode* node = NodeFromItem(change->itemNew.hItem);
            // With manualNotify_ set, ExpandNode runs the events itself or InsertWindowItem is
            // restoring a state, so events raised here would be doubled or unwanted.
            if (quiet || manualNotify_ || !node) return;
            bool allow = (change->action & TVE_EXPAND) ? CanExpand(node) : CanCollapse(node);
            message.Result = allow ? FALSE : TRUE;
            return;
        }
        case TVN_ITEMEXPANDEDW: {
            auto* change = reinterpret_cast<NMTREEVIEWW*>(message.LParam);
            TTreeNode* node = NodeFromItem(change->itemNew.hItem);
            if (quiet || manualNotify_ || !node) return;
            if (change->action & TVE_EXPAND)
                Expand(node);
            else
                Collapse(node);
            return;
        }
        case TVN_BEGINLABELEDITW: {
            auto* edit = reinterpret_cast<NMTVDISPINFOW*>(message.LParam);
            TTreeNode* node = NodeFromItem(edit->item.hItem);
            // TRUE keeps the label editor from opening, which also covers an item that has no
            // node.
            message.Result = node && !readOnly_ && CanEdit(node) ? FALSE : TRUE;
            return;
        }
        case TVN_ENDLABELEDITW: {
            auto* edit = reinterpret_cast<NMTVDISPINFOW*>(message.LParam);
            TTreeNode* node = NodeFromItem(edit->item.hItem);
            // The node takes the text itself (after OnEdited); the window's
            // own copy of what was typed is refused.
            if (node && edit->item.pszText) {
                // Reached only when text was entered; a cancelled edit has a null pszText.
                // OnEdited may change s before it is stored.
                std::wstring s = edit->item.pszText;
                Edit(node, s);
                // SetText sends the final text to the window and may sort the siblings again.
                node->SetText(s);
            }
            message.Result = FALSE;
            return;
        }
        case TVN_GETDISPINFOW: {
            auto* info = reinterpret_cast<NMTVDISPINFOW*>(message.LParam);
            TTreeNode* node = NodeFromItem(info->item.hItem);
            if (!node) return;
            // Answers the I_IMAGECALLBACK given at insertion. Each field is filled only when the
            // mask asks for it, and only then is its event run.
            if (info->item.mask & TVIF_IMAGE) {
                GetImageIndex(node);
                info->item.iImage = node->imageIndex_;
            }
            if (info->item.mask & TVIF_SELECTEDIMAGE) {
                GetSelectedIndex(node);
                info->item.iSelectedImage = node->selectedIndex_;
            }
            return;
        }
        case NM_CLICK:
            if (!quiet) Click();
            return;
        case NM_DBLCLK:
            if (!quiet) DblClick();
            return;
        case NM_RCLICK:
            if (rightClickSelect_ && !quiet) {
                // The notification carries no position, so the node is looked up under the mouse
                // cursor.
                TPoint p = ScreenToClient(Mouse->CursorPos());
                if (TTreeNode* node = GetNodeAt(p.x, p.y)) SetSelected(node);
            }
            return;
        default: return;
    }
}

// Returns true when the press has been dealt with here and false when WndProc should go on with
// it.
bool TCustomTreeView::HandleDragPress(TMessage& message) {
    if (DragMode() != dmAutomatic || Dragging()) return false;
    TPoint p = MousePos(message.LParam);
    TTreeNode* node = GetNodeAt(p.x, p.y);
    if (!node || !(GetHitTestInfoAt(p.x, p.y) & htOnItem)) {
        // A press beside the nodes (an expand button, empty space) is the
        // system control's, without a drag.
        Dispatch(message);
        return true;
    }
    // The system control does not see this press, so the focus and the selection it would have set
    // are set here.
    if (CanFocus()) SetFocus();
    node->SetSelected(true);
    // The drag starts once the mouse moves with the button down; a release
    // before that is a plain click on the node.
    BeginDrag(false);
    return true;
}

void TCustomTreeView::WndProc(TMessage& message) {
    switch (message.Msg) {
        case WM_LBUTTONDOWN:
        case WM_LBUTTONDBLCLK:
            if (HandleDragPress(message)) return;
            break;
        // deleting_ is set by Delete and Clear, which tells their deletions apart from those the
        // window makes when it goes.
        case CN_NOTIFY:
            // The window deletes its items on its own when it goes: the
            // nodes stay, and no one hears of it.
            if (reinterpret_cast<NMHDR*>(message.LParam)->code == TVN_DELETEITEMW && !deleting_) return;
            break;
        default: break;
    }
    TWinControl::WndProc(message);
}

void TCustomTreeView::Dispatch(TMessage& message) {
    switch (message.Msg) {
        case CN_NOTIFY: HandleNotify(message); return;
        case WM_LBUTTONDOWN: {
            // The system control may follow the mouse until the button goes
            // up and keep the release for itself: then it is passed on here.
            leftDown_ = true;
            TWinControl::Dispatch(message);
            MSG waiting;
            // The release is made up only when it is really missing: leftDown_ is still set
            // because no release came through Dispatch, the key state shows the button up, and
            // none waits in the queue. The peek leaves a waiting release in place. The window is
            // checked because a handler may have destroyed it.
            if (leftDown_ && HandleAllocated() && !(GetKeyState(VK_LBUTTON) & 0x8000) &&
                !PeekMessageW(&waiting, Handle(), WM_LBUTTONUP, WM_LBUTTONUP, PM_NOREMOVE | PM_NOYIELD)) {
                // Where the release was: the position of the last message
                // the system control took from the queue.
                TPoint p = ScreenToClient(MousePos(static_cast<LPARAM>(GetMessagePos())));
                Perform(WM_LBUTTONUP, 0, PointToLParam(p));
            }
            return;
        }
        case WM_LBUTTONUP:
            // Cleared before the message goes on, so a press still being handled above knows the
            // release has arrived and does not send a second one.
            leftDown_ = false;
            TWinControl::Dispatch(message);
            return;
        default: TWinControl::Dispatch(message); return;
    }
}
