// The control and object descriptions of a skin text: defaults, value
// rules, written sections (key names and order typed here, not taken from
// the code's tables), read-back of every kind, and the objects' rules.
#include "skin/skindata.h"

#include "platform/rtl/inifiles.h"
#include "platform/rtl/stringlist.h"
#include "platform/rtl/sysutils.h"
#include "tests/skin/skin_test_util.h"
#include "tests/support/testsupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

using namespace skintest;
using testsupport::Narrow;

namespace {

// Takes ownership of the raw pointer the factory returns, so a test never deletes a description
// itself. A kind the factory does not know gives null, which the first test relies on. The default
// section name "s" has to match the "[s]" header used in the ini texts below, because a
// description reads and writes under its own SectionName.
std::unique_ptr<TspDataSkinControl> Control(const std::wstring& kind, const std::wstring& section = L"s") {
    return std::unique_ptr<TspDataSkinControl>(CreateSkinControlDescription(kind, section));
}

// The counterpart of Control for object descriptions. The two factories are kept apart because
// they accept overlapping kind texts: "button" gives a TspDataSkinButtonControl from Control and a
// TspDataSkinButton from here.
std::unique_ptr<TspDataSkinObject> Object(const std::wstring& kind, const std::wstring& section = L"s") {
    return std::unique_ptr<TspDataSkinObject>(CreateSkinObjectDescription(kind, section));
}

// Casts to the class whose fields a check needs. A base class works as well, so a check can look
// at fields shared by several kinds, such as TspDataSkinFrameControl for "switch". The expectation
// is a non-fatal one because gtest's ASSERT macros only work in functions returning void; on a
// mismatch the failure is recorded and the null pointer is still returned.
template <class C>
C* As(TObject* object) {
    auto* result = dynamic_cast<C*>(object);
    EXPECT_NE(result, nullptr) << "not a " << Narrow(C::StaticClass()->ClassName());
    return result;
}

// The key names of a section, in order.
std::vector<std::wstring> KeysOf(TMemIniFile& ini, const std::wstring& section) {
    // ReadSection fills the list with key names only, without their values, in the order in which
    // the section holds them. The order tests depend on that.
    TStringList keys;
    ini.ReadSection(section, &keys);
    std::vector<std::wstring> result;
    for (int i = 0; i < keys.Count(); ++i) result.push_back(keys.Strings(i));
    return result;
}

// Only used to make failure messages readable. Each key is followed by a space, the last one too.
std::string Joined(const std::vector<std::wstring>& keys) {
    std::string text;
    for (const auto& key : keys) text += Narrow(key) + " ";
    return text;
}

// The kinds of SKINCONTROLS and SKINOBJECTS with their classes.
struct KindCase {
    const wchar_t* kind;
    const wchar_t* className;
};

// Besides the factory test, this table drives the read-back loop near the end, so a kind added
// here is round-tripped as well unless it is named in checkedAbove there. The order of the rows
// has no effect on any test.
const KindCase kControlKinds[] = {
    {L"bevel", L"TspDataSkinBevel"},
    {L"slider", L"TspDataSkinSlider"},
    {L"treeview", L"TspDataSkinTreeView"},
    {L"listview", L"TspDataSkinListView"},
    {L"richedit", L"TspDataSkinRichEdit"},
    {L"mainmenubar", L"TspDataSkinMainMenuBar"},
    {L"tab", L"TspDataSkinTabControl"},
    {L"grid", L"TspDataSkinGridControl"},
    {L"stdlabel", L"TspDataSkinStdLabelControl"},
    {L"animate", L"TspDataSkinAnimateControl"},
    {L"switch", L"TspDataSkinSwitchControl"},
    {L"framegauge", L"TspDataSkinFrameGauge"},
    {L"frameregulator", L"TspDataSkinFrameRegulator"},
    {L"controlbar", L"TspDataSkinControlBar"},
    {L"updown", L"TspDataSkinUpDownControl"},
    {L"listbox", L"TspDataSkinListBox"},
    {L"checklistbox", L"TspDataSkinCheckListBox"},
    {L"combobox", L"TspDataSkinComboBox"},
    {L"scrollbar", L"TspDataSkinScrollBarControl"},
    {L"spinedit", L"TspDataSkinSpinEditControl"},
    {L"edit", L"TspDataSkinEditControl"},
    {L"memo", L"TspDataSkinMemoControl"},
    {L"label", L"TspDataSkinLabelControl"},
    {L"bitlabel", L"TspDataSkinBitLabelControl"},
    {L"trackbar", L"TspDataSkinTrackBarControl"},
    {L"splitter", L"TspDataSkinSplitterControl"},
    {L"gauge", L"TspDataSkinGaugeControl"},
    {L"button", L"TspDataSkinButtonControl"},
    {L"menubutton", L"TspDataSkinMenuButtonControl"},
    {L"checkradio", L"TspDataSkinCheckRadioControl"},
    {L"scrollbox", L"TspDataSkinScrollBoxControl"},
    {L"panel", L"TspDataSkinPanelControl"},
    {L"expanel", L"TspDataSkinExPanelControl"},
};

// Shares several texts with the control table but expects other classes for them. All rows except
// "userobject" also go through the read-back loop; that kind has a test of its own because it
// reads and writes just three keys.
const KindCase kObjectKinds[] = {
    {L"button", L"TspDataSkinButton"},
    {L"stdbutton", L"TspDataSkinStdButton"},
    {L"mainmenubarbutton", L"TspDataSkinMainMenuBarButton"},
    {L"captionmenubutton", L"TspDataSkinCaptionMenuButton"},
    {L"captiontab", L"TspDataSkinCaptionTab"},
    {L"caption", L"TspDataSkinCaption"},
    {L"menuitem", L"TspDataSkinMenuItem"},
    {L"mainmenuitem", L"TspDataSkinMainMenuItem"},
    {L"mainmenubaritem", L"TspDataSkinMainMenuBarItem"},
    {L"label", L"TspDataSkinLabel"},
    {L"bitlabel", L"TspDataSkinBitLabel"},
    {L"gauge", L"TspDataSkinGauge"},
    {L"trackbar", L"TspDataSkinTrackBar"},
    {L"framegauge", L"TspDataSkinFrameGaugeObject"},
    {L"frameregulator", L"TspDataSkinFrameRegulatorObject"},
    {L"switch", L"TspDataSkinSwitch"},
    {L"animate", L"TspDataSkinAnimate"},
    {L"userobject", L"TspDataUserObject"},
};

TEST(SkinDescriptions, EveryKindMakesItsClassAndOtherTextsNone) {
    for (const auto& c : kControlKinds) {
        auto control = Control(c.kind, L"sec");
        // This has to be an ASSERT, since the next lines dereference the pointer. A missing kind
        // then ends the test with its name in the message.
        ASSERT_NE(control, nullptr) << Narrow(c.kind);
        EXPECT_EQ(control->ClassName(), c.className);
        EXPECT_EQ(control->SectionName, L"sec");
    }
    for (const auto& c : kObjectKinds) {
        auto object = Object(c.kind, L"sec");
        ASSERT_NE(object, nullptr) << Narrow(c.kind);
        EXPECT_EQ(object->ClassName(), c.className);
        EXPECT_EQ(object->SectionName, L"sec");
    }
    // Kinds compare exactly.
    for (const wchar_t* kind : {L"Button", L"", L"nosuchkind", L"button "}) {
        // Both factories must reject these texts: "Button" differs only in case and "button " only
        // by a trailing space, so neither folding case nor trimming is allowed.
        EXPECT_EQ(Control(kind), nullptr) << Narrow(kind);
        EXPECT_EQ(Object(kind), nullptr) << Narrow(kind);
    }
    // A kind that exists in only one table must stay unknown to the other factory. Neither factory
    // may fall back on the other one's kinds.
    EXPECT_EQ(Object(L"bevel"), nullptr);
    EXPECT_EQ(Control(L"userobject"), nullptr);
}

// ---------------------------------------------------------------------------
// Defaults and value rules
// ---------------------------------------------------------------------------

struct DefaultCase {
    const char* what;
    // Returns an owning raw pointer, which is why the cases call release() on the unique_ptr.
    // TObject is the common type of controls and objects, so one table can hold both; the loop
    // below takes ownership again and deletes through TObject.
    std::function<TObject*()> make;
    // Runs twice for each case, on two separate instances, so it must only look at the object and
    // not change anything.
    std::function<bool(TObject*)> holds;
};

// Each case is checked on a newly made description and on one that has read a section lacking its
// keys. The fallback values used in reading must therefore agree with the values set on creation:
// if a button started with FontHeight 13 but a missing fontheight read as 0, the first check would
// pass and the second would fail.
TEST(SkinDescriptions, NewAndEmptySectionsHoldTheDefaults) {
    const DefaultCase cases[] = {
        {"control picture indexes -1, cursor -1, empty skin rect", [] { return Control(L"bevel").release(); },
         [](TObject* o) {
             auto* c = As<TspDataSkinControl>(o);
             return c->PictureIndex == -1 && c->MaskPictureIndex == -1 && c->CursorIndex == -1 &&
                    SameRect(c->SkinRect, {0, 0, 0, 0});
         }},
        {"button font Tahoma 13, no style, colour 0", [] { return Control(L"button").release(); },
         [](TObject* o) {
             auto* c = As<TspDataSkinButtonControl>(o);
             return c->FontName == L"Tahoma" && c->FontHeight == 13 && c->FontStyle == 0 && c->FontColor == 0;
         }},
        {"button animate interval 25, glow alpha 255, glow pictures -1",
         [] { return Control(L"button").release(); },
         [](TObject* o) {
             auto* c = As<TspDataSkinButtonControl>(o);
             return c->AnimateInterval == 25 && c->GlowLayerAlphaBlendValue == 255 &&
                    c->GlowLayerPictureIndex == -1 && c->GlowLayerMaskPictureIndex == -1 &&
                    c->MorphKind == mkDefault && !c->Morphing && c->FrameCount == 0;
         }},
        {"custom control stretch type full, no stretching", [] { return Control(L"label").release(); },
         [](TObject* o) {
             auto* c = As<TspDataSkinCustomControl>(o);
             return c->StretchType == spstFull && !c->LeftStretch && !c->StretchEffect;
         }},
        {"frame control one frame, horizontal", [] { return Control(L"switch").release(); },
         [](TObject* o) {
             auto* c = As<TspDataSkinFrameControl>(o);
             return c->FramesCount == 1 && c->FramesPlacement == fpHorizontal;
         }},
        {"frame regulator round", [] { return Control(L"frameregulator").release(); },
         [](TObject* o) { return As<TspDataSkinFrameRegulator>(o)->Kind == rkRound; }},
        {"std label active colour pure blue", [] { return Control(L"stdlabel").release(); },
         [](TObject* o) { return As<TspDataSkinStdLabelControl>(o)->ActiveFontColor == 16711680; }},
        {"control bar item offsets 3", [] { return Control(L"controlbar").release(); },
         [](TObject* o) {
             auto* c = As<TspDataSkinControlBar>(o);
             return c->ItemOffset1 == 3 && c->ItemOffset2 == 3 && c->BGPictureIndex == -1;
         }},
        {"list box scroll bar names and caption font", [] { return Control(L"checklistbox").release(); },
         [](TObject* o) {
             // The instance is a check list box viewed as TspDataSkinListBox, so this also shows
             // that the derived kind keeps the list box defaults.
             auto* c = As<TspDataSkinListBox>(o);
             return c->VScrollBarName == L"vscrollbar" && c->HScrollBarName == L"hscrollbar" &&
                    c->BothHScrollBarName == L"bothhscrollbar" && c->CaptionFontName == L"Tahoma" &&
                    c->CaptionFontHeight == 13;
         }},
        {"grid fixed font", [] { return Control(L"grid").release(); },
         [](TObject* o) {
             auto* c = As<TspDataSkinGridControl>(o);
             return c->FixedFontName == L"Tahoma" && c->FixedFontHeight == 13 && c->BGPictureIndex == -1;
         }},
        {"panel centred", [] { return Control(L"panel").release(); },
         [](TObject* o) { return As<TspDataSkinPanelControl>(o)->Alignment == 2; }},
        {"bit label control owns an empty symbol list", [] { return Control(L"bitlabel").release(); },
         [](TObject* o) {
             auto* c = As<TspDataSkinBitLabelControl>(o);
             return c->Symbols && c->Symbols->Count() == 0;
         }},
        {"object pictures -1, cursor -1, glow alpha 255", [] { return Object(L"switch").release(); },
         [](TObject* o) {
             auto* c = As<TspDataSkinObject>(o);
             return c->ActivePictureIndex == -1 && c->ActiveMaskPictureIndex == -1 && c->CursorIndex == -1 &&
                    c->GlowLayerAlphaBlendValue == 255 && c->GlowLayerPictureIndex == -1 && c->Hint.empty();
         }},
        {"button object group -1, masks -1, no images", [] { return Object(L"button").release(); },
         [](TObject* o) {
             auto* c = As<TspDataSkinButton>(o);
             return c->GroupIndex == -1 && c->AlphaMaskPictureIndex == -1 &&
                    c->AlphaMaskActivePictureIndex == -1 && c->AlphaMaskInActivePictureIndex == -1 &&
                    !c->NormalImage && !c->ActiveImage && !c->DownImage && !c->InActiveImage;
         }},
        {"std button command default", [] { return Object(L"stdbutton").release(); },
         [](TObject* o) { return As<TspDataSkinStdButton>(o)->Command == cmDefault; }},
        {"caption menu button offsets 10", [] { return Object(L"captionmenubutton").release(); },
         [](TObject* o) {
             auto* c = As<TspDataSkinCaptionMenuButton>(o);
             return c->LeftOffset == 10 && c->RightOffset == 10 && c->FontHeight == 13;
         }},
        {"caption glow size 3, interval 25", [] { return Object(L"caption").release(); },
         [](TObject* o) {
             auto* c = As<TspDataSkinCaption>(o);
             return c->GlowSize == 3 && c->AnimateInterval == 25 && c->QuickButtonAlphaMaskPictureIndex == -1 &&
                    c->Alignment == 2;
         }},
        {"bit label transparent colour magenta", [] { return Object(L"bitlabel").release(); },
         [](TObject* o) {
             auto* c = As<TspDataSkinBitLabel>(o);
             // 16711935 is 0xFF00FF, full red and full blue. The "stdlabel" case above expects
             // 16711680, which is 0xFF0000 and is blue because these colours hold blue in the high
             // byte and red in the low one.
             return c->TransparentColor == 16711935 && c->Symbols && c->Symbols->Count() == 0;
         }},
        {"animate one frame, 50 ms, command default", [] { return Object(L"animate").release(); },
         [](TObject* o) {
             auto* c = As<TspDataSkinAnimate>(o);
             return c->CountFrames == 1 && c->TimerInterval == 50 && c->Command == cmDefault;
         }},
        {"gauge object horizontal", [] { return Object(L"gauge").release(); },
         [](TObject* o) { return As<TspDataSkinGauge>(o)->Kind == gkHorizontal; }},
        {"frame gauge object count 0", [] { return Object(L"framegauge").release(); },
         [](TObject* o) { return As<TspDataSkinFrameGaugeObject>(o)->CountFrames == 0; }},
    };
    for (const auto& c : cases) {
        std::unique_ptr<TObject> fresh(c.make());
        EXPECT_TRUE(c.holds(fresh.get())) << "new: " << c.what;
        // A second instance is needed so that the check after reading does not depend on the one
        // already tested.
        std::unique_ptr<TObject> read(c.make());
        // The section exists and is not empty, but its only key means nothing to the descriptions,
        // so each lookup has to use its fallback.
        auto ini = IniOf({L"[s]", L"unrelated=1"});
        // ReadSection is declared on the two root classes and not reached through TObject, hence
        // the two casts. For each case one of them yields null and is skipped.
        if (auto* control = dynamic_cast<TspDataSkinControl*>(read.get())) control->ReadSection(ini.get());
        if (auto* object = dynamic_cast<TspDataSkinObject*>(read.get())) object->ReadSection(ini.get());
        EXPECT_TRUE(c.holds(read.get())) << "read from a section without the keys: " << c.what;
    }
}

struct RuleCase {
    const char* what;
    const wchar_t* kind;
    std::vector<std::wstring> section;
    // Receives the control after it has read the section. The parameter is the root type, so each
    // case casts to the class that declares the field it checks.
    std::function<bool(TspDataSkinControl*)> holds;
};

// Key names match in any case, but enumeration texts must match exactly. An unknown text does not
// bring back the default; it ends in one fixed value for that key. For example
// framesplacement=FPHORIZONTAL gives fpVertical although a section without the key gives
// fpHorizontal, and stretchtype=xyz gives 1 although the default is the full stretch, 0.
TEST(SkinDescriptions, ValueRules) {
    const RuleCase cases[] = {
        {"no fontheight gives 13", L"button", {L"fontname=Arial"},
         [](TspDataSkinControl* c) {
             auto* b = As<TspDataSkinButtonControl>(c);
             return b->FontHeight == 13 && b->FontName == L"Arial";
         }},
        {"key names match without regard to case", L"label", {L"FONTNAME=Courier", L"FontHeight=9"},
         [](TspDataSkinControl* c) {
             auto* b = As<TspDataSkinLabelControl>(c);
             return b->FontName == L"Courier" && b->FontHeight == 9;
         }},
        {"framescount 0 gives 1", L"animate", {L"framescount=0"},
         [](TspDataSkinControl* c) { return As<TspDataSkinFrameControl>(c)->FramesCount == 1; }},
        {"framescount -5 gives 1", L"framegauge", {L"framescount=-5"},
         [](TspDataSkinControl* c) { return As<TspDataSkinFrameControl>(c)->FramesCount == 1; }},
        {"framescount 7 stays", L"framegauge", {L"framescount=7"},
         [](TspDataSkinControl* c) { return As<TspDataSkinFrameControl>(c)->FramesCount == 7; }},
        {"FPHORIZONTAL is vertical", L"switch", {L"framesplacement=FPHORIZONTAL"},
         [](TspDataSkinControl* c) { return As<TspDataSkinFrameControl>(c)->FramesPlacement == fpVertical; }},
        {"fphorizontal is horizontal", L"switch", {L"framesplacement=fphorizontal"},
         [](TspDataSkinControl* c) { return As<TspDataSkinFrameControl>(c)->FramesPlacement == fpHorizontal; }},
        {"stvert gives 2", L"label", {L"stretchtype=stvert"},
         [](TspDataSkinControl* c) { return As<TspDataSkinCustomControl>(c)->StretchType == 2; }},
        {"xyz stretch gives 1", L"label", {L"stretchtype=xyz"},
         [](TspDataSkinControl* c) { return As<TspDataSkinCustomControl>(c)->StretchType == 1; }},
        {"stfull gives 0", L"label", {L"stretchtype=stfull"},
         [](TspDataSkinControl* c) { return As<TspDataSkinCustomControl>(c)->StretchType == 0; }},
        {"mkpush gives 6", L"button", {L"morphkind=mkpush"},
         [](TspDataSkinControl* c) { return As<TspDataSkinButtonControl>(c)->MorphKind == 6; }},
        {"push gives 0", L"button", {L"morphkind=push"},
         [](TspDataSkinControl* c) { return As<TspDataSkinButtonControl>(c)->MorphKind == 0; }},
        {"MKPUSH gives 0", L"checkradio", {L"morphkind=MKPUSH"},
         [](TspDataSkinControl* c) { return As<TspDataSkinCheckRadioControl>(c)->MorphKind == 0; }},
        {"bool 2 reads false", L"button", {L"morphing=2"},
         [](TspDataSkinControl* c) { return !As<TspDataSkinButtonControl>(c)->Morphing; }},
        {"bool 1 reads true", L"button", {L"morphing=1"},
         [](TspDataSkinControl* c) { return As<TspDataSkinButtonControl>(c)->Morphing; }},
        {"up-down keeps no client rect or corners", L"updown",
         {L"clientrect=1,2,3,4", L"lefttoppoint=5,6", L"rightbottompoint=7,8", L"upbuttonrect=1,1,5,5"},
         [](TspDataSkinControl* c) {
             auto* u = As<TspDataSkinUpDownControl>(c);
             // The section supplies non-zero corners and a client rectangle, yet these fields stay
             // zero. The last condition proves that the section really was read: upbuttonrect
             // arrives as 1,1,5,5.
             return SameRect(u->ClientRect, {0, 0, 0, 0}) && u->LeftTopPoint.x == 0 && u->LeftTopPoint.y == 0 &&
                    u->RightBottomPoint.x == 0 && u->RightBottomPoint.y == 0 &&
                    SameRect(u->UpButtonRect, {1, 1, 5, 5});
         }},
        {"RKROUND gives 2", L"frameregulator", {L"kind=RKROUND"},
         [](TspDataSkinControl* c) { return As<TspDataSkinFrameRegulator>(c)->Kind == 2; }},
        {"rkhorizontal gives 1", L"frameregulator", {L"kind=rkhorizontal"},
         [](TspDataSkinControl* c) { return As<TspDataSkinFrameRegulator>(c)->Kind == 1; }},
        {"base keys are read too", L"checklistbox",
         {L"pictureindex=2", L"skinrect=1,2,30,40", L"itemrect=0,0,5,5", L"checkimagerect=1,1,2,2"},
         [](TspDataSkinControl* c) {
             auto* l = As<TspDataSkinCheckListBox>(c);
             // Mixes keys of different class levels in one section: pictureindex and skinrect
             // belong to the root, while the other two are for list boxes. A derived reader that
             // forgot to call its base would leave PictureIndex at -1.
             return l->PictureIndex == 2 && SameRect(l->SkinRect, {1, 2, 30, 40}) &&
                    SameRect(l->ItemRect, {0, 0, 5, 5}) && SameRect(l->CheckImageRect, {1, 1, 2, 2});
         }},
        {"bit label control symbols", L"bitlabel", {L"symbolslinecount=2", L"symbolsline0=AB", L"symbolsline1=CD"},
         [](TspDataSkinControl* c) {
             auto* b = As<TspDataSkinBitLabelControl>(c);
             // symbolslinecount says how many numbered lines to read, and the numbering starts at
             // 0. With a count of 2 the keys are symbolsline0 and symbolsline1, so Strings(1) is
             // "CD".
             return b->Symbols->Count() == 2 && b->Symbols->Strings(1) == L"CD";
         }},
        {"font style and alignment texts", L"panel", {L"fontstyle=fsbold,fsunderline", L"alignment=taleftjustify"},
         [](TspDataSkinControl* c) {
             auto* p = As<TspDataSkinPanelControl>(c);
             // The comma list combines into a bit set holding both styles. Alignment 0 differs
             // from the panel's default of 2, so ignoring the key would fail the check.
             return p->FontStyle == (fsBold | fsUnderline) && p->Alignment == 0;
         }},
    };
    for (const auto& c : cases) {
        // The rows hold only key lines. The header is put in front here and must name the section
        // that Control uses by default.
        std::vector<std::wstring> lines{L"[s]"};
        lines.insert(lines.end(), c.section.begin(), c.section.end());
        auto ini = IniOf(lines);
        auto control = Control(c.kind);
        control->ReadSection(ini.get());
        EXPECT_TRUE(c.holds(control.get())) << c.what;
    }
}

// Bad rectangles and points are not replaced by a default: the conversion error leaves
// ReadSection, so whoever loads a skin text has to expect it. The first text has three fields, the
// last of them not a number; the second is a point with a single field.
TEST(SkinDescriptions, MalformedRectangleRaisesTheConversionError) {
    auto ini = IniOf({L"[s]", L"skinrect=1,2,x"});
    auto control = Control(L"button");
    EXPECT_THROW(control->ReadSection(ini.get()), EConvertError);
    auto points = IniOf({L"[s]", L"beginpoint=7"});
    auto object = Object(L"trackbar");
    EXPECT_THROW(object->ReadSection(points.get()), EConvertError);
}

// ---------------------------------------------------------------------------
// Written sections
// ---------------------------------------------------------------------------

const std::vector<std::wstring> kRootKeys{L"pictureindex", L"maskpictureindex", L"cursorindex", L"skinrect"};
// The block shared by kinds with corners and stretch flags. It cannot be assumed for each kind:
// "tab" writes most of these names in an order of its own and mixed with tab keys, so its row
// below spells them out.
const std::vector<std::wstring> kCustomKeys{
    L"lefttoppoint", L"righttoppoint", L"leftbottompoint", L"rightbottompoint", L"clientrect", L"stretcheffect",
    L"leftstretch",  L"topstretch",    L"rightstretch",    L"bottomstretch",    L"stretchtype"};
// Kept apart from the custom keys because its place varies. A button writes it directly after
// them, a gauge only after its own progress and offset keys.
const std::vector<std::wstring> kFontKeys{L"fontname", L"fontheight", L"fontstyle", L"fontcolor"};

// Joins the blocks in the order given. That order is part of the expectation, since the written
// key list is compared position by position.
std::vector<std::wstring> Concat(std::initializer_list<std::vector<std::wstring>> parts) {
    std::vector<std::wstring> all;
    for (const auto& part : parts) all.insert(all.end(), part.begin(), part.end());
    return all;
}

struct WrittenCase {
    const wchar_t* kind;
    std::vector<std::wstring> keys;
};

// The comparison covers the whole list, so a missing, additional or moved key fails. A key added
// to one of these classes has to be added here too, at the place where it is written. The
// descriptions are new ones, which shows that keys are written even while their values are still
// the defaults.
TEST(SkinDescriptions, WrittenSectionsHoldTheKeysInOrder) {
    const WrittenCase cases[] = {
        {L"button",
         Concat({kRootKeys, kCustomKeys, kFontKeys,
                 {L"activefontcolor", L"downfontcolor", L"disabledfontcolor", L"morphing", L"morphkind",
                  L"activeskinrect", L"downskinrect", L"focusedskinrect", L"disabledskinrect", L"animateskinrect",
                  L"framecount", L"animateinterval", L"showfocus", L"menumarkerflatrect", L"menumarkerrect",
                  L"menumarkeractiverect", L"menumarkerdownrect", L"menumarkertransparentcolor",
                  L"glowlayerpictureindex", L"glowlayermaskpictureindex", L"glowlayeroffsetleft",
                  L"glowlayeroffsetright", L"glowlayeroffsettop", L"glowlayeroffsetbottom",
                  L"glowlayershowoffsetx", L"glowlayershowoffsety", L"glowlayeralphablendvalue"}})},
        {L"checkradio",
         Concat({kRootKeys, kCustomKeys, kFontKeys,
                 {L"activefontcolor", L"unenabledfontcolor", L"framefontcolor", L"morphing", L"morphkind",
                  L"activeskinrect", L"checkimagearea", L"textarea", L"checkimagerect", L"uncheckimagerect",
                  L"activecheckimagerect", L"activeuncheckimagerect", L"unenabledcheckimagerect",
                  L"unenableduncheckimagerect", L"grayedcheckimagerect", L"activegrayedcheckimagerect"}})},
        {L"gauge",
         Concat({kRootKeys, kCustomKeys,
                 {L"progressarea", L"progressrect", L"beginoffset", L"endoffset", L"vertical"}, kFontKeys,
                 {L"progresstransparent", L"progresstransparentcolor", L"progressstretch", L"animationskinrect",
                  L"animationcountframes", L"animationtimerinterval", L"progressanimationskinrect",
                  L"progressanimationcountframes", L"progressanimationtimerinterval", L"animationbeginoffset",
                  L"animationendoffset"}})},
        {L"trackbar",
         Concat({kRootKeys, kCustomKeys,
                 {L"activeskinrect", L"trackarea", L"buttonrect", L"activebuttonrect", L"vertical",
                  L"buttontransparent", L"buttontransparentcolor"}})},
        {L"tab",
         Concat({kRootKeys,
                 {L"tabrect", L"activetabrect", L"focustabrect", L"mouseintabrect", L"clientrect",
                  L"bgpictureindex", L"lefttoppoint", L"righttoppoint", L"leftbottompoint", L"rightbottompoint",
                  L"tableftoffset", L"tabrightoffset", L"tabsbgrect", L"tabstretcheffect", L"leftstretch",
                  L"topstretch", L"rightstretch", L"bottomstretch", L"stretcheffect", L"stretchtype"},
                 kFontKeys,
                 {L"activefontcolor", L"focusfontcolor", L"mouseinfontcolor", L"updown", L"showfocus",
                  L"focusoffsetx", L"focusoffsety", L"closebuttonrect", L"closebuttonactiverect",
                  L"closebuttondownrect", L"buttontransparent", L"buttontransparentcolor",
                  L"tableftbottomactiverect", L"tableftbottomfocusrect"}})},
        {L"updown",
         Concat({kRootKeys, kCustomKeys,
                 {L"upbuttonrect", L"activeupbuttonrect", L"downupbuttonrect", L"downbuttonrect",
                  L"activedownbuttonrect", L"downdownbuttonrect"}})},
    };
    for (const auto& c : cases) {
        // A stale key in the section must go: writing erases it first.
        auto ini = IniOf({L"[s]", L"stale=1", L"[other]", L"kept=1"});
        auto control = Control(c.kind);
        control->WriteSection(ini.get());
        const auto written = KeysOf(*ini, L"s");
        EXPECT_EQ(written, c.keys) << Narrow(c.kind) << " wrote: " << Joined(written);
        // Erasing must stop at the description's own section, because many descriptions share one
        // skin text. Here [other] has to survive the writing of [s].
        EXPECT_EQ(ini->ReadString(L"other", L"kept", L""), L"1");
    }
}

// Sets only the right and bottom flags and expects 1 for those and 0 for left and top, so a flag
// written under a neighbour's key shows up. It also keeps tabstretcheffect apart from the other
// stretch keys. Flags are written as "1" and "0".
TEST(SkinDescriptions, TabWritesEachStretchFlagUnderItsOwnKey) {
    auto control = Control(L"tab");
    auto* tab = As<TspDataSkinTabControl>(control.get());
    tab->RightStretch = true;
    tab->BottomStretch = true;
    // An ini with no sections at all is enough, since writing creates the section it needs.
    auto ini = IniOf({});
    tab->WriteSection(ini.get());
    EXPECT_EQ(ini->ReadString(L"s", L"rightstretch", L""), L"1");
    EXPECT_EQ(ini->ReadString(L"s", L"bottomstretch", L""), L"1");
    EXPECT_EQ(ini->ReadString(L"s", L"leftstretch", L""), L"0");
    EXPECT_EQ(ini->ReadString(L"s", L"topstretch", L""), L"0");
    EXPECT_EQ(ini->ReadString(L"s", L"tabstretcheffect", L""), L"0");
}

// The up-down control inherits the corner and client rectangle fields but does not store them.
// Their keys still appear in the section, always holding zeros: LeftTopPoint {3, 4} is written as
// "0,0". The empty fallback in ReadString tells a missing key, which would give "", from a written
// zero value.
TEST(SkinDescriptions, UpDownWritesNoCornersOrClientRect) {
    auto control = Control(L"updown");
    auto* upDown = As<TspDataSkinUpDownControl>(control.get());
    upDown->LeftTopPoint = {3, 4};
    upDown->RightTopPoint = {5, 6};
    upDown->LeftBottomPoint = {7, 8};
    upDown->RightBottomPoint = {9, 10};
    upDown->ClientRect = {1, 2, 3, 4};
    upDown->DownUpButtonRect = {1, 2, 3, 4};
    auto ini = IniOf({});
    upDown->WriteSection(ini.get());
    for (const wchar_t* key : {L"lefttoppoint", L"righttoppoint", L"leftbottompoint", L"rightbottompoint"})
        EXPECT_EQ(ini->ReadString(L"s", key, L""), L"0,0") << Narrow(key);
    EXPECT_EQ(ini->ReadString(L"s", L"clientrect", L""), L"0,0,0,0");
    // The control's own rectangles are written with their real values, so the zeros above are not
    // the result of writing an untouched description.
    EXPECT_EQ(ini->ReadString(L"s", L"downupbuttonrect", L""), L"1,2,3,4");
}

TEST(SkinDescriptions, UserObjectWritesOnlyItsThreeKeys) {
    auto object = Object(L"userobject");
    object->RollUp = true;
    object->SkinRect = {1, 2, 3, 4};
    object->CursorIndex = 2;
    // Hint is a field of the root class that other kinds can store. Setting it here, with a stale
    // hint already in the section, checks both that this kind does not write it and that the old
    // key is erased.
    object->Hint = L"not written";
    auto ini = IniOf({L"[s]", L"hint=old"});
    object->WriteSection(ini.get());
    // The key list is compared as a whole, so this fixes the order of the three keys as well as
    // their number.
    EXPECT_EQ(KeysOf(*ini, L"s"), (std::vector<std::wstring>{L"rollup", L"skinrect", L"cursorindex"}));
    EXPECT_EQ(ini->ReadString(L"s", L"skinrect", L""), L"1,2,3,4");

    // Reading takes the same three keys and nothing of the root's others.
    auto read = Object(L"userobject");
    auto source = IniOf({L"[s]", L"rollup=1", L"skinrect=5,6,7,8", L"cursorindex=3", L"hint=ignored",
                         L"activepictureindex=2"});
    read->ReadSection(source.get());
    EXPECT_TRUE(read->RollUp);
    EXPECT_TRUE(SameRect(read->SkinRect, {5, 6, 7, 8}));
    EXPECT_EQ(read->CursorIndex, 3);
    EXPECT_TRUE(read->Hint.empty());
    // The text asks for picture 2, but this kind does not read that key, so the field keeps the
    // default of -1.
    EXPECT_EQ(read->ActivePictureIndex, -1);
}

TEST(SkinDescriptions, ObjectKeyNamesAsWritten) {
    // Misspelt names are the skin text's own and stay as they are.
    auto button = Object(L"button");
    auto caption = Object(L"caption");
    auto ini = IniOf({});
    button->WriteSection(ini.get());
    // Both objects were made for section "s". Renaming this one before it writes keeps its section
    // apart from the button's, which would otherwise be erased. SectionName is looked up when
    // writing, so changing it after creation takes effect.
    caption->SectionName = L"c";
    caption->WriteSection(ini.get());
    EXPECT_TRUE(ini->ValueExists(L"s", L"disableskinrsect"));
    EXPECT_TRUE(ini->ValueExists(L"c", L"reflactioncolor"));
    EXPECT_TRUE(ini->ValueExists(L"c", L"reflactionactivecolor"));
    // The readers find mixed-case keys.
    auto mixed = IniOf({L"[s]", L"fontName=Verdana", L"unenabledfontColor=255"});
    auto item = Object(L"mainmenuitem");
    // Both keys differ in case from the usual lower-case spelling and must still be found.
    item->ReadSection(mixed.get());
    EXPECT_EQ(As<TspDataSkinMainMenuItem>(item.get())->FontName, L"Verdana");
    EXPECT_EQ(As<TspDataSkinMainMenuItem>(item.get())->UnEnabledFontColor, 255u);
}

// A value of the same shape as a written one, but not its default: numbers
// grow, rectangles and points get other fields, flags turn on, names change.
// Enumeration texts stay (they read back as written).
std::wstring OtherValue(const std::wstring& key, const std::wstring& value) {
    // These keep their value: a list's count names its items, and some
    // kinds never morph whatever the text says (checked on their own).
    if (key == L"morphing" || key.find(L"linecount") != std::wstring::npos) return value;
    // Rectangles and points are told apart only by their number of fields. "0,0,0,0" has three
    // commas, so four fields, and becomes "3,10,17,24"; a point "0,0" becomes "3,10". The rising
    // numbers give each rectangle a real width and height (14 by 14), which matters for menu
    // items: an empty active rectangle would be replaced by the plain one on reading.
    if (value.find(L',') != std::wstring::npos) {
        const int fields = static_cast<int>(std::count(value.begin(), value.end(), L',')) + 1;
        std::wstring text;
        for (int i = 0; i < fields; ++i) text += (i ? L"," : L"") + IntToStr(3 + 7 * i);
        return text;
    }
    int number = 0;
    // A 0 or 1 may be a flag, and a flag given any number above 1 reads as false and would be
    // written back as 0, so both become "1". Other numbers grow by 2: 13 becomes 15, and -1
    // becomes 1. A count that is already 1 stays as it is.
    if (TryStrToInt(value, number)) return number == 0 || number == 1 ? L"1" : IntToStr(number + 2);
    if (value == L"Tahoma") return L"Arial";
    // Enumerations take another of their texts.
    const std::pair<const wchar_t*, const wchar_t*> otherTexts[] = {
        {L"stfull", L"stvert"},         {L"mkdefault", L"mkpush"},         {L"fphorizontal", L"fpvertical"},
        {L"rkround", L"rkhorizontal"},  {L"gkhorizontal", L"gkvertical"},  {L"cmdefault", L"cmrollup"},
        {L"tacenter", L"taleftjustify"}};
    // The first matching text wins. A new enumeration needs a pair in the list above, otherwise
    // its text is passed through unchanged.
    for (const auto& [from, to] : otherTexts)
        if (value == from) return to;
    // Must come before the test for an empty value, or an empty style would be filled with plain
    // text that is not a style list.
    if (key.find(L"fontstyle") != std::wstring::npos) return L"fsbold,fsstrikeout";
    // Any other empty text is a string key.
    if (value.empty()) return L"text " + key;
    // What is left is non-empty text without a rule of its own, which only has to come back the
    // same.
    return value;
}

// Writes a description, changes every written value, reads the changed
// section into a new description and writes it again: the two sections must
// be equal, key for key.
template <class MakeFn>
void CheckReadsBackWhatItWrites(const std::wstring& kind, MakeFn make) {
    // The first description serves only to find out which keys the kind writes and what its
    // defaults look like. Following one key: fontheight is written as 13, changed to 15, read into
    // the second description and must be written again as 15.
    auto first = make();
    auto ini = IniOf({});
    first->WriteSection(ini.get());
    const auto keys = KeysOf(*ini, L"s");
    // Without any keys the loops below would have nothing to compare and the check would pass for
    // no reason. The ASSERT leaves only this helper, so the calling test goes on to the next kind.
    ASSERT_FALSE(keys.empty()) << Narrow(kind);
    auto changed = IniOf({});
    for (const auto& key : keys)
        changed->WriteString(L"s", key, OtherValue(key, ini->ReadString(L"s", key, L"")));
    // A fresh instance, so that a value can only reach the second writing by having been read from
    // the changed section. A key that is written but not read would come out with its default
    // again.
    auto second = make();
    second->ReadSection(changed.get());
    auto again = IniOf({});
    second->WriteSection(again.get());
    // Compares names and order first, which also catches a changed value making the description
    // write more or fewer keys.
    EXPECT_EQ(KeysOf(*again, L"s"), keys) << Narrow(kind);
    // The two fallbacks differ on purpose: a key missing on both sides gives "?" against "!" and
    // fails instead of comparing equal.
    for (const auto& key : keys)
        EXPECT_EQ(again->ReadString(L"s", key, L"?"), changed->ReadString(L"s", key, L"!"))
            << Narrow(kind) << " key " << Narrow(key);
}

TEST(SkinDescriptions, EveryOtherKindReadsBackWhatItWrites) {
    // These control kinds have typed key lists above. The list applies to controls only, so the
    // objects "button", "gauge" and "trackbar" still take part in the second loop.
    const std::vector<std::wstring> checkedAbove{L"button", L"checkradio", L"gauge", L"trackbar", L"tab",
                                                 L"updown"};
    for (const auto& c : kControlKinds) {
        if (std::find(checkedAbove.begin(), checkedAbove.end(), c.kind) != checkedAbove.end()) continue;
        // The lambda holds a reference to the loop variable, which is fine because the helper
        // calls it only before returning.
        CheckReadsBackWhatItWrites(c.kind, [&] { return Control(c.kind); });
    }
    for (const auto& c : kObjectKinds) {
        // The conversion to wstring makes this compare characters. Comparing the two wide literals
        // directly would compare their addresses.
        if (std::wstring(c.kind) == L"userobject") continue;
        CheckReadsBackWhatItWrites(c.kind, [&] { return Object(c.kind); });
    }
}

// ---------------------------------------------------------------------------
// Object rules
// ---------------------------------------------------------------------------

TEST(SkinObjects, AnimationsBitLabelsAndTrackBarsNeverMorph) {
    // The section asks for morphing with a valid morph kind. Only the flag is held at false;
    // MorphKind still takes the text's value, so the rest of the morph settings is not skipped.
    // This is also why OtherValue leaves "morphing" alone: these kinds would read 1 and write 0.
    for (const wchar_t* kind : {L"animate", L"bitlabel", L"trackbar"}) {
        auto ini = IniOf({L"[s]", L"morphing=1", L"morphkind=mkgradient"});
        auto object = Object(kind);
        object->ReadSection(ini.get());
        EXPECT_FALSE(object->Morphing) << Narrow(kind);
        EXPECT_EQ(object->MorphKind, mkGradient) << Narrow(kind);
    }
    // The counter-check with a kind that may morph: the same key sets the flag, so the results
    // above come from those kinds and not from the key being ignored everywhere.
    auto ini = IniOf({L"[s]", L"morphing=1"});
    auto button = Object(L"button");
    button->ReadSection(ini.get());
    EXPECT_TRUE(button->Morphing);
}

struct HintCase {
    std::vector<std::wstring> section;
    // The expected text after reading; empty means that no restore hint was filled in.
    const wchar_t* restoreHint;
};

// A missing restore hint is filled with "Restore" only if the hint text and the command belong
// together. The hint compares exactly: "Roll Up" and "RollUp" count, "Roll up" does not, and
// "Maximize" with cmminimize gives nothing. A restorehint in the text wins, so "Back" is kept even
// where "Restore" would have been filled in.
TEST(SkinObjects, RestoreHints) {
    const HintCase cases[] = {
        {{L"hint=Maximize", L"command=cmmaximize"}, L"Restore"},
        {{L"hint=maximize", L"command=cmmaximize"}, L""},
        {{L"hint=Maximize", L"command=cmminimize"}, L""},
        {{L"hint=Minimize", L"command=cmminimize"}, L"Restore"},
        {{L"hint=RollUp", L"command=cmrollup"}, L"Restore"},
        {{L"hint=Roll Up", L"command=cmrollup"}, L"Restore"},
        {{L"hint=Roll up", L"command=cmrollup"}, L""},
        {{L"hint=Maximize", L"command=cmmaximize", L"restorehint=Back"}, L"Back"},
        {{L"hint=Close", L"command=cmclose"}, L""},
    };
    // The same rule must hold in each of these kinds, so the full set of cases runs for all three.
    for (const wchar_t* kind : {L"stdbutton", L"animate", L"mainmenubarbutton"}) {
        for (const auto& c : cases) {
            std::vector<std::wstring> lines{L"[s]"};
            lines.insert(lines.end(), c.section.begin(), c.section.end());
            auto ini = IniOf(lines);
            auto object = Object(kind);
            object->ReadSection(ini.get());
            // RestoreHint is reached through two classes with no cast between them here, so the
            // object's type decides which one to use. A kind added to the loop must be a
            // TspDataSkinStdButton or a TspDataSkinAnimate.
            const std::wstring hint = dynamic_cast<TspDataSkinStdButton*>(object.get())
                                          ? As<TspDataSkinStdButton>(object.get())->RestoreHint
                                          : As<TspDataSkinAnimate>(object.get())->RestoreHint;
            EXPECT_EQ(hint, c.restoreHint) << Narrow(kind) << ": " << Joined(c.section);
        }
    }
}

// Command texts compare exactly. Unknown and empty texts give cmMinimizeToTray, not cmDefault;
// "CMCLOSE" therefore does not close. An absent key is a different case and leaves cmDefault, as
// the defaults test expects for a new "stdbutton".
TEST(SkinObjects, CommandTexts) {
    const std::pair<const wchar_t*, TspCommand> cases[] = {
        {L"cmclose", cmClose},     {L"cmmaximize", cmMaximize}, {L"cmminimize", cmMinimize},
        {L"cmsysmenu", cmSysMenu}, {L"cmdefault", cmDefault},   {L"cmrollup", cmRollUp},
        {L"CMCLOSE", cmMinimizeToTray}, {L"", cmMinimizeToTray}};
    for (const auto& [text, command] : cases) {
        // The prefix is made a wstring first because two wide character pointers cannot be added.
        auto ini = IniOf({L"[s]", std::wstring(L"command=") + text});
        auto object = Object(L"stdbutton");
        object->ReadSection(ini.get());
        EXPECT_EQ(As<TspDataSkinStdButton>(object.get())->Command, command) << Narrow(text);
    }
}

// Covers the three outcomes. The check image has no active rectangle in the text and takes
// 1,1,9,9. The radio image has a proper one, 3,3,4,4, which is kept. The arrow has 6,6,6,9, whose
// left and right are both 6, so it counts as empty despite its height of 3 and takes 1,1,5,5.
TEST(SkinObjects, MenuItemEmptyActiveRectanglesTakeThePlainOnes) {
    auto ini = IniOf({L"[s]", L"checkimagerect=1,1,9,9", L"radioimagerect=2,2,8,8", L"activeradioimagerect=3,3,4,4",
                      L"arrowimagerect=1,1,5,5", L"activearrowimagerect=6,6,6,9"});
    auto object = Object(L"menuitem");
    object->ReadSection(ini.get());
    auto* item = As<TspDataSkinMenuItem>(object.get());
    EXPECT_TRUE(SameRect(item->ActiveCheckImageRect, {1, 1, 9, 9}));
    EXPECT_TRUE(SameRect(item->ActiveRadioImageRect, {3, 3, 4, 4}));
    // Zero width is empty too.
    EXPECT_TRUE(SameRect(item->ActiveArrowImageRect, {1, 1, 5, 5}));
}

}  // namespace
