// The check mark of a checked entry as a real menu window shows it, in every
// painter a manager can choose: the menu printed into a bitmap, the mark's
// black strokes counted in the middle of the entry's glyph column, and none
// there for the unchecked entry below it.
#include "../support/itemfixture.h"

#include "../support/dibprobe.h"

#include "platform/rtl/sysutils.h"
#include "ui/bars/manager/model/dxBarItemLinks.h"
#include "ui/bars/manager/model/dxBarManager.h"
#include "ui/bars/manager/windows/dxBarSubMenuControl.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

namespace itemcontrol_test {

namespace {

// The black pixels (every channel below 48) of the mark's box, centred in
// the glyph column of link's row as the painter centres the mark (9 x 7
// pixels at the menus' font size), with a pixel to spare on each side.
int MarkPixels(TdxBarSubMenuControl* menu, const testsupport::TDib& dib, POINT clientOrigin, TdxBarItemLink* link) {
    const TRect row = link->ItemRect();
    const int column = menu->GetIconAreaWidth();
    const int cx = clientOrigin.x + row.left + column / 2;
    const int cy = clientOrigin.y + (row.top + row.bottom) / 2;
    int black = 0;
    for (int y = cy - 5; y <= cy + 5; ++y)
        for (int x = cx - 6; x <= cx + 6; ++x) {
            const testsupport::TRgb p = dib.At(x, y);
            black += std::max({p.r, p.g, p.b}) < 48;
        }
    return black;
}

}  // namespace

TEST(CheckMarks, ACheckedMenuEntryShowsItsMarkInEveryPainter) {
    for (const wchar_t* painterName : {L"TdxBarStandardPainter", L"TdxBarEnhancedPainter", L"TdxBarFlatPainter",
                                       L"TdxBarXPPainter", L"TdxBarOffice11Painter"}) {
        SCOPED_TRACE(UTF8Encode(painterName));
        Fixture f;
        f.form->HandleNeeded();
        f.manager->SetMenuAnimations(maNone);
        TClass painterClass = GetClass(painterName);
        ASSERT_NE(painterClass, nullptr);
        TObjectPtr<TObject> painter(painterClass->Create());
        auto* menu = TCustomdxBarControl::Make<TdxBarSubMenuControl>(f.manager);
        auto* links = new TdxBarInternalItemLinks(f.manager, menu);
        f.ownedLinks.emplace_back(links);
        menu->SetItemLinks(links);
        menu->SetOwnPainter(static_cast<TdxBarPainter*>(painter.get()));
        menu->SetBounds(120, 100, menu->Width(), menu->Height());
        auto* checked = f.NewItem<TdxBarButton>(L"Waveform Mode");
        checked->SetButtonStyle(bsChecked);
        checked->SetDown(true);
        auto* unchecked = f.NewItem<TdxBarButton>(L"Spectral Mode");
        unchecked->SetButtonStyle(bsChecked);
        TdxBarItemLink* checkedLink = links->AddItem(checked);
        TdxBarItemLink* uncheckedLink = links->AddItem(unchecked);
        menu->ShowWindowNoActivate();
        menu->UpdateLayout();

        const HWND wnd = menu->Handle();
        RECT window{};
        GetWindowRect(wnd, &window);
        POINT origin{0, 0};
        ClientToScreen(wnd, &origin);
        const POINT clientOrigin{origin.x - window.left, origin.y - window.top};
        testsupport::TDib dib(window.right - window.left, window.bottom - window.top);
        SendMessageW(wnd, WM_PRINT, reinterpret_cast<WPARAM>(dib.DC()), PRF_NONCLIENT | PRF_CLIENT);

        // The mark's strokes: two pixels thick over 9 columns (embossed in
        // the classic looks, whose dark part is still black).
        EXPECT_GE(MarkPixels(menu, dib, clientOrigin, checkedLink), 10) << "no check mark";
        EXPECT_EQ(MarkPixels(menu, dib, clientOrigin, uncheckedLink), 0) << "a mark on the unchecked entry";
        menu->CloseUp(dxBarCloseUpWithoutChoice);
        menu->SetOwnPainter(nullptr);
    }
}

}  // namespace itemcontrol_test
