// The control library's core: the version flags and the system facts they
// and the colours read, the strings repository, the units loader, the
// helpers, the base classes and the start-up list of the library's units.
#include "ui/foundation/core/cxLibraryStrings.h"
#include "ui/foundation/core/dxCore.h"
#include "ui/foundation/core/dxCoreClasses.h"
#include "ui/foundation/core/dxCore_os.h"
#include "ui/foundation/foundation_units.h"

#include "platform/controls/forms.h"
#include "platform/graphics/graphics.h"
#include "platform/graphics/systemfacts.h"
#include "platform/rtl/binder.h"
#include "tests/support/foundationenvironment.h"
#include "tests/support/testsupport.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <algorithm>
#include <string>
#include <vector>

using testsupport::MessageOf;

// The variable is there so that its initializer runs: the call is made during static
// initialization, before main. The strings test below looks up the library's product without
// starting anything itself, so it depends on the environment added here.
static const bool foundationStarted = testsupport::AddFoundationEnvironment();

namespace {

// ---------------------------------------------------------------------------
// Version flags
// ---------------------------------------------------------------------------

// The flags in a fixed order, shown as a string of 0 and 1.
std::string FlagString() {
    // The array copies the flags at the moment of the call, so a string describes the last
    // computation. The order must stay the same as the column comment in the version table below,
    // since the expected strings are compared position by position.
    const bool flags[] = {IsWin9x,        IsWin95,       IsWin98,    IsWinMe,           IsWinNT, IsWin2000,
                          IsWin2000OrLater, IsWinXP,     IsWinXPOrLater, IsWin2000OrXP, IsWinVista,
                          IsWinVistaOrLater, IsWin7,     IsWin7OrLater, IsWin8,         IsWin8OrLater};
    std::string s;
    for (bool f : flags) s += f ? '1' : '0';
    return s;
}

// Puts the flags back to the real system's after a test that set others.
class VersionFlags : public ::testing::Test {
protected:
    // The flags are globals and would carry a scripted version into later tests. TearDown runs
    // after the test body's local scopes are destroyed, so this computation reads the real system
    // again.
    void TearDown() override { ComputeWindowsVersionFlags(); }
};

// Each row sets a version through the system-facts scope, recomputes the flags and compares all
// sixteen at once, so a flag that is wrongly set shows as well as one that is missing. For 6.1 on
// NT the string has ones at NT, 2000+, XP+, Vista+, 7 and 7+.
TEST_F(VersionFlags, FollowTheSeamsWindowsVersion) {
    struct Case {
        int major, minor;
        DWORD platform;
        // 9x 95 98 Me NT 2000 2000+ XP XP+ 2000/XP Vista Vista+ 7 7+ 8 8+
        const char* flags;
    };
    // The rows sit on the borders of the rules. 5.2 counts as XP, just as 5.1 does. 6.3 and 10.0
    // set 8+ but not 8, and 10.0 also shows that the minor number alone cannot decide: its minor
    // is 0, yet 7+ and 8+ hold.
    const Case cases[] = {
        {4, 0, VER_PLATFORM_WIN32_WINDOWS, "1100000000000000"},
        {4, 10, VER_PLATFORM_WIN32_WINDOWS, "1010000000000000"},
        {4, 90, VER_PLATFORM_WIN32_WINDOWS, "1001000000000000"},
        {5, 0, VER_PLATFORM_WIN32_NT, "0000111001000000"},
        {5, 1, VER_PLATFORM_WIN32_NT, "0000101111000000"},
        {5, 2, VER_PLATFORM_WIN32_NT, "0000101111000000"},
        {6, 0, VER_PLATFORM_WIN32_NT, "0000101010110000"},
        {6, 1, VER_PLATFORM_WIN32_NT, "0000101010011100"},
        {6, 2, VER_PLATFORM_WIN32_NT, "0000101010010111"},
        {6, 3, VER_PLATFORM_WIN32_NT, "0000101010010101"},
        {10, 0, VER_PLATFORM_WIN32_NT, "0000101010010101"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.major) + "." + std::to_string(c.minor) + " platform " +
                     std::to_string(c.platform));
        // Made anew for each row, so that its end puts the real facts back before the next row
        // sets its own.
        TSystemFactsScope facts;
        facts.SetWindowsVersion(c.major, c.minor, 0, c.platform);
        // The flags are stored results, not live queries: without this call after the version is
        // set, FlagString would still show the previous row.
        ComputeWindowsVersionFlags();
        EXPECT_EQ(FlagString(), c.flags);
        EXPECT_FALSE(IsWow64) << "a 64-bit program";
    }
}

// Checks the same computation without a script, against rules written out here from the version
// the system reports. The expectations are conditions, not fixed values, so the test holds on
// whatever version is configured.
TEST_F(VersionFlags, TheRealFlagsAreThoseOfTheVersionWineReports) {
    OSVERSIONINFOW info{};
    // GetVersionExW tells the structure's layout from this size and fails when it is not set.
    info.dwOSVersionInfoSize = sizeof(info);
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"
    ASSERT_TRUE(GetVersionExW(&info));
#pragma GCC diagnostic pop
    ComputeWindowsVersionFlags();
    const int major = static_cast<int>(info.dwMajorVersion), minor = static_cast<int>(info.dwMinorVersion);
    EXPECT_EQ(IsWinNT, info.dwPlatformId == VER_PLATFORM_WIN32_NT);
    EXPECT_EQ(IsWin9x, info.dwPlatformId == VER_PLATFORM_WIN32_WINDOWS);
    EXPECT_EQ(IsWinVistaOrLater, major >= 6);
    EXPECT_EQ(IsWin7, major == 6 && minor == 1);
    // Major and minor are compared as a pair. Version 10.0 passes through the first half, because
    // its minor 0 would fail the second.
    EXPECT_EQ(IsWin7OrLater, major > 6 || (major == 6 && minor >= 1));
    EXPECT_EQ(IsWin8OrLater, major > 6 || (major == 6 && minor >= 2));
    EXPECT_FALSE(IsWow64) << "a 64-bit program";
}

