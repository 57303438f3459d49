// Actions, shortcuts and menus: shortcut values and their text both ways,
// idle updates reaching every client, executing and checking, what each
// kind of client takes from a changed action, stored actions rejoining
// their list, the rule of which window's shortcuts a key reaches, and menus
// over Win32 menus.
#include "tests/platform_controls/controls_test_util.h"

#include "platform/controls/actnlist.h"
#include "platform/controls/buttons.h"
#include "platform/controls/extctrls.h"
#include "platform/controls/menus.h"
#include "platform/controls/stdctrls.h"

#include <algorithm>
#include <functional>
#include <optional>

namespace {

// The fixture prepares the global Application before each test that shows forms, sends keys or
// runs idle passes; the ShortCuts tests only convert values and do without it. The tests hang
// their components on a form held by FormHolder or on a parent component, change an action or menu
// item, and then read the result from the client and often from the Win32 window or menu behind
// it. Handlers capture the locals of their test by reference, so one set on Application has to be
// cleared before the test ends.
class ActionsTest : public ::testing::Test {
protected:
    void SetUp() override { Application->Initialize(); }
};

// ---------------------------------------------------------------------------
// Shortcuts
// ---------------------------------------------------------------------------

TEST(ShortCuts, ValuesPackTheKeyAndModifiers) {
    // The low byte is the virtual key and the high bits are the modifiers: 0x2000 for Shift,
    // 0x4000 for Ctrl, 0x8000 for Alt. 'Z' is 0x5A, so with Ctrl it becomes 0x405A; VK_DELETE is
    // 0x2E, and with Shift and Ctrl it becomes 0x602E.
    EXPECT_EQ(ShortCut('Z', ssCtrl), 0x405A);
    EXPECT_EQ(ShortCut(VK_DELETE, ssShift | ssCtrl), 0x602E);
    EXPECT_EQ(ShortCut(VK_F9, ssShift), 0x2078);
    // Mouse states in the shift set leave no trace: ssLeft and ssDouble are dropped, and 0x2000 +
    // 0x4000 + 0x8000 + 0x41 gives 0xE041.
    EXPECT_EQ(ShortCut('A', ssShift | ssCtrl | ssAlt | ssLeft | ssDouble), 0xE041);
    // Without a key there is no shortcut, so the Ctrl bit is not kept on its own. A key code that
    // does not fit in the low byte gives 0 too, instead of spilling into the bits above it.
    EXPECT_EQ(ShortCut(0, ssCtrl), 0);
    EXPECT_EQ(ShortCut(0x100, 0), 0);
    unsigned key = 0;
    TShiftState shift = 0;
    // The way back splits 0xC041 into the key 0x41 and the bits 0x8000 and 0x4000, which are Alt
    // and Ctrl.
    ShortCutToKey(0xC041, key, shift);
    EXPECT_EQ(key, static_cast<unsigned>('A'));
    EXPECT_EQ(shift, ssCtrl | ssAlt);
}

// Each row is checked in both directions, so a text here must be spelled exactly as ShortCutToText
// writes it, with the modifiers in the order Shift, Ctrl, Alt. The digit row and the number pad
// stay apart: "0" is the key '0', while "Ctrl+Num 0" is 0x4000 plus VK_NUMPAD0, 0x60.
TEST(ShortCuts, TextFormsOfTheKeysTheProgramUses) {
    struct Case {
        const wchar_t* text;
        TShortCut value;
    } cases[] = {
        {L"Ctrl+Z", 0x405A},          {L"Ctrl+X", 0x4058},          {L"Ctrl+C", 0x4043},
        {L"Ctrl+V", 0x4056},          {L"Del", VK_DELETE},          {L"Ctrl+A", 0x4041},
        {L"Shift+Home", 0x2024},      {L"Shift+End", 0x2023},       {L"Ctrl+G", 0x4047},
        {L"Ctrl+N", 0x404E},          {L"Ctrl+O", 0x404F},          {L"Ctrl+S", 0x4053},
        {L"Ctrl+T", 0x4054},          {L"F1", VK_F1},               {L"Ctrl+M", 0x404D},
        {L"Ctrl+E", 0x4045},          {L"F5", VK_F5},               {L"F9", VK_F9},
        {L"Shift+F9", 0x2078},        {L"Esc", VK_ESCAPE},          {L"Home", VK_HOME},
        {L"F7", VK_F7},               {L"F8", VK_F8},               {L"End", VK_END},
        {L"Ctrl+B", 0x4042},          {L"Shift+Ctrl+B", 0x6042},    {L"Ctrl+R", 0x4052},
        {L"Shift+Ctrl+R", 0x6052},    {L"Shift+Ctrl+A", 0x6041},    {L"Space", VK_SPACE},
        {L"Ctrl+H", 0x4048},          {L"BkSp", VK_BACK},           {L"Tab", VK_TAB},
        {L"Enter", VK_RETURN},        {L"PgUp", VK_PRIOR},          {L"PgDn", VK_NEXT},
        {L"Left", VK_LEFT},           {L"Up", VK_UP},               {L"Right", VK_RIGHT},
        {L"Down", VK_DOWN},           {L"Ins", VK_INSERT},          {L"0", '0'},
        {L"9", '9'},                  {L"F12", VK_F12},             {L"F24", VK_F24},
        {L"Alt+F4", 0x8073},          {L"Shift+Ctrl+Alt+Del", 0xE02E}, {L"Num 5", VK_NUMPAD5},
        {L"Ctrl+Num 0", 0x4060},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ShortCutToText(c.value), c.text) << std::hex << c.value;
        EXPECT_EQ(TextToShortCut(c.text), c.value) << UTF8Encode(c.text);
    }
}

