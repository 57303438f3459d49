/*
 * Records from a winmm wave-input device and hands the sound to the window thread as blocks of
 * float samples, and also lists and adjusts the device's mixer lines. A worker appends converted
 * samples to a locked queue and posts a notice. On the window thread the notice empties that queue
 * through the silence gate, cuts the result into blocks and raises them one by one. Starting
 * resets all capture state before the worker runs, and stopping closes the stream before the last
 * samples are taken. The mixer data is read once per device selection and kept until the next one.
 */
#include "engine/playback/audiorecord.h"

#include <mmddk.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <utility>

#include "platform/rtl/scopeguard.h"

namespace {

// The worker's notice that it recorded more (value unused).
constexpr unsigned kRecordedCode = TWaveInStream::kFirstOwnerCode;

// A mixer reports at most this many lines and selector items; more is taken
// as a driver's nonsense.
constexpr DWORD kMaxLines = 64;

// SetFormat stores whatever it is given, so the range check happens here, when the device is
// queried and when recording starts.
bool ValidRecordFormat(int rate, int channels) {
    return rate >= 1000 && rate <= 384000 && channels >= 1 && channels <= 8;
}

// Results without a case of their own, such as a bad device number or a driver error, are all
// reported as kNoDevice.
int RecordStartErrorCode(MMRESULT result) {
    switch (result) {
    case MMSYSERR_NOERROR: return TAudioRecord2::kNoError;
    case WAVERR_BADFORMAT: return TAudioRecord2::kFormatRefused;
    case MMSYSERR_ALLOCATED: return TAudioRecord2::kDeviceBusy;
    default: return TAudioRecord2::kNoDevice;
    }
}

// The mixer functions take a handle or a plain device number in the same parameter. The calls here
// pass the number together with MIXER_OBJECTF_MIXER, so no mixer has to be opened or closed.
HMIXEROBJ MixerObject(UINT mixer) { return reinterpret_cast<HMIXEROBJ>(static_cast<UINT_PTR>(mixer)); }

// A fixed-size name of the system's structures, up to its first zero.
template <std::size_t N>
std::wstring FixedName(const wchar_t (&name)[N]) {
    // The search is bounded by N, so a name that fills the whole array without a zero is taken in
    // full instead of being read past its end.
    return std::wstring(name, std::find(name, name + N, L'\0'));
}

// The first control of that type on a line; false when it has none.
bool FindMixerControl(UINT mixer, DWORD lineId, DWORD type, MIXERCONTROLW& control) {
    // The output is cleared first, so on failure the caller holds a zeroed structure rather than
    // stale values.
    control = MIXERCONTROLW{};
    control.cbStruct = sizeof control;
    MIXERLINECONTROLSW controls{};
    controls.cbStruct = sizeof controls;
    controls.dwLineID = lineId;
    controls.dwControlType = type;
    // One control is asked for and the buffer holds exactly one; a line with several of the type
    // yields only its first.
    controls.cControls = 1;
    controls.cbmxctrl = sizeof control;
    controls.pamxctrl = &control;
    return mixerGetLineControlsW(MixerObject(mixer), &controls,
                                 MIXER_OBJECTF_MIXER | MIXER_GETLINECONTROLSF_ONEBYTYPE) == MMSYSERR_NOERROR;
}

// Details of a control with one value for all channels (or one per item).
MIXERCONTROLDETAILS MixerDetails(DWORD control, DWORD items, DWORD itemSize, void* values) {
    MIXERCONTROLDETAILS details{};
    details.cbStruct = sizeof details;
    details.dwControlID = control;
    // With a channel count of 1 the mixer applies a written value to all channels of the line
    // alike, so callers need room for one value per item and not for one per channel.
    details.cChannels = 1;
    details.cMultipleItems = items;
    details.cbDetails = itemSize;
    details.paDetails = values;
    return details;
}

// Whether a volume control reports its value: some mixers (Wine's source
// lines) take values but leave a read untouched.
bool ReportsValue(UINT mixer, const MIXERCONTROLW& control) {
    // The test plants a value just above the range and reads over it. With a maximum of 65535 the
    // planted value is 65536: a mixer that leaves the read untouched still shows 65536 and fails
    // the range check, even though the call itself reported success. A maximum of 0xFFFFFFFF would
    // wrap to 0 when 1 is added, hence the early exit.
    if (control.Bounds.dwMaximum == 0xFFFFFFFFu) return true;  // no value outside the range to test with
    MIXERCONTROLDETAILS_UNSIGNED value{};
    value.dwValue = control.Bounds.dwMaximum + 1;
    MIXERCONTROLDETAILS details = MixerDetails(control.dwControlID, 0, sizeof value, &value);
    return mixerGetControlDetailsW(MixerObject(mixer), &details,
                                   MIXER_OBJECTF_MIXER | MIXER_GETCONTROLDETAILSF_VALUE) == MMSYSERR_NOERROR &&
           value.dwValue >= control.Bounds.dwMinimum && value.dwValue <= control.Bounds.dwMaximum;
}

}  // namespace

