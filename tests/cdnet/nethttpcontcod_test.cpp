// The content-coding registry and the handler's Accept-Encoding text and
// decoder chain.
#include "cdnet/nethttpcontcod.h"

#include <gtest/gtest.h>

#include <cctype>
#include <limits>

namespace {

// Codings made for the tests. Upper and Mark take their names from their
// class names; Mark also writes a marker when the data ends.
class THttpContentCodingUpper : public THttpContentCoding {
public:
    // The coding name is what follows "THttpContentCoding" in this string, here "Upper". Renaming
    // it changes the Accept-Encoding text and the lookups the tests expect.
    static constexpr const char* ClassName = "THttpContentCodingUpper";
    using THttpContentCoding::THttpContentCoding;
    // Works on a copy, since the input is const, and hands the result to the next stage through
    // FOutputWriter.
    void WriteData(const char* buffer, std::size_t count) override {
        std::string text(buffer, count);
        // The cast to unsigned char is needed because toupper is undefined for negative values,
        // which a plain char may have.
        for (char& ch : text) ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
        FOutputWriter(text.data(), text.size());
    }
};

class THttpContentCodingMark : public THttpContentCoding {
public:
    static constexpr const char* ClassName = "THttpContentCodingMark";
    using THttpContentCoding::THttpContentCoding;
    void WriteData(const char* buffer, std::size_t count) override {
        // The prefix is written for each call, not once per body, so a test that expects one "m:"
        // has to write its data in one piece.
        const std::string text = "m:" + std::string(buffer, count);
        FOutputWriter(text.data(), text.size());
    }
    // The marker goes through the next stage like any data, so its letter case shows whether Upper
    // comes after this coding.
    void Complete() override { FOutputWriter("|end", 4); }
};

// A coding that is registered but not usable.
class THttpContentCodingDormant : public THttpCCodIdentity {
public:
    static constexpr const char* ClassName = "THttpContentCodingDormant";
    // Keeps the coding out of the Accept-Encoding text in spite of its quality of 0.25.
    static bool GetActive() { return false; }
    // Calls the version in THttpContentCoding directly, so the name is taken from the class in
    // `self` and not from THttpCCodIdentity.
    static std::string GetCoding(const THttpContentCodingClass& self) {
        return THttpContentCoding::GetCoding(self);
    }
    using THttpCCodIdentity::THttpCCodIdentity;
};

// A class named without the prefix that does not name its coding itself.
class TMisnamedCoding : public THttpCCodIdentity {
public:
    static constexpr const char* ClassName = "TMisnamedCoding";
    // The name lacks the expected prefix, so this call ends in an exception, which is what the
    // test wants.
    static std::string GetCoding(const THttpContentCodingClass& self) {
        return THttpContentCoding::GetCoding(self);
    }
    using THttpCCodIdentity::THttpCCodIdentity;
};

// A second coding named "identity", by its class name.
class THttpContentCodingIdentity : public THttpCCodIdentity {
public:
    static constexpr const char* ClassName = "THttpContentCodingIdentity";
    static std::string GetCoding(const THttpContentCodingClass& self) {
        return THttpContentCoding::GetCoding(self);
    }
    using THttpCCodIdentity::THttpCCodIdentity;
};

// A registry like the process-wide one, with test codings after the two
// standard ones.
TContCodingsList MakeCodings() {
    // The order of registration fixes the indexes the tests use in CodingParams: 0 identity, 1
    // star, 2 Upper, 3 Mark, 4 Dormant.
    TContCodingsList codings;
    codings.RegisterCoding(ClassOf<THttpCCodIdentity>(), 0);
    codings.RegisterCoding(ClassOf<THttpCCodStar>(), 0);
    codings.RegisterCoding(ClassOf<THttpContentCodingUpper>(), 1);
    codings.RegisterCoding(ClassOf<THttpContentCodingMark>(), 0.5f);
    codings.RegisterCoding(ClassOf<THttpContentCodingDormant>(), 0.25f);
    return codings;
}

// The bytes a memory stream holds.
std::string TextOf(TMemoryStream& stream) {
    // Uses the stream's size, as its memory need not end with a null character.
    return std::string(static_cast<const char*>(stream.Memory()), static_cast<std::size_t>(stream.Size()));
}

// A handler over a registry with what reached the receive stream and the
// output writer.
struct HandlerFixture {
    // The handler is declared last because it is built from the members above it. It holds the
    // address of rcvdStream and a lambda that captures `this`, so a fixture must not be copied or
    // moved.
    TContCodingsList codings = MakeCodings();
    TMemoryStream stream;
    TStream* rcvdStream = &stream;
    std::string output;
    THttpContCodHandler handler{&rcvdStream,
                                [this](const char* buffer, std::size_t count) { output.append(buffer, count); },
                                codings};

