// The look-and-feel settings and the painters' registry: registration and
// lookup, the inheritance of kind, native style and skin name from a master
// or the root, the choice of painter, the listeners, the controller, the
// stored form, the system-colour watcher and the units' start and end.
// The painters are test painters answering a name and a style id of their
// own, in a registry of the test's own or put into the unit's registry for a
// test and taken out again.
#include "platform/controls/forms.h"
#include "platform/graphics/systemfacts.h"
#include "platform/rtl/filer.h"
#include "platform/rtl/streams.h"
#include "ui/foundation/messages/cxControls.h"
#include "ui/foundation/painters/cxLookAndFeelPainters.h"
#include "ui/foundation/painters/cxLookAndFeelPaintersManager.h"
#include "ui/foundation/painters/cxLookAndFeels.h"
#include "ui/foundation/graphics/dxOffice11.h"
#include "ui/foundation/skins/dxSkinsCore.h"
#include "ui/foundation/painters/cxLookAndFeelPaintersImages.h"
#include "tests/support/canvasfixture.h"
#include "tests/foundation_painters/painterregistryscope.h"
#include "tests/support/dibprobe.h"
#include "tests/support/foundationenvironment.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <iterator>
#include <memory>
#include <string>
#include <vector>

// A namespace of its own: the program's sources may be compiled as one.
namespace lookandfeels_test {

// The foundation runs around the whole program (one environment is enough;
// a second Start or Finish does nothing).
const bool lookAndFeelsFoundationStarted = testsupport::AddFoundationEnvironment();

// A painter with a name and a style id of its own (and, unless clDefault, a
// radio-button body colour of its own); counts its destruction.
class TTestPainter : public TcxCustomLookAndFeelPainter {
public:
    // The counter is borrowed and must outlive the painter, because the destructor writes through
    // the pointer. Null, the default, turns the counting off.
    TTestPainter(std::wstring name, int styleId, int* destroyed = nullptr, TColor radioFace = clDefault)
        : name_(std::move(name)), styleId_(styleId), destroyed_(destroyed), radioFace_(radioFace) {}
    ~TTestPainter() override {
        if (destroyed_) ++*destroyed_;
    }
    std::wstring StyleName() override { return name_; }
    int StyleId() override { return styleId_; }
    // clDefault doubles as the mark for "no colour given" and sends the question on to the base
    // class. A colour that was given is answered for every button state alike.
    TColor RadioButtonFaceColor(TcxButtonState state) override {
        return radioFace_ == clDefault ? TcxCustomLookAndFeelPainter::RadioButtonFaceColor(state) : radioFace_;
    }

private:
    std::wstring name_;
    int styleId_;
    int* destroyed_;
    TColor radioFace_;
};

// What a test painter is built from. A row with only a name and a style id leaves radioFace at
// clDefault, so that painter keeps the base class's radio body.
struct TPainterSpec {
    const wchar_t* name;
    int styleId;
    TColor radioFace = clDefault;
};
// Holds one painter for each style the tests choose by kind or native style, and none for lfsSkin,
// so a lookup of that style has to fail.
constexpr TPainterSpec AllTestPainters[] = {
    {L"Flat", lfsFlat}, {L"Standard", lfsStandard}, {L"UltraFlat", lfsUltraFlat}, {L"Native", lfsNative},
    {L"Office11", lfsOffice11}};

// The unit's registry holding only the given test painters for the scope;
// then a fresh registry with the built-in painters again.
class TTestPaintersInUnit {
public:
    // registry_ is built before this body runs, so the painters land in the scope's registry.
    // Register takes over each painter, including one it refuses, so nothing is deleted here.
    explicit TTestPaintersInUnit(std::vector<TPainterSpec> specs = {std::begin(AllTestPainters),
                                                                  std::end(AllTestPainters)}) {
        for (const TPainterSpec& s : specs)
            cxLookAndFeelPaintersManager()->Register(new TTestPainter(s.name, s.styleId, nullptr, s.radioFace));
    }
    // Asks the manager at each call rather than keeping pointers, so tests can compare a
    // look-and-feel's painter with it by address.
    TcxCustomLookAndFeelPainter* ByStyle(int id) const { return cxLookAndFeelPaintersManager()->PainterByStyle(id); }

private:
    testsupport::TUnitPainterRegistryScope registry_;
};

// Puts the root back as the program leaves it: nothing assigned, no handler.
struct TRootRestore {
    // Declare this first in a test. Locals declared after it are then already destroyed when the
    // root is reset.
    ~TRootRestore() {
        TcxLookAndFeel* root = GetRootLookAndFeel();
        // The handler goes before Reset, because Reset can announce a change and the handler
        // usually captures locals of the test that no longer exist by now.
        root->OnChanged = nullptr;
        root->Reset();
    }
};

// Records OnChanged of a look-and-feel.
struct TChangeLog {
    // Only the values of the latest notice are kept. A last of 0 together with a count of 0 means
    // that nothing was announced.
    int count = 0;
    TcxLookAndFeelValues last = 0;
    // The handler holds this log's address and replaces any handler set before. Assigning an empty
    // log to it only zeroes the numbers, and the watching goes on, which the resolution cases use
    // to start counting afresh.
    void Watch(TcxLookAndFeel& lf) {
        lf.OnChanged = [this](TcxLookAndFeel*, TcxLookAndFeelValues values) {
            ++count;
            last = values;
        };
    }
};

// A change listener (optionally with the bracket) writing into a shared log.
class TTestListener : public TObject, public IcxLookAndFeelChangeListener, public IcxLookAndFeelChangeBracket {
public:
    // The log is held by reference so that several listeners write into one sequence and their
    // relative order can be checked. It has to outlive them.
    TTestListener(std::string name, std::vector<std::string>& log, bool bracket = false)
        : name_(std::move(name)), log_(log), bracket_(bracket) {}

    bool QueryInterface(const TGUID& iid, void*& obj) override { return GetInterface(iid, obj); }
    // No reference counting: the listeners live on the test's stack, and releasing an interface
    // must not delete them.
    int _AddRef() override { return -1; }
    int _Release() override { return -1; }
    // The bracket interface is part of the class in any case but is admitted only when bracket_ is
    // set, so one class plays both sorts of listener. The casts matter: each interface base has
    // its own address inside the object, and the caller reads obj as a pointer to exactly the
    // interface it asked for.
    bool GetInterface(const TGUID& iid, void*& obj) override {
        if (iid == IcxLookAndFeelChangeListener::IID) {
            obj = static_cast<IcxLookAndFeelChangeListener*>(this);
            return true;
        }
        if (bracket_ && iid == IcxLookAndFeelChangeBracket::IID) {
            obj = static_cast<IcxLookAndFeelChangeBracket*>(this);
            return true;
        }
        return TObject::GetInterface(iid, obj);
    }