// ---------------------------------------------------------------------------
// TSilenceGate
// ---------------------------------------------------------------------------

int TSilenceGate::ClampLevel(int level) { return std::clamp(level, -90, 0); }
// The upper bound also keeps the rounding in Start (adding 9 ms) far from overflow.
int TSilenceGate::ClampTime(int milliseconds) { return std::clamp(milliseconds, 0, 60000); }

// Clamps again although the recorder's setters already do, so the gate keeps its ranges for
// settings from any caller. All state of an earlier recording is dropped here.
void TSilenceGate::Start(const Settings& settings, int rate, int channels) {
    settings_ = settings;
    settings_.attackLevel = ClampLevel(settings.attackLevel);
    settings_.releaseLevel = ClampLevel(settings.releaseLevel);
    settings_.attackTime = ClampTime(settings.attackTime);
    settings_.releaseTime = ClampTime(settings.releaseTime);
    channels_ = static_cast<std::size_t>(std::max(channels, 1));
    // At 44100 Hz stereo a window is 441 frames, or 882 values. The inner max keeps at least one
    // frame; with a size of 0 the loop in Process would never consume anything.
    windowValues_ = static_cast<std::size_t>(std::max(rate / 100, 1)) * channels_;
    // Decibels become a linear amplitude that can be compared with samples directly: 0 dB gives
    // 1.0 and -45 dB gives about 0.0056.
    attackLinear_ = static_cast<float>(std::pow(10.0, settings_.attackLevel / 20.0));
    releaseLinear_ = static_cast<float>(std::pow(10.0, settings_.releaseLevel / 20.0));
    // Whole windows, rounded up, at least one.
    attackWindows_ = std::max((settings_.attackTime + 9) / 10, 1);
    // Rounding up means 300 ms needs 30 windows and 301 ms needs 31, while 0 ms still needs one.
    releaseWindows_ = std::max((settings_.releaseTime + 9) / 10, 1);
    sound_ = false;
    run_ = 0;
    window_.clear();
    held_.clear();
}

// With skipping off the samples go straight through and no window is ever filled. With it on, out
// grows only when a window completes, so a call may add nothing or add audio held from earlier
// calls.
void TSilenceGate::Process(const float* values, std::size_t count, std::vector<float>& out) {
    if (!settings_.skip) {
        out.insert(out.end(), values, values + count);
        return;
    }
    while (count > 0) {
        // Takes only what the current window still lacks. The caller's chunks need not match the
        // window size, as a partly filled window_ is carried over to the next call.
        const std::size_t n = std::min(count, windowValues_ - window_.size());
        window_.insert(window_.end(), values, values + n);
        values += n;
        count -= n;
        if (window_.size() == windowValues_) Judge(out);
    }
}

// Judges the remainder even though it is shorter than a window, so the tail of a sound in progress
// is not lost. An attack still unconfirmed after that is discarded.
void TSilenceGate::Finish(std::vector<float>& out) {
    if (settings_.skip && !window_.empty()) Judge(out);
    held_.clear();
}

