/*
 * Keeps lists of strings with an object beside each, and converts them to and from text, files and
 * stored properties. TStrings builds its operations on a few virtual ones, such as Get, Insert and
 * Delete, and TStringList supplies these over a vector, with optional sorting. Loading goes from
 * bytes through DecodeText to SetText, and saving from Text through EncodeText to the stream.
 * Changes in TStringList are bracketed by Changing and Changed, which stay silent while the update
 * count is above 0, so BeginUpdate and EndUpdate make one pair of events out of many changes.
 */
#include "platform/rtl/stringlist.h"

#include "platform/rtl/filer.h"
#include "platform/rtl/streams.h"
#include "platform/rtl/scopeguard.h"

#include <algorithm>

namespace {

// Checks the shape of the sequences: a lead byte gives the number of bytes to follow, and each of
// those must have the form 10xxxxxx. Plain ASCII passes, and so does an empty string. The ANSI
// bytes E9 20 fail, since E9 asks for two followers and 20 is none.
bool IsValidUTF8(const std::string& bytes) {
    std::size_t i = 0, n = bytes.size();
    while (i < n) {
        auto c = static_cast<unsigned char>(bytes[i]);
        std::size_t follow;
        if (c < 0x80)
            follow = 0;
        else if (c >= 0xC2 && c <= 0xDF)
            follow = 1;
        else if ((c & 0xF0) == 0xE0)
            follow = 2;
        else if (c >= 0xF0 && c <= 0xF4)
            follow = 3;
        else
            return false;
        // i is below n here, so the subtraction cannot wrap; a sequence cut off by the end is
        // refused before its bytes are read.
        if (n - i - 1 < follow) return false;
        for (std::size_t k = 1; k <= follow; ++k)
            if ((static_cast<unsigned char>(bytes[i + k]) & 0xC0) != 0x80) return false;
        i += follow + 1;
    }
    return true;
}

// A byte order mark decides first. Without one, bytes that pass as UTF-8 are taken as such and the
// rest as ANSI. The order matters, because nearly any bytes can be read as ANSI, so that test has
// to come last.
std::wstring DecodeText(const std::string& bytes) {
    if (bytes.size() >= 2 && static_cast<unsigned char>(bytes[0]) == 0xFF &&
        static_cast<unsigned char>(bytes[1]) == 0xFE) {
        // The mark takes 2 bytes, and an odd byte at the end is dropped: 7 bytes give 2
        // characters.
        std::wstring text((bytes.size() - 2) / 2, L'\0');
        for (std::size_t i = 0; i < text.size(); ++i)
            text[i] = static_cast<wchar_t>(static_cast<unsigned char>(bytes[2 + 2 * i]) |
                                           (static_cast<unsigned char>(bytes[3 + 2 * i]) << 8));
        return text;
    }
    if (bytes.size() >= 3 && static_cast<unsigned char>(bytes[0]) == 0xEF &&
        static_cast<unsigned char>(bytes[1]) == 0xBB && static_cast<unsigned char>(bytes[2]) == 0xBF)
        return UTF8Decode(std::string_view(bytes).substr(3));
    if (IsValidUTF8(bytes)) return UTF8Decode(bytes);
    return AnsiDecode(bytes);
}

// The UTF-8 and UTF-16 forms start with the mark that DecodeText looks for. ANSI text has none, so
// on loading it is recognised by its content.
std::string EncodeText(const std::wstring& text, TTextEncoding encoding) {
    switch (encoding) {
    case teUTF8: return "\xEF\xBB\xBF" + UTF8Encode(text);
    case teAnsi: return AnsiEncode(text);
    case teUTF16LE:
    default: {
        std::string bytes(2 + 2 * text.size(), '\0');
        bytes[0] = '\xFF';
        bytes[1] = '\xFE';
        // The low byte goes first: L'A', 0x0041, is stored as 41 00.
        for (std::size_t i = 0; i < text.size(); ++i) {
            bytes[2 + 2 * i] = static_cast<char>(text[i] & 0xFF);
            bytes[3 + 2 * i] = static_cast<char>(text[i] >> 8);
        }
        return bytes;
    }
    }
}

}  // namespace

// ---------------------------------------------------------------------------
// TStrings
// ---------------------------------------------------------------------------

