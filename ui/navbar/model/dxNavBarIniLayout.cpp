// The navigation bar's arrangement in an INI-structured store: the
// "Layout" section (view, counts, the bar's style links, active group,
// visible-group limit) and one numbered section per style item ("Style0"
// ...), item ("Item0" ...) and group ("Group0" ...), numbered by their
// index. Integers, Booleans and texts are written in the store's own forms;
// a style link is the index of its style item in the style repository.
//
// A store is text a user may edit, so reading takes nothing on trust: a
// missing key keeps the current value, values outside their range are
// skipped, a count never reaches beyond the sections (or, for links, the
// keys) the store holds, and an image whose text or bytes do not read is
// left out like one of an unknown class.
#include "ui/navbar/model/dxNavBar.h"

#include "platform/graphics/graphics.h"
#include "platform/rtl/inifiles.h"
#include "platform/rtl/stringlist.h"
#include "platform/rtl/sysutils.h"

#include <algorithm>
#include <array>
#include <cwctype>
#include <string>

namespace {

const wchar_t* const LayoutSection = L"Layout";

// A style link's key and the index of its entry in the custom-style set.
struct TStyleLinkKey {
    const wchar_t* Key;
    int Entry;
};

constexpr std::array<TStyleLinkKey, 8> NavBarStyleKeys{{
    {L"StyleBackgroundStyleIndex", 0},
    {L"StyleButtonStyleIndex", 4},
    {L"StyleButtonHotTrackedStyleIndex", 5},
    {L"StyleButtonPressedStyleIndex", 6},
    {L"StyleDropTargetGroupStyleIndex", 2},
    {L"StyleDropTargetLinkStyleIndex", 3},
    {L"StyleHintStyleIndex", 1},
    {L"StyleNavigationPaneHeaderStyleIndex", 7},
}};

constexpr std::array<TStyleLinkKey, 4> ItemStyleKeys{{
    {L"StyleStyleIndex", 0},
    {L"StyleDisabledStyleIndex", 1},
    {L"StyleHotTrackedStyleIndex", 2},
    {L"StylePressedStyleIndex", 3},
}};

// The group's Control, HeaderActiveHotTracked and HeaderActivePressed
// entries are not part of the layout.
constexpr std::array<TStyleLinkKey, 5> GroupStyleKeys{{
    {L"StyleBackgroundStyleIndex", 0},
    {L"StyleHeaderStyleIndex", 2},
    {L"StyleHeaderActiveStyleIndex", 3},
    {L"StyleHeaderHotTrackedStyleIndex", 6},
    {L"StyleHeaderPressedStyleIndex", 7},
}};

std::wstring SectionName(const wchar_t* kind, int index) { return kind + IntToStr(index); }

// Each set entry whose style item lies in the repository, under its key.
template <std::size_t N>
void WriteStyleLinks(TCustomIniFile* ini, const std::wstring& section, TdxNavBarBaseCustomStyles* styles,
                     TdxNavBarStyleRepository* repository, const std::array<TStyleLinkKey, N>& keys) {
    for (const TStyleLinkKey& key : keys) {
        TdxNavBarStyleItem* item = styles->GetStyle(key.Entry);
        // A style item of another bar's repository has no index here; an
        // index of -1 would make the store unreadable.
        const int index = item ? repository->IndexOf(item) : -1;
        if (index >= 0) ini->WriteInteger(section, key.Key, index);
    }
}

// Each key the section holds links its entry to the style item at the
// stored index; an index outside the repository raises the list's error.
template <std::size_t N>
void ReadStyleLinks(TCustomIniFile* ini, const std::wstring& section, TdxNavBarBaseCustomStyles* styles,
                    TdxNavBarStyleRepository* repository, const std::array<TStyleLinkKey, N>& keys) {
    for (const TStyleLinkKey& key : keys)
        if (ini->ValueExists(section, key.Key))
            styles->SetStyle(key.Entry, repository->Items(ini->ReadInteger(section, key.Key, 0)));
}

// The value of an ordinal key, when it lies in 0 .. count - 1; otherwise
// (missing or out of range) current.
int ReadOrdinal(TCustomIniFile* ini, const std::wstring& section, const wchar_t* key, int current, int count) {
    const int value = ini->ReadInteger(section, key, current);
    return value >= 0 && value < count ? value : current;
}

bool IsHexText(const std::wstring& text) {
    return text.size() % 2 == 0 &&
           std::all_of(text.begin(), text.end(), [](wchar_t c) { return c < 128 && std::iswxdigit(c); });
}

// The graphic stored under "ImageClass" and "Image", or nullptr when the
// class is not a registered graphic class, the text is not hexadecimal, or
// the graphic cannot read its bytes or reads them as an empty picture.
TGraphic* ReadImage(TCustomIniFile* ini, const std::wstring& section) {
    if (!IsHexText(ini->ReadString(section, L"Image", L""))) return nullptr;
    TClass graphicClass = GetClass(ini->ReadString(section, L"ImageClass", L""));
    if (!graphicClass || !graphicClass->InheritsFrom(TGraphic::StaticClass())) return nullptr;
    TMemoryStream bytes;
    ini->ReadBinaryStream(section, L"Image", &bytes);
    bytes.SetPosition(0);
    try {
        TObjectPtr<TGraphic> graphic(static_cast<TGraphic*>(graphicClass->Create()));
        graphic->LoadFromStream(&bytes);
        // Some graphics decode only when asked for their size.
        return graphic->Empty() ? nullptr : graphic.release();
    } catch (const Exception&) {
        return nullptr;
    }
}

void WriteStyleSection(TCustomIniFile* ini, const std::wstring& section, TdxNavBarStyleItem* item) {
    TdxNavBarStyle* style = item->Style();
    if (style->IsValueAssigned(savBackColor)) ini->WriteInteger(section, L"BackColor", style->BackColor());
    if (style->IsValueAssigned(savBackColor2)) ini->WriteInteger(section, L"BackColor2", style->BackColor2());
    if (style->IsValueAssigned(savAlphaBlending))
        ini->WriteInteger(section, L"AlphaBlending", style->AlphaBlending());
    if (style->IsValueAssigned(savAlphaBlending2))
        ini->WriteInteger(section, L"AlphaBlending2", style->AlphaBlending2());
    if (style->IsValueAssigned(savFont)) {
        TFont* font = style->Font();
        ini->WriteInteger(section, L"FontCharset", font->Charset());
        ini->WriteInteger(section, L"FontColor", font->Color());
        ini->WriteInteger(section, L"FontHeight", font->Height());
        ini->WriteString(section, L"FontName", font->Name());
        ini->WriteInteger(section, L"FontPitch", font->Pitch());
        ini->WriteInteger(section, L"FontSize", font->Size());
        ini->WriteBool(section, L"FontStyleBold", (font->Style() & fsBold) != 0);
        ini->WriteBool(section, L"FontStyleItalic", (font->Style() & fsItalic) != 0);
        ini->WriteBool(section, L"FontStyleUnderline", (font->Style() & fsUnderline) != 0);
        ini->WriteBool(section, L"FontStyleStrikeOut", (font->Style() & fsStrikeOut) != 0);
    }
    if (style->IsValueAssigned(savGradientMode))
        ini->WriteInteger(section, L"GradientMode", static_cast<int>(style->GradientMode()));
    TGraphic* graphic = style->Image()->Graphic();
    if (style->IsValueAssigned(savImage) && graphic && !graphic->Empty()) {
        ini->WriteString(section, L"ImageClass", graphic->ClassName());
        TMemoryStream bytes;
        graphic->SaveToStream(&bytes);
        bytes.SetPosition(0);
        ini->WriteBinaryStream(section, L"Image", &bytes);
    }
    if (style->IsValueAssigned(savHAlignment))
        ini->WriteInteger(section, L"HAlignment", static_cast<int>(style->HAlignment()));
    if (style->IsValueAssigned(savVAlignment))
        ini->WriteInteger(section, L"VAlignment", static_cast<int>(style->VAlignment()));
    ini->WriteInteger(section, L"Tag", static_cast<int>(item->Tag()));
}

// The style's setters mark only values that change, so a value the store
// holds that equals the new style's (clWhite, say) stays unassigned.
void ReadStyleSection(TCustomIniFile* ini, const std::wstring& section, TdxNavBarStyleItem* item) {
    TdxNavBarStyle* style = item->Style();
    style->SetBackColor(static_cast<TColor>(ini->ReadInteger(section, L"BackColor", style->BackColor())));
    style->SetBackColor2(static_cast<TColor>(ini->ReadInteger(section, L"BackColor2", style->BackColor2())));
    style->SetAlphaBlending(
        static_cast<std::uint8_t>(ReadOrdinal(ini, section, L"AlphaBlending", style->AlphaBlending(), 256)));
    style->SetAlphaBlending2(
        static_cast<std::uint8_t>(ReadOrdinal(ini, section, L"AlphaBlending2", style->AlphaBlending2(), 256)));

    // Only values that differ reach the font, so that a store without font
    // keys leaves it (and savFont) alone.
    TFont* font = style->Font();
    const int charset = ReadOrdinal(ini, section, L"FontCharset", font->Charset(), 256);
    if (charset != font->Charset()) font->SetCharset(static_cast<TFontCharset>(charset));
    const TColor color = static_cast<TColor>(ini->ReadInteger(section, L"FontColor", font->Color()));
    if (color != font->Color()) font->SetColor(color);
    const int height = ini->ReadInteger(section, L"FontHeight", font->Height());
    if (height != font->Height()) font->SetHeight(height);
    const std::wstring name = ini->ReadString(section, L"FontName", font->Name());
    if (name != font->Name()) font->SetName(name);
    const int pitch = ReadOrdinal(ini, section, L"FontPitch", font->Pitch(), fpFixed + 1);
    if (pitch != font->Pitch()) font->SetPitch(static_cast<TFontPitch>(pitch));
    const int size = ini->ReadInteger(section, L"FontSize", font->Size());
    if (size != font->Size()) font->SetSize(size);
    TFontStyles fontStyle = font->Style();
    if (ini->ReadBool(section, L"FontStyleBold", false)) fontStyle |= fsBold;
    if (ini->ReadBool(section, L"FontStyleItalic", false)) fontStyle |= fsItalic;
    if (ini->ReadBool(section, L"FontStyleUnderline", false)) fontStyle |= fsUnderline;
    if (ini->ReadBool(section, L"FontStyleStrikeOut", false)) fontStyle |= fsStrikeOut;
    if (fontStyle != font->Style()) font->SetStyle(fontStyle);

    style->SetGradientMode(static_cast<TdxBarStyleGradientMode>(
        ReadOrdinal(ini, section, L"GradientMode", static_cast<int>(style->GradientMode()), 4)));
    if (ini->ValueExists(section, L"Image")) {
        TObjectPtr<TGraphic> graphic(ReadImage(ini, section));
        if (graphic) style->Image()->SetGraphic(graphic.get());
    }
    style->SetHAlignment(static_cast<TdxBarStyleHAlignment>(
        ReadOrdinal(ini, section, L"HAlignment", static_cast<int>(style->HAlignment()), 3)));
    style->SetVAlignment(static_cast<TdxBarStyleVAlignment>(
        ReadOrdinal(ini, section, L"VAlignment", static_cast<int>(style->VAlignment()), 3)));
    item->SetTag(ini->ReadInteger(section, L"Tag", static_cast<int>(item->Tag())));
}

// The member a section names: by its stored "Name" when that is not empty,
// else by its "Caption" when that is not empty; a new member when neither
// finds one (it keeps the name its collection gives it).
TdxNavBarCustomItem* FindOrAddLayoutItem(TCustomIniFile* ini, const std::wstring& section,
                                         TdxNavBarCustomItems* items) {
    TdxNavBarCustomItem* found = nullptr;
    const std::wstring name = ini->ReadString(section, L"Name", L"");
    if (!name.empty()) {
        found = static_cast<TdxNavBarCustomItem*>(items->FindByName(name));
    } else {
        const std::wstring caption = ini->ReadString(section, L"Caption", L"");
        if (!caption.empty()) found = items->FindByCaption(caption);
    }
    return found ? found : items->Add();
}

// The number under a count key, kept within limit (the sections or keys
// the store holds), so that an edited count cannot make the reader add
// members without end.
int ReadCount(TCustomIniFile* ini, const std::wstring& section, const wchar_t* key, int limit) {
    return std::clamp(ini->ReadInteger(section, key, 0), 0, limit);
}

int SectionCount(TCustomIniFile* ini) {
    TObjectPtr<TStringList> sections(new TStringList);
    ini->ReadSections(sections.get());
    return sections->Count();
}

int KeyCount(TCustomIniFile* ini, const std::wstring& section) {
    TObjectPtr<TStringList> keys(new TStringList);
    ini->ReadSection(section, keys.get());
    return keys->Count();
}

}  // namespace

