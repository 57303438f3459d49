// Class references and the class registry, interfaces, components (owners,
// names, notifications, loading) and component lists.
#include "platform/rtl/classes.h"
#include "tests/support/testsupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

using testsupport::MessageOf;

// A component that writes what happens to it into a shared log.
class TProbe : public TComponent {
    AE_CLASS(TProbe, TComponent)
public:
    // A probe built this way keeps a null log_, so Say writes nothing for it.
    explicit TProbe(TComponent* owner) : TComponent(owner) {}
    // The base constructor announces the newcomer before log_ is set and before SetName runs. The
    // owner and siblings therefore log an insertion with an empty name, and the probe logs nothing
    // about its own arrival, because a virtual call from a base constructor does not reach the
    // override here.
    TProbe(TComponent* owner, const std::wstring& name, std::vector<std::wstring>* log)
        : TComponent(owner), log_(log) {
        SetName(name);
    }
    // This body runs before the base destructor, while the name and the state flags can still be
    // read. An owner therefore logs its own end before the ends of the components it owns.
    ~TProbe() override {
        Say(L"destroyed" + std::wstring(HasState(csDestroying) ? L" (destroying)" : L""));
    }
    // The base class handles the notification first, then the line is logged. A component can be
    // told about itself, as when it moves to another owner; the line then says "self" instead of a
    // name.
    void Notification(TComponent* component, TOperation operation) override {
        TComponent::Notification(component, operation);
        Say((operation == opInsert ? L"insert " : L"remove ") +
            (component == this ? std::wstring(L"self") : component->Name()));
    }
    void BeforeDestruction() override {
        TComponent::BeforeDestruction();
        Say(L"before destruction");
    }
    // The callback runs last, so a test can look at other components in the middle of a round of
    // Loaded calls.
    void Loaded() override {
        TComponent::Loaded();
        Say(L"loaded");
        if (onLoaded) onLoaded();
    }
    // Empty by default. Loaded tests it first because calling an empty std::function throws.
    std::function<void()> onLoaded;

private:
    // The name is read at the moment of the call, so a line shows what the component was called
    // then.
    void Say(const std::wstring& what) {
        if (log_) log_->push_back(Name() + L": " + what);
    }
    // Borrowed, and null for a silent probe. The vector must outlive the probe, since the
    // destructor still writes to it; the tests declare the log before any form on the stack.
    std::vector<std::wstring>* log_ = nullptr;
};

// Adds nothing but a metaclass of its own, two levels below TComponent, so that ancestor lookup
// has a step in between to find.
class TProbeChild : public TProbe {
    AE_CLASS(TProbeChild, TProbe)
public:
    using TProbe::TProbe;
};

// The pure virtual method makes the class impossible to instantiate while it still has a
// metaclass, which is what the refusal in CreateComponent needs.
class TAbstractThing : public TComponent {
    AE_CLASS(TAbstractThing, TComponent)
public:
    explicit TAbstractThing(TComponent* owner) : TComponent(owner) {}
    virtual void Required() = 0;
};

class TLonelyItem : public TCollectionItem {
    AE_CLASS(TLonelyItem, TCollectionItem)
public:
    explicit TLonelyItem(TCollection* collection) : TCollectionItem(collection) {}
};

// ---------------------------------------------------------------------------
// Classes and the registry
// ---------------------------------------------------------------------------

