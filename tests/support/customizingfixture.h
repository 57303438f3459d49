// The toolbar test form in customizing mode with a test designer: the
// designer holds a selection of weakly held objects, the form's focus is in
// a control that counts the Delete and Esc key-downs it receives.
#pragma once

#include "toolbarfixture.h"

#include "../support/realinput.h"
#include "platform/rtl/classes.h"
#include "ui/bars/customize/dxBarCustomCustomizationForm.h"
#include "ui/bars/manager/model/dxBarDesignController.h"
#include "ui/bars/manager/model/dxBarEdits.h"
#include "ui/bars/manager/model/dxBarItemLinks.h"
#include "ui/bars/manager/model/dxBarManager.h"
#include "ui/foundation/core/cxClasses.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace customizing_fixture {

using namespace toolbar_fixture;

// The designer a test attaches to the manager: a selection of weakly held
// objects. Operations 0 and 2 make the object the only one selected; 1
// removes it; Add builds a selection of several objects.
class TTestDesigner : public IdxBarDesigner {
public:
    ~TTestDesigner() { Clear(); }
    bool QueryInterface(const TGUID& /*iid*/, void*& obj) override {
        obj = nullptr;
        return false;
    }
    int _AddRef() override { return -1; }
    int _Release() override { return -1; }

    bool MayDeleteComponent(TComponent* /*component*/) override { return true; }
    void FillSelection(TdxObjectList* list) override {
        for (TcxObjectLink* link : selection_)
            if (link->Target) list->Add(link->Target);
    }
    int SelectionStateOf(TObject* object) override { return object && IndexOf(object) >= 0 ? 1 : 0; }
    void ChangeSelection(TObject* object, int mode) override {
        ++changes;
        if (mode == 1) {
            const int index = IndexOf(object);
            if (index >= 0) {
                RemoveObjectLink(selection_[index]);
                selection_.erase(selection_.begin() + index);
            }
            return;
        }
        Clear();
        Add(object);
    }
    void ReplaceSelection(const std::vector<TObject*>& list) override {
        ++changes;
        Clear();
        for (TObject* object : list) Add(object);
    }
    void OpenEventHandler(TComponent* /*item*/) override {}
    void MakeUniqueName(const std::wstring& base, std::wstring& name) override { name = base + L"1"; }

    void Add(TObject* object) {
        if (object && IndexOf(object) < 0) selection_.push_back(AddObjectLink(object));
    }
    void Clear() {
        for (TcxObjectLink* link : selection_) RemoveObjectLink(link);
        selection_.clear();
    }
    std::vector<TObject*> Selected() {
        std::vector<TObject*> result;
        for (TcxObjectLink* link : selection_)
            if (link->Target) result.push_back(link->Target);
        return result;
    }
    int changes = 0;

private:
    int IndexOf(TObject* object) {
        for (size_t i = 0; i < selection_.size(); ++i)
            if (selection_[i]->Target == object) return static_cast<int>(i);
        return -1;
    }
    std::vector<TcxObjectLink*> selection_;
};

// A focus target that counts the Delete and Esc key-downs it receives.
class TKeyCounter : public TFocusTarget {
    AE_CLASS(TKeyCounter, TFocusTarget)
public:
    explicit TKeyCounter(TComponent* owner) : TFocusTarget(owner) {}
    int deletes = 0;
    int escapes = 0;

protected:
    void WndProc(TMessage& message) override {
        if (message.Msg == WM_KEYDOWN && message.WParam == VK_DELETE) ++deletes;
        if (message.Msg == WM_KEYDOWN && message.WParam == VK_ESCAPE) ++escapes;
        TFocusTarget::WndProc(message);
    }
};

// An edit 100 pixels wide added at the end of bar's links (inside an update
// of the manager, so that the shown toolbar gets its control).
inline TdxBarEdit* AddEdit(Fixture& f, TdxBar* bar) {
    auto* edit = new TdxBarEdit(f.form.get());
    edit->SetCaption(L"Edit");
    edit->SetWidth(100);
    f.manager->BeginUpdate();
    bar->ItemLinks()->AddItem(edit);
    f.manager->EndUpdate();
    return edit;
}

// The toolbar form in customizing mode with a test designer; the form's
// focus is in a key counter.
// Customizing mode without the Customize dialog (whose forms would be
// disabled and whose controller would replace the test designer) while it
// lives.
struct NoCustomizeDialog {
    NoCustomizeDialog() { dxBarSetCustomizingFormClass(nullptr); }
    ~NoCustomizeDialog() { dxBarSetCustomizingFormClass(saved); }
    TdxBarCustomizingFormClass saved = dxBarCustomizingFormClass();
};

struct CustomizingFixture : NoCustomizeDialog, Fixture {
    CustomizingFixture() {
        keys->SetParent(form.get());
        keys->SetBounds(140, 200, 100, 60);
        manager->SetDesigner(&designer);
        manager->SetCustomizing(true);
    }
    ~CustomizingFixture() {
        if (TdxBarDesignController* controller = dxBarDesignController()) controller->SetCurrentSelection(nullptr);
        manager->SetCustomizing(false);
        manager->SetDesigner(nullptr);
    }
    ::testing::AssertionResult ActivateKeys() { return ActivateForm(form.get(), keys); }
    TdxBarItemLink* Link(TdxBar* bar, int index) { return bar->ItemLinks()->GetItem(index); }
    // A real key press with the bars' hooks in the way.
    void Press(WORD key) {
        testsupport::PressKeys({key});
        EXPECT_TRUE(PumpApplicationUntilIdle()) << "the key was not handled";
    }

    TTestDesigner designer;
    TKeyCounter* keys = new TKeyCounter(form.get());
    TdxBarDesignController* controller = dxBarDesignController();
};

}  // namespace customizing_fixture
