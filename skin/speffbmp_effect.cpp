// TspEffectBmp: the 24-bit transition picture and its transitions. Every
// transition works a row at a time through a buffer of one row: the row is
// copied out, changed and copied back.
#include "skin/speffbmp.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstring>

namespace {

// Rounds to the nearest integer, a half to the even one: the x87 unit's own
// rounding in its default mode, without the library's saving and restoring
// of the floating-point environment around it.
long double RoundExtended(long double value) {
#if defined(__i386__) || defined(__x86_64__)
    long double rounded;
    // The "0" constraint puts the value in the output's own register, the top of the x87 stack,
    // where frndint rounds it in place at extended precision.
    asm("frndint" : "=t"(rounded) : "0"(value));
    return rounded;
#else
    return std::nearbyint(value);
#endif
}

// Round (half to even) of a count derived from K, limited so that the
// column arithmetic that follows cannot overflow; NaN counts as 0.
int RoundCount(long double value) {
    // NaN has to go before the clamp, which would pass it on to a conversion to int that is
    // undefined. The limit keeps w - a in the callers within int, since the constructor holds a
    // width to at most a third of INT_MAX.
    if (!(value == value)) return 0;
    constexpr long double limit = 1.0e9L;
    return static_cast<int>(RoundExtended(std::clamp(value, -limit, limit)));
}

// K taken into 0..1, NaN as 0.
long double Fraction(double k) {
    // The negated test catches NaN, which fails every comparison, together with the negative
    // values.
    if (!(k >= 0)) return 0;
    return k > 1 ? 1.0L : static_cast<long double>(k);
}

// The three channels of pixel x of row := Round(S x t + O x (1 - t)).
void RampPixel(std::uint8_t* row, const std::uint8_t* other, int x, long double t) {
    // S is the row's own byte and O the other picture's, so t = 0 gives Other and t = 1 leaves the
    // row as it is. S = 200, O = 100 and t = 0.25 give 50 + 75 = 125.
    for (int i = 3 * x; i < 3 * x + 3; ++i) row[i] = ClampRGB(row[i] * t + other[i] * (1.0L - t));
}

// Both ends are inclusive. An end before the start copies nothing, as in HorizontalCentreGradient
// when a negative K puts left beyond right.
void CopyPixels(std::uint8_t* row, const std::uint8_t* other, int first, int last) {
    if (first <= last) std::memcpy(row + 3 * first, other + 3 * first, static_cast<std::size_t>(last - first + 1) * 3);
}

}  // namespace

std::uint8_t ClampRGB(long double value) {
    const long double rounded = RoundExtended(value);
    // Rounding comes before the limits, so 254.5 becomes 254 and 255.4 becomes 255. NaN fails the
    // comparison and ends as 0.
    if (!(rounded >= 0)) return 0;
    return rounded > 255 ? 255 : static_cast<std::uint8_t>(rounded);
}

// Copies the bitmap's pixels into a 24-bit section of its own; the handle passed in is not kept.
// The members bits_, width_ and height_ are assigned last, once GetDIBits has succeeded, because
// Draw, FadeToWhite and SameSize take a non-null bits_ as proof of a loaded picture.
TspEffectBmp::TspEffectBmp(HBITMAP bitmap) {
    BITMAP facts{};
    if (bitmap == nullptr || GetObjectW(bitmap, sizeof(facts), &facts) != sizeof(facts)) return;
    const std::int64_t width = facts.bmWidth;
    const std::int64_t height = facts.bmHeight < 0 ? -std::int64_t(facts.bmHeight) : facts.bmHeight;
    // Rows are padded to a multiple of 4 bytes, and for 3 bytes per pixel the padding equals width
    // % 4: a width of 5 takes 15 + 1 = 16 bytes. The limit also lets width_ * 3 be an int later.
    if (width <= 0 || height <= 0 || (width * 3 + width % 4) * height > INT_MAX) return;
    BITMAPINFOHEADER& header = info_.bmiHeader;
    header.biSize = sizeof(BITMAPINFOHEADER);
    header.biWidth = static_cast<LONG>(width);
    // A negative height makes the section top-down: the first row in memory is the top row of the
    // picture.
    header.biHeight = -static_cast<LONG>(height);
    header.biPlanes = 1;
    header.biBitCount = 24;
    header.biCompression = BI_RGB;
    void* bits = nullptr;
    section_.Reset(CreateDIBSection(nullptr, &info_, DIB_RGB_COLORS, &bits, nullptr, 0));
    if (!section_ || bits == nullptr) {
        section_.Reset();
        return;
    }
    TMemoryDC display(CreateDCW(L"DISPLAY", nullptr, nullptr, nullptr));
    BITMAPINFO request = info_;  // GetDIBits may fill in fields of its own
    if (!display ||
        GetDIBits(display.Get(), bitmap, 0, static_cast<UINT>(height), bits, &request, DIB_RGB_COLORS) == 0) {
        section_.Reset();
        return;
    }
    bits_ = static_cast<std::uint8_t*>(bits);
    width_ = static_cast<int>(width);
    height_ = static_cast<int>(height);
}

