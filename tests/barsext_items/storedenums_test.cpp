// Enumerations and sets of the bar items in a stored form: each is written
// as the name of its value (a set as the names of its members), reads back
// by name, and a name the type does not have raises "Invalid property
// value".

#include "platform/controls/forms.h"
#include "platform/rtl/classes.h"
#include "platform/rtl/filer.h"
#include "platform/rtl/sysutils.h"
#include "ui/bars/manager/model/dxBarButtons.h"
#include "ui/bars/manager/model/dxBarComponents.h"
#include "ui/bars/manager/model/dxBarItemLinks.h"
#include "ui/bars/manager/model/dxBarManager.h"
#include "ui/bars/manager/model/dxBarSubItems.h"
#include "ui/barsext/items/dxBarDateCombo.h"
#include "ui/barsext/items/dxBarSpinEdit.h"
#include "ui/barsext/items/dxBarStaticItems.h"
#include "ui/barsext/items/dxBarTreeViewCombo.h"

#include "storedtext.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace storedenums_test {

// The form is declared first because the manager's initialiser passes form.get() as its owner.
// Members are initialised in the order they are declared, so swapping the two would pass a pointer
// that is not set yet. The manager is a plain pointer since it belongs to the form.
struct EnumForm {
    TObjectPtr<TForm> form{TCustomForm::Make<TForm>(nullptr)};
    TdxBarManager* manager = new TdxBarManager(form.get());
};

// One row of the test. make is called twice on the same EnumForm: with true for the object that is
// written, and with false for the object that the names are read into. A row whose fresh object
// already holds the stored value fails.
struct EnumCase {
    const char* what;
    const wchar_t* property;
    // A fresh object of the class, its property set to a value other than
    // its default.
    std::function<TPersistent*(EnumForm&, bool set)> make;
    // The stored value: an enumeration's name, or a set's member names
    // joined by ",".
    const wchar_t* stored;
    // Selects SetSetProp instead of SetEnumProp for the read by name, as a set takes a
    // comma-joined list where an enumeration takes a single name.
    bool isSet = false;
};

template <class T>
T* NewItem(EnumForm& f) {
    return new T(f.form.get());
}

// The stored text has to be the exact identifier, since the test compares it with StoredText and
// also looks for it in the written bytes.
const EnumCase kCases[] = {
    {"item Align", L"Align",
     [](EnumForm& f, bool set) -> TPersistent* {
         auto* item = NewItem<TdxBarButton>(f);
         if (set) item->SetAlign(iaClient);
         return item;
     },
     L"iaClient"},
    {"item MergeKind", L"MergeKind",
     [](EnumForm& f, bool set) -> TPersistent* {
         auto* item = NewItem<TdxBarButton>(f);
         if (set) item->SetMergeKind(mkMergeByCaption);
         return item;
     },
     L"mkMergeByCaption"},
    {"item Visible", L"Visible",
     [](EnumForm& f, bool set) -> TPersistent* {
         auto* item = NewItem<TdxBarButton>(f);
         if (set) item->SetVisible(ivInCustomizing);
         return item;
     },
     L"ivInCustomizing"},
    {"group Visible", L"Visible",
     [](EnumForm& f, bool set) -> TPersistent* {
         auto* group = new TdxBarGroup(f.form.get());
         // The group is handed to the manager explicitly, whereas the item rows pass just the form
         // as owner.
         group->SetParentComponent(f.manager);
         if (set) group->SetVisible(ivNever);
         return group;
     },
     L"ivNever"},
    {"button ButtonStyle", L"ButtonStyle",
     [](EnumForm& f, bool set) -> TPersistent* {
         auto* item = NewItem<TdxBarButton>(f);
         if (set) item->SetButtonStyle(bsDropDown);
         return item;
     },
     L"bsDropDown"},
    {"button PaintStyle", L"PaintStyle",
     [](EnumForm& f, bool set) -> TPersistent* {
         auto* item = NewItem<TdxBarButton>(f);
         if (set) item->SetPaintStyle(psCaptionGlyph);
         return item;
     },
     L"psCaptionGlyph"},
    {"large button GlyphLayout", L"GlyphLayout",
     [](EnumForm& f, bool set) -> TPersistent* {
         auto* item = NewItem<TdxBarLargeButton>(f);
         if (set) item->SetGlyphLayout(glRight);
         return item;
     },
     L"glRight"},
    {"item options AssignedValues", L"AssignedValues",
     [](EnumForm& f, bool set) -> TPersistent* {
         TdxBarItemOptions* options = NewItem<TdxBarSubItem>(f)->ItemOptions();
         // The set is a bit mask with one bit per member, placed at the member's ordinal. The two
         // bits together give the text "ioShowDescriptions,ioSize", so this row covers a set with
         // more than one member.
         if (set) options->SetAssignedValues((1u << ioShowDescriptions) | (1u << ioSize));
         return options;
     },
     L"ioShowDescriptions,ioSize", true},
    {"item options Size", L"Size",
     [](EnumForm& f, bool set) -> TPersistent* {
         TdxBarItemOptions* options = NewItem<TdxBarSubItem>(f)->ItemOptions();
         if (set) options->SetSize(misLarge);
         return options;
     },
     L"misLarge"},
    {"static Alignment", L"Alignment",
     [](EnumForm& f, bool set) -> TPersistent* {
         auto* item = NewItem<TdxBarStatic>(f);
         if (set) item->SetAlignment(taRightJustify);
         return item;
     },
     L"taRightJustify"},
    {"static BorderStyle", L"BorderStyle",
     [](EnumForm& f, bool set) -> TPersistent* {
         auto* item = NewItem<TdxBarStatic>(f);
         if (set) item->SetBorderStyle(sbsEtched);
         return item;
     },
     L"sbsEtched"},
    {"spin edit ValueType", L"ValueType",
     [](EnumForm& f, bool set) -> TPersistent* {
         auto* item = NewItem<TdxBarSpinEdit>(f);
         if (set) item->SetValueType(svtFloat);
         return item;
     },
     L"svtFloat"},
    {"spin edit PrefixPlace", L"PrefixPlace",
     [](EnumForm& f, bool set) -> TPersistent* {
         auto* item = NewItem<TdxBarSpinEdit>(f);
         if (set) item->SetPrefixPlace(ppStart);
         return item;
     },
     L"ppStart"},
    {"date combo DateOnStart", L"DateOnStart",
     [](EnumForm& f, bool set) -> TPersistent* {
         auto* item = NewItem<TdxBarDateCombo>(f);
         if (set) item->SetDateOnStart(bdsNullDate);
         return item;
     },
     L"bdsNullDate"},
    {"tree-view combo SortType", L"SortType",
     [](EnumForm& f, bool set) -> TPersistent* {
         auto* item = NewItem<TdxBarTreeViewCombo>(f);
         if (set) item->SetSortType(stText);
         return item;
     },
     L"stText"},
};

