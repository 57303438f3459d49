// The recording fake of the audio components, part 1: the log every fake
// writes its calls to and the script it answers from. One FakeAudioLog is
// shared by all fakes of a test, so the log keeps the order of calls across
// components.
//
// Calls are named as the interfaces name them ("IAudioEditor2.OpenFile",
// "IAudioEditor2Position.GetLength"); each entry also names the fake object
// it reached ("AudioEditor", "ScaleX", "AudioFileR", ...). A call's text is
//   IAudioEditor2.OpenFile("C:\a.wav", 0)
// with texts quoted, booleans true/false, numbers in decimal (floats in their
// shortest form), sample arrays as [1, 0.5] (up to 8 values) or [1000 values],
// fonts as Font("Tahoma", 7, 16309416) and objects by their fake name.
//
// Answers: a call with a return value takes the next answer queued for it
// (FIFO), else its standing answer, else zero, false or empty. Answers for
// "Object:Call" take precedence over answers for "Call". A call can also be
// scripted to fail (raise EAudioError with a message) or to run an action
// first (raise events, check state). A transform call that is answered with a
// sample array replaces the array it was given; answered with false, it gives
// no array (the array is emptied and the call returns false).
#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <string>
#include <variant>
#include <vector>

#include "engine/audiotypes.h"

using FakeValue = std::variant<std::monostate, bool, std::int64_t, double, std::wstring, SampleArray>;

struct FakeCall {
    std::wstring object;
    std::wstring call;
    std::wstring args;
    // "Call(args)"
    std::wstring Text() const { return call + L"(" + args + L")"; }
};

class FakeAudioLog {
public:
    // --- The log ---------------------------------------------------------

    const std::vector<FakeCall>& calls() const { return calls_; }
    // Every call as text, in order.
    std::vector<std::wstring> Texts() const;
    // The calls that reached one fake object, as text.
    std::vector<std::wstring> TextsOf(const std::wstring& object) const;
    // How often a call (by name, any object) was made.
    int Count(const std::wstring& call) const;
    void Clear() { calls_.clear(); }

    // --- The script --------------------------------------------------------

    // Queues an answer for the next call of that name ("Call" or
    // "Object:Call").
    void Answer(const std::wstring& call, FakeValue value);
    // The answer for every call of that name when nothing is queued.
    void AnswerAlways(const std::wstring& call, FakeValue value);
    // The next call of that name raises EAudioError(message) (after logging).
    void Fail(const std::wstring& call, const std::wstring& message);
    // Runs action whenever the call is made, after logging and before the
    // answer (an action may raise the component's events).
    void OnCall(const std::wstring& call, std::function<void()> action);

    // --- Used by the fakes -------------------------------------------------

    FakeValue Record(const std::wstring& object, const std::wstring& call, std::wstring args);

private:
    std::vector<FakeCall> calls_;
    std::map<std::wstring, std::deque<FakeValue>> queued_;
    std::map<std::wstring, FakeValue> standing_;
    std::map<std::wstring, std::deque<std::wstring>> failures_;
    std::map<std::wstring, std::vector<std::function<void()>>> actions_;
};

// --- Argument texts ------------------------------------------------------------

namespace fakeargs {

std::wstring Text(const std::wstring& v);
std::wstring Text(const wchar_t* v);
std::wstring Text(bool v);
std::wstring Text(int v);
std::wstring Text(std::int64_t v);
std::wstring Text(std::uint32_t v);
std::wstring Text(float v);
std::wstring Text(const SampleArray& v);
std::wstring Text(const AudioFont& v);
std::wstring Text(const void* v);

inline std::wstring Join() { return L""; }
template <typename T, typename... Rest>
std::wstring Join(const T& first, const Rest&... rest) {
    std::wstring s = Text(first);
    if constexpr (sizeof...(rest) > 0) s += L", " + Join(rest...);
    return s;
}

}  // namespace fakeargs

// The base of every fake: one object name, one shared log.
class FakeObject {
public:
    FakeObject(FakeAudioLog& log, std::wstring name) : log_(log), name_(std::move(name)) {}
    const std::wstring& name() const { return name_; }
    FakeAudioLog& log() const { return log_; }

protected:
    template <typename... A>
    FakeValue Call(const wchar_t* call, const A&... args) {
        return log_.Record(name_, call, fakeargs::Join(args...));
    }
    template <typename... A>
    bool CallBool(const wchar_t* call, const A&... args) {
        const FakeValue v = Call(call, args...);
        if (auto* b = std::get_if<bool>(&v)) return *b;
        if (auto* i = std::get_if<std::int64_t>(&v)) return *i != 0;
        return false;
    }
    template <typename... A>
    std::int64_t CallInt(const wchar_t* call, const A&... args) {
        const FakeValue v = Call(call, args...);
        if (auto* i = std::get_if<std::int64_t>(&v)) return *i;
        if (auto* d = std::get_if<double>(&v)) return static_cast<std::int64_t>(*d);
        if (auto* b = std::get_if<bool>(&v)) return *b ? -1 : 0;
        return 0;
    }
    template <typename... A>
    double CallFloat(const wchar_t* call, const A&... args) {
        const FakeValue v = Call(call, args...);
        if (auto* d = std::get_if<double>(&v)) return *d;
        if (auto* i = std::get_if<std::int64_t>(&v)) return static_cast<double>(*i);
        return 0.0;
    }
    template <typename... A>
    std::wstring CallText(const wchar_t* call, const A&... args) {
        const FakeValue v = Call(call, args...);
        if (auto* s = std::get_if<std::wstring>(&v)) return *s;
        return L"";
    }
    template <typename... A>
    SampleArray CallArray(const wchar_t* call, const A&... args) {
        const FakeValue v = Call(call, args...);
        if (auto* a = std::get_if<SampleArray>(&v)) return *a;
        return {};
    }
    // A call on an array the component may replace: an array answer does;
    // a false answer gives no array (data emptied, false returned).
    template <typename... A>
    bool CallOnArray(const wchar_t* call, SampleArray& data, const A&... args) {
        const FakeValue v = Call(call, data, args...);
        if (auto* a = std::get_if<SampleArray>(&v)) data = *a;
        if (auto* b = std::get_if<bool>(&v); b && !*b) {
            data.clear();
            return false;
        }
        return true;
    }

private:
    FakeAudioLog& log_;
    std::wstring name_;
};
