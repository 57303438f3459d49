// Exceptions, Format and integer conversions. Nothing here calls the system;
// the parts that do (OS errors, locale settings, code pages) are in
// sysutils_os.cpp.
#include "platform/rtl/sysutils.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>

// ---------------------------------------------------------------------------
// Exceptions
// ---------------------------------------------------------------------------

Exception::Exception(std::wstring message) : message_(std::move(message)), utf8_(UTF8Encode(message_)) {}

// Formats the message first and delegates to the plain-text constructor, so both stored forms of
// the message are built in one place. A bad format string makes Format raise EConvertError, which
// then leaves here instead of the exception being built.
Exception::Exception(const std::wstring& format, FormatArgs args) : Exception(Format(format, args)) {}

Exception::~Exception() = default;

// utf8_ is derived from message_, so the two must be replaced together, or the UTF-8 form would go
// on giving the old text.
void Exception::SetMessage(std::wstring message) {
    message_ = std::move(message);
    utf8_ = UTF8Encode(message_);
}

EAbort::EAbort() : Exception(L"Operation aborted") {}
EOutOfMemory::EOutOfMemory() : EHeapException(L"Out of memory") {}
EAbstractError::EAbstractError() : Exception(SAbstractError) {}
EInvalidPointer::EInvalidPointer() : EHeapException(L"Invalid pointer operation") {}

EOSError::EOSError(std::wstring message, std::uint32_t errorCode)
    : Exception(std::move(message)), errorCode_(errorCode) {}

void Abort() { throw EAbort(); }

void OutOfMemoryError() { throw EOutOfMemory(); }

// ---------------------------------------------------------------------------
// Format
// ---------------------------------------------------------------------------