// The pass-through of IsWow64Process: records the process asked about.
std::vector<HANDLE> wow64Asked;
// Wrap is given this variable's address, and the recorder calls through it. It has to hold the
// real function before the recorder is first called, which is why the wrapping comes before the
// flags are computed.
FARPROC realIsWow64Process = nullptr;
// Has the exact signature and calling convention of the function it stands in for, because callers
// reach it through a pointer of that type. The stored pointer passes through void* before it takes
// its real type, which keeps the compiler from objecting to a cast between unlike function types.
BOOL WINAPI RecordIsWow64Process(HANDLE process, PBOOL wow64) {
    wow64Asked.push_back(process);
    return reinterpret_cast<BOOL(WINAPI*)(HANDLE, PBOOL)>(reinterpret_cast<void*>(realIsWow64Process))(process,
                                                                                                      wow64);
}

// The first block wraps the system function and looks at what it was asked; the second makes it
// missing. Each block has its own binder script, so the wrapping is gone before the function is
// hidden.
TEST_F(VersionFlags, IsWow64AsksIsWow64ProcessAboutThisProcessAndIsFalseWithoutIt) {
    {
        TBinderScript script;
        script.Wrap(L"kernel32.dll", "IsWow64Process", reinterpret_cast<FARPROC>(reinterpret_cast<void*>(&RecordIsWow64Process)),
                    &realIsWow64Process);
        wow64Asked.clear();
        ComputeWindowsVersionFlags();
        ASSERT_EQ(wow64Asked.size(), 1u);
        // Handles are compared by the process they refer to: GetCurrentProcess gives a
        // pseudo-handle, whose value differs from that of an opened handle to the same process.
        EXPECT_EQ(GetProcessId(wow64Asked[0]), GetCurrentProcessId());
        EXPECT_FALSE(IsWow64);
    }
    {
        TBinderScript script;
        script.MakeMissing(L"kernel32.dll", "IsWow64Process");
        wow64Asked.clear();
        // With the function missing, the computation must settle on false by itself. The empty
        // record confirms that nothing reached the recorder of the first block.
        ComputeWindowsVersionFlags();
        EXPECT_FALSE(IsWow64);
        EXPECT_TRUE(wow64Asked.empty());
    }
}

// ---------------------------------------------------------------------------
// The system facts the class library's colours and DPI read
// ---------------------------------------------------------------------------

TEST(SystemFacts, ASystemColourGivenAnotherValueIsWhatEveryResolverAnswers) {
    const COLORREF real = GetSysColor(COLOR_BTNFACE);
    // Picks a value sure to differ from the real colour, so the test cannot pass by coincidence:
    // should the real one be 0x123456, 0x654321 is used.
    const COLORREF other = real == 0x123456 ? 0x654321 : 0x123456;
    {
        TSystemFactsScope facts;
        facts.SetSystemColor(COLOR_BTNFACE, other);
        EXPECT_EQ(ColorToRGB(clBtnFace), other);
        // The quad form swaps red and blue and puts the alpha in the top byte. Going there and
        // back restores the colour's byte order and keeps the alpha, hence 0x80 above the
        // unchanged colour.
        EXPECT_EQ(QuadToColor(ColorToQuad(clBtnFace, 0x80)), 0x80000000u | other);
        EXPECT_EQ(ColorToRGB(clWindow), GetSysColor(COLOR_WINDOW)) << "a colour not set stays the system's";
        {
            // Scopes nest: the inner value hides the outer one, and the inner scope's end brings
            // back the outer value, not the system's.
            TSystemFactsScope inner;
            inner.SetSystemColor(COLOR_BTNFACE, 0x00FF00);
            EXPECT_EQ(ColorToRGB(clBtnFace), 0x00FF00u);
        }
        EXPECT_EQ(ColorToRGB(clBtnFace), other);
    }
    EXPECT_EQ(ColorToRGB(clBtnFace), real);
    // Spells out the byte swap by hand. A system colour holds red in its low byte and a quad holds
    // blue there, so red moves up 16 bits, green stays and blue moves down 16; 0x123456 becomes
    // 0x563412. The alpha asked for is 0, so the top byte stays empty.
    EXPECT_EQ(ColorToQuad(clBtnFace, 0), (real & 0xFF) << 16 | (real & 0xFF00) | (real >> 16 & 0xFF));
}

// The real value is read straight from the screen's device context first. The scripted one is then
// chosen to differ from it, 120 when the real one is 144 and otherwise 144, and both the free
// function and the Screen object must follow the scope in and out.
TEST(SystemFacts, TheSeamsDPIIsTheScreensPixelsPerInch) {
    HDC screen = GetDC(nullptr);
    const int real = GetDeviceCaps(screen, LOGPIXELSY);
    ReleaseDC(nullptr, screen);
    EXPECT_EQ(ScreenPixelsPerInch(), real);
    {
        TSystemFactsScope facts;
        facts.SetScreenDPI(real == 144 ? 120 : 144);
        EXPECT_EQ(ScreenPixelsPerInch(), real == 144 ? 120 : 144);
        EXPECT_EQ(Screen->PixelsPerInch(), real == 144 ? 120 : 144);
    }
    EXPECT_EQ(ScreenPixelsPerInch(), real);
    EXPECT_EQ(Screen->PixelsPerInch(), real);
}

// ---------------------------------------------------------------------------
// The strings repository
// ---------------------------------------------------------------------------

int ProductsNamed(const std::wstring& key) {
    // Counts through the whole list because a lookup by key gives one index and would not reveal a
    // product registered twice. The last start-up test relies on this.
    int n = 0;
    TdxResourceStringsRepository* repository = ResourceStringsRepositoryInstance();
    for (int i = 0; i < repository->GetProductCount(); ++i)
        if (repository->GetProduct(i)->ProductKey() == key) ++n;
    return n;
}

