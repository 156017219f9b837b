#pragma once
// A move-only owner of one libcurl multi handle, used to run one easy
// transfer at a time while checking a stop flag between short waits. The
// multi handle keeps the connections of finished transfers, so successive
// transfers on it reuse one connection.
#include "platform/CurlEasy.h"
#include "platform/CurlError.h"

#include <atomic>
#include <curl/curl.h>

namespace razo {

class CurlMulti {
public:
    // Longest wait between two looks at the stop flag.
    static constexpr int kPollMs = 100;

    CurlMulti();
    ~CurlMulti();
    CurlMulti(CurlMulti&& other) noexcept;
    CurlMulti& operator=(CurlMulti&& other) noexcept;
    CurlMulti(const CurlMulti&) = delete;
    CurlMulti& operator=(const CurlMulti&) = delete;

    bool valid() const { return m_handle != nullptr; }

    // Runs `easy`'s transfer to its end. When `stop` becomes true the
    // transfer is abandoned within kPollMs and CURLE_ABORTED_BY_CALLBACK
    // comes back; curl then closes that transfer's connection.
    CurlError run(CurlEasy& easy, const std::atomic<bool>* stop = nullptr);

    // Closes every cached connection (FTP sessions end with QUIT).
    void closeConnections();

private:
    CURLM* m_handle = nullptr;
};

} // namespace razo