namespace {

// Widens char by char without decoding, so it suits ASCII only. The callers pass digits produced
// by to_chars.
std::wstring Widen(std::string_view ascii) { return std::wstring(ascii.begin(), ascii.end()); }

// Fills the buffer from its end, since the lowest digit comes out first. 24 places are enough
// because the largest 64-bit value has 20 digits; the do loop makes 0 give "0" rather than an
// empty text.
std::wstring DecimalDigits(std::uint64_t value) {
    wchar_t buf[24];
    wchar_t* p = buf + 24;
    do {
        *--p = static_cast<wchar_t>(L'0' + value % 10);
        value /= 10;
    } while (value != 0);
    return std::wstring(p, buf + 24);
}

std::wstring HexDigits(std::uint64_t value) {
    static const wchar_t kHex[] = L"0123456789ABCDEF";
    // One place for each 4-bit group of a 64-bit value, so the largest value fills the buffer
    // exactly.
    wchar_t buf[16];
    wchar_t* p = buf + 16;
    do {
        *--p = kHex[value & 15];
        value >>= 4;
    } while (value != 0);
    return std::wstring(p, buf + 16);
}

// Only ever lengthens: a precision of -1 (none given) or a text already long enough changes
// nothing. Callers pad before they add a sign, so -5 with three digits becomes "-005".
void PadLeftZeros(std::wstring& digits, int minDigits) {
    if (minDigits > static_cast<int>(digits.size()))
        digits.insert(0, static_cast<std::size_t>(minDigits) - digits.size(), L'0');
}

// Inserts the thousand separator into a run of integer digits.
std::wstring GroupThousands(const std::wstring& digits, wchar_t separator) {
    std::wstring out;
    std::size_t n = digits.size();
    for (std::size_t i = 0; i < n; ++i) {
        // A separator goes before each digit that has a multiple of three digits from itself to
        // the end. For "1234567" that is i = 1 (6 left) and i = 4 (3 left), giving 1,234,567 with
        // a comma. A separator of 0 turns grouping off.
        if (i > 0 && (n - i) % 3 == 0 && separator != 0) out += separator;
        out += digits[i];
    }
    return out;
}

// Returns null for a finite value. The formatting functions test this first, because the digit
// handling after it expects a number in digits.
const wchar_t* NonFinite(double v) {
    if (std::isnan(v)) return L"NAN";
    if (std::isinf(v)) return v < 0 ? L"-INF" : L"INF";
    return nullptr;
}

// Fixed-point text of v with the given number of decimals.
std::wstring FixedText(double v, int decimals, bool thousands, const TFormatSettings& fs) {
    if (const wchar_t* special = NonFinite(v)) return special;
    if (decimals > 18) decimals = 18;
    // The largest double has 309 integer digits; with the point and at most 18 decimals that is
    // 328 characters, so to_chars cannot run out of room. Raising the limit on decimals means
    // checking this size again.
    char buf[400];
    auto res = std::to_chars(buf, buf + sizeof buf, std::fabs(v), std::chars_format::fixed, decimals);
    std::string text(buf, res.ptr);
    // With 0 decimals to_chars writes no point. The search then gives npos, the whole text becomes
    // the integer part and no decimal separator is written.
    std::size_t dot = text.find('.');
    std::wstring intPart = Widen(text.substr(0, dot));
    std::wstring fracPart = dot == std::string::npos ? std::wstring() : Widen(text.substr(dot + 1));
    // The sign is decided from the rounded digits, not from v: -0.001 with two decimals has only
    // zeros left and prints as 0.00, without a minus.
    bool negative = std::signbit(v) && (intPart.find_first_not_of(L'0') != std::wstring::npos ||
                                        fracPart.find_first_not_of(L'0') != std::wstring::npos);
    std::wstring out = negative ? L"-" : L"";
    out += thousands ? GroupThousands(intPart, fs.ThousandSeparator) : intPart;
    if (!fracPart.empty()) {
        out += fs.DecimalSeparator;
        out += fracPart;
    }
    return out;
}

// The significant digits (precision of them) and the decimal exponent of v,
// so that v = 0.d1d2d3... * 10^(exponent + 1). v must be finite.
struct Digits {
    std::string digits;
    // The power of ten of the first digit: 3 for 1234.5, -3 for 0.005. The number of integer
    // digits is therefore exponent + 1.
    int exponent = 0;
};

Digits SignificantDigits(double v, int precision) {
    if (precision < 1) precision = 1;
    if (precision > 18) precision = 18;
    char buf[64];
    // The scientific form has one digit before the point, hence precision - 1 after it. Rounding
    // may carry into the exponent, which is why both are read from the same text: 9.99 to two
    // digits is 1.0e+01, so digits "10" and exponent 1.
    auto res = std::to_chars(buf, buf + sizeof buf, std::fabs(v), std::chars_format::scientific, precision - 1);
    std::string text(buf, res.ptr);  // d.ddde+XX
    std::size_t e = text.find('e');
    Digits d;
    for (std::size_t i = 0; i < e; ++i)
        if (text[i] != '.') d.digits += text[i];
    // stoi accepts the leading plus or minus that to_chars writes in the exponent.
    d.exponent = std::stoi(text.substr(e + 1));
    return d;
}

// One digit, the decimal separator, the remaining digits, then a signed exponent of at least three
// digits: 1234.5 with precision 3 gives 1.23E+003 when the separator is a point.
std::wstring ScientificText(double v, int precision, const TFormatSettings& fs) {
    if (const wchar_t* special = NonFinite(v)) return special;
    Digits d = SignificantDigits(v, precision);
    if (v == 0) d.exponent = 0;
    // Negative zero has its sign bit set but prints without a minus.
    std::wstring out = std::signbit(v) && v != 0 ? L"-" : L"";
    out += static_cast<wchar_t>(d.digits[0]);
    if (d.digits.size() > 1) {
        out += fs.DecimalSeparator;
        out += Widen(std::string_view(d.digits).substr(1));
    }
    out += d.exponent < 0 ? L"E-" : L"E+";
    std::wstring exp = DecimalDigits(static_cast<std::uint64_t>(std::abs(d.exponent)));
    PadLeftZeros(exp, 3);
    return out + exp;
}

// The general form: fixed point when the value has no more integer digits
// than precision and is at least 0.00001, scientific otherwise; trailing
// zeros removed. Shared with FloatToStr.
std::wstring GeneralFloatText(double v, int precision, const TFormatSettings& fs) {
    if (const wchar_t* special = NonFinite(v)) return special;
    // Zero has no first significant digit to place, so it is answered here; this also covers
    // negative zero.
    if (v == 0) return L"0";
    Digits d = SignificantDigits(v, precision);
    while (d.digits.size() > 1 && d.digits.back() == '0') d.digits.pop_back();
    std::wstring out = v < 0 ? L"-" : L"";
    std::wstring digits = Widen(d.digits);
    int intDigits = d.exponent + 1;
    // intDigits counts the digits before the point. With precision 15, 1E14 has 15 of them and
    // prints in full, while 1E15 has 16 and takes the scientific form.
    if (intDigits <= precision && std::fabs(v) >= 0.00001) {
        if (intDigits <= 0) {
            out += L'0';
            out += fs.DecimalSeparator;
            // Zeros between the point and the first significant digit: 0.00012 has digits "12" and
            // exponent -4, so intDigits is -3 and three zeros are added.
            out.append(static_cast<std::size_t>(-intDigits), L'0');
            out += digits;
        } else if (intDigits >= static_cast<int>(digits.size())) {
            out += digits;
            // Puts back the integer zeros that were stripped with the trailing ones: 1200 has
            // digits "12" and intDigits 4, so two zeros follow.
            out.append(static_cast<std::size_t>(intDigits) - digits.size(), L'0');
        } else {
            // The point falls inside the digits: 12.5 has digits "125" and intDigits 2, so it
            // splits into "12" and "5".
            out += digits.substr(0, static_cast<std::size_t>(intDigits));
            out += fs.DecimalSeparator;
            out += digits.substr(static_cast<std::size_t>(intDigits));
        }
        return out;
    }
    out += digits[0];
    if (digits.size() > 1) {
        out += fs.DecimalSeparator;
        out += digits.substr(1);
    }
    // This exponent is written as short as possible, without a plus or leading zeros (1E20),
    // unlike the one in ScientificText.
    out += L'E';
    if (d.exponent < 0) out += L'-';
    out += DecimalDigits(static_cast<std::uint64_t>(std::abs(d.exponent)));
    return out;
}

}  // namespace

