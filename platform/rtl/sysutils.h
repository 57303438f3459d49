// Run-time basics of the class library: the exception family, Format and the
// integer, float and text helpers the rest of the program is written in.
//
// Text is std::wstring (UTF-16). Positions in texts are 1-based, as the
// algorithms of the program are written with them; helpers that take a
// position say so. Conversions to 8-bit text (ANSI code page, UTF-8) happen
// only at the edges, through AnsiEncode/AnsiDecode and UTF8Encode/UTF8Decode.
#pragma once

#include <array>
#include <concepts>
#include <cstddef>
#include <cstdint>
#include <exception>
#include <initializer_list>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

// ---------------------------------------------------------------------------
// Format arguments
// ---------------------------------------------------------------------------

// One argument of Format: an integer, a float, a character, a text or a
// pointer. Built implicitly, so calls read
//   Format(L"List index out of bounds (%d)", {index})
// Texts are held by view: an argument must not outlive the call it is made
// for (a braced list of temporaries lives exactly as long as the call).
class FormatArg {
public:
    enum class Kind { Signed, Unsigned, Float, Char, Text, Pointer };

    template <typename T>
        requires(std::integral<T> && !std::same_as<T, bool> && !std::same_as<T, char> &&
                 !std::same_as<T, wchar_t> && !std::same_as<T, char8_t> &&
                 !std::same_as<T, char16_t> && !std::same_as<T, char32_t>)
    FormatArg(T value) : bits_(sizeof(T) > 4 ? 64 : 32) {
        if constexpr (std::is_signed_v<T>) {
            kind_ = Kind::Signed;
            signed_ = value;
        } else {
            kind_ = Kind::Unsigned;
            unsigned_ = value;
        }
    }
    // An enumeration counts as its number.
    template <typename T>
        requires std::is_enum_v<T>
    FormatArg(T value) : FormatArg(static_cast<std::underlying_type_t<T>>(value)) {}
    template <std::floating_point T>
    FormatArg(T value) : kind_(Kind::Float), float_(static_cast<double>(value)) {}
    FormatArg(wchar_t c) : kind_(Kind::Char), char_(c) {}
    FormatArg(const wchar_t* text) : kind_(Kind::Text), text_(text ? text : L"") {}
    FormatArg(const std::wstring& text) : kind_(Kind::Text), text_(text) {}
    FormatArg(std::wstring_view text) : kind_(Kind::Text), text_(text) {}
    FormatArg(const void* p) : kind_(Kind::Pointer), pointer_(p) {}
    FormatArg(std::nullptr_t) : kind_(Kind::Pointer), pointer_(nullptr) {}
    // Byte texts and booleans have no form of their own: convert them first.
    FormatArg(bool) = delete;
    FormatArg(char) = delete;
    FormatArg(const char*) = delete;
    FormatArg(const std::string&) = delete;

    Kind kind() const { return kind_; }
    // Integers: the value and the width of the type it came from (32 or 64),
    // so that %u and %x of a negative int show its 32-bit pattern.
    std::int64_t signedValue() const { return signed_; }
    std::uint64_t unsignedValue() const { return unsigned_; }
    int bits() const { return bits_; }
    double floatValue() const { return float_; }
    wchar_t charValue() const { return char_; }
    std::wstring_view textValue() const { return text_; }
    const void* pointerValue() const { return pointer_; }

private:
    Kind kind_;
    int bits_ = 0;
    std::int64_t signed_ = 0;
    std::uint64_t unsigned_ = 0;
    double float_ = 0;
    wchar_t char_ = 0;
    std::wstring_view text_;
    const void* pointer_ = nullptr;
};

using FormatArgs = std::initializer_list<FormatArg>;

// ---------------------------------------------------------------------------
// Exceptions
// ---------------------------------------------------------------------------

// Base of every error the program raises. The message is the text a person
// sees; what() gives it in UTF-8 for code that only knows std::exception.
class Exception : public std::exception {
public:
    explicit Exception(std::wstring message);
    // The message is Format(format, args).
    Exception(const std::wstring& format, FormatArgs args);
    ~Exception() override;

    const std::wstring& Message() const { return message_; }
    void SetMessage(std::wstring message);
    const char* what() const noexcept override { return utf8_.c_str(); }

private:
    std::wstring message_;
    std::string utf8_;
};

