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
#include "platform/rtl/sysutils.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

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
