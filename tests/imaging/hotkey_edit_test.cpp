// The hot-key edit on a shown form: its background by state, its own frame
// in the non-client area (shown, hidden, hot-tracked by focus and mouse, or
// left to the visual style), the obsolete stored properties, the frame
// controller's pushes by name, and typing into it. The tests take the focus,
// type and move the pointer, so they run in a program of their own.
#include "imaging/RzEdit.h"
#include "platform/controls/forms.h"
#include "platform/controls/systemfacts.h"
#include "platform/controls/testseams.h"
#include "platform/rtl/filer.h"
#include "platform/rtl/shortcuts.h"
#include "tests/imaging/pixel_probe.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <vector>

namespace {

// Drives hot-key edits on a live form and judges them by getters and by pixels captured from the
// window. A typical test sets properties on one edit, shows the form with the focus on the other,
// then moves focus, pointer or state and samples the background or the frame again. The second
// edit is a parking place, so that the first can be seen without focus or pointer. Focus and
// pointer belong to the whole desktop and change through messages, so each helper that alters them
// pumps messages before the next check.
class HotKeyEditTest : public ::testing::Test {
protected:
    void SetUp() override {
        Application->Initialize();
        form = TCustomForm::Make<TForm>(nullptr);
        form->SetBounds(80, 80, 400, 240);
        edit = new TRzHotKeyEdit(form);
        edit->SetParent(form);
        edit->SetBounds(20, 20, 160, 21);
        other = new TRzHotKeyEdit(form);
        other->SetParent(form);
        other->SetBounds(20, 80, 160, 21);
    }
    // Freeing the form is enough: both edits were constructed with it as their owner.
    void TearDown() override { form->Free(); }

    void ShowWithFocusOn(TWinControl* control) {
        // Chosen before Show, so the focus lands on this control as the form becomes active. The
        // wait asserts nothing itself; a test that would mislead without the focus checks GetFocus
        // again.
        form->SetActiveControl(control);
        form->Show();
        PumpUntil([&] { return form->Active() && GetFocus() == control->Handle(); });
    }
    void Redraw() {
        // RDW_FRAME is what makes the border repaint along with the client area; without it a
        // frame property change could leave old pixels for FramePixel to read.
        RedrawWindow(edit->Handle(), nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_FRAME | RDW_UPDATENOW);
        PumpMessages();
    }
    // A pixel of the client area near the right edge (outside the text
    // cell, which the system control paints in its own colours).
    TColor Background() {
        Redraw();
        RECT window;
        GetWindowRect(edit->Handle(), &window);
        POINT origin{0, 0};
        ClientToScreen(edit->Handle(), &origin);
        TWindowCapture capture = CaptureWindow(edit->Handle());
        // The capture starts at the window's outer corner, so the border's thickness is added to
        // client coordinates. With a 2-pixel border the 160 x 21 edit has a 156 x 17 client area,
        // and the pixel read is (2 + 156 - 4, 2 + 8) = (154, 10).
        return capture.Pixel(origin.x - window.left + edit->ClientWidth() - 4,
                             origin.y - window.top + edit->ClientHeight() / 2);
    }
    // The outermost pixel of the left border, halfway down.
    TColor FramePixel() {
        Redraw();
        return CaptureWindow(edit->Handle()).Pixel(0, edit->Height() / 2);
    }
    // Both looks get the same flat style, so only the colour tells the normal frame from the hot
    // one. FrameVisible is left alone; a test that expects the frame must turn it on, directly or
    // through hot tracking.
    void CustomFrame(TColor frame, TColor hot) {
        edit->SetFramingPreference(fpCustomFraming);
        edit->SetFrameStyle(fsFlat);
        edit->SetFrameHotStyle(fsFlat);
        edit->SetFrameColor(frame);
        edit->SetFrameHotColor(hot);
    }
    void MovePointerTo(TWinControl* control) {
        POINT p{control->Width() / 2, control->Height() / 2};
        ClientToScreen(control->Handle(), &p);
        SetCursorPos(p.x, p.y);
        // A move by zero follows the jump, so that mouse input is generated even if the pointer
        // was already there.
        mouse_event(MOUSEEVENTF_MOVE, 0, 0, 0, 0);
        PumpMessages();
    }

