// The component base classes and collections: scaling on load, the
// component collection's names, ids and change reports, items read from a
// stored form rejoining their collection, reading items from the class
// library's collection form, the component list's class filter and the
// sorted interfaced collection.
#include <gtest/gtest.h>

#include "platform/controls/forms.h"
#include "platform/rtl/filer.h"
#include "platform/rtl/streams.h"
#include "ui/foundation/core/cxClasses.h"
#include "ui/foundation/graphics/cxGraphics.h"

#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace {

// ---------------------------------------------------------------------------
// Scalable component
// ---------------------------------------------------------------------------

class TScaleProbe : public TcxScalableComponent {
    AE_CLASS(TScaleProbe, TcxScalableComponent)
public:
    explicit TScaleProbe(TComponent* owner) : TcxScalableComponent(owner) {}
    // Holds each ChangeScale call in order, so a test can check the factor and also that scaling
    // ran exactly once or not at all.
    std::vector<std::pair<int, int>> scales;

protected:
    // Only records the call and does not pass it on, so the probe itself is never resized.
    void ChangeScale(int m, int d) override { scales.emplace_back(m, d); }
};

// The probe as stored with PixelsPerInch, read into a new probe.
TScaleProbe* LoadProbe(int storedDPI, bool scalable) {
    TScaleProbe stored(nullptr);
    stored.SetPixelsPerInch(storedDPI);
    TMemoryStream stream;
    stream.WriteComponent(&stored);
    // Writing leaves the position at the end of the stream, so it has to go back to the start
    // before the read.
    stream.SetPosition(0);
    auto* loaded = new TScaleProbe(nullptr);
    loaded->SetScalable(scalable);
    // A new probe already reports 96, as the test below checks. Overwriting the value before the
    // read keeps a later 96 from being just the initial one.
    loaded->SetPixelsPerInch(0);
    stream.ReadComponent(loaded);
    // The probe has no owner, so the caller must free it.
    return loaded;
}

TEST(ScalableComponentTest, LoadingAtAnotherDPIScalesOnceToTheScreen) {
    // The pairs and results below are written for 96 DPI. The assertion stops the test here,
    // because on another display they would fail for a misleading reason.
    ASSERT_EQ(GetScreenDPI(), 96) << "the tests run on a 96-DPI display";
    EXPECT_EQ(TScaleProbe(nullptr).PixelsPerInch(), 96);

    TScaleProbe* probe = LoadProbe(120, true);
    // The pair is the new DPI over the stored one: stored at 120 and shown at 96 gives 96/120, so
    // a length of 100 would become 80. A single pair means that it was scaled once.
    EXPECT_EQ(probe->scales, (std::vector<std::pair<int, int>>{{96, 120}}));
    EXPECT_EQ(probe->PixelsPerInch(), 96);
    probe->Free();

    // Stored at the screen's DPI (written although it is the default).
    probe = LoadProbe(96, true);
    EXPECT_TRUE(probe->scales.empty());
    EXPECT_EQ(probe->PixelsPerInch(), 96);
    probe->Free();

    // Stored at 144, which would call for a 96/144 scaling if the probe were scalable.
    // PixelsPerInch still ends at the screen's value.
    probe = LoadProbe(144, false);
    EXPECT_TRUE(probe->scales.empty()) << "a component that is not scalable is not scaled";
    EXPECT_EQ(probe->PixelsPerInch(), 96);
    probe->Free();
}

// ---------------------------------------------------------------------------
// Component collection
// ---------------------------------------------------------------------------

class TTestBars;

// The item carries a single published caption, which lets the tests see whether assigning and
// streaming really moved an item's contents.
class TTestBarItem : public TcxComponentCollectionItem {
    AE_CLASS(TTestBarItem, TcxComponentCollectionItem)
public:
    explicit TTestBarItem(TComponent* owner) : TcxComponentCollectionItem(owner) {}
    // Defined further down, because the body needs the complete TTestBars type.
    TcxComponentCollection* GetCollectionFromParent(TComponent* parent) override;
    void Assign(TPersistent* source) override {
        // The caption is taken only from another item of this class. A null or foreign source
        // fails the cast and is left to the base class.
        if (auto* other = dynamic_cast<TTestBarItem*>(source))
            caption = other->caption;
        else
            TcxComponentCollectionItem::Assign(source);
    }
    void DefinePublishedProperties(TFiler& filer) override {
        TcxComponentCollectionItem::DefinePublishedProperties(filer);
        // The last argument tells the filer whether there is anything to store: an empty caption
        // is not written, so reading such an item leaves the target's caption as it was.
        filer.DefineProperty(
            L"Caption", [this](TReader& r) { caption = r.ReadString(); },
            [this](TWriter& w) { w.WriteString(caption); }, !caption.empty());
    }
    std::wstring caption;
};

