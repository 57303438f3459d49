/*
 * Lets the designer pick components for a bar group from one multi-select, owner-drawn list. The
 * form's constructor builds the controls, hooks measuring and drawing, and then fills the list
 * from the group's manager. Each selectable entry carries its component as the entry's object,
 * while headers carry none and are told apart by their leading mark. Drawing and collecting the
 * selection both go back to that object. The group itself is only read here: the chosen components
 * go to the caller, who decides what to do with them.
 */
#include "ui/bars/customize/dxBarAddGroupItems.h"

#include "platform/graphics/gdiholders.h"
#include "platform/graphics/graphics.h"
#include "ui/bars/core/dxBarStrs.h"
#include "ui/bars/customize/dxBarCustomCustomizationForm.h"
#include "ui/bars/manager/model/dxBarComponents.h"
#include "ui/bars/manager/model/dxBarItem.h"
#include "ui/bars/manager/model/dxBarManager.h"

#include <cstdlib>
#include <memory>

namespace {

const wchar_t kHeaderMark = L'~';
const wchar_t* const kGroupsHeader = L"~< Groups >";
const wchar_t* const kIndent = L"   ";

// Paints what no entry covers: the whole client area when the list is empty, otherwise the part
// from the last entry's bottom edge down.
void FillBelowLastEntry(TListBox* list, HDC dc) {
    RECT client{};
    GetClientRect(list->Handle(), &client);
    const int count = list->Items()->Count();
    if (count > 0) {
        const TRect last = list->ItemRect(count - 1);
        client.top = std::max<LONG>(client.top, last.bottom);
    }
    // Nothing is left to fill when the entries reach or pass the bottom of the window.
    if (client.top >= client.bottom) return;
    const TBrushHandle brush(CreateSolidBrush(ColorToRGB(clBtnFace)));
    FillRect(dc, &client, brush.Get());
}

}  // namespace

void TdxBarAddGroupItemsList::CreateParams(TCreateParams& params) {
    TListBox::CreateParams(params);
    // A row's divider sits at half its width, so a change of width moves it in each item row;
    // without this style only the newly exposed strip would be repainted.
    params.WindowClass.style |= CS_HREDRAW;
}

void TdxBarAddGroupItemsList::WndProc(TMessage& message) {
    if (message.Msg == WM_ERASEBKGND) {
        // The entries paint themselves; only the rest is filled here.
        FillBelowLastEntry(this, reinterpret_cast<HDC>(message.WParam));
        // A nonzero result tells Windows that the background is done, so it is not erased behind
        // the entries, which would flicker.
        message.Result = 1;
        return;
    }
    TListBox::WndProc(message);
}

TfrmAddGroupItems::TfrmAddGroupItems(TdxBarGroup* group) : TForm(nullptr), group_(group) {
    TLoadingBracket loading(this);
    SetPosition(poScreenCenter);
    SetWidth(364);
    SetHeight(400);
    // Read after the outer size is set, since the bounds below are offsets from the client edges.
    // The list ends at clientHeight - 38, which leaves 7 pixels above the buttons at clientHeight
    // - 31.
    const int clientWidth = ClientWidth();
    const int clientHeight = ClientHeight();
    lbGroupItems = new TdxBarAddGroupItemsList(this);
    lbGroupItems->SetName(L"lbGroupItems");
    lbGroupItems->SetParent(this);
    lbGroupItems->SetBounds(5, 5, clientWidth - 10, clientHeight - 43);
    lbGroupItems->SetAnchors(akLeft | akTop | akRight | akBottom);
    lbGroupItems->SetStyle(lbOwnerDrawVariable);
    lbGroupItems->SetMultiSelect(true);
    // right is the distance from the button's left edge to the client's right edge. With a width
    // of 75, OK (165) ends 90 pixels from that edge and Cancel (80) ends 5 from it, in line with
    // the list and 10 pixels after OK.
    auto makeButton = [this, clientWidth, clientHeight](const wchar_t* name, int right, TModalResult result) {
        auto* button = new TButton(this);
        button->SetName(name);
        button->SetParent(this);
        button->SetBounds(clientWidth - right, clientHeight - 31, 75, 25);
        button->SetAnchors(akRight | akBottom);
        button->SetModalResult(result);
        return button;
    };
    btnOk = makeButton(L"btnOk", 165, mrOk);
    btnOk->SetDefault(true);
    btnCancel = makeButton(L"btnCancel", 80, mrCancel);
    btnCancel->SetCancel(true);
    loading.Finish();

    SetCaption(L"Add Group Items");
    btnOk->SetCaption(GetResString(dxSBAR_OK));
    btnCancel->SetCaption(GetResString(dxSBAR_CANCEL));
    if (TdxBarManager* manager = group_->BarManager()) dxBarAssignManagerFont(this, manager);
    // Copied only after the manager's font has been applied to the form, so that the list and its
    // row height follow that font.
    lbGroupItems->Font()->Assign(Font());
    // Must be set before Fill: a list box with variable row heights asks for the height of each
    // entry as it is added. A font height of -11 gives rows of 13 pixels.
    lbGroupItems->OnMeasureItem = [this](TWinControl*, int, int& height) {
        height = std::abs(lbGroupItems->Font()->Height()) + 2;
    };
    lbGroupItems->OnDrawItem = [this](TWinControl*, int index, TRect rect, TOwnerDrawState state) {
        DrawItem(index, rect, state);
    };
    Fill();
    SetActiveControl(lbGroupItems);
}

