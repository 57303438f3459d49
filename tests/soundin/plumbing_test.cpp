// The buffer chain without a device: observers joining, leaving and failing
// inside a push, AudioSource's checks and free notification; the wave-format
// object and its stored form; the texts of the multimedia result codes.
#include "audioops/deacm.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/rtl/filer.h"
#include "platform/rtl/streams.h"
#include "tests/support/testsupport.h"

namespace {

using testsupport::MessageOf;

// A component that pushes buffers through its subject, as a wave input does.
class TTestPusher : public TComponent {
    AE_CLASS(TTestPusher, TComponent)
public:
    // The subject is given the address of format, which is valid here because both members exist
    // before the constructor's body runs. The subject is created with this component as its owner.
    explicit TTestPusher(TComponent* owner) : TComponent(owner) { subject = new TdeAudioSubject(this, &format); }
    // Observers are handed the pusher and not its subject, so the query for the subject interface
    // has to be passed on. Other queries stay with the base class: the subject hands what it
    // cannot answer back to its owner, so passing them on as well would send them in a circle.
    bool GetInterface(const TGUID& iid, void*& obj) override {
        if (iid == IdeAudioSubject::IID) return subject->GetInterface(iid, obj);
        return TComponent::GetInterface(iid, obj);
    }
    // The subject names itself as the sender, which the handlers in Plumbing compare. The
    // observers run before Notify returns, so a test can check calls right after a push.
    void Push(const void* data, std::int32_t size) { subject->Notify(subject, data, size); }

    TdeWaveFormat format;
    TdeAudioSubject* subject;
};

// Observers of one pusher, each logging its calls by name.
struct Plumbing : ::testing::Test {
    // Must stay the first member: the initializer of pusher below takes its address, and members
    // are initialized in the order they are declared.
    TComponent root{nullptr};
    TTestPusher* pusher = new TTestPusher(&root);
    // Holds the names in the order of the calls, so comparing it checks the order as well as who
    // was called.
    std::vector<std::wstring> calls;