void TStrings::Error(const wchar_t* message, int data) { throw EStringListError(message, {data}); }

TObject* TStrings::GetObjectAt(int) const { return nullptr; }

void TStrings::Put(int index, const std::wstring& s) {
    // Fetched before Delete, which removes the object together with its string.
    TObject* object = GetObjectAt(index);
    Delete(index);
    InsertObject(index, s, object);
}

void TStrings::PutObjectAt(int, TObject*) {}

void TStrings::SetUpdateState(bool) {}

int TStrings::CompareStrings(const std::wstring& s1, const std::wstring& s2) const {
    return AnsiCompareText(s1, s2);
}

// Appends through Insert. TStringList overrides this, since in a sorted list the string finds its
// own place.
int TStrings::Add(const std::wstring& s) {
    int index = GetCount();
    Insert(index, s);
    return index;
}

int TStrings::AddObject(const std::wstring& s, TObject* object) {
    int index = Add(s);
    PutObjectAt(index, object);
    return index;
}

void TStrings::AddStrings(TStrings* strings) {
    BeginUpdate();
    // Ends the update on every way out, also by an exception, so the update count stays balanced.
    const TScopeGuard endUpdate([&] { EndUpdate(); });
    for (int i = 0; i < strings->Count(); ++i)
        AddObject(strings->Get(i), strings->GetObjectAt(i));
}

void TStrings::InsertObject(int index, const std::wstring& s, TObject* object) {
    Insert(index, s);
    PutObjectAt(index, object);
}

void TStrings::Exchange(int index1, int index2) {
    BeginUpdate();
    const TScopeGuard endUpdate([&] { EndUpdate(); });
    // The first item is saved because it is overwritten before the second one takes its content.
    std::wstring s = Get(index1);
    TObject* object = GetObjectAt(index1);
    Put(index1, Get(index2));
    PutObjectAt(index1, GetObjectAt(index2));
    Put(index2, s);
    PutObjectAt(index2, object);
}

void TStrings::Move(int curIndex, int newIndex) {
    if (curIndex == newIndex) return;
    BeginUpdate();
    const TScopeGuard endUpdate([&] { EndUpdate(); });
    std::wstring s = Get(curIndex);
    TObject* object = GetObjectAt(curIndex);
    Delete(curIndex);
    // newIndex counts in the list without the item, so it is the place where the item ends up:
    // Move(0, 2) turns a, b, c, d into b, c, a, d.
    InsertObject(newIndex, s, object);
}

void TStrings::Assign(TPersistent* source) {
    auto* strings = dynamic_cast<TStrings*>(source);
    if (!strings) {
        TPersistent::Assign(source);
        return;
    }
    // Without this test, Clear would empty the source as well.
    if (strings == this) return;
    BeginUpdate();
    const TScopeGuard endUpdate([&] { EndUpdate(); });
    Clear();
    nameValueSeparator_ = strings->nameValueSeparator_;
    AddStrings(strings);
}

int TStrings::IndexOf(const std::wstring& s) const {
    for (int i = 0; i < GetCount(); ++i)
        if (CompareStrings(Get(i), s) == 0) return i;
    return -1;
}

int TStrings::IndexOfObject(TObject* object) const {
    for (int i = 0; i < GetCount(); ++i)
        if (GetObjectAt(i) == object) return i;
    return -1;
}

// Compares the exact characters in order, without CompareStrings, so case counts here even where
// IndexOf ignores it. The objects are not compared.
bool TStrings::Equals(TStrings* strings) const {
    if (GetCount() != strings->GetCount()) return false;
    for (int i = 0; i < GetCount(); ++i)
        if (Get(i) != strings->Get(i)) return false;
    return true;
}

std::wstring TStrings::Names(int index) const {
    std::wstring s = Get(index);
    // The first separator divides the line: with '=' as separator, "a=b=c" has the name "a" and
    // the value "b=c". A line without one gives an empty name and an empty value.
    std::size_t p = s.find(nameValueSeparator_);
    return p == std::wstring::npos ? std::wstring() : s.substr(0, p);
}

std::wstring TStrings::ValueFromIndex(int index) const {
    std::wstring s = Get(index);
    std::size_t p = s.find(nameValueSeparator_);
    return p == std::wstring::npos ? std::wstring() : s.substr(p + 1);
}

