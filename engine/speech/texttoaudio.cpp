#include "engine/speech/texttoaudio.h"

#include <windows.h>

#include <espeak/speak_lib.h>

#include <algorithm>
#include <clocale>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <mutex>
#include <thread>

#include "engine/audiotypes.h"
#include "engine/document/audiofile.h"
#include "engine/document/formatconverter.h"
#include "engine/document/pendingfile.h"
#include "engine/speech/speechtext.h"
#include "platform/controls/forms.h"
#include "platform/rtl/fileutils.h"
#include "platform/rtl/scopeguard.h"
#include "platform/rtl/threads.h"

namespace {

// What the synthesizer holds for the whole process: the data folder it was
// last started on and what came of it. Touched on the window thread only,
// never while a synthesis runs (the worker uses the synthesizer then).
struct SpeechEngineState {
    bool tried = false;
    std::wstring parent;  // the folder holding espeak-data
    bool ready = false;
    std::vector<TTextToAudio2::Voice> voices;
    std::wstring error;
    int sampleRate = 0;
};

SpeechEngineState& SpeechState() {
    static SpeechEngineState state;
    return state;
}

// True while a synthesis runs anywhere in the process.
std::atomic<bool> speechRunning{false};

// The synthesizer keeps its data folder's path in a buffer of 160 bytes and
// appends the names of its files to it; this leaves room for the longest.
constexpr std::size_t kMaxDataPath = 100;

// The data format version the synthesizer reads (first word of phondata).
constexpr std::uint32_t kDataVersion = 0x014801;

// path in the ANSI code page, or false when a character has no equivalent
// there (or the result is too long for the synthesizer).
bool ToAnsi(const std::wstring& path, std::string& out) {
    const UINT codePage = GetACP();
    const bool utf8 = codePage == CP_UTF8;
    BOOL usedDefault = FALSE;
    const DWORD flags = utf8 ? 0 : WC_NO_BEST_FIT_CHARS;
    BOOL* used = utf8 ? nullptr : &usedDefault;
    const int size = WideCharToMultiByte(codePage, flags, path.c_str(), -1, nullptr, 0, nullptr, used);
    if (size <= 0 || usedDefault) return false;
    std::string result(static_cast<std::size_t>(size), '\0');
    WideCharToMultiByte(codePage, flags, path.c_str(), -1, result.data(), size, nullptr, used);
    if (usedDefault) return false;
    result.resize(static_cast<std::size_t>(size - 1));
    if (result.size() > kMaxDataPath) return false;
    out = std::move(result);
    return true;
}

// The 8-bit path the synthesizer opens parent by: the path itself, or its
// short (8.3) form when the path holds characters outside the ANSI code
// page or is too long. Empty, with why set, when neither serves.
std::string DataParentPath(const std::wstring& parent, std::wstring& why) {
    std::string out;
    if (ToAnsi(parent, out)) return out;
    const DWORD size = GetShortPathNameW(parent.c_str(), nullptr, 0);
    if (size > 0) {
        std::wstring shortPath(size, L'\0');
        const DWORD length = GetShortPathNameW(parent.c_str(), shortPath.data(), size);
        shortPath.resize(length);
        if (length > 0 && shortPath != parent && ToAnsi(shortPath, out)) return out;
    }
    why = Format(L"the voices' folder \"%s\" holds characters outside the system's code page (or is too long), "
                 L"and its volume gives it no short name",
                 {parent});
    return {};
}

// Checks the data folder's files the synthesizer needs before it is started
// on them (it does not check them itself and would fail later, or crash).
std::wstring CheckDataFolder(const std::wstring& data) {
    namespace fs = std::filesystem;
    std::error_code ec;
    if (!fs::is_directory(fs::path(data), ec)) return Format(L"the voices' data folder \"%s\" is missing", {data});
    for (const wchar_t* name : {L"phontab", L"phonindex", L"phondata", L"intonations", L"en_dict"}) {
        const fs::path file = fs::path(data) / name;
        const auto size = fs::file_size(file, ec);
        if (ec || size < 4)
            return Format(L"the voices' data file \"%s\" is missing or empty", {file.wstring()});
    }
    if (!fs::is_directory(fs::path(data) / L"voices", ec))
        return Format(L"the voices' folder \"%s\" is missing", {(fs::path(data) / L"voices").wstring()});
    std::FILE* file = _wfopen((fs::path(data) / L"phondata").c_str(), L"rb");
    if (!file) return Format(L"the voices' data file \"%s\" cannot be read", {data + L"\\phondata"});
    unsigned char head[4] = {};
    const std::size_t got = std::fread(head, 1, 4, file);
    std::fclose(file);
    const std::uint32_t version = static_cast<std::uint32_t>(head[0]) | (static_cast<std::uint32_t>(head[1]) << 8) |
                                  (static_cast<std::uint32_t>(head[2]) << 16) |
                                  (static_cast<std::uint32_t>(head[3]) << 24);
    if (got != 4 || version != kDataVersion)
        return Format(L"the voices' data in \"%s\" is damaged or of another version", {data});
    return {};
}

std::wstring FromUtf8(const char* text) {
    if (!text || !*text) return {};
    const int size = MultiByteToWideChar(CP_UTF8, 0, text, -1, nullptr, 0);
    if (size <= 0) return {};
    std::wstring out(static_cast<std::size_t>(size), L'\0');
    MultiByteToWideChar(CP_UTF8, 0, text, -1, out.data(), size);
    out.resize(static_cast<std::size_t>(size - 1));
    return out;
}

// The readable name of a voice: "English (en-gb)".
std::wstring VoiceTitle(const espeak_VOICE& voice) {
    std::wstring name = FromUtf8(voice.name);
    std::replace(name.begin(), name.end(), L'_', L' ');
    if (!name.empty()) name[0] = static_cast<wchar_t>(towupper(name[0]));
    // languages: a priority byte, then the code, for each; the first counts.
    const char* language = voice.languages ? voice.languages + 1 : "";
    return language[0] ? name + L" (" + FromUtf8(language) + L")" : name;
}

// Starts the synthesizer on parent's data folder and lists its voices.
void StartEngine(SpeechEngineState& state, const std::wstring& parent) {
    state = SpeechEngineState{};
    state.tried = true;
    state.parent = parent;
    const std::wstring data = IncludeTrailingPathDelimiter(parent) + L"espeak-data";
    state.error = CheckDataFolder(data);
    if (!state.error.empty()) return;
    const std::string path = DataParentPath(parent, state.error);
    if (path.empty()) return;
    // The synthesizer sets the C library's character-type locale for itself;
    // the program's own stays as it was.
    const char* current = std::setlocale(LC_CTYPE, nullptr);
    const std::string savedLocale = current ? current : "C";
    const int rate = espeak_Initialize(AUDIO_OUTPUT_SYNCHRONOUS, 200, path.c_str(), espeakINITIALIZE_DONT_EXIT);
    std::setlocale(LC_CTYPE, savedLocale.c_str());
    if (rate <= 0) {
        state.error = Format(L"the speech synthesizer cannot start on \"%s\"", {data});
        return;
    }
    state.sampleRate = rate;
    const espeak_VOICE** list = espeak_ListVoices(nullptr);
    std::vector<TTextToAudio2::Voice> voices;
    for (int i = 0; list && list[i]; ++i) {
        const espeak_VOICE& voice = *list[i];
        if (!voice.identifier || !voice.name) continue;
        const std::string identifier = voice.identifier;
        if (identifier == "default" || identifier.rfind("mb/", 0) == 0) continue;
        voices.push_back({VoiceTitle(voice), identifier});
    }
    // English (en-gb, the voice file "en") first; the others keep the
    // synthesizer's order, by language code.
    std::stable_partition(voices.begin(), voices.end(), [](const TTextToAudio2::Voice& v) { return v.identifier == "en"; });
    if (voices.empty()) {
        state.error = Format(L"the voices' data folder \"%s\" holds no voices", {data});
        return;
    }
    if (espeak_SetVoiceByName(voices.front().identifier.c_str()) != EE_OK) {
        state.error = Format(L"the voices' data in \"%s\" is damaged: the voice \"%s\" cannot be loaded",
                             {data, voices.front().name});
        return;
    }
    state.voices = std::move(voices);
    state.ready = true;
}

// One synthesis: what the worker hands to the window thread.
struct SpeechJob {
    std::mutex lock;
    std::vector<short> samples;  // spoken, not yet taken
    int position = 0;            // characters of the text reached
    bool done = false;
    int result = EE_OK;
    std::shared_ptr<std::atomic<bool>> cancel;
    HANDLE wake = nullptr;  // auto-reset: something arrived
};

// The most samples of the voice converted and written in one step.
constexpr std::size_t kSpeechSlice = 16384;

// The synthesis running in the process (one at a time).
SpeechJob* runningJob = nullptr;

int SpeechCallback(short* wave, int count, espeak_EVENT* events) {
    SpeechJob* job = runningJob;
    if (!job) return 1;
    int position = -1;
    for (espeak_EVENT* e = events; e && e->type != espeakEVENT_LIST_TERMINATED; ++e) {
        if (e->type == espeakEVENT_WORD || e->type == espeakEVENT_SENTENCE) position = std::max(position, e->text_position);
    }
    // The window thread is woken once a slice is ready (it looks every 50 ms
    // in any case): waking it costs a round trip to the system, which after
    // every buffer of the voice would slow the synthesis down.
    bool slice;
    {
        std::lock_guard<std::mutex> hold(job->lock);
        const std::size_t before = job->samples.size();
        if (wave && count > 0) job->samples.insert(job->samples.end(), wave, wave + count);
        if (position > job->position) job->position = position;
        slice = before < kSpeechSlice && job->samples.size() >= kSpeechSlice;
    }
    if (slice) SetEvent(job->wake);
    return job->cancel->load() ? 1 : 0;
}

// Characters of text as the synthesizer counts them (code points).
int CodePoints(const std::string& utf8) {
    int count = 0;
    for (unsigned char c : utf8)
        if ((c & 0xC0) != 0x80) ++count;
    return count;
}

std::wstring ProgramFolder() {
    std::wstring path(MAX_PATH, L'\0');
    for (;;) {
        const DWORD length = GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size()));
        if (length < path.size()) {
            path.resize(length);
            break;
        }
        path.resize(path.size() * 2);
    }
    return ExtractFilePath(path);
}

}  // namespace