std::wstring Format(std::wstring_view format, FormatArgs args) { return Format(format, args, FormatSettings); }

// Widths and precisions beyond this are taken as this: no sensible format
// needs more, and a width read from an argument must not exhaust memory.
constexpr int kMaxWidth = 65536;

// Copies plain characters and expands each specifier of the form
// %[index:][-][width][.precision]type in a single pass from left to right. Each type accepts only
// its own kinds of argument; a mismatch, an unknown letter or a format that stops within a
// specifier raises EConvertError.
std::wstring Format(std::wstring_view format, FormatArgs args, const TFormatSettings& fs) {
    std::wstring out;
    out.reserve(format.size() + 16);
    const FormatArg* argv = args.begin();
    const std::size_t argc = args.size();
    std::size_t next = 0;  // the argument the next specifier takes
    const std::size_t n = format.size();

    auto invalid = [&]() -> EConvertError { return EConvertError(SInvalidFormat, {format}); };
    // The one place where arguments are read. An explicit index may set next to a position beyond
    // the end, and it is this check that catches it.
    auto take = [&]() -> const FormatArg& {
        if (next >= argc) throw EConvertError(SArgumentMissing, {format});
        return argv[next++];
    };
    // Serves the "*" forms. It uses up an argument, so "%*.*f" takes the width, then the
    // precision, then the value, in that order.
    auto takeInt = [&]() -> int {
        const FormatArg& a = take();
        if (a.kind() == FormatArg::Kind::Signed) return static_cast<int>(a.signedValue());
        if (a.kind() == FormatArg::Kind::Unsigned) return static_cast<int>(a.unsignedValue());
        throw invalid();
    };
    auto readNumber = [&](std::size_t& i) -> int {
        int value = 0;
        while (i < n && format[i] >= L'0' && format[i] <= L'9') {
            // Digits past the limit are still consumed but no longer added. The largest result is
            // 65536 * 10 + 9 = 655369, so int cannot overflow however long the number is. No
            // digits at all gives 0, so "%.f" means no decimals.
            if (value <= kMaxWidth) value = value * 10 + (format[i] - L'0');
            ++i;
        }
        return value;
    };

    for (std::size_t i = 0; i < n;) {
        wchar_t c = format[i++];
        if (c != L'%') {
            out += c;
            continue;
        }
        if (i >= n) throw invalid();
        if (format[i] == L'%') {
            out += L'%';
            ++i;
            continue;
        }
        // [index:]
        {
            // A look ahead with its own position: in "%5d" the 5 is not followed by a colon, so i
            // stays where it is and the same digits are read again below as the width.
            std::size_t j = i;
            if (format[j] == L'*' && j + 1 < n && format[j + 1] == L':') {
                int index = takeInt();
                if (index < 0) throw invalid();
                // Later specifiers carry on from the new position: "%1:s %s" takes arguments 1 and
                // 2.
                next = static_cast<std::size_t>(index);
                i = j + 2;
            } else if (format[j] >= L'0' && format[j] <= L'9') {
                int index = readNumber(j);
                if (j < n && format[j] == L':') {
                    next = static_cast<std::size_t>(index);
                    i = j + 1;
                }
            }
        }
        bool left = false;
        if (i < n && format[i] == L'-') {
            left = true;
            ++i;
        }
        int width = 0;
        if (i < n && format[i] == L'*') {
            // A negative width from an argument counts as 0; it does not turn on left alignment.
            width = std::max(takeInt(), 0);
            ++i;
        } else {
            width = readNumber(i);
        }
        // -1 means that no precision was given, and each type then applies its own default. A
        // negative precision from an argument ends up the same.
        int precision = -1;
        if (i < n && format[i] == L'.') {
            ++i;
            if (i < n && format[i] == L'*') {
                precision = std::max(takeInt(), -1);
                ++i;
            } else {
                precision = readNumber(i);
            }
        }
        if (i >= n) throw invalid();
        // Applied after parsing, so that numbers written in the format and those taken from
        // arguments get the same limit.
        width = std::min(width, kMaxWidth);
        precision = std::min(precision, kMaxWidth);
        wchar_t type = format[i++];
        if (type >= L'A' && type <= L'Z') type = static_cast<wchar_t>(type - L'A' + L'a');

        // The value is taken only after any "*" arguments, which come before it in the list.
        const FormatArg& arg = take();
        using K = FormatArg::Kind;
        bool isInt = arg.kind() == K::Signed || arg.kind() == K::Unsigned;
        std::wstring piece;
        switch (type) {
            case L'd':
            case L'u': {
                if (!isInt) throw invalid();
                bool negative = false;
                std::uint64_t magnitude;
                if (arg.kind() == K::Unsigned) {
                    magnitude = arg.unsignedValue();
                } else if (type == L'u') {
                    magnitude = static_cast<std::uint64_t>(arg.signedValue());
                    // A signed value is shown by its bit pattern. Without the mask a 32-bit -1,
                    // widened to 64 bits, would print as 18446744073709551615 instead of
                    // 4294967295.
                    if (arg.bits() == 32) magnitude &= 0xFFFFFFFFu;
                } else {
                    negative = arg.signedValue() < 0;
                    // Negated as unsigned, because the lowest 64-bit value has no positive
                    // counterpart and negating it as signed would overflow.
                    magnitude = negative ? 0 - static_cast<std::uint64_t>(arg.signedValue())
                                         : static_cast<std::uint64_t>(arg.signedValue());
                }
                piece = DecimalDigits(magnitude);
                PadLeftZeros(piece, precision);
                if (negative) piece.insert(0, 1, L'-');
                break;
            }
            case L'x': {
                if (!isInt) throw invalid();
                std::uint64_t bitsValue = arg.kind() == K::Unsigned ? arg.unsignedValue()
                                                                    : static_cast<std::uint64_t>(arg.signedValue());
                // Cuts off the sign extension, so that a 32-bit -1 gives FFFFFFFF and not sixteen
                // digits.
                if (arg.bits() == 32) bitsValue &= 0xFFFFFFFFu;
                piece = HexDigits(bitsValue);
                PadLeftZeros(piece, precision);
                break;
            }
            case L's': {
                if (arg.kind() == K::Text)
                    piece = std::wstring(arg.textValue());
                else if (arg.kind() == K::Char)
                    piece = std::wstring(1, arg.charValue());
                else
                    throw invalid();
                // For text the precision is the greatest length: "%.3s" of "abcdef" gives "abc".
                // For integers it is the least number of digits.
                if (precision >= 0 && static_cast<std::size_t>(precision) < piece.size())
                    piece.resize(static_cast<std::size_t>(precision));
                break;
            }
            case L'f':
            case L'n':
                // Integers are not converted to a float here; they are refused like any other
                // kind.
                if (arg.kind() != K::Float) throw invalid();
                piece = FixedText(arg.floatValue(), precision < 0 ? 2 : precision, type == L'n', fs);
                break;
            case L'e':
                if (arg.kind() != K::Float) throw invalid();
                piece = ScientificText(arg.floatValue(), precision < 0 ? 15 : precision, fs);
                break;
            case L'g':
                if (arg.kind() != K::Float) throw invalid();
                piece = GeneralFloatText(arg.floatValue(), precision < 0 ? 15 : precision, fs);
                break;
            case L'p': {
                if (arg.kind() != K::Pointer) throw invalid();
                piece = HexDigits(reinterpret_cast<std::uintptr_t>(arg.pointerValue()));
                // Pads to the full pointer size, two digits a byte: 8 digits in a 32-bit program,
                // 16 in a 64-bit one.
                PadLeftZeros(piece, static_cast<int>(2 * sizeof(void*)));
                break;
            }
            default:
                throw invalid();
        }
        // The width is a minimum; a longer piece goes out whole.
        if (width > static_cast<int>(piece.size())) {
            std::size_t pad = static_cast<std::size_t>(width) - piece.size();
            if (left)
                piece.append(pad, L' ');
            else
                piece.insert(0, pad, L' ');
        }
        out += piece;
    }
    return out;
}