void TStrings::SetValueFromIndex(int index, const std::wstring& value) {
    if (value.empty()) {
        if (index >= 0) Delete(index);
        return;
    }
    if (index < 0) index = Add(L"");
    Put(index, Names(index) + nameValueSeparator_ + value);
}

int TStrings::IndexOfName(const std::wstring& name) const {
    for (int i = 0; i < GetCount(); ++i) {
        std::wstring s = Get(i);
        std::size_t p = s.find(nameValueSeparator_);
        // The name is matched by CompareStrings, so it follows the case rule of the list; lines
        // without a separator are passed over.
        if (p != std::wstring::npos && CompareStrings(s.substr(0, p), name) == 0) return i;
    }
    return -1;
}

// An empty result can mean an absent name or an empty value; IndexOfName tells them apart.
std::wstring TStrings::Values(const std::wstring& name) const {
    int index = IndexOfName(name);
    return index >= 0 ? ValueFromIndex(index) : std::wstring();
}

// An empty value removes the line, and an unknown name gets a new one. With '=' as separator,
// setting "a" to "2" turns "a=1" into "a=2".
void TStrings::SetValues(const std::wstring& name, const std::wstring& value) {
    int index = IndexOfName(name);
    if (value.empty()) {
        if (index >= 0) Delete(index);
        return;
    }
    if (index < 0) index = Add(L"");
    Put(index, name + nameValueSeparator_ + value);
}

// The last line gets a line break too. SetText takes a break as the end of a line, not as the
// start of another, so the text reads back without an extra empty string.
std::wstring TStrings::Text() const {
    std::wstring text;
    for (int i = 0; i < GetCount(); ++i) {
        text += Get(i);
        text += L"\r\n";
    }
    return text;
}

void TStrings::SetText(const std::wstring& text) {
    BeginUpdate();
    const TScopeGuard endUpdate([&] { EndUpdate(); });
    Clear();
    std::size_t p = 0, n = text.size();
    while (p < n) {
        std::size_t start = p;
        while (p < n && text[p] != L'\r' && text[p] != L'\n') ++p;
        Add(text.substr(start, p - start));
        // CR, LF and CR LF each end one line, so the two tests must stay in this order.
        // "a\r\n\r\nb" gives "a", "" and "b".
        if (p < n && text[p] == L'\r') ++p;
        if (p < n && text[p] == L'\n') ++p;
    }
}

void TStrings::LoadFromFile(const std::wstring& fileName) {
    TFileStream stream(fileName, fmOpenRead | fmShareDenyWrite);
    LoadFromStream(&stream);
}

void TStrings::LoadFromStream(TStream* stream) {
    // Loads from the current position to the end, so text can follow other data in a stream. A
    // position beyond the end counts as no text.
    std::int64_t size = stream->Size() - stream->Position();
    if (size < 0) size = 0;
    // ReadBuffer takes its count as int, which sets the limit.
    if (static_cast<std::uint64_t>(size) > 0x7FFFFFFF) throw EReadError(SReadError);
    std::string bytes(static_cast<std::size_t>(size), '\0');
    stream->ReadBuffer(bytes.data(), static_cast<int>(size));
    // The bytes are read and decoded before SetText clears the list, so a failed read leaves the
    // old strings in place.
    SetText(DecodeText(bytes));
}

void TStrings::SaveToFile(const std::wstring& fileName, TTextEncoding encoding) {
    TFileStream stream(fileName, fmCreate);
    SaveToStream(&stream, encoding);
}

void TStrings::SaveToStream(TStream* stream, TTextEncoding encoding) {
    std::string bytes = EncodeText(Text(), encoding);
    if (bytes.size() > 0x7FFFFFFF) throw EWriteError(SWriteError);
    stream->WriteBuffer(bytes.data(), static_cast<int>(bytes.size()));
}

void TStrings::BeginUpdate() {
    // Called while the count is still 0, since Changing fires OnChanging only then. Nested calls
    // just raise the count.
    if (updateCount_ == 0) SetUpdateState(true);
    ++updateCount_;
}

