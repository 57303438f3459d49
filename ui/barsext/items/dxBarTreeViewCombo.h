// The tree-view combo: a bar combo whose drop-down is a tree. The user picks
// a node (a double click, or a single click with ChooseByDblClick False,
// or Enter) and the node's text becomes the item's Text, optionally shown
// with the node's images in the edit part.
//
// TdxBarTreeViewCombo owns one TdxBarTreeView, hidden until it drops down
// as a topmost tool window without parent, framed by the bar painter with a
// size grip at the corner away from the link and a close button. A click on
// the item itself (no OnClick handler, not ReadOnly) opens a modal "Select
// item" dialog with a copy of the tree; the size the dialog's tree ends at
// carries over to the drop-down. The links use TdxBarTreeViewComboControl.
//
// Window thread only.
#pragma once

#include "platform/controls/comctrls.h"
#include "ui/bars/manager/model/dxBarEdits.h"
#include "ui/bars/manager/windows/dxBarEditControls.h"

#include <functional>
#include <string>

class TButton;
class TCustomImageList;
class TForm;
class TdxBarPainter;
class TdxBarTreeViewCombo;

using TdxBarTreeViewComboCanSelectNodeEvent =
    std::function<void(TdxBarTreeViewCombo* sender, TTreeNode* node, bool& canSelect)>;

// The smallest a drop-down may be made, either way.
inline constexpr int dxBarTreeViewComboMinDropDownSize = 100;
// The size the tree starts at, which is also the stored defaults.
inline constexpr int dxBarTreeViewComboDefaultDropDownWidth = 200;
inline constexpr int dxBarTreeViewComboDefaultDropDownHeight = 150;
// How many rounds each size adjustment of the "Select item" dialog makes
// before it keeps the size it has: a window whose client size cannot reach
// the one asked for (scroll bars that come and go, the minimum size, the
// screen's size) would otherwise be adjusted for ever.
inline constexpr int dxBarTreeViewComboSizeRounds = 4;

// Makes control's client size width x height in at most
// dxBarTreeViewComboSizeRounds rounds of setting its outer size from the
// difference; whether the client size matches in the end.
bool dxBarFitClientSize(TWinControl* control, int width, int height);

// ---------------------------------------------------------------------------
// TdxBarTreeView
// ---------------------------------------------------------------------------

class TdxBarTreeView : public TCustomTreeView {
    AE_CLASS(TdxBarTreeView, TCustomTreeView)
public:
    // Hidden, read-only, at (0, 0) 200 x 150.
    // The nodes are freed, children first, while the tree still exists
    // (the tree view's BeforeDestruction).
    TdxBarTreeView(TComponent* owner, TdxBarTreeViewCombo* combo, bool isDropDown);

    TdxBarTreeViewCombo* Combo() const { return combo_; }
    // The combo's drop-down (else the "Select item" dialog's tree).
    bool IsDropDown() const { return isDropDown_; }
    // In screen coordinates, set while the drop-down's frame is laid out.
    const TRect& GripRect() const { return gripRect_; }
    const TRect& CloseButtonRect() const { return closeButtonRect_; }
    // The corner of the size grip: 0 top-left, 1 top-right, 2 bottom-left,
    // 3 bottom-right.
    int Corner() const { return corner_; }
    bool MouseAboveCloseButton() const { return mouseAboveCloseButton_; }
    bool CloseButtonIsTracking() const { return closeButtonIsTracking_; }

    // The first node, depth first, whose text equals text without regard
    // to case; nil when none does.
    TTreeNode* FindNode(const std::wstring& text) const;
    // The selected node is chosen: in the drop-down the menus close and the
    // combo takes the node; in the dialog the combo takes its text and the
    // dialog closes with OK. Nothing without a selected node or when the
    // combo refuses it.
    void ChooseNode();
    // The active link's painter for the drop-down, else the manager's.
    TdxBarPainter* GetPainter();
    // The grip goes to the corner of the drop-down, placed at point, that
    // lies away from the active link.
    void CalcCorner(const TPoint& point);