#define AE_DECLARE_EXCEPTION(Name, Base)        \
    class Name : public Base {                  \
    public:                                     \
        using Base::Base;                       \
    }

// The silent exception: it unwinds like any other, but the application's
// default handler shows nothing for it. Raised by Abort().
class EAbort : public Exception {
public:
    EAbort();
    using Exception::Exception;
};

AE_DECLARE_EXCEPTION(EHeapException, Exception);
// Raised by OutOfMemoryError() with "Out of memory".
class EOutOfMemory : public EHeapException {
public:
    EOutOfMemory();
    using EHeapException::EHeapException;
};
// Raised with "Invalid pointer operation" when a pointer given back is not one
// this code handed out.
class EInvalidPointer : public EHeapException {
public:
    EInvalidPointer();
    using EHeapException::EHeapException;
};

// An operation a class declares but does not carry out was called.
class EAbstractError : public Exception {
public:
    EAbstractError();
    using Exception::Exception;
};
inline constexpr const wchar_t* SAbstractError = L"This operation is not supported";

// Text to value conversions and Format ("'%s' is not a valid integer value").
AE_DECLARE_EXCEPTION(EConvertError, Exception);
// Invalid class type cast.
AE_DECLARE_EXCEPTION(EInvalidCast, Exception);
// Pointer and string lists ("List index out of bounds (%d)").
AE_DECLARE_EXCEPTION(EListError, Exception);
AE_DECLARE_EXCEPTION(EStringListError, EListError);
// Streams: EReadError ("Stream read error") and EWriteError come from the
// read/write helpers, EFOpenError/EFCreateError from file streams that cannot
// open or create their file, EClassNotFound ("Class %s not found") from the
// class registry while reading stored data.
AE_DECLARE_EXCEPTION(EStreamError, Exception);
AE_DECLARE_EXCEPTION(EFileStreamError, EStreamError);
AE_DECLARE_EXCEPTION(EFCreateError, EFileStreamError);
AE_DECLARE_EXCEPTION(EFOpenError, EFileStreamError);
AE_DECLARE_EXCEPTION(EFilerError, EStreamError);
AE_DECLARE_EXCEPTION(EReadError, EFilerError);
AE_DECLARE_EXCEPTION(EWriteError, EFilerError);
AE_DECLARE_EXCEPTION(EClassNotFound, EFilerError);
AE_DECLARE_EXCEPTION(EInvalidImage, EFilerError);
// A resource that does not exist ("Resource %s not found").
AE_DECLARE_EXCEPTION(EResNotFound, Exception);
// Components: a refused name, a duplicate name.
AE_DECLARE_EXCEPTION(EComponentError, Exception);
// An operation that is not allowed in the object's state ("Control '%s' has
// no parent window", "Scrollbar property out of range").
AE_DECLARE_EXCEPTION(EInvalidOperation, Exception);
// Graphics: data that is not a picture of the expected kind, and operations a
// picture cannot do.
AE_DECLARE_EXCEPTION(EInvalidGraphic, Exception);
AE_DECLARE_EXCEPTION(EInvalidGraphicOperation, Exception);

// A broken assumption of the code itself, checked in every build (never
// compiled out): the message is "<text> (<unit>)", naming the unit whose
// check failed.
class EAssertionFailed : public Exception {
public:
    EAssertionFailed(const std::wstring& text, const std::wstring& unit)
        : Exception(text + L" (" + unit + L")"), unit_(unit) {}
    const std::wstring& Unit() const { return unit_; }

private:
    std::wstring unit_;
};

// A failed operating-system call: its error code and the system's text.
class EOSError : public Exception {
public:
    EOSError(std::wstring message, std::uint32_t errorCode);
    std::uint32_t ErrorCode() const { return errorCode_; }

private:
    std::uint32_t errorCode_;
};

#undef AE_DECLARE_EXCEPTION

// Raises the silent EAbort.
[[noreturn]] void Abort();
// Raises EOutOfMemory.
[[noreturn]] void OutOfMemoryError();
// Raises EOSError for the calling thread's last error (or for errorCode), with
// the message "System Error.  Code: <code>.\r\n<system text>".
[[noreturn]] void RaiseLastOSError();
[[noreturn]] void RaiseLastOSError(std::uint32_t errorCode);
// Raises RaiseLastOSError() when ok is false; returns ok otherwise.
bool Win32Check(bool ok);
// The system's text for an error code, without its closing full stop and
// line break (callers build sentences of their own around it); empty when
// the system knows no text for it.
std::wstring SysErrorMessage(std::uint32_t errorCode);

