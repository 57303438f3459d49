// The frame controller: its own setters and their pushes, the order of a
// full push, which controls follow which settings, linking and freeing, the
// obsolete properties of stored forms; published properties reached by
// name; and the progress bar following a controller.
#include "imaging/RzCommon.h"
#include "imaging/RzPrgres.h"
#include "platform/controls/forms.h"
#include "platform/rtl/filer.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// A control that publishes the sixteen settings a controller pushes, and
// logs every setter called (by name), with its value where it matters.
class TRecordingControl : public TGraphicControl {
public:
    // The flag decides whether the control has a FrameControllerNotifications property at all.
    // Without one it receives each setting; with one it receives only the members of its set.
    TRecordingControl(TComponent* owner, bool publishesNotifications)
        : TGraphicControl(owner), publishesNotifications_(publishesNotifications) {}

    // Names in the order they were set. Linking already causes a full push, so tests clear it
    // before looking at later pushes.
    std::vector<std::wstring> log;
    // The starting values differ from what the controller normally pushes, so a setting that did
    // not arrive can be recognised by its field.
    TColor color = clNone, focusColor = clNone, disabledColor = clNone, readOnlyColor = clNone;
    TColor flatButtonColor = clNone, frameColor = clNone, frameHotColor = clNone;
    bool readOnlyColorOnFocus = false, parentColor = false, flatButtons = false, frameHotTrack = false;
    bool frameVisible = false;
    TFrameStyle frameHotStyle = fsNone, frameStyle = fsNone;
    TSides frameSides = 0;
    TFramingPreference framingPreference = fpCustomFraming;
    TRzFrameControllerNotifications notifications = fccAll;

    // Setting a property by name ends in its reader lambda, which stores the value and logs the
    // name; the writer lambdas do not log, so looking a value up leaves no trace. Names and value
    // kinds must match those the controller uses, or a push would pass the control by.
    void DefinePublishedProperties(TFiler& filer) override {
        TGraphicControl::DefinePublishedProperties(filer);
        // The inner lambdas outlive this helper but refer to a member of the control through
        // field, and hold name by value as a pointer to a literal, so neither dangles once the
        // helper has returned.
        auto colour = [&](const wchar_t* name, TColor& field) {
            filer.DefineProperty(
                name,
                [this, name, &field](TReader& r) {
                    field = static_cast<TColor>(r.ReadInteger());
                    log.emplace_back(name);
                },
                [&field](TWriter& w) { w.WriteInteger(static_cast<std::int32_t>(field)); }, true);
        };
        auto boolean = [&](const wchar_t* name, bool& field) {
            filer.DefineProperty(
                name,
                [this, name, &field](TReader& r) {
                    field = r.ReadBoolean();
                    log.emplace_back(name);
                },
                [&field](TWriter& w) { w.WriteBoolean(field); }, true);
        };
        auto style = [&](const wchar_t* name, TFrameStyle& field) {
            filer.DefineProperty(
                name,
                [this, name, &field](TReader& r) {
                    // Styles travel as identifiers, not numbers, and are looked up in
                    // FrameStyleIdents.
                    field = static_cast<TFrameStyle>(r.ReadEnum(FrameStyleIdents));
                    log.emplace_back(name);
                },
                [&field](TWriter& w) { w.WriteEnum(field, FrameStyleIdents); }, true);
        };
        colour(L"Color", color);
        colour(L"FocusColor", focusColor);
        colour(L"DisabledColor", disabledColor);
        colour(L"ReadOnlyColor", readOnlyColor);
        boolean(L"ReadOnlyColorOnFocus", readOnlyColorOnFocus);
        boolean(L"ParentColor", parentColor);
        colour(L"FlatButtonColor", flatButtonColor);
        boolean(L"FlatButtons", flatButtons);
        colour(L"FrameColor", frameColor);
        colour(L"FrameHotColor", frameHotColor);
        boolean(L"FrameHotTrack", frameHotTrack);
        style(L"FrameHotStyle", frameHotStyle);
        filer.DefineProperty(
            L"FrameSides",
            [this](TReader& r) {
                frameSides = r.ReadSet(SideNames);
                log.emplace_back(L"FrameSides");
            },
            [this](TWriter& w) { w.WriteSet(frameSides, SideNames); }, true);
        style(L"FrameStyle", frameStyle);
        boolean(L"FrameVisible", frameVisible);
        filer.DefineProperty(
            L"FramingPreference",
            [this](TReader& r) {
                framingPreference = static_cast<TFramingPreference>(r.ReadEnum(FramingPreferenceNames));
                log.emplace_back(L"FramingPreference");
            },
            [this](TWriter& w) { w.WriteEnum(framingPreference, FramingPreferenceNames); }, true);
        // The reader here does not log: the set is a filter and not one of the sixteen settings,
        // so the log sizes checked below stay at 16.
        if (publishesNotifications_)
            filer.DefineProperty(
                L"FrameControllerNotifications",
                [this](TReader& r) { notifications = r.ReadSet(FrameControllerPropertyNames); },
                [this](TWriter& w) { w.WriteSet(notifications, FrameControllerPropertyNames); }, true);
    }

private:
    bool publishesNotifications_;
};

