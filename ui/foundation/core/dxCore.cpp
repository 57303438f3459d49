/*
 * Keeps the process-wide state of the library's lowest layer, namely the version flags, the string
 * repository and the units loader, next to byte-level helpers for streams, short strings and
 * memory. The repository and the loader are created on first request and live until
 * FinishCoreUnit. Registering a product constructs it, and its constructor calls back to fill a
 * sorted name table. The loader runs a unit's start on registration and keeps its end procedure
 * for RemoveUnit or Finalize.
 */
#include "ui/foundation/core/dxCore.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

bool IsWin9x = false;
bool IsWin95 = false;
bool IsWin98 = false;
bool IsWinMe = false;
bool IsWinNT = false;
bool IsWin2000 = false;
bool IsWin2000OrLater = false;
bool IsWinXP = false;
bool IsWinXPOrLater = false;
bool IsWin2000OrXP = false;
bool IsWinVista = false;
bool IsWinVistaOrLater = false;
bool IsWin7 = false;
bool IsWin7OrLater = false;
bool IsWin8 = false;
bool IsWin8OrLater = false;
bool IsWow64 = false;

namespace {

// Null means not made yet or already freed. These are raw pointers, so only FinishCoreUnit
// releases the objects.
TdxResourceStringsRepository* g_repository = nullptr;
TdxUnitsLoader* g_unitsLoader = nullptr;

[[noreturn]] void ListIndexError(int index) { throw EListError(SListIndexError, {index}); }

}  // namespace

// ---------------------------------------------------------------------------
// TdxProductResourceStrings
// ---------------------------------------------------------------------------

TdxProductResourceStrings::TdxProductResourceStrings(const std::wstring& productKey,
                                                     TdxAddResourceStringsProcedure registrationProc)
    : productKey_(productKey), registrationProc_(registrationProc) {
    // Runs last, when the key and the empty table already exist, so the callback can use
    // ProductKey and Add on this half-built product.
    if (registrationProc_) registrationProc_(this);
}

// The table only points at the string records, so they outlive the product.
TdxProductResourceStrings::~TdxProductResourceStrings() { registrationProc_ = nullptr; }

void TdxProductResourceStrings::Add(const std::wstring& stringName, TResStringRec* stringRecord) {
    // Binary search for the first entry not below the name, which is also where it must go to keep
    // the order. With cxSDateMonday and cxSDateSunday present, cxSDateFriday lands at position 0.
    // IndexOf relies on this same comparison.
    auto at = std::lower_bound(stringEntries_.begin(), stringEntries_.end(), stringName,
                               [](const auto& entry, const std::wstring& name) {
                                   return CompareText(entry.first, name) < 0;
                               });
    if (at != stringEntries_.end() && CompareText(at->first, stringName) == 0) return;
    stringEntries_.emplace(at, stringName, stringRecord);
}

// The reference points into the table, so a later Add may invalidate it.
const std::wstring& TdxProductResourceStrings::Names(int index) const {
    if (index < 0 || index >= Count()) ListIndexError(index);
    return stringEntries_[static_cast<std::size_t>(index)].first;
}

TResStringRec* TdxProductResourceStrings::Records(int index) const {
    if (index < 0 || index >= Count()) ListIndexError(index);
    return stringEntries_[static_cast<std::size_t>(index)].second;
}

int TdxProductResourceStrings::IndexOf(const std::wstring& name) const {
    auto at = std::lower_bound(stringEntries_.begin(), stringEntries_.end(), name,
                               [](const auto& entry, const std::wstring& n) {
                                   return CompareText(entry.first, n) < 0;
                               });
    // The search may stop at the next larger name, so a hit still needs the equality test.
    if (at == stringEntries_.end() || CompareText(at->first, name) != 0) return -1;
    return static_cast<int>(at - stringEntries_.begin());
}

// ---------------------------------------------------------------------------
// TdxResourceStringsRepository
// ---------------------------------------------------------------------------

