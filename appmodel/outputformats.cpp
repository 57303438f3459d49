/*
 * Instantiates the format templates for both targets here, where the engine headers supply the
 * complete classes that the calls need.
 */
#include "appmodel/outputformats.h"

#include "engine/audioeditor2.h"
#include "engine/audiofile2.h"

void ApplyWavOutputFormat(IAudioEditor2& editor) { outputformats::ApplyWav(editor.GetFileFormat()); }
// Constant bit rate mode leaves lameEnc untouched; variable mode 3 sets one channel but keeps its
// earlier stereo mode.
void ApplyMp3OutputFormat(IAudioEditor2& editor, IAudioEditor2LameEnc& lameEnc) {
    outputformats::ApplyMp3(editor.GetFileFormat(), lameEnc);
}
void ApplyOggOutputFormat(IAudioEditor2& editor) { outputformats::ApplyOgg(editor.GetFileFormat()); }
void ApplyWmaOutputFormat(IAudioEditor2& editor) { outputformats::ApplyWma(editor.GetFileFormat()); }

// The writer is itself the format target, so no GetFileFormat step comes between.
void ApplyWavOutputFormat(IAudioFile2& writer) { outputformats::ApplyWav(writer); }
void ApplyMp3OutputFormat(IAudioFile2& writer, IAudioFile2LameEnc& lameEnc) {
    outputformats::ApplyMp3(writer, lameEnc);
}
void ApplyOggOutputFormat(IAudioFile2& writer) { outputformats::ApplyOgg(writer); }
void ApplyWmaOutputFormat(IAudioFile2& writer) { outputformats::ApplyWma(writer); }