TEST(Classes, NamesInheritanceAndVirtualConstructors) {
    // Lives on the stack and owns the component made below, so the test deletes nothing itself.
    TComponent owner(nullptr);
    TClass c = TProbeChild::StaticClass();
    EXPECT_EQ(c->ClassName(), L"TProbeChild");
    EXPECT_EQ(c->ClassParent(), TProbe::StaticClass());
    EXPECT_TRUE(c->InheritsFrom(TComponent::StaticClass()));
    EXPECT_FALSE(TComponent::StaticClass()->InheritsFrom(c));

    TComponent* made = c->CreateComponent(&owner);
    EXPECT_EQ(made->ClassName(), L"TProbeChild") << "the class asked for, not the base";
    EXPECT_NE(dynamic_cast<TProbeChild*>(made), nullptr);
    EXPECT_EQ(made->Owner(), &owner);

    // The collection is given only the item class, and Add builds the item through it.
    TCollection items(TLonelyItem::StaticClass());
    EXPECT_EQ(items.Add()->ClassName(), L"TLonelyItem");

    EXPECT_EQ(MessageOf<EInvalidOperation>([&] {
                  TAbstractThing::StaticClass()->CreateComponent(&owner);
              }),
              L"Cannot create an instance of TAbstractThing");
    // The other way to be refused: the class is concrete, but it is a component and not a
    // collection item, so it cannot be made by CreateItem.
    EXPECT_EQ(MessageOf<EInvalidOperation>([&] { c->CreateItem(&items); }),
              L"Cannot create an instance of TProbeChild");
}

// The registry is shared by the whole process, so what a test registers stays until it is taken
// out. That is why the probe classes are unregistered at the end.
TEST(Classes, RegistryFindsByNameWithAncestors) {
    RegisterClass(TProbeChild::StaticClass());
    EXPECT_EQ(FindClass(L"tprobechild"), TProbeChild::StaticClass()) << "names ignore case";
    EXPECT_EQ(GetClass(L"TProbe"), TProbe::StaticClass()) << "ancestors come with a class";
    EXPECT_EQ(GetClass(L"TComponent"), TComponent::StaticClass());
    EXPECT_EQ(GetClass(L"TObject"), nullptr) << "the registry stops at TPersistent";
    RegisterClass(TProbeChild::StaticClass());  // again: nothing

    // The two lookups differ only on failure: GetClass returns null, FindClass raises.
    EXPECT_EQ(GetClass(L"TNoSuchThing"), nullptr);
    EXPECT_EQ(MessageOf<EClassNotFound>([] { FindClass(L"TNoSuchThing"); }),
              L"Class TNoSuchThing not found");

    // Another class under a taken name.
    struct TImpostor : TComponent {
        explicit TImpostor(TComponent* o) : TComponent(o) {}
        static TClass StaticClass() {
            // A second metaclass with the same name but another address. Registering the same
            // metaclass twice is accepted, so the error raised here depends on the name being held
            // by a different class. Being static, the object stays valid after the function
            // returns its address.
            static const TMetaClass meta(L"TProbeChild", TComponent::StaticClass(), nullptr,
                                         nullptr, nullptr);
            return &meta;
        }
    };
    EXPECT_EQ(MessageOf<EFilerError>([] { RegisterClass(TImpostor::StaticClass()); }),
              L"A class named TProbeChild already exists");

    // Only the listed classes leave. TComponent came in as an ancestor of TProbeChild and stays,
    // as the last check shows.
    UnRegisterClasses({TProbeChild::StaticClass(), TProbe::StaticClass()});
    EXPECT_EQ(GetClass(L"TProbeChild"), nullptr);
    EXPECT_EQ(GetClass(L"TComponent"), TComponent::StaticClass());
}

class TGroupRoot : public TComponent {
    AE_CLASS(TGroupRoot, TComponent)
public:
    using TComponent::TComponent;
};
class TGroupedBase : public TComponent {
    AE_CLASS(TGroupedBase, TComponent)
public:
    using TComponent::TComponent;
};
class TGroupedLeaf : public TGroupedBase {
    AE_CLASS(TGroupedLeaf, TGroupedBase)
public:
    using TGroupedBase::TGroupedBase;
};
// Derives straight from TPersistent and has no ancestor in a group, so its group is null.
class TUngrouped : public TPersistent {
    AE_CLASS(TUngrouped, TPersistent)
};