TspEffectBmp::~TspEffectBmp() = default;

// The buffer needs 3 x width_ bytes; the row's padding is left out. The row number is not checked
// here.
void TspEffectBmp::GetLine(int row, std::uint8_t* buffer) {
    std::memcpy(buffer, ScanLine(row), static_cast<std::size_t>(width_) * 3);
}

void TspEffectBmp::SetLine(int row, const std::uint8_t* buffer) {
    std::memcpy(ScanLine(row), buffer, static_cast<std::size_t>(width_) * 3);
}

void TspEffectBmp::Draw(HDC dc, int x, int y) {
    if (bits_ == nullptr) return;
    SetDIBitsToDevice(dc, x, y, static_cast<DWORD>(width_), static_cast<DWORD>(height_), 0, 0, 0,
                      static_cast<UINT>(height_), bits_, &info_, DIB_RGB_COLORS);
}

bool TspEffectBmp::SameSize(const TspEffectBmp* other) const {
    // Both pixel pointers are tested besides the sizes, since two pictures that failed to load
    // could agree in size.
    return other != nullptr && other->width_ == width_ && other->height_ == height_ && bits_ != nullptr &&
           other->bits_ != nullptr;
}

// The result replaces this picture's pixels, so a second call starts from the blended picture, not
// from the first one. K = 0.25 turns 100 here and 200 in Other into 75 + 50 = 125.
void TspEffectBmp::BlendWith(TspEffectBmp* other, double k) {
    if (!SameSize(other)) return;
    const long double f = Fraction(k);
    const long double g = 1.0L - f;
    const int bytes = width_ * 3;
    std::vector<std::uint8_t> row(static_cast<std::size_t>(bytes));
    for (int y = 0; y < height_; ++y) {
        GetLine(y, row.data());
        const std::uint8_t* o = other->ScanLine(y);
        for (int i = 0; i < bytes; ++i) row[i] = ClampRGB(g * row[i] + f * o[i]);
        SetLine(y, row.data());
    }
}

void TspEffectBmp::CentreGradient(TspEffectBmp* other, double k) {
    // The band opens along the longer side; a square picture takes the horizontal form.
    if (width_ < height_)
        VerticalCentreGradient(other, k);
    else
        HorizontalCentreGradient(other, k);
}

