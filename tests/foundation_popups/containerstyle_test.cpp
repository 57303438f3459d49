// The container styles: how each value resolves (own value, controller,
// default), change reporting, the controller link and its lifetime, lookup
// by name and the stored form.
#include "ui/foundation/painters/cxContainer.h"
#include "ui/foundation/painters/cxLookAndFeels.h"

#include "platform/graphics/colors.h"
#include "platform/rtl/filer.h"
#include "platform/rtl/streams.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace containerstyletest {

// Four linked state styles owned by a component (a style without an owner
// never follows a controller).
struct TStyles {
    // Declared before the styles, so it is built first and destroyed last: the styles are given
    // its address as their owner.
    TComponent host{nullptr};
    TcxContainerStyles styles{&host, TcxContainerStyle::StaticClass()};
    TcxContainerStyle* Normal() const { return styles.NormalStateStyle(); }
    // Takes one of the csXxx state constants; the tests reach each state other than normal through
    // this.
    TcxContainerStyle* State(int state) const { return styles.StyleOfState(state); }
};

// ---------------------------------------------------------------------------
// Resolution
// ---------------------------------------------------------------------------

TEST(ContainerStyle, UnassignedValuesTakeTheirDefaults) {
    TStyles s;
    EXPECT_EQ(s.Normal()->GetColor(), clBtnFace);
    EXPECT_EQ(s.Normal()->GetBorderColor(), clWindowFrame);
    EXPECT_EQ(s.Normal()->GetEdges(), cxBordersAll);
    EXPECT_TRUE(s.Normal()->GetHotTrack());
    EXPECT_FALSE(s.Normal()->GetShadow());
    EXPECT_TRUE(s.Normal()->GetTransparentBorder());
    // With no text colour of its own the style answers with the colour of its font, so the test
    // compares the two instead of naming a colour.
    EXPECT_EQ(s.Normal()->GetTextColor(), s.Normal()->GetFont()->Color());

    struct {
        TcxLookAndFeelKind kind;
        TcxContainerBorderStyle border;
    } kinds[] = {{lfUltraFlat, cbsUltraFlat}, {lfOffice11, cbsOffice11}, {lfFlat, cbsFlat}, {lfStandard, cbs3D}};
    for (const auto& k : kinds) {
        // The border style is never assigned here, so each answer is derived from the current
        // kind. That is why one style can go through all the kinds without a reset between them.
        s.Normal()->LookAndFeel()->SetKind(k.kind);
        EXPECT_EQ(s.Normal()->GetBorderStyle(), k.border) << int(k.kind);
    }

    // The disabled state has its own colours; the others follow the normal
    // style.
    EXPECT_EQ(s.State(csDisabled)->GetBorderColor(), clBtnShadow);
    EXPECT_EQ(s.State(csDisabled)->GetTextColor(), clBtnShadow);
    s.Normal()->SetBorderColor(clRed);
    s.Normal()->SetColor(clLime);
    // Nothing was assigned to the active or hot-track style, so clRed and clLime can only have
    // come from the normal style.
    EXPECT_EQ(s.State(csActive)->GetBorderColor(), clRed);
    EXPECT_EQ(s.State(csHotTrack)->GetColor(), clLime);
    // Still clBtnShadow after the normal style was given clRed: for this value the disabled
    // state's own default comes before the normal style's assignment.
    EXPECT_EQ(s.State(csDisabled)->GetBorderColor(), clBtnShadow);
}

TEST(ContainerStyle, StateBorderStylesRaiseWithHotTracking) {
    // With hot tracking on, the active and hot-track states raise the normal border: none becomes
    // flat, flat becomes 3D, single becomes thick. The Office 11 border stays as it is, and with
    // hot tracking off the normal border is returned unchanged.
    struct TCase {
        int state;
        TcxContainerBorderStyle normal;
        bool hotTrack;
        TcxContainerBorderStyle expected;
    } cases[] = {
        {csActive, cbsSingle, true, cbsThick},   {csActive, cbsSingle, false, cbsSingle},
        {csActive, cbsNone, true, cbsFlat},      {csHotTrack, cbsFlat, true, cbs3D},
        {csHotTrack, cbsFlat, false, cbsFlat},   {csDisabled, cbsSingle, false, cbsSingle},
        {csActive, cbsOffice11, true, cbsOffice11},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(testing::Message() << "state " << c.state << " normal " << c.normal << " hot " << c.hotTrack);
        // Fresh styles for each case, so that no border or hot-track assignment carries over from
        // the one before.
        TStyles s;
        s.Normal()->SetBorderStyle(c.normal);
        s.Normal()->SetHotTrack(c.hotTrack);
        EXPECT_EQ(s.State(c.state)->GetBorderStyle(), c.expected);
    }
}