TTextToAudio2::TTextToAudio2(TComponent* owner) : TTextToAudio2(owner, ProgramFolder()) {}

TTextToAudio2::TTextToAudio2(TComponent* owner, const std::wstring& dataParent)
    : TComponent(owner), dataParent_(ExcludeTrailingPathDelimiter(dataParent)),
      cancel_(std::make_shared<std::atomic<bool>>(false)) {}

TTextToAudio2::~TTextToAudio2() { cancel_->store(true); }

const std::vector<TTextToAudio2::Voice>& TTextToAudio2::Voices() {
    if (voicesRead_) return voices_;
    SpeechEngineState& state = SpeechState();
    if (!state.tried || state.parent != dataParent_) {
        if (speechRunning) throw EAudioBusy(L"A speech synthesis is running; the voices can be read once it ends.");
        StartEngine(state, dataParent_);
    }
    voices_ = state.voices;
    voicesError_ = state.ready ? std::wstring() : state.error;
    voicesRead_ = true;
    return voices_;
}

std::wstring TTextToAudio2::VoicesError() {
    Voices();
    return voicesError_;
}

void TTextToAudio2::NeedVoices() {
    if (Voices().empty()) throw EAudioError(L"No speech voice is available: %s.", {voicesError_});
}

int TTextToAudio2::GetVoiceCount() { return static_cast<int>(Voices().size()); }

