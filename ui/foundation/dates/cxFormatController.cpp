/*
 * Turns the locale's and the class library's format settings into edit masks and formats and keeps
 * them current. Refresh drives it: it builds the currency and date edit formats, reads the local
 * settings, and has BuildMasks parse the date, time and date-time formats into item lists from
 * which the masks are written. When a change of regional settings or translated texts is taken
 * over, Refresh runs before the listeners are told, so they find the new values. One controller,
 * made on first use, is shared through a global that Refresh sets and the destructor clears.
 */
#include "ui/foundation/dates/cxFormatController.h"

#include "ui/foundation/dates/cxCalendarTables.h"
#include "ui/foundation/dates/cxFormats.h"
#include "ui/foundation/core/cxLibraryStrings.h"
#include "ui/foundation/core/dxCore_os.h"

#include "platform/controls/forms.h"

#include <algorithm>
#include <cwctype>

// ---------------------------------------------------------------------------
// TcxDateTimeFormatInfo
// ---------------------------------------------------------------------------

TcxDateTimeFormatInfo::~TcxDateTimeFormatInfo() { Reset(); }

// Items and kind flags have to go together: a flag left set would make AddFormatPart drop that
// part of the next format.
void TcxDateTimeFormatInfo::Reset() {
    items_.Clear();
    kindDefined_.fill(false);
}

TcxDateTimeFormatItem* TcxDateTimeFormatInfo::AddItem(TcxDateTimeFormatItemKind kind, const std::wstring& text) {
    auto* item = new TcxDateTimeFormatItem(kind, text);
    items_.Add(item);
    return item;
}

// ---------------------------------------------------------------------------
// Instance
// ---------------------------------------------------------------------------

namespace {

TcxFormatController* g_formatController = nullptr;
// Set once the unit has finished, so that a late FormatControllerInstance answers nullptr instead
// of making a new controller.
bool g_formatsUnitEnded = false;

}  // namespace

TcxFormatController* FormatControllerInstance() {
    if (!g_formatController && !g_formatsUnitEnded) new TcxFormatController;  // registers itself in Refresh
    return g_formatController;
}

bool FormatControllerUsesBuiltInFormats() {
    const TcxFormatController* controller = FormatControllerInstance();
    return controller && controller->UseBuiltInDateTimeFormats();
}

void StartFormatsUnit() { g_formatsUnitEnded = false; }

void FinishFormatsUnit() {
    // The flag goes first: once the destructor has cleared the global, a call of
    // FormatControllerInstance during the rest of the destruction would otherwise construct a
    // second controller.
    g_formatsUnitEnded = true;
    TObject::Free(g_formatController);  // the destructor clears the global
}

// ---------------------------------------------------------------------------
// TcxFormatController: life and listeners
// ---------------------------------------------------------------------------

TcxFormatController::TcxFormatController()
    : dateFormatInfo_(new TcxDateTimeFormatInfo),
      dateTimeFormatInfo_(new TcxDateTimeFormatInfo),
      timeFormatInfo_(new TcxDateTimeFormatInfo) {
    Refresh();
    if (TdxResourceStringsRepository* strings = ResourceStringsRepositoryInstance())
        strings->AddListener(static_cast<IdxResourceStringsListener*>(this));
}

// Stops listening before the parsed formats are freed, since a translation change would parse into
// them. The global is cleared only when it points to this object, so destroying another controller
// leaves the shared one in place.
TcxFormatController::~TcxFormatController() {
    if (TdxResourceStringsRepository* strings = ResourceStringsRepositoryInstance())
        strings->RemoveListener(static_cast<IdxResourceStringsListener*>(this));
    if (g_formatController == this) g_formatController = nullptr;
    TObject::Free(timeFormatInfo_);
    TObject::Free(dateTimeFormatInfo_);
    TObject::Free(dateFormatInfo_);
}

bool TcxFormatController::QueryInterface(const TGUID& iid, void*& obj) { return GetInterface(iid, obj); }

bool TcxFormatController::GetInterface(const TGUID& iid, void*& obj) {
    if (iid == IdxResourceStringsListener::IID) {
        obj = static_cast<IdxResourceStringsListener*>(this);
        return true;
    }
    return TcxMessageWindow::GetInterface(iid, obj);
}

