// The class library's dragging of a TcxControl: the copy cursor under the
// real Ctrl key, the drag object that frees itself, starting (and refusing
// to start) a drag, the drag images and their pixels, whole drags by real
// mouse input from a source control onto an accepting target, and the
// handles fifty drags leave (none).
#include "tests/foundation_control/controltest.h"

#include "ui/foundation/controls/cxControlBase.h"
#include "ui/foundation/controls/cxControlDrag.h"

#include "platform/controls/dragdrop.h"
#include "platform/controls/extctrls.h"
#include "tests/support/dibprobe.h"
#include "tests/support/handlescheck.h"
#include "tests/support/realinput.h"

#include <commctrl.h>

#include <cstdlib>
#include <string>

namespace cxdragtest {

using testsupport::Is;
using testsupport::TDib;

// How many drag objects and drag image lists of the test classes were made
// and are alive.
struct TCounts {
    int ObjectsMade = 0;
    int ObjectsLive = 0;
    int ListsMade = 0;
    int ListsLive = 0;
};
TCounts g_counts;

class TCountedDragObject : public TcxDragControlObject {
    AE_CLASS(TCountedDragObject, TcxDragControlObject)
    AE_CONSTRUCTORS(TCountedDragObject, TConstructorArgs<TControl*>)
public:
    explicit TCountedDragObject(TControl* control) : TcxDragControlObject(control) {
        ++g_counts.ObjectsMade;
        ++g_counts.ObjectsLive;
    }
    ~TCountedDragObject() override { --g_counts.ObjectsLive; }
};

class TCountedImageList : public TcxDragImageList {
    AE_CLASS(TCountedImageList, TcxDragImageList)
public:
    explicit TCountedImageList(TComponent* owner) : TcxDragImageList(owner) {
        ++g_counts.ListsMade;
        ++g_counts.ListsLive;
    }
    ~TCountedImageList() override { --g_counts.ListsLive; }
};

// Where DrawDragImage puts its red square on lime: the middle of the image.
TRect SquareIn(const TRect& r) { return TRect{r.left + 8, r.top + 4, r.right - 8, r.bottom - 4}; }

// The dragged control: its drag object and drag image classes, its drag
// images (a red square on lime) and whether it lets a drag start are the
// test's to choose.
class TDragSource : public TcxControl {
public:
    TDragSource(TComponent* owner, bool hasDragImages) : TcxControl(owner), hasDragImages_(hasDragImages) {
        UpdateDragImageStyle();
    }

    TSize ImagesSize{32, 16};
    bool RefusesStart = false;
    TClass ObjectClass = TCountedDragObject::StaticClass();
    TClass ImagesClass = TCountedImageList::StaticClass();  // nullptr: the control's own
    int Inits = 0;
    int Cancels = 0;
    int Paints = 0;
    int StartChecks = 0;
    TDragObject* AskedWith = nullptr;

    bool HasDragImages() override { return hasDragImages_; }
    TSize GetDragImagesSize() override { return ImagesSize; }
    TClass GetDragImagesClass() override { return ImagesClass ? ImagesClass : TcxControl::GetDragImagesClass(); }
    TClass GetDragObjectClass() override { return ObjectClass; }
    bool CanStartDrag(TDragObject* dragObject) override {
        ++StartChecks;
        AskedWith = dragObject;
        return !RefusesStart;
    }
    void InitDragImages(TDragImageList* list) override {
        ++Inits;
        TcxControl::InitDragImages(list);
    }
    void DrawDragImage(TcxCanvas* canvas, const TRect& rect) override {
        canvas->FillRect(rect, clLime);
        canvas->FillRect(SquareIn(rect), clRed);
    }
    void DragCanceled() override { ++Cancels; }
    void DoPaint() override {
        ++Paints;
        TcxControl::DoPaint();
    }

private:
    bool hasDragImages_;
};

// Real input through SendInput: the pointer, the left button and Ctrl.
// Whatever it pressed is released when it goes, also when a test fails.
class TRealInput {
public:
    TRealInput() = default;
    TRealInput(const TRealInput&) = delete;
    TRealInput& operator=(const TRealInput&) = delete;
    ~TRealInput() {
        if (button_) Button(false);
        if (ctrl_) Ctrl(false);
        PumpMessages();
    }