// Checks every name against the address of its record as well as the text, so two entries whose
// records were exchanged would be noticed. The count then rules out strings beyond those in the
// table.
TEST(ResourceStrings, TheLibraryRegistersItsTwentySixStrings) {
    struct Entry {
        const wchar_t* name;
        TResStringRec* record;
        const wchar_t* text;
    };
    const Entry entries[] = {
        {L"scxCantCreateRegistryKey", &scxCantCreateRegistryKey, L"Can't create the registry key: \\%s"},
        {L"scxCantOpenRegistryKey", &scxCantOpenRegistryKey, L"Can't open the registry key: \\%s"},
        {L"scxErrorStoreObject", &scxErrorStoreObject, L"Error store %s object"},
        {L"scxConverterCantCreateStyleRepository", &scxConverterCantCreateStyleRepository,
         L"Can't create the Style Repository"},
        {L"scxBuiltInLookAndFeelStyles", &scxBuiltInLookAndFeelStyles, L"Built-In Look && Feel Styles"},
        {L"scxLockedStateText", &scxLockedStateText, L"Please wait..."},
        {L"cxSDateToday", &cxSDateToday, L"today"},
        {L"cxSDateYesterday", &cxSDateYesterday, L"yesterday"},
        {L"cxSDateTomorrow", &cxSDateTomorrow, L"tomorrow"},
        {L"cxSDateSunday", &cxSDateSunday, L"Sunday"},
        {L"cxSDateMonday", &cxSDateMonday, L"Monday"},
        {L"cxSDateTuesday", &cxSDateTuesday, L"Tuesday"},
        {L"cxSDateWednesday", &cxSDateWednesday, L"Wednesday"},
        {L"cxSDateThursday", &cxSDateThursday, L"Thursday"},
        {L"cxSDateFriday", &cxSDateFriday, L"Friday"},
        {L"cxSDateSaturday", &cxSDateSaturday, L"Saturday"},
        {L"cxSDateFirst", &cxSDateFirst, L"first"},
        {L"cxSDateSecond", &cxSDateSecond, L"second"},
        {L"cxSDateThird", &cxSDateThird, L"third"},
        {L"cxSDateFourth", &cxSDateFourth, L"fourth"},
        {L"cxSDateFifth", &cxSDateFifth, L"fifth"},
        {L"cxSDateSixth", &cxSDateSixth, L"sixth"},
        {L"cxSDateSeventh", &cxSDateSeventh, L"seventh"},
        {L"cxSDateBOM", &cxSDateBOM, L"bom"},
        {L"cxSDateEOM", &cxSDateEOM, L"eom"},
        {L"cxSDateNow", &cxSDateNow, L"now"},
    };
    TdxResourceStringsRepository* repository = ResourceStringsRepositoryInstance();
    const int index = repository->IndexOfProduct(cxLibraryProductKey);
    // Stops the test here when the product is not found, since an index of -1 cannot be passed on
    // to GetProduct.
    ASSERT_GE(index, 0);
    TdxProductResourceStrings* product = repository->GetProduct(index);
    EXPECT_EQ(product->Count(), 26);
    for (const Entry& e : entries) {
        SCOPED_TRACE(testsupport::Narrow(e.name));
        const int at = product->IndexOf(e.name);
        ASSERT_GE(at, 0);
        EXPECT_EQ(product->Records(at), e.record);
        EXPECT_EQ(std::wstring(product->Records(at)->Text), e.text);
    }
    // The comparison ignores case and must be strictly less, so this shows the sort order and also
    // that no two names differ by case alone.
    for (int i = 1; i < product->Count(); ++i)
        EXPECT_LT(CompareText(product->Names(i - 1), product->Names(i)), 0) << "kept in name order";
}

TResStringRec alpha{L"alpha"}, beta{L"beta"};
// The names are added out of order to show the sorting. The third call offers a different record
// under an existing name: were it to replace the first, the record at Alpha would be beta's and
// the test would see it.
void AddTwoStrings(TdxProductResourceStrings* product) {
    product->Add(L"Beta", &beta);
    product->Add(L"Alpha", &alpha);
    product->Add(L"ALPHA", &beta);  // the same name: ignored
}

TEST(ResourceStrings, ProductsRegisterAndUnregisterByTheirExactKey) {
    TdxResourceStringsRepository* repository = ResourceStringsRepositoryInstance();
    // Other products, the library's among them, may already be registered, so counts and indexes
    // are taken relative to this one.
    const int before = repository->GetProductCount();
    repository->RegisterProduct(L"SecondProduct", AddTwoStrings);
    ASSERT_EQ(repository->GetProductCount(), before + 1);
    EXPECT_EQ(repository->IndexOfProduct(L"SecondProduct"), before) << "appended";
    TdxProductResourceStrings* product = repository->GetProduct(before);
    ASSERT_EQ(product->Count(), 2);
    EXPECT_EQ(product->Names(0), L"Alpha");
    EXPECT_EQ(product->Records(0), &alpha);
    EXPECT_EQ(product->Names(1), L"Beta");

    repository->UnregisterProduct(L"SECONDPRODUCT");
    EXPECT_EQ(repository->GetProductCount(), before + 1) << "a key differing in case is another key";
    repository->UnregisterProduct(L"NoSuchProduct");
    EXPECT_EQ(repository->GetProductCount(), before + 1);
    repository->UnregisterProduct(L"SecondProduct");
    EXPECT_EQ(repository->GetProductCount(), before);
    EXPECT_EQ(repository->IndexOfProduct(L"SecondProduct"), -1);
    // With the product gone, the old index equals the count, the first value outside the list. The
    // access must raise with that index in its message rather than return null.
    EXPECT_EQ(MessageOf<EListError>([&] { repository->GetProduct(before); }),
              L"List index out of bounds (" + std::to_wstring(before) + L")");
}

// Both bases bring the three interface methods, so the class overrides them once for both. The
// reference calls return -1 and count nothing, which lets a listener live on the stack without a
// release destroying it.
class TListener : public TcxIUnknownObject, public IdxResourceStringsListener {
public:
    bool QueryInterface(const TGUID& iid, void*& obj) override { return TcxIUnknownObject::QueryInterface(iid, obj); }
    int _AddRef() override { return -1; }
    int _Release() override { return -1; }
    void TranslationChanged() override {}
};

