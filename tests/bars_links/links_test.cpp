// Item links and link collections on forms built in code, without bar
// windows: the effective group start, user values, the recent-item count,
// separators, merging, accelerators and shortcuts, the stored layout in an
// INI text and in the registry, bars hidden with their categories, item
// options and the lifetime of many links.
#include "ui/bars/manager/model/dxBarItemLinks.h"

#include "../support/barsenvironment.h"
#include "../support/handlescheck.h"

#include "platform/controls/actnlist.h"
#include "platform/controls/controls.h"
#include "platform/controls/forms.h"
#include "platform/rtl/inifiles.h"
#include "platform/rtl/registry.h"
#include "platform/rtl/scopeguard.h"
#include "platform/rtl/stringlist.h"
#include "platform/rtl/sysutils.h"
#include "ui/bars/manager/model/dxBarButtons.h"
#include "ui/bars/manager/model/dxBarEdits.h"
#include "ui/bars/manager/model/dxBarManager.h"
#include "ui/bars/manager/model/dxBarMerging.h"
#include "ui/bars/manager/model/dxBarSubItems.h"
#include "ui/bars/manager/model/dxBars.h"
#include "ui/bars/manager/windows/dxBarControl.h"
#include "ui/bars/manager/windows/dxBarItemControl.h"
#include "ui/foundation/core/dxCore.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cstdint>
#include <string>
#include <vector>

// Nothing reads the value; the variable is there for its initializer, which makes the call while
// static objects are set up, before main starts the tests.
static const bool barsStarted = testsupport::AddBarsEnvironment();

// A plain command.
class TdxBarLinksTestItem : public TdxBarItem {
    // The macro names the class and its base, here and in the other classes below, so the two must
    // follow the C++ base class when it changes.
    AE_CLASS(TdxBarLinksTestItem, TdxBarItem)
public:
    explicit TdxBarLinksTestItem(TComponent* owner) : TdxBarItem(owner) {}
    // Refused everywhere with this text when set.
    std::wstring refusal;
    // With a refusal set, the parent kind is not looked at and the text goes back as the error.
    // Adding such an item to a bar raises that text as an exception, while reading it from a store
    // leaves the link out without an error; tests below rely on both.
    bool CanBePlacedOn(int parentKind, std::wstring& errorText) override {
        if (refusal.empty()) return TdxBarItem::CanBePlacedOn(parentKind, errorText);
        errorText = refusal;
        return false;
    }
};

// A command with a menu of its own (as sub-items have).
class TdxBarLinksTestMenuItem : public TdxBarItem {
    AE_CLASS(TdxBarLinksTestMenuItem, TdxBarItem)
public:
    explicit TdxBarLinksTestMenuItem(TComponent* owner) : TdxBarItem(owner) {
        // The collection needs the manager, which the item knows only once the base constructor
        // has run, so it is made here in the body. It is a menu collection and not a toolbar one,
        // with null passed as its second argument.
        links_.reset(new TdxBarSubMenuControlItemLinks(BarManager(), nullptr));
    }
    // Frees the menu's links, and with them their references to other items, before the base
    // destructor takes down the item itself.
    ~TdxBarLinksTestMenuItem() override { links_.reset(); }
    TdxBarItemLinks* Links() const { return links_.get(); }
    // Code that knows only TdxBarItem reaches the menu through this override: the shortcut search
    // descends into it and merging fills it. Links() hands the tests the same object with its own
    // type.
    TPersistent* GetItemLinks() override { return links_.get(); }
    // Two of these items count as the same kind, which lets merging by caption pair them. A null
    // item gives false, because dynamic_cast of null is null.
    bool IsSameKind(TdxBarItem* item) override { return dynamic_cast<TdxBarLinksTestMenuItem*>(item) != nullptr; }

private:
    TObjectPtr<TdxBarItemLinks> links_;
};

namespace bars_links_test {

// What the item controls of the links are told.
struct ControlCalls {
    int caption = 0, paintStyle = 0, glyph = 0;
};

class TCountingControl : public TdxBarItemControl {
public:
    // The counters belong to the test and are passed by reference, so two links of one item can
    // report into separate ControlCalls and show which of them was told. The overrides only count;
    // they do not call the base class.
    TCountingControl(TdxBarItemLink* link, ControlCalls& calls) : TdxBarItemControl(link), calls_(calls) {}
    void CaptionChanged() override { ++calls_.caption; }
    void PaintStyleChanged() override { ++calls_.paintStyle; }
    void GlyphChanged() override { ++calls_.glyph; }

private:
    ControlCalls& calls_;
};

// The links the collections make while it is registered: it counts them
// and can be given a control as a bar window would give one.
int g_linksMade = 0;
// Counted apart from the links made, so that a test can compare the two totals after everything is
// gone.
int g_linksFreed = 0;

class TCountedLink : public TdxBarItemLink {
    AE_CLASS(TCountedLink, TdxBarItemLink)
public:
    explicit TCountedLink(TCollection* collection) : TdxBarItemLink(collection) { ++g_linksMade; }
    ~TCountedLink() override { ++g_linksFreed; }
    void GiveControl(TdxBarItemControl* control) { SetControl(control); }
};

// Registers the counting class for one scope and restores the default with null at its end, also
// when an ASSERT leaves the test early. It must stand before the first AddItem of a test that
// casts links to TCountedLink, since links made earlier would be of another class and the
// static_cast would be wrong.
struct CountedLinks {
    CountedLinks() { dxBarSetItemLinkClass(TCountedLink::StaticClass()); }
    ~CountedLinks() { dxBarSetItemLinkClass(nullptr); }
};

// The form has no owner, so the returned pointer alone keeps it alive and frees it.
TObjectPtr<TForm> NewForm() { return TObjectPtr<TForm>(TCustomForm::Make<TForm>(nullptr)); }

// The form is declared before the manager because the manager's initializer uses it. The manager
// and the items are plain pointers: the form is their owner as a component and frees them with
// itself. A menu from NewMenu is different; as a local declared after this struct it goes first,
// while its items still exist.
struct FormWithManager {
    TObjectPtr<TForm> form = NewForm();
    TdxBarManager* manager = new TdxBarManager(form.get());

