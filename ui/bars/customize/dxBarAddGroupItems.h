// The add-group-items dialog of the Customize dialog's Groups page: every
// other group of the manager and every categorised item, under headers,
// with the group's present members shown dimmed. Reached only while a form
// is designed. Window thread only.
#pragma once

#include "platform/controls/forms.h"
#include "platform/controls/stdctrls.h"

#include <vector>

class TButton;
class TdxBarComponent;
class TdxBarGroup;

// The dialog's list: its window class redraws on horizontal resizing, and
// it erases only the area below its entries.
class TdxBarAddGroupItemsList : public TListBox {
    AE_CLASS(TdxBarAddGroupItemsList, TListBox)
public:
    explicit TdxBarAddGroupItemsList(TComponent* owner) : TListBox(owner) {}

protected:
    void CreateParams(TCreateParams& params) override;
    void WndProc(TMessage& message) override;
};

class TfrmAddGroupItems : public TForm {
    AE_CLASS(TfrmAddGroupItems, TForm)
public:
    explicit TfrmAddGroupItems(TdxBarGroup* group);

    TdxBarAddGroupItemsList* lbGroupItems = nullptr;
    TButton* btnOk = nullptr;
    TButton* btnCancel = nullptr;

    TdxBarGroup* Group() const { return group_; }
    // The components of the selected entries, in list order (headers have
    // none).
    std::vector<TdxBarComponent*> SelectedComponents() const;
    // An entry that stands for a section ("~" and the section's name).
    static bool IsHeader(const std::wstring& text) { return !text.empty() && text[0] == L'~'; }

private:
    void Fill();
    void DrawItem(int index, TRect rect, TOwnerDrawState state);

    TdxBarGroup* group_;
};

// Shows the dialog modally for group; on OK the components of the selected
// entries are appended to list in list order and the answer is true.
bool dxBarAddGroupItems(TdxBarGroup* group, std::vector<TdxBarComponent*>& list);
