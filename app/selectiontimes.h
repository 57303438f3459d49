// "Set Selection": the selection set by typing its start, its end or its
// length as times, with the time-text parser those boxes share.
//
// The caller (the main window's Select Specified Time command) makes the
// dialog with its own window as owner and the two fields the dialog hands
// the chosen times back in, centres it, sets FSelStartMs, FSelEndMs and
// FLengthMs, shows it modally and, when it closed with OK, reads those two
// fields. While the user types, the boxes keep 0 <= start <= end <= length
// (given a caller whose values satisfy it).
#pragma once

#include "platform/controls/extctrls.h"
#include "platform/controls/forms.h"
#include "platform/controls/stdctrls.h"

#include <cstdint>
#include <string>

class TSelectSpecifiedTimeForm : public TForm {
    AE_CLASS(TSelectSpecifiedTimeForm, TForm)
public:
    // Construction -------------------------------------------------------

    // selectStartMs and selectEndMs are the caller's fields the dialog
    // writes: the opening selection when it is shown, the chosen one when
    // OK is pressed. Both must outlive the dialog.
    TSelectSpecifiedTimeForm(TComponent* owner, std::int32_t& selectStartMs, std::int32_t& selectEndMs);

    // The parser ----------------------------------------------------------

    // The milliseconds of a typed time, or -1 when text has none of these
    // forms (only ASCII digits and the separators, nothing else, not empty):
    //   h:m:s.ms   m:s.ms   s.ms   s   m:s   h:m:s
    // Minutes and seconds may pass 59; the millisecond piece is a count,
    // not a fraction (1.5 is 1005); an empty piece is 0 (":" is 0). A time
    // of 2^31 milliseconds or more (about 596 hours) is invalid as well.
    static std::int32_t ParseTimeText(const std::wstring& text);

    // Values (milliseconds) -----------------------------------------------

    // Set by the caller before showing: the selection and the document
    // length, the upper bound of start and end.
    std::int32_t FSelStartMs = 0;
    std::int32_t FSelEndMs = 0;
    std::int32_t FLengthMs = 0;
    // The start and end as the boxes stand.
    std::int32_t FStartMs = 0;
    std::int32_t FEndMs = 0;
    // Each box's text when it last took the focus; it comes back when the
    // box is left with text that is no time.
    std::wstring FStartText, FEndText, FLengthText;

    // Controls --------------------------------------------------------------

    TEdit* EditStart;
    TEdit* EditEnd;
    TEdit* EditLength;
    TButton* ButtonOK;
    TButton* ButtonCancel;

    // Handlers --------------------------------------------------------------

    // The dialog font fix-up; writes the opening selection into the
    // caller's fields and fills the three boxes from it.
    void FormShow(TObject* sender);
    // Remember the box's text.
    void EditStartEnter(TObject* sender);
    void EditEndEnter(TObject* sender);
    void EditLengthEnter(TObject* sender);
    // A start past the end drags the end along (both clamped to the
    // document); the length box follows.
    void EditStartExit(TObject* sender);
    // An end at or before the start becomes the start; past the document
    // it becomes the document's end.
    void EditEndExit(TObject* sender);
    // The end becomes start + length, clamped to the document; the start
    // stays.
    void EditLengthExit(TObject* sender);
    // Moves the focus to OK (so the box being left runs its rule), then
    // writes start and end into the caller's fields; the button closes
    // the dialog with OK.
    void ButtonOKClick(TObject* sender);

    // EditLength := the text of end - start.
    void UpdateLength();

private:
    std::int32_t& selectStartMs_;
    std::int32_t& selectEndMs_;
};
