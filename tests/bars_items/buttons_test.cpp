// Button items on forms built in code: Down by the rules of checked buttons
// and their groups, clicks of checked buttons, the image indexes of large
// buttons as a form reads them and at run time, and where separators and
// sub-items may stand.
#include "ui/bars/manager/model/dxBarButtons.h"

#include "../support/barsenvironment.h"

#include "platform/controls/actnlist.h"
#include "platform/controls/forms.h"
#include "platform/graphics/graphics.h"
#include "platform/rtl/filer.h"
#include "platform/rtl/streams.h"
#include "ui/bars/manager/model/dxBarManager.h"
#include "ui/bars/manager/model/dxBarSubItems.h"
#include "ui/bars/manager/model/dxBars.h"
#include "ui/foundation/core/dxCore.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

// The units started around the whole program (both of its files).
static const bool barsStarted = testsupport::AddBarsEnvironment();

namespace bars_buttons_test {

// The form has no owner, so the returned pointer alone decides how long it lives.
TObjectPtr<TForm> NewForm() { return TObjectPtr<TForm>(TCustomForm::Make<TForm>(nullptr)); }

// The form is declared first because the manager's initializer needs it. The manager is a plain
// pointer since its owner, the form, frees it; the buttons the tests create with the form as owner
// go the same way.
struct FormWithManager {
    TObjectPtr<TForm> form = NewForm();
    TdxBarManager* manager = new TdxBarManager(form.get());

