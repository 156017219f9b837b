/*
 * Owns one libcurl easy handle together with the error buffer curl fills when a transfer fails.
 * The constructor and reset both call installErrorBuffer, which points curl at the buffer and
 * turns curl's signals off. Every setter goes through setOption, which reports a missing handle as
 * CURLE_FAILED_INIT. perform clears the buffer before each run and returns its text with the code,
 * and scheme and peerVerified read details of the last transfer afterwards.
 */
#include "platform/CurlEasy.h"

#include <algorithm>
#include <cctype>
#include <mutex>
#include <utility>

namespace razo {

// call_once makes concurrent first callers wait for one curl_global_init; later calls return the
// stored first result, so a failed init is reported again and not retried.
std::error_code curlGlobalInit()
{
    // Never cleaned up: other threads may still hold handles at exit.
    static std::once_flag once;
    static CURLcode result = CURLE_OK;
    std::call_once(once, [] { result = curl_global_init(CURL_GLOBAL_DEFAULT); });
    return curlErrorCode(result);
}

// If curl_easy_init fails the handle stays null and no buffer is made; setters and perform then
// return CURLE_FAILED_INIT.
CurlEasy::CurlEasy()
{
    m_handle = curl_easy_init();
    if (m_handle)
        installErrorBuffer();
}

CurlEasy::~CurlEasy()
{
    if (m_handle)
        curl_easy_cleanup(m_handle);
}

// The buffer moves with the handle and stays at the same heap address, so the pointer curl holds
// stays valid; the source is left with neither.
CurlEasy::CurlEasy(CurlEasy&& other) noexcept
    : m_handle(std::exchange(other.m_handle, nullptr)), m_errorBuffer(std::move(other.m_errorBuffer))
{
}

CurlEasy& CurlEasy::operator=(CurlEasy&& other) noexcept
{
    if (this != &other) {
        // The old handle is cleaned up before its buffer is freed by the assignment below, so curl
        // never holds a freed buffer.
        if (m_handle)
            curl_easy_cleanup(m_handle);
        m_handle = std::exchange(other.m_handle, nullptr);
        m_errorBuffer = std::move(other.m_errorBuffer);
    }
    return *this;
}

void CurlEasy::installErrorBuffer()
{
    // Allocated once and reused on reset, so later installs hand curl the same address.
    if (!m_errorBuffer)
        m_errorBuffer = std::make_unique<std::array<char, CURL_ERROR_SIZE>>();
    (*m_errorBuffer)[0] = '\0';
    curl_easy_setopt(m_handle, CURLOPT_ERRORBUFFER, m_errorBuffer->data());
    // No signals: timeouts must not raise SIGALRM on a worker thread.
    curl_easy_setopt(m_handle, CURLOPT_NOSIGNAL, 1L);
}

std::error_code CurlEasy::setUrl(const std::string& url) { return setOption(CURLOPT_URL, url.c_str()); }

std::error_code CurlEasy::setUserAgent(const std::string& agent) { return setOption(CURLOPT_USERAGENT, agent.c_str()); }

std::error_code CurlEasy::setWriteFunction(WriteFunction function, void* user)
{
    if (std::error_code error = setOption(CURLOPT_WRITEFUNCTION, function))
        return error;
    return setOption(CURLOPT_WRITEDATA, user);
}

std::error_code CurlEasy::setProgressFunction(ProgressFunction function, void* user)
{
    if (std::error_code error = setOption(CURLOPT_XFERINFOFUNCTION, function))
        return error;
    if (std::error_code error = setOption(CURLOPT_XFERINFODATA, user))
        return error;
    return setOption(CURLOPT_NOPROGRESS, 0L);
}

std::error_code CurlEasy::setHeaders(const CurlSlist& headers) { return setOption(CURLOPT_HTTPHEADER, headers.get()); }

std::error_code CurlEasy::setConnectTimeout(long seconds) { return setOption(CURLOPT_CONNECTTIMEOUT, seconds); }

std::error_code CurlEasy::setTimeout(long seconds) { return setOption(CURLOPT_TIMEOUT, seconds); }

std::error_code CurlEasy::setFollowRedirects(bool follow)
{
    return setOption(CURLOPT_FOLLOWLOCATION, follow ? 1L : 0L);
}

std::error_code CurlEasy::setCaFile(const std::string& path) { return setOption(CURLOPT_CAINFO, path.c_str()); }

CurlError CurlEasy::perform()
{
    if (!m_handle)
        return {curlErrorCode(CURLE_FAILED_INIT), {}};
    (*m_errorBuffer)[0] = '\0';
    // The buffer was cleared just above so its text belongs to this run; curl may leave it empty,
    // and CurlError::message then falls back to the code's text.
    const CURLcode code = curl_easy_perform(m_handle);
    if (code == CURLE_OK)
        return {};
    return {curlErrorCode(code), std::string(m_errorBuffer->data())};
}

std::string CurlEasy::scheme() const
{
    char* scheme = nullptr;
    // Empty without a handle or when curl has no scheme to report.
    if (!m_handle || curl_easy_getinfo(m_handle, CURLINFO_SCHEME, &scheme) != CURLE_OK || !scheme)
        return {};
    std::string text(scheme);
    // Lower-cased, so callers can compare against "https" whatever case curl reports.
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return text;
}

bool CurlEasy::peerVerified() const
{
    if (!m_handle || scheme() != "https")
        return false;
    // With verification on a transfer that got this far has a verified
    // peer; the result value also catches a caller that turned it off.
    long verifyResult = -1;
    if (curl_easy_getinfo(m_handle, CURLINFO_SSL_VERIFYRESULT, &verifyResult) != CURLE_OK)
        return false;
    // 0 means the certificate check passed; the -1 start value makes a result curl did not fill
    // count as not verified.
    return verifyResult == 0;
}

void CurlEasy::reset()
{
    if (!m_handle)
        return;
    // curl_easy_reset clears every option, the error buffer and CURLOPT_NOSIGNAL included, so both
    // are installed again.
    curl_easy_reset(m_handle);
    installErrorBuffer();
}

} // namespace razo