// A control that takes the settings itself.
class TNotifiedControl : public TGraphicControl, public IRzFrameControllerNotify {
public:
    using TGraphicControl::TGraphicControl;
    // Counts the calls through the interface; no setting is stored, so the tests can tell
    // notification from setting by name.
    int changes = 0;
    void FrameControllerChanged() override { ++changes; }
    bool QueryInterface(const TGUID& iid, void*& obj) override { return GetInterface(iid, obj); }
    // Both counters return -1 and count nothing: the component's owner decides its lifetime, and a
    // released interface reference must not free it.
    int _AddRef() override { return -1; }
    int _Release() override { return -1; }
    bool GetInterface(const TGUID& iid, void*& obj) override {
        if (iid == IRzFrameControllerNotify::IID) {
            // The cast matters because obj is an untyped pointer and the class has two bases: the
            // caller needs the address of the interface part, which need not be the address of the
            // control.
            obj = static_cast<IRzFrameControllerNotify*>(this);
            return true;
        }
        return TGraphicControl::GetInterface(iid, obj);
    }
    // Publishes an empty set of notifications.
    void DefinePublishedProperties(TFiler& filer) override {
        // The base class is not called, so this one property is the whole published list. Its
        // reader throws the value away but still has to consume it, or the stream would be out of
        // step for whatever follows.
        filer.DefineProperty(
            L"FrameControllerNotifications", [](TReader& r) { r.ReadSet(FrameControllerPropertyNames); },
            [](TWriter& w) { w.WriteSet(0, FrameControllerPropertyNames); }, true);
    }
};

class FrameControllerTest : public ::testing::Test {
protected:
    // Components made with this owner are freed by TearDown, so a test frees by hand only what
    // must end earlier.
    void SetUp() override { owner = new TComponent(nullptr); }
    void TearDown() override { owner->Free(); }
    TComponent* owner = nullptr;
};

// A stored form of a frame controller with the given property writes.
std::string StoredController(const std::function<void(TWriter&)>& properties) {
    TMemoryStream stream;
    {
        // The inner block ends the writer before the stream's bytes are copied below.
        TWriter w(&stream);
        w.WriteSignature();
        w.WriteStr(L"TRzFrameController");
        w.WriteStr(L"Stored");
        properties(w);
        // Two list ends are needed: the first closes the properties and the second the empty list
        // of child components.
        w.WriteListEnd();
        w.WriteListEnd();
    }
    // Built with an explicit length because the binary form contains zero bytes, at which a plain
    // C string would stop.
    return std::string(static_cast<const char*>(stream.Memory()), static_cast<std::size_t>(stream.Size()));
}

void ReadStored(TComponent* instance, const std::string& bytes) {
    TMemoryStream stream;
    stream.WriteBuffer(bytes.data(), static_cast<int>(bytes.size()));
    // Writing leaves the position at the end; without going back to the start there would be
    // nothing to read.
    stream.SetPosition(0);
    stream.ReadComponent(instance);
}

TEST_F(FrameControllerTest, ColorMovesFocusColorOnlyWhenTheyWereEqual) {
    struct Case {
        // What counts is whether the two colours were equal before the change. A new controller
        // has clWindow as its Color, so a focus colour of clWindow follows to clRed, while
        // clYellow stays. In the last row focus is clRed beside a clWindow Color, and it does not
        // move when Color becomes clLime.
        TColor focus, color, expectedFocus;
    };
    const Case cases[] = {
        {clWindow, clRed, clRed},   // equal: follows
        {clYellow, clRed, clYellow},  // different: stays
        {clRed, clLime, clRed},     // different the other way
    };
    for (const Case& c : cases) {
        auto* fc = new TRzFrameController(owner);
        fc->SetFocusColor(c.focus);
        // Turned on first so that the clearing by SetColor can be seen; it must come before that
        // call.
        fc->SetParentColor(true);
        fc->SetColor(c.color);
        EXPECT_EQ(fc->FocusColor(), c.expectedFocus) << c.focus << " " << c.color;
        EXPECT_EQ(fc->Color(), c.color);
        EXPECT_FALSE(fc->ParentColor()) << "setting Color clears ParentColor";
        fc->Free();
    }
}