TEST(ShortCuts, EveryNamedKeyReadsBackAsItself) {
    // Goes through the key codes up to 0xFF, once bare and once with all three modifiers, to show
    // that the prefix does not disturb the reading of the key name.
    for (unsigned key = 0x08; key <= 0xFF; ++key) {
        for (TShiftState shift : {TShiftState(0), TShiftState(ssShift | ssCtrl | ssAlt)}) {
            TShortCut value = ShortCut(key, shift);
            std::wstring text = ShortCutToText(value);
            // A key without a name has no text to read back, so it is passed over and does not
            // count as a failure.
            if (text.empty()) continue;
            TShortCut back = TextToShortCut(text);
            // Two keys may share a keyboard name; then the text names the
            // first of them, which shows the same.
            EXPECT_EQ(ShortCutToText(back), text) << std::hex << key;
            // These keys must come back as exactly the same value: the editing and arrow keys,
            // digits, letters, most of the number pad, and F1 to F24 (0x70 to 0x87). Number pad
            // codes 0x6C and 0x6E are left out, so for them only the text has to match.
            bool fixedName = key == 0x08 || key == 0x09 || key == 0x0D || key == 0x1B ||
                             (key >= 0x20 && key <= 0x28) || key == 0x2D || key == 0x2E ||
                             (key >= 0x30 && key <= 0x39) || (key >= 0x41 && key <= 0x5A) ||
                             (key >= 0x60 && key <= 0x6B) || key == 0x6D || key == 0x6F ||
                             (key >= 0x70 && key <= 0x87);
            if (fixedName) {
                EXPECT_EQ(back, value) << UTF8Encode(text);
            }
        }
    }
}

TEST(ShortCuts, TextsAreReadWithoutRegardToCaseOrOrder) {
    // Reading is looser than writing: this text has Ctrl before Shift and gives 0x6042, which
    // ShortCutToText writes as "Shift+Ctrl+B".
    EXPECT_EQ(TextToShortCut(L"ctrl+shift+b"), 0x6042);
    EXPECT_EQ(TextToShortCut(L"ALT+shift+ctrl+DEL"), 0xE02E);
    EXPECT_EQ(TextToShortCut(L"esc"), VK_ESCAPE);
    // The result is 0 as soon as one part fails: a modifier with no key after it, an unknown name
    // even behind a good modifier, a minus as the joiner, a function key past F24, or a modifier
    // placed after the key. Nothing is half read, so "Ctrl+Foo" does not leave a bare Ctrl bit.
    for (const wchar_t* bad : {L"", L"Ctrl+", L"Shift+", L"Foo", L"Ctrl+Foo", L"Ctrl-Z", L"F25", L"Z+Ctrl"})
        EXPECT_EQ(TextToShortCut(bad), 0) << UTF8Encode(bad);
    EXPECT_EQ(ShortCutToText(0), L"");
}

// ---------------------------------------------------------------------------
// Actions
// ---------------------------------------------------------------------------

TEST_F(ActionsTest, IdleUpdatesEnableAMenuItemAndAButtonTogether) {
    FormHolder<> f;
    auto* list = new TActionList(f.form);
    auto* save = new TAction(f.form);
    save->SetCaption(L"&Save");
    save->SetActionList(list);
    auto* other = new TAction(f.form);
    // This action has no client at all. That it is still updated once per pass shows that the
    // list's actions are reached through the list, not only through the controls and items that
    // use them.
    other->SetActionList(list);
    auto* button = new TButton(f.form);
    button->SetParent(f.form);
    button->SetAction(save);
    auto* menu = new TMainMenu(f.form);
    auto* item = new TMenuItem(f.form);
    item->SetAction(save);
    menu->Items()->Add(item);
    f->SetMenu(menu);
    EXPECT_EQ(button->Caption(), L"&Save");
    EXPECT_EQ(item->Caption(), L"&Save");

    bool documentOpen = false;
    std::map<TBasicAction*, int> updates;
    // The list's handler sees the actions of the list one by one. The map counts the calls per
    // action, so an action asked twice in one pass would show up as 2.
    list->OnUpdate = [&](TBasicAction* action, bool& handled) {
        ++updates[action];
        if (action == save) static_cast<TAction*>(action)->SetEnabled(documentOpen);
        handled = true;
    };
    f->Show();
    Application->RunIdle();
    // The action has two clients, a button and a menu item, yet one idle pass asks for its update
    // only once.
    EXPECT_EQ(updates[save], 1);
    EXPECT_EQ(updates[other], 1);
    EXPECT_FALSE(button->Enabled());
    EXPECT_FALSE(item->Enabled());
    // The component's own flag is not enough here: the window behind the button must be disabled
    // as well, and the lookup below checks the same for the native menu entry.
    EXPECT_FALSE(IsWindowEnabled(button->Handle()));
    MENUITEMINFOW info{};
    info.cbSize = sizeof(info);
    info.fMask = MIIM_STATE;
    // FALSE means the entry is looked up by its command identifier, not by position. The same
    // structure is filled again further down, after the document has been opened.
    GetMenuItemInfoW(menu->Handle(), item->Command(), FALSE, &info);
    EXPECT_TRUE(info.fState & MFS_DISABLED);

    documentOpen = true;
    Application->RunIdle();
    EXPECT_EQ(updates[save], 2);
    EXPECT_TRUE(button->Enabled());
    EXPECT_TRUE(item->Enabled());
    GetMenuItemInfoW(menu->Handle(), item->Command(), FALSE, &info);
    EXPECT_FALSE(info.fState & MFS_DISABLED);

    // A hidden form's actions wait.
    f->Hide();
    Application->RunIdle();
    EXPECT_EQ(updates[save], 2);
}