// TGroupedBase does not inherit from TGroupRoot; it is put in that group explicitly. TGroupedLeaf
// is never assigned to one and gets its group through its base class.
TEST(Classes, DescendantsJoinTheirGroup) {
    StartClassGroup(TGroupRoot::StaticClass());
    GroupDescendentsWith(TGroupedBase::StaticClass(), TGroupRoot::StaticClass());
    RegisterClasses({TGroupedLeaf::StaticClass(), TUngrouped::StaticClass()});
    EXPECT_EQ(ClassGroupOf(TGroupedLeaf::StaticClass()), TGroupRoot::StaticClass());
    EXPECT_EQ(ClassGroupOf(TUngrouped::StaticClass()), nullptr);
    EXPECT_EQ(FindClass(L"TGroupedLeaf"), TGroupedLeaf::StaticClass()) << "every group is searched";
    // TGroupedBase is listed too, because registering the leaf brought its ancestors in with it.
    UnRegisterClasses({TGroupedLeaf::StaticClass(), TGroupedBase::StaticClass(),
                       TUngrouped::StaticClass()});
}

// ---------------------------------------------------------------------------
// Interfaces
// ---------------------------------------------------------------------------

class IGreeter : public IInterface {
public:
    static constexpr TGUID IID{"{F137963E-6165-47F9-A4C7-96BB4EB91AE0}"};
    virtual std::wstring Greet() = 0;
};

// The reference methods inherited through IGreeter all forward to TInterfacedObject, so there is
// one count whichever base pointer is used. The destructor adds one to the caller's counter, which
// must therefore outlive the object.
class TGreeter : public TInterfacedObject, public IGreeter {
    AE_CLASS(TGreeter, TInterfacedObject)
public:
    explicit TGreeter(int* freed) : freed_(freed) {}
    ~TGreeter() override { ++*freed_; }
    std::wstring Greet() override { return L"hello"; }
    bool QueryInterface(const TGUID& iid, void*& obj) override { return GetInterface(iid, obj); }
    int _AddRef() override { return TInterfacedObject::_AddRef(); }
    int _Release() override { return TInterfacedObject::_Release(); }
    bool GetInterface(const TGUID& iid, void*& obj) override {
        if (iid == IGreeter::IID) {
            // The cast matters. With two base classes the IGreeter part lies at its own address,
            // and a plain this stored in the void pointer would be wrong when read back as an
            // IGreeter.
            obj = static_cast<IGreeter*>(this);
            return true;
        }
        return TInterfacedObject::GetInterface(iid, obj);
    }

private:
    int* freed_;
};

TEST(Interfaces, QueryByGuidAndCountReferences) {
    // The text maps onto the fields from left to right: eight digits to D1, four each to D2 and
    // D3, and the last two groups byte by byte to D4, from A4 in D4[0] to E0 in D4[7].
    constexpr TGUID parsed{"{F137963E-6165-47F9-A4C7-96BB4EB91AE0}"};
    EXPECT_EQ(parsed.D1, 0xF137963Eu);
    EXPECT_EQ(parsed.D2, 0x6165);
    EXPECT_EQ(parsed.D3, 0x47F9);
    EXPECT_EQ(parsed.D4[0], 0xA4);
    EXPECT_EQ(parsed.D4[7], 0xE0);

    int freed = 0;
    // Never deleted by hand: the object starts without references and is freed when the list below
    // lets go of the last one.
    auto* greeter = new TGreeter(&freed);
    IGreeter* asGreeter = Supports<IGreeter>(static_cast<TObject*>(greeter));
    ASSERT_NE(asGreeter, nullptr);
    EXPECT_EQ(asGreeter->Greet(), L"hello");
    TList plain;
    EXPECT_EQ(Supports<IGreeter>(static_cast<TObject*>(&plain)), nullptr);
    {
        TInterfaceList listeners;
        // The same interface is added twice and takes two entries, each with a reference of its
        // own. Delete(0) brings the count from 2 to 1, the other entry moves to index 0, and the
        // object lives until the list goes out of scope.
        listeners.Add(asGreeter);
        listeners.Add(asGreeter);
        EXPECT_EQ(greeter->RefCount(), 2);
        listeners.Delete(0);
        EXPECT_EQ(listeners.IndexOf(asGreeter), 0);
        EXPECT_EQ(freed, 0);
    }
    EXPECT_EQ(freed, 1) << "the last reference frees the object";
}

