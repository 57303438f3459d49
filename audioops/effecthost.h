// What the effect dialogs need of the window that owns the document and the
// preview player (the main window implements it; the dialogs never see that
// window's class): starting and stopping a preview of the selection, and the
// two busy flags the dialogs' 50 ms monitor timers watch.
#pragma once

class IAudioEditor2;

class IEffectPreviewHost {
public:
    virtual ~IEffectPreviewHost() = default;

    // Plays the selection processed by the effect that
    // TGlobalVars::PreviewOperationTypes names, with the values the dialog
    // stored in the settings block just before. Sets Previewing once the
    // processed audio plays; when the player cannot start it reports that
    // itself and leaves Previewing false. May raise.
    virtual void StartPreview() = 0;
    // Stops the preview player and clears Previewing.
    virtual void StopPreview() = 0;

    // True while a preview plays (cleared by StopPreview and at the end of
    // the preview's playback). Every effect dialog clears it when shown.
    virtual bool Previewing() const = 0;
    virtual void SetPreviewing(bool value) = 0;
    // True from the first progress report of a preview transform until its
    // end report.
    virtual bool TransformBusy() const = 0;

    // The document's editor (the Envelope dialog reads the selection).
    virtual IAudioEditor2& AudioEditor() const = 0;
};