TEST(ResourceStrings, AListenerAddedTwiceIsKeptOnce) {
    TdxResourceStringsRepository* repository = ResourceStringsRepositoryInstance();
    TListener listener;
    const int before = repository->ListenerCount();
    repository->AddListener(&listener);
    repository->AddListener(&listener);
    EXPECT_EQ(repository->ListenerCount(), before + 1);
    // One removal must undo both additions. It also has to happen before the test returns, because
    // the repository outlives this local object.
    repository->RemoveListener(&listener);
    EXPECT_EQ(repository->ListenerCount(), before);
}

// ---------------------------------------------------------------------------
// The units loader
// ---------------------------------------------------------------------------

std::vector<std::string> unitCalls;
// Plain functions, because a unit is registered by the addresses of its procedures and RemoveUnit
// finds it by the address of its end procedure. There is no Init2: the second unit is registered
// without a start.
void Init1() { unitCalls.push_back("init 1"); }
void Final1() { unitCalls.push_back("final 1"); }
void Final2() { unitCalls.push_back("final 2"); }
void Init3() { unitCalls.push_back("init 3"); }
void Final3() { unitCalls.push_back("final 3"); }

// Follows one loader through its states: the first registration starts it, a unit can be removed
// early, and Finalize ends the rest. The shared call list is compared after each step, so the
// moment of each call is checked along with the order.
TEST(UnitsLoader, StartsAtOnceAndEndsEachUnitOnceNewestFirst) {
    unitCalls.clear();
    {
        TdxUnitsLoader loader;
        EXPECT_FALSE(loader.UnitsInitialized());
        loader.RegisterUnit(Init1, Final1);
        EXPECT_TRUE(loader.UnitsInitialized());
        loader.RegisterUnit(nullptr, Final2);
        loader.RegisterUnit(Init3, Final3);
        EXPECT_EQ(unitCalls, (std::vector<std::string>{"init 1", "init 3"}));

        // Removing a unit runs its end procedure at once and takes it off the list. The second
        // removal finds nothing, so final 2 appears once, and Finalize does not run it again.
        loader.RemoveUnit(Final2);
        loader.RemoveUnit(Final2);
        EXPECT_EQ(unitCalls, (std::vector<std::string>{"init 1", "init 3", "final 2"}));

        loader.Finalize();
        EXPECT_EQ(unitCalls, (std::vector<std::string>{"init 1", "init 3", "final 2", "final 3", "final 1"}));
        EXPECT_FALSE(loader.UnitsInitialized());
        EXPECT_EQ(loader.FinalizeCount(), 0);
        loader.RegisterUnit(nullptr, Final2);  // never initialized now: its end does not run
    }
    // Checked after the loader is destroyed. Had the destructor run the end of the unit registered
    // last, a sixth call would be in the list.
    EXPECT_EQ(unitCalls.size(), 5u);
}

// No Finalize is called here: leaving the scope must end the units, in the same newest-first
// order.
TEST(UnitsLoader, TheDestructorEndsWhatIsLeft) {
    unitCalls.clear();
    {
        TdxUnitsLoader loader;
        loader.RegisterUnit(Init1, Final1);
        loader.RegisterUnit(Init3, Final3);
    }
    EXPECT_EQ(unitCalls, (std::vector<std::string>{"init 1", "init 3", "final 3", "final 1"}));
}

// ---------------------------------------------------------------------------
// Helpers
// ---------------------------------------------------------------------------

TEST(CoreHelpers, IntegersAndPoints) {
    struct Compare {
        int a, b, expected;
    };
    // The last pair is the reason not to compare by subtraction: the smallest integer minus the
    // largest overflows, and when wrapped gives 1, the wrong sign. The smallest value is written
    // as a difference because 2147483648 does not fit an int.
    for (const Compare& c : {Compare{1, 1, 0}, Compare{1, 2, -1}, Compare{2, 1, 1},
                             Compare{-2147483647 - 1, 2147483647, -1}})
        EXPECT_EQ(CompareIntegers(c.a, c.b), c.expected) << c.a << " vs " << c.b;

    struct LParam {
        TPoint p;
        LPARAM expected;
    };
    // x goes to the low word and y to the high word, each cut to 16 bits: 0x12345 keeps 0x2345 and
    // 0x6789A keeps 0x789A. The DWORD cast matters for y = -1: the upper half of the 64-bit LPARAM
    // stays zero and is not filled with the sign.
    for (const LParam& c : {LParam{{-1, 2}, LPARAM(DWORD(0x0002FFFF))}, LParam{{3, -1}, LPARAM(DWORD(0xFFFF0003))}, LParam{{0x12345, 0x6789A}, LPARAM(DWORD(0x789A2345))}})
        EXPECT_EQ(MakeLParamFromPoint(c.p), c.expected) << c.p.x << ", " << c.p.y;

    std::int32_t a = 5, b = -7;
    SwapIntegers(a, b);
    EXPECT_EQ(a, -7);
    EXPECT_EQ(b, 5);
}

// A colour keeps red in its low byte, a quad keeps it in the third. Pure red, 0x0000FF, thus
// becomes 0xFF0000 below the alpha. The way back carries the alpha along, so a caller wanting a
// plain colour has to mask the top byte.
TEST(CoreHelpers, ColourQuads) {
    EXPECT_EQ(ColorToQuad(clRed, 255), 0xFFFF0000u);
    EXPECT_EQ(QuadToColor(ColorToQuad(clRed, 255)), 0xFF0000FFu);
    EXPECT_EQ(ColorToQuad(0x00123456, 0x7F), 0x7F563412u);
    EXPECT_EQ(QuadToColor(0x7F563412u), 0x7F123456u);
}

TEST(CoreHelpers, CharacterSets) {
    TdxCharSet set{};
    // The set is an array of 32-bit words: the character divided by 32 picks the word, the
    // remainder picks the bit. 'A' is 65, so it is bit 1 of word 2.
    for (int c : {0, int('A'), 31, 32, 255}) set[c / 32] |= 1u << (c % 32);
    struct Case {
        unsigned char c;
        bool in;
    };
    // 31 and 32 lie on either side of a word border, 0 and 255 are the ends of the set, and the
    // absent neighbours would show a bit position off by one.
    for (const Case& c : {Case{0, true}, Case{1, false}, Case{'A', true}, Case{'B', false}, Case{'@', false},
                          Case{31, true}, Case{32, true}, Case{33, false}, Case{254, false}, Case{255, true}})
        EXPECT_EQ(IsCharInSet(c.c, set), c.in) << int(c.c);
}

