// The HTTP client's download speed: bench_http PORT BYTES fetches
// http://127.0.0.1:PORT/big?n=BYTES (a body with Content-Length) into a
// stream that counts and discards, best of three, and prints
// "http_seconds <best>" and "http_bytes <count>". bench/http.sh starts the
// peer and times curl on the same URL.
#include "cdnet/httpprot.h"

#include <windows.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

// A stream that only counts what is written to it.
class TCountingStream : public TStream {
public:
    int Read(void*, int) override { return 0; }
    int Write(const void*, int count) override {
        size_ += count;
        return count;
    }
    std::int64_t Seek(std::int64_t, TSeekOrigin) override { return size_; }
    std::int64_t Size() override { return size_; }
    std::int64_t size_ = 0;
};

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: bench_http PORT BYTES\n");
        return 2;
    }
    const std::string url = std::string("http://127.0.0.1:") + argv[1] + "/big?n=" + argv[2];
    const long long expected = std::atoll(argv[2]);
    double best = 1e9;
    long long received = 0;
    for (int run = 0; run < 3; ++run) {
        TObjectPtr<THttpCli> http(new THttpCli(nullptr));
        TCountingStream counter;
        http->RcvdStream = &counter;
        bool done = false;
        std::uint16_t error = 0;
        http->OnRequestDone = [&](TObject*, THttpRequest, std::uint16_t e) {
            done = true;
            error = e;
        };
        http->URL = url;
        const auto start = std::chrono::steady_clock::now();
        http->GetAsync();
        MSG msg;
        while (!done && GetMessageA(&msg, nullptr, 0, 0) > 0) {
            TranslateMessage(&msg);
            DispatchMessageA(&msg);
        }
        const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        if (error != 0 || counter.size_ != expected) {
            std::fprintf(stderr, "bench_http: error %u, %lld of %lld bytes\n", error, counter.size_, expected);
            return 1;
        }
        received = counter.size_;
        if (seconds < best) best = seconds;
    }
    std::printf("http_seconds %.4f\nhttp_bytes %lld\n", best, received);
    return 0;
}
