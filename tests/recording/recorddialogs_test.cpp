// The silence dialog: its settings, the level edits' key filter and the
// level bounds.
#include <windows.h>

#include "appmodel/globals.h"
#include "audioops/dialogutils.h"
#include "platform/controls/stdctrls.h"
#include "tests/recording/recording_test_util.h"
#include "tests/support/testsupport.h"

namespace {

using SilenceDialogTest = RecordWindowTest;

// The dialog has no owner, so the returned FormPtr alone ends its life when the calling scope is
// left.
FormPtr<TRecordingWithoutSilenceForm> MakeSilence() {
    return FormPtr<TRecordingWithoutSilenceForm>(TCustomForm::Make<TRecordingWithoutSilenceForm>(nullptr));
}

TEST_F(SilenceDialogTest, TheSettingsGoIntoTheEditsAndBack) {
    TGlobalVars::AccuAttackLevel = -40;
    TGlobalVars::AccuAttackTime = 150;
    TGlobalVars::AccuReleaseLevel = -60;
    TGlobalVars::AccuReleaseTime = 800;
    auto d = MakeSilence();
    EXPECT_EQ(d->Caption(), L"Recording without silence");
    EXPECT_EQ(d->EditAttackLevel->MaxLength(), 3);
    d->LoadSilenceSettings();
    EXPECT_EQ(d->EditAttackLevel->Text(), L"-40");
    EXPECT_EQ(d->EditAttackTime->Text(), L"150");
    EXPECT_EQ(d->EditReleaseLevel->Text(), L"-60");
    EXPECT_EQ(d->EditReleaseTime->Text(), L"800");
    // Two of the four edits change and two stay as loaded. The store must therefore bring the new
    // -5 and 99 to the settings and return the untouched 150 and -60 unharmed through text and
    // back.
    d->EditAttackLevel->SetText(L"-5");
    d->EditReleaseTime->SetText(L"99");
    d->StoreSilenceSettings();
    EXPECT_EQ(TGlobalVars::AccuAttackLevel, -5);
    EXPECT_EQ(TGlobalVars::AccuAttackTime, 150);
    EXPECT_EQ(TGlobalVars::AccuReleaseLevel, -60);
    EXPECT_EQ(TGlobalVars::AccuReleaseTime, 99);
}

// The store runs field by field and has no rollback: the attack level -7 has already reached the
// settings when "ab" in the release level raises, so the release level still holds the -60 set at
// the start.
TEST_F(SilenceDialogTest, NonNumericTextRaisesWhenStoredAndKeepsWhatWasStoredBefore) {
    TGlobalVars::AccuReleaseLevel = -60;
    auto d = MakeSilence();
    d->LoadSilenceSettings();
    d->EditAttackLevel->SetText(L"-7");
    d->EditReleaseLevel->SetText(L"ab");
    EXPECT_THROW(d->StoreSilenceSettings(), Exception);
    EXPECT_EQ(TGlobalVars::AccuAttackLevel, -7);
    EXPECT_EQ(TGlobalVars::AccuReleaseLevel, -60);
}

TEST_F(SilenceDialogTest, TheLevelEditsKeyFilter) {
    auto d = MakeSilence();
    d->Show();
    struct Case {
        const char* name;
        const wchar_t* text;
        int selStart, selLength;
        wchar_t key;
        bool passes;
    };
    // A minus passes at position 0 if no other minus would remain once the selection is replaced.
    // In "-45" with nothing selected the old minus stays, so the key is refused; with all 3
    // characters selected it goes, so the key passes.
    const Case cases[] = {
        {"digit", L"4", 1, 0, L'5', true},
        {"backspace", L"4", 1, 0, L'\b', true},
        {"return", L"4", 1, 0, L'\r', true},
        {"dot", L"4", 1, 0, L'.', true},
        {"letter", L"4", 1, 0, L'a', false},
        {"space", L"", 0, 0, L' ', false},
        {"minus at the start", L"45", 0, 0, L'-', true},
        {"minus after a digit", L"45", 1, 0, L'-', false},
        {"second minus", L"-45", 0, 0, L'-', false},
        {"minus over the whole text", L"-45", 0, 3, L'-', true},
        {"minus in an empty edit", L"", 0, 0, L'-', true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The text goes in before the selection, because replacing an edit's text moves its caret.
        d->EditAttackLevel->SetText(c.text);
        d->EditAttackLevel->SetSelStart(c.selStart);
        d->EditAttackLevel->SetSelLength(c.selLength);
        // The handler takes the key by reference and swallows it by setting it to zero, so it gets
        // a copy and the case keeps the key to compare with.
        wchar_t key = c.key;
        d->LevelKeyPress(d->EditAttackLevel, key);
        EXPECT_EQ(key, c.passes ? c.key : L'\0');
    }
}

TEST_F(SilenceDialogTest, TheLevelsMustLieWithinMinus90And0) {
    struct Case {
        const wchar_t* attack;
        const wchar_t* release;
        const wchar_t* message;  // nullptr: accepted
    };
    const wchar_t* attackMessage = L"Attack Level must be less than 0 and more than -90. Please try again.";
    const wchar_t* releaseMessage = L"Release Level must be less than 0 and more than -90. Please try again.";
    // Both bounds are themselves accepted: 0 and -90 pass, 1 and -91 do not. When both levels are
    // out of range, a single message about the attack level appears, so that level is checked
    // first.
    const Case cases[] = {
        {L"0", L"-90", nullptr},    {L"-90", L"0", nullptr},           {L"1", L"-10", attackMessage},
        {L"-91", L"-10", attackMessage}, {L"-10", L"1", releaseMessage}, {L"-10", L"-91", releaseMessage},
        {L"1", L"1", attackMessage},
    };
    for (const Case& c : cases) {
        TDialogScript boxes;
        auto d = MakeSilence();
        d->EditAttackLevel->SetText(c.attack);
        d->EditReleaseLevel->SetText(c.release);
        TWinControl* focus = nullptr;
        // ShowModal blocks until a modal result is set, so the click is queued beforehand and runs
        // inside the modal loop. A refused OK leaves mrNone; without the cancel that follows,
        // ShowModal would not return. The focus is read here, while the dialog is still open.
        PostCall([&] {
            d->ButtonOKClick();
            focus = d->ActiveControl();
            if (d->ModalResult() == mrNone) d->SetModalResult(mrCancel);
        });
        const TModalResult result = d->ShowModal();
        if (!c.message) {
            EXPECT_EQ(result, mrOk);
            EXPECT_TRUE(boxes.MessageBoxes().empty());
            continue;
        }
        EXPECT_EQ(result, mrCancel);
        ASSERT_EQ(boxes.MessageBoxes().size(), 1u);
        EXPECT_EQ(boxes.MessageBoxes()[0].Text, c.message);
        // Comparing the pointers is enough, since the table holds the very pointers declared above
        // it.
        EXPECT_EQ(focus, c.message == attackMessage ? d->EditAttackLevel : d->EditReleaseLevel);
    }
}

TEST_F(SilenceDialogTest, TheWindowsSettingsCommandStoresOnOkOnly) {
    TGlobalVars::AccuAttackLevel = -40;
    Make();
    for (bool ok : {false, true}) {
        PostCall([&] {
            auto* d = dynamic_cast<TRecordingWithoutSilenceForm*>(
                form->FindComponent(L"RecordingWithoutSilenceForm"));
            ASSERT_NE(d, nullptr);
            EXPECT_EQ(d->EditAttackLevel->Text(), L"-40");
            d->EditAttackLevel->SetText(L"-12");
            if (ok)
                d->ButtonOKClick();
            else
                d->SetModalResult(mrCancel);
        });
        // The command stays in the dialog's modal loop until the queued call ends it, so the
        // setting can be checked as soon as this returns.
        Run(form->ActionRWSSettings);
        EXPECT_EQ(TGlobalVars::AccuAttackLevel, ok ? -12 : -40);
        TGlobalVars::AccuAttackLevel = -40;
    }
    std::vector<std::wstring> targets;
    SetHelpHook([&](HWND, const std::wstring& target, int) { targets.push_back(target); });
    auto d = MakeSilence();
    d->ButtonHelp->Click();
    // The hook refers to the local vector, so it is removed before an assertion can leave the
    // test.
    SetHelpHook(nullptr);
    ASSERT_EQ(targets.size(), 1u);
    EXPECT_NE(targets[0].find(L"::/advancedrecordingoptions.htm"), std::wstring::npos);
}

}  // namespace
