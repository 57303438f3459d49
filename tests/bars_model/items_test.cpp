// Bar items on forms built in code: the click chain, action binding, the
// caption and hint coupling, the category writer and the categories that
// renumber and switch their items, item groups, screen tips, the manager's
// item queries and the lifetime of items, groups and managers.
#include "ui/bars/manager/model/dxBarItem.h"
#include "ui/bars/manager/model/dxBarButtons.h"
#include "ui/bars/manager/model/dxBarManager.h"
#include "ui/bars/manager/model/dxBarSubItems.h"

#include "../support/handlescheck.h"

#include "platform/controls/actnlist.h"
#include "platform/controls/forms.h"
#include "platform/rtl/filer.h"
#include "platform/rtl/inifiles.h"
#include "platform/rtl/scopeguard.h"
#include "platform/rtl/sysutils.h"
#include "ui/bars/core/dxBarItemRegistry.h"
#include "ui/foundation/core/dxCore.h"
#include "ui/foundation/hints/dxScreenTip.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

// An item kind of the tests' own: no item control class is registered for it.
class TdxBarTestItem : public TdxBarItem {
    // The class name is part of a test: GetUniqueItemName turns TdxBarTestItem into
    // dxBarTestItem1, so renaming the class changes the names expected there.
    AE_CLASS(TdxBarTestItem, TdxBarItem)
public:
    explicit TdxBarTestItem(TComponent* owner) : TdxBarItem(owner) {}
};

// A second kind, registered by the test that needs it.
class TdxBarRegisteredTestItem : public TdxBarItem {
    // Kept apart from TdxBarTestItem because control classes are looked up by the exact class;
    // registering this one must leave plain test items without a control class.
    AE_CLASS(TdxBarRegisteredTestItem, TdxBarItem)
public:
    explicit TdxBarRegisteredTestItem(TComponent* owner) : TdxBarItem(owner) {}
};

// An action link that never counts the caption as the action's, and an
// item kind whose links are of that class.
class TOwnCaptionActionLink : public TdxBarItemActionLink {
    AE_CLASS(TOwnCaptionActionLink, TdxBarItemActionLink)
    AE_CONSTRUCTORS(TOwnCaptionActionLink, TConstructorArgs<TObject*>)
public:
    // An item names its link by class only, so the link has to be constructible from a class
    // reference, with the client as its one argument.
    explicit TOwnCaptionActionLink(TObject* client) : TdxBarItemActionLink(client) {}
    // This one answer makes IsCaptionStored true for a bound item, although the action's caption
    // is still applied to it.
    bool IsCaptionLinked() override { return false; }
};

// Differs from TdxBarTestItem in its link class alone, so a different result in the link test can
// only come from that class.
class TdxBarOwnLinkTestItem : public TdxBarItem {
    AE_CLASS(TdxBarOwnLinkTestItem, TdxBarItem)
public:
    explicit TdxBarOwnLinkTestItem(TComponent* owner) : TdxBarItem(owner) {}
    TClass GetActionLinkClass() override { return TOwnCaptionActionLink::StaticClass(); }
};

namespace bars_items_test {

// The returned pointer owns the form, and the form frees the components made with it as owner;
// tests therefore keep raw pointers to managers, items and actions.
TObjectPtr<TForm> NewForm() { return TObjectPtr<TForm>(TCustomForm::Make<TForm>(nullptr)); }

// A form with its manager; the form frees the manager and the items.
struct FormWithManager {
    // The form must stay declared before the manager: members are initialised in order, and the
    // manager's initializer already uses the form.
    TObjectPtr<TForm> form = NewForm();
    TdxBarManager* manager = new TdxBarManager(form.get());