    // The drop-down never takes the focus.
    void SetFocus() override;
    void WndProc(TMessage& message) override;
    void Dispatch(TMessage& message) override;

protected:
    void CreateParams(TCreateParams& params) override;
    void CreateWnd() override;
    void Change(TTreeNode* node) override;
    void MouseUp(TMouseButton button, TShiftState shift, int x, int y) override;
    void DblClick() override;
    void KeyDown(WORD& key, TShiftState shift) override;

private:
    void RepaintNonClient();
    // Whether the screen point lies on the close button while the tree is
    // the window there and no other window holds the mouse.
    bool IsCloseButtonAt(const TPoint& screenPoint);
    void SetMouseAboveCloseButton(bool value);
    void EndCloseButtonTracking();
    void CalcNonClient(TMessage& message);
    void BeginGripSizing(const TPoint& screenPoint);
    void SizeByGrip(const TPoint& screenPoint);
    // The drop-down's own messages; whether message was handled.
    bool DropDownWndProc(TMessage& message);
    bool HitsItem(const TPoint& clientPoint) const;

    TdxBarTreeViewCombo* combo_;
    bool isDropDown_;
    TRect gripRect_{};
    TRect closeButtonRect_{};
    int corner_ = 3;
    bool mouseAboveCloseButton_ = false;
    bool closeButtonIsTracking_ = false;
    bool gripSizing_ = false;
    TPoint gripSizingStart_{};
    TRect gripSizingBounds_{};
    THitTests mouseDownHitTest_ = 0;
};

// ---------------------------------------------------------------------------
// TdxBarTreeViewCombo
// ---------------------------------------------------------------------------

class TdxBarTreeViewCombo : public TCustomdxBarCombo {
    AE_CLASS(TdxBarTreeViewCombo, TCustomdxBarCombo)
public:
    explicit TdxBarTreeViewCombo(TComponent* owner);
    ~TdxBarTreeViewCombo() override;

    // --- Properties ---
    bool AllowResizing() const { return allowResizing_; }
    void SetAllowResizing(bool value) { allowResizing_ = value; }
    bool ChooseByDblClick() const { return chooseByDblClick_; }
    void SetChooseByDblClick(bool value) { chooseByDblClick_ = value; }
    bool FullExpand() const { return fullExpand_; }
    void SetFullExpand(bool value) { fullExpand_ = value; }
    bool ShowImageInEdit() const { return showImageInEdit_; }
    // A change rebuilds the bars when the tree has images.
    void SetShowImageInEdit(bool value);
    TdxBarTreeViewComboCanSelectNodeEvent OnCanSelectNode;

    // The drop-down tree's size; values below 100 become 100.
    int DropDownWidth() const;
    void SetDropDownWidth(int value);
    int DropDownHeight() const;
    void SetDropDownHeight(int value);
    // What the drop-down tree shows.
    TCustomImageList* Images() const;
    void SetImages(TCustomImageList* value);
    TCustomImageList* StateImages() const;
    void SetStateImages(TCustomImageList* value);
    int Indent() const;
    void SetIndent(int value);
    TTreeNodes* Items() const;
    void SetItems(TTreeNodes* value);
    bool ShowButtons() const;
    void SetShowButtons(bool value);
    bool ShowLines() const;
    void SetShowLines(bool value);
    bool ShowRoot() const;
    void SetShowRoot(bool value);
    TSortType SortType() const;
    void SetSortType(TSortType value);
    // The tree's events; setting one sets the drop-down tree's.
    void SetOnExpanded(const TTVExpandedEvent& value);
    void SetOnExpanding(const TTVExpandingEvent& value);
    void SetOnChanging(const TTVChangingEvent& value);
    void SetOnCollapsed(const TTVExpandedEvent& value);
    void SetOnCollapsing(const TTVCollapsingEvent& value);
    void SetOnCompare(const TTVCompareEvent& value);
    void SetOnGetImageIndex(const TTVExpandedEvent& value);
    void SetOnGetSelectedIndex(const TTVExpandedEvent& value);
    void SetOnTreeViewChange(const TTVChangedEvent& value);

