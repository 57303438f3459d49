// The bar manager's texts: the product they are registered under, texts that
// keep their blanks, and the texts' own start count.
#include "ui/bars/core/dxBarStrs.h"

#include "ui/foundation/core/cxClasses.h"
#include "ui/foundation/core/dxCore.h"

#include <gtest/gtest.h>

#include <string>

namespace bars_texts_test {

// How many products of the repository have the bars' key.
int BarProducts() {
    TdxResourceStringsRepository* repository = ResourceStringsRepositoryInstance();
    // Counts instead of looking the product up, so that a double registration shows as 2 where a
    // lookup would just find the first.
    int count = 0;
    for (int i = 0; i < repository->GetProductCount(); ++i)
        if (repository->GetProduct(i)->ProductKey() == dxBarProductName) ++count;
    return count;
}

TEST(BarTexts, TheProductHoldsEveryTextUnderItsIdentifier) {
    ASSERT_EQ(BarProducts(), 1);
    TdxResourceStringsRepository* repository = ResourceStringsRepositoryInstance();
    TdxProductResourceStrings* product = repository->GetProduct(repository->IndexOfProduct(L"Varnholt"));
    // The product's own count and the constant are checked apart, so a new text needs both numbers
    // changed here.
    EXPECT_EQ(product->Count(), 204);
    EXPECT_EQ(dxBarTextCount, 204);
    const struct {
        const wchar_t* identifier;
        TResStringRec* record;
    } ends[] = {
        {L"dxSBAR_LOOKUPDIALOGCAPTION", &dxSBAR_LOOKUPDIALOGCAPTION},
        {L"SBlob", &SBlob},
        {L"dxSBAR_ACCESSIBILITY_RIBBONTABCOLLECTIONNAME", &dxSBAR_ACCESSIBILITY_RIBBONTABCOLLECTIONNAME},
    };
    for (const auto& e : ends) {
        SCOPED_TRACE(testing::PrintToString(std::wstring(e.identifier)));
        const int index = product->IndexOf(e.identifier);
        // Stops here for an unknown identifier, since Records must not be asked for a negative
        // index.
        ASSERT_GE(index, 0);
        EXPECT_EQ(product->Records(index), e.record) << "the record itself, so a translation replaces it in place";
    }
}

TEST(BarTexts, TextsKeepTheirBlanks) {
    // The blanks stand in front, behind or on both sides, so trimming at either end would fail one
    // of these.
    const struct {
        TResStringRec* record;
        const wchar_t* text;
    } cases[] = {
        {&dxSBAR_TABSHEET1, L" Toolbars "},
        {&dxSBAR_TABSHEET2, L" Commands "},
        {&dxSBAR_DESCRIPTION, L"Description  "},
        {&dxSBAR_OTHEROPTIONS, L"Other  "},
        {&dxSBAR_PERSMENUSANDTOOLBARS, L"Personalized Menus and Toolbars  "},
        {&dxSBAR_TOOLBARNEWNAME, L"Custom "},
        {&dxSBAR_PLACEFORCONTROL, L"The place for the "},
        {&dxSBAR_CP_SINGLEVIEWLEVELITEMSUFFIX, L" ONLY"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::PrintToString(std::wstring(c.text)));
        EXPECT_EQ(GetResString(*c.record), c.text);
    }
}

TEST(BarTexts, TheTextsCountTheirStartsAndRegisterOnce) {
    ASSERT_EQ(BarProducts(), 1) << "started once by the environment";
    // The starts go from 1 to 2 here, back to 1 with the first end and to 0 with the second, and
    // the product leaves at 0.
    StartBarTextsUnit();
    EXPECT_EQ(BarProducts(), 1) << "a nested start only counts";
    FinishBarTextsUnit();
    EXPECT_EQ(BarProducts(), 1) << "the end of the nested start keeps the product";
    FinishBarTextsUnit();
    EXPECT_EQ(BarProducts(), 0);
    // Replaces the environment's own start, which the second end used up, so that later tests find
    // the texts registered.
    StartBarTextsUnit();
    EXPECT_EQ(BarProducts(), 1) << "registered again exactly once";
}

}  // namespace bars_texts_test