TEST_F(ActionsTest, ClientsExecuteTheirActionAndFollowItsState) {
    FormHolder<> f;
    auto* list = new TActionList(f.form);
    auto* play = new TAction(f.form);
    play->SetActionList(list);
    int runs = 0;
    TComponent* from = nullptr;
    // ActionComponent has to be read while the handler runs. It names the client that started the
    // action and is null again once the click is over, as the expectation after the first click
    // shows.
    play->OnExecute = [&](TObject* sender) {
        ++runs;
        from = static_cast<TAction*>(sender)->ActionComponent();
    };
    auto* button = new TButton(f.form);
    button->SetParent(f.form);
    button->SetAction(play);
    auto* popup = new TPopupMenu(f.form);
    auto* item = new TMenuItem(f.form);
    item->SetAction(play);
    popup->Items()->Add(item);
    f->Show();
    ClickControl(button);
    EXPECT_EQ(runs, 1);
    EXPECT_EQ(from, button);
    EXPECT_EQ(play->ActionComponent(), nullptr);
    item->Click();
    EXPECT_EQ(runs, 2);
    EXPECT_EQ(from, item);
    // A disabled action runs for nobody.
    play->SetEnabled(false);
    // Execute reports false and the handler is not entered, so the count stays at 2 from the
    // button's click and the item's click.
    EXPECT_FALSE(play->Execute());
    EXPECT_EQ(runs, 2);
    play->SetEnabled(true);
    // Caption, hint and visibility follow the action.
    play->SetCaption(L"&Play");
    play->SetHint(L"Play|Plays the document");
    play->SetVisible(false);
    EXPECT_EQ(button->Caption(), L"&Play");
    EXPECT_EQ(item->Caption(), L"&Play");
    EXPECT_EQ(button->Hint(), L"Play|Plays the document");
    EXPECT_FALSE(button->Visible());
    EXPECT_FALSE(item->Visible());
    // A caption of the client's own lasts until the action changes: each
    // change puts all the action's values into its clients again.
    button->SetCaption(L"Go");
    EXPECT_EQ(button->Caption(), L"Go");
    play->SetCaption(L"Pl&ay");
    EXPECT_EQ(button->Caption(), L"Pl&ay");
    EXPECT_EQ(item->Caption(), L"Pl&ay");
    // The action's end leaves its clients without it.
    play->Free();
    EXPECT_EQ(button->Action(), nullptr);
    EXPECT_EQ(item->Action(), nullptr);
    // No expectation follows this click. The button has lost its action, so the click must come
    // through without reaching the freed object.
    ClickControl(button);
}

// What a client shows of its action; a kind of client without a place for
// a value answers nothing for it.
struct ClientView {
    // The readers are functions, not stored values, so each call shows the client as it is at that
    // moment. An empty optional means this kind of client has no such value, and the test then
    // skips the check.
    std::function<std::wstring()> caption;
    std::function<bool()> enabled;
    std::function<std::optional<bool>()> checked;
    std::function<std::wstring()> hint;
    std::function<std::optional<TShortCut>()> shortCut;
    // The senders its change handler saw.
    std::vector<TObject*>* senders;
};

// Notes the sender of each action change and then hands the call on unchanged, so the button still
// behaves like a plain TSpeedButton while the test can see who was named as the sender.
class TRecordingSpeedButton : public TSpeedButton {
    AE_CLASS(TRecordingSpeedButton, TSpeedButton)
public:
    explicit TRecordingSpeedButton(TComponent* owner) : TSpeedButton(owner) {}
    std::vector<TObject*> senders;

protected:
    void ActionChange(TObject* sender, bool checkDefaults) override {
        senders.push_back(sender);
        TSpeedButton::ActionChange(sender, checkDefaults);
    }
};

// The same recorder for menu items: the sender is noted first, then the inherited handler takes
// over the values.
class TRecordingMenuItem : public TMenuItem {
    AE_CLASS(TRecordingMenuItem, TMenuItem)
public:
    explicit TRecordingMenuItem(TComponent* owner) : TMenuItem(owner) {}
    std::vector<TObject*> senders;

protected:
    void ActionChange(TObject* sender, bool checkDefaults) override {
        senders.push_back(sender);
        TMenuItem::ActionChange(sender, checkDefaults);
    }
};

// A client in the manner of a bar item: its link's change handler takes
// the action's values only when the sender is its action.
class TSenderCheckingClient : public TComponent {
    AE_CLASS(TSenderCheckingClient, TComponent)
public:
    explicit TSenderCheckingClient(TComponent* owner) : TComponent(owner) {
        // The sender is recorded before it is compared, so a change announced under another sender
        // would still appear in the list while the client kept its old values. That is how the
        // test tells a missing notice from a wrongly addressed one.
        link.OnChange = [this](TObject* sender) {
            senders.push_back(sender);
            if (sender == link.Action()) Take();
        };
    }
    // Built before the constructor's body runs, which is what lets the body set the link's change
    // handler.
    TActionLink link{this};
    std::vector<TObject*> senders;
    std::wstring caption, hint;
    bool enabled = true, checked = false;
    TShortCut shortCut = 0;

private:
    // Copies the action's values as they stand now, and does so in full whichever of them has
    // changed. The cast needs the linked action to be a TCustomAction.
    void Take() {
        auto* action = static_cast<TCustomAction*>(link.Action());
        caption = action->Caption();
        enabled = action->Enabled();
        checked = action->Checked();
        hint = action->Hint();
        shortCut = action->ShortCut();
    }
};

