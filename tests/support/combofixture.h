// What the combo tests share: a form with an Office11 bar manager whose
// docked toolbar holds links of the three combos, a canvas over a 32-bit DIB
// that the combos' entries are drawn on (a combo whose list canvas is that
// canvas), the calls that focus a link's control as a press does, image
// lists of solid pictures and the buttons of a dialog form.
#pragma once

#include "../support/dibprobe.h"
#include "../support/testsupport.h"

#include "platform/controls/forms.h"
#include "platform/controls/stdctrls.h"
#include "platform/graphics/graphics.h"
#include "platform/graphics/imglist.h"
#include "ui/bars/manager/model/dxBarItemLinks.h"
#include "ui/bars/manager/model/dxBarManager.h"
#include "ui/bars/manager/model/dxBars.h"
#include "ui/bars/manager/windows/dxBarControl.h"
#include "ui/bars/manager/windows/dxBarToolbarControl.h"
#include "ui/barsext/items/dxBarExtCombos.h"
#include "ui/foundation/graphics/cxCanvas.h"

#include <windows.h>

#include <initializer_list>
#include <memory>
#include <string>

namespace combotest {

// A combo whose entries are drawn on and measured with target when set.
template <class Combo>
class TProbe : public Combo {
public:
    explicit TProbe(TComponent* owner) : Combo(owner) {}
    TcxCanvas* target = nullptr;
    TcxCanvas* GetListCanvas() override { return target ? target : Combo::GetListCanvas(); }
};

// A DIB of width x height with a canvas over it whose brush is the list
// background listColor and whose font is the screen's default GUI font.
class TDibCanvas {
public:
    TDibCanvas(int width, int height, TColor listColor = 0x00F0DCC8) : dib_(width, height), listColor_(listColor) {
        canvas_.SetHandle(dib_.DC());
        canvas_.Brush()->SetColor(listColor);
        canvas_.Font()->SetName(L"Tahoma");
        canvas_.Font()->SetHeight(-11);
        canvas_.Font()->SetColor(clBlack);
    }
    ~TDibCanvas() { canvas_.SetHandle(nullptr); }
    TcxCanvas* Canvas() { return &cxCanvas_; }
    const testsupport::TDib& Dib() const { return dib_; }
    TColor ListColor() const { return listColor_; }
    TRect Rect() const { return TRect{0, 0, dib_.Width(), dib_.Height()}; }
    // Whether column x holds a pixel other than colour between top and
    // bottom.
    bool ColumnDiffers(int x, COLORREF colour, int top = 0, int bottom = -1) const {
        if (bottom < 0) bottom = dib_.Height();
        for (int y = top; y < bottom; ++y)
            if (!testsupport::Is(dib_.At(x, y), colour)) return true;
        return false;
    }
    // The first column from left on holding a pixel other than colour; -1
    // when none does.
    int FirstColumnDiffering(int left, COLORREF colour) const {
        for (int x = left; x < dib_.Width(); ++x)
            if (ColumnDiffers(x, colour)) return x;
        return -1;
    }

private:
    testsupport::TDib dib_;
    TColor listColor_;
    TCanvas canvas_;
    TcxCanvas cxCanvas_{&canvas_};
};

// A shown form with an Office11 bar manager and a docked toolbar.
struct TToolbarForm {
    TToolbarForm() {
        form->SetBounds(100, 100, 700, 300);
        manager->SetStyle(bmsOffice11);
        manager->SetMenuAnimations(maNone);
        form->Show();
        bar = manager->Bars()->AddBar();
        bar->SetDockingStyle(dsTop);
    }
    template <class T>
    T* New() {
        auto* item = new T(form.get());
        item->SetCategory(0);
        return item;
    }
    // Adds a link of item and shows the toolbar.
    TdxBarItemLink* Add(TdxBarItem* item) {
        TdxBarItemLink* link = bar->ItemLinks()->AddItem(item);
        bar->SetVisible(true);
        EXPECT_TRUE(testsupport::PumpUntilIdle());
        return link;
    }
    TCustomdxBarControl* Window() { return dxBarToolbarWindow(bar); }
    // Focuses the control's editor as a press on it does.
    bool Focus(TdxBarItemControl* control) {
        if (!control || !Window()) return false;
        Window()->SelectAndActivateControl(control);
        control->Click(false, 0);
        return control->GetItem()->GetActiveLink() != nullptr;
    }

    TObjectPtr<TForm> form{TCustomForm::Make<TForm>(nullptr)};
    TdxBarManager* manager = new TdxBarManager(form.get());
    TdxBar* bar = nullptr;
};

// An image list of size x size pictures, one of each colour (solid red,
// green and blue without colours).
inline std::unique_ptr<TImageList> SolidImages(int size, std::initializer_list<COLORREF> colours = {
                                                             RGB(255, 0, 0), RGB(0, 255, 0), RGB(0, 0, 255)}) {
    auto images = std::make_unique<TImageList>(nullptr);
    images->SetSize(size, size);
    for (COLORREF c : colours) {
        TBitmap picture;
        picture.SetWidth(size);
        picture.SetHeight(size);
        picture.Canvas()->Brush()->SetColor(c);
        picture.Canvas()->FillRect(TRect{0, 0, size, size});
        images->Add(&picture, nullptr);
    }
    return images;
}

// The form's button of that caption; nil when none.
inline TButton* ButtonOf(TForm* form, const std::wstring& caption) {
    for (int i = 0; i < form->ControlCount(); ++i)
        if (auto* button = dynamic_cast<TButton*>(form->Controls(i)); button && button->Caption() == caption)
            return button;
    return nullptr;
}

inline TRect BoundsOf(TControl* control) {
    return TRect{control->Left(), control->Top(), control->Left() + control->Width(),
                 control->Top() + control->Height()};
}

}  // namespace combotest
