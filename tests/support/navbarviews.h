// The navigation bar's views in its test programs: how the views factory
// holds a view, and reference drawings of the skin elements the skin-based
// views draw (a copy of a render with the element drawn over it, to be
// compared with SameIn of dibprobe.h where the element is opaque).
#pragma once

#include <gtest/gtest.h>

#include "tests/support/dibprobe.h"
#include "tests/support/testsupport.h"

#include "ui/navbar/core/dxNavBarViewsFactory.h"
#include "ui/navbar/views/dxNavBarSkinBasedViews.h"

#include "platform/graphics/graphics.h"
#include "platform/rtl/classes.h"

#include <memory>
#include <string>

namespace testsupport {

// Whether the views factory holds view id under name with painterClass;
// else what it holds for id.
inline ::testing::AssertionResult ViewRegisteredAs(int id, const std::wstring& name, TClass painterClass) {
    TdxNavBarViewsFactory* factory = dxNavBarViewsFactory();
    if (factory == nullptr) return ::testing::AssertionFailure() << "no views factory";
    const int index = factory->IndexOfID(id);
    if (index < 0) return ::testing::AssertionFailure() << "view " << id << " is not registered";
    const TClass painter = factory->PainterClasses(index);
    if (factory->Names(index) == name && painter == painterClass) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "view " << id << " is " << Narrow(factory->Names(index)) << " drawn by "
                                         << (painter ? Narrow(painter->ClassName()) : "nothing") << ", not "
                                         << Narrow(name) << " drawn by " << Narrow(painterClass->ClassName());
}

// A copy of render with element drawn over r as the skin-based views draw it.
inline std::unique_ptr<TDib> SkinElementReference(const TDib& render, TdxSkinElement* element, const TRect& r,
                                                  int image = 0, TdxSkinElementState state = esNormal,
                                                  bool outsideContent = false) {
    auto dib = render.Copy();
    TCanvas canvas;
    canvas.SetHandle(dib->DC());
    EXPECT_TRUE(DrawSkinElement(element, &canvas, r, image, state, outsideContent));
    canvas.SetHandle(nullptr);
    return dib;
}

}  // namespace testsupport