    // The handler outlives this call, so name, observer and action are captured by value. It reads
    // pusher through the fixture each time it runs. The name is logged before the action, so an
    // observer that throws or leaves still appears in calls.
    TdeAudioObserver* AddObserver(const std::wstring& name, std::function<void(TdeAudioObserver*)> action = {}) {
        auto* observer = new TdeAudioObserver(&root);
        observer->OnAudio = [this, name, observer, action](IdeAudioSubject* subject, const void*, std::int32_t) {
            EXPECT_EQ(subject, static_cast<IdeAudioSubject*>(pusher->subject));
            calls.push_back(name);
            if (action) action(observer);
        };
        // Goes through TTestPusher::GetInterface, as the pusher is not itself the subject.
        observer->SetAudioSource(pusher);
        return observer;
    }
};

TEST_F(Plumbing, AnObserverThatLeavesDuringItsCallDoesNotMakeTheNextOneSkipped) {
    AddObserver(L"a");
    // The list is a, b, c, d and b leaves while the walk stands at index 1. c then moves to index
    // 1, so a walk that simply stepped on to index 2 would call d and miss c.
    AddObserver(L"b", [](TdeAudioObserver* self) { self->SetAudioSource(nullptr); });
    AddObserver(L"c");
    AddObserver(L"d");
    const char data[4] = {};
    pusher->Push(data, 4);
    EXPECT_EQ(calls, (std::vector<std::wstring>{L"a", L"b", L"c", L"d"}));
    calls.clear();
    // The second push shows that b is gone for good and that the others kept their places.
    pusher->Push(data, 4);
    EXPECT_EQ(calls, (std::vector<std::wstring>{L"a", L"c", L"d"}));
    EXPECT_EQ(pusher->subject->ObserverCount(), 3);
}

TEST_F(Plumbing, AFailingObserverIsReportedAndSwallowedOrRaisedAsTheHandlerSays) {
    struct Case {
        const char* name;
        bool raiseErrors;
        // The value 3 sets RaiseException to true, which matters when RaiseErrors is off.
        int handler;  // 0: none; 1: clears RaiseException; 2: leaves it
        bool raised;
    };
    const Case cases[] = {
        {"no handler raises", true, 0, true},
        {"a handler that clears swallows", true, 1, false},
        {"a handler that leaves it raises", true, 2, true},
        {"RaiseErrors off swallows without a handler", false, 0, false},
        {"RaiseErrors off, a handler may raise again", false, 3, true},
    };
    // Added before the observer "after", so that one's presence in calls tells whether the walk
    // went on past the failure.
    TdeAudioObserver* failing = AddObserver(L"failing", [](TdeAudioObserver*) { throw EACMError(L"broken"); });
    AddObserver(L"after");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        calls.clear();
        std::vector<std::wstring> reported;
        pusher->subject->SetRaiseErrors(c.raiseErrors);
        // The same subject serves all cases, so the handler of the case before must be cleared;
        // otherwise the case with handler 0 could still find one.
        pusher->subject->OnObserverError = nullptr;
        if (c.handler)
            pusher->subject->OnObserverError = [&, c](IdeAudioSubject* sender, IdeAudioObserver* observer,
                                                      Exception& e, bool& raiseException) {
                EXPECT_EQ(sender, static_cast<IdeAudioSubject*>(pusher->subject));
                EXPECT_EQ(observer, static_cast<IdeAudioObserver*>(failing));
                // The flag arrives holding the subject's RaiseErrors, and what the handler leaves
                // in it decides. With RaiseErrors on and handler 2 it stays true and the error is
                // raised; with handler 1 it ends false and the error is swallowed.
                EXPECT_EQ(raiseException, c.raiseErrors);
                reported.push_back(e.Message());
                if (c.handler == 1) raiseException = false;
                if (c.handler == 3) raiseException = true;
            };
        const char data[4] = {};
        EXPECT_EQ(MessageOf<EACMError>([&] { pusher->Push(data, 4); }), c.raised ? L"broken" : L"(nothing raised)");
        // The handler is called once for the one failing observer, whether or not the error is
        // raised afterwards.
        EXPECT_EQ(reported.size(), c.handler ? 1u : 0u);
        // A swallowed failure lets the walk go on.
        const std::vector<std::wstring> expected =
            c.raised ? std::vector<std::wstring>{L"failing"} : std::vector<std::wstring>{L"failing", L"after"};
        EXPECT_EQ(calls, expected);
    }
}

TEST_F(Plumbing, AudioSourceRefusesItselfAndComponentsThatAreNoSubject) {
    auto* convertor = new TdeAudioConvertor(&root);
    TComponent plain(nullptr);
    // A converter is a subject too, as the end of this test shows, so asking for the interface
    // would not be enough to refuse the converter itself. That case has its own check and its own
    // text.
    EXPECT_EQ(MessageOf<EACMError>([&] { convertor->SetAudioSource(convertor); }),
              L"Component cannot observe itself.");
    EXPECT_EQ(MessageOf<EACMError>([&] { convertor->SetAudioSource(&plain); }),
              L"The selected component is not an audio subject.");
    // Both refusals leave the property as it was, here null.
    EXPECT_EQ(convertor->AudioSource(), nullptr);
    // Another converter is a subject (of what it converts).
    auto* other = new TdeAudioConvertor(&root);
    convertor->SetAudioSource(other);
    EXPECT_EQ(convertor->AudioSource(), other);
}