TEST_F(FrameControllerTest, SettersPushTheirOwnSettingAndParentColorOffAlsoPushesColor) {
    auto* fc = new TRzFrameController(owner);
    auto* control = new TRecordingControl(owner, false);
    fc->LinkControl(control);
    // Removes the sixteen entries that linking has just caused, leaving only what the setters
    // push.
    control->log.clear();
    fc->SetFrameColor(clRed);
    fc->SetFrameColor(clRed);  // unchanged: no push
    fc->SetFrameStyle(fsGroove);
    fc->SetParentColor(true);
    fc->SetParentColor(false);
    // Five entries from five calls, but not one each: the repeated FrameColor adds none, and
    // turning ParentColor off adds two, its own name and then Color.
    const std::vector<std::wstring> expected = {L"FrameColor", L"FrameStyle", L"ParentColor", L"ParentColor",
                                                L"Color"};
    EXPECT_EQ(control->log, expected);
    EXPECT_EQ(control->frameColor, clRed);
    EXPECT_EQ(control->frameStyle, fsGroove);
}

TEST_F(FrameControllerTest, FrameHotTrackShowsTheFrameAndSetsAllSidesOutsideLoading) {
    // Both passes use the same calls, with the loading state as the only difference. While
    // loading, the sides already read from the stored form must survive; otherwise a stored
    // FrameHotTrack would overwrite them.
    for (bool loading : {false, true}) {
        auto* fc = new TRzFrameController(owner);
        // Starts from one side, so that a change to all four is visible.
        fc->SetFrameSides(sdLeft);
        if (loading) fc->SetComponentState(csLoading);
        fc->SetFrameHotTrack(true);
        EXPECT_TRUE(fc->FrameVisible());
        EXPECT_EQ(fc->FrameSides(), loading ? TSides(sdLeft) : sdAllSides) << "loading " << loading;
        // Takes the loading state off again before the controller is freed; in the first pass it
        // was not set and this changes nothing.
        fc->ClearComponentState(csLoading);
        fc->Free();
    }
}

TEST_F(FrameControllerTest, PushesWaitForEndChangesWhichPushesEverythingOnce) {
    auto* fc = new TRzFrameController(owner);
    auto* control = new TRecordingControl(owner, false);
    fc->LinkControl(control);
    control->log.clear();
    // Linking has pushed the controller's own frame colour here, so the field is set back to show
    // that nothing arrives inside the bracket.
    control->frameColor = clNone;
    // Brackets nest by a count. Two calls bring it to 2, the first EndChanges to 1 without a push,
    // and the second to 0, which pushes.
    fc->BeginChanges();
    fc->BeginChanges();
    fc->SetFrameColor(clRed);
    fc->SetFocusColor(clYellow);
    fc->EndChanges();
    EXPECT_TRUE(control->log.empty()) << "still inside the outer bracket";
    EXPECT_EQ(control->frameColor, clNone);
    fc->EndChanges();
    // All sixteen settings go out although only two were changed: the controller does not track
    // which ones are pending.
    EXPECT_EQ(control->log.size(), 16u) << "one full push";
    EXPECT_EQ(control->frameColor, clRed);
    EXPECT_EQ(control->focusColor, clYellow);
    fc->EndChanges();  // unbalanced: held at 0, pushes again
    EXPECT_EQ(fc->UpdateCount(), 0);
}