// Rebuilds the list from the manager; without a manager it stays empty. The entries hold plain
// pointers to the components and do not own them.
void TfrmAddGroupItems::Fill() {
    TdxBarManager* manager = group_->BarManager();
    TStrings* entries = lbGroupItems->Items();
    entries->BeginUpdate();
    entries->Clear();
    if (manager) {
        // The edited group is left out, so a count of 1 would put the header over an empty
        // section.
        if (manager->GetGroupCount() > 1) {
            entries->Add(kGroupsHeader);
            for (int i = 0; i < manager->GetGroupCount(); ++i) {
                TdxBarGroup* other = manager->GetGroups(i);
                if (other != group_) entries->AddObject(other->Name(), other);
            }
        }
        TList items;
        for (int category = 0; category < manager->Categories()->Count(); ++category) {
            manager->GetItemsByCategory(category, &items);
            // A category without items gets no header either.
            if (items.Count() == 0) continue;
            // A category called File is stored as "~File" and drawn without the mark.
            entries->Add(std::wstring(1, kHeaderMark) + manager->Categories()->Strings(category));
            for (int i = 0; i < items.Count(); ++i) {
                auto* item = static_cast<TdxBarItem*>(items.Items(i));
                entries->AddObject(item->Caption(), item);
            }
        }
    }
    entries->EndUpdate();
}

// A selected header has a null object, so the cast yields null and it is skipped. Present members
// of the group are returned like other entries if they are selected.
std::vector<TdxBarComponent*> TfrmAddGroupItems::SelectedComponents() const {
    std::vector<TdxBarComponent*> result;
    for (int i = 0; i < lbGroupItems->Items()->Count(); ++i)
        if (lbGroupItems->Selected(i))
            if (auto* component = dynamic_cast<TdxBarComponent*>(lbGroupItems->Items()->Objects(i)))
                result.push_back(component);
    return result;
}

void TfrmAddGroupItems::DrawItem(int index, TRect rect, TOwnerDrawState state) {
    TCanvas* canvas = lbGroupItems->Canvas();
    const std::wstring text = lbGroupItems->Items()->Strings(index);
    HDC dc = canvas->Handle();
    SetBkMode(dc, OPAQUE);
    if (IsHeader(text)) {
        canvas->Brush()->SetColor(clBtnFace);
        canvas->Font()->SetColor(clBtnText);
        canvas->FillRect(rect);
        canvas->TextOut(rect.left + 2, rect.top + 1, text.substr(1));
    } else {
        auto* component = dynamic_cast<TdxBarComponent*>(lbGroupItems->Items()->Objects(index));
        const bool selected = (state & odSelected) != 0;
        const bool member = component && group_->IndexOf(component) >= 0;
        // Members keep the dimmed colours even while selected; the highlight is for entries that
        // are not in the group yet.
        if (member) {
            canvas->Brush()->SetColor(clWindow);
            canvas->Font()->SetColor(clBtnFace);
        } else {
            canvas->Brush()->SetColor(selected ? clHighlight : clWindow);
            canvas->Font()->SetColor(selected ? clHighlightText : clWindowText);
        }
        canvas->FillRect(rect);
        auto* item = dynamic_cast<TdxBarItem*>(component);
        TRect captionRect = rect;
        // Only items have a second column; groups use the whole row. In a row from 0 to 340 the
        // caption ends at 170, the line stands at 170 and the name's cell starts at 171.
        if (item) captionRect.right = rect.left + (rect.right - rect.left) / 2;
        canvas->TextRect(captionRect, captionRect.left + 2, captionRect.top + 1, kIndent + text);
        if (item) {
            // The item's name after a one-pixel line in the right half.
            const TColor textColor = canvas->Font()->Color();
            canvas->Pen()->SetColor(selected ? clHighlightText : clWindowText);
            canvas->MoveTo(captionRect.right, rect.top);
            canvas->LineTo(captionRect.right, rect.bottom);
            canvas->Font()->SetColor(textColor);
            TRect nameRect = rect;
            nameRect.left = captionRect.right + 1;
            canvas->TextRect(nameRect, nameRect.left + 2, nameRect.top + 1, kIndent + item->Name());
        }
    }
    if (index == lbGroupItems->Items()->Count() - 1) FillBelowLastEntry(lbGroupItems, dc);
    // Drawn last because DrawFocusRect inverts the pixels already there; a later fill would wipe
    // it out.
    if (state & odFocused) {
        RECT focus = rect;
        DrawFocusRect(dc, &focus);
    }
}

bool dxBarAddGroupItems(TdxBarGroup* group, std::vector<TdxBarComponent*>& list) {
    if (!group) return false;
    std::unique_ptr<TfrmAddGroupItems> dialog(TCustomForm::Make<TfrmAddGroupItems>(group));
    // Any result other than OK leaves list untouched.
    if (dialog->ShowModal() != mrOk) return false;
    // The selection is read from the list box, so the dialog must still exist here; it is
    // destroyed when the function returns.
    for (TdxBarComponent* component : dialog->SelectedComponents()) list.push_back(component);
    return true;
}