void TTextToAudio2::SetVoiceIndex(int Index) {
    NeedVoices();
    if (Index < 0 || Index >= static_cast<int>(voices_.size()))
        throw EAudioError(L"There is no voice %d: the voices are numbered 0 to %d.",
                          {Index, static_cast<int>(voices_.size()) - 1});
    voice_ = Index;
}

std::wstring TTextToAudio2::GetVoiceName() {
    NeedVoices();
    return voices_[static_cast<std::size_t>(voice_)].name;
}

void TTextToAudio2::SetVoiceName(const std::wstring& Name) {
    NeedVoices();
    for (std::size_t i = 0; i < voices_.size(); ++i) {
        if (voices_[i].name == Name) {
            voice_ = static_cast<int>(i);
            return;
        }
    }
    throw EAudioError(L"There is no voice named \"%s\".", {Name});
}

void TTextToAudio2::SetFormat(int SampleRate, int Channels) {
    if (SampleRate < 1000 || SampleRate > 384000)
        throw EAudioError(L"A speech file cannot have %d Hz: the rate must be 1000 to 384000 Hz.", {SampleRate});
    if (Channels < 1 || Channels > 8)
        throw EAudioError(L"A speech file cannot have %d channels: it must have 1 to 8.", {Channels});
    sampleRate_ = SampleRate;
    channels_ = Channels;
}

