// The HTTP test programs' client: a THttpCli with a memory stream as
// RcvdStream, whose OnRequestDone, document data and cookies are recorded.
#pragma once

#include "cdnet/httpprot.h"
#include "tests/cdnet/peerclient.h"

#include <cstdint>
#include <string>
#include <vector>

struct HttpTestClient {
    TObjectPtr<THttpCli> http{new THttpCli(nullptr)};
    TMemoryStream rcvd;
    std::string docData;
    int doneCount = 0;
    THttpRequest doneType = httpABORT;
    std::uint16_t doneError = 0xFFFF;
    int doneStatus = -1;
    std::vector<std::string> cookies;

    HttpTestClient() {
        http->SetName(L"HttpCli1");
        http->RcvdStream = &rcvd;
        http->OnRequestDone = [this](TObject*, THttpRequest rq, std::uint16_t error) {
            ++doneCount;
            doneType = rq;
            doneError = error;
            doneStatus = http->StatusCode();
        };
        http->OnDocData = [this](TObject*, const void* data, int len) {
            docData.append(static_cast<const char*>(data), static_cast<std::size_t>(len));
        };
        http->OnCookie = [this](TObject*, const std::string& data, bool&) { cookies.push_back(data); };
    }

    // Starts the request and waits for its OnRequestDone.
    bool Run(THttpRequest request, const std::string& url) {
        const int before = doneCount;
        http->URL = url;
        if (request == httpGET)
            http->GetAsync();
        else
            http->StartRequest(request);
        return peers::PumpUntil([&] { return doneCount > before; });
    }
};