    TObject* GetListenerObject() override { return this; }
    void LookAndFeelChanged(TcxLookAndFeel* sender, TcxLookAndFeelValues) override {
        log_.push_back(name_ + ":changed");
        // The entry is logged first, then the listener leaves the list while the sender is still
        // walking it. This is the situation the self-removal test needs.
        if (RemoveSelfOnChange) sender->RemoveChangeListener(this);
    }
    void LookAndFeelDestroying(TcxLookAndFeel* sender) override {
        log_.push_back(name_ + ":destroying");
        // The same removal in the midst of a walk, here during the sender's own destruction.
        if (RemoveSelfOnDestroying) sender->RemoveChangeListener(this);
    }
    void BeginLookAndFeelChange() override { log_.push_back(name_ + ":begin"); }
    void EndLookAndFeelChange() override { log_.push_back(name_ + ":end"); }

    bool RemoveSelfOnChange = false;
    bool RemoveSelfOnDestroying = false;

private:
    std::string name_;
    std::vector<std::string>& log_;
    bool bracket_;
};

// A listener of the registry.
class TRegistryListener : public TcxIUnknownObject, public IcxLookAndFeelPaintersManagerListener {
public:
    TRegistryListener(std::string name, std::vector<std::string>& log) : name_(std::move(name)), log_(log) {}
    bool QueryInterface(const TGUID& iid, void*& obj) override { return GetInterface(iid, obj); }
    int _AddRef() override { return -1; }
    int _Release() override { return -1; }
    // Answers for the registry's listener interface itself and leaves every other identifier to
    // the base class.
    bool GetInterface(const TGUID& iid, void*& obj) override {
        if (iid == IcxLookAndFeelPaintersManagerListener::IID) {
            obj = static_cast<IcxLookAndFeelPaintersManagerListener*>(this);
            return true;
        }
        return TcxIUnknownObject::GetInterface(iid, obj);
    }
    void PainterAdded(TcxCustomLookAndFeelPainter* painter) override {
        // Copies each wide character into a narrow one, which keeps the text intact only for plain
        // ASCII names such as those the tests register.
        const std::wstring name = painter->StyleName();
        log_.push_back(name_ + ":" + std::string(name.begin(), name.end()));
    }

private:
    std::string name_;
    std::vector<std::string>& log_;
};

// ---------------------------------------------------------------------------
// Registry
// ---------------------------------------------------------------------------

TEST(PaintersRegistry, ATakenNameIsRefusedWhateverItsCaseAndTheNewcomerFreed) {
    // Declared before the registry so that it is destroyed after it, and a painter freed along
    // with the registry still has a counter to write to.
    int destroyed = 0;
    TcxLookAndFeelPaintersManager registry;
    EXPECT_TRUE(registry.Register(new TTestPainter(L"Office11", lfsOffice11, &destroyed)));
    // The style id differs from the first painter's on purpose: finding lfsOffice11 at the end
    // proves that the first one stayed and was not replaced.
    EXPECT_FALSE(registry.Register(new TTestPainter(L"office11", lfsFlat, &destroyed)));
    EXPECT_EQ(destroyed, 1);
    ASSERT_EQ(registry.Count(), 1);
    EXPECT_EQ(registry.Items(0)->StyleId(), lfsOffice11);
}

// By code units the order would be Beta, Zeta, alpha, since capitals come before small letters.
// The names are registered in a third order, so neither that sort nor plain appending passes. The
// shared style id 1 also shows that only names must be unique.
TEST(PaintersRegistry, SortsByTheLocalesOrderNotByCodeUnits) {
    TcxLookAndFeelPaintersManager registry;
    for (const wchar_t* name : {L"Zeta", L"alpha", L"Beta"}) registry.Register(new TTestPainter(name, 1));
    ASSERT_EQ(registry.Count(), 3);
    EXPECT_EQ(registry.Items(0)->StyleName(), L"alpha");
    EXPECT_EQ(registry.Items(1)->StyleName(), L"Beta");
    EXPECT_EQ(registry.Items(2)->StyleName(), L"Zeta");
}

TEST(PaintersRegistry, LooksUpByStyleInListOrderAndByNameWithoutRegardToCase) {
    TcxLookAndFeelPaintersManager registry;
    for (const TPainterSpec& s : AllTestPainters) registry.Register(new TTestPainter(s.name, s.styleId));
    // A second painter of style 1 whose name sorts first.
    registry.Register(new TTestPainter(L"Classic", lfsStandard));

    EXPECT_EQ(registry.PainterByStyle(lfsSkin), nullptr);
    TcxCustomLookAndFeelPainter* found = nullptr;
    EXPECT_FALSE(registry.TryFindByStyle(lfsSkin, found));
    // The sorted list begins with Classic, ahead of Standard, so the walk by style meets Classic
    // first although it was registered last.
    ASSERT_TRUE(registry.TryFindByStyle(lfsStandard, found));
    EXPECT_EQ(found->StyleName(), L"Classic");

    TcxCustomLookAndFeelPainter* office = registry.PainterByName(L"office11");
    ASSERT_NE(office, nullptr);
    EXPECT_EQ(office->StyleName(), L"Office11");
    EXPECT_EQ(registry.PainterByStyle(lfsOffice11), office);
    // The beginning of a registered name is not enough; the whole name has to match.
    EXPECT_EQ(registry.PainterByName(L"Office"), nullptr);
    // found still points to Classic from the lookup by style, so the null checked next shows that
    // a failed search clears its result.
    EXPECT_FALSE(registry.FindByName(L"Skin", found));
    EXPECT_EQ(found, nullptr);
}

TEST(PaintersRegistry, EachRegistrationTellsTheRootOnceThenTheListenersLastToFirst) {
    TRootRestore restore;
    std::vector<std::string> log;
    // Sorts the root's notices into full and partial ones: a registration has to announce all
    // values at once, so an entry "root:partial" fails the comparison.
    GetRootLookAndFeel()->OnChanged = [&](TcxLookAndFeel*, TcxLookAndFeelValues values) {
        log.push_back(values == lfvAllValues ? "root" : "root:partial");
    };
    TcxLookAndFeelPaintersManager registry;
    TRegistryListener first("first", log), second("second", log), gone("gone", log);
    registry.AddListener(&first);
    registry.AddListener(&second);
    registry.AddListener(&first);  // once only
    registry.AddListener(&gone);
    registry.RemoveListener(&gone);

    registry.Register(new TTestPainter(L"Flat", lfsFlat));
    registry.Register(new TTestPainter(L"flat", lfsFlat));  // refused: nobody is told
    registry.Register(new TTestPainter(L"Standard", lfsStandard));
    // Two accepted registrations make three entries each, with the root ahead of the listeners.
    // The refused painter adds nothing, and the listener removed beforehand does not appear.
    const std::vector<std::string> expected{"root", "second:Flat", "first:Flat",
                                            "root", "second:Standard", "first:Standard"};
    EXPECT_EQ(log, expected);
}

// ---------------------------------------------------------------------------
// Resolution of kind, native style and skin name
// ---------------------------------------------------------------------------

// Root, a master under it and a child of the master.
struct TChain {
    // As the first member it is destroyed last, so child and master are gone when the root is
    // reset.
    TRootRestore restore;
    TcxLookAndFeel& root = *GetRootLookAndFeel();
    TObjectPtr<TcxLookAndFeel> master{new TcxLookAndFeel(nullptr)};
    TObjectPtr<TcxLookAndFeel> child{new TcxLookAndFeel(nullptr)};
    TChangeLog childLog;
    TChain() {
        // The master gets no master of its own and therefore resolves against the root, which
        // makes the chain child, master, root.
        child->SetMaster(master.get());
        // Watching starts after the linking, so whatever SetMaster announces is not counted.
        childLog.Watch(*child);
    }
};

TEST(LookAndFeelResolution, ValuesComeFromTheMasterChainUnlessAssigned) {
    struct TCase {
        const char* name;
        // Runs the case's steps on a fresh chain. The expected number of changes counts the
        // child's notices since the last reset of childLog inside these steps.
        void (*act)(TChain&);
        TcxLookAndFeelKind kind;
        bool nativeStyle;
        TcxLookAndFeelValues assigned;
        int changes;
        TcxLookAndFeelValues lastChange;
    } cases[] = {
        {"nothing assigned follows the root's kind", [](TChain& c) { c.root.SetKind(lfFlat); }, lfFlat, false, 0, 1,
         lfvKind},
        {"an assigned kind no longer follows the root",
         [](TChain& c) {
             c.child->SetKind(lfOffice11);
             // Drops the notice of the child's own change, so that only what the root causes is
             // counted.
             c.childLog = {};
             c.root.SetKind(lfStandard);
         },
         lfOffice11, false, lfvKind, 0, 0},
        {"while the root's native style still reaches it",
         [](TChain& c) {
             c.child->SetKind(lfOffice11);
             c.childLog = {};
             // The marks are kept per value: the child's own kind shields it from the root's kind
             // only, and the native style still comes through as one notice.
             c.root.SetNativeStyle(true);
         },
         lfOffice11, true, lfvKind, 1, lfvNativeStyle},
        {"the value in force set again is marked and not announced",
         [](TChain& c) {
             // Each setter marks its value as assigned even when the effective value stays the
             // same. That is why all three marks are expected but no notice.
             c.child->SetKind(lfUltraFlat);
             c.child->SetNativeStyle(false);
             c.child->SetSkinName(L"");
         },
         lfUltraFlat, false, lfvAllValues, 0, 0},
        {"clearing an assigned kind that differs from the master's",
         [](TChain& c) {
             c.master->SetKind(lfStandard);
             c.child->SetKind(lfOffice11);
             c.childLog = {};
             // With the mark gone the child's kind drops from lfOffice11 to the master's
             // lfStandard, which is one visible change.
             c.child->SetAssignedValues(0);
         },
         lfStandard, false, 0, 1, lfvKind},
        {"the master's own value wins over the root's",
         [](TChain& c) {
             c.root.SetKind(lfFlat);
             // The child hears twice: first the root's lfFlat comes through the master, then the
             // master's own lfOffice11 covers it.
             c.master->SetKind(lfOffice11);
         },
         lfOffice11, false, 0, 2, lfvKind},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Built anew for each case. The end of the previous chain has reset the root, so no case
        // sees the values another one assigned.
        TChain chain;
        c.act(chain);
        EXPECT_EQ(chain.child->GetKind(), c.kind);
        EXPECT_EQ(chain.child->GetNativeStyle(), c.nativeStyle);
        EXPECT_EQ(chain.child->AssignedValues(), c.assigned);
        EXPECT_EQ(chain.childLog.count, c.changes);
        EXPECT_EQ(chain.childLog.last, c.lastChange);
    }
}

TEST(LookAndFeelResolution, SetMasterToTheEffectiveMasterDoesNothing) {
    TChain chain;
    TcxLookAndFeel orphan(nullptr);
    TChangeLog log;
    log.Watch(orphan);
    // Taken once all look-and-feels exist, because a new one listens to the root from the start.
    // Any later difference would come from the SetMaster calls under test.
    const int rootListeners = chain.root.ChangeListenerCount();
    orphan.SetMaster(&chain.root);  // the root is already its effective master
    // MasterLookAndFeel reports only a master set explicitly, while GetEffectiveMaster falls back
    // to the root. The two therefore differ for this object.
    EXPECT_EQ(orphan.MasterLookAndFeel(), nullptr);
    orphan.SetMaster(nullptr);
    // Setting the same master again must not enter the child in its list twice; the count of 1
    // checked below would become 2.
    chain.child->SetMaster(chain.master.get());
    chain.root.SetMaster(chain.master.get());  // the root has no master
    EXPECT_EQ(chain.root.GetEffectiveMaster(), nullptr);
    EXPECT_EQ(chain.root.ChangeListenerCount(), rootListeners);
    EXPECT_EQ(chain.master->ChangeListenerCount(), 1);
    EXPECT_EQ(log.count, 0);
    EXPECT_EQ(chain.childLog.count, 0);
    EXPECT_EQ(orphan.GetEffectiveMaster(), &chain.root);
}

TEST(LookAndFeelResolution, ADestroyedMastersListenersFallBackToTheRoot) {
    TRootRestore restore;
    TcxLookAndFeel& root = *GetRootLookAndFeel();
    // A bare pointer, because the test destroys the master itself while two look-and-feels still
    // hang on it.
    auto* master = new TcxLookAndFeel(nullptr);
    master->SetKind(lfOffice11);
    TcxLookAndFeel inherits(nullptr), own(nullptr);
    inherits.SetMaster(master);
    own.SetMaster(master);
    // The two followers now differ: inherits takes its kind from the master, own has one that the
    // master's end cannot alter.
    own.SetKind(lfFlat);
    TChangeLog inheritsLog, ownLog;
    inheritsLog.Watch(inherits);
    ownLog.Watch(own);
    // At this moment the master listens to the root and its two followers do not. Afterwards two
    // have joined and one has left, which gives the one more expected below.
    const int rootListeners = root.ChangeListenerCount();

    // For inherits the kind goes from the master's lfOffice11 to the root's lfUltraFlat, hence one
    // notice for the kind. For own it stays lfFlat, hence none.
    TObject::Free(master);
    EXPECT_EQ(inherits.MasterLookAndFeel(), nullptr);
    EXPECT_EQ(inherits.GetEffectiveMaster(), &root);
    EXPECT_EQ(inherits.GetKind(), lfUltraFlat);
    EXPECT_EQ(inheritsLog.count, 1);
    EXPECT_EQ(inheritsLog.last, lfvKind);
    EXPECT_EQ(own.GetKind(), lfFlat);
    EXPECT_EQ(ownLog.count, 0);
    // Both listen to the root again; the master itself left it.
    EXPECT_EQ(root.ChangeListenerCount(), rootListeners + 1);
    // The listener count alone does not prove that notices arrive; a change at the root has to be
    // seen in both.
    root.SetNativeStyle(true);
    EXPECT_TRUE(inherits.GetNativeStyle());
    EXPECT_TRUE(own.GetNativeStyle());
}

TEST(LookAndFeelResolution, AssignCopiesOwnDataAssignedValuesAndMaster) {
    TChain chain;
    chain.master->SetKind(lfFlat);
    TcxLookAndFeel source(nullptr);
    source.SetMaster(chain.master.get());
    source.SetNativeStyle(true);
    source.SetSkinName(L"X");
    TcxLookAndFeel copy(nullptr);
    // Gives the copy an assigned kind that the source does not have. Assign must clear this mark
    // as well, after which the kind is the shared master's lfFlat.
    copy.SetKind(lfOffice11);
    TChangeLog log;
    log.Watch(copy);

    copy.Assign(&source);
    EXPECT_EQ(copy.MasterLookAndFeel(), chain.master.get());
    EXPECT_EQ(copy.AssignedValues(), lfvNativeStyle | lfvSkinName);
    EXPECT_EQ(copy.GetKind(), lfFlat);
    EXPECT_TRUE(copy.GetNativeStyle());
    EXPECT_EQ(copy.GetSkinName(), L"X");
    // The number of notices is left open, since Assign takes over both a master and values. Only
    // the last one is fixed, and it must name all values.
    EXPECT_GE(log.count, 1);
    EXPECT_EQ(log.last, lfvAllValues);
    // A foreign source is the class library's assignment error.
    TPersistent other;
    EXPECT_THROW(copy.Assign(&other), EConvertError);
}

// ---------------------------------------------------------------------------
// Painters
// ---------------------------------------------------------------------------

TEST(LookAndFeelPainters, ThePainterFollowsTheKind) {
    TRootRestore restore;
    // Declared after restore, so it is destroyed first: the root is reset with the built-in
    // painters already back in the registry.
    TTestPaintersInUnit painters;
    // Style 3 has no row because no kind leads to it; it is reached only through the native style.
    struct TCase {
        TcxLookAndFeelKind kind;
        int styleId;
    } cases[] = {{lfFlat, 0}, {lfStandard, 1}, {lfUltraFlat, 2}, {lfOffice11, 4}};
    TcxLookAndFeel lf(nullptr);
    // With nothing assigned the kind is the root's lfUltraFlat, so that style's painter is
    // expected.
    EXPECT_EQ(lf.Painter(), painters.ByStyle(lfsUltraFlat));
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.styleId);
        lf.SetKind(c.kind);
        ASSERT_NE(lf.Painter(), nullptr);
        EXPECT_EQ(lf.Painter()->StyleId(), c.styleId);
        EXPECT_EQ(lf.GetActiveStyle(), c.styleId);
        // The root's painter follows its own kind the same way.
        GetRootLookAndFeel()->SetKind(c.kind);
        EXPECT_EQ(GetRootLookAndFeel()->Painter(), painters.ByStyle(c.styleId));
    }
}