// Byte 0 of a short string holds the length, so 255 is the most it can state. The 300 characters
// are cut to that, not refused and not wrapped to 300 - 256 = 44.
TEST(CoreHelpers, ShortStringsHoldAtMost255Characters) {
    const std::string long300(300, 'x');
    const TShortString cut = StringToShortString(long300);
    EXPECT_EQ(cut[0], 255);
    EXPECT_EQ(ShortStringToString(cut), std::string(255, 'x'));
    const TShortString abc = StringToShortString("abc");
    EXPECT_EQ(abc[0], 3);
    EXPECT_EQ(ShortStringToString(abc), "abc");
    EXPECT_EQ(ShortStringToString(StringToShortString("")), "");
}

TEST(CoreHelpers, MoveBytesCopiesOverlappingBlocks) {
    char up[] = "abcdef";
    // The source comes first and the destination second. Copying forward byte by byte would read
    // what it had just written and give "ababab"; the right result needs the block treated as if
    // copied aside first.
    MoveBytes(up, up + 2, 4);
    EXPECT_STREQ(up, "ababcd");
    char down[] = "abcdef";
    // The opposite overlap, where copying from the end backwards would go wrong and give "efefef".
    MoveBytes(down + 2, down, 4);
    EXPECT_STREQ(down, "cdefef");

    auto* block = static_cast<unsigned char*>(AllocZeroedMemory(16));
    EXPECT_EQ(std::count(block, block + 16, 0), 16);
    block[3] = 9;
    ClearMemory(block, 16);
    EXPECT_EQ(block[3], 0);
    FreeMemoryBlock(block);
}

TEST(CoreHelpers, CodePageConversions) {
    struct Case {
        UINT codePage;
        std::wstring wide;
        std::string bytes;
    };
    // The lengths differ between the two sides on purpose. The euro sign is one byte in 1252 and
    // three in UTF-8, and the last character takes two wide units but four bytes, so a result
    // sized by the length of its input would be wrong.
    const Case cases[] = {
        {1252, L"caf\u00e9 \u20ac", "caf\xe9 \x80"},
        {CP_UTF8, L"caf\u00e9 \u20ac \U0001F600", "caf\xc3\xa9 \xe2\x82\xac \xf0\x9f\x98\x80"},
        {1252, L"", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.codePage);
        EXPECT_EQ(MultiByteToWideString(c.bytes, c.codePage), c.wide);
        EXPECT_EQ(WideToMultiByteString(c.wide, c.codePage), c.bytes);
        // -1: the whole zero-terminated text.
        EXPECT_EQ(MultiByteToWideStringEx(c.bytes.c_str(), c.codePage, -1), c.wide);
        // Given -1, the Windows conversion counts the terminating zero as well. Equality with the
        // plain string shows that this zero is not left at the end of the result.
        EXPECT_EQ(WideToMultiByteStringEx(c.wide.c_str(), c.codePage, -1), c.bytes);
    }
    // A count of zero or more limits the input: three bytes are read although the text goes on.
    // The null pointers below give an empty string instead of a conversion.
    EXPECT_EQ(MultiByteToWideStringEx("abcdef", 1252, 3), L"abc");
    EXPECT_EQ(WideToMultiByteStringEx(L"abcdef", 1252, 2), "ab");
    EXPECT_EQ(MultiByteToWideStringEx(nullptr, 1252, -1), L"");
    EXPECT_EQ(WideToMultiByteStringEx(nullptr, CP_UTF8, -1), "");
    // What the code page cannot hold becomes its default character.
    EXPECT_EQ(WideToMultiByteString(L"a\u0444b\u4e2dc", 1252), "a?b?c");
}

TEST(CoreHelpers, LocaleTexts) {
    EXPECT_EQ(GetLocaleInfoString(0x0409, LOCALE_SENGLANGUAGE, L"none"), L"English");
    // When the system has no text for the requested type, the caller's default comes back
    // unchanged.
    EXPECT_EQ(GetLocaleInfoString(0x0409, 0x7FFF, L"none"), L"none");
}

// ---------------------------------------------------------------------------
// Bitmap pixels
// ---------------------------------------------------------------------------

int LiveDCs() {
    // Idle graphics objects are released first; otherwise a device context merely kept for reuse
    // would be counted as a leak.
    FreeIdleGraphicsObjects();
    return LiveHandleCount(THandleKind::MemoryDC);
}

// Writes in one row order and reads in both, so a mistake made alike in reading and writing cannot
// cancel out; the canvas gives an independent view of two corners. The bitmap lives in an inner
// block so that it is gone before the device contexts are counted again.
TEST(BitmapPixels, RowsGoTopDownOrBottomUp) {
    const int dcs = LiveDCs();
    {
        TBitmap bitmap(3, 2, pf32bit);
        // Top row 1 2 3, bottom row 4 5 6.
        const TdxPixels topDown = {0x01110000, 0x02220000, 0x03330000, 0x04000044, 0x05000055, 0x06006600};
        ASSERT_TRUE(WriteBitmapPixels(&bitmap, topDown, true));
        // The mask drops the alpha byte, which QuadToColor keeps and a canvas pixel does not have.
        EXPECT_EQ(bitmap.Canvas()->Pixels(0, 0), QuadToColor(topDown[0]) & 0xFFFFFF) << "the first entry is the top left";
        EXPECT_EQ(bitmap.Canvas()->Pixels(2, 1), QuadToColor(topDown[5]) & 0xFFFFFF);

        TdxPixels read;
        ASSERT_TRUE(ReadBitmapPixels(&bitmap, read, true));
        EXPECT_EQ(read, topDown);
        ASSERT_TRUE(ReadBitmapPixels(&bitmap, read, false));
        EXPECT_EQ(read, (TdxPixels{topDown[3], topDown[4], topDown[5], topDown[0], topDown[1], topDown[2]}));

        const TdxPixels bottomUp = {0x0A, 0x0B, 0x0C, 0x0D, 0x0E, 0x0F};
        ASSERT_TRUE(WriteBitmapPixels(&bitmap, bottomUp, false));
        ASSERT_TRUE(ReadBitmapPixels(&bitmap, read, true));
        // The array was written bottom row first, so its first three entries are the lower row and
        // come last when read from the top.
        EXPECT_EQ(read, (TdxPixels{0x0D, 0x0E, 0x0F, 0x0A, 0x0B, 0x0C}));
    }
    EXPECT_EQ(LiveDCs(), dcs) << "every device context made on the way is gone with the bitmap";
}

