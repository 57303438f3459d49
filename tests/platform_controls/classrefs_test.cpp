// Class references of further constructor argument lists: a class made
// through its reference with the arguments given, a descendant made as the
// descendant, and a class without such a constructor refused by name.
#include "tests/platform_controls/controls_test_util.h"

#include "platform/rtl/classes.h"

namespace {

// Makes objects through class references: StaticClass() gives the TClass, CanNew tells whether an
// argument list is declared for that class, and New constructs the object and hands it back as the
// requested type. The small family of classes differs in which lists it declares, so the tests can
// set a declaring class beside a redeclaring descendant, one that only inherits, and one that
// raises after construction. What New returns belongs to the caller, who ends it with Free.
class TSizedThing : public TObject {
    AE_CLASS(TSizedThing, TObject)
    AE_CONSTRUCTORS(TSizedThing, TConstructorArgs<int, int>,
                    TConstructorArgs<TComponent*, const std::wstring&>)
public:
    TSizedThing(int width, int height) : width(width), height(height) {}
    TSizedThing(TComponent* owner, const std::wstring& name) : owner(owner), name(name) {}
    // No constructor sets the flag, so finding it true shows that New ran AfterConstruction as
    // well as the constructor.
    void AfterConstruction() override { constructed = true; }

    int width = 0, height = 0;
    TComponent* owner = nullptr;
    std::wstring name;
    bool constructed = false;
};

// Declares the same argument list of its own.
class TWiderThing : public TSizedThing {
    AE_CLASS(TWiderThing, TSizedThing)
    AE_CONSTRUCTORS(TWiderThing, TConstructorArgs<int, int>)
public:
    // Doubling makes the constructor visible in the result: asked for 16, an object made here has
    // width 32, while the parent's constructor alone would leave 16.
    TWiderThing(int width, int height) : TSizedThing(width * 2, height) {}
};

// Inherits the declaration but declares none: not made with that list.
class TPlainThing : public TSizedThing {
    AE_CLASS(TPlainThing, TSizedThing)
public:
    TPlainThing() : TSizedThing(1, 1) {}
};

// Raises from AfterConstruction; counts its destructions.
class TFailingThing : public TSizedThing {
    AE_CLASS(TFailingThing, TSizedThing)
    AE_CONSTRUCTORS(TFailingThing, TConstructorArgs<int, int>)
public:
    TFailingThing(int width, int height) : TSizedThing(width, height) {}
    // Runs only for a completely constructed object. AfterConstruction raises after the
    // constructors are done, so C++ unwinding alone would not get here; whoever made the object
    // has to destroy it.
    ~TFailingThing() override { ++destroyed; }
    void AfterConstruction() override { throw EInvalidOperation(L"not ready"); }
    static inline int destroyed = 0;
};

template <class E, class F>
std::wstring RaisedMessage(F&& f) {
    // Only E and its descendants become a message; another exception type goes on out of this
    // helper and fails the calling test.
    try {
        f();
    } catch (const E& e) {
        return e.Message();
    }
    return L"(nothing raised)";
}

TEST(ClassReferenceTest, MakesTheRegisteredClassWithTheGivenArguments) {
    TClass cls = TSizedThing::StaticClass();
    // The extra parentheses keep the comma between the template arguments from splitting the
    // macro's argument.
    ASSERT_TRUE((cls->CanNew<int, int>()));
    TSizedThing* thing = cls->New<TSizedThing, int, int>(16, 24);
    EXPECT_EQ(thing->ClassType(), cls);
    EXPECT_EQ(thing->width, 16);
    EXPECT_EQ(thing->height, 24);
    EXPECT_TRUE(thing->constructed);
    thing->Free();

    TComponent owner(nullptr);
    TSizedThing* named =
        cls->New<TSizedThing, TComponent*, const std::wstring&>(&owner, L"Ruler");
    EXPECT_EQ(named->owner, &owner);
    EXPECT_EQ(named->name, L"Ruler");
    named->Free();
}

TEST(ClassReferenceTest, MakesTheDescendantThroughItsReference) {
    TClass cls = TWiderThing::StaticClass();
    TSizedThing* thing = cls->New<TSizedThing, int, int>(16, 24);
    EXPECT_EQ(thing->ClassType(), TWiderThing::StaticClass());
    EXPECT_NE(dynamic_cast<TWiderThing*>(thing), nullptr);
    EXPECT_EQ(thing->width, 32);
    thing->Free();
    // The descendant did not declare the second list of its parent.
    EXPECT_FALSE((cls->CanNew<TComponent*, const std::wstring&>()));
}

TEST(ClassReferenceTest, RefusesAListTheClassDidNotDeclare) {
    struct Case {
        const char* what;
        std::function<void()> make;
        const wchar_t* message;
    };
    // In the last row the list is declared and the result type is wrong, yet the message is the
    // same and names the class asked, not the type wanted.
    const Case cases[] = {
        {"a class that declares nothing of its own",
         [] { TPlainThing::StaticClass()->New<TSizedThing, int, int>(1, 2); },
         L"Cannot create an instance of TPlainThing"},
        {"a list nobody declared",
         [] { TSizedThing::StaticClass()->New<TSizedThing, int>(1); },
         L"Cannot create an instance of TSizedThing"},
        {"a class with none at all",
         [] { TComponent::StaticClass()->New<TComponent, int, int>(1, 2); },
         L"Cannot create an instance of TComponent"},
        {"a result type the class is not",
         [] { TSizedThing::StaticClass()->New<TWiderThing, int, int>(1, 2); },
         L"Cannot create an instance of TSizedThing"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(RaisedMessage<EInvalidOperation>(c.make), c.message);
    }
    EXPECT_FALSE((TPlainThing::StaticClass()->CanNew<int, int>()));
}

TEST(ClassReferenceTest, AnObjectWhoseAfterConstructionRaisesIsDestroyedAndTheErrorGoesOn) {
    // The counter is static and outlives a test run, so it starts again from zero here.
    TFailingThing::destroyed = 0;
    EXPECT_EQ(RaisedMessage<EInvalidOperation>(
                  [] { TFailingThing::StaticClass()->New<TSizedThing, int, int>(1, 2); }),
              L"not ready");
    // Exactly one: 0 would mean a leaked object, 2 a double destruction.
    EXPECT_EQ(TFailingThing::destroyed, 1);
}

}  // namespace