TdxResourceStringsRepository::~TdxResourceStringsRepository() = default;

// The key is not checked for duplicates: a second product with the same key is stored after the
// first, and lookups by key find the first.
void TdxResourceStringsRepository::RegisterProduct(const std::wstring& productKey,
                                                   TdxAddResourceStringsProcedure registrationProc) {
    productList_.emplace_back(new TdxProductResourceStrings(productKey, registrationProc));
}

void TdxResourceStringsRepository::UnregisterProduct(const std::wstring& productKey) {
    const int index = IndexOfProduct(productKey);
    // Later products move down by one, so indexes obtained earlier no longer match.
    if (index >= 0) productList_.erase(productList_.begin() + index);
}

int TdxResourceStringsRepository::IndexOfProduct(const std::wstring& productKey) const {
    for (std::size_t i = 0; i < productList_.size(); ++i)
        if (productList_[i]->ProductKey() == productKey) return static_cast<int>(i);
    return -1;
}

// The repository keeps ownership; the pointer is good until the product is unregistered.
TdxProductResourceStrings* TdxResourceStringsRepository::GetProduct(int index) const {
    if (index < 0 || index >= GetProductCount()) ListIndexError(index);
    return productList_[static_cast<std::size_t>(index)].get();
}

void TdxResourceStringsRepository::AddListener(IdxResourceStringsListener* listener) {
    if (std::find(listenerList_.begin(), listenerList_.end(), listener) == listenerList_.end())
        listenerList_.push_back(listener);
}

// A listener has to be removed before it is destroyed, as the list holds a bare pointer. Removing
// an unknown one changes nothing.
void TdxResourceStringsRepository::RemoveListener(IdxResourceStringsListener* listener) {
    std::erase(listenerList_, listener);
}

TdxResourceStringsRepository* ResourceStringsRepositoryInstance() {
    if (!g_repository) g_repository = new TdxResourceStringsRepository();
    return g_repository;
}

// ---------------------------------------------------------------------------
// TdxUnitsLoader
// ---------------------------------------------------------------------------

TdxUnitsLoader::~TdxUnitsLoader() { Finalize(); }

void TdxUnitsLoader::RegisterUnit(TdxUnitProcedure initProc, TdxUnitProcedure finalProc) {
    if (initProc) {
        if (IsLibraryModule()) {
            initializeProcs_.push_back(initProc);
        } else {
            // Set before the call, so a start procedure that itself removes a unit already gets
            // that unit's end run. Registering without a start procedure leaves the flag alone.
            unitsInitialized_ = true;
            initProc();
        }
    }
    // Listed only after the start returned. Units registered inside initProc therefore stand
    // earlier in the list and are ended later than this one, and a start that throws leaves no end
    // behind.
    if (finalProc) finalizeProcs_.push_back(finalProc);
}

void TdxUnitsLoader::RemoveUnit(TdxUnitProcedure finalProc) {
    auto at = std::find(finalizeProcs_.begin(), finalizeProcs_.end(), finalProc);
    if (at == finalizeProcs_.end()) return;
    // Erased before it runs, so neither a nested RemoveUnit nor Finalize can run this entry again.
    finalizeProcs_.erase(at);
    if (unitsInitialized_) finalProc();
}

void TdxUnitsLoader::Finalize() {
    if (unitsInitialized_) {
        // A finalize procedure may remove others; take each from the end.
        while (!finalizeProcs_.empty()) {
            // Copied and popped before the call, so the list is consistent if the procedure
            // changes it. With A, B, C registered the order is C, B, A; if C removes A, it becomes
            // C, A, B.
            TdxUnitProcedure proc = finalizeProcs_.back();
            finalizeProcs_.pop_back();
            proc();
        }
    }
    // Makes a second Finalize, such as the one from the destructor, do nothing.
    unitsInitialized_ = false;
    finalizeProcs_.clear();
}