// Decides about one window and empties it. run_ has two meanings: in sound it counts quiet windows
// in a row, in silence it counts loud ones, and so it returns to 0 at each change of state. With
// an attack of 100 ms, nine loud windows are only held; the tenth releases all ten to out at once.
void TSilenceGate::Judge(std::vector<float>& out) {
    float peak = 0.0f;
    for (float v : window_) peak = std::max(peak, std::fabs(v));
    if (sound_) {
        // The window is delivered before the release is counted, which is why the quiet windows
        // that end a sound are still part of it.
        out.insert(out.end(), window_.begin(), window_.end());
        // One window at or above the release level restarts the count, so short pauses do not cut
        // a sound in two.
        run_ = peak < releaseLinear_ ? run_ + 1 : 0;
        if (run_ >= releaseWindows_) {
            sound_ = false;
            run_ = 0;
        }
    } else if (peak >= attackLinear_) {
        held_.insert(held_.end(), window_.begin(), window_.end());
        if (++run_ >= attackWindows_) {
            out.insert(out.end(), held_.begin(), held_.end());
            held_.clear();
            sound_ = true;
            run_ = 0;
        }
    } else {
        // A quiet window breaks the attack: what was held, such as a single click, is forgotten
        // and the next loud window counts from one.
        held_.clear();
        run_ = 0;
    }
    window_.clear();
}

// ---------------------------------------------------------------------------
// TAudioRecord2: devices
// ---------------------------------------------------------------------------

TAudioRecord2::TAudioRecord2() : stream_([this](unsigned code, LPARAM value) { Posted(code, value); }) {}

TAudioRecord2::~TAudioRecord2() {
    stream_.Discard();  // nothing is raised any more
    stream_.Close();
}

// Only stores the values. A capture in progress keeps its block size and gate, which were fixed at
// its start.
void TAudioRecord2::SetFormat(int SampleRate, int Channels) {
    rate_ = SampleRate;
    channels_ = Channels;
}

int TAudioRecord2::GetDeviceCount() {
    return static_cast<int>(std::min<UINT>(waveInGetNumDevs(), SHRT_MAX));
}

// Returns a device number counted from 1, or 0 when there is no device. The system's preferred
// number counts from 0, hence the added 1. A preferred number outside the list, which the system
// may give when it has no preference, falls back to the first device.
int TAudioRecord2::GetCurrentDevice() {
    const int count = GetDeviceCount();
    if (count == 0) return 0;
    DWORD preferred = 0, flags = 0;
    if (waveInMessage(reinterpret_cast<HWAVEIN>(static_cast<UINT_PTR>(WAVE_MAPPER)), DRVM_MAPPER_PREFERRED_GET,
                      reinterpret_cast<DWORD_PTR>(&preferred), reinterpret_cast<DWORD_PTR>(&flags)) ==
            MMSYSERR_NOERROR &&
        preferred < static_cast<DWORD>(count))
        return static_cast<int>(preferred) + 1;
    return 1;
}

// Device 0 stands for the default. The check comes before any change, so a refused number leaves
// the earlier selection intact. Everything read from the old device's mixer is dropped together,
// since line and control numbers mean nothing on another mixer; the selected line goes back to
// none.
void TAudioRecord2::SelectDevice(int Device) {
    const int count = GetDeviceCount();
    if (Device < 0 || Device > count) {
        if (count == 0) throw EAudioError(L"There is no recording device %d: the system has none.", {Device});
        throw EAudioError(L"There is no recording device %d: the devices are numbered from 1 to %d.",
                          {Device, count});
    }
    device_ = Device == 0 ? GetCurrentDevice() : Device;
    deviceChosen_ = true;
    linesRead_ = false;
    lines_.clear();
    selector_ = Selector{};
    line_ = 0;
}