TEST(ContainerStyle, FrameWideValuesLiveOnTheNormalStyle) {
    TStyles s;
    // Edges belong to the whole frame, so a setter called on a state style writes through to the
    // normal style. The assigned mark lands there too, and the active style's own set stays
    // without it.
    s.State(csActive)->SetEdges(bLeft | bTop);
    EXPECT_EQ(s.Normal()->GetEdges(), bLeft | bTop);
    EXPECT_TRUE(s.Normal()->IsValueAssigned(csvEdges));
    EXPECT_FALSE(s.State(csActive)->IsValueAssigned(csvEdges));
    s.State(csHotTrack)->SetShadow(true);
    EXPECT_TRUE(s.Normal()->GetShadow());
    EXPECT_TRUE(s.State(csDisabled)->GetShadow());
    // These compare pointers: the states share one font object and one look-and-feel object with
    // the normal style, so a change made through either state is seen by both.
    EXPECT_EQ(s.State(csDisabled)->GetFont(), s.Normal()->GetFont());
    EXPECT_EQ(s.State(csDisabled)->LookAndFeel(), s.Normal()->LookAndFeel());
}

TEST(ContainerStyle, RawAccessGivesItsOwnFixedAnswers) {
    // The second argument makes the style raw. Such a style has no owner, parent style or
    // controller to ask, so it answers from its own fields or with a fixed value.
    TcxContainerStyle raw(nullptr, true, nullptr, csNormal);
    EXPECT_EQ(raw.GetBorderColor(), clDefault);
    EXPECT_EQ(raw.GetEdges(), 0u);
    EXPECT_TRUE(raw.GetTransparentBorder());
    EXPECT_FALSE(raw.GetShadow());
    EXPECT_EQ(raw.GetFont(), nullptr);
    // This set is reported before anything has been assigned: for a raw style it is a fixed
    // answer, not a record of setter calls.
    EXPECT_EQ(raw.AssignedValues(), ContainerStyleValueBit(csvColor) | ContainerStyleValueBit(csvFont) |
                                        ContainerStyleValueBit(csvTextColor) | ContainerStyleValueBit(csvTextStyle));
    // The setter has no visible effect here: the getter goes on answering clDefault.
    raw.SetBorderColor(clRed);
    EXPECT_EQ(raw.GetBorderColor(), clDefault);
    TFont font;
    font.SetStyle(fsBold);
    raw.SetFont(&font);
    // Compares addresses: the raw style hands back the very font it was given, and the text style
    // below is read as that font's bold.
    EXPECT_EQ(raw.GetFont(), &font);
    EXPECT_EQ(raw.GetTextStyle(), static_cast<TFontStyles>(fsBold));
    // A raw style reports nothing.
    int reports = 0;
    raw.OnChanged = [&](TObject*) { ++reports; };
    raw.SetColor(clBlue);
    EXPECT_EQ(raw.GetColor(), clBlue);
    EXPECT_EQ(reports, 0);
}

TEST(ContainerStyle, FollowsTheControllersSameStateStyleUnlessAssigned) {
    TcxStyleController controller(nullptr);
    // The controller gets its values before any style is linked to it, so the checks below show
    // that linking alone is enough to pick them up.
    controller.StateStyles()->StyleOfState(csDisabled)->SetColor(clLime);
    controller.Style()->SetBorderColor(clRed);
    controller.Style()->SetShadow(true);
    TFont big;
    big.SetHeight(-31);
    controller.Style()->SetFont(&big);

    TStyles s;
    s.Normal()->SetStyleController(&controller);
    EXPECT_EQ(s.Normal()->StyleController(), &controller);
    // The link was set on the normal style only; the other states report the same controller.
    EXPECT_EQ(s.State(csActive)->StyleController(), &controller);
    // The lookup goes to the controller's style of the same state: clLime was set on its disabled
    // style, not on its normal one.
    EXPECT_EQ(s.State(csDisabled)->GetColor(), clLime);
    EXPECT_EQ(s.Normal()->GetBorderColor(), clRed);
    EXPECT_TRUE(s.Normal()->GetShadow());
    EXPECT_EQ(s.Normal()->GetFont()->Height(), -31) << "the font follows the controller's";
    // A font taken from the controller does not count as the style's own, so the assigned mark
    // stays off although the height is already -31.
    EXPECT_FALSE(s.Normal()->IsValueAssigned(csvFont));

    // From here on the style has its own values, and these win over the controller's clLime and
    // clRed while the link is still in place.
    s.State(csDisabled)->SetColor(clNavy);
    EXPECT_EQ(s.State(csDisabled)->GetColor(), clNavy);
    s.Normal()->SetBorderColor(clBlue);
    EXPECT_EQ(s.Normal()->GetBorderColor(), clBlue);
    s.Normal()->SetStyleController(nullptr);
}

