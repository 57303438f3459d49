// The run-time binder: optional system libraries loaded by name and their
// entry points bound by name. An entry is empty (nullptr) when the library
// or the name is missing; the library is freed with its binding.
//
// Ask Bind where the entry is called (it is cheap), so that the seam below
// is followed.
//
// Test seam: while a TBinderScript exists, names it made missing read empty
// as a library without them would leave them (a library made missing reads
// as not installed), and entries it wraps are
// handed out as the test's pass-through, which calls the real entry. The
// program never makes one.
#pragma once

#include <windows.h>

#include <map>
#include <set>
#include <string>
#include <utility>

class TRuntimeLibrary {
public:
    explicit TRuntimeLibrary(const std::wstring& name);
    ~TRuntimeLibrary();
    TRuntimeLibrary(const TRuntimeLibrary&) = delete;
    TRuntimeLibrary& operator=(const TRuntimeLibrary&) = delete;

    // Whether the library is there (and not made missing by the seam).
    bool Loaded() const { return Module() != nullptr; }
    // The library's module, or nullptr when it is missing.
    HMODULE Module() const;
    const std::wstring& Name() const { return name_; }
    // The entry of that name, or nullptr.
    FARPROC Bind(const char* entry) const;
    template <class F>
    F Bind(const char* entry) const {
        return reinterpret_cast<F>(reinterpret_cast<void*>(Bind(entry)));
    }

private:
    std::wstring name_;
    HMODULE module_ = nullptr;
};

class TBinderScript {
public:
    TBinderScript();
    ~TBinderScript();
    TBinderScript(const TBinderScript&) = delete;
    TBinderScript& operator=(const TBinderScript&) = delete;

    // Entry of library (named by its file name, with or without a folder,
    // case-insensitive) reads empty when bound while this script exists.
    void MakeMissing(const std::wstring& library, const std::string& entry);
    // The whole library reads as not installed: not Loaded, every entry empty.
    void MakeLibraryMissing(const std::wstring& library);
    // Whether this script or an outer one made the library missing.
    bool LibraryMissing(const std::wstring& library) const;
    // The entry is bound as passThrough; the real entry is stored in *real
    // first, for passThrough to call.
    void Wrap(const std::wstring& library, const std::string& entry, FARPROC passThrough, FARPROC* real);

    static TBinderScript* Current();
    // Used by the binder: the entry to hand out for the real one.
    FARPROC Filter(const std::wstring& library, const char* entry, FARPROC real) const;

private:
    using Key = std::pair<std::wstring, std::string>;
    static Key MakeKey(const std::wstring& library, const std::string& entry);
    std::set<Key> missing_;
    std::set<std::wstring> missingLibraries_;
    std::map<Key, std::pair<FARPROC, FARPROC*>> wraps_;
    TBinderScript* outer_;
};