void TTextToAudio2::SetRate(int Rate) { rate_ = std::clamp(Rate, -10, 10); }

void TTextToAudio2::SetVolume(int Volume) { volume_ = std::clamp(Volume, 0, 100); }

int TTextToAudio2::WordsPerMinute(int rate) {
    rate = std::clamp(rate, -10, 10);
    const double base = rate >= 0 ? 450.0 / 175.0 : 80.0 / 175.0;
    return static_cast<int>(std::lround(175.0 * std::pow(base, std::abs(rate) / 10.0)));
}

void TTextToAudio2::Cancel() { cancel_->store(true); }

void TTextToAudio2::SynthesizeToFile(const std::wstring& Text, const std::wstring& FileName, int BitsPerSample) {
    if (speechRunning) throw EAudioBusy(L"A speech synthesis is running; wait for it to end or cancel it.");
    NeedVoices();
    if (BitsPerSample != 8 && BitsPerSample != 16 && BitsPerSample != 24 && BitsPerSample != 32)
        throw EAudioError(L"A speech file cannot have %d bits per sample: it takes 8, 16, 24 or 32.",
                          {BitsPerSample});
    // Another object may have started the synthesizer on another folder.
    SpeechEngineState& state = SpeechState();
    if (state.parent != dataParent_ || !state.ready) StartEngine(state, dataParent_);
    if (!state.ready) throw EAudioError(L"No speech voice is available: %s.", {state.error});

    // The file: an existing one is replaced only once the new one is whole.
    namespace fs = std::filesystem;
    std::error_code ec;
    const bool replace = fs::exists(fs::path(FileName), ec);
    const std::wstring target = replace ? FileName + L".speaking" : FileName;
    if (replace) fs::remove(fs::path(target), ec);
    // The voice speaks mono: it is resampled as mono and then copied to each
    // channel, which costs a fraction of resampling every channel, and the
    // writer gets the file's own format.
    FormatConverter resampler(state.sampleRate, 1, sampleRate_, 1);
    SampleArray resampled;
    TAudioFile2 writer;
    writer.SetInputFormat(sampleRate_, channels_);
    writer.SetWavFormat(sampleRate_, channels_, BitsPerSample);
    writer.CreateOutputFile(target, 0);

    static_assert(sizeof(wchar_t) == sizeof(char16_t));
    const std::string text =
        PlainSpeechText(std::u16string_view(reinterpret_cast<const char16_t*>(Text.data()), Text.size()));
    const int characters = std::max(CodePoints(text), 1);
    const std::string voice = voices_[static_cast<std::size_t>(voice_)].identifier;
    const int wordsPerMinute = WordsPerMinute(rate_);
    const float gain = static_cast<float>(volume_) / 100.0f / 32768.0f;

    auto cancel = std::make_shared<std::atomic<bool>>(false);
    cancel_ = cancel;
    SpeechJob job;
    job.cancel = cancel;
    job.wake = CreateEventW(nullptr, FALSE, FALSE, nullptr);
    if (!job.wake) RaiseLastOSError();
    speechRunning = true;
    running_ = true;
    runningJob = &job;
    std::thread worker([&job, &text, &voice, wordsPerMinute] {
        int result = espeak_SetVoiceByName(voice.c_str());
        if (result == EE_OK) {
            espeak_SetParameter(espeakRATE, wordsPerMinute, 0);
            espeak_SetParameter(espeakVOLUME, 100, 0);
            espeak_SetSynthCallback(SpeechCallback);
            // Plain text: no espeakSSML, so markup characters are spoken.
            result = espeak_Synth(text.c_str(), text.size() + 1, 0, POS_CHARACTER, 0, espeakCHARS_UTF8 | espeakENDPAUSE, nullptr,
                                  nullptr);
            if (job.cancel->load()) espeak_Cancel();
        }
        std::lock_guard<std::mutex> hold(job.lock);
        job.result = result;
        job.done = true;
        SetEvent(job.wake);
    });
    // However the call ends, the worker is stopped and waited for (it never
    // waits for this thread), and the process may speak again.
    const TScopeGuard finish([&] {
        cancel->store(true);
        if (worker.joinable()) worker.join();
        runningJob = nullptr;
        CloseHandle(job.wake);
        speechRunning = false;
        running_ = false;
    });

    int percent = 0;
    std::vector<short> taken;
    SampleArray mono, block;
    const std::size_t channels = static_cast<std::size_t>(channels_);
    // Writes what the resampler gave, copied to every channel.
    const auto write = [&] {
        if (resampled.empty()) return;
        block.resize(resampled.size() * channels);
        for (std::size_t i = 0, at = 0; i < resampled.size(); ++i)
            for (std::size_t c = 0; c < channels; ++c) block[at++] = resampled[i];
        writer.WriteSamples(block);
    };
    for (;;) {
        bool done;
        int position;
        {
            std::lock_guard<std::mutex> hold(job.lock);
            taken.swap(job.samples);
            job.samples.clear();
            position = job.position;
            done = job.done;
        }
        if (cancel->load()) break;
        // In slices of kSpeechSlice samples, however much the voice has
        // spoken meanwhile: the buffers of each step then stay small and are
        // reused, where buffers the size of minutes of speech would be
        // fresh memory every time, whose first touch costs more than the
        // work done in it.
        for (std::size_t from = 0; from < taken.size(); from += kSpeechSlice) {
            const std::size_t count = std::min(kSpeechSlice, taken.size() - from);
            mono.resize(count);
            for (std::size_t i = 0; i < count; ++i) mono[i] = static_cast<float>(taken[from + i]) * gain;
            resampler.Convert(mono.data(), static_cast<std::int64_t>(count), resampled);
            write();
        }
        taken.clear();
        const int reached = std::min(99, static_cast<int>(static_cast<std::int64_t>(position) * 100 / characters));
        if (reached > percent) {
            percent = reached;
            if (OnConvertBlock) OnConvertBlock(percent);
        }
        if (done) break;
        // Serves this thread's messages and queued calls while the worker
        // speaks.
        MsgWaitForMultipleObjects(1, &job.wake, FALSE, 50, QS_ALLINPUT);
        Application->ProcessMessages();
        CheckSynchronize(0);
    }
    if (cancel->load()) return;  // the writer removes its temporary file
    if (job.result != EE_OK)
        throw EAudioError(L"The speech synthesizer failed on the text (error %d).", {job.result});
    resampler.Flush(resampled);
    write();
    if (OnConvertBlock) OnConvertBlock(100);
    if (cancel->load()) return;
    writer.CloseFile();
    if (replace) {
        // A file that cannot take the place of the old one is not left behind.
        TScopeGuard removeOnFailure([&] { fs::remove(fs::path(target), ec); });
        MoveFileOver(target, FileName, true);
        removeOnFailure.Dismiss();
    }
    if (OnEndConvert) OnEndConvert();
}