bool TAudioRecord2::GetDeviceUsable() {
    if (DeviceId() < 0 || !ValidRecordFormat(rate_, channels_)) return false;
    const WAVEFORMATEX format = Pcm16Format(rate_, channels_);
    // WAVE_FORMAT_QUERY only asks whether the format would be accepted; no handle is created and
    // nothing has to be closed.
    return waveInOpen(nullptr, static_cast<UINT>(DeviceId()), &format, 0, 0, WAVE_FORMAT_QUERY) ==
           MMSYSERR_NOERROR;
}

std::wstring TAudioRecord2::GetDeviceName() {
    if (DeviceId() < 0) return L"";
    WAVEINCAPSW caps{};
    if (waveInGetDevCapsW(static_cast<UINT_PTR>(DeviceId()), &caps, sizeof caps) != MMSYSERR_NOERROR) return L"";
    return FixedName(caps.szPname);
}

// ---------------------------------------------------------------------------
// TAudioRecord2: lines
// ---------------------------------------------------------------------------

void TAudioRecord2::ReadLines() {
    if (linesRead_) return;
    // Set before the work, so a failed read counts as read too: the lines stay empty and the mixer
    // is not asked again until SelectDevice clears the flag.
    linesRead_ = true;
    lines_.clear();
    selector_ = Selector{};
    if (DeviceId() < 0) return;
    // Mixers are numbered separately from wave devices, so the device number has to be translated
    // before any mixer call.
    if (mixerGetID(reinterpret_cast<HMIXEROBJ>(static_cast<UINT_PTR>(DeviceId())), &mixer_, MIXER_OBJECTF_WAVEIN) !=
        MMSYSERR_NOERROR)
        return;
    MIXERLINEW destination{};
    destination.cbStruct = sizeof destination;
    destination.dwComponentType = MIXERLINE_COMPONENTTYPE_DST_WAVEIN;
    if (mixerGetLineInfoW(MixerObject(mixer_), &destination,
                          MIXER_OBJECTF_MIXER | MIXER_GETLINEINFOF_COMPONENTTYPE) != MMSYSERR_NOERROR)
        return;

    const auto describe = [this](const MIXERLINEW& info) {
        Line line;
        line.name = FixedName(info.szName);
        line.id = info.dwLineID;
        MIXERCONTROLW volume;
        // A usable volume needs a range that is not empty, because GetLineVolume divides by it.
        // Code that finds hasVolume set relies on volumeMax being greater than volumeMin.
        if (FindMixerControl(mixer_, info.dwLineID, MIXERCONTROL_CONTROLTYPE_VOLUME, volume) &&
            volume.Bounds.dwMaximum > volume.Bounds.dwMinimum && ReportsValue(mixer_, volume)) {
            line.hasVolume = true;
            line.volumeControl = volume.dwControlID;
            line.volumeMin = volume.Bounds.dwMinimum;
            line.volumeMax = volume.Bounds.dwMaximum;
            line.volumeSteps = volume.Metrics.cSteps;
        }
        return line;
    };
    const Line whole = describe(destination);
    for (DWORD source = 0; source < std::min(destination.cConnections, kMaxLines); ++source) {
        // A source line is looked up by its destination and its index there, so both must be
        // filled in for each call. A source that cannot be read is left out, and the lines after
        // it move up one number.
        MIXERLINEW info{};
        info.cbStruct = sizeof info;
        info.dwDestination = destination.dwDestination;
        info.dwSource = source;
        if (mixerGetLineInfoW(MixerObject(mixer_), &info, MIXER_OBJECTF_MIXER | MIXER_GETLINEINFOF_SOURCE) !=
            MMSYSERR_NOERROR)
            continue;
        Line line = describe(info);
        if (!line.hasVolume && whole.hasVolume) {
            // The level of everything the device records.
            line.hasVolume = true;
            // Lines that borrow the destination's control share it, so setting the volume of one
            // changes what the others report.
            line.volumeControl = whole.volumeControl;
            line.volumeMin = whole.volumeMin;
            line.volumeMax = whole.volumeMax;
            line.volumeSteps = whole.volumeSteps;
        }
        lines_.push_back(std::move(line));
    }
    if (lines_.empty()) {
        // No source lines: the destination is what is recorded.
        lines_.push_back(whole);
        return;
    }

    // The selector: a multiplexer, else a mixer, whose items name lines.
    MIXERCONTROLW control;
    // The kind found is kept in selector_.single, as it decides whether a line can be switched
    // off. Each early return from here on leaves selector_.present false, and every line then
    // counts as recorded.
    const bool mux = FindMixerControl(mixer_, destination.dwLineID, MIXERCONTROL_CONTROLTYPE_MUX, control);
    if (!mux && !FindMixerControl(mixer_, destination.dwLineID, MIXERCONTROL_CONTROLTYPE_MIXER, control)) return;
    if (control.cMultipleItems == 0 || control.cMultipleItems > kMaxLines) return;
    std::vector<MIXERCONTROLDETAILS_LISTTEXTW> items(control.cMultipleItems);
    MIXERCONTROLDETAILS details =
        MixerDetails(control.dwControlID, control.cMultipleItems, sizeof items[0], items.data());
    if (mixerGetControlDetailsW(MixerObject(mixer_), &details,
                                MIXER_OBJECTF_MIXER | MIXER_GETCONTROLDETAILSF_LISTTEXT) != MMSYSERR_NOERROR)
        return;
    selector_.present = true;
    selector_.single = mux;
    selector_.control = control.dwControlID;
    // For these two control types dwParam1 of an item is the ID of the line it stands for. The
    // order is kept, so that index i in lineIds matches index i of the values that SelectorValues
    // reads.
    for (const auto& item : items) selector_.lineIds.push_back(item.dwParam1);
}

