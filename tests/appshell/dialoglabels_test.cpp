// Every caption of every dialog has the room to show whole at 96 DPI: a
// label's text fits its width and the label stands inside its parent, and a
// check box's or radio button's caption fits beside its box.
#include "tests/appshell/appshell_test_util.h"
#include "tests/appshell/dialogcatalogue.h"

#include <windows.h>

#include <algorithm>
#include <string>
#include <vector>

#include "imaging/imaging_units.h"
#include "platform/controls/stdctrls.h"

namespace {

// The size DrawText gives text in font, with "&" read as an accelerator
// mark when the control shows it so.
SIZE TextSize(TFont* font, const std::wstring& text, bool accelerators) {
    HDC dc = GetDC(nullptr);
    HGDIOBJ old = SelectObject(dc, font->Handle());
    RECT r{0, 0, 0, 0};
    DrawTextW(dc, text.c_str(), static_cast<int>(text.size()), &r,
              DT_CALCRECT | DT_LEFT | DT_EXPANDTABS | (accelerators ? 0 : DT_NOPREFIX));
    SelectObject(dc, old);
    ReleaseDC(nullptr, dc);
    return SIZE{r.right - r.left, r.bottom - r.top};
}

struct TClipped {
    std::string What;
    int Needed;
    int Has;
};

void CollectClipped(TWinControl* parent, const std::string& path, std::vector<TClipped>& clipped) {
    for (int i = 0; i < parent->ControlCount(); ++i) {
        TControl* control = parent->Controls(i);
        if (!control->Visible()) continue;
        const std::string name = path + "/" + UTF8Encode(control->Name().empty() ? control->Caption() : control->Name());
        if (auto* label = dynamic_cast<TCustomLabel*>(control)) {
            const std::wstring text = label->Caption();
            if (!text.empty() && !label->WordWrap()) {
                const SIZE needed = TextSize(label->Font(), text, label->ShowAccelChar());
                if (needed.cx > label->Width())
                    clipped.push_back({name + " \"" + UTF8Encode(text) + "\"", static_cast<int>(needed.cx), label->Width()});
            }
            // A window beside it paints over the label (a label is drawn on
            // its parent, beneath the windows): its text's middle line must
            // cross none.
            if (!text.empty() && !label->WordWrap()) {
                const SIZE size = TextSize(label->Font(), text, label->ShowAccelChar());
                int textLeft = label->Left();
                if (label->Alignment() == taRightJustify) textLeft = label->Left() + label->Width() - size.cx;
                if (label->Alignment() == taCenter) textLeft = label->Left() + (label->Width() - size.cx) / 2;
                const int middle = label->Top() + size.cy / 2;
                for (int j = 0; j < parent->ControlCount(); ++j) {
                    auto* sibling = dynamic_cast<TWinControl*>(parent->Controls(j));
                    if (!sibling || !sibling->Visible()) continue;
                    if (middle < sibling->Top() || middle >= sibling->Top() + sibling->Height()) continue;
                    const int overlapLeft = std::max(textLeft, sibling->Left());
                    const int overlapRight = std::min<int>(textLeft + size.cx, sibling->Left() + sibling->Width());
                    if (overlapRight > overlapLeft)
                        clipped.push_back({name + " \"" + UTF8Encode(text) + "\" under " + UTF8Encode(sibling->Name()),
                                           static_cast<int>(size.cx), static_cast<int>(sibling->Left() - textLeft)});
                }
            }
            // The label's own box may fit its text and still run out of its
            // parent's client area.
            const TRect client = parent->ClientRect();
            if (label->Left() + label->Width() > client.right)
                clipped.push_back({name + " (right edge in its parent)", label->Left() + label->Width(),
                                   static_cast<int>(client.right)});
        } else if (dynamic_cast<TCustomCheckBox*>(control) || dynamic_cast<TRadioButton*>(control)) {
            const std::wstring text = control->Caption();
            if (!text.empty()) {
                // The box, the gap the system leaves after it, and the text.
                const int box = GetSystemMetrics(SM_CXMENUCHECK) + 4;
                const int needed = box + static_cast<int>(TextSize(control->Font(), text, true).cx);
                if (needed > control->Width())
                    clipped.push_back({name + " \"" + UTF8Encode(text) + "\"", needed, control->Width()});
            }
        }
        if (auto* child = dynamic_cast<TWinControl*>(control)) CollectClipped(child, name, clipped);
    }
}

class DialogLabelsTest : public MainWindowTest {
protected:
    void SetUp() override {
        MainWindowTest::SetUp();
        StartImaging();
        Make();
    }
};

TEST_F(DialogLabelsTest, EveryCaptionOfEveryDialogHasTheRoomToShowWhole) {
    TDialogScript script;
    for (const TDialogCase& c : DialogCatalogue()) {
        SCOPED_TRACE(c.Name);
        TForm* dialog = c.Make(*form);
        ASSERT_NE(dialog, nullptr);
        // Laid out as it shows: its handle made and its controls aligned.
        dialog->HandleNeeded();
        std::vector<TClipped> clipped;
        CollectClipped(dialog, c.Name, clipped);
        for (const TClipped& k : clipped)
            ADD_FAILURE() << k.What << ": needs " << k.Needed << " px, has " << k.Has;
        dialog->Free();
    }
}

}  // namespace