// ---------------------------------------------------------------------------
// Integers
// ---------------------------------------------------------------------------

std::wstring IntToStr(std::int64_t value) {
    // Subtracting in unsigned arithmetic gives the right magnitude even for the lowest value,
    // which cannot be negated as signed.
    if (value < 0) return L"-" + DecimalDigits(0 - static_cast<std::uint64_t>(value));
    return DecimalDigits(static_cast<std::uint64_t>(value));
}

// All 64 bits of value are shown and digits is only a minimum, so a caller with a narrower
// negative number must cut it to its own width first.
std::wstring IntToHexBits(std::uint64_t value, int digits) {
    std::wstring text = HexDigits(value);
    PadLeftZeros(text, digits);
    return text;
}

namespace {

// Parses an integer text of the given width (32 or 64 bits). Returns 0 and
// sets value on success, else the 1-based position of the first character
// that could not be used.
int ParseInteger(std::wstring_view s, int bits, std::int64_t& value) {
    const std::size_t n = s.size();
    std::size_t i = 0;
    while (i < n && s[i] == L' ') ++i;
    bool negative = false;
    if (i < n && (s[i] == L'-' || s[i] == L'+')) {
        negative = s[i] == L'-';
        ++i;
    }
    bool hex = false;
    // The sign comes before the prefix, as in "-$FF". Hexadecimal is marked by $, x or 0x; a lone
    // "0" matches none of them and is parsed as decimal.
    if (i < n && s[i] == L'$') {
        hex = true;
        ++i;
    } else if (i < n && (s[i] == L'x' || s[i] == L'X')) {
        hex = true;
        ++i;
    } else if (i + 1 < n && s[i] == L'0' && (s[i + 1] == L'x' || s[i + 1] == L'X')) {
        hex = true;
        i += 2;
    }
    // Empty text, or only spaces, a sign or a prefix: the position reported is one past the end,
    // so 1 for "" and 3 for "0x".
    if (i >= n) return static_cast<int>(i) + 1;
    const std::uint64_t limitMask = bits == 32 ? 0xFFFFFFFFull : ~0ull;
    std::uint64_t acc = 0;
    if (hex) {
        for (; i < n; ++i) {
            wchar_t c = s[i];
            unsigned digit;
            if (c >= L'0' && c <= L'9')
                digit = c - L'0';
            else if (c >= L'a' && c <= L'f')
                digit = c - L'a' + 10;
            else if (c >= L'A' && c <= L'F')
                digit = c - L'A' + 10;
            else
                return static_cast<int>(i) + 1;
            // Checked before the shift: if any of the top four bits of the type is already in use,
            // another digit would push it out. For 32 bits "$100000000" fails at its ninth digit,
            // position 10. Leading zeros do not count against the limit.
            if (acc > (limitMask >> 4)) return static_cast<int>(i) + 1;
            acc = acc * 16 + digit;
        }
        // The full bit pattern of the type is accepted ($FFFFFFFF is -1).
        std::int64_t v = bits == 32 ? static_cast<std::int32_t>(static_cast<std::uint32_t>(acc))
                                    : static_cast<std::int64_t>(acc);
        value = negative ? static_cast<std::int64_t>(0 - static_cast<std::uint64_t>(v)) : v;
        // Brings the negated value back into 32 bits: "-$80000000" becomes 2147483648 in 64 bits
        // and -2147483648 again here.
        if (bits == 32) value = static_cast<std::int32_t>(static_cast<std::uint32_t>(value));
        return 0;
    }
    // The negative range reaches one further than the positive one.
    const std::uint64_t maxMagnitude = (bits == 32 ? 0x7FFFFFFFull : 0x7FFFFFFFFFFFFFFFull) + (negative ? 1 : 0);
    for (; i < n; ++i) {
        wchar_t c = s[i];
        if (c < L'0' || c > L'9') return static_cast<int>(i) + 1;
        unsigned digit = c - L'0';
        // Tests for overflow before it can happen. For 2147483648 the last step has acc =
        // 214748364 and digit 8: the positive limit allows only 214748363, so it is refused, while
        // with a minus sign the limit is 214748364 and it passes.
        if (acc > (maxMagnitude - digit) / 10) return static_cast<int>(i) + 1;
        acc = acc * 10 + digit;
    }
    value = negative ? static_cast<std::int64_t>(0 - acc) : static_cast<std::int64_t>(acc);
    return 0;
}

}  // namespace

