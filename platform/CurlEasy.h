#pragma once
// A move-only owner of one libcurl easy handle. Failures come back as
// values (never exceptions), so the handle can be used on any worker
// thread; one handle must be used by one thread at a time.
#include "platform/CurlError.h"
#include "platform/CurlSlist.h"

#include <array>
#include <cstddef>
#include <curl/curl.h>
#include <memory>
#include <string>
#include <system_error>

namespace razo {

// Initialises libcurl once per process (the first caller wins). Each
// program calls it at the top of main, before any thread can use curl,
// since curl_global_init is not thread-safe everywhere.
std::error_code curlGlobalInit();

class CurlEasy {
public:
    // Receives a piece of a download; returns the bytes consumed (anything
    // else makes curl stop the transfer with CURLE_WRITE_ERROR).
    using WriteFunction = std::size_t (*)(char* data, std::size_t size, std::size_t count, void* user);
    // Progress: returning non-zero aborts the transfer (CURLE_ABORTED_BY_CALLBACK).
    using ProgressFunction = int (*)(void* user, curl_off_t downloadTotal, curl_off_t downloaded,
                                     curl_off_t uploadTotal, curl_off_t uploaded);

    // Creates the handle; valid() says whether that worked.
    CurlEasy();
    ~CurlEasy();
    CurlEasy(CurlEasy&& other) noexcept;
    CurlEasy& operator=(CurlEasy&& other) noexcept;
    CurlEasy(const CurlEasy&) = delete;
    CurlEasy& operator=(const CurlEasy&) = delete;

    bool valid() const { return m_handle != nullptr; }
    explicit operator bool() const { return valid(); }
    CURL* get() const { return m_handle; }

    // Any option; the value's type must be what curl expects for it
    // (long, a pointer, curl_off_t or a function pointer).
    template <typename T>
    std::error_code setOption(CURLoption option, T value)
    {
        if (!m_handle)
            return curlErrorCode(CURLE_FAILED_INIT);
        return curlErrorCode(curl_easy_setopt(m_handle, option, value));
    }

    std::error_code setUrl(const std::string& url);
    std::error_code setUserAgent(const std::string& agent);
    std::error_code setWriteFunction(WriteFunction function, void* user);
    // Turns progress reports on and routes them to function.
    std::error_code setProgressFunction(ProgressFunction function, void* user);
    // The list stays owned by the caller and must outlive perform().
    std::error_code setHeaders(const CurlSlist& headers);
    // Timeouts in seconds; 0 = none.
    std::error_code setConnectTimeout(long seconds);
    std::error_code setTimeout(long seconds);
    std::error_code setFollowRedirects(bool follow);
    // A CA bundle file used instead of the system's to verify servers.
    std::error_code setCaFile(const std::string& path);

    // Runs the transfer. The detail text is curl's error buffer for this run.
    CurlError perform();

    // The scheme of the last transfer's final URL, lower case ("https").
    std::string scheme() const;
    // Whether the server certificate was verified on the last transfer
    // (only meaningful over TLS).
    bool peerVerified() const;

    // Back to default options, keeping the connection cache.
    void reset();

private:
    void installErrorBuffer();

    CURL* m_handle = nullptr;
    // On the heap so that it keeps its address when the handle moves.
    std::unique_ptr<std::array<char, CURL_ERROR_SIZE>> m_errorBuffer;
};

} // namespace razo