// ---------------------------------------------------------------------------
// Change reporting
// ---------------------------------------------------------------------------

TEST(ContainerStyle, ReportsEachRealChangeOnce) {
    TStyles s;
    int reports = 0;
    s.Normal()->OnChanged = [&](TObject*) { ++reports; };

    s.Normal()->SetColor(clBtnFace);  // unassigned: reported even though equal
    EXPECT_EQ(reports, 1);
    s.Normal()->SetColor(clBtnFace);  // assigned and equal: nothing
    EXPECT_EQ(reports, 1);
    s.Normal()->SetColor(clRed);
    EXPECT_EQ(reports, 2);

    TFont font;
    font.SetHeight(-17);
    // Assigning a font counts as one change, however many of its properties differ.
    s.Normal()->SetFont(&font);
    EXPECT_EQ(reports, 3);
    EXPECT_TRUE(s.Normal()->IsValueAssigned(csvFont));

    // Three real changes inside the lock are held back and come out as a single report when the
    // lock ends, so the count goes from 3 to 4.
    s.Normal()->BeginUpdate();
    s.Normal()->SetBorderColor(clRed);
    s.Normal()->SetEdges(bLeft);
    s.Normal()->SetTextColor(clBlue);
    EXPECT_EQ(reports, 3);
    s.Normal()->EndUpdate();
    EXPECT_EQ(reports, 4);

    // An unmatched EndUpdate must leave the count at 0. If it fell to -1, the next BeginUpdate
    // would only bring it back to 0 and the lock would not hold.
    s.Normal()->EndUpdate();
    EXPECT_EQ(s.Normal()->LockCount(), 0);
    s.Normal()->BeginUpdate();
    EXPECT_EQ(s.Normal()->LockCount(), 1);
    // Nothing changed inside this lock, so ending it reports nothing.
    s.Normal()->EndUpdate();
    EXPECT_EQ(reports, 4);

    // A look-and-feel change is a change of the style.
    s.Normal()->LookAndFeel()->SetKind(lfFlat);
    EXPECT_EQ(reports, 5);
}

TEST(ContainerStyle, ResetToDefaultsForgetsEveryAssignment) {
    TStyles s;
    s.Normal()->SetColor(clRed);
    s.Normal()->LookAndFeel()->SetKind(lfFlat);
    TFont font;
    font.SetHeight(-40);
    s.Normal()->SetFont(&font);
    // The counter is attached after the assignments, so it sees only what the reset itself
    // reports.
    int reports = 0;
    s.Normal()->OnChanged = [&](TObject*) { ++reports; };
    s.Normal()->ResetToDefaults();
    // One report, although a colour, a font and the look-and-feel kind are all dropped together.
    EXPECT_EQ(reports, 1);
    EXPECT_EQ(s.Normal()->AssignedValues(), 0u);
    EXPECT_EQ(s.Normal()->GetColor(), clBtnFace);
    // The reset reaches into the look-and-feel object as well and clears the assigned set that it
    // keeps for itself.
    EXPECT_EQ(s.Normal()->LookAndFeel()->AssignedValues(), 0);
    EXPECT_EQ(s.Normal()->GetFont()->Height(), DefFontData().Height);
}

// ---------------------------------------------------------------------------
// The controller link
// ---------------------------------------------------------------------------

TEST(StyleController, RefusesALinkThatLeadsBackToTheStyle) {
    TcxStyleController a(nullptr), b(nullptr);
    a.Style()->SetStyleController(&b);
    ASSERT_EQ(a.Style()->StyleController(), &b);
    // a already follows b, so this link would close a circle in which looking up an unassigned
    // value would never end. It is refused without an exception, and b stays unlinked.
    b.Style()->SetStyleController(&a);
    EXPECT_EQ(b.Style()->StyleController(), nullptr);
    // The shortest circle, a style following its own controller. The refusal also keeps the link
    // that was there before, so a still follows b.
    a.Style()->SetStyleController(&a);
    EXPECT_EQ(a.Style()->StyleController(), &b);
    // Locals are destroyed in reverse order, b before a, so a lets go of b while both still exist.
    a.Style()->SetStyleController(nullptr);
}