    // The pointer to the screen point p; whether it got there.
    bool MoveTo(TPoint p) { return testsupport::MovePointerTo(p); }
    // The left button down or up; whether the system's key state says so.
    bool Button(bool down) {
        button_ = down;
        return testsupport::PressLeftButton(down);
    }
    // Ctrl down or up; whether IsCtrlPressed says so. Under Wine the
    // system reads the modifier keys again from the display when it takes
    // the display's late pointer events, and the display never saw Ctrl:
    // the key is sent again (as a held key repeats) until the state holds.
    bool Ctrl(bool down) {
        ctrl_ = down;
        for (int attempt = 0; attempt < 10; ++attempt) {
            INPUT input{};
            input.type = INPUT_KEYBOARD;
            input.ki.wVk = VK_CONTROL;
            input.ki.dwFlags = down ? 0 : KEYEVENTF_KEYUP;
            SendInput(1, &input, sizeof(input));
            if (PumpUntil([&] { return IsCtrlPressed() == down; }, 300)) return true;
        }
        return false;
    }

private:
    bool button_ = false;
    bool ctrl_ = false;
};

// A form on top with the source at (20, 20) and an accepting target at
// (220, 20), both 150 x 100. A press on the source starts a drag
// (BeginDrag, with the threshold); the target's drag events are counted.
class CxDragTest : public ::testing::Test {
protected:
    void SetUp() override {
        g_counts = TCounts{};
        form = controltest::MakeOnTopForm(420, 200);
        source = controltest::PlaceOn<TDragSource>(form, 20, 20, 150, 100, true);
        source->OnMouseDown = [this](TObject*, TMouseButton button, TShiftState, int, int) {
            ++presses;
            if (button == mbLeft) source->BeginDrag(false);
        };
        source->OnEndDrag = [this](TObject*, TObject* to, int, int) {
            ++ends;
            endTarget = to;
        };
        target = controltest::PlaceOn<TcxControl>(form, 220, 20, 150, 100);
        target->OnDragOver = [this](TObject*, TObject*, int, int, TDragState, bool& accept) {
            ++overs;
            accept = true;
        };
        target->OnDragDrop = [this](TObject*, TObject* from, int x, int y) {
            ++drops;
            dropSource = from;
            dropPoint = TPoint{x, y};
        };
        controltest::ShowActive(form);
    }
    void TearDown() override {
        CancelDrag();
        form->Free();
        PumpMessages();
    }

    // A drag by real input from the source's (20, 20) to the target's
    // (40, 35); with withCtrl, Ctrl is pressed there, over the target, and
    // the program's message loop runs until the cursor is the copy cursor.
    // The cursor over the target is kept in overCursor. Whether each step
    // was seen and the drag has ended. (Ctrl goes down after the last move:
    // the system reads the keyboard state again from the display when the
    // pointer is moved, and the display never saw Ctrl.)
    bool DragToTarget(TRealInput& input, bool withCtrl = false, HCURSOR* overCursor = nullptr) {
        const int oversBefore = overs;
        if (!input.MoveTo(source->ClientToScreen(TPoint{20, 20})) || !input.Button(true)) return false;
        if (!PumpUntil([] { return CurrentDragObject() != nullptr; })) return false;
        if (!input.MoveTo(target->ClientToScreen(TPoint{30, 30}))) return false;
        if (!PumpUntil([&] { return overs > oversBefore; })) return false;
        if (!input.MoveTo(target->ClientToScreen(TPoint{40, 35}))) return false;
        if (!PumpUntil([&] { return overs > oversBefore + 1; })) return false;
        if (withCtrl) {
            if (!input.Ctrl(true)) return false;
            const ULONGLONG end = GetTickCount64() + 3000;
            while (GetCursor() != Screen->Cursors(crcxDragCopy) && GetTickCount64() < end) {
                if (!IsCtrlPressed() && !input.Ctrl(true)) return false;
                Application->ProcessMessages();
                Sleep(5);
            }
        }
        if (overCursor) *overCursor = GetCursor();
        if (!input.Button(false)) return false;
        return PumpUntil([] { return CurrentDragObject() == nullptr; });
    }

