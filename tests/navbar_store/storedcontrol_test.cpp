// The navigation bar and its group control as controls in a stored form:
// the class library's control properties each publishes, one row per
// class, given values other than a new control's, written, read into a
// fresh form and compared by name; what the stored rules leave out of the
// bytes; the bar's flat names of its options, cursors and custom styles,
// read from an older stored form and by name, never written; and stored
// forms that are cut short or hold what the properties do not take.
#include "tests/navbar_store/storetest.h"

#include "ui/navbar/model/dxNavBarCollns.h"
#include "ui/navbar/model/dxNavBarOptions.h"
#include "ui/navbar/model/dxNavBarStyles.h"

#include "platform/controls/forms.h"
#include "platform/controls/menus.h"
#include "platform/controls/stdctrls.h"
#include "platform/graphics/imglist.h"
#include "platform/rtl/classes.h"
#include "platform/rtl/filer.h"
#include "platform/rtl/sysutils.h"
#include "tests/support/storedform.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace navbar_store_storedcontrol {

using testsupport::PublishedBytes;
using testsupport::ReadStored;
using testsupport::StoredValue;
using testsupport::WriteStored;

// A form that stores its controls and the components it owns that stand
// on nothing else (popup menus, image lists).
class TControlsForm : public TForm {
    AE_CLASS(TControlsForm, TForm)
public:
    explicit TControlsForm(TComponent* owner) : TForm(owner) {}
    void GetChildren(const TGetChildProc& proc, TComponent* root) override {
        for (int i = 0; i < ComponentCount(); ++i) {
            TComponent* component = Components(i);
            if (component->Owner() == root && (!component->HasParent() || component->GetParentComponent() == this))
                proc(component);
        }
    }
};

// The stored text of an enumeration or a set ("a,b").
std::wstring StoredText(TPersistent* instance, const std::wstring& name) {
    std::wstring text;
    GetPublishedValue(instance, name, [&](TReader& r) {
        if (r.NextValue() == vaIdent)
            text = r.ReadIdent();
        else if (r.NextValue() == vaSet)
            for (const std::wstring& member : r.ReadSetNames()) text += (text.empty() ? L"" : L",") + member;
        else
            r.SkipValue();
    });
    return text;
}

// Whether bytes hold a property of that name (its length byte, then the
// characters).
bool HoldsProperty(const std::string& bytes, const std::string& name) {
    return bytes.find(std::string(1, static_cast<char>(name.size())) + name) != std::string::npos;
}

template <class T>
T* Named(TComponent* owner, const wchar_t* name) {
    auto* component = new T(owner);
    component->SetName(name);
    return component;
}

struct Forms {
    Forms() {
        for (TForm* form : {designed.get(), read.get(), defaults.get()}) form->SetBounds(0, 0, 500, 500);
        designed->SetName(L"Designed");
    }
    TObjectPtr<TControlsForm> designed{TCustomForm::Make<TControlsForm>(nullptr)};
    TObjectPtr<TControlsForm> read{TCustomForm::Make<TControlsForm>(nullptr)};
    TObjectPtr<TControlsForm> defaults{TCustomForm::Make<TControlsForm>(nullptr)};
};

// A button first in the tab order, then the bar NavBar1.
TdxNavBar* MakeBar(TForm* form) {
    Named<TButton>(form, L"First")->SetParent(form);
    auto* bar = Named<TdxNavBar>(form, L"NavBar1");
    bar->SetParent(form);
    bar->SetBounds(0, 0, 200, 400);
    return bar;
}

// The bar with groups Files and View, each with a group control.
TdxNavBar* MakeBarWithControls(TForm* form) {
    TdxNavBar* bar = MakeBar(form);
    for (const wchar_t* name : {L"Files", L"View"}) {
        TdxNavBarGroup* group = bar->Groups()->Add();
        group->SetName(name);
        group->SetUseControl(true);
    }
    return bar;
}

TPersistent* FindNamed(TForm* form, const wchar_t* name) { return form->FindComponent(name); }

