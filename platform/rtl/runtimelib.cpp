/*
 * Loads optional system libraries and looks up their entry points by name, with a missing one
 * reading as nullptr. Live binding seams form a chain from g_bindingSeam through outer_, innermost
 * first, and the library's lookups ask that chain before the system. Answers from the system are
 * cached in the library object; answers from a seam are not, so they end with the seam.
 */
#include "platform/rtl/runtimelib.h"

namespace {

// The innermost live seam, or nullptr when there is none.
TRuntimeBindingSeam* g_bindingSeam = nullptr;

// The file name of a library named with or without its folder.
std::wstring LibraryFileName(const std::wstring& name) {
    const std::size_t slash = name.find_last_of(L"\\/");
    return slash == std::wstring::npos ? name : name.substr(slash + 1);
}

// Compares file names only, without regard to case, so "C:\Windows\System32\UxTheme.dll" matches
// "uxtheme.dll". The extension counts: "uxtheme" alone does not match.
bool SameLibrary(const std::wstring& a, const std::wstring& b) {
    const std::wstring x = LibraryFileName(a), y = LibraryFileName(b);
    return CompareStringOrdinal(x.c_str(), static_cast<int>(x.size()), y.c_str(), static_cast<int>(y.size()),
                                TRUE) == CSTR_EQUAL;
}

// The entry of a loaded module, as the system gives it.
void* SystemEntry(HMODULE module, const char* entryName) {
    if (!module) return nullptr;
    return reinterpret_cast<void*>(GetProcAddress(module, entryName));
}

}  // namespace

// ---------------------------------------------------------------------------
// TRuntimeLibrary
// ---------------------------------------------------------------------------

TRuntimeLibrary::TRuntimeLibrary(std::wstring name) : name_(std::move(name)) {
    // A missing library is an answer, not an error: no message box either.
    const UINT oldMode = SetErrorMode(SEM_FAILCRITICALERRORS | SEM_NOOPENFILEERRORBOX);
    module_ = LoadLibraryW(name_.c_str());
    // The error mode belongs to the whole process, so the old one is put back right after the
    // load.
    SetErrorMode(oldMode);
}

TRuntimeLibrary::~TRuntimeLibrary() {
    if (module_) FreeLibrary(module_);
}

bool TRuntimeLibrary::Loaded() const { return Module() != nullptr; }

HMODULE TRuntimeLibrary::Module() const {
    void* answer = nullptr;
    // A null entry name asks about the library as a whole; overrides of single entries do not
    // count here.
    if (g_bindingSeam && TRuntimeBindingSeam::Find(name_, nullptr, answer)) return nullptr;
    return module_;
}

void* TRuntimeLibrary::Entry(const char* entryName) const {
    if (!entryName) return nullptr;
    if (g_bindingSeam) {
        void* answer = nullptr;
        // The library as a whole is asked about first, through the whole chain, so a library made
        // missing in an outer scope also hides an entry wrapped in an inner one.
        if (TRuntimeBindingSeam::Find(name_, nullptr, answer)) return nullptr;
        if (TRuntimeBindingSeam::Find(name_, entryName, answer)) return answer;
    }
    const std::lock_guard<std::mutex> guard(lock_);
    auto it = entries_.find(entryName);
    // A failed lookup is kept as nullptr too, so an absent entry is not searched for again.
    if (it == entries_.end()) it = entries_.emplace(entryName, SystemEntry(module_, entryName)).first;
    return it->second;
}

// ---------------------------------------------------------------------------
// TRuntimeBindingSeam
// ---------------------------------------------------------------------------

TRuntimeBindingSeam::TRuntimeBindingSeam() : outer_(g_bindingSeam) { g_bindingSeam = this; }

// Seams must end in the reverse order of their making, or the chain would point to one that is
// gone.
TRuntimeBindingSeam::~TRuntimeBindingSeam() { g_bindingSeam = outer_; }

void TRuntimeBindingSeam::MakeMissing(const std::wstring& library, const std::string& entryName) {
    // An empty entry name in an override stands for the whole library, so such a call is passed on
    // explicitly.
    if (entryName.empty()) return MakeLibraryMissing(library);
    overrides_.push_back({library, entryName, nullptr});
}

void TRuntimeBindingSeam::MakeLibraryMissing(const std::wstring& library) {
    overrides_.push_back({library, std::string(), nullptr});
}

void* TRuntimeBindingSeam::Wrap(const std::wstring& library, const std::string& entryName, void* passThrough) {
    // The real entry is what the system gives, whatever an outer scope says.
    void* real = nullptr;
    if (HMODULE module = GetModuleHandleW(library.c_str())) {
        real = SystemEntry(module, entryName.c_str());
    } else if (HMODULE loaded = LoadLibraryW(library.c_str())) {
        // Kept loaded: the pass-through may call it until the program ends.
        real = SystemEntry(loaded, entryName.c_str());
    }
    // Recorded even when the system lacks the entry, so passThrough must be ready for a null real
    // entry.
    overrides_.push_back({library, entryName, passThrough});
    return real;
}

// True with a null result means "made missing"; false means that no scope has an override, and
// leaves result as it was.
bool TRuntimeBindingSeam::Find(const std::wstring& library, const char* entryName, void*& result) {
    for (const TRuntimeBindingSeam* seam = g_bindingSeam; seam; seam = seam->outer_) {
        // The latest override of a scope wins.
        for (auto it = seam->overrides_.rbegin(); it != seam->overrides_.rend(); ++it) {
            if (!SameLibrary(it->Library, library)) continue;
            // An override of the whole library does not match a named entry, which is why Entry
            // asks twice.
            if (entryName ? it->Entry == entryName : it->Entry.empty()) {
                result = it->Replacement;
                return true;
            }
        }
    }
    return false;
}
