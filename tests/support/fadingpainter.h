// A painter that fades, for the tests of the fading helpers of toolbar marks
// and buttons: it records the mark states it is asked to draw and counts the
// image pairs made for it (each pair asks once whether its images are to be
// made opaque).
#pragma once

#include "ui/bars/manager/painter/dxBarPainter.h"

#include <vector>

namespace itemcontrol_test {

class TFadingPainter : public TdxBarPainter, public IdxBarFadingPainter {
    AE_CLASS(TFadingPainter, TdxBarPainter)
public:
    bool opaqueImages = true;
    int imagePairs = 0;
    std::vector<int> markStates;
    bool QueryInterface(const TGUID& iid, void*& obj) override { return GetInterface(iid, obj); }
    int _AddRef() override { return -1; }
    int _Release() override { return -1; }
    bool GetInterface(const TGUID& iid, void*& obj) override {
        if (iid == IdxBarFadingPainter::IID) {
            obj = static_cast<IdxBarFadingPainter*>(this);
            return true;
        }
        return TdxBarPainter::GetInterface(iid, obj);
    }
    bool UsesOpaqueFadeImages() override {
        ++imagePairs;
        return opaqueImages;
    }
    void DrawButtonState(TdxBarItemControlDrawParams* /*drawParams*/) override {}
    void DrawMarkState(TdxBarControl* /*barControl*/, HDC /*dc*/, int state, const TRect& /*r*/) override {
        markStates.push_back(state);
    }
};

}  // namespace itemcontrol_test