void TStrings::EndUpdate() {
    if (updateCount_ == 0) return;
    // Lowered first, so that Changed finds the count at 0 and fires OnChange. Two nested updates
    // thus give one OnChange, at the outer end. A surplus call is ignored above.
    if (--updateCount_ == 0) SetUpdateState(false);
}

void TStrings::DefineProperties(TFiler& filer) {
    bool hasData = Count() > 0;
    // With an ancestor, the strings are stored only where they differ from it. That includes an
    // empty list over a filled ancestor, which has to be written so that reading clears the
    // inherited strings.
    if (auto* ancestor = dynamic_cast<TStrings*>(filer.Ancestor())) hasData = !Equals(ancestor);
    filer.DefineProperty(
        L"Strings",
        [this](TReader& reader) {
            reader.ReadListBegin();
            BeginUpdate();
            {
                // The inner block ends the update before ReadListEnd, and also when reading a
                // string raises.
                const TScopeGuard endUpdate([&] { EndUpdate(); });
                Clear();
                while (!reader.EndOfList()) Add(reader.ReadString());
            }
            reader.ReadListEnd();
        },
        [this](TWriter& writer) {
            writer.WriteListBegin();
            // Only the strings are stored, not their objects.
            for (int i = 0; i < Count(); ++i) writer.WriteString(Get(i));
            writer.WriteListEnd();
        },
        hasData);
}

// ---------------------------------------------------------------------------
// TStringList
// ---------------------------------------------------------------------------

void TStringList::CheckIndex(int index) const {
    // Error raises, so code after this check can rely on a valid index.
    if (index < 0 || index >= GetCount()) Error(SListIndexError, index);
}

std::wstring TStringList::Get(int index) const {
    CheckIndex(index);
    return list_[index].text;
}

TObject* TStringList::GetObjectAt(int index) const {
    CheckIndex(index);
    return list_[index].object;
}

int TStringList::Add(const std::wstring& s) { return AddObject(s, nullptr); }

int TStringList::AddObject(const std::wstring& s, TObject* object) {
    int index = GetCount();
    // Find sets index even when it returns false, to the place that keeps the order. In an
    // unsorted list index stays at the count, so the item is appended.
    if (sorted_ && Find(s, index)) {
        switch (duplicates_) {
        // The caller gets the index of the string already there, and the new object is not stored.
        case dupIgnore: return index;
        case dupError: throw EStringListError(SDuplicateString);
        case dupAccept: break;
        }
    }
    InsertItem(index, s, object);
    return index;
}

void TStringList::Insert(int index, const std::wstring& s) { InsertObject(index, s, nullptr); }

void TStringList::InsertObject(int index, const std::wstring& s, TObject* object) {
    // A place chosen by the caller could break the order that Find depends on.
    if (sorted_) throw EStringListError(SSortedListError);
    // An index equal to the count is allowed and appends.
    if (index < 0 || index > GetCount()) Error(SListIndexError, index);
    InsertItem(index, s, object);
}

// Does not check the index or the sorting; its callers have done so. Changing comes before the
// edit, so its handler still sees the old list.
void TStringList::InsertItem(int index, const std::wstring& s, TObject* object) {
    Changing();
    list_.insert(list_.begin() + index, Item{s, object});
    Changed();
}

void TStringList::Delete(int index) {
    CheckIndex(index);
    Changing();
    list_.erase(list_.begin() + index);
    Changed();
}

void TStringList::Clear() {
    // An empty list is left alone, so no events are fired for it.
    if (list_.empty()) return;
    Changing();
    list_.clear();
    Changed();
}

void TStringList::Exchange(int index1, int index2) {
    // Both indexes are checked before Changing, so a bad one raises without an event or a change.
    CheckIndex(index1);
    CheckIndex(index2);
    Changing();
    std::swap(list_[index1], list_[index2]);
    Changed();
}

// Replaces the text in place and keeps the object, where the version in TStrings deletes and
// inserts.
void TStringList::Put(int index, const std::wstring& s) {
    if (sorted_) throw EStringListError(SSortedListError);
    CheckIndex(index);
    Changing();
    list_[index].text = s;
    Changed();
}

// Allowed in a sorted list too, since the order depends on the texts alone.
void TStringList::PutObjectAt(int index, TObject* object) {
    CheckIndex(index);
    Changing();
    list_[index].object = object;
    Changed();
}

