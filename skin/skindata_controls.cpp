// The control descriptions: the kinds of SKINCONTROLS.
#include "skin/skindata_keys.h"


// Holds the descriptions of skin controls, each an object tied to one ini section, and the factory
// that picks a description class from a kind string. A key table per class drives three jobs:
// setting defaults in the constructor, reading the section and writing it back. The hand-written
// derived classes run their base class's step first and then their own table on the same
// SectionName, so one section holds the keys of the whole inheritance chain. Creating a
// description takes no ini file; ReadSection has to be called afterwards to load stored values.
SP_DEFINE_KEY_TABLE(TspDataSkinControl, SP_KEYS_CONTROL)

TspDataSkinControl::TspDataSkinControl(const std::wstring& sectionName) : SectionName(sectionName) {
    KeysOfTspDataSkinControl().SetDefaults(this);
}

// Reads only the keys in this class's own table; derived classes call this first and then read
// theirs from the same section.
void TspDataSkinControl::ReadSection(TCustomIniFile* ini) { KeysOfTspDataSkinControl().Read(this, ini, SectionName); }

void TspDataSkinControl::WriteSection(TCustomIniFile* ini) {
    // The section is emptied before anything is written, so keys left from an earlier save don't
    // survive. Derived classes must therefore call this method before writing their own keys, or
    // the erase would remove them.
    ini->EraseSection(SectionName);
    KeysOfTspDataSkinControl().Write(this, ini, SectionName);
}

SP_DEFINE_DESCRIPTION(TspDataSkinCustomControl, TspDataSkinControl, SP_KEYS_CUSTOM_CONTROL)

SP_DEFINE_KEY_TABLE(TspDataSkinFrameControl, SP_KEYS_FRAME_CONTROL)

TspDataSkinFrameControl::TspDataSkinFrameControl(const std::wstring& sectionName)
    : TspDataSkinControl(sectionName) {
    // The base constructor has already applied its defaults, so a field listed in both tables ends
    // up with the value set here.
    KeysOfTspDataSkinFrameControl().SetDefaults(this);
}

void TspDataSkinFrameControl::ReadSection(TCustomIniFile* ini) {
    TspDataSkinControl::ReadSection(ini);
    KeysOfTspDataSkinFrameControl().Read(this, ini, SectionName);
    // Keeps at least one frame after loading: a stored 0 or -3 becomes 1, while 8 stays 8. The
    // limit is applied on reading only; WriteSection stores the field as it stands.
    if (FramesCount < 1) FramesCount = 1;
}

void TspDataSkinFrameControl::WriteSection(TCustomIniFile* ini) {
    TspDataSkinControl::WriteSection(ini);
    KeysOfTspDataSkinFrameControl().Write(this, ini, SectionName);
}

// Each line names the class, its direct base and its key list. Classes may share a list, as the
// list view and rich edit descriptions do.
SP_DEFINE_DESCRIPTION(TspDataSkinBevel, TspDataSkinControl, SP_KEYS_BEVEL)
SP_DEFINE_DESCRIPTION(TspDataSkinSlider, TspDataSkinControl, SP_KEYS_SLIDER)
SP_DEFINE_DESCRIPTION(TspDataSkinTreeView, TspDataSkinControl, SP_KEYS_TREEVIEW)
SP_DEFINE_DESCRIPTION(TspDataSkinListView, TspDataSkinControl, SP_KEYS_FONT_AND_BG)
SP_DEFINE_DESCRIPTION(TspDataSkinRichEdit, TspDataSkinControl, SP_KEYS_FONT_AND_BG)
SP_DEFINE_DESCRIPTION(TspDataSkinMainMenuBar, TspDataSkinControl, SP_KEYS_MAIN_MENU_BAR)
SP_DEFINE_DESCRIPTION(TspDataSkinTabControl, TspDataSkinControl, SP_KEYS_TAB_CONTROL)
SP_DEFINE_DESCRIPTION(TspDataSkinGridControl, TspDataSkinControl, SP_KEYS_GRID_CONTROL)
SP_DEFINE_DESCRIPTION(TspDataSkinStdLabelControl, TspDataSkinControl, SP_KEYS_STD_LABEL)
SP_DEFINE_DESCRIPTION(TspDataSkinFrameRegulator, TspDataSkinFrameControl, SP_KEYS_FRAME_REGULATOR)
SP_DEFINE_DESCRIPTION(TspDataSkinControlBar, TspDataSkinCustomControl, SP_KEYS_CONTROL_BAR)