// The bytes of the published properties of instance.
std::string StoredBytes(TPersistent* instance) {
    // The stream holds binary data, so the string is built from a pointer and a size. Built from
    // the pointer alone it would end at the first zero byte.
    TMemoryStream stream;
    TWriter writer(&stream);
    writer.WriteProperties(instance);
    return std::string(static_cast<const char*>(stream.Memory()), static_cast<std::size_t>(stream.Size()));
}

TEST(StoredEnumerations, AreWrittenAsNamesReadBackByNameAndAnUnknownNameRaises) {
    for (const EnumCase& c : kCases) {
        SCOPED_TRACE(c.what);
        EnumForm f;
        TPersistent* source = c.make(f, true);
        EXPECT_EQ(StoredText(source, c.property), c.stored);
        const std::string bytes = StoredBytes(source);
        // Takes the text up to the first comma: "ioShowDescriptions,ioSize" gives
        // "ioShowDescriptions". Without a comma find returns npos and substr keeps the whole name.
        // The members of a set are stored as separate names, so the joined text would not be found
        // in the bytes.
        const std::string first = UTF8Encode(std::wstring(c.stored).substr(0, std::wstring(c.stored).find(L',')));
        EXPECT_NE(bytes.find(first), std::string::npos) << "the stored form holds the name";

        // Read by name into a fresh object of the class.
        TPersistent* target = c.make(f, false);
        // Makes sure that the fresh object starts from another value. Otherwise the comparison
        // after the read by name would pass even if the read did nothing.
        EXPECT_NE(StoredText(target, c.property), c.stored);
        const std::wstring stored = c.stored;
        if (c.isSet)
            EXPECT_TRUE(SetSetProp(target, c.property, stored));
        else
            EXPECT_TRUE(SetEnumProp(target, c.property, stored));
        EXPECT_EQ(StoredText(target, c.property), c.stored);

        // The target still holds the stored value here. The failure after the call is reached when
        // the call returns normally. An exception of a type other than EReadError is not caught
        // here and fails the test.
        try {
            if (c.isSet)
                SetSetProp(target, c.property, L"Nowhere");
            else
                SetEnumProp(target, c.property, L"Nowhere");
            ADD_FAILURE() << "an unknown name was taken";
        } catch (const EReadError& e) {
            EXPECT_EQ(e.Message(), L"Invalid property value");
        }
        EXPECT_EQ(StoredText(target, c.property), c.stored) << "an unknown name changes nothing";
    }
}

}  // namespace storedenums_test