void TdxCustomNavBar::WriteLayout(TCustomIniFile* iniFile, bool withStyles) {
    {
        TObjectPtr<TStringList> sections(new TStringList);
        iniFile->ReadSections(sections.get());
        for (int i = 0; i < sections->Count(); ++i) {
            const std::wstring name = sections->Strings(i);
            for (const wchar_t* part : {L"Layout", L"Group", L"Item", L"Style"}) {
                if (name.find(part) == std::wstring::npos) continue;
                iniFile->EraseSection(name);
                break;
            }
        }
    }
    iniFile->WriteInteger(LayoutSection, L"View", View());
    TdxNavBarStyleRepository* repository = OptionsStyle()->CustomStyleRepository();
    if (withStyles) {
        iniFile->WriteInteger(LayoutSection, L"StyleCount", repository->Count());
        for (int i = 0; i < repository->Count(); ++i)
            WriteStyleSection(iniFile, SectionName(L"Style", i), repository->Items(i));
    }
    const bool withStyleLinks = withStyles && repository->Count() > 0;

    iniFile->WriteInteger(LayoutSection, L"ItemCount", Items()->Count());
    for (int i = 0; i < Items()->Count(); ++i) {
        TdxNavBarItem* item = Items()->Items(i);
        const std::wstring section = SectionName(L"Item", i);
        iniFile->WriteString(section, L"Caption", item->Caption());
        iniFile->WriteBool(section, L"Enabled", item->Enabled());
        iniFile->WriteString(section, L"Hint", item->Hint());
        iniFile->WriteInteger(section, L"LargeImageIndex", item->LargeImageIndex());
        iniFile->WriteString(section, L"Name", item->Name());
        iniFile->WriteInteger(section, L"SmallImageIndex", item->SmallImageIndex());
        if (withStyleLinks) WriteStyleLinks(iniFile, section, item->CustomStyles(), repository, ItemStyleKeys);
        iniFile->WriteInteger(section, L"Tag", static_cast<int>(item->Tag()));
        iniFile->WriteBool(section, L"Visible", item->Visible());
    }

    iniFile->WriteInteger(LayoutSection, L"GroupCount", Groups()->Count());
    for (int i = 0; i < Groups()->Count(); ++i) {
        TdxNavBarGroup* group = Groups()->Items(i);
        const std::wstring section = SectionName(L"Group", i);
        iniFile->WriteString(section, L"Caption", group->Caption());
        iniFile->WriteBool(section, L"Expanded", group->Expanded());
        iniFile->WriteString(section, L"Hint", group->Hint());
        iniFile->WriteInteger(section, L"LargeImageIndex", group->LargeImageIndex());
        iniFile->WriteInteger(section, L"LinkCount", group->LinkCount());
        for (int j = 0; j < group->LinkCount(); ++j)
            if (TdxNavBarItem* item = group->Link(j)->Item())
                iniFile->WriteInteger(section, L"Link" + IntToStr(j) + L"ItemIndex", Items()->IndexOf(item));
        iniFile->WriteBool(section, L"LinksUseSmallImages", group->LinksUseSmallImages());
        iniFile->WriteString(section, L"Name", group->Name());
        iniFile->WriteInteger(section, L"SelectedLinkIndex", group->SelectedLinkIndex());
        iniFile->WriteBool(section, L"ShowControl", group->ShowControl());
        iniFile->WriteBool(section, L"ShowAsIconView", group->ShowAsIconView());
        iniFile->WriteBool(section, L"ShowExpandButton", group->ShowExpandButton());
        iniFile->WriteInteger(section, L"SmallImageIndex", group->SmallImageIndex());
        if (withStyleLinks) WriteStyleLinks(iniFile, section, group->CustomStyles(), repository, GroupStyleKeys);
        iniFile->WriteInteger(section, L"Tag", static_cast<int>(group->Tag()));
        iniFile->WriteInteger(section, L"TopVisibleLinkIndex", group->TopVisibleLinkIndex());
        iniFile->WriteBool(section, L"UseSmallImages", group->UseSmallImages());
        iniFile->WriteBool(section, L"Visible", group->Visible());
        iniFile->WriteBool(section, L"UseControl", group->UseControl());
        if (group->UseControl()) {
            iniFile->WriteBool(section, L"ShowControl", group->ShowControl());
            if (group->Control()) iniFile->WriteString(section, L"ControlName", group->Control()->Name());
        }
    }

    if (withStyleLinks)
        WriteStyleLinks(iniFile, LayoutSection, OptionsStyle()->CustomStyles(), repository, NavBarStyleKeys);
    iniFile->WriteInteger(LayoutSection, L"ActiveGroup", GetActiveGroupIndex());
    iniFile->WriteInteger(LayoutSection, L"NavigationPaneMaxVisibleGroups",
                          OptionsView()->NavigationPane()->MaxVisibleGroups());
}

