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
#include "platform/rtl/sysutils.h"

#include <gtest/gtest.h>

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

// The stored value of one published property of instance (or, with
// defined, of a property it declares beyond its published ones): a plain
// value's bytes, or for an owned object (a collection too) all that the
// object stores. Empty, with found false, when instance declares no
// property of that name.
inline std::string PublishedBytes(TPersistent* instance, const std::wstring& name, bool& found,
                                  bool defined = false) {
    class TFinder : public TFiler {
    public:
        explicit TFinder(const std::wstring& name) : TFiler(nullptr), name_(name) {}
        void DefineProperty(const std::wstring& name, const TReaderProc&, const TWriterProc& write, bool) override {
            if (found_ || !SameText(name, name_)) return;
            found_ = true;
            write_ = write;
        }
        void DefineBinaryProperty(const std::wstring&, const TStreamProc&, const TStreamProc&, bool) override {}
        void DefineObjectProperty(const std::wstring& name, TPersistent* value) override {
            if (found_ || !SameText(name, name_)) return;
            found_ = true;
            object_ = value;
        }
        std::wstring name_;
        bool found_ = false;
        TWriterProc write_;
        TPersistent* object_ = nullptr;
    } finder(name);
    if (defined)
        instance->DefineProperties(finder);
    else
        instance->DefinePublishedProperties(finder);
    found = finder.found_;
    TMemoryStream stream;
    {
        TWriter writer(&stream);
        if (finder.write_)
            finder.write_(writer);
        else if (auto* collection = dynamic_cast<TCollection*>(finder.object_))
            writer.WriteCollection(collection);
        else if (finder.object_)
            writer.WriteProperties(finder.object_);
    }
    return std::string(static_cast<const char*>(stream.Memory()), static_cast<std::size_t>(stream.Size()));
}

// The stored value of a property instance publishes, a failure when it
// publishes none of that name.
inline std::string StoredValue(TPersistent* instance, const std::wstring& name) {
    bool found = false;
    std::string bytes = PublishedBytes(instance, name, found);
    EXPECT_TRUE(found) << "no published property " << UTF8Encode(name);
    return bytes;
}

// The stored value of a property instance declares beyond its published
// ones, a failure when it declares none of that name.
inline std::string DefinedValue(TPersistent* instance, const std::wstring& name) {
    bool found = false;
    std::string bytes = PublishedBytes(instance, name, found, true);
    EXPECT_TRUE(found) << "no defined property " << UTF8Encode(name);
    return bytes;
}

// Reads bytes into root: true when the reader raised (its message in
// message), and then no component of root is left loading.
inline bool ReadRaises(const std::string& bytes, TComponent* root, std::wstring& message) {
    try {
        ReadStored(bytes, root);
    } catch (const Exception& e) {
        message = e.Message();
        for (int i = 0; i < root->ComponentCount(); ++i)
            EXPECT_FALSE(root->Components(i)->HasState(csLoading)) << UTF8Encode(root->Components(i)->Name());
        return true;
    }
    return false;
}

}  // namespace testsupport
