// Skin lists (items, their "Skin" property, selection by the container) and
// the resource strings.
#include "platform/rtl/streams.h"
#include "skin/skindata.h"
#include "tests/skin/skin_test_util.h"
#include "tests/support/testsupport.h"

#include <gtest/gtest.h>
#include <windows.h>

#include <cstring>
#include <string>
#include <vector>

using skintest::ResourceBytes;
using testsupport::Narrow;

namespace {

// An item holding the block of resource name.
TspSkinListItem* AddSkin(TspCompressedSkinList& list, const wchar_t* name) {
    TspSkinListItem* item = list.Skins()->Add();
    const std::string block = ResourceBytes(name);
    TMemoryStream* data = item->StoredSkin()->CompressedData();
    // The block goes into the item's stored stream as raw bytes, without the frame of a ".skn"
    // file around it, so the item holds exactly what ResourceBytes returned.
    data->WriteBuffer(block.data(), static_cast<int>(block.size()));
    return item;
}

}  // namespace

// An item takes its name from its index when it is added and keeps it afterwards. Deleting item 0
// moves the others down without renaming them: the item now at index 0 is still spSkin1, so a name
// can't be used to work out an index.
TEST(SkinList, ItemsKeepTheNamesOfTheirIndexAtCreation) {
    TspCompressedSkinList list(nullptr);
    for (int i = 0; i < 3; ++i) list.Skins()->Add();
    std::vector<std::wstring> names;
    for (int i = 0; i < 3; ++i) names.push_back(list.Skins()->Items(i)->Name());
    EXPECT_EQ(names, (std::vector<std::wstring>{L"spSkin0", L"spSkin1", L"spSkin2"}));
    list.Skins()->Delete(0);
    ASSERT_EQ(list.Skins()->Count(), 2);
    EXPECT_EQ(list.Skins()->Items(0)->Name(), L"spSkin1");
    EXPECT_EQ(list.Skins()->Items(1)->Name(), L"spSkin2");
    EXPECT_EQ(list.Skins()->Items(1)->DisplayName(), L"spSkin2");
}

TEST(SkinList, SkinPropertyIsTheSknFrame) {
    TspCompressedSkinList list(nullptr);
    AddSkin(list, L"RECORDSKIN")->SetDescription(L"recording");
    TMemoryStream stored;
    stored.WriteComponent(&list);
    // The frame of the ".skn" file appears in the stored data as it is.
    const std::string bytes(static_cast<const char*>(stored.Memory()), static_cast<std::size_t>(stored.Size()));
    // The item was given the bare RECORDSKIN block, yet the stored bytes must contain COOL_SKN:
    // writing puts the frame around the block. The data read back is compared with RECORDSKIN
    // again, so reading has to take the frame off.
    EXPECT_NE(bytes.find(ResourceBytes(L"COOL_SKN")), std::string::npos);

    // Writing leaves the position at the end, and ReadComponent reads from the current position.
    stored.SetPosition(0);
    TspCompressedSkinList back(nullptr);
    stored.ReadComponent(&back);
    ASSERT_EQ(back.Skins()->Count(), 1);
    const TMemoryStream* data = back.Skins()->Items(0)->StoredSkin()->CompressedData();
    EXPECT_EQ(std::string(static_cast<const char*>(const_cast<TMemoryStream*>(data)->Memory()),
                          static_cast<std::size_t>(const_cast<TMemoryStream*>(data)->Size())),
              ResourceBytes(L"RECORDSKIN"));
    EXPECT_EQ(back.Skins()->Items(0)->Description(), L"recording");
}

TEST(SkinList, ContainerLoadsTheSelectedItem) {
    TspCompressedSkinList list(nullptr);
    AddSkin(list, L"VERSION1");
    AddSkin(list, L"RECORDSKIN");
    TspSkinData data(nullptr);
    // Attaching the list is enough to load a skin: the name is already that of item 0, VERSION1,
    // before an index has been set.
    data.SetSkinList(&list);
    EXPECT_EQ(data.SkinName, L"variant");
    data.SetSkinIndex(1);
    EXPECT_EQ(data.SkinIndex(), 1);
    EXPECT_EQ(data.SkinName, L"cool");

    // Indexes outside the list keep the old one and load nothing.
    for (int index : {2, -1, 100}) {
        // The list has two items, so 2 is the first index past its end. The counter starts anew
        // for each index, and the name is checked too, so a skin that was cleared without a load
        // would also be noticed.
        int loads = 0;
        data.OnLoadData = [&](TObject*) { ++loads; };
        data.SetSkinIndex(index);
        EXPECT_EQ(data.SkinIndex(), 1) << index;
        EXPECT_EQ(loads, 0) << index;
        EXPECT_EQ(data.SkinName, L"cool");
    }
}