// Texts of the run-time library's own errors.
inline constexpr const wchar_t* SInvalidInteger = L"'%s' is not a valid integer value";
inline constexpr const wchar_t* SInvalidFloat = L"'%s' is not a valid floating point value";
inline constexpr const wchar_t* SInvalidFormat = L"Format '%s' invalid or incompatible with argument";
inline constexpr const wchar_t* SArgumentMissing = L"No argument for format '%s'";
inline constexpr const wchar_t* SOSError = L"System Error.  Code: %d.\r\n%s";
inline constexpr const wchar_t* SUnkOSError = L"A call to an OS function failed";

// ---------------------------------------------------------------------------
// Format settings
// ---------------------------------------------------------------------------

// The locale's number, date and time conventions. The global FormatSettings
// is read from the user's locale at start-up; the program may change any
// field, and GetFormatSettings() reads the locale again.
// One era of a calendar: its name and the number that, added to a year of
// the era, gives the Gregorian year (1988 for the Japanese era that began in
// 1989, -543 for the Thai era, 0 for the Gregorian one).
struct TEraInfo {
    std::wstring EraName;
    int EraOffset = 0;
};

struct TFormatSettings {
    std::wstring CurrencyString = L"$";
    std::uint8_t CurrencyFormat = 0;  // 0 "$1", 1 "1$", 2 "$ 1", 3 "1 $"
    std::uint8_t NegCurrFormat = 0;   // 0..15, the locale's negative currency forms
    std::uint8_t CurrencyDecimals = 2;
    wchar_t ThousandSeparator = L',';
    wchar_t DecimalSeparator = L'.';
    wchar_t DateSeparator = L'/';
    wchar_t TimeSeparator = L':';
    wchar_t ListSeparator = L',';
    std::wstring ShortDateFormat = L"M/d/yyyy";
    std::wstring LongDateFormat = L"dddd, MMMM d, yyyy";
    std::wstring TimeAMString = L"AM";
    std::wstring TimePMString = L"PM";
    std::wstring ShortTimeFormat = L"h:mm AMPM";
    std::wstring LongTimeFormat = L"h:mm:ss AMPM";
    std::array<std::wstring, 12> ShortMonthNames{L"Jan", L"Feb", L"Mar", L"Apr", L"May", L"Jun",
                                                 L"Jul", L"Aug", L"Sep", L"Oct", L"Nov", L"Dec"};  // [0] = January
    std::array<std::wstring, 12> LongMonthNames{L"January", L"February", L"March",     L"April",
                                                L"May",     L"June",     L"July",      L"August",
                                                L"September", L"October", L"November", L"December"};
    std::array<std::wstring, 7> ShortDayNames{L"Sun", L"Mon", L"Tue", L"Wed", L"Thu", L"Fri", L"Sat"};  // [0] = Sunday
    std::array<std::wstring, 7> LongDayNames{L"Sunday",   L"Monday", L"Tuesday", L"Wednesday",
                                             L"Thursday", L"Friday", L"Saturday"};
    // Two-digit years are placed in the century window that ends this many
    // years after the current year (0: always the current century).
    int TwoDigitYearCenturyWindow = 50;
    // The eras of the locale's calendar as the locale lists them, at most
    // seven (see GetLocaleEras).
    std::vector<TEraInfo> EraInfo{{L"AD", 0}};
};

extern TFormatSettings FormatSettings;

// The conventions of the given locale (a Windows locale identifier; 0 means
// the user's default locale).
TFormatSettings GetLocaleFormatSettings(std::uint32_t locale = 0);
// The eras of one of the locale's calendars (a Windows calendar identifier),
// at most seven, in the locale's order. GetLocaleFormatSettings takes those of
// the calendar the locale uses when it counts years in eras (Japanese, Taiwan,
// Korean, Thai); otherwise those of the first such calendar the locale offers,
// so that a Japanese locale knows its era names while it shows Gregorian
// dates; otherwise the Gregorian era.
std::vector<TEraInfo> GetLocaleEras(std::uint32_t locale, int calendar);
// Reads the user's locale again into FormatSettings (after the user changed
// the regional settings).
void GetFormatSettings();