    // An empty caption falls back to the name, so a test that cares only about names still gets a
    // captioned item. Names have to differ within one form, as they do for any components of one
    // owner.
    TdxBarLinksTestItem* NewItem(const std::wstring& name, const std::wstring& caption = L"", int category = 0) {
        auto* item = new TdxBarLinksTestItem(form.get());
        item->SetName(name);
        item->SetCaption(caption.empty() ? name : caption);
        item->SetCategory(category);
        return item;
    }
    TdxBarLinksTestMenuItem* NewMenuItem(const std::wstring& name, const std::wstring& caption) {
        auto* item = new TdxBarLinksTestMenuItem(form.get());
        item->SetName(name);
        item->SetCaption(caption);
        item->SetCategory(0);
        // Asks for merging by caption, so that a menu with the same caption on the other bar is
        // filled instead of standing beside this one.
        item->SetMergeKind(mkMergeByCaption);
        return item;
    }
    // The name lets a test tell which separator of a run is still shown, not just how many.
    TdxBarSeparator* NewSeparator(const std::wstring& name) {
        auto* item = new TdxBarSeparator(form.get());
        item->SetName(name);
        item->SetCategory(0);
        return item;
    }
    // A menu's links (freed by the test).
    TObjectPtr<TdxBarItemLinks> NewMenu() {
        return TObjectPtr<TdxBarItemLinks>(new TdxBarSubMenuControlItemLinks(manager, nullptr));
    }
    TdxBar* NewBar() { return manager->AddToolbar(false, false); }
};

// Walks the visible list, so hidden links, collapsed ones and suppressed separators are missing
// here. LinkNames below walks all links in their stored order.
std::vector<std::wstring> VisibleNames(TdxBarItemLinks* links) {
    std::vector<std::wstring> names;
    for (int i = 0; i < links->GetVisibleItemCount(); ++i) names.push_back(links->GetVisibleItem(i)->Item()->Name());
    return names;
}

std::vector<std::wstring> LinkNames(TdxBarItemLinks* links) {
    std::vector<std::wstring> names;
    for (int i = 0; i < links->Count(); ++i) names.push_back(links->GetItem(i)->Item()->Name());
    return names;
}

// ---------------------------------------------------------------------------
// The effective group start
// ---------------------------------------------------------------------------

TEST(ItemLink, EffectiveBeginGroupFollowsTheShownLinks) {
    // The group start a link reports depends on the links before it and not only on its own flag.
    // In the third case entry 1 is hidden but starts a group, so entry 2 reports a group start it
    // was never given. In the fourth the hidden link is the first, so entry 1 becomes the first
    // shown link and reports none.
    struct Entry {
        bool visible, beginGroup, separator;
        bool expected;
    };
    const struct {
        const char* what;
        std::vector<Entry> entries;
    } cases[] = {
        {"the first shown link never starts a group", {{true, true, false, false}, {true, false, false, false}}},
        {"a later link starts its group", {{true, false, false, false}, {true, true, false, true}}},
        {"a hidden link passes its group start on",
         {{true, false, false, false}, {false, true, false, true}, {true, false, false, true}}},
        {"a hidden first link passes nothing to the first shown link",
         {{false, true, false, true}, {true, false, false, false}, {true, false, false, false}}},
        {"a group start right after a separator item is not doubled",
         {{true, false, false, false}, {true, false, true, false}, {true, true, false, false}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        FormWithManager f;
        auto menu = f.NewMenu();
        for (std::size_t i = 0; i < c.entries.size(); ++i) {
            const std::wstring name = L"Entry" + std::to_wstring(i);
            // The cast gives both branches of the conditional one type; a separator pointer and a
            // test item pointer have no common type the compiler would choose by itself.
            TdxBarItem* item = c.entries[i].separator ? static_cast<TdxBarItem*>(f.NewSeparator(name)) : f.NewItem(name);
            TdxBarItemLink* link = menu->AddItem(item);
            link->SetBeginGroup(c.entries[i].beginGroup);
            link->SetVisible(c.entries[i].visible);
        }
        // Checked in a second loop, because showing or hiding a later link can change what the
        // others report; the answers count only once all entries are set up.
        for (std::size_t i = 0; i < c.entries.size(); ++i)
            EXPECT_EQ(menu->GetItem(static_cast<int>(i))->BeginGroup(), c.entries[i].expected) << "entry " << i;
    }
}

// ---------------------------------------------------------------------------
// User values
// ---------------------------------------------------------------------------

TEST(ItemLink, UserValuesTellTheControlOnceAndOverrideTheItem) {
    CountedLinks counted;
    FormWithManager f;
    int linkChanges = 0;
    f.manager->OnItemLinkChange = [&](TdxBarManager*, TdxBarItemLink*) { ++linkChanges; };
    TdxBarItem* open = f.NewItem(L"Open", L"&Open");
    auto menu = f.NewMenu();
    // Two links to one item: the first gets values of its own, the second stays plain and shows
    // what the item alone gives. The casts hold because CountedLinks is registered above.
    auto* own = static_cast<TCountedLink*>(menu->AddItem(open));
    auto* plain = static_cast<TCountedLink*>(menu->AddItem(open));
    ControlCalls ownCalls, plainCalls;
    own->GiveControl(new TCountingControl(own, ownCalls));
    plain->GiveControl(new TCountingControl(plain, plainCalls));
    // Building the menu and attaching the controls may already have raised the event, so counting
    // starts afresh here.
    linkChanges = 0;

    own->SetUserCaption(L"Open &file");
    own->SetUserCaption(L"Open &file");
    EXPECT_EQ(ownCalls.caption, 1) << "the same text twice tells the control once";
    EXPECT_EQ(linkChanges, 1);
    EXPECT_TRUE(own->HasUserDefine(udCaption));
    EXPECT_EQ(own->Caption(), L"Open &file");

    // A caption change on the item goes out to its links, but a link that overrides the caption
    // looks no different and its control must not be told. The plain link picks up the new text.
    open->SetCaption(L"&Open...");
    EXPECT_EQ(ownCalls.caption, 1) << "a link with its own caption is skipped";
    EXPECT_EQ(plainCalls.caption, 1);
    EXPECT_EQ(own->Caption(), L"Open &file");
    EXPECT_EQ(plain->Caption(), L"&Open...");

    // Taking the bit away does more than change a flag: the stored text is emptied, the link shows
    // the item's caption again and the control hears of it, which brings its count from 1 to 2.
    own->SetUserDefine(own->UserDefine() & ~dxBarUserDefineBit(udCaption));
    EXPECT_EQ(ownCalls.caption, 2);
    EXPECT_TRUE(own->UserCaption().empty());
    EXPECT_EQ(own->Caption(), L"&Open...") << "the item's caption again";

    // Setting the value the item already has is no override. A bit set here would cut the link off
    // from later changes of the item's paint style.
    own->SetUserPaintStyle(open->PaintStyle());
    EXPECT_FALSE(own->HasUserDefine(udPaintStyle)) << "the item's own paint style sets no bit";
    EXPECT_EQ(ownCalls.paintStyle, 0);
    own->SetUserPaintStyle(psCaptionGlyph);
    EXPECT_TRUE(own->HasUserDefine(udPaintStyle));
    EXPECT_EQ(own->PaintStyle(), psCaptionGlyph);
    EXPECT_EQ(ownCalls.paintStyle, 1);

    // Bits above the defined ones are masked off, so 0xFF comes back as dxBarAllUserDefines and no
    // unknown bit can reach the stored layout.
    own->SetUserDefine(0xFF);
    EXPECT_EQ(own->UserDefine(), dxBarAllUserDefines) << "only the four defined bits";
}

TEST(ItemLink, AnItemTheOwnerRefusesFreesTheLinkWithTheOwnersText) {
    FormWithManager f;
    TdxBar* bar = f.NewBar();
    ASSERT_NE(bar->ItemLinks(), nullptr) << "a bar in a manager has its links";
    auto* refused = f.NewItem(L"Refused");
    refused->refusal = L"Not on this bar";
    try {
        // The failure line after it is reached only when the call returns normally. After the
        // exception both sides are checked, the collection and the item's own link count, because
        // a half-made link could stay behind in either.
        bar->ItemLinks()->AddItem(refused);
        ADD_FAILURE() << "no error raised";
    } catch (const EdxException& error) {
        EXPECT_EQ(error.Message(), L"Not on this bar");
    }
    EXPECT_EQ(bar->ItemLinks()->Count(), 0);
    EXPECT_EQ(refused->GetLinkCount(), 0);
    TdxBarItemLink* link = bar->ItemLinks()->AddItem(f.NewItem(L"Taken"));
    // Setting a null item destroys the link itself, so the pointer must not be used after this
    // line.
    link->SetItem(nullptr);
    EXPECT_EQ(bar->ItemLinks()->Count(), 0) << "no item frees the link";
}

// ---------------------------------------------------------------------------
// The recent-item count
// ---------------------------------------------------------------------------

// The threshold is the lowest use count plus the spread's share of
// (100 - percents), rounded, in 64 bits; the count runs to the last link at
// or above it (-1: all).
TEST(ItemLinks, RecentItemCountCollapsesOnlyWhenUseCountsSpreadEnough) {
    // With counts 30, 20, 20 at 95 percent the threshold is 20 + 10 * 5 / 100 = 20.5, rounded to
    // 21, so only the first link is recent. A spread of 9 adds 0.45, which rounds to 0; the
    // threshold stays at 20, every link reaches it and the result is -1. With 40, 35, 20, 20 the
    // threshold is 21 and the second link is the last one above it, which gives 2.
    const struct {
        const char* what;
        std::vector<int> counts;  // from the most recently used on
        int percents;
        bool useRecentItems;
        TdxBarManagerStyle style;
        int expected;
    } cases[] = {
        {"spread 9 at 95 % shows everything", {29, 20, 20}, 95, true, bmsEnhanced, -1},
        {"spread 10 at 95 % collapses", {30, 20, 20}, 95, true, bmsEnhanced, 1},
        {"two used links of four", {40, 35, 20, 20}, 95, true, bmsEnhanced, 2},
        {"100 % counts every link as recent", {30, 20, 20}, 100, true, bmsEnhanced, -1},
        {"a menu without recent items", {30, 20, 20}, 95, false, bmsEnhanced, -1},
        {"the standard style shows all", {30, 20, 20}, 95, true, bmsStandard, -1},
        // Threshold 0 + 2147483647 * 5 / 100 = 107374182.
        {"use counts 0 and the largest", {INT_MAX, 0, 0}, 95, true, bmsEnhanced, 1},
        // Threshold 0 + 2147483647 * 50 / 100 = 1073741824 (rounded up).
        {"two at the largest", {INT_MAX, INT_MAX, 0}, 50, true, bmsEnhanced, 2},
        // Threshold -2147483648 + 4294967295 * 5 / 100 = -1932735283.
        {"a spread beyond 32 bits", {INT_MAX, INT_MIN, INT_MIN}, 95, true, bmsEnhanced, 1},
        // Threshold 10 + 20 * 50 / 100 = 20: the second link counts, the
        // third (19) does not.
        {"a use count just below the threshold", {30, 20, 19, 10}, 50, true, bmsEnhanced, 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        FormWithManager f;
        f.manager->SetStyle(c.style);
        f.manager->SetMostRecentItemsPercents(static_cast<std::uint8_t>(c.percents));
        auto menu = f.NewMenu();
        std::vector<TdxBarItemLink*> links;
        for (std::size_t i = 0; i < c.counts.size(); ++i)
            links.push_back(menu->AddItem(f.NewItem(L"Command" + std::to_wstring(i))));
        // Each call moves a link to the front, so going backwards leaves links[0] at position 0
        // and the rest in the order of the table. The use counts set next then match the recent
        // positions.
        for (auto it = links.rbegin(); it != links.rend(); ++it) (*it)->SetRecentPosition(0);
        for (std::size_t i = 0; i < links.size(); ++i) links[i]->SetUseCount(c.counts[i]);
        menu->SetUseRecentItems(c.useRecentItems);
        const int expected = c.expected;
        EXPECT_EQ(menu->GetRecentItemCount(), expected);
        // The computed number takes effect only when it is stored in the collection; the visible
        // list is then cut to that many links, or holds all of them for -1.
        menu->SetRecentItemCount(menu->GetRecentItemCount());
        EXPECT_EQ(menu->GetVisibleItemCount(), expected == -1 ? static_cast<int>(links.size()) : expected);
        if (expected > 0) {
            EXPECT_EQ(menu->GetVisibleItem(0), links[0]) << "the most used link is shown";
        }
    }
}

// A use does two things, it moves the link to recent position 0 and raises its count to one above
// the manager's base, here 21. Taking the mark away undoes both: the count falls to 0 and the link
// goes to the end, position 1 of two.
TEST(ItemLinks, UsingALinkBringsItToTheTopAndCountsTheUse) {
    FormWithManager f;
    auto menu = f.NewMenu();
    TdxBarItemLink* first = menu->AddItem(f.NewItem(L"First"));
    TdxBarItemLink* second = menu->AddItem(f.NewItem(L"Second"));
    first->SetRecentPosition(0);
    const int base = f.manager->MostRecentlyUsedUseCount();
    EXPECT_EQ(base, 20) << "the base count at 95 %";
    second->BringToTopInRecentList(true);
    EXPECT_EQ(second->GetRecentPosition(), 0);
    EXPECT_EQ(second->UseCount(), base + 1);
    second->SetMostRecentlyUsed(false);
    EXPECT_EQ(second->UseCount(), 0);
    EXPECT_EQ(second->GetRecentPosition(), 1) << "moved to the end";
    second->SetUseCount(INT_MAX);
    second->SetMostRecentlyUsed(true);
    second->SetUseCount(INT_MAX);
    // The count already stands at INT_MAX, where one more increment would overflow a signed
    // integer. It has to stay there, or the most used link would drop to the bottom of the use
    // counts.
    second->MarkUsed(true);
    EXPECT_EQ(second->UseCount(), INT_MAX) << "a stored count at the top does not wrap";
}

// ---------------------------------------------------------------------------
// Separators
// ---------------------------------------------------------------------------

TEST(ItemLinks, SeparatorsAtTheEndOrTwiceInARowAreHiddenUnlessCustomizing) {
    // Separators are named after their index in the entries. In the first case S3 and S4 have
    // nothing shown after them and both go. In the second S1 and S2 stand together and the later
    // one, S2, stays. A separator at the top has no such rule.
    const struct {
        const char* what;
        std::vector<std::wstring> entries;  // "-" names a separator
        std::vector<std::wstring> shown;
    } cases[] = {
        {"trailing separators", {L"A", L"-", L"B", L"-", L"-"}, {L"A", L"S1", L"B"}},
        {"two in a row show as one", {L"A", L"-", L"-", L"B"}, {L"A", L"S2", L"B"}},
        {"a separator at the top stays", {L"-", L"A"}, {L"S0", L"A"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        FormWithManager f;
        auto menu = f.NewMenu();
        for (std::size_t i = 0; i < c.entries.size(); ++i) {
            if (c.entries[i] == L"-")
                menu->AddItem(f.NewSeparator(L"S" + std::to_wstring(i)));
            else
                menu->AddItem(f.NewItem(c.entries[i]));
        }
        EXPECT_EQ(VisibleNames(menu.get()), c.shown);
        // Customizing lifts the rule, so that each separator can be seen and moved. The lists are
        // rebuilt by hand after the switch, so the count below is taken under the new state.
        f.manager->SetCustomizing(true);
        menu->RebuildLists();
        EXPECT_EQ(menu->GetVisibleItemCount(), static_cast<int>(c.entries.size())) << "all stay while customizing";
        f.manager->SetCustomizing(false);
    }
}

// ---------------------------------------------------------------------------
// Merging
// ---------------------------------------------------------------------------

TEST(ItemLinks, MergedLinksLandByMergeOrderAndLeaveWithTheirBar) {
    // The target holds the orders 1, 4 and 9, and a merged link goes after the last link whose
    // order is not greater than its own. Order 5 lands behind the 4 at index 2, and so does an
    // equal 4; 0 goes to the front, and 9 and 20 both go to the end at index 3.
    const struct {
        int sourceOrder;
        int expectedIndex;
    } cases[] = {{5, 2}, {4, 2}, {0, 0}, {9, 3}, {20, 3}};
    for (const auto& c : cases) {
        SCOPED_TRACE("merge order " + std::to_string(c.sourceOrder));
        FormWithManager f;
        TdxBar* target = f.NewBar();
        TdxBar* source = f.NewBar();
        for (int order : {1, 4, 9}) {
            TdxBarItem* item = f.NewItem(L"Own" + std::to_wstring(order));
            item->SetMergeOrder(order);
            target->ItemLinks()->AddItem(item);
        }
        TdxBarItem* added = f.NewItem(L"Added");
        added->SetMergeOrder(c.sourceOrder);
        source->ItemLinks()->AddItem(added);
        // The merging bar is global state. Links made while it is set are marked as coming from
        // that bar, and Unmerge later finds them by this mark.
        dxBarSetMergingBar(source);
        {
            // Clears the global also when MergeWith throws; a bar left there would mark the links
            // that later tests make as merged.
            const TScopeGuard merged([] { dxBarSetMergingBar(nullptr); });
            target->ItemLinks()->MergeWith(source->ItemLinks());
        }
        ASSERT_EQ(target->ItemLinks()->Count(), 4);
        EXPECT_EQ(target->ItemLinks()->GetItem(c.expectedIndex)->Item(), added);
        EXPECT_EQ(target->ItemLinks()->GetItem(c.expectedIndex)->CreatedFromMergingWith(), source);
    }
}

// Both bars have a menu with the caption "&File", so the child's Close moves into the target's own
// menu and no second File link appears. Only Window, which has no partner, becomes a new link of
// the target.
TEST(ItemLinks, MergingByCaptionFillsTheSameMenuAndUnmergeTakesExactlyTheMergedLinks) {
    FormWithManager f;
    TdxBar* target = f.NewBar();
    TdxBar* source = f.NewBar();
    TdxBar* other = f.NewBar();
    TdxBarLinksTestMenuItem* ownFile = f.NewMenuItem(L"OwnFile", L"&File");
    ownFile->Links()->AddItem(f.NewItem(L"Open"));
    target->ItemLinks()->AddItem(ownFile);
    target->ItemLinks()->AddItem(f.NewItem(L"Help"));
    TdxBarLinksTestMenuItem* childFile = f.NewMenuItem(L"ChildFile", L"&File");
    childFile->Links()->AddItem(f.NewItem(L"Close"));
    source->ItemLinks()->AddItem(childFile);
    source->ItemLinks()->AddItem(f.NewItem(L"Window"));

    dxBarSetMergingBar(source);
    {
        const TScopeGuard merged([] { dxBarSetMergingBar(nullptr); });
        target->ItemLinks()->MergeWith(source->ItemLinks());
    }
    EXPECT_EQ(LinkNames(target->ItemLinks()), (std::vector<std::wstring>{L"OwnFile", L"Help", L"Window"}))
        << "the menu of the same caption is filled, not added; the rest goes after the last of its merge order";
    EXPECT_EQ(LinkNames(ownFile->Links()), (std::vector<std::wstring>{L"Open", L"Close"}));

    TMemIniFile ini(L"");
    // Written while the merge is still in place: the bar has three links but stores two. A merged
    // link in the store would come back at the next start as the bar's own, with no bar to unmerge
    // it from.
    target->ItemLinks()->WriteToIni(&ini, L"Bar0", false);
    EXPECT_EQ(ini.ReadInteger(L"Bar0", L"ItemLinkCount", -1), 2) << "merged links are never stored";
    EXPECT_EQ(ini.ReadString(L"Bar0.ItemLink0", L"ItemName", L""), L"OwnFile");

    // Merged links are told apart by the bar they came from, so a bar that was never merged in
    // must leave them alone.
    target->ItemLinks()->Unmerge(other);
    EXPECT_EQ(target->ItemLinks()->Count(), 3) << "another bar's unmerge takes nothing";
    // Unmerging reaches into the menus as well: Close leaves the File menu, although the link of
    // that menu belongs to the target and stays.
    target->ItemLinks()->Unmerge(source);
    EXPECT_EQ(LinkNames(target->ItemLinks()), (std::vector<std::wstring>{L"OwnFile", L"Help"}));
    EXPECT_EQ(LinkNames(ownFile->Links()), (std::vector<std::wstring>{L"Open"}));
}

TEST(ItemLinks, TheManagerMayRedirectAMergedLink) {
    FormWithManager f;
    TdxBar* target = f.NewBar();
    TdxBar* source = f.NewBar();
    target->ItemLinks()->AddItem(f.NewItem(L"A"));
    source->ItemLinks()->AddItem(f.NewItem(L"Skipped"));
    source->ItemLinks()->AddItem(f.NewItem(L"Out"));
    // The handler gets the merge kind and the index by reference and can change both before the
    // link is added. mkNone leaves the link out, and so does index 7 on a bar with one link; an
    // index out of range is not pulled back to the end.
    f.manager->OnMergeItemLink = [](TdxBarManager*, TdxBarItemLinks*, TdxBarItemLinks*, TdxBarItemLink* link,
                                    TdxBarItemMergeKind& kind, int& index) {
        if (link->Item()->Name() == L"Skipped") kind = mkNone;
        if (link->Item()->Name() == L"Out") index = 7;
    };
    target->ItemLinks()->MergeWith(source->ItemLinks());
    EXPECT_EQ(LinkNames(target->ItemLinks()), std::vector<std::wstring>{L"A"}) << "none and an index out of range";
}

// ---------------------------------------------------------------------------
// Accelerators and shortcuts
// ---------------------------------------------------------------------------

TEST(ItemLink, AcceleratorIsTheLastMarkedCharacterWithoutCtrl) {
    // The last single "&" in the caption marks the character, so "&Edit &View" answers to V and
    // not to E. A double "&&" is a literal ampersand and marks nothing, and neither does a mark
    // with no character after it. Case does not matter, Alt may be held, Ctrl may not.
    const struct {
        const wchar_t* caption;
        unsigned key;
        TShiftState shift;
        bool expected;
    } cases[] = {
        {L"&Open", 'O', 0, true},
        {L"&Open", 'O', ssCtrl, false},
        {L"&Open", 'O', ssAlt, true},
        {L"&Open", 'P', 0, false},
        {L"&open", 'O', 0, true},
        {L"Save && Quit", 'Q', 0, false},
        {L"Save && &Quit", 'Q', 0, true},
        {L"&Edit &View", 'V', 0, true},
        {L"&Edit &View", 'E', 0, false},
        {L"No mark", 'N', 0, false},
        {L"Trailing &", 'T', 0, false},
        {L"&1 Recent", '1', 0, true},
    };
    FormWithManager f;
    auto menu = f.NewMenu();
    for (const auto& c : cases) {
        // The item name is built from the current link count, which grows with each pass, so the
        // names on the form stay different although captions repeat.
        TdxBarItemLink* link = menu->AddItem(f.NewItem(L"Item" + std::to_wstring(menu->Count()), c.caption));
        EXPECT_EQ(link->IsAccelerator(c.key, c.shift), c.expected)
            << UTF8Encode(c.caption) << " key " << static_cast<char>(c.key);
    }
}

// The search runs in a circle: it begins behind the given link, wraps at the end and looks at that
// link last. Repeated presses of one key therefore step through the links that share it. With null
// the first link takes the place of the given one, which is why O finds Options before Open.
TEST(ItemLinks, MenuAcceleratorSearchStartsAfterTheGivenLink) {
    FormWithManager f;
    auto menu = f.NewMenu();
    TdxBarItemLink* open = menu->AddItem(f.NewItem(L"Open", L"&Open"));
    TdxBarItemLink* options = menu->AddItem(f.NewItem(L"Options", L"&Options"));
    TdxBarItemLink* print = menu->AddItem(f.NewItem(L"Print", L"&Print"));
    EXPECT_EQ(menu->FindLinkByAccelerator('O', 0, nullptr), options) << "the first link is examined last";
    EXPECT_EQ(menu->FindLinkByAccelerator('O', 0, print), open) << "after the last full link";
    EXPECT_EQ(menu->FindLinkByAccelerator('O', 0, open), options);
    EXPECT_EQ(menu->FindLinkByAccelerator('O', 0, options), open);
    EXPECT_EQ(menu->FindLinkByAcceleratorNoAlt('P', ssAlt, nullptr), print);
    EXPECT_EQ(menu->FindLinkByAccelerator('O', ssCtrl, nullptr), nullptr);

    // A disabled item still carries the accelerator, but the search must not return a link that
    // could not be selected.
    print->Item()->SetEnabled(false);
    EXPECT_EQ(menu->FindLinkByAccelerator('P', 0, nullptr), nullptr) << "a match that cannot be selected";

    TdxBar* bar = f.NewBar();
    bar->ItemLinks()->AddItem(f.NewItem(L"BarOpen", L"&Open"));
    EXPECT_FALSE(bar->ItemLinks()->IsMenuLinks());
    EXPECT_EQ(bar->ItemLinks()->FindLinkByAccelerator('O', 0, nullptr), nullptr) << "a toolbar without a shown window";
}

TEST(ItemLinks, IsShortCutUpdatesActionsFirstAndClicksTheFirstAvailableItem) {
    FormWithManager f;
    const TShortCut save = ShortCut('S', ssCtrl);
    auto* action = new TAction(f.form.get());
    action->SetShortCut(save);
    int actionRuns = 0, itemClicks = 0, nestedClicks = 0;
    action->OnExecute = [&](TObject*) { ++actionRuns; };
    // The action turns itself off only when it is updated. If IsShortCut tested the enabled state
    // before updating, it would run the action and never get to the plain item behind it.
    action->OnUpdate = [&](TObject*) { action->SetEnabled(false); };
    TdxBarItem* bound = f.NewItem(L"Bound");
    bound->SetAction(action);
    // The item must have taken the shortcut from the action; otherwise the search would pass it by
    // for the wrong reason and the test would prove nothing.
    ASSERT_EQ(bound->ShortCut(), save);
    TdxBarItem* plain = f.NewItem(L"Plain");
    plain->SetShortCut(save);
    plain->SetOnClick([&](TObject*) { ++itemClicks; });
    TdxBarLinksTestMenuItem* sub = f.NewMenuItem(L"Sub", L"&Sub");
    TdxBarItem* nested = f.NewItem(L"Nested");
    nested->SetShortCut(ShortCut('N', ssCtrl));
    nested->SetOnClick([&](TObject*) { ++nestedClicks; });
    sub->Links()->AddItem(nested);

    auto menu = f.NewMenu();
    menu->AddItem(bound);
    menu->AddItem(plain);
    menu->AddItem(sub);
    EXPECT_TRUE(menu->IsShortCut(save));
    EXPECT_EQ(actionRuns, 0) << "the action disabled itself in OnUpdate";
    EXPECT_FALSE(bound->GetEnabled());
    EXPECT_EQ(itemClicks, 1);
    EXPECT_TRUE(menu->IsShortCut(ShortCut('N', ssCtrl))) << "an item's own menu is searched";
    EXPECT_EQ(nestedClicks, 1);
    // Zero means no shortcut, so it must not match an item just because that item has none either.
    EXPECT_FALSE(menu->IsShortCut(0));
    EXPECT_FALSE(menu->IsShortCut(ShortCut('Q', ssCtrl)));
    // The total is still one click for each of the two hits, so the searches that returned false
    // clicked nothing on their way.
    EXPECT_EQ(itemClicks + nestedClicks, 2);
}

// ---------------------------------------------------------------------------
// The stored layout
// ---------------------------------------------------------------------------

std::vector<std::wstring> KeysOf(TCustomIniFile* ini, const std::wstring& section) {
    // The names come back in the order the store lists them. For the INI text that is the order of
    // writing, so a test can check the sequence too; for the registry the result has to be sorted
    // first.
    TStringList keys;
    ini->ReadSection(section, &keys);
    std::vector<std::wstring> names;
    for (int i = 0; i < keys.Count(); ++i) names.push_back(keys.Strings(i));
    return names;
}

// A bar of three links with user values of every kind.
struct StoredBar : FormWithManager {
    // The base struct is complete before these members are initialized, so the form and manager
    // are there for NewBar and NewItem. The bar must stay ahead of the links, and the order of the
    // links decides their sections: alpha is ItemLink0, beta ItemLink1, gamma ItemLink2.
    TdxBar* bar = NewBar();
    TdxBarItemLink* alpha = bar->ItemLinks()->AddItem(NewItem(L"Alpha"));
    TdxBarItemLink* beta = bar->ItemLinks()->AddItem(NewItem(L"Beta"));
    TdxBarItemLink* gamma = bar->ItemLinks()->AddItem(NewItem(L"Gamma"));

    StoredBar() {
        alpha->SetUserCaption(L"First &one");
        alpha->SetBeginGroup(true);
        beta->SetUserPaintStyle(psCaptionGlyph);
        beta->SetUserWidth(120);
        beta->SetVisible(false);
        beta->SetPosition(ipContinuesRow);
        // The bitmap is gone when the constructor returns. Its sides differ, 16 by 15, so that a
        // read which swaps width and height would show.
        TBitmap glyph;
        glyph.SetSize(16, 15);
        gamma->SetUserGlyph(&glyph);
        gamma->SetButtonGroup(bgpStart);
        gamma->SetViewLevels(5);
    }

    // A second bar of the same items, read from the store.
    TdxBar* ReadBack(TCustomIniFile* ini, bool registry) {
        // The copy is a bar of the same manager, so the item names in the store lead to the very
        // items the first bar links to.
        TdxBar* copy = NewBar();
        copy->ItemLinks()->ReadFromIni(ini, L"Bar0", registry);
        return copy;
    }
};

void ExpectUserValuesReadBack(StoredBar& s, TdxBar* copy, bool registry) {
    // An ASSERT leaves only this helper, not the test that called it; it stands first because the
    // lines below fetch links 0 to 2 by index.
    ASSERT_EQ(LinkNames(copy->ItemLinks()), (std::vector<std::wstring>{L"Alpha", L"Beta", L"Gamma"}));
    TdxBarItemLink* a = copy->ItemLinks()->GetItem(0);
    TdxBarItemLink* b = copy->ItemLinks()->GetItem(1);
    TdxBarItemLink* g = copy->ItemLinks()->GetItem(2);
    EXPECT_EQ(a->Caption(), L"First &one");
    // The stored flag is read here, since alpha is the first shown link and BeginGroup() would
    // report false for it however well the flag was read.
    EXPECT_TRUE(a->StoredBeginGroup());
    EXPECT_EQ(b->UserDefine(), s.beta->UserDefine());
    EXPECT_EQ(b->PaintStyle(), psCaptionGlyph);
    EXPECT_EQ(b->Width(), 120);
    EXPECT_FALSE(b->Visible());
    EXPECT_EQ(b->Position(), ipContinuesRow);
    // The glyph bit comes back from both stores. Only the registry also brings the picture, so
    // after an INI round trip the bit stands beside an empty glyph.
    EXPECT_TRUE(g->HasUserDefine(udGlyph)) << "the bit is kept";
    EXPECT_EQ(g->ButtonGroup(), bgpStart);
    EXPECT_EQ(g->ViewLevels(), 5);
    if (registry) {
        EXPECT_EQ(g->UserGlyph()->Width(), 16);
        EXPECT_EQ(g->UserGlyph()->Height(), 15);
    } else {
        EXPECT_TRUE(g->UserGlyph()->Empty()) << "an INI store keeps no glyph";
    }
}

TEST(LinkStore, RoundTripThroughAnIniText) {
    StoredBar s;
    TMemIniFile ini(L"");
    s.bar->ItemLinks()->WriteToIni(&ini, L"Bar0", false);
    EXPECT_EQ(ini.ReadInteger(L"Bar0", L"ItemLinkCount", 0), 3);
    // User values are written only where their bit is set: alpha has a UserCaption key, beta has
    // UserPaintStyle and UserWidth, and neither has a key for a value it takes from its item.
    EXPECT_EQ(KeysOf(&ini, L"Bar0.ItemLink0"),
              (std::vector<std::wstring>{L"ItemName", L"BeginGroup", L"UserDefine", L"UserCaption", L"ButtonGroup",
                                         L"Position", L"ViewLevels", L"Visible", L"UseCount", L"RecentIndex"}));
    EXPECT_EQ(KeysOf(&ini, L"Bar0.ItemLink1"),
              (std::vector<std::wstring>{L"ItemName", L"BeginGroup", L"UserDefine", L"UserPaintStyle", L"UserWidth",
                                         L"ButtonGroup", L"Position", L"ViewLevels", L"Visible", L"UseCount",
                                         L"RecentIndex"}));
    EXPECT_FALSE(ini.ValueExists(L"Bar0.ItemLink2", L"UserGlyph")) << "no glyph in an INI store";
    // The bits are written as two hex digits. Alpha has only its caption bit, so the text is "01".
    EXPECT_EQ(ini.ReadString(L"Bar0.ItemLink0", L"UserDefine", L""), L"01");
    ExpectUserValuesReadBack(s, s.ReadBack(&ini, false), false);

    // The same item is written again from a menu, since the keys depend on the kind of collection
    // and on the style of the manager as well as on the link.
    auto menu = s.NewMenu();
    menu->AddItem(s.alpha->Item());
    TMemIniFile menuIni(L"");
    menu->WriteToIni(&menuIni, L"Menu", false);
    EXPECT_FALSE(menuIni.ValueExists(L"Menu.ItemLink0", L"Visible")) << "toolbar keys only for toolbars";
    s.manager->SetStyle(bmsStandard);
    menu->WriteToIni(&menuIni, L"Plain", false);
    EXPECT_FALSE(menuIni.ValueExists(L"Plain.ItemLink0", L"UseCount")) << "no recent use in the standard style";
}

class LinkStoreRegistry : public ::testing::Test {
protected:
    void SetUp() override {
        // Process id and tick count make the key different for each run, so that test processes
        // running side by side do not read or delete each other's values.
        key_ = L"Software\\AudioEditorTests\\links_" + IntToStr(GetCurrentProcessId()) + L"_" +
               IntToStr(GetTickCount());
    }
    void TearDown() override {
        // The tree goes first, because RegDeleteKeyW refuses a key that has sub-keys. For the same
        // reason the shared parent goes only when no other run has a key under it. The results are
        // ignored, as a key may already be gone or still be in use.
        RegDeleteTreeW(HKEY_CURRENT_USER, key_.c_str());
        RegDeleteKeyW(HKEY_CURRENT_USER, key_.c_str());
        RegDeleteKeyW(HKEY_CURRENT_USER, L"Software\\AudioEditorTests");
    }
    std::wstring key_;
};

TEST_F(LinkStoreRegistry, RoundTripKeepsTheGlyphInTheRegistry) {
    StoredBar s;
    TRegistryIniFile ini(L"\\" + key_ + L"\\");
    // The last argument selects the registry form of the store: sections of links are joined with
    // a backslash and become sub-keys, where the INI form joins them with a dot, and glyphs are
    // written too.
    s.bar->ItemLinks()->WriteToIni(&ini, L"Bar0", true);
    EXPECT_EQ(ini.ReadInteger(L"Bar0", L"ItemLinkCount", 0), 3);
    EXPECT_TRUE(ini.SectionExists(L"Bar0\\ItemLink2")) << "links are sub-keys of the bar's key";
    EXPECT_TRUE(ini.ValueExists(L"Bar0\\ItemLink2", L"UserGlyph"));
    // The registry lists a key's values in an order of its own.
    std::vector<std::wstring> keys = KeysOf(&ini, L"Bar0\\ItemLink2");
    std::vector<std::wstring> expected{L"ItemName", L"BeginGroup", L"UserDefine", L"UserGlyph", L"ButtonGroup",
                                       L"Position",  L"ViewLevels", L"Visible",    L"UseCount",  L"RecentIndex"};
    std::sort(keys.begin(), keys.end());
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(keys, expected);
    ExpectUserValuesReadBack(s, s.ReadBack(&ini, true), true);

    // A hand-edited count reads only the links that are there.
    ini.WriteInteger(L"Bar0", L"ItemLinkCount", 1000000);
    EXPECT_EQ(s.ReadBack(&ini, true)->ItemLinks()->Count(), 3);
}

// Reads "[Bar0]" with the given lines into a new bar, with items A, B, C, D
// and one the toolbar refuses.
std::vector<std::wstring> ReadStoredLines(const std::vector<std::wstring>& lines,
                                          std::vector<TdxBarUserDefines>* defines = nullptr) {
    // Each call builds a form, manager and bar of its own, so nothing from one case carries over
    // to the next. Names and bits are copied out before these go away at the end.
    FormWithManager f;
    for (const wchar_t* name : {L"A", L"B", L"C", L"D"}) f.NewItem(name);
    f.NewItem(L"Refused")->refusal = L"Not on a toolbar";
    TStringList text;
    for (const std::wstring& line : lines) text.Add(line);
    TMemIniFile ini(L"");
    // The lines are parsed as INI text in memory, which lets a case hold values that WriteToIni
    // would not produce.
    ini.SetStrings(&text);
    TdxBar* bar = f.NewBar();
    bar->ItemLinks()->ReadFromIni(&ini, L"Bar0", false);
    if (defines)
        for (int i = 0; i < bar->ItemLinks()->Count(); ++i) defines->push_back(bar->ItemLinks()->GetItem(i)->UserDefine());
    return LinkNames(bar->ItemLinks());
}

// The count is an upper limit and not a promise: sections past it are ignored, and a huge one adds
// no links beyond the sections present. A gap does not end the read, so sections 0, 1 and 3 under
// a count of 5 give three links. A number counts only in its plain form, which leaves ItemLink1 as
// the one link among the oddly numbered sections.
TEST(LinkStore, HostileIniValuesReadSafely) {
    using Names = std::vector<std::wstring>;
    const struct {
        const char* what;
        std::vector<std::wstring> lines;
        Names expected;
    } cases[] = {
        {"a count of a million with sections 0 to 2",
         {L"[Bar0]", L"ItemLinkCount=1000000", L"[Bar0.ItemLink0]", L"ItemName=A", L"[Bar0.ItemLink1]", L"ItemName=B",
          L"[Bar0.ItemLink2]", L"ItemName=C"},
         {L"A", L"B", L"C"}},
        {"a count of the largest integer",
         {L"[Bar0]", L"ItemLinkCount=2147483647", L"[Bar0.ItemLink0]", L"ItemName=D"},
         {L"D"}},
        {"a count of 5 with sections 0, 1 and 3",
         {L"[Bar0]", L"ItemLinkCount=5", L"[Bar0.ItemLink0]", L"ItemName=A", L"[Bar0.ItemLink1]", L"ItemName=B",
          L"[Bar0.ItemLink3]", L"ItemName=D"},
         {L"A", L"B", L"D"}},
        {"a count below the sections present",
         {L"[Bar0]", L"ItemLinkCount=1", L"[Bar0.ItemLink0]", L"ItemName=A", L"[Bar0.ItemLink1]", L"ItemName=B"},
         {L"A"}},
        {"a negative count", {L"[Bar0]", L"ItemLinkCount=-3", L"[Bar0.ItemLink0]", L"ItemName=A"}, {}},
        {"a count that is no number", {L"[Bar0]", L"ItemLinkCount=many", L"[Bar0.ItemLink0]", L"ItemName=A"}, {}},
        {"sections numbered oddly are not links",
         {L"[Bar0]", L"ItemLinkCount=99", L"[Bar0.ItemLink00]", L"ItemName=A", L"[Bar0.ItemLink-1]", L"ItemName=B",
          L"[Bar0.ItemLink99999999999]", L"ItemName=C", L"[Bar0.ItemLink1]", L"ItemName=D"},
         {L"D"}},
        {"names of no item, empty names and no names",
         {L"[Bar0]", L"ItemLinkCount=4", L"[Bar0.ItemLink0]", L"ItemName=Nothing", L"[Bar0.ItemLink1]", L"ItemName=",
          L"[Bar0.ItemLink2]", L"Caption=B", L"[Bar0.ItemLink3]", L"ItemName=C"},
         {L"C"}},
        {"an item the toolbar refuses is no link and no error",
         {L"[Bar0]", L"ItemLinkCount=2", L"[Bar0.ItemLink0]", L"ItemName=Refused", L"[Bar0.ItemLink1]", L"ItemName=B"},
         {L"B"}},
        {"values out of every range",
         {L"[Bar0]", L"ItemLinkCount=1", L"[Bar0.ItemLink0]", L"ItemName=A", L"UserDefine=4",
          L"UserPaintStyle=99", L"ButtonGroup=200", L"Position=-7", L"ViewLevels=FFFF", L"UseCount=-2147483648",
          L"RecentIndex=2147483647", L"Visible=maybe"},
         {L"A"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(ReadStoredLines(c.lines), c.expected);
    }
}

// One character is read as a decimal digit and two as hex: "9" gives 9, "0A" gives 10, and "FF" is
// 255 cut to the four defined bits, 15. Any other length or character gives 0, which leaves the
// link without overrides although a UserCaption is stored beside it.
TEST(LinkStore, IniUserDefineIsOneDecimalDigitOrTwoHexDigits) {
    const struct {
        const wchar_t* stored;
        TdxBarUserDefines expected;
    } cases[] = {
        {L"5", 5}, {L"0A", 10}, {L"FF", 15}, {L"0", 0}, {L"9", 9}, {L"x", 0}, {L"123", 0}, {L"G1", 0}, {L"-1", 0}, {L"", 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(UTF8Encode(c.stored));
        std::vector<TdxBarUserDefines> defines;
        const auto names = ReadStoredLines(
            {L"[Bar0]", L"ItemLinkCount=1", L"[Bar0.ItemLink0]", L"ItemName=A", std::wstring(L"UserDefine=") + c.stored,
             L"UserCaption=Mine"},
            &defines);
        ASSERT_EQ(names, std::vector<std::wstring>{L"A"});
        EXPECT_EQ(defines[0], c.expected);
    }
}

// A stored layout knows nothing of a command added since, so its place is taken from the designed
// bar. In the second case New was designed after B and the user has moved B to the front, so it
// follows B there: B, New, A.
TEST(LinkStore, ANewCommandGoesRightAfterTheOneItWasDesignedAfter) {
    const struct {
        const char* what;
        std::vector<std::wstring> designed;
        std::vector<std::wstring> stored;
        std::vector<std::wstring> expected;
    } cases[] = {
        {"after the first link", {L"A", L"New", L"B", L"C"}, {L"A", L"C", L"B"}, {L"A", L"New", L"C", L"B"}},
        {"after a later link", {L"A", L"B", L"New"}, {L"B", L"A"}, {L"B", L"New", L"A"}},
        {"designed first", {L"New", L"A"}, {L"A"}, {L"New", L"A"}},
        {"after a command the user removed", {L"A", L"B", L"New"}, {L"A"}, {L"A", L"New"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        FormWithManager f;
        for (const wchar_t* name : {L"A", L"B", L"C", L"New"}) f.NewItem(name);
        TdxBar* stored = f.NewBar();
        for (const auto& name : c.stored) stored->ItemLinks()->AddItem(f.manager->GetItemByName(name));
        TMemIniFile ini(L"");
        stored->ItemLinks()->WriteToIni(&ini, L"Bar0", false);
        TdxBar* designed = f.NewBar();
        for (const auto& name : c.designed) designed->ItemLinks()->AddItem(f.manager->GetItemByName(name));
        // The names must be set before the read. They tell a command that is new from one the user
        // removed; B is missing from the store in the last case, is not listed here and stays
        // away.
        f.manager->NewItemNames() = {L"New"};
        designed->ItemLinks()->ReadFromIni(&ini, L"Bar0", false);
        EXPECT_EQ(LinkNames(designed->ItemLinks()), c.expected);
    }
}

// The recent order differs from the order of the links on purpose: C was moved to the front.
// Comparing position by position shows that the order was stored as well as the use counts.
TEST(LinkStore, StoredRecentUseIsRestored) {
    FormWithManager f;
    TdxBar* bar = f.NewBar();
    std::vector<TdxBarItemLink*> links;
    for (const wchar_t* name : {L"A", L"B", L"C"}) links.push_back(bar->ItemLinks()->AddItem(f.NewItem(name)));
    links[2]->SetRecentPosition(0);
    links[2]->SetUseCount(41);
    links[0]->SetUseCount(7);
    TMemIniFile ini(L"");
    bar->ItemLinks()->WriteToIni(&ini, L"Bar0", false);
    TdxBar* copy = f.NewBar();
    copy->ItemLinks()->ReadFromIni(&ini, L"Bar0", false);
    ASSERT_EQ(copy->ItemLinks()->GetRecentItemsCount(), 3);
    for (int position = 0; position < 3; ++position) {
        TdxBarItemLink* original = bar->ItemLinks()->GetRecentItem(position);
        TdxBarItemLink* read = copy->ItemLinks()->GetRecentItem(position);
        EXPECT_EQ(read->Item(), original->Item()) << "position " << position;
        EXPECT_EQ(read->UseCount(), original->UseCount()) << "position " << position;
    }
}

// Once the loaded usage is applied, the collection's window, which has a
// handle, has a control for every link of the full menu again.
TEST(LinkStore, ApplyingTheLoadedUsageGivesTheLinksOfAWindowWithAHandleTheirControls) {
    FormWithManager f;
    // The form is shown so that the bar's window gets a handle; the ASSERT below makes sure of it,
    // since without one the test would not reach the case it is about.
    f.form->Show();
    TdxBar* bar = f.NewBar();
    std::vector<TdxBarItemLink*> links;
    for (const wchar_t* name : {L"A", L"B", L"C"}) {
        auto* item = new TdxBarButton(f.form.get());
        item->SetName(name);
        item->SetCaption(name);
        item->SetCategory(0);
        links.push_back(bar->ItemLinks()->AddItem(item));
    }
    bar->SetVisible(true);
    TCustomdxBarControl* window = bar->ItemLinks()->BarControl();
    ASSERT_TRUE(window && window->HandleAllocated());
    // Puts the links into the state to be repaired: the window and its handle stay, but no link
    // has a control any more. The next ASSERT confirms it, so that a control found later must be a
    // new one.
    for (TdxBarItemLink* link : links) link->FreeControl();
    ASSERT_EQ(links[0]->Control(), nullptr);
    bar->ItemLinks()->ApplyLoadedUsage(false);
    for (TdxBarItemLink* link : links) {
        ASSERT_NE(link->Control(), nullptr) << link->Item()->Name();
        EXPECT_EQ(link->Control()->BarWindow(), window);
    }
}

// The sections hold no item names, so usage is matched by index. The count is 2, so the 0 in the
// third section is never applied and that link keeps counting as recently used. Link 0 loses the
// mark, its use count and its place, and goes to the end of the recent list.
TEST(LinkStore, TheDesignedStateResetsWhichLinksCountAsRecentlyUsed) {
    FormWithManager f;
    TdxBar* bar = f.NewBar();
    std::vector<TdxBarItemLink*> links;
    for (const wchar_t* name : {L"A", L"B", L"C"}) links.push_back(bar->ItemLinks()->AddItem(f.NewItem(name)));
    TStringList text;
    for (const wchar_t* line : {L"[Bar0]", L"ItemLinkCount=2", L"[Bar0.ItemLink0]", L"MostRecentlyUsed=0",
                                L"[Bar0.ItemLink1]", L"MostRecentlyUsed=1", L"[Bar0.ItemLink2]", L"MostRecentlyUsed=0"})
        text.Add(line);
    TMemIniFile designed(L"");
    designed.SetStrings(&text);
    bar->ItemLinks()->ReadUsageFromDesignedState(&designed, L"Bar0");
    EXPECT_FALSE(links[0]->MostRecentlyUsed());
    EXPECT_EQ(links[0]->UseCount(), 0);
    EXPECT_TRUE(links[1]->MostRecentlyUsed());
    EXPECT_EQ(links[1]->UseCount(), f.manager->MostRecentlyUsedUseCount());
    EXPECT_TRUE(links[2]->MostRecentlyUsed()) << "beyond the designed count";
    EXPECT_EQ(bar->ItemLinks()->GetRecentItem(2), links[0]) << "not recently used: last";
}

TEST(ItemLinks, AssignCopiesTheLinksAndMarksThemOnlyWhileMerging) {
    FormWithManager f;
    TdxBar* source = f.NewBar();
    source->ItemLinks()->AddItem(f.NewItem(L"A"))->SetUserCaption(L"Own");
    source->ItemLinks()->AddItem(f.NewItem(L"B"))->SetVisible(false);
    TdxBar* copy = f.NewBar();
    copy->ItemLinks()->AddItem(f.NewItem(L"Replaced"));
    // Assigning replaces what the bar had, so the link added just before must be gone. User values
    // and visibility come along with the copies.
    copy->SetItemLinks(source->ItemLinks());
    ASSERT_EQ(LinkNames(copy->ItemLinks()), (std::vector<std::wstring>{L"A", L"B"}));
    EXPECT_EQ(copy->ItemLinks()->GetItem(0)->Caption(), L"Own");
    EXPECT_FALSE(copy->ItemLinks()->GetItem(1)->Visible());
    EXPECT_EQ(copy->ItemLinks()->GetVisibleItemCount(), 1);
    EXPECT_EQ(copy->ItemLinks()->GetItem(0)->CreatedFromMergingWith(), nullptr);
    // The same assignment made while a merging bar is set gives marked links; the first one above
    // left the mark null. The global is cleared straight after, before anything else makes links.
    dxBarSetMergingBar(source);
    copy->SetItemLinks(source->ItemLinks());
    dxBarSetMergingBar(nullptr);
    EXPECT_EQ(copy->ItemLinks()->GetItem(0)->CreatedFromMergingWith(), source);
    // Null here stands for any bar: all merged links go. After the second assignment every link of
    // the copy is a merged one, so none is left.
    copy->ItemLinks()->Unmerge(nullptr);
    EXPECT_EQ(copy->ItemLinks()->Count(), 0) << "any bar's merged links with none given";
}

// The system-menu entry of a maximized child stands first in the main menu;
// links assigned to that menu leave it first, before the copied links.
TEST(ItemLinks, AssignKeepsTheSystemMenuEntryFirst) {
    // The source has no system-menu entry, so when one stands first afterwards it can only be the
    // target's own that was left in place. The old link behind it is replaced in both cases.
    FormWithManager f;
    TdxBar* source = f.NewBar();
    source->ItemLinks()->AddItem(f.NewItem(L"File"));
    source->ItemLinks()->AddItem(f.NewItem(L"Edit"));
    auto* systemMenu = new TSystemMenuSubItem(f.form.get());
    systemMenu->SetName(L"SystemMenu");
    const struct {
        const char* name;
        bool systemMenuFirst;
        std::vector<std::wstring> after;
    } cases[] = {
        {"the system-menu entry first", true, {L"SystemMenu", L"File", L"Edit"}},
        {"an ordinary first link", false, {L"File", L"Edit"}},
    };
    for (const auto& c : cases) {
        TdxBar* target = f.NewBar();
        if (c.systemMenuFirst) target->ItemLinks()->AddItem(systemMenu);
        // The two passes share one form, so the item that is to be replaced needs a different name
        // in each.
        target->ItemLinks()->AddItem(f.NewItem(c.systemMenuFirst ? L"OldFirst" : L"OldSecond"));
        target->SetItemLinks(source->ItemLinks());
        EXPECT_EQ(LinkNames(target->ItemLinks()), c.after) << c.name;
    }
}

// A bar and a sub-item own links; a plain command owns none.
TEST(ItemLinks, TheLinksOfAnOwnerAreFoundThroughItsInterface) {
    // Both functions must agree: an object with an owner interface gives its own collection, and
    // one without gives null. The null object is allowed and gives null as well.
    FormWithManager f;
    TdxBar* bar = f.NewBar();
    auto* sub = new TdxBarSubItem(f.form.get());
    TdxBarItem* command = f.NewItem(L"Command");
    const struct {
        const char* name;
        TObject* object;
        TdxBarItemLinks* links;
    } cases[] = {
        {"a bar", bar, bar->ItemLinks()},
        {"a sub-item", sub, sub->ItemLinks()},
        {"a command", command, nullptr},
        {"nil", nullptr, nullptr},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(dxBarQueryLinksOwner(c.object) != nullptr, c.links != nullptr) << c.name;
        EXPECT_EQ(dxBarLinksOfOwner(c.object), c.links) << c.name;
    }
}

// A link's width: its user width, else an edit item's own width, else none.
TEST(ItemLink, WidthIsTheUserWidthOrAnEditItemsWidth) {
    // Both edit links share one item of width 120, and the user width of 80 changes only the link
    // it was set on. The command has a width of 90, yet its link reports 0, because an item's
    // width counts only for edits.
    FormWithManager f;
    auto menu = f.NewMenu();
    auto* edit = new TdxBarEdit(f.form.get());
    edit->SetWidth(120);
    TdxBarItem* command = f.NewItem(L"Command");
    command->SetWidth(90);
    TdxBarItemLink* editLink = menu->AddItem(edit);
    TdxBarItemLink* ownWidth = menu->AddItem(edit);
    ownWidth->SetUserWidth(80);
    TdxBarItemLink* commandLink = menu->AddItem(command);
    EXPECT_EQ(editLink->Width(), 120);
    EXPECT_EQ(ownWidth->Width(), 80);
    EXPECT_EQ(commandLink->Width(), 0) << "not an edit";
}

// ---------------------------------------------------------------------------
// Bars hidden with their categories
// ---------------------------------------------------------------------------

TEST(AutoHideEmptyBars, HidesAndShowsTheBarsOfACategory) {
    FormWithManager f;
    // Category 0 is there from the start, so the added one gets index 1, the number used for the
    // items below.
    f.manager->Categories()->Add(L"Effect");
    f.manager->SetAutoHideEmptyBars(true);
    TdxBar* effects = f.NewBar();
    effects->ItemLinks()->AddItem(f.NewItem(L"Echo", L"", 1));
    effects->ItemLinks()->AddItem(f.NewItem(L"Fade", L"", 1));
    TdxBar* mixed = f.NewBar();
    mixed->ItemLinks()->AddItem(f.NewItem(L"Open", L"", 0));
    mixed->ItemLinks()->AddItem(f.NewItem(L"Normalize", L"", 1));
    TdxBar* empty = f.NewBar();
    for (TdxBar* bar : {effects, mixed, empty}) bar->SetVisible(true);

    // Hiding the category takes the last visible link from the effects bar, which is then hidden
    // by the manager. The mixed bar still shows Open. The empty bar lost nothing through this
    // change, so it is left as it was.
    f.manager->SetCategoryItemsVisible(1, ivNever);
    EXPECT_FALSE(effects->Visible());
    EXPECT_TRUE(effects->InternallyHidden());
    EXPECT_TRUE(mixed->Visible());
    EXPECT_TRUE(empty->Visible()) << "a bar that was empty before stays";
    EXPECT_FALSE(empty->InternallyHidden());

    // The internal mark sets a bar hidden by the manager apart from one the user closed; it is
    // what allows this bar to come back with its items, and it is cleared when that happens.
    f.manager->SetCategoryItemsVisible(1, ivAlways);
    EXPECT_TRUE(effects->Visible());
    EXPECT_FALSE(effects->InternallyHidden());
    EXPECT_EQ(effects->ItemLinks()->GetVisibleItemCount(), 2);
}

// ---------------------------------------------------------------------------
// Item options
// ---------------------------------------------------------------------------

TEST(ItemOptions, UnassignedOptionsReadTheCollectionsDefaults) {
    // Each option has a bit in AssignedValues. While the bit is clear, reading the option gives
    // the default of the collection; setting the option stores the value and sets the bit.
    FormWithManager f;
    auto menu = f.NewMenu();
    TdxBarItemOptions* options = menu->ItemOptions();
    EXPECT_FALSE(options->ShowDescriptions());
    EXPECT_TRUE(options->ShowShortCuts());
    EXPECT_EQ(options->Size(), misNormal);
    EXPECT_EQ(options->AssignedValues(), 0);

    options->SetSize(misLarge);
    EXPECT_EQ(options->AssignedValues(), 1u << ioSize) << "only Size is stored";
    EXPECT_TRUE(options->IsOptionStored(ioSize));
    EXPECT_FALSE(options->IsOptionStored(ioShowShortCuts));
    // An index beyond the options must simply give false and not pick up a stray bit.
    EXPECT_FALSE(options->IsOptionStored(8));
    EXPECT_EQ(menu->GetMenuItemSize(), misLarge);
    options->SetShowShortCuts(false);
    options->SetShowDescriptions(true);
    EXPECT_FALSE(menu->GetShowShortCuts());
    EXPECT_TRUE(menu->GetShowDescriptions());

    // The copy has no collection behind it, so what it reports as its size must come from the
    // value and the bit that Assign brought over.
    TdxBarItemOptions copy(nullptr);
    copy.Assign(options);
    EXPECT_EQ(copy.AssignedValues(), options->AssignedValues());
    EXPECT_EQ(copy.Size(), misLarge);

    // Clearing the bits does not erase the values. The getters fall back to the defaults again,
    // while GetValue, which reads past the bits, still finds misLarge.
    options->SetAssignedValues(0);
    EXPECT_FALSE(options->ShowDescriptions()) << "inherited again";
    EXPECT_TRUE(options->ShowShortCuts());
    EXPECT_EQ(options->Size(), misNormal);
    EXPECT_EQ(options->GetValue(ioSize), misLarge) << "the stored value stays in the object";
}

// ---------------------------------------------------------------------------
// Lifetime
// ---------------------------------------------------------------------------

TEST(ItemLinks, ManyLinksBuiltRebuiltAndFreedLeaveNothingBehind) {
    CountedLinks counted;
    auto form = NewForm();
    // Asking for the handle creates the window now. This form outlives all cycles, so its window
    // is in the count taken before them and in the one taken after.
    form->Handle();
    const auto cycle = [&] {
        FormWithManager f;
        std::vector<TdxBarItem*> items;
        for (int i = 0; i < 20; ++i) items.push_back(f.NewItem(L"Command" + std::to_wstring(i)));
        TdxBar* bar = f.NewBar();
        auto menu = f.NewMenu();
        // 200 rounds make 400 links, 200 on the bar and 200 in the menu. As 7 and 20 have no
        // common factor, the menu also reaches all 20 items, ten times each, but in another order
        // than the bar.
        for (int i = 0; i < 200; ++i) {
            bar->ItemLinks()->AddItem(items[i % items.size()]);
            menu->AddItem(items[(i * 7) % items.size()])->SetBeginGroup(i % 5 == 0);
        }
        menu->SetRecentItemCount(menu->GetRecentItemCount());
        bar->ItemLinks()->RebuildLists();
        menu->RebuildLists();
        items[3]->SetVisible(ivNever);
        items[3]->SetVisible(ivAlways);
        // Frees an item that still has ten links on the bar and ten in the menu. They must go with
        // it, because the collections live on and would otherwise hold links to a dead item.
        TObject::Free(items[4]);
    };
    // One cycle runs before anything is measured, so that windows and handles made once and then
    // kept do not count as left behind.
    cycle();
    const int windows = ThreadWindowCount();
    // Reset after the first cycle, so that its 400 links are not in the totals checked below.
    g_linksMade = g_linksFreed = 0;
    EXPECT_EQ(testsupport::HandlesLeftBy(cycle, 3), 0);
    EXPECT_EQ(ThreadWindowCount(), windows);
    // Each cycle makes 400 links, so the 1600 expected here rest on HandlesLeftBy running the
    // cycle four times when given 3. A change to its number of runs or to the loop above must be
    // carried over to this line.
    EXPECT_EQ(g_linksMade, 4 * 400);
    EXPECT_EQ(g_linksFreed, g_linksMade);
}

}  // namespace bars_links_test
