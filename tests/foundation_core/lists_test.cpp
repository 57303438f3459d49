// The library's fast pointer lists and its doubly linked object list.
#include "ui/foundation/core/dxCoreClasses.h"

#include "tests/support/testsupport.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

using testsupport::MessageOf;

namespace {

// Distinct pointers to list.
int slots[8];
// Valid for i from 0 to 7, the eight slots. The tests compare only the addresses and do not read
// the ints behind them.
void* P(int i) { return &slots[i]; }

// Reads through Get and stops at Count, so spare capacity behind the last item does not show up in
// a comparison.
std::vector<void*> Items(const TdxFastList& list) {
    std::vector<void*> items;
    for (int i = 0; i < list.Count(); ++i) items.push_back(list.Get(i));
    return items;
}

// ---------------------------------------------------------------------------
// TdxFastList
// ---------------------------------------------------------------------------

TEST(FastList, GrowsFromEmptyInTheLibrarysSteps) {
    TdxFastList list;
    EXPECT_EQ(list.Capacity(), 0);
    std::vector<int> capacities;
    for (int i = 0; i < 361; ++i) {
        const int before = list.Capacity();
        // Add returns the index of the new item, here the old Count. The pointers repeat every
        // eight adds, which also shows that the list accepts duplicates.
        EXPECT_EQ(list.Add(P(i % 8)), i);
        if (list.Capacity() != before) capacities.push_back(list.Capacity());
    }
    // From 16 the capacity goes to 32, then by 32 at a time up to 160, and from there by half of
    // itself: 160 + 80 = 240, 240 + 120 = 360, 360 + 180 = 540. The 361st add is the first that no
    // longer fits into 360, so the loop count is the smallest that shows the last step.
    EXPECT_EQ(capacities, (std::vector<int>{16, 32, 64, 96, 128, 160, 240, 360, 540}));
    EXPECT_EQ(list.Count(), 361);
}

TEST(FastList, InsertAtCountAppendsAndInsertMovesTheRestUp) {
    TdxFastList list;
    list.Add(P(0));
    list.Add(P(1));
    list.Insert(list.Count(), P(2));
    list.Insert(0, P(3));
    // Before this call the list is 3, 0, 1, 2. Index 2 is where 1 stands, so 4 takes its place and
    // 1 and 2 move up by one.
    list.Insert(2, P(4));
    EXPECT_EQ(Items(list), (std::vector<void*>{P(3), P(0), P(4), P(1), P(2)}));
}

TEST(FastList, RefusedCallsRaiseWithTheValueAndChangeNothing) {
    // One refused call: its label for the trace, the call itself, and the full text the exception
    // must carry, with the offending value in decimal.
    struct Case {
        const char* call;
        std::function<void(TdxFastList&)> run;
        std::wstring message;
    };
    const std::vector<Case> cases = {
        {"Insert(Count + 1)", [](TdxFastList& l) { l.Insert(4, P(7)); }, L"List index out of bounds (4)"},
        {"Insert(-1)", [](TdxFastList& l) { l.Insert(-1, P(7)); }, L"List index out of bounds (-1)"},
        {"Get(-1)", [](TdxFastList& l) { l.Get(-1); }, L"List index out of bounds (-1)"},
        {"Get(Count)", [](TdxFastList& l) { l.Get(3); }, L"List index out of bounds (3)"},
        {"Delete(Count)", [](TdxFastList& l) { l.Delete(3); }, L"List index out of bounds (3)"},
        {"Delete(-1)", [](TdxFastList& l) { l.Delete(-1); }, L"List index out of bounds (-1)"},
        {"SetCapacity(below Count)", [](TdxFastList& l) { l.SetCapacity(2); },
         L"List capacity out of bounds (2)"},
        {"SetCapacity(-1)", [](TdxFastList& l) { l.SetCapacity(-1); }, L"List capacity out of bounds (-1)"},
        {"SetCapacity(0x8000000)", [](TdxFastList& l) { l.SetCapacity(0x8000000); },
         L"List capacity out of bounds (134217728)"},
    };
    // Each case gets a new list with Count 3 and Capacity 4. That makes 3 the first bad index for
    // Get and Delete, but 4 the first bad one for Insert, since inserting at 3 would append.
    // SetCapacity(2) is refused because three items would not fit.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.call);
        TdxFastList list(4);
        list.Add(P(0));
        list.Add(P(1));
        list.Add(P(2));
        EXPECT_EQ(MessageOf<EListError>([&] { c.run(list); }), c.message);
        EXPECT_EQ(Items(list), (std::vector<void*>{P(0), P(1), P(2)}));
        // The capacity has to be checked apart from the items: a SetCapacity that changed it
        // before raising would leave the items looking right.
        EXPECT_EQ(list.Capacity(), 4);
    }
}

