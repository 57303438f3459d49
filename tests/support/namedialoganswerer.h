// Answers the name dialog of the Customize dialog (toolbar and category
// names) from a thread timer while its modal loop runs.
#pragma once

#include "platform/controls/forms.h"
#include "platform/controls/stdctrls.h"
#include "ui/bars/customize/dxBarNameEd.h"

#include <windows.h>

#include <functional>
#include <string>
#include <vector>

namespace toolbar_fixture {

// The name dialog open in a modal loop, or nil.
inline TdxBarNameEd* OpenNameDialog() {
    for (int i = 0; i < Screen->FormCount(); ++i)
        if (auto* dialog = dynamic_cast<TdxBarNameEd*>(Screen->Forms(i))) return dialog;
    return nullptr;
}

// Answers the next name dialog: each step sees it (its caption, its OK
// button) and may type a name; true presses OK, false Cancel. Steps run in
// turn while the dialog stays open. A thread timer looks for the dialog,
// since a timer comes through every modal loop, also one a real key opened
// (a chain of posted calls was seen to stop there under Wine). It gives up
// after a few seconds, so that no answerer outlives its test.
struct NameDialogAnswerer {
    std::vector<std::function<bool(TdxBarNameEd*)>> steps;
    std::vector<std::wstring>* captions = nullptr;
    size_t step = 0;
    DWORD deadline = 0;
    UINT_PTR timer = 0;
};
inline NameDialogAnswerer g_answerer;

inline void CALLBACK AnswerNameDialogStep(HWND, UINT, UINT_PTR, DWORD) {
    NameDialogAnswerer& a = g_answerer;
    TdxBarNameEd* dialog = OpenNameDialog();
    if (dialog && dialog->Modal() && dialog->ModalResult() == mrNone && a.step < a.steps.size()) {
        if (a.captions) a.captions->push_back(dialog->Caption());
        const bool ok = a.steps[a.step](dialog);
        ++a.step;
        dialog->SetModalResult(ok ? mrOk : mrCancel);
    }
    if (a.step >= a.steps.size() || static_cast<int>(GetTickCount() - a.deadline) >= 0) {
        KillTimer(nullptr, a.timer);
        a.timer = 0;
    }
}

inline void AnswerNameDialog(std::vector<std::function<bool(TdxBarNameEd*)>> steps, std::vector<std::wstring>* captions) {
    if (g_answerer.timer) KillTimer(nullptr, g_answerer.timer);
    g_answerer = NameDialogAnswerer{std::move(steps), captions, 0, GetTickCount() + 5000, 0};
    g_answerer.timer = SetTimer(nullptr, 0, 20, AnswerNameDialogStep);
}

inline std::function<bool(TdxBarNameEd*)> Type(const std::wstring& name, bool ok = true) {
    return [name, ok](TdxBarNameEd* dialog) {
        dialog->EName->SetText(name);
        return ok;
    };
}

}  // namespace toolbar_fixture