void TcxFormatController::AddListener(IcxFormatControllerListener* listener) {
    // A listener is kept once however often it is added, so it hears each change once and one
    // RemoveListener takes it out.
    if (listeners_.IndexOf(listener) < 0) listeners_.Add(listener);
}

void TcxFormatController::RemoveListener(IcxFormatControllerListener* listener) { listeners_.Remove(listener); }

void TcxFormatController::NotifyListeners() {
    for (int i = 0; i < listeners_.Count(); ++i)
        static_cast<IcxFormatControllerListener*>(listeners_.Items(i))->FormatChanged();
}

void TcxFormatController::NotifyTimeChanged() {
    for (int i = 0; i < listeners_.Count(); ++i)
        if (auto* listener =
                Supports<IcxFormatControllerListener2>(static_cast<IcxFormatControllerListener*>(listeners_.Items(i))))
            listener->TimeChanged();
}

void TcxFormatController::TranslationChanged() {
    if (lockCount_ != 0) return;
    Refresh();
    NotifyListeners();
}

void TcxFormatController::WndProc(TMessage& message) {
    switch (message.Msg) {
    case WM_SETTINGCHANGE: {
        const auto* section = reinterpret_cast<const wchar_t*>(message.LParam);
        // Windows announces changed regional settings with the text "intl"; other setting changes
        // go on to the inherited handler. LParam may be null, hence the test before the
        // comparison.
        if (message.WParam == 0 && section && std::wstring_view(section) == L"intl") {
            if (Application->UpdateFormatSettings()) {
                // The order matters: Refresh reads through the thread's locale and the class
                // library's settings, so both must be renewed first, and the listeners come last
                // because they may read its results.
                SetThreadLocale(LOCALE_USER_DEFAULT);
                GetFormatSettings();
                Refresh();
                NotifyListeners();
            } else {
                // When UpdateFormatSettings answers false, only the local settings and the
                // Gregorian flag are renewed; masks and formats stay as they are and no listener
                // is told.
                ReadLocalFormatSettings();
            }
            message.Result = 0;
            return;
        }
        break;
    }
    case WM_TIMECHANGE:
        NotifyTimeChanged();
        message.Result = 0;
        return;
    }
    TcxMessageWindow::WndProc(message);
}

// ---------------------------------------------------------------------------
// TcxFormatController: reading
// ---------------------------------------------------------------------------

void TcxFormatController::Refresh() {
    // Registers before anything is read, so that code reached from here which asks for
    // FormatControllerInstance gets this object instead of constructing another.
    if (!g_formatController) g_formatController = this;
    if (!assignedCurrencyFormat_) currencyFormat_ = BuildCurrencyFormat();
    dateEditFormat_ = BuildDateEditFormat(false);
    ReadLocalFormatSettings();
    BuildMasks(true);
}

void TcxFormatController::ReadLocalFormatSettings() {
    // Starts from the class library's settings for the thread's locale and then overwrites the
    // separators, formats and markers with the locale's own texts; fields that
    // ReadLocaleFormatSettings does not touch keep the library's values.
    TFormatSettings settings = GetLocaleFormatSettings(GetThreadLocale());
    ReadLocaleFormatSettings(settings);
    localFormatSettings_ = settings;
    isGregorian_ = IsGregorianCalendar(nullptr);
}

std::wstring TcxFormatController::FormatText(TcxFormatTextKind kind) const {
    switch (kind) {
    case ftkDate:
        return ShortDateFormatText();
    case ftkTime:
        return TimeFormatText();
    case ftkDateTime:
        return ShortDateFormatText() + L" " + TimeFormatText();
    }
    return {};
}

std::wstring TcxFormatController::TimeFormatText() const {
    // The locale's own format is converted because the parser takes "t" for a whole time format,
    // not for a morning/afternoon marker.
    return useBuiltInDateTimeFormats_ ? LongTimeFormatText() : ConvertLocaleTimeFormat(LocaleTimeFormat());
}