TEST(LookAndFeelPainters, NativeStyleTakesTheNativePainterOnlyWhileThemesAreUsable) {
    TTestPaintersInUnit painters;
    for (bool themes : {true, false}) {
        SCOPED_TRACE(themes ? "visual styles on" : "visual styles off");
        // A new scope for each round, so the faked setting ends with the round and the real one
        // applies again.
        TSystemFactsScope facts;
        facts.SetThemesEnabled(themes);
        TcxLookAndFeel lf(nullptr);
        lf.SetKind(lfOffice11);
        lf.SetNativeStyle(true);
        // The setting stays true even with themes off. Only the choice of painter gives way, so
        // the native painter can come back without anything being assigned again.
        EXPECT_TRUE(lf.GetNativeStyle());
        // Without themes the choice falls back to the kind, which is lfOffice11 here.
        const int expected = themes ? lfsNative : lfsOffice11;
        ASSERT_NE(lf.Painter(), nullptr);
        EXPECT_EQ(lf.Painter()->StyleId(), expected);
        EXPECT_EQ(lf.GetActiveStyle(), expected);
        EXPECT_EQ(lf.GetThemedObjectPainter(totScrollBar), painters.ByStyle(expected));
    }
}

TEST(LookAndFeelPainters, ApplyStyleSetsTheNativeStyleOrTheKindOfTheStyle) {
    struct TCase {
        int styleId;
        bool nativeStyle;
        TcxLookAndFeelKind kind;
        TcxLookAndFeelValues assigned;
    } cases[] = {
        {0, false, lfFlat, lfvAllValues & ~lfvSkinName},
        {1, false, lfStandard, lfvAllValues & ~lfvSkinName},
        {3, true, lfOffice11, lfvNativeStyle},
        {4, false, lfOffice11, lfvAllValues & ~lfvSkinName},
        {5, false, lfUltraFlat, lfvAllValues & ~lfvSkinName},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.styleId);
        TcxLookAndFeel lf(nullptr);
        // Destroyed before lf, which is still attached to it; the master's destructor has to
        // detach its follower.
        TcxLookAndFeel master(nullptr);
        // The master's kind differs from the root's lfUltraFlat, so the row for style 3 can tell
        // an inherited kind from the root's.
        master.SetKind(lfOffice11);
        lf.SetMaster(&master);
        // Style 3 assigns the native style alone, so the kind is still the master's. The other
        // styles assign a kind and a native style of false, and style 5 ends at lfUltraFlat. The
        // skin name's mark is left alone in every row.
        lf.ApplyStyle(c.styleId);
        EXPECT_EQ(lf.GetNativeStyle(), c.nativeStyle);
        EXPECT_EQ(lf.GetKind(), c.kind);
        EXPECT_EQ(lf.AssignedValues(), c.assigned);
    }
}