// Selects the default device when none was chosen, so lines can be listed without calling
// SelectDevice first.
int TAudioRecord2::GetLineCount() {
    if (!deviceChosen_) SelectDevice(0);
    ReadLines();
    return static_cast<int>(lines_.size());
}

void TAudioRecord2::SelectLine(int Line) {
    const int count = GetLineCount();
    if (Line < 1 || Line > count) {
        if (count == 0) throw EAudioError(L"There is no input line %d: the device has none.", {Line});
        throw EAudioError(L"There is no input line %d: the lines are numbered from 1 to %d.", {Line, count});
    }
    line_ = Line;
}

// Returns null when no line is selected, which the callers turn into an empty name, false or 0.
// The pointer goes into lines_ and is valid only until the next SelectDevice clears the list.
const TAudioRecord2::Line* TAudioRecord2::SelectedLine() {
    ReadLines();
    if (line_ < 1 || line_ > static_cast<int>(lines_.size())) return nullptr;
    return &lines_[static_cast<std::size_t>(line_ - 1)];
}

std::wstring TAudioRecord2::GetLineName() {
    const Line* line = SelectedLine();
    return line ? line->name : L"";
}

// One flag per selector item, in the order of lineIds, or an empty list when the mixer refuses the
// read. Call it only when selector_.present is true.
std::vector<BOOL> TAudioRecord2::SelectorValues() {
    std::vector<MIXERCONTROLDETAILS_BOOLEAN> values(selector_.lineIds.size());
    MIXERCONTROLDETAILS details = MixerDetails(selector_.control, static_cast<DWORD>(values.size()),
                                          sizeof values[0], values.data());
    if (mixerGetControlDetailsW(MixerObject(mixer_), &details,
                                MIXER_OBJECTF_MIXER | MIXER_GETCONTROLDETAILSF_VALUE) != MMSYSERR_NOERROR)
        return {};
    std::vector<BOOL> result;
    for (const auto& v : values) result.push_back(v.fValue ? TRUE : FALSE);
    return result;
}

bool TAudioRecord2::GetLineIsSource() {
    const Line* line = SelectedLine();
    if (!line) return false;
    if (!selector_.present) return true;  // every line is recorded
    const std::vector<BOOL> values = SelectorValues();
    // A failed read gives no values, so the loop does not run and the line is reported as not
    // recorded.
    for (std::size_t i = 0; i < values.size(); ++i)
        if (selector_.lineIds[i] == line->id) return values[i] != FALSE;
    return false;
}

