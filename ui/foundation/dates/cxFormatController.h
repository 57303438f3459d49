// The format controller of the unit cxFormats: the library's one view of the
// user's date, time and currency conventions. It reads the locale's formats,
// parses the date and time format texts into lists of typed parts, builds
// from them the edit masks and display formats of date editors (a standard
// mask, a regular-expression mask with the smart-input keywords and a
// masked-edit format, each for dates and for dates with times) and the
// currency display format, and tells its listeners when the user changes
// the regional settings (WM_SETTINGCHANGE "intl") or the clock
// (WM_TIMECHANGE), both of which reach its hidden message window.
//
// FormatControllerInstance is made on its first request and freed by the
// unit's end (FinishFormatsUnit). Window thread only.
#pragma once

#include "ui/foundation/core/cxClasses.h"
#include "ui/foundation/messages/cxMessageWindows.h"
#include "ui/foundation/core/dxCore.h"

#include "platform/rtl/sysutils.h"

#include <windows.h>

#include <array>
#include <cstdint>
#include <string>

// ---------------------------------------------------------------------------
// Parsed formats
// ---------------------------------------------------------------------------

// The kinds of the parts of a parsed date or time format.
enum TcxDateTimeFormatItemKind : std::uint8_t {
    dtfLiteral = 0,        // literal text; the item keeps the characters
    dtfYear = 1,           // "YY" or "YYYY"
    dtfMonth = 2,          // "M" to "MMMM"
    dtfDay = 3,            // "D" to "DDDD" (3 and 4: the weekday's name)
    dtfHour = 4,           // "H" or "HH", prefixed by "12" or "24" once parsed
    dtfMinute = 5,         // "N" or "NN"
    dtfSecond = 6,         // "S" or "SS"
    dtfMillisecond = 7,    // "Z" to "ZZZ"
    dtfAmPm = 8,           // "AM/PM", "A/P" (as written) or "AMPM"
    dtfDateSeparator = 9,  // no text
    dtfTimeSeparator = 10  // no text
};
inline constexpr int DateTimeFormatItemKindCount = 11;

// One part of a parsed format.
class TcxDateTimeFormatItem : public TObject {
    AE_CLASS(TcxDateTimeFormatItem, TObject)
public:
    TcxDateTimeFormatItem(TcxDateTimeFormatItemKind kind, const std::wstring& text) : Kind(kind), Text(text) {}

    TcxDateTimeFormatItemKind Kind;
    std::wstring Text;
};

// A parsed format: its parts in order and, per kind, whether a part of that
// kind has been added (the flags are the parser's; DeleteItem leaves them).
class TcxDateTimeFormatInfo : public TObject {
    AE_CLASS(TcxDateTimeFormatInfo, TObject)
public:
    TcxDateTimeFormatInfo() = default;
    ~TcxDateTimeFormatInfo() override;

    // Frees every item and clears every kind's flag.
    void Reset();
    int ItemCount() const { return items_.Count(); }
    // The item at index 0..ItemCount-1 (the list raises outside).
    TcxDateTimeFormatItem* ItemAt(int index) const {
        return static_cast<TcxDateTimeFormatItem*>(items_.GetItem(index));
    }
    bool IsKindDefined(TcxDateTimeFormatItemKind kind) const { return kindDefined_[kind]; }
    void SetKindDefined(TcxDateTimeFormatItemKind kind, bool value) { kindDefined_[kind] = value; }
    // Appends an item; the info owns it.
    TcxDateTimeFormatItem* AddItem(TcxDateTimeFormatItemKind kind, const std::wstring& text);
    // Frees the item at index and removes it.
    void DeleteItem(int index) { items_.DeleteAndFree(index); }

private:
    TcxObjectList items_{true};
    std::array<bool, DateTimeFormatItemKindCount> kindDefined_{};
};

// ---------------------------------------------------------------------------
// Listeners
// ---------------------------------------------------------------------------

// Told when the formats change (the regional settings, or a translation of
// the library's strings).
class IcxFormatControllerListener : public IInterface {
public:
    static constexpr TGUID IID{"{A7F2B7C0-39D4-4E0B-8B6A-2F51C9D3E410}"};
    virtual void FormatChanged() = 0;

protected:
    ~IcxFormatControllerListener() = default;
};

// A listener that also implements this is told when the system clock is set.
class IcxFormatControllerListener2 : public IInterface {
public:
    static constexpr TGUID IID{"{5E33A2A7-0C77-415F-A359-112103E54937}"};
    virtual void TimeChanged() = 0;

protected:
    ~IcxFormatControllerListener2() = default;
};

