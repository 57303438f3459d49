// Image lists: alpha and disabled drawing, masks, the editing operations and
// their overrides, the stored form, handles, change links and dragging.
#include "graphics_test_util.h"

#include "platform/graphics/imglist.h"
#include "platform/rtl/filer.h"

#include <windows.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

using namespace gt;

namespace {

// Drives image lists through their public calls and checks the outcome mostly by pixels: a test
// builds small bitmaps, puts them into a list, draws or extracts an image onto a fresh surface and
// compares colours there as hex text. The helpers below make the solid and half-transparent
// sources and read back the middle of a stored image. Tests that watch system handles count them
// before and after, so their lists live in an inner scope that ends before the second count.
std::unique_ptr<TBitmap> Solid(TColor color, int w = 16, int h = 16) { return Surface(w, h, color); }

// A 16 x 16 32-bit image: the left half opaque red, the right half fully
// transparent.
std::unique_ptr<TBitmap> HalfRed() {
    // Pixels go in through the scan lines so that alpha can be set for each one. The values are
    // $AARRGGBB, with red and blue the other way round from a TColor.
    auto b = std::make_unique<TBitmap>();
    b->SetPixelFormat(pf32bit);
    b->SetSize(16, 16);
    for (int y = 0; y < 16; ++y) {
        auto* p = static_cast<std::uint32_t*>(b->ScanLine(y));
        for (int x = 0; x < 16; ++x) p[x] = x < 8 ? 0xFFFF0000u : 0;
    }
    return b;
}

// The surface is 16 x 16, so this suits only lists of that image size. A failed GetBitmap is
// reported but does not stop the helper, which then returns whatever colour the surface holds.
TColor CentreOf(TCustomImageList& list, int index) {
    auto b = Surface(16, 16);
    EXPECT_TRUE(list.GetBitmap(index, b.get()));
    return PixelAt(*b, 8, 8);
}

// Black and white count as grey here too, so a caller that needs to know something was drawn must
// compare with the background as well.
bool IsGrey(TColor c) { return ColorRed(c) == ColorGreen(c) && ColorGreen(c) == ColorBlue(c); }

TEST(ImageList, AlphaImagesDrawWithTheirAlphaAndGreyWhenDisabled) {
    TImageList list(nullptr);
    // The depth is set before anything is added, because a new depth starts a new, empty system
    // list.
    list.SetColorDepth(cd32Bit);
    list.SetMasked(false);
    EXPECT_EQ(list.Add(HalfRed().get(), nullptr), 0);
    // Wide enough for both drawings: the enabled one starts at x = 0, the disabled one at x = 20.
    // Probes 3 and 23 fall in the red half, 12 and 32 in the transparent half.
    auto dst = Surface(40, 20, clLime);
    list.Draw(dst->Canvas(), 0, 0, 0);
    EXPECT_EQ(Hex(PixelAt(*dst, 3, 8)), Hex(clRed));
    EXPECT_EQ(Hex(PixelAt(*dst, 12, 8)), Hex(clLime));
    list.Draw(dst->Canvas(), 20, 0, 0, false);
    TColor disabled = PixelAt(*dst, 23, 8);
    EXPECT_NE(Hex(disabled), Hex(clRed));
    EXPECT_NE(Hex(disabled), Hex(clLime));  // something is drawn there
    EXPECT_EQ(Hex(PixelAt(*dst, 32, 8)), Hex(clLime));
    // Grey at half opacity over lime: red and blue stay equal, green leads.
    EXPECT_EQ(ColorRed(disabled), ColorBlue(disabled));
    // A mid grey of 128 at half opacity over lime (0, 255, 0) would give about (64, 191, 64).
    EXPECT_GT(ColorGreen(disabled), ColorRed(disabled));
}

TEST(ImageList, DisabledMaskedImagesAreGrey) {
    TImageList list(nullptr);
    auto img = Solid(clBlue);
    // The left half stays blue; the right half gets the mask colour and must come out transparent.
    img->Canvas()->Brush()->SetColor(clFuchsia);
    img->Canvas()->FillRect(Rect(8, 0, 16, 16));
    list.AddMasked(img.get(), clFuchsia);
    EXPECT_EQ(Hex(PixelAt(*img, 12, 8)), Hex(clFuchsia));  // the source is left alone
    auto dst = Surface(20, 20, clBlack);
    list.Draw(dst->Canvas(), 0, 0, 0);
    EXPECT_EQ(Hex(PixelAt(*dst, 3, 3)), Hex(clBlue));
    EXPECT_EQ(Hex(PixelAt(*dst, 12, 3)), Hex(clBlack));
    auto dis = Surface(20, 20, clBlack);
    list.Draw(dis->Canvas(), 0, 0, 0, false);
    EXPECT_TRUE(IsGrey(PixelAt(*dis, 3, 3))) << Hex(PixelAt(*dis, 3, 3));
    // Black would pass the grey test, so this shows that the image left a mark on the black
    // surface.
    EXPECT_NE(Hex(PixelAt(*dis, 3, 3)), Hex(clBlack));
    EXPECT_EQ(Hex(PixelAt(*dis, 12, 3)), Hex(clBlack));
}

TEST(ImageList, EditingOperationsKeepTheOrder) {
    TImageList list(nullptr);
    // Three different colours make each later position readable: 0 red, 1 lime, 2 blue.
    for (TColor c : {clRed, clLime, clBlue}) list.Add(Solid(c).get(), nullptr);
    EXPECT_EQ(list.Count(), 3);
    // Red is taken out and put at index 2, which leaves lime, blue, red.
    list.Move(0, 2);
    EXPECT_EQ(Hex(CentreOf(list, 0)), Hex(clLime));
    EXPECT_EQ(Hex(CentreOf(list, 2)), Hex(clRed));
    list.Insert(0, Solid(clYellow).get(), nullptr);
    EXPECT_EQ(Hex(CentreOf(list, 0)), Hex(clYellow));
    EXPECT_EQ(Hex(CentreOf(list, 1)), Hex(clLime));
    // Index 4 equals the count, so this inserts at the end: yellow, lime, blue, red, aqua.
    list.InsertMasked(4, Solid(clAqua).get(), clFuchsia);
    EXPECT_EQ(Hex(CentreOf(list, 4)), Hex(clAqua));
    // Lime goes and the rest move down: yellow, blue, red, aqua.
    list.Delete(1);
    EXPECT_EQ(list.Count(), 4);
    EXPECT_EQ(Hex(CentreOf(list, 1)), Hex(clBlue));
    list.Replace(1, Solid(clNavy).get(), nullptr);
    EXPECT_EQ(Hex(CentreOf(list, 1)), Hex(clNavy));
    auto spotted = Solid(clPurple);
    // One corner pixel in the mask colour gives the mask something to cut out, while the centre
    // that is probed stays purple.
    spotted->Canvas()->SetPixels(0, 0, clFuchsia);
    list.ReplaceMasked(2, spotted.get(), clFuchsia);
    EXPECT_EQ(Hex(CentreOf(list, 2)), Hex(clPurple));
    // Four images are left, so 9 and 7 are both out of range.
    EXPECT_EQ(MessageOf<EInvalidOperation>([&] { list.Delete(9); }), L"Invalid ImageList Index");
    EXPECT_EQ(MessageOf<EInvalidOperation>([&] { list.Move(0, 7); }), L"Invalid ImageList Index");
    // A strip of three cells adds three images.
    auto strip = Solid(clGreen, 48, 16);
    // 48 / 16 = 3 cells. The result is the index of the first new image, 4, and the count goes
    // from 4 to 7.
    EXPECT_EQ(list.Add(strip.get(), nullptr), 4);
    EXPECT_EQ(list.Count(), 7);
    list.Clear();
    EXPECT_EQ(list.Count(), 0);
}

TEST(ImageList, IconsGoInAndComeOut) {
    TImageList list(nullptr);
    list.Add(Solid(clRed).get(), nullptr);
    TIcon icon;
    list.GetIcon(0, &icon);
    EXPECT_EQ(icon.Width(), 16);
    // The icon taken from image 0 goes back in as image 1, so the red centre has survived both
    // conversions.
    EXPECT_EQ(list.AddIcon(&icon), 1);
    EXPECT_EQ(Hex(CentreOf(list, 1)), Hex(clRed));
    TImageList other(nullptr);
    other.AddImages(&list);
    EXPECT_EQ(other.Count(), 2);
    EXPECT_EQ(Hex(CentreOf(other, 1)), Hex(clRed));
}

// A list of another kind that keeps its own record of the editing calls.
class TRecordingList : public TImageList {
public:
    using TImageList::TImageList;
    // Each override notes its name before it calls the inherited method, so the entries stand in
    // the order the calls were made.
    std::vector<std::wstring> calls;
    int Add(TBitmap* image, TBitmap* mask) override {
        calls.push_back(L"Add");
        return TImageList::Add(image, mask);
    }
    int AddMasked(TBitmap* image, TColor maskColor) override {
        calls.push_back(L"AddMasked");
        return TImageList::AddMasked(image, maskColor);
    }
    void Delete(int index) override {
        calls.push_back(L"Delete " + IntToStr(index));
        TImageList::Delete(index);
    }
    void Move(int curIndex, int newIndex) override {
        calls.push_back(L"Move " + IntToStr(curIndex) + L" " + IntToStr(newIndex));
        TImageList::Move(curIndex, newIndex);
    }
    int drawn = 0;

protected:
    // The protected step that the public Draw ends in; counting here shows that a draw through the
    // base class still reaches the override.
    void DoDraw(int index, TCanvas* canvas, int x, int y, UINT style, bool enabled) override {
        ++drawn;
        TImageList::DoDraw(index, canvas, x, y, style, enabled);
    }
};

TEST(ImageList, OverriddenEditingOperationsAreReachedThroughTheBase) {
    TRecordingList list(nullptr);
    TCustomImageList* base = &list;
    base->AddMasked(Solid(clRed).get(), clFuchsia);
    base->Insert(0, Solid(clBlue).get(), nullptr);  // Insert is Add, then Move
    base->Delete(1);
    // AddMasked puts red at 0. Insert then adds blue at the end, index 1, and moves it to 0, so
    // Delete(1) removes red and blue alone remains. AddMasked does not go through Add, or a second
    // entry would follow it.
    EXPECT_EQ(list.calls, (std::vector<std::wstring>{L"AddMasked", L"Add", L"Move 1 0", L"Delete 1"}));
    auto dst = Surface(16, 16);
    base->Draw(dst->Canvas(), 0, 0, 0);
    EXPECT_EQ(list.drawn, 1);
    EXPECT_EQ(Hex(PixelAt(*dst, 8, 8)), Hex(clBlue));
}

TEST(ImageList, StoredBitmapPropertyRoundTrips) {
    TImageList list(nullptr);
    // Width and height differ, so a swap of the two on the way through the stream would show.
    list.SetSize(20, 10);
    list.Add(Solid(clRed, 20, 10).get(), nullptr);
    list.Add(Solid(clBlue, 20, 10).get(), nullptr);
    TMemoryStream s;
    {
        // The writer has its own scope and is finished before the stream is rewound for reading.
        TWriter w(&s);
        w.WriteProperties(&list);
    }
    s.SetPosition(0);
    TImageList back(nullptr);
    TReader r(&s);
    while (s.Position() < s.Size()) r.ReadProperty(&back);
    EXPECT_EQ(back.Width(), 20);
    EXPECT_EQ(back.Height(), 10);
    // Stops the test on a wrong count, since image 1 is read next.
    ASSERT_EQ(back.Count(), 2);
    auto b = Surface(20, 10);
    back.GetBitmap(1, b.get());
    EXPECT_EQ(Hex(PixelAt(*b, 10, 5)), Hex(clBlue));
}

// Colours are stored as 32-bit values, system colours negative, as stored
// designs hold them; they read back the same.
TEST(ImageList, StoredColoursAre32BitValues) {
    TImageList list(nullptr);
    list.SetBkColor(clBtnFace);
    list.SetBlendColor(clHighlight);
    TMemoryStream s;
    {
        TWriter w(&s);
        w.WriteProperties(&list);
    }
    const auto* bytes = static_cast<const std::uint8_t*>(s.Memory());
    const std::vector<std::uint8_t> stored(bytes, bytes + s.Size());
    const std::pair<std::string, TColor> colors[] = {{"BkColor", clBtnFace}, {"BlendColor", clHighlight}};
    for (const auto& [name, color] : colors) {
        // A property name is stored as a length byte and its characters, so BkColor is 7 followed
        // by seven letters. Searching with the length included keeps the name from matching the
        // tail of a longer one.
        std::vector<std::uint8_t> key{static_cast<std::uint8_t>(name.size())};
        key.insert(key.end(), name.begin(), name.end());
        const auto at = std::search(stored.begin(), stored.end(), key.begin(), key.end());
        ASSERT_NE(at, stored.end()) << name;
        const std::size_t value = static_cast<std::size_t>(at - stored.begin()) + key.size();
        // The value takes five bytes: one for its type and four for the number.
        ASSERT_LE(value + 5, stored.size()) << name;
        EXPECT_EQ(stored[value], vaInt32) << name;
        std::int32_t v = 0;
        // Copied out bytewise because the number may start at any offset in the stream.
        std::memcpy(&v, &stored[value + 1], 4);
        EXPECT_EQ(v, static_cast<std::int32_t>(color)) << name;
    }
    s.SetPosition(0);
    TImageList back(nullptr);
    TReader r(&s);
    while (s.Position() < s.Size()) r.ReadProperty(&back);
    EXPECT_EQ(back.BkColor(), clBtnFace);
    EXPECT_EQ(back.BlendColor(), clHighlight);
}

TEST(ImageList, HandlesAreReleasedUnlessShared) {
    // Counts frees idle graphics objects before it counts, so cached ones do not blur the
    // comparison.
    Counts before;
    {
        TImageList list(nullptr);
        list.Handle();
        EXPECT_EQ(LiveHandleCount(THandleKind::ImageList), before.n[int(THandleKind::ImageList)] + 1);
        // The count stays at one more than before: the list takes over the new handle and releases
        // its own.
        list.SetHandle(ImageList_Create(32, 32, ILC_COLOR32, 1, 1));  // the old one goes
        EXPECT_EQ(LiveHandleCount(THandleKind::ImageList), before.n[int(THandleKind::ImageList)] + 1);
        EXPECT_EQ(list.Width(), 32);
        HIMAGELIST foreign = ImageList_Create(16, 16, ILC_COLOR32, 1, 1);
        TImageList shared(nullptr);
        // Sharing is switched on before the handle is given, so that the list does not destroy it
        // on letting go.
        shared.SetShareImages(true);
        shared.SetHandle(foreign);
        shared.SetHandle(nullptr);
        EXPECT_EQ(ImageList_GetImageCount(foreign), 0);  // still alive
        // The sharing list never owned this handle, so the test has to destroy it itself.
        EXPECT_TRUE(ImageList_Destroy(foreign));
    }
    EXPECT_EQ(before.Diff(Counts()), L"");
}

// The bit depth is asked of the system once per image bitmap: a new colour
// depth, a list taken over by SetHandle, a grown bitmap and the list's end
// each leave the kept answer behind.
TEST(ImageList, ImageBitsPerPixelFollowsTheListsBitmap) {
    Counts before;
    {
        TImageList list(nullptr);
        list.SetColorDepth(cd32Bit);
        EXPECT_EQ(list.ImageBitsPerPixel(), 0) << "no images yet";
        list.Add(HalfRed().get(), nullptr);
        EXPECT_EQ(list.ImageBitsPerPixel(), 32);
        // The list starts at 32 bits and neighbouring cases differ, so each SetColorDepth is a
        // real change.
        struct Case {
            TColorDepth depth;
            int bits;
        } cases[] = {{cd24Bit, 24}, {cd8Bit, 8}, {cd32Bit, 32}, {cd16Bit, 16}};
        for (const Case& c : cases) {
            list.SetColorDepth(c.depth);  // a new, empty system list
            EXPECT_EQ(list.ImageBitsPerPixel(), 0) << c.bits;
            list.Add(Solid(clBlue).get(), nullptr);
            EXPECT_EQ(list.ImageBitsPerPixel(), c.bits);
            // Growing past the allocation step may give the list a new
            // bitmap, of the same depth.
            for (int i = 0; i < 9; ++i) list.Add(Solid(clLime).get(), nullptr);
            EXPECT_EQ(list.ImageBitsPerPixel(), c.bits);
        }
        // 24 bits differ from the 16 the loop ends with, so an answer kept from the old list would
        // be noticed.
        HIMAGELIST other = ImageList_Create(16, 16, ILC_COLOR24, 1, 1);
        const auto red = Solid(clRed);
        ImageList_Add(other, red->Handle(), nullptr);
        // From here the list owns the handle, which is why the test does not destroy it; the count
        // at the end confirms that it went.
        list.SetHandle(other);
        EXPECT_EQ(list.ImageBitsPerPixel(), 24);
        list.Clear();
        EXPECT_EQ(list.ImageBitsPerPixel(), 0);
    }
    EXPECT_EQ(before.Diff(Counts()), L"");
}

TEST(ImageList, ChangeLinksHearOfChangesUntilTheyGo) {
    TImageList list(nullptr);
    // The link and the list's own event are counted apart, because the link ends earlier than the
    // list.
    int heard = 0, events = 0;
    list.OnChange = [&](TObject*) { ++events; };
    {
        TChangeLink link;
        link.OnChange = [&](TObject* sender) {
            EXPECT_EQ(sender, &list);
            ++heard;
        };
        list.RegisterChanges(&link);
        list.Add(Solid(clRed).get(), nullptr);
        list.SetBkColor(clWhite);
        // One notice for the added image and one for the new background colour.
        EXPECT_EQ(heard, 2);
    }
    list.Clear();  // the link is gone and not called
    EXPECT_EQ(heard, 2);
    // The list's own event also heard Clear, so it stands at 3 while the link stopped at 2.
    EXPECT_EQ(events, 3);
    EXPECT_EQ(MessageOf<EInvalidOperation>([] { TImageList bad(nullptr, 0, 16); }), L"Invalid image size");
}

TEST(ImageList, DragImagesFollowTheMouse) {
    // BeginDrag needs a window to drag over, so the test registers a plain class and makes a small
    // popup of it.
    WNDCLASSW wc{};
    wc.lpfnWndProc = DefWindowProcW;
    wc.hInstance = GetModuleHandleW(nullptr);
    wc.lpszClassName = L"AeGraphicsDragTest";
    RegisterClassW(&wc);
    HWND w = CreateWindowExW(0, wc.lpszClassName, L"", WS_POPUP | WS_VISIBLE, 0, 0, 100, 100, nullptr, nullptr,
                             wc.hInstance, nullptr);
    ASSERT_TRUE(w);
    {
        TImageList list(nullptr);
        list.Add(Solid(clRed).get(), nullptr);
        EXPECT_TRUE(list.SetDragImage(0, 3, 4));
        EXPECT_EQ(list.DragHotspot().y, 4);
        EXPECT_TRUE(list.BeginDrag(w, 10, 10));
        EXPECT_TRUE(list.Dragging());
        EXPECT_TRUE(list.DragMove(20, 20));
        POINT pt{}, hot{};
        // Asks the system itself, not the list, whether a drag image exists.
        EXPECT_TRUE(ImageList_GetDragImage(&pt, &hot));
        list.HideDragImage();
        list.ShowDragImage();
        EXPECT_TRUE(list.EndDrag());
        EXPECT_FALSE(list.Dragging());
        // With the drag ended, a move is refused and reported as false.
        EXPECT_FALSE(list.DragMove(1, 1));
    }
    DestroyWindow(w);
    UnregisterClassW(wc.lpszClassName, wc.hInstance);
}

}  // namespace
