/*
 * Shows a picture with per-pixel transparency as a borderless window and fades it in. FadeIn loads
 * and checks the picture, premultiplies its pixels, then repaints the layered window once for each
 * value of FadeSteps, blocking its caller until the end. Only then does the timer start that
 * closes the window, and closing frees it.
 */
#include "app/splashform.h"

#include <array>
#include <memory>

#include "imaging/GraphicLib_picture.h"
#include "platform/controls/extctrls.h"
#include "platform/rtl/fileutils.h"

TFormSplash::TFormSplash(TComponent* owner) : TForm(owner) {
    TLoadingBracket loading(this);
    SetName(L"FormSplash");
    SetBorderStyle(bsNone);
    SetFormStyle(fsStayOnTop);
    SetPosition(poScreenCenter);
    SetKeyPreview(true);
    timerSplash_ = new TTimer(this);
    timerSplash_->SetName(L"TimerSplash");
    timerSplash_->SetEnabled(false);
    timerSplash_->SetInterval(1000);
    // Fires once: the timer is stopped before the window closes.
    timerSplash_->OnTimer = [this](TObject*) {
        timerSplash_->SetEnabled(false);
        Close();
    };
    // After a successful fade the form frees itself on closing, so callers must not keep the
    // pointer.
    OnClose = [](TObject*, TCloseAction& action) { action = caFree; };
    loading.Finish();
}

// Alpha itself stays as it is. With alpha 128 a colour byte of 200 becomes 25600 / 255 = 100.
void PremultiplyAlpha(std::uint8_t* bgra, std::size_t pixels) {
    static const auto table = [] {
        std::array<std::array<std::uint8_t, 256>, 256> t{};
        for (int a = 0; a < 256; ++a)
            for (int v = 0; v < 256; ++v) t[a][v] = static_cast<std::uint8_t>(a * v / 255);
        return t;
    }();
    for (std::size_t i = 0; i < pixels; ++i) {
        std::uint8_t* p = bgra + i * 4;
        const auto& row = table[p[3]];
        p[0] = row[p[0]];
        p[1] = row[p[1]];
        p[2] = row[p[2]];
    }
}

std::vector<int> TFormSplash::FadeSteps() {
    std::vector<int> steps;
    int alpha = 0;
    while (alpha < 255) {
        // Large steps first, then steps of 1 once fewer than 32 remain. The step never exceeds the
        // remainder, so the last value is exactly 255.
        alpha += (255 - alpha) / 32 + 1;
        steps.push_back(alpha);
    }
    return steps;
}

bool TFormSplash::FadeIn(const std::wstring& pictureFile) {
    std::unique_ptr<TPNGGraphic> picture;
    try {
        if (!FileExists(pictureFile)) return false;
        picture = std::make_unique<TPNGGraphic>();
        picture->LoadFromFile(pictureFile);
        // The code below reads four bytes per pixel, the fourth being alpha.
        if (picture->PixelFormat() != pf32bit) return false;
    } catch (const Exception&) {
        return false;
    }
    LONG_PTR ex = GetWindowLongPtrW(Handle(), GWL_EXSTYLE);
    // UpdateLayeredWindow fails on a window without this style.
    if (!(ex & WS_EX_LAYERED)) SetWindowLongPtrW(Handle(), GWL_EXSTYLE, ex | WS_EX_LAYERED);

    const int w = picture->Width(), h = picture->Height();
    for (int row = 0; row < h; ++row)
        PremultiplyAlpha(static_cast<std::uint8_t*>(picture->ScanLine(row)), static_cast<std::size_t>(w));
    SetClientSize(w, h);
    SetLeft((Screen->Width() - Width()) / 2);
    SetTop((Screen->Height() - Height()) / 2);
    Show();

    BLENDFUNCTION blend{AC_SRC_OVER, 0, 0, AC_SRC_ALPHA};
    POINT source{0, 0};
    SIZE size{w, h};
    HDC pictureDC = picture->Canvas()->Handle();
    DWORD lastTick = 0;
    bool first = true;
    for (int alpha : FadeSteps()) {
        if (!first)
            while (GetTickCount() == lastTick) Sleep(10);
        first = false;
        lastTick = GetTickCount();
        blend.SourceConstantAlpha = static_cast<BYTE>(alpha);
        UpdateLayeredWindow(Handle(), nullptr, nullptr, &size, pictureDC, &source, 0, &blend, ULW_ALPHA);
    }
    picture.reset();
    timerSplash_->SetEnabled(true);
    return true;
}

void TFormSplash::Dispatch(TMessage& message) {
    switch (message.Msg) {
        case WM_NCHITTEST:
            // Windows then treats the whole window as a title bar.
            message.Result = HTCAPTION;
            return;
        case WM_CHAR:
            Close();
            return;
        default:
            TForm::Dispatch(message);
    }
}
