// The recent-files list item: adding moves a listed text (in any case) to
// the top and never duplicates it, a new text goes to the top and the list
// is trimmed, removing by text or by object; its entries in a real File menu
// opened from a test window, in place of the item's own link between two
// buttons, numbered, grouped at "-", the chosen one run with its ItemIndex,
// in their new order after adding; long paths shortened in the middle and
// ampersands shown as they stand; the clicked entry removed after the
// handler, whatever the handler did to the list; a list on a toolbar run
// with the entry chosen from its own menu by real input; the class
// registered by the unit with the container item control; and the windows and GDI objects the
// menu leaves behind.
#include "../support/testbar.h"
#include "../support/itembars.h"
#include "../support/barsextenvironment.h"
#include "../support/handlescheck.h"
#include "../support/realinput.h"

#include "platform/rtl/scopeguard.h"
#include "ui/bars/core/dxBarItemRegistry.h"
#include "ui/bars/core/dxBarRoutines.h"
#include "ui/bars/manager/model/dxBarButtons.h"
#include "ui/bars/manager/model/dxBarItemLinks.h"
#include "ui/bars/manager/model/dxBarManager.h"
#include "ui/bars/manager/model/dxBarSubItems.h"
#include "ui/bars/manager/windows/dxBarContainerItemControl.h"
#include "ui/bars/manager/windows/dxBarSubItemControl.h"
#include "ui/bars/manager/windows/dxBarSubMenuControl.h"
#include "ui/barsext/items/dxBarExtItems.h"
#include "ui/foundation/graphics/cxCanvas.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <utility>
#include <vector>

// Drives the recent-files item through a small form, manager and one-entry bar that are built anew
// for each test or table row, so no list contents carry over. Table tests put strings straight
// into Items(), apply a change or a click, and compare the whole list with the expected texts.
// Menu tests open the File menu, read its rows or send it a key, and then look at the list again.
// One test uses the ItemBars helper with a docked toolbar instead, because it sends real pointer
// and key input. The unit's registration is shared by the tests, so the one that takes it away has
// to put it back.
static const bool barsExtStarted = testsupport::AddBarsExtEnvironment();

namespace {

using Texts = std::vector<std::wstring>;

// Copies the strings in list order, so that one EXPECT_EQ checks count, order and spelling
// together. The attached objects are not copied; a test that cares about them has to read
// Objects() itself.
Texts TextsOf(TStrings* strings) {
    Texts texts;
    for (int i = 0; i < strings->Count(); ++i) texts.push_back(strings->Strings(i));
    return texts;
}

// A form with a bar manager and a horizontal test window whose one entry,
// "File", holds a button, the recent-files item and another button.
struct MenuFixture {
    // The File menu's links are added in the order Open, recent-files item, Exit. With the list's
    // entries shown, visible row 0 is therefore Open and the first entry is row 1, which the tests
    // and ShownText count on.
    MenuFixture() {
        form->HandleNeeded();
        // The tests look at the menu as soon as Open returns, so it must not still be unfolding
        // then.
        manager->SetMenuAnimations(maNone);
        file = NewItem<TdxBarSubItem>(L"File");
        file->ItemLinks()->AddItem(NewItem<TdxBarButton>(L"Open"));
        recent = NewItem<TdxBarMRUListItem>(L"List of Recently Used Files");
        // Kept so that a test can ask whether the item's own link is among the visible ones while
        // its entries stand in for it.
        recentLink = file->ItemLinks()->AddItem(recent);
        file->ItemLinks()->AddItem(NewItem<TdxBarButton>(L"Exit"));

        bar = TCustomdxBarControl::Make<TTestBar>(manager);
        // The fixture owns these links; the bar is only pointed at them, so they have to outlive
        // it.
        barLinks.reset(new TdxBarInternalItemLinks(manager, bar));
        bar->SetItemLinks(barLinks.get());
        TdxBarItemLink* fileLink = barLinks->AddItem(file);
        bar->SetBounds(40, 60, 120, 29);
        bar->HandleNeeded();
        // Open presses the control of the bar's first visible link, so that control has to exist
        // before a test opens the menu.
        fileLink->CreateControl();
        bar->Show();
        bar->Layout();
    }
    // Several tests end with the File menu still open, so it is closed here first, without a
    // choice, so that no entry is run. The bar is freed next, while the links it points to still
    // exist: barLinks and then the form go after this body, as members are destroyed in reverse
    // order of declaration.
    ~MenuFixture() {
        if (TdxBarSubMenuControl* menu = Menu()) menu->CloseUp(dxBarCloseUpWithoutChoice);
        bar->Free();
    }

