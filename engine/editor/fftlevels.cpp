/*
 * Turns blocks of samples into per-bin amplitudes with FFmpeg's real transform. Prepare has to
 * succeed before Amplitudes runs, since it creates the context, sizes the buffers and fills the
 * weights. The level calibration sits in those weights, so a block costs one multiply pass, the
 * transform and the magnitudes.
 */
#include "engine/editor/fftlevels.h"

#include <cmath>
#include <new>

extern "C" {
#include <libavutil/tx.h>
}

namespace {

constexpr double kSpectrumPi = 3.14159265358979323846;

// Dividing by n rather than n - 1 makes the window periodic: Hann with n = 4 gives 0, 0.5, 1, 0.5.
double WindowValue(SpectrumWindow window, int i, int n) {
    const double phase = 2.0 * kSpectrumPi * i / n;
    switch (window) {
        case SpectrumWindow::Hann: return 0.5 - 0.5 * std::cos(phase);
        case SpectrumWindow::Hamming: return 0.54 - 0.46 * std::cos(phase);
        case SpectrumWindow::Blackman: return 0.42 - 0.5 * std::cos(phase) + 0.08 * std::cos(2.0 * phase);
        case SpectrumWindow::None: break;
    }
    return 1.0;
}

}  // namespace

struct SpectrumTransform::Fft {
    AVTXContext* context = nullptr;
    av_tx_fn run = nullptr;
    std::vector<AVComplexFloat> output;
    ~Fft() { av_tx_uninit(&context); }
};

SpectrumTransform::SpectrumTransform() : fft_(std::make_unique<Fft>()) {}
SpectrumTransform::~SpectrumTransform() = default;

void SpectrumTransform::Prepare(int size, SpectrumWindow window) {
    if (size == size_ && window == window_) return;
    if (size != size_) {
        av_tx_uninit(&fft_->context);
        // Stays 0 if the setup below throws, so a later call with the old size sets the transform
        // up again instead of returning early.
        size_ = 0;
        float scale = 1.0f;
        if (av_tx_init(&fft_->context, &fft_->run, AV_TX_FLOAT_RDFT, 0, size, &scale, AV_TX_UNALIGNED) < 0 ||
            !fft_->context)
            throw std::bad_alloc();
        fft_->output.resize(static_cast<std::size_t>(size / 2 + 1));
        input_.resize(static_cast<std::size_t>(size));
    }
    size_ = size;
    window_ = window;
    // A sine of amplitude 1 on a bin centre gives |X| = sum(w) / 2 there:
    // scaling the window by 2 / sum(w) makes it read 1.
    weights_.resize(static_cast<std::size_t>(size));
    double sum = 0.0;
    for (int i = 0; i < size; ++i) sum += WindowValue(window, i, size);
    // For Hann with n = 4 the sum is 2, so the weights equal the window. A constant block of 1
    // then gives 2 at bin 0, which Amplitudes halves to 1.
    for (int i = 0; i < size; ++i)
        weights_[static_cast<std::size_t>(i)] = static_cast<float>(WindowValue(window, i, size) * 2.0 / sum);
}

void SpectrumTransform::Amplitudes(const float* block, float* amplitudes) {
    for (int i = 0; i < size_; ++i)
        input_[static_cast<std::size_t>(i)] = block[i] * weights_[static_cast<std::size_t>(i)];
    fft_->run(fft_->context, fft_->output.data(), input_.data(), sizeof(AVComplexFloat));
    const int bins = Bins();
    for (int k = 0; k < bins; ++k) {
        const AVComplexFloat v = fft_->output[static_cast<std::size_t>(k)];
        amplitudes[k] = std::sqrt(v.re * v.re + v.im * v.im);
    }
    // 0 Hz and half the rate have no mirror image to share their energy with.
    amplitudes[0] *= 0.5f;
    amplitudes[bins - 1] *= 0.5f;
}