// ---------------------------------------------------------------------------
// Components
// ---------------------------------------------------------------------------

TEST(Components, OwnerFreesWhatItOwnsLastFirst) {
    std::vector<std::wstring> log;
    // Made on the heap because the test ends it with Free.
    auto* form = new TProbe(nullptr, L"Form", &log);
    new TProbe(form, L"First", &log);
    auto* second = new TProbe(form, L"Second", &log);
    // Owned by Second, not by the form. It therefore does not count among the form's three
    // components and is freed as part of Second's destruction, before First.
    new TProbe(second, L"Inner", &log);
    new TProbe(form, L"Third", &log);
    EXPECT_EQ(form->ComponentCount(), 3);
    EXPECT_EQ(form->FindComponent(L"SECOND"), second);
    EXPECT_EQ(form->FindComponent(L"Inner"), nullptr) << "only components owned directly";
    EXPECT_EQ(second->ComponentIndex(), 1);
    log.clear();
    form->Free();
    // Children go in reverse order of creation, each with its own subtree. No "remove" lines
    // appear: neither the form nor the siblings still alive report components that go down with
    // their owner.
    EXPECT_EQ(log, (std::vector<std::wstring>{
                       L"Form: before destruction",
                       L"Form: destroyed (destroying)",
                       L"Third: before destruction",
                       L"Third: destroyed (destroying)",
                       L"Second: before destruction",
                       L"Second: destroyed (destroying)",
                       L"Inner: before destruction",
                       L"Inner: destroyed (destroying)",
                       L"First: before destruction",
                       L"First: destroyed (destroying)",
                   }));
}

TEST(Components, SiblingsHearOfArrivalsAndDepartures) {
    std::vector<std::wstring> log;
    TProbe form(nullptr, L"Form", &log);
    auto* a = new TProbe(&form, L"A", &log);
    log.clear();
    auto* b = new TProbe(&form, L"", &log);
    b->SetName(L"B");
    EXPECT_EQ(log, (std::vector<std::wstring>{L"A: insert ", L"Form: insert "}))
        << "told while the newcomer is still unnamed";
    log.clear();
    // The name outlasts the probe's own destructor, so the sibling and then the owner can still
    // log "remove B" after B has logged its end.
    b->Free();
    EXPECT_EQ(log, (std::vector<std::wstring>{L"B: before destruction", L"B: destroyed (destroying)",
                                              L"A: remove B", L"Form: remove B"}));
    log.clear();
    TProbe other(nullptr, L"Other", &log);
    // The old side is told first, then the new one, and the moving component hears of both steps
    // as "self".
    other.InsertComponent(a);  // moves from Form to Other
    EXPECT_EQ(a->Owner(), &other);
    EXPECT_EQ(form.ComponentCount(), 0);
    EXPECT_EQ(log, (std::vector<std::wstring>{L"A: remove self", L"Form: remove A", L"A: insert self",
                                              L"Other: insert A"}));
}