TEST_F(FrameControllerTest, FullPushOrderAndValues) {
    auto* fc = new TRzFrameController(owner);
    // Set before the control is linked, so these values can reach it only through the push that
    // linking causes.
    fc->SetFrameSides(sdTop | sdBottom);
    fc->SetFrameHotStyle(fsRaised);
    fc->SetFramingPreference(fpCustomFraming);
    auto* control = new TRecordingControl(owner, false);
    fc->LinkControl(control);
    // The exact order is part of the contract: ParentColor goes before Color, and the three basic
    // frame settings come after the hot ones.
    const std::vector<std::wstring> expected = {
        L"ParentColor",   L"Color",          L"DisabledColor", L"ReadOnlyColor",  L"ReadOnlyColorOnFocus",
        L"FocusColor",    L"FlatButtonColor", L"FlatButtons",  L"FrameColor",     L"FrameHotColor",
        L"FrameHotTrack", L"FrameHotStyle",  L"FrameSides",    L"FrameStyle",     L"FrameVisible",
        L"FramingPreference"};
    EXPECT_EQ(control->log, expected);
    // Color, ReadOnlyColor, FlatButtons and FrameStyle were not set above, so these are the
    // controller's defaults.
    EXPECT_EQ(control->color, clWindow);
    EXPECT_EQ(control->readOnlyColor, clInfoBk);
    EXPECT_TRUE(control->flatButtons);
    EXPECT_EQ(control->frameHotStyle, fsRaised);
    EXPECT_EQ(control->frameStyle, fsFlat);
    EXPECT_EQ(control->frameSides, TSides(sdTop | sdBottom));
    EXPECT_EQ(control->framingPreference, fpCustomFraming);

    // With ParentColor on, a full push leaves Color out.
    control->log.clear();
    fc->SetParentColor(true);
    // SetParentColor has pushed on its own, so the log is cleared again to leave only the full
    // push.
    control->log.clear();
    fc->PushAllSettings();
    // An empty log would also contain no Color, so the count of 0 means something only after this
    // check.
    ASSERT_FALSE(control->log.empty());
    EXPECT_EQ(std::count(control->log.begin(), control->log.end(), L"Color"), 0);
    EXPECT_TRUE(control->parentColor);
}

TEST_F(FrameControllerTest, WhoFollowsWhat) {
    auto* fc = new TRzFrameController(owner);
    fc->SetFrameVisible(true);
    auto* all = new TRecordingControl(owner, false);     // no notifications property
    auto* chosen = new TRecordingControl(owner, true);   // publishes its set
    // One bit per setting, its position given by the fcp constant. Only these two names may show
    // up in this control's log.
    chosen->notifications = (1u << fcpFrameColor) | (1u << fcpFrameStyle);
    auto* none = new TRecordingControl(owner, true);
    none->notifications = 0;
    auto* notified = new TNotifiedControl(owner);        // interface, empty set
    auto* plain = new TComponent(owner);                 // not a control
    // The list type is spelled out because the pointers have different classes and must be treated
    // as TComponent here.
    for (TComponent* c : std::initializer_list<TComponent*>{all, chosen, none, notified, plain}) fc->LinkControl(c);
    // The plain component counts as linked too, although it has nothing that could be set.
    EXPECT_EQ(fc->LinkedCount(), 5);
    EXPECT_EQ(notified->changes, 1);
    // Even the full push at linking goes through the control's filter, which leaves 2 of the 16
    // settings in the controller's order.
    const std::vector<std::wstring> chosenFull = {L"FrameColor", L"FrameStyle"};
    EXPECT_EQ(chosen->log, chosenFull);
    EXPECT_TRUE(none->log.empty());
    EXPECT_EQ(all->log.size(), 16u);

    for (auto* c : {all, chosen, none}) c->log.clear();
    fc->SetFrameColor(clRed);
    fc->SetColor(clYellow);
    EXPECT_EQ(all->frameColor, clRed);
    EXPECT_EQ(all->color, clYellow);
    EXPECT_EQ(chosen->frameColor, clRed);
    EXPECT_EQ(chosen->color, clNone);
    EXPECT_TRUE(none->log.empty());
    // One call at linking and one for each of the two setters. FocusColor moves along with Color
    // here, as both were clWindow, but that adds no call.
    EXPECT_EQ(notified->changes, 3) << "told of every push, nothing set by name";
}

TEST_F(FrameControllerTest, UnlinkingAndLinkingTwice) {
    auto* fc = new TRzFrameController(owner);
    auto* control = new TRecordingControl(owner, false);
    fc->LinkControl(control);
    control->log.clear();
    // The control's log was cleared just before, so any entry would come from this second link.
    fc->LinkControl(control);
    EXPECT_TRUE(control->log.empty()) << "an already linked control is not pushed again";
    EXPECT_EQ(fc->LinkedCount(), 1);
    fc->UnlinkControl(control);
    EXPECT_EQ(fc->LinkedCount(), 0);
    // The value changes, so a control still on the list would have been given it.
    fc->SetFrameColor(clRed);
    EXPECT_TRUE(control->log.empty());
}

