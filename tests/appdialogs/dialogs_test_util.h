// Shared helpers of the dialog tests: the settings block at its factory
// defaults, a record of help requests, and finding a form a dialog owns.
#pragma once

#include "appmodel/globals.h"
#include "audioops/dialogutils.h"
#include "imaging/imaging_units.h"
#include "platform/controls/forms.h"
#include "platform/controls/testseams.h"
#include "ui/foundation/foundation_units.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

// The help requests made while it exists, instead of the help viewer.
class HelpLog {
public:
    struct Request {
        HWND Owner;
        std::wstring Target;
        int Command;
    };
    HelpLog() {
        SetHelpHook([this](HWND owner, const std::wstring& target, int command) {
            requests.push_back({owner, target, command});
        });
    }
    ~HelpLog() { SetHelpHook(nullptr); }
    // The topic part of the last target ("<program>.chm::/<topic>.htm").
    std::wstring LastTopic() const {
        if (requests.empty()) return L"";
        const std::wstring& t = requests.back().Target;
        std::size_t start = t.rfind(L"::/");
        return start == std::wstring::npos ? t : t.substr(start + 3);
    }
    std::vector<Request> requests;
};

// Every test starts from the settings block's factory defaults, with the
// control library's units started and the program's picture formats
// registered after them, as the program does (the welcome dialog reads a
// PNG, the progress window draws its picture through GDI+).
class DialogTest : public ::testing::Test {
protected:
    void SetUp() override {
        StartFoundation();
        StartImaging();
        TGlobalVars::UserDataFolder = L"C:\\users\\dialogs-test\\";
        SetDefaultSettings();
    }
};

// The form of class T that owner owns, or nullptr.
template <class T>
T* OwnedForm(TComponent* owner) {
    for (int i = 0; i < owner->ComponentCount(); ++i)
        if (auto* form = dynamic_cast<T*>(owner->Components(i))) return form;
    return nullptr;
}

// A form freed at the end of the scope.
template <class T>
struct Dialog {
    T* form;
    explicit Dialog(TComponent* owner = nullptr) : form(TCustomForm::Make<T>(owner)) {}
    ~Dialog() { form->Free(); }
    Dialog(const Dialog&) = delete;
    Dialog& operator=(const Dialog&) = delete;
    T* operator->() const { return form; }
};