TEST(SkinList, ItemWhoseSkinPropertyHasFormatFourStaysEmpty) {
    TspCompressedSkinList list(nullptr);
    TspSkinListItem* item = list.Skins()->Add();
    // The item's "Skin" frame as the stored-data reader hands it over.
    const std::string block = ResourceBytes(L"RECORDSKIN");
    TMemoryStream frame;
    const std::int32_t head[2] = {4, static_cast<std::int32_t>(block.size())};
    frame.WriteBuffer(head, 8);
    frame.WriteBuffer(block.data(), static_cast<int>(block.size()));
    item->StoredSkin()->LoadFromSknStream(&frame);
    EXPECT_TRUE(item->StoredSkin()->IsEmpty());

    TspSkinData data(nullptr);
    int loads = 0;
    // The handler is set before the list because SetSkinList itself loads the selected item. Set
    // later, it would miss such a load and the count of 0 would prove nothing.
    data.OnLoadData = [&](TObject*) { ++loads; };
    data.SetSkinList(&list);
    EXPECT_EQ(loads, 0);
    EXPECT_TRUE(data.Empty);
}

// With no list there is no range to check against, so 7 is accepted here, while a container with a
// two-item list refuses 2.
TEST(SkinList, WithoutAListTheIndexIsOnlyStored) {
    TspSkinData data(nullptr);
    data.SetSkinIndex(7);
    EXPECT_EQ(data.SkinIndex(), 7);
    EXPECT_TRUE(data.Empty);
}

TEST(ResourceStrings, DefaultTable) {
    TspResourceStrData strings(nullptr);
    TStrings* lines = strings.ResStrings();
    ASSERT_EQ(lines->Count(), 131);
    EXPECT_EQ(strings.CharSet, 1);
    // The lines given word for word, at their places in the key order.
    struct Case {
        int index;
        const wchar_t* line;
    } cases[] = {
        {0, L"MI_MINCAPTION=Mi&nimize"},
        {1, L"MI_MAXCAPTION=Ma&ximize"},
        {2, L"MI_CLOSECAPTION=&Close"},
        {3, L"MI_RESTORECAPTION=&Restore"},
        {4, L"MI_MINTOTRAYCAPTION=Minimize to &Tray"},
        {5, L"MI_ROLLUPCAPTION=Ro&llUp"},
        {6, L"MINBUTTON_HINT=Minimize"},
        {7, L"MAXBUTTON_HINT=Maximize"},
        {8, L"CLOSEBUTTON_HINT=Close"},
        {9, L"TRAYBUTTON_HINT=Minimize to Tray"},
        {10, L"ROLLUPBUTTON_HINT=Roll Up"},
        {11, L"MENUBUTTON_HINT=System menu"},
        {12, L"RESTORE_HINT=Restore"},
        {13, L"EDIT_UNDO=Undo"},
        {14, L"EDIT_COPY=Copy"},
        {15, L"EDIT_CUT=Cut"},
        {16, L"EDIT_PASTE=Paste"},
        {17, L"EDIT_DELETE=Delete"},
        {18, L"EDIT_SELECTALL=Select All"},
        {19, L"MSG_BTN_YES=&Yes"},
        {20, L"MSG_BTN_NO=&No"},
        {21, L"MSG_BTN_OK=OK"},
        {22, L"MSG_BTN_CANCEL=Cancel"},
        {23, L"MSG_BTN_ABORT=&Abort"},
        {24, L"MSG_BTN_RETRY=&Retry"},
        {25, L"MSG_BTN_IGNORE=&Ignore"},
        {26, L"MSG_BTN_ALL=&All"},
        {27, L"MSG_BTN_NOTOALL=N&oToAll"},
        {28, L"MSG_BTN_YESTOALL=&YesToAll"},
        {29, L"MSG_BTN_HELP=&Help"},
        {47, L"MSG_OVERWRITE=Do you want to overwrite old file?"},
        {52, L"MSG_CAP_SHOWFLAG=Do not display this message again"},
        {67, L"NODISKINDRIVE=There is no disk in Drive or Drive is not ready"},
        {106, L"PRNDLG_WARNING=There are no printers in your system!"},
        {116, L"FIND_REPLACE_All=Replace All"},
    };
    for (const auto& c : cases) EXPECT_EQ(lines->Strings(c.index), c.line) << c.index;
    EXPECT_EQ(lines->Names(130), L"DBNAV_REFRESH");
    EXPECT_EQ(strings.GetResStr(L"MSG_BTN_OK"), L"OK");
    EXPECT_EQ(strings.GetResStr(L"RESTORE_HINT"), L"Restore");
    // Every line is key=text with a text.
    for (int i = 0; i < lines->Count(); ++i) {
        EXPECT_FALSE(lines->Names(i).empty()) << i;
        EXPECT_FALSE(lines->ValueFromIndex(i).empty()) << Narrow(lines->Strings(i));
        EXPECT_EQ(lines->IndexOfName(lines->Names(i)), i) << "key twice: " << Narrow(lines->Names(i));
    }
}

TEST(ResourceStrings, ContainerReferenceIsClearedWhenRemoved) {
    TComponent owner(nullptr);
    // Both components belong to owner, which frees data at the end of the test. Deleting strings
    // by hand takes it out of owner as well, so it isn't freed twice.
    auto* strings = new TspResourceStrData(&owner);
    auto* data = new TspSkinData(&owner);
    data->SetResourceStrData(strings);
    EXPECT_EQ(data->ResourceStrData(), strings);
    // The container refers to strings without owning it, so it has to hear of the deletion and
    // drop its pointer; otherwise ResourceStrData() would return a dangling one.
    delete strings;
    EXPECT_EQ(data->ResourceStrData(), nullptr);
}