void TcxFormatController::BuildMasks(bool withKeywords) {
    // All three formats are parsed first, since the masks below are written from the item lists.
    // Masks whose assigned flag is set keep their value; the others are rebuilt on each call.
    ParseDateTimeFormat(FormatText(ftkDate), dateFormatInfo_);
    ParseDateTimeFormat(FormatText(ftkTime), timeFormatInfo_);
    ParseDateTimeFormat(FormatText(ftkDateTime), dateTimeFormatInfo_);

    dateEditMask_ = StandardMask(dateFormatInfo_, mmDate);
    if (!assignedStandardDateEditMask_) standardDateEditMask_ = dateEditMask_;
    if (!assignedRegExprDateEditMask_) {
        regExprDateEditMask_ = RegExprMask(dateFormatInfo_, mmDate);
        if (withKeywords) AddSmartInputKeywords(regExprDateEditMask_, false);
    }
    if (!assignedRegExprDateTimeEditMask_) {
        // Joined from the separate date and time lists, not from the date-time list, so that the
        // time can stand in a group of its own that may be left out.
        regExprDateTimeEditMask_ =
            RegExprMask(dateFormatInfo_, mmDate) + L" ' '(" + RegExprMask(timeFormatInfo_, mmTime) + L")?";
        if (withKeywords) AddSmartInputKeywords(regExprDateTimeEditMask_, true);
    }
    if (!assignedStandardDateTimeEditMask_)
        standardDateTimeEditMask_ = StandardMask(dateTimeFormatInfo_, mmDateTime);
    maskedDateEditFormat_ = MaskedEditFormat(dateFormatInfo_);
    maskedDateTimeEditFormat_ = MaskedEditFormat(dateTimeFormatInfo_);
}

// ---------------------------------------------------------------------------
// TcxFormatController: parsing
// ---------------------------------------------------------------------------

struct TcxFormatController::TParseState {
    // Set by each part that has an hour: whether that part also had a
    // morning/afternoon marker.
    bool use12HourClock = false;
};

namespace cxformats_detail {

// The length of the run of text[at] from at, counting the same character
// as written.
int RunLength(const std::wstring& text, std::size_t at) {
    std::size_t end = at;
    while (end < text.size() && text[end] == text[at]) ++end;
    return static_cast<int>(end - at);
}

bool StartsWithText(const std::wstring& text, std::size_t at, std::wstring_view what) {
    // The position may equal the length but not exceed it, since the unsigned subtraction would
    // wrap.
    return text.size() - at >= what.size() && SameText(std::wstring_view(text).substr(at, what.size()), what);
}

// Maps a to z only, so other letters do not turn into format letters and stay literal text.
wchar_t UpperLetter(wchar_t c) { return c >= L'a' && c <= L'z' ? static_cast<wchar_t>(c - L'a' + L'A') : c; }

}  // namespace cxformats_detail

void TcxFormatController::ParseDateTimeFormat(const std::wstring& text, TcxDateTimeFormatInfo* info) const {
    info->Reset();
    TParseState state;
    // An empty format counts as "C", the short date and the time. A format that cannot be parsed
    // leaves info empty, from which StandardMask, RegExprMask and MaskedEditFormat make empty
    // texts.
    if (ParseFormatPart(text.empty() ? std::wstring(L"C") : text, 0, info, state))
        FinishParsedFormat(info, state.use12HourClock);
    else
        info->Reset();
}

