// A form with a stored form of its own for the streaming tests of controls:
// it stores the controls it owns, and a hook runs first in its Loaded, while
// the components read with it are still loading. WriteStored and ReadStored
// take a root's stored form to bytes and back through the class library's
// component writer and reader. A program registers the form's class
// (RegisterClasses) before it reads one. ExpectCutShortFormsRaise and
// ExpectMisspeltNamesRaise run the bad-input cases over a program's table
// of stored-form rows.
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
#include <vector>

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

// For programs whose fixture Forms pairs a form to design (designed) with
// a fresh one to read into (read): the bytes of a form on which row made
// its object with every value set, and whether bytes read into a fresh
// form raise (see ReadRaises above).
template <class Forms, class Row>
std::string DesignedBytesOf(const Row& row) {
    Forms f;
    row.make(f.designed.get(), true);
    return WriteStored(f.designed.get());
}

template <class Forms>
bool ReadRaisesInAFreshForm(const std::string& bytes, std::wstring& message) {
    Forms f;
    return ReadRaises(bytes, f.read.get(), message);
}

// Every row's stored form (bytes(row)), cut short without its last byte
// and at 23 points evenly between, raises when read (raises(bytes, message)
// answers whether the read raised). A row has a name, what.
template <class Rows, class Bytes, class Raises>
void ExpectCutShortFormsRaise(const Rows& rows, const Bytes& bytes, const Raises& raises) {
    for (const auto& row : rows) {
        SCOPED_TRACE(row.what);
        const std::string whole = bytes(row);
        ASSERT_GT(whole.size(), 40u);
        std::vector<std::size_t> cuts{whole.size() - 1};
        for (std::size_t k = 1; k < 24; ++k) cuts.push_back(whole.size() * k / 24);
        for (std::size_t cut : cuts) {
            std::wstring message;
            EXPECT_TRUE(raises(whole.substr(0, cut), message)) << "cut at " << cut << " of " << whole.size();
        }
    }
}

// Each enumeration or set value a row stores (its texts: property and
// stored text, a set's members joined by ","), its first name spelt wrong
// in the row's stored form, raises "Invalid property value" when read.
// Answers the number of values checked.
template <class Rows, class Bytes, class Raises>
int ExpectMisspeltNamesRaise(const Rows& rows, const Bytes& bytes, const Raises& raises) {
    int checked = 0;
    for (const auto& row : rows)
        for (const auto& [property, text] : row.texts) {
            SCOPED_TRACE(std::string(row.what) + " " + UTF8Encode(property));
            std::string stored = bytes(row);
            const std::string name = UTF8Encode(std::wstring(text).substr(0, std::wstring(text).find(L',')));
            const std::size_t at = stored.find(std::string(1, static_cast<char>(name.size())) + name);
            EXPECT_NE(at, std::string::npos);
            if (at == std::string::npos) continue;
            stored[at + name.size()] = '#';
            std::wstring message;
            EXPECT_TRUE(raises(stored, message));
            EXPECT_EQ(message, L"Invalid property value");
            ++checked;
        }
    return checked;
}

}  // namespace testsupport
