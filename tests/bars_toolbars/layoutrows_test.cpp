// The docked toolbars' rows through the bar layout store: a form built like
// the main window (menu bar, "File" alone in the next row, "Effect" and
// "Transport" side by side below it) is arranged, its layout written to the
// registry or an INI file, and a fresh form built alike reads it back. Each
// toolbar must come back to its site, its row, its place in the row, its
// docked and floating places and its visibility, and no site may keep an
// empty row.

#include "../support/toolbarfixture.h"

#include "platform/rtl/fileutils.h"
#include "platform/rtl/inifiles.h"
#include "platform/rtl/registry.h"
#include "platform/rtl/streams.h"
#include "platform/rtl/sysutils.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace layoutrows_test {

using namespace toolbar_fixture;

// The docked-toolbar form with named bars and items, so that the store
// keeps the links and a second form built alike finds them again.
struct RowsForm : Fixture {
    RowsForm() {
        form->SetName(L"RowsForm");
        manager->SetName(L"BarManager1");
        manager->SetUseFullReset(true);
        menu->SetCaption(L"Menu");
        large->SetCaption(L"File");
        effects->SetCaption(L"Effect");
        transport->SetCaption(L"Transport");
        for (int i = 0; i < manager->GetItemCount(); ++i) manager->GetItems(i)->SetName(L"Item" + IntToStr(i));
        manager->SaveDesignedState();
        PumpApplicationFor(20);
    }
    TdxBar* File() const { return large; }
};

// A toolbar's place: the site's rows by caption in column order, and per
// bar its docking style, row, docked and floating places and visibility.
std::wstring Layout(TdxBarManager* manager) {
    std::wstring text;
    for (TdxBarDockingStyle style : {dsLeft, dsTop, dsRight, dsBottom}) {
        TdxDockControl* site = manager->Bars()->GetDockControl(style);
        text += L"site " + IntToStr(style) + L":";
        for (int r = 0; r < site->GetRowCount(); ++r) {
            TdxDockRow* row = site->GetRow(r);
            text += L" [";
            for (int c = 0; c < row->GetColCount(); ++c) {
                TdxBarControl* window = row->GetCol(c)->BarControl;
                text += (c ? L"," : L"") + (window && window->Bar() ? window->Bar()->Caption() : L"?");
            }
            text += L"]";
        }
        text += L"\n";
    }
    for (int i = 0; i < manager->Bars()->Count(); ++i) {
        TdxBar* bar = manager->Bars()->Items(i);
        text += bar->Caption() + L": style " + IntToStr(bar->DockingStyle()) + L" row " + IntToStr(bar->Row()) +
                L" docked " + IntToStr(bar->DockedLeft()) + L"," + IntToStr(bar->DockedTop()) + L" float " +
                IntToStr(bar->FloatLeft()) + L"," + IntToStr(bar->FloatTop()) + L" " +
                IntToStr(bar->FloatClientWidth()) + L"x" + IntToStr(bar->FloatClientHeight()) +
                (bar->Visible() ? L" shown" : L" hidden") + L"\n";
    }
    return text;
}

// The rows of every standard site that hold no toolbar window.
int EmptyRows(TdxBarManager* manager) {
    int empty = 0;
    for (TdxBarDockingStyle style : {dsLeft, dsTop, dsRight, dsBottom}) {
        TdxDockControl* site = manager->Bars()->GetDockControl(style);
        for (int r = 0; r < site->GetRowCount(); ++r)
            if (site->GetRow(r)->GetColCount() == 0) ++empty;
    }
    return empty;
}

// The rows of the top site by caption, as "[Menu] [Effect,Transport]".
std::wstring TopRows(RowsForm& f) {
    std::wstring text;
    TdxDockControl* site = f.manager->Bars()->GetDockControl(dsTop);
    for (int r = 0; r < site->GetRowCount(); ++r) {
        TdxDockRow* row = site->GetRow(r);
        text += r ? L" [" : L"[";
        for (int c = 0; c < row->GetColCount(); ++c)
            text += (c ? L"," : L"") + row->GetCol(c)->BarControl->Bar()->Caption();
        text += L"]";
    }
    return text;
}

// A row index beyond every row: the bar moves alone into a new last row.
constexpr int kNewRow = 50;