bool TcxFormatController::ParseFormatPart(const std::wstring& text, int depth, TcxDateTimeFormatInfo* info,
                                          TParseState& state) const {
    using namespace cxformats_detail;
    // C, T and long runs of D pull in other formats, which may hold such letters themselves. The
    // depth limit ends this: the outer text is depth 0, a format it names is depth 1, and anything
    // that one names is skipped, so formats naming each other cannot recurse forever.
    if (text.empty() || depth >= 2) return true;
    const int nested = depth + 1;
    bool hourSeen = false;
    bool amPmSeen = false;
    wchar_t lastLetter = 0;
    std::size_t i = 0;
    while (i < text.size()) {
        // A character of two UTF-16 units is literal text as a whole.
        const int charLength = CharLengthAt(text, static_cast<int>(i) + 1);
        if (charLength > 1) {
            AddFormatPart(info, dtfLiteral, text.substr(i, charLength));
            i += charLength;
            lastLetter = 0;
            continue;
        }
        wchar_t c = UpperLetter(text[i]);
        if (c >= L'A' && c <= L'Z') {
            // M after an hour means minutes. In "hh:mm" the colon is no letter, so lastLetter is
            // still H and the run becomes N; in "dd/MM" it is D and the run stays a month.
            if (c == L'M' && lastLetter == L'H') c = L'N';
            lastLetter = c;
        }
        const int run = RunLength(text, i);
        switch (c) {
        case L'"':
        case L'\'': {
            std::size_t close = text.find(text[i], i + 1);
            // A quote without its partner runs to the end of the text; i then lands one past the
            // length, which ends the loop.
            if (close == std::wstring::npos) close = text.size();
            if (close > i + 1) AddFormatPart(info, dtfLiteral, text.substr(i + 1, close - i - 1));
            i = close + 1;
            continue;
        }
        case L'/':
            AddFormatPart(info, dtfDateSeparator, L"");
            ++i;
            continue;
        case L':':
            AddFormatPart(info, dtfTimeSeparator, L"");
            ++i;
            continue;
        case L'A':
            // The marker's length, not the run of A, decides how far to go. "AAAA" has to be tried
            // before "AAA", or the fourth A would be left over as a literal.
            if (StartsWithText(text, i, L"AM/PM")) {
                AddFormatPart(info, dtfAmPm, text.substr(i, 5));
                amPmSeen = true;
                i += 5;
            } else if (StartsWithText(text, i, L"A/P")) {
                AddFormatPart(info, dtfAmPm, text.substr(i, 3));
                amPmSeen = true;
                i += 3;
            } else if (StartsWithText(text, i, L"AMPM")) {
                AddFormatPart(info, dtfAmPm, L"AMPM");
                amPmSeen = true;
                i += 4;
            } else if (StartsWithText(text, i, L"AAAA")) {
                AddFormatPart(info, dtfDay, L"DDDD");
                i += 4;
            } else if (StartsWithText(text, i, L"AAA")) {
                AddFormatPart(info, dtfDay, L"DDD");
                i += 3;
            } else {
                AddFormatPart(info, dtfLiteral, text.substr(i, 1));
                ++i;
            }
            continue;
        case L'C':
            if (!ParseFormatPart(ShortDateFormatText(), nested, info, state)) return false;
            AddFormatPart(info, dtfLiteral, L" ");
            if (!ParseFormatPart(TimeFormatText(), nested, info, state)) return false;
            ++i;
            continue;
        case L'D':
            // One to four D are a day item; five stand for the short date format and more for the
            // long one.
            if (run <= 4) {
                AddFormatPart(info, dtfDay, std::wstring(run, L'D'));
            } else if (!ParseFormatPart(run == 5 ? ShortDateFormatText() : LongDateFormatText(), nested, info,
                                        state)) {
                return false;
            }
            break;
        case L'E':
        case L'Y':
            AddFormatPart(info, dtfYear, run > 2 ? L"YYYY" : L"YY");
            break;
        case L'G':
            // An era letter gives up the whole format: false passes up through the nested calls,
            // and ParseDateTimeFormat empties info.
            return false;
        case L'H':
            // The item is cut to two letters, but the step after the switch still passes the whole
            // run, so "hhh" leaves nothing behind.
            AddFormatPart(info, dtfHour, std::wstring(std::min(run, 2), L'H'));
            hourSeen = true;
            break;
        case L'M':
            AddFormatPart(info, dtfMonth, std::wstring(std::min(run, 4), L'M'));
            break;
        case L'N':
            AddFormatPart(info, dtfMinute, std::wstring(std::min(run, 2), L'N'));
            break;
        case L'S':
            AddFormatPart(info, dtfSecond, std::wstring(std::min(run, 2), L'S'));
            break;
        case L'Z':
            AddFormatPart(info, dtfMillisecond, std::wstring(std::min(run, 3), L'Z'));
            break;
        case L'T':
            if (!ParseFormatPart(run == 1 ? ShortTimeFormatText() : TimeFormatText(), nested, info, state))
                return false;
            break;
        default:
            AddFormatPart(info, dtfLiteral, text.substr(i, 1));
            ++i;
            continue;
        }
        i += run;  // the letter cases above consume their whole run
    }
    // Written only by a part that has an hour. For "C" the nested time part sets it, and the outer
    // part, which saw no hour of its own, must not reset it to false.
    if (hourSeen) state.use12HourClock = amPmSeen;
    return true;
}

void TcxFormatController::AddFormatPart(TcxDateTimeFormatInfo* info, TcxDateTimeFormatItemKind kind,
                                        const std::wstring& text) {
    switch (kind) {
    case dtfLiteral:
        AddFormatLiteral(info, text);
        return;
    case dtfDateSeparator:
    case dtfTimeSeparator:
        info->AddItem(kind, text);
        return;
    default:
        // Only the first part of a kind counts; later ones are dropped.
        if (info->IsKindDefined(kind)) return;
        info->AddItem(kind, text);
        info->SetKindDefined(kind, true);
    }
}