TEST_F(FrameControllerTest, FrameSidesReachTheControlAsTheSameSet) {
    const TSides sets[] = {0, sdLeft, sdTop | sdRight, sdLeft | sdBottom, sdTop | sdRight | sdBottom, sdAllSides};
    auto* fc = new TRzFrameController(owner);
    auto* control = new TRecordingControl(owner, false);
    fc->LinkControl(control);
    for (TSides sides : sets) {
        // 0xF0 has none of the four side bits, so a setting that never arrives cannot look like
        // one of the sets.
        control->frameSides = 0xF0;
        // Setters ignore an unchanged value, so the controller first moves to a different set. For
        // sdAllSides that is 0, for the others sdAllSides; the second call is then a real change
        // each time.
        fc->SetFrameSides(sides == sdAllSides ? 0 : sdAllSides);
        fc->SetFrameSides(sides);
        EXPECT_EQ(control->frameSides, sides);
    }
}

TEST_F(FrameControllerTest, RegIniFileReferenceIsClearedWhenItIsFreed) {
    auto* fc = new TRzFrameController(owner);
    // The storage gets an owner of its own, so it can go away while the controller lives on.
    auto* other = new TComponent(nullptr);
    auto* storage = new TRzRegIniFile(other);
    fc->SetRegIniFile(storage);
    EXPECT_EQ(fc->RegIniFile(), storage);
    // Frees the storage along with its owner. The controller must drop its pointer at that moment,
    // as it would otherwise keep the address of a freed object.
    other->Free();
    EXPECT_EQ(fc->RegIniFile(), nullptr);
}

TEST_F(FrameControllerTest, RegIniFileSettersMarkTheStorageForRebuilding) {
    // A local object without an owner: it ends with the test, and no component tries to free it as
    // well.
    TRzRegIniFile storage(nullptr);
    EXPECT_TRUE(storage.RefreshStorage());
    EXPECT_EQ(storage.RegKey(), hkeyCurrentUser);
    // RegAccess is a set held as bits, so the default is the single member keyAllAccess shifted
    // into place.
    EXPECT_EQ(storage.RegAccess(), 1u << keyAllAccess);
    storage.SetPath(L"x.ini");
    storage.SetPathType(ptRegistry);
    EXPECT_EQ(storage.Path(), L"x.ini");
    EXPECT_EQ(storage.PathType(), ptRegistry);
}

TEST_F(FrameControllerTest, AssignCopiesAllSettingsAndPushesOnce) {
    auto* source = new TRzFrameController(owner);
    source->SetColor(clRed);
    // Must come before SetFrameSides: turning hot tracking on sets all four sides and would undo
    // the sdTop below.
    source->SetFrameHotTrack(true);
    source->SetFrameSides(sdTop);
    source->SetFramingPreference(fpCustomFraming);
    auto* target = new TRzFrameController(owner);
    auto* control = new TRecordingControl(owner, false);
    target->LinkControl(control);
    control->log.clear();
    target->Assign(source);
    EXPECT_EQ(target->Color(), clRed);
    // Nobody set this on the source: its FocusColor equalled Color and followed it to clRed, and
    // the copy carries that over.
    EXPECT_EQ(target->FocusColor(), clRed);
    EXPECT_TRUE(target->FrameHotTrack());
    EXPECT_TRUE(target->FrameVisible());
    // Shows that copying FrameHotTrack does not leave the target with all four sides.
    EXPECT_EQ(target->FrameSides(), TSides(sdTop));
    EXPECT_EQ(target->FramingPreference(), fpCustomFraming);
    // Sixteen entries are one full push, so the single assignments inside Assign do not push one
    // by one.
    EXPECT_EQ(control->log.size(), 16u);
    EXPECT_EQ(control->color, clRed);
    // A source of an unrelated class is refused with an exception and not ignored.
    EXPECT_THROW(target->Assign(control), EConvertError);
}

