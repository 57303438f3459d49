// Styles: assigned-value flags and change reports, observers told of a
// style's end, style sheets (captions, inheritance, refused cycles), the
// repository's scaling on load, the class registry and the stored form
// (fonts included).
#include <gtest/gtest.h>

#include "platform/rtl/filer.h"
#include "platform/rtl/streams.h"
#include "ui/foundation/graphics/cxGraphics.h"
#include "ui/foundation/painters/cxStyles.h"

#include <string>
#include <vector>

namespace {

// Counts what a style tells it; detaches when told of the end unless told
// not to.
struct Observer : IcxStyleObserver {
    // The interface members do nothing: no interface is handed out and -1 means the object is not
    // reference counted, so a test can keep an observer on the stack.
    bool QueryInterface(const TGUID&, void*&) override { return false; }
    int _AddRef() override { return -1; }
    int _Release() override { return -1; }
    void ObservedStyleChanged(TcxCustomStyle*) override { ++changed; }
    // The detach calls back into the style while it is still telling its observers, so the style's
    // walk over them has to stand a removal in the middle.
    void ObservedStyleRemoved(TcxCustomStyle* style) override {
        ++removed;
        if (detachOnRemoval) style->DetachObserver(this);
    }
    int changed = 0;
    int removed = 0;
    bool detachOnRemoval = true;
};

// Styles that record the indexes they are told changed.
class TRecordingStyles : public TcxCustomStyles {
    AE_CLASS(TRecordingStyles, TcxCustomStyles)
    AE_CONSTRUCTORS(TRecordingStyles, TConstructorArgs<TPersistent*>)
public:
    explicit TRecordingStyles(TPersistent* owner) : TcxCustomStyles(owner) {}
    std::vector<int> changes;

protected:
    // Only records and does not call the base, so the list holds the indexes in the order they
    // were reported, repeats included.
    void Changed(int index) override { changes.push_back(index); }
};

class TRecordingSheet : public TcxCustomStyleSheet {
    AE_CLASS(TRecordingSheet, TcxCustomStyleSheet)
public:
    explicit TRecordingSheet(TComponent* owner) : TcxCustomStyleSheet(owner) {}
    // Decides the class of the object behind SheetStyles. Styles of this class can inherit from
    // such a sheet, while plain TcxCustomStyles are refused.
    TClass StylesClass() const override { return TRecordingStyles::StaticClass(); }
};

// Runs both colour properties through one table of member pointers. Each pass starts with a new
// style, so the whole set of flags can be compared with the one flag expected.
TEST(StyleTest, ColoursSetAndClearTheirFlags) {
    struct Case {
        const char* what;
        void (TcxStyle::*set)(TColor);
        TColor (TcxStyle::*get)() const;
        TcxStyleValue flag;
    } cases[] = {
        {"Color", &TcxStyle::SetColor, &TcxStyle::Color, svColor},
        {"TextColor", &TcxStyle::SetTextColor, &TcxStyle::TextColor, svTextColor},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TcxStyle style(nullptr);
        Observer observer;
        style.AttachObserver(&observer);
        // The reports add up as follows: clRed makes 1, clRed again adds none, clNone makes 2 and
        // clDefault makes 3. clDefault is the value that stands for "not assigned", which is why
        // it clears the flag.
        EXPECT_EQ((style.*c.get)(), clDefault);
        (style.*c.set)(clRed);
        EXPECT_EQ(style.AssignedValues(), static_cast<TcxStyleValues>(c.flag));
        EXPECT_EQ(observer.changed, 1);
        (style.*c.set)(clRed);
        EXPECT_EQ(observer.changed, 1) << "setting the current value reports nothing";
        (style.*c.set)(clNone);
        EXPECT_EQ(style.AssignedValues(), static_cast<TcxStyleValues>(c.flag)) << "clNone is a colour";
        (style.*c.set)(clDefault);
        EXPECT_EQ(style.AssignedValues(), 0u);
        EXPECT_EQ(observer.changed, 3);
        // The observer is declared after the style and so is destroyed first. Detaching it here
        // keeps the style from telling a dead observer of its end.
        style.DetachObserver(&observer);
    }
}

TEST(StyleTest, BitmapAndFontFlagsFollowTheirObjects) {
    TcxStyle style(nullptr);
    TBitmap picture;
    picture.SetSize(4, 4);
    // The flag follows the content of the bitmap given, not the call: a 4 by 4 picture sets
    // svBitmap, an empty one clears it again.
    style.SetBitmap(&picture);
    EXPECT_EQ(style.AssignedValues(), static_cast<TcxStyleValues>(svBitmap));
    TBitmap empty;
    style.SetBitmap(&empty);
    EXPECT_EQ(style.AssignedValues(), 0u);

    TFont font;
    font.SetHeight(-20);
    style.SetFont(&font);
    EXPECT_EQ(style.AssignedValues(), static_cast<TcxStyleValues>(svFont));
    EXPECT_EQ(style.Font()->Height(), -20);

    // The font was assigned above, so with the colour and the picture three flags are set when
    // ResetValues runs. It empties the bitmap and puts the colour back to clDefault, but for the
    // font it drops only the flag, and the height of -20 stays.
    style.SetColor(clBlue);
    style.SetBitmap(&picture);
    style.ResetValues();
    EXPECT_EQ(style.AssignedValues(), 0u);
    EXPECT_TRUE(style.Bitmap()->Empty());
    EXPECT_EQ(style.Color(), clDefault);
    EXPECT_EQ(style.Font()->Height(), -20) << "the font keeps its values";
}

TEST(StyleTest, AssignTakesTheSourceFlagsLast) {
    TcxStyle source(nullptr), target(nullptr);
    source.SetColor(clRed);
    source.SetTextColor(clBlue);
    // Narrows the flags without touching the values: the source still holds red, yet only its text
    // colour counts as assigned.
    source.SetAssignedValues(svTextColor);
    // Both colours are copied, the unflagged one too. Setting a colour turns its flag on, so the
    // source's flags have to be taken after the values, or svColor would be left set in the
    // target.
    target.Assign(&source);
    EXPECT_EQ(target.Color(), clRed);
    EXPECT_EQ(target.TextColor(), clBlue);
    EXPECT_EQ(target.AssignedValues(), static_cast<TcxStyleValues>(svTextColor));
}

TEST(StyleTest, FreeingAStyleRemovesItsEntries) {
    // On the heap because Free deletes them.
    auto* style = new TcxStyle(nullptr);
    auto* other = new TcxStyle(nullptr);
    TRecordingStyles styles(nullptr);
    // One style sits under two indexes, and the indexes are added out of order, so the reports
    // below show whether they follow the order of adding or of number.
    styles.SetValue(7, style);
    styles.SetValue(2, other);
    styles.SetValue(4, style);
    styles.changes.clear();

    style->SetColor(clGreen);
    // A change is reported once for each entry that uses the style, in the order the entries were
    // added.
    EXPECT_EQ(styles.changes, (std::vector<int>{7, 4}));
    styles.changes.clear();
    style->Free();
    // At the style's end the entries go from the last added to the first, so 4 is reported before
    // 7.
    EXPECT_EQ(styles.changes, (std::vector<int>{4, 7}));
    ASSERT_EQ(styles.Count(), 1);
    EXPECT_EQ(styles.GetValue(2), other);
    // An index without an entry reads as null, not as an error.
    EXPECT_EQ(styles.GetValue(7), nullptr);

    // An observer that does not detach itself when told of the end is
    // detached, so the style still ends.
    Observer stubborn;
    stubborn.detachOnRemoval = false;
    other->AttachObserver(&stubborn);
    // The entry at index 2 leaves with its style as well, which empties the list.
    other->Free();
    EXPECT_EQ(stubborn.removed, 1);
    EXPECT_EQ(styles.Count(), 0);

    // A style ended without Free (a member, a local) tells them too.
    {
        // The style ends at the closing brace, after the reports of SetValue were cleared, so the
        // 9 found below can come only from its destructor.
        TcxStyle scoped(nullptr);
        styles.SetValue(9, &scoped);
        styles.changes.clear();
    }
    EXPECT_EQ(styles.Count(), 0);
    EXPECT_EQ(styles.changes, (std::vector<int>{9}));
}

TEST(StyleTest, AnEntryReplacedKeepsObservingAStyleStillInUse) {
    // Locals end in reverse order, so the list of entries goes first, while both styles it may
    // observe still exist.
    TcxStyle a(nullptr), b(nullptr);
    TRecordingStyles styles(nullptr);
    styles.SetValue(1, &a);
    styles.SetValue(2, &a);
    styles.SetValue(1, &b);
    // The list observes a style once, however many entries use it. Index 2 still holds the style
    // after index 1 was given another, so the one registration has to stay.
    EXPECT_EQ(a.ObserverCount(), 1);
    styles.changes.clear();
    a.SetColor(clRed);
    EXPECT_EQ(styles.changes, (std::vector<int>{2}));
    // Null removes the last entry that uses the style, and only then does the list stop observing
    // it.
    styles.SetValue(2, nullptr);
    EXPECT_EQ(a.ObserverCount(), 0);
}

class StyleSheetTest : public ::testing::Test {
protected:
    // Builds a repository with three named sheets and, after them, one style. The names matter,
    // since a sheet without a stored caption shows its name.
    void SetUp() override {
        repository = new TcxStyleRepository(nullptr);
        for (const wchar_t* name : {L"SheetA", L"SheetB", L"SheetC"}) {
            TcxCustomStyleSheet* sheet = repository->NewStyleSheet(TRecordingSheet::StaticClass());
            sheet->SetName(name);
            sheets.push_back(sheet);
        }
        // NewStyle makes the class it is given, so the downcast holds.
        style = static_cast<TcxStyle*>(repository->NewStyle(TcxStyle::StaticClass()));
    }
    // The repository has no owner, so it is freed here, and the sheets and the style go with it.
    void TearDown() override { repository->Free(); }

