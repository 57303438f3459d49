// The registry of painters: one painter object per style, from which every
// look-and-feel (cxLookAndFeels.h) picks the painter it draws with, by style
// id or by name. The painters unit's start makes the one registry and
// registers the built-in painters; its end frees the registry, which frees
// every painter. Window thread only.
#pragma once

#include "platform/rtl/classes.h"
#include "ui/foundation/core/cxClasses.h"
#include "ui/foundation/painters/cxLookAndFeels.h"

#include <string>

class TcxCustomLookAndFeelPainter;

// A listener of the registry: told of each painter registered.
class IcxLookAndFeelPaintersManagerListener : public IInterface {
public:
    static constexpr TGUID IID{"{6B7E1C4A-2F35-4D8B-9A0E-5C1D3B7F8E26}"};
    virtual void PainterAdded(TcxCustomLookAndFeelPainter* painter) = 0;
};

class TcxLookAndFeelPaintersManager : public TObject {
    AE_CLASS(TcxLookAndFeelPaintersManager, TObject)
public:
    TcxLookAndFeelPaintersManager();
    // Frees every registered painter.
    ~TcxLookAndFeelPaintersManager() override;

    // Takes painter over. A name already registered (SameText) frees the
    // newcomer and answers false; otherwise the painter joins the list, the
    // list is sorted by name and NotifyPainterAdded runs.
    bool Register(TcxCustomLookAndFeelPainter* painter);

    // The first painter in list order whose StyleId is styleId.
    bool TryFindByStyle(int styleId, TcxCustomLookAndFeelPainter*& painter) const;
    TcxCustomLookAndFeelPainter* PainterByStyle(int styleId) const;
    // The first painter whose StyleName equals name by SameText.
    bool FindByName(const std::wstring& name, TcxCustomLookAndFeelPainter*& painter) const;
    TcxCustomLookAndFeelPainter* PainterByName(const std::wstring& name) const;

    int Count() const { return painters_.Count(); }
    TcxCustomLookAndFeelPainter* Items(int index) const;

    // Listeners are held as interface references; each one once.
    void AddListener(IcxLookAndFeelPaintersManagerListener* listener);
    void RemoveListener(IcxLookAndFeelPaintersManagerListener* listener);

protected:
    // Sorts by StyleName with the user's locale, case-sensitive (AnsiCompareStr).
    void SortPainters();
    // The root look-and-feel's NotifyAllChanged (when there is a root), then
    // each listener from the last to the first.
    void NotifyPainterAdded(TcxCustomLookAndFeelPainter* painter);

private:
    TInterfaceList listeners_;
    TcxObjectList painters_{true};
};

// The unit's registry; nullptr outside the painters unit's lifetime.
TcxLookAndFeelPaintersManager* cxLookAndFeelPaintersManager();
// Make and free the unit's registry (steps of the painters unit's start and
// end). Making it again first frees the one there is.
void CreateLookAndFeelPaintersManager();
void FreeLookAndFeelPaintersManager();

// Registers the built-in painters in the order Flat, Office11, Standard,
// UltraFlat, Native.
void RegisterBuiltInPainters();

// The painters unit's primary palette notifier: on a system-colour change it
// rebuilds the radio-button images (when they exist), before any
// look-and-feel is told.
class TSystemPaletteChangedNotifier : public TcxSystemPaletteChangedNotifier {
    AE_CLASS(TSystemPaletteChangedNotifier, TcxSystemPaletteChangedNotifier)
public:
    TSystemPaletteChangedNotifier() : TcxSystemPaletteChangedNotifier(true) {}
    void PaletteChanged() override;
};

// The painters unit's notifier; nullptr outside the unit's lifetime.
TSystemPaletteChangedNotifier* PaintersPaletteNotifier();
void CreatePaintersPaletteNotifier();
void FreePaintersPaletteNotifier();