// Reports failure through code, the 1-based position of the offending character, and leaves value
// as it was. A space after the number counts as an error: "12 " gives code 3.
void Val(std::wstring_view text, int& value, int& code) {
    std::int64_t v = 0;
    code = ParseInteger(text, 32, v);
    if (code == 0) value = static_cast<int>(v);
}

bool TryStrToInt(std::wstring_view text, int& value) {
    std::int64_t v = 0;
    if (ParseInteger(text, 32, v) != 0) return false;
    value = static_cast<int>(v);
    return true;
}

// ParseInteger writes value only on success, so the caller's variable can be handed straight to
// it.
bool TryStrToInt64(std::wstring_view text, std::int64_t& value) { return ParseInteger(text, 64, value) == 0; }

int StrToInt(std::wstring_view text) {
    int value = 0;
    if (!TryStrToInt(text, value)) throw EConvertError(SInvalidInteger, {text});
    return value;
}

std::int64_t StrToInt64(std::wstring_view text) {
    std::int64_t value = 0;
    if (!TryStrToInt64(text, value)) throw EConvertError(SInvalidInteger, {text});
    return value;
}

// The default stands in for any failure, including a number outside the 32-bit range.
int StrToIntDef(std::wstring_view text, int defaultValue) {
    int value = 0;
    return TryStrToInt(text, value) ? value : defaultValue;
}

