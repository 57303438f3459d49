// Shared helpers of the effect dialog tests: a preview host that records
// what the dialogs ask of it, the settings block at its factory defaults,
// a record of help requests, and small drivers of the dialogs.
#pragma once

#include "appmodel/globals.h"
#include "audioops/dialogutils.h"
#include "audioops/effectform.h"
#include "engine/fake/fakeaudio.h"
#include "platform/controls/testseams.h"
#include "tests/support/testsupport.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

// The main window's side of a preview, as a test scripts it: StartPreview
// records the effect id it was asked for and then runs onStart, which by
// default starts "playing" (Previewing true).
class TestPreviewHost : public IEffectPreviewHost {
public:
    TestPreviewHost() : editor(log) {}

    void StartPreview() override {
        startedIds.push_back(TGlobalVars::PreviewOperationTypes);
        if (onStart)
            onStart();
        else
            previewing = true;
    }
    void StopPreview() override {
        ++stops;
        previewing = false;
        if (onStop) onStop();
    }
    bool Previewing() const override { return previewing; }
    void SetPreviewing(bool value) override { previewing = value; }
    bool TransformBusy() const override { return transformBusy; }
    IAudioEditor2& AudioEditor() const override { return const_cast<FakeAudioEditor2&>(editor); }

    bool previewing = false;
    bool transformBusy = false;
    int stops = 0;
    std::vector<int> startedIds;
    std::function<void()> onStart;
    std::function<void()> onStop;
    FakeAudioLog log;
    FakeAudioEditor2 editor;
};

// The help requests made while it exists, instead of the help viewer.
class HelpLog {
public:
    HelpLog() {
        SetHelpHook([this](HWND, const std::wstring& target, int command) {
            targets.push_back(target);
            commands.push_back(command);
        });
    }
    ~HelpLog() { SetHelpHook(nullptr); }
    // The topic part of the last target ("<program>.chm::/<topic>.htm").
    std::wstring LastTopic() const {
        if (targets.empty()) return L"";
        const std::wstring& t = targets.back();
        std::size_t start = t.rfind(L"::/");
        return start == std::wstring::npos ? t : t.substr(start + 3);
    }
    std::vector<std::wstring> targets;
    std::vector<int> commands;
};

// Every test starts from the settings block's factory defaults. A message
// box that a test did not script itself is answered (so it cannot hang the
// run) and fails the test.
class EffectDialogTest : public ::testing::Test {
protected:
    void SetUp() override {
        TGlobalVars::UserDataFolder = L"C:\\users\\effects-test\\";
        SetDefaultSettings();
    }
    void TearDown() override {
        for (const TMessageBoxRecord& box : unexpected.MessageBoxes())
            ADD_FAILURE() << "message box: " << std::string(box.Text.begin(), box.Text.end());
    }
    TDialogScript unexpected;
    TestPreviewHost host;
};

// A form freed at the end of the scope.
template <class T>
using FormPtr = std::unique_ptr<T, TObjectFree>;

template <class T, class... Args>
FormPtr<T> MakeForm(Args&&... args) {
    return FormPtr<T>(TCustomForm::Make<T>(std::forward<Args>(args)...));
}

// Chooses preset item in the presets box as the user would.
inline void ChoosePreset(TEffectForm* form, int item) {
    form->ComboBoxPreset->SetItemIndex(item);
    form->ComboBoxPresetChange(form->ComboBoxPreset);
}

using testsupport::Narrow;