    // Declared first because the manager's initializer below already uses it, and so that it is
    // destroyed last. The manager is made with the form as its owner and is not freed by the
    // fixture.
    TObjectPtr<TForm> form{TCustomForm::Make<TForm>(nullptr)};
    TdxBarManager* manager = new TdxBarManager(form.get());
    TdxBarSubItem* file = nullptr;
    TdxBarMRUListItem* recent = nullptr;
    TdxBarItemLink* recentLink = nullptr;
    TTestBar* bar = nullptr;
    TObjectPtr<TdxBarItemLinks> barLinks;

    template <class T>
    T* NewItem(const std::wstring& caption) {
        return barsext_test::NewCaptionedItem<T>(form.get(), caption);
    }
    // Replaces the list, filling the strings directly to keep the given order. AddItem puts a new
    // text at the top, so adding a, b, c through it would leave c, b, a.
    void SetEntries(const Texts& entries) {
        recent->Items()->Clear();
        for (const std::wstring& entry : entries) recent->Items()->Add(entry);
    }
    // Gives null while the File menu is closed, since its links then have no bar control. Tests
    // use that to see that a choice closed the menu, and the destructor to see whether there is
    // one to close.
    TdxBarSubMenuControl* Menu() const { return dynamic_cast<TdxBarSubMenuControl*>(file->ItemLinks()->BarControl()); }
    // The File menu, opened by a press on its entry.
    TdxBarSubMenuControl* Open() { return barsext_test::OpenSubMenu(barLinks->GetVisibleItem(0)->Control(), file); }
    void Close() { barsext_test::CloseSubMenu(file); }
    // The File menu's rows as they stand.
    Texts Captions() const {
        // Reads the visible links and not the menu window, so it works with the menu open or
        // closed. Open, the rows include the list's entries; closed, the recent-files item appears
        // under its own caption.
        Texts captions;
        TdxBarItemLinks* links = file->ItemLinks();
        for (int i = 0; i < links->GetVisibleItemCount(); ++i) captions.push_back(links->GetVisibleItem(i)->Caption());
        return captions;
    }
    // The entry chosen by its accelerator key in the open File menu.
    void Choose(wchar_t key) {
        // Needs the menu open. The key is sent and not posted, so it has been handled when this
        // returns and the caller can check the outcome at once. The failed assertion leaves this
        // method but not the calling test.
        TdxBarSubMenuControl* menu = Menu();
        ASSERT_NE(nullptr, menu);
        SendMessageW(menu->Handle(), WM_KEYDOWN, key, 0);
    }
};

// ---------------------------------------------------------------------------
// Adding, removing, trimming
// ---------------------------------------------------------------------------

TEST(MRUListItem, KeepsFiveEntriesAndClickedEntriesUnlessToldOtherwise) {
    // Nothing is set before the checks, so these are the values of a newly made item. The later
    // tests rely on the limit of five, and -1 is the index that stands for no chosen entry.
    MenuFixture f;
    EXPECT_EQ(5, f.recent->MaxItemCount());
    EXPECT_FALSE(f.recent->RemoveItemOnClick());
    EXPECT_TRUE(f.recent->ShowNumbers());
    EXPECT_EQ(-1, f.recent->ItemIndex());
}

TEST(MRUListItem, AddingMovesOrInsertsAtTheTopRemovingFindsByTextOrObjectAndTheLimitTrims) {
    // Serve as identities that the entries carry; the tests compare their addresses. They stand
    // outside the table because the rows' lambdas and entries refer to them until the last row has
    // run.
    TObject first;
    TObject second;
    struct Entry {
        std::wstring text;
        TObject* object;
    };
    struct Case {
        const char* name;
        std::vector<Entry> entries;
        std::function<void(TdxBarMRUListItem*)> change;
        Texts expected;
        // Stays 5, the value of a new item, except in the row that sets a negative limit.
        int maxItemCount;  // after the change
    };
    // Exactly as many as the limit of a new item: moving a listed text trims nothing, while one
    // new text makes six and pushes p4 out.
    const Texts five = {L"p0", L"p1", L"p2", L"p3", L"p4"};
    auto plain = [](const Texts& texts) {
        std::vector<Entry> entries;
        for (const std::wstring& text : texts) entries.push_back({text, nullptr});
        return entries;
    };
    // The lookup goes by text first and then by object. Adding "z" with the second object finds no
    // such text but finds y carrying that object, so y moves up under its own text and "z" is not
    // stored. Removing with an empty text goes by object alone, and a null object then matches the
    // first entry that has none; it does not mean whatever entry comes first.
    const std::vector<Case> cases = {
        {"a listed text moves to the top; the count stays", plain(five),
         [](TdxBarMRUListItem* item) { item->AddItem(L"p3", nullptr); }, {L"p3", L"p0", L"p1", L"p2", L"p4"}, 5},
        {"a text listed in another case moves to the top with its stored spelling",
         plain({L"C:\\b.wav", L"c:\\music\\a.wav"}),
         [](TdxBarMRUListItem* item) { item->AddItem(L"C:\\Music\\A.WAV", nullptr); },
         {L"c:\\music\\a.wav", L"C:\\b.wav"}, 5},
        {"a new text goes to the top and the last entry drops", plain(five),
         [](TdxBarMRUListItem* item) { item->AddItem(L"new", nullptr); }, {L"new", L"p0", L"p1", L"p2", L"p3"}, 5},
        {"an unlisted text whose object is listed moves that entry", {{L"x", &first}, {L"y", &second}},
         [&](TdxBarMRUListItem* item) { item->AddItem(L"z", &second); }, {L"y", L"x"}, 5},
        {"a text is removed in any case", plain({L"a", L"B", L"c"}),
         [](TdxBarMRUListItem* item) { item->RemoveItem(L"b", nullptr); }, {L"a", L"c"}, 5},
        {"an unlisted text removes nothing", plain({L"a", L"b"}),
         [](TdxBarMRUListItem* item) { item->RemoveItem(L"z", nullptr); }, {L"a", L"b"}, 5},
        {"an empty text removes the first entry carrying the object",
         {{L"x", &first}, {L"y", &second}, {L"z", &second}},
         [&](TdxBarMRUListItem* item) { item->RemoveItem(L"", &second); }, {L"x", L"z"}, 5},
        {"an empty text and no object remove the first entry without one",
         {{L"x", &first}, {L"y", nullptr}, {L"z", nullptr}},
         [](TdxBarMRUListItem* item) { item->RemoveItem(L"", nullptr); }, {L"x", L"z"}, 5},
        {"an empty text and no object remove nothing when every entry has one",
         {{L"x", &first}, {L"y", &second}},
         [](TdxBarMRUListItem* item) { item->RemoveItem(L"", nullptr); }, {L"x", L"y"}, 5},
        {"a negative limit stores 0 and the list grows without one", plain(five),
         [](TdxBarMRUListItem* item) {
             // The stored 0 means no limit and not room for nothing. Three new texts on top of
             // five leave eight, the last one added standing first.
             item->SetMaxItemCount(-3);
             for (const wchar_t* text : {L"n0", L"n1", L"n2"}) item->AddItem(text, nullptr);
         },
         {L"n2", L"n1", L"n0", L"p0", L"p1", L"p2", L"p3", L"p4"}, 0},
        {"lowering the limit trims at once; raising it brings nothing back", plain(five),
         [](TdxBarMRUListItem* item) {
             // The cut to 2 drops p2, p3 and p4 immediately. If trimming waited for the next
             // addition, the limit would be 5 again by then and all five would still be there.
             item->SetMaxItemCount(2);
             item->SetMaxItemCount(5);
         },
         {L"p0", L"p1"}, 5},
        {"separators count when trimming", plain({L"p0", L"-", L"p1", L"p2"}),
         [](TdxBarMRUListItem* item) {
             // Four strings, the "-" among them, become five with n0, which still fits. With n1
             // there are six, so p2 drops from the end. Were the separator not counted, there
             // would be five entries and p2 would stay.
             item->AddItem(L"n0", nullptr);
             item->AddItem(L"n1", nullptr);
         },
         {L"n1", L"n0", L"p0", L"-", L"p1"}, 5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        MenuFixture f;
        for (const Entry& entry : c.entries) f.recent->Items()->AddObject(entry.text, entry.object);
        c.change(f.recent);
        EXPECT_EQ(c.expected, TextsOf(f.recent->Items()));
        EXPECT_EQ(c.maxItemCount, f.recent->MaxItemCount());
    }
    {
        // The search ignores case, so "Y" finds y at index 1 and moves it above x. The second
        // object has to travel with it, and the null passed to AddItem must not replace it.
        SCOPED_TRACE("a moved entry keeps its object");
        MenuFixture f;
        f.recent->Items()->AddObject(L"x", &first);
        f.recent->Items()->AddObject(L"y", &second);
        f.recent->AddItem(L"Y", nullptr);
        EXPECT_EQ(&second, f.recent->Items()->Objects(0));
        EXPECT_EQ(&first, f.recent->Items()->Objects(1));
    }
}

// ---------------------------------------------------------------------------
// The entries in a real menu
// ---------------------------------------------------------------------------

TEST(MRUListItem, TheFileMenuShowsTheNumberedEntriesBetweenItsButtonsInPlaceOfTheItem) {
    MenuFixture f;
    // Lifts the limit of five, so that the twelve entries stay and the numbering runs past 9.
    f.recent->SetMaxItemCount(0);
    Texts entries;
    for (int i = 1; i <= 12; ++i) entries.push_back(L"C:\\f" + std::to_wstring(i) + L".wav");
    f.SetEntries(entries);
    ASSERT_NE(nullptr, f.Open());
    // The marks are one character each: 1 to 9 for the first nine entries, then letters from A, so
    // the tenth is &A and the twelfth &C. Open and Exit carry no mark from the list.
    const Texts expected = {L"Open",          L"&1 C:\\f1.wav",  L"&2 C:\\f2.wav",  L"&3 C:\\f3.wav",
                            L"&4 C:\\f4.wav", L"&5 C:\\f5.wav",  L"&6 C:\\f6.wav",  L"&7 C:\\f7.wav",
                            L"&8 C:\\f8.wav", L"&9 C:\\f9.wav",  L"&A C:\\f10.wav", L"&B C:\\f11.wav",
                            L"&C C:\\f12.wav", L"Exit"};
    EXPECT_EQ(expected, f.Captions());
    EXPECT_EQ(-1, f.file->ItemLinks()->IndexOfVisibleItem(f.recentLink)) << "the item's own link is not shown";
    // Rows 1 to 12 are the entries; row 0 is Open and row 13 is Exit.
    for (int i = 1; i <= 12; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(L"", f.file->ItemLinks()->GetVisibleItem(i)->Item()->Hint()) << "the entries have no hint";
    }
    // Closing has to undo the substitution: the fourteen rows go back to three, with the item's
    // own link between the buttons again.
    f.Close();
    EXPECT_EQ((Texts{L"Open", L"List of Recently Used Files", L"Exit"}), f.Captions());
}

TEST(MRUListItem, ASeparatorStringStartsAGroupBeforeTheNextEntry) {
    MenuFixture f;
    f.SetEntries({L"C:\\a.wav", L"-", L"C:\\b.wav", L"C:\\c.wav"});
    ASSERT_NE(nullptr, f.Open());
    // The "-" takes neither a row nor a number. C:\b.wav is at index 2 in the list but is shown as
    // &2, the second entry, and the group line is carried by its link.
    EXPECT_EQ((Texts{L"Open", L"&1 C:\\a.wav", L"&2 C:\\b.wav", L"&3 C:\\c.wav", L"Exit"}), f.Captions());
    TdxBarItemLinks* links = f.file->ItemLinks();
    EXPECT_TRUE(links->GetVisibleItem(2)->BeginGroup()) << "b follows the separator";
    EXPECT_FALSE(links->GetVisibleItem(3)->BeginGroup());
}

TEST(MRUListItem, ChoosingTheThirdEntryRunsTheItemOnceWithItsIndexAndReopeningShowsTheNewOrder) {
    MenuFixture f;
    f.SetEntries({L"C:\\a.wav", L"C:\\b.wav", L"C:\\c.wav", L"C:\\d.wav"});
    std::vector<std::pair<int, std::wstring>> clicks;
    // The index is read inside the handler because that is where a program learns which entry was
    // chosen. An index of -1 is recorded with an empty text, so that Strings is not asked for an
    // entry that does not exist.
    f.recent->SetOnClick([&](TObject*) {
        const int index = f.recent->ItemIndex();
        clicks.emplace_back(index, index >= 0 ? f.recent->Items()->Strings(index) : L"");
    });
    ASSERT_NE(nullptr, f.Open());
    EXPECT_TRUE(clicks.empty()) << "opening the menu runs nothing";
    // The key is the mark of the third row of entries, and the index the handler sees counts from
    // zero, so 2 is expected below.
    f.Choose('3');
    EXPECT_EQ(nullptr, f.Menu()) << "the choice closed the menu";
    ASSERT_EQ(1u, clicks.size());
    EXPECT_EQ(2, clicks[0].first);
    EXPECT_EQ(L"C:\\c.wav", clicks[0].second);
    EXPECT_EQ(4, f.recent->Items()->Count()) << "the entry stays without RemoveItemOnClick";

    // From a, b, c, d the first call moves c up, giving c, a, b, d, and the second puts e above
    // it, giving e, c, a, b, d. That is five, so the limit drops nothing. The menu has to be built
    // from this order when it opens again.
    f.recent->AddItem(L"C:\\c.wav", nullptr);
    f.recent->AddItem(L"C:\\e.wav", nullptr);
    ASSERT_NE(nullptr, f.Open());
    EXPECT_EQ((Texts{L"Open", L"&1 C:\\e.wav", L"&2 C:\\c.wav", L"&3 C:\\a.wav", L"&4 C:\\b.wav", L"&5 C:\\d.wav",
                     L"Exit"}),
              f.Captions());
}

// ---------------------------------------------------------------------------
// Shown texts
// ---------------------------------------------------------------------------

// The shown text of the first entry: its caption without accelerator marks
// and without the number before it.
std::wstring ShownText(MenuFixture& f) {
    // Needs the File menu open, as row 1 is the first entry only then. A caption such as "&1
    // C:\a.wav" becomes "1 C:\a.wav", and cutting two characters takes off the number and the
    // blank. This holds for one-character marks. A shorter caption gives an empty text, because
    // substr throws when it starts past the end.
    const std::wstring caption = dxBarRemoveAccelChars(f.file->ItemLinks()->GetVisibleItem(1)->Caption());
    return caption.size() >= 2 ? caption.substr(2) : std::wstring{};
}

// The width in the screen canvas's font, the measure the tests hold against
// dxBarMRUListItemMaxTextWidth. The canvas's handle is let go after each measurement and not kept
// between them.
int ScreenTextWidth(const std::wstring& text) {
    TcxScreenCanvas* screen = cxScreenCanvas();
    const int width = screen->GetTextWidth(text);
    screen->FreeHandle();
    return width;
}

TEST(MRUListItem, ALongPathIsShortenedInItsMiddleAndAmpersandsAreShownAsTheyStand) {
    std::wstring folders;
    // Thirty folder names make the path much wider than the limit, so that there is a middle to
    // cut out between the drive and the file name.
    for (int i = 0; i < 30; ++i) folders += L"Folder" + std::to_wstring(i) + L"\\";
    struct Case {
        const char* name;
        std::wstring path;
        bool shortened;
    };
    const std::vector<Case> cases = {
        {"a long path", L"C:\\" + folders + L"song.wav", true},
        {"a long path with ampersands", L"C:\\Rock & Roll\\" + folders + L"Salt & Pepper.wav", true},
        {"a short path with an ampersand", L"C:\\Rock & Roll\\a.mp3", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        MenuFixture f;
        // Checks the row's own premise. If the font made the long path fit, or the short one too
        // wide, the test stops here and not at a misleading failure further on.
        ASSERT_EQ(!c.shortened, ScreenTextWidth(c.path) <= dxBarMRUListItemMaxTextWidth);
        f.recent->AddItem(c.path, nullptr);
        ASSERT_NE(nullptr, f.Open());
        const std::wstring shown = ShownText(f);
        EXPECT_EQ(c.path, f.recent->Items()->Strings(0)) << "the list keeps the full path";
        // A path that fits must come back character for character, its ampersand included. The
        // caption therefore has to carry the ampersand in a form that survives the removal of
        // accelerator marks.
        if (!c.shortened) {
            EXPECT_EQ(c.path, shown);
            continue;
        }
        EXPECT_LE(ScreenTextWidth(shown), dxBarMRUListItemMaxTextWidth);
        const std::size_t ellipsis = shown.find(L"...");
        ASSERT_NE(std::wstring::npos, ellipsis) << std::string(shown.begin(), shown.end());
        // Includes the backslash before the name, so the comparison below also checks that the cut
        // did not eat into the separator. That comparison asks for the name at the very end of the
        // shown text, and the last check wants the ellipsis before it.
        const std::wstring fileName = c.path.substr(c.path.rfind(L'\\'));
        EXPECT_EQ(0u, shown.find(L"C:\\")) << "the drive stays";
        EXPECT_EQ(shown.size() - fileName.size(), shown.rfind(fileName)) << "the file name stays";
        EXPECT_LT(ellipsis, shown.size() - fileName.size());
    }
}

// ---------------------------------------------------------------------------
// RemoveItemOnClick
// ---------------------------------------------------------------------------

TEST(MRUListItem, WithRemoveItemOnClickTheClickedEntryLeavesAfterTheHandlerWhateverItDidToTheList) {
    struct Case {
        const char* name;
        std::function<void(TdxBarMRUListItem*)> handler;
        Texts expected;
    };
    // The clicked entry is c, at index 2, and it must go by identity and not by that position.
    // After the handler moves it up the list is c, a, b, d, where index 2 is b; after a is
    // removed, index 2 is d; after c itself is removed, index 2 is d again. In each of these rows,
    // removing whatever stands at index 2 would lose an entry the user did not click.
    const std::vector<Case> cases = {
        {"a handler that leaves the list alone", [](TdxBarMRUListItem*) {}, {L"a", L"b", L"d"}},
        {"a handler that moves the clicked entry to the top",
         [](TdxBarMRUListItem* item) { item->AddItem(item->Items()->Strings(item->ItemIndex()), nullptr); },
         {L"a", L"b", L"d"}},
        {"a handler that removes another entry", [](TdxBarMRUListItem* item) { item->RemoveItem(L"a", nullptr); },
         {L"b", L"d"}},
        {"a handler that removes the clicked entry itself",
         [](TdxBarMRUListItem* item) { item->RemoveItem(item->Items()->Strings(item->ItemIndex()), nullptr); },
         {L"a", L"b", L"d"}},
        {"a handler that empties the list", [](TdxBarMRUListItem* item) { item->Items()->Clear(); }, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        MenuFixture f;
        f.recent->SetRemoveItemOnClick(true);
        f.SetEntries({L"a", L"b", L"c", L"d"});
        // A value that ItemIndex does not use for "none chosen", so a handler that did not run
        // cannot be mistaken for one that saw -1.
        int seenIndex = -2;
        std::wstring seenText;
        f.recent->SetOnClick([&](TObject*) {
            seenIndex = f.recent->ItemIndex();
            seenText = f.recent->Items()->Strings(seenIndex);
            c.handler(f.recent);
        });
        ASSERT_NE(nullptr, f.Open());
        // Matters most for the handler that empties the list: the index of the clicked entry then
        // lies past the end, and the removal must cope with finding nothing.
        EXPECT_NO_THROW(f.Choose('3'));
        EXPECT_EQ(2, seenIndex);
        EXPECT_EQ(L"c", seenText);
        EXPECT_EQ(c.expected, TextsOf(f.recent->Items()));
        // The index is cleared once the entry has gone, so a later click from code does not refer
        // to an entry that moved into its place.
        EXPECT_EQ(-1, f.recent->ItemIndex());
    }
}

TEST(MRUListItem, NothingIsRemovedWhileCustomizingOrWhenNoEntryWasChosen) {
    MenuFixture f;
    f.recent->SetRemoveItemOnClick(true);
    f.SetEntries({L"a", L"b", L"c"});
    int clicks = 0;
    f.recent->SetOnClick([&](TObject*) { ++clicks; });
    {
        SCOPED_TRACE("customizing");
        f.manager->SetCustomizing(true);
        const TScopeGuard stop([&] { f.manager->SetCustomizing(false); });
        // An entry is chosen as if from the menu, so that customizing is the one thing that can
        // hold back the removal. The index must stay at 1 too. Clicks are not checked in this
        // block, and the count is set to zero again in the next.
        f.recent->SetItemIndex(1);
        f.recent->DirectClick();
        EXPECT_EQ((Texts{L"a", L"b", L"c"}), TextsOf(f.recent->Items()));
        EXPECT_EQ(1, f.recent->ItemIndex());
    }
    {
        SCOPED_TRACE("run from code, no entry chosen");
        // With no entry chosen the click still reaches the handler once, but there is nothing to
        // remove. The index -1 must not be used to reach into the strings.
        f.recent->SetItemIndex(-1);
        clicks = 0;
        EXPECT_NO_THROW(f.recent->DirectClick());
        EXPECT_EQ(1, clicks);
        EXPECT_EQ((Texts{L"a", L"b", L"c"}), TextsOf(f.recent->Items()));
        EXPECT_EQ(-1, f.recent->ItemIndex());
    }
}

// The item on the toolbar itself opens its own menu of entries; while that
// menu is open the item's own link is the active one, and a click of the
// item fires nothing and removes nothing. Once the link is no longer active
// the same click runs with the chosen entry and removes it.
TEST(MRUListItem, WhileItsOwnLinkIsActiveAClickNeitherRunsNorRemoves) {
    MenuFixture f;
    f.recent->SetRemoveItemOnClick(true);
    f.SetEntries({L"a", L"b", L"c"});
    // The fixture's bar is 120 wide, made for the File entry alone; it is widened before the
    // list's own entry joins it.
    f.bar->SetBounds(40, 60, 400, 29);
    TdxBarItemLink* own = f.barLinks->AddItem(f.recent);
    own->CreateControl();
    f.bar->Layout();
    std::vector<std::wstring> seen;
    f.recent->SetOnClick([&](TObject*) {
        const int index = f.recent->ItemIndex();
        // Records "none" for an index outside the list, so that a click with the wrong index shows
        // up in the comparison and does not fail inside the handler.
        seen.push_back(index >= 0 && index < f.recent->Items()->Count() ? f.recent->Items()->Strings(index) : L"none");
    });
    auto* control = dynamic_cast<TdxBarSubItemControl*>(own->Control());
    ASSERT_NE(nullptr, control);
    control->DoPress(true);
    auto* menu = dynamic_cast<TdxBarSubMenuControl*>(f.recent->ItemLinks()->BarControl());
    ASSERT_NE(nullptr, menu);
    ASSERT_EQ(own, f.recent->GetActiveLink()) << "the item's own link is active while its menu is open";
    // Stands in for a choice of b while the menu is open. Index and list must come through the
    // click unchanged, because the second click below uses the same index.
    f.recent->SetItemIndex(1);
    f.recent->DirectClick();
    EXPECT_EQ(Texts{}, seen);
    EXPECT_EQ((Texts{L"a", L"b", L"c"}), TextsOf(f.recent->Items()));
    EXPECT_EQ(1, f.recent->ItemIndex());

    // Both steps come before the check that no link is active, the condition that lets the next
    // click through. The index is still 1 from above, so that click sees b, removes it and leaves
    // a and c.
    menu->CloseUp(dxBarCloseUpWithoutChoice);
    control->ControlInactivate(true);
    ASSERT_EQ(nullptr, f.recent->GetActiveLink());
    f.recent->DirectClick();
    EXPECT_EQ((Texts{L"b"}), seen);
    EXPECT_EQ((Texts{L"a", L"c"}), TextsOf(f.recent->Items()));
    EXPECT_EQ(-1, f.recent->ItemIndex());
}

// A list placed directly on a docked toolbar opens its own menu of entries.
// An entry chosen there with real input (the pointer, the entry's number
// key, or Down and Enter) runs the list once, with that entry as ItemIndex
// (and a recent-files item that removes clicked entries then removes it),
// although the click arrives while the menu is still closing.
TEST(MRUListItem, AnEntryChosenFromAListsOwnMenuOnAToolbarRunsTheList) {
    enum class TWay { Pointer, NumberKey, Enter };
    struct Case {
        const char* name;
        bool recentFiles;
        TWay way;
        // A plain list item keeps its three entries after the click, while the recent-files item
        // loses b, the entry that each way of choosing picks.
        Texts after;
    };
    const std::vector<Case> cases = {
        {"a recent-files item that removes clicked entries, the pointer", true, TWay::Pointer, {L"a", L"c"}},
        {"a recent-files item that removes clicked entries, the number key", true, TWay::NumberKey, {L"a", L"c"}},
        {"a recent-files item that removes clicked entries, Enter", true, TWay::Enter, {L"a", L"c"}},
        {"a plain list item, the pointer", false, TWay::Pointer, {L"a", L"b", L"c"}},
        {"a plain list item, the number key", false, TWay::NumberKey, {L"a", L"b", L"c"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        barsext_test::ItemBars f;
        TdxBarListItem* list = c.recentFiles ? static_cast<TdxBarListItem*>(f.New<TdxBarMRUListItem>(L"Recent"))
                                             : f.New<TdxBarListItem>(L"List");
        if (c.recentFiles) static_cast<TdxBarMRUListItem*>(list)->SetRemoveItemOnClick(true);
        for (const wchar_t* text : {L"a", L"b", L"c"}) list->Items()->Add(text);
        std::vector<std::wstring> seen;
        list->SetOnClick([&](TObject*) {
            const int index = list->ItemIndex();
            seen.push_back(index >= 0 && index < list->Items()->Count() ? list->Items()->Strings(index) : L"none");
        });
        f.AddToToolbar(list);
        TdxBarItemControl* control = f.OnToolbar(list);
        ASSERT_NE(nullptr, control);
        const auto middle = [](const TRect& r) { return POINT{(r.left + r.right) / 2, (r.top + r.bottom) / 2}; };
        const auto click = [](POINT p) {
            // The move, the press and the release go in one SendInput call, so no other input can
            // slip in between them. The points are in screen coordinates.
            INPUT inputs[] = {testsupport::PointerMoveInput(p), testsupport::LeftButtonInput(true),
                              testsupport::LeftButtonInput(false)};
            return SendInput(3, inputs, sizeof(INPUT)) == 3;
        };
        TRect onBar{};
        f.Toolbar()->GetItemScreenRect(control, onBar);
        ASSERT_TRUE(click(middle(onBar)));
        TdxBarSubMenuControl* menu = nullptr;
        // SendInput only queues the input; the press is handled while messages are pumped. The
        // wait asks for a visible window, since the bar control may exist before its window does.
        ASSERT_TRUE(testsupport::PumpUntil(
            [&] {
                menu = dynamic_cast<TdxBarSubMenuControl*>(list->ItemLinks()->BarControl());
                return menu && menu->HandleAllocated() && IsWindowVisible(menu->Handle());
            },
            5000))
            << "the list's own menu did not open";
        EXPECT_TRUE(seen.empty()) << "opening the menu runs nothing";
        // The rows must be laid out before their rectangles are read for the pointer.
        menu->UpdateLayout();
        ASSERT_EQ(3, menu->ItemLinks()->GetVisibleItemCount());
        // Each way picks the second row: the pointer its middle, the digit its mark, and the arrow
        // keys by stepping onto it. The handler is therefore expected to see index 1 and the text
        // b.
        switch (c.way) {
            case TWay::Pointer: {
                TdxBarItemControl* entry = menu->ItemLinks()->GetVisibleItem(1)->Control();
                ASSERT_NE(nullptr, entry);
                TRect row{};
                menu->GetItemScreenRect(entry, row);
                ASSERT_TRUE(click(middle(row)));
                break;
            }
            case TWay::NumberKey: testsupport::PressKeys({'2'}); break;
            case TWay::Enter:
                // The first entry is selected as the menu opens from the
                // keyboard only: Down goes to the first, then the second.
                if (!menu->GetSelectedControl()) testsupport::PressKeys({VK_DOWN});
                // Waits until the first row is selected before the next Down is sent, so that the
                // second Down starts from a known row, and Enter likewise goes out only once b is
                // selected.
                ASSERT_TRUE(testsupport::PumpUntil([&] { return menu->GetSelectedControl() != nullptr; }, 3000));
                testsupport::PressKeys({VK_DOWN});
                ASSERT_TRUE(testsupport::PumpUntil(
                    [&] {
                        return menu->GetSelectedControl() == menu->ItemLinks()->GetVisibleItem(1)->Control();
                    },
                    3000));
                testsupport::PressKeys({VK_RETURN});
                break;
        }
        EXPECT_TRUE(testsupport::PumpUntil([&] { return !seen.empty(); }, 5000)) << "the chosen entry never ran";
        // The handler may run while the menu is still closing, so the closing is waited for
        // separately. The list and the record of clicks are compared after both, which also
        // catches a second run of the same choice.
        EXPECT_TRUE(testsupport::PumpUntil([&] { return list->ItemLinks()->BarControl() == nullptr; }, 5000))
            << "the menu stays open";
        EXPECT_EQ((std::vector<std::wstring>{L"b"}), seen);
        EXPECT_EQ(c.after, TextsOf(list->Items()));
        // The list's link is left inactive, so that a click run from code
        // afterwards runs too. Chosen by a key, the pointer still rests on
        // the list's entry on the toolbar, which the hover keeps selected
        // until the pointer leaves it.
        if (c.way != TWay::Pointer) {
            // A point in the middle of the form, 20 pixels above the bottom of its client area,
            // clear of the toolbar.
            const TPoint away = f.form->ClientToScreen(TPoint{f.form->ClientWidth() / 2, f.form->ClientHeight() - 20});
            ASSERT_TRUE(testsupport::MovePointerTo(POINT{away.x, away.y}));
        }
        EXPECT_TRUE(testsupport::PumpUntil([&] { return list->GetActiveLink() == nullptr; }, 5000));
    }
}

// ---------------------------------------------------------------------------
// Registration
// ---------------------------------------------------------------------------

bool ListedAmongItemKinds(TClass itemClass) {
    // Goes through the visible kinds one by one. The registration test also asks the list's
    // IndexOf, so that an item merely hidden from the visible kinds would not pass as
    // unregistered.
    TdxBarItemList* list = dxBarItemList();
    for (int i = 0; i < list->VisibleItemCount(); ++i)
        if (list->VisibleItemClasses(i) == itemClass) return true;
    return false;
}

TEST(MRUListItem, TheUnitRegistersTheItemWithTheContainerItemControlUntilItsLastEnd) {
    {
        // The scope ends before the registration is touched, so no fixture with an item of this
        // class is alive when the unit finishes.
        MenuFixture f;
        TdxBarItemLink* link = f.barLinks->AddItem(f.recent);
        link->CreateControl();
        EXPECT_NE(nullptr, dynamic_cast<TdxBarContainerItemControl*>(link->Control()));
        EXPECT_EQ(TdxBarContainerItemControl::StaticClass(), f.recent->GetItemControlClass());
    }
    EXPECT_TRUE(ListedAmongItemKinds(TdxBarMRUListItem::StaticClass()));
    // A second start only counts: the first end leaves the registration.
    StartBarExtItemsUnit();
    // Worked through: one start is in force before the test, the extra one makes two, and this end
    // brings it back to one, so the class must still be listed. The next end reaches zero and
    // takes it away.
    FinishBarExtItemsUnit();
    EXPECT_TRUE(ListedAmongItemKinds(TdxBarMRUListItem::StaticClass()));
    FinishBarExtItemsUnit();
    // Starts the unit again on leaving the test, whether or not the checks below pass, so that the
    // tests after it find the class registered.
    const TScopeGuard restart([] { StartBarExtItemsUnit(); });
    EXPECT_FALSE(ListedAmongItemKinds(TdxBarMRUListItem::StaticClass()));
    EXPECT_EQ(-1, dxBarItemList()->IndexOf(TdxBarMRUListItem::StaticClass()));
}

// ---------------------------------------------------------------------------
// Resources
// ---------------------------------------------------------------------------

TEST(MRUListItem, OpeningAndClosingTheMenuAHundredTimesLeavesNoWindowOrGdiObject) {
    MenuFixture f;
    // The entries take in a separator and an ampersand, so that grouping and the handling of
    // ampersands are part of what is repeated.
    f.SetEntries({L"C:\\a.wav", L"-", L"C:\\Rock & Roll\\b.wav", L"C:\\c.wav"});
    bool opened = true;
    const auto openAndClose = [&] {
        // Once an opening fails the flag stays false and no more are tried, which the last check
        // reports once and not a hundred times. Without it, a menu that did not open would leave
        // nothing behind and the test would pass for the wrong reason.
        opened = opened && f.Open() != nullptr;
        f.Close();
    };
    // One round before counting, so that whatever is made at the first opening and then kept is
    // not taken for a leak.
    openAndClose();
    const int windows = testsupport::CountThreadWindows();
    EXPECT_EQ(0, testsupport::HandlesLeftBy(openAndClose, 100));
    EXPECT_EQ(windows, testsupport::CountThreadWindows());
    EXPECT_TRUE(opened);
}

}  // namespace