TEST_F(Plumbing, ASourceThatGoesLeavesItsObserversDetachedAndAnObserverThatGoesLeavesTheSubject) {
    TdeAudioObserver* a = AddObserver(L"a");
    AddObserver(L"b");
    auto* convertor = new TdeAudioConvertor(&root);
    convertor->SetAudioSource(pusher);
    // The three are a, b and the converter.
    EXPECT_EQ(pusher->subject->ObserverCount(), 3);
    // An observer that is freed has to take itself off the subject's list, or the push below would
    // call a destroyed object.
    a->Free();
    EXPECT_EQ(pusher->subject->ObserverCount(), 2);
    const char data[4] = {};
    pusher->subject->OnObserverError = [](IdeAudioSubject*, IdeAudioObserver*, Exception&, bool& raise) {
        raise = false;  // the converter is not open for this format: not the point here
    };
    pusher->Push(data, 4);
    EXPECT_EQ(calls, std::vector<std::wstring>{L"b"});
    pusher->Free();
    // Nobody reset the source by hand: the converter learned that the pusher was going and dropped
    // its pointer.
    EXPECT_EQ(convertor->AudioSource(), nullptr);
    // The fixture's pointer would otherwise still lead to the freed pusher.
    pusher = nullptr;
}

TEST_F(Plumbing, QueriesTheSubjectCannotAnswerGoToItsOwner) {
    auto* convertor = new TdeAudioConvertor(&root);
    auto* subject = Supports<IdeAudioSubject>(convertor);
    auto* observer = Supports<IdeAudioObserver>(convertor);
    ASSERT_NE(subject, nullptr);
    ASSERT_NE(observer, nullptr);
    // The interface pointer is cast back to the component behind it, so that the next query starts
    // at the subject and not at the converter.
    auto* subjectComponent = dynamic_cast<TdeAudioSubject*>(subject);
    ASSERT_NE(subjectComponent, nullptr);
    // The same pointer as the one obtained from the converter shows that the owner gave the
    // answer.
    EXPECT_EQ(Supports<IdeAudioObserver>(static_cast<TObject*>(subjectComponent)), observer);
    // Whoever observes a converter receives converted data, so the subject must describe the
    // output format.
    EXPECT_EQ(subject->GetFormat(), convertor->FormatOut());
    // The pusher's subject has no observer interface, nor has its owner.
    EXPECT_EQ(Supports<IdeAudioObserver>(static_cast<TObject*>(pusher->subject)), nullptr);
}

// ---------------------------------------------------------------------------
// TdeWaveFormat
// ---------------------------------------------------------------------------

TEST(WaveFormat, DefaultsArePcmStereo11025At8Bits) {
    TdeWaveFormat format;
    EXPECT_EQ(format.FormatTag(), 1);
    EXPECT_EQ(format.Channels(), 2);
    EXPECT_EQ(format.SamplesPerSec(), 11025u);
    // 11025 samples a second times 2 channels times 1 byte gives 22050, and one block is 2
    // channels times 1 byte.
    EXPECT_EQ(format.AvgBytesPerSec(), 22050u);
    EXPECT_EQ(format.BlockAlign(), 2);
    EXPECT_EQ(format.BitsPerSample(), 8);
    EXPECT_EQ(format.ExtraSize(), 0);
    // The record as the system reads it: little-endian, field after field.
    const std::uint8_t record[18] = {1, 0, 2, 0, 0x11, 0x2B, 0, 0, 0x22, 0x56, 0, 0, 2, 0, 8, 0, 0, 0};
    // Read with the low byte first, 0x11 0x2B is 0x2B11 = 11025 and 0x22 0x56 is 0x5622 = 22050.
    // The last two bytes are the extra size, zero here.
    EXPECT_EQ(std::vector<std::uint8_t>(format.WaveFormatEx(), format.WaveFormatEx() + 18),
              std::vector<std::uint8_t>(record, record + 18));
    const auto* system = reinterpret_cast<const WAVEFORMATEX*>(format.WaveFormatEx());
    EXPECT_EQ(system->nSamplesPerSec, 11025u);
    EXPECT_EQ(system->nBlockAlign, 2);
}