// A normal style that records the order in which controllers free it.
class FreedOrderStyle : public TcxContainerStyle {
public:
    // Keeps only a reference to the log, so the vector has to outlive the style. The test declares
    // it before the styles for that reason.
    FreedOrderStyle(TPersistent* owner, std::vector<FreedOrderStyle*>& log)
        : TcxContainerStyle(owner, false, nullptr, csNormal), log_(log) {}
    // Logs first, then passes the call on. Without the base call TcxContainerStyle would not hear
    // that its controller is going away.
    void StyleControllerFreed(TcxStyleController* controller) override {
        log_.push_back(this);
        TcxContainerStyle::StyleControllerFreed(controller);
    }

private:
    std::vector<FreedOrderStyle*>& log_;
};

TEST(StyleController, FreeingClearsEveryListenerLastToFirst) {
    TComponent host(nullptr);
    std::vector<FreedOrderStyle*> log;
    FreedOrderStyle first(&host, log), second(&host, log);
    // Held by a pointer so that the test can destroy the controller while the styles linked to it
    // live on.
    auto controller = std::make_unique<TcxStyleController>(nullptr);
    first.SetStyleController(controller.get());
    second.SetStyleController(controller.get());
    first.SetStyleController(controller.get());  // listed once
    ASSERT_EQ(controller->ListenerCount(), 2);
    // Linking a style also makes the controller's look-and-feel the master of the style's own.
    EXPECT_EQ(first.LookAndFeel()->MasterLookAndFeel(), controller->Style()->LookAndFeel());

    int updates = 0, firstChanges = 0;
    controller->OnStyleUpdate = [&](TObject*) { ++updates; };
    first.OnChanged = [&](TObject*) { ++firstChanges; };
    // One change on the controller's style is reported once by the controller and once by the
    // linked style, which has no colour of its own and so shows the new one.
    controller->Style()->SetColor(clRed);
    EXPECT_EQ(updates, 1);
    EXPECT_EQ(firstChanges, 1);
    EXPECT_EQ(first.GetColor(), clRed);

    controller.reset();
    // second was linked last and is told first.
    EXPECT_EQ(log, (std::vector<FreedOrderStyle*>{&second, &first}));
    for (FreedOrderStyle* style : {&first, &second}) {
        EXPECT_EQ(style->StyleController(), nullptr);
        // With the controller gone the look-and-feel falls back to the root one, and the colour
        // below returns from clRed to the default.
        EXPECT_EQ(style->LookAndFeel()->GetEffectiveMaster(), GetRootLookAndFeel());
        EXPECT_EQ(style->GetColor(), clBtnFace);
    }
}

TEST(StyleController, ChangeScaleScalesAssignedFontsOnly) {
    TcxStyleController controller(nullptr);
    // Read from the style and not written as a number, since the default font height depends on
    // the environment.
    const int defaultHeight = controller.Style()->GetFont()->Height();
    controller.ChangeScale(2, 1);
    EXPECT_EQ(controller.Style()->GetFont()->Height(), defaultHeight);
    TFont font;
    font.SetHeight(-12);
    controller.Style()->SetFont(&font);
    controller.ChangeScale(2, 1);
    // Once the font is assigned, scaling by 2/1 turns -12 into -24. The same call left the
    // unassigned font alone above.
    EXPECT_EQ(controller.Style()->GetFont()->Height(), -24);
}

// ---------------------------------------------------------------------------
// Names and the stored form
// ---------------------------------------------------------------------------

TEST(ContainerStyle, LooksUpValuesByName) {
    TStyles s;
    int value = -1;
    // Names are matched without regard to case; the value receives the matching csvXxx constant.
    EXPECT_TRUE(s.Normal()->FindStyleValue(L"bordercolor", value));
    EXPECT_EQ(value, csvBorderColor);
    EXPECT_TRUE(s.Normal()->FindStyleValue(L"TRANSPARENTBORDER", value));
    EXPECT_EQ(value, csvTransparentBorder);
    EXPECT_FALSE(s.Normal()->FindStyleValue(L"Nonsense", value));

    // Starts out non-empty, so that the failed lookup below can be seen to clear the string.
    std::wstring name = L"x";
    EXPECT_TRUE(s.Normal()->StyleValueNameAt(8, name));
    EXPECT_EQ(name, L"TextStyle");
    // Index 10 is past the last name: the call returns false and empties the string instead of
    // leaving the earlier TextStyle in it.
    EXPECT_FALSE(s.Normal()->StyleValueNameAt(10, name));
    EXPECT_EQ(name, L"");

    // The table holds names that are not published. Any other name counts as published, even an
    // unknown one such as Nonsense, and the lower-case font shows that case does not matter here
    // either.
    struct {
        const wchar_t* name;
        bool published;
    } cases[] = {{L"LookAndFeel", false}, {L"StyleController", false}, {L"Edges", false},
                 {L"Color", true},        {L"Nonsense", true},         {L"font", false}};
    for (const auto& c : cases)
        EXPECT_EQ(s.Normal()->IsValuePublishedByName(c.name), c.published) << testing::PrintToString(c.name);

    EXPECT_TRUE(s.Normal()->BorderAllowed());
    EXPECT_TRUE(s.State(csDisabled)->BorderAllowed());
}