struct Arrangement {
    const char* name;
    std::function<void(RowsForm&)> arrange;
    // The top site's rows the arrangement leaves (and the store brings back).
    const wchar_t* topRows;
};

const Arrangement kArrangements[] = {
    {"FileBelowEffectAndTransport", [](RowsForm& f) { f.File()->SetRow(kNewRow); },
     L"[Menu] [Effect,Transport] [File]"},
    {"TransportAloneOverFileAndEffect",
     [](RowsForm& f) {
         f.transport->SetRow(kNewRow);
         f.File()->SetRow(kNewRow);
         f.effects->SetRow(3);
     },
     L"[Menu] [Transport] [File,Effect]"},
    {"EffectAloneInAThirdRow", [](RowsForm& f) { f.effects->SetRow(kNewRow); },
     L"[Menu] [File] [Transport] [Effect]"},
    {"TransportFloating",
     [](RowsForm& f) {
         f.transport->SetFloatLeft(300);
         f.transport->SetFloatTop(250);
         f.transport->SetDockingStyle(dsNone);
     },
     L"[Menu] [File] [Effect]"},
    {"FileDockedLeft", [](RowsForm& f) { f.File()->SetDockingStyle(dsLeft); }, L"[Menu] [Effect,Transport]"},
    {"TransportHidden", [](RowsForm& f) { f.transport->SetVisible(false); }, L"[Menu] [File] [Effect]"},
    {"FullResetAfterMovingFile",
     [](RowsForm& f) {
         f.File()->SetRow(kNewRow);
         f.File()->ResetToDesigned();
     },
     L"[Menu] [File] [Effect,Transport]"},
};

enum class Medium { Registry, Ini };

class LayoutRows : public ::testing::TestWithParam<Medium> {
protected:
    void SetUp() override {
        iniPath_ = ExtractFilePath(Application->ExeName()) + L"layoutrows_test.ini";
        RemoveFile(iniPath_);
    }
    void TearDown() override { RemoveFile(iniPath_); }

    void Save(TdxBarManager* manager) {
        if (GetParam() == Medium::Registry) manager->SaveToRegistry(kRegistryPath);
        else manager->SaveToIniFile(iniPath_);
    }
    void Load(TdxBarManager* manager) {
        if (GetParam() == Medium::Registry) manager->LoadFromRegistry(kRegistryPath);
        else manager->LoadFromIniFile(iniPath_);
    }

    static constexpr const wchar_t* kRegistryPath = L"\\Software\\AudioEditorTests\\LayoutRows\\";
    std::wstring iniPath_;
};

TEST_P(LayoutRows, EveryArrangementComesBackIntoAFreshFormWithNoEmptyRow) {
    for (const Arrangement& a : kArrangements) {
        SCOPED_TRACE(a.name);
        std::wstring written;
        {
            RowsForm source;
            a.arrange(source);
            PumpApplicationFor(20);
            EXPECT_EQ(TopRows(source), a.topRows) << "the arrangement itself";
            EXPECT_EQ(EmptyRows(source.manager), 0);
            written = Layout(source.manager);
            Save(source.manager);
        }
        RowsForm target;
        Load(target.manager);
        PumpApplicationFor(20);
        EXPECT_EQ(TopRows(target), a.topRows);
        EXPECT_EQ(Layout(target.manager), written);
        EXPECT_EQ(EmptyRows(target.manager), 0);
    }
}

INSTANTIATE_TEST_SUITE_P(Media, LayoutRows, ::testing::Values(Medium::Registry, Medium::Ini),
                         [](const ::testing::TestParamInfo<Medium>& info) {
                             return info.param == Medium::Registry ? "Registry" : "Ini";
                         });

// ---------------------------------------------------------------------------
// Damaged stores
// ---------------------------------------------------------------------------

// The links of a bar by item name.
std::vector<std::wstring> LinkNames(TdxBar* bar) {
    std::vector<std::wstring> names;
    for (int i = 0; i < bar->ItemLinks()->Count(); ++i) names.push_back(bar->ItemLinks()->GetItem(i)->Item()->Name());
    return names;
}