    // The category has to exist already, since outside loading SetCategory ignores an invalid
    // index. A new manager has category 0; a test that wants 1 adds a category first.
    TdxBarItem* NewItem(int category = 0) {
        auto* item = new TdxBarTestItem(form.get());
        item->SetCategory(category);
        return item;
    }
};

// Puts the application's exception handler aside for the test and records
// what reaches it.
struct CaughtErrors {
    // The handler captures this, so the object has to stay in place until its destructor puts the
    // saved handler back. The destructor also runs when an ASSERT leaves the test early, so later
    // tests get the application's own handler.
    CaughtErrors() {
        saved = Application->OnException;
        Application->OnException = [this](TObject* sender, Exception& error) {
            senders.push_back(sender);
            messages.push_back(error.Message());
        };
    }
    ~CaughtErrors() { Application->OnException = saved; }
    TExceptionEvent saved;
    // Entry i of senders and entry i of messages come from the same error.
    std::vector<TObject*> senders;
    std::vector<std::wstring> messages;
};

// ---------------------------------------------------------------------------
// The click chain
// ---------------------------------------------------------------------------

TEST(ItemClick, RunsTheHandlerOrTheActionAsSetUp) {
    // The setups differ in when the action is bound and whether the item has a handler of its own:
    // the first two bind it during loading, ActionOnly after it, Neither not at all.
    enum Setup { ActionCopiedAtLoading, OwnHandler, Neither, ActionOnly };
    // The manager hears of a click even when nothing else runs (row three: 0, 0, 1), but a
    // disabled item stays silent towards the manager too (0, 0, 0).
    const struct {
        const char* what;
        Setup setup;
        bool enabled;
        int actionRuns, ownRuns, managerClicks;
    } cases[] = {
        {"action whose OnExecute was copied at loading", ActionCopiedAtLoading, true, 1, 0, 1},
        {"another OnClick", OwnHandler, true, 0, 1, 1},
        {"neither handler nor action", Neither, true, 0, 0, 1},
        {"disabled with an action", ActionCopiedAtLoading, false, 0, 0, 0},
        {"disabled with its own handler", OwnHandler, false, 0, 0, 0},
        {"action bound after loading", ActionOnly, true, 1, 0, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        auto form = NewForm();
        int actionRuns = 0, ownRuns = 0;
        std::vector<std::string> order;
        TdxBarItem* item = nullptr;
        TAction* action = nullptr;
        TdxBarManager* manager = nullptr;
        {
            // What is built inside the bracket counts as being loaded with the form. Finish ends
            // the loading, and by then an item without a handler has taken over the action's
            // OnExecute.
            TLoadingBracket bracket(form.get());
            manager = new TdxBarManager(form.get());
            action = new TAction(form.get());
            action->SetCaption(L"Run");
            action->OnExecute = [&](TObject* sender) {
                ++actionRuns;
                order.push_back("action");
                // The sender is the action although the item was clicked, even where the item's
                // OnClick holds a copy of this handler. Calling that copy with the item as sender
                // would fail here.
                EXPECT_EQ(sender, action);
            };
            item = new TdxBarTestItem(form.get());
            // In the OwnHandler case the item has both an action and its own OnClick; the row
            // expects the own handler to run and the action to stay idle.
            if (c.setup == ActionCopiedAtLoading || c.setup == OwnHandler) item->SetAction(action);
            if (c.setup == OwnHandler)
                item->SetOnClick([&](TObject* sender) {
                    ++ownRuns;
                    order.push_back("own");
                    EXPECT_EQ(sender, item);
                });
            bracket.Finish();
        }
        // Binding after Finish is the point of this case; moved into the bracket it would repeat
        // the first one.
        if (c.setup == ActionOnly) item->SetAction(action);
        if (c.setup == ActionCopiedAtLoading) {
            // Checks the precondition of the two copied-handler rows: if loading had not copied
            // the handler, their counts would describe another case.
            ASSERT_TRUE(item->OnClickIsActionHandler());
        }
        int managerClicks = 0;
        manager->OnClickItem = [&](TdxBarManager*, TComponent* clicked) {
            ++managerClicks;
            order.push_back("manager");
            EXPECT_EQ(clicked, item);
        };
        // Set after the action was bound, because binding or a later change of the action would
        // bring the action's own enabled state back.
        item->SetEnabled(c.enabled);
        // ClickIfAllowed is the entry that looks at Enabled, which is what the two disabled rows
        // rely on.
        item->ClickIfAllowed();
        EXPECT_EQ(actionRuns, c.actionRuns);
        EXPECT_EQ(ownRuns, c.ownRuns);
        EXPECT_EQ(managerClicks, c.managerClicks);
        // Rows in which no handler runs have nothing to order. Otherwise exactly two entries are
        // expected, for example "manager" and then "own" in the second row.
        if (c.actionRuns + c.ownRuns > 0) {
            ASSERT_EQ(order.size(), 2u);
            EXPECT_EQ(order[0], "manager") << "the manager hears of the click first";
        }
    }
}

// The same exception is thrown from three places in the click chain, and all three must end in the
// application's handler instead of reaching the caller.
TEST(ItemClick, ErrorsGoToTheApplicationWithTheItemAsSender) {
    enum Source { ManagerEvent, OwnHandler, Action };
    for (Source source : {ManagerEvent, OwnHandler, Action}) {
        SCOPED_TRACE(static_cast<int>(source));
        FormWithManager f;
        // Declared after f, so the application's handler is back in place before the form and its
        // components are freed.
        CaughtErrors caught;
        TdxBarItem* item = f.NewItem();
        auto raise = [](TObject*) { throw Exception(L"broken command"); };
        // The manager's event has another signature than OnClick and OnExecute, so the shared
        // lambda is wrapped.
        if (source == ManagerEvent) f.manager->OnClickItem = [&](TdxBarManager*, TComponent*) { raise(nullptr); };
        if (source == OwnHandler) item->SetOnClick(raise);
        if (source == Action) {
            auto* action = new TAction(f.form.get());
            action->OnExecute = raise;
            item->SetAction(action);
        }
        // The click itself has to catch the exception; the single entry checked next shows that it
        // was passed on once and not merely swallowed.
        EXPECT_NO_THROW(item->DirectClick());
        ASSERT_EQ(caught.senders.size(), 1u);
        // The item is the sender even when the manager's event or the action's handler threw, so
        // an application handler can tell which command failed.
        EXPECT_EQ(caught.senders[0], item);
        EXPECT_EQ(caught.messages[0], L"broken command");
    }
}

// IsShortCut is a question with an effect: when the shortcut matches an enabled item it performs
// the click and returns true. Calling it twice to test a key would run the command twice.
TEST(ItemClick, AShortCutClicksAnEnabledItemThatOwnsIt) {
    FormWithManager f;
    TdxBarItem* item = f.NewItem();
    int clicks = 0;
    item->SetOnClick([&](TObject*) { ++clicks; });
    item->SetShortCut(scCtrl | 'O');
    EXPECT_FALSE(item->IsShortCut(scCtrl | 'P'));
    EXPECT_TRUE(item->IsShortCut(scCtrl | 'O'));
    EXPECT_EQ(clicks, 1);
    item->SetEnabled(false);
    // A disabled item disowns its shortcut: the answer is false and the count stays at 1.
    EXPECT_FALSE(item->IsShortCut(scCtrl | 'O'));
    EXPECT_EQ(clicks, 1);
}

TEST(ItemClick, AssignCopiesTheCommandIncludingItsHandler) {
    FormWithManager f;
    // Category 1 must exist before the source is put into it.
    f.manager->Categories()->Add(L"Edit");
    TdxBarItem* source = f.NewItem(1);
    source->SetCaption(L"Copy");
    source->SetDescription(L"Copies");
    source->SetShortCut(scCtrl | 'C');
    source->SetImageIndex(4);
    source->SetMergeKind(mkNone);
    source->SetEnabled(false);
    int clicks = 0;
    source->SetOnClick([&](TObject* sender) {
        ++clicks;
        // The handler is shared by source and copy, but a click on the copy must not pass the
        // source as sender.
        EXPECT_NE(sender, source);
    });
    // Starts in category 0, so the 1 expected below can only come from Assign.
    TdxBarItem* copy = f.NewItem(0);
    copy->Assign(source);
    EXPECT_EQ(copy->Caption(), L"Copy");
    EXPECT_EQ(copy->Description(), L"Copies");
    EXPECT_EQ(copy->ShortCut(), scCtrl | 'C');
    EXPECT_EQ(copy->ImageIndex(), 4);
    EXPECT_EQ(copy->MergeKind(), mkNone);
    EXPECT_EQ(copy->Category(), 1);
    EXPECT_FALSE(copy->Enabled());
    // Assign copied the disabled state as well, so the copy is enabled again before its click.
    copy->SetEnabled(true);
    copy->DirectClick();
    EXPECT_EQ(clicks, 1);
}

// ---------------------------------------------------------------------------
// Action binding
// ---------------------------------------------------------------------------

// An action "X" (image 3, shortcut Ctrl+X, its own OnExecute) and an item
// bound to it, both made inside the form's loading bracket; prepare sets the
// item up before loading ends.
struct LoadedItem {
    TObjectPtr<TForm> form = NewForm();
    TdxBarManager* manager = nullptr;
    TAction* action = nullptr;
    TdxBarItem* item = nullptr;
    int actionRuns = 0;

    // prepare runs before SetAction, so the item's own values are already in place when the action
    // is bound and loading decides which of them count as defaults.
    template <class Prepare>
    LoadedItem(bool actionVisible, Prepare prepare) {
        TLoadingBracket bracket(form.get());
        manager = new TdxBarManager(form.get());
        action = new TAction(form.get());
        action->SetCaption(L"X");
        action->SetHint(L"X hint");
        action->SetImageIndex(3);
        action->SetShortCut(scCtrl | 'X');
        action->SetVisible(actionVisible);
        // The handler captures this, and the item's OnClick becomes a copy of it during loading. A
        // LoadedItem must therefore stay where it was built, even after the action is freed.
        action->OnExecute = [this](TObject*) { ++actionRuns; };
        item = new TdxBarTestItem(form.get());
        prepare(*item);
        item->SetAction(action);
        bracket.Finish();
    }
};

// Loading treats a property as untouched when it has its default: an empty caption or hint,
// ivAlways, ImageIndex -1, ShortCut 0, no OnClick. Those take the action's value; anything else
// stays.
TEST(ItemAction, LoadingTakesOnlyTheValuesTheItemLeftAtTheirDefaults) {
    int ownRuns = 0;
    // Most properties have a pair of rows, one left at the default and one set by prepare. Visible
    // has three: an untouched item follows the action to ivAlways or ivNever, while
    // ivInCustomizing survives even a hidden action.
    const struct {
        const char* what;
        bool actionVisible;
        std::function<void(TdxBarItem&)> prepare;
        std::function<void(TdxBarItem&)> check;
    } cases[] = {
        {"an empty caption takes the action's", true, [](TdxBarItem&) {},
         [](TdxBarItem& i) { EXPECT_EQ(i.Caption(), L"X"); }},
        {"a caption of its own stays", true, [](TdxBarItem& i) { i.SetCaption(L"Mine"); },
         [](TdxBarItem& i) { EXPECT_EQ(i.Caption(), L"Mine"); }},
        {"a visible action gives ivAlways", true, [](TdxBarItem&) {},
         [](TdxBarItem& i) { EXPECT_EQ(i.Visible(), ivAlways); }},
        {"a hidden action gives ivNever", false, [](TdxBarItem&) {},
         [](TdxBarItem& i) { EXPECT_EQ(i.Visible(), ivNever); }},
        {"an item set to ivInCustomizing keeps it", false, [](TdxBarItem& i) { i.SetVisible(ivInCustomizing); },
         [](TdxBarItem& i) { EXPECT_EQ(i.Visible(), ivInCustomizing); }},
        {"ImageIndex -1 takes the action's", true, [](TdxBarItem&) {},
         [](TdxBarItem& i) { EXPECT_EQ(i.ImageIndex(), 3); }},
        {"an image of its own stays", true, [](TdxBarItem& i) { i.SetImageIndex(5); },
         [](TdxBarItem& i) { EXPECT_EQ(i.ImageIndex(), 5); }},
        {"ShortCut 0 takes the action's", true, [](TdxBarItem&) {},
         [](TdxBarItem& i) { EXPECT_EQ(i.ShortCut(), scCtrl | 'X'); }},
        {"a shortcut of its own stays", true, [](TdxBarItem& i) { i.SetShortCut(scCtrl | 'Y'); },
         [](TdxBarItem& i) { EXPECT_EQ(i.ShortCut(), scCtrl | 'Y'); }},
        {"an empty hint takes the action's", true, [](TdxBarItem&) {},
         [](TdxBarItem& i) { EXPECT_EQ(i.Hint(), L"X hint"); }},
        {"an unassigned OnClick takes the action's OnExecute", true, [](TdxBarItem&) {},
         [](TdxBarItem& i) { EXPECT_TRUE(i.OnClickIsActionHandler()); }},
        {"an OnClick of its own stays", true,
         [&](TdxBarItem& i) { i.SetOnClick([&](TObject*) { ++ownRuns; }); },
         [](TdxBarItem& i) { EXPECT_FALSE(i.OnClickIsActionHandler()); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // A new form and action for each row, so that no row sees values applied in an earlier
        // one.
        LoadedItem loaded(c.actionVisible, c.prepare);
        c.check(*loaded.item);
    }
}

// After loading the rule for defaults no longer applies: any change of the action overwrites what
// the item was given in between.
TEST(ItemAction, EveryChangeOfTheActionAppliesAllItsValues) {
    LoadedItem loaded(true, [](TdxBarItem&) {});
    TdxBarItem& item = *loaded.item;
    loaded.action->SetEnabled(false);
    EXPECT_FALSE(item.Enabled());

    // Changes the item alone. The action then changes only Enabled, yet the caption goes back from
    // "Shown by this place" to "X", because a change applies the whole set of values.
    item.SetCaption(L"Shown by this place");
    loaded.action->SetEnabled(true);
    EXPECT_TRUE(item.Enabled());
    EXPECT_EQ(item.Caption(), L"X") << "the action's values come back with its next change";

    loaded.action->SetCaption(L"Y");
    EXPECT_EQ(item.Caption(), L"Y");
    EXPECT_FALSE(item.IsCaptionStored()) << "the action supplies the caption";
}

// The action link is made of the item's action link class, so a kind's
// own link class decides what the action supplies.
TEST(ItemAction, TheLinkIsMadeOfTheItemsActionLinkClass) {
    FormWithManager f;
    TdxBarItem* plain = f.NewItem();
    auto* own = new TdxBarOwnLinkTestItem(f.form.get());
    // Made without NewItem, which builds TdxBarTestItem, so the category is set by hand to match
    // the plain item.
    own->SetCategory(0);
    auto* action = new TAction(f.form.get());
    action->SetCaption(L"X");
    plain->SetAction(action);
    own->SetAction(action);
    // An ASSERT, because the lines below dereference the link.
    ASSERT_NE(own->ActionLink(), nullptr);
    // Compares exact classes: the custom link descends from TdxBarItemActionLink, so a check for
    // the ancestor could not tell the two items apart.
    EXPECT_EQ(own->ActionLink()->ClassType(), TOwnCaptionActionLink::StaticClass());
    EXPECT_EQ(plain->ActionLink()->ClassType(), TdxBarItemActionLink::StaticClass());
    EXPECT_EQ(own->ActionLink()->Client(), own);
    EXPECT_EQ(own->Caption(), L"X") << "the link still applies the action's values";
    EXPECT_FALSE(plain->IsCaptionStored());
    // Both items show the caption "X", but they differ in what is stored: the plain item leaves it
    // to the action, while this link's IsCaptionLinked returns false and so the item stores it.
    EXPECT_TRUE(own->IsCaptionStored()) << "the own link class's rule";
}

TEST(ItemAction, FreeingTheActionClearsIt) {
    LoadedItem loaded(true, [](TdxBarItem&) {});
    // The item must drop its pointer when the action goes; otherwise Action would return freed
    // memory.
    loaded.action->Free();
    EXPECT_EQ(loaded.item->Action(), nullptr);
    EXPECT_TRUE(loaded.item->IsCaptionStored()) << "no action supplies the caption any more";
    // The handler copied from the action stays the item's own.
    loaded.item->DirectClick();
    // The counter lives in loaded and not in the action, so the copied handler can still raise it
    // to 1.
    EXPECT_EQ(loaded.actionRuns, 1);
}

// Here the copy runs from item to action, the opposite of binding, and creates no link: the item
// is the source of a plain Assign.
TEST(ItemAction, AssignToAnActionCopiesTheItemAndRefusesOtherTargets) {
    FormWithManager f;
    TdxBarItem* item = f.NewItem();
    item->SetCaption(L"&Paste");
    item->SetHint(L"Paste it");
    item->SetHelpContext(7);
    item->SetImageIndex(2);
    item->SetShortCut(scCtrl | 'V');
    item->SetEnabled(false);
    // An action knows only visible or not, so ivNever has to arrive as false.
    item->SetVisible(ivNever);
    int clicks = 0;
    item->SetOnClick([&](TObject*) { ++clicks; });

    TObjectPtr<TAction> action(new TAction(nullptr));
    action->Assign(item);
    EXPECT_EQ(action->Caption(), L"&Paste");
    EXPECT_EQ(action->Hint(), L"Paste it");
    EXPECT_EQ(action->HelpContext(), 7);
    EXPECT_EQ(action->ImageIndex(), 2);
    EXPECT_EQ(action->ShortCut(), scCtrl | 'V');
    EXPECT_FALSE(action->Enabled());
    EXPECT_FALSE(action->Visible());
    ASSERT_TRUE(action->OnExecute);
    // Calling the copied handler directly shows that OnExecute holds the item's OnClick: clicks
    // goes from 0 to 1 without the item being clicked.
    action->OnExecute(action.get());
    EXPECT_EQ(clicks, 1);

    // A string list is not a target an item knows how to fill, and the refusal must be an error
    // the caller sees, not a silent no-op.
    TObjectPtr<TStringList> other(new TStringList());
    EXPECT_THROW(other->Assign(item), EConvertError);
}

// A button's Down becomes the action's Checked; another item leaves
// Checked as it was.
TEST(ItemAction, AButtonGivesTheActionItsDownAsChecked) {
    FormWithManager f;
    auto* button = new TdxBarButton(f.form.get());
    button->SetButtonStyle(bsChecked);
    for (const bool down : {true, false}) {
        button->SetDown(down);
        TObjectPtr<TAction> action(new TAction(nullptr));
        // Starts at the opposite value, so a match can only come from Assign: for down = true the
        // action begins unchecked.
        action->SetChecked(!down);
        action->Assign(button);
        EXPECT_EQ(action->Checked(), down) << (down ? "down" : "up");
    }
    TObjectPtr<TAction> action(new TAction(nullptr));
    // Starts at true because a new action's false would hide an Assign that resets Checked for
    // items without a Down state.
    action->SetChecked(true);
    action->Assign(f.NewItem());
    EXPECT_TRUE(action->Checked());
}

TEST(ItemAction, StoredPropertiesLeaveOutWhatTheActionSupplies) {
    // An item's stored properties, read back into a fresh item.
    auto written = [](TdxBarItem* item) {
        // Shared ownership lets the lambda hand the stream to its caller, which reads it after the
        // lambda has returned.
        auto stream = std::make_shared<TMemoryStream>();
        {
            // The inner scope ends the writer before the stream is rewound, so whatever it still
            // buffers reaches the stream first.
            TWriter writer(stream.get());
            writer.WriteProperties(item);
            // The reading loops below stop at this end mark; without it they would run on past the
            // last property.
            writer.WriteListEnd();
        }
        stream->SetPosition(0);
        return stream;
    };
    FormWithManager f;
    f.manager->Categories()->Add(L"Edit");
    TdxBarItem* source = f.NewItem(1);
    source->SetCaption(L"&Cut");
    source->SetHint(L"Cut|Moves the selection to the clipboard");
    source->SetEnabled(false);
    source->SetVisible(ivInCustomizing);
    source->SetMergeOrder(4);
    auto stream = written(source);
    // Starts in category 0 with default values, so each value checked below has to come from the
    // stream.
    TdxBarItem* target = f.NewItem(0);
    {
        TReader reader(stream.get());
        while (!reader.EndOfList()) reader.ReadProperty(target);
    }
    EXPECT_EQ(target->Caption(), L"&Cut");
    EXPECT_EQ(target->Hint(), L"Cut|Moves the selection to the clipboard");
    EXPECT_EQ(target->Category(), 1);
    EXPECT_FALSE(target->Enabled());
    EXPECT_EQ(target->Visible(), ivInCustomizing);
    EXPECT_EQ(target->MergeOrder(), 4);

    auto* action = new TAction(f.form.get());
    action->SetCaption(L"From the action");
    TdxBarItem* bound = f.NewItem(0);
    bound->SetAction(action);
    EXPECT_FALSE(bound->IsCaptionStored());
    EXPECT_FALSE(bound->IsOnClickStored());
    TdxBarItem* reader_target = f.NewItem(0);
    // A marker value: had the bound item written its caption, reading would replace "Kept" with
    // "From the action".
    reader_target->SetCaption(L"Kept");
    {
        auto boundStream = written(bound);
        TReader reader(boundStream.get());
        while (!reader.EndOfList()) reader.ReadProperty(reader_target);
    }
    EXPECT_EQ(reader_target->Caption(), L"Kept") << "the action's caption is not stored with the item";
}

// ---------------------------------------------------------------------------
// Caption and hint
// ---------------------------------------------------------------------------

TEST(ItemCaption, RenamingTheCommandRenamesItsTooltipUnlessItWasSetApart) {
    // The hint follows the caption when it is empty or when its part before "|" equals the old
    // plain caption. "&Old..." is plain "Old", so the hint "Old" becomes "New"; in "Old|Long help"
    // only the front part changes, giving "New|Long help". "Something else" matches nothing and
    // stays.
    const struct {
        const wchar_t *oldCaption, *oldHint, *newCaption, *hint;
    } cases[] = {
        {L"", L"", L"&Open...", L"Open"},
        {L"Old", L"Old|Long help", L"New", L"New|Long help"},
        {L"&Old...", L"Old", L"New", L"New"},
        {L"Old", L"Something else", L"New", L"Something else"},
        {L"Old", L"Something else|Long", L"New", L"Something else|Long"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "caption " << testing::PrintToString(std::wstring(c.newCaption)));
        FormWithManager f;
        TdxBarItem* item = f.NewItem();
        item->SetCaption(c.oldCaption);
        // Must follow the first SetCaption, which may itself write a hint. Setting the hint
        // afterwards puts the item exactly into the row's starting state.
        item->SetHint(c.oldHint);
        item->SetCaption(c.newCaption);
        EXPECT_EQ(item->Hint(), c.hint);
    }
}

TEST(ItemCaption, DefaultsFromTheActionDoNotRewriteTheHint) {
    // A live item bound to an action that is still being loaded takes the
    // action's caption as a default: its empty hint stays empty (the action
    // has none), where a caption set by hand would have made it "X".
    FormWithManager f;
    TdxBarItem* item = f.NewItem();
    // The action gets a form of its own, so that the bracket covers the action while the item on
    // the first form counts as loaded.
    auto actions = NewForm();
    TLoadingBracket bracket(actions.get());
    auto* action = new TAction(actions.get());
    action->SetCaption(L"X");
    item->SetAction(action);
    EXPECT_EQ(item->Caption(), L"X");
    EXPECT_EQ(item->Hint(), L"");
    // Unbinding comes first, so the next caption is one set by hand. The hint is still empty at
    // this point and therefore takes the plain form of "&Y...".
    item->SetAction(nullptr);
    item->SetCaption(L"&Y...");
    EXPECT_EQ(item->Hint(), L"Y") << "outside the defaults the hint follows again";
    bracket.Finish();
}

TEST(ItemCaption, PlainCaptionAndSmallSetterRules) {
    FormWithManager f;
    TdxBarItem* item = f.NewItem();
    // The plain caption drops the accelerator mark, turns "&&" into one "&" and removes the first
    // "..." wherever it stands: "R&&D...more..." loses the dots in the middle and keeps those at
    // the end.
    const struct {
        const wchar_t *caption, *plain;
    } cases[] = {
        {L"&Save as...", L"Save as"},
        {L"R&&D...more...", L"R&Dmore..."},
        {L"Plain", L"Plain"},
    };
    for (const auto& c : cases) {
        item->SetCaption(c.caption);
        std::wstring plain;
        item->GetPlainCaption(plain);
        EXPECT_EQ(plain, c.plain);
    }
    // The two setters treat a negative value differently: MergeOrder turns -1 into 0, while Width
    // ignores -1 and keeps the 40 set before.
    item->SetMergeOrder(-1);
    EXPECT_EQ(item->MergeOrder(), 0);
    item->SetWidth(40);
    item->SetWidth(-1);
    EXPECT_EQ(item->Width(), 40);
    std::wstring text;
    item->GetNewItemCaption(text);
    EXPECT_EQ(text, L"New Item");
}

// ---------------------------------------------------------------------------
// Enabled while customizing, categories of one item
// ---------------------------------------------------------------------------

TEST(ItemEnabled, ACategorisedDisabledItemIsEnabledWhileTheManagerCustomizes) {
    FormWithManager f;
    TdxBarItem* item = f.NewItem(0);
    // Made without NewItem so that it gets no category; it is the counterexample to the item
    // above.
    auto* uncategorised = new TdxBarTestItem(f.form.get());
    item->SetEnabled(false);
    uncategorised->SetEnabled(false);
    f.manager->SetCustomizing(true);
    // Customizing changes what Enabled answers, not what was stored: once it ends, the item is
    // disabled again without another SetEnabled.
    EXPECT_TRUE(item->Enabled());
    EXPECT_FALSE(uncategorised->Enabled()) << "only categorised items";
    f.manager->SetCustomizing(false);
    EXPECT_FALSE(item->Enabled());
}

// The manager's item list is kept grouped by category, and changing an item's category also
// changes its position there. Code that holds an index into the list cannot keep it across
// SetCategory.
TEST(ItemCategory, MovesTheItemBehindTheLastItemOfItsCategory) {
    FormWithManager f;
    f.manager->Categories()->Add(L"Edit");
    TdxBarItem* a = f.NewItem(0);
    TdxBarItem* b = f.NewItem(1);
    TdxBarItem* c = f.NewItem(0);
    TdxBarItem* d = f.NewItem(1);
    // c stood behind b; it moves in front of it, behind a.
    auto order = [&] {
        std::vector<TdxBarItem*> items;
        // Reads the order through the manager, because the position in its list is what moves.
        for (int i = 0; i < f.manager->GetItemCount(); ++i) items.push_back(f.manager->GetItems(i));
        return items;
    };
    EXPECT_EQ(order(), (std::vector<TdxBarItem*>{a, c, b, d}));
    // With the order a, c, b, d the last item of category 1 is d, so a lands behind it.
    a->SetCategory(1);
    EXPECT_EQ(order(), (std::vector<TdxBarItem*>{c, b, d, a}));
    EXPECT_EQ(a->Category(), 1);

    // Only categories 0 and 1 exist, so 5 changes neither the value nor the position.
    a->SetCategory(5);
    EXPECT_EQ(a->Category(), 1) << "an invalid index is ignored";
    EXPECT_EQ(order(), (std::vector<TdxBarItem*>{c, b, d, a}));
}

TEST(ItemCategory, WhileLoadingOnlyTheValueIsStored) {
    auto form = NewForm();
    TLoadingBracket bracket(form.get());
    auto* manager = new TdxBarManager(form.get());
    auto* item = new TdxBarTestItem(form.get());
    // There is no category 7, yet the value is kept: during loading the index is not checked,
    // whereas a loaded item would ignore it.
    item->SetCategory(7);
    EXPECT_EQ(item->Category(), 7);
    EXPECT_EQ(manager->GetItems(0), item);
    bracket.Finish();
}

// ---------------------------------------------------------------------------
// Manager queries
// ---------------------------------------------------------------------------

TEST(ItemQueries, ControlClassNamesAndUniqueNames) {
    FormWithManager f;
    TdxBarItem* plain = f.NewItem();
    EXPECT_EQ(plain->GetItemControlClass(), nullptr) << "never registered";

    // Any class reference serves as control class here, because the test creates no control and
    // only compares what the lookup returns.
    dxBarRegisterItem(TdxBarRegisteredTestItem::StaticClass(), TComponent::StaticClass(), false);
    // The registration is not tied to the form, so the guard takes it back however the test ends;
    // otherwise it would still be there for later tests.
    const TScopeGuard unregister([] { dxBarUnregisterItem(TdxBarRegisteredTestItem::StaticClass()); });
    auto* registered = new TdxBarRegisteredTestItem(f.form.get());
    EXPECT_EQ(registered->GetItemControlClass(), TComponent::StaticClass());
    EXPECT_EQ(plain->GetItemControlClass(), nullptr) << "the exact class, not an ancestor's";

    plain->SetName(L"OpenFile");
    // The lookup ignores case.
    EXPECT_EQ(f.manager->GetItemByName(L"OPENFILE"), plain);
    EXPECT_EQ(f.manager->GetItemByName(L"Missing"), nullptr);

    // The name is the class name without its leading T plus the first free number.
    EXPECT_EQ(f.manager->GetUniqueItemName(TdxBarTestItem::StaticClass()), L"dxBarTestItem1");
    // Taken in capitals on purpose: the number 1 must count as used although the case differs, so
    // the next answer ends in 2.
    f.NewItem()->SetName(L"DXBARTESTITEM1");
    EXPECT_EQ(f.manager->GetUniqueItemName(TdxBarTestItem::StaticClass()), L"dxBarTestItem2");
}

TEST(ItemQueries, ItemsByCategoryAndTheVisibleOnes) {
    FormWithManager f;
    f.manager->Categories()->Add(L"Edit");
    TdxBarItem* a = f.NewItem(1);
    TdxBarItem* hidden = f.NewItem(1);
    f.NewItem(0);
    hidden->SetVisible(ivNever);
    // The same list serves both queries. The second must replace its contents, since the count
    // goes from 2 to 1 and not to 3.
    TList list;
    f.manager->GetItemsByCategory(1, &list);
    EXPECT_EQ(list.Count(), 2);
    f.manager->GetVisibleItemsByCategory(1, &list);
    ASSERT_EQ(list.Count(), 1);
    EXPECT_EQ(list.Items(0), a);
}

// ---------------------------------------------------------------------------
// Categories and their items
// ---------------------------------------------------------------------------

// Five categories, two items in each; the items' names tell their first
// category ("c2a" and "c2b" in category 2).
struct FiveCategories : FormWithManager {
    // Clear removes the category a new manager starts with, so that name, index and expected count
    // agree: "Category 3" is index 3 and there are five in all.
    FiveCategories() {
        TdxBarManagerCategories* c = manager->Categories();
        c->Clear();
        for (int i = 0; i < 5; ++i) c->Add(L"Category " + IntToStr(i));
        for (int i = 0; i < 5; ++i)
            for (const wchar_t* suffix : {L"a", L"b"}) NewItem(i)->SetName(L"c" + IntToStr(i) + suffix);
    }
    // The value -99 reports that no item has the name; it is distinct from the -1 used elsewhere
    // for an item outside the categories.
    int CategoryOf(const std::wstring& name) {
        TdxBarItem* item = manager->GetItemByName(name);
        return item ? item->Category() : -99;
    }
};

TEST(CategoryItems, StructuralChangesRenumberTheItems) {
    // Entry i is where the items of category i end up. For "move 0 to 2" category 0 becomes 2,
    // while 1 and 2 each step down, giving 2, 0, 1, 3, 4. For "delete 2" its items are destroyed
    // and the later ones close the gap.
    const struct {
        const char* what;
        std::function<void(TdxBarManagerCategories*)> change;
        // The category of the first item of each original category
        // afterwards; -99 when the items were destroyed.
        std::vector<int> categories;
        int count;
    } cases[] = {
        {"delete 2", [](auto* c) { c->Delete(2); }, {0, 1, -99, 2, 3}, 4},
        {"move 0 to 2", [](auto* c) { c->Move(0, 2); }, {2, 0, 1, 3, 4}, 5},
        {"move 3 to 1", [](auto* c) { c->Move(3, 1); }, {0, 2, 3, 1, 4}, 5},
        {"insert at 1", [](auto* c) { c->Insert(1, L"New"); }, {0, 2, 3, 4, 5}, 6},
        {"exchange 1 and 4", [](auto* c) { c->Exchange(1, 4); }, {0, 4, 2, 3, 1}, 5},
        {"sort descending",
         [](auto* c) {
             // Comparing j with i reverses the order, so "Category 4" comes first and the items of
             // category 0 end up in 4.
             c->CustomSort([](TStringList* l, int i, int j) { return CompareStr(l->Strings(j), l->Strings(i)); });
         },
         {4, 3, 2, 1, 0}, 5},
        {"delete an invalid index", [](auto* c) { c->Delete(9); }, {0, 1, 2, 3, 4}, 5},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        FiveCategories f;
        c.change(f.manager->Categories());
        EXPECT_EQ(f.manager->Categories()->Count(), c.count);
        for (int i = 0; i < 5; ++i) {
            // Both items of a category are looked up by name, so a renumbering that stops after
            // the first one is noticed.
            EXPECT_EQ(f.CategoryOf(L"c" + IntToStr(i) + L"a"), c.categories[i]) << "items of category " << i;
            EXPECT_EQ(f.CategoryOf(L"c" + IntToStr(i) + L"b"), c.categories[i]) << "items of category " << i;
        }
        // The names still stand beside the same items.
        for (int i = 0; i < 5; ++i)
            if (c.categories[i] >= 0) {
                // Looks from the item's new number back to the name: after "move 0 to 2" the
                // string at index 2 must be "Category 0". A deleted category has no entry to look
                // up and is skipped.
                EXPECT_EQ(f.manager->Categories()->Strings(c.categories[i]), L"Category " + IntToStr(i));
            }
    }
}

TEST(CategoryItems, DeletingTheLastCategoryLeavesDefaultWithoutItems) {
    FormWithManager f;
    f.NewItem(0);
    f.NewItem(0);
    // Category 0 is the only one in a new manager. The list may not stay empty, so a category
    // named "Default" takes its place, but the old items do not move into it.
    f.manager->Categories()->Delete(0);
    ASSERT_EQ(f.manager->Categories()->Count(), 1);
    EXPECT_EQ(f.manager->Categories()->Strings(0), L"Default");
    EXPECT_EQ(f.manager->GetItemCount(), 0);
    // The form owns the items, so its component count shows that they were really freed and not
    // just dropped from the manager's list.
    EXPECT_EQ(f.form->ComponentCount(), 1) << "only the manager is left";
}

TEST(CategoryItems, SwitchingACategoryMovesOnlyTheItemsThatFollowIt) {
    FormWithManager f;
    TdxBarItem* shown = f.NewItem(0);
    TdxBarItem* customizing = f.NewItem(0);
    customizing->SetVisible(ivInCustomizing);
    // Outside category 0, so switching that category must not touch it.
    TdxBarItem* other = f.NewItem(-1);
    f.manager->SetCategoryItemsVisible(0, ivNever);
    EXPECT_EQ(shown->Visible(), ivNever);
    EXPECT_EQ(customizing->Visible(), ivInCustomizing) << "set by itself, it stays";
    EXPECT_EQ(other->Visible(), ivAlways);
    // Switching back matters as well: shown returns from ivNever to ivAlways, and the item with
    // its own ivInCustomizing is passed over both times.
    f.manager->SetCategoryItemsVisible(0, ivAlways);
    EXPECT_EQ(shown->Visible(), ivAlways);
    EXPECT_EQ(customizing->Visible(), ivInCustomizing);
}

// ---------------------------------------------------------------------------
// Groups
// ---------------------------------------------------------------------------

TEST(Groups, DisablingAnOuterGroupReachesItemsOfInnerGroups) {
    FormWithManager f;
    TdxBarGroup* outer = f.manager->AddGroup();
    TdxBarGroup* inner = f.manager->AddGroup();
    TdxBarItem* item = f.NewItem();
    // The item belongs to inner alone, so a change on outer has to travel through two levels to
    // reach it.
    inner->Add(item);
    outer->Add(inner);
    EXPECT_EQ(f.manager->GetGroupCount(), 2);
    EXPECT_EQ(f.manager->GetGroups(1), inner);
    EXPECT_EQ(inner->GetIndex(), 1);

    outer->SetEnabled(false);
    EXPECT_FALSE(item->Enabled());
    // Enabled and Visible travel separately: outer is enabled again below while it is still set to
    // ivNever.
    outer->SetVisible(ivNever);
    EXPECT_EQ(item->Visible(), ivNever);
    outer->SetEnabled(true);
    EXPECT_TRUE(item->Enabled());

    // The index is the group's place in the manager's list; moving inner to 0 puts it ahead of
    // outer.
    inner->SetIndex(0);
    EXPECT_EQ(f.manager->GetGroups(0), inner);
    // The group must let go of the item when it is freed, or it would keep a dangling pointer.
    item->Free();
    EXPECT_EQ(inner->Count(), 0) << "a freed member leaves its group";
}

TEST(Groups, RefuseRecursionAndStayUnchanged) {
    FormWithManager f;
    TdxBarGroup* outer = f.manager->AddGroup();
    TdxBarGroup* inner = f.manager->AddGroup();
    outer->Add(inner);
    // Covers both ways to close a circle: a group added to itself, and outer added to inner, which
    // outer already contains.
    for (auto [group, member] : {std::pair{outer, outer}, std::pair{inner, outer}}) {
        const int before = group->Count();
        try {
            group->Add(member);
            // Reached only when Add raised nothing.
            ADD_FAILURE() << "no error";
        } catch (const EdxException& e) {
            EXPECT_EQ(e.Message(), L"You cannot create recursive groups");
        }
        // The check has to come before the member is stored: outer keeps its one member and inner
        // stays empty.
        EXPECT_EQ(group->Count(), before);
    }
}

// The stored form of a property: its name, then the list of values.
void ReadStoredNames(TPersistent* instance, const std::vector<std::wstring>& names) {
    // Builds by hand what a form file would hold for the property, so that a test can name
    // components that do not exist. Exactly one property is read back, so no end mark is needed
    // after the list.
    TMemoryStream stream;
    {
        TWriter writer(&stream);
        writer.WriteStr(L"Items");
        writer.WriteListBegin();
        for (const std::wstring& name : names) writer.WriteString(name);
        writer.WriteListEnd();
    }
    stream.SetPosition(0);
    TReader reader(&stream);
    reader.ReadProperty(instance);
}

TEST(Groups, StoredMembersSkipNamesWithoutAComponent) {
    auto form = NewForm();
    TdxBarGroup* group = nullptr;
    TdxBarItem* open = nullptr;
    TdxBarItem* save = nullptr;
    {
        TLoadingBracket bracket(form.get());
        auto* manager = new TdxBarManager(form.get());
        open = new TdxBarTestItem(form.get());
        open->SetName(L"Open");
        group = new TdxBarGroup(form.get());
        // A group made directly is attached to its manager this way, the path used for a loaded
        // component, where AddGroup would do it in one step.
        group->SetParentComponent(manager);
        ReadStoredNames(group, {L"Open", L"Missing", L"Save"});
        EXPECT_EQ(group->Count(), 0) << "resolved once the form is loaded";
        // Created after its name was read. It is found all the same, because the names wait until
        // Finish.
        save = new TdxBarTestItem(form.get());
        save->SetName(L"Save");
        bracket.Finish();
    }
    // "Missing" is skipped without leaving a gap, and the two others keep their stored order.
    ASSERT_EQ(group->Count(), 2);
    EXPECT_EQ(group->Items(0), open);
    EXPECT_EQ(group->Items(1), save);

    // Replaces the members instead of adding to them: Open goes, Save stays, and the unknown name
    // is dropped, so the count falls from 2 to 1.
    ReadStoredNames(group, {L"Save", L"Nothing"});
    ASSERT_EQ(group->Count(), 1) << "outside loading the members are replaced at once";
    EXPECT_EQ(group->Items(0), save);
}

// ---------------------------------------------------------------------------
// Screen tips and lifetime
// ---------------------------------------------------------------------------

TEST(ItemScreenTip, AnsweredThroughTheEventAndClearedWhenFreed) {
    FormWithManager f;
    auto* repository = new TdxScreenTipRepository(f.form.get());
    TdxScreenTip* tip = repository->Items()->AddTip();
    TdxScreenTip* other = repository->Items()->AddTip();
    TdxBarItem* item = f.NewItem();
    item->SetScreenTip(tip);
    EXPECT_EQ(item->GetActualScreenTip(), tip);
    // The tip comes in by reference, preset to the item's own, and whatever the handler leaves
    // there is the answer.
    item->OnGetScreenTip = [&](TObject* sender, TdxScreenTip*& screenTip) {
        EXPECT_EQ(sender, item);
        EXPECT_EQ(screenTip, tip);
        screenTip = other;
    };
    EXPECT_EQ(item->GetActualScreenTip(), other);
    // Frees the item's own tip, not the one the handler returns, so the next line must read
    // ScreenTip and not the actual tip.
    tip->Free();
    EXPECT_EQ(item->ScreenTip(), nullptr);
}

// A layout store in memory whose every read runs a probe first.
class TProbedIniFile : public TMemIniFile {
public:
    TProbedIniFile() : TMemIniFile(std::wstring()) {}
    std::wstring ReadString(const std::wstring& section, const std::wstring& ident,
                            const std::wstring& defaultValue) override {
        // Runs before the value is fetched, so the probe sees the state in the middle of the load.
        // An unset Probe is skipped, since calling an empty std::function would throw.
        if (Probe) Probe();
        return TMemIniFile::ReadString(section, ident, defaultValue);
    }
    std::function<void()> Probe;
};

TEST(ContainerItems, FillNoLinksWhileALayoutIsRead) {
    FormWithManager f;
    // Both kinds belong to the same manager, and one loop puts them to the same test.
    TCustomdxBarContainerItem* const items[] = {new TdxBarListItem(f.form.get()),
                                                new TdxBarContainerItem(f.form.get())};
    for (TCustomdxBarContainerItem* item : items) {
        SCOPED_TRACE(item->ClassName());
        EXPECT_TRUE(item->CanFillLinks(nullptr)) << "outside a layout read";
        TProbedIniFile store;
        std::vector<bool> answers;
        // Asks the item from inside each read, which is the one way to observe the state while
        // LoadFromCustomIniFile is still running.
        store.Probe = [&] { answers.push_back(item->CanFillLinks(nullptr)); };
        f.manager->LoadFromCustomIniFile(&store, L"Layout.", false);
        // Without an answer the count of true values would be 0 as well, and the next check would
        // pass without testing anything.
        ASSERT_FALSE(answers.empty()) << "the layout read nothing";
        EXPECT_EQ(std::count(answers.begin(), answers.end(), true), 0) << "filled while the layout was read";
        // The block has to be lifted when the load ends, or the container could not fill its links
        // from then on.
        EXPECT_TRUE(item->CanFillLinks(nullptr)) << "after the read";
    }
}

// Everything is created and freed inside the lambda, because handles still open when it returns
// count as left over.
TEST(ItemLifetime, ItemsGroupsAndManagersLeaveNoHandles) {
    EXPECT_EQ(testsupport::HandlesLeftBy([] {
                  FormWithManager f;
                  TdxBarItem* item = f.NewItem();
                  // Gives the glyph a size so that there is a real bitmap to release.
                  item->Glyph()->SetSize(16, 16);
                  TdxBarGroup* group = f.manager->AddGroup();
                  group->Add(item);
                  auto* action = new TAction(f.form.get());
                  // The item is now tied to both a group and an action, and the form has to free
                  // all three cleanly with those ties still in place.
                  item->SetAction(action);
              }),
              0);
}

}  // namespace bars_items_test