TEST_F(ActionsTest, EveryKindOfClientTakesTheChangedValuesOfTheActionItIsTold) {
    struct Kind {
        const char* name;
        // Creates one client on the given form, binds it to the action and returns the readers for
        // it. The client belongs to the form, so it goes when the form does and each kind starts
        // from a fresh scene.
        std::function<ClientView(TForm* form, TAction* action)> bind;
    } kinds[] = {
        {"control",
         [](TForm* form, TAction* action) {
             // A speed button stands for the controls because it has a Down state in which a
             // checked action can be seen. It has no shortcut to show, so that reader answers with
             // an empty optional.
             auto* b = new TRecordingSpeedButton(form);
             b->SetParent(form);
             b->SetAction(action);
             return ClientView{[b] { return b->Caption(); }, [b] { return b->Enabled(); },
                               [b] { return std::optional<bool>(b->Down()); }, [b] { return b->Hint(); },
                               [] { return std::optional<TShortCut>(); }, &b->senders};
         }},
        {"menu item",
         [](TForm* form, TAction* action) {
             auto* popup = new TPopupMenu(form);
             auto* m = new TRecordingMenuItem(form);
             popup->Items()->Add(m);
             m->SetAction(action);
             return ClientView{[m] { return m->Caption(); }, [m] { return m->Enabled(); },
                               [m] { return std::optional<bool>(m->Checked()); }, [m] { return m->Hint(); },
                               [m] { return std::optional<TShortCut>(m->ShortCut()); }, &m->senders};
         }},
        {"client acting on its own action only",
         [](TForm* form, TAction* action) {
             auto* c = new TSenderCheckingClient(form);
             c->link.SetAction(action);
             return ClientView{[c] { return c->caption; }, [c] { return c->enabled; },
                               [c] { return std::optional<bool>(c->checked); }, [c] { return c->hint; },
                               [c] { return std::optional<TShortCut>(c->shortCut); }, &c->senders};
         }},
    };
    for (const Kind& kind : kinds) {
        SCOPED_TRACE(kind.name);
        FormHolder<> f;
        auto* list = new TActionList(f.form);
        auto* action = new TAction(f.form);
        action->SetActionList(list);
        action->SetCaption(L"&Copy");
        action->SetGroupIndex(1);  // so that a speed button shows Checked as Down
        ClientView view = kind.bind(f.form, action);
        // Binding may already have told the client about its action. Emptying the record keeps
        // only the notices that come from the changes below.
        view.senders->clear();

        action->SetCaption(L"Cu&t");
        action->SetEnabled(false);
        action->SetChecked(true);
        action->SetHint(L"Cut|Moves the selection to the clipboard");
        action->SetShortCut(TextToShortCut(L"Ctrl+X"));
        EXPECT_EQ(view.caption(), L"Cu&t");
        EXPECT_FALSE(view.enabled());
        if (auto checked = view.checked()) {
            EXPECT_TRUE(*checked);
        }
        EXPECT_EQ(view.hint(), L"Cut|Moves the selection to the clipboard");
        if (auto shortCut = view.shortCut()) {
            EXPECT_EQ(*shortCut, TextToShortCut(L"Ctrl+X"));
        }
        // Without this the loop below would pass on an empty record, and a client that was never
        // told anything would look correct.
        ASSERT_FALSE(view.senders->empty());
        for (TObject* sender : *view.senders) EXPECT_EQ(sender, action);

        // A value of the client's own gives way at the action's next change.
        action->SetEnabled(true);
        EXPECT_TRUE(view.enabled());
    }
}

TEST_F(ActionsTest, OneIdlePassReachesActionClientsInsideOtherControls) {
    // A button that counts the idle pass's requests.
    class TCountingButton : public TButton {
    public:
        // The counter belongs to the test, not to the button, so it can still be read after the
        // button has been freed in the second pass.
        TCountingButton(TComponent* owner, int* initiations) : TButton(owner), initiations_(initiations) {}
        void InitiateAction() override {
            ++*initiations_;
            TButton::InitiateAction();
        }

    private:
        int* initiations_;
    };
    FormHolder<> f;
    auto* panel = new TPanel(f.form);
    panel->SetParent(f.form);
    // An action of no list: only its client asks for its update.
    auto* cut = new TAction(f.form);
    int cutUpdates = 0;
    cut->OnUpdate = [&](TObject*) {
        ++cutUpdates;
        cut->SetEnabled(false);
    };
    int inPanel = 0, later = 0, hidden = 0;
    auto* inner = new TCountingButton(f.form, &inPanel);
    // The client sits one level down, inside the panel. A pass that looked only at the form's
    // direct children would leave its count at 0.
    inner->SetParent(panel);
    inner->SetAction(cut);
    // A client after it on the form, and a hidden one.
    auto* paste = new TAction(f.form);
    auto* second = new TCountingButton(f.form, &later);
    second->SetParent(f.form);
    second->SetAction(paste);
    auto* invisible = new TCountingButton(f.form, &hidden);
    invisible->SetParent(f.form);
    invisible->SetAction(paste);
    invisible->SetVisible(false);
    // A plain control is no action client.
    EXPECT_FALSE(panel->ControlStyle() & csActionClient);
    f->Show();

    Application->RunIdle();
    EXPECT_EQ(inPanel, 1);
    EXPECT_EQ(cutUpdates, 1);
    EXPECT_FALSE(inner->Enabled());
    EXPECT_EQ(later, 1);
    // The hidden button shares its action with the visible one, so it is the button's own
    // visibility that keeps it out of the pass.
    EXPECT_EQ(hidden, 0);

    // A client freed by an earlier client's update is skipped.
    cut->OnUpdate = [&](TObject*) {
        ++cutUpdates;
        FreeAndNil(second);
    };
    Application->RunIdle();
    // The inner button was disabled by the first pass and is asked again all the same. If disabled
    // clients were left out, an action that its update once turned off could not be turned on
    // again in this way.
    EXPECT_EQ(inPanel, 2);
    EXPECT_EQ(cutUpdates, 2);
    EXPECT_EQ(later, 1);
    EXPECT_EQ(second, nullptr);
}

TEST_F(ActionsTest, StoredActionsRejoinTheirListInOrder) {
    // Reading creates the stored actions from their class names, so both classes must be
    // registered first. They are unregistered at the end to leave the registry as the test found
    // it.
    RegisterClasses({TActionList::StaticClass(), TAction::StaticClass()});
    TMemoryStream stream;
    {
        // Lives only in this block, and its actions are owned by it. By the time the stream is
        // read they are gone, so what the second list holds can only come from the stream.
        TActionList stored(nullptr);
        stored.SetName(L"Actions");
        for (const wchar_t* name : {L"ActionOpen", L"ActionSave"}) {
            auto* action = new TAction(&stored);
            action->SetName(name);
            action->SetActionList(&stored);
        }
        stream.WriteComponent(&stored);
    }
    // Writing leaves the position at the end of the data; without going back, reading would start
    // behind the component.
    stream.SetPosition(0);
    auto* read = new TActionList(nullptr);
    stream.ReadComponent(read);
    ASSERT_EQ(read->ActionCount(), 2);
    EXPECT_EQ(read->Actions(0)->Name(), L"ActionOpen");
    EXPECT_EQ(read->Actions(1)->Name(), L"ActionSave");
    EXPECT_EQ(read->Actions(0)->ActionList(), read);
    EXPECT_EQ(read->Actions(1)->Owner(), read);
    // The two actions are both the list's entries and its owned components, and no others came
    // along. That ownership lets the one Free below release everything that was read.
    EXPECT_EQ(read->ComponentCount(), 2);
    read->Free();  // and its actions with it
    UnRegisterClasses({TAction::StaticClass(), TActionList::StaticClass()});
}