TEST(LookAndFeelPainters, ASkinNameChoosesThePainterOfThatNameWhileSkinsAreEnabled) {
    TRootRestore restore;
    TTestPaintersInUnit painters;
    TcxLookAndFeel lf(nullptr);
    lf.SetSkinName(L"Office11");
    TcxCustomLookAndFeelPainter* named = cxLookAndFeelPaintersManager()->PainterByName(L"Office11");
    EXPECT_EQ(lf.SkinPainter(), named);
    EXPECT_EQ(lf.Painter(), named);
    // The active style says that a skin name made the choice. It is not the painter's own StyleId,
    // which is lfsOffice11.
    EXPECT_EQ(lf.GetActiveStyle(), lfsSkin);

    // With skins disabled the name finds no painter: for a new look-and-feel
    // at once, for one that exists with its next change (the flag's change
    // itself counts as a skin-name change).
    TChangeLog log;
    log.Watch(lf);
    // A global switch that announces nothing by itself. It has to be set back further down, or
    // skins would stay off for the tests that follow.
    LookAndFeelSkinsEnabled = false;
    TcxLookAndFeel later(nullptr);
    later.SetSkinName(L"Office11");
    EXPECT_EQ(later.SkinPainter(), nullptr);
    // A name that finds no painter is no error; the choice falls back to the kind.
    EXPECT_EQ(later.Painter(), painters.ByStyle(lfsUltraFlat));
    GetRootLookAndFeel()->SetKind(lfFlat);
    EXPECT_EQ(log.count, 1);
    // One notice carries both changes: the kind from the root and the skin name, whose painter is
    // lost only now that the look-and-feel works out its values again.
    EXPECT_EQ(log.last, lfvKind | lfvSkinName);
    EXPECT_EQ(lf.SkinPainter(), nullptr);
    EXPECT_EQ(lf.Painter(), painters.ByStyle(lfsFlat));
    LookAndFeelSkinsEnabled = true;
    // Takes the root's kind from lfFlat back to lfUltraFlat. That change makes lf look up its name
    // again, now with skins enabled, and so the second notice also names both values.
    GetRootLookAndFeel()->Reset();
    EXPECT_EQ(log.count, 2);
    EXPECT_EQ(log.last, lfvKind | lfvSkinName);
    EXPECT_EQ(lf.SkinPainter(), named);
    // The name stays assigned although it found no painter.
    EXPECT_TRUE(later.AssignedValues() & lfvSkinName);
}

