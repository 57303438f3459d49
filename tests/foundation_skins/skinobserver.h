// A skin listener for tests: counts the change notifications of a skin.
#pragma once

#include "ui/foundation/skins/dxSkinsCore.h"

namespace skintests {

class TCounter : public IdxSkinObserver {
public:
    bool QueryInterface(const TGUID& iid, void*& obj) override {
        if (iid != IdxSkinObserver::IID) return false;
        obj = static_cast<IdxSkinObserver*>(this);
        return true;
    }
    int _AddRef() override { return -1; }
    int _Release() override { return -1; }
    void SkinUpdated(TdxSkin*) override { ++Count; }
    int Count = 0;
};

}  // namespace skintests