TEST(FastList, IndexOfSearchesFromEitherEndByIdentity) {
    TdxFastList list;
    // P(2) is listed twice, at 1 and at 3, so the two search directions give different answers for
    // it.
    for (int i : {1, 2, 3, 2, 4}) list.Add(P(i));
    EXPECT_EQ(list.IndexOf(P(2)), 1);
    // The search starts at the end, yet the result is still counted from the front: 3, not 1.
    EXPECT_EQ(list.IndexOf(P(2), true), 3);
    EXPECT_EQ(list.IndexOf(P(4), true), 4);
    EXPECT_EQ(list.IndexOf(P(1), true), 0);
    EXPECT_EQ(list.IndexOf(P(5)), -1);
    EXPECT_EQ(list.IndexOf(P(5), true), -1);
}

TEST(FastList, DeleteRemoveAndExtract) {
    TdxFastList list;
    for (int i : {1, 2, 3}) list.Add(P(i));
    // The items behind the deleted one move down: 1, 2, 3 becomes 2, 3, and Count drops to 2.
    list.Delete(0);
    EXPECT_EQ(Items(list), (std::vector<void*>{P(2), P(3)}));
    // The slot past the new end keeps what it held.
    EXPECT_EQ(list.List()[2], P(3));

    list.Add(P(2));
    // The list is 2, 3, 2 here. Remove answers with the index the item had, 0, and leaves the
    // later duplicate alone.
    EXPECT_EQ(list.Remove(P(2)), 0);  // the first of two
    EXPECT_EQ(Items(list), (std::vector<void*>{P(3), P(2)}));
    EXPECT_EQ(list.Remove(P(5)), -1);
    EXPECT_EQ(list.Extract(P(2)), P(2));
    // The first Extract took the last P(2). A pointer that is not listed gives null here, where
    // Remove gives -1.
    EXPECT_EQ(list.Extract(P(2)), nullptr);
    EXPECT_EQ(Items(list), (std::vector<void*>{P(3)}));

    // Clear gives up the storage too, so Capacity returns to 0 and List to null. Delete above left
    // the array in place.
    list.Clear();
    EXPECT_EQ(list.Count(), 0);
    EXPECT_EQ(list.Capacity(), 0);
    EXPECT_EQ(list.List(), nullptr);
}

// ---------------------------------------------------------------------------
// TdxFastObjectList
// ---------------------------------------------------------------------------

// An object that counts its destruction.
class TCounted : public TObject {
public:
    // Keeps a reference to the caller's counter, so the counter must outlive the object.
    explicit TCounted(int& destroyed) : destroyed_(destroyed) {}
    ~TCounted() override { ++destroyed_; }

private:
    int& destroyed_;
};

TEST(FastObjectList, ClearFreesOnlyWhatIsStillListedAndExtractKeepsItAlive) {
    int destroyed = 0;
    // The argument true makes the list own its objects. The list itself is on the heap because the
    // test ends it through TObject::Free.
    auto* list = new TdxFastObjectList(true);
    auto* a = new TCounted(destroyed);
    auto* b = new TCounted(destroyed);
    auto* c = new TCounted(destroyed);
    EXPECT_EQ(list->Add(a), 0);
    EXPECT_EQ(list->Add(b), 1);
    EXPECT_EQ(list->Add(c), 2);
    EXPECT_EQ(list->GetItem(1), b);

    // From here on the caller is responsible for b. It is the same object that goes back into the
    // list further down.
    EXPECT_EQ(list->Extract(b), b);
    EXPECT_EQ(destroyed, 0) << "an extracted object is not freed";
    list->Clear();
    // Only a and c were still listed, hence 2 and not 3.
    EXPECT_EQ(destroyed, 2);
    EXPECT_EQ(list->Count(), 0);

    // The destructor clears (and frees) as well.
    list->Add(b);
    TObject::Free(list);
    EXPECT_EQ(destroyed, 3);
}

TEST(FastObjectList, AListThatOwnsNothingFreesNothing) {
    int destroyed = 0;
    // The object lives on the stack, so a list that freed it would destroy it a second time at the
    // end of the test.
    TCounted a(destroyed);
    {
        TdxFastObjectList list(false);
        list.Add(&a);
        list.Clear();
        // Listed again after Clear, so that the list's destructor also meets an object it must
        // leave alone. The block ends before the check to let that destructor run.
        list.Add(&a);
    }
    EXPECT_EQ(destroyed, 0);
}