std::int64_t StrToInt64Def(std::wstring_view text, std::int64_t defaultValue) {
    std::int64_t value = 0;
    return TryStrToInt64(text, value) ? value : defaultValue;
}

// ---------------------------------------------------------------------------
// UTF-8
// ---------------------------------------------------------------------------

std::string UTF8Encode(std::wstring_view text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        // Each wchar_t is taken as one UTF-16 unit; the cast keeps a signed wchar_t from giving
        // large values.
        std::uint32_t c = static_cast<std::uint16_t>(text[i]);
        if (c >= 0xD800 && c <= 0xDBFF && i + 1 < text.size() && text[i + 1] >= 0xDC00 && text[i + 1] <= 0xDFFF) {
            // Each half of the pair carries ten bits of the code point less 0x10000: D83D DE00
            // gives 0x10000 + 0xF400 + 0x200 = 0x1F600.
            c = 0x10000 + ((c - 0xD800) << 10) + (static_cast<std::uint16_t>(text[i + 1]) - 0xDC00);
            ++i;
        } else if (c >= 0xD800 && c <= 0xDFFF) {
            c = 0xFFFD;  // an unpaired surrogate has no UTF-8 form
        }
        if (c < 0x80) {
            out += static_cast<char>(c);
        } else if (c < 0x800) {
            // The lead byte tells the length and each following byte holds six bits: U+00E9
            // becomes C3 A9.
            out += static_cast<char>(0xC0 | (c >> 6));
            out += static_cast<char>(0x80 | (c & 0x3F));
        } else if (c < 0x10000) {
            out += static_cast<char>(0xE0 | (c >> 12));
            out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (c & 0x3F));
        } else {
            out += static_cast<char>(0xF0 | (c >> 18));
            out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
            out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (c & 0x3F));
        }
    }
    return out;
}