TEST(WaveFormat, ExtraSizeStopsAtTheBuffersEnd) {
    TdeWaveFormat format;
    // The buffer has 512 bytes and the record takes 18 of them, which leaves 494 for extra data.
    // With 495 the end would lie at byte 513, so the call is refused and the former size stays.
    format.SetExtraSize(494);
    EXPECT_EQ(format.ExtraSize(), 494);
    EXPECT_EQ(MessageOf<EACMError>([&] { format.SetExtraSize(495); }), L"The wave format buffer is too small.");
    EXPECT_EQ(format.ExtraSize(), 494);
}

TEST(WaveFormat, AssignCopiesFromAnotherFormatOnlyAndSameFormatComparesEveryByte) {
    TdeWaveFormat a, b;
    a.SetSamplesPerSec(48000);
    // Index 511 is the last byte of the buffer, far behind the fields in use, so a comparison of
    // the record alone would miss it.
    a.WaveFormatEx()[511] = 7;
    EXPECT_FALSE(b.SameFormat(&a));
    b.Assign(&a);
    EXPECT_TRUE(b.SameFormat(&a));
    b.WaveFormatEx()[511] = 0;
    EXPECT_FALSE(b.SameFormat(&a)) << "a byte past the record counts too";
    TPersistent other;
    a.Assign(&other);
    EXPECT_EQ(a.SamplesPerSec(), 48000u) << "assigning from another class changes nothing";
}

class TTestFormatHolder : public TComponent {
    AE_CLASS(TTestFormatHolder, TComponent)
public:
    explicit TTestFormatHolder(TComponent* owner) : TComponent(owner) {}
    TdeWaveFormat format;
    void DefinePublishedProperties(TFiler& filer) override { filer.DefineObjectProperty(L"Format", &format); }
};

std::string StoredFormat(TTestFormatHolder& holder) {
    TMemoryStream out;
    out.WriteComponent(&holder);
    // The length is passed explicitly because the stored form contains zero bytes, at which a
    // plain C string would end.
    return std::string(static_cast<const char*>(out.Memory()), static_cast<std::size_t>(out.Size()));
}

void ReadStoredFormat(const std::string& stored, TTestFormatHolder& holder) {
    TMemoryStream in;
    in.WriteBuffer(stored.data(), static_cast<int>(stored.size()));
    // Writing leaves the position at the end of the stream, so it must go back to the start before
    // the component is read.
    in.SetPosition(0);
    in.ReadComponent(&holder);
}

TEST(WaveFormat, FormatBufferRoundTripsThroughTheStoredForm) {
    TTestFormatHolder written(nullptr);
    // Even the defaults are stored.
    EXPECT_NE(StoredFormat(written).find("Format.FormatBuffer"), std::string::npos);
    written.format.SetFormatTag(0x11);
    written.format.SetSamplesPerSec(44100);
    written.format.SetExtraSize(2);
    // The extra data starts right after the 18-byte record, so the two extra bytes are at offsets
    // 18 and 19.
    written.format.WaveFormatEx()[18] = 0xF9;
    written.format.WaveFormatEx()[19] = 0x07;
    const std::string stored = StoredFormat(written);
    // One binary value of exactly 512 bytes.
    const std::string name = "\x13" "Format.FormatBuffer\x0a";
    // The name is stored with its length in front: "Format.FormatBuffer" has 19 = 0x13 characters,
    // and 0x0a marks a binary value. The literal is split after \x13 because the F that follows is
    // a hex digit and would be read as part of the escape.
    const std::size_t at = stored.find(name);
    ASSERT_NE(at, std::string::npos);
    // The length is four bytes, low byte first: 0x00000200 = 512.
    EXPECT_EQ(stored.substr(at + name.size(), 4), std::string("\x00\x02\x00\x00", 4));
    TTestFormatHolder read(nullptr);
    ReadStoredFormat(stored, read);
    EXPECT_TRUE(read.format.SameFormat(&written.format));
}