// A BMP file of 8-bit RLE pixels that claims width x height pixels and ends
// the picture with its first code: 1080 bytes whatever it claims.
std::vector<std::uint8_t> ClaimingPicture(int width, int height) {
    std::vector<std::uint8_t> out{'B', 'M'};
    const auto put16 = [&](std::uint32_t v) {
        out.push_back(static_cast<std::uint8_t>(v));
        out.push_back(static_cast<std::uint8_t>(v >> 8));
    };
    const auto put32 = [&](std::uint32_t v) {
        put16(v & 0xFFFF);
        put16(v >> 16);
    };
    const std::uint32_t pixelsAt = 14 + 40 + 256 * 4;
    put32(pixelsAt + 2);
    put32(0);
    put32(pixelsAt);
    put32(40);
    put32(static_cast<std::uint32_t>(width));
    put32(static_cast<std::uint32_t>(height));
    put16(1);
    put16(8);
    put32(1);  // RLE8
    put32(2);
    put32(2835);
    put32(2835);
    put32(256);
    put32(0);
    for (int i = 0; i < 256; ++i) out.insert(out.end(), {std::uint8_t(i), std::uint8_t(i), std::uint8_t(i), 0});
    out.insert(out.end(), {0, 1});  // the end of the picture
    return out;
}

// The stored layout of a RowsForm in its medium, opened to be damaged and
// read: the bar sections by bar index and the link sections below them.
struct StoredLayout {
    TCustomIniFile* ini;
    std::wstring base;
    std::wstring separator;
    std::wstring Bar(int bar) const { return base + L"Bar" + IntToStr(bar); }
    std::wstring Link(int bar, int link) const { return Bar(bar) + separator + L"ItemLink" + IntToStr(link); }
    void EraseBar(int bar) const {
        for (int link = 0; link < 8; ++link) ini->EraseSection(Link(bar, link));
        ini->EraseSection(Bar(bar));
    }
    void WriteBytes(const std::wstring& section, const std::wstring& name,
                    const std::vector<std::uint8_t>& bytes) const {
        TMemoryStream stream;
        stream.WriteBuffer(bytes.data(), static_cast<int>(bytes.size()));
        stream.SetPosition(0);
        ini->WriteBinaryStream(section, name, &stream);
    }
    int BytesOf(const std::wstring& section, const std::wstring& name) const {
        TMemoryStream stream;
        return ini->ReadBinaryStream(section, name, &stream);
    }
};

// The first link of File with an own glyph stored as the bytes given.
void StoreGlyphOfFile(const StoredLayout& s, const std::vector<std::uint8_t>& glyph) {
    s.WriteBytes(s.Link(1, 0), L"UserDefine", {0x02});  // udGlyph
    s.WriteBytes(s.Link(1, 0), L"UserGlyph", glyph);
}

// What a damaged layout leaves. The form's bars, by index: 0 Menu, 1 File,
// 2 Effect, 3 Transport.
struct Damage {
    const char* name;
    bool registryOnly;
    std::function<void(const StoredLayout&)> damage;
    // The top site's rows after the read.
    const wchar_t* topRows;
    // Further checks of the form that read the layout, given the layout
    // the form then stored again (empty: none).
    std::function<void(RowsForm&, const StoredLayout&)> check;
};

// A bar that keeps the links the program gave it, shows, and is stored
// again with them.
void ExpectDesignedLinksKeptAndStored(TdxBar* bar, const StoredLayout& stored, int index,
                                      const std::vector<std::wstring>& designed) {
    EXPECT_EQ(LinkNames(bar), designed) << "the bar keeps the links the program gave it";
    EXPECT_TRUE(bar->Visible());
    EXPECT_EQ(stored.ini->ReadInteger(stored.Bar(index), L"ItemLinkCount", -1), static_cast<int>(designed.size()))
        << "the next store writes them";
    EXPECT_EQ(stored.ini->ReadString(stored.Link(index, 0), L"ItemName", L""), designed.front());
}

