// The window's clock: the elapsed time, the timer dialog and the timed
// start and stop, all against the test's clock (no waiting).
#include <windows.h>

#include "appmodel/globals.h"
#include "platform/controls/comctrls.h"
#include "platform/controls/stdctrls.h"
#include "tests/recording/recording_test_util.h"

namespace {

// 10 s recorded, 5 s paused and 10 s recorded must show 20 s, not 25. The second start, 23:59:50,
// reaches midnight after the first 10 s, so the time has to come from whole dates and not from the
// time of day.
TEST_F(RecordWindowTest, TheElapsedTimeLeavesOutThePausesAlsoAcrossMidnight) {
    for (TDateTime start : {At(2026, 3, 1, 12, 0, 0), At(2026, 3, 1, 23, 59, 50)}) {
        SCOPED_TRACE(DateTimeToStr(start));
        now = start;
        Make();
        Run(form->ActionRecord);
        Advance(10);
        // The handler is called directly, since moving the test's clock does not make the real
        // timer tick.
        form->TimerTimeDisplayTimer();
        EXPECT_EQ(form->LabelTime->Caption(), L"00:00:10:000");
        Run(form->ActionPause);
        Advance(5);
        Run(form->ActionRecord);
        EXPECT_EQ(form->LabelTime->Font()->Color(), 0xFFFFFF);
        Advance(10);
        form->TimerTimeDisplayTimer();
        EXPECT_EQ(form->LabelTime->Caption(), L"00:00:20:000");
        Advance(0.25);
        form->TimerTimeDisplayTimer();
        EXPECT_EQ(form->LabelTime->Caption(), L"00:00:20:250");
        form.reset();
    }
}

TEST_F(RecordWindowTest, TheElapsedTimeShowsWholeHoursPastADay) {
    Make();
    Run(form->ActionRecord);
    // 25 hours, then 100 more, must show as 25 and 125: the hours neither wrap at 24 nor stop at
    // two digits.
    Advance(25 * 3600.0);
    form->TimerTimeDisplayTimer();
    EXPECT_EQ(form->LabelTime->Caption(), L"25:00:00:000");
    Advance(100 * 3600.0);
    form->TimerTimeDisplayTimer();
    EXPECT_EQ(form->LabelTime->Caption(), L"125:00:00:000");
}

TEST_F(RecordWindowTest, TheTimerDialogIsPresetFromTheWindow) {
    TGlobalVars::RecordingDuration = EncodeTime(0, 1, 30, 0);
    Make();
    // Ready, nothing armed: Manually, now, the stored duration.
    WithTimerDialog([&](TRecordingTimerForm& d) {
        EXPECT_EQ(d.Caption(), L"Recording Timer ");
        EXPECT_TRUE(d.RadioButtonManually->Checked());
        EXPECT_TRUE(d.RadioButtonManually->Enabled());
        EXPECT_FALSE(d.DateTimePickerAutomaticallyData->Enabled());
        // Times are compared as text, to the second, because a fraction of a day held in a double
        // need not come back from the picker bit for bit.
        EXPECT_EQ(TimeToStr(d.DateTimePickerAutomaticallyTime->Time()), TimeToStr(now));
        EXPECT_FALSE(d.CheckBoxStopAfter->Checked());
        EXPECT_FALSE(d.DateTimePickerWhenRecordingTime->Enabled());
        EXPECT_EQ(TimeToStr(d.DateTimePickerWhenRecordingTime->Time()), TimeToStr(EncodeTime(0, 1, 30, 0)));
    });
    // Armed: Automatically at StartAt.
    const TDateTime startAt = At(2026, 3, 2, 8, 30, 0);
    // The start must lie ahead of the clock, which stands at noon on 1 March, or the dialog would
    // refuse it.
    ArmTimers(startAt, EncodeTime(0, 0, 20, 0));
    ASSERT_TRUE(form->TimedStart);
    WithTimerDialog([&](TRecordingTimerForm& d) {
        EXPECT_TRUE(d.RadioButtonAutomatically->Checked());
        EXPECT_TRUE(d.DateTimePickerAutomaticallyTime->Enabled());
        EXPECT_EQ(DateToStr(d.DateTimePickerAutomaticallyData->Date()), DateToStr(startAt));
        EXPECT_EQ(TimeToStr(d.DateTimePickerAutomaticallyTime->Time()), TimeToStr(startAt));
        EXPECT_TRUE(d.CheckBoxStopAfter->Checked());
        EXPECT_TRUE(d.DateTimePickerWhenRecordingTime->Enabled());
    });
    // Recording: Manually, and the start cannot be changed.
    form->TimedStart = false;
    Run(form->ActionRecord);
    WithTimerDialog([&](TRecordingTimerForm& d) {
        EXPECT_TRUE(d.RadioButtonManually->Checked());
        EXPECT_FALSE(d.RadioButtonManually->Enabled());
        EXPECT_FALSE(d.RadioButtonAutomatically->Enabled());
        EXPECT_FALSE(d.DateTimePickerAutomaticallyData->Enabled());
        EXPECT_FALSE(d.DateTimePickerAutomaticallyTime->Enabled());
    });
}

TEST_F(RecordWindowTest, ThePastStartIsRefusedAndAZeroDurationBecomesTenSeconds) {
    Make();
    TWinControl* focus = nullptr;
    TModalResult afterOk = mrNone;
    WithTimerDialog([&](TRecordingTimerForm& d) {
        d.RadioButtonAutomatically->SetChecked(true);
        // One hour back, 11:00 on the same day, so the date alone would not show that the moment
        // has passed.
        d.DateTimePickerAutomaticallyData->SetDateTime(now - 1.0 / 24);
        d.DateTimePickerAutomaticallyTime->SetDateTime(now - 1.0 / 24);
        // A refused start leaves the modal result at mrNone and the dialog open, with the focus on
        // the time to correct. WithTimerDialog then cancels it, so nothing gets armed.
        d.ButtonOKClick();
        afterOk = d.ModalResult();
        focus = d.ActiveControl();
        EXPECT_EQ(focus, d.DateTimePickerAutomaticallyTime);
    });
    EXPECT_EQ(afterOk, mrNone);
    ASSERT_EQ(Boxes(), (std::vector<std::wstring>{L"The entered starting date and time has already passed."}));
    EXPECT_EQ(script.MessageBoxes()[0].Icon(), static_cast<UINT>(MB_ICONERROR));
    EXPECT_FALSE(form->TimedStart);
    // A past time with Manually passes; a zero duration becomes 00:00:10.
    WithTimerDialog([&](TRecordingTimerForm& d) {
        d.RadioButtonManually->SetChecked(true);
        d.DateTimePickerAutomaticallyTime->SetDateTime(now - 1.0 / 24);
        d.CheckBoxStopAfter->SetChecked(true);
        // OK replaces the zero in the picker itself, and the same 10 s then reach both the
        // window's StopAfter and the stored RecordingDuration.
        d.DateTimePickerWhenRecordingTime->SetTime(0);
        d.ButtonOKClick();
        EXPECT_EQ(d.ModalResult(), mrOk);
        EXPECT_EQ(TimeToStr(d.DateTimePickerWhenRecordingTime->Time()), TimeToStr(EncodeTime(0, 0, 10, 0)));
    });
    EXPECT_TRUE(form->StopAfterEnabled);
    EXPECT_EQ(DecodeRecordingSpan(form->StopAfter).Seconds, 10);
    EXPECT_EQ(DecodeRecordingSpan(TGlobalVars::RecordingDuration).Seconds, 10);
    EXPECT_EQ(form->LabelRecordingStops->Caption(), L"Recording stops after: 00:00:10");
    // Still the one message of the refused start; the zero duration was corrected without a word.
    EXPECT_EQ(Boxes().size(), 1u);
}

TEST_F(RecordWindowTest, ATimedStartFiresAtItsMomentAndAfterASleepAtTheNextTick) {
    struct Case {
        const char* name;
        double ahead;      // seconds from now to the start
        double advance;    // seconds the clock moves before the tick
        bool fires;
    };
    // The start fires once less than a second is left, or at any later tick. With 60 s ahead, a
    // tick at 58 s leaves 2 s and waits, one at 59.5 s leaves 0.5 s and fires, and one 3 hours on
    // fires too. In the last case the clock shows the right time of day, but two days remain, so
    // the date has to count.
    const Case cases[] = {
        {"before its moment", 60, 58, false},
        {"less than a second before", 60, 59.5, true},
        {"at its moment", 60, 60, true},
        {"the moment passed in a sleep", 60, 3 * 3600, true},
        {"same time of day, two days early", 2 * 86400.0 + 60, 60, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        now = At(2026, 3, 1, 12, 0, 0);
        Make();
        ArmTimers(now + c.ahead / 86400.0, 0);
        ASSERT_TRUE(form->TimerAutoStart->Enabled());
        EXPECT_TRUE(form->LabelRecordingTimer->Visible());
        EXPECT_FALSE(form->ActionRecord->Visible());
        EXPECT_EQ(form->LabelRecordingTimer->Caption(),
                  L"Recording Timer...  [ " + DateToStr(form->StartAt) + L" " + TimeToStr(form->StartAt) + L" ]");
        Advance(c.advance);
        // One tick by hand stands for the timer. It must start the recorder once and disarm
        // itself, or the next tick would start it again.
        form->TimerAutoStartTimer();
        EXPECT_EQ(form->Recording, c.fires);
        EXPECT_EQ(Count(L"IAudioRecord2.StartRecording"), c.fires ? 1 : 0);
        EXPECT_EQ(form->TimerAutoStart->Enabled(), !c.fires);
        EXPECT_EQ(form->TimedStart, !c.fires);
        form.reset();
        // The counts of the next case must begin at zero.
        log.Clear();
    }
}

TEST_F(RecordWindowTest, AStartConfirmedManuallyDisarmsAnArmedStart) {
    Make();
    ArmTimers(now + 60 / 86400.0, EncodeTime(0, 0, 30, 0));
    ASSERT_TRUE(form->TimerAutoStart->Enabled());
    // Confirms the dialog with Manually chosen and no stop time, which has to take back both the
    // start and the stop armed before.
    ArmTimers(0, 0);
    EXPECT_FALSE(form->TimerAutoStart->Enabled());
    EXPECT_FALSE(form->TimedStart);
    EXPECT_FALSE(form->StopAfterEnabled);
    // Well past the old start at 60 s, so a tick that still arrives would fire if TimedStart had
    // not been cleared.
    Advance(120);
    form->TimerAutoStartTimer();
    EXPECT_FALSE(form->Recording);
}

TEST_F(RecordWindowTest, ATimedStopPausesTellsAndLeavesKeepEnabled) {
    Make();
    ArmTimers(0, EncodeTime(0, 0, 30, 0));
    Run(form->ActionRecord);
    // Confirming the dialog only stores the duration; the countdown is running once the recording
    // has begun.
    ASSERT_TRUE(form->TimerAutoStop->Enabled());
    Advance(10);
    form->TimerAutoStopTimer();
    EXPECT_EQ(form->LabelRecordingStops->Caption(), L"Recording stops after: 00:00:20");
    EXPECT_TRUE(form->Recording);
    // 29.5 s of the 30 are over. The remaining half second counts as reached, just as for a timed
    // start, and the label goes to zero.
    Advance(19.5);
    form->TimerAutoStopTimer();
    EXPECT_FALSE(form->Recording);
    EXPECT_TRUE(form->Paused);
    EXPECT_FALSE(form->TimerAutoStop->Enabled());
    EXPECT_FALSE(form->StopAfterEnabled);
    EXPECT_EQ(form->LabelRecordingStops->Caption(), L"Recording stops after: 00:00:00");
    ASSERT_EQ(Boxes(), (std::vector<std::wstring>{
                           L"The timed recording is completed.\n\rClick on the Keep button to open the recording in "
                           L"the sound editor."}));
    EXPECT_EQ(script.MessageBoxes()[0].Icon(), static_cast<UINT>(MB_ICONINFORMATION));
    EXPECT_TRUE(form->ActionKeep->Enabled());
    EXPECT_EQ(StatusText(), L"[ Paused ]");
    // A timed stop is a pause: the file stays open until the user keeps, deletes or discards the
    // recording.
    EXPECT_EQ(Count(L"IAudioFile2.CloseFile"), 0);
}

TEST_F(RecordWindowTest, ATimedStopWhoseMomentPassedInASleepFiresAtTheNextTick) {
    Make();
    ArmTimers(0, EncodeTime(0, 0, 30, 0));
    Run(form->ActionRecord);
    // The single tick comes hours after the 30 s ran out, so the stop has to test for a moment
    // passed and not for one met exactly.
    Advance(6 * 3600.0);
    form->TimerAutoStopTimer();
    EXPECT_TRUE(form->Paused);
    EXPECT_EQ(Boxes().size(), 1u);
}

TEST_F(RecordWindowTest, APauseCancelsATimedStopAndReopeningTheDialogRestartsTheCountdown) {
    Make();
    ArmTimers(0, EncodeTime(0, 0, 30, 0));
    Run(form->ActionRecord);
    Advance(20);
    // Reopened (even cancelled) while recording: the full 30 s again.
    WithTimerDialog([](TRecordingTimerForm&) {});
    EXPECT_TRUE(form->TimerAutoStop->Enabled());
    // 40 s have now been recorded, which would be past the first countdown. Reopening the dialog
    // after 20 s began a new 30 s, so 10 s are left.
    Advance(20);
    form->TimerAutoStopTimer();
    EXPECT_TRUE(form->Recording);
    EXPECT_EQ(form->LabelRecordingStops->Caption(), L"Recording stops after: 00:00:10");
    Run(form->ActionPause);
    EXPECT_FALSE(form->StopAfterEnabled);
    EXPECT_FALSE(form->TimerAutoStop->Enabled());
    EXPECT_FALSE(form->LabelRecordingStops->Visible());
    Advance(60);
    form->TimerAutoStopTimer();  // a tick still queued does nothing
    EXPECT_TRUE(Boxes().empty());
    // The pause cleared StopAfterEnabled, so continuing does not bring the old countdown back.
    Run(form->ActionRecord);
    EXPECT_FALSE(form->TimerAutoStop->Enabled());
}

TEST_F(RecordWindowTest, ConfirmingWithoutStopAfterDisarmsAnArmedStop) {
    Make();
    ArmTimers(0, EncodeTime(0, 0, 30, 0));
    Run(form->ActionRecord);
    ArmTimers(0, 0);
    EXPECT_FALSE(form->TimerAutoStop->Enabled());
    // Twice the duration that had been armed; the recording must simply go on.
    Advance(60);
    form->TimerAutoStopTimer();
    EXPECT_TRUE(form->Recording);
}

}  // namespace
