/*
 * Holds the fake members that log an encoder-settings object by name, and the editor's
 * constructor, which ties its sub-objects to one log.
 */
#include "engine/fake/fakeaudio.h"

namespace {

// An encoder-settings object is logged by its fake name.
template <typename T>
std::wstring ObjectName(T& object) {
    // The cast goes sideways from the interface to FakeObject, and yields null for an
    // implementation that is no fake.
    if (auto* fake = dynamic_cast<FakeObject*>(&object)) return fake->name();
    return L"object";
}

}  // namespace

void FakeAudioEditor2FileFormat::SetMp3EncoderFormat(IAudioEditor2LameEnc& e) {
    log().Record(name(), L"IAudioEditor2FileFormat.SetMp3EncoderFormat", ObjectName(e));
}

void FakeAudioFile2::SetMp3EncoderFormat(IAudioFile2LameEnc& e) {
    log().Record(name(), L"IAudioFile2.SetMp3EncoderFormat", ObjectName(e));
}

FakeAudioEditor2::FakeAudioEditor2(FakeAudioLog& log, std::wstring name)
    : FakeObject(log, std::move(name)),
      scaleX_(log, L"ScaleX"),
      scaleY_(log, L"ScaleY"),
      colors_(log, L"Colors"),
      fileInfo_(log, L"FileInfo"),
      transform_(log, L"Transform"),
      position_(log, L"Position"),
      channel_(log, L"Channel"),
      markers_(log, L"Markers"),
      fileFormat_(log, L"FileFormat") {}