TEST_F(ActionsTest, GroupIndexChecksOneActionOfAGroup) {
    FormHolder<> f;
    auto* list = new TActionList(f.form);
    std::vector<TAction*> modes;
    for (int i = 0; i < 3; ++i) {
        auto* a = new TAction(f.form);
        a->SetActionList(list);
        a->SetGroupIndex(1);
        // With AutoCheck, Execute itself changes the checked state, so these actions need no
        // handler of their own.
        a->SetAutoCheck(true);
        modes.push_back(a);
    }
    // It gets no group index, unlike the three modes. Its Execute therefore simply flips it, on
    // and then off, and neither call disturbs the mode that is checked.
    auto* loose = new TAction(f.form);
    loose->SetActionList(list);
    loose->SetAutoCheck(true);
    auto* menu = new TPopupMenu(f.form);
    auto* item = new TMenuItem(f.form);
    item->SetAction(modes[2]);
    menu->Items()->Add(item);

    modes[0]->SetChecked(true);
    // Executing the second mode checks it and unchecks the first in the same step. Executing it
    // again does not flip it off, because a group would then be left with nothing checked.
    modes[1]->Execute();
    EXPECT_FALSE(modes[0]->Checked());
    EXPECT_TRUE(modes[1]->Checked());
    modes[1]->Execute();  // a checked group member stays checked
    EXPECT_TRUE(modes[1]->Checked());
    modes[2]->SetChecked(true);
    EXPECT_FALSE(modes[1]->Checked());
    EXPECT_TRUE(item->Checked());
    loose->Execute();
    EXPECT_TRUE(loose->Checked());
    loose->Execute();
    EXPECT_FALSE(loose->Checked());
    EXPECT_TRUE(modes[2]->Checked());
}

TEST_F(ActionsTest, FreeingTheListFreesItsActions) {
    FormHolder<> f;
    auto* list = new TActionList(f.form);
    for (int i = 0; i < 3; ++i) (new TAction(f.form))->SetActionList(list);
    int components = f->ComponentCount();
    list->Free();
    // The form owns the actions, yet they go with their list: three actions and the list itself
    // make four components fewer.
    EXPECT_EQ(f->ComponentCount(), components - 4);
}

// ---------------------------------------------------------------------------
// Which shortcuts a key reaches
// ---------------------------------------------------------------------------

struct ShortcutScene {
    FormHolder<> main;
    TAction* del;
    TAction* space;
    TAction* zoom;
    TPanel* panel;
    TEdit* mainEdit;
    int deletes = 0, spaces = 0, zooms = 0;

    ShortcutScene() {
        main->SetBounds(50, 50, 400, 300);
        auto* list = new TActionList(main.form);
        // Makes an action on the list whose only effect is to raise the given counter, so a
        // counter tells how often its shortcut got through.
        auto make = [&](TShortCut key, int* counter) {
            auto* a = new TAction(main.form);
            a->SetActionList(list);
            a->SetShortCut(key);
            a->OnExecute = [counter](TObject*) { ++*counter; };
            return a;
        };
        del = make(TextToShortCut(L"Del"), &deletes);
        space = make(TextToShortCut(L"Space"), &spaces);
        zoom = make(TextToShortCut(L"Ctrl+Q"), &zooms);
        panel = new TPanel(main.form);
        panel->SetParent(main.form);
        panel->SetTabStop(true);
        mainEdit = new TEdit(main.form);
        mainEdit->SetParent(main.form);
        mainEdit->SetTop(100);
        main->SetActiveControl(panel);
        main->Show();
        // Focus arrives through messages, so they are pumped until the panel has it. The result is
        // not checked here; a test that depends on it has to ask for itself.
        PumpUntil([&] { return panel->Focused(); });
    }
};

TEST_F(ActionsTest, ShortcutsOfTheFocusedFormFire) {
    ShortcutScene s;
    ASSERT_TRUE(s.panel->Focused());
    PressKey(VK_DELETE);
    PressKey(VK_SPACE);
    PressKey('Q', ssCtrl);
    EXPECT_EQ(s.deletes, 1);
    EXPECT_EQ(s.spaces, 1);
    EXPECT_EQ(s.zooms, 1);
    // A disabled action lets the key go on.
    s.del->OnUpdate = [](TObject* a) { static_cast<TAction*>(a)->SetEnabled(false); };
    PressKey(VK_DELETE);
    EXPECT_EQ(s.deletes, 1);
}

TEST_F(ActionsTest, AFocusedControlThatWantsTheKeyGetsItFirst) {
    ShortcutScene s;
    s.mainEdit->SetFocus();
    s.mainEdit->SetText(L"abc");
    // Puts the caret behind the "a". The space makes "a bc", and Del then removes the "b" after
    // the caret, which leaves "a c".
    s.mainEdit->SetSelStart(1);
    // Space types a blank, Del deletes in the edit: the edit asks for both.
    PressKey(VK_SPACE);
    PressKey(VK_DELETE);
    EXPECT_EQ(s.spaces, 0);
    EXPECT_EQ(s.deletes, 0);
    EXPECT_EQ(s.mainEdit->Text(), L"a c");
    // A key the edit does not ask for is the form's.
    PressKey('Q', ssCtrl);
    EXPECT_EQ(s.zooms, 1);
    // CM_WANTSPECIALKEY claims a key as well.
    TWndMethod previous = s.panel->WindowProc();
    // The replacement answers one question, whether the control wants 'Q', and passes every other
    // message to the procedure it displaced. The non-zero result claims the key, so the form's
    // action does not run and the count stays at 1.
    s.panel->SetWindowProc([&](TMessage& m) {
        if (m.Msg == CM_WANTSPECIALKEY && m.WParam == 'Q') {
            m.Result = 1;
            return;
        }
        previous(m);
    });
    s.panel->SetFocus();
    PressKey('Q', ssCtrl);
    EXPECT_EQ(s.zooms, 1);
    // The replacement refers to locals that end before the scene does. It has to be taken out
    // first, or the panel's last messages would run through a handler whose captures are gone.
    s.panel->SetWindowProc(previous);
}