    // The style is set before the group because a button that is not checked refuses a group
    // index: bsDefault with group 5 reads back 0. AllowAllUp comes last, since joining a group
    // does not copy the setting while setting it on a member reaches the whole group.
    TdxBarButton* NewButton(TdxBarButtonStyle style, int group = 0, bool allowAllUp = false) {
        auto* button = new TdxBarButton(form.get());
        button->SetCategory(0);
        button->SetButtonStyle(style);
        button->SetGroupIndex(group);
        button->SetAllowAllUp(allowAllUp);
        return button;
    }
};

// ---------------------------------------------------------------------------
// Down and the group rules
// ---------------------------------------------------------------------------

TEST(ButtonDown, FollowsTheStyleAndTheGroupRules) {
    using Op = std::function<void(TdxBarButton* first, TdxBarButton* second)>;
    // Each row makes two buttons alike in style, group and AllowAllUp, runs op on them and states
    // what Down must read on both afterwards. Both start up, so a button that op leaves alone is
    // expected to stay up.
    const struct {
        const char* what;
        TdxBarButtonStyle style;
        int group;
        bool allowAllUp;
        Op op;
        bool firstDown, secondDown;
    } cases[] = {
        {"a default button does not go down", bsDefault, 0, false, [](auto* a, auto*) { a->SetDown(true); }, false,
         false},
        {"a drop-down button does not go down", bsDropDown, 0, false, [](auto* a, auto*) { a->SetDown(true); }, false,
         false},
        {"a checked button without a group goes down and up", bsChecked, 0, false,
         [](auto* a, auto* b) {
             // Group 0 means no group, so the second button can go down and up again without
             // moving the first.
             a->SetDown(true);
             b->SetDown(true);
             b->SetDown(false);
         },
         true, false},
        {"pressing the second button of group 5 raises the first", bsChecked, 5, false,
         [](auto* a, auto* b) {
             // Only one button of a group is down at a time: the second press raises the first,
             // giving false, true.
             a->SetDown(true);
             b->SetDown(true);
         },
         false, true},
        {"the same for checked drop-down buttons", bsCheckedDropDown, 5, false,
         [](auto* a, auto* b) {
             a->SetDown(true);
             b->SetDown(true);
         },
         false, true},
        {"Down := False leaves the last down button of a group down", bsChecked, 5, false,
         [](auto* a, auto*) {
             // The first button is the only one down in group 5 and AllowAllUp is off, so the
             // request to raise it is ignored.
             a->SetDown(true);
             a->SetDown(false);
         },
         true, false},
        {"a click leaves the last down button of a group down", bsChecked, 5, false,
         [](auto* a, auto*) {
             // A click would toggle the button up, but the group would then have no button down,
             // so it stays as it was.
             a->SetDown(true);
             a->ClickIfAllowed();
         },
         true, false},
        {"with AllowAllUp a click raises the down button", bsChecked, 5, true,
         [](auto* a, auto*) {
             a->SetDown(true);
             a->ClickIfAllowed();
         },
         false, false},
        {"with AllowAllUp Down := False raises it", bsChecked, 5, true,
         [](auto*, auto* b) {
             // This row works on the second button, so the expected false for the first one only
             // says that it was never pressed.
             b->SetDown(true);
             b->SetDown(false);
         },
         false, false},
        {"a click on the up button of a group presses it and raises the other", bsChecked, 5, false,
         [](auto* a, auto* b) {
             // Here the click does toggle, because another button of the group, not the clicked
             // one, was down before it.
             a->SetDown(true);
             b->ClickIfAllowed();
         },
         false, true},
        {"leaving the checked style raises a down button of a group", bsChecked, 5, false,
         [](auto* a, auto*) {
             // The button was the last one down in its group, which would normally hold it down;
             // changing the style overrides that rule.
             a->SetDown(true);
             a->SetButtonStyle(bsDefault);
         },
         false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Each row gets its own form and manager, so a button left down in group 5 by one row
        // cannot count as a group member in the next.
        FormWithManager f;
        TdxBarButton* first = f.NewButton(c.style, c.group, c.allowAllUp);
        TdxBarButton* second = f.NewButton(c.style, c.group, c.allowAllUp);
        c.op(first, second);
        EXPECT_EQ(first->Down(), c.firstDown);
        EXPECT_EQ(second->Down(), c.secondDown);
    }
}

TEST(ButtonDown, GroupsOnlyHoldCheckedButtonsAndShareAllowAllUp) {
    FormWithManager f;
    // NewButton passes the 5 on, but the style is already bsDefault by then, so the index stays 0.
    TdxBarButton* plain = f.NewButton(bsDefault, 5);
    EXPECT_EQ(plain->GroupIndex(), 0) << "a button that is not checked joins no group";
    TdxBarButton* dropDown = f.NewButton(bsDropDown, 5);
    EXPECT_EQ(dropDown->GroupIndex(), 0);

    // The two checked styles can share one group, so a and b differ in style on purpose. The
    // button in group 7 shows where a change to group 5 must stop.
    TdxBarButton* a = f.NewButton(bsChecked, 5);
    TdxBarButton* b = f.NewButton(bsCheckedDropDown, 5);
    TdxBarButton* other = f.NewButton(bsChecked, 7);
    a->SetAllowAllUp(true);
    EXPECT_TRUE(b->AllowAllUp()) << "the whole group shares the setting";
    EXPECT_FALSE(other->AllowAllUp()) << "another group keeps its own";

    // NewButton has already set AllowAllUp to false before this button joins group 5, whose
    // members now have true. Reading false afterwards shows that the button kept its own value.
    TdxBarButton* late = f.NewButton(bsChecked);
    late->SetGroupIndex(5);
    EXPECT_FALSE(late->AllowAllUp()) << "joining a group later does not copy the setting";

    // The question is put to b, which is up, and answered with a, the group's down button. Group 7
    // has no button down, so other gets null.
    a->SetDown(true);
    EXPECT_EQ(b->FindGroupDownButton(), a);
    EXPECT_EQ(other->FindGroupDownButton(), nullptr);
    // The button was down in group 5 and is alone in group 9. It can be raised there because its
    // AllowAllUp was turned on above; the move does not carry Down along.
    a->SetGroupIndex(9);
    EXPECT_FALSE(a->Down()) << "a new group raises the button (AllowAllUp is set)";
}

TEST(ButtonClick, ACheckedButtonTogglesOnceThenRunsTheClickChain) {
    FormWithManager f;
    TdxBarButton* button = f.NewButton(bsChecked);
    // The handler records Down as it finds it during each click, which tells whether the toggle
    // comes before or after the handler.
    std::vector<bool> downInHandler;
    int managerClicks = 0;
    button->SetOnClick([&](TObject*) { downInHandler.push_back(button->Down()); });
    // The manager's handler is given the clicked item, and comparing it with the button keeps
    // clicks of other items out of the count.
    f.manager->OnClickItem = [&](TdxBarManager*, TComponent* item) {
        if (item == button) ++managerClicks;
    };
    // The first click takes Down from false to true and the second back to false, so the handler
    // sees true, then false. The button has no group, so nothing holds it down.
    button->ClickIfAllowed();
    button->ClickIfAllowed();
    EXPECT_EQ(downInHandler, (std::vector<bool>{true, false})) << "Down toggles before the handler runs";
    EXPECT_EQ(managerClicks, 2);

    // Down is false after the two clicks, so a toggle that slipped through would show as true
    // here.
    button->SetEnabled(false);
    button->ClickIfAllowed();
    EXPECT_FALSE(button->Down()) << "a disabled button neither toggles";
    EXPECT_EQ(downInHandler.size(), 2u) << "nor clicks";

    // A default button runs its click handler too; only the toggle is reserved for the checked
    // styles.
    TdxBarButton* plain = f.NewButton(bsDefault);
    int plainClicks = 0;
    plain->SetOnClick([&](TObject*) { ++plainClicks; });
    plain->ClickIfAllowed();
    EXPECT_EQ(plainClicks, 1);
    EXPECT_FALSE(plain->Down());
}

TEST(ButtonAction, TheActionsCheckedStateIsTheButtonsDown) {
    FormWithManager f;
    auto* action = new TAction(f.form.get());
    // The action is checked before the button gets it, so assigning the action must itself bring
    // the state over. The later changes then test that the button keeps following.
    action->SetChecked(true);
    TdxBarButton* checked = f.NewButton(bsChecked);
    checked->SetAction(action);
    EXPECT_TRUE(checked->Down()) << "the button takes the action's state";
    EXPECT_FALSE(checked->IsDownStored()) << "the action supplies it";
    action->SetChecked(false);
    EXPECT_FALSE(checked->Down());
    action->SetChecked(true);
    EXPECT_TRUE(checked->Down());

    // The action is checked at this point, yet the default button stays up. Its Down does not come
    // from the action, so it still counts as stored.
    TdxBarButton* plain = f.NewButton(bsDefault);
    plain->SetAction(action);
    EXPECT_FALSE(plain->Down()) << "a button that is not checked stays up";
    EXPECT_TRUE(plain->IsDownStored());
}

TEST(ButtonAccelerator, OnAToolbarOnlyAShownCaptionCanBeSelected) {
    // The fields after the text are the button's kind, its place, its settings and the expected
    // answer. The glyph flag stands last with a default of true, so only the row about a standard
    // button without an image has to give it.
    const struct {
        const char* what;
        bool large, onToolbar, enabled, showCaption;
        TdxBarItemPaintStyle style;
        bool selectable;
        bool glyph = true;
    } cases[] = {
        {"in a menu any enabled button", false, false, true, true, psStandard, true},
        {"a disabled button nowhere", false, false, false, true, psCaption, false},
        {"on a toolbar a glyph alone cannot", false, true, true, true, psStandard, false},
        {"on a toolbar a caption can", false, true, true, true, psCaption, true},
        {"on a toolbar a caption with its glyph can", false, true, true, true, psCaptionGlyph, true},
        {"on a toolbar a caption in menus only cannot", false, true, true, true, psCaptionInMenu, false},
        {"on a toolbar a standard button without an image shows its caption and can", false, true, true, true,
         psStandard, true, false},
        {"a large button on a toolbar needs ShowCaption", true, true, true, false, psCaptionGlyph, false},
        {"a large button showing its caption can", true, true, true, true, psCaptionGlyph, true},
        {"a large button in a menu without ShowCaption can", true, false, true, false, psStandard, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        FormWithManager f;
        TdxBarButton* button = c.large ? new TdxBarLargeButton(f.form.get()) : new TdxBarButton(f.form.get());
        // All rows share one caption with an accelerator, so the answers differ only through the
        // button's kind, place and settings.
        button->SetCaption(L"&Play");
        button->SetEnabled(c.enabled);
        button->SetShowCaption(c.showCaption);
        button->SetPaintStyle(c.style);
        // With an image, a psStandard button on a toolbar shows the image alone and cannot be
        // selected. Without one it falls back to its caption and can.
        if (c.glyph) {
            TBitmap glyph;
            glyph.SetSize(16, 16);
            button->SetGlyph(&glyph);
        }
        // The menu's links have no owner and are held by this pointer, which goes before the form
        // and manager declared above it. A toolbar's links belong to the toolbar and are only
        // borrowed.
        TObjectPtr<TdxBarItemLinks> menu(new TdxBarSubMenuControlItemLinks(f.manager, nullptr));
        TdxBarItemLinks* links = c.onToolbar ? f.manager->AddToolbar(false, false)->ItemLinks() : menu.get();
        // CanSelect is asked about a link, not about the button alone, because the same button
        // answers differently in a menu and on a toolbar.
        TdxBarItemLink* link = links->AddItem(button);
        EXPECT_EQ(button->CanSelect(link), c.selectable);
    }
}

// ---------------------------------------------------------------------------
// Large buttons: the image-index synchronisation
// ---------------------------------------------------------------------------

// A large button read from the properties written by write, as a form
// reads it.
TdxBarLargeButton* ReadLargeButton(TForm* form, const std::function<void(TWriter&)>& write) {
    TMemoryStream stream;
    {
        // The writer lives in a block of its own so that it is finished with the stream before the
        // stream is rewound and read.
        TWriter writer(&stream);
        write(writer);
        // The end mark is what stops the EndOfList loop below; without it the reader would run
        // past the last property.
        writer.WriteListEnd();
    }
    stream.SetPosition(0);
    // The button must be made and read while the form is loading, because ImageIndex behaves
    // differently then. Read alone as 3 it leaves the button synchronised at 3 and 3, whereas
    // setting it at run time ends the synchronisation.
    TLoadingBracket bracket(form);
    auto* button = new TdxBarLargeButton(form);
    {
        TReader reader(&stream);
        while (!reader.EndOfList()) reader.ReadProperty(button);
    }
    // Loading is finished before the button is returned, so callers see the settled indexes. The
    // form owns the button, so they must not free it.
    bracket.Finish();
    return button;
}

// A property is its name followed by its value, the pair that one ReadProperty call takes in.
void WriteInteger(TWriter& writer, const wchar_t* name, int value) {
    writer.WritePropName(name);
    writer.WriteInteger(value);
}

TEST(LargeButton, ReadFromAFormImageIndexFollowsUnlessStoredApart) {
    // The properties reach the button in the order in which write puts them, and the rows vary
    // that order and content. The numbers are the indexes expected once loading has finished.
    const struct {
        const char* what;
        std::function<void(TWriter&)> write;
        int imageIndex, largeImageIndex;
        bool sync;
    } cases[] = {
        {"only LargeImageIndex stored: ImageIndex follows it",
         [](TWriter& w) { WriteInteger(w, L"LargeImageIndex", 4); }, 4, 4, true},
        {"SyncImageIndex True stored with LargeImageIndex: the same",
         [](TWriter& w) {
             WriteInteger(w, L"LargeImageIndex", 4);
             w.WritePropName(L"SyncImageIndex");
             w.WriteBoolean(true);
         },
         4, 4, true},
        {"different indexes and no SyncImageIndex: the synchronisation ends",
         [](TWriter& w) {
             // Nothing says that the synchronisation is off; the button concludes it from 2
             // differing from 4.
             WriteInteger(w, L"LargeImageIndex", 4);
             WriteInteger(w, L"ImageIndex", 2);
         },
         2, 4, false},
        {"only ImageIndex stored: the large index takes it",
         [](TWriter& w) { WriteInteger(w, L"ImageIndex", 3); }, 3, 3, true},
        {"SyncImageIndex False stored: both kept apart",
         [](TWriter& w) {
             // SyncImageIndex is stored as false between the two indexes, so the 1 that follows
             // stays apart from the 4.
             WriteInteger(w, L"LargeImageIndex", 4);
             w.WritePropName(L"SyncImageIndex");
             w.WriteBoolean(false);
             WriteInteger(w, L"ImageIndex", 1);
         },
         1, 4, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        FormWithManager f;
        TdxBarLargeButton* button = ReadLargeButton(f.form.get(), c.write);
        EXPECT_EQ(button->ImageIndex(), c.imageIndex);
        EXPECT_EQ(button->LargeImageIndex(), c.largeImageIndex);
        EXPECT_EQ(button->SyncImageIndex(), c.sync);
    }
}

TEST(LargeButton, AtRunTimeSettingImageIndexEndsTheSynchronisation) {
    FormWithManager f;
    // NewButton makes plain buttons, so the large one is created directly. It starts out
    // synchronised, which the following steps depend on.
    auto* button = new TdxBarLargeButton(f.form.get());
    ASSERT_TRUE(button->SyncImageIndex());
    // The steps trace ImageIndex: 6 by following, 2 by being set, still 2 when the large index
    // becomes 7, and 7 once the synchronisation is turned on again.
    button->SetLargeImageIndex(6);
    EXPECT_EQ(button->ImageIndex(), 6) << "a synchronised button moves ImageIndex along";
    button->SetImageIndex(2);
    EXPECT_FALSE(button->SyncImageIndex());
    button->SetLargeImageIndex(7);
    EXPECT_EQ(button->ImageIndex(), 2) << "no longer synchronised";
    button->SetSyncImageIndex(true);
    EXPECT_EQ(button->ImageIndex(), 7) << "turning it on takes the large index at once";

    // Written and read back: "ImageIndex" is stored only while it stands
    // apart.
    auto written = [](TdxBarLargeButton* source) {
        auto stream = std::make_shared<TMemoryStream>();
        {
            TWriter writer(stream.get());
            writer.WriteProperties(source);
            writer.WriteListEnd();
        }
        stream->SetPosition(0);
        return stream;
    };
    // The two sources cover both states: button is synchronised at 7 and 7, while this one ends at
    // ImageIndex 1 and LargeImageIndex 5 with the synchronisation off.
    auto* apart = new TdxBarLargeButton(f.form.get());
    apart->SetLargeImageIndex(5);
    apart->SetImageIndex(1);
    for (TdxBarLargeButton* source : {button, apart}) {
        auto stream = written(source);
        // The source is written before the bracket opens and the copy is read inside it, so only
        // the reading happens under the rules for a loading form.
        TLoadingBracket bracket(f.form.get());
        auto* copy = new TdxBarLargeButton(f.form.get());
        TReader reader(stream.get());
        while (!reader.EndOfList()) reader.ReadProperty(copy);
        bracket.Finish();
        EXPECT_EQ(copy->ImageIndex(), source->ImageIndex());
        EXPECT_EQ(copy->LargeImageIndex(), source->LargeImageIndex());
        EXPECT_EQ(copy->SyncImageIndex(), source->SyncImageIndex());
    }
}

// ---------------------------------------------------------------------------
// Placement
// ---------------------------------------------------------------------------

TEST(Placement, SeparatorsStandInMenusOnlyAndMenusNeverContainThemselves) {
    FormWithManager f;
    TdxBar* toolbar = f.manager->AddToolbar(false, false);
    auto* separator = new TdxBarSeparator(f.form.get());
    // ADD_FAILURE is reached only if AddItem returns normally, so a missing exception fails the
    // test as surely as a wrong message does.
    try {
        toolbar->ItemLinks()->AddItem(separator);
        ADD_FAILURE() << "a toolbar took a separator";
    } catch (const EdxException& e) {
        EXPECT_EQ(e.Message(), L"A separator item cannot be placed on the specified toolbar");
    }
    // The refusal must leave no trace on either side: neither a link in the toolbar nor one
    // counted by the separator.
    EXPECT_EQ(toolbar->ItemLinks()->Count(), 0) << "the refused link is gone";
    EXPECT_EQ(separator->GetLinkCount(), 0);

    // These three become a chain, file holding recent and recent holding deeper. The recursive
    // cases then try to put file back in at each depth.
    auto* file = new TdxBarSubItem(f.form.get());
    auto* recent = new TdxBarSubItem(f.form.get());
    auto* deeper = new TdxBarSubItem(f.form.get());
    EXPECT_NE(file->ItemLinks()->AddItem(separator), nullptr) << "a menu takes a separator";
    file->ItemLinks()->AddItem(recent);
    recent->ItemLinks()->AddItem(deeper);
    const struct {
        const char* what;
        TCustomdxBarSubItem *into, *item;
    } recursive[] = {
        {"a menu into itself", file, file},
        {"a menu into its own entry", recent, file},
        {"a menu into an entry two levels down", deeper, file},
    };
    for (const auto& c : recursive) {
        SCOPED_TRACE(c.what);
        // Before the attempts file holds two links, the separator and recent; recent holds one and
        // deeper none. A refused item must leave these counts as they were.
        const int before = c.into->ItemLinks()->Count();
        try {
            c.into->ItemLinks()->AddItem(c.item);
            ADD_FAILURE() << "a recursive menu was made";
        } catch (const EdxException& e) {
            EXPECT_EQ(e.Message(), L"You cannot create recursive menus");
        }
        EXPECT_EQ(c.into->ItemLinks()->Count(), before);
    }
    // Adding at the deepest level works for a sub-item outside the chain, so the refusals come
    // from the item being its own ancestor, not from the depth.
    EXPECT_NE(deeper->ItemLinks()->AddItem(new TdxBarSubItem(f.form.get())), nullptr)
        << "an unrelated sub-item is fine";

    auto* button = new TdxBarButton(f.form.get());
    std::wstring error;
    EXPECT_FALSE(button->CanAddItemLink(new TdxBarButton(f.form.get()), error))
        << "a button without a drop-down menu takes nothing";
}

}  // namespace bars_buttons_test