// Never fails: bytes that are not valid UTF-8 turn into U+FFFD and decoding goes on, so a caller
// that must tell valid text from invalid cannot learn it from an error here.
std::wstring UTF8Decode(std::string_view bytes) {
    std::wstring out;
    out.reserve(bytes.size());
    const std::size_t n = bytes.size();
    for (std::size_t i = 0; i < n;) {
        unsigned char b = static_cast<unsigned char>(bytes[i]);
        std::uint32_t c;
        std::size_t len;
        // The smallest code point that needs this length. Anything below it is an overlong form,
        // such as C0 80 for zero, and is rejected.
        std::uint32_t min;
        if (b < 0x80) {
            out += static_cast<wchar_t>(b);
            ++i;
            continue;
        } else if ((b & 0xE0) == 0xC0) {
            c = b & 0x1F, len = 2, min = 0x80;
        } else if ((b & 0xF0) == 0xE0) {
            c = b & 0x0F, len = 3, min = 0x800;
        } else if ((b & 0xF8) == 0xF0) {
            c = b & 0x07, len = 4, min = 0x10000;
        } else {
            // A continuation byte without a lead byte, or a byte from F8 up, is replaced on its
            // own.
            out += L'\xFFFD';
            ++i;
            continue;
        }
        std::size_t k = 1;
        for (; k < len && i + k < n; ++k) {
            unsigned char t = static_cast<unsigned char>(bytes[i + k]);
            // The byte that breaks the sequence is not consumed, since it may start a character
            // itself: E2 41 gives U+FFFD and then "A".
            if ((t & 0xC0) != 0x80) break;
            c = (c << 6) | (t & 0x3F);
        }
        if (k < len || c < min || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) {
            // A broken sequence: one replacement character for what was read.
            out += L'\xFFFD';
            i += k;
            continue;
        }
        if (c >= 0x10000) {
            c -= 0x10000;
            // Beyond 16 bits a code point needs two UTF-16 units: the upper ten bits go into the
            // first, the lower ten into the second.
            out += static_cast<wchar_t>(0xD800 + (c >> 10));
            out += static_cast<wchar_t>(0xDC00 + (c & 0x3FF));
        } else {
            out += static_cast<wchar_t>(c);
        }
        i += len;
    }
    return out;
}

