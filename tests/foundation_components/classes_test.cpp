// The class unit's services: the owning object list, weak links, comparable
// event handlers, the ordered class registries, the width splitter, unique
// component names, the small routines and the dialog-metrics store.
#include <gtest/gtest.h>

#include "platform/controls/forms.h"
#include "tests/support/foundationenvironment.h"
#include "ui/foundation/core/cxClasses.h"

#include <cstring>
#include <string>
#include <vector>

namespace {

// The variable exists for its initialiser, which runs before main and so adds the environment
// before the first test starts.
const bool foundationStarted = testsupport::AddFoundationEnvironment();

// ---------------------------------------------------------------------------
// Object list and weak links
// ---------------------------------------------------------------------------

struct Counted : TObject {
    // Counts destructions in the caller's variable, which therefore has to outlive the object.
    explicit Counted(int* freed) : freed_(freed) {}
    ~Counted() override { ++*freed_; }
    int* freed_;
};

// The list is made with `true` and frees its objects, both singly and on Clear. An object it does
// not hold is reported as -1 and left alone.
TEST(ObjectListTest, FreesWhatItOwnsAndRefusesStrangers) {
    int freed = 0;
    TcxObjectList list(true);
    auto* a = new Counted(&freed);
    auto* b = new Counted(&freed);
    list.Add(a);
    list.Add(b);
    // Lives on the stack, so freeing it through the list would be an error in itself. Its own
    // destructor raises the counter only after the last check.
    Counted stranger(&freed);
    EXPECT_EQ(list.RemoveAndFree(&stranger), -1);
    EXPECT_EQ(freed, 0);
    EXPECT_EQ(list.Count(), 2);
    // The answer is the index the object had before it was removed: b was added second, hence 1.
    EXPECT_EQ(list.RemoveAndFree(b), 1);
    EXPECT_EQ(freed, 1);
    list.Clear();
    EXPECT_EQ(freed, 2);
    EXPECT_EQ(list.Count(), 0);
}

TEST(ObjectLinkTest, LinkReadsNilAfterItsComponentEnds) {
    // The controller is shared by the whole process, so this also requires that earlier tests have
    // given back their links.
    ASSERT_EQ(ObjectLinkController(), nullptr);
    auto* component = new TcxComponent(nullptr);
    TcxObjectLink* link = AddObjectLink(component);
    EXPECT_NE(ObjectLinkController(), nullptr);
    EXPECT_EQ(link->Target, component);
    // Ending the component clears the target but not the link object; whoever asked for the link
    // still has to give it back with RemoveObjectLink.
    component->Free();
    EXPECT_EQ(link->Target, nullptr);
    EXPECT_NE(ObjectLinkController(), nullptr) << "the controller lives while a link does";
    RemoveObjectLink(link);
    EXPECT_EQ(ObjectLinkController(), nullptr);
    // A null component gives a null link and creates no controller, and removing a null link is
    // accepted, so callers can pass both through unchecked.
    EXPECT_EQ(AddObjectLink(nullptr), nullptr);
    RemoveObjectLink(nullptr);
    EXPECT_EQ(ObjectLinkController(), nullptr);
}

TEST(ObjectLinkTest, LinksToTwoObjectsClearIndependently) {
    auto* first = new TcxComponent(nullptr);
    auto* second = new TcxComponent(nullptr);
    TcxObjectLink* a1 = AddObjectLink(first);
    TcxObjectLink* b = AddObjectLink(second);
    // A second link to the same object is separate from the first: both are cleared with it, and
    // each must be removed for the controller to go.
    TcxObjectLink* a2 = AddObjectLink(first);
    first->Free();
    EXPECT_EQ(a1->Target, nullptr);
    EXPECT_EQ(a2->Target, nullptr);
    EXPECT_EQ(b->Target, second);
    RemoveObjectLink(a1);
    RemoveObjectLink(b);  // released while its target lives
    EXPECT_NE(ObjectLinkController(), nullptr);
    RemoveObjectLink(a2);
    EXPECT_EQ(ObjectLinkController(), nullptr);
    ClearObjectLinks(second);  // no controller: nothing to do
    second->Free();
}

// ---------------------------------------------------------------------------
// Event handlers
// ---------------------------------------------------------------------------

struct Listener : TObject {
    Listener(std::string name, std::string* log) : name_(std::move(name)), log_(log) {}
    // Writes to the log before running the action, so that the handler's own entry is in place
    // when the action changes the collection. The argument, if there is one, must point to a char;
    // just that one character is read.
    void Handle(TObject*, TcxEventArgs args) {
        *log_ += name_;
        if (args) *log_ += *static_cast<const char*>(args);
        if (action_) action_();
    }
    void Other(TObject*, TcxEventArgs) { *log_ += "other"; }
    // Builds a new value each time. Two of them are equal when object and member function agree,
    // which is why tests can remove a handler without keeping the one they added.
    TcxEventHandler Handler() { return TcxEventHandler::Of<&Listener::Handle>(this); }
    std::string name_;
    std::string* log_;
    std::function<void()> action_;
};

TEST(EventHandlerCollectionTest, EqualHandlersRegisterOnce) {
    std::string log;
    Listener h("H", &log), g("G", &log);
    TcxEventHandlerCollection handlers;
    handlers.Add(h.Handler());
    // A separately built but equal handler: the count of 1 shows that the collection compares by
    // content.
    handlers.Add(h.Handler());
    EXPECT_EQ(handlers.Count(), 1);
    handlers.CallHandlers(nullptr, nullptr);
    EXPECT_EQ(log, "H");

    // The same member on another object, and another member on the same
    // object, are other handlers.
    handlers.Add(g.Handler());
    handlers.Add(TcxEventHandler::Of<&Listener::Other>(&h));
    EXPECT_EQ(handlers.Count(), 3);
    EXPECT_TRUE(EventHandlersEqual(h.Handler(), h.Handler()));
    EXPECT_FALSE(EventHandlersEqual(h.Handler(), g.Handler()));
    log.clear();
    const char arg = '!';
    handlers.CallHandlers(nullptr, &arg);
    // Handlers run in the order they were added. The last one ignores its argument, so no second
    // mark follows "other".
    EXPECT_EQ(log, "H!G!other");
}

TEST(EventHandlerCollectionTest, UnknownRemovalsAndIndexesChangeNothing) {
    std::string log;
    Listener h("H", &log), stranger("S", &log);
    TcxEventHandlerCollection handlers;
    handlers.Add(h.Handler());
    handlers.Remove(stranger.Handler());
    // The one valid index is 0, so -1 and 1 test both edges.
    handlers.Delete(-1);
    handlers.Delete(1);
    EXPECT_EQ(handlers.Count(), 1);
    EXPECT_EQ(handlers.IndexOf(h.Handler()), 0);
    handlers.Delete(0);
    EXPECT_EQ(handlers.Count(), 0);
}

TEST(EventHandlerCollectionTest, ChangesDuringAPassFollowTheRegistration) {
    std::string log;
    Listener a("A", &log), b("B", &log), c("C", &log), d("D", &log), e("E", &log);
    TcxEventHandlerCollection handlers;
    for (Listener* l : {&a, &b, &c, &d}) handlers.Add(l->Handler());

    // B removes C (not reached yet) and adds E (first called next pass).
    b.action_ = [&] {
        // C stands right behind B and has not been called when B removes it, so it drops out of
        // the running pass. E is appended during the same pass but has to wait, which gives "ABD"
        // now and "ABDE" next time.
        handlers.Remove(c.Handler());
        handlers.Add(e.Handler());
    };
    handlers.CallHandlers(nullptr, nullptr);
    EXPECT_EQ(log, "ABD");
    b.action_ = nullptr;
    log.clear();
    handlers.CallHandlers(nullptr, nullptr);
    EXPECT_EQ(log, "ABDE");

    // B removes A, already called: the rest of the pass runs on.
    TcxEventHandlerCollection second;
    for (Listener* l : {&a, &b, &c, &d}) second.Add(l->Handler());
    // With A gone, the others move down one place, C from index 2 to 1. A pass that simply went on
    // to index 2 would skip C, so the full "ABCD" shows that the position is corrected.
    b.action_ = [&] { second.Remove(a.Handler()); };
    log.clear();
    second.CallHandlers(nullptr, nullptr);
    EXPECT_EQ(log, "ABCD");
}

// ---------------------------------------------------------------------------
// Class registries
// ---------------------------------------------------------------------------

class TTestControl : public TObject {
    AE_CLASS(TTestControl, TObject)
public:
    TTestControl() = default;
};
class TTestWinControl : public TTestControl {
    AE_CLASS(TTestWinControl, TTestControl)
public:
    TTestWinControl() = default;
};
// Nothing is registered for this class in the first registry test, so a lookup for it has to fall
// back on an ancestor.
class TTestButton : public TTestWinControl {
    AE_CLASS(TTestButton, TTestWinControl)
public:
    TTestButton() = default;
};
// The painters share no ancestry with the controls below TObject, so one of them also serves as a
// class for which the registry finds nothing.
class TTestControlPainter : public TPersistent {
    AE_CLASS(TTestControlPainter, TPersistent)
public:
    TTestControlPainter() = default;
};
class TTestWinControlPainter : public TPersistent {
    AE_CLASS(TTestWinControlPainter, TPersistent)
public:
    TTestWinControlPainter() = default;
};

TEST(RegisteredClassListTest, MoreSpecificClassesStandAfterTheirAncestors) {
    TClass control = TTestControl::StaticClass(), winControl = TTestWinControl::StaticClass(),
           button = TTestButton::StaticClass();
    TClass controlPainter = TTestControlPainter::StaticClass(),
           winControlPainter = TTestWinControlPainter::StaticClass();
    // Both orders of registration must end in the same list, because the lookup result must not
    // depend on which entry was made first.
    for (bool ancestorFirst : {true, false}) {
        SCOPED_TRACE(ancestorFirst ? "ancestor registered first" : "descendant registered first");
        TcxRegisteredClassList list;
        if (ancestorFirst) {
            list.Register(control, controlPainter);
            list.Register(winControl, winControlPainter);
        } else {
            list.Register(winControl, winControlPainter);
            list.Register(control, controlPainter);
        }
        ASSERT_EQ(list.Count(), 2);
        EXPECT_EQ(list.Items(0)->ItemClass, control);
        EXPECT_EQ(list.Items(1)->ItemClass, winControl);
        // Both entries are ancestors of the button. The nearer one wins, and it is the one that
        // stands later in the list.
        EXPECT_EQ(list.FindClass(button), winControlPainter);
        EXPECT_EQ(list.FindClass(control), controlPainter);
        EXPECT_EQ(list.FindClass(TTestControlPainter::StaticClass()), nullptr);
    }
}

TEST(RegisteredClassListTest, FindReportsTheLowestDescendantAndUnregisterTakesThePair) {
    TcxRegisteredClassList list;
    list.Register(TTestWinControl::StaticClass(), TTestWinControlPainter::StaticClass());
    list.Register(TTestButton::StaticClass(), TTestControlPainter::StaticClass());
    int index = -1;
    // Nothing is registered for the control or an ancestor of it, so the search fails. The index
    // still tells where its first descendant stands, here 0 out of the two entries.
    EXPECT_FALSE(list.Find(TTestControl::StaticClass(), index));
    EXPECT_EQ(index, 0);

    list.Unregister(TTestButton::StaticClass(), TTestWinControlPainter::StaticClass());  // not a registered pair
    EXPECT_EQ(list.Count(), 2);
    // Class and painter must both match an entry, so the call with the other painter above left
    // the list at two and this one takes it to one.
    list.Unregister(TTestButton::StaticClass(), TTestControlPainter::StaticClass());
    ASSERT_EQ(list.Count(), 1);
    EXPECT_EQ(list.Items(0)->ItemClass, TTestWinControl::StaticClass());
}

TEST(RegisteredClassesTest, SortsByDescriptionAndFindsClassNamesExactly) {
    TcxRegisteredClasses classes;
    // Switched on before the first registration, so the classes below are sorted as they arrive
    // and their indexes differ from the order of the calls.
    classes.SetSortOnRegister(true);
    classes.Register(TTestControl::StaticClass(), L"zebra|the last");
    classes.Register(TTestWinControl::StaticClass(), L"Apple|x");
    classes.Register(TTestButton::StaticClass(), L"mango");
    classes.Register(TTestControl::StaticClass(), L"aardvark");  // present: ignored
    ASSERT_EQ(classes.GetCount(), 3);
    // The description ends at the first bar: "Apple|x" is listed as "Apple".
    EXPECT_EQ(classes.DescriptionAt(0), L"Apple");
    EXPECT_EQ(classes.DescriptionAt(1), L"mango");
    EXPECT_EQ(classes.DescriptionAt(2), L"zebra");
    EXPECT_EQ(classes.GetItem(0), TTestWinControl::StaticClass());
    // Registered first but last by description. Had the repeated registration replaced the text
    // with "aardvark", the class would have moved to index 0.
    EXPECT_EQ(classes.IndexOf(TTestControl::StaticClass()), 2);

    EXPECT_EQ(classes.FindByClassName(L"TTestButton"), TTestButton::StaticClass());
    // Unlike component names, class names are compared with regard to case.
    EXPECT_EQ(classes.FindByClassName(L"ttestbutton"), nullptr);
    classes.Unregister(TTestButton::StaticClass());
    EXPECT_EQ(classes.FindByClassName(L"TTestButton"), nullptr);
}

TEST(RegisteredClassesTest, RegistersWithTheClassLibraryWhenAsked) {
    TcxRegisteredClasses classes(true);
    // The class library's registry is shared by the process. The test needs the class to be absent
    // here and so takes it out again at the end, which also lets it run repeatedly.
    ASSERT_EQ(GetClass(L"TTestControlPainter"), nullptr);
    classes.Register(TTestControlPainter::StaticClass(), L"Painter");
    EXPECT_EQ(GetClass(L"TTestControlPainter"), TTestControlPainter::StaticClass());
    UnRegisterClass(TTestControlPainter::StaticClass());
}

TEST(StringListTest, SortsThroughItsCompareEvent) {
    TcxStringList list;
    for (const wchar_t* s : {L"bb", L"a", L"ccc"}) list.Add(s);
    // Subtracting the first length from the second puts longer texts first: for "bb" before "ccc"
    // it gives 3 - 2 = 1, a positive result, so the two change places.
    list.OnCompare = [](TStringList* l, int i1, int i2) {
        return static_cast<int>(l->Strings(i2).size()) - static_cast<int>(l->Strings(i1).size());
    };
    list.Sort();
    EXPECT_EQ(list.Text(), L"ccc\r\nbb\r\na\r\n");
    // Without the event the list goes back to comparing the texts themselves, which turns the
    // order round.
    list.OnCompare = nullptr;
    list.Sort();
    EXPECT_EQ(list.Text(), L"a\r\nbb\r\nccc\r\n");
}

// ---------------------------------------------------------------------------
// Width splitter
// ---------------------------------------------------------------------------

TEST(AutoWidthObjectTest, SharesTheWidth) {
    struct Item {
        int desired, minimum;
        bool fixed;
    };
    // Three equal shares of 100 come to 33, 34 and 33, so the rounding loses nothing. An item
    // pinned at its minimum is taken out first: with 3 of 10 gone, 7 remain for two items, giving
    // 4 and 3; with 40 of 100 gone, the others get 30 each. Fixed items work alike: 100 - 30
    // leaves 35 for each of two.
    struct Case {
        const char* what;
        int width;
        std::vector<Item> items;
        std::vector<int> expected;
    } cases[] = {
        {"three equal items", 100, {{1, 0, false}, {1, 0, false}, {1, 0, false}}, {33, 34, 33}},
        {"a minimum equal to its share pins the item", 10, {{1, 0, false}, {1, 0, false}, {1, 3, false}}, {4, 3, 3}},
        {"a minimum below its share does not", 10, {{1, 0, false}, {1, 0, false}, {1, 2, false}}, {3, 4, 3}},
        {"a larger minimum takes its width first", 100, {{1, 0, false}, {1, 40, false}, {1, 0, false}}, {30, 40, 30}},
        {"fixed items keep their width", 100, {{30, 0, true}, {1, 0, false}, {1, 0, false}}, {30, 35, 35}},
        {"nothing to share gives no -1", 100, {{0, 0, false}, {0, 0, false}}, {0, 0}},
        {"nothing to share gives the minimum", 100, {{0, 5, false}, {0, 0, false}}, {5, 0}},
        {"an item without desired width is pinned at its minimum", 100, {{10, 0, false}, {0, 7, false}}, {93, 7}},
        {"fixed items taking all desired width leave the minimum", 100, {{50, 0, true}, {0, 5, false}}, {50, 5}},
        {"a negative minimum gives 0", 100, {{0, -4, false}}, {0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TcxAutoWidthObject splitter(static_cast<int>(c.items.size()));
        splitter.WidthToShare = c.width;
        for (const Item& i : c.items) {
            TcxAutoWidthItem* item = splitter.AppendItem();
            // An item reads -1 until Calculate has run, which is why the cases with nothing to
            // share check that 0 or the minimum replaces it.
            EXPECT_EQ(item->ComputedWidth, -1);
            item->DesiredWidth = i.desired;
            item->MinimumWidth = i.minimum;
            item->IsFixed = i.fixed;
        }
        // Runs after the width and all items have been filled in, since the shares depend on every
        // item at once.
        splitter.Calculate();
        std::vector<int> widths;
        for (int k = 0; k < splitter.GetCount(); ++k) widths.push_back(splitter.GetItem(k)->ComputedWidth);
        EXPECT_EQ(widths, c.expected);
    }
}

// ---------------------------------------------------------------------------
// Unique names and routines
// ---------------------------------------------------------------------------

class TdxBarButton : public TComponent {
    // The class name is part of the test data: taking the prefix "TdxBar" off "TdxBarButton"
    // leaves the "Button" in the expected names. Renaming the class breaks them.
    AE_CLASS(TdxBarButton, TComponent)
public:
    explicit TdxBarButton(TComponent* owner) : TComponent(owner) {}
};

TEST(UniqueComponentNameTest, BuildsFromParentBaseAndClassName) {
    TComponent root(nullptr);
    root.SetName(L"Root");
    auto* manager = new TComponent(&root);
    manager->SetName(L"dxBarManager1");
    auto* button = new TdxBarButton(&root);
    // Without a base name the result is parent name, class part and number. The prefix is matched
    // regardless of case; if it does not fit, just the leading T is dropped. A base name replaces
    // class part and number after losing characters that a name cannot hold, so "My item!" becomes
    // "Myitem". If it starts with a digit or nothing is left, the class part is put in front.
    struct Case {
        const wchar_t* baseName;
        const wchar_t* prefix;
        // With -1 the number is counted up from 1 until the name is free; 5 is used as given.
        int number;
        const wchar_t* expected;
    } cases[] = {
        {L"", L"TdxBar", -1, L"dxBarManager1Button1"},
        {L"", L"tdxbar", -1, L"dxBarManager1Button1"},
        {L"", L"TcxOther", -1, L"dxBarManager1dxBarButton1"},
        {L"", L"TdxBar", 5, L"dxBarManager1Button5"},
        {L"My item!", L"TdxBar", -1, L"dxBarManager1Myitem"},
        {L"2nd", L"TdxBar", -1, L"dxBarManager1Button2nd"},
        {L"A\U0001F600\u00e9B", L"TdxBar", -1, L"dxBarManager1AB"},
        {L"\u00e9", L"TdxBar", -1, L"dxBarManager1Button"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "base " << testing::PrintToString(std::wstring(c.baseName)));
        std::wstring name;
        GenerateUniqueComponentName(nullptr, manager, button, name, c.number, c.baseName, c.prefix);
        EXPECT_EQ(name, c.expected);
    }

    // A name taken by a component owned below the root moves the counter;
    // the component's own name does not.
    auto* holder = new TComponent(&root);
    auto* taken = new TComponent(holder);
    // Spelt in capitals to show that names are compared without regard to case: it blocks
    // "dxBarManager1Button1", and the counter goes on to 2.
    taken->SetName(L"DXBARMANAGER1BUTTON1");
    std::wstring name;
    GenerateUniqueComponentName(nullptr, manager, button, name, -1, L"", L"TdxBar");
    EXPECT_EQ(name, L"dxBarManager1Button2");
    // The button now bears the name that would be generated. It must get the same one again and
    // not move on to 3 because of itself.
    button->SetName(L"dxBarManager1Button2");
    GenerateUniqueComponentName(nullptr, manager, button, name, -1, L"", L"TdxBar");
    EXPECT_EQ(name, L"dxBarManager1Button2");
    // Without a parent the name has no leading part, and "Button1" is free because the taken name
    // includes the manager's.
    GenerateUniqueComponentName(nullptr, nullptr, button, name, -1, L"", L"TdxBar");
    EXPECT_EQ(name, L"Button1");
}

TEST(RoutinesTest, MidpointsTextsAndCharacterLengths) {
    // Halves round down, not towards zero: -3 and 0 give -2, while 3 and 0 give 1. The last pair
    // adds up to more than an int holds, so the midpoint must not come from a plain int sum.
    struct Mid {
        int a, b, expected;
    } mids[] = {{-3, 0, -2}, {3, 0, 1}, {0, 0, 0}, {-1, 0, -1}, {4, 6, 5}, {-4, -6, -5},
                {0x7FFFFFFF, 0x7FFFFFFF, 0x7FFFFFFF}};
    for (const Mid& m : mids) EXPECT_EQ(RangeMidpoint(m.a, m.b), m.expected) << m.a << ", " << m.b;

    EXPECT_EQ(TextBeforeBar(L"Caption|Hint|More"), L"Caption");
    EXPECT_EQ(TextBeforeBar(L"No bar"), L"No bar");
    EXPECT_EQ(TextBeforeBar(L"|Hint"), L"");

    // Positions count from 1 in UTF-16 units: "a" is 1, the emoji takes 2 and 3, "b" is 4 and a
    // lone low surrogate is 5. The pair has length 2 from its first half but 1 from its second,
    // the lone half counts as 1, and 0 and 6 lie outside the text.
    const std::wstring text = L"a\U0001F600b\xDC00";
    const int expected[] = {0, 1, 2, 1, 1, 1, 0};  // positions 0 to 6
    for (int p = 0; p <= 6; ++p) EXPECT_EQ(CharLengthAt(text, p), expected[p]) << "position " << p;

    // "#32769" is the class name Windows gives to the desktop window. A null handle yields an
    // empty text, not an error.
    EXPECT_EQ(GetWindowClassName(GetDesktopWindow()), L"#32769");
    EXPECT_EQ(GetWindowClassName(nullptr), L"");
    TResStringRec rec{L"Some text"};
    EXPECT_EQ(GetResString(rec), L"Some text");
    EXPECT_EQ(BuildSize(3, 4).cx, 3);
    EXPECT_EQ(BuildSize(3, 4).cy, 4);
}

// ---------------------------------------------------------------------------
// Dialog metrics
// ---------------------------------------------------------------------------

// Each test uses its own form classes: the store keeps its entries for the
// process's lifetime.
class TMetricsFormA : public TForm {
    AE_CLASS(TMetricsFormA, TForm)
public:
    explicit TMetricsFormA(TComponent* owner) : TForm(owner) {}
};
class TMetricsFormB : public TForm {
    AE_CLASS(TMetricsFormB, TForm)
public:
    explicit TMetricsFormB(TComponent* owner) : TForm(owner) {}
};
class TMetricsFormC : public TForm {
    AE_CLASS(TMetricsFormC, TForm)
public:
    // The dialog border gives the form a fixed size. It is set in the constructor and so is
    // already in force when the store first sees the form.
    explicit TMetricsFormC(TComponent* owner) : TForm(owner) { SetBorderStyle(bsDialog); }
};

// Copied byte by byte with memcpy, so it must stay a plain type without pointers to data it owns
// or members with constructors of their own.
struct FormData {
    int first, second;
};

class TMetricsDataForm : public TForm, public IcxDialogMetricsInfoData {
    AE_CLASS(TMetricsDataForm, TForm)
public:
    explicit TMetricsDataForm(TComponent* owner) : TForm(owner) {}
    bool GetInterface(const TGUID& iid, void*& obj) override {
        if (iid == IcxDialogMetricsInfoData::IID) {
            // The interface is a second base class and lies at another address than the form, so
            // the cast has to come before the pointer turns into void*.
            obj = static_cast<IcxDialogMetricsInfoData*>(this);
            return true;
        }
        return TForm::GetInterface(iid, obj);
    }
    bool QueryInterface(const TGUID& iid, void*& obj) override { return GetInterface(iid, obj); }
    // The form is not reference counted: -1 stands for no count, and its life ends with Free,
    // however many interface pointers were handed out.
    int _AddRef() override { return -1; }
    int _Release() override { return -1; }
    // Points into the form itself, so the block is valid no longer than the form. The test frees
    // the form before reading the data back, which works only with a copy made in StoreMetrics.
    const void* GetInfoData() override { return &data; }
    int GetInfoDataSize() override { return sizeof data; }
    // Expects a block of at least the size that GetInfoDataSize reports, and counts its calls so
    // that a test can tell restored data from the initial zeros.
    void SetInfoData(const void* block) override {
        std::memcpy(&data, block, sizeof data);
        ++restored;
    }
    FormData data{0, 0};
    int restored = 0;
};

// Puts a new form through InitDialog before it is shown, as the store may change where it opens.
// The form has no owner, so the caller must free it.
template <class T>
T* OpenDialog() {
    T* form = TCustomForm::Make<T>(nullptr);
    cxDialogsMetricsStore()->InitDialog(form);
    return form;
}

TEST(DialogMetricsTest, ASizeableDialogReopensWhereItWasClosed) {
    auto* form = OpenDialog<TMetricsFormA>();
    // The position tells whether the store knew the class: centred on the main form at the first
    // meeting, poDesigned once stored bounds are to be used.
    EXPECT_EQ(form->Position(), poMainFormCenter);
    form->Show();
    form->SetBounds(100, 120, form->Width(), form->Height());
    // The client size is set after the bounds because setting the bounds would change it again.
    form->SetClientWidth(300);
    form->SetClientHeight(200);
    // Has to run while the form exists, since the store reads place and size from it.
    cxDialogsMetricsStore()->StoreMetrics(form);
    form->Close();
    form->Free();

    auto* again = OpenDialog<TMetricsFormA>();
    EXPECT_EQ(again->Position(), poDesigned);
    again->Show();
    RECT window{};
    // Asks Windows where the window really is, so that a form reporting the stored numbers without
    // moving its window would fail.
    GetWindowRect(again->Handle(), &window);
    EXPECT_EQ(window.left, 100);
    EXPECT_EQ(window.top, 120);
    EXPECT_EQ(again->ClientWidth(), 300);
    EXPECT_EQ(again->ClientHeight(), 200);
    again->Close();
    again->Free();
}

TEST(DialogMetricsTest, AMaximizedDialogReopensMaximized) {
    auto* form = OpenDialog<TMetricsFormB>();
    form->Show();
    form->SetWindowState(wsMaximized);
    cxDialogsMetricsStore()->StoreMetrics(form);
    form->Close();
    form->Free();

    auto* again = OpenDialog<TMetricsFormB>();
    again->Show();
    EXPECT_EQ(again->WindowState(), wsMaximized);
    // The form's own state could be set without the window following, so Windows is asked as well.
    EXPECT_TRUE(IsZoomed(again->Handle()));
    again->Close();
    again->Free();
}

TEST(DialogMetricsTest, AFixedSizeDialogKeepsItsSize) {
    auto* form = OpenDialog<TMetricsFormC>();
    form->SetBounds(40, 50, 200, 150);
    const int width = form->ClientWidth(), height = form->ClientHeight();
    cxDialogsMetricsStore()->StoreMetrics(form);
    form->Free();

    auto* again = OpenDialog<TMetricsFormC>();
    // A different size is set and the store is run a second time: place goes back to 40, 50, but
    // the client size must not return to the one recorded from the 200 by 150 form.
    again->SetBounds(0, 0, 260, 190);
    cxDialogsMetricsStore()->InitDialog(again);
    EXPECT_EQ(again->Left(), 40);
    EXPECT_EQ(again->Top(), 50);
    EXPECT_NE(again->ClientWidth(), width);
    EXPECT_NE(again->ClientHeight(), height);
    again->Free();
}

TEST(DialogMetricsTest, ADialogGetsItsDataBlockBack) {
    auto* form = OpenDialog<TMetricsDataForm>();
    EXPECT_EQ(form->restored, 0) << "a dialog met for the first time has no data to get back";
    form->Show();
    form->data = {7, -3};
    cxDialogsMetricsStore()->StoreMetrics(form);
    form->Close();
    form->Free();

    auto* again = OpenDialog<TMetricsDataForm>();
    // One opening hands the block back exactly once. A form met for the first time gets no call at
    // all, so its own initial values stand.
    EXPECT_EQ(again->restored, 1);
    EXPECT_EQ(again->data.first, 7);
    EXPECT_EQ(again->data.second, -3);
    again->Free();
}

TEST(DialogMetricsTest, StoringAnUnknownDialogAddsNothing) {
    // Local to this test, so no other test can have opened it and made the store know it.
    class TNeverOpened : public TForm {
        AE_CLASS(TNeverOpened, TForm)
    public:
        explicit TNeverOpened(TComponent* owner) : TForm(owner) {}
    };
    auto* form = TCustomForm::Make<TNeverOpened>(nullptr);
    form->SetBounds(10, 10, 300, 300);
    // Storing updates classes that InitDialog has met before. If this call had made an entry, the
    // form opened below would come up as poDesigned.
    cxDialogsMetricsStore()->StoreMetrics(form);
    form->Free();
    auto* again = OpenDialog<TNeverOpened>();
    EXPECT_EQ(again->Position(), poMainFormCenter);
    again->Free();
}

TEST(DialogMetricsTest, TheStoreEndsWithItsUnitAndIsNotMadeAgain) {
    ASSERT_NE(cxDialogsMetricsStore(), nullptr);
    FinishClassesUnit();
    EXPECT_EQ(cxDialogsMetricsStore(), nullptr);
    // Asking for the store after the unit's end does not bring it back; the start does. It must
    // stay here, or later tests would work without a store.
    StartClassesUnit();
    EXPECT_NE(cxDialogsMetricsStore(), nullptr);
}

TEST(RoutinesTest, SendMessageWithPointerPassesThePointer) {
    TForm* form = TCustomForm::Make<TForm>(nullptr);
    const wchar_t text[] = L"Passed by pointer";
    // WM_SETTEXT reads the text through its pointer parameter, so reading the caption back shows
    // that the address arrived whole. The message is handled before the call returns, so a local
    // array is enough.
    SendMessageWithPointer(form->Handle(), WM_SETTEXT, 0, text);
    wchar_t read[64] = {};
    GetWindowTextW(form->Handle(), read, 64);
    EXPECT_STREQ(read, text);
    form->Free();
}

}  // namespace