void TcxFormatController::AddFormatLiteral(TcxDateTimeFormatInfo* info, const std::wstring& text) {
    const int count = info->ItemCount();
    // Neighbouring literals grow into one item. They also meet where a repeated part was dropped
    // between them: "dddd, d MMMM" leaves DDDD, one literal of a comma and two blanks, and MMMM.
    if (count > 0 && info->ItemAt(count - 1)->Kind == dtfLiteral)
        info->ItemAt(count - 1)->Text += text;
    else
        info->AddItem(dtfLiteral, text);
}

void TcxFormatController::FinishParsedFormat(TcxDateTimeFormatInfo* info, bool use12HourClock) {
    for (int i = 0; i < info->ItemCount(); ++i) {
        TcxDateTimeFormatItem* item = info->ItemAt(i);
        if (item->Kind == dtfHour) {
            // The clock goes in front of the hour text, "HH" becoming "12HH" or "24HH";
            // TimeRegExprPart reads it from there. AddFormatPart keeps one hour at most, so the
            // first found is the only one.
            item->Text = (use12HourClock ? L"12" : L"24") + item->Text;
            return;
        }
    }
    // Without an hour a morning/afternoon marker means nothing.
    for (int i = 0; i < info->ItemCount(); ++i) {
        if (info->ItemAt(i)->Kind == dtfAmPm) {
            info->DeleteItem(i);
            info->SetKindDefined(dtfAmPm, false);
            return;
        }
    }
}

// ---------------------------------------------------------------------------
// TcxFormatController: masks and formats
// ---------------------------------------------------------------------------

namespace cxformats_detail {

bool IsAmPmText(const std::wstring& text, std::wstring_view what) { return SameText(text, what); }

// A date or time separator in a regular expression: a quoted blank, or the
// character escaped; nothing for #0.
std::wstring RegExprSeparator(wchar_t separator) {
    if (separator == L'\0') return {};
    if (separator == L' ') return L"' '";
    return std::wstring(L"\\") + separator;
}

}  // namespace cxformats_detail

std::wstring TcxFormatController::StandardMask(TcxDateTimeFormatInfo* info, TcxMaskMode mode) const {
    using namespace cxformats_detail;
    // "dd/MM/yyyy" gives "!99/99/9999;1; ". An empty list gives an empty mask instead of a bare
    // "!" with its closing fields.
    if (!info || info->ItemCount() == 0) return {};
    std::wstring mask = mode == mmTime ? L"" : L"!";
    const std::wstring digits = mode == mmTime ? L"00" : L"99";
    for (int i = 0; i < info->ItemCount(); ++i) {
        const TcxDateTimeFormatItem* item = info->ItemAt(i);
        switch (item->Kind) {
        case dtfLiteral:
            // Each character is escaped, because signs such as "0" or "l" would otherwise act as
            // mask positions.
            for (wchar_t c : item->Text) {
                mask += L'\\';
                mask += c;
            }
            break;
        case dtfYear:
            mask += item->Text == L"YY" ? L"99" : L"9999";
            break;
        case dtfMonth:
        case dtfDay:
            mask += item->Text.size() > 2 ? L"lll" : L"99";
            break;
        case dtfHour:
        case dtfMinute:
        case dtfSecond:
            mask += digits;
            break;
        case dtfAmPm:
            // A marker other than the two fixed ones takes the width of the longer of the two
            // marker texts, so that either fits.
            if (IsAmPmText(item->Text, L"A/P"))
                mask += L"c";
            else if (IsAmPmText(item->Text, L"AM/PM"))
                mask += L"cc";
            else
                mask += std::wstring(std::max(TimeAMText().size(), TimePMText().size()), L'c');
            break;
        case dtfDateSeparator:
            mask += L'/';
            break;
        case dtfTimeSeparator:
            mask += L':';
            break;
        case dtfMillisecond:
            break;
        }
    }
    mask += mode == mmTime ? L";1;0" : L";1; ";
    return mask;
}

