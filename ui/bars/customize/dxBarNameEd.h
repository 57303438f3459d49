// The name dialog: asks for the name of a new toolbar or category, or a new
// name of an existing one. Window thread only.
#pragma once

#include "platform/controls/forms.h"

#include <string>

class TButton;
class TEdit;
class TLabel;
class TdxBar;
class TdxBarManager;

// What is named, and how.
enum TdxBarNameKind { nkToolbar = 0, nkCategory = 1 };
// Toolbar: 0 add, 1 rename; category: 0 add, 1 insert, 2 rename.

class TdxBarNameEd : public TForm {
    AE_CLASS(TdxBarNameEd, TForm)
public:
    TdxBarNameEd(int nameKind, int mode, TdxBarManager* barManager, TdxBar* bar);

    TLabel* LName = nullptr;
    TEdit* EName = nullptr;
    TButton* BOK = nullptr;
    TButton* BCancel = nullptr;

    int NameKind() const { return nameKind_; }

private:
    void CloseQueryHandler(bool& canClose);

    int nameKind_;
    TdxBarManager* barManager_;
    TdxBar* bar_;
};

// Shows the name dialog modally starting from name; on OK name takes the
// edited text and the answer is true. A toolbar name that another toolbar
// of the manager already has is refused with a message and the dialog stays.
bool dxBarEditName(std::wstring& name, int kind, int mode, TdxBarManager* barManager, TdxBar* bar);