TEST(LookAndFeelPainters, WithoutAPainterOfTheStyleThePainterIsNil) {
    TRootRestore restore;
    // Only one style is registered, so the lfUltraFlat in force at the start has no painter.
    TTestPaintersInUnit painters({{L"Standard", lfsStandard}});
    TcxLookAndFeel lf(nullptr);
    EXPECT_EQ(lf.Painter(), nullptr);
    lf.SetKind(lfStandard);
    EXPECT_EQ(lf.Painter(), painters.ByStyle(lfsStandard));
    // Going back to a style without a painter must give null again and not keep the painter of the
    // previous kind.
    lf.SetKind(lfFlat);
    EXPECT_EQ(lf.Painter(), nullptr);
    lf.SetSkinName(L"Missing");
    EXPECT_EQ(lf.SkinPainter(), nullptr);
    // An unknown skin name does not count as a skin: the active style remains that of the kind and
    // does not become lfsSkin.
    EXPECT_EQ(lf.GetActiveStyle(), lfsFlat);
}

// ---------------------------------------------------------------------------
// Listeners
// ---------------------------------------------------------------------------

TEST(LookAndFeelListeners, BracketsSurroundEveryChangeNotice) {
    std::vector<std::string> log;
    // The middle listener has no bracket, which shows that it is passed over for begin and end but
    // still gets its change notice.
    TTestListener a("a", log, true), b("b", log), c("c", log, true);
    TcxLookAndFeel lf(nullptr);
    for (TObject* l : {static_cast<TObject*>(&a), static_cast<TObject*>(&b), static_cast<TObject*>(&c)})
        lf.AddChangeListener(l);
    lf.AddChangeListener(&b);  // once only
    lf.SetKind(lfFlat);
    // Begin and end both run in the order of adding, not nested in reverse. Two begins, three
    // notices and two ends make seven entries; a second entry of b in the list would add an
    // eighth.
    const std::vector<std::string> expected{"a:begin", "c:begin", "a:changed", "b:changed", "c:changed",
                                            "a:end",   "c:end"};
    EXPECT_EQ(log, expected);
}

TEST(LookAndFeelListeners, ListenerRemovingItselfDoesNotMakeItsSuccessorBeSkipped) {
    std::vector<std::string> log;
    TTestListener a("a", log), b("b", log), c("c", log);
    TcxLookAndFeel lf(nullptr);
    // When a leaves during its own notice, the list shrinks from a, b, c to b, c. A walk that
    // simply went on to the second place would reach c and miss b.
    a.RemoveSelfOnChange = true;
    for (TObject* l : {static_cast<TObject*>(&a), static_cast<TObject*>(&b), static_cast<TObject*>(&c)})
        lf.AddChangeListener(l);
    lf.SetKind(lfFlat);
    const std::vector<std::string> expected{"a:changed", "b:changed", "c:changed"};
    EXPECT_EQ(log, expected);
    EXPECT_EQ(lf.ChangeListenerCount(), 2);
}

TEST(LookAndFeelListeners, ObjectsWithoutTheInterfaceAndControllersOutsideTheRootAreIgnored) {
    TcxLookAndFeel lf(nullptr);
    TObject plain;
    lf.AddChangeListener(&plain);
    EXPECT_EQ(lf.ChangeListenerCount(), 0);
    // A controller may listen to the root only, so this ordinary look-and-feel has to turn it
    // away.
    TcxLookAndFeelController controller(nullptr);
    lf.AddChangeListener(&controller);
    EXPECT_EQ(lf.ChangeListenerCount(), 0);
    // Removing an object that was never taken in must pass without effect.
    lf.RemoveChangeListener(&plain);
    EXPECT_EQ(LookAndFeelControllerCount(), 1);
}

TEST(LookAndFeelListeners, DestructionTellsEachListenerOnceAndKeepsTheListIntact) {
    std::vector<std::string> log;
    auto* lf = new TcxLookAndFeel(nullptr);
    TTestListener a("a", log), b("b", log), c("c", log);
    // Two listeners in a row leave during the walk and the third stays, so the walk has to cope
    // with a list that shrinks and with one that does not.
    a.RemoveSelfOnDestroying = true;
    b.RemoveSelfOnDestroying = true;
    for (TObject* l : {static_cast<TObject*>(&a), static_cast<TObject*>(&b), static_cast<TObject*>(&c)})
        lf->AddChangeListener(l);
    // A look-and-feel hears from its master through the same list, so child is a fourth listener.
    // It has no entry in the log and is checked through its own state.
    TcxLookAndFeel child(nullptr);
    child.SetMaster(lf);
    TChangeLog childLog;
    childLog.Watch(child);
    TObject::Free(lf);
    const std::vector<std::string> expected{"a:destroying", "b:destroying", "c:destroying"};
    EXPECT_EQ(log, expected);
    EXPECT_EQ(child.MasterLookAndFeel(), nullptr);
    EXPECT_EQ(childLog.count, 0);  // nothing it resolves changed
}

// ---------------------------------------------------------------------------
// Controller
// ---------------------------------------------------------------------------

// A designer that counts Modified.
class TCountingDesigner : public TcxIUnknownObject, public IcxRootDesigner {
public:
    int Modifications = 0;
    bool QueryInterface(const TGUID& iid, void*& obj) override { return GetInterface(iid, obj); }
    int _AddRef() override { return -1; }
    int _Release() override { return -1; }
    // Lets the code that notifies find the designer by interface; the object stays on the test's
    // stack and is not reference counted.
    bool GetInterface(const TGUID& iid, void*& obj) override {
        if (iid == IcxRootDesigner::IID) {
            obj = static_cast<IcxRootDesigner*>(this);
            return true;
        }
        return TcxIUnknownObject::GetInterface(iid, obj);
    }
    void Modified() override { ++Modifications; }
};