TEST(WaveFormat, AStoredBufferOfAnotherLengthOrTooManyExtraBytesIsRefused) {
    TTestFormatHolder written(nullptr);
    const std::string stored = StoredFormat(written);
    const std::string name = "\x13" "Format.FormatBuffer\x0a";
    const std::size_t lengthAt = stored.find(name) + name.size();
    const std::size_t dataAt = lengthAt + 4;

    std::string shorter = stored;
    // One data byte is removed and the stored length is set to 0x01FF = 511 to match. The stream
    // thus stays well formed and only the buffer's length is wrong.
    shorter.erase(dataAt + 511, 1);
    shorter[lengthAt] = '\xff';
    shorter[lengthAt + 1] = '\x01';
    std::string tooMuchExtra = stored;
    // Offset 16 holds the extra size. 0x01EF = 495 is one more than fits, while the stored length
    // remains the proper 512.
    tooMuchExtra[dataAt + 16] = '\xef';  // 495
    tooMuchExtra[dataAt + 17] = '\x01';
    for (const std::string* bad : {&shorter, &tooMuchExtra}) {
        TTestFormatHolder read(nullptr);
        // 8000 differs from the default 11025 and from the stored value, so finding it afterwards
        // proves that the refused read changed nothing.
        read.format.SetSamplesPerSec(8000);
        EXPECT_EQ(MessageOf<EReadError>([&] { ReadStoredFormat(*bad, read); }), L"Invalid property value");
        EXPECT_EQ(read.format.SamplesPerSec(), 8000u);
        EXPECT_EQ(read.format.ExtraSize(), 0);
    }
}

// ---------------------------------------------------------------------------
// CheckMMResult
// ---------------------------------------------------------------------------

TEST(MMResult, EveryListedCodeHasItsTextWithAndWithoutAPrefix) {
    const std::pair<MMRESULT, std::wstring> texts[] = {
        {2, L"Bad device ID."},
        {3, L"Driver not enabled."},
        {4, L"Device already allocated."},
        {5, L"The specified handle is invalid."},
        {6, L"A suitable driver is not available to provide valid format selections."},
        {7, L"The system is unable to allocate resources."},
        {8, L"Function not supported."},
        {10, L"At least one flag is invalid."},
        {11, L"At least one parameter is invalid."},
        {12, L"Device handle in use."},
        {32, L"The selected audio format is not supported on this machine."},
        {33, L"Audio device is still playing."},
        {34, L"Cannot perform this action on a header that has not been prepared."},
        {35, L"Device is synchronous."},
        {512, L"The requested operation cannot be performed."},
        {513, L"The conversion stream is already in use."},
        {514, L"Cannot perform this action on a header that has not been prepared."},
        {1, L"An unexpected error has occurred (code #1)."},
        {9, L"An unexpected error has occurred (code #9)."},
        {515, L"An unexpected error has occurred (code #515)."},
        {70000, L"An unexpected error has occurred (code #70000)."},
    };
    for (const auto& [code, text] : texts) {
        SCOPED_TRACE(code);
        // The template argument chooses the class that is raised, and an empty prefix adds no line
        // break. Codes without a text of their own, such as 9 between 8 and 10, give the general
        // text with their number.
        EXPECT_EQ(MessageOf<EACMConversionError>([&] { CheckMMResult<EACMConversionError>(code, L""); }), text);
        EXPECT_EQ(MessageOf<EACMAudioInError>(
                      [&] { CheckMMResult<EACMAudioInError>(code, L"Error adding input buffer."); }),
                  L"Error adding input buffer.\r\n" + text);
    }
    // Code 0 means success, so nothing is raised even though a prefix was given.
    EXPECT_EQ(MessageOf<EACMError>([] { CheckMMResult<EACMCodecError>(0, L"Error opening driver."); }),
              L"(nothing raised)");
}

}  // namespace
