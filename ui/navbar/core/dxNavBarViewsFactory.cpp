/*
 * Keeps the program's single list of navigation bar views and looks up painter classes in it. The
 * free functions go through dxNavBarViewsFactory, which makes the list on demand, so view units
 * can register in any order. After FinishNavBarViewsFactoryUnit they do nothing until the unit is
 * started again.
 */
#include "ui/navbar/core/dxNavBarViewsFactory.h"

#include "ui/foundation/core/cxClasses.h"
#include "ui/navbar/core/dxNavBarConsts.h"

#include <algorithm>

namespace {
TdxNavBarViewsFactory* g_factory = nullptr;
// Tells "not made yet" from "already ended", as g_factory is null in both cases.
bool g_factoryFinished = false;
}  // namespace

int TdxNavBarViewsFactory::IDs(int index) const { return IsIndexValid(index) ? items_[index]->ID : -1; }

TClass TdxNavBarViewsFactory::PainterClasses(int index) const {
    return IsIndexValid(index) ? items_[index]->PainterClass : nullptr;
}

std::wstring TdxNavBarViewsFactory::Names(int index) const {
    return IsIndexValid(index) ? items_[index]->Name : std::wstring();
}

int TdxNavBarViewsFactory::IndexOfID(int id) const {
    for (int i = 0; i < Count(); ++i)
        if (items_[i]->ID == id) return i;
    return -1;
}

void TdxNavBarViewsFactory::RegisterView(int id, const std::wstring& name, TClass painterClass) {
    // Checked first, so a refused ID changes neither the class registry nor the list.
    if (IsViewRegistered(id)) throw Exception(GetResString(sdxViewAlreadyExists), {id});
    RegisterClass(painterClass);
    items_.emplace_back(new TdxNavBarPainterFactItem(id, name, painterClass));
    // Adding 5 to 3, 8 gives 3, 5, 8; indexes obtained earlier may therefore shift.
    std::stable_sort(items_.begin(), items_.end(), [](const auto& a, const auto& b) { return a->ID < b->ID; });
}

void TdxNavBarViewsFactory::UnregisterView(int id) {
    const int index = IndexOfID(id);
    if (index != -1) items_.erase(items_.begin() + index);
}

TdxNavBarViewsFactory* dxNavBarViewsFactory() {
    if (!g_factory && !g_factoryFinished) g_factory = new TdxNavBarViewsFactory;
    return g_factory;
}

void RegisterView(int id, const std::wstring& name, TClass painterClass) {
    if (TdxNavBarViewsFactory* factory = dxNavBarViewsFactory()) factory->RegisterView(id, name, painterClass);
}

void UnregisterView(int id) {
    if (TdxNavBarViewsFactory* factory = dxNavBarViewsFactory()) factory->UnregisterView(id);
}

void StartNavBarViewsFactoryUnit() { g_factoryFinished = false; }

void FinishNavBarViewsFactoryUnit() {
    // Set before freeing, so that no later request makes a new factory.
    g_factoryFinished = true;
    FreeAndNil(g_factory);
}