TEST(LookAndFeelController, EditsTheRootAndResetsItWhenTheLastOneGoes) {
    TRootRestore restore;
    TcxLookAndFeel& root = *GetRootLookAndFeel();
    // The count is global. A controller left over from elsewhere would keep the root from being
    // reset at the end of this test.
    ASSERT_EQ(LookAndFeelControllerCount(), 0);
    auto* first = new TcxLookAndFeelController(nullptr);
    auto* second = new TcxLookAndFeelController(nullptr);
    EXPECT_EQ(LookAndFeelControllerCount(), 2);

    first->SetKind(lfOffice11);
    EXPECT_EQ(root.GetKind(), lfOffice11);
    // The second controller keeps no copy: both read and write the root, so a value set through
    // one shows in the other.
    EXPECT_EQ(second->Kind(), lfOffice11);
    second->SetNativeStyle(true);
    second->SetSkinName(L"X");
    EXPECT_TRUE(root.GetNativeStyle());
    EXPECT_EQ(first->SkinName(), L"X");

    TChangeLog rootLog;
    rootLog.Watch(root);
    first->SetTouchMode(true);
    EXPECT_TRUE(LookAndFeelTouchMode);
    EXPECT_TRUE(second->TouchMode());
    // A switch of touch mode is announced once, as a change of all values. Setting the same mode
    // again below must leave the count at 1.
    EXPECT_EQ(rootLog.count, 1);
    EXPECT_EQ(rootLog.last, lfvAllValues);
    first->SetTouchMode(true);
    EXPECT_EQ(rootLog.count, 1);

    // Both globals are moved away from their normal values, so that the end of the last controller
    // can be seen to put them back.
    LookAndFeelSkinsEnabled = false;
    SkinImageSetMode = 2;
    TObject::Free(first);
    EXPECT_EQ(LookAndFeelControllerCount(), 1);
    // One controller remains, so the three values assigned through either of them stay on the
    // root. Only freeing the second clears them.
    EXPECT_EQ(root.AssignedValues(), lfvAllValues);
    EXPECT_TRUE(LookAndFeelTouchMode);
    TObject::Free(second);
    EXPECT_EQ(LookAndFeelControllerCount(), 0);
    EXPECT_EQ(root.AssignedValues(), 0);
    EXPECT_EQ(root.GetKind(), lfUltraFlat);
    EXPECT_FALSE(LookAndFeelTouchMode);
    EXPECT_TRUE(LookAndFeelSkinsEnabled);
    EXPECT_EQ(SkinImageSetMode, 0);
}

TEST(LookAndFeelController, ChangesOfTheRootTellTheDesignerOfADesignedController) {
    TRootRestore restore;
    TObjectPtr<TComponent> form(new TComponent(nullptr));
    // Owned by the form, which frees it. Being the only controller, it then resets the root.
    auto* controller = new TcxLookAndFeelController(form.get());
    controller->SetComponentState(csDesigning);
    TCountingDesigner designer;
    // The designer hangs on the form, not on the controller, which has to find it through its
    // owner when the root changes.
    SetRootDesigner(form.get(), &designer);
    controller->SetKind(lfFlat);
    EXPECT_EQ(designer.Modifications, 1);
    controller->SetKind(lfFlat);  // no change, no notice
    EXPECT_EQ(designer.Modifications, 1);
    // Must be done before the end of the test: designer is declared after form and so destroyed
    // before it. Freeing the controller with the form resets the root, and that change must not
    // reach a designer that no longer exists.
    SetRootDesigner(form.get(), nullptr);
}

TEST(LookAndFeelController, IsGroupedWithFormsForStreaming) {
    StartClassGroup(TControl::StaticClass());
    RegisterClass(TcxLookAndFeelController::StaticClass());
    EXPECT_EQ(ClassGroupOf(TcxLookAndFeelController::StaticClass()), TControl::StaticClass());
    // The list of registered classes outlasts the test, so the class is taken out again.
    UnRegisterClass(TcxLookAndFeelController::StaticClass());
}

// ---------------------------------------------------------------------------
// Stored form
// ---------------------------------------------------------------------------

std::vector<std::wstring> StoredNames(TMemoryStream& stream) {
    std::vector<std::wstring> names;
    // Callers pass the stream as the writer left it, positioned at its end.
    stream.SetPosition(0);
    TReader reader(&stream);
    // Reads pairs of a name and a value up to the end-of-list mark, so the writer must have closed
    // the list. The names come out in stored order, and SkipValue passes over a value of any type.
    while (!reader.EndOfList()) {
        names.push_back(reader.ReadStr());
        reader.SkipValue();
    }
    return names;
}

TEST(LookAndFeelStoredForm, StoresWhatIsAssignedAndReadsItBack) {
    struct TCase {
        const char* name;
        void (*set)(TcxLookAndFeel&);
        std::vector<std::wstring> stored;
    } cases[] = {
        {"nothing assigned", [](TcxLookAndFeel&) {}, {}},
        {"kind", [](TcxLookAndFeel& lf) { lf.SetKind(lfOffice11); }, {L"Kind"}},
        {"native style", [](TcxLookAndFeel& lf) { lf.SetNativeStyle(false); }, {L"NativeStyle"}},
        {"empty skin name", [](TcxLookAndFeel& lf) { lf.SetSkinName(L""); }, {L"SkinName"}},
        {"skin name X", [](TcxLookAndFeel& lf) { lf.SetSkinName(L"X"); }, {L"SkinName"}},
        {"all",
         [](TcxLookAndFeel& lf) {
             lf.SetKind(lfFlat);
             lf.SetNativeStyle(true);
             lf.SetSkinName(L"Y");
         },
         {L"Kind", L"NativeStyle", L"SkinName"}},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.name);
        TcxLookAndFeel source(nullptr);
        c.set(source);
        TMemoryStream stream;
        {
            // The writer has a block of its own because it buffers: its destructor brings the last
            // bytes into the stream, which must happen before the stream is read.
            TWriter writer(&stream);
            writer.WriteProperties(&source);
            writer.WriteListEnd();
        }
        // Storing goes by the marks and not by the values: a native style set to false, the value
        // already in force, is stored all the same.
        EXPECT_EQ(StoredNames(stream), c.stored);

        TcxLookAndFeel back(nullptr);
        // Reading the names has moved the position, so the second reader starts again at the
        // front.
        stream.SetPosition(0);
        TReader reader(&stream);
        while (!reader.EndOfList()) reader.ReadProperty(&back);
        // Compares the marks as well as the values, because an inherited value could equal the
        // stored one without having been read.
        EXPECT_EQ(back.AssignedValues(), source.AssignedValues());
        EXPECT_EQ(back.GetKind(), source.GetKind());
        EXPECT_EQ(back.GetNativeStyle(), source.GetNativeStyle());
        EXPECT_EQ(back.GetSkinName(), source.GetSkinName());
    }
}

TEST(LookAndFeelStoredForm, AValueOfTheWrongKindIsRefusedAndChangesNothing) {
    struct TCase {
        const char* name;
        void (*write)(TWriter&);
    } cases[] = {
        {"unknown kind", [](TWriter& w) { w.WriteIdent(L"lfSkin"); }},
        {"kind as a number", [](TWriter& w) { w.WriteInteger(7); }},
        {"kind as text", [](TWriter& w) { w.WriteString(L"lfFlat"); }},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.name);
        TMemoryStream stream;
        {
            TWriter writer(&stream);
            // The name goes in bare, as a reader expects it ahead of a property. Only the value
            // after it carries a type mark, and that mark is what two of the cases get wrong.
            writer.WriteStr(L"Kind");
            c.write(writer);
            writer.WriteListEnd();
        }
        stream.SetPosition(0);
        TcxLookAndFeel lf(nullptr);
        TReader reader(&stream);
        // A kind must be stored as an identifier. The text "lfFlat" is therefore refused although
        // it spells a valid kind, and lfSkin is refused because no kind has that name.
        EXPECT_THROW(reader.ReadProperty(&lf), EReadError);
        EXPECT_EQ(lf.AssignedValues(), 0);
        EXPECT_EQ(lf.GetKind(), lfUltraFlat);
    }
}