TEST_F(ActionsTest, ShortcutsDoNotFireWhileAnotherWindowHasTheFocus) {
    ShortcutScene s;
    // A modeless tool window with an edit of its own.
    FormHolder<> tool;
    tool->SetBounds(500, 50, 200, 120);
    auto* toolEdit = new TEdit(tool.form);
    toolEdit->SetParent(tool.form);
    tool->SetActiveControl(toolEdit);
    tool->Show();
    // The counts of 0 below mean something only if the tool window's edit really has the focus, so
    // the test stops here otherwise.
    ASSERT_TRUE(PumpUntil([&] { return toolEdit->Focused(); }));
    PressKey(VK_DELETE);
    PressKey(VK_ESCAPE);
    PressKey('Q', ssCtrl);
    EXPECT_EQ(s.deletes, 0);
    EXPECT_EQ(s.zooms, 0);
    // Nor while a modal dialog runs.
    FormHolder<> dialog;
    auto* dialogButton = new TButton(dialog.form);
    dialogButton->SetParent(dialog.form);
    // ShowModal does not return until the dialog has a result, so the keys are posted beforehand
    // and pressed from inside the dialog's own message loop. Setting the result at the end is what
    // closes the dialog.
    PostCall([&] {
        PressKey(VK_DELETE);
        PressKey('Q', ssCtrl);
        dialog->SetModalResult(mrOk);
    });
    dialog->ShowModal();
    EXPECT_EQ(s.deletes, 0);
    EXPECT_EQ(s.zooms, 0);
    // Back in the main form they work again.
    s.panel->SetFocus();
    PumpUntil([&] { return s.panel->Focused(); });
    PressKey(VK_DELETE);
    EXPECT_EQ(s.deletes, 1);
}

TEST_F(ActionsTest, TheApplicationsShortcutHookHasTheLastSay) {
    ShortcutScene s;
    int hooked = 0;
    Application->OnShortCut = [&](TShortCut key, bool& handled) {
        // Only Ctrl+W is claimed, a key for which the scene has no action. Ctrl+Q leaves the
        // handled flag alone, and its action fires as usual.
        if (key == TextToShortCut(L"Ctrl+W")) {
            ++hooked;
            handled = true;
        }
    };
    PressKey('W', ssCtrl);
    PressKey('Q', ssCtrl);
    // Application outlives the test, and the hook refers to a local counter, so it must be removed
    // before the test returns.
    Application->OnShortCut = nullptr;
    EXPECT_EQ(hooked, 1);
    EXPECT_EQ(s.zooms, 1);
}

TEST_F(ActionsTest, TheApplicationWindowOutlivesACloseRequestAndStillRoutesShortcuts) {
    // A task manager's close request goes to every window of the program,
    // the hidden application window too; the main form answers it.
    ShortcutScene s;
    const HWND application = Application->Handle();
    // SendMessage returns only after the window has dealt with the request, so the checks below
    // see the final state. The equal handle also rules out a window that was destroyed and created
    // anew.
    SendMessageW(application, WM_CLOSE, 0, 0);
    EXPECT_TRUE(IsWindow(application));
    EXPECT_EQ(Application->Handle(), application);
    int hooked = 0;
    Application->OnShortCut = [&](TShortCut key, bool& handled) {
        if (key == TextToShortCut(L"Ctrl+W")) {
            ++hooked;
            handled = true;
        }
    };
    PressKey('W', ssCtrl);
    Application->OnShortCut = nullptr;
    EXPECT_EQ(hooked, 1);
}

// ---------------------------------------------------------------------------
// Menus
// ---------------------------------------------------------------------------

std::wstring EntryText(HMENU menu, int position) {
    // The buffer starts out as zeros, so a position without an entry yields an empty string. Texts
    // longer than 255 characters are cut.
    wchar_t text[256] = {};
    GetMenuStringW(menu, static_cast<UINT>(position), text, 256, MF_BYPOSITION);
    return text;
}

// Returns state and type bits in one value, which works because the MFS and MFT flags tested here
// use different bits. The entry is looked up by position, so the caller's index moves when an
// entry before it is hidden.
UINT EntryState(HMENU menu, int position) {
    MENUITEMINFOW info{};
    info.cbSize = sizeof(info);
    info.fMask = MIIM_STATE | MIIM_FTYPE;
    GetMenuItemInfoW(menu, static_cast<UINT>(position), TRUE, &info);
    return info.fState | info.fType;
}