const Damage kDamages[] = {
    {"TransportInARowFarBeyondTheToolbars", false,
     [](const StoredLayout& s) { s.ini->WriteInteger(s.Bar(3), L"Row", 1000000); },
     L"[Menu] [File] [Effect] [Transport]",
     [](RowsForm& f, const StoredLayout&) { EXPECT_EQ(f.transport->Row(), 3); }},
    {"MenuInARowFarBeyondTheToolbars", false,
     [](const StoredLayout& s) { s.ini->WriteInteger(s.Bar(0), L"Row", INT_MAX); },
     L"[Menu] [File] [Effect,Transport]", {}},
    {"NegativeRows", false,
     [](const StoredLayout& s) {
         s.ini->WriteInteger(s.Bar(0), L"Row", -7);
         s.ini->WriteInteger(s.Bar(1), L"Row", INT_MIN);
     },
     // Row 0 for both: File takes a row of its own before the menu's whole
     // row.
     L"[File] [Menu] [Effect,Transport]", {}},
    {"RowsFarApart", false,
     [](const StoredLayout& s) {
         s.ini->WriteInteger(s.Bar(1), L"Row", 40);
         s.ini->WriteInteger(s.Bar(2), L"Row", 100000);
         s.ini->WriteInteger(s.Bar(3), L"Row", 2000000);
     },
     L"[Menu] [File] [Effect] [Transport]", {}},
    {"FileSectionMissing", false, [](const StoredLayout& s) { s.EraseBar(1); }, L"[Menu] [File] [Effect,Transport]",
     [](RowsForm& f, const StoredLayout& stored) {
         ExpectDesignedLinksKeptAndStored(f.File(), stored, 1, {L"Item5", L"Item6"});
     }},
    {"LastSectionMissing", false, [](const StoredLayout& s) { s.EraseBar(3); }, L"[Menu] [File] [Effect,Transport]",
     [](RowsForm& f, const StoredLayout& stored) {
         ExpectDesignedLinksKeptAndStored(f.transport, stored, 3, {L"Item10", L"Item11", L"Item12"});
     }},
    {"FileLinkCountUnreadable", false,
     [](const StoredLayout& s) { s.ini->WriteString(s.Bar(1), L"ItemLinkCount", L"lots"); },
     L"[Menu] [File] [Effect,Transport]",
     [](RowsForm& f, const StoredLayout& stored) {
         ExpectDesignedLinksKeptAndStored(f.File(), stored, 1, {L"Item5", L"Item6"});
     }},
    {"FileLinksMissing", false,
     [](const StoredLayout& s) {
         for (int link = 0; link < 2; ++link) s.ini->EraseSection(s.Link(1, link));
     },
     L"[Menu] [File] [Effect,Transport]",
     [](RowsForm& f, const StoredLayout& stored) {
         ExpectDesignedLinksKeptAndStored(f.File(), stored, 1, {L"Item5", L"Item6"});
     }},
    {"GlyphClaimingSixteenThousandPixelsSquare", true,
     [](const StoredLayout& s) { StoreGlyphOfFile(s, ClaimingPicture(16000, 16000)); },
     L"[Menu] [File] [Effect,Transport]",
     [](RowsForm& f, const StoredLayout& stored) {
         TdxBarItemLink* link = f.File()->ItemLinks()->GetItem(0);
         EXPECT_FALSE(link->HasUserDefine(udGlyph)) << "the link keeps no own glyph";
         EXPECT_TRUE(link->UserGlyph()->Empty());
         EXPECT_FALSE(stored.ini->ValueExists(stored.Link(1, 0), L"UserGlyph"));
     }},
    {"GlyphOneColumnWiderThanTheBound", true,
     [](const StoredLayout& s) { StoreGlyphOfFile(s, ClaimingPicture(257, 16)); }, L"[Menu] [File] [Effect,Transport]",
     [](RowsForm& f, const StoredLayout&) {
         EXPECT_FALSE(f.File()->ItemLinks()->GetItem(0)->HasUserDefine(udGlyph));
         EXPECT_TRUE(f.File()->ItemLinks()->GetItem(0)->UserGlyph()->Empty());
     }},
    {"CompressedGlyphAtTheBoundIsWrittenBackAsRead", true,
     [](const StoredLayout& s) { StoreGlyphOfFile(s, ClaimingPicture(256, 256)); }, L"[Menu] [File] [Effect,Transport]",
     [](RowsForm& f, const StoredLayout& stored) {
         TdxBarItemLink* link = f.File()->ItemLinks()->GetItem(0);
         EXPECT_TRUE(link->HasUserDefine(udGlyph));
         EXPECT_EQ(link->UserGlyph()->Width(), 256);
         EXPECT_EQ(link->UserGlyph()->Height(), 256);
         EXPECT_EQ(stored.BytesOf(stored.Link(1, 0), L"UserGlyph"), 1080) << "written back no larger than read";
     }},
};