TEST(LookAndFeelStoredForm, ControllerStoresOnlyWhatDiffersFromItsDefaults) {
    TRootRestore restore;
    TcxLookAndFeelController controller(nullptr);
    auto names = [&] {
        TMemoryStream stream;
        {
            TWriter writer(&stream);
            writer.WriteProperties(&controller);
            writer.WriteListEnd();
        }
        std::vector<std::wstring> ours;
        // The controller is a component and may store properties of its own beyond these four; the
        // filter keeps them out of the comparison.
        for (const std::wstring& n : StoredNames(stream))
            if (n == L"Kind" || n == L"NativeStyle" || n == L"SkinName" || n == L"TouchMode") ours.push_back(n);
        return ours;
    };
    EXPECT_EQ(names(), std::vector<std::wstring>{});
    controller.SetKind(lfOffice11);
    controller.SetSkinName(L"X");
    controller.SetTouchMode(true);
    EXPECT_EQ(names(), (std::vector<std::wstring>{L"Kind", L"SkinName", L"TouchMode"}));
    // Touch mode is a global state and not one of this controller, so it is switched back off.
    controller.SetTouchMode(false);
}

// ---------------------------------------------------------------------------
// System colours
// ---------------------------------------------------------------------------

TEST(SystemPaletteChange, RefreshesOffice11ThenTellsPrimaryThenOrdinaryNotifiersNewestFirst) {
    TRootRestore restore;
    ASSERT_NE(SystemPaletteChangedListener(), nullptr);
    const HWND window = SystemPaletteChangedListener()->Handle();
    std::vector<std::string> log;
    // Taken under the real system colours, for comparison with what a notifier sees once the faked
    // ones are in force.
    const TColor beforeHot = Office11HotColor();
    TColor seenHot = clNone;
    // Primary and ordinary notifiers are created alternately, so neither plain creation order nor
    // its reverse gives the expected sequence.
    TcxSystemPaletteChangedNotifier primary1(true), ordinary1(false);
    TcxLookAndFeel lf(nullptr);
    TChangeLog lfLog;
    lfLog.Watch(lf);
    TcxSystemPaletteChangedNotifier primary2(true), ordinary2(false);
    primary1.OnSystemPaletteChanged = [&] { log.push_back("primary1"); };
    // The first to be called, so a hot colour that is already new here proves that the Office 11
    // colours were refreshed before any of these notifiers ran.
    primary2.OnSystemPaletteChanged = [&] {
        log.push_back("primary2");
        seenHot = Office11HotColor();
    };
    ordinary1.OnSystemPaletteChanged = [&] { log.push_back("ordinary1"); };
    ordinary2.OnSystemPaletteChanged = [&] { log.push_back("ordinary2"); };
    {
        TSystemFactsScope facts;
        facts.SetThemesEnabled(false);  // no colour scheme: the colours follow the system's
        facts.SetSystemColor(COLOR_BTNFACE, RGB(200, 30, 30));
        facts.SetSystemColor(COLOR_HIGHLIGHT, RGB(10, 200, 10));
        facts.SetSystemColor(COLOR_WINDOW, RGB(30, 30, 200));
        // SendMessageW returns only after the window procedure has finished, so the notifiers have
        // run and seenHot is set when it is checked.
        SendMessageW(window, WM_SYSCOLORCHANGE, 0, 0);
        EXPECT_NE(seenHot, beforeHot);
        EXPECT_EQ(seenHot, Office11HotColor());
    }
    // The faked colours ended with the block above. Without this refresh the Office 11 colours
    // computed from them would stay for the following tests.
    Office11RefreshColors();
    // The group comes first and the age second: both primaries, then both ordinaries, each pair
    // from the newest to the oldest.
    const std::vector<std::string> expected{"primary2", "primary1", "ordinary2", "ordinary1"};
    EXPECT_EQ(log, expected);
    // Its own notifier, then the root's news.
    EXPECT_EQ(lfLog.count, 2);
    EXPECT_EQ(lfLog.last, lfvNativeStyle);
}

// The centre pixel of the unchecked normal radio image of kind: its body.
testsupport::TRgb RadioBodyPixel(TcxLookAndFeelKind kind) {
    TSize size{};
    RadioButtonImages()->ImageSize(size);
    // The canvas is exactly as large as one image, so its middle is the middle of the button.
    // Unchecked matters, since a check mark would cover the body there.
    testsupport::TCanvasOnDib c(size.cx, size.cy);
    RadioButtonImages()->DrawRadio(&c.canvas, 0, 0, clDefault, kind, cxbsNormal, false, false, false);
    return c.dib.At(size.cx / 2, size.cy / 2);
}

// Takes the COLORREF apart by channel, because the probe reports red, green and blue separately.
bool IsRgb(testsupport::TRgb p, COLORREF c) {
    return p.r == GetRValue(c) && p.g == GetGValue(c) && p.b == GetBValue(c);
}

TEST(SystemPaletteChange, TheRadioImagesAreRebuiltBeforeAnyLookAndFeelIsTold) {
    ASSERT_NE(RadioButtonImages(), nullptr);
    TTestPaintersInUnit painters({{L"Office11", lfsOffice11}});  // none for lfStandard: its body is clWindow
    const HWND window = SystemPaletteChangedListener()->Handle();
    constexpr COLORREF NewWindow = RGB(5, 250, 5);
    // Makes sure that the colour is not there beforehand, otherwise finding it later would prove
    // nothing about a rebuild.
    ASSERT_FALSE(IsRgb(RadioBodyPixel(lfStandard), NewWindow));
    bool rebuiltFirst = false;
    // A value no image count can have; it stays if the handler is never called.
    int count = -1;
    // Created last and therefore called ahead of the ordinary notifiers that already exist. Images
    // that are new at this point were rebuilt by an earlier step.
    TcxSystemPaletteChangedNotifier ordinary(false);
    ordinary.OnSystemPaletteChanged = [&] {
        rebuiltFirst = IsRgb(RadioBodyPixel(lfStandard), NewWindow);
        count = RadioButtonImages()->ImageCount();
    };
    {
        TSystemFactsScope facts;
        facts.SetSystemColor(COLOR_WINDOW, NewWindow);
        SendMessageW(window, WM_SYSCOLORCHANGE, 0, 0);
    }
    EXPECT_TRUE(rebuiltFirst);
    EXPECT_EQ(count, 128);
    // The faked window colour has ended with its scope, so the images and the Office 11 colours
    // are made again from the real system colours.
    RadioButtonImages()->Rebuild();
    Office11RefreshColors();
}

