#include "audioops/rxconst.h"

#include "platform/controls/forms.h"
#include "platform/graphics/resources.h"

namespace {
// The handles live as long as the program; the screen's table does not own
// them.
TCursorHandle handCursor;
TCursorHandle dragCursor;
bool registered = false;

void Register(TCursorHandle& holder, const wchar_t* name, TCursor slot) {
    try {
        holder = LoadCursorResource(MainInstance(), name);
        Screen->SetCursors(slot, holder.Get());
    } catch (const Exception&) {
        // A program built without the slider's resources keeps the arrow.
    }
}
}  // namespace

void RegisterRxCursors() {
    if (registered) return;
    registered = true;
    Register(handCursor, L"RX_HANDCUR", crHand);
    Register(dragCursor, L"RX_DRAGCUR", crDragHand);
}