    TCustomForm* form = nullptr;
    TDragSource* source = nullptr;
    TcxControl* target = nullptr;
    int presses = 0;
    int overs = 0;
    int drops = 0;
    int ends = 0;
    TObject* dropSource = nullptr;
    TObject* endTarget = nullptr;
    TPoint dropPoint{-1, -1};
};

// ---------------------------------------------------------------------------
// The drag object
// ---------------------------------------------------------------------------

TEST_F(CxDragTest, CopyCursorFollowsTheRealCtrlKeyOverAnAcceptingTarget) {
    ASSERT_NE(Screen->Cursors(crcxDragCopy), Screen->Cursors(crDrag)) << "the library's cursors are not loaded";
    source->SetDragCursor(crMultiDrag);
    auto* panel = new TPanel(form);
    panel->SetParent(form);
    panel->SetDragCursor(crMultiDrag);
    struct Case {
        bool ctrl;
        bool accepted;
        bool fromLibraryControl;
        TCursor expected;
    } cases[] = {
        {true, true, true, crcxDragCopy},  {true, false, true, crNoDrop},
        {false, true, true, crMultiDrag},  {false, false, true, crNoDrop},
        {true, true, false, crMultiDrag},  {true, false, false, crNoDrop},
    };
    TRealInput input;
    for (const Case& c : cases) {
        ASSERT_TRUE(input.Ctrl(c.ctrl)) << "Ctrl " << c.ctrl;
        TControl* control = c.fromLibraryControl ? static_cast<TControl*>(source) : panel;
        auto* object = new TcxDragControlObject(control);
        EXPECT_EQ(object->GetDragCursor(c.accepted, 5, 5), c.expected)
            << "ctrl " << c.ctrl << ", accepted " << c.accepted << ", library control " << c.fromLibraryControl;
        object->Free();
    }
}

TEST_F(CxDragTest, FinishedEndsTheDragThenFreesTheObject) {
    struct Case {
        bool accepted;
        bool endRaises;
    } cases[] = {{true, false}, {false, false}, {true, true}};
    for (const Case& c : cases) {
        g_counts = TCounts{};
        source->Cancels = 0;
        ends = 0;
        endTarget = nullptr;
        source->OnEndDrag = [&](TObject*, TObject* to, int, int) {
            ++ends;
            endTarget = to;
            if (c.endRaises) throw Exception(L"end failed");
        };
        auto* object = new TCountedDragObject(source);
        TObject* to = c.accepted ? target : nullptr;
        if (c.endRaises)
            EXPECT_THROW(object->Finished(to, 5, 6, c.accepted), Exception);
        else
            object->Finished(to, 5, 6, c.accepted);
        EXPECT_EQ(ends, 1) << "accepted " << c.accepted << ", raises " << c.endRaises;
        EXPECT_EQ(endTarget, to);
        EXPECT_EQ(source->Cancels, c.accepted ? 0 : 1);
        EXPECT_EQ(g_counts.ObjectsLive, 0) << "accepted " << c.accepted << ", raises " << c.endRaises;
    }
}

// ---------------------------------------------------------------------------
// Starting a drag
// ---------------------------------------------------------------------------

TEST_F(CxDragTest, StartUpdatesThenMakesTheClassObjectUnlessOneIsSuppliedOrRefused) {
    enum class Made { Own, Supplied, None };
    struct Case {
        const char* name;
        bool supply;
        bool withClass;
        bool refuse;
        Made result;
    } cases[] = {
        {"made of the class", false, true, false, Made::Own},
        {"supplied by OnStartDrag", true, true, false, Made::Supplied},
        {"no class", false, false, false, Made::None},
        {"refused", false, true, true, Made::None},
        {"supplied and refused", true, true, true, Made::None},
    };
    for (const Case& c : cases) {
        g_counts = TCounts{};
        source->RefusesStart = c.refuse;
        source->ObjectClass = c.withClass ? TCountedDragObject::StaticClass() : nullptr;
        source->AskedWith = nullptr;
        source->StartChecks = 0;
        TDragObject* supplied = nullptr;
        int paintsAtStart = -1;
        source->OnStartDrag = [&](TObject*, TDragObject*& object) {
            paintsAtStart = source->Paints;
            if (c.supply) object = supplied = new TCountedDragObject(source);
        };
        InvalidateRect(source->Handle(), nullptr, TRUE);
        source->Paints = 0;

        TDragObject* object = nullptr;
        source->DoStartDrag(object);
        EXPECT_GE(paintsAtStart, 1) << c.name << ": painted before OnStartDrag";
        EXPECT_EQ(source->StartChecks, 1) << c.name;
        switch (c.result) {
            case Made::Own:
                ASSERT_NE(object, nullptr) << c.name;
                EXPECT_EQ(object->ClassType(), TCountedDragObject::StaticClass()) << c.name;
                EXPECT_EQ(static_cast<TcxDragControlObject*>(object)->Control(), source) << c.name;
                EXPECT_EQ(source->AskedWith, object) << c.name;
                break;
            case Made::Supplied:
                EXPECT_EQ(object, supplied) << c.name;
                EXPECT_EQ(g_counts.ObjectsMade, 1) << c.name;
                break;
            case Made::None: EXPECT_EQ(object, nullptr) << c.name; break;
        }
        if (c.refuse) {
            EXPECT_NE(source->AskedWith, nullptr) << c.name << ": asked with the object it freed";
        }
        TObject::Free(object);
        EXPECT_EQ(g_counts.ObjectsLive, 0) << c.name;
    }
}

TEST_F(CxDragTest, ALibraryControlDragsWithTheLibrarysObject) {
    TDragObject* object = nullptr;
    target->DoStartDrag(object);
    ASSERT_NE(object, nullptr);
    EXPECT_EQ(object->ClassType(), TcxDragControlObject::StaticClass());
    EXPECT_EQ(object->Source(), target);
    object->Free();
}

// ---------------------------------------------------------------------------
// Drag images
// ---------------------------------------------------------------------------

TEST_F(CxDragTest, DragImagesOnlyForAControlWithImagesOfASize) {
    auto* without = new TDragSource(form, false);
    without->SetParent(form);
    EXPECT_EQ(without->GetDragImages(), nullptr);
    EXPECT_EQ(g_counts.ListsMade, 0);
    EXPECT_EQ(without->ControlStyle() & csDisplayDragImage, 0u);
    EXPECT_EQ(target->GetDragImages(), nullptr);
    EXPECT_EQ(target->ControlStyle() & csDisplayDragImage, 0u);
    EXPECT_NE(source->ControlStyle() & csDisplayDragImage, 0u);

    int listsAtEnd = -1;
    source->OnEndDrag = [&](TObject*, TObject*, int, int) { listsAtEnd = g_counts.ListsLive; };
    struct Case {
        TSize size;
        bool hasImage;
    } cases[] = {{{0, 0}, false}, {{32, 0}, false}, {{0, 16}, false}, {{32, 16}, true}};
    for (const Case& c : cases) {
        source->DoEndDrag(nullptr, 0, 0);
        g_counts = TCounts{};
        source->Inits = 0;
        source->ImagesSize = c.size;
        TDragImageList* first = source->GetDragImages();
        TDragImageList* second = source->GetDragImages();
        EXPECT_EQ(source->Inits, 1) << c.size.cx << " x " << c.size.cy;
        EXPECT_EQ(g_counts.ListsMade, 1) << c.size.cx << " x " << c.size.cy;
        if (!c.hasImage) {
            EXPECT_EQ(first, nullptr) << c.size.cx << " x " << c.size.cy;
            EXPECT_EQ(second, nullptr) << c.size.cx << " x " << c.size.cy;
            continue;
        }
        ASSERT_NE(first, nullptr);
        EXPECT_EQ(second, first);
        EXPECT_EQ(first->ClassType(), TCountedImageList::StaticClass());
        EXPECT_EQ(first->Count(), 1);
        EXPECT_EQ(first->Width(), 32);
        EXPECT_EQ(first->Height(), 16);
    }
    source->DoEndDrag(nullptr, 0, 0);
    EXPECT_EQ(listsAtEnd, 1) << "OnEndDrag comes first";
    EXPECT_EQ(g_counts.ListsLive, 0);

    // Without a class of its own the control's list is the library's.
    source->ImagesClass = nullptr;
    TDragImageList* own = source->GetDragImages();
    ASSERT_NE(own, nullptr);
    EXPECT_EQ(own->ClassType(), TcxDragImageList::StaticClass());
    // A class that is no drag image list is refused.
    source->DoEndDrag(nullptr, 0, 0);
    source->ImagesClass = TComponent::StaticClass();
    EXPECT_THROW(source->GetDragImages(), EInvalidOperation);
}

TEST_F(CxDragTest, TheImageHoldsWhatDrawDragImageDrewWithItsBackgroundTransparent) {
    TDragImageList* list = source->GetDragImages();
    ASSERT_NE(list, nullptr);
    ASSERT_EQ(list->Count(), 1);
    TDib dib(32, 16);
    HBRUSH blue = CreateSolidBrush(RGB(0, 0, 255));
    const RECT all{0, 0, 32, 16};
    FillRect(dib.DC(), &all, blue);
    DeleteObject(blue);
    ASSERT_TRUE(ImageList_Draw(list->Handle(), 0, dib.DC(), 0, 0, ILD_NORMAL));
    const TRect square = SquareIn(TRect{0, 0, 32, 16});
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 32; ++x) {
            const bool inside = x >= square.left && x < square.right && y >= square.top && y < square.bottom;
            ASSERT_TRUE(Is(dib.At(x, y), inside ? RGB(255, 0, 0) : RGB(0, 0, 255))) << x << ", " << y;
        }
}