TdxUnitsLoader* UnitsLoaderInstance() {
    if (!g_unitsLoader) g_unitsLoader = new TdxUnitsLoader();
    return g_unitsLoader;
}

// ---------------------------------------------------------------------------
// The core unit's end (its start, which asks the system, is in dxCore_os.cpp)
// ---------------------------------------------------------------------------

void FinishCoreUnit() {
    // Goes before the loader, so end procedures run by the loader's destructor below no longer
    // find the registered products.
    FreeAndNil(g_repository);
    if (IsLibraryModule() && g_unitsLoader && g_unitsLoader->FinalizeCount() > 0)
        throw EdxException(L"Need call dxFinalize before free library!");
    FreeAndNil(g_unitsLoader);
}

// ---------------------------------------------------------------------------
// Helpers
// ---------------------------------------------------------------------------

void WriteIntegerToStream(TStream& stream, std::int32_t value) { WriteIntegersToStream(stream, &value, 1); }

// count must not be negative, because the cast would turn it into a huge size.
void WriteIntegersToStream(TStream& stream, const std::int32_t* values, int count) {
    std::vector<unsigned char> bytes(static_cast<std::size_t>(count) * 4);
    for (int i = 0; i < count; ++i) {
        const auto v = static_cast<std::uint32_t>(values[i]);
        // Lowest byte first whatever the machine's own order: 0x01020304 is written as 04 03 02
        // 01, and -2 as FE FF FF FF.
        for (int b = 0; b < 4; ++b) bytes[static_cast<std::size_t>(i * 4 + b)] = static_cast<unsigned char>(v >> (8 * b));
    }
    stream.WriteBuffer(bytes.data(), static_cast<int>(bytes.size()));
}

void ReadIntegersFromStream(TStream& stream, std::int32_t* values, int count) {
    std::vector<unsigned char> bytes(static_cast<std::size_t>(count) * 4);
    // Reading into a separate buffer first keeps the caller's array untouched if this throws.
    stream.ReadBuffer(bytes.data(), static_cast<int>(bytes.size()));
    for (int i = 0; i < count; ++i) {
        std::uint32_t v = 0;
        // Widened before shifting, because a byte of 0x80 or more moved up 24 bits would reach the
        // sign bit of a plain int.
        for (int b = 0; b < 4; ++b) v |= static_cast<std::uint32_t>(bytes[static_cast<std::size_t>(i * 4 + b)]) << (8 * b);
        values[i] = static_cast<std::int32_t>(v);
    }
}

// The length comes from byte 0, so embedded zero bytes are kept and whatever follows the text is
// ignored.
std::string ShortStringToString(const TShortString& value) {
    return std::string(reinterpret_cast<const char*>(value.data() + 1), value[0]);
}

TShortString StringToShortString(std::string_view text) {
    TShortString result{};
    // The length must fit in one byte: 300 bytes of text store 255. The cut counts bytes and can
    // split a multi-byte character.
    const std::size_t length = std::min<std::size_t>(text.size(), 255);
    result[0] = static_cast<unsigned char>(length);
    std::memcpy(result.data() + 1, text.data(), length);
    return result;
}

void MoveBytes(const void* source, void* destination, std::size_t count) {
    // With a count of 0 the pointers are not touched, so they may be null.
    if (count > 0) std::memmove(destination, source, count);
}

void ClearMemory(void* block, std::size_t length) {
    if (length > 0) std::memset(block, 0, length);
}

void* AllocZeroedMemory(std::size_t size) {
    // calloc may return null for size 0, which would look like exhausted memory, so at least one
    // byte is requested.
    void* block = std::calloc(size == 0 ? 1 : size, 1);
    if (!block) throw EOutOfMemory();
    return block;
}

// Pairs with calloc above, so memory from new must not come here; null is ignored.
void FreeMemoryBlock(void* block) { std::free(block); }
