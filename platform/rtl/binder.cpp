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
    SetErrorMode(oldMode);
}

TRuntimeLibrary::~TRuntimeLibrary() {
    if (module_ != nullptr) FreeLibrary(module_);
}

FARPROC TRuntimeLibrary::Bind(const char* entry) const {
    FARPROC real = module_ != nullptr ? GetProcAddress(module_, entry) : nullptr;
    if (TBinderScript* script = TBinderScript::Current()) return script->Filter(name_, entry, real);
    return real;
}

TBinderScript::TBinderScript() : outer_(currentBinderScript) { currentBinderScript = this; }

TBinderScript::~TBinderScript() { currentBinderScript = outer_; }

TBinderScript* TBinderScript::Current() { return currentBinderScript; }

TBinderScript::Key TBinderScript::MakeKey(const std::wstring& library, const std::string& entry) {
    std::wstring lower;
    for (wchar_t ch : library) lower += static_cast<wchar_t>(std::towlower(ch));
    return {lower, entry};
}

void TBinderScript::MakeMissing(const std::wstring& library, const std::string& entry) {
    missing_.insert(MakeKey(library, entry));
}

void TBinderScript::Wrap(const std::wstring& library, const std::string& entry, FARPROC passThrough, FARPROC* real) {
    wraps_[MakeKey(library, entry)] = {passThrough, real};
}

FARPROC TBinderScript::Filter(const std::wstring& library, const char* entry, FARPROC real) const {
    const Key key = MakeKey(library, entry);
    if (missing_.count(key) != 0 || real == nullptr) return nullptr;
    auto wrap = wraps_.find(key);
    if (wrap == wraps_.end()) return real;
    *wrap->second.second = real;
    return wrap->second.first;
}