struct RoundTripRow {
    const char* what;
    // Makes the control on the form; with set, every listed property gets
    // a value other than a new control's.
    std::function<TPersistent*(TForm* form, bool set)> make;
    const wchar_t* name;
    // The published properties, from the class's description.
    std::vector<const wchar_t*> properties;
    // Properties stored as an identifier or a set, and that text.
    std::vector<std::pair<const wchar_t*, const wchar_t*>> texts;
};

const RoundTripRow kRows[] = {
    {"navigation bar",
     [](TForm* form, bool set) -> TPersistent* {
         TdxNavBar* bar = MakeBar(form);
         if (!set) return bar;
         bar->SetAlign(alLeft);
         bar->SetAnchors(akLeft | akTop | akRight);
         bar->SetColor(clYellow);
         bar->Constraints()->SetMinWidth(60);
         bar->Constraints()->SetMaxHeight(700);
         bar->SetCtl3D(false);
         bar->SetEnabled(false);
         bar->Font()->SetName(L"Arial");
         bar->Font()->SetStyle(fsBold);
         bar->SetPopupMenu(Named<TPopupMenu>(form, L"Menu1"));
         bar->SetVisible(false);
         bar->SetTabOrder(0);
         bar->SetTabStop(true);
         return bar;
     },
     L"NavBar1",
     {L"Align", L"Anchors", L"Color", L"Constraints", L"Ctl3D", L"Enabled", L"Font", L"PopupMenu", L"Visible",
      L"TabOrder", L"TabStop"},
     {{L"Align", L"alLeft"}, {L"Anchors", L"akLeft,akTop,akRight"}}},
    // The second group's control, with values of its own where a control
    // can follow its parent.
    {"group control",
     [](TForm* form, bool set) -> TPersistent* {
         TdxNavBarGroupControl* control = MakeBarWithControls(form)->Groups()->Items(1)->Control();
         if (!set) return control;
         control->SetAlignment(taLeftJustify);
         control->SetBiDiMode(bdRightToLeft);
         control->SetCaption(L"Views");
         control->SetColor(clAqua);
         control->Font()->SetName(L"Arial");
         control->SetPopupMenu(Named<TPopupMenu>(form, L"Menu1"));
         control->SetShowHint(false);  // the bar's own is True
         control->SetTabOrder(0);
         control->SetTabStop(true);
         control->SetUseStyle(true);
         return control;
     },
     L"ViewControl",
     {L"Alignment", L"BiDiMode", L"Caption", L"Color", L"Font", L"ParentBiDiMode", L"ParentFont", L"ParentShowHint",
      L"PopupMenu", L"ShowHint", L"TabOrder", L"TabStop", L"UseStyle"},
     {{L"Alignment", L"taLeftJustify"}, {L"BiDiMode", L"bdRightToLeft"}}},
    {"group control with its parent's colour",
     [](TForm* form, bool set) -> TPersistent* {
         TdxNavBarGroupControl* control = MakeBarWithControls(form)->Groups()->Items(1)->Control();
         if (set) control->SetParentColor(true);
         return control;
     },
     L"ViewControl", {L"ParentColor"}, {}},
};

class StoredControls : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(storetest::started);
        Application->Initialize();
        RegisterClasses({TControlsForm::StaticClass(), TButton::StaticClass(), TPopupMenu::StaticClass(),
                         TImageList::StaticClass()});
    }
};

TEST_F(StoredControls, EveryControlPropertyReadsBackIntoAFreshForm) {
    for (const RoundTripRow& row : kRows) {
        SCOPED_TRACE(row.what);
        Forms f;
        TPersistent* source = row.make(f.designed.get(), true);
        TPersistent* fresh = row.make(f.defaults.get(), false);
        ReadStored(WriteStored(f.designed.get()), f.read.get());
        TPersistent* target = FindNamed(f.read.get(), row.name);
        ASSERT_NE(target, nullptr);
        for (const wchar_t* property : row.properties) {
            SCOPED_TRACE(UTF8Encode(property));
            const std::string value = StoredValue(source, property);
            EXPECT_NE(value, StoredValue(fresh, property)) << "the test gives it a value of its own";
            EXPECT_EQ(StoredValue(target, property), value);
        }
        for (const auto& [property, text] : row.texts) {
            EXPECT_EQ(StoredText(source, property), text);
            EXPECT_EQ(StoredText(target, property), text);
        }
    }
}