int TStringList::IndexOf(const std::wstring& s) const {
    // The binary search is valid only while the list is in the order of CompareStrings, which
    // sorted_ vouches for.
    if (!sorted_) return TStrings::IndexOf(s);
    int index;
    return Find(s, index) ? index : -1;
}

// Binary search that also yields the insertion place. Looking for "d" in a, c, e: "c" is smaller,
// so l becomes 2; "e" is greater, so h becomes 1; index is 2 and the result false.
bool TStringList::Find(const std::wstring& s, int& index) const {
    bool found = false;
    int l = 0, h = GetCount() - 1;
    while (l <= h) {
        int i = (l + h) >> 1;
        int c = CompareStrings(list_[i].text, s);
        if (c < 0) {
            l = i + 1;
        } else {
            h = i - 1;
            if (c == 0) {
                found = true;
                // Without duplicates the match is unique, and l = i ends the loop since h is i -
                // 1. With dupAccept the search goes on to the left and ends at the first of the
                // equal strings.
                if (duplicates_ != dupAccept) l = i;
            }
        }
    }
    index = l;
    return found;
}

// Sorts l to r in place. compare gets positions, not strings, so the pivot is known by its index p
// and has to be tracked through swaps. Equal items may change their order. compare must be
// consistent, since it is a result of 0 or beyond that stops the two scans inside the range.
void TStringList::QuickSort(int l, int r, const TStringListSortCompare& compare) {
    int i;
    do {
        i = l;
        int j = r;
        int p = (l + r) >> 1;
        do {
            while (compare(this, i, p) < 0) ++i;
            while (compare(this, j, p) > 0) --j;
            // For c, a, b the pivot is "a" at 1, and j stops there: the swap gives a, c, b and p
            // becomes 0. Then i is 1 and j is 0, which ends the pass.
            if (i <= j) {
                if (i != j) std::swap(list_[i], list_[j]);
                // The pivot is followed by its position.
                if (p == i)
                    p = j;
                else if (p == j)
                    p = i;
                ++i;
                --j;
            }
        } while (i <= j);
        // Only the left part is sorted by recursion; the outer loop goes on with the right part,
        // starting at i.
        if (l < j) QuickSort(l, j, compare);
        l = i;
    } while (i < r);
}

void TStringList::Sort() {
    CustomSort([](TStringList* list, int i1, int i2) {
        return list->CompareStrings(list->list_[i1].text, list->list_[i2].text);
    });
}

void TStringList::CustomSort(const TStringListSortCompare& compare) {
    // A sorted list is left as it is, because another comparison could break the order Find needs.
    if (sorted_ || GetCount() < 2) return;
    Changing();
    QuickSort(0, GetCount() - 1, compare);
    Changed();
}

void TStringList::SetSorted(bool value) {
    if (value == sorted_) return;
    // Must come before sorted_ is set, since CustomSort does nothing in a sorted list. Turning
    // sorting off keeps the present order.
    if (value) Sort();
    sorted_ = value;
}

void TStringList::SetCaseSensitive(bool value) {
    if (value == caseSensitive_) return;
    caseSensitive_ = value;
    if (sorted_) {
        // The new case rule can change the order, so the list is sorted again; sorted_ is off
        // meanwhile because Sort would otherwise return at once.
        sorted_ = false;
        Sort();
        sorted_ = true;
    }
}

// Holds the case rule for searching, names and sorting alike, so these agree on which strings are
// equal.
int TStringList::CompareStrings(const std::wstring& s1, const std::wstring& s2) const {
    return caseSensitive_ ? AnsiCompareStr(s1, s2) : AnsiCompareText(s1, s2);
}

// BeginUpdate and EndUpdate call this with the count at 0, so the events do go out.
void TStringList::SetUpdateState(bool updating) {
    if (updating)
        Changing();
    else
        Changed();
}

void TStringList::Changed() {
    // During an update nothing is sent; the outermost EndUpdate makes up for it with one call.
    if (UpdateCount() == 0 && OnChange) OnChange(this);
}

void TStringList::Changing() {
    if (UpdateCount() == 0 && OnChanging) OnChanging(this);
}
