#include "tests/platform_controls/controls_test_util.h"

#include "platform/extctrls.h"

namespace {

TEST(ControlsSmoke, FormShowsAndFrees) {
    Application->Initialize();
    FormHolder<> f;
    f->SetBounds(100, 100, 300, 200);
    auto* panel = new TPanel(f.form);
    panel->SetParent(f.form);
    panel->SetAlign(alTop);
    f->Show();
    PumpMessages();
    EXPECT_TRUE(f->HandleAllocated());
    EXPECT_TRUE(panel->HandleAllocated());
    EXPECT_EQ(f->ClientWidth(), panel->Width());
}

}  // namespace