// Tab orders come before the siblings they name: the second of two group
// controls read first in the tab order, the bar before the button.
TEST_F(StoredControls, TheTabOrderReadIsTheOneWritten) {
    Forms f;
    TdxNavBar* bar = MakeBarWithControls(f.designed.get());
    bar->SetTabOrder(0);
    bar->Groups()->Items(1)->Control()->SetTabOrder(0);
    ReadStored(WriteStored(f.designed.get()), f.read.get());
    auto* readBar = dynamic_cast<TdxNavBar*>(f.read->FindComponent(L"NavBar1"));
    ASSERT_NE(readBar, nullptr);
    EXPECT_EQ(readBar->TabOrder(), 0);
    EXPECT_EQ(dynamic_cast<TWinControl*>(f.read->FindComponent(L"First"))->TabOrder(), 1);
    EXPECT_EQ(readBar->Groups()->Items(1)->Control()->TabOrder(), 0);
    EXPECT_EQ(readBar->Groups()->Items(0)->Control()->TabOrder(), 1);
}

// Properties that the stored form leaves out: a new control's values, or
// a value outside its stored rule.
TEST_F(StoredControls, DefaultsAndValuesOutsideTheirRuleAreNotStored) {
    const struct {
        const char* what;
        std::function<void(TForm* form)> make;
        std::vector<const char*> absent;
        std::vector<const char*> present;
        const char* className;
    } cases[] = {
        {"a new bar stores its tab order only", [](TForm* form) { MakeBar(form); },
         {"Align", "Anchors", "Color", "Constraints.MinWidth", "Constraints.MaxHeight", "Ctl3D", "Enabled",
          "Font.Name", "PopupMenu", "Visible", "TabStop"},
         {"TabOrder"},
         "TdxNavBar"},
        {"anchors of the bar's alignment, Ctl3D taken from the parent",
         [](TForm* form) {
             TdxNavBar* bar = MakeBar(form);
             bar->SetAlign(alClient);
             bar->SetCtl3D(false);
             bar->SetParentCtl3D(true);
         },
         {"Anchors", "Ctl3D"},
         {"Align"},
         "TdxNavBar"},
        {"a new group control stores its tab order and height only",
         [](TForm* form) { MakeBarWithControls(form); },
         {"Alignment", "BiDiMode", "Caption", "Color", "Font.Name", "ParentBiDiMode", "ParentColor", "ParentFont",
          "ParentShowHint", "PopupMenu", "ShowHint", "TabStop", "UseStyle"},
         {"TabOrder", "OriginalHeight"},
         "TdxNavBarGroupControl"},
        {"a group control's colour while it takes its parent's",
         [](TForm* form) {
             TdxNavBarGroupControl* control = MakeBarWithControls(form)->Groups()->Items(0)->Control();
             control->SetColor(clRed);
             control->SetParentColor(true);
         },
         {"Color"},
         {"ParentColor"},
         "TdxNavBarGroupControl"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Forms f;
        c.make(f.designed.get());
        std::string bytes = WriteStored(f.designed.get());
        const std::string className = std::string(1, static_cast<char>(std::strlen(c.className))) + c.className;
        ASSERT_NE(bytes.find(className), std::string::npos);
        bytes = bytes.substr(bytes.find(className));
        for (const char* name : c.absent) EXPECT_FALSE(HoldsProperty(bytes, name)) << name;
        for (const char* name : c.present) EXPECT_TRUE(HoldsProperty(bytes, name)) << name;
    }
}

// ---------------------------------------------------------------------------
// The bar's flat names
// ---------------------------------------------------------------------------

// Each flat name set by name reaches the object that stores the value and
// reads back the same; a reference (set by name only while a form is read,
// below) is set on its object and read back through the flat name. None is
// ever written.
TEST_F(StoredControls, TheFlatNamesReachTheirObjectsByNameAndAreNeverWritten) {
    Forms f;
    TdxNavBar* bar = MakeBar(f.designed.get());
    auto* large = Named<TImageList>(f.designed.get(), L"Large");
    auto* small = Named<TImageList>(f.designed.get(), L"Small");
    TdxNavBarStyleItem* red = bar->OptionsStyle()->CustomStyleRepository()->Add();
    red->SetName(L"Red");
    TdxNavBarCommonBehaviorOptions* common = bar->OptionsBehavior()->Common();
    TdxNavBarCursors* cursors = bar->Cursors();
    TdxNavBarCustomStyles* styles = bar->OptionsStyle()->CustomStyles();
    TdxNavBarImageOptions* images = bar->OptionsImage();
    auto style = [styles, red](int index) { return [styles, red, index] { styles->SetStyle(index, red); }; };
    const struct {
        const wchar_t* name;
        std::function<void(TWriter&)> write;
        TPersistent* holder;
        const wchar_t* holderName;
        std::function<void()> setReference = nullptr;
    } cases[] = {
        {L"DragDropFlags", [](TWriter& w) { w.WriteSetNames({L"fAllowDragLink"}); }, common, L"DragDropFlags"},
        {L"ShowGroupsHint", [](TWriter& w) { w.WriteBoolean(true); }, common, L"ShowGroupsHint"},
        {L"ShowLinksHint", [](TWriter& w) { w.WriteBoolean(true); }, common, L"ShowLinksHint"},
        {L"AllowSelectLinks", [](TWriter& w) { w.WriteBoolean(true); }, common, L"AllowSelectLinks"},
        {L"EachGroupHasSelectedLink", [](TWriter& w) { w.WriteBoolean(true); }, common, L"EachGroupHasSelectedLink"},
        {L"ShowNavigationPaneOverflowPanelHints", [](TWriter& w) { w.WriteBoolean(false); },
         bar->OptionsBehavior()->NavigationPane(), L"ShowOverflowPanelHints"},
        {L"ShowGroupCaptions", [](TWriter& w) { w.WriteBoolean(false); }, bar->OptionsView()->Common(),
         L"ShowGroupCaptions"},
        {L"ShowSpecialGroup", [](TWriter& w) { w.WriteBoolean(true); }, bar->OptionsView()->ExplorerBar(),
         L"ShowSpecialGroup"},
        {L"SpaceBetweenGroups", [](TWriter& w) { w.WriteInteger(7); }, bar->OptionsView()->ExplorerBar(),
         L"SpaceBetweenGroups"},
        {L"NavigationPaneMaxVisibleGroups", [](TWriter& w) { w.WriteInteger(3); },
         bar->OptionsView()->NavigationPane(), L"MaxVisibleGroups"},
        {L"NavigationPaneOverflowPanelUseSmallImages", [](TWriter& w) { w.WriteBoolean(false); },
         bar->OptionsView()->NavigationPane(), L"OverflowPanelUseSmallImages"},
        {L"Cursor", [](TWriter& w) { w.WriteInteger(crHandPoint); }, cursors, L"Cursor"},
        {L"DragCursor", [](TWriter& w) { w.WriteInteger(crCross); }, cursors, L"DragCursor"},
        {L"DragCopyCursor", [](TWriter& w) { w.WriteInteger(crIBeam); }, cursors, L"DragCopyCursor"},
        {L"HotTrackedGroupCursor", [](TWriter& w) { w.WriteInteger(crSizeAll); }, cursors, L"HotTrackedGroupCursor"},
        {L"HotTrackedLinkCursor", [](TWriter& w) { w.WriteInteger(crNo); }, cursors, L"HotTrackedLinkCursor"},
        {L"LargeImages", nullptr, images, L"LargeImages", [images, large] { images->SetLargeImages(large); }},
        {L"SmallImages", nullptr, images, L"SmallImages", [images, small] { images->SetSmallImages(small); }},
        {L"StyleBackground", nullptr, styles, L"Background", style(0)},
        {L"StyleHint", nullptr, styles, L"Hint", style(1)},
        {L"StyleDropTargetGroup", nullptr, styles, L"DropTargetGroup", style(2)},
        {L"StyleDropTargetLink", nullptr, styles, L"DropTargetLink", style(3)},
        {L"StyleButton", nullptr, styles, L"Button", style(4)},
        {L"StyleButtonHotTracked", nullptr, styles, L"ButtonHotTracked", style(5)},
        {L"StyleButtonPressed", nullptr, styles, L"ButtonPressed", style(6)},
        {L"StyleNavigationPaneHeader", nullptr, styles, L"NavigationPaneHeader", style(7)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(UTF8Encode(c.name));
        const std::string before = StoredValue(c.holder, c.holderName);
        if (c.write)
            EXPECT_TRUE(SetPublishedValue(bar, c.name, c.write));
        else
            c.setReference();
        const std::string after = StoredValue(c.holder, c.holderName);
        EXPECT_NE(after, before) << "the value reached its object";
        EXPECT_EQ(StoredValue(bar, c.name), after);
    }

    std::string bytes = WriteStored(f.designed.get());
    bytes = bytes.substr(bytes.find("\x09TdxNavBar"));
    for (const auto& c : cases) EXPECT_FALSE(HoldsProperty(bytes, UTF8Encode(c.name))) << UTF8Encode(c.name);
    EXPECT_TRUE(HoldsProperty(bytes, "OptionsImage.LargeImages"));
}

// An older stored form names the values by the flat names: renamed in the
// bytes, each reads into its object (references once the form is read).
TEST_F(StoredControls, AnOlderStoredFormsFlatNamesReadIntoTheirObjects) {
    Forms f;
    TdxNavBar* bar = MakeBar(f.designed.get());
    auto* large = Named<TImageList>(f.designed.get(), L"Large");
    auto* small = Named<TImageList>(f.designed.get(), L"Small");
    TdxNavBarStyleItem* red = bar->OptionsStyle()->CustomStyleRepository()->Add();
    red->SetName(L"Red");
    bar->OptionsImage()->SetLargeImages(large);
    bar->OptionsImage()->SetSmallImages(small);
    for (int i = 0; i < 8; ++i) bar->OptionsStyle()->CustomStyles()->SetStyle(i, red);
    bar->OptionsBehavior()->Common()->SetAllowSelectLinks(true);
    bar->OptionsBehavior()->Common()->SetDragDropFlags(0);
    bar->OptionsView()->ExplorerBar()->SetSpaceBetweenGroups(9);
    bar->Cursors()->SetHotTrackedLinkCursor(crNo);
    bar->GetDefaultStyles()->Item()->SetBackColor(clYellow);
    std::string bytes = WriteStored(f.designed.get());
    const std::pair<std::string, std::string> renames[] = {
        {"OptionsImage.LargeImages", "LargeImages"},
        {"OptionsImage.SmallImages", "SmallImages"},
        {"OptionsStyle.CustomStyles.Background", "StyleBackground"},
        {"OptionsStyle.CustomStyles.Hint", "StyleHint"},
        {"OptionsStyle.CustomStyles.DropTargetGroup", "StyleDropTargetGroup"},
        {"OptionsStyle.CustomStyles.DropTargetLink", "StyleDropTargetLink"},
        {"OptionsStyle.CustomStyles.Button", "StyleButton"},
        {"OptionsStyle.CustomStyles.ButtonHotTracked", "StyleButtonHotTracked"},
        {"OptionsStyle.CustomStyles.ButtonPressed", "StyleButtonPressed"},
        {"OptionsStyle.CustomStyles.NavigationPaneHeader", "StyleNavigationPaneHeader"},
        {"OptionsBehavior.Common.AllowSelectLinks", "AllowSelectLinks"},
        {"OptionsBehavior.Common.DragDropFlags", "DragDropFlags"},
        {"OptionsView.ExplorerBar.SpaceBetweenGroups", "SpaceBetweenGroups"},
        {"Cursors.HotTrackedLinkCursor", "HotTrackedLinkCursor"},
        {"OptionsStyle.DefaultStyles.Item.BackColor", "DefaultStyles.Item.BackColor"},
    };
    for (const auto& [from, to] : renames) {
        const std::string stored = std::string(1, static_cast<char>(from.size())) + from;
        const std::size_t at = bytes.find(stored);
        ASSERT_NE(at, std::string::npos) << from;
        bytes.replace(at, stored.size(), std::string(1, static_cast<char>(to.size())) + to);
    }
    ReadStored(bytes, f.read.get());
    auto* readBar = dynamic_cast<TdxNavBar*>(f.read->FindComponent(L"NavBar1"));
    ASSERT_NE(readBar, nullptr);
    EXPECT_EQ(readBar->OptionsImage()->LargeImages(), f.read->FindComponent(L"Large"));
    EXPECT_EQ(readBar->OptionsImage()->SmallImages(), f.read->FindComponent(L"Small"));
    ASSERT_NE(f.read->FindComponent(L"Red"), nullptr);
    for (int i = 0; i < 8; ++i)
        EXPECT_EQ(readBar->OptionsStyle()->CustomStyles()->GetStyle(i), f.read->FindComponent(L"Red")) << i;
    EXPECT_TRUE(readBar->OptionsBehavior()->Common()->AllowSelectLinks());
    EXPECT_EQ(readBar->OptionsBehavior()->Common()->DragDropFlags(), 0);
    EXPECT_EQ(readBar->OptionsView()->ExplorerBar()->SpaceBetweenGroups(), 9);
    EXPECT_EQ(readBar->Cursors()->HotTrackedLinkCursor(), crNo);
    EXPECT_EQ(readBar->GetDefaultStyles()->Item()->BackColor(), clYellow);
}

// ---------------------------------------------------------------------------
// Stored forms cut short or holding what the properties do not take
// ---------------------------------------------------------------------------

// Reads bytes into a fresh form: true when the reader raised, and then no
// component of the form is left loading.
constexpr auto ReadRaises = testsupport::ReadRaisesInAFreshForm<Forms>;
constexpr auto DesignedBytes = testsupport::DesignedBytesOf<Forms, RoundTripRow>;

TEST_F(StoredControls, AStoredFormCutShortRaisesWhereverItEnds) {
    testsupport::ExpectCutShortFormsRaise(kRows, DesignedBytes, ReadRaises);
}

TEST_F(StoredControls, ANameOfAValueTheTypeDoesNotHaveRaises) {
    EXPECT_EQ(testsupport::ExpectMisspeltNamesRaise(kRows, DesignedBytes, ReadRaises), 4);
}

// A value of another kind than the property's: a Boolean where a set, an
// enumeration, an owned object's integer, a reference or a text stands;
// a tab order below 0.
TEST_F(StoredControls, AValueOfAnotherKindRaises) {
    const struct {
        int row;
        const char* property;
        char value;
    } cases[] = {{0, "Anchors", static_cast<char>(vaTrue)},
                 {0, "Align", static_cast<char>(vaTrue)},
                 {0, "Constraints.MinWidth", static_cast<char>(vaTrue)},
                 {0, "PopupMenu", static_cast<char>(vaTrue)},
                 {1, "Caption", static_cast<char>(vaTrue)},
                 {1, "Alignment", static_cast<char>(vaTrue)}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(kRows[c.row].what) + " " + c.property);
        std::string bytes = DesignedBytes(kRows[c.row]);
        const std::string name = std::string(1, static_cast<char>(std::strlen(c.property))) + c.property;
        const std::size_t at = bytes.find(name);
        ASSERT_NE(at, std::string::npos);
        bytes[at + name.size()] = c.value;
        std::wstring message;
        EXPECT_TRUE(ReadRaises(bytes, message));
    }
    // TabOrder's value: an 8-bit integer, made -1.
    std::string bytes = DesignedBytes(kRows[0]);
    const std::size_t at = bytes.find("\x08TabOrder");
    ASSERT_NE(at, std::string::npos);
    ASSERT_EQ(bytes[at + 9], static_cast<char>(vaInt8));
    bytes[at + 10] = static_cast<char>(-1);
    std::wstring message;
    EXPECT_TRUE(ReadRaises(bytes, message));
    EXPECT_EQ(message, L"Invalid property value");
}

}  // namespace navbar_store_storedcontrol
