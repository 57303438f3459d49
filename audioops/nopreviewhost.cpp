/*
 * Raises Exception whenever asked for an editor, never returning one.
 */
#include "audioops/nopreviewhost.h"

#include "platform/rtl/sysutils.h"

IAudioEditor2& TNoPreviewHost::AudioEditor() const {
    throw Exception(L"This dialog has no document to read.");
}
