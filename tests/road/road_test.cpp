// Proves that the machine can run what the editor needs: a real window that
// draws on the display, and a sound card that plays and records.
#include "tests/support/testsupport.h"

#include <windows.h>
#include <mmsystem.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <utility>
#include <vector>

namespace {

constexpr COLORREF kProbe = RGB(12, 200, 34);

LRESULT CALLBACK ProbeWndProc(HWND wnd, UINT msg, WPARAM wp, LPARAM lp) {
    if (msg == WM_PAINT) {
        PAINTSTRUCT ps;
        HDC dc = BeginPaint(wnd, &ps);
        HBRUSH brush = CreateSolidBrush(kProbe);
        FillRect(dc, &ps.rcPaint, brush);
        DeleteObject(brush);
        EndPaint(wnd, &ps);
        return 0;
    }
    return DefWindowProcW(wnd, msg, wp, lp);
}

using testsupport::PumpUntil;

TEST(Road, WindowDrawsAndPixelReadsBack) {
    WNDCLASSW wc{};
    wc.lpfnWndProc = ProbeWndProc;
    wc.hInstance = GetModuleHandleW(nullptr);
    wc.lpszClassName = L"RoadProbeWindow";
    ASSERT_NE(RegisterClassW(&wc), 0);

    HWND wnd = CreateWindowExW(WS_EX_TOPMOST, wc.lpszClassName, L"probe", WS_POPUP | WS_VISIBLE,
                               100, 100, 200, 150, nullptr, nullptr, wc.hInstance, nullptr);
    ASSERT_NE(wnd, nullptr);
    UpdateWindow(wnd);

    // Read the window's centre back from the screen, waiting for the X
    // server to show it.
    COLORREF got = CLR_INVALID;
    PumpUntil([&] {
        HDC screen = GetDC(nullptr);
        got = GetPixel(screen, 200, 175);
        ReleaseDC(nullptr, screen);
        return got == kProbe;
    });
    EXPECT_EQ(got, kProbe) << "expected the window's colour on the screen";
    DestroyWindow(wnd);
}

// Goertzel power of one frequency in a block, normalised so that a sine of
// amplitude a gives a*a/4 ... scaled to amplitude: returns the amplitude.
double ToneAmplitude(const short* s, size_t n, double freq, double rate) {
    double w = 2 * std::numbers::pi * freq / rate, c = 2 * std::cos(w);
    double s1 = 0, s2 = 0;
    for (size_t i = 0; i < n; ++i) {
        double s0 = s[i] / 32768.0 + c * s1 - s2;
        s2 = s1;
        s1 = s0;
    }
    double power = s1 * s1 + s2 * s2 - c * s1 * s2;
    return 2 * std::sqrt(power) / n;
}

double Rms(const short* s, size_t n) {
    double sum = 0;
    for (size_t i = 0; i < n; ++i) sum += (s[i] / 32768.0) * (s[i] / 32768.0);
    return std::sqrt(sum / n);
}

TEST(Road, ToneRecordedFromTheSinkMonitor) {
    ASSERT_GT(waveOutGetNumDevs(), 0u) << "no wave-out device: is the sound server running?";
    ASSERT_GT(waveInGetNumDevs(), 0u) << "no wave-in device: is the sound server running?";

    constexpr int kRate = 44100;
    constexpr double kFreq = 1000, kAmp = 0.5;
    WAVEFORMATEX fmt{WAVE_FORMAT_PCM, 1, kRate, kRate * 2, 2, 16, 0};

    HANDLE inDone = CreateEventW(nullptr, FALSE, FALSE, nullptr);
    HANDLE outDone = CreateEventW(nullptr, FALSE, FALSE, nullptr);
    HWAVEIN in{};
    ASSERT_EQ(waveInOpen(&in, WAVE_MAPPER, &fmt, reinterpret_cast<DWORD_PTR>(inDone), 0,
                         CALLBACK_EVENT), MMSYSERR_NOERROR);
    HWAVEOUT out{};
    ASSERT_EQ(waveOutOpen(&out, WAVE_MAPPER, &fmt, reinterpret_cast<DWORD_PTR>(outDone), 0,
                          CALLBACK_EVENT), MMSYSERR_NOERROR);
    ResetEvent(inDone);
    ResetEvent(outDone);

    std::vector<short> recorded(kRate * 3);
    WAVEHDR inHdr{};
    inHdr.lpData = reinterpret_cast<LPSTR>(recorded.data());
    inHdr.dwBufferLength = static_cast<DWORD>(recorded.size() * sizeof(short));
    ASSERT_EQ(waveInPrepareHeader(in, &inHdr, sizeof inHdr), MMSYSERR_NOERROR);
    ASSERT_EQ(waveInAddBuffer(in, &inHdr, sizeof inHdr), MMSYSERR_NOERROR);
    ASSERT_EQ(waveInStart(in), MMSYSERR_NOERROR);

    // Play only once the capture is running, so the tone cannot fall before
    // the recording's start.
    DWORD deadline = GetTickCount() + 10000;
    for (;;) {
        MMTIME pos{TIME_SAMPLES, {}};
        ASSERT_EQ(waveInGetPosition(in, &pos, sizeof pos), MMSYSERR_NOERROR);
        DWORD samples = pos.wType == TIME_BYTES ? pos.u.cb / 2 : pos.u.sample;
        if (samples >= kRate / 20) break;
        ASSERT_GT(static_cast<LONG>(deadline - GetTickCount()), 0) << "the capture did not start";
        Sleep(5);
    }

    std::vector<short> tone(kRate / 10);
    for (size_t i = 0; i < tone.size(); ++i)
        tone[i] = static_cast<short>(32767 * kAmp * std::sin(2 * std::numbers::pi * kFreq * i / kRate));
    WAVEHDR outHdr{};
    outHdr.lpData = reinterpret_cast<LPSTR>(tone.data());
    outHdr.dwBufferLength = static_cast<DWORD>(tone.size() * sizeof(short));
    ASSERT_EQ(waveOutPrepareHeader(out, &outHdr, sizeof outHdr), MMSYSERR_NOERROR);
    ASSERT_EQ(waveOutWrite(out, &outHdr, sizeof outHdr), MMSYSERR_NOERROR);

    while (!(outHdr.dwFlags & WHDR_DONE) && static_cast<LONG>(deadline - GetTickCount()) > 0)
        WaitForSingleObject(outDone, 100);
    EXPECT_TRUE(outHdr.dwFlags & WHDR_DONE) << "playback did not finish";
    while (!(inHdr.dwFlags & WHDR_DONE) && static_cast<LONG>(deadline - GetTickCount()) > 0)
        WaitForSingleObject(inDone, 100);
    ASSERT_TRUE(inHdr.dwFlags & WHDR_DONE) << "recording did not finish";

    waveOutUnprepareHeader(out, &outHdr, sizeof outHdr);
    waveOutClose(out);
    waveInStop(in);
    waveInUnprepareHeader(in, &inHdr, sizeof inHdr);
    waveInClose(in);
    CloseHandle(inDone);
    CloseHandle(outDone);

    // Cut the recording into windows of ten whole periods of the tone. Wine's
    // wave out can break a tone into pieces when the machine is busy, so the
    // tone is judged over the windows that hold sound, wherever they lie: the
    // loudest must carry the tone's level, and together they must be mostly
    // the tone, not noise (a sine's power is its amplitude squared over 2).
    const size_t n = inHdr.dwBytesRecorded / sizeof(short), win = static_cast<size_t>(kRate / kFreq) * 10;
    ASSERT_GT(n, win);
    double best = 0, loudest = 0;
    std::vector<std::pair<double, double>> windows;  // tone amplitude, RMS
    for (size_t at = 0; at + win <= n; at += win) {
        const double a = ToneAmplitude(&recorded[at], win, kFreq, kRate), r = Rms(&recorded[at], win);
        windows.emplace_back(a, r);
        best = std::max(best, a);
        loudest = std::max(loudest, r);
    }
    EXPECT_GT(best, kAmp * 0.3) << "the tone did not reach the recording";
    double tonePower = 0, power = 0;
    for (const auto& [a, r] : windows)
        if (r > loudest * 0.1) {
            tonePower += a * a / 2;
            power += r * r;
        }
    ASSERT_GT(power, 0.0);
    EXPECT_GT(std::sqrt(tonePower / power), 0.7) << "the recording is mostly not the tone";
}

}  // namespace
