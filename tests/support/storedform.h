// A form with a stored form of its own for the streaming tests of controls:
// it stores the controls it owns, and a hook runs first in its Loaded, while
// the components read with it are still loading. WriteStored and ReadStored
// take a root's stored form to bytes and back through the class library's
// component writer and reader. A program registers the form's class
// (RegisterClasses) before it reads one.
#pragma once

#include "platform/controls/forms.h"
#include "platform/rtl/classes.h"
#include "platform/rtl/filer.h"
#include "platform/rtl/streams.h"

#include <cstddef>
#include <functional>
#include <string>

namespace testsupport {

class TStoredForm : public TForm {
    AE_CLASS(TStoredForm, TForm)
public:
    explicit TStoredForm(TComponent* owner) : TForm(owner) {}
    void GetChildren(const TGetChildProc& proc, TComponent* root) override {
        for (int i = 0; i < ControlCount(); ++i)
            if (Controls(i)->Owner() == root) proc(Controls(i));
    }
    std::function<void(TStoredForm*)> OnLoaded;

protected:
    void Loaded() override {
        TForm::Loaded();
        if (OnLoaded) OnLoaded(this);
    }
};

// The bytes of root's stored form.
inline std::string WriteStored(TComponent* root) {
    TMemoryStream stream;
    stream.WriteComponent(root);
    return std::string(static_cast<const char*>(stream.Memory()), static_cast<std::size_t>(stream.Size()));
}

// Reads the stored form in bytes into root.
inline void ReadStored(const std::string& bytes, TComponent* root) {
    TMemoryStream stream;
    stream.WriteBuffer(bytes.data(), static_cast<int>(bytes.size()));
    stream.SetPosition(0);
    stream.ReadComponent(root);
}

}  // namespace testsupport