TEST(Components, FreeNotificationAcrossOwners) {
    std::vector<std::wstring> log;
    TProbe formA(nullptr, L"FormA", &log), formB(nullptr, L"FormB", &log);
    auto* watcher = new TProbe(&formA, L"Watcher", &log);
    auto* watched = new TProbe(&formB, L"Watched", &log);
    auto* ignored = new TProbe(&formB, L"Ignored", &log);
    // The two probes have different owners, so without this request neither would hear of the
    // other's end.
    watcher->FreeNotification(watched);
    watcher->FreeNotification(ignored);
    watcher->RemoveFreeNotification(ignored);
    log.clear();
    watched->Free();
    ignored->Free();
    // Looks for a single line instead of comparing the whole log, since siblings and owners add
    // lines of their own that do not matter here.
    auto heard = [&](const std::wstring& line) {
        return std::find(log.begin(), log.end(), line) != log.end();
    };
    EXPECT_TRUE(heard(L"Watcher: remove Watched"));
    EXPECT_FALSE(heard(L"Watcher: remove Ignored"));

    // Both ways: the watched side hears of the watcher's end too.
    auto* second = new TProbe(&formB, L"Second", &log);
    watcher->FreeNotification(second);
    log.clear();
    watcher->Free();
    EXPECT_TRUE(heard(L"Second: remove Watcher"));
    log.clear();
    // The link must be gone from this side as well, or the destruction would try to notify a
    // watcher that is already freed.
    second->Free();
    EXPECT_FALSE(heard(L"Second: remove Watcher")) << "nothing is left to tell";
}

// The cases cover a leading digit, a space, letters outside ASCII, and a sibling's name in the
// same and in another case. The old name is checked after each one, so a refused name must not be
// stored even for a moment that outlasts the exception.
TEST(Components, RefusedRenamesRaiseAndChangeNothing) {
    TComponent form(nullptr);
    auto* button = new TComponent(&form);
    button->SetName(L"Button1");
    auto* other = new TComponent(&form);
    other->SetName(L"Other");
    struct Case {
        std::wstring name;
        std::wstring message;
    } cases[] = {
        {L"1Button", L"'1Button' is not a valid component name"},
        {L"Bad Name", L"'Bad Name' is not a valid component name"},
        {L"Grüße", L"'Grüße' is not a valid component name"},
        {L"Button1", L"A component named Button1 already exists"},
        {L"BUTTON1", L"A component named BUTTON1 already exists"},
    };
    for (auto& c : cases) {
        EXPECT_EQ(MessageOf<EComponentError>([&] { other->SetName(c.name); }), c.message);
        EXPECT_EQ(other->Name(), L"Other");
    }
    // The check for duplicates has to leave out the component being renamed, or it would clash
    // with itself.
    button->SetName(L"BUTTON1");  // its own name in another case
    EXPECT_EQ(button->Name(), L"BUTTON1");
    other->SetName(L"");
    auto* third = new TComponent(&form);
    EXPECT_EQ(third->Name(), L"") << "any number of unnamed components";

    TComponent elsewhere(nullptr);
    auto* clash = new TComponent(&elsewhere);
    clash->SetName(L"Button1");
    // The form holds BUTTON1 by now, so the comparison on insertion ignores case as well, and the
    // message quotes the incoming name. The refused component keeps its old owner.
    EXPECT_EQ(MessageOf<EComponentError>([&] { form.InsertComponent(clash); }),
              L"A component named Button1 already exists");
    EXPECT_EQ(clash->Owner(), &elsewhere);
}