// An item of another class that names the same collection.
class TStrangerItem : public TcxComponentCollectionItem {
    AE_CLASS(TStrangerItem, TcxComponentCollectionItem)
public:
    explicit TStrangerItem(TComponent* owner) : TcxComponentCollectionItem(owner) {}
    TcxComponentCollection* GetCollectionFromParent(TComponent* parent) override;
};

class TTestBarCollection : public TcxComponentCollection {
    AE_CLASS(TTestBarCollection, TcxComponentCollection)
public:
    using TcxComponentCollection::TcxComponentCollection;

protected:
    // Cutting this prefix from TTestBarItem leaves "Item", which is the middle part of the names
    // the tests expect: parent "Bars" gives BarsItem1.
    std::wstring GetItemClassPrefix() override { return L"TTestBar"; }
};

// One change report as the handler received it. Items are compared by address alone, so a report
// may still be compared after its item was freed.
struct Report {
    TcxComponentCollectionItem* item;
    TcxCollectionAction action;
    bool operator==(const Report&) const = default;
};

// The parent component of the items.
class TTestBars : public TComponent {
    AE_CLASS(TTestBars, TComponent)
public:
    explicit TTestBars(TComponent* owner) : TComponent(owner), items(this, TTestBarItem::StaticClass()) {
        // The sender is dropped; the item and the action are kept in order of arrival. A null item
        // stands for a change of the collection as a whole.
        items.OnItemsChanged = [this](TObject*, TcxComponentCollectionItem* item, TcxCollectionAction action) {
            reports.push_back({item, action});
        };
    }
    TTestBarCollection items;
    std::vector<Report> reports;
};

// The cast is unchecked, so these items may only be given a TTestBars, or a class derived from it,
// as their parent.
TcxComponentCollection* TTestBarItem::GetCollectionFromParent(TComponent* parent) {
    return &static_cast<TTestBars*>(parent)->items;
}
// Names the same collection as the regular item does, so that when a stranger is left out, its
// class is the reason and not a missing collection.
TcxComponentCollection* TStrangerItem::GetCollectionFromParent(TComponent* parent) {
    return &static_cast<TTestBars*>(parent)->items;
}

class ComponentCollectionTest : public ::testing::Test {
protected:
    void SetUp() override {
        form = TCustomForm::Make<TForm>(nullptr);
        // The form owns the bars and, through them, becomes the owner of the items too, so freeing
        // the form in TearDown releases whatever a test leaves behind.
        bars = new TTestBars(form);
        // The name has to be set before items are added, since item names are built from it.
        bars->SetName(L"Bars");
    }
    void TearDown() override { form->Free(); }
    // The cast holds because the collection was created with TTestBarItem as its item class.
    TTestBarItem* Add() { return static_cast<TTestBarItem*>(bars->items.Add()); }

    TForm* form = nullptr;
    TTestBars* bars = nullptr;
};

TEST_F(ComponentCollectionTest, AddNamesItsItemsAndGivesIncreasingIds) {
    TTestBarItem* first = Add();
    TTestBarItem* second = Add();
    EXPECT_EQ(first->Name(), L"BarsItem1");
    EXPECT_EQ(second->Name(), L"BarsItem2");
    EXPECT_EQ(first->ItemID(), 0);
    EXPECT_EQ(second->ItemID(), 1);
    // Ownership and parentage differ: the item belongs to the owner of the bars, while the bars
    // are only its parent.
    EXPECT_EQ(first->Owner(), form);
    EXPECT_EQ(first->GetParentComponent(), bars);
    EXPECT_TRUE(first->HasParent());
    EXPECT_EQ(second->GetIndex(), 1);
    EXPECT_EQ(bars->reports, (std::vector<Report>{{first, caItemAdded}, {second, caItemAdded}}));

    // Ids keep increasing after removals.
    first->Free();
    // Ids 0 and 1 were given out and one item is left. The next id is 2, neither the freed 0 nor
    // the current count of 1.
    EXPECT_EQ(Add()->ItemID(), 2);
}