void TdxCustomNavBar::ReadLayout(TCustomIniFile* iniFile, bool withStyles) {
    SetView(iniFile->ReadInteger(LayoutSection, L"View", View()));
    const int sectionCount = SectionCount(iniFile);
    TdxNavBarStyleRepository* repository = OptionsStyle()->CustomStyleRepository();
    if (withStyles && iniFile->ValueExists(LayoutSection, L"StyleCount")) {
        repository->Clear();
        const int count = ReadCount(iniFile, LayoutSection, L"StyleCount", sectionCount);
        for (int i = 0; i < count; ++i) ReadStyleSection(iniFile, SectionName(L"Style", i), repository->Add());
    }
    const bool withStyleLinks = withStyles && repository->Count() > 0;

    if (iniFile->ValueExists(LayoutSection, L"ItemCount")) {
        const int count = ReadCount(iniFile, LayoutSection, L"ItemCount", sectionCount);
        for (int i = 0; i < count; ++i) {
            const std::wstring section = SectionName(L"Item", i);
            auto* item = static_cast<TdxNavBarItem*>(FindOrAddLayoutItem(iniFile, section, Items()));
            item->SetCaption(iniFile->ReadString(section, L"Caption", item->Caption()));
            item->SetEnabled(iniFile->ReadBool(section, L"Enabled", item->Enabled()));
            item->SetHint(iniFile->ReadString(section, L"Hint", item->Hint()));
            item->SetLargeImageIndex(iniFile->ReadInteger(section, L"LargeImageIndex", item->LargeImageIndex()));
            item->SetSmallImageIndex(iniFile->ReadInteger(section, L"SmallImageIndex", item->SmallImageIndex()));
            if (withStyleLinks) ReadStyleLinks(iniFile, section, item->CustomStyles(), repository, ItemStyleKeys);
            item->SetTag(iniFile->ReadInteger(section, L"Tag", static_cast<int>(item->Tag())));
            item->SetVisible(iniFile->ReadBool(section, L"Visible", item->Visible()));
            if (item->Action()) item->ActionChange(item->Action(), false);
        }
    }

    if (iniFile->ValueExists(LayoutSection, L"GroupCount")) {
        // The controls come off their groups while the sections are read, so
        // that a section may give a control to another group.
        struct TControlPair {
            TdxNavBarGroup* Group;
            TdxNavBarGroupControl* Control;
        };
        std::vector<TControlPair> controls;
        for (int i = 0; i < Groups()->Count(); ++i) {
            TdxNavBarGroup* group = Groups()->Items(i);
            if (!group->UseControl() || !group->Control()) continue;
            controls.push_back({group, group->Control()});
            group->DetachControl();
        }
        const int count = ReadCount(iniFile, LayoutSection, L"GroupCount", sectionCount);
        for (int i = 0; i < count; ++i) {
            const std::wstring section = SectionName(L"Group", i);
            auto* group = static_cast<TdxNavBarGroup*>(FindOrAddLayoutItem(iniFile, section, Groups()));
            group->SetCaption(iniFile->ReadString(section, L"Caption", group->Caption()));
            group->SetExpanded(iniFile->ReadBool(section, L"Expanded", group->Expanded()));
            group->SetHint(iniFile->ReadString(section, L"Hint", group->Hint()));
            group->SetLargeImageIndex(iniFile->ReadInteger(section, L"LargeImageIndex", group->LargeImageIndex()));
            group->SetLinksUseSmallImages(
                iniFile->ReadBool(section, L"LinksUseSmallImages", group->LinksUseSmallImages()));
            group->ClearLinks();
            const int linkCount = ReadCount(iniFile, section, L"LinkCount", KeyCount(iniFile, section));
            for (int j = 0; j < linkCount; ++j) {
                const int index = iniFile->ReadInteger(section, L"Link" + IntToStr(j) + L"ItemIndex", -1);
                if (index >= 0 && index < Items()->Count()) group->CreateLink(Items()->Items(index));
            }
            group->SetSelectedLinkIndex(
                iniFile->ReadInteger(section, L"SelectedLinkIndex", group->SelectedLinkIndex()));
            group->SetShowAsIconView(iniFile->ReadBool(section, L"ShowAsIconView", group->ShowAsIconView()));
            group->SetShowExpandButton(iniFile->ReadBool(section, L"ShowExpandButton", group->ShowExpandButton()));
            group->SetSmallImageIndex(iniFile->ReadInteger(section, L"SmallImageIndex", group->SmallImageIndex()));
            if (withStyleLinks)
                ReadStyleLinks(iniFile, section, group->CustomStyles(), repository, GroupStyleKeys);
            group->SetTag(iniFile->ReadInteger(section, L"Tag", static_cast<int>(group->Tag())));
            group->SetTopVisibleLinkIndex(
                iniFile->ReadInteger(section, L"TopVisibleLinkIndex", group->TopVisibleLinkIndex()));
            group->SetUseSmallImages(iniFile->ReadBool(section, L"UseSmallImages", group->UseSmallImages()));
            group->SetVisible(iniFile->ReadBool(section, L"Visible", group->Visible()));
            if (iniFile->ReadBool(section, L"UseControl", group->UseControl())) {
                const std::wstring controlName = iniFile->ReadString(section, L"ControlName", L"");
                TComponent* owner = group->Owner();
                auto* control = dynamic_cast<TdxNavBarGroupControl*>(
                    owner && !controlName.empty() ? owner->FindComponent(controlName) : nullptr);
                if (control) {
                    group->AttachControl(control);
                    if (group->Control()) {
                        group->SetUseControl(true);
                        group->SetShowControl(iniFile->ReadBool(section, L"ShowControl", group->ShowControl()));
                    }
                }
            }
            if (!group->Control()) group->SetUseControl(false);
            group->SetIndex(i);
        }
        // A control no section claimed goes back to its group when that
        // group still wants one, and is freed otherwise.
        for (const TControlPair& pair : controls) {
            if (pair.Control->Group()) continue;
            if (pair.Group->UseControl() && !pair.Group->Control())
                pair.Group->AttachControl(pair.Control);
            else
                pair.Control->Free();
        }
    }

    const int activeGroup = iniFile->ReadInteger(LayoutSection, L"ActiveGroup", GetActiveGroupIndex());
    if (activeGroup >= 0 && activeGroup < Groups()->Count()) SetActiveGroupIndex(activeGroup);
    OptionsView()->NavigationPane()->SetMaxVisibleGroups(iniFile->ReadInteger(
        LayoutSection, L"NavigationPaneMaxVisibleGroups", OptionsView()->NavigationPane()->MaxVisibleGroups()));
    if (withStyles && repository->Count() > 0)
        ReadStyleLinks(iniFile, LayoutSection, OptionsStyle()->CustomStyles(), repository, NavBarStyleKeys);
}
