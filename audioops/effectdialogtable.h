// The dialogs of the effect table's rows (appmodel/effecttable.h), which
// cannot name them itself: RegisterEffectDialogs puts each dialog's factory
// into its row. Called once by whoever opens effect dialogs; calling it
// again changes nothing.
#pragma once

void RegisterEffectDialogs();
