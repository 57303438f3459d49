/*
 * Loads optional system libraries by name and hands out their entry points, with a script able to
 * change what callers see. Bind takes the entry from the loaded module and passes it through the
 * innermost live TBinderScript, which may blank it or put another function in its place. Scripts
 * form a stack linked by outer_, whose head is one plain pointer shared by all threads, so they
 * must be destroyed in reverse order of creation.
 */
#include "platform/rtl/binder.h"

#include <cwctype>

namespace {
TBinderScript* currentBinderScript = nullptr;
}  // namespace

TRuntimeLibrary::TRuntimeLibrary(const std::wstring& name) : name_(name) {
    // A missing library is no error: its entries stay empty. The system's
    // own error box for a missing file stays off.
    const UINT oldMode = SetErrorMode(SEM_FAILCRITICALERRORS | SEM_NOOPENFILEERRORBOX);
    module_ = LoadLibraryW(name.c_str());
    // The error mode belongs to the whole process, so the old one is put back as soon as the load
    // is done.
    SetErrorMode(oldMode);
}

TRuntimeLibrary::~TRuntimeLibrary() {
    if (module_ != nullptr) FreeLibrary(module_);
}

HMODULE TRuntimeLibrary::Module() const {
    if (TBinderScript* script = TBinderScript::Current(); script && script->LibraryMissing(name_)) return nullptr;
    return module_;
}

FARPROC TRuntimeLibrary::Bind(const char* entry) const {
    const HMODULE module = Module();
    FARPROC real = module != nullptr && entry != nullptr ? GetProcAddress(module, entry) : nullptr;
    if (TBinderScript* script = TBinderScript::Current()) return script->Filter(name_, entry, real);
    return real;
}

TBinderScript::TBinderScript() : outer_(currentBinderScript) { currentBinderScript = this; }

TBinderScript::~TBinderScript() { currentBinderScript = outer_; }

TBinderScript* TBinderScript::Current() { return currentBinderScript; }

TBinderScript::Key TBinderScript::MakeKey(const std::wstring& library, const std::string& entry) {
    // The file name alone: a library loaded by its full path is the same
    // library to a test that names it.
    const std::size_t slash = library.find_last_of(L"\\/");
    std::wstring lower;
    for (wchar_t ch : library.substr(slash == std::wstring::npos ? 0 : slash + 1))
        lower += static_cast<wchar_t>(std::towlower(ch));
    // C:\Dir\Foo.DLL gives foo.dll; the entry keeps its case, as GetProcAddress tells cases apart.
    return {lower, entry};
}

void TBinderScript::MakeLibraryMissing(const std::wstring& library) {
    missingLibraries_.insert(MakeKey(library, std::string()).first);
}

bool TBinderScript::LibraryMissing(const std::wstring& library) const {
    const std::wstring key = MakeKey(library, std::string()).first;
    for (const TBinderScript* script = this; script; script = script->outer_)
        if (script->missingLibraries_.count(key) != 0) return true;
    return false;
}

void TBinderScript::MakeMissing(const std::wstring& library, const std::string& entry) {
    missing_.insert(MakeKey(library, entry));
}

void TBinderScript::Wrap(const std::wstring& library, const std::string& entry, FARPROC passThrough, FARPROC* real) {
    wraps_[MakeKey(library, entry)] = {passThrough, real};
}

// Being missing wins over a wrap, and an entry the system lacks stays empty even when wrapped, so
// a pass-through is not handed out without a real entry to call.
FARPROC TBinderScript::Filter(const std::wstring& library, const char* entry, FARPROC real) const {
    const Key key = MakeKey(library, entry);
    if (missing_.count(key) != 0 || real == nullptr) return nullptr;
    auto wrap = wraps_.find(key);
    if (wrap == wraps_.end()) return real;
    *wrap->second.second = real;
    return wrap->second.first;
}