// Lists the property names in a stream, in stored order. The stream must end with a list end mark,
// because the loop has nothing else to stop it.
std::vector<std::wstring> StoredNames(TMemoryStream& stream) {
    std::vector<std::wstring> names;
    // After writing, the position is at the end of the stream, so reading has to start over.
    stream.SetPosition(0);
    TReader reader(&stream);
    while (!reader.EndOfList()) {
        names.push_back(reader.ReadStr());
        // Steps over the value so that the next read begins at a name again.
        reader.SkipValue();
    }
    return names;
}

// An exact comparison, case included, unlike the lookup by name in the style itself.
bool Has(const std::vector<std::wstring>& names, const std::wstring& name) {
    for (const std::wstring& n : names)
        if (n == name) return true;
    return false;
}

TEST(ContainerStyle, StoresWhatIsAssignedAndReadsItBack) {
    TStyles source;
    TFont font;
    font.SetHeight(-19);
    source.Normal()->SetFont(&font);
    source.Normal()->SetColor(clRed);
    TMemoryStream stream;
    {
        // The writer lives in its own block, so it is finished and gone before the stream is read.
        TWriter writer(&stream);
        writer.WriteProperties(source.Normal());
        // WriteProperties is followed by an explicit end mark; both reading loops in this test
        // rely on it.
        writer.WriteListEnd();
    }
    const std::vector<std::wstring> names = StoredNames(stream);
    EXPECT_TRUE(Has(names, L"Color"));
    EXPECT_TRUE(Has(names, L"Font.Height"));
    // The stream carries a separate mark for an assigned font, next to the font's own properties.
    EXPECT_TRUE(Has(names, L"IsFontAssigned"));
    // BorderColor and Edges are missing because they were not assigned; the assigned set is not
    // stored under its own name either.
    for (const wchar_t* absent : {L"AssignedValues", L"BorderColor", L"Edges", L"StyleController"})
        EXPECT_FALSE(Has(names, absent)) << testing::PrintToString(absent);

    TStyles back;
    // StoredNames has read the stream to its end, so it is rewound once more for the real read.
    stream.SetPosition(0);
    TReader reader(&stream);
    while (!reader.EndOfList()) reader.ReadProperty(back.Normal());
    // The assigned marks come back along with the values, so the restored style treats both as its
    // own.
    EXPECT_TRUE(back.Normal()->IsValueAssigned(csvFont));
    EXPECT_TRUE(back.Normal()->IsValueAssigned(csvColor));
    EXPECT_EQ(back.Normal()->GetColor(), clRed);
    EXPECT_EQ(back.Normal()->GetFont()->Height(), -19);

    // Nothing assigned: neither the font nor its mark.
    TStyles plain;
    TMemoryStream empty;
    {
        TWriter writer(&empty);
        writer.WriteProperties(plain.Normal());
        writer.WriteListEnd();
    }
    const std::vector<std::wstring> plainNames = StoredNames(empty);
    EXPECT_FALSE(Has(plainNames, L"IsFontAssigned"));
    EXPECT_FALSE(Has(plainNames, L"Color"));
}

TEST(ContainerStyle, AssignCopiesOwnValuesAndTheAssignedSet) {
    TStyles source, target;
    source.Normal()->SetBorderColor(clRed);
    source.Normal()->SetEdges(bTop);
    TFont font;
    font.SetHeight(-27);
    source.Normal()->SetFont(&font);
    int reports = 0;
    // Attached to the target, which has no assignments yet, so it counts only what Assign causes.
    target.Normal()->OnChanged = [&](TObject*) { ++reports; };
    target.Normal()->Assign(source.Normal());
    EXPECT_EQ(reports, 1);
    // The set is copied as it is, so values that the source left unassigned stay unassigned in the
    // target and go on resolving there.
    EXPECT_EQ(target.Normal()->AssignedValues(), source.Normal()->AssignedValues());
    EXPECT_EQ(target.Normal()->GetBorderColor(), clRed);
    EXPECT_EQ(target.Normal()->GetEdges(), bTop);
    EXPECT_EQ(target.Normal()->GetFont()->Height(), -27);
}

}  // namespace containerstyletest