TEST_F(FrameControllerTest, ObsoleteStoredProperties) {
    // Obsolete names are translated as they are read. FrameFlat True turns into three settings,
    // while False leaves the defaults fsFlat and fsFlatBold. FrameFocusStyle lands in
    // FrameHotStyle. FrameFlatStyle is read and dropped, whatever identifier it holds.
    struct Case {
        const char* what;
        std::function<void(TWriter&)> write;
        bool hotTrack;
        TFrameStyle style, hotStyle;
    };
    const Case cases[] = {
        {"FrameFlat True", [](TWriter& w) { w.WritePropName(L"FrameFlat"); w.WriteBoolean(true); }, true, fsStatus,
         fsLowered},
        {"FrameFlat False", [](TWriter& w) { w.WritePropName(L"FrameFlat"); w.WriteBoolean(false); }, false, fsFlat,
         fsFlatBold},
        {"FrameFocusStyle",
         [](TWriter& w) { w.WritePropName(L"FrameFocusStyle"); w.WriteIdent(L"fsGroove"); }, false, fsFlat,
         fsGroove},
        {"FrameFlatStyle dropped, next property read",
         [](TWriter& w) {
             w.WritePropName(L"FrameFlatStyle");
             w.WriteIdent(L"fsAnything");
             w.WritePropName(L"FrameColor");
             w.WriteInteger(clRed);
         },
         false, fsFlat, fsFlatBold},
    };
    for (const Case& c : cases) {
        auto* fc = new TRzFrameController(owner);
        ReadStored(fc, StoredController(c.write));
        EXPECT_EQ(fc->FrameHotTrack(), c.hotTrack) << c.what;
        EXPECT_EQ(fc->FrameStyle(), c.style) << c.what;
        EXPECT_EQ(fc->FrameHotStyle(), c.hotStyle) << c.what;
        fc->Free();
    }
    // The table has no column for FrameColor, so the dropped property is read once more here. The
    // colour arrives only if the unwanted value was consumed in full and the reader stands at the
    // next name.
    auto* fc = new TRzFrameController(owner);
    ReadStored(fc, StoredController([](TWriter& w) {
                   w.WritePropName(L"FrameFlatStyle");
                   w.WriteIdent(L"fsAnything");
                   w.WritePropName(L"FrameColor");
                   w.WriteInteger(clRed);
               }));
    EXPECT_EQ(fc->FrameColor(), clRed);
}

TEST_F(FrameControllerTest, BadStoredValuesRaiseInvalidPropertyValue) {
    // Four ways to be wrong: an unknown style name, a name that exists as a constant but is not
    // allowed for this property, a number where an identifier belongs, and a set with one unknown
    // member.
    const std::function<void(TWriter&)> bad[] = {
        [](TWriter& w) { w.WritePropName(L"FrameFocusStyle"); w.WriteIdent(L"fsNoSuchStyle"); },
        [](TWriter& w) { w.WritePropName(L"FrameFocusStyle"); w.WriteIdent(L"fsFlatRounded"); },
        [](TWriter& w) { w.WritePropName(L"FrameFocusStyle"); w.WriteInteger(3); },
        [](TWriter& w) { w.WritePropName(L"FrameSides"); w.WriteSetNames({L"sdLeft", L"sdMiddle"}); },
    };
    for (const auto& write : bad) {
        auto* fc = new TRzFrameController(owner);
        try {
            ReadStored(fc, StoredController(write));
            // Reached only if reading succeeded; it records the failure without leaving the
            // function, so the controller below is still freed.
            ADD_FAILURE() << "read without error";
        } catch (const EReadError& e) {
            EXPECT_EQ(e.Message(), L"Invalid property value");
        }
        // A controller whose reading was broken off must still be in a state that can be freed.
        fc->Free();
    }
}

TEST_F(FrameControllerTest, StoredControllerRoundTrips) {
    auto* fc = new TRzFrameController(owner);
    fc->SetName(L"Frames");
    fc->SetFrameSides(sdLeft | sdRight);
    fc->SetFrameHotStyle(fsPopup);
    fc->SetDisabledColor(clRed);
    fc->SetFramingPreference(fpCustomFraming);
    TMemoryStream stream;
    stream.WriteComponent(fc);
    stream.SetPosition(0);
    // Without an owner, so the smart pointer is the one that frees the copy and TearDown does not
    // reach it.
    TObjectPtr<TRzFrameController> copy(new TRzFrameController(nullptr));
    stream.ReadComponent(copy.get());
    EXPECT_EQ(copy->FrameSides(), TSides(sdLeft | sdRight));
    EXPECT_EQ(copy->FrameHotStyle(), fsPopup);
    EXPECT_EQ(copy->DisabledColor(), clRed);
    EXPECT_EQ(copy->FramingPreference(), fpCustomFraming);
    // These last two were not changed on the original and must come back as the defaults.
    EXPECT_EQ(copy->FrameStyle(), fsFlat);
    EXPECT_EQ(copy->Color(), clWindow);
}