// A 32-bit DIB section 3 pixels wide, stored top row first or bottom row
// first, taken over by bitmap.
void MakeSection(TBitmap& bitmap, int height, bool storedTopDown) {
    BITMAPINFO info{};
    // The flag decides the memory order: a DIB header marks rows stored from the top by a negative
    // height.
    InitBitmapInfoHeader(info.bmiHeader, 3, height, storedTopDown);
    void* bits = nullptr;
    const HBITMAP section = CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    // A failed ASSERT leaves just this helper, not the test that called it. The callers therefore
    // wrap the call in ASSERT_NO_FATAL_FAILURE.
    ASSERT_NE(section, nullptr);
    bitmap.SetHandle(section);
    ASSERT_EQ(bitmap.PixelFormat(), pf32bit);
}

// The rows are found from the first scan line and the step between rows;
// bitmaps stored top row first and bottom row first, of one and of several
// rows, all read and write every row at its place.
TEST(BitmapPixels, EveryRowOfEitherMemoryOrder) {
    // A height of 1 has no second row from which to take a step, 2 is the smallest with one, and 5
    // would show a step that is right for the second row but not beyond it.
    for (const bool storedTopDown : {false, true})
        for (const int height : {1, 2, 5}) {
            SCOPED_TRACE(testing::Message() << "stored top-down " << storedTopDown << ", height " << height);
            TBitmap bitmap;
            ASSERT_NO_FATAL_FAILURE(MakeSection(bitmap, height, storedTopDown));

            TdxPixels written(static_cast<std::size_t>(3 * height));
            for (std::size_t i = 0; i < written.size(); ++i)
                written[i] = 0x01000000u * static_cast<std::uint32_t>(i + 1) | static_cast<std::uint32_t>(i);
            ASSERT_TRUE(WriteBitmapPixels(&bitmap, written, true));
            // Looks at the middle column through the canvas, which knows nothing of the array's
            // order. Row y begins at entry y * 3, so its middle pixel is at y * 3 + 1.
            for (int y = 0; y < height; ++y)
                EXPECT_EQ(bitmap.Canvas()->Pixels(1, y), QuadToColor(written[static_cast<std::size_t>(y * 3 + 1)]) & 0xFFFFFF)
                    << "row " << y;
            TdxPixels read;
            ASSERT_TRUE(ReadBitmapPixels(&bitmap, read, true));
            EXPECT_EQ(read, written);
            ASSERT_TRUE(ReadBitmapPixels(&bitmap, read, false));
            // Read bottom row first, row y lies at height - 1 - y. With height 5 the top row is
            // the last one and starts at entry 12.
            for (int y = 0; y < height; ++y)
                EXPECT_EQ(read[static_cast<std::size_t>((height - 1 - y) * 3)], written[static_cast<std::size_t>(y * 3)])
                    << "row " << y << " read bottom row first";
        }
}

// The alpha search and the fill work on the rows in place: the one pixel
// with alpha is found in whichever row it is, and the fill reaches every
// row of either memory order. Other kinds of bitmap are not filled.
TEST(BitmapPixels, AlphaSearchAndFillReachEveryRow) {
    for (const bool storedTopDown : {false, true})
        for (const int height : {1, 2, 5}) {
            SCOPED_TRACE(testing::Message() << "stored top-down " << storedTopDown << ", height " << height);
            TBitmap bitmap;
            ASSERT_NO_FATAL_FAILURE(MakeSection(bitmap, height, storedTopDown));
            const std::size_t count = static_cast<std::size_t>(3 * height);
            // Moves the single pixel with alpha through every position, so a search that skips a
            // row or stops before the last pixel fails for some value of at. The bitmap is checked
            // without alpha first each time, which also clears the previous round's pixel.
            for (std::size_t at = 0; at < count; ++at) {
                TdxPixels pixels(count, 0x00FFFFFF);
                ASSERT_TRUE(WriteBitmapPixels(&bitmap, pixels, true));
                EXPECT_FALSE(BitmapHasAlpha(&bitmap)) << "pixel " << at;
                // The smallest alpha above zero, with no colour at all: the search must look at
                // the top byte and nothing else.
                pixels[at] = 0x01000000;
                ASSERT_TRUE(WriteBitmapPixels(&bitmap, pixels, true));
                EXPECT_TRUE(BitmapHasAlpha(&bitmap)) << "pixel " << at;
            }
            ASSERT_TRUE(FillBitmapPixels(&bitmap, 0x80123456));
            TdxPixels read;
            ASSERT_TRUE(ReadBitmapPixels(&bitmap, read, true));
            EXPECT_EQ(read, TdxPixels(count, 0x80123456));
        }
    // One bitmap without pixels, one of 24 bits and one made without naming a format. Each must be
    // refused with false, since the fill works on 32-bit rows in place.
    TBitmap empty, rgb(3, 2, pf24bit), device(3, 2);
    EXPECT_FALSE(FillBitmapPixels(&empty, 0));
    EXPECT_FALSE(FillBitmapPixels(&rgb, 0));
    EXPECT_FALSE(FillBitmapPixels(&device, 0));
}