// ---------------------------------------------------------------------------
// Whole drags by real input
// ---------------------------------------------------------------------------

TEST_F(CxDragTest, RealDragDropsOnTheTargetAndFreesItsObjectAndImages) {
    ASSERT_NE(Screen->Cursors(crcxDragCopy), Screen->Cursors(crDrag)) << "the library's cursors are not loaded";
    for (bool ctrl : {false, true}) {
        g_counts = TCounts{};
        drops = ends = 0;
        dropSource = endTarget = nullptr;
        TRealInput input;
        HCURSOR over = nullptr;
        ASSERT_TRUE(DragToTarget(input, ctrl, &over)) << "ctrl " << ctrl;
        EXPECT_EQ(over, Screen->Cursors(ctrl ? crcxDragCopy : crDrag)) << "ctrl " << ctrl;
        EXPECT_EQ(drops, 1);
        EXPECT_EQ(dropSource, source);
        EXPECT_LE(std::abs(dropPoint.x - 40) + std::abs(dropPoint.y - 35), 2);
        EXPECT_EQ(ends, 1);
        EXPECT_EQ(endTarget, target);
        EXPECT_EQ(g_counts.ObjectsMade, 1) << "the control's own drag object";
        EXPECT_EQ(g_counts.ObjectsLive, 0) << "the object freed itself";
        EXPECT_EQ(g_counts.ListsMade, 1) << "the drag showed the control's images";
        EXPECT_EQ(g_counts.ListsLive, 0) << "DoEndDrag freed them";
        EXPECT_FALSE(source->Dragging());
    }
}