void TAudioRecord2::SetLineIsSource(bool IsSource) {
    const Line* line = SelectedLine();
    if (!line || !selector_.present) return;
    const auto item = std::find(selector_.lineIds.begin(), selector_.lineIds.end(), line->id);
    if (item == selector_.lineIds.end()) return;  // not a line the selector chooses from
    std::vector<BOOL> values = SelectorValues();
    // The whole set of flags is written back in one call, so without a complete read the selector
    // is left alone rather than overwritten with guesses.
    if (values.size() != selector_.lineIds.size()) return;
    const std::size_t index = static_cast<std::size_t>(item - selector_.lineIds.begin());
    if (IsSource) {
        // The one line recorded from.
        std::fill(values.begin(), values.end(), FALSE);
        values[index] = TRUE;
    } else {
        if (selector_.single) return;  // a multiplexer always records one line
        values[index] = FALSE;
    }
    std::vector<MIXERCONTROLDETAILS_BOOLEAN> details(values.size());
    for (std::size_t i = 0; i < values.size(); ++i) details[i].fValue = values[i];
    MIXERCONTROLDETAILS set = MixerDetails(selector_.control, static_cast<DWORD>(details.size()), sizeof details[0],
                                      details.data());
    const MMRESULT result =
        mixerSetControlDetails(MixerObject(mixer_), &set, MIXER_OBJECTF_MIXER | MIXER_SETCONTROLDETAILSF_VALUE);
    if (result != MMSYSERR_NOERROR)
        throw EAudioError(L"The input line \"%s\" cannot be made the recording source (mixer error %d).",
                          {line->name, static_cast<int>(result)});
}

bool TAudioRecord2::GetLineHasVolume() {
    const Line* line = SelectedLine();
    return line && line->hasVolume;
}

int TAudioRecord2::GetLineVolume() {
    const Line* line = SelectedLine();
    if (!line || !line->hasVolume) return 0;
    MIXERCONTROLDETAILS_UNSIGNED value{};
    MIXERCONTROLDETAILS details = MixerDetails(line->volumeControl, 0, sizeof value, &value);
    if (mixerGetControlDetailsW(MixerObject(mixer_), &details,
                                MIXER_OBJECTF_MIXER | MIXER_GETCONTROLDETAILSF_VALUE) != MMSYSERR_NOERROR)
        return 0;
    const double range = static_cast<double>(line->volumeMax - line->volumeMin);
    // The raw value is clamped and the minimum subtracted, so the result stays within 0 to 65535
    // even for a driver that reports outside its range. For a control from 0 to 100, a raw 50
    // gives 32767.5, rounded to 32768.
    const double at = std::clamp(static_cast<double>(value.dwValue), static_cast<double>(line->volumeMin),
                                 static_cast<double>(line->volumeMax)) -
                      line->volumeMin;
    return static_cast<int>(std::lround(at * 65535.0 / range));
}

int TAudioRecord2::LineVolumeStep() {
    const Line* line = SelectedLine();
    if (!line || !line->hasVolume) return 0;
    const DWORD range = line->volumeMax - line->volumeMin;
    // A step count larger than the range is cut to the range, as the control cannot take more
    // distinct values than that. The range is above 0 for any line with a volume, so the division
    // below is never by zero.
    const DWORD steps = line->volumeSteps > 0 ? std::min(line->volumeSteps, range) : range;
    // With 65535 and 192 steps this is 341 + 1 = 342; the added 1 covers the fraction that integer
    // division drops.
    return std::max(static_cast<int>(65535 / steps + 1), 1);
}