// ---------------------------------------------------------------------------
// The controller
// ---------------------------------------------------------------------------

// Which format FormatText gives.
enum TcxFormatTextKind { ftkDate = 0, ftkTime = 1, ftkDateTime = 2 };

// Mode of the masks: date parts, time parts, or both.
enum TcxMaskMode { mmDate = 0, mmTime = 1, mmDateTime = 2 };

class TcxFormatController : public TcxMessageWindow, public IdxResourceStringsListener {
    AE_CLASS(TcxFormatController, TcxMessageWindow)
public:
    // Reads the formats (Refresh) and listens to the resource-string
    // repository. The first controller made becomes FormatControllerInstance.
    TcxFormatController();
    // Stops listening; when it is FormatControllerInstance, that becomes
    // nullptr.
    ~TcxFormatController() override;

    bool QueryInterface(const TGUID& iid, void*& obj) override;
    int _AddRef() override { return -1; }
    int _Release() override { return -1; }
    bool GetInterface(const TGUID& iid, void*& obj) override;

    // Listeners -------------------------------------------------------
    // The list holds no reference; a listener is there at most once.
    virtual void AddListener(IcxFormatControllerListener* listener);
    virtual void RemoveListener(IcxFormatControllerListener* listener);
    int ListenerCount() const { return listeners_.Count(); }
    // Tells every listener, in the order added.
    void NotifyListeners();
    // Tells the listeners that implement IcxFormatControllerListener2.
    void NotifyTimeChanged();

    // Reading ---------------------------------------------------------
    // Builds the currency format (unless assigned) and the date edit
    // format, re-reads the local settings and builds the masks.
    void Refresh();
    // The local settings from the thread locale (ReadLocaleFormatSettings
    // over GetLocaleFormatSettings) and the Gregorian flag.
    void ReadLocalFormatSettings();

    // Formats and parsing ---------------------------------------------
    // ftkDate: the class library's ShortDateFormat; ftkTime: TimeFormatText;
    // ftkDateTime: both, joined by a space.
    std::wstring FormatText(TcxFormatTextKind kind) const;
    // With the built-in flag the class library's LongTimeFormat, else the
    // locale's time format in the class library's letters.
    std::wstring TimeFormatText() const;
    // Parses text ("C" when empty) into info. A format the parser does not
    // support (an era "G") leaves info empty.
    void ParseDateTimeFormat(const std::wstring& text, TcxDateTimeFormatInfo* info) const;

    // Masks and display formats from parsed formats (empty for an empty
    // info). StandardMask: the class library's masked-edit syntax;
    // RegExprMask: a regular expression of the typed text; MaskedEditFormat:
    // the display format of a masked date edit.
    std::wstring StandardMask(TcxDateTimeFormatInfo* info, TcxMaskMode mode) const;
    std::wstring RegExprMask(TcxDateTimeFormatInfo* info, TcxMaskMode mode) const;
    std::wstring MaskedEditFormat(TcxDateTimeFormatInfo* info) const;
    // The class library's ShortDateFormat with lone "d" and "M" doubled;
    // forMaskEdit also cuts the first run of more than 3 "M" to 3.
    std::wstring BuildDateEditFormat(bool forMaskEdit) const;
    // The display format of currency from the class library's currency
    // settings: positive part ";" negative part.
    std::wstring BuildCurrencyFormat() const;
    // Parses the three formats again and builds the masks; withKeywords adds
    // the smart-input keywords to the regular-expression masks.
    void BuildMasks(bool withKeywords);

    // State -----------------------------------------------------------
    bool UseBuiltInDateTimeFormats() const { return useBuiltInDateTimeFormats_; }
    int FirstWeekRule() const { return firstWeekRule_; }
    bool IsGregorian() const { return isGregorian_; }
    // The settings of the thread locale, read by ReadLocalFormatSettings.
    TFormatSettings& LocalFormatSettings() { return localFormatSettings_; }
    const TFormatSettings& LocalFormatSettings() const { return localFormatSettings_; }
    TcxDateTimeFormatInfo* DateFormatInfo() const { return dateFormatInfo_; }
    TcxDateTimeFormatInfo* TimeFormatInfo() const { return timeFormatInfo_; }
    TcxDateTimeFormatInfo* DateTimeFormatInfo() const { return dateTimeFormatInfo_; }

