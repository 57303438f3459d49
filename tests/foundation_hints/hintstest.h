// What the hint and shadow tests share: a form on top that holds the
// activation, system facts with the system information's cache following
// them, and a BOOL system parameter's bytes.
#pragma once

#include "ui/foundation/messages/cxMessageWindows.h"

#include "platform/controls/controls.h"
#include "platform/controls/forms.h"
#include "platform/controls/testseams.h"
#include "platform/graphics/systemfacts.h"

#include <gtest/gtest.h>

#include <vector>

namespace hintstest {

inline std::vector<unsigned char> BoolBytes(bool value) { return {static_cast<unsigned char>(value ? 1 : 0), 0, 0, 0}; }

// Makes the system information read its cached settings (the drop-shadow
// flag, the non-client metrics) again.
inline void RefreshSystemInfo() {
    if (TdxSystemInfo* info = dxSystemInfo()) {
        info->RefreshParameter(SPI_SETDROPSHADOW);
        info->RefreshParameter(SPI_SETNONCLIENTMETRICS);
    }
}

// Runs body with the facts that setUp sets in force (the system
// information's cache following them), then lets the cache read the real
// settings again.
template <class SetUp, class Body>
void WithFacts(SetUp setUp, Body body) {
    {
        TSystemFactsScope facts;
        setUp(facts);
        RefreshSystemInfo();
        body();
    }
    RefreshSystemInfo();
}

// A form on top, shown and active, at (200, 200), 300 x 200.
class FormFixture : public ::testing::Test {
protected:
    void SetUp() override {
        Application->Initialize();
        form = TCustomForm::Make<TForm>(nullptr);
        form->SetBounds(200, 200, 300, 200);
        form->SetFormStyle(fsStayOnTop);
        form->Show();
        PumpUntil([&] { return form->Active(); });
        PumpMessages();
    }
    void TearDown() override { TObject::Free(form); }

    TCustomForm* form = nullptr;
};

}  // namespace hintstest