TEST_F(ActionsTest, MenusShowTheirItemsAsWin32MenuEntries) {
    FormHolder<> f;
    auto* menu = new TMainMenu(f.form);
    // Items are owned by the form and only placed under their parent, which may be the menu's root
    // or another item. The order of the calls gives the positions used below: Open 0, separator 1,
    // Waveform 2, Spectral 3, Hidden 4, Grey 5, Recent 6.
    auto add = [&](TMenuItem* parent, const std::wstring& caption) {
        auto* item = new TMenuItem(f.form);
        item->SetCaption(caption);
        parent->Add(item);
        return item;
    };
    TMenuItem* file = add(menu->Items(), L"&File");
    TMenuItem* open = add(file, L"&Open...");
    open->SetShortCut(TextToShortCut(L"Ctrl+O"));
    add(file, L"-");
    TMenuItem* wave = add(file, L"Waveform");
    wave->SetRadioItem(true);
    wave->SetGroupIndex(2);
    TMenuItem* spectral = add(file, L"Spectral");
    spectral->SetRadioItem(true);
    spectral->SetGroupIndex(2);
    TMenuItem* hidden = add(file, L"Hidden");
    TMenuItem* grey = add(file, L"Grey");
    grey->SetEnabled(false);
    TMenuItem* recent = add(file, L"&Recent");
    add(recent, L"one.wav");
    f->SetMenu(menu);
    f->Show();

    HMENU bar = GetMenu(f->Handle());
    ASSERT_EQ(bar, menu->Handle());
    EXPECT_EQ(EntryText(bar, 0), L"&File");
    HMENU sub = GetSubMenu(bar, 0);
    ASSERT_EQ(sub, file->Handle());
    // The native text carries the shortcut behind a tab, which is where Win32 menus set off their
    // right-hand column.
    EXPECT_EQ(EntryText(sub, 0), L"&Open...\tCtrl+O");
    EXPECT_TRUE(EntryState(sub, 1) & MFT_SEPARATOR);
    wave->SetChecked(true);
    EXPECT_TRUE(EntryState(sub, 2) & MFS_CHECKED);
    EXPECT_TRUE(EntryState(sub, 2) & MFT_RADIOCHECK);
    // Waveform and Spectral share a group index, so checking one unchecks the other, both in the
    // items and in the native entries.
    spectral->SetChecked(true);
    EXPECT_FALSE(wave->Checked());
    EXPECT_FALSE(EntryState(sub, 2) & MFS_CHECKED);
    EXPECT_TRUE(EntryState(sub, 3) & MFS_CHECKED);
    EXPECT_EQ(GetMenuItemCount(sub), 7);
    // A hidden item has no native entry at all. The count drops from 7 to 6 and the later ones
    // move up: Grey from 5 to 4, Recent from 6 to 5.
    hidden->SetVisible(false);
    EXPECT_EQ(GetMenuItemCount(sub), 6);
    EXPECT_EQ(EntryText(sub, 4), L"Grey");
    EXPECT_TRUE(EntryState(sub, 4) & MFS_DISABLED);
    EXPECT_EQ(GetSubMenu(sub, 5), recent->Handle());

    // WM_COMMAND of an entry clicks its item; its shortcut does too.
    int opens = 0;
    open->OnClick = [&](TObject*) { ++opens; };
    // The high word of the first parameter is 0, which marks the command as coming from a menu,
    // and the low word picks the item.
    SendMessageW(f->Handle(), WM_COMMAND, open->Command(), 0);
    EXPECT_EQ(opens, 1);
    PressKey('O', ssCtrl, f->Handle());
    EXPECT_EQ(opens, 2);
    EXPECT_EQ(menu->FindItem(TextToShortCut(L"Ctrl+O"), fkShortCut), open);
    // A disabled item's shortcut clicks nothing.
    open->SetEnabled(false);
    EXPECT_FALSE(menu->IsShortCut(TextToShortCut(L"Ctrl+O")));
    EXPECT_EQ(opens, 2);
    // Removing the last sub-item ends the sub-menu.
    recent->Delete(0);
    // The Recent entry keeps its place at position 5, but no longer opens anything.
    EXPECT_EQ(GetSubMenu(sub, 5), nullptr);
    // A doubled ampersand stands for a real one and survives as "&", while a single one only marks
    // the letter after it and is dropped.
    EXPECT_EQ(StripHotkey(L"Save &As && Exit"), L"Save As & Exit");
    // The hotkey is given as a capital and compared without regard to case. The "S" that opens the
    // caption is no accelerator, since only the marked letter counts.
    EXPECT_EQ(GetHotkey(L"Save &As"), L'A');
    EXPECT_TRUE(IsAccel(L'a', L"Save &As"));
    EXPECT_FALSE(IsAccel(L'S', L"Save &As"));
}