    // The drop-down tree (nil once it was freed by someone else).
    TdxBarTreeView* TreeView() const { return treeView_; }
    // The node Text stands for; nil when the text matches no node (or the
    // node left the tree).
    TTreeNode* SelectedNode();
    // The "Select item" dialog's form and tree while it shows; nil else.
    TForm* DialogForm() const { return form_; }
    TdxBarTreeView* DialogTreeView() const { return formTreeView_; }

    // --- Introduced virtual operations ---
    // The node's text becomes Text (an unchanged text still fires the
    // change) and the controls repaint.
    virtual void SelectedNodeChanged();

    // A new node is stored and SelectedNodeChanged runs.
    void SelectNode(TTreeNode* node);
    // OnCanSelectNode's answer for node, the selected node of the tree it
    // is chosen in (True without the event).
    bool CanSelectNode(TTreeNode* node);
    // ShowImageInEdit and an image list set.
    bool UsesImageInEdit();
    // Forgets the selected node when it is node (it leaves the tree).
    void NodeDeleted(TTreeNode* node);
    // The node's caption or state changed in the drop-down tree.
    void NodeChanged(TTreeNode* node);

    // --- The combo ---
    // While loading the text waits for Loaded; else SelectedNode follows it.
    void SetText(const std::wstring& value) override;
    void CorrectDropDownPosition(int& x, int& y) override;
    // Enter as well as the combo's keys.
    bool IsDropDownKey(WORD key, TShiftState shift) override;
    HWND GetDropDownWindow() override;
    void DropDown(int x, int y) override;
    // With images: the state image, the node's image and the text.
    void DrawValue(TdxBarItemControl* control, TcxCanvas* canvas, TdxBarItemLink* link, const TRect& r) override;
    // The item's click, then the "Select item" dialog.
    void Click() override;
    void Notification(TComponent* component, TOperation operation) override;
    // The stored form: the combo's own properties and the tree's that it
    // forwards, its image lists by name and its nodes ("Items.Nodes")
    // among them.
    void DefinePublishedProperties(TFiler& filer) override;

protected:
    void Loaded() override;
    void BarManagerChanged() override;
    bool IsShowEditorStored() override { return ShowEditor(); }

private:
    // The drop-down tree's parent is the manager's owner control (not while
    // designing).
    void AttachTreeView();
    void ShowSelectDialog();
    void DrawValueWithImages(TcxCanvas* canvas, TdxBarItemLink* link, const TRect& r);

    bool allowResizing_ = true;
    bool chooseByDblClick_ = true;
    TdxBarTreeView* treeView_ = nullptr;
    TdxBarTreeView* formTreeView_ = nullptr;
    TButton* buttonOk_ = nullptr;
    TButton* buttonCancel_ = nullptr;
    TForm* form_ = nullptr;
    bool fullExpand_ = false;
    std::wstring loadedText_;
    TTreeNode* selectedNode_ = nullptr;
    bool showImageInEdit_ = true;
    bool inSelectedNodeChanged_ = false;
};

class TdxBarTreeViewComboControl : public TCustomdxBarComboControl {
    AE_CLASS(TdxBarTreeViewComboControl, TCustomdxBarComboControl)
    AE_CONSTRUCTORS(TdxBarTreeViewComboControl, TConstructorArgs<TdxBarItemLink*>)
public:
    explicit TdxBarTreeViewComboControl(TdxBarItemLink* link) : TCustomdxBarComboControl(link) {}

    TdxBarTreeViewCombo* TreeViewCombo() const;
    // The edit height; unless the text is rotated and with images in the
    // edit, at least the taller image list's height + 6.
    int GetHeight() override;
    // Focusing selects the combo's node in the drop-down tree.
    void SetFocused(bool value) override;
};