    const std::wstring& CurrencyFormat() const { return currencyFormat_; }
    const std::wstring& DateEditFormat() const { return dateEditFormat_; }
    const std::wstring& DateEditMask() const { return dateEditMask_; }
    const std::wstring& StandardDateEditMask() const { return standardDateEditMask_; }
    const std::wstring& StandardDateTimeEditMask() const { return standardDateTimeEditMask_; }
    const std::wstring& RegExprDateEditMask() const { return regExprDateEditMask_; }
    const std::wstring& RegExprDateTimeEditMask() const { return regExprDateTimeEditMask_; }
    const std::wstring& MaskedDateEditFormat() const { return maskedDateEditFormat_; }
    const std::wstring& MaskedDateTimeEditFormat() const { return maskedDateTimeEditFormat_; }

    // IdxResourceStringsListener: unless locked, Refresh and NotifyListeners.
    void TranslationChanged() override;

protected:
    // WM_SETTINGCHANGE (WParam 0, section exactly "intl") and WM_TIMECHANGE;
    // everything else goes to the base.
    void WndProc(TMessage& message) override;

private:
    struct TParseState;
    bool ParseFormatPart(const std::wstring& text, int depth, TcxDateTimeFormatInfo* info,
                         TParseState& state) const;
    static void AddFormatPart(TcxDateTimeFormatInfo* info, TcxDateTimeFormatItemKind kind,
                              const std::wstring& text);
    static void AddFormatLiteral(TcxDateTimeFormatInfo* info, const std::wstring& text);
    static void FinishParsedFormat(TcxDateTimeFormatInfo* info, bool use12HourClock);
    std::wstring DateRegExprPart(const TcxDateTimeFormatItem* item) const;
    std::wstring TimeRegExprPart(const TcxDateTimeFormatItem* item) const;

    TList listeners_;
    int firstWeekRule_ = 0;
    bool useBuiltInDateTimeFormats_ = false;
    TcxDateTimeFormatInfo* dateFormatInfo_ = nullptr;
    TcxDateTimeFormatInfo* dateTimeFormatInfo_ = nullptr;
    TcxDateTimeFormatInfo* timeFormatInfo_ = nullptr;
    std::wstring currencyFormat_;
    std::wstring dateEditFormat_;
    std::wstring standardDateEditMask_;
    std::wstring standardDateTimeEditMask_;
    std::wstring regExprDateEditMask_;
    std::wstring regExprDateTimeEditMask_;
    std::wstring maskedDateEditFormat_;
    std::wstring maskedDateTimeEditFormat_;
    std::wstring dateEditMask_;
    // A value assigned from outside survives Refresh (nothing assigns one in
    // this program).
    bool assignedCurrencyFormat_ = false;
    bool assignedStandardDateEditMask_ = false;
    bool assignedStandardDateTimeEditMask_ = false;
    bool assignedRegExprDateEditMask_ = false;
    bool assignedRegExprDateTimeEditMask_ = false;
    int lockCount_ = 0;
    TFormatSettings localFormatSettings_;
    bool isGregorian_ = true;
};

// The controller, made on the first request; nullptr once the unit's end
// has run (until the unit starts again).
TcxFormatController* FormatControllerInstance();

// The unit's start (allows the instance to be made) and end (frees it).
void StartFormatsUnit();
void FinishFormatsUnit();

// ---------------------------------------------------------------------------
// Plain routines
// ---------------------------------------------------------------------------

// A locale time format in the class library's letters: a run of one "t" (or
// "T") becomes "A/P", a longer run "AMPM".
std::wstring ConvertLocaleTimeFormat(const std::wstring& text);

// The thread locale's values (GetLocaleInfo): the first character of the
// date and time separators, the short and long date formats, the time
// format and the morning and afternoon marks.
wchar_t LocaleDateSeparator();
wchar_t LocaleTimeSeparator();
std::wstring LocaleShortDateFormat();
std::wstring LocaleLongDateFormat();
std::wstring LocaleTimeFormat();
std::wstring LocaleAMText();
std::wstring LocalePMText();
// Sets the separators, the date formats, the long time format and the marks
// of settings from the thread locale, and its list separator from the class
// library's.
void ReadLocaleFormatSettings(TFormatSettings& settings);

// The smart-input keywords in their order (today, yesterday, tomorrow, the
// seven weekdays from Sunday, the seven ordinals, bom, eom, now), read from
// the library's strings each time.
inline constexpr int SmartInputKeywordCount = 20;
inline constexpr int SmartInputKeywordNow = 19;
std::wstring SmartInputKeyword(int index);
// text quoted for a regular-expression mask: each run of characters other
// than "'" in single quotes, each "'" as "\'".
std::wstring QuoteRegExprText(const std::wstring& text);
// mask becomes "(mask)|(keywords)" followed by an optional signed day
// offset of 1 to 4 digits; "now" is among the keywords only withNow.
void AddSmartInputKeywords(std::wstring& mask, bool withNow);