    // Asks for the input writer on each call, so the data follows the decoders set up by the
    // latest PrepareDecoders.
    void Write(const std::string& data) { handler.InputWriter()(data.data(), data.size()); }
};

// Lookups ignore case and return the address of the class object, so the pointers can be compared.
// An unknown name gives a null pointer.
TEST(ContCodings, ProcessRegistryHoldsIdentityAndStar) {
    EXPECT_EQ(FindCoding("identity"), &ClassOf<THttpCCodIdentity>());
    EXPECT_EQ(FindCoding("IDENTITY"), &ClassOf<THttpCCodIdentity>());
    EXPECT_EQ(FindCoding("*"), &ClassOf<THttpCCodStar>());
    EXPECT_EQ(FindCoding("gzip"), nullptr);

    // The null stream and output suffice because only the Accept-Encoding text is used here.
    THttpContCodHandler handler(nullptr, nullptr);
    EXPECT_EQ(handler.AcceptEncodingText(), "") << "disabled";
    handler.SetEnabled(true);
    EXPECT_EQ(handler.AcceptEncodingText(), "") << "both codings have quality 0";
    handler.SetUseQuality(true);
    EXPECT_EQ(handler.AcceptEncodingText(), "identity;q=0, *;q=0");
}

TEST(ContCodings, CodingNamesComeFromClassNames) {
    const TContCodingsList codings = MakeCodings();
    EXPECT_EQ(codings.FindCoding("upper"), &ClassOf<THttpContentCodingUpper>());
    EXPECT_EQ(codings.FindCoding("Mark"), &ClassOf<THttpContentCodingMark>());

    const THttpContentCodingClass& misnamed = ClassOf<TMisnamedCoding>();
    try {
        // The function is called through the class object, which is passed along so that it can
        // see its own class name.
        misnamed.GetCoding(misnamed);
        FAIL() << "expected EHttpContentCodingException";
    } catch (const EHttpContentCodingException& error) {
        EXPECT_STREQ(error.what(), "GetCoding must be overriden in TMisnamedCoding");
    }
}

TEST(ContCodings, FindCodingPrefersTheLastRegistration) {
    TContCodingsList codings = MakeCodings();
    // The new class has the same coding name as the first entry. Finding it shows that a later
    // registration takes precedence over a standard coding.
    codings.RegisterCoding(ClassOf<THttpContentCodingIdentity>(), 0);
    EXPECT_EQ(codings.FindCoding("identity"), &ClassOf<THttpContentCodingIdentity>());
}

TEST(ContCodHandler, AcceptEncodingListsUsableCodings) {
    HandlerFixture f;
    f.handler.SetEnabled(true);
    // The codings appear in the order of registration, not sorted by quality. Dormant is missing
    // because it is not active.
    EXPECT_EQ(f.handler.AcceptEncodingText(), "Upper, Mark") << "without q-values, quality above 0 only";

    f.handler.SetUseQuality(true);
    EXPECT_EQ(f.handler.AcceptEncodingText(), "identity;q=0, *;q=0, Upper;q=1, Mark;q=0.5");

    // Qualities are rounded to thousandths: 0.33349 becomes 0.333. Trailing zeros are left out, as
    // in "0.5" above.
    f.handler.CodingParams()[2].Quality = 0.33349f;
    f.handler.CodingParams()[3].Quality = 0.125f;
    EXPECT_EQ(f.handler.AcceptEncodingText(), "identity;q=0, *;q=0, Upper;q=0.333, Mark;q=0.125");

    // With one usable coding left there are no q-values.
    for (std::size_t i : {0, 1, 3}) f.handler.CodingParams()[i].Enabled = false;
    EXPECT_EQ(f.handler.AcceptEncodingText(), "Upper");

    f.handler.SetEnabled(false);
    EXPECT_EQ(f.handler.AcceptEncodingText(), "");
}

TEST(ContCodHandler, QualitiesOutsideZeroToOneAreWrittenAsTheNearestEnd) {
    // A q-value runs from 0 to 1; a quality beyond what a 64-bit count of
    // thousandths holds, or not a number at all, must still give one.
    struct Case {
        float quality;
        const char* text;
    };
    // 1e16 in thousandths is 1e19, above the 64-bit limit of about 9.2e18, so the range has to be
    // checked before any conversion to an integer. NaN counts as 0, and 0.0005, half a thousandth,
    // rounds up to 0.001.
    const Case cases[] = {
        {std::numeric_limits<float>::quiet_NaN(), "0"}, {1e16f, "1"}, {3.4e38f, "1"},
        {std::numeric_limits<float>::infinity(), "1"},  {-1e16f, "0"}, {-0.5f, "0"},
        {2.0f, "1"},                                    {0.0005f, "0.001"},
    };
    for (const Case& c : cases) {
        HandlerFixture f;
        f.handler.SetEnabled(true);
        f.handler.SetUseQuality(true);
        // Index 3 is Mark, the last coding in the text, so the expected string can simply end with
        // the value.
        f.handler.CodingParams()[3].Quality = c.quality;
        EXPECT_EQ(f.handler.AcceptEncodingText(),
                  std::string("identity;q=0, *;q=0, Upper;q=1, Mark;q=") + c.text)
            << c.quality;
    }
}

TEST(ContCodHandler, WithoutDecodersDataPassesToStreamAndOutput) {
    HandlerFixture f;
    f.handler.SetEnabled(true);
    // An empty Content-Encoding is a success with no decoders, so the data arrives unchanged at
    // both ends.
    EXPECT_TRUE(f.handler.PrepareDecoders(""));
    f.Write("abc");
    EXPECT_EQ(TextOf(f.stream), "abc");
    EXPECT_EQ(f.output, "abc");

    // The stream field is read at every write.
    TMemoryStream second;
    f.rcvdStream = &second;
    f.Write("de");
    // Without a stream the data still reaches the output writer.
    f.rcvdStream = nullptr;
    f.Write("f");
    EXPECT_EQ(TextOf(f.stream), "abc");
    EXPECT_EQ(TextOf(second), "de");
    EXPECT_EQ(f.output, "abcdef");
}

TEST(ContCodHandler, LastListedCodingDecodesFirst) {
    struct Case {
        const char* contentEncoding;
        const char* expected;
    };
    // Content-Encoding lists codings in the order they were applied, so they are undone from the
    // end. For "mark, upper", "hello" becomes "HELLO" and then "m:HELLO", and the end marker stays
    // in lower case. For "upper,mark" both the prefix and the marker pass through Upper. Spaces
    // after the comma and the case of names make no difference.
    const Case cases[] = {
        {"mark, upper", "m:HELLO|end"},  // upper first, then mark
        {"upper,mark", "M:HELLO|END"},   // mark first, then upper
        {"identity, Upper", "HELLO"},
    };
    for (const Case& c : cases) {
        HandlerFixture f;
        f.handler.SetEnabled(true);
        ASSERT_TRUE(f.handler.PrepareDecoders(c.contentEncoding)) << c.contentEncoding;
        f.Write("hello");
        // Needed for the end marker: Mark writes it only when the decoders are told that the data
        // is complete.
        f.handler.CompleteDecoders();
        EXPECT_EQ(f.output, c.expected) << c.contentEncoding;
        EXPECT_EQ(TextOf(f.stream), c.expected) << c.contentEncoding;
    }
}

TEST(ContCodHandler, UnknownOrDisabledCodingLeavesBodyUndecoded) {
    HandlerFixture f;
    f.handler.SetEnabled(true);
    ASSERT_TRUE(f.handler.PrepareDecoders("upper"));
    // The failed call must also drop the decoder prepared just before, otherwise the output would
    // be "PLAIN".
    EXPECT_FALSE(f.handler.PrepareDecoders("upper, gzip"));
    f.Write("plain");
    f.handler.CompleteDecoders();
    EXPECT_EQ(f.output, "plain");

    HandlerFixture disabled;
    // A new handler is disabled and returns true without decoding, so true does not mean that a
    // decoder is in place.
    EXPECT_TRUE(disabled.handler.PrepareDecoders("upper"));
    disabled.Write("plain");
    EXPECT_EQ(disabled.output, "plain");
}

}  // namespace
