// The fixture of the format controller's and the date texts' tests: the
// test thread reads en-US, and the class library's format globals, the
// application's UpdateFormatSettings and the controller's formats are put
// back after each test.
#pragma once

#include <gtest/gtest.h>

#include "ui/foundation/dates/cxFormatController.h"

#include "platform/controls/forms.h"
#include "platform/rtl/dateutils.h"
#include "platform/rtl/sysutils.h"

#include <windows.h>

namespace formattest {

inline constexpr LCID EnUs = MAKELCID(MAKELANGID(LANG_ENGLISH, SUBLANG_ENGLISH_US), SORT_DEFAULT);

class FormatTest : public ::testing::Test {
protected:
    void SetUp() override {
        savedLocale_ = GetThreadLocale();
        SetThreadLocale(EnUs);
        savedSettings_ = FormatSettings;
        FormatSettings = GetLocaleFormatSettings(EnUs);
        savedUpdate_ = Application->UpdateFormatSettings();
        ASSERT_NE(FormatControllerInstance(), nullptr);
        FormatControllerInstance()->Refresh();
    }

    void TearDown() override {
        FormatSettings = savedSettings_;
        Application->SetUpdateFormatSettings(savedUpdate_);
        SetThreadLocale(savedLocale_);
        if (TcxFormatController* controller = FormatControllerInstance()) controller->Refresh();
    }

    static TcxFormatController& Controller() { return *FormatControllerInstance(); }

private:
    LCID savedLocale_ = 0;
    TFormatSettings savedSettings_;
    bool savedUpdate_ = true;
};

}  // namespace formattest
