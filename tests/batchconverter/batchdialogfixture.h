// A batch converter test's surroundings: a folder of its own (also the
// user data folder's parent and the open dialog's start), the default
// settings with the save folder inside it, a shown main window, a dialog
// script for message boxes and dialogs, and the dialog shown non-modally.
// Message boxes past expectedBoxes fail the test.
#pragma once

#include "appmodel/funcs.h"
#include "appmodel/globals.h"
#include "audioops/batchconverter.h"
#include "batchfakes.h"
#include "platform/controls/testseams.h"
#include "platform/rtl/fileutils.h"
#include "tests/support/testsupport.h"

#include <gtest/gtest.h>

#include <string>

class BatchDialogFixture : public ::testing::Test {
protected:
    void SetUp() override {
        const std::string test = ::testing::UnitTest::GetInstance()->current_test_info()->name();
        const std::wstring name(test.begin(), test.end());
        folder = AddTrailingBackslash(testsupport::ScratchFolder().wstring()) + name + L"\\";
        ForceDirectories(folder);
        TGlobalVars::UserDataFolder = folder + L"user\\";
        SetDefaultSettings();
        TGlobalVars::LastOpenDir = folder;
        TGlobalVars::BatchFileSaveFolderpath = folder + L"out\\";
        previousMain = Application->MainForm();
        mainForm = TCustomForm::Make<TForm>(nullptr);
        mainForm->SetBounds(40, 30, 900, 700);
        mainForm->Show();
        Application->SetMainForm(mainForm);
    }
    void TearDown() override {
        if (batch) batch->Free();
        Application->SetMainForm(previousMain);
        mainForm->Free();
        const auto& boxes = script.MessageBoxes();
        for (std::size_t i = expectedBoxes; i < boxes.size(); ++i)
            ADD_FAILURE() << "message box: " << testsupport::Narrow(boxes[i].Text);
    }

    // Makes the dialog with the settings block as it stands and these
    // components (the fakes by default), shown at a place of its own.
    void MakeBatch() { MakeBatch(FakeBatchComponents(log)); }
    void MakeBatch(TBatchComponents components) {
        if (batch) batch->Free();
        batch = TCustomForm::Make<TBatchConverterForm>(nullptr, std::move(components));
        batch->SetBounds(300, 220, batch->Width(), batch->Height());
        batch->Show();
        PumpMessages();
    }

    // The next box is the one a run ends with when all its files
    // converted, naming their number; it is expected from now on.
    void ExpectAllConverted(int converted) {
        const auto& boxes = script.MessageBoxes();
        ASSERT_GT(boxes.size(), expectedBoxes) << "the run ended without its summary";
        EXPECT_EQ(boxes[expectedBoxes].Text,
                  L"Encoding finished.\r\n\r\n" + std::to_wstring(converted) + L" file(s) converted, 0 skipped, 0 failed.");
        EXPECT_EQ(boxes[expectedBoxes].Icon(), static_cast<UINT>(MB_ICONINFORMATION));
        ++expectedBoxes;
    }

    std::wstring folder;
    TDialogScript script;
    std::size_t expectedBoxes = 0;
    FakeAudioLog log;
    TCustomForm* previousMain = nullptr;
    TForm* mainForm = nullptr;
    TBatchConverterForm* batch = nullptr;
};
