// The base bar window through a test-only descendant that lays its links
// out as a vertical list on a plain background, with a test item control
// that reports a fixed size and fills its rectangle with its item's colour.
#include "ui/bars/manager/windows/dxBarControl.h"

#include "../support/testbar.h"

#include "../support/barsenvironment.h"
#include "../support/dibprobe.h"
#include "../support/handlescheck.h"

#include "platform/controls/forms.h"
#include "platform/graphics/gdiholders.h"
#include "platform/graphics/systemfacts.h"
#include "ui/bars/core/dxBarItemRegistry.h"
#include "ui/bars/manager/model/dxBarButtons.h"
#include "ui/bars/manager/model/dxBarItemLinks.h"
#include "ui/bars/manager/model/dxBarManager.h"
#include "ui/bars/manager/model/dxBarSubItems.h"
#include "ui/bars/manager/painter/dxBarPainter.h"
#include "ui/foundation/graphics/cxCanvas.h"
#include "ui/foundation/messages/cxMessageWindows.h"
#include "ui/foundation/popups/dxShadowWindow.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

// The variable exists so that the call runs during static initialisation, before any test body of
// this executable; its value is not read here.
static const bool barsStarted = testsupport::AddBarsEnvironment();

// ---------------------------------------------------------------------------
// The test item and its control
// ---------------------------------------------------------------------------

// A button whose control is TTestControl, filled with Colour.
class TTestItem : public TdxBarButton {
    AE_CLASS(TTestItem, TdxBarButton)
public:
    explicit TTestItem(TComponent* owner) : TdxBarButton(owner) {}
    // Read by TTestControl::Draw at paint time, so a pixel probe can tell which item's control
    // filled a spot.
    TColor Colour = clRed;
};

// The size is fixed and independent of font and caption, so the tests can work out expected
// rectangles from Height and the separator size alone.
class TTestControl : public TdxBarItemControl {
    AE_CLASS(TTestControl, TdxBarItemControl)
    AE_CONSTRUCTORS(TTestControl, TConstructorArgs<TdxBarItemLink*>)
public:
    static constexpr int Width = 60;
    static constexpr int Height = 20;
    explicit TTestControl(TdxBarItemLink* link) : TdxBarItemControl(link) {}
    int GetHeight() override { return Height; }
    int GetWidth() override { return Width; }
    // The cast is unchecked and holds because Fixture registers this control class for TTestItem;
    // registering it for an item class without Colour would make the read undefined. Filling the
    // whole of r makes the painted area equal to the rectangle the window handed over.
    void Draw(const TRect& r, int /*paintType*/) override {
        GetCanvas()->FillRect(r, static_cast<TTestItem*>(GetItem())->Colour);
    }
};

// A painter that gives windows a shadow joined to their opener.
class TShadowPainter : public TdxBarPainter {
    AE_CLASS(TShadowPainter, TdxBarPainter)
public:
    // The answer ignores the window, so whatever still suppresses a shadow in a test must come
    // from outside the painter.
    bool BarHasShadow(TCustomdxBarControl* /*barControl*/) override { return true; }
    bool BarShadowJoinsOwner(TCustomdxBarControl* /*barControl*/) override { return true; }
};

namespace bars_controls_test {

// Keeps the item class registered for exactly the life of one test. Members are initialised before
// the constructor body, so form and manager exist when the class is registered. The destructor
// body unregisters first, then the members go in reverse order: the link collections, then the
// form. Tests declare their windows after the fixture, so those are gone before any of this
// starts.
struct Fixture {
    Fixture() { dxBarRegisterItem(TTestItem::StaticClass(), TTestControl::StaticClass(), false); }
    ~Fixture() { dxBarUnregisterItem(TTestItem::StaticClass()); }

    TObjectPtr<TForm> form{TCustomForm::Make<TForm>(nullptr)};
    // Not deleted here: the form is passed as its owner.
    TdxBarManager* manager = new TdxBarManager(form.get());