TEST(Components, LoadingBracketRunsLoadedOnceEach) {
    std::vector<std::wstring> log;
    TProbe form(nullptr, L"Form", &log);
    std::vector<std::wstring> statesSeen;
    {
        // While the bracket is open, new components get csLoading, including Label, which is owned
        // by Panel and not by the form directly.
        TLoadingBracket loading(&form);
        auto* panel = new TProbe(&form, L"Panel", &log);
        new TProbe(panel, L"Label", &log);
        auto* temporary = new TProbe(&form, L"Temporary", &log);
        // The bracket has to forget a component freed before Finish, or it would call Loaded on an
        // object that no longer exists.
        temporary->Free();  // never told Loaded
        EXPECT_TRUE(form.HasState(csLoading));
        EXPECT_TRUE(panel->HasState(csLoading));
        form.onLoaded = [&] {
            // Other components are still loading while the root is told.
            statesSeen.push_back(panel->HasState(csLoading) ? L"panel loading" : L"panel loaded");
        };
        log.clear();
        // The root is told first, then the others in order of creation. Panel still has csLoading
        // during the form's Loaded, so the flag is not cleared for all of them up front.
        loading.Finish();
        EXPECT_FALSE(panel->HasState(csLoading));
        loading.Finish();  // once only
    }
    // Compared after the scope has closed, so this also shows that neither the second Finish nor
    // the bracket's destructor repeats the calls.
    EXPECT_EQ(log, (std::vector<std::wstring>{L"Form: loaded", L"Panel: loaded", L"Label: loaded"}));
    EXPECT_EQ(statesSeen, (std::vector<std::wstring>{L"panel loading"}));
    auto* later = new TProbe(&form, L"Later", &log);
    EXPECT_FALSE(later->HasState(csLoading)) << "made after the bracket";

    // A bracket left by an exception clears the state without Loaded.
    log.clear();
    try {
        TLoadingBracket loading(&form);
        new TProbe(&form, L"Half", &log);
        // Unwinding destroys the bracket before the handler runs, and since Finish was not
        // reached, its destructor only clears the flags.
        throw EAbort();
    } catch (const EAbort&) {
    }
    EXPECT_FALSE(form.HasState(csLoading));
    EXPECT_FALSE(form.FindComponent(L"Half")->HasState(csLoading));
    // The log is not empty, as the form reports the insertion of Half, so each line is searched
    // for "loaded" instead.
    for (auto& line : log) EXPECT_EQ(line.find(L"loaded"), std::wstring::npos) << line;
}

TEST(Components, ComponentListDropsComponentsFreedElsewhere) {
    TComponent form(nullptr);
    auto* a = new TComponent(&form);
    auto* b = new TComponent(&form);
    {
        // False means the list does not own its components. It still learns that a was freed
        // through its owner's side and drops the entry, leaving b at index 0.
        TComponentList list(false);
        list.Add(a);
        list.Add(b);
        a->Free();
        ASSERT_EQ(list.Count(), 1);
        EXPECT_EQ(list[0], b);
    }
    EXPECT_EQ(form.ComponentCount(), 1) << "a list that does not own leaves b alone";

    std::vector<std::wstring> log;
    // Has no owner, so the list below is the only thing that frees it.
    auto* owned = new TProbe(nullptr, L"Owned", &log);
    {
        // Built without an argument, the list owns what it holds: Delete frees that component at
        // once, and the list's destructor frees the remaining one.
        TComponentList list;
        list.Add(owned);
        list.Add(new TProbe(nullptr, L"Also", &log));
        list.Delete(1);
        EXPECT_EQ(log.back(), L"Also: destroyed (destroying)");
    }
    EXPECT_EQ(log.back(), L"Owned: destroyed (destroying)") << "the owning list frees the rest";
}

// A global, because the finder is registered as a plain function and cannot capture the form.
TComponent* g_mainForm = nullptr;
TComponent* FindMainForm(const std::wstring& name) {
    // Null means "not mine". The pointer is tested first, so the finder can be called while no
    // form is set.
    return g_mainForm && name == g_mainForm->Name() ? g_mainForm : nullptr;
}

TEST(Components, GlobalLookupAsksEveryFinder) {
    TComponent form(nullptr);
    form.SetName(L"MainForm");
    g_mainForm = &form;
    RegisterFindGlobalComponentProc(FindMainForm);
    EXPECT_EQ(FindGlobalComponent(L"MainForm"), &form);
    EXPECT_EQ(FindGlobalComponent(L"Nothing"), nullptr);
    // The finder is taken out while the form still exists, and the global is cleared before the
    // form leaves the stack, so no pointer to it is left behind.
    UnregisterFindGlobalComponentProc(FindMainForm);
    EXPECT_EQ(FindGlobalComponent(L"MainForm"), nullptr);
    g_mainForm = nullptr;
}

}  // namespace
