// The lowest layer of the control library: the process-wide Windows-version
// flags, the library's exception, the repository of localizable strings, the
// units loader and small helpers that every other unit of the library uses.
//
// This header and dxCore.cpp need no window or Win32 call; what does
// (computing the flags, bitmap pixels, code pages, locale texts, colours) is
// in dxCore_os.h. Window thread only: nothing here is locked.
#pragma once

#include "platform/rtl/classes.h"
#include "platform/rtl/streams.h"
#include "platform/rtl/sysutils.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

// ---------------------------------------------------------------------------
// Windows-version flags
// ---------------------------------------------------------------------------

// Computed once when the core unit starts (StartCoreUnit) from the system's
// platform id and version, as the system-facts seam reports them; false
// before. Read-only for everyone else.
extern bool IsWin9x;           // the Windows 95/98/Me platform
extern bool IsWin95;           // 9x, minor version 0
extern bool IsWin98;           // 9x, minor version 10
extern bool IsWinMe;           // 9x, minor version 90
extern bool IsWinNT;           // the NT platform
extern bool IsWin2000;         // NT 5.0
extern bool IsWin2000OrLater;  // NT 5.0 or later
extern bool IsWinXP;           // NT 5.1 and 5.2
extern bool IsWinXPOrLater;    // NT 5.1 or later
extern bool IsWin2000OrXP;     // NT 5.0 to 5.2
extern bool IsWinVista;        // NT 6.0
extern bool IsWinVistaOrLater; // NT 6.0 or later
extern bool IsWin7;            // NT 6.1
extern bool IsWin7OrLater;     // NT 6.1 or later
extern bool IsWin8;            // NT 6.2
extern bool IsWin8OrLater;     // NT 6.2 or later
extern bool IsWow64;           // a 32-bit program on 64-bit Windows (IsWow64Process)

// ---------------------------------------------------------------------------
// The library's exception
// ---------------------------------------------------------------------------

// Base of the library's own errors: a message and nothing else.
class EdxException : public Exception {
public:
    using Exception::Exception;
};

// ---------------------------------------------------------------------------
// Localizable strings
// ---------------------------------------------------------------------------

// One localizable text of the library, declared where it is used. Its text is
// the default; a translation would replace it in place, which is why products
// register the record's address and not the text.
struct TResStringRec {
    const wchar_t* Text;
};

// Told when the registered strings change. Nothing in this program changes
// them; the list of listeners is kept for that purpose.
class IdxResourceStringsListener : public IInterface {
public:
    static constexpr TGUID IID{"{2E881B9F-1A56-4599-DEE4-A13C3E6B5001}"};
    virtual void TranslationChanged() = 0;

protected:
    ~IdxResourceStringsListener() = default;
};

class TdxProductResourceStrings;
// A product's registration callback: adds each of its strings to product.
using TdxAddResourceStringsProcedure = void (*)(TdxProductResourceStrings* product);

// The strings of one product: names kept sorted without regard to case, each
// with its record. A name already there is ignored.
class TdxProductResourceStrings : public TObject {
    AE_CLASS(TdxProductResourceStrings, TObject)
public:
    // Stores the key and runs registrationProc once with this product (a
    // null procedure is skipped).
    TdxProductResourceStrings(const std::wstring& productKey, TdxAddResourceStringsProcedure registrationProc);
    ~TdxProductResourceStrings() override;

    const std::wstring& ProductKey() const { return productKey_; }
    void Add(const std::wstring& stringName, TResStringRec* stringRecord);

    int Count() const { return static_cast<int>(stringEntries_.size()); }
    // The entry at index, in name order. Raises EListError outside 0..Count-1.
    const std::wstring& Names(int index) const;
    TResStringRec* Records(int index) const;
    // The position of name (without regard to case), or -1.
    int IndexOf(const std::wstring& name) const;

private:
    std::wstring productKey_;
    std::vector<std::pair<std::wstring, TResStringRec*>> stringEntries_;
    TdxAddResourceStringsProcedure registrationProc_;
};

// The process's one repository of localizable strings, by product.
class TdxResourceStringsRepository : public TObject {
    AE_CLASS(TdxResourceStringsRepository, TObject)
public:
    TdxResourceStringsRepository() = default;
    ~TdxResourceStringsRepository() override;

    // Appends a product; its callback adds its strings at once.
    void RegisterProduct(const std::wstring& productKey, TdxAddResourceStringsProcedure registrationProc);
    // Frees the first product whose key equals productKey exactly (letter
    // case counts); an unknown key does nothing.
    void UnregisterProduct(const std::wstring& productKey);
    int IndexOfProduct(const std::wstring& productKey) const;
    int GetProductCount() const { return static_cast<int>(productList_.size()); }
    // Raises EListError "List index out of bounds (%d)" outside 0..count-1.
    TdxProductResourceStrings* GetProduct(int index) const;

