// The pair every effect dialog offers for values that do not come from the
// settings block (a favorite, a batch command): SetValues fills the controls
// from values in the order of the effect table's parameter rows, Values reads
// them back in that order, and StoreParams stores what Values gives.
#include "appmodel/effecttable.h"
#include "audioops/effectdialogtable.h"
#include "audioops/imageslider.h"
#include "effecttest_util.h"
#include "platform/rtl/sysutils.h"

namespace {

using ValuesPairTest = EffectDialogTest;

// The slider that holds a parameter, if it has one (the equalizer's bands
// are named after the parameter itself).
TImageSlider* SliderOf(TEffectForm& form, const std::wstring& name) {
    if (auto* slider = form.Control<TImageSlider>(L"ImageSlider" + name)) return slider;
    return form.Control<TImageSlider>(name);
}

TEST_F(ValuesPairTest, EveryDialogGivesBackTheValuesItWasSetWithInTheTablesOrder) {
    RegisterEffectDialogs();
    int dialogs = 0;
    for (const TEffectRow& row : EffectTable()) {
        if (!row.Dialog) continue;
        SCOPED_TRACE(UTF8Encode(row.Command));
        ++dialogs;
        FormPtr<TEffectForm> form(row.Dialog(nullptr, &host));
        // A value a third into each range, distinct per row.
        TEffectValues values, over;
        for (std::size_t i = 0; i < row.Params.size(); ++i) {
            const TEffectParamRow& p = row.Params[i];
            values.push_back(p.Min + (p.Max - p.Min) / 3 + static_cast<int>(i) % 2);
            over.push_back(p.Max + 7);
        }
        form->SetValues(values);
        EXPECT_EQ(form->Values(), values);
        form->StoreParams();
        EXPECT_EQ(row.Stored(), values);

        // Past the range a slider holds its maximum; a typed field (the
        // single-value dialogs, the filters' frequency) keeps the number.
        form->SetValues(over);
        const TEffectValues back = form->Values();
        ASSERT_EQ(back.size(), over.size());
        for (std::size_t i = 0; i < over.size(); ++i) {
            const bool slider = SliderOf(*form, row.Params[i].Name) != nullptr;
            EXPECT_EQ(back[i], slider ? row.Params[i].Max : over[i]) << UTF8Encode(row.Params[i].Name);
        }
    }
    // Amplify ... Chorus, the seven bar-button dialogs and the equalizer.
    EXPECT_EQ(dialogs, 22);
}

TEST_F(ValuesPairTest, ATypedFieldThatIsNoNumberRaisesAndStoresNothing) {
    RegisterEffectDialogs();
    for (const wchar_t* command : {L"ActionAmplify", L"dxBarButtonLowShelfClick"}) {
        const TEffectRow& row = EffectRow(command);
        FormPtr<TEffectForm> form(row.Dialog(nullptr, &host));
        const TEffectValues stored = row.Stored();
        TEdit* field = form->Control<TEdit>(command == std::wstring(L"ActionAmplify") ? L"EditAmplify" : L"EditFrequency");
        ASSERT_NE(field, nullptr);
        field->SetText(L"");
        EXPECT_THROW(form->Values(), EConvertError) << UTF8Encode(command);
        EXPECT_THROW(form->StoreParams(), EConvertError) << UTF8Encode(command);
        EXPECT_EQ(row.Stored(), stored);
    }
}

}  // namespace
