// Pointer, object and string lists, persistent objects and collections.
#include "platform/rtl/classes.h"
#include "platform/rtl/streams.h"
#include "platform/rtl/stringlist.h"
#include "tests/support/testsupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <random>
#include <string>
#include <utility>
#include <vector>

namespace {

// P and V let the tests use small integers as list entries. The pointers are compared by number
// and must not be dereferenced. P(0) gives nullptr, which lists treat differently when notifying
// and packing.
void* P(std::intptr_t v) { return reinterpret_cast<void*>(v); }
std::intptr_t V(void* p) { return reinterpret_cast<std::intptr_t>(p); }

using testsupport::MessageOf;

// ---------------------------------------------------------------------------
// TList
// ---------------------------------------------------------------------------

TEST(List, GrowsByFourThenSixteenThenAQuarter) {
    TList list;
    std::vector<int> capacities;
    for (int i = 0; i < 100; ++i) {
        list.Add(P(i + 1));
        // The empty check comes first because back() on an empty vector is undefined. A capacity
        // is recorded only when it differs from the last one, so the vector holds the growth steps
        // and not one value per Add.
        if (capacities.empty() || capacities.back() != list.Capacity())
            capacities.push_back(list.Capacity());
    }
    // The steps follow from the capacity that is full: 4 more at 0, 4 and 8, then 16 more from 12
    // up to 60, then a quarter more, rounded down. For example 76 + 19 = 95, and 95 + 23 = 118.
    EXPECT_EQ(capacities, (std::vector<int>{4, 8, 12, 28, 44, 60, 76, 95, 118}));
    EXPECT_EQ(list.Count(), 100);
    EXPECT_EQ(V(list[99]), 100);
}

TEST(List, IndexCapacityAndCountErrorsNameTheValue) {
    TList list;
    list.Add(P(1));
    list.Add(P(2));
    // Each call is stored with the message it must raise and runs only in the loop below. The
    // lambdas share the one list by reference, so every case relies on the earlier refused calls
    // having left its two entries alone. SetCapacity(1) is refused because two entries would not
    // fit.
    struct Case {
        std::function<void()> call;
        std::wstring message;
    } cases[] = {
        {[&] { list.Items(2); }, L"List index out of bounds (2)"},
        {[&] { list.Items(-1); }, L"List index out of bounds (-1)"},
        {[&] { list.Delete(5); }, L"List index out of bounds (5)"},
        {[&] { list.Insert(3, nullptr); }, L"List index out of bounds (3)"},
        {[&] { list.Move(0, 2); }, L"List index out of bounds (2)"},
        {[&] { list.SetCapacity(1); }, L"List capacity out of bounds (1)"},
        {[&] { list.SetCapacity(MaxListSize + 1); }, L"List capacity out of bounds (134217728)"},
        {[&] { list.SetCount(-1); }, L"List count out of bounds (-1)"},
    };
    // MessageOf runs the call and returns the message of the expected exception. When nothing is
    // raised it returns the text "(nothing raised)", so a call that wrongly succeeds shows up as a
    // mismatch here.
    for (auto& c : cases) EXPECT_EQ(MessageOf<EListError>(c.call), c.message);
    EXPECT_EQ(list.Count(), 2) << "a refused call changes nothing";
}

// Records what Notify is told.
class TRecordingList : public TList {
public:
    // Kept in the order of the calls, because the test checks the order of the notifications as
    // well as their content.
    std::vector<std::pair<std::intptr_t, TListNotification>> log;

protected:
    void Notify(void* item, TListNotification action) override { log.emplace_back(V(item), action); }
};

TEST(List, NotifySeesEveryEntryArriveAndLeave) {
    TRecordingList list;
    list.Add(P(1));
    list.Add(nullptr);  // nullptr entries are not notified
    list.Insert(0, P(2));
    // The list is now 2, 1, nullptr. Taking out 1 is logged as an extraction and not as a
    // deletion. Asking for 9, which is not there, returns nullptr and logs nothing.
    EXPECT_EQ(list.Extract(P(1)), P(1));
    EXPECT_EQ(list.Extract(P(9)), nullptr);
    // Replacing an entry logs two events: the old value's deletion first, then the new value's
    // arrival.
    list.SetItems(0, P(3));  // replaces 2
    EXPECT_EQ(list.Remove(P(3)), 0);
    EXPECT_EQ(list.Remove(P(3)), -1);
    list.Add(P(4));
    list.Add(P(5));
    // The list holds nullptr, 4, 5 at this point. Clear reports from the last entry to the first,
    // so 5 leaves before 4, and the nullptr entry leaves without an event.
    list.Clear();
    using L = std::vector<std::pair<std::intptr_t, TListNotification>>;
    EXPECT_EQ(list.log, (L{{1, lnAdded},
                           {2, lnAdded},
                           {1, lnExtracted},
                           {2, lnDeleted},
                           {3, lnAdded},
                           {3, lnDeleted},
                           {4, lnAdded},
                           {5, lnAdded},
                           {5, lnDeleted},
                           {4, lnDeleted}}));
    EXPECT_EQ(list.Count(), 0);
    // Clear gives the memory back too, so the next Add starts the growth from zero again.
    EXPECT_EQ(list.Capacity(), 0);
}

TEST(List, MoveExchangePackKeepTheOtherEntriesInOrder) {
    TList list;
    for (int i = 1; i <= 5; ++i) list.Add(P(i));
    // The target index counts in the finished list: 1 ends up at index 3, after 4, and not in
    // front of the entry that used to be at index 3.
    list.Move(0, 3);  // 2 3 4 1 5
    list.Exchange(0, 4);  // 5 3 4 1 2
    list.SetItems(2, nullptr);
    list.Pack();  // 5 3 1 2
    list.Move(3, 1);  // 5 2 3 1
    std::vector<std::intptr_t> got;
    for (int i = 0; i < list.Count(); ++i) got.push_back(V(list[i]));
    EXPECT_EQ(got, (std::vector<std::intptr_t>{5, 2, 3, 1}));
}

TEST(List, SortOrdersByTheCompareFunction) {
    // A fixed seed makes the sequence the same on every run, so a failure can be repeated.
    std::mt19937 random(7);
    std::vector<std::vector<std::intptr_t>> inputs = {{}, {1}, {2, 1}, {3, 3, 3}, {1, 2, 3, 4}};
    std::vector<std::intptr_t> big(300);
    // 300 values below 50 force many duplicates. Zeros are likely among them and enter the list as
    // nullptr, so Sort has to hand null entries to the compare function like any others.
    for (auto& v : big) v = static_cast<std::intptr_t>(random() % 50);
    inputs.push_back(big);
    for (auto& input : inputs) {
        TList list;
        for (auto v : input) list.Add(P(v));
        // The difference serves as the compare result because the values are small. Large values
        // of opposite sign could overflow it or lose their sign in the cast to int.
        list.Sort([](void* a, void* b) { return static_cast<int>(V(a) - V(b)); });
        std::vector<std::intptr_t> got;
        for (int i = 0; i < list.Count(); ++i) got.push_back(V(list[i]));
        // The input is copied and sorted by the standard library as the reference. Equal numbers
        // cannot be told apart, so the order among equal entries is not tested.
        auto expected = input;
        std::sort(expected.begin(), expected.end());
        EXPECT_EQ(got, expected);
    }
}

// ---------------------------------------------------------------------------
// TObjectList
// ---------------------------------------------------------------------------

class TCounted : public TObject {
public:
    // Adds one to the caller's counter when destroyed, which makes frees visible. The counter is
    // held by pointer and must outlive the object.
    explicit TCounted(int* freed) : freed_(freed) {}
    ~TCounted() override { ++*freed_; }

private:
    int* freed_;
};

// Traces ownership through the counter: Delete frees the first object (1), Extract frees nothing,
// SetItems frees the object it replaces (2), and the list's destructor frees the new one (3).
TEST(ObjectList, FreesWhatItDeletesButNotWhatIsExtracted) {
    int freed = 0;
    auto* kept = new TCounted(&freed);
    {
        TObjectList list;
        list.Add(new TCounted(&freed));
        list.Add(kept);
        list.Add(new TCounted(&freed));
        list.Delete(0);
        EXPECT_EQ(freed, 1);
        EXPECT_EQ(list.Extract(kept), kept);
        EXPECT_EQ(freed, 1);
        list.SetItems(0, new TCounted(&freed));  // the replaced object goes
        EXPECT_EQ(freed, 2);
    }
    EXPECT_EQ(freed, 3) << "the list frees what it still holds";
    // Extract handed the object back to the test, so the test has to free it. This raises the
    // counter once more, which is why it is reset before the next part.
    kept->Free();

    freed = 0;
    // This object lives on the stack, so a list that freed it would corrupt memory. The list is
    // therefore built with false, and the counter is checked before the object itself goes out of
    // scope.
    TCounted loose(&freed);
    {
        TObjectList list(false);
        list.Add(&loose);
        list.Clear();
    }
    EXPECT_EQ(freed, 0) << "a list that does not own its objects frees none";
}

// ---------------------------------------------------------------------------
// TStringList
// ---------------------------------------------------------------------------

std::vector<std::wstring> Lines(const TStrings& strings) {
    std::vector<std::wstring> lines;
    for (int i = 0; i < strings.Count(); ++i) lines.push_back(strings[i]);
    return lines;
}

TEST(StringList, SortedListAndDuplicates) {
    // All cases add "APPLE" to a sorted list that already holds "Apple", which counts as a
    // duplicate because the comparison ignores case. The fields give the line count afterwards and
    // whether the call raises.
    struct Case {
        TDuplicates duplicates;
        int countAfter;
        bool raises;
    } cases[] = {{dupIgnore, 3, false}, {dupAccept, 4, false}, {dupError, 3, true}};
    for (auto& c : cases) {
        TStringList list;
        list.SetSorted(true);
        list.SetDuplicates(c.duplicates);
        list.Add(L"pear");
        list.Add(L"Apple");
        list.Add(L"fig");
        // Stays -1 when Add raises, because the assignment inside the lambda is then never
        // reached.
        int at = -1;
        std::wstring error = MessageOf<EStringListError>([&] { at = list.Add(L"APPLE"); });
        EXPECT_EQ(list.Count(), c.countAfter) << c.duplicates;
        EXPECT_EQ(error, c.raises ? L"String list does not allow duplicates" : L"(nothing raised)");
        if (c.duplicates == dupIgnore) {
            EXPECT_EQ(at, 0) << "the line already there";
        }
        // "fig" is always second to last. With dupAccept the order is both apples, fig, pear, so
        // it is at 4 - 2 = 2; in the other cases it is at 3 - 2 = 1.
        EXPECT_EQ(list.IndexOf(L"fig"), c.countAfter - 2);
        EXPECT_EQ(list[c.countAfter - 1], L"pear");
    }
}

TEST(StringList, CaseDecidesOrderAndSearch) {
    TStringList list;
    list.Add(L"b");
    list.Add(L"A");
    list.Add(L"c");
    list.Add(L"B");
    EXPECT_EQ(list.IndexOf(L"a"), 1) << "unsorted search ignores case";
    // Sorting ignores case here, so "b" and "B" are equal and either may come first. Only the
    // first and last lines are checked for that reason.
    list.SetSorted(true);
    EXPECT_EQ(list[0], L"A");
    EXPECT_EQ(list[3], L"c");
    int index;
    EXPECT_TRUE(list.Find(L"C", index));
    EXPECT_EQ(index, 3);
    // Find returns false but still sets the index. "bb" belongs after both b lines and before "c",
    // hence 3.
    EXPECT_FALSE(list.Find(L"bb", index));
    EXPECT_EQ(index, 3) << "where it would be inserted";

    list.SetCaseSensitive(true);
    EXPECT_EQ(list.IndexOf(L"C"), -1);
    EXPECT_EQ(list.IndexOf(L"c"), 3);
    // A sorted list refuses to place a line at a chosen position or to overwrite one, since either
    // could break the order that Find depends on.
    EXPECT_EQ(MessageOf<EStringListError>([&] { list.Insert(0, L"x"); }),
              L"Operation not allowed on sorted list");
    EXPECT_EQ(MessageOf<EStringListError>([&] { list.SetStrings(0, L"x"); }),
              L"Operation not allowed on sorted list");
}

TEST(StringList, ObjectsTravelWithTheirLines) {
    int freed = 0;
    TCounted one(&freed), two(&freed), three(&freed);
    TStringList list;
    list.AddObject(L"three", &three);
    list.AddObject(L"one", &one);
    list.AddObject(L"two", &two);
    list.Sort();
    EXPECT_EQ(Lines(list), (std::vector<std::wstring>{L"one", L"three", L"two"}));
    EXPECT_EQ(list.Objects(0), &one);
    EXPECT_EQ(list.Objects(2), &two);
    // The compare function receives two indexes and not the lines, so it has to fetch the lines
    // from the list. Negating the result gives descending order.
    list.CustomSort([](TStringList* l, int a, int b) { return -l->Strings(a).compare(l->Strings(b)); });
    EXPECT_EQ(Lines(list), (std::vector<std::wstring>{L"two", L"three", L"one"}));
    EXPECT_EQ(list.IndexOfObject(&one), 2);
    list.Move(2, 0);
    EXPECT_EQ(list.Objects(0), &one);
    EXPECT_EQ(freed, 0) << "a string list never frees its objects";
}

TEST(StringList, NameValueLines) {
    TStringList list;
    // The third line has no "=", so both its name and its value read as empty, while "Empty=" has
    // a name with an empty value. Lookups by name ignore case.
    list.SetText(L"Width=10\r\nheight=20\r\nno separator\r\nEmpty=\r\n");
    EXPECT_EQ(list.Values(L"HEIGHT"), L"20");
    EXPECT_EQ(list.Values(L"missing"), L"");
    EXPECT_EQ(list.Names(2), L"");
    EXPECT_EQ(list.ValueFromIndex(2), L"");
    EXPECT_EQ(list.ValueFromIndex(0), L"10");
    EXPECT_EQ(list.IndexOfName(L"empty"), 3);
    // The replaced line takes the name as it is passed in, so "Width=10" becomes "width=11".
    // Setting an empty value removes the whole line, yet the stored "Empty=" line stays because
    // nothing sets it.
    list.SetValues(L"width", L"11");      // replaces the line
    list.SetValues(L"Depth", L"5");       // added at the end
    list.SetValues(L"height", L"");       // deleted
    EXPECT_EQ(Lines(list), (std::vector<std::wstring>{L"width=11", L"no separator", L"Empty=",
                                                     L"Depth=5"}));
}

TEST(StringList, TextSplitsOnEveryLineEndAndJoinsWithCrLf) {
    // LF, CR and CR LF each end one line, and CR LF counts once. A line end at the very end of the
    // text adds no further empty line, so "a\r\nb\r\n" gives two lines, but a lone "\r\n" gives
    // one empty line.
    struct Case {
        std::wstring text;
        std::vector<std::wstring> lines;
    } cases[] = {
        {L"", {}},
        {L"a", {L"a"}},
        {L"a\r\nb\r\n", {L"a", L"b"}},
        {L"a\nb\rc\r\n\r\nd", {L"a", L"b", L"c", L"", L"d"}},
        {L"\r\n", {L""}},
    };
    for (auto& c : cases) {
        TStringList list;
        list.SetText(c.text);
        EXPECT_EQ(Lines(list), c.lines);
    }
    TStringList list;
    list.Add(L"x");
    list.Add(L"");
    list.Add(L"y");
    EXPECT_EQ(list.Text(), L"x\r\n\r\ny\r\n");
}

TEST(StringList, ChangeEventsOncePerUpdateBracket) {
    TStringList list;
    int changing = 0, changed = 0;
    list.OnChanging = [&](TObject* sender) {
        EXPECT_EQ(sender, &list);
        ++changing;
    };
    list.OnChange = [&](TObject*) { ++changed; };
    list.Add(L"a");
    EXPECT_EQ(changing, 1);
    EXPECT_EQ(changed, 1);
    // The brackets nest: the inner EndUpdate reports nothing, and only the outer one does. The
    // three changes in between raise each counter by one, from 1 to 2.
    list.BeginUpdate();
    list.BeginUpdate();
    list.Add(L"b");
    list.Delete(0);
    list.SetText(L"x\ny");
    list.EndUpdate();
    EXPECT_EQ(changed, 1) << "nothing told inside the bracket";
    list.EndUpdate();
    EXPECT_EQ(changing, 2);
    EXPECT_EQ(changed, 2);
    list.Clear();
    list.Clear();  // already empty: no change
    EXPECT_EQ(changed, 3);
}

TEST(StringList, SavesUtf16AndLoadsEveryEncoding) {
    const std::wstring lines = L"C:\\Müsik\\日本語.wav\r\nΩmega\r\n";
    TMemoryStream stream;
    TStringList list;
    list.SetText(lines);
    list.SaveToStream(&stream);
    // An assertion that stops the test, because the next checks read the first two bytes directly.
    // They are the UTF-16 little-endian byte order mark.
    ASSERT_GE(stream.Size(), 2);
    auto* bytes = static_cast<const unsigned char*>(stream.Memory());
    EXPECT_EQ(bytes[0], 0xFF);
    EXPECT_EQ(bytes[1], 0xFE);

    // The same text is loaded as the bytes just saved, as UTF-8 with a byte order mark, and as
    // UTF-8 without one. In the fourth case 0xE9 is followed by CR, which is not valid UTF-8. Its
    // expected text comes from AnsiDecode, so it follows the code page of the machine.
    struct Case {
        std::string bytes;
        std::wstring text;
    } cases[] = {
        {std::string(static_cast<const char*>(stream.Memory()), static_cast<size_t>(stream.Size())), lines},
        {"\xEF\xBB\xBF" + UTF8Encode(lines), lines},
        {UTF8Encode(lines), lines},
        {"caf\xE9\r\n", AnsiDecode("caf\xE9") + L"\r\n"},  // not UTF-8: the ANSI code page
        {"", L""},
    };
    for (auto& c : cases) {
        TMemoryStream in;
        in.WriteBuffer(c.bytes.data(), static_cast<int>(c.bytes.size()));
        // Writing leaves the position at the end, so the stream is rewound before it is loaded.
        in.SetPosition(0);
        TStringList loaded;
        loaded.LoadFromStream(&in);
        EXPECT_EQ(loaded.Text(), c.text);
    }
}

TEST(StringList, AssignAndEquals) {
    TStringList a, b;
    a.SetText(L"one\ntwo");
    b.Add(L"old");
    b.Assign(&a);
    EXPECT_TRUE(b.Equals(&a));
    // The new line differs from the source only in case. That is enough for Equals to fail,
    // although searches in the same list ignore case by default.
    b.SetStrings(1, L"TWO");
    EXPECT_FALSE(b.Equals(&a)) << "Equals compares exactly";
    TCollection collection(TCollectionItem::StaticClass());
    EXPECT_EQ(MessageOf<EConvertError>([&] { b.Assign(&collection); }),
              L"Cannot assign a TCollection to a TStringList");
}

// ---------------------------------------------------------------------------
// TPersistent, TCollection
// ---------------------------------------------------------------------------

class TNote : public TCollectionItem {
    AE_CLASS(TNote, TCollectionItem)
public:
    explicit TNote(TCollection* collection) : TCollectionItem(collection) {}
    std::wstring text;
    // Copies the text only from another TNote. Any other source, null included, fails the cast and
    // goes to the inherited Assign.
    void Assign(TPersistent* source) override {
        if (auto* note = dynamic_cast<TNote*>(source))
            text = note->text;
        else
            TCollectionItem::Assign(source);
    }
    // Reports a change of this one item, which reaches the collection's Update with the item
    // itself. Outside an update bracket it is logged as "update:1" for the item with ID 1.
    void Touch() { Changed(false); }
};

// Records what Notify and Update are told, as "cnAdded:0" or "update:*".
class TNotes : public TCollection {
public:
    TNotes() : TCollection(TNote::StaticClass()) {}
    std::vector<std::wstring> log;

protected:
    void Notify(TCollectionItem* item, TCollectionNotification action) override {
        // Indexed by the numeric value of the notification, so the order of these names must match
        // the order of the enum.
        static const wchar_t* names[] = {L"added", L"extracting", L"deleting"};
        log.push_back(std::wstring(names[action]) + L":" + IntToStr(item->ID()));
    }
    // A null item means the collection changed as a whole, logged as "update:*".
    void Update(TCollectionItem* item) override {
        log.push_back(item ? L"update:" + IntToStr(item->ID()) : L"update:*");
    }
};

TEST(Collection, IdsAreNeverReused) {
    TNotes notes;
    notes.Add();
    notes.Add();
    notes.Add();
    // The items had IDs 0, 1 and 2. Deleting index 1 removes ID 1, and the next item gets ID 3 at
    // index 2, so from here on index and ID no longer agree.
    notes.Delete(1);
    auto* added = notes.Add();
    EXPECT_EQ(added->ID(), 3);
    EXPECT_EQ(added->Index(), 2);
    EXPECT_EQ(notes.FindItemID(1), nullptr);
    EXPECT_EQ(notes.FindItemID(3), added);
    EXPECT_EQ(notes.Items(1)->ID(), 2);
    EXPECT_EQ(MessageOf<EListError>([&] { notes.Items(3); }), L"List index out of bounds (3)");
    added->Free();  // an item freed directly leaves its collection
    EXPECT_EQ(notes.Count(), 2);
    EXPECT_EQ(notes.NextID(), 4);
}

TEST(Collection, NotificationsAndUpdatesOncePerBracket) {
    TNotes notes;
    notes.Add();
    notes.Add();
    notes.Delete(0);
    using V = std::vector<std::wstring>;
    // Deleting gives two notifications, "deleting" and then "extracting", followed by one update
    // of the whole collection.
    EXPECT_EQ(notes.log, (V{L"added:0", L"update:*", L"added:1", L"update:*", L"deleting:0",
                            L"extracting:0", L"update:*"}));
    notes.log.clear();
    notes.BeginUpdate();
    notes.Add();
    notes.Insert(0);
    // Inside the bracket the change of a single item is merged with the others, so the log shows
    // one "update:*" and no entry for this item.
    static_cast<TNote*>(notes.Items(0))->Touch();
    notes.EndUpdate();
    EXPECT_EQ(notes.log, (V{L"added:2", L"added:3", L"update:*"}));
    notes.log.clear();
    static_cast<TNote*>(notes.Items(1))->Touch();
    // The order by ID is 3, 1, 2 before this call and 2, 3, 1 after it. Moving an item affects the
    // positions of others, so the whole collection is reported.
    notes.Items(2)->SetIndex(0);
    EXPECT_EQ(notes.log, (V{L"update:1", L"update:*"}));
    EXPECT_EQ(notes.Items(0)->ID(), 2);
    notes.log.clear();
    notes.Clear();
    // Clear removes from the end, so the IDs appear in the reverse of 2, 3, 1. Unlike Delete it
    // sends no "deleting" notification, and one update follows for all items.
    EXPECT_EQ(notes.log, (V{L"extracting:1", L"extracting:3", L"extracting:2", L"update:*"}));
}

TEST(Collection, AssignCopiesItemsAndItemsKnowTheirOwner) {
    TNotes source;
    static_cast<TNote*>(source.Add())->text = L"first";
    static_cast<TNote*>(source.Add())->text = L"second";
    TPersistent owner;
    TOwnedCollection copy(&owner, TNote::StaticClass());
    // This item exists so that the count of 2 below proves that Assign replaces the old items and
    // does not append to them.
    copy.Add();
    copy.Assign(&source);
    ASSERT_EQ(copy.Count(), 2);
    EXPECT_EQ(static_cast<TNote*>(copy.Items(1))->text, L"second");
    EXPECT_EQ(copy.GetOwner(), &owner);
    EXPECT_EQ(copy.Items(0)->GetOwner(), &copy);
    EXPECT_EQ(copy.Items(0)->Collection(), &copy);
    EXPECT_EQ(copy.Items(0)->GetDisplayName(), L"TNote");

    auto* moved = copy.Items(0);
    // Changing the collection moves the item itself without copying it: it leaves one list and
    // joins the end of the other, where index 2 follows the two items already there.
    moved->SetCollection(&source);
    EXPECT_EQ(copy.Count(), 1);
    EXPECT_EQ(source.Count(), 3);
    EXPECT_EQ(moved->Index(), 2);
}

TEST(Persistent, AssignErrorNamesBothClasses) {
    TPersistent plain;
    TStringList strings;
    EXPECT_EQ(MessageOf<EConvertError>([&] { plain.Assign(&strings); }),
              L"Cannot assign a TStringList to a TPersistent");
    // A null source is refused like an unsuitable one, and the message calls it "nil" in place of
    // a class name.
    EXPECT_EQ(MessageOf<EConvertError>([&] { strings.Assign(nullptr); }),
              L"Cannot assign a nil to a TStringList");
}

}  // namespace