// A band of Other about K x width wide sits in the middle, and a ramp on each side leads back to
// this picture. For w = 10 and K = 0.4, a = 4, g = 3, and the band is columns 3 to 7; columns 2, 1
// and 0 then get t = 1/3, 2/3 and 1.
void TspEffectBmp::HorizontalCentreGradient(TspEffectBmp* other, double k) {
    if (!SameSize(other)) return;
    const int w = width_;
    const int a = RoundCount(w * static_cast<long double>(k));
    const int g = (w - a) / 2;
    // The step turns negative when a exceeds w by 2 or more, but then left is 0 and right is w -
    // 1, so each ramp touches one pixel, at t = 0.
    const long double step = g != 0 ? 1.0L / g : 1.0L;
    // The band's ends lie inside the row whatever K is.
    const int left = std::clamp(w / 2 - a / 2, 0, w - 1);
    const int right = std::clamp(w / 2 + a / 2, 0, w - 1);
    std::vector<std::uint8_t> row(static_cast<std::size_t>(w) * 3);
    for (int y = 0; y < height_; ++y) {
        GetLine(y, row.data());
        const std::uint8_t* o = other->ScanLine(y);
        CopyPixels(row.data(), o, left, right);
        long double t = 0;
        for (int x = left; x >= 0; --x) {
            RampPixel(row.data(), o, x, t);
            t = std::min(t + step, 1.0L);
        }
        t = 0;
        for (int x = right; x < w; ++x) {
            RampPixel(row.data(), o, x, t);
            t = std::min(t + step, 1.0L);
        }
        SetLine(y, row.data());
    }
}

void TspEffectBmp::VerticalCentreGradient(TspEffectBmp* other, double k) {
    if (!SameSize(other)) return;
    const int h = height_;
    const int a = RoundCount(h * static_cast<long double>(k));
    const int g = (h - 1 - a) / 2;
    // With g = 0 the step is 0, not 1 as in the horizontal form: t stays 0 and the rows outside
    // the band become Other's too.
    const long double step = g != 0 ? 1.0L / g : 0.0L;
    const int top = std::clamp(h / 2 - a / 2, 0, h - 1);
    const int bottom = std::clamp(h / 2 + a / 2, 0, h - 1);
    const int last = width_ - 1;
    std::vector<std::uint8_t> row(static_cast<std::size_t>(width_) * 3);
    auto rampRow = [&](int y, long double t) {
        GetLine(y, row.data());
        const std::uint8_t* o = other->ScanLine(y);
        for (int x = 0; x <= last; ++x) RampPixel(row.data(), o, x, t);
        SetLine(y, row.data());
    };
    for (int y = top; y <= bottom; ++y) SetLine(y, other->ScanLine(y));
    long double t = 0;
    // Rows outside the band still hold this picture's pixels, which rampRow reads back as S. Row
    // top is already Other's, and t = 0 leaves it so.
    for (int y = top; y >= 0; --y) {
        rampRow(y, t);
        t = std::min(t + step, 1.0L);
    }
    t = 0;
    for (int y = bottom; y < h; ++y) {
        rampRow(y, t);
        t = std::min(t + step, 1.0L);
    }
}

void TspEffectBmp::GradientFromLeft(TspEffectBmp* other, double k) {
    if (!SameSize(other)) return;
    const int w = width_;
    // The upper limit is applied last, so a width of 1 gives a = 0; std::clamp with the limits 1
    // and 0 would be undefined.
    const int a = std::min(std::max(RoundCount(w * static_cast<long double>(k)), 1), w - 1);
    const long double step = a != 0 ? 1.0L / a : 1.0L;
    std::vector<std::uint8_t> row(static_cast<std::size_t>(w) * 3);
    for (int y = 0; y < height_; ++y) {
        GetLine(y, row.data());
        const std::uint8_t* o = other->ScanLine(y);
        long double t = 0;
        // For w = 10 and K = 0.4, a = 4 and the step is 0.25: column 0 is Other's, columns 1 to 3
        // are mixed, and column 4 reaches t = 1, which joins the untouched columns without an
        // edge.
        for (int x = 0; x <= a; ++x) {
            RampPixel(row.data(), o, x, t);
            t = std::min(t + step, 1.0L);
        }
        SetLine(y, row.data());
    }
}