TEST_F(CxDragTest, ARefusedRealDragIsCancelledWithoutDropOrObject) {
    source->RefusesStart = true;
    TRealInput input;
    ASSERT_TRUE(input.MoveTo(source->ClientToScreen(TPoint{20, 20})));
    ASSERT_TRUE(input.Button(true));
    ASSERT_TRUE(PumpUntil([&] { return presses == 1; }));
    EXPECT_EQ(CurrentDragObject(), nullptr);
    EXPECT_FALSE(source->Dragging());
    EXPECT_EQ(source->StartChecks, 1);
    EXPECT_EQ(g_counts.ObjectsMade, 1);
    EXPECT_EQ(g_counts.ObjectsLive, 0);
    ASSERT_TRUE(input.MoveTo(target->ClientToScreen(TPoint{40, 35})));
    ASSERT_TRUE(input.Button(false));
    PumpMessages();
    EXPECT_EQ(overs, 0);
    EXPECT_EQ(drops, 0);
    EXPECT_EQ(ends, 0);
    EXPECT_EQ(g_counts.ListsMade, 0);
}

TEST_F(CxDragTest, ASourceFreedWhileItIsDraggedEndsTheDragAndItsObject) {
    const TPoint p = source->ClientToScreen(TPoint{20, 20});
    SetCursorPos(p.x, p.y);
    source->BeginDrag(true);
    ASSERT_TRUE(source->Dragging());
    ASSERT_EQ(g_counts.ObjectsLive, 1);
    ASSERT_EQ(g_counts.ListsLive, 1);
    source->Free();
    source = nullptr;
    EXPECT_EQ(CurrentDragObject(), nullptr);
    EXPECT_EQ(ends, 1) << "told while still whole";
    EXPECT_EQ(endTarget, nullptr);
    EXPECT_EQ(g_counts.ObjectsLive, 0);
    EXPECT_EQ(g_counts.ListsLive, 0);
    EXPECT_EQ(GetCapture(), nullptr);
}

TEST_F(CxDragTest, FiftyDragsLeaveNoHandleOrWindowBehind) {
    TRealInput input;
    ASSERT_TRUE(DragToTarget(input));
    const int handles = testsupport::LiveHandles();
    const int windows = ThreadWindowCount();
    for (int i = 0; i < 50; ++i) ASSERT_TRUE(DragToTarget(input)) << "drag " << i;
    EXPECT_EQ(drops, 51);
    EXPECT_EQ(g_counts.ListsMade, 51);
    EXPECT_EQ(testsupport::LiveHandles(), handles);
    EXPECT_EQ(ThreadWindowCount(), windows);
}

}  // namespace cxdragtest