void TAudioRecord2::SetLineVolume(int Volume) {
    const Line* line = SelectedLine();
    if (!line || !line->hasVolume) return;
    const double range = static_cast<double>(line->volumeMax - line->volumeMin);
    MIXERCONTROLDETAILS_UNSIGNED value{};
    // The inverse of GetLineVolume: on a control from 0 to 100, 32768 becomes 50. The product is
    // formed in double because 65535 times a large range would not fit in 32 bits.
    value.dwValue = line->volumeMin + static_cast<DWORD>(std::llround(std::clamp(Volume, 0, 65535) * range / 65535.0));
    MIXERCONTROLDETAILS details = MixerDetails(line->volumeControl, 0, sizeof value, &value);
    const MMRESULT result =
        mixerSetControlDetails(MixerObject(mixer_), &details, MIXER_OBJECTF_MIXER | MIXER_SETCONTROLDETAILSF_VALUE);
    if (result != MMSYSERR_NOERROR)
        throw EAudioError(L"The volume of the input line \"%s\" cannot be set (mixer error %d).",
                          {line->name, static_cast<int>(result)});
}

// ---------------------------------------------------------------------------
// TAudioRecord2: recording
// ---------------------------------------------------------------------------

int TAudioRecord2::GetBufferSizeForMs(int Milliseconds) {
    const std::int64_t channels = std::clamp(channels_, 1, 8);
    // Counts in 64 bits, since rate times milliseconds can exceed an int. At 44100 Hz stereo, 100
    // ms is 4410 frames, or 8820 values. Zero or negative times still give one frame.
    const std::int64_t frames =
        std::max<std::int64_t>(static_cast<std::int64_t>(std::max(rate_, 1)) * std::max(Milliseconds, 0) / 1000, 1);
    return static_cast<int>(std::min<std::int64_t>(frames * channels, INT_MAX - INT_MAX % 8));
}

// Zero or less selects the default of a tenth of a second. The value is read at StartRecording, so
// a running capture keeps its block size.
void TAudioRecord2::SetBufferSize(int Values) { blockValues_ = std::max(Values, 0); }

// Calling it while recording succeeds and changes nothing. A failure is reported through the last
// error and not thrown, and it leaves capturing_ false.
void TAudioRecord2::StartRecording() {
    if (capturing_) {
        lastError_ = kNoError;
        return;
    }
    if (!ValidRecordFormat(rate_, channels_)) {
        lastError_ = kFormatRefused;
        return;
    }
    // The count is checked again because devices can be unplugged after the selection; a number
    // that no longer exists is replaced by the default device.
    if (!deviceChosen_ || DeviceId() < 0 || DeviceId() >= GetDeviceCount()) {
        // The default device; none when the system has no recording device.
        device_ = GetCurrentDevice();
        if (DeviceId() < 0) {
            lastError_ = kNoDevice;
            return;
        }
    }
    const int error = RecordStartErrorCode(stream_.Open(rate_, channels_, static_cast<UINT>(DeviceId())));
    lastError_ = error;
    if (error != kNoError) return;

    const std::size_t channels = static_cast<std::size_t>(channels_);
    const std::size_t values = blockValues_ > 0 ? static_cast<std::size_t>(blockValues_)
                                                : static_cast<std::size_t>(std::max(rate_ / 10, 1)) * channels;
    // Cuts the size to whole frames: 1001 values in stereo become 1000, and a size below one frame
    // is raised to one. It must not be 0, or the loops in Drain and Finish would not advance.
    blockSize_ = std::max(values - values % channels, channels);
    gate_.Start(silence_, rate_, channels_);
    passed_.clear();
    recordedFrames_ = 0;
    {
        const std::lock_guard<std::mutex> lock(pendingLock_);
        pending_.clear();
    }
    // Must be false before the worker starts. Left true by an earlier capture, it would keep the
    // worker from posting its first notice, and nothing would be taken until the stop.
    noticePosted_ = false;
    capturing_ = true;

    TWaveInStream::Run run;
    // Runs on the worker thread, so it touches only the locked queue, the atomic flag and Post.
    run.recorded = [this](const std::int16_t* pcm, std::size_t count) {
        {
            const std::lock_guard<std::mutex> lock(pendingLock_);
            const std::size_t at = pending_.size();
            pending_.resize(at + count);
            // Maps 16-bit samples to -1.0 up to just below 1.0: -32768 gives exactly -1.0.
            for (std::size_t i = 0; i < count; ++i) pending_[at + i] = pcm[i] / 32768.0f;
        }
        // One notice at a time: the window thread takes everything there is.
        if (!noticePosted_.exchange(true)) stream_.Post(kRecordedCode, 0);
    };
    stream_.Start(std::move(run));
}