std::wstring TcxFormatController::DateRegExprPart(const TcxDateTimeFormatItem* item) const {
    using namespace cxformats_detail;
    switch (item->Kind) {
    case dtfLiteral:
        return QuoteRegExprText(item->Text);
    case dtfYear:
        return item->Text == L"YY" ? L"\\d\\d" : L"\\d\\d\\d\\d";
    case dtfMonth: {
        // A month may be typed as a number or as one of the twelve names, long ones for MMMM and
        // short ones for every other width, also for a numeric month.
        std::wstring names;
        for (int month = 1; month <= 12; ++month) {
            if (month > 1) names += L'|';
            names += QuoteRegExprText(item->Text == L"MMMM" ? LongMonthName(month) : ShortMonthName(month));
        }
        return L"((0?[1-9]|1[012])|(" + names + L"))";
    }
    case dtfDay:
        // The first branch takes 1 to 9, 01 to 09, 11 to 19 and 21 to 29, the second 10, 20 and
        // 30, the third 31; 0 and 00 do not match.
        return L"([012]?[1-9]|[123]0|31)";
    case dtfDateSeparator:
        return RegExprSeparator(DateSeparatorChar());
    default:
        return {};
    }
}

std::wstring TcxFormatController::TimeRegExprPart(const TcxDateTimeFormatItem* item) const {
    using namespace cxformats_detail;
    switch (item->Kind) {
    case dtfLiteral:
        return QuoteRegExprText(item->Text);
    case dtfHour:
        // FinishParsedFormat has put the clock in front: 1 to 12 for "12", 0 to 23 otherwise, both
        // with an optional leading zero.
        return item->Text.starts_with(L"12") ? L"(0?[1-9]|1[012])" : L"([01]?\\d|2[0-3])";
    case dtfMinute:
    case dtfSecond:
        return L"[0-5]?\\d";
    case dtfAmPm: {
        if (IsAmPmText(item->Text, L"A/P")) return L"(A|P)?";
        if (IsAmPmText(item->Text, L"AM/PM")) return L"(AM|PM)?";
        const std::wstring am = TimeAMText();
        const std::wstring pm = TimePMText();
        // The group is optional, so a time without its marker still matches. With one text empty
        // only the other is offered, and with both empty the part vanishes.
        if (!am.empty() && !pm.empty()) return L"(" + QuoteRegExprText(am) + L"|" + QuoteRegExprText(pm) + L")?";
        if (!am.empty() || !pm.empty()) return L"(" + QuoteRegExprText(am.empty() ? pm : am) + L")?";
        return {};
    }
    case dtfTimeSeparator:
        return RegExprSeparator(TimeSeparatorChar());
    default:
        return {};
    }
}

std::wstring TcxFormatController::RegExprMask(TcxDateTimeFormatInfo* info, TcxMaskMode mode) const {
    if (!info) return {};
    const bool dates = mode == mmDate || mode == mmDateTime;
    const bool times = mode == mmTime || mode == mmDateTime;
    std::wstring mask;
    for (int i = 0; i < info->ItemCount(); ++i) {
        const TcxDateTimeFormatItem* item = info->ItemAt(i);
        switch (item->Kind) {
        case dtfLiteral:
            // In the mixed mode a literal is written once, by the date part.
            if (dates)
                mask += DateRegExprPart(item);
            else
                mask += TimeRegExprPart(item);
            break;
        case dtfYear:
        case dtfMonth:
        case dtfDay:
        case dtfDateSeparator:
            if (dates) mask += DateRegExprPart(item);
            break;
        default:
            if (times) mask += TimeRegExprPart(item);
            break;
        }
    }
    return mask;
}

std::wstring TcxFormatController::MaskedEditFormat(TcxDateTimeFormatInfo* info) const {
    if (!info) return {};
    // Numeric days and months and the time parts are written with two digits to line up with
    // StandardMask: "d/M/yyyy" gives "dd/mm/yyyy" beside "99/99/9999".
    std::wstring format;
    for (int i = 0; i < info->ItemCount(); ++i) {
        const TcxDateTimeFormatItem* item = info->ItemAt(i);
        switch (item->Kind) {
        case dtfLiteral:
            format += L"'" + item->Text + L"'";
            break;
        case dtfYear:
        case dtfAmPm:
            format += LowerCase(item->Text);
            break;
        case dtfMonth:
            // MMM and MMMM both become "mmm", matching the three letters of the mask's "lll".
            format += item->Text.size() > 2 ? L"mmm" : L"mm";
            break;
        case dtfDay:
            format += item->Text.size() > 2 ? L"ddd" : L"dd";
            break;
        case dtfHour:
            format += L"hh";
            break;
        case dtfMinute:
            format += L"nn";
            break;
        case dtfSecond:
            format += L"ss";
            break;
        case dtfDateSeparator:
            format += L'/';
            break;
        case dtfTimeSeparator:
            format += L':';
            break;
        case dtfMillisecond:
            break;
        }
    }
    return format;
}

