// Esc in every dialog with a Cancel or Close button: pressed on whatever
// control has the focus when the dialog opens, it ends the dialog as its
// Cancel (or the close box) does.
#include "tests/appshell/appshell_test_util.h"
#include "tests/appshell/dialogcatalogue.h"

#include "imaging/imaging_units.h"

namespace {

class DialogKeysTest : public MainWindowTest {
protected:
    void SetUp() override {
        MainWindowTest::SetUp();
        // The welcome dialog loads its PNG picture, as in the program.
        StartImaging();
        Make();
    }
};

TEST_F(DialogKeysTest, EscCancelsEveryDialog) {
    // No dialog asks anything on its way in or out.
    TDialogScript script;
    for (const TDialogCase& c : DialogCatalogue()) {
        SCOPED_TRACE(c.Name);
        TForm* dialog = c.Make(*form);
        ASSERT_NE(dialog, nullptr);
        bool pressed = false;
        PostCall([&] {
            pressed = true;
            PressKey(VK_ESCAPE);
            // A dialog Esc left open is ended here, so that the table goes on.
            PostCall([dialog] {
                if (dialog->Visible()) dialog->SetModalResult(mrAbort);
            });
        });
        const TModalResult result = dialog->ShowModal();
        // The call that ends a dialog left open runs while the dialog exists.
        PumpMessages();
        EXPECT_TRUE(pressed);
        EXPECT_EQ(result, mrCancel);
        EXPECT_FALSE(dialog->Visible());
        dialog->Free();
    }
    EXPECT_TRUE(script.MessageBoxes().empty());
}

}  // namespace
