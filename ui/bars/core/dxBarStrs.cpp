#include "ui/bars/core/dxBarStrs.h"

#define DX_BAR_DEFINE_TEXT(name, text) TResStringRec name{text};
DX_BAR_TEXTS(DX_BAR_DEFINE_TEXT)
#undef DX_BAR_DEFINE_TEXT

namespace {

// Counts down from 0 with each start and up with each finish: the product is
// registered while it is below 0.
int g_textsStartCount = 0;

void AddBarTexts(TdxProductResourceStrings* product) {
#define DX_BAR_ADD_TEXT(name, text) product->Add(L## #name, &name);
    DX_BAR_TEXTS(DX_BAR_ADD_TEXT)
#undef DX_BAR_ADD_TEXT
}

}  // namespace

void StartBarTextsUnit() {
    if (g_textsStartCount-- == 0) ResourceStringsRepositoryInstance()->RegisterProduct(dxBarProductName, AddBarTexts);
}

void FinishBarTextsUnit() {
    if (g_textsStartCount++ == -1) ResourceStringsRepositoryInstance()->UnregisterProduct(dxBarProductName);
}