std::wstring TcxFormatController::BuildDateEditFormat(bool forMaskEdit) const {
    const std::wstring source = ShortDateFormatText();
    std::wstring format;
    // Answers #0 past the end, so the look at the next character needs no bounds test.
    const auto at = [&](std::size_t i) { return i < source.size() ? source[i] : L'\0'; };
    for (std::size_t i = 0; i < source.size(); ++i) {
        const wchar_t c = source[i];
        // A letter is alone when neither neighbour equals it. "d/M/yyyy" becomes "dd/MM/yyyy",
        // while "dddd" and "MMM" stay; case counts, so only small d and capital M are doubled.
        const bool alone = (i == 0 || at(i - 1) != c) && at(i + 1) != c;
        if ((c == L'd' || c == L'M') && alone) format += c;
        format += c;
    }
    if (forMaskEdit) {
        // ShortenMonthRunForMask: the first run of more than three "M".
        std::size_t start = format.find(L"MMMM");
        if (start != std::wstring::npos) {
            std::size_t end = start;
            while (end < format.size() && format[end] == L'M') ++end;
            format.erase(start + 3, end - start - 3);
        }
    }
    return format;
}

std::wstring TcxFormatController::BuildCurrencyFormat() const {
    // Two decimals give ",0.00", none gives ",0.".
    const std::wstring n = L",0." + std::wstring(CurrencyDecimalCount(), L'0');
    std::wstring s;
    for (wchar_t c : CurrencySymbolText()) {
        // In a number format comma and point are signs of their own, so those of the symbol are
        // quoted to be shown as they are.
        if (c == L',' || c == L'.')
            s += std::wstring(L"'") + c + L"'";
        else
            s += c;
    }
    std::wstring positive;
    switch (CurrencyPositionFormat()) {
    case 1:
        positive = n + s;
        break;
    case 2:
        positive = s + L" " + n;
        break;
    case 3:
        positive = n + L" " + s;
        break;
    default:
        positive = s + n;
        break;
    }
    std::wstring negative;
    // The codes 0 to 15 place sign or brackets, symbol and number. With "$", two decimals,
    // position 0 and code 0 the result is "$,0.00;($,0.00)"; a code outside the range leaves the
    // part after the semicolon empty.
    switch (NegativeCurrencyFormat()) {
    case 0: negative = L"(" + s + n + L")"; break;
    case 1: negative = L"-" + s + n; break;
    case 2: negative = s + L"-" + n; break;
    case 3: negative = s + n + L"-"; break;
    case 4: negative = L"(" + n + s + L")"; break;
    case 5: negative = L"-" + n + s; break;
    case 6: negative = n + L"-" + s; break;
    case 7: negative = n + s + L"-"; break;
    case 8: negative = L"-" + n + L" " + s; break;
    case 9: negative = L"-" + s + L" " + n; break;
    case 10: negative = n + L" " + s + L"-"; break;
    case 11: negative = s + L" " + n + L"-"; break;
    case 12: negative = s + L" -" + n; break;
    case 13: negative = n + L"- " + s; break;
    case 14: negative = L"(" + s + L" " + n + L")"; break;
    case 15: negative = L"(" + n + L" " + s + L")"; break;
    default: break;
    }
    return positive + L";" + negative;
}

// ---------------------------------------------------------------------------
// Plain routines
// ---------------------------------------------------------------------------

std::wstring ConvertLocaleTimeFormat(const std::wstring& text) {
    std::wstring result;
    std::size_t i = 0;
    while (i < text.size()) {
        const wchar_t c = text[i];
        if (c == L't' || c == L'T') {
            // The run goes over as a whole: "h:mm tt" becomes "h:mm AMPM", and a single "t"
            // becomes "A/P".
            const int run = cxformats_detail::RunLength(text, i);
            result += run == 1 ? L"A/P" : L"AMPM";
            i += run;
        } else {
            result += c;
            ++i;
        }
    }
    return result;
}