// ---------------------------------------------------------------------------
// TcxDoublyLinkedObjectList
// ---------------------------------------------------------------------------

std::vector<int> freedLinks;
// Raised by each TNumberedLink constructor and set back by the fixture, so the elements of a test
// are numbered from 1.
int nextLinkId = 0;

// An element that knows its number and says when it is freed.
class TNumberedLink : public TcxDoublyLinkedObject {
    AE_CLASS(TNumberedLink, TcxDoublyLinkedObject)
public:
    // Counts up first and then takes the number: the first link after a reset is 1.
    TNumberedLink() : Id(++nextLinkId) {}
    ~TNumberedLink() override { freedLinks.push_back(Id); }
    const int Id;
};

class TNumberedLinkList : public TcxDoublyLinkedObjectList {
public:
    // Decides which class Add creates. The cast in AddLink is only valid because this names
    // TNumberedLink.
    TClass GetObjectClass() override { return TNumberedLink::StaticClass(); }
    TNumberedLink* AddLink() { return static_cast<TNumberedLink*>(Add()); }
};

// Starts each test with three linked elements a, b and c, whose numbers are 1, 2 and 3. A test
// that extracts one has to free it itself.
class DoublyLinkedList : public ::testing::Test {
protected:
    void SetUp() override {
        // Cleared before the links are made, so numbers left by the links of an earlier test do
        // not count in this one.
        freedLinks.clear();
        nextLinkId = 0;
        a = list.AddLink();
        b = list.AddLink();
        c = list.AddLink();
    }
    TNumberedLinkList list;
    TNumberedLink *a = nullptr, *b = nullptr, *c = nullptr;
};

TEST_F(DoublyLinkedList, AddMakesTheDescendantsClassAndLinksItLast) {
    EXPECT_EQ(a->ClassName(), L"TNumberedLink");
    EXPECT_EQ(list.LastObject(), c);
    EXPECT_EQ(c->PrevObject, b);
    EXPECT_EQ(b->PrevObject, a);
    EXPECT_EQ(a->PrevObject, nullptr);
    EXPECT_EQ(a->NextObject, b);
    EXPECT_EQ(b->NextObject, c);
    EXPECT_EQ(c->NextObject, nullptr);

    // Without an override of GetObjectClass, Add makes the base element class.
    TcxDoublyLinkedObjectList plain;
    EXPECT_EQ(plain.Add()->ClassType(), TcxDoublyLinkedObject::StaticClass());
}

TEST_F(DoublyLinkedList, ExtractingTheLastMovesLastObjectBack) {
    list.Extract(c);
    EXPECT_EQ(list.LastObject(), b);
    EXPECT_EQ(b->NextObject, nullptr);
    EXPECT_EQ(c->PrevObject, b) << "the extracted element keeps its own links";
    EXPECT_TRUE(freedLinks.empty());
    // Extract handed c over without freeing it, so the list no longer does this for the test.
    c->Free();
}

TEST_F(DoublyLinkedList, ExtractingAMiddleElementJoinsItsNeighbours) {
    list.Extract(b);
    EXPECT_EQ(a->NextObject, c);
    EXPECT_EQ(c->PrevObject, a);
    EXPECT_EQ(list.LastObject(), c);
    // The neighbours are joined, but b still points at both of them. Its links may not be used to
    // tell whether it is in a list.
    EXPECT_EQ(b->PrevObject, a);
    EXPECT_EQ(b->NextObject, c);
    b->Free();
}

TEST_F(DoublyLinkedList, ExtractingTheFirstLeavesTheRest) {
    list.Extract(a);
    EXPECT_EQ(b->PrevObject, nullptr);
    EXPECT_EQ(list.LastObject(), c);
    a->Free();
}

TEST_F(DoublyLinkedList, RemoveFreesAndClearsTheVariable) {
    // Remove sets the variable it is given to null, so it needs one of the base pointer type. The
    // fixture's own b is not changed by this and dangles afterwards.
    TcxDoublyLinkedObject* element = b;
    list.Remove(element);
    EXPECT_EQ(element, nullptr);
    EXPECT_EQ(freedLinks, std::vector<int>{2});
    EXPECT_EQ(a->NextObject, c);
}

TEST_F(DoublyLinkedList, ClearFreesNewestFirst) {
    list.Clear();
    // The numbers follow the order of adding, so 3, 2, 1 means c was freed first and a last.
    EXPECT_EQ(freedLinks, (std::vector<int>{3, 2, 1}));
    EXPECT_EQ(list.LastObject(), nullptr);
}

}  // namespace