// Items are named uniquely in their owner, whoever owns the parent: a
// form, a component that a form owns (as a frame is), a component that
// nothing owns, or the application.
TEST(ComponentCollectionNamingTest, ItemNamesAreUniqueInTheirOwnerWhoeverItIs) {
    const struct {
        const char* name;
        std::function<TComponent*()> makeOwner;
        // False for the application, which must outlive the test and so cannot be freed with the
        // case.
        bool freeOwner;
    } cases[] = {
        {"a form", [] { return static_cast<TComponent*>(TCustomForm::Make<TForm>(nullptr)); }, true},
        {"a frame on a form",
         [] {
             // The form is reachable only as the frame's owner, which is why the cleanup below
             // climbs the owner chain.
             auto* frame = new TComponent(TCustomForm::Make<TForm>(nullptr));
             frame->SetName(L"Frame");
             return frame;
         },
         true},
        {"a lone component", [] { return new TComponent(nullptr); }, true},
        {"the application", [] { return static_cast<TComponent*>(Application); }, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TComponent* owner = c.makeOwner();
        auto* bars = new TTestBars(owner);
        bars->SetName(L"NamingBars");
        std::vector<std::wstring> names;
        for (int i = 0; i < 3; ++i) {
            TcxComponentCollectionItem* item = nullptr;
            // If Add throws, item stays null and the assertion after it ends the test before the
            // pointer is used.
            EXPECT_NO_THROW(item = bars->items.Add());
            ASSERT_NE(item, nullptr);
            EXPECT_EQ(item->Owner(), owner);
            EXPECT_EQ(owner->FindComponent(item->Name()), item);
            names.push_back(item->Name());
        }
        EXPECT_EQ(names, (std::vector<std::wstring>{L"NamingBarsItem1", L"NamingBarsItem2", L"NamingBarsItem3"}));
        if (!c.freeOwner) {
            // The application stays alive, so what the case added to it is removed by hand: first
            // the items, then the bars.
            bars->items.Clear();
            bars->Free();
        } else {
            // Freeing the topmost owner releases everything under it. For the frame case that is
            // the form, which takes the frame, the bars and the items along.
            TComponent* top = owner;
            while (top->Owner()) top = top->Owner();
            top->Free();
        }
    }
}

TEST_F(ComponentCollectionTest, FreeingAnItemReportsItsRemoval) {
    TTestBarItem* first = Add();
    TTestBarItem* second = Add();
    // Drops the two reports made by adding, so that only the removal is compared.
    bars->reports.clear();
    first->Free();
    // The first item no longer exists here; its pointer is compared but not dereferenced.
    EXPECT_EQ(bars->reports, (std::vector<Report>{{first, caItemRemoved}}));
    ASSERT_EQ(bars->items.Count(), 1);
    EXPECT_EQ(bars->items.GetItem(0), second);
}

TEST_F(ComponentCollectionTest, ClearReportsOnceWithoutAnItem) {
    Add();
    Add();
    Add();
    bars->reports.clear();
    bars->items.Clear();
    EXPECT_EQ(bars->items.Count(), 0);
    // Three items go, yet there is one report with a null item instead of three removals.
    EXPECT_EQ(bars->reports, (std::vector<Report>{{nullptr, caItemChanged}}));
    bars->reports.clear();
    bars->items.Clear();
    EXPECT_TRUE(bars->reports.empty()) << "clearing an empty collection reports nothing";
}

TEST_F(ComponentCollectionTest, SetIndexMovesAndReportsOnlyAChange) {
    TTestBarItem* first = Add();
    TTestBarItem* second = Add();
    bars->reports.clear();
    // The second item is already at index 1, so this is no move and must stay silent.
    second->SetIndex(1);
    EXPECT_TRUE(bars->reports.empty());
    second->SetIndex(0);
    // A real move shifts other items as well, so it is reported as a change of the whole
    // collection, without naming the moved item.
    EXPECT_EQ(bars->reports, (std::vector<Report>{{nullptr, caItemChanged}}));
    EXPECT_EQ(bars->items.GetItem(0), second);
    EXPECT_EQ(first->GetIndex(), 1);
}

TEST_F(ComponentCollectionTest, UpdateBracketsReportOnceAtTheEnd) {
    bars->items.BeginUpdate();
    Add();
    // An add and a removal inside the bracket are both held back.
    Add()->Free();
    EXPECT_TRUE(bars->reports.empty());
    bars->items.EndUpdate(false);
    EXPECT_TRUE(bars->reports.empty()) << "EndUpdate without force reports nothing";
    bars->items.BeginUpdate();
    // Brackets nest: after two BeginUpdate calls the first EndUpdate still leaves one open, and
    // only the second lets the single report out.
    bars->items.BeginUpdate();
    Add();
    bars->items.EndUpdate();
    EXPECT_TRUE(bars->reports.empty()) << "reported while still locked";
    bars->items.EndUpdate();
    EXPECT_EQ(bars->reports, (std::vector<Report>{{nullptr, caItemChanged}}));
}

TEST_F(ComponentCollectionTest, ItemsOfAnotherClassAreIgnored) {
    // The form owns the stranger, so it is freed in TearDown although the collection never takes
    // it.
    auto* stranger = new TStrangerItem(form);
    stranger->SetParentComponent(bars);
    EXPECT_EQ(stranger->Collection(), nullptr);
    EXPECT_EQ(bars->items.Count(), 0);
    EXPECT_TRUE(bars->reports.empty());
}

TEST_F(ComponentCollectionTest, AssignCopiesTheItems) {
    Add()->caption = L"One";
    Add()->caption = L"Two";
    auto* copy = new TTestBars(form);
    copy->SetName(L"Copy");
    // Gives the target an item of its own beforehand. A count of 2 after Assign, not 3, shows that
    // the contents are replaced and not appended.
    copy->items.Add();
    copy->items.Assign(&bars->items);
    ASSERT_EQ(copy->items.Count(), 2);
    EXPECT_EQ(static_cast<TTestBarItem*>(copy->items.GetItem(0))->caption, L"One");
    EXPECT_EQ(static_cast<TTestBarItem*>(copy->items.GetItem(1))->caption, L"Two");
    // The copied items are named after their new parent, not after the source, so they do not
    // clash with the source's items in the same form.
    EXPECT_EQ(copy->items.GetItem(1)->Name(), L"CopyItem2");
    // Only the last report is checked; the earlier Add has left one of its own.
    EXPECT_EQ(copy->reports.back(), (Report{nullptr, caItemChanged}));
    EXPECT_EQ(bars->items.Count(), 2);
}

// Bars that store their items as children, in a root that stores the
// components it owns that have no parent.
class TStoredBars : public TTestBars {
    AE_CLASS(TStoredBars, TTestBars)
public:
    explicit TStoredBars(TComponent* owner) : TTestBars(owner) {}
    void GetChildren(const TGetChildProc& proc, TComponent* root) override {
        // Hands over only items that the root being written owns, in collection order, which is
        // the order they are read back in.
        for (int i = 0; i < items.Count(); ++i)
            if (items.GetItem(i)->Owner() == root) proc(items.GetItem(i));
    }
};

class TBarsRoot : public TComponent {
    AE_CLASS(TBarsRoot, TComponent)
public:
    explicit TBarsRoot(TComponent* owner) : TComponent(owner) {}
    void GetChildren(const TGetChildProc& proc, TComponent* root) override {
        // The items are owned by the root as well, but they have a parent and are skipped here.
        // Otherwise each would be written twice, once under the bars and once directly under the
        // root.
        for (int i = 0; i < ComponentCount(); ++i)
            if (!Components(i)->HasParent() && Components(i)->Owner() == root) proc(Components(i));
    }
};

TEST(ComponentCollectionStreamingTest, StoredItemsRejoinTheirCollectionInOrder) {
    // The reader creates the stored components from their class names, so both classes must be
    // registered first. The root needs no entry, because the test creates it itself.
    RegisterClasses({TStoredBars::StaticClass(), TTestBarItem::StaticClass()});
    TMemoryStream stream;
    {
        // This root and all it owns are gone when the block ends, so only the bytes in the stream
        // can supply what is read below.
        TBarsRoot root(nullptr);
        root.SetName(L"Root");
        auto* bars = new TStoredBars(&root);
        bars->SetName(L"Bars");
        for (const wchar_t* name : {L"First", L"Second"}) {
            auto* item = static_cast<TTestBarItem*>(bars->items.Add());
            item->SetName(name);
            item->caption = std::wstring(name) + L" caption";
        }
        stream.WriteComponent(&root);
    }
    stream.SetPosition(0);
    TBarsRoot root(nullptr);
    stream.ReadComponent(&root);
    auto* bars = dynamic_cast<TStoredBars*>(root.FindComponent(L"Bars"));
    ASSERT_NE(bars, nullptr);
    ASSERT_EQ(bars->items.Count(), 2);
    const wchar_t* names[] = {L"First", L"Second"};
    for (int i = 0; i < 2; ++i) {
        auto* item = static_cast<TTestBarItem*>(bars->items.GetItem(i));
        EXPECT_EQ(item->Name(), names[i]);
        EXPECT_EQ(item->caption, std::wstring(names[i]) + L" caption");
        EXPECT_EQ(item->Collection(), &bars->items);
        EXPECT_EQ(item->GetParentComponent(), bars);
        // Reading restores both links separately: the root is the owner again and the bars are the
        // parent.
        EXPECT_EQ(item->Owner(), &root);
    }
    // Items that join while being read are reported one by one as additions, in stored order.
    EXPECT_EQ(bars->reports, (std::vector<Report>{{bars->items.GetItem(0), caItemAdded},
                                                  {bars->items.GetItem(1), caItemAdded}}));
    // The collection's end frees them.
    EXPECT_EQ(root.ComponentCount(), 3);
    // The root owns three components: the bars and two items. Freeing the bars alone brings the
    // count to zero, so the items go with their collection even though the root owns them.
    bars->Free();
    EXPECT_EQ(root.ComponentCount(), 0);
    // Registration outlasts the test, so it is undone here to keep later tests unaffected.
    UnRegisterClasses({TTestBarItem::StaticClass(), TStoredBars::StaticClass()});
}

// Items of the class library's own collection, written by its writer.
class TStoredItem : public TCollectionItem {
    AE_CLASS(TStoredItem, TCollectionItem)
public:
    explicit TStoredItem(TCollection* collection) : TCollectionItem(collection) {}
    void DefinePublishedProperties(TFiler& filer) override {
        // The caption is written even when empty, unlike that of TTestBarItem. Both use the
        // property name "Caption", which is what lets one class read what the other stored.
        filer.DefineProperty(
            L"Caption", [this](TReader& r) { caption = r.ReadString(); },
            [this](TWriter& w) { w.WriteString(caption); }, true);
    }
    std::wstring caption;
};

std::string StoredCollection(const std::vector<std::wstring>& captions) {
    TCollection stored(TStoredItem::StaticClass());
    for (const std::wstring& c : captions) static_cast<TStoredItem*>(stored.Add())->caption = c;
    TMemoryStream stream;
    TWriter writer(&stream);
    writer.WriteCollection(&stored);
    // Built from pointer and length, because the binary form may contain zero bytes that would cut
    // a plain C string short.
    return std::string(static_cast<const char*>(stream.Memory()), static_cast<std::size_t>(stream.Size()));
}

TEST_F(ComponentCollectionTest, ReadCollectionFillsPresentItemsAndAddsTheRest) {
    // One item is present and three are stored, so the first stored item must fill this object and
    // two new ones must follow.
    TTestBarItem* present = Add();
    const std::string bytes = StoredCollection({L"First", L"Second", L"Third"});
    TMemoryStream stream;
    stream.WriteBuffer(bytes.data(), static_cast<int>(bytes.size()));
    stream.SetPosition(0);
    TReader reader(&stream);
    bars->items.ReadCollection(reader);
    // The stored form must be consumed to its last byte, leaving nothing for a following read to
    // trip over.
    EXPECT_EQ(stream.Position(), stream.Size());
    ASSERT_EQ(bars->items.Count(), 3);
    EXPECT_EQ(bars->items.GetItem(0), present);
    const wchar_t* expected[] = {L"First", L"Second", L"Third"};
    for (int i = 0; i < 3; ++i) EXPECT_EQ(static_cast<TTestBarItem*>(bars->items.GetItem(i))->caption, expected[i]);
}

TEST_F(ComponentCollectionTest, ReadCollectionRefusesBrokenData) {
    const std::string bytes = StoredCollection({L"First", L"Second"});
    // The cuts leave no data, a single byte, half of the form, and all but the last byte. Each
    // must raise the read error; what the collection holds afterwards is not checked.
    for (std::size_t cut : {std::size_t{0}, std::size_t{1}, bytes.size() / 2, bytes.size() - 1}) {
        SCOPED_TRACE(testing::Message() << "cut at " << cut);
        TMemoryStream stream;
        stream.WriteBuffer(bytes.data(), static_cast<int>(cut));
        stream.SetPosition(0);
        TReader reader(&stream);
        EXPECT_THROW(bars->items.ReadCollection(reader), EReadError);
    }
    std::string wrongMarker = bytes;
    // The first byte tells the kind of value that follows. Another valid kind is put there and the
    // length is kept, so the error comes from the marker and not from missing data.
    wrongMarker[0] = static_cast<char>(vaList);
    TMemoryStream stream;
    stream.WriteBuffer(wrongMarker.data(), static_cast<int>(wrongMarker.size()));
    stream.SetPosition(0);
    TReader reader(&stream);
    EXPECT_THROW(bars->items.ReadCollection(reader), EReadError);
}

// ---------------------------------------------------------------------------
// Component list
// ---------------------------------------------------------------------------

class TBarItemList : public TcxComponentList {
    AE_CLASS(TBarItemList, TcxComponentList)
public:
    TBarItemList() {
        // The component and action of each notification are kept in order, so the tests can
        // compare the full sequence.
        OnListChanged = [this](TObject*, TComponent* c, TcxCollectionAction a) { changes.emplace_back(c, a); };
    }
    std::vector<std::pair<TComponent*, TcxCollectionAction>> changes;

protected:
    // This class is the filter: Add takes a TTestBarItem and passes over a plain TComponent.
    TClass GetItemClass() override { return TTestBarItem::StaticClass(); }
};

TEST(ComponentListTest, RefusesComponentsOfAnotherClass) {
    TComponent owner(nullptr);
    auto* accepted = new TTestBarItem(&owner);
    auto* refused = new TComponent(&owner);
    TBarItemList list;
    list.Add(accepted);
    // The refusal is silent: there is no exception, the count stays at 1 and no change is
    // reported.
    list.Add(refused);
    ASSERT_EQ(list.Count(), 1);
    EXPECT_EQ(list.Items(0), accepted);
    using Changes = std::vector<std::pair<TComponent*, TcxCollectionAction>>;
    EXPECT_EQ(list.changes, (Changes{{accepted, caItemAdded}}));

    list.changes.clear();
    // Extracting is reported as a removal but leaves the component alive, so the same pointer can
    // be added again below.
    list.Extract(accepted);
    EXPECT_EQ(list.changes, (Changes{{accepted, caItemRemoved}}));
    list.Add(accepted);
    list.Add(new TTestBarItem(&owner));
    list.changes.clear();
    // Two items are in the list now, and emptying it gives one report with a null component
    // instead of two removals.
    list.Clear();
    EXPECT_EQ(list.Count(), 0);
    EXPECT_EQ(list.changes, (Changes{{nullptr, caItemChanged}}));
}

TEST(ComponentListTest, DropsAComponentFreedElsewhere) {
    TComponent owner(nullptr);
    auto* item = new TTestBarItem(&owner);
    TBarItemList list;
    list.Add(item);
    list.changes.clear();
    // The list is not told directly; it must notice the end of a component that its owner holds
    // and drop the entry by itself.
    item->Free();
    EXPECT_EQ(list.Count(), 0);
    ASSERT_EQ(list.changes.size(), 1u);
    EXPECT_EQ(list.changes[0].first, item);
    EXPECT_EQ(list.changes[0].second, caItemRemoved);
}

// ---------------------------------------------------------------------------
// Owned interfaced collection
// ---------------------------------------------------------------------------

class TSortItem : public TcxInterfacedCollectionItem {
    AE_CLASS(TSortItem, TcxInterfacedCollectionItem)
public:
    explicit TSortItem(TCollection* collection) : TcxInterfacedCollectionItem(collection) {}
    int value = 0;
};

// Returns the values in their current collection order, for comparing with an expected sequence.
// The items must be TSortItem objects, as the cast is unchecked.
std::vector<int> Values(TCollection& c) {
    std::vector<int> v;
    for (int i = 0; i < c.Count(); ++i) v.push_back(static_cast<TSortItem*>(c.Items(i))->value);
    return v;
}

TEST(OwnedInterfacedCollectionTest, KeepSortedSortsOnAWholeCollectionChange) {
    TComponent owner(nullptr);
    TcxOwnedInterfacedCollection items(&owner, TSortItem::StaticClass());
    // A negative result puts the first item in front, zero treats both as equal. The values used
    // here are small, so the difference stays in range.
    items.OnCompareItems = [](TcxOwnedInterfacedCollection*, TCollectionItem* a, TCollectionItem* b) {
        return static_cast<TSortItem*>(a)->value - static_cast<TSortItem*>(b)->value;
    };
    std::vector<TCollectionItem*> reported;
    items.OnItemsChanged = [&](TObject*, TCollectionItem* item) { reported.push_back(item); };
    items.SetKeepSorted(true);

    items.BeginUpdate();
    // Each value is set only after Add has returned. The bracket delays the sort until all three
    // are in place, turning 3, 1, 2 into 1, 2, 3.
    for (int v : {3, 1, 2}) static_cast<TSortItem*>(items.Add())->value = v;
    EXPECT_TRUE(reported.empty());
    items.EndUpdate();
    EXPECT_EQ(Values(items), (std::vector<int>{1, 2, 3}));
    EXPECT_EQ(reported, (std::vector<TCollectionItem*>{nullptr}));

    // A change of one item does not sort; without KeepSorted nothing does.
    static_cast<TSortItem*>(items.Items(0))->value = 9;
    reported.clear();
    // Writing the value field notifies nobody, so a change of another item is made through its
    // display name. The 9 must stay in front even though KeepSorted is on.
    items.Items(2)->SetDisplayName(L"x");
    EXPECT_EQ(Values(items), (std::vector<int>{9, 2, 3}));
    items.SetKeepSorted(false);
    // An empty bracket is enough to signal a whole collection change, the same event that sorted
    // the items above; with KeepSorted off the order stays 9, 2, 3.
    items.BeginUpdate();
    items.EndUpdate();
    EXPECT_EQ(Values(items), (std::vector<int>{9, 2, 3}));
    // An explicit Sort works regardless of KeepSorted and uses the same comparison.
    items.Sort();
    EXPECT_EQ(Values(items), (std::vector<int>{2, 3, 9}));
}

TEST(OwnedInterfacedCollectionTest, ItemsCountReferencesThroughTheirCollection) {
    TComponent owner(nullptr);
    TcxOwnedInterfacedCollection items(&owner, TSortItem::StaticClass());
    auto* item = static_cast<TSortItem*>(items.Add());
    EXPECT_EQ(item->CollectionUnknown(), static_cast<IInterface*>(&items));
    // A result of -1 means that references are not counted, so taking or releasing an interface
    // does not decide how long the item lives.
    EXPECT_EQ(item->_AddRef(), -1);
    EXPECT_EQ(item->_Release(), -1);
    void* obj = nullptr;
    // The query succeeds for the base interface and fails for one that the item does not support.
    // With no counting, the obtained pointer needs no release.
    EXPECT_TRUE(item->QueryInterface(IInterface::IID, obj));
    EXPECT_FALSE(item->QueryInterface(IcxDialogMetricsInfoData::IID, obj));
}

}  // namespace