// ---------------------------------------------------------------------------
// Format
// ---------------------------------------------------------------------------

// Builds a text from a format and arguments. Each "%" starts a specifier:
//   %[index:][-][width][.precision]type
// index picks the argument (later specifiers without one continue after it);
// "-" left-aligns in width; width and precision may be "*" (taken from the
// next argument). Types:
//   d  signed decimal; precision = minimum digits, zero-padded ("%.3d" of 5 is "005")
//   u  unsigned decimal (a negative int shows as its 32-bit pattern)
//   x  hexadecimal, upper case; precision = minimum digits
//   s  text or character; precision = maximum characters
//   f  fixed point (precision default 2), e  scientific (default 15 digits),
//   g  shortest of fixed and scientific (default 15 digits), n  fixed with
//      thousand separators; all with the settings' decimal separator
//   p  pointer, in hexadecimal
//   %% a percent sign
// A specifier that does not fit its argument raises EConvertError
// "Format '...' invalid or incompatible with argument"; a missing argument
// raises "No argument for format '...'".
std::wstring Format(std::wstring_view format, FormatArgs args = {});
std::wstring Format(std::wstring_view format, FormatArgs args, const TFormatSettings& settings);

// ---------------------------------------------------------------------------
// Integers
// ---------------------------------------------------------------------------

// Decimal text of value.
std::wstring IntToStr(std::int64_t value);
// Upper-case hexadecimal text of value, at least digits long (zero-padded).
// A negative value shows the two's complement of its own type's width.
std::wstring IntToHexBits(std::uint64_t value, int digits);
template <std::integral T>
std::wstring IntToHex(T value, int digits) {
    return IntToHexBits(static_cast<std::uint64_t>(static_cast<std::make_unsigned_t<T>>(value)),
                        digits);
}

// Integer texts: leading blanks, then an optional sign, then decimal digits,
// or hexadecimal digits after "$", "0x", "0X", "x" or "X". Nothing may follow
// the digits. A hexadecimal text may give the full bit pattern of the type
// ("$FFFFFFFF" is -1); a decimal text out of range fails.
//
// Val reports the 1-based position of the first character it could not use
// in code (0 on success; value is then set).
void Val(std::wstring_view text, int& value, int& code);
bool TryStrToInt(std::wstring_view text, int& value);
bool TryStrToInt64(std::wstring_view text, std::int64_t& value);
// Raise EConvertError "'<text>' is not a valid integer value".
int StrToInt(std::wstring_view text);
std::int64_t StrToInt64(std::wstring_view text);
// The default when the text is not an integer.
int StrToIntDef(std::wstring_view text, int defaultValue);
std::int64_t StrToInt64Def(std::wstring_view text, std::int64_t defaultValue);

// ---------------------------------------------------------------------------
// 8-bit text at the edges
// ---------------------------------------------------------------------------

// UTF-16 to UTF-8 and back. An unpaired surrogate, and each broken UTF-8
// sequence, becomes U+FFFD.
std::string UTF8Encode(std::wstring_view text);
std::wstring UTF8Decode(std::string_view bytes);
// Text in a Windows code page (0: the system's ANSI code page) and back.
// Characters the code page lacks become its default character.
std::string AnsiEncode(std::wstring_view text, std::uint32_t codePage = 0);
std::wstring AnsiDecode(std::string_view bytes, std::uint32_t codePage = 0);
// Whether a byte opens a two-byte character in the run-time library's
// multibyte code page (always false for a code page of single bytes).
bool IsAnsiLeadByte(unsigned char ch);

// ---------------------------------------------------------------------------
// Floats
// ---------------------------------------------------------------------------

// The shortest text of value with at most 15 significant digits and the
// settings' decimal separator: fixed point while the value has no more than
// 15 integer digits and is at least 0.00001, else "1.5E-10" form.
std::wstring FloatToStr(double value);
std::wstring FloatToStr(double value, const TFormatSettings& settings);
// The same with precision significant digits.
std::wstring FloatToStrG(double value, int precision, const TFormatSettings& settings = FormatSettings);
// Float texts: optional blanks, sign, digits with the settings' decimal
// separator, an optional exponent ("E", "e", with a sign), optional blanks.
bool TryStrToFloat(std::wstring_view text, double& value);
bool TryStrToFloat(std::wstring_view text, double& value, const TFormatSettings& settings);
// Raises EConvertError "'<text>' is not a valid floating point value".
double StrToFloat(std::wstring_view text);
double StrToFloat(std::wstring_view text, const TFormatSettings& settings);
double StrToFloatDef(std::wstring_view text, double defaultValue);

