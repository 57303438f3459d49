// References that outlive their targets: an image list given to a toolbar,
// a sub-item or a popup menu and then freed leaves each without images
// (and the toolbar and the menu still paint); a dock site placed on the
// form before its manager hears of the manager's end before its own.

#include "../support/menudriver.h"
#include "../support/toolbarfixture.h"

#include "platform/graphics/imglist.h"
#include "ui/bars/manager/model/dxBarPopupMenu.h"

#include <gtest/gtest.h>

namespace references_test {

using namespace toolbar_fixture;

// An image list of one red 16 x 16 picture, owned by owner.
TCustomImageList* NewImages(TComponent* owner) {
    auto* images = new TCustomImageList(owner);
    images->SetWidth(16);
    images->SetHeight(16);
    TBitmap picture;
    picture.SetSize(16, 16);
    picture.Canvas()->Brush()->SetColor(clRed);
    picture.Canvas()->FillRect(TRect{0, 0, 16, 16});
    images->Add(&picture, nullptr);
    return images;
}

void Paint(TWinControl* window) {
    ASSERT_NE(window, nullptr);
    ASSERT_TRUE(window->HandleAllocated());
    RedrawWindow(window->Handle(), nullptr, nullptr, RDW_INVALIDATE | RDW_FRAME | RDW_ERASE | RDW_UPDATENOW);
    PumpApplicationFor(20);
}

TEST(FreedImageList, LeavesTheToolbarTheSubItemAndThePopupMenuWithoutImagesAndTheyStillPaint) {
    Fixture f;
    for (int i = 0; i < f.effects->ItemLinks()->Count(); ++i) f.effects->ItemLinks()->GetItem(i)->Item()->SetImageIndex(0);
    auto* popup = new TdxBarPopupMenu(f.form.get());
    popup->ItemLinks()->AddItem(f.NewButton<TdxBarButton>(L"Entry"));
    popup->ItemLinks()->GetItem(0)->Item()->SetImageIndex(0);

    TCustomImageList* barImages = NewImages(f.form.get());
    TCustomImageList* subItemImages = NewImages(nullptr);
    TCustomImageList* popupImages = NewImages(nullptr);
    f.effects->SetImages(barImages);
    f.file->SetImages(subItemImages);
    popup->SetImages(popupImages);
    Paint(Window(f.effects));

    TObject::Free(barImages);
    TObject::Free(subItemImages);
    TObject::Free(popupImages);
    EXPECT_EQ(f.effects->Images(), nullptr);
    EXPECT_EQ(f.effects->ItemLinks()->Images(), nullptr);
    EXPECT_EQ(f.file->Images(), nullptr);
    EXPECT_EQ(popup->Images(), nullptr);

    Paint(Window(f.effects));
    bool shown = false;
    EXPECT_FALSE(testsupport::DriveShownMenu(popup, 200, 150, [&] {
        TdxBarSubMenuControl* menu = popup->GetSubMenuControl();
        shown = true;
        RedrawWindow(menu->Handle(), nullptr, nullptr, RDW_INVALIDATE | RDW_FRAME | RDW_ERASE | RDW_UPDATENOW);
        menu->CloseUp(dxBarCloseUpEscape);
    }));
    EXPECT_TRUE(shown) << "the popup menu did not open";

    // A list set again after another was freed is heard of again.
    TCustomImageList* again = NewImages(nullptr);
    f.effects->SetImages(again);
    TObject::Free(again);
    EXPECT_EQ(f.effects->Images(), nullptr);
}

TEST(DockSiteBeforeItsManager, HearsOfTheManagersEndAndTheFormEndsCleanly) {
    {
        // Freed with the form: the owned components go last to first, so
        // the manager goes before the site made ahead of it.
        TObjectPtr<TForm> form{TCustomForm::Make<TForm>(nullptr)};
        auto* site = new TdxBarDockControl(form.get());
        site->SetParent(form.get());
        auto* manager = new TdxBarManager(form.get());
        site->SetBarManager(manager);
        TdxBar* bar = manager->Bars()->AddBar();
        bar->SetDockControl(site);
        bar->SetVisible(true);
        form->Show();
        PumpApplicationFor(20);
        form.reset();
    }
    {
        // The manager freed on its own, by a site of another owner.
        TObjectPtr<TForm> form{TCustomForm::Make<TForm>(nullptr)};
        auto* site = new TdxBarDockControl(nullptr);
        site->SetParent(form.get());
        auto* manager = new TdxBarManager(form.get());
        site->SetBarManager(manager);
        TObject::Free(manager);
        EXPECT_EQ(site->BarManager(), nullptr);
        TObject::Free(site);
    }
    {
        TObjectPtr<TForm> form{TCustomForm::Make<TForm>(nullptr)};
        auto* site = new TdxBarDockControl(form.get());
        site->SetParent(form.get());
        auto* manager = new TdxBarManager(form.get());
        site->SetBarManager(manager);
        TObject::Free(manager);
        EXPECT_EQ(site->BarManager(), nullptr);
    }
}

}  // namespace references_test