TEST(BitmapPixels, EmptyBitmapsAndShortArraysAreRefused) {
    TBitmap empty;
    // Starts with entries so that the failed read can be seen to empty the array; a caller does
    // not keep old pixels after a refusal.
    TdxPixels pixels = {1, 2, 3};
    EXPECT_FALSE(ReadBitmapPixels(&empty, pixels, false));
    EXPECT_TRUE(pixels.empty());
    EXPECT_FALSE(WriteBitmapPixels(&empty, {1}, false));
    EXPECT_FALSE(BitmapHasAlpha(&empty));

    TBitmap bitmap(3, 2, pf32bit);
    ASSERT_TRUE(WriteBitmapPixels(&bitmap, TdxPixels(6, 0x112233), true));
    // Five entries for six pixels. The size has to be checked before the first row is copied, or
    // the read below would find part of the new colour.
    EXPECT_FALSE(WriteBitmapPixels(&bitmap, TdxPixels(5, 0x445566), true));
    ASSERT_TRUE(ReadBitmapPixels(&bitmap, pixels, true));
    EXPECT_EQ(pixels, TdxPixels(6, 0x112233)) << "a refused write leaves the bitmap as it was";
}

TEST(BitmapPixels, AlphaIsSeenOnceOnePixelHasIt) {
    TBitmap bitmap(3, 2, pf32bit);
    TdxPixels pixels(6, 0x00FFFFFF);
    ASSERT_TRUE(WriteBitmapPixels(&bitmap, pixels, false));
    EXPECT_FALSE(BitmapHasAlpha(&bitmap));
    // Written bottom row first, entry 4 is the middle pixel of the top row, so the search has to
    // go past the first row of the array's order.
    pixels[4] = 0x01FFFFFF;
    ASSERT_TRUE(WriteBitmapPixels(&bitmap, pixels, false));
    EXPECT_TRUE(BitmapHasAlpha(&bitmap));

    TBitmap rgb(3, 2, pf24bit);
    EXPECT_FALSE(BitmapHasAlpha(&rgb)) << "fewer than 32 bits have no alpha";
}

TEST(BitmapPixels, BitsPerPixelOfEachFormat) {
    HDC screen = GetDC(nullptr);
    const int device = GetDeviceCaps(screen, BITSPIXEL);
    ReleaseDC(nullptr, screen);
    struct Case {
        TPixelFormat format;
        int bits;
    };
    // The answer is the storage size, which is why the 15-bit format gives 16. The device format
    // has no fixed size and is compared with the depth read from the screen above.
    for (const Case& c : {Case{pf1bit, 1}, Case{pf4bit, 4}, Case{pf8bit, 8}, Case{pf15bit, 16}, Case{pf16bit, 16},
                          Case{pf24bit, 24}, Case{pf32bit, 32}, Case{pfDevice, device}}) {
        TBitmap bitmap(2, 2, c.format);
        EXPECT_EQ(GetBitmapBitsPerPixel(&bitmap), c.bits) << "format " << c.format;
    }
}

// ---------------------------------------------------------------------------
// Base classes
// ---------------------------------------------------------------------------

class TRecordingOwned : public TcxOwnedPersistent {
    AE_CLASS(TRecordingOwned, TcxOwnedPersistent)
public:
    using TcxOwnedPersistent::TcxOwnedPersistent;
    std::vector<TPersistent*> assigned;

protected:
    // Records the source and copies nothing. Assign reaches this after it has accepted the
    // source's class, so the list tells accepted sources from refused ones.
    void DoAssign(TPersistent* source) override { assigned.push_back(source); }
};

class TRecordingOwnedChild : public TRecordingOwned {
    AE_CLASS(TRecordingOwnedChild, TRecordingOwned)
public:
    using TRecordingOwned::TRecordingOwned;
};

TEST(OwnedPersistent, AssignTakesItsOwnKindAndRefusesOthers) {
    TcxOwnedPersistent owner(nullptr);
    TRecordingOwned target(&owner);
    EXPECT_EQ(target.GetOwner(), &owner);

    TRecordingOwned same(nullptr);
    TRecordingOwnedChild child(nullptr);
    target.Assign(&same);
    target.Assign(&child);
    EXPECT_EQ(target.assigned, (std::vector<TPersistent*>{&same, &child}));

    // Being related is not enough: the source must be of the target's class or descend from it. A
    // plain TcxOwnedPersistent is an ancestor and is refused like an unrelated class.
    TcxOwnedPersistent ancestor(nullptr);
    TcxInterfacedPersistent unrelated(nullptr);
    EXPECT_EQ(MessageOf<EConvertError>([&] { target.Assign(&ancestor); }),
              L"Cannot assign a TcxOwnedPersistent to a TRecordingOwned");
    EXPECT_EQ(MessageOf<EConvertError>([&] { target.Assign(&unrelated); }),
              L"Cannot assign a TcxInterfacedPersistent to a TRecordingOwned");
    // The two refusals raised before DoAssign, so the list still holds the two accepted sources.
    EXPECT_EQ(target.assigned.size(), 2u);
}

class ITestThing : public IInterface {
public:
    static constexpr TGUID IID{"{6B1F2D4E-0C3A-4B5D-9E8F-A1B2C3D4E5F6}"};
    virtual int Answer() = 0;

protected:
    // Protected and not virtual, so nobody can delete an object through this interface; its
    // lifetime belongs to the class that implements it.
    ~ITestThing() = default;
};

class TThingPersistent : public TcxInterfacedPersistent, public ITestThing {
public:
    using TcxInterfacedPersistent::TcxInterfacedPersistent;
    bool QueryInterface(const TGUID& iid, void*& obj) override { return TcxInterfacedPersistent::QueryInterface(iid, obj); }
    int _AddRef() override { return TcxInterfacedPersistent::_AddRef(); }
    int _Release() override { return TcxInterfacedPersistent::_Release(); }
    // Adds one interface to those the base answers and leaves any other to it. QueryInterface
    // needs no change of its own, as the base's version comes back to this virtual method.
    bool GetInterface(const TGUID& iid, void*& obj) override {
        if (iid == ITestThing::IID) {
            // The cast is needed before the pointer becomes a void*: ITestThing is the second
            // base, so its part of the object lies at another address, and a caller would
            // otherwise use the wrong method table.
            obj = static_cast<ITestThing*>(this);
            return true;
        }
        return TcxInterfacedPersistent::GetInterface(iid, obj);
    }
    int Answer() override { return 42; }
};

