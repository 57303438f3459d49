// The batch converter's five audio components as recording fakes, writing
// to one log under the names the dialog gives them.
#pragma once

#include <memory>

#include "audioops/batchconverter.h"
#include "engine/fake/fakeaudio.h"

inline TBatchComponents FakeBatchComponents(FakeAudioLog& log) {
    TBatchComponents components;
    components.AudioFileR = std::make_unique<FakeAudioFile2>(log, L"AudioFileR");
    components.AudioFileW = std::make_unique<FakeAudioFile2>(log, L"AudioFileW");
    components.AudioTransform = std::make_unique<FakeAudioTransform2>(log, L"AudioTransform");
    components.LameEnc = std::make_unique<FakeAudioFile2LameEnc>(log, L"LameEnc");
    components.AudioInformation = std::make_unique<FakeAudioInformation2>(log, L"AudioInformation");
    return components;
}
