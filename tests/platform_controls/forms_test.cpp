// Forms, the application and the screen: the default exception handler and
// its "." rule, modal loops and modal results, form events and close
// actions, the message hook and idle processing, timers, the screen's
// cursor table and monitors, and window and handle counts over many forms.
#include "tests/platform_controls/controls_test_util.h"

#include "platform/controls/dialogs.h"
#include "platform/controls/extctrls.h"
#include "platform/controls/menus.h"
#include "platform/controls/stdctrls.h"
#include "platform/rtl/threads.h"

namespace {

class FormsTest : public ::testing::Test {
protected:
    void SetUp() override { Application->Initialize(); }
};

// ---------------------------------------------------------------------------
// Errors
// ---------------------------------------------------------------------------

TEST_F(FormsTest, DefaultExceptionHandlerShowsTheMessageWithTheDotRule) {
    struct Case {
        std::wstring message, shown;
    } cases[] = {
        {L"abc", L"abc."},
        {L"Done!", L"Done!"},
        {L"(x)", L"(x)"},
        {L"Ends with a dot.", L"Ends with a dot."},
        {L"Version 1.5", L"Version 1.5."},
        {L"What?", L"What?."},  // '?' sorts after '.'
        {L"A comma,", L"A comma,"},
        {L"", L""},
    };
    std::wstring oldTitle = Application->Title();
    Application->SetTitle(L"Test Title");
    for (const Case& c : cases) {
        TDialogScript script;
        try {
            throw Exception(c.message);
        } catch (...) {
            Application->HandleException(nullptr);
        }
        ASSERT_EQ(script.MessageBoxes().size(), 1u) << UTF8Encode(c.message);
        const TMessageBoxRecord& box = script.MessageBoxes()[0];
        EXPECT_EQ(box.Text, c.shown);
        EXPECT_EQ(box.Caption, L"Test Title");
        EXPECT_EQ(box.Icon(), static_cast<UINT>(MB_ICONERROR));
        EXPECT_EQ(box.Buttons(), static_cast<UINT>(MB_OK));
    }
    Application->SetTitle(oldTitle);
}

TEST_F(FormsTest, AbortIsSilentAndOtherErrorsAreReportedWithTheirText) {
    TDialogScript script;
    try {
        Abort();
    } catch (...) {
        Application->HandleException(nullptr);
    }
    EXPECT_TRUE(script.MessageBoxes().empty());
    try {
        throw std::runtime_error("plain failure");
    } catch (...) {
        Application->HandleException(nullptr);
    }
    ASSERT_EQ(script.MessageBoxes().size(), 1u);
    EXPECT_EQ(script.MessageBoxes()[0].Text, L"plain failure.");
    // OnException replaces the default report.
    std::wstring seen;
    TObject* sender = nullptr;
    Application->OnException = [&](TObject* s, Exception& e) {
        sender = s;
        seen = e.Message();
    };
    FormHolder<> f;
    try {
        throw EConvertError(L"'x' is not a valid integer value");
    } catch (...) {
        Application->HandleException(f.form);
    }
    Application->OnException = nullptr;
    EXPECT_EQ(seen, L"'x' is not a valid integer value");
    EXPECT_EQ(sender, f.form);
    EXPECT_EQ(script.MessageBoxes().size(), 1u);
}

TEST_F(FormsTest, AnEventHandlerThatFailsDoesNotEndTheLoop) {
    TDialogScript script;
    FormHolder<> f;
    auto* button = new TButton(f.form);
    button->SetParent(f.form);
    button->OnClick = [](TObject*) { throw Exception(L"The click failed"); };
    f->Show();
    ClickControl(button);
    ASSERT_EQ(script.MessageBoxes().size(), 1u);
    EXPECT_EQ(script.MessageBoxes()[0].Text, L"The click failed.");
    EXPECT_TRUE(f->Visible());
    // OnCreate failures are reported too, and the form is still made.
    struct TFailingForm : public TForm {
        explicit TFailingForm(TComponent* owner) : TForm(owner) {
            OnCreate = [](TObject*) { throw Exception(L"Create failed"); };
        }
    };
    TFailingForm* failing = TCustomForm::Make<TFailingForm>(nullptr);
    ASSERT_EQ(script.MessageBoxes().size(), 2u);
    EXPECT_EQ(script.MessageBoxes()[1].Text, L"Create failed.");
    failing->Free();
}

// ---------------------------------------------------------------------------
// Modal forms
// ---------------------------------------------------------------------------

TEST_F(FormsTest, APostedModalResultEndsTheModalLoop) {
    FormHolder<> main;
    main->Show();
    FormHolder<> dialog;
    bool wasModal = false;
    PostCall([&] {
        wasModal = dialog->Modal() && !IsWindowEnabled(main->Handle());
        dialog->SetModalResult(mrOk);
    });
    EXPECT_EQ(dialog->ShowModal(), mrOk);
    EXPECT_TRUE(wasModal);
    EXPECT_FALSE(dialog->Visible());
    EXPECT_TRUE(IsWindowEnabled(main->Handle()));
    EXPECT_EQ(dialog->ModalResult(), mrOk);
    // A second run starts afresh.
    PostCall([&] { dialog->SetModalResult(mrCancel); });
    EXPECT_EQ(dialog->ShowModal(), mrCancel);
}

TEST_F(FormsTest, AButtonsModalResultEndsTheModalLoop) {
    FormHolder<> dialog;
    auto* ok = new TButton(dialog.form);
    ok->SetParent(dialog.form);
    ok->SetModalResult(mrOk);
    ok->SetDefault(true);
    auto* cancel = new TButton(dialog.form);
    cancel->SetParent(dialog.form);
    cancel->SetTop(40);
    cancel->SetModalResult(mrCancel);
    cancel->SetCancel(true);
    auto* edit = new TEdit(dialog.form);
    edit->SetParent(dialog.form);
    edit->SetTop(80);
    dialog->SetActiveControl(edit);
    int clicks = 0;
    ok->OnClick = [&](TObject*) { ++clicks; };
    PostCall([&] { ClickControl(ok); });
    EXPECT_EQ(dialog->ShowModal(), mrOk);
    EXPECT_EQ(clicks, 1);
    // Enter in the edit presses the default button, Esc the cancel button.
    PostCall([&] { PressKey(VK_RETURN); });
    EXPECT_EQ(dialog->ShowModal(), mrOk);
    PostCall([&] { PressKey(VK_ESCAPE); });
    EXPECT_EQ(dialog->ShowModal(), mrCancel);
    EXPECT_EQ(clicks, 2);

    // In a memo Enter breaks the line and Esc still cancels.
    auto* memo = new TMemo(dialog.form);
    memo->SetParent(dialog.form);
    memo->SetTop(110);
    dialog->SetActiveControl(memo);
    PostCall([&] {
        PressKey(VK_RETURN);
        PressKey(VK_ESCAPE);
        // Ends the dialog should the memo have kept the key.
        PostCall([&] {
            if (dialog->Visible()) dialog->SetModalResult(mrAbort);
        });
    });
    EXPECT_EQ(dialog->ShowModal(), mrCancel);
    PumpMessages();
    EXPECT_EQ(memo->Text(), L"\r\n");
    EXPECT_EQ(clicks, 2);
}

TEST_F(FormsTest, AModalResultSetWhileTheFormWasMadeEndsTheLoopAtOnce) {
    struct TDecidedForm : public TForm {
        explicit TDecidedForm(TComponent* owner) : TForm(owner) {
            OnCreate = [this](TObject*) { SetModalResult(mrAbort); };
        }
    };
    TDecidedForm* form = TCustomForm::Make<TDecidedForm>(nullptr);
    int shows = 0;
    form->OnShow = [&](TObject*) { ++shows; };
    EXPECT_EQ(form->ShowModal(), mrAbort);
    EXPECT_EQ(shows, 1);
    // Set in OnShow it ends the loop as well.
    form->OnShow = [&](TObject* s) { static_cast<TForm*>(s)->SetModalResult(mrIgnore); };
    EXPECT_EQ(form->ShowModal(), mrIgnore);
    form->Free();
}

TEST_F(FormsTest, CloseQueryCanKeepAModalFormOpen) {
    FormHolder<> dialog;
    int asked = 0;
    dialog->OnCloseQuery = [&](TObject*, bool& canClose) { canClose = ++asked > 1; };
    PostCall([&] { dialog->SetModalResult(mrOk); });
    PostCall([&] { dialog->Close(); });
    EXPECT_EQ(dialog->ShowModal(), mrCancel);
    EXPECT_EQ(asked, 2);
    EXPECT_THROW(
        {
            dialog->Show();
            dialog->ShowModal();
        },
        EInvalidOperation);
    dialog->Hide();
}

// ---------------------------------------------------------------------------
// Form events and close actions
// ---------------------------------------------------------------------------

TEST_F(FormsTest, FormEventsComeInTheirOrder) {
    std::vector<std::wstring> events;
    struct TTracedForm : public TForm {
        TTracedForm(TComponent* owner, std::vector<std::wstring>* log) : TForm(owner) {
            TLoadingBracket loading(this);
            auto* edit = new TEdit(this);
            edit->SetParent(this);
            OnCreate = [log](TObject*) { log->push_back(L"create"); };
            OnShow = [log](TObject*) { log->push_back(L"show"); };
            OnActivate = [log](TObject*) { log->push_back(L"activate"); };
            OnCloseQuery = [log](TObject*, bool&) { log->push_back(L"closequery"); };
            OnClose = [log](TObject*, TCloseAction& action) {
                log->push_back(L"close");
                action = caFree;
            };
            OnHide = [log](TObject*) { log->push_back(L"hide"); };
            OnDestroy = [log](TObject*) { log->push_back(L"destroy"); };
            loading.Finish();
        }
    };
    auto* form = TCustomForm::Make<TTracedForm>(nullptr, &events);
    form->Show();
    PumpUntil([&] { return form->Active(); });
    form->Close();
    PumpUntil([&] { return std::find(events.begin(), events.end(), L"destroy") != events.end(); });
    EXPECT_EQ(events, (std::vector<std::wstring>{L"create", L"show", L"activate", L"closequery", L"close",
                                                 L"hide", L"destroy"}));
    for (int i = 0; i < Screen->FormCount(); ++i) EXPECT_NE(Screen->Forms(i), form);
}

TEST_F(FormsTest, CloseActionsHideMinimizeOrKeepTheForm) {
    FormHolder<> f;
    TCloseAction next = caHide;
    f->OnClose = [&](TObject*, TCloseAction& action) { action = next; };
    f->Show();
    f->Close();
    EXPECT_FALSE(f->Visible());
    f->Show();
    next = caNone;
    f->Close();
    EXPECT_TRUE(f->Visible());
    next = caMinimize;
    f->Close();
    EXPECT_EQ(f->WindowState(), wsMinimized);
    f->SetWindowState(wsNormal);
    // The system's close box closes like Close.
    next = caHide;
    SendMessageW(f->Handle(), WM_CLOSE, 0, 0);
    EXPECT_FALSE(f->Visible());
}

TEST_F(FormsTest, BorderStylesAndPositions) {
    FormHolder<> f;
    f->SetBorderStyle(bsDialog);
    f->SetBounds(0, 0, 300, 200);
    f->SetClientWidth(250);
    f->SetClientHeight(150);
    f->SetPosition(poScreenCenter);
    f->Show();
    EXPECT_EQ(f->ClientWidth(), 250);
    EXPECT_EQ(f->ClientHeight(), 150);
    LONG_PTR style = GetWindowLongPtrW(f->Handle(), GWL_STYLE);
    EXPECT_FALSE(style & WS_THICKFRAME);
    EXPECT_TRUE(GetWindowLongPtrW(f->Handle(), GWL_EXSTYLE) & WS_EX_DLGMODALFRAME);
    EXPECT_NEAR(f->Left() + f->Width() / 2, Screen->Width() / 2, 1);
    EXPECT_NEAR(f->Top() + f->Height() / 2, Screen->Height() / 2, 1);
    f->SetFormStyle(fsStayOnTop);
    EXPECT_TRUE(GetWindowLongPtrW(f->Handle(), GWL_EXSTYLE) & WS_EX_TOPMOST);
    f->SetBorderStyle(bsSizeable);
    EXPECT_TRUE(GetWindowLongPtrW(f->Handle(), GWL_STYLE) & WS_THICKFRAME);
    EXPECT_TRUE(IsWindowVisible(f->Handle()));
}

TEST_F(FormsTest, KeyPreviewLetsTheFormSeeKeysFirst) {
    FormHolder<> f;
    auto* edit = new TEdit(f.form);
    edit->SetParent(f.form);
    f->SetActiveControl(edit);
    std::vector<std::wstring> seen;
    f->OnKeyPress = [&](TObject*, wchar_t& key) {
        seen.push_back(L"form");
        if (key == L'x') key = 0;
    };
    edit->OnKeyPress = [&](TObject*, wchar_t&) { seen.push_back(L"edit"); };
    f->Show();
    PumpUntil([&] { return edit->Focused(); });
    TypeText(L"a");
    EXPECT_EQ(seen, (std::vector<std::wstring>{L"edit"}));
    f->SetKeyPreview(true);
    seen.clear();
    TypeText(L"ax");
    EXPECT_EQ(seen, (std::vector<std::wstring>{L"form", L"edit", L"form"}));
    EXPECT_EQ(edit->Text(), L"aa");
}

// ---------------------------------------------------------------------------
// The loop
// ---------------------------------------------------------------------------

TEST_F(FormsTest, TheMessageHookCanMarkAMessageHandled) {
    FormHolder<> f;
    auto* button = new TButton(f.form);
    button->SetParent(f.form);
    int clicks = 0;
    button->OnClick = [&](TObject*) { ++clicks; };
    f->Show();
    int hooked = 0;
    Application->OnMessage = [&](MSG& msg, bool& handled) {
        if (msg.hwnd == button->Handle() && msg.message == WM_LBUTTONDOWN) {
            ++hooked;
            handled = true;
        }
    };
    ClickControl(button);
    Application->OnMessage = nullptr;
    EXPECT_EQ(hooked, 1);
    EXPECT_EQ(clicks, 0);
    ClickControl(button);
    EXPECT_EQ(clicks, 1);
}

TEST_F(FormsTest, IdleRunsOnIdleAndCallsQueuedByThreads) {
    int idles = 0;
    Application->OnIdle = [&](TObject*, bool& done) {
        ++idles;
        done = true;
    };
    Application->RunIdle();
    EXPECT_EQ(idles, 1);
    Application->OnIdle = nullptr;

    struct TWorker : public TThread {
        TWorker() : TThread(false) {}
        bool ran = false;
        void Execute() override {
            Queue([this] { ran = true; });
        }
    };
    TWorker* worker = TThread::Make<TWorker>();
    EXPECT_TRUE(PumpUntil([&] { return worker->ran; }));
    worker->WaitFor();
    worker->Free();
}

TEST_F(FormsTest, HandleMessageWaitsForAndHandlesOneMessage) {
    bool called = false;
    PostCall([&] { called = true; });
    for (int i = 0; i < 10 && !called; ++i) Application->HandleMessage();
    EXPECT_TRUE(called);
}

TEST_F(FormsTest, ActivationGoesThroughComponentMessages) {
    // Made before the forms: their handlers still run while the forms go.
    std::vector<std::wstring> events;
    FormHolder<> a, b;
    a->SetBounds(0, 0, 200, 150);
    b->SetBounds(250, 0, 200, 150);
    a->OnActivate = [&](TObject*) { events.push_back(L"a activate"); };
    a->OnDeactivate = [&](TObject*) { events.push_back(L"a deactivate"); };
    b->OnActivate = [&](TObject*) { events.push_back(L"b activate"); };
    a->Show();
    ASSERT_TRUE(PumpUntil([&] { return a->Active(); }));
    MessageLog logA(a.form), logB(b.form);
    events.clear();
    b->Show();
    ASSERT_TRUE(PumpUntil([&] { return b->Active(); }));
    EXPECT_FALSE(a->Active());
    EXPECT_EQ(logA.Count(CM_DEACTIVATE), 1);
    EXPECT_EQ(logB.Count(CM_ACTIVATE), 1);
    EXPECT_EQ(events, (std::vector<std::wstring>{L"a deactivate", L"b activate"}));
    EXPECT_EQ(Screen->ActiveForm(), b.form);
}

TEST_F(FormsTest, TheHintIsTheLongPartOfTheHintUnderTheMouse) {
    FormHolder<> f;
    f->SetBounds(300, 300, 300, 200);
    auto* button = new TButton(f.form);
    button->SetParent(f.form);
    button->SetHint(L"Save|Saves the document");
    auto* plain = new TPanel(f.form);
    plain->SetParent(f.form);
    plain->SetTop(100);
    int hints = 0;
    Application->OnHint = [&](TObject*) { ++hints; };
    // Above other test programs' windows, so the pointer is over ours.
    f->SetFormStyle(fsStayOnTop);
    f->Show();
    auto moveOver = [&](TControl* c) {
        TPoint p = c->ClientToScreen(TPoint{5, 5});
        SetCursorPos(p.x, p.y);
        PumpUntil([&] { return Mouse->CursorPos().x == p.x; }, 2000);
        PumpMessages();
    };
    moveOver(button);
    EXPECT_EQ(Application->Hint(), L"Saves the document");
    int afterButton = hints;
    EXPECT_GE(afterButton, 1);
    moveOver(plain);
    EXPECT_EQ(Application->Hint(), L"");
    EXPECT_EQ(hints, afterButton + 1);
    Application->OnHint = nullptr;
}

TEST_F(FormsTest, RunEndsWhenTheMainFormCloses) {
    auto* main = TCustomForm::Make<TForm>(nullptr);
    Application->SetMainForm(main);
    bool closed = false;
    main->OnClose = [&](TObject*, TCloseAction&) { closed = true; };
    PostCall([&] { main->Close(); });
    Application->Run();
    EXPECT_TRUE(closed);
    EXPECT_FALSE(Application->Terminated());
    Application->SetMainForm(nullptr);
    main->Free();
    // The loop goes on for everyone else afterwards.
    FormHolder<> dialog;
    PostCall([&] { dialog->SetModalResult(mrOk); });
    EXPECT_EQ(dialog->ShowModal(), mrOk);
}

TEST_F(FormsTest, ComIsReadyOnTheWindowThread) {
    // Already initialised as a single-threaded apartment by Initialize.
    HRESULT hr = CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
    EXPECT_EQ(hr, S_FALSE);
    if (SUCCEEDED(hr)) CoUninitialize();
}

int g_startUpCalls = 0;
void CountingStartUp() { ++g_startUpCalls; }

TEST_F(FormsTest, AStartUpProcedureChainedInOnceInitialisedRunsAtOnce) {
    ASSERT_TRUE(Application->Initialized());
    const TInitProcedure before = InitProc();
    g_startUpCalls = 0;
    EXPECT_EQ(ChainInitProc(CountingStartUp), before) << "answers the procedure it replaces";
    EXPECT_EQ(g_startUpCalls, 1);
    EXPECT_EQ(InitProc(), CountingStartUp);
    Application->Initialize();
    EXPECT_EQ(g_startUpCalls, 1) << "Initialize runs the procedure once, not again";
    SetInitProc(before);
    EXPECT_EQ(g_startUpCalls, 1) << "putting a procedure back does not run anything";
    EXPECT_EQ(InitProc(), before);
}

TEST_F(FormsTest, TheApplicationIconGoesToTheForms) {
    BYTE andMask[32 * 32 / 8] = {}, xorMask[32 * 32 / 8] = {};
    Application->Icon()->SetHandle(CreateIcon(GetModuleHandleW(nullptr), 32, 32, 1, 1, andMask, xorMask));
    FormHolder<> f;
    f->Show();
    EXPECT_EQ(reinterpret_cast<HICON>(SendMessageW(f->Handle(), WM_GETICON, ICON_BIG, 0)), Application->Icon()->Handle());
    Application->Icon()->SetHandle(nullptr);
}

TEST_F(FormsTest, SystemColourChangesReachEveryControl) {
    FormHolder<> f;
    auto* panel = new TPanel(f.form);
    panel->SetParent(f.form);
    auto* inner = new TEdit(f.form);
    inner->SetParent(panel);
    MessageLog log(inner);
    f->Show();
    SendMessageW(f->Handle(), WM_SYSCOLORCHANGE, 0, 0);
    EXPECT_EQ(log.Count(CM_SYSCOLORCHANGE), 1);
}

TEST_F(FormsTest, APressElsewhereCancelsTheActiveControlsMode) {
    FormHolder<> f;
    auto* combo = new TComboBox(f.form);
    combo->SetParent(f.form);
    combo->Items()->Add(L"one");
    auto* button = new TButton(f.form);
    button->SetParent(f.form);
    button->SetTop(100);
    f->SetActiveControl(combo);
    f->Show();
    PumpUntil([&] { return f->Active(); });
    MessageLog log(combo);
    ClickControl(button);
    EXPECT_EQ(log.Count(CM_CANCELMODE), 1);
    EXPECT_EQ(log.Messages().front().LParam, reinterpret_cast<LPARAM>(button));
}

// ---------------------------------------------------------------------------
// Timers
// ---------------------------------------------------------------------------

TEST_F(FormsTest, TimersFireWhileEnabled) {
    int windowsBefore = ThreadWindowCount();
    TTimer fast(nullptr), off(nullptr);
    fast.SetInterval(20);
    int fastTicks = 0, offTicks = 0;
    fast.OnTimer = [&](TObject* sender) {
        EXPECT_EQ(sender, &fast);
        ++fastTicks;
    };
    off.SetEnabled(false);
    off.SetInterval(10);
    off.OnTimer = [&](TObject*) { ++offTicks; };
    EXPECT_TRUE(PumpUntil([&] { return fastTicks >= 3; }));
    EXPECT_EQ(offTicks, 0);
    // All timers share one hidden window (made by the first).
    EXPECT_LE(ThreadWindowCount(), windowsBefore + 1);
    fast.SetEnabled(false);
    int stopped = fastTicks;
    off.SetEnabled(true);
    EXPECT_TRUE(PumpUntil([&] { return offTicks >= 2; }));
    EXPECT_EQ(fastTicks, stopped);
    // An interval of 0 stops it too.
    off.SetInterval(0);
    int last = offTicks;
    // Real time: several of its old intervals pass, in which it must not tick.
    Sleep(50);
    PumpMessages();
    EXPECT_EQ(offTicks, last);
}

TEST_F(FormsTest, AFailingTimerHandlerIsReportedAndTheTimerGoesOn) {
    TDialogScript script;
    TTimer timer(nullptr);
    timer.SetInterval(10);
    int ticks = 0;
    timer.OnTimer = [&](TObject*) {
        if (++ticks == 1) throw Exception(L"tick failed");
    };
    EXPECT_TRUE(PumpUntil([&] { return ticks >= 2; }));
    ASSERT_GE(script.MessageBoxes().size(), 1u);
    EXPECT_EQ(script.MessageBoxes()[0].Text, L"tick failed.");
}

// ---------------------------------------------------------------------------
// Screen
// ---------------------------------------------------------------------------

TEST_F(FormsTest, TheCursorTableTakesAnySlot) {
    EXPECT_EQ(Screen->Cursors(crHandPoint), LoadCursorW(nullptr, IDC_HAND));
    EXPECT_EQ(Screen->Cursors(crHourGlass), LoadCursorW(nullptr, IDC_WAIT));
    EXPECT_EQ(Screen->Cursors(crIBeam), LoadCursorW(nullptr, IDC_IBEAM));
    // A slot without a cursor gives the arrow; any integer may be filled.
    EXPECT_EQ(Screen->Cursors(14000), LoadCursorW(nullptr, IDC_ARROW));
    HCURSOR cross = LoadCursorW(nullptr, IDC_CROSS);
    Screen->SetCursors(14000, cross);
    Screen->SetCursors(-2099, cross);
    EXPECT_EQ(Screen->Cursors(14000), cross);
    EXPECT_EQ(Screen->Cursors(-2099), cross);
    Screen->SetCursor(crHourGlass);
    EXPECT_EQ(Screen->Cursor(), crHourGlass);
    EXPECT_EQ(GetCursor(), LoadCursorW(nullptr, IDC_WAIT));
    Screen->SetCursor(crDefault);
    EXPECT_EQ(Screen->Cursor(), crDefault);
}

TEST_F(FormsTest, ScreenKnowsItsSizeMonitorsFormsAndFonts) {
    EXPECT_GT(Screen->Width(), 0);
    EXPECT_GT(Screen->Height(), 0);
    TRect work = Screen->WorkAreaRect();
    EXPECT_GE(work.left, 0);
    EXPECT_LE(work.right, Screen->DesktopRect().right);
    ASSERT_GE(Screen->MonitorCount(), 1);
    TMonitor* primary = Screen->PrimaryMonitor();
    ASSERT_NE(primary, nullptr);
    EXPECT_TRUE(primary->Primary());
    EXPECT_EQ(Screen->MonitorFromPoint(TPoint{10, 10}), primary);
    EXPECT_EQ(Screen->MonitorFromPoint(TPoint{-100000, -100000}, mdNull), nullptr);
    EXPECT_EQ(primary->Width(), Screen->Width());

    FormHolder<> a, b;
    a->Show();
    b->Show();
    EXPECT_TRUE(PumpUntil([&] { return Screen->ActiveForm() == b.form; }));
    EXPECT_EQ(Screen->Forms(0), b.form);
    a->SetFocus();
    EXPECT_TRUE(PumpUntil([&] { return Screen->ActiveForm() == a.form; }));
    EXPECT_EQ(Screen->Forms(0), a.form);

    EXPECT_GT(Screen->Fonts()->Count(), 0);
    EXPECT_FALSE(Screen->HintFont()->Name().empty());
    EXPECT_FALSE(Screen->MenuFont()->Name().empty());
    EXPECT_NE(Screen->IconFont()->Height(), 0);
}

// ---------------------------------------------------------------------------
// Live counts
// ---------------------------------------------------------------------------

// A form of the usual make-up: panels, controls of most kinds, a menu, an
// action, a timer.
struct TBusyForm : public TForm {
    explicit TBusyForm(TComponent* owner) : TForm(owner) {
        TLoadingBracket loading(this);
        SetBounds(10, 10, 400, 300);
        auto* top = new TPanel(this);
        top->SetAlign(alTop);
        top->SetParent(this);
        auto* edit = new TEdit(top);
        edit->SetParent(top);
        auto* button = new TButton(this);
        button->SetParent(this);
        button->SetTop(60);
        auto* check = new TCheckBox(this);
        check->SetParent(this);
        check->SetTop(90);
        auto* combo = new TComboBox(this);
        combo->SetParent(this);
        combo->SetTop(120);
        combo->Items()->Add(L"one");
        auto* list = new TListBox(this);
        list->SetParent(this);
        list->SetTop(150);
        list->Items()->Add(L"line");
        auto* memo = new TMemo(this);
        memo->SetParent(this);
        memo->SetLeft(200);
        auto* label = new TLabel(this);
        label->SetParent(this);
        label->SetCaption(L"label");
        auto* menu = new TMainMenu(this);
        auto* file = new TMenuItem(this);
        file->SetCaption(L"&File");
        menu->Items()->Add(file);
        auto* open = new TMenuItem(this);
        open->SetCaption(L"&Open");
        file->Add(open);
        SetMenu(menu);
        auto* actions = new TActionList(this);
        auto* action = new TAction(this);
        action->SetActionList(actions);
        button->SetAction(action);
        auto* timer = new TTimer(this);
        timer->SetInterval(1000);
        loading.Finish();
    }
};

TEST_F(FormsTest, MakingAndFreeingAForm100TimesLeavesNoWindowOrHandle) {
    // The first form brings the program's shared helpers (timer window,
    // fonts, classes); the counts are taken after it.
    TBusyForm* warm = TCustomForm::Make<TBusyForm>(nullptr);
    warm->Show();
    PumpMessages();
    warm->Free();
    PumpMessages();
    int windows = ThreadWindowCount();
    int menus = LiveMenuCount();
    std::vector<int> handles;
    for (int k = 0; k < static_cast<int>(THandleKind::Count); ++k) handles.push_back(LiveHandleCount(THandleKind(k)));
    for (int i = 0; i < 100; ++i) {
        TBusyForm* form = TCustomForm::Make<TBusyForm>(nullptr);
        form->Show();
        PumpMessages();
        form->Free();
    }
    PumpMessages();
    EXPECT_EQ(ThreadWindowCount(), windows);
    EXPECT_EQ(LiveMenuCount(), menus);
    for (int k = 0; k < static_cast<int>(THandleKind::Count); ++k)
        EXPECT_EQ(LiveHandleCount(THandleKind(k)), handles[static_cast<std::size_t>(k)]) << UTF8Encode(HandleKindName(THandleKind(k)));
}

// The application holds the main form and the control under the mouse
// through one free notification link each way. A main form that is also
// the mouse control keeps that link when it stops being the main form, so
// freeing it afterwards leaves no stale mouse control for the next idle
// pass.
TEST_F(FormsTest, AMainFormUnderTheMouseCanStopBeingMainAndBeFreed) {
    POINT saved{};
    GetCursorPos(&saved);
    auto* main = TCustomForm::Make<TForm>(nullptr);
    main->SetBounds(100, 100, 300, 200);
    main->SetHint(L"main form");
    main->Show();
    Application->SetMainForm(main);
    SetCursorPos(250, 200);
    EXPECT_TRUE(PumpUntil([] { return Application->Hint() == L"main form"; })) << "the form is the mouse control";
    Application->SetMainForm(nullptr);
    main->Free();

    auto* next = TCustomForm::Make<TForm>(nullptr);
    next->SetBounds(100, 100, 300, 200);
    next->SetHint(L"next form");
    next->Show();
    EXPECT_TRUE(PumpUntil([] { return Application->Hint() == L"next form"; }));
    next->Free();
    PumpMessages();
    SetCursorPos(saved.x, saved.y);
}

}  // namespace