    TcxStyleRepository* repository = nullptr;
    std::vector<TcxCustomStyleSheet*> sheets;
    TcxStyle* style = nullptr;
};

TEST_F(StyleSheetTest, ACaptionEqualToTheNameIsNotStored) {
    TcxCustomStyleSheet* sheet = sheets[0];
    EXPECT_EQ(sheet->Caption(), L"SheetA");
    // The comparison ignores case: SHEETA counts as the name SheetA, nothing is stored, and the
    // caption goes on following the name through the rename below.
    sheet->SetCaption(L"SHEETA");
    EXPECT_EQ(sheet->Caption(), L"SheetA");
    sheet->SetName(L"Renamed");
    EXPECT_EQ(sheet->Caption(), L"Renamed") << "a caption was stored";
    // Differs from the name, so it is stored and outlives the next rename.
    sheet->SetCaption(L"Office");
    sheet->SetName(L"Again");
    EXPECT_EQ(sheet->Caption(), L"Office");
}

TEST_F(StyleSheetTest, InheritanceThatWouldCloseACycleIsRefused) {
    TcxCustomStyleSheet *a = sheets[0], *b = sheets[1], *c = sheets[2];
    // Builds the chain c to b to a, so that each of the three sheets offered to the first one
    // below would close a loop: of one, two and three sheets.
    b->SheetStyles()->InheritFromSheet(a);
    c->SheetStyles()->InheritFromSheet(b);
    ASSERT_EQ(c->SheetStyles()->InheritedSheet(), b);

    struct Case {
        const char* what;
        TcxCustomStyleSheet* from;
    } refused[] = {{"itself", a}, {"a sheet inheriting from it", b}, {"through a longer chain", c}};
    for (const Case& r : refused) {
        SCOPED_TRACE(r.what);
        // A refusal is silent: nothing is thrown and the inherited sheet stays as it was, here
        // null.
        a->SheetStyles()->InheritFromSheet(r.from);
        EXPECT_EQ(a->SheetStyles()->InheritedSheet(), nullptr);
    }

    // Styles of another class than the sheet's may not inherit from it.
    TcxCustomStyles plain(nullptr);
    plain.InheritFromSheet(a);
    EXPECT_EQ(plain.InheritedSheet(), nullptr);
    // Has the class the sheet makes for its own styles, so it is accepted. As a local it also ends
    // before TearDown frees the sheet it inherits from.
    TRecordingStyles user(nullptr);
    user.InheritFromSheet(c);
    EXPECT_EQ(user.InheritedSheet(), c);
}

TEST_F(StyleSheetTest, UsersHearOfTheSheetsStylesAndLeaveWithIt) {
    TcxCustomStyleSheet *a = sheets[0], *b = sheets[1];
    // Index 3 is set in both sheets and index 1 only in the inheriting one, so a walk over the
    // chain meets 1, 3 and 3 again and must report 3 once.
    a->SheetStyles()->SetValue(3, style);
    b->SheetStyles()->SetValue(1, style);
    b->SheetStyles()->SetValue(3, style);
    b->SheetStyles()->InheritFromSheet(a);

    TRecordingStyles user(nullptr);
    user.InheritFromSheet(b);
    EXPECT_EQ(user.changes, (std::vector<int>{1, 3})) << "each index of the chain once";
    EXPECT_EQ(b->UserCount(), 1);

    user.changes.clear();
    // The user inherits from the second sheet only, so a change in the first has to pass through
    // the second to reach it.
    a->SheetStyles()->SetValue(5, style);
    EXPECT_EQ(user.changes, (std::vector<int>{5})) << "through the inheriting sheet";

    // A sheet assigned from another takes its caption and what its sheet
    // styles inherit.
    TcxCustomStyleSheet* c = sheets[2];
    b->SetCaption(L"Blue");
    c->Assign(b);
    EXPECT_EQ(c->Caption(), L"Blue");
    EXPECT_EQ(c->SheetStyles()->InheritedSheet(), a);

    user.changes.clear();
    // The user loses everything the chain gave it, so it is told of 1 and 3 from the freed sheet
    // and of 5 from the sheet behind that one.
    b->Free();
    EXPECT_EQ(user.InheritedSheet(), nullptr);
    EXPECT_EQ(user.changes, (std::vector<int>{1, 3, 5}));
    EXPECT_EQ(repository->SheetCount(), 2);
    // Drops the pointer to the freed sheet from the fixture's list.
    sheets.erase(sheets.begin() + 1);
}

TEST_F(StyleSheetTest, TheRepositoryKeepsItsChildrenAndRefusesOtherParents) {
    EXPECT_EQ(repository->StyleCount(), 1);
    EXPECT_EQ(repository->SheetCount(), 3);
    EXPECT_EQ(style->GetParentComponent(), repository);
    std::vector<TComponent*> children;
    // Styles come before sheets in this order, although SetUp made the sheets first. The stored
    // form depends on the children listed here.
    repository->GetChildren([&](TComponent* c) { children.push_back(c); }, repository);
    EXPECT_EQ(children, (std::vector<TComponent*>{style, sheets[0], sheets[1], sheets[2]}));

    TComponent notARepository(nullptr);
    // The parent is checked before anything changes, so after the exception the style still
    // belongs to its repository.
    EXPECT_THROW(style->SetParentComponent(&notARepository), EInvalidCast);
    EXPECT_EQ(style->Repository(), repository);
    // A null parent takes the style out of the repository without freeing it, so it can be put
    // back.
    style->SetParentComponent(nullptr);
    EXPECT_EQ(repository->StyleCount(), 0);
    style->SetParentComponent(repository);
    EXPECT_EQ(repository->StyleCount(), 1);
}

// A link names the owner of a style that belongs to another module than the sheet does. The style
// owned by the sheet's own module needs none.
TEST(StyleSheetDesignTest, DesignersLinkTheOwnersOfStylesFromElsewhere) {
    TComponent module(nullptr), otherModule(nullptr);
    auto* sheet = new TcxCustomStyleSheet(&module);
    auto* foreign = new TcxStyle(&otherModule);
    auto* local = new TcxStyle(&module);
    sheet->SheetStyles()->SetValue(1, local);
    sheet->SheetStyles()->SetValue(2, foreign);
    EXPECT_EQ(sheet->FakeComponentLink1(), nullptr) << "at run time nothing is linked";

    sheet->SetComponentState(csDesigning);
    // The foreign style now stands under indexes 2 and 3, yet its owner takes one link only, and
    // the second and third stay null.
    sheet->SheetStyles()->SetValue(3, foreign);
    EXPECT_EQ(sheet->FakeComponentLink1(), &otherModule);
    EXPECT_EQ(sheet->FakeComponentLink2(), nullptr);
    EXPECT_EQ(sheet->FakeComponentLink3(), nullptr);
    // Freed before the two modules end, so the sheet no longer refers to styles when their owners
    // delete them.
    sheet->Free();
}

TEST(StyleRepositoryTest, LoadingAtAnotherDPIScalesEveryStyleFont) {
    // The expected heights are worked out for a screen of 96 dots per inch, so the test stops on
    // any other.
    ASSERT_EQ(GetScreenDPI(), 96);
    TMemoryStream stream;
    {
        // Stored without styles: the stream carries only the repository's own properties, and
        // reading it later acts on the styles that the reading repository already has.
        TcxStyleRepository stored(nullptr);
        stored.SetScalable(true);
        stored.SetPixelsPerInch(144);
        stream.WriteComponent(&stored);
    }
    stream.SetPosition(0);

    auto* repository = new TcxStyleRepository(nullptr);
    auto* large = static_cast<TcxStyle*>(repository->NewStyle(TcxStyle::StaticClass()));
    auto* small = static_cast<TcxStyle*>(repository->NewStyle(TcxStyle::StaticClass()));
    auto* plain = static_cast<TcxStyle*>(repository->NewStyle(TcxStyle::StaticClass()));
    // Heights are scaled by 96/144: -24 becomes -16 exactly, while -13 gives -8.67, which MulDiv
    // rounds to -9.
    large->Font()->SetHeight(-24);
    small->Font()->SetHeight(-13);
    // Taken before the load, since the load scales the untouched default font as well.
    const int plainHeight = plain->Font()->Height();
    stream.ReadComponent(repository);

    EXPECT_TRUE(repository->Scalable());
    // After loading, the repository reports the screen's value and not the stored 144, because the
    // fonts have already been converted.
    EXPECT_EQ(repository->PixelsPerInch(), 96);
    EXPECT_EQ(large->Font()->Height(), -16);
    EXPECT_EQ(small->Font()->Height(), MulDiv(-13, 96, 144));
    EXPECT_EQ(plain->Font()->Height(), MulDiv(plainHeight, 96, 144));
    EXPECT_EQ(plain->AssignedValues(), 0u) << "scaling assigns no font";
    repository->Free();
}

TEST(StyleRepositoryTest, StylesAreMadeByClassNameAndStoredAsChildren) {
    // Reading a stored form finds its classes by name, so the style class has to be registered
    // under this one.
    TClass styleClass = GetClass(L"TcxStyle");
    ASSERT_EQ(styleClass, TcxStyle::StaticClass());
    EXPECT_EQ(ClassGroupOf(styleClass), TControl::StaticClass());

    auto* repository = new TcxStyleRepository(nullptr);
    repository->SetName(L"Repository");
    auto* style = static_cast<TcxStyle*>(repository->NewStyle(styleClass));
    style->SetName(L"Red");
    style->SetColor(clRed);

    TMemoryStream stream;
    stream.WriteComponent(repository);
    // Freed after writing, so the style found below can only have been made by the reader from the
    // stored class name.
    style->Free();
    EXPECT_EQ(repository->StyleCount(), 0);
    stream.SetPosition(0);
    stream.ReadComponent(repository);
    ASSERT_EQ(repository->StyleCount(), 1);
    auto* read = dynamic_cast<TcxStyle*>(repository->StyleAt(0));
    ASSERT_NE(read, nullptr);
    EXPECT_EQ(read->Color(), clRed);
    EXPECT_EQ(read->AssignedValues(), static_cast<TcxStyleValues>(svColor));
    EXPECT_EQ(read->Name(), L"Red");
    // The reader makes the repository the owner of the new style, so freeing the repository is
    // enough at the end.
    EXPECT_EQ(read->Owner(), repository);
    repository->Free();
}

TEST(StyleRepositoryTest, AStyleStoresItsFontAndAFormStoredWithoutItStillReads) {
    auto* repository = new TcxStyleRepository(nullptr);
    repository->SetName(L"Repository");
    auto* style = static_cast<TcxStyle*>(repository->NewStyle(TcxStyle::StaticClass()));
    style->SetName(L"Heading");
    // The font is changed in place, without SetFont, and svFont is still expected once the style
    // has been read back.
    style->Font()->SetName(L"Courier New");
    style->Font()->SetHeight(-17);
    style->Font()->SetStyle(fsBold | fsItalic);
    style->Font()->SetColor(clMaroon);
    style->Font()->SetCharset(EASTEUROPE_CHARSET);
    TMemoryStream stream;
    stream.WriteComponent(repository);
    style->Free();
    stream.SetPosition(0);
    stream.ReadComponent(repository);
    ASSERT_EQ(repository->StyleCount(), 1);
    auto* read = static_cast<TcxStyle*>(repository->StyleAt(0));
    EXPECT_EQ(read->AssignedValues(), static_cast<TcxStyleValues>(svFont));
    EXPECT_EQ(read->Font()->Name(), L"Courier New");
    EXPECT_EQ(read->Font()->Height(), -17);
    EXPECT_EQ(read->Font()->Style(), TFontStyles(fsBold | fsItalic));
    EXPECT_EQ(read->Font()->Color(), clMaroon);
    EXPECT_EQ(read->Font()->Charset(), EASTEUROPE_CHARSET);
    // Empties the repository again, so that the count of 1 after the second read means the old
    // form's style.
    read->Free();

    // A style stored while fonts stored nothing: its font marked assigned,
    // no font values.
    TMemoryStream old;
    {
        // The writer lives in its own block, so it is finished before the stream is rewound and
        // read.
        TWriter w(&old);
        w.WriteSignature();
        w.WriteStr(L"TcxStyleRepository");
        w.WriteStr(L"Repository");
        // Each component is its class, its name, a list of properties and a list of children. This
        // ends the root's empty property list, and the next three ends, in order, close the
        // style's properties, its children and the root's children.
        w.WriteListEnd();
        w.WriteStr(L"TcxStyle");
        w.WriteStr(L"Old");
        w.WritePropName(L"AssignedValues");
        w.WriteSetNames({L"svFont"});
        w.WriteListEnd();
        w.WriteListEnd();
        w.WriteListEnd();
    }
    old.SetPosition(0);
    // An untouched font gives the expected values: a flag stored without font values leaves the
    // style with its default font, still marked as assigned.
    const TFont plain;
    old.ReadComponent(repository);
    ASSERT_EQ(repository->StyleCount(), 1);
    auto* oldStyle = static_cast<TcxStyle*>(repository->StyleAt(0));
    EXPECT_EQ(oldStyle->Name(), L"Old");
    EXPECT_EQ(oldStyle->AssignedValues(), static_cast<TcxStyleValues>(svFont));
    EXPECT_EQ(oldStyle->Font()->Name(), plain.Name());
    EXPECT_EQ(oldStyle->Font()->Height(), plain.Height());
    repository->Free();
}

}  // namespace