// Rounds to the nearest integer, a half to the even neighbour (2.5 gives 2,
// 3.5 gives 4), whatever the processor's rounding mode. The value must fit
// in 64 bits (not checked).
std::int64_t Round(double value);
// The integer part, toward zero.
std::int64_t Trunc(double value);
// The fractional part, with the sign of value.
double Frac(double value);

// (number * numerator) / denominator with a 64-bit intermediate, rounded
// half away from zero; -1 when denominator is 0 or the result does not fit.
// On Windows this is the system's own routine (kernel32), declared here so
// that code without <windows.h> can call it; the native build has a portable
// one with the same rules (sysutils_portable.cpp).
#ifdef _WIN32
extern "C" __declspec(dllimport) int __stdcall MulDiv(int number, int numerator, int denominator);
#else
extern "C" int MulDiv(int number, int numerator, int denominator);
#endif

// ---------------------------------------------------------------------------
// Texts, 1-based
// ---------------------------------------------------------------------------

// count characters of s from position index (1 = the first). An index below
// 1 counts as 1; a range past the end is cut short; a count <= 0 gives "".
std::wstring Copy(std::wstring_view s, std::ptrdiff_t index, std::ptrdiff_t count);
// Removes count characters from position index. An index outside 1..Length
// or a count <= 0 removes nothing.
void Delete(std::wstring& s, std::ptrdiff_t index, std::ptrdiff_t count);
// Inserts source so that it starts at position index. An index below 1
// inserts at the front, one past the end or more appends.
void Insert(std::wstring_view source, std::wstring& s, std::ptrdiff_t index);
// Position of the first occurrence of sub in s at or after offset; 0 when
// there is none, sub is empty or offset is outside 1..Length.
std::ptrdiff_t Pos(std::wstring_view sub, std::wstring_view s, std::ptrdiff_t offset = 1);
std::ptrdiff_t Pos(wchar_t c, std::wstring_view s, std::ptrdiff_t offset = 1);
// Position of the last character of s that is one of delimiters; 0 if none.
std::ptrdiff_t LastDelimiter(std::wstring_view delimiters, std::wstring_view s);
// Whether the character at position index is one of delimiters.
bool IsDelimiter(std::wstring_view delimiters, std::wstring_view s, std::ptrdiff_t index);
std::wstring StringOfChar(wchar_t c, std::ptrdiff_t count);

enum TReplaceFlags : unsigned { rfReplaceAll = 1, rfIgnoreCase = 2 };
// Replaces the first (or with rfReplaceAll every) occurrence of oldPattern;
// rfIgnoreCase compares like SameText. An empty pattern replaces nothing.
std::wstring StringReplace(std::wstring_view s, std::wstring_view oldPattern, std::wstring_view newPattern,
                           unsigned flags = 0);

// Without leading and/or trailing blanks and control characters (codes <= 32).
std::wstring Trim(std::wstring_view s);
std::wstring TrimLeft(std::wstring_view s);
std::wstring TrimRight(std::wstring_view s);

// Case of the letters a..z only; every other character stays.
std::wstring UpperCase(std::wstring_view s);
std::wstring LowerCase(std::wstring_view s);
// Case of every letter, by the system's rules.
std::wstring AnsiUpperCase(std::wstring_view s);
std::wstring AnsiLowerCase(std::wstring_view s);

// Ordinal comparisons by character code: < 0, 0 or > 0. CompareText and
// SameText first fold a..z to upper case (other characters as they are).
int CompareStr(std::wstring_view a, std::wstring_view b);
int CompareText(std::wstring_view a, std::wstring_view b);
bool SameStr(std::wstring_view a, std::wstring_view b);
bool SameText(std::wstring_view a, std::wstring_view b);
// Comparisons by the user's locale (word sort, accents), case-sensitive or
// not: < 0, 0 or > 0.
int AnsiCompareStr(std::wstring_view a, std::wstring_view b);
int AnsiCompareText(std::wstring_view a, std::wstring_view b);
bool AnsiSameStr(std::wstring_view a, std::wstring_view b);
bool AnsiSameText(std::wstring_view a, std::wstring_view b);
