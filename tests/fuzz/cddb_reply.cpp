// CD-database replies. The first byte picks what the reply answers (0 a
// query, 1 a read, 2 a sites request, 3 a submission, 4 lines of the line
// session in the state of the second byte); the second byte is also the
// answer the match event gives (as a signed byte); the rest is the reply's
// bytes. Checks: a query reply ends settled (a chosen match, state 3, or
// none, state 5); a read reply ends read (12) or failed (13), and a failed
// read says so exactly once; the read keeps the chosen category; a match is
// taken only when the match event answered with one.
#include "cdnet/cddbproto.h"
#include "tests/fuzz/fuzz_check.h"

#include <memory>

namespace {

class TFuzzCddb : public TCustomCddb {
public:
    TFuzzCddb() : TCustomCddb(nullptr) {}
    bool ReselectDrive() override { return true; }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 2) return 0;
    const int mode = data[0] % 5;
    const auto answer = static_cast<std::int8_t>(data[1]);
    auto cddb = std::make_unique<TFuzzCddb>();
    int statuses = 0, failedStatuses = 0;
    cddb->OnStatusMessage = [&](TObject*, const std::wstring&) {
        ++statuses;
        failedStatuses += cddb->State == 13;
    };
    std::int32_t chosen = -2;
    cddb->OnMatch = [&](TObject*, const TMatchArray&, std::int32_t& rightOne) {
        rightOne = answer;
        chosen = answer;
    };
    cddb->CDInfo.Category = L"rock";
    const std::vector<std::wstring> lines = SplitStreamLines(data + 2, size - 2);
    for (const std::wstring& line : lines) {
        FUZZ_CHECK(!line.empty(), "an empty line");
        FUZZ_CHECK(line.find_first_of(L"\r\n") == std::wstring::npos, "a line end in a line");
    }

    static const int starts[] = {6, 11, 7, 14};
    if (mode < 4) {
        cddb->State = starts[mode];
        cddb->ProcessReplyLines(lines);
    } else {
        cddb->State = data[1] % 24 - 1;
        for (const std::wstring& line : lines) cddb->ParseSessionLine(line);
    }

    if (mode == 0) {
        FUZZ_CHECK(cddb->State == 3 || cddb->State == 5, "query ended in state %d", cddb->State);
        if (cddb->State == 3) FUZZ_CHECK(chosen >= 0, "a match taken without asking, or against the answer");
    }
    if (mode == 1) {
        FUZZ_CHECK(cddb->State == 12 || cddb->State == 13, "read ended in state %d", cddb->State);
        if (cddb->State == 13) FUZZ_CHECK(failedStatuses == 1, "%d statuses of a failed read", failedStatuses);
        FUZZ_CHECK(cddb->CDInfo.Category == L"rock", "the category was lost");
    }
    FUZZ_CHECK(cddb->CDInfo.TOC.Count <= MaxCddbTracks, "%d tracks", int(cddb->CDInfo.TOC.Count));
    return 0;
}
