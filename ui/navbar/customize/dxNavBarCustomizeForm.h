// The customization window the navigation bar shows by default: a tree of
// the bar's groups with their links (every group, shown or not) beside a
// list of all its items. Groups are added, deleted, reordered by dragging;
// a link is made by dragging an item onto a group or a link, moved by
// dragging it, removed by dragging it onto the item list (also from the bar
// itself); group and item captions are edited in place, link captions not.
// Built in code inside a loading bracket. The unit's start registers the
// class with the customize-form manager; its end unregisters it. Window
// thread only.
#pragma once

#include "ui/navbar/model/dxNavBarCustomization.h"

#include <string>

class TAction;
class TActionList;
class TcxImageList;
class TCustomTreeView;
class TGroupBox;
class TPanel;
class TPopupMenu;
class TSplitter;
class TToolBar;
class TTreeNode;
class TTreeView;

class TdxNavBarCustomizationForm : public TdxNavBarCustomCustomizationForm {
    AE_CLASS(TdxNavBarCustomizationForm, TdxNavBarCustomCustomizationForm)
public:
    explicit TdxNavBarCustomizationForm(TComponent* owner);

    // The parts, by their names.
    TPanel* Panel1 = nullptr;
    TGroupBox* gbGroups = nullptr;
    TToolBar* ToolBar1 = nullptr;
    TPanel* gbGroupsIndent = nullptr;
    TTreeView* tvGroups = nullptr;
    TSplitter* cxSplitter1 = nullptr;
    TGroupBox* gbItems = nullptr;
    TPanel* gbItemsIndent = nullptr;
    TTreeView* tvItems = nullptr;
    TActionList* alMain = nullptr;
    TAction* acAddGroup = nullptr;
    TAction* acDelete = nullptr;
    TAction* acExpandAll = nullptr;
    TAction* acCollapseAll = nullptr;
    TPopupMenu* pmMain = nullptr;
    TcxImageList* ilItems = nullptr;
    TcxImageList* ilActions = nullptr;
    TcxImageList* ilToolBar = nullptr;

    // Rebuilt from the bar: every group with its links, the expanded group
    // nodes and the selection kept on the same objects.
    void RefreshGroupsTree();
    void RefreshItemsTree();
    // acDelete enabled exactly while tvGroups has the focus and a selection.
    void UpdateDeleteAction();
    // Whether what is being dragged may land on node.
    bool CanDropOnNode(TTreeNode* node) const;

    // The handlers, as the controls and actions call them.
    void acAddGroupExecute();
    void acDeleteExecute();
    void acExpandAllExecute();
    void acCollapseAllExecute();
    // Insert adds a group and Delete deletes the selection while tvGroups
    // has the focus and edits no caption, with or without modifiers.
    void FormShortCut(TShortCut shortCut, bool& handled);

protected:
    // The image lists flattened on clWindow (items) and clBtnFace (toolbar)
    // without version 6 of the common controls; then the item list.
    void PrepareControls() override;
    void LoadStrings() override;
    void RefreshInfo() override;
    bool CanProcessDropEnd(TObject* target, int x, int y) override;
    void ProcessDropEnd(TObject* target, int x, int y) override;

private:
    TTreeView* MakeTree(TWinControl* parent, const wchar_t* name);
    void StartDrag(TCustomTreeView* tree);
    void DragOver(TObject* sender, int x, int y, bool& accept);
    void EndDrag(TObject* target, int x, int y);
    void Edited(TTreeNode* node, std::wstring& s, bool itemsTree);
};

void StartNavBarCustomizeFormUnit();
void FinishNavBarCustomizeFormUnit();
