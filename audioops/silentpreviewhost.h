// A preview host for an effect dialog opened only to choose values (a
// favorite's or a batch command's settings), with no document to preview:
// it never previews and is never busy, so the dialog's show handler and its
// monitor timer find nothing to wait for, and starting a preview does
// nothing. The dialog's Preview button is hidden by whoever opens it.
#pragma once

#include "audioops/effecthost.h"
#include "platform/rtl/sysutils.h"

class TSilentPreviewHost : public IEffectPreviewHost {
public:
    void StartPreview() override {}
    void StopPreview() override {}
    bool Previewing() const override { return false; }
    void SetPreviewing(bool) override {}
    bool TransformBusy() const override { return false; }
    // No dialog that takes values reads the document; one that did would
    // learn that there is none.
    IAudioEditor2& AudioEditor() const override { throw Exception(L"No document is open for this dialog."); }
};
