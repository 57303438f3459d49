// The views factory (sorted by ID, the duplicate error with its replaceable
// text, lookups that never raise), the navigation bar's texts under the
// product "Ostravane", the cursors' names, and the units' end: the factory
// gone and every later registration ignored.
#include "tests/support/navbartest.h"

#include "ui/navbar/core/dxNavBarConsts.h"
#include "ui/navbar/navbar_units.h"

#include "ui/foundation/core/dxCore.h"

#include "tests/support/testsupport.h"

#include <string>
#include <vector>

namespace {

// The constant exists for its initialiser: the call sets up the units and the program's views as
// the program's static objects are made. The last test has a local list of the same name, which
// hides this one there.
const bool started = navbartest::AddUnitsAndProgramViews();

using navbartest::NavBarTest;
using testsupport::MessageOf;

// A second painter class that adds no behaviour. It exists so that the lookups can show which
// class was registered under which ID.
class TOtherPainter : public TdxNavBarPainter {
    AE_CLASS(TOtherPainter, TdxNavBarPainter)
    AE_CONSTRUCTORS(TOtherPainter, TConstructorArgs<TdxCustomNavBar*>)
public:
    using TdxNavBarPainter::TdxNavBarPainter;
};

TEST(ViewsFactory, KeepsItsViewsSortedByIDAndAnswersOutOfRangeQuietly) {
    TdxNavBarViewsFactory factory;
    // The views are registered in the order 8, 0, 13 on purpose. ID 8 comes first but ends at
    // index 1, so the sorting is seen to be the factory's work and not the callers' order.
    factory.RegisterView(8, L"ExplorerBarView", TdxNavBarPainter::StaticClass());
    factory.RegisterView(0, L"BaseView", TOtherPainter::StaticClass());
    factory.RegisterView(13, L"Office11NavigationPaneView", TdxNavBarPainter::StaticClass());

    ASSERT_EQ(factory.Count(), 3);
    EXPECT_EQ(factory.IDs(0), 0);
    EXPECT_EQ(factory.IDs(1), 8);
    EXPECT_EQ(factory.IDs(2), 13);
    EXPECT_EQ(factory.PainterClasses(0), TOtherPainter::StaticClass()) << "each class stays with its ID";
    EXPECT_EQ(factory.Names(1), L"ExplorerBarView");
    EXPECT_EQ(factory.IndexOfID(13), 2);

    // The valid indexes are 0 to 2, and both sides of that range are tried. IDs answers -1 there,
    // so a caller can test the result instead of catching an exception, and -1 is of no use as an
    // ID.
    EXPECT_EQ(factory.IDs(3), -1);
    EXPECT_EQ(factory.IDs(-1), -1);
    EXPECT_EQ(factory.PainterClasses(3), nullptr);
    EXPECT_EQ(factory.IndexOfID(14), -1);
    EXPECT_FALSE(factory.IsViewRegistered(14));
    EXPECT_EQ(GetClass(L"TOtherPainter"), TOtherPainter::StaticClass()) << "stored forms can name the painter";
}

TEST(ViewsFactory, RefusesASecondRegistrationOfAnIDAndIgnoresUnknownRemovals) {
    TdxNavBarViewsFactory factory;
    factory.RegisterView(0, L"BaseView", TdxNavBarPainter::StaticClass());
    factory.RegisterView(8, L"ExplorerBarView", TdxNavBarPainter::StaticClass());

    // The text is compared word for word, with the ID 8 put in place of %d, so a change of its
    // wording has to be made here and in the table of texts below.
    EXPECT_EQ(MessageOf<Exception>([&] { factory.RegisterView(8, L"Other", TOtherPainter::StaticClass()); }),
              L"ID of view = 8 is already exists.");
    ASSERT_EQ(factory.Count(), 2);
    EXPECT_EQ(factory.PainterClasses(1), TdxNavBarPainter::StaticClass()) << "the first registration stays";
    EXPECT_EQ(factory.Names(1), L"ExplorerBarView");

    // No view has the ID 5, and the call is simply ignored.
    factory.UnregisterView(5);
    EXPECT_EQ(factory.Count(), 2);
    // The argument is an ID and not an index. Once ID 0 is gone, ID 8 moves from index 1 to index
    // 0.
    factory.UnregisterView(0);
    ASSERT_EQ(factory.Count(), 1);
    EXPECT_EQ(factory.IDs(0), 8);
}

TEST(ViewsFactory, TheDuplicateErrorReadsItsTextWhenRaised) {
    TdxNavBarViewsFactory factory;
    factory.RegisterView(3, L"Office2View", TdxNavBarPainter::StaticClass());
    // An application replaces the text through the repository, under the
    // product's key and the text's name.
    TdxResourceStringsRepository* repository = ResourceStringsRepositoryInstance();
    const int productIndex = repository->IndexOfProduct(L"Ostravane");
    // A negative index means that the product is not there, and the test must stop before it is
    // used.
    ASSERT_GE(productIndex, 0);
    TdxProductResourceStrings* product = repository->GetProduct(productIndex);
    const int index = product->IndexOf(L"sdxViewAlreadyExists");
    ASSERT_GE(index, 0);
    TResStringRec* record = product->Records(index);
    // Only the pointer is exchanged, so the original has to be kept: the record belongs to the one
    // repository that the other tests read as well.
    const wchar_t* original = record->Text;
    record->Text = L"View %d is taken";
    // The message is caught first, the original text put back next and the comparison made last,
    // so a wrong message does not leave the replacement in place.
    const std::wstring message =
        MessageOf<Exception>([&] { factory.RegisterView(3, L"Office2View", TdxNavBarPainter::StaticClass()); });
    record->Text = original;
    EXPECT_EQ(message, L"View 3 is taken");
}

TEST(NavBarStrings, TheProductOstravaneHoldsTheTwentyTexts) {
    struct TText {
        const wchar_t* Name;
        const wchar_t* Text;
    };
    // The placeholders are part of the texts: sdxInvalidLink takes the item's caption first and
    // the group's second, and a reworded text has to keep that order.
    const std::vector<TText> expected{
        {L"sdxNavigationPaneOverflowPanelCustomizeHint", L"Configure buttons"},
        {L"sdxNavigationPaneMinimizeNavPaneSignHint", L"Minimize Navigation Pane"},
        {L"sdxNavigationPaneExpandNavPaneSignHint", L"Expand Navigation Pane"},
        {L"sdxNavigationPaneCollapseBarHint", L"Click to expand Navigation Pane"},
        {L"sdxNavigationPaneCollapseBar", L"Navigation Pane"},
        {L"sdxInvalideGroupControl", L"Invalid the TdxNavBarGroupControl parent or group."},
        {L"sdxInvalidLink",
         L"You cannot create a link to the '%s' item within the '%s' group because they belong to different NavBar "
         L"controls"},
        {L"sdxCannotFindView", L"Cannot find view with ID = %d."},
        {L"sdxViewAlreadyExists", L"ID of view = %d is already exists."},
        {L"sdxNavBarOffice11ShowMoreButtons", L"Show &More Buttons"},
        {L"sdxNavBarOffice11ShowFewerButtons", L"Show &Fewer Buttons"},
        {L"sdxNavBarOffice11AddRemoveButtons", L"&Add or Remove Buttons"},
        {L"sdxNavBarCustomizationCaption", L"Customization"},
        {L"sdxNavBarNewGroupCaption", L"New Group"},
        {L"sdxNavBarNewGroupsCaption", L"Groups and links:"},
        {L"sdxNavBarNewItemsCaption", L"Items:"},
        {L"sdxNavBarAddGroup", L"Add Group"},
        {L"sdxNavBarDelete", L"Delete"},
        {L"sdxNavBarExpandAll", L"Expand All"},
        {L"sdxNavBarCollapseAll", L"Collapse All"},
    };
    TdxResourceStringsRepository* repository = ResourceStringsRepositoryInstance();
    const int productIndex = repository->IndexOfProduct(L"Ostravane");
    ASSERT_GE(productIndex, 0);
    TdxProductResourceStrings* product = repository->GetProduct(productIndex);
    // The loop below finds missing or altered texts, but only the count shows one too many.
    EXPECT_EQ(product->Count(), static_cast<int>(expected.size()));
    for (const TText& text : expected) {
        const int index = product->IndexOf(text.Name);
        ASSERT_GE(index, 0) << testsupport::Narrow(text.Name);
        // The stored text is wrapped in a wstring because two plain pointers would be compared by
        // address and not by content.
        EXPECT_EQ(std::wstring(product->Records(index)->Text), text.Text) << testsupport::Narrow(text.Name);
    }
}

TEST(NavBarStrings, TheCursorsHaveTheirSlotsAndNames) {
    // The size is checked first, since the lines below index the list. Its entries run upwards
    // from -1120 to -1118 without a gap.
    ASSERT_EQ(dxNavBarCursorNames.size(), 3u);
    EXPECT_EQ(dxNavBarCursorNames[0].Cursor, -1120);
    EXPECT_EQ(std::wstring(dxNavBarCursorNames[0].Name), L"dxcrDrag");
    EXPECT_EQ(dxNavBarCursorNames[1].Cursor, -1119);
    EXPECT_EQ(std::wstring(dxNavBarCursorNames[1].Name), L"dxcrDragCopy");
    EXPECT_EQ(dxNavBarCursorNames[2].Cursor, -1118);
    EXPECT_EQ(std::wstring(dxNavBarCursorNames[2].Name), L"dxcrLinks");
}

// The units end and start again inside the test, as the program's start-up
// list allows; the program's views are registered anew afterwards.
TEST_F(NavBarTest, AfterTheUnitsEndTheFactoryIsGoneAndRegistrationsAreIgnored) {
    // The bar is made while the factory still exists, so it has its painter before the units end.
    TdxNavBar* navBar = MakeNavBar(false);
    FinishNavBar();

    EXPECT_EQ(dxNavBarViewsFactory(), nullptr);
    // The free functions find no factory and do nothing, so a unit that registers or removes a
    // view late cannot fail at the program's end.
    EXPECT_NO_THROW(RegisterView(20, L"Late", TdxNavBarPainter::StaticClass()));
    EXPECT_NO_THROW(UnregisterView(0));
    EXPECT_EQ(dxNavBarViewsFactory(), nullptr) << "nothing makes the factory again";
    EXPECT_EQ(ResourceStringsRepositoryInstance()->IndexOfProduct(L"Ostravane"), -1);
    // The bar made its painter as it was made; a new view finds none.
    EXPECT_EQ(MessageOf<EdxException>([&] { navBar->SetView(3); }), L"Cannot find view with ID = 3.");

    // Starting again brings back an empty factory and the view units' own registrations, but not
    // the program's views. Those need the separate call below, or tests that run later would miss
    // them.
    StartNavBar();
    ASSERT_NE(dxNavBarViewsFactory(), nullptr);
    // The views went with the old factory: the new one holds only the
    // views the view units register as they start (0 to 13 and 16 to 19), in
    // the order of their IDs.
    const std::vector<int> started{0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 16, 17, 18, 19};
    // There are 18 views, 14 from 0 to 13 and 4 from 16 to 19. The check comes first because the
    // loop uses the factory's count to index the list.
    ASSERT_EQ(dxNavBarViewsFactory()->Count(), static_cast<int>(started.size()))
        << "the views went with the old factory";
    for (int index = 0; index < dxNavBarViewsFactory()->Count(); ++index)
        EXPECT_EQ(dxNavBarViewsFactory()->IDs(index), started[static_cast<std::size_t>(index)]);
    EXPECT_GE(ResourceStringsRepositoryInstance()->IndexOfProduct(L"Ostravane"), 0);
    navbartest::RegisterProgramViews();
    // The bar that lived through the end and the new start can change its view again, since the
    // lookup goes to the new factory.
    navBar->SetView(5);
    EXPECT_EQ(navBar->EffectiveViewID(), 5);
    EXPECT_NE(navBar->Painter(), nullptr);
}

}  // namespace