TEST_F(ActionsTest, PopupMenusShowAtAPointAndClickTheChosenItem) {
    FormHolder<> f;
    f->SetBounds(100, 100, 300, 200);
    auto* popup = new TPopupMenu(f.form);
    auto* first = new TMenuItem(f.form);
    first->SetCaption(L"&Undo");
    popup->Items()->Add(first);
    auto* second = new TMenuItem(f.form);
    second->SetCaption(L"&Copy");
    popup->Items()->Add(second);
    // An owner-drawn entry is measured and drawn by its handlers.
    auto* drawn = new TMenuItem(f.form);
    drawn->SetCaption(L"Drawn");
    int measured = 0, draws = 0;
    // Asks for a size of its own, and the draw handler then checks that the rectangle it is given
    // has just that height of 30.
    drawn->OnMeasureItem = [&](TObject*, TCanvas* canvas, int& width, int& height) {
        ++measured;
        EXPECT_NE(canvas, nullptr);
        width = 120;
        height = 30;
    };
    drawn->OnDrawItem = [&](TObject*, TCanvas* canvas, TRect rect, bool) {
        ++draws;
        EXPECT_EQ(rect.bottom - rect.top, 30);
        canvas->FillRect(rect);
    };
    popup->Items()->Add(drawn);
    int undo = 0, copy = 0, popups = 0;
    first->OnClick = [&](TObject*) { ++undo; };
    second->OnClick = [&](TObject*) { ++copy; };
    popup->OnPopup = [&](TObject*) { ++popups; };
    auto* panel = new TPanel(f.form);
    panel->SetParent(f.form);
    panel->SetPopupMenu(popup);
    f->Show();
    PumpMessages();

    // While the menu's own loop runs, a timer chooses the second entry by
    // its accelerator.
    TTimer chooser(nullptr);
    chooser.SetInterval(50);
    chooser.OnTimer = [&](TObject*) {
        // Switches itself off first, so that a single key press is sent. A later tick would
        // otherwise type into whatever has the focus once the menu is closed.
        chooser.SetEnabled(false);
        keybd_event('C', 0, 0, 0);
        keybd_event('C', 0, KEYEVENTF_KEYUP, 0);
    };
    // Does not return until the menu is closed, which is why the timer had to be running
    // beforehand. "C" is the accelerator of "&Copy", so the second item is the one clicked.
    popup->Popup(150, 150);
    // Windows may measure and draw an entry more than once, so only a lower bound holds here,
    // while the clicks are counted exactly.
    EXPECT_GE(measured, 1);
    EXPECT_GE(draws, 1);
    EXPECT_EQ(popups, 1);
    EXPECT_EQ(copy, 1);
    EXPECT_EQ(undo, 0);
    EXPECT_EQ(popup->PopupPoint().x, 150);

    // A right click on the panel pops it up with the panel as its component.
    chooser.OnTimer = [&](TObject*) {
        chooser.SetEnabled(false);
        keybd_event(VK_ESCAPE, 0, 0, 0);
        keybd_event(VK_ESCAPE, 0, KEYEVENTF_KEYUP, 0);
    };
    chooser.SetEnabled(true);
    // WM_CONTEXTMENU carries screen coordinates, so the point inside the panel is converted first.
    TPoint at = panel->ClientToScreen(TPoint{10, 10});
    SendMessageW(panel->Handle(), WM_CONTEXTMENU, reinterpret_cast<WPARAM>(panel->Handle()), MAKELPARAM(at.x, at.y));
    EXPECT_EQ(popups, 2);
    EXPECT_EQ(popup->PopupComponent(), panel);
    // Still the one click from the first menu: closing with Escape chooses nothing.
    EXPECT_EQ(copy + undo, 1);
    // Without AutoPopup the click shows nothing.
    popup->SetAutoPopup(false);
    // The timer has switched itself off by now, so nothing would close a menu that did open, and
    // this call would not return by itself.
    SendMessageW(panel->Handle(), WM_CONTEXTMENU, reinterpret_cast<WPARAM>(panel->Handle()), MAKELPARAM(at.x, at.y));
    EXPECT_EQ(popups, 2);
}

TEST_F(ActionsTest, OwnerDrawnEntriesAnswerTheirAcceleratorsAndSeparatorsReachTheirDrawHandler) {
    FormHolder<> f;
    f->SetBounds(100, 100, 300, 200);
    f->Show();
    PumpMessages();
    auto* popup = new TPopupMenu(f.form);
    std::vector<std::wstring> drawn;
    int defaultHeight = -1;
    // Counts for Undo, Redo and Repeat in that order. The separator has no count, so items 0, 2
    // and 3 of the menu map to 0, 1 and 2 here.
    int clicks[3] = {};
    // Owner-drawn entries; the separator too; the measure handler sees the
    // size the menu would give the entry.
    for (const wchar_t* caption : {L"&Undo", L"-", L"&Redo", L"Re&peat"}) {
        auto* item = new TMenuItem(f.form);
        item->SetCaption(caption);
        // The item is captured by value because the loop variable changes with each round, while
        // the list of drawn captions is shared by all entries.
        item->OnDrawItem = [&drawn, item](TObject*, TCanvas* canvas, TRect rect, bool) {
            drawn.push_back(item->Caption());
            canvas->FillRect(rect);
        };
        // The separator gets a draw handler but none for measuring, so its own height is left to
        // the menu.
        if (!item->IsLine())
            item->OnMeasureItem = [&defaultHeight](TObject*, TCanvas*, int& width, int& height) {
                // The height that comes in is the menu's own proposal. It is kept before being
                // replaced by 24 and compared with the system's menu height at the end.
                defaultHeight = height;
                EXPECT_GT(width, 0);
                height = 24;
            };
        popup->Items()->Add(item);
    }
    popup->Items()->Items(0)->OnClick = [&](TObject*) { ++clicks[0]; };
    popup->Items()->Items(2)->OnClick = [&](TObject*) { ++clicks[1]; };
    popup->Items()->Items(3)->OnClick = [&](TObject*) { ++clicks[2]; };
    popup->Items()->Items(3)->SetEnabled(false);
    // A menu the key leaves open is closed by Escape a moment later.
    struct TCase {
        BYTE Key;
        int Clicked;  // -1: none
    };
    // 'R' must pick "&Redo" although "Re&peat" starts with the same letter, since only the marked
    // letter counts. 'P' belongs to the disabled Repeat, so no click is expected for it.
    const TCase cases[] = {{'R', 1}, {'U', 0}, {'P', -1}};
    for (const TCase& c : cases) {
        // The counts run on through all the cases, so each case is measured against what it
        // started with.
        const int before[3] = {clicks[0], clicks[1], clicks[2]};
        TTimer chooser(nullptr);
        chooser.SetInterval(50);
        int ticks = 0;
        chooser.OnTimer = [&](TObject*) {
            // The first tick sends the key under test and the next sends Escape. If the key has
            // already closed the menu, Popup returns and the timer ends with this round of the
            // loop. For 'P' the menu may stay open, and Escape then lets Popup return.
            const BYTE key = ticks++ == 0 ? c.Key : static_cast<BYTE>(VK_ESCAPE);
            if (key == VK_ESCAPE) chooser.SetEnabled(false);
            keybd_event(key, 0, 0, 0);
            keybd_event(key, 0, KEYEVENTF_KEYUP, 0);
        };
        popup->Popup(150, 150);
        // Only the expected count may grow, and by one. With 'R' that is index 1; with 'P' the
        // expected index is -1, which matches none, so all three must stay as they were.
        for (int i = 0; i < 3; ++i) EXPECT_EQ(clicks[i], before[i] + (i == c.Clicked ? 1 : 0)) << c.Key << " " << i;
    }
    EXPECT_EQ(defaultHeight, GetSystemMetrics(SM_CYMENU));
    EXPECT_NE(std::find(drawn.begin(), drawn.end(), L"-"), drawn.end()) << "the separator was drawn by its handler";
}

}  // namespace