// ---------------------------------------------------------------------------
// Floats
// ---------------------------------------------------------------------------

std::wstring FloatToStr(double value) { return GeneralFloatText(value, 15, FormatSettings); }

std::wstring FloatToStr(double value, const TFormatSettings& settings) {
    return GeneralFloatText(value, 15, settings);
}

std::wstring FloatToStrG(double value, int precision, const TFormatSettings& settings) {
    return GeneralFloatText(value, precision, settings);
}

bool TryStrToFloat(std::wstring_view text, double& value) { return TryStrToFloat(text, value, FormatSettings); }

bool TryStrToFloat(std::wstring_view s, double& value, const TFormatSettings& fs) {
    // The text is checked here and handed to from_chars in its C form, so
    // that neither the C locale nor odd forms ("inf", hexadecimal) get in.
    const std::size_t n = s.size();
    std::size_t i = 0;
    while (i < n && s[i] == L' ') ++i;
    std::string c;
    if (i < n && (s[i] == L'+' || s[i] == L'-')) {
        // Only a minus is passed on, because from_chars does not accept a leading plus.
        if (s[i] == L'-') c += '-';
        ++i;
    }
    std::size_t digits = 0;
    while (i < n && s[i] >= L'0' && s[i] <= L'9') c += static_cast<char>(s[i++]), ++digits;
    if (i < n && s[i] == fs.DecimalSeparator) {
        c += '.';
        ++i;
        while (i < n && s[i] >= L'0' && s[i] <= L'9') c += static_cast<char>(s[i++]), ++digits;
    }
    // Digits on one side of the separator are enough: "5." and ".5" pass, a separator alone does
    // not.
    if (digits == 0) return false;
    if (i < n && (s[i] == L'e' || s[i] == L'E')) {
        c += 'e';
        ++i;
        if (i < n && (s[i] == L'+' || s[i] == L'-')) c += static_cast<char>(s[i++]);
        std::size_t expDigits = 0;
        while (i < n && s[i] >= L'0' && s[i] <= L'9') c += static_cast<char>(s[i++]), ++expDigits;
        // Without this, "1e" would reach from_chars, which reads the 1 and stops at the e.
        if (expDigits == 0) return false;
    }
    while (i < n && s[i] == L' ') ++i;
    if (i != n) return false;
    double v = 0;
    auto res = std::from_chars(c.data(), c.data() + c.size(), v);
    // A number too large for a double, such as 1e400, is a failure and not infinity. value is
    // written only after this test, so a failed call leaves it unchanged.
    if (res.ec != std::errc() || res.ptr != c.data() + c.size() || !std::isfinite(v)) return false;
    value = v;
    return true;
}

double StrToFloat(std::wstring_view text) { return StrToFloat(text, FormatSettings); }

double StrToFloat(std::wstring_view text, const TFormatSettings& settings) {
    double value = 0;
    if (!TryStrToFloat(text, value, settings)) throw EConvertError(SInvalidFloat, {text});
    return value;
}

double StrToFloatDef(std::wstring_view text, double defaultValue) {
    double value = 0;
    return TryStrToFloat(text, value) ? value : defaultValue;
}

std::int64_t Round(double value) {
    double lower = std::floor(value);
    double diff = value - lower;
    if (diff > 0.5 || (diff == 0.5 && std::fmod(lower, 2.0) != 0)) lower += 1;
    return static_cast<std::int64_t>(lower);
}

// Cuts towards zero, so -1.7 gives -1; the same range limit applies as for Round.
std::int64_t Trunc(double value) { return static_cast<std::int64_t>(std::trunc(value)); }

// Keeps the sign of value: -1.25 gives -0.25, so that the integer part and the fraction add up to
// value again.
double Frac(double value) { return value - std::trunc(value); }
