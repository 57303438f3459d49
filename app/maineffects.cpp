// The main window's effect commands, run from the effect table
// (appmodel/effecttable.h): each makes sure there is a selection, shows the
// row's dialog (when it has one), and after OK applies the row's effect to
// the selection through the editor's transform with the values the dialog
// stored in the settings block. The editor keeps every operation undoable.
// Envelope (a drawn curve, no stored values) and Fade Out and Trim (two
// commands in a row) are the two commands outside the table.
#include <algorithm>
#include <cmath>

#include "appmodel/effecttable.h"
#include "appmodel/favoritesfile.h"
#include "appmodel/globals.h"
#include "app/maincommands.h"
#include "app/mainform.h"
#include "audioops/dialogutils.h"
#include "audioops/effectform.h"
#include "audioops/equalizerdialogs.h"
#include "engine/editor/transformdisplay.h"
#include "platform/rtl/scopeguard.h"

// The envelope curve's points in dB as the editor's factors: 10^(v / 20).
SampleArray EnvelopeFactors(SampleArray curve) {
    for (float& v : curve) v = static_cast<float>(std::pow(10.0, static_cast<double>(v) / 20.0));
    return curve;
}

void TMainForm::ApplyToSelection(const std::function<void(IAudioEditor2Transform&)>& apply) {
    apply(editor_->GetTransform());
    SetModified(true);
    if (TGlobalVars::OP_PlayAfterEdit) RunCommand(TCommandId::ActionPlay);
}

void TMainForm::RunEffect(const TEffectRow& row, const TFavorite* favorite) {
    StopPlayback();
    EnsureSelection();
    // A favorite's values, in the row's order; an effect without values
    // (Invert, Reverse) ignores the text.
    TEffectValues values;
    if (favorite && !row.Params.empty()) values = FavoriteEffectValues(row, *favorite);
    if (row.Dialog && (!favorite || favorite->ShowDialog)) {
        TObjectPtr<TEffectForm> dialog(row.Dialog(this, this));
        // A preview the dialog left playing stops before the dialog goes,
        // whatever happens in between.
        const TScopeGuard stopPreview([this] {
            if (FPreviewing) StopPreview();
        });
        CenterOnOwner(dialog.get(), this);
        if (favorite)
            dialog->SetValues(values);
        else
            dialog->LoadParams();
        if (!parts_.Dialogs.Effect || !parts_.Dialogs.Effect(*dialog)) return;
        dialog->StoreParams();
        values = row.Stored();
    } else if (!favorite) {
        values = row.Stored();
    }
    ApplyToSelection([&row, &values](IAudioEditor2Transform& t) { row.ApplyDocument(t, values); });
}

void TMainForm::ActionEnvelopeExecute() {
    EnsureSelection();
    TObjectPtr<TEnvelopeForm> dialog(TCustomForm::Make<TEnvelopeForm>(this, this));
    CenterOnOwner(dialog.get(), this);
    dialog->SetRangeFromSelection();
    if (!parts_.Dialogs.Effect || !parts_.Dialogs.Effect(*dialog)) return;
    // The curve is drawn in dB; the editor takes factors.
    SampleArray curve = dialog->TD->GetCurve();
    curve.resize(static_cast<std::size_t>(std::max(0, dialog->TD->LineArraySize())));
    const SampleArray factors = EnvelopeFactors(std::move(curve));
    dialog.reset();
    ApplyToSelection([&factors](IAudioEditor2Transform& t) { t.ApplyEnvelope(factors); });
}

void TMainForm::ActionFadeOutAndTrimExecute() {
    EnsureSelection();
    RunCommand(TCommandId::ActionFadeOut);
    RunCommand(TCommandId::ActionTrimEnd);
}