void TspEffectBmp::GradientFromRight(TspEffectBmp* other, double k) {
    if (!SameSize(other)) return;
    const int w = width_;
    // The limit w - 1 keeps at least one column in the ramp and the divisor w - b at 1 or more.
    // For w = 10 and K = 0.4, b = 6, and columns 9 down to 6 get t = 0, 0.25, 0.5 and 0.75.
    const int b = std::min(std::max(w - RoundCount(w * static_cast<long double>(k)), 0), w - 1);
    const long double step = w - b > 0 ? 1.0L / (w - b) : 1.0L;
    std::vector<std::uint8_t> row(static_cast<std::size_t>(w) * 3);
    for (int y = 0; y < height_; ++y) {
        GetLine(y, row.data());
        const std::uint8_t* o = other->ScanLine(y);
        long double t = 0;
        for (int x = w - 1; x >= b; --x) {
            RampPixel(row.data(), o, x, t);
            t = std::min(t + step, 1.0L);
        }
        SetLine(y, row.data());
    }
}

void TspEffectBmp::PushFromLeft(TspEffectBmp* other, double k) {
    if (!SameSize(other)) return;
    const int w = width_;
    const int a = std::min(std::max(RoundCount(w * static_cast<long double>(k)), 0), w - 1);
    std::vector<std::uint8_t> row(static_cast<std::size_t>(w) * 3);
    for (int y = 0; y < height_; ++y) {
        GetLine(y, row.data());
        const std::uint8_t* o = other->ScanLine(y);
        // This row moves right by a + 1 columns; Other's rightmost a + 1
        // columns come in at the left.
        std::memmove(row.data() + 3 * (a + 1), row.data(), static_cast<std::size_t>(w - a - 1) * 3);
        for (int x = 0; x <= a; ++x) {
            // For w = 10 and a = 3, columns 0 to 3 take Other's columns 6 to 9, while this row's
            // columns 0 to 5 have moved to 4 to 9.
            const int from = std::min(w - a - 1 + x, w - 1);
            std::memcpy(row.data() + 3 * x, o + 3 * from, 3);
        }
        SetLine(y, row.data());
    }
}

// Other slides in over a picture that stays put, unlike in PushFromLeft. For w = 10 and K = 0.3,
// its columns 7 to 9 land on columns 0 to 2.
void TspEffectBmp::SlideFromLeft(TspEffectBmp* other, double k) {
    if (!SameSize(other)) return;
    const int w = width_;
    const int a = std::min(std::max(RoundCount(w * static_cast<long double>(k)), 1), w - 1);
    std::vector<std::uint8_t> row(static_cast<std::size_t>(w) * 3);
    for (int y = 0; y < height_; ++y) {
        GetLine(y, row.data());
        std::memcpy(row.data(), other->ScanLine(y) + 3 * (w - a), static_cast<std::size_t>(a) * 3);
        SetLine(y, row.data());
    }
}

void TspEffectBmp::SlideFromRight(TspEffectBmp* other, double k) {
    if (!SameSize(other)) return;
    const int w = width_;
    const int a = std::min(std::max(RoundCount(w * static_cast<long double>(k)), 1), w - 1);
    std::vector<std::uint8_t> row(static_cast<std::size_t>(w) * 3);
    for (int y = 0; y < height_; ++y) {
        GetLine(y, row.data());
        // Other's left edge leads: for w = 10 and a = 3, its columns 0 to 2 land on columns 7 to
        // 9.
        std::memcpy(row.data() + 3 * (w - a), other->ScanLine(y), static_cast<std::size_t>(a) * 3);
        SetLine(y, row.data());
    }
}

void TspEffectBmp::FadeToWhite(double k) {
    if (bits_ == nullptr) return;
    const long double f = Fraction(k);
    // White's share is the same for every byte, so it is worked out once. At K = 0.5 a byte of 100
    // becomes 50 + 127.5 = 177.5, rounded to 178.
    const long double white = 255.0L * f;
    const long double g = 1.0L - f;
    const int bytes = width_ * 3;
    std::vector<std::uint8_t> row(static_cast<std::size_t>(bytes));
    for (int y = 0; y < height_; ++y) {
        GetLine(y, row.data());
        for (int i = 0; i < bytes; ++i) row[i] = ClampRGB(g * row[i] + white);
        SetLine(y, row.data());
    }
}
