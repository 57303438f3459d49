/*
 * Keeps the registered look-and-feel painters sorted by style name and finds them by style number
 * or by name. A successful registration sorts the list, then informs the root look-and-feel and
 * the listeners. One manager and one palette notifier exist at a time, held in file-level pointers
 * that are null outside their create and free calls. The manager has to be created before the
 * built-in painters are registered, otherwise that step does nothing. The notifier links palette
 * changes to the shared radio-button images.
 */
#include "ui/foundation/painters/cxLookAndFeelPaintersManager.h"

#include "platform/rtl/sysutils.h"
#include "ui/foundation/painters/cxLookAndFeelPainters.h"
#include "ui/foundation/painters/cxLookAndFeelPaintersImages.h"
#include "ui/foundation/painters/cxLookAndFeelPaintersNative.h"
#include "ui/foundation/painters/cxLookAndFeelPaintersOffice11.h"
#include "ui/foundation/painters/cxLookAndFeelPaintersStandard.h"
#include "ui/foundation/painters/cxLookAndFeelPaintersUltraFlat.h"

namespace {

// Replaced and cleared only by the create and free functions below; readers must expect nullptr.
TcxLookAndFeelPaintersManager* manager = nullptr;
TSystemPaletteChangedNotifier* paletteNotifier = nullptr;

}  // namespace

// ---------------------------------------------------------------------------
// TcxLookAndFeelPaintersManager
// ---------------------------------------------------------------------------

TcxLookAndFeelPaintersManager::TcxLookAndFeelPaintersManager() = default;

TcxLookAndFeelPaintersManager::~TcxLookAndFeelPaintersManager() = default;

// Takes over the painter, which must not be null. When its name is already in use the painter is
// freed here, so the caller must not touch the pointer after a false result. Sorting comes before
// the notification so that listeners already find the new painter in its place.
bool TcxLookAndFeelPaintersManager::Register(TcxCustomLookAndFeelPainter* painter) {
    TcxCustomLookAndFeelPainter* taken = nullptr;
    if (FindByName(painter->StyleName(), taken)) {
        TObject::Free(painter);
        return false;
    }
    painters_.Add(painter);
    SortPainters();
    NotifyPainterAdded(painter);
    return true;
}

// The order decides the indexes Items uses, and which painter TryFindByStyle meets first if two
// share a style number. An index is therefore not stable across registrations.
void TcxLookAndFeelPaintersManager::SortPainters() {
    painters_.Sort([](void* item1, void* item2) {
        return AnsiCompareStr(static_cast<TcxCustomLookAndFeelPainter*>(item1)->StyleName(),
                              static_cast<TcxCustomLookAndFeelPainter*>(item2)->StyleName());
    });
}

void TcxLookAndFeelPaintersManager::NotifyPainterAdded(TcxCustomLookAndFeelPainter* painter) {
    if (TcxLookAndFeel* root = GetRootLookAndFeel()) root->NotifyAllChanged();
    // Going backwards lets a listener remove itself without another being skipped. If the last of
    // three removes itself and one more, one remains: index 1 is passed over and index 0 is still
    // called.
    for (int i = listeners_.Count() - 1; i >= 0; --i) {
        if (i >= listeners_.Count()) continue;  // a listener left meanwhile
        if (auto* listener = Supports<IcxLookAndFeelPaintersManagerListener>(listeners_[i]))
            listener->PainterAdded(painter);
    }
}

// The output is set on both paths, to nullptr when nothing matches, so PainterByStyle can return
// it without looking at the result.
bool TcxLookAndFeelPaintersManager::TryFindByStyle(int styleId, TcxCustomLookAndFeelPainter*& painter) const {
    for (int i = 0; i < Count(); ++i)
        if (Items(i)->StyleId() == styleId) {
            painter = Items(i);
            return true;
        }
    painter = nullptr;
    return false;
}

TcxCustomLookAndFeelPainter* TcxLookAndFeelPaintersManager::PainterByStyle(int styleId) const {
    TcxCustomLookAndFeelPainter* painter = nullptr;
    TryFindByStyle(styleId, painter);
    return painter;
}

// SameText ignores case, so two names differing only in case count as the same and Register
// refuses the second.
bool TcxLookAndFeelPaintersManager::FindByName(const std::wstring& name,
                                               TcxCustomLookAndFeelPainter*& painter) const {
    for (int i = 0; i < Count(); ++i)
        if (SameText(Items(i)->StyleName(), name)) {
            painter = Items(i);
            return true;
        }
    painter = nullptr;
    return false;
}

TcxCustomLookAndFeelPainter* TcxLookAndFeelPaintersManager::PainterByName(const std::wstring& name) const {
    TcxCustomLookAndFeelPainter* painter = nullptr;
    FindByName(name, painter);
    return painter;
}

TcxCustomLookAndFeelPainter* TcxLookAndFeelPaintersManager::Items(int index) const {
    return static_cast<TcxCustomLookAndFeelPainter*>(painters_.GetItem(index));
}

void TcxLookAndFeelPaintersManager::AddListener(IcxLookAndFeelPaintersManagerListener* listener) {
    // The duplicate check ensures that a listener added twice is called once per painter, and that
    // a single removal is enough.
    if (listener && listeners_.IndexOf(listener) < 0) listeners_.Add(listener);
}

void TcxLookAndFeelPaintersManager::RemoveListener(IcxLookAndFeelPaintersManagerListener* listener) {
    if (listener) listeners_.Remove(listener);
}

// ---------------------------------------------------------------------------
// The unit's registry and notifier
// ---------------------------------------------------------------------------

TcxLookAndFeelPaintersManager* cxLookAndFeelPaintersManager() { return manager; }

// Frees an existing manager first; the new one starts without painters or listeners, so both have
// to be registered again.
void CreateLookAndFeelPaintersManager() {
    FreeLookAndFeelPaintersManager();
    manager = new TcxLookAndFeelPaintersManager;
}

void FreeLookAndFeelPaintersManager() { FreeAndNil(manager); }

void RegisterBuiltInPainters() {
    // Flat, Office11, Standard, UltraFlat and Native, in that order.
    if (!manager) return;
    // The order of these calls does not show in Items, because each Register sorts by name. Each
    // one that succeeds also sends its own notification.
    manager->Register(new TcxFlatLookAndFeelPainter);
    manager->Register(new TcxOffice11LookAndFeelPainter);
    manager->Register(new TcxStandardLookAndFeelPainter);
    manager->Register(new TcxUltraFlatLookAndFeelPainter);
    manager->Register(new TcxWinXPLookAndFeelPainter);
}

void TSystemPaletteChangedNotifier::PaletteChanged() {
    // Images not made yet are left that way: they will take the current colours when first
    // requested.
    if (TcxRadioButtonImageList* images = RadioButtonImagesIfMade()) images->Rebuild();
}

TSystemPaletteChangedNotifier* PaintersPaletteNotifier() { return paletteNotifier; }

// Calling it again replaces the notifier, so a pointer from PaintersPaletteNotifier should not be
// kept across calls.
void CreatePaintersPaletteNotifier() {
    FreePaintersPaletteNotifier();
    paletteNotifier = new TSystemPaletteChangedNotifier;
}

void FreePaintersPaletteNotifier() { FreeAndNil(paletteNotifier); }
