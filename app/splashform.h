// The splash window (unit SplashForm): "splash.png" from the program folder,
// faded in over a layered window before the main window is made, closed by
// its one-second timer or a key press. It can be dragged by any point.
#pragma once

#include <string>

#include "platform/controls/forms.h"

class TTimer;

class TFormSplash : public TForm {
    AE_CLASS(TFormSplash, TForm)
public:
    explicit TFormSplash(TComponent* owner);

    // Shows the splash and returns once it is fully opaque, with its close
    // timer running. A picture that is missing, unreadable or not 32 bits
    // per pixel shows no splash: the result is false and the window stays
    // hidden (the caller frees it).
    bool FadeIn(const std::wstring& pictureFile);
    // The constant alpha of each step of the fade (for tests): 8, 16, ... 255.
    static std::vector<int> FadeSteps();

    TTimer* TimerSplash() const { return timerSplash_; }
    void Dispatch(TMessage& message) override;

private:
    TTimer* timerSplash_ = nullptr;
};

// The byte table of premultiplied alpha: t[a][v] = a * v div 255.
void PremultiplyAlpha(std::uint8_t* bgra, std::size_t pixels);
