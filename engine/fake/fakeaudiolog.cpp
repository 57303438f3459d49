/*
 * Keeps an ordered log of calls made on fake objects and decides what each call does from a script
 * set up beforehand. The script methods fill maps keyed by call name, and Record consults them on
 * each call: it logs, runs actions, then throws a scripted failure or returns an answer. The Text
 * overloads turn arguments into the strings stored in the log.
 */
#include "engine/fake/fakeaudiolog.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

std::vector<std::wstring> FakeAudioLog::Texts() const {
    std::vector<std::wstring> out;
    for (const FakeCall& c : calls_) out.push_back(c.Text());
    return out;
}

std::vector<std::wstring> FakeAudioLog::TextsOf(const std::wstring& object) const {
    std::vector<std::wstring> out;
    for (const FakeCall& c : calls_)
        if (c.object == object) out.push_back(c.Text());
    return out;
}

// Compares the bare call name only; the "Object:Call" form used for scripting is not split here.
int FakeAudioLog::Count(const std::wstring& call) const {
    return static_cast<int>(
        std::count_if(calls_.begin(), calls_.end(), [&](const FakeCall& c) { return c.call == call; }));
}

void FakeAudioLog::Answer(const std::wstring& call, FakeValue value) {
    queued_[call].push_back(std::move(value));
}

void FakeAudioLog::AnswerAlways(const std::wstring& call, FakeValue value) {
    standing_[call] = std::move(value);
}

void FakeAudioLog::Fail(const std::wstring& call, const std::wstring& message) {
    failures_[call].push_back(message);
}

void FakeAudioLog::OnCall(const std::wstring& call, std::function<void()> action) {
    actions_[call].push_back(std::move(action));
}

FakeValue FakeAudioLog::Record(const std::wstring& object, const std::wstring& call, std::wstring args) {
    // Logged before anything can throw, so a failing call still appears in the log and actions can
    // see it.
    calls_.push_back({object, call, std::move(args)});
    const std::wstring keys[2] = {object + L":" + call, call};
    for (const std::wstring& key : keys) {
        auto it = actions_.find(key);
        if (it == actions_.end()) continue;
        // Copied: an action may script further actions.
        const auto actions = it->second;
        // Actions under both keys run, the object's own first, whereas a failure or answer comes
        // from the first key that has one.
        for (const auto& action : actions) action();
    }
    // Throwing here leaves queued answers untouched for the next call.
    for (const std::wstring& key : keys) {
        auto it = failures_.find(key);
        if (it != failures_.end() && !it->second.empty()) {
            const std::wstring message = it->second.front();
            it->second.pop_front();
            throw EAudioError(message);
        }
    }
    // Both queues are tried before standing answers, so a queued answer for the bare name beats a
    // standing one for the object.
    for (const std::wstring& key : keys) {
        auto it = queued_.find(key);
        if (it != queued_.end() && !it->second.empty()) {
            FakeValue v = std::move(it->second.front());
            it->second.pop_front();
            return v;
        }
    }
    for (const std::wstring& key : keys) {
        auto it = standing_.find(key);
        if (it != standing_.end()) return it->second;
    }
    return {};
}

namespace fakeargs {

std::wstring Text(const std::wstring& v) { return L"\"" + v + L"\""; }
std::wstring Text(const wchar_t* v) { return Text(std::wstring(v ? v : L"")); }
std::wstring Text(bool v) { return v ? L"true" : L"false"; }
std::wstring Text(int v) { return std::to_wstring(v); }
std::wstring Text(std::int64_t v) { return std::to_wstring(v); }
std::wstring Text(std::uint32_t v) { return std::to_wstring(v); }

std::wstring Text(float v) {
    // The shortest text without an exponent that reads back as the same
    // float (50, 12.5, 0.1); an exponent only where nothing shorter works.
    char buffer[32];
    // 12.5 gives "1e+01", "12", then "12.5", which reads back equal and stops the loop.
    for (int digits = 1; digits <= 9; ++digits) {
        std::snprintf(buffer, sizeof buffer, "%.*g", digits, static_cast<double>(v));
        if (std::strtof(buffer, nullptr) == v && !std::strchr(buffer, 'e')) break;
        // Holds the nine-digit text in case no precision passes, as with NaN, which never compares
        // equal.
        std::snprintf(buffer, sizeof buffer, "%.9g", static_cast<double>(v));
    }
    return std::wstring(buffer, buffer + std::strlen(buffer));
}

std::wstring Text(const SampleArray& v) {
    if (v.size() > 8) return L"[" + std::to_wstring(v.size()) + L" values]";
    std::wstring s = L"[";
    for (std::size_t i = 0; i < v.size(); ++i) s += (i ? L", " : L"") + Text(v[i]);
    return s + L"]";
}

std::wstring Text(const AudioFont& v) {
    std::wstring s = L"Font(" + Text(v.Name) + L", " + Text(v.Size) + L", " + Text(v.Color);
    if (v.Bold) s += L", bold";
    if (v.Italic) s += L", italic";
    return s + L")";
}

// Shows only null or not, so logged texts don't vary with addresses between runs.
std::wstring Text(const void* v) { return v ? L"object" : L"nil"; }

}  // namespace fakeargs