// The order matters: Finish takes what is in the queue, so closing afterwards would lose the
// device's last buffers.
void TAudioRecord2::StopRecording() {
    if (!capturing_) return;
    // The worker ends; the device hands back what it had recorded, which
    // joins the queue before the worker finishes.
    stream_.Close();
    Finish();
}

void TAudioRecord2::Posted(unsigned code, LPARAM value) {
    // A notice posted before a stop may still arrive after it; by then Finish has taken
    // everything, so it is ignored.
    if (!capturing_) return;
    if (code == kRecordedCode) {
        Drain();
        Deliver();
    } else if (code == TWaveInStream::kEndCode && value != 0) {
        // The device was lost: what it delivered is kept, and the capture ends.
        stream_.Close();
        lastError_ = kNoDevice;
        Finish();
    }
}

void TAudioRecord2::Drain() {
    std::vector<float> recorded;
    // Cleared before the queue is taken. Samples added after the swap then find the flag false and
    // bring a new notice; clearing it afterwards could leave such samples waiting without one.
    noticePosted_ = false;
    {
        const std::lock_guard<std::mutex> lock(pendingLock_);
        // Swapping keeps the lock for a moment only; the gate and the block cutting run without
        // holding up the worker.
        recorded.swap(pending_);
    }
    // Asks the stream for the channel count, as SetFormat may have changed channels_ during the
    // capture. Counting before the gate includes the silence it skips.
    recordedFrames_ += static_cast<std::int64_t>(recorded.size()) / stream_.Channels();
    gate_.Process(recorded.data(), recorded.size(), passed_);
    std::size_t at = 0;
    // With 2500 values passed and blocks of 1000, two blocks are made and 500 values stay for the
    // next call.
    while (passed_.size() - at >= blockSize_) {
        ready_.emplace_back(passed_.begin() + static_cast<std::ptrdiff_t>(at),
                            passed_.begin() + static_cast<std::ptrdiff_t>(at + blockSize_));
        at += blockSize_;
    }
    passed_.erase(passed_.begin(), passed_.begin() + static_cast<std::ptrdiff_t>(at));
}

// Needs the stream closed already, so that the worker adds nothing more. With nothing left over,
// no short block is made.
void TAudioRecord2::Finish() {
    Drain();
    gate_.Finish(passed_);
    // What the gate passed last may fill whole blocks before the short one.
    for (std::size_t at = 0; at < passed_.size(); at += blockSize_)
        ready_.emplace_back(passed_.begin() + static_cast<std::ptrdiff_t>(at),
                            passed_.begin() + static_cast<std::ptrdiff_t>(std::min(at + blockSize_, passed_.size())));
    passed_.clear();
    // Cleared before the handlers run, so that a handler of the last blocks sees the recording as
    // ended and may start another.
    capturing_ = false;
    Deliver();
}

void TAudioRecord2::Deliver() {
    // A handler that pumps messages may let another notice in: the blocks it
    // adds are raised by this loop, after the ones before them.
    if (delivering_) return;
    delivering_ = true;
    // Clears the flag on the way out even when a handler throws; otherwise no later call would
    // raise a block again. Blocks not yet raised stay in ready_ for the next call.
    const TScopeGuard done([this] { delivering_ = false; });
    while (!ready_.empty()) {
        // The block leaves the queue before the handler runs, so the handler can read it with
        // GetRecordedBlock while nested notices add to ready_. It is replaced when the next one is
        // raised.
        block_ = std::move(ready_.front());
        ready_.pop_front();
        if (OnEndArrayRecord) {
            // Calls a copy, so a handler may replace or clear OnEndArrayRecord without destroying
            // the function that is running.
            const auto handler = OnEndArrayRecord;
            handler();
        }
    }
}