// --- Published properties by name ---

TEST_F(FrameControllerTest, PropertySetByNameReadsBackAndIsStored) {
    auto* fc = new TRzFrameController(owner);
    EXPECT_TRUE(SetOrdProp(fc, L"framecolor", clRed));  // any case
    // A system colour has its high bit set, hence the cast to a signed 32-bit value; it must come
    // back as the same constant and not as a resolved colour.
    EXPECT_TRUE(SetOrdProp(fc, L"DisabledColor", static_cast<std::int32_t>(clHighlight)));  // any case
    EXPECT_TRUE(SetEnumProp(fc, L"FrameStyle", L"fsBump"));
    EXPECT_TRUE(SetSetProp(fc, L"FrameSides", L"sdTop,sdBottom"));
    // FlatButtons is on by default, so False is a real change that the stored form has to carry to
    // the copy.
    EXPECT_TRUE(SetBoolProp(fc, L"FlatButtons", false));
    EXPECT_EQ(fc->FrameColor(), clRed);
    EXPECT_EQ(fc->DisabledColor(), clHighlight);
    EXPECT_EQ(fc->FrameStyle(), fsBump);
    EXPECT_EQ(fc->FrameSides(), TSides(sdTop | sdBottom));
    EXPECT_FALSE(fc->FlatButtons());
    std::wstring text;
    // An ASSERT, since the text compared next has a meaning only if the property was found.
    ASSERT_TRUE(GetSetProp(fc, L"FrameSides", text));
    EXPECT_EQ(text, L"sdTop,sdBottom");

    TMemoryStream stream;
    stream.WriteComponent(fc);
    stream.SetPosition(0);
    auto* copy = new TRzFrameController(owner);
    stream.ReadComponent(copy);
    EXPECT_EQ(copy->FrameColor(), clRed);
    EXPECT_EQ(copy->DisabledColor(), clHighlight);
    EXPECT_EQ(copy->FrameStyle(), fsBump);
    EXPECT_EQ(copy->FrameSides(), TSides(sdTop | sdBottom));
    EXPECT_FALSE(copy->FlatButtons());
}

TEST_F(FrameControllerTest, UnknownNamesAndBadValuesByName) {
    auto* fc = new TRzFrameController(owner);
    EXPECT_FALSE(HasPublishedProperty(fc, L"NoSuchProperty"));
    EXPECT_TRUE(HasPublishedProperty(fc, L"FrameStyle"));
    // The two kinds of error are reported differently: an unknown property name returns false,
    // while a known property given a bad value raises EReadError, as further down.
    EXPECT_FALSE(SetOrdProp(fc, L"NoSuchProperty", clRed));
    EXPECT_FALSE(SetOrdProp(fc, L"FrameFlat", 1)) << "obsolete properties are not published";
    std::wstring text = L"kept";
    EXPECT_FALSE(GetSetProp(fc, L"NoSuchProperty", text));
    // On failure the caller's string is left as it was and not emptied.
    EXPECT_EQ(text, L"kept");
    EXPECT_THROW(SetSetProp(fc, L"FrameSides", L"sdLeft,sdNowhere"), EReadError);
    // The valid sdLeft in the refused text has no effect either: the set is taken whole or not at
    // all.
    EXPECT_EQ(fc->FrameSides(), sdAllSides);
    EXPECT_THROW(SetEnumProp(fc, L"FrameStyle", L"fsNoSuchStyle"), EReadError);
    EXPECT_EQ(fc->FrameStyle(), fsFlat);
}

TEST(SetText, TextAndMembers) {
    struct Case {
        std::uint32_t bits;
        const wchar_t* text;
    };
    // Member i is bit i, in the order of SideNames: 5 is 1 + 4, so bits 0 and 2, which are sdLeft
    // and sdRight.
    const Case cases[] = {{0, L""}, {1, L"sdLeft"}, {5, L"sdLeft,sdRight"}, {15, L"sdLeft,sdTop,sdRight,sdBottom"}};
    for (const Case& c : cases) {
        EXPECT_EQ(SetToText(c.bits, SideNames), c.text);
        // Builds the bits again from the split names, so both directions are checked against the
        // same table.
        std::uint32_t back = 0;
        for (const std::wstring& m : SetTextMembers(c.text))
            for (int i = 0; i < 4; ++i)
                if (m == SideNames[i]) back |= 1u << i;
        EXPECT_EQ(back, c.bits) << c.text;
    }
    // Brackets and blanks after a comma are accepted on input, although SetToText writes neither.
    EXPECT_EQ(SetTextMembers(L"[sdLeft, sdTop]"), (std::vector<std::wstring>{L"sdLeft", L"sdTop"}));
    EXPECT_TRUE(SetTextMembers(L"[]").empty());
}

