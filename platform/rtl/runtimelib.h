// The run-time binder: optional system libraries loaded by name and their
// entry points bound by name, for features that a system may lack (visual
// styles, blend functions, layered windows, the help viewer). A library or
// entry point that is missing gives an empty entry and raises nothing, so
// the feature that needs it turns itself off.
//
// Every such binding of the program goes through TRuntimeLibrary. While a
// TRuntimeBindingSeam exists (tests only), it can make one entry, or a whole
// library, missing as a system without it would, or put a pass-through in
// place of a bound entry; the system's own entry stays the one that answers.
#pragma once

#include <windows.h>

#include <map>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

// One library, loaded when the object is made and freed with it. Ask Entry
// (or Bind) where the entry is called: the answer is looked up once and
// kept, and it follows the binding seam of a test.
class TRuntimeLibrary {
public:
    // name: the library's file name as LoadLibrary takes it ("uxtheme.dll").
    explicit TRuntimeLibrary(std::wstring name);
    ~TRuntimeLibrary();
    TRuntimeLibrary(const TRuntimeLibrary&) = delete;
    TRuntimeLibrary& operator=(const TRuntimeLibrary&) = delete;

    const std::wstring& Name() const { return name_; }
    // Whether the library is there (loaded, and not made missing by a seam).
    bool Loaded() const;
    // The module, or nullptr when the library is missing.
    HMODULE Module() const;
    // The entry point called entryName, or nullptr when the library or the
    // name is missing.
    void* Entry(const char* entryName) const;
    // Entry as the function type F.
    template <class F>
    F Bind(const char* entryName) const {
        return reinterpret_cast<F>(Entry(entryName));
    }

private:
    std::wstring name_;
    HMODULE module_ = nullptr;
    mutable std::mutex lock_;  // over entries_: any thread may ask
    mutable std::map<std::string, void*> entries_;
};

// While it exists, the bindings it names answer in place of the system's
// (tests only, made and ended on the thread the test runs on; scopes nest and the inner one is asked first). A library is
// named by its file name, with or without a folder, in any case.
class TRuntimeBindingSeam {
public:
    TRuntimeBindingSeam();
    ~TRuntimeBindingSeam();
    TRuntimeBindingSeam(const TRuntimeBindingSeam&) = delete;
    TRuntimeBindingSeam& operator=(const TRuntimeBindingSeam&) = delete;

    // The entry reads empty, as if library lacked it.
    void MakeMissing(const std::wstring& library, const std::string& entryName);
    // The whole library reads as not installed: every entry empty.
    void MakeLibraryMissing(const std::wstring& library);
    // The entry reads as passThrough, a function of the entry's own type
    // that records what it needs and calls the real entry. Returns the real
    // entry (nullptr when the system lacks it), for the pass-through to call.
    void* Wrap(const std::wstring& library, const std::string& entryName, void* passThrough);

private:
    friend class TRuntimeLibrary;
    struct TOverride {
        std::wstring Library;
        std::string Entry;  // empty: the whole library
        void* Replacement = nullptr;
    };
    // Whether this scope or an outer one has something to say about the
    // entry (entryName nullptr: the library itself); result its answer.
    static bool Find(const std::wstring& library, const char* entryName, void*& result);
    std::vector<TOverride> overrides_;
    TRuntimeBindingSeam* outer_;
};