SP_DEFINE_KEY_TABLE(TspDataSkinUpDownControl, SP_SCROLL_BUTTON_KEYS)

namespace {

// Resets the four corner points and the client rectangle to zero, for use on both loading and
// saving.
void ClearCorners(TspDataSkinCustomControl* control) {
    control->LeftTopPoint = control->RightTopPoint = control->LeftBottomPoint = control->RightBottomPoint =
        TPoint{0, 0};
    control->ClientRect = TRect{0, 0, 0, 0};
}

}  // namespace

TspDataSkinUpDownControl::TspDataSkinUpDownControl(const std::wstring& sectionName)
    : TspDataSkinCustomControl(sectionName) {
    KeysOfTspDataSkinUpDownControl().SetDefaults(this);
}

void TspDataSkinUpDownControl::ReadSection(TCustomIniFile* ini) {
    TspDataSkinCustomControl::ReadSection(ini);
    KeysOfTspDataSkinUpDownControl().Read(this, ini, SectionName);
    // Has to come after both reads, so that corner or client values loaded from the section are
    // discarded.
    ClearCorners(this);
}

void TspDataSkinUpDownControl::WriteSection(TCustomIniFile* ini) {
    // Clearing comes before the base class writes, so nonzero corners set in memory since loading
    // are not saved. This also changes the object itself: the old values are gone after a save.
    ClearCorners(this);
    TspDataSkinCustomControl::WriteSection(ini);
    KeysOfTspDataSkinUpDownControl().Write(this, ini, SectionName);
}

// The base argument matters here: the check list box builds on the list box, the memo on the edit
// and the menu button on the button, while the others extend the custom control directly.
SP_DEFINE_DESCRIPTION(TspDataSkinListBox, TspDataSkinCustomControl, SP_KEYS_LIST_BOX)
SP_DEFINE_DESCRIPTION(TspDataSkinCheckListBox, TspDataSkinListBox, SP_KEYS_CHECK_LIST_BOX)
SP_DEFINE_DESCRIPTION(TspDataSkinComboBox, TspDataSkinCustomControl, SP_KEYS_COMBO_BOX)
SP_DEFINE_DESCRIPTION(TspDataSkinScrollBarControl, TspDataSkinCustomControl, SP_KEYS_SCROLL_BAR)
SP_DEFINE_DESCRIPTION(TspDataSkinSpinEditControl, TspDataSkinCustomControl, SP_KEYS_SPIN_EDIT)
SP_DEFINE_DESCRIPTION(TspDataSkinEditControl, TspDataSkinCustomControl, SP_KEYS_EDIT)
SP_DEFINE_DESCRIPTION(TspDataSkinMemoControl, TspDataSkinEditControl, SP_KEYS_MEMO)
SP_DEFINE_DESCRIPTION(TspDataSkinLabelControl, TspDataSkinCustomControl, SP_FONT_KEYS)
SP_DEFINE_DESCRIPTION(TspDataSkinBitLabelControl, TspDataSkinCustomControl, SP_KEYS_BIT_LABEL_CONTROL)
SP_DEFINE_DESCRIPTION(TspDataSkinTrackBarControl, TspDataSkinCustomControl, SP_KEYS_TRACK_BAR_CONTROL)
SP_DEFINE_DESCRIPTION(TspDataSkinSplitterControl, TspDataSkinCustomControl, SP_KEYS_SPLITTER)
SP_DEFINE_DESCRIPTION(TspDataSkinGaugeControl, TspDataSkinCustomControl, SP_KEYS_GAUGE_CONTROL)
SP_DEFINE_DESCRIPTION(TspDataSkinButtonControl, TspDataSkinCustomControl, SP_KEYS_BUTTON_CONTROL)
SP_DEFINE_DESCRIPTION(TspDataSkinMenuButtonControl, TspDataSkinButtonControl, SP_KEYS_MENU_BUTTON)
SP_DEFINE_DESCRIPTION(TspDataSkinCheckRadioControl, TspDataSkinCustomControl, SP_KEYS_CHECK_RADIO)
SP_DEFINE_DESCRIPTION(TspDataSkinScrollBoxControl, TspDataSkinCustomControl, SP_KEYS_SCROLL_BOX)
SP_DEFINE_DESCRIPTION(TspDataSkinPanelControl, TspDataSkinCustomControl, SP_KEYS_PANEL)
SP_DEFINE_DESCRIPTION(TspDataSkinExPanelControl, TspDataSkinCustomControl, SP_KEYS_EX_PANEL)

