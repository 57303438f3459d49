// Lists of texts: the abstract TStrings (lines with an object each,
// name=value lines, the text joined with CR LF, loading and saving) and the
// string list TStringList (sorted or not, duplicates, case, change events).
#pragma once

#include "platform/rtl/classes.h"

#include <string>
#include <vector>

class TStream;

// How SaveToStream writes text: UTF-16LE (the default, so that every
// character survives), UTF-8 or the ANSI code page; the first two start
// with a byte-order mark.
enum TTextEncoding { teUTF16LE, teUTF8, teAnsi };

inline constexpr const wchar_t* SDuplicateString = L"String list does not allow duplicates";
inline constexpr const wchar_t* SSortedListError = L"Operation not allowed on sorted list";

// Positions are 0-based; a position out of range raises EStringListError
// "List index out of bounds (%d)". Texts compare through CompareStrings
// (the locale's order without regard to case here).
class TStrings : public TPersistent {
    AE_CLASS(TStrings, TPersistent)
public:
    // Access
    int Count() const { return GetCount(); }
    std::wstring Strings(int index) const { return Get(index); }
    void SetStrings(int index, const std::wstring& value) { Put(index, value); }
    std::wstring operator[](int index) const { return Get(index); }
    TObject* Objects(int index) const { return GetObjectAt(index); }
    void SetObjects(int index, TObject* value) { PutObjectAt(index, value); }

    // Changes
    virtual int Add(const std::wstring& s);
    virtual int AddObject(const std::wstring& s, TObject* object);
    void Append(const std::wstring& s) { Add(s); }
    virtual void AddStrings(TStrings* strings);
    virtual void Insert(int index, const std::wstring& s) = 0;
    virtual void InsertObject(int index, const std::wstring& s, TObject* object);
    virtual void Delete(int index) = 0;
    virtual void Clear() = 0;
    virtual void Exchange(int index1, int index2);
    virtual void Move(int curIndex, int newIndex);
    // Copies the lines and objects of a TStrings source.
    void Assign(TPersistent* source) override;

    // Search
    virtual int IndexOf(const std::wstring& s) const;
    int IndexOfObject(TObject* object) const;
    bool Equals(TStrings* strings) const;

    // name=value lines (the separator is NameValueSeparator, "=" by default)
    wchar_t NameValueSeparator() const { return nameValueSeparator_; }
    void SetNameValueSeparator(wchar_t value) { nameValueSeparator_ = value; }
    // The text before the separator; empty for a line without one.
    std::wstring Names(int index) const;
    // The text after the separator; empty for a line without one.
    std::wstring ValueFromIndex(int index) const;
    void SetValueFromIndex(int index, const std::wstring& value);
    // Position of the first line whose name is name; -1 when none.
    int IndexOfName(const std::wstring& name) const;
    // The value of the first line named name; empty when none.
    std::wstring Values(const std::wstring& name) const;
    // Sets the value of the line named name (added at the end when there
    // is none); an empty value deletes the line.
    void SetValues(const std::wstring& name, const std::wstring& value);

    // Text: every line followed by CR LF. SetText takes CR LF, CR or LF as
    // line ends; a last line without one counts.
    std::wstring Text() const;
    virtual void SetText(const std::wstring& text);

    // Loading and saving: the text of the stream from its position to its
    // end. UTF-16LE and UTF-8 with a byte-order mark are recognised; other
    // text is UTF-8 when it is valid UTF-8, the ANSI code page otherwise.
    void LoadFromFile(const std::wstring& fileName);
    virtual void LoadFromStream(TStream* stream);
    void SaveToFile(const std::wstring& fileName, TTextEncoding encoding = teUTF16LE);
    virtual void SaveToStream(TStream* stream, TTextEncoding encoding = teUTF16LE);

    // Updates: change notifications wait until the outermost EndUpdate.
    void BeginUpdate();
    void EndUpdate();
    int UpdateCount() const { return updateCount_; }

    // Stored as the list property "Strings".
    void DefineProperties(TFiler& filer) override;

protected:
    virtual std::wstring Get(int index) const = 0;
    virtual int GetCount() const = 0;
    virtual TObject* GetObjectAt(int index) const;
    virtual void Put(int index, const std::wstring& s);
    virtual void PutObjectAt(int index, TObject* object);
    // Told when the outermost update begins (true) and ends (false).
    virtual void SetUpdateState(bool updating);
    // Negative, zero or positive as s1 sorts before, with or after s2.
    virtual int CompareStrings(const std::wstring& s1, const std::wstring& s2) const;
    [[noreturn]] static void Error(const wchar_t* message, int data);

private:
    int updateCount_ = 0;
    wchar_t nameValueSeparator_ = L'=';
};

enum TDuplicates { dupIgnore, dupAccept, dupError };

class TStringList;
using TStringListSortCompare = std::function<int(TStringList* list, int index1, int index2)>;

// Lines in memory. Sorted keeps them in CompareStrings order (Insert and
// assignments to a line are then refused); Duplicates says what Add does
// with a line already in a sorted list; CaseSensitive chooses the order
// (without regard to case by default). OnChanging and OnChange are told
// before and after each change, once per update bracket.
class TStringList : public TStrings {
    AE_CLASS(TStringList, TStrings)
public:
    TStringList() = default;

    int Add(const std::wstring& s) override;
    int AddObject(const std::wstring& s, TObject* object) override;
    void Insert(int index, const std::wstring& s) override;
    void InsertObject(int index, const std::wstring& s, TObject* object) override;
    void Delete(int index) override;
    void Clear() override;
    void Exchange(int index1, int index2) override;
    int IndexOf(const std::wstring& s) const override;
    // Binary search of a sorted list: true when s is there. index is its
    // position (the first of equal lines unless duplicates are accepted),
    // or where it would be inserted.
    virtual bool Find(const std::wstring& s, int& index) const;
    // Quick sort (not stable) by CompareStrings / by compare, when the list
    // is not flagged Sorted.
    virtual void Sort();
    virtual void CustomSort(const TStringListSortCompare& compare);

    bool Sorted() const { return sorted_; }
    void SetSorted(bool value);
    TDuplicates Duplicates() const { return duplicates_; }
    void SetDuplicates(TDuplicates value) { duplicates_ = value; }
    bool CaseSensitive() const { return caseSensitive_; }
    void SetCaseSensitive(bool value);

    TNotifyEvent OnChange;
    TNotifyEvent OnChanging;

protected:
    std::wstring Get(int index) const override;
    int GetCount() const override { return static_cast<int>(list_.size()); }
    TObject* GetObjectAt(int index) const override;
    void Put(int index, const std::wstring& s) override;
    void PutObjectAt(int index, TObject* object) override;
    void SetUpdateState(bool updating) override;
    int CompareStrings(const std::wstring& s1, const std::wstring& s2) const override;
    virtual void Changed();
    virtual void Changing();
    void InsertItem(int index, const std::wstring& s, TObject* object);

private:
    struct Item {
        std::wstring text;
        TObject* object;
    };
    void CheckIndex(int index) const;
    void QuickSort(int l, int r, const TStringListSortCompare& compare);

    std::vector<Item> list_;
    bool sorted_ = false;
    TDuplicates duplicates_ = dupIgnore;
    bool caseSensitive_ = false;
};
