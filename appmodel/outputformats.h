// The appliers of the output formats: each turns the stored indexes of one
// format (TGlobalVars) into numbers through the value tables (funcs.h) and
// hands them to the editor's file-format interface, or for MP3 in the
// preset and variable modes to the MP3 settings object; the next
// IAudioEditor2::SaveFile (format code 1 WAV, 2 MP3, 6 OGG, 11 WMA) writes
// with them. Nothing is validated: an index outside a table takes its
// fallback or sets nothing. Engine failures are raised.
#pragma once

class IAudioEditor2;
class IAudioEditor2LameEnc;

void ApplyWavOutputFormat(IAudioEditor2& editor);
void ApplyMp3OutputFormat(IAudioEditor2& editor, IAudioEditor2LameEnc& lameEnc);
void ApplyOggOutputFormat(IAudioEditor2& editor);
void ApplyWmaOutputFormat(IAudioEditor2& editor);