TEST(SystemPaletteChange, TheRadioBodyIsThePainterOfTheKindsStyle) {
    constexpr COLORREF Face = RGB(1, 2, 250);
    {
        TTestPaintersInUnit painters({{L"Office11", lfsOffice11, static_cast<TColor>(Face)}});
        // The images keep the colours they were drawn with, so the painter just registered shows
        // only after a rebuild.
        RadioButtonImages()->Rebuild();
        EXPECT_TRUE(IsRgb(RadioBodyPixel(lfOffice11), Face));
        // The registry holds no painter for lfStandard, so its body falls back to the window
        // colour. ColorToRGB turns that system colour into the actual one the pixel has.
        EXPECT_TRUE(IsRgb(RadioBodyPixel(lfStandard), ColorToRGB(clWindow)));
    }
    // The built-in painters are back in the registry, but the images still carry the test colour
    // until they are drawn again.
    RadioButtonImages()->Rebuild();
    EXPECT_FALSE(IsRgb(RadioBodyPixel(lfOffice11), Face));
}

TEST(SystemPaletteChange, EveryMessageGoesOnToTheDefaultWindowProcedure) {
    ASSERT_NE(SystemPaletteChangedListener(), nullptr);
    const HWND window = SystemPaletteChangedListener()->Handle();
    // The default window procedure is what stores a window's text. Reading it back works only if
    // the listener passes on messages that it does not handle itself.
    SendMessageW(window, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(L"palette"));
    wchar_t text[16] = {};
    GetWindowTextW(window, text, 16);
    EXPECT_STREQ(text, L"palette");
}

TEST(SystemPaletteChange, TheSharedListenerServesEveryNotifier) {
    // The program's own notifiers keep it alive; count relative to them.
    TcxSystemPaletteChangedListener* shared = SystemPaletteChangedListener();
    ASSERT_NE(shared, nullptr);
    const int notifiers = shared->NotifierCount();
    {
        // Both sorts of notifier register with the one existing listener: the count rises by two
        // and falls back when they go, while the listener stays the same object.
        TcxSystemPaletteChangedNotifier a(false), b(true);
        EXPECT_EQ(SystemPaletteChangedListener(), shared);
        EXPECT_EQ(shared->NotifierCount(), notifiers + 2);
    }
    EXPECT_EQ(shared->NotifierCount(), notifiers);
}

// ---------------------------------------------------------------------------
// The units' start and end
// ---------------------------------------------------------------------------

TEST(LookAndFeelUnits, TheirEndsFreeTheListenerAndLeaveLookAndFeelsWithoutPainter) {
    ASSERT_NE(SystemPaletteChangedListener(), nullptr);
    ASSERT_NE(GetRootLookAndFeel(), nullptr);
    ASSERT_NE(cxLookAndFeelPaintersManager(), nullptr);
    ASSERT_NE(PaintersPaletteNotifier(), nullptr);
    EXPECT_EQ(SkinSupportTest, &SupportsSkinning);
    EXPECT_NE(Office11FrameBrush(), nullptr);
    // Compared as a difference, because other parts of the program may use the Office 11 resources
    // too. Ending the units must give back exactly one use.
    const int office11Users = Office11UserCount();

    // As the start-up list ends them: the look-and-feels first.
    FinishLookAndFeelsUnit();
    FinishLookAndFeelPaintersUnit();
    EXPECT_EQ(SystemPaletteChangedListener(), nullptr);
    EXPECT_EQ(Office11UserCount(), office11Users - 1);
    EXPECT_EQ(GetRootLookAndFeel(), nullptr);
    EXPECT_EQ(cxLookAndFeelPaintersManager(), nullptr);
    EXPECT_EQ(PaintersPaletteNotifier(), nullptr);
    EXPECT_EQ(SkinSupportTest, nullptr);
    {
        // A look-and-feel made after the units have ended must still work: it has no root to
        // follow and no painter, and setting its kind must not need either.
        TcxLookAndFeel late(nullptr);
        EXPECT_EQ(late.Painter(), nullptr);
        EXPECT_EQ(late.GetEffectiveMaster(), nullptr);
        late.SetKind(lfOffice11);
        EXPECT_EQ(late.Painter(), nullptr);
    }
    // Neither creating nor destroying that late look-and-feel may leave a new listener behind.
    EXPECT_EQ(SystemPaletteChangedListener(), nullptr);

    // The reverse of the order in which they ended: the painters first, then the look-and-feels.
    // The tests that follow need the root and the registry again.
    StartLookAndFeelPaintersUnit();
    StartLookAndFeelsUnit();
    EXPECT_NE(SystemPaletteChangedListener(), nullptr);
    EXPECT_EQ(Office11UserCount(), office11Users);
    ASSERT_NE(GetRootLookAndFeel(), nullptr);
    EXPECT_TRUE(GetRootLookAndFeel()->IsRoot());
    EXPECT_EQ(GetRootLookAndFeel()->GetKind(), lfUltraFlat);
}

// ---------------------------------------------------------------------------
// Skin support
// ---------------------------------------------------------------------------

class TSkinObject : public TcxIUnknownObject, public IdxSkinQuery, public IdxSkinSupport {
public:
    // query and marker decide which interfaces the object admits to, and allowed is what it
    // answers when queried. One class thus covers every combination in the table.
    TSkinObject(bool query, bool allowed, bool marker) : query_(query), allowed_(allowed), marker_(marker) {}
    bool QueryInterface(const TGUID& iid, void*& obj) override { return GetInterface(iid, obj); }
    int _AddRef() override { return -1; }
    int _Release() override { return -1; }
    // The class derives from both interfaces in any case, so the flags must be tested here to make
    // an object seem to lack one.
    bool GetInterface(const TGUID& iid, void*& obj) override {
        if (query_ && iid == IdxSkinQuery::IID) {
            obj = static_cast<IdxSkinQuery*>(this);
            return true;
        }
        if (marker_ && iid == IdxSkinSupport::IID) {
            obj = static_cast<IdxSkinSupport*>(this);
            return true;
        }
        return TcxIUnknownObject::GetInterface(iid, obj);
    }
    bool SkinAllowed() override { return allowed_; }

private:
    bool query_, allowed_, marker_;
};

TEST(SkinSupport, TheQueryDecidesBeforeTheMarker) {
    struct TCase {
        const char* name;
        // The first row is the telling one: with both interfaces present, the query's false wins
        // over the marker's implied yes. The marker counts only where there is no query.
        bool query, allowed, marker, expected;
    } cases[] = {
        {"query answering false, with the marker", true, false, true, false},
        {"query answering true", true, true, false, true},
        {"marker only", false, false, true, true},
        {"plain object", false, false, false, false},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.name);
        TSkinObject object(c.query, c.allowed, c.marker);
        EXPECT_EQ(SupportsSkinning(&object), c.expected);
    }
    // No object at all is a valid question and is answered with false.
    EXPECT_FALSE(SupportsSkinning(nullptr));
}

}  // namespace lookandfeels_test