class DamagedLayouts : public LayoutRows {
protected:
    // The stored layout in the medium of the test.
    template <class Body>
    void WithStored(RowsForm& f, const Body& body) {
        if (GetParam() == Medium::Registry) {
            TRegistryIniFile reg(kRegistryPath);
            body(StoredLayout{&reg, kRegistryPath, L"\\"});
        } else {
            TMemIniFile ini(iniPath_);
            body(StoredLayout{&ini, f.manager->GetBaseSectionName(), L"."});
            ini.UpdateFile();
        }
    }
};

TEST_P(DamagedLayouts, ReadIntoAFreshFormGiveBoundedRowsAndKeepWhatTheyLost) {
    for (const Damage& d : kDamages) {
        if (d.registryOnly && GetParam() != Medium::Registry) continue;
        SCOPED_TRACE(d.name);
        {
            RowsForm source;
            Save(source.manager);
            WithStored(source, [&](const StoredLayout& s) { d.damage(s); });
        }
        RowsForm target;
        Load(target.manager);
        PumpApplicationFor(20);
        EXPECT_EQ(TopRows(target), d.topRows);
        EXPECT_LE(target.top->GetRowCount(), target.manager->Bars()->Count())
            << "no more rows than toolbars";
        if (!d.check) continue;
        Save(target.manager);
        WithStored(target, [&](const StoredLayout& s) { d.check(target, s); });
    }
}

INSTANTIATE_TEST_SUITE_P(Media, DamagedLayouts, ::testing::Values(Medium::Registry, Medium::Ini),
                         [](const ::testing::TestParamInfo<Medium>& info) {
                             return info.param == Medium::Registry ? "Registry" : "Ini";
                         });

// A stored form (a form read inside its loading bracket) whose toolbar
// stands in a row far beyond the toolbars: the toolbar takes the next new
// row when the manager places the loaded bars.
TEST(LayoutRowsStoredForm, ARowFarBeyondTheToolbarsTakesTheNextNewRow) {
    TObjectPtr<TForm> form{TCustomForm::Make<TForm>(nullptr)};
    form->SetBounds(60, 60, 500, 300);
    TdxBarManager* manager = nullptr;
    std::vector<TdxBar*> bars;
    {
        TLoadingBracket bracket(form.get());
        manager = new TdxBarManager(form.get());
        for (int row : {0, 1, 1000000}) {
            TdxBar* bar = manager->Bars()->AddBar();
            bar->SetDockingStyle(dsTop);
            bar->SetRow(row);
            bar->SetVisible(true);
            bars.push_back(bar);
        }
        bracket.Finish();
    }
    TdxDockControl* top = manager->Bars()->GetDockControl(dsTop);
    EXPECT_EQ(top->GetRowCount(), 3);
    for (int i = 0; i < 3; ++i) EXPECT_EQ(bars[i]->Row(), i) << "bar " << i;
}

// Reading the store into the form that wrote it changes nothing, even
// where every toolbar's stored row is held by another toolbar now.
TEST(LayoutRowsInPlace, AStoreReadBackIntoAChangedFormRestoresTheStoredRows) {
    RowsForm f;
    f.File()->SetRow(kNewRow);
    PumpApplicationFor(20);
    TMemIniFile ini(L"");
    f.manager->SaveToCustomIniFile(&ini, f.manager->GetBaseSectionName(), false);
    const std::wstring written = Layout(f.manager);
    // Back to the designed rows, then the store read again.
    f.effects->SetRow(kNewRow);
    f.transport->SetRow(1);
    PumpApplicationFor(20);
    ASSERT_NE(Layout(f.manager), written);
    f.manager->LoadFromCustomIniFile(&ini, f.manager->GetBaseSectionName(), false);
    PumpApplicationFor(20);
    EXPECT_EQ(Layout(f.manager), written);
    EXPECT_EQ(EmptyRows(f.manager), 0);
}

}  // namespace layoutrows_test
