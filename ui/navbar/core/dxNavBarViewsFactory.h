// The views factory: which painter class draws the navigation bar's view of
// each view ID. Every view unit registers its views at the program's start;
// a navigation bar asks the factory for the painter class of its view ID.
//
// The factory is one list kept sorted by ID ascending, made on the first
// request and freed by the unit's end, after which dxNavBarViewsFactory
// answers nullptr and RegisterView and UnregisterView do nothing. Lookups
// never raise: an unknown ID gives index -1, an index outside the list ID -1
// and no class. Window thread only.
#pragma once

#include "platform/rtl/classes.h"

#include <string>
#include <vector>

// One registered view: its ID, its name and the class of its painter (a
// TdxNavBarPainter descendant made through its (TdxCustomNavBar*) virtual
// constructor).
class TdxNavBarPainterFactItem : public TObject {
    AE_CLASS(TdxNavBarPainterFactItem, TObject)
public:
    TdxNavBarPainterFactItem(int id, std::wstring name, TClass painterClass)
        : ID(id), Name(std::move(name)), PainterClass(painterClass) {}

    int ID;
    std::wstring Name;
    TClass PainterClass;
};

class TdxNavBarViewsFactory : public TObject {
    AE_CLASS(TdxNavBarViewsFactory, TObject)
public:
    TdxNavBarViewsFactory() = default;

    // Queries by index (ascending ID order).
    int Count() const { return static_cast<int>(items_.size()); }
    bool IsIndexValid(int index) const { return index >= 0 && index < Count(); }
    // -1 outside 0..Count-1.
    int IDs(int index) const;
    // nullptr outside 0..Count-1.
    TClass PainterClasses(int index) const;
    // Empty outside 0..Count-1.
    std::wstring Names(int index) const;

    // Queries by ID. The index of id (a linear search), -1 when absent.
    int IndexOfID(int id) const;
    bool IsViewRegistered(int id) const { return IndexOfID(id) != -1; }

    // Adds a view, keeping the list sorted by ID, and registers painterClass
    // with the class library's class registry, so that stored forms can name
    // it. An ID already registered raises Exception with the text of
    // sdxViewAlreadyExists formatted with id ("ID of view = %d is already
    // exists.") and leaves the first registration in place.
    void RegisterView(int id, const std::wstring& name, TClass painterClass);
    // Removes the view of id; an unknown id is ignored.
    void UnregisterView(int id);

private:
    std::vector<TObjectPtr<TdxNavBarPainterFactItem>> items_;
};

// The factory, made on the first call; nullptr once the unit has ended.
TdxNavBarViewsFactory* dxNavBarViewsFactory();

// The factory's RegisterView and UnregisterView while it is available;
// nothing once the unit has ended.
void RegisterView(int id, const std::wstring& name, TClass painterClass);
void UnregisterView(int id);

// Start: the factory may be made again (on its next request). End: the
// factory is freed with every registration; from then on it answers nullptr.
void StartNavBarViewsFactoryUnit();
void FinishNavBarViewsFactoryUnit();