namespace {

// Gives every class a creator with the same signature, so its address fits in the table below. C
// must derive from TspDataSkinControl and be constructible from a section name.
template <class C>
TspDataSkinControl* NewControl(const std::wstring& sectionName) {
    return new C(sectionName);
}

struct ControlKind {
    const wchar_t* kind;
    TspDataSkinControl* (*create)(const std::wstring& sectionName);
};

// A new kind needs a row here to be creatable. The search stops at the first match, so a second
// row with the same string would never be reached.
constexpr ControlKind kControlKinds[] = {
    {L"bevel", NewControl<TspDataSkinBevel>},
    {L"slider", NewControl<TspDataSkinSlider>},
    {L"treeview", NewControl<TspDataSkinTreeView>},
    {L"listview", NewControl<TspDataSkinListView>},
    {L"richedit", NewControl<TspDataSkinRichEdit>},
    {L"mainmenubar", NewControl<TspDataSkinMainMenuBar>},
    {L"tab", NewControl<TspDataSkinTabControl>},
    {L"grid", NewControl<TspDataSkinGridControl>},
    {L"stdlabel", NewControl<TspDataSkinStdLabelControl>},
    {L"animate", NewControl<TspDataSkinAnimateControl>},
    {L"switch", NewControl<TspDataSkinSwitchControl>},
    {L"framegauge", NewControl<TspDataSkinFrameGauge>},
    {L"frameregulator", NewControl<TspDataSkinFrameRegulator>},
    {L"controlbar", NewControl<TspDataSkinControlBar>},
    {L"updown", NewControl<TspDataSkinUpDownControl>},
    {L"listbox", NewControl<TspDataSkinListBox>},
    {L"checklistbox", NewControl<TspDataSkinCheckListBox>},
    {L"combobox", NewControl<TspDataSkinComboBox>},
    {L"scrollbar", NewControl<TspDataSkinScrollBarControl>},
    {L"spinedit", NewControl<TspDataSkinSpinEditControl>},
    {L"edit", NewControl<TspDataSkinEditControl>},
    {L"memo", NewControl<TspDataSkinMemoControl>},
    {L"label", NewControl<TspDataSkinLabelControl>},
    {L"bitlabel", NewControl<TspDataSkinBitLabelControl>},
    {L"trackbar", NewControl<TspDataSkinTrackBarControl>},
    {L"splitter", NewControl<TspDataSkinSplitterControl>},
    {L"gauge", NewControl<TspDataSkinGaugeControl>},
    {L"button", NewControl<TspDataSkinButtonControl>},
    {L"menubutton", NewControl<TspDataSkinMenuButtonControl>},
    {L"checkradio", NewControl<TspDataSkinCheckRadioControl>},
    {L"scrollbox", NewControl<TspDataSkinScrollBoxControl>},
    {L"panel", NewControl<TspDataSkinPanelControl>},
    {L"expanel", NewControl<TspDataSkinExPanelControl>},
};

}  // namespace

// Compares the text exactly, including case: L"button" yields a button description, but L"Button"
// matches no row. The result is allocated with new and the caller has to release it.
TspDataSkinControl* CreateSkinControlDescription(const std::wstring& kind, const std::wstring& sectionName) {
    for (const auto& entry : kControlKinds)
        if (kind == entry.kind) return entry.create(sectionName);
    // An unknown or empty kind ends here, so callers must check for null before using the result.
    return nullptr;
}