    // A window showing its own links.
    TTestBar* NewBar() {
        TTestBar* bar = TCustomdxBarControl::Make<TTestBar>(manager);
        auto* links = new TdxBarInternalItemLinks(manager, bar);
        ownedLinks.emplace_back(links);
        bar->SetItemLinks(links);
        return bar;
    }
    // The form is the item's owner, so tests do not free items. The item is shown nowhere until a
    // test adds it to a window's links, and the same item may be added to several windows in turn.
    TTestItem* NewItem(const std::wstring& caption, TColor colour = clRed) {
        auto* item = new TTestItem(form.get());
        item->SetCategory(0);
        item->SetCaption(caption);
        item->Colour = colour;
        return item;
    }
    // Declared after form so that the collections are destroyed before it.
    std::vector<TObjectPtr<TdxBarItemLinks>> ownedLinks;
};

// Reads the collection in index order, so one vector comparison checks captions, order and count
// together.
std::vector<std::wstring> Captions(TdxBarItemLinks* links) {
    std::vector<std::wstring> captions;
    for (int i = 0; i < links->Count(); ++i) captions.push_back(links->GetItem(i)->Caption());
    return captions;
}

// Copies the description out of the font, so the result stays valid after the canvas replaces or
// deletes that font. If GetObjectW fails, the zeroed structure is returned.
LOGFONTW LogFontOf(HFONT font) {
    LOGFONTW logFont{};
    GetObjectW(font, sizeof(logFont), &logFont);
    return logFont;
}

// ---------------------------------------------------------------------------
// Creation and the canvas
// ---------------------------------------------------------------------------

TEST(BarControl, ANewWindowIsHiddenAt100x100AndMeasuresThroughTheScreenCanvasUntilItHasAHandle) {
    Fixture f;
    TObjectPtr<TTestBar> bar(f.NewBar());
    EXPECT_EQ(bar->Left(), 100);
    EXPECT_EQ(bar->Top(), 100);
    EXPECT_EQ(bar->Width(), 30);
    EXPECT_EQ(bar->Height(), 50);
    EXPECT_FALSE(bar->Visible());
    EXPECT_FALSE(bar->HandleAllocated());
    EXPECT_TRUE(dxBarIsBarControlAlive(bar.get()));

    // The font has to reach the canvas before measuring, otherwise the widths compared below would
    // come from two different fonts.
    bar->SetFont(f.manager->Font());
    bar->UpdateCanvasFont();
    TcxCanvas* screen = bar->GetCanvas();
    EXPECT_NE(dynamic_cast<TcxScreenCanvas*>(screen), nullptr) << "measured on the screen without a handle";
    const int textSize = bar->CalcTextSize();
    // Kept as a number for the comparison with the window's own canvas: sizes computed before the
    // handle exists must still hold after it.
    const int width = screen->GetTextWidth(L"Measure me");
    EXPECT_GT(textSize, 6);
    EXPECT_FALSE(bar->HandleAllocated()) << "measuring makes no window";

    // Creating the handle changes what GetCanvas returns, so the canvas is fetched again and the
    // earlier pointer is not used any more.
    bar->HandleNeeded();
    TcxCanvas* own = bar->GetCanvas();
    EXPECT_EQ(dynamic_cast<TcxScreenCanvas*>(own), nullptr) << "its own canvas once it has a handle";
    EXPECT_EQ(bar->CalcTextSize(), textSize);
    EXPECT_EQ(own->GetTextWidth(L"Measure me"), width);
    // No CalcDrawingConsts call is made here, so the equality shows that getting a handle
    // refreshes the stored text height.
    EXPECT_EQ(bar->TextHeight(), textSize) << "the drawing constants follow the handle";
}

TEST(BarControl, ARotatingWindowTurnsItsCanvasFontAndStoppingGivesTheWindowFontBack) {
    Fixture f;
    TObjectPtr<TTestBar> bar(f.NewBar());
    bar->HandleNeeded();
    bar->Rotated = true;
    bar->UpdateCanvasFont();
    const LOGFONTW rotated = LogFontOf(bar->GetCanvas()->GetFont()->Handle());
    // Font angles are in tenths of a degree, counter-clockwise, so -900 is a quarter turn
    // clockwise and the text runs downwards.
    EXPECT_EQ(rotated.lfEscapement, -900);
    EXPECT_EQ(rotated.lfOrientation, -900);
    // Restricting the font mapper to TrueType matters because raster fonts cannot be turned.
    EXPECT_EQ(rotated.lfOutPrecision, OUT_TT_ONLY_PRECIS);
    // The window's own font is the yardstick: turning may change the angles and precision of the
    // canvas font, but not its height or face.
    const LOGFONTW window = LogFontOf(bar->Font()->Handle());
    EXPECT_EQ(rotated.lfHeight, window.lfHeight);
    EXPECT_EQ(std::wstring(rotated.lfFaceName), std::wstring(window.lfFaceName));

    bar->Rotated = false;
    // The second call is what must undo the turn; the result is compared with the window font
    // field by field, weight included.
    bar->UpdateCanvasFont();
    const LOGFONTW plain = LogFontOf(bar->GetCanvas()->GetFont()->Handle());
    EXPECT_EQ(plain.lfEscapement, window.lfEscapement);
    EXPECT_EQ(plain.lfOrientation, window.lfOrientation);
    EXPECT_EQ(plain.lfHeight, window.lfHeight);
    EXPECT_EQ(plain.lfWeight, window.lfWeight);
    EXPECT_EQ(std::wstring(plain.lfFaceName), std::wstring(window.lfFaceName));
}

TEST(BarControl, DrawingConstantsFollowTheTextHeight) {
    Fixture f;
    TObjectPtr<TTestBar> bar(f.NewBar());
    const int reference = f.manager->DefaultPainter()->GetMenuMinItemHeight();
    // Every row below is worked out against 19, so another reference height stops the test here
    // instead of failing row by row.
    ASSERT_EQ(reference, 19);
    // The scale is the text height divided by 19 but not less than 1: 8 and 18 both give 1.0, 38
    // gives 2.0. The arrow grows in whole pixels and later than the scale: 24 still gives 4, 25
    // gives 5, and at double scale it is 7, not 8.
    const struct {
        int textHeight;
        double textScale;
        int arrowHeight;
    } cases[] = {
        {8, 1.0, 4}, {18, 1.0, 4}, {19, 1.0, 4}, {24, 24.0 / 19, 4}, {25, 25.0 / 19, 5}, {38, 2.0, 7},
    };
    for (const auto& c : cases) {
        // The override must be set before CalcDrawingConsts, which derives the scale and the arrow
        // from it.
        bar->TextSizeOverride = c.textHeight;
        bar->CalcDrawingConsts();
        EXPECT_EQ(bar->TextHeight(), c.textHeight);
        EXPECT_DOUBLE_EQ(bar->TextScale(), c.textScale) << "text height " << c.textHeight;
        EXPECT_EQ(bar->ArrowHeight(), c.arrowHeight) << "text height " << c.textHeight;
    }
}

// ---------------------------------------------------------------------------
// The vertical list
// ---------------------------------------------------------------------------

TEST(BarControl, TheVerticalListPlacesLinksUpToTheLastThatFitsAndAGroupStartsASeparatorLower) {
    Fixture f;
    TObjectPtr<TTestBar> bar(f.NewBar());
    TdxBarItemLinks* links = bar->ItemLinks();
    for (const wchar_t* caption : {L"a", L"b", L"c", L"d", L"e"}) links->AddItem(f.NewItem(caption));
    links->GetItem(1)->SetBeginGroup(true);
    // With a height of 60 the first two links take 20 + separator + 20. A third would end at 60 +
    // separator, past the bottom edge, so it is left out whole rather than clipped.
    bar->SetBounds(0, 0, 100, 60);
    bar->HandleNeeded();
    bar->Layout();

    const int h = TTestControl::Height, sep = bar->SeparatorSize;
    EXPECT_TRUE(testsupport::SameRect(links->GetItem(0)->ItemRect(), TRect{0, 0, 100, h}));
    EXPECT_TRUE(testsupport::SameRect(links->GetItem(1)->ItemRect(), TRect{0, h + sep, 100, 2 * h + sep}))
        << "the group start lies the separator size below the previous link";
    // A link that was not placed has an empty rectangle, which is how the rest of the test tells
    // shown links from hidden ones.
    for (int i = 2; i < 5; ++i)
        EXPECT_TRUE(IsRectEmpty(&links->GetItem(i)->ItemRect())) << "link " << i << " does not fit";
    EXPECT_EQ(bar->BarViewInfo()->ControlViewInfoCount(), 2) << "only the placed links are painted";
    EXPECT_EQ(bar->ItemControlAtPoint(TPoint{5, 5}), links->GetItem(0)->Control());
    // The point is at y = 22, two pixels into the band that starts at 20, so this relies on a
    // separator taller than two pixels.
    EXPECT_EQ(bar->ItemControlAtPoint(TPoint{5, h + 2}), nullptr) << "the separator band holds no control";
    EXPECT_EQ(bar->ItemControlAtPoint(TPoint{5, 2 * h + sep + 1}), nullptr);

    links->GetItem(1)->SetBeginGroup(false);
    // 3 * 20 is the same 60 as before, so the removed separator alone makes room for the third
    // link. The fit test must therefore accept a bottom edge equal to the window's.
    bar->SetBounds(0, 0, 100, 3 * h);
    bar->Layout();
    EXPECT_TRUE(testsupport::SameRect(links->GetItem(2)->ItemRect(), TRect{0, 2 * h, 100, 3 * h}))
        << "a window exactly as tall as three links shows three";
    EXPECT_TRUE(IsRectEmpty(&links->GetItem(3)->ItemRect()));
}

// ---------------------------------------------------------------------------
// Container expansion
// ---------------------------------------------------------------------------

TEST(BarControl, AListItemShowsItsEntriesInPlaceOfItsLinkUntilTheControlsGo) {
    Fixture f;
    TObjectPtr<TTestBar> bar(f.NewBar());
    bar->MenuLike = true;
    TdxBarItemLinks* links = bar->ItemLinks();
    links->AddItem(f.NewItem(L"Open"));
    auto* list = new TdxBarListItem(f.form.get());
    list->SetCategory(0);
    list->SetCaption(L"Recent");
    for (const wchar_t* entry : {L"one.wav", L"two.wav", L"three.wav"}) list->Items()->Add(entry);
    TdxBarItemLink* listLink = links->AddItem(list);
    links->AddItem(f.NewItem(L"Exit"));
    // Noted before expansion, because the link leaves the collection and has to come back with the
    // same position.
    const int recentBefore = listLink->GetRecentPosition();

    bar->HandleNeeded();  // the controls are made, the list expanded
    // Each entry becomes a link of its own at the list's place, numbered from 1 with the digit as
    // its access key, and the neighbours keep their order.
    EXPECT_EQ(Captions(links),
              (std::vector<std::wstring>{L"Open", L"&1 one.wav", L"&2 two.wav", L"&3 three.wav", L"Exit"}));
    EXPECT_EQ(listLink->Collection(), nullptr) << "the list's own link left the collection";

    bar->DropHandle();  // the controls go, the list collapses
    EXPECT_EQ(Captions(links), (std::vector<std::wstring>{L"Open", L"Recent", L"Exit"}));
    // The same link object returns to the same collection at its old index, so pointers held to it
    // across the expansion stay usable.
    EXPECT_EQ(listLink->GetItemLinks(), links);
    EXPECT_EQ(listLink->Index(), 1);
    EXPECT_EQ(listLink->GetRecentPosition(), recentBefore);
}

// ---------------------------------------------------------------------------
// Rebuilding and the chain
// ---------------------------------------------------------------------------

TEST(BarControl, RebuildingIsRefusedInsideARebuildAndWhileTheManagerIsLocked) {
    Fixture f;
    TObjectPtr<TTestBar> bar(f.NewBar());
    bar->ItemLinks()->AddItem(f.NewItem(L"a"));
    bar->RebuildBar(true);
    EXPECT_EQ(bar->Rebuilds, 0) << "nothing without a handle";

    bar->HandleNeeded();
    TdxBarItemControl* before = bar->ItemLinks()->GetItem(0)->Control();
    ASSERT_NE(before, nullptr);
    // Makes the test window ask for another rebuild from within the running one. If the nested
    // request were carried out, the count would pass 1.
    bar->RebuildAgainInside = true;
    bar->RebuildBar(true);
    EXPECT_EQ(bar->Rebuilds, 1) << "the rebuild inside the rebuild did nothing";
    EXPECT_NE(bar->ItemLinks()->GetItem(0)->Control(), nullptr) << "a full rebuild makes the controls anew";
    // The flag must be cleared at the end, or every later rebuild would be refused as nested.
    EXPECT_FALSE(bar->HasStateFlag(TCustomdxBarControl::sfRebuilding));
    bar->RebuildAgainInside = false;

    // The request is dropped, not postponed: the final count of 2 leaves room for the message's
    // rebuild alone, so EndUpdate must not replay this one.
    f.manager->BeginUpdate();
    bar->RebuildBar(true);
    EXPECT_EQ(bar->Rebuilds, 1) << "nothing while the manager is locked";
    f.manager->EndUpdate();

    // SendMessageW returns only after the window has handled the message, so the count can be read
    // at once.
    SendMessageW(bar->Handle(), WM_DXBAR_REBUILD, 0, 0);
    EXPECT_EQ(bar->Rebuilds, 2) << "WM_APP + 200 rebuilds";
}

TEST(BarControl, FreeingAWindowFreesItsOpenChildFirstAndAFreedChildIsForgotten) {
    Fixture f;
    // Raw pointers are used because the test frees the windows itself and the chain frees its
    // children; an owning pointer would free them a second time.
    TTestBar* parent = f.NewBar();
    TTestBar* child = f.NewBar();
    TTestBar* grandChild = f.NewBar();
    // One link is made from the parent's side and the next from the child's; either setter must
    // fill in both ends, as the checks below show.
    parent->SetChildBar(child);
    grandChild->SetParentBar(child);
    EXPECT_EQ(child->ParentBarControl(), parent);
    EXPECT_EQ(child->ChildBarControl(), grandChild);
    EXPECT_EQ(dxBarGetRootBarControl(grandChild), parent);
    EXPECT_EQ(dxBarGetRootBarControl(parent), parent);
    EXPECT_TRUE(parent->IsParentOf(grandChild));

    TObject::Free(grandChild);
    // The freed pointer serves only as an address to look up; it must not be dereferenced.
    EXPECT_FALSE(dxBarIsBarControlAlive(grandChild));
    EXPECT_EQ(child->ChildBarControl(), nullptr) << "the parent of a freed child no longer refers to it";

    std::vector<TObject*> order;
    grandChild = f.NewBar();
    child->SetChildBar(grandChild);
    // Stores addresses without touching the objects, so the list can still be compared after all
    // three windows are gone.
    const auto record = [&order](TObject* sender) { order.push_back(sender); };
    parent->DestroyNotify = record;
    child->DestroyNotify = record;
    grandChild->DestroyNotify = record;
    // Only the head is freed. Each window frees its open child before it reports its own
    // destruction, which gives the order grandchild, child, parent.
    TObject::Free(parent);
    EXPECT_EQ(order, (std::vector<TObject*>{grandChild, child, parent})) << "the chain goes from its end";
    EXPECT_FALSE(dxBarIsBarControlAlive(parent));
    EXPECT_FALSE(dxBarIsBarControlAlive(child));
    EXPECT_FALSE(dxBarIsBarControlAlive(grandChild));
}

// However a link of the chain is dropped, neither window goes on naming the
// other (the one left may outlive it).
TEST(BarControl, AWindowDroppedFromTheChainAndItsFormerPartnerForgetEachOther) {
    Fixture f;
    const struct {
        const char* name;
        // Each case cuts the parent-child link in its own way; the third window is needed only
        // where one partner is replaced.
        std::function<void(TTestBar* parent, TTestBar* child, TTestBar* other)> drop;
    } cases[] = {
        {"the parent forgets its child", [](TTestBar* p, TTestBar*, TTestBar*) { p->SetChildBar(nullptr); }},
        {"the child forgets its parent", [](TTestBar*, TTestBar* c, TTestBar*) { c->SetParentBar(nullptr); }},
        {"the parent takes another child", [](TTestBar* p, TTestBar*, TTestBar* o) { p->SetChildBar(o); }},
        {"the child takes another parent", [](TTestBar*, TTestBar* c, TTestBar* o) { c->SetParentBar(o); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // New windows for each case, so no link left by one case can hide a failure in the next.
        TObjectPtr<TTestBar> parent(f.NewBar()), child(f.NewBar()), other(f.NewBar());
        parent->SetChildBar(child.get());
        ASSERT_EQ(child->ParentBarControl(), parent.get());
        c.drop(parent.get(), child.get(), other.get());
        EXPECT_NE(parent->ChildBarControl(), child.get());
        EXPECT_NE(child->ParentBarControl(), parent.get());
        // Checks the chain in both directions for all three windows. When the parent takes another
        // child, for example, the new child must name the parent as well as be named by it.
        for (TTestBar* bar : {parent.get(), child.get(), other.get()}) {
            if (TCustomdxBarControl* up = bar->ParentBarControl()) {
                EXPECT_EQ(up->ChildBarControl(), bar);
            }
            if (TCustomdxBarControl* down = bar->ChildBarControl()) {
                EXPECT_EQ(down->ParentBarControl(), bar);
            }
        }
        // Each window goes on its own.
        for (TTestBar* bar : {parent.get(), child.get(), other.get()}) bar->SetChildBar(nullptr);
    }
}

// ---------------------------------------------------------------------------
// Shadow and the opener edge
// ---------------------------------------------------------------------------

std::vector<unsigned char> BoolBytes(bool value) {
    // The system setting is delivered as a BOOL, which is an int, so the bytes must be those of a
    // BOOL and not of the one-byte C++ bool.
    const BOOL b = value ? TRUE : FALSE;
    const auto* p = reinterpret_cast<const unsigned char*>(&b);
    return std::vector<unsigned char>(p, p + sizeof(b));
}

TEST(BarControl, TheSystemDropShadowSettingOffMeansNoShadowWhateverThePainterSays) {
    Fixture f;
    // Declared before the window so that it outlives it: the window keeps using the painter until
    // it is replaced.
    TShadowPainter painter;
    TObjectPtr<TTestBar> bar(f.NewBar());
    bar->SetOwnPainter(&painter);
    for (const bool on : {false, true}) {
        TSystemFactsScope facts;
        facts.SetSystemParameter(SPI_GETDROPSHADOW, BoolBytes(on));
        // The setting is read through a stored copy, so replacing the system's answer has no
        // effect until that parameter is refreshed.
        dxSystemInfo()->RefreshParameter(SPI_SETDROPSHADOW);
        ASSERT_EQ(TdxCustomShadowWindow::IsSystemDropShadowOn(), on) << "the setting read is the one given";
        EXPECT_EQ(bar->HasShadow(), on) << "setting " << on;
    }
    // The substituted answer ended with the loop's scope; this refresh drops the stored copy of
    // it, so later tests do not inherit it.
    dxSystemInfo()->RefreshParameter(SPI_SETDROPSHADOW);
    bar->SetOwnPainter(nullptr);
    EXPECT_FALSE(bar->HasShadow()) << "the base painter gives no window a shadow";
}

TEST(BarControl, MovingAPopupTellsTheShadowTheOpenerOnlyWhileItTouchesIt) {
    Fixture f;
    TShadowPainter painter;
    TObjectPtr<TTestBar> bar(f.NewBar());
    bar->MenuLike = true;
    bar->SetOwnPainter(&painter);
    const TRect opener{200, 200, 300, 220};
    bar->SetOpener(f.form.get(), opener);
    bar->HandleNeeded();

    // The arguments are left, top, width and height, giving 210..330 by 220..300. The top equals
    // the opener's bottom of 220, which counts as touching.
    bar->SetBounds(210, 220, 120, 80);  // hangs below the opener
    EXPECT_TRUE(testsupport::SameRect(bar->ShadowWindow()->OwnerBounds(), opener));
    EXPECT_TRUE(testsupport::SameRect(bar->ShadowWindow()->BarBounds(), TRect{210, 220, 330, 300}));

    // The top is now 20 pixels below the opener. The opener is still set on the window, but the
    // shadow must be given an empty rectangle for it, while the window's own bounds keep following
    // the move.
    bar->SetBounds(210, 240, 120, 80);  // a gap between the two
    EXPECT_TRUE(IsRectEmpty(&bar->ShadowWindow()->OwnerBounds()));
    EXPECT_TRUE(testsupport::SameRect(bar->ShadowWindow()->BarBounds(), TRect{210, 240, 330, 320}));
}

TEST(BarControl, TheOpenerEdgeIsTheInsetStripWhereThePopupTouchesItsOpener) {
    Fixture f;
    TShadowPainter joining;
    const TRect opener{200, 200, 300, 220};
    const struct {
        const char* what;
        // Null leaves the window with its default painter; the joining painter must give the same
        // strip.
        TdxBarPainter* painter;
        TRect bounds;  // left, top, right, bottom
        TRect edge;
    } cases[] = {
        {"below, the opener's width", nullptr, {210, 220, 410, 320}, {1, 0, 89, 1}},
        {"below, the window's width", nullptr, {230, 220, 260, 320}, {1, 0, 29, 1}},
        {"below, the shadow told", &joining, {210, 220, 410, 320}, {1, 0, 89, 1}},
        {"above", nullptr, {210, 120, 410, 200}, {1, 79, 89, 80}},
        {"beside", nullptr, {300, 190, 350, 290}, {0, 11, 1, 29}},
        {"beside, the shadow told", &joining, {300, 190, 350, 290}, {0, 11, 1, 29}},
        {"apart", nullptr, {210, 230, 410, 320}, {0, 0, 0, 0}},
    };
    for (const auto& c : cases) {
        TObjectPtr<TTestBar> bar(f.NewBar());
        bar->SetOwnPainter(c.painter);
        bar->SetOpener(f.form.get(), opener);
        bar->HandleNeeded();
        bar->SetBoundsRect(c.bounds);
        TRect edge{};
        bar->GetOwnerEdgeRect(false, edge);
        EXPECT_TRUE(testsupport::SameRect(edge, c.edge)) << c.what;
    }
}

// ---------------------------------------------------------------------------
// Painting
// ---------------------------------------------------------------------------

TEST(BarControl, ControlsKeepTheirRectanglesAfterTheBackgroundIsPainted) {
    Fixture f;
    TObjectPtr<TTestBar> bar(f.NewBar());
    TdxBarItemLinks* links = bar->ItemLinks();
    const TColor colours[] = {clRed, clLime, clBlue};
    for (TColor colour : colours) links->AddItem(f.NewItem(L"x", colour));
    // The third control starts a group, which puts a strip of bare background between painted
    // controls for the probes below.
    links->GetItem(2)->SetBeginGroup(true);
    bar->SetBounds(0, 0, 80, 100);
    bar->HandleNeeded();

    testsupport::TDib dib(80, 100);
    // Has the window paint its client area straight into the bitmap's device context, so the
    // result does not depend on the window being visible or uncovered.
    SendMessageW(bar->Handle(), WM_PRINTCLIENT, reinterpret_cast<WPARAM>(dib.DC()), PRF_CLIENT);
    const int h = TTestControl::Height, sep = bar->SeparatorSize;
    EXPECT_TRUE(testsupport::Is(dib.At(40, h / 2), ColorToRGB(clRed)));
    EXPECT_TRUE(testsupport::Is(dib.At(40, h + h / 2), ColorToRGB(clLime)));
    EXPECT_TRUE(testsupport::Is(dib.At(40, 2 * h + sep / 2), BackgroundColour)) << "the separator band";
    EXPECT_TRUE(testsupport::Is(dib.At(40, 2 * h + sep + h / 2), ColorToRGB(clBlue)));
    // x = 79 lies beyond the control's own width of 60: the list stretches controls across the
    // window. Rectangles exclude their right and bottom edges, so this is the last painted pixel
    // and the next row is background again.
    EXPECT_TRUE(testsupport::Is(dib.At(79, 2 * h + sep + h - 1), ColorToRGB(clBlue))) << "to the control's corner";
    EXPECT_TRUE(testsupport::Is(dib.At(40, 3 * h + sep), BackgroundColour)) << "below the last control";
}

// ---------------------------------------------------------------------------
// Windows and GDI objects
// ---------------------------------------------------------------------------

TEST(BarControl, AWindowWithThirtyControlsLeavesNoWindowOrHandleBehind) {
    Fixture f;
    std::vector<TTestItem*> items;
    // The items are made once and shared by all cycles, so what a cycle leaves behind can only
    // come from its window, links and controls.
    for (int i = 0; i < 30; ++i) items.push_back(f.NewItem(L"item " + std::to_wstring(i), i % 2 ? clRed : clBlue));
    const auto cycle = [&] {
        TTestBar* bar = f.NewBar();
        for (TTestItem* item : items) bar->ItemLinks()->AddItem(item);
        // At 20 pixels a link, 400 holds at most 20 of the 30, so the cycle covers placed and
        // unplaced links alike.
        bar->SetBounds(0, 0, 80, 400);
        bar->ShowWindowNoActivate();
        // Forces the pending paint now; without it the window could be freed before it ever
        // painted and created its drawing objects.
        UpdateWindow(bar->Handle());
        bar->Rebuild();
        // The window goes before its links, because it still refers to them while it is being
        // destroyed.
        TObject::Free(bar);
        f.ownedLinks.clear();
    };
    // A first run outside the measurement lets objects that are created once and then kept come
    // into being, so they are not counted as left behind.
    cycle();
    const int windows = ThreadWindowCount();
    EXPECT_EQ(testsupport::HandlesLeftBy(cycle), 0);
    EXPECT_EQ(ThreadWindowCount(), windows);
}

}  // namespace bars_controls_test