    TForm* form = nullptr;
    TRzHotKeyEdit* edit = nullptr;
    TRzHotKeyEdit* other = nullptr;
};

// Keys go down in the given order and up in reverse, so the modifiers enclose the main key: Ctrl,
// Shift, F down, then F, Shift, Ctrl up.
void PressCombination(const std::vector<BYTE>& keys) {
    for (BYTE key : keys) keybd_event(key, 0, 0, 0);
    for (auto it = keys.rbegin(); it != keys.rend(); ++it) keybd_event(*it, 0, KEYEVENTF_KEYUP, 0);
    PumpUntil([] {
        // The sign bit is set while a key is down, so a value of zero or more means released. A
        // modifier still held would leak into the next combination.
        return GetAsyncKeyState(VK_CONTROL) >= 0 && GetAsyncKeyState(VK_SHIFT) >= 0 && GetAsyncKeyState(VK_MENU) >= 0;
    });
    PumpMessages();
}

constexpr TColor kNormal = MakeColor(250, 240, 200), kFocus = MakeColor(200, 250, 200),
                 kDisabled = MakeColor(200, 200, 250);

TEST_F(HotKeyEditTest, BackgroundFollowsEnabledAndFocusedState) {
    edit->SetColor(kNormal);
    edit->SetFocusColor(kFocus);
    edit->SetDisabledColor(kDisabled);
    ShowWithFocusOn(other);
    EXPECT_COLOR(Background(), kNormal);

    edit->SetEnabled(false);
    EXPECT_EQ(edit->Color(), kDisabled);
    EXPECT_COLOR(Background(), kDisabled);
    edit->SetEnabled(true);
    EXPECT_COLOR(Background(), kNormal) << "the normal colour comes back";

    edit->SetFocus();
    PumpUntil([&] { return GetFocus() == edit->Handle(); });
    EXPECT_COLOR(Background(), kFocus);
    // Disabled while focused: the disabled colour wins over the focus colour.
    edit->SetEnabled(false);
    EXPECT_COLOR(Background(), kDisabled);
    edit->SetEnabled(true);
    // Disabling took the focus away (the system drops it); given back, the
    // focus colour shows again.
    other->SetFocus();
    PumpUntil([&] { return GetFocus() == other->Handle(); });
    EXPECT_COLOR(Background(), kNormal);
    edit->SetFocus();
    PumpUntil([&] { return GetFocus() == edit->Handle(); });
    ASSERT_EQ(GetFocus(), edit->Handle());
    EXPECT_COLOR(Background(), kFocus) << "enabled again with the focus";
    other->SetFocus();
    PumpUntil([&] { return GetFocus() == other->Handle(); });
    EXPECT_COLOR(Background(), kNormal);
}

TEST_F(HotKeyEditTest, ColorCarriesAnEqualFocusColorAlong) {
    ShowWithFocusOn(other);
    EXPECT_EQ(edit->FocusColor(), clWindow);
    edit->SetColor(kNormal);
    EXPECT_EQ(edit->FocusColor(), kNormal) << "FocusColor equalled the old colour";
    edit->SetFocus();
    PumpUntil([&] { return GetFocus() == edit->Handle(); });
    EXPECT_COLOR(Background(), kNormal);
    other->SetFocus();
    PumpUntil([&] { return GetFocus() == other->Handle(); });

    edit->SetFocusColor(kFocus);
    // FocusColor is now kFocus while the old colour is kNormal; they differ, so only the colour
    // changes.
    edit->SetColor(kDisabled);
    EXPECT_EQ(edit->FocusColor(), kFocus) << "a different FocusColor stays";
}

TEST_F(HotKeyEditTest, NoCustomFrameWhileFrameVisibleIsOff) {
    CustomFrame(clRed, clBlue);
    ShowWithFocusOn(other);
    for (TFrameStyle style : {fsFlat, fsFlatBold, fsGroove}) {
        edit->SetFrameStyle(style);
        EXPECT_NE(Hex(FramePixel()), Hex(clRed)) << style;
    }
    edit->SetFrameStyle(fsFlat);
    edit->SetFrameVisible(true);
    EXPECT_TRUE(edit->Ctl3D());
    EXPECT_COLOR(FramePixel(), clRed);
    edit->SetFrameVisible(false);
    EXPECT_NE(Hex(FramePixel()), Hex(clRed));
}

TEST_F(HotKeyEditTest, HotTrackingFollowsThePointerAndTheFocus) {
    CustomFrame(clRed, clBlue);
    edit->SetFrameSides(sdLeft);
    // Turning on hot tracking also shows the frame and replaces the left-only sides set just
    // before with all four.
    edit->SetFrameHotTrack(true);
    EXPECT_TRUE(edit->FrameVisible());
    EXPECT_EQ(edit->FrameSides(), sdAllSides);
    ShowWithFocusOn(other);
    // The real pointer may rest anywhere when the test starts, even over the edit, so it is parked
    // first.
    MovePointerTo(other);
    EXPECT_COLOR(FramePixel(), clRed);

    MovePointerTo(edit);
    PumpUntil([&] { return edit->MouseOver(); });
    ASSERT_TRUE(edit->MouseOver());
    EXPECT_COLOR(FramePixel(), clBlue);
    MovePointerTo(other);
    PumpUntil([&] { return !edit->MouseOver(); });
    EXPECT_COLOR(FramePixel(), clRed);

    edit->SetFocus();
    PumpUntil([&] { return GetFocus() == edit->Handle(); });
    EXPECT_COLOR(FramePixel(), clBlue) << "focus keeps the hot look with the pointer away";
}

TEST_F(HotKeyEditTest, VisualStylesHideTheCustomFrame) {
    TSystemFactsScope facts;
    facts.SetThemesEnabled(true);
    edit->SetFrameColor(clRed);
    edit->SetFrameVisible(true);
    ShowWithFocusOn(other);
    EXPECT_TRUE(edit->UsesVisualStyleFrame());
    EXPECT_NE(Hex(FramePixel()), Hex(clRed));
    // The custom frame returns when either condition for the themed one fails: here the preference
    // changes with themes on, below the themes go off with the preference back at fpXPThemes.
    edit->SetFramingPreference(fpCustomFraming);
    EXPECT_FALSE(edit->UsesVisualStyleFrame());
    EXPECT_COLOR(FramePixel(), clRed);

    facts.SetThemesEnabled(false);
    edit->SetFramingPreference(fpXPThemes);
    EXPECT_FALSE(edit->UsesVisualStyleFrame()) << "no visual styles: the custom frame is drawn";
    EXPECT_COLOR(FramePixel(), clRed);
}

TEST_F(HotKeyEditTest, ObsoleteStoredProperties) {
    TMemoryStream stream;
    {
        // The writer lives in its own block, so its buffer is flushed to the stream before the
        // stream is rewound and read.
        TWriter w(&stream);
        w.WriteSignature();
        w.WriteStr(L"TRzHotKeyEdit");
        w.WriteStr(L"Stored");
        w.WritePropName(L"FrameFlat");
        w.WriteBoolean(true);
        w.WritePropName(L"FrameFlatStyle");
        // This value has to be consumed although it sets no style, or FrameColor after it would be
        // read from the wrong place.
        w.WriteIdent(L"fsWhatever");
        w.WritePropName(L"FrameColor");
        w.WriteInteger(clRed);
        w.WriteListEnd();
        // The first list end closes the properties, this one the empty list of child components.
        w.WriteListEnd();
    }
    stream.SetPosition(0);
    auto* stored = new TRzHotKeyEdit(nullptr);
    stream.ReadComponent(stored);
    EXPECT_TRUE(stored->FrameHotTrack());
    EXPECT_EQ(stored->FrameStyle(), fsStatus);
    EXPECT_EQ(stored->FrameHotStyle(), fsLowered);
    EXPECT_EQ(stored->FrameColor(), clRed);
    stored->Free();
}

TEST_F(HotKeyEditTest, FollowsAFrameControllerThroughItsPublishedProperties) {
    auto* fc = new TRzFrameController(form);
    fc->SetFrameColor(clRed);
    fc->SetFrameStyle(fsGroove);
    fc->SetFrameSides(sdLeft | sdTop);
    fc->SetFramingPreference(fpCustomFraming);
    fc->SetDisabledColor(kDisabled);
    // The controller was configured beforehand, so attaching alone must bring its current values
    // over.
    edit->SetFrameController(fc);
    EXPECT_EQ(edit->FrameColor(), clRed);
    EXPECT_EQ(edit->FrameStyle(), fsGroove);
    EXPECT_EQ(edit->FrameSides(), TSides(sdLeft | sdTop));
    EXPECT_EQ(edit->FramingPreference(), fpCustomFraming);
    EXPECT_EQ(edit->DisabledColor(), kDisabled);

    // Narrows the pushes to the frame colour: the later fsBump is ignored and the style stays
    // fsGroove, while clBlue comes through.
    SetSetProp(edit, L"FrameControllerNotifications", L"fcpFrameColor");
    EXPECT_EQ(edit->FrameControllerNotifications(), 1u << fcpFrameColor);
    fc->SetFrameStyle(fsBump);
    fc->SetFrameColor(clBlue);
    EXPECT_EQ(edit->FrameStyle(), fsGroove);
    EXPECT_EQ(edit->FrameColor(), clBlue);

    // The edit outlives its controller here and must drop the pointer to it.
    fc->Free();
    EXPECT_EQ(edit->FrameController(), nullptr);
}

TEST_F(HotKeyEditTest, TypingSetsTheHotKey) {
    int changes = 0;
    edit->OnChange = [&](TObject*) { ++changes; };
    edit->SetHotKey(32768);
    edit->SetHotKey(TextToShortCut(L"Ctrl+K"));
    EXPECT_EQ(changes, 0) << "setting HotKey in code fires nothing";
    ShowWithFocusOn(edit);
    ASSERT_EQ(GetFocus(), edit->Handle());
    PressCombination({VK_CONTROL, VK_SHIFT, 'F'});
    // 0x4000 for Ctrl + 0x2000 for Shift + 0x46 for F = 0x6046.
    EXPECT_EQ(edit->HotKey(), 0x6046);
    // The number of notifications for one combination is left open; only at least one is required.
    EXPECT_GE(changes, 1);
    // Delete typed alone is stored as a hot key; it does not clear the field.
    PressCombination({VK_DELETE});
    EXPECT_EQ(ShortCutToText(edit->HotKey()), L"Del");
}

}  // namespace