// --- The progress bar's link ---

class ProgressBarLinkTest : public ::testing::Test {
protected:
    void SetUp() override {
        Application->Initialize();
        form = TCustomForm::Make<TForm>(nullptr);
        // The bar and the controller both belong to the form, so freeing the form in TearDown ends
        // them together.
        bar = new TRzProgressBar(form);
        bar->SetParent(form);
        fc = new TRzFrameController(form);
    }
    void TearDown() override { form->Free(); }
    TForm* form = nullptr;
    TRzProgressBar* bar = nullptr;
    TRzFrameController* fc = nullptr;
};

TEST_F(ProgressBarLinkTest, FollowsTheControllerOnlyWhileItsFrameIsVisible) {
    // Set before linking and while FrameVisible is still off, so the bar has to pick them up
    // later, not at the moment they change.
    fc->SetFrameStyle(fsGroove);
    fc->SetFrameColor(clRed);
    fc->SetColor(clYellow);
    bar->SetFrameController(fc);
    EXPECT_EQ(fc->LinkedCount(), 1);
    EXPECT_EQ(bar->BorderOuter(), fsLowered) << "FrameVisible off: nothing taken";
    EXPECT_EQ(bar->BackColor(), clWhite);
    EXPECT_EQ(bar->FlatColorAdjustment(), 30);

    // Switching the frame on makes the bar take the settings that were already there, without
    // their being set again.
    fc->SetFrameVisible(true);
    EXPECT_EQ(bar->BorderOuter(), fsGroove);
    EXPECT_EQ(bar->FlatColor(), clRed);
    // The adjustment drops from 30 to 0 because a lightness shift of 0 returns the colour
    // unchanged: the frame then shows exactly the controller's colour.
    EXPECT_EQ(bar->FlatColorAdjustment(), 0);
    EXPECT_EQ(bar->BackColor(), clYellow);
}

TEST_F(ProgressBarLinkTest, NotificationsChooseWhatIsTaken) {
    fc->SetFrameVisible(true);
    // All members except the one for Color. It is set before linking, so the first push is
    // filtered as well.
    bar->SetFrameControllerNotifications(fccAll & ~(1u << fcpColor));
    std::wstring text;
    ASSERT_TRUE(GetSetProp(bar, L"FrameControllerNotifications", text));
    // Asks for the same set by way of the component alone, which has to agree with what the setter
    // stored.
    EXPECT_EQ(ControlNotifications(bar), fccAll & ~(1u << fcpColor));
    bar->SetFrameController(fc);
    fc->SetColor(clYellow);
    fc->SetFrameStyle(fsBump);
    // White is the bar's own background, so the yellow did not arrive, while the style pushed just
    // after it did.
    EXPECT_EQ(bar->BackColor(), clWhite);
    EXPECT_EQ(bar->BorderOuter(), fsBump);
}

TEST_F(ProgressBarLinkTest, ControllerChangeAndFreeing) {
    auto* second = new TRzFrameController(form);
    bar->SetFrameController(fc);
    // Moving to another controller must take the bar off the first one's list, or both would go on
    // pushing to it.
    bar->SetFrameController(second);
    EXPECT_EQ(fc->LinkedCount(), 0);
    EXPECT_EQ(second->LinkedCount(), 1);

    // A controller of another owner: only the free notification tells the bar.
    auto* other = new TComponent(nullptr);
    auto* foreign = new TRzFrameController(other);
    bar->SetFrameController(foreign);
    EXPECT_EQ(second->LinkedCount(), 0);
    // Frees the foreign controller while the bar still refers to it. The bar must end up with
    // null, because a later access would otherwise go to freed memory.
    other->Free();
    EXPECT_EQ(bar->FrameController(), nullptr);

    bar->SetFrameController(fc);
    // The reverse order: the bar goes first and the controller stays. Its list must no longer hold
    // the bar, since a later push would write to a freed control.
    bar->Free();
    EXPECT_EQ(fc->LinkedCount(), 0) << "a freed bar leaves the list";
}

}  // namespace