namespace cxformats_detail {

std::wstring ThreadLocaleText(LCTYPE item) { return GetLocaleInfoString(GetThreadLocale(), item, L""); }

// #0 stands for a locale without the text; of a longer separator only the first character is kept.
wchar_t FirstCharOf(const std::wstring& text) { return text.empty() ? L'\0' : text[0]; }

}  // namespace cxformats_detail

wchar_t LocaleDateSeparator() { return cxformats_detail::FirstCharOf(cxformats_detail::ThreadLocaleText(LOCALE_SDATE)); }
wchar_t LocaleTimeSeparator() { return cxformats_detail::FirstCharOf(cxformats_detail::ThreadLocaleText(LOCALE_STIME)); }
std::wstring LocaleShortDateFormat() { return cxformats_detail::ThreadLocaleText(LOCALE_SSHORTDATE); }
std::wstring LocaleLongDateFormat() { return cxformats_detail::ThreadLocaleText(LOCALE_SLONGDATE); }
std::wstring LocaleTimeFormat() { return cxformats_detail::ThreadLocaleText(LOCALE_STIMEFORMAT); }
std::wstring LocaleAMText() { return cxformats_detail::ThreadLocaleText(LOCALE_S1159); }
std::wstring LocalePMText() { return cxformats_detail::ThreadLocaleText(LOCALE_S2359); }

void ReadLocaleFormatSettings(TFormatSettings& settings) {
    settings.DateSeparator = LocaleDateSeparator();
    settings.ShortDateFormat = LocaleShortDateFormat();
    settings.LongDateFormat = LocaleLongDateFormat();
    settings.TimeSeparator = LocaleTimeSeparator();
    settings.LongTimeFormat = LocaleTimeFormat();
    settings.TimeAMString = LocaleAMText();
    settings.TimePMString = LocalePMText();
    settings.ListSeparator = ListSeparatorChar();
}

std::wstring SmartInputKeyword(int index) {
    // The position is the keyword's index, so the order is fixed. "Now" stands last, because
    // AddSmartInputKeywords leaves it out by counting only up to SmartInputKeywordNow.
    static TResStringRec* const keywords[SmartInputKeywordCount] = {
        &cxSDateToday,    &cxSDateYesterday, &cxSDateTomorrow, &cxSDateSunday,  &cxSDateMonday,
        &cxSDateTuesday,  &cxSDateWednesday, &cxSDateThursday, &cxSDateFriday,  &cxSDateSaturday,
        &cxSDateFirst,    &cxSDateSecond,    &cxSDateThird,    &cxSDateFourth,  &cxSDateFifth,
        &cxSDateSixth,    &cxSDateSeventh,   &cxSDateBOM,      &cxSDateEOM,     &cxSDateNow};
    if (index < 0 || index >= SmartInputKeywordCount) return {};
    return GetResString(*keywords[index]);
}

std::wstring QuoteRegExprText(const std::wstring& text) {
    if (text.empty()) return L"''";
    std::wstring result;
    bool inQuote = false;
    for (wchar_t c : text) {
        // An apostrophe cannot stand inside a quoted run, so the run is closed, the apostrophe
        // escaped, and a new run opened by the next character: o'clock becomes 'o'\''clock'.
        if (c == L'\'') {
            if (inQuote) result += L'\'';
            inQuote = false;
            result += L"\\'";
        } else {
            if (!inQuote) result += L'\'';
            inQuote = true;
            result += c;
        }
    }
    if (inQuote) result += L'\'';
    return result;
}

void AddSmartInputKeywords(std::wstring& mask, bool withNow) {
    std::wstring keywords;
    const int count = withNow ? SmartInputKeywordCount : SmartInputKeywordNow;
    for (int i = 0; i < count; ++i) {
        if (i > 0) keywords += L'|';
        keywords += QuoteRegExprText(SmartInputKeyword(i));
    }
    // The given mask becomes one branch and the keywords the other. The offset, a sign and one to
    // four digits, belongs to the keywords only, so "today+30" matches but a typed date followed
    // by "+30" does not.
    mask = L"(" + mask + L")|(" + keywords + L")((\\+|-)\\d(\\d(\\d\\d?)?)?)?";
}
