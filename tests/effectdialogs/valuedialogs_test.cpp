// The single-value dialogs: loading and storing the edit text, the presets,
// the OK bounds of Speed Change, Pitch Change and Normalize with their
// messages and the focus returned to the field, the exit check, and the
// conversion error of an empty field.
#include "audioops/valuedialogs.h"
#include "effecttest_util.h"
#include "platform/rtl/sysutils.h"

namespace {

using G = TGlobalVars;
using ValueDialogTest = EffectDialogTest;

// The expectations for a dialog with one edit field. Unlike the slider rows, editName is the
// complete control name, and a preset is a single number.
struct ValueCase {
    const char* name;
    std::function<TValueEffectForm*(IEffectPreviewHost*)> make;
    const wchar_t* caption;
    const wchar_t* editName;
    int maxLength;
    std::int32_t* field;
    int factory;
    std::vector<std::pair<const wchar_t*, int>> presets;
};

// The factories share one signature so that the dialogs fit in one table. Normalize is made
// without a preview host, so its lambda ignores the argument.
std::vector<ValueCase> ValueCases() {
    return {
        {"Amplify", [](IEffectPreviewHost* h) { return TCustomForm::Make<TAmplifyForm>(nullptr, h); }, L"Amplify",
         L"EditAmplify", 3, &G::DefAmplify, 25,
         {{L"Quarter Volume", 25}, {L"Half Volume", 50}, {L"Double Volume", 200}, {L"Triple Volume", 300}}},
        {"Speed", [](IEffectPreviewHost* h) { return TCustomForm::Make<TSpeedChangeForm>(nullptr, h); },
         L"Speed Change", L"EditSpeedAdjust", 3, &G::DefSpeedChange, 100,
         {{L"Double Speed", 200}, {L"Slow Down", 70}, {L"Speed Up", 150}}},
        {"Pitch", [](IEffectPreviewHost* h) { return TCustomForm::Make<TPitchChangeForm>(nullptr, h); },
         L"Pitch Change", L"EditPitchAdjust", 3, &G::DefPitchChange, 100,
         {{L"Alto", 140}, {L"Bass", 170}, {L"Helium", 60}, {L"Soprano", 80}}},
        {"HighPass", [](IEffectPreviewHost* h) { return TCustomForm::Make<THighPassForm>(nullptr, h); },
         L"High-Pass Filter", L"EditFrequency", 4, &G::DefHighPass, 200,
         {{L"General Audio Cleanup", 200}, {L"Radio / Telephone Quality Audio", 4000}}},
        {"Normalize", [](IEffectPreviewHost*) { return TCustomForm::Make<TNormalizeForm>(nullptr); }, L"Normalize",
         L"EditNormalizePeak", 3, &G::DefNormalize, 100,
         {{L"Very Soft Audio Level", 20}, {L"Soft Audio Level", 40}, {L"Normal Audio Level", 75},
          {L"Maximun Audio Level", 100}}},
    };
}

// Follows the one value through its edit text: setting to text on load, preset to text, and text
// to setting on store. There is no slider between them, so StoreParams converts whatever the field
// holds.
TEST_F(ValueDialogTest, TheEditTextIsLoadedStoredAndSetByThePresets) {
    for (const ValueCase& c : ValueCases()) {
        SCOPED_TRACE(c.name);
        FormPtr<TValueEffectForm> form(c.make(&host));
        EXPECT_EQ(form->Caption(), c.caption);
        // Confirms that the control with the published name is the one the base class uses as
        // EditValue, which the remaining checks go through.
        EXPECT_EQ(form->Control<TEdit>(c.editName), form->EditValue);
        EXPECT_EQ(form->EditValue->MaxLength(), c.maxLength);
        form->LoadParams();
        EXPECT_EQ(form->EditValue->Text(), IntToStr(c.factory));
        form->Show();
        EXPECT_NE(GetWindowLongPtrW(form->EditValue->Handle(), GWL_STYLE) & ES_NUMBER, 0);
        // Item 0 is the entry that does nothing, so preset k is item k + 1 and Amplify's four
        // presets make five items.
        ASSERT_EQ(form->ComboBoxPreset->Items()->Count(), static_cast<int>(c.presets.size()) + 1);
        for (std::size_t k = 0; k < c.presets.size(); ++k) {
            EXPECT_EQ(form->ComboBoxPreset->Items()->Strings(static_cast<int>(k) + 1), c.presets[k].first);
            ChoosePreset(form.get(), static_cast<int>(k) + 1);
            EXPECT_EQ(form->EditValue->Text(), IntToStr(c.presets[k].second));
            form->StoreParams();
            EXPECT_EQ(*c.field, c.presets[k].second);
        }
        // Item 0 does nothing; the field can be edited after a preset.
        ChoosePreset(form.get(), 0);
        EXPECT_EQ(form->EditValue->Text(), IntToStr(c.presets.back().second));
        // 9 lies below Pitch Change's lower bound of 10 and is stored all the same: the bounds
        // belong to OK and to leaving the field, not to StoreParams.
        form->EditValue->SetText(L"9");
        form->StoreParams();
        EXPECT_EQ(*c.field, 9);
        // An empty field raises the conversion error and keeps the setting.
        form->EditValue->SetText(L"");
        // The conversion fails before the setting is assigned, so the 9 stored just before
        // survives.
        EXPECT_THROW(form->StoreParams(), EConvertError);
        EXPECT_EQ(*c.field, 9);
        form->Hide();
    }
}

// OK (Enter in the field): whether a value closes the dialog, and the
// message that keeps it open.
TEST_F(ValueDialogTest, OkAcceptsOnlyValuesWithinTheBoundsAndReturnsTheFocusOtherwise) {
    const wchar_t* speed = L"Speed Change Percent must be less than 300. Please try again.";
    const wchar_t* pitch = L"Pitch Change Percent must be less than 300 and more than 10. Please try again.";
    const wchar_t* normalize = L"Normailze Peak Level must be less than 500%. Please try again.";
    struct Case { const char* dialog; const wchar_t* text; const wchar_t* message; };  // nullptr: accepted
    const Case cases[] = {
        {"Speed", L"0", nullptr},         {"Speed", L"300", nullptr},     {"Speed", L"301", speed},
        {"Pitch", L"9", pitch},           {"Pitch", L"10", nullptr},      {"Pitch", L"300", nullptr},
        {"Pitch", L"301", pitch},         {"Normalize", L"500", nullptr}, {"Normalize", L"501", normalize},
        {"Amplify", L"999", nullptr},     {"HighPass", L"9999", nullptr}, {"HighPass", L"0", nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.dialog << " " << Narrow(c.text));
        // Kept in a local variable because vc points into it and is used until the end of the loop
        // body.
        const auto all = ValueCases();
        const ValueCase* vc = nullptr;
        for (const ValueCase& v : all)
            if (std::string(v.name) == c.dialog) vc = &v;
        // Catches a dialog name in the cases that is not in the table, before vc is used.
        ASSERT_NE(vc, nullptr);
        TDialogScript script;
        FormPtr<TValueEffectForm> form(vc->make(&host));
        form->LoadParams();
        TWinControl* focus = nullptr;
        // Needed beside the result of ShowModal: a refused value ends in an mrCancel set by the
        // test itself, so only the state right after Enter shows that OK kept the dialog open.
        TModalResult afterClick = mrNone;
        PostCall([&] {
            form->EditValue->SetFocus();
            form->EditValue->SetText(c.text);
            PressKey(VK_RETURN);  // OK is the default button
            afterClick = form->ModalResult();
            // The value was refused and the dialog is still open. The focus is read first, while
            // the form is active, and then the form is cancelled, as ShowModal would otherwise not
            // return.
            if (afterClick == mrNone) {
                focus = form->ActiveControl();
                form->SetModalResult(mrCancel);
            }
        });
        const TModalResult result = form->ShowModal();
        // An accepted value must produce no message, and its text must arrive in the setting. The
        // checks after this branch apply to refused values only.
        if (!c.message) {
            EXPECT_EQ(result, mrOk);
            EXPECT_TRUE(script.MessageBoxes().empty());
            form->StoreParams();
            EXPECT_EQ(*vc->field, StrToInt(c.text));
            continue;
        }
        EXPECT_EQ(afterClick, mrNone);
        EXPECT_EQ(focus, form->EditValue);
        ASSERT_EQ(script.MessageBoxes().size(), 1u);
        EXPECT_EQ(script.MessageBoxes()[0].Text, c.message);
        EXPECT_EQ(script.MessageBoxes()[0].Caption, Application->Title());
        EXPECT_EQ(script.MessageBoxes()[0].Icon(), static_cast<UINT>(MB_ICONERROR));
        EXPECT_EQ(script.MessageBoxes()[0].Buttons(), static_cast<UINT>(MB_OK));
    }
}

// Here the check runs on leaving the field, without OK. 450 is above 300, so each attempt to move
// to the preset box shows the message and puts the focus back; 250 lets the focus go.
TEST_F(ValueDialogTest, LeavingAnOutOfRangeSpeedFieldRepeatsTheMessageAndComesBack) {
    TDialogScript script;
    auto form = MakeForm<TSpeedChangeForm>(nullptr, &host);
    form->LoadParams();
    std::vector<TWinControl*> focus;
    PostCall([&] {
        form->EditValue->SetFocus();
        form->EditValue->SetText(L"450");
        // A second attempt shows that the check works again after the focus has been returned
        // once.
        for (int attempt = 0; attempt < 2; ++attempt) {
            form->ComboBoxPreset->SetFocus();
            focus.push_back(form->ActiveControl());
        }
        form->EditValue->SetText(L"250");
        form->ComboBoxPreset->SetFocus();
        focus.push_back(form->ActiveControl());
        form->SetModalResult(mrCancel);
    });
    form->ShowModal();
    ASSERT_EQ(focus.size(), 3u);
    EXPECT_EQ(focus[0], form->EditValue);
    EXPECT_EQ(focus[1], form->EditValue);
    EXPECT_EQ(focus[2], form->ComboBoxPreset);
    // One message for each refused attempt; neither the move with 250 nor closing the dialog adds
    // another.
    EXPECT_EQ(script.MessageBoxes().size(), 2u);
}

// 900 is above the 500 that OK enforces, yet the focus moves on and no message appears, unlike in
// Speed Change. For Normalize the bound counts only at OK.
TEST_F(ValueDialogTest, NormalizeChecksNothingWhenTheFieldIsLeft) {
    TDialogScript script;
    auto form = MakeForm<TNormalizeForm>(nullptr);
    form->LoadParams();
    TWinControl* focus = nullptr;
    PostCall([&] {
        form->EditValue->SetFocus();
        form->EditValue->SetText(L"900");
        form->ComboBoxPreset->SetFocus();
        focus = form->ActiveControl();
        form->SetModalResult(mrCancel);
    });
    form->ShowModal();
    EXPECT_EQ(focus, form->ComboBoxPreset);
    EXPECT_TRUE(script.MessageBoxes().empty());
}

// As with the slider dialogs, one topic serves all the forms in the table.
TEST_F(ValueDialogTest, HelpOpensTheEffectsTopic) {
    for (const ValueCase& c : ValueCases()) {
        SCOPED_TRACE(c.name);
        HelpLog help;
        FormPtr<TValueEffectForm> form(c.make(&host));
        form->LoadParams();
        form->Show();
        ClickControl(form->ButtonHelp);
        EXPECT_EQ(help.LastTopic(), L"effects.htm");
        form->Hide();
    }
}

}  // namespace