TEST(InterfacedObjects, AnswerTheirInterfacesAndCountNothing) {
    TcxOwnedPersistent owner(nullptr);
    // Made on the heap because the test ends it with Free. The releases in between must not do so,
    // as the reference calls count nothing.
    auto* thing = new TThingPersistent(&owner);
    EXPECT_EQ(thing->GetOwner(), &owner);
    void* obj = nullptr;
    ASSERT_TRUE(thing->QueryInterface(ITestThing::IID, obj));
    auto* asked = static_cast<ITestThing*>(obj);
    ASSERT_EQ(asked, static_cast<ITestThing*>(thing));
    EXPECT_EQ(asked->_AddRef(), -1);
    EXPECT_EQ(asked->_Release(), -1);
    EXPECT_EQ(asked->_Release(), -1);
    EXPECT_EQ(asked->Answer(), 42) << "released twice and still alive";
    // The qualified name calls the base's version directly. It still answers IInterface, and it
    // refuses an interface that the object does not implement.
    EXPECT_TRUE(thing->TcxInterfacedPersistent::QueryInterface(IInterface::IID, obj));
    EXPECT_FALSE(thing->TcxInterfacedPersistent::QueryInterface(IdxResourceStringsListener::IID, obj));
    thing->Free();

    TcxIUnknownObject plain;
    EXPECT_TRUE(plain.QueryInterface(IInterface::IID, obj));
    EXPECT_EQ(obj, static_cast<IInterface*>(&plain));
    EXPECT_FALSE(plain.QueryInterface(ITestThing::IID, obj));
    EXPECT_EQ(plain._Release(), -1);

    // The virtual constructor of the class reference.
    TcxInterfacedPersistent* made =
        TcxInterfacedPersistent::StaticClass()->New<TcxInterfacedPersistent, TPersistent*>(&owner);
    EXPECT_EQ(made->GetOwner(), &owner);
    made->Free();
}

// Adds one component twice, another that is removed again, and null to both calls. A single entry
// in the list then shows that duplicates are kept once, that removal works and that null is
// ignored.
TEST(FreeNotificator, TellsOnceOfEachWatchedComponentFreed) {
    auto* notificator = new TcxFreeNotificator(nullptr);
    std::vector<TObject*> freed;
    notificator->OnComponentFreed = [&](TObject* sender) { freed.push_back(sender); };
    auto* watched = new TComponent(nullptr);
    auto* forgotten = new TComponent(nullptr);
    notificator->AddSender(watched);
    notificator->AddSender(watched);
    notificator->AddSender(forgotten);
    notificator->AddSender(nullptr);
    notificator->RemoveSender(forgotten);
    notificator->RemoveSender(nullptr);

    // Kept for comparison alone: after Free the address is not followed any more.
    TObject* const watchedAddress = watched;
    watched->Free();
    forgotten->Free();
    EXPECT_EQ(freed, std::vector<TObject*>{watchedAddress});
    // Freed last, so that it is still there to be told while the components go.
    notificator->Free();
}

// ---------------------------------------------------------------------------
// The start-up list
// ---------------------------------------------------------------------------

std::vector<std::string> startupCalls;
// Read when unit 2 starts, not when the list is built, so a test sets it before Start. It is
// shared by all the lists here and must be put back to false.
bool failSecond = false;
template <int N>
void StartUnit() {
    // Raises before anything is recorded, so a unit that failed leaves no start entry.
    if (N == 2 && failSecond) throw Exception(L"unit 2 cannot start");
    startupCalls.push_back("start " + std::to_string(N));
}
template <int N>
void FinishUnit() {
    startupCalls.push_back("finish " + std::to_string(N));
}

TEST(StartupList, StartsInOrderAndFinishesInReverseOnce) {
    startupCalls.clear();
    failSecond = false;
    // Unit 2 has no end procedure: the finish must step over it, and the order becomes 3, then 1.
    TStartupList list({{"one", StartUnit<1>, FinishUnit<1>},
                       {"two", StartUnit<2>, nullptr},
                       {"three", StartUnit<3>, FinishUnit<3>}});
    list.Start();
    list.Start();
    EXPECT_TRUE(list.Started());
    list.Finish();
    list.Finish();
    EXPECT_FALSE(list.Started());
    EXPECT_EQ(startupCalls,
              (std::vector<std::string>{"start 1", "start 2", "start 3", "finish 3", "finish 1"}));
}

// A failed start must leave nothing half done: the units before the failing one are ended, the
// failing one is not, and the later ones are not begun. The exception still reaches the caller
// with its own message.
TEST(StartupList, AStartThatFailsEndsTheUnitsAlreadyStarted) {
    startupCalls.clear();
    failSecond = true;
    TStartupList list({{"one", StartUnit<1>, FinishUnit<1>},
                       {"two", StartUnit<2>, FinishUnit<2>},
                       {"three", StartUnit<3>, FinishUnit<3>}});
    EXPECT_EQ(MessageOf<Exception>([&] { list.Start(); }), L"unit 2 cannot start");
    EXPECT_FALSE(list.Started());
    // Unit 1 was already ended when the start failed, so this call has nothing to do; a second
    // "finish 1" would show otherwise.
    list.Finish();
    EXPECT_EQ(startupCalls, (std::vector<std::string>{"start 1", "finish 1"}));
    failSecond = false;
}

TEST(StartupList, TheLibraryIsStartedOnceForTheProgram) {
    EXPECT_EQ(ProductsNamed(cxLibraryProductKey), 1);
    EXPECT_NE(GetClass(L"TcxRect"), nullptr);
    // The environment has already started the library, so this is the repeated start. The product
    // is counted before and after to show that the call changes nothing.
    StartFoundation();
    EXPECT_EQ(ProductsNamed(cxLibraryProductKey), 1) << "a second start registers nothing again";
}

}  // namespace