    // Listeners are held without a reference; one entry per listener.
    void AddListener(IdxResourceStringsListener* listener);
    void RemoveListener(IdxResourceStringsListener* listener);
    int ListenerCount() const { return static_cast<int>(listenerList_.size()); }

private:
    std::vector<TObjectPtr<TdxProductResourceStrings>> productList_;
    std::vector<IdxResourceStringsListener*> listenerList_;
};

// The repository, made on the first call; freed when the core unit finishes.
TdxResourceStringsRepository* ResourceStringsRepositoryInstance();

// ---------------------------------------------------------------------------
// Units loader
// ---------------------------------------------------------------------------

using TdxUnitProcedure = void (*)();

// Runs the start and end work of the units that go through it. In a program
// (not a library) a unit's start runs at once when it registers; its end runs
// when it removes itself, or from Finalize, newest first.
class TdxUnitsLoader : public TObject {
    AE_CLASS(TdxUnitsLoader, TObject)
public:
    TdxUnitsLoader() = default;
    // Runs Finalize.
    ~TdxUnitsLoader() override;

    // Either procedure may be null.
    void RegisterUnit(TdxUnitProcedure initProc, TdxUnitProcedure finalProc);
    // Takes finalProc out of the list and, when it was there and the units
    // are initialized, runs it.
    void RemoveUnit(TdxUnitProcedure finalProc);
    // Runs every end still listed, last to first, when the units are
    // initialized; then forgets them.
    void Finalize();

    bool UnitsInitialized() const { return unitsInitialized_; }
    int FinalizeCount() const { return static_cast<int>(finalizeProcs_.size()); }

private:
    std::vector<TdxUnitProcedure> initializeProcs_;  // used only in a library
    std::vector<TdxUnitProcedure> finalizeProcs_;
    bool unitsInitialized_ = false;
};

// The loader, made on the first call; freed when the core unit finishes.
TdxUnitsLoader* UnitsLoaderInstance();

// ---------------------------------------------------------------------------
// The core unit's start and end
// ---------------------------------------------------------------------------

// Start: computes the version flags. End: frees the repository (and every
// product still in it), then the units loader (running what it still holds).
void StartCoreUnit();
void FinishCoreUnit();

// ---------------------------------------------------------------------------
// Helpers
// ---------------------------------------------------------------------------

// Whether this module is a dynamic library (not a package): never, here.
constexpr bool IsLibraryModule() { return false; }

// -1, 0 or 1 as a is below, equal to or above b.
constexpr int CompareIntegers(int a, int b) { return a < b ? -1 : a > b ? 1 : 0; }

// Frees obj and sets the variable to nullptr.
template <class T>
void FreeAndNilRef(T*& obj) {
    FreeAndNil(obj);
}

// Writes value as 4 bytes, little-endian.
void WriteIntegerToStream(TStream& stream, std::int32_t value);
// Writes count values, each as 4 bytes little-endian, in one write.
void WriteIntegersToStream(TStream& stream, const std::int32_t* values, int count);
// Reads count 4-byte little-endian values in one read. A stream with fewer
// bytes raises EReadError "Stream read error" and values are left as they
// were.
void ReadIntegersFromStream(TStream& stream, std::int32_t* values, int count);

inline void DoNothing() {}

// Calls handler with sender when it is assigned.
inline void CallNotifyEvent(TObject* sender, const TNotifyEvent& handler) {
    if (handler) handler(sender);
}

// A set of 8-bit characters: bit c mod 32 of word c div 32.
using TdxCharSet = std::array<std::uint32_t, 8>;
constexpr bool IsCharInSet(unsigned char c, const TdxCharSet& set) {
    return (set[c / 32] >> (c % 32) & 1u) != 0;
}

inline void SwapIntegers(std::int32_t& a, std::int32_t& b) { std::swap(a, b); }

// A length-prefixed 8-bit string of at most 255 characters: byte 0 holds the
// length.
using TShortString = std::array<unsigned char, 256>;
std::string ShortStringToString(const TShortString& value);
// Longer text is cut to its first 255 bytes.
TShortString StringToShortString(std::string_view text);

// Copies count bytes; the blocks may overlap.
void MoveBytes(const void* source, void* destination, std::size_t count);

inline void AssignString(const std::wstring& text, std::wstring& destination) { destination = text; }
inline void AssignStringAlias(const std::wstring& text, std::wstring& destination) {
    AssignString(text, destination);
}

// The 32-bit pixel of a colour with an alpha: bytes B, G, R, A in memory,
// 0xAARRGGBB as a number. QuadToColor exchanges red and blue back and keeps
// green and the top byte. (ColorToQuad, which resolves system colours, is in
// dxCore_os.h.)
constexpr std::uint32_t QuadToColor(std::uint32_t quad) {
    return (quad & 0xFF00FF00u) | (quad & 0xFFu) << 16 | (quad >> 16 & 0xFFu);
}

void ClearMemory(void* block, std::size_t length);
// A zero-filled block of size bytes, freed with FreeMemoryBlock.
void* AllocZeroedMemory(std::size_t size);
void FreeMemoryBlock(void* block);
