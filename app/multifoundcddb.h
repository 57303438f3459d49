// The match dialog (unit MultiFoundCDDB, caption "Multiple matches found"):
// the CD-database lookup found several entries for the disc, and the user
// picks one ("&OK") or none ("&I don't like any of them"). Its lines are
// "title - category", drawn vertically centred in fixed lines 24 pixels
// high; the first line is selected when the dialog shows.
#pragma once

#include "platform/controls/forms.h"

#include <string>

class TButton;
class TLabel;
class TListBox;

class TMatchForm : public TForm {
    AE_CLASS(TMatchForm, TForm)
public:
    explicit TMatchForm(TComponent* owner);

    TLabel* LabelMatches;
    TListBox* LstMatches;
    TButton* ButtonOk;
    TButton* ButtonNone;

    // The font fix-up of every dialog, then the first line is selected.
    void FormShow(TObject* sender);
    void LstMatchesDblClick(TObject* sender);

private:
    void LstMatchesDrawItem(int index, TRect rect);
};
