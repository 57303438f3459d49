// The preview host of a dialog opened with its Preview button hidden (the
// batch converter's command settings, the favorites editor): the dialog's
// show handler and monitor timer still ask it, and it answers "not
// previewing, not busy" and starts nothing, so that such a dialog never
// touches the main window's preview.
#pragma once

#include "audioops/effecthost.h"

class TNoPreviewHost : public IEffectPreviewHost {
public:
    // Nothing plays, so nothing starts or stops.
    void StartPreview() override {}
    void StopPreview() override {}
    bool Previewing() const override { return false; }
    void SetPreviewing(bool) override {}
    bool TransformBusy() const override { return false; }
    // There is no document behind it: raises Exception.
    IAudioEditor2& AudioEditor() const override;
};
