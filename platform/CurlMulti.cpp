#include "platform/CurlMulti.h"

#include <algorithm>
#include <utility>

namespace razo {

namespace {

CurlError multiError(CURLMcode code)
{
    return {curlErrorCode(code == CURLM_OUT_OF_MEMORY ? CURLE_OUT_OF_MEMORY : CURLE_FAILED_INIT),
            curl_multi_strerror(code)};
}

} // namespace

CurlMulti::CurlMulti() { m_handle = curl_multi_init(); }

CurlMulti::~CurlMulti()
{
    if (m_handle)
        curl_multi_cleanup(m_handle);
}

CurlMulti::CurlMulti(CurlMulti&& other) noexcept : m_handle(std::exchange(other.m_handle, nullptr)) {}

CurlMulti& CurlMulti::operator=(CurlMulti&& other) noexcept
{
    if (this != &other) {
        if (m_handle)
            curl_multi_cleanup(m_handle);
        m_handle = std::exchange(other.m_handle, nullptr);
    }
    return *this;
}

CurlError CurlMulti::run(CurlEasy& easy, const std::atomic<bool>* stop)
{
    if (!m_handle || !easy.valid())
        return {curlErrorCode(CURLE_FAILED_INIT), {}};
    if (const CURLMcode added = curl_multi_add_handle(m_handle, easy.get()); added != CURLM_OK)
        return multiError(added);

    CurlError outcome;
    bool finished = false;
    // Right after activity the next step is usually due at once, but curl
    // 7.88 does not always say so (between an FTP passive reply and the data
    // connection it waits on nothing): look again soon, backing off to
    // kPollMs while nothing happens.
    int waitMs = 1;
    while (!finished) {
        int running = 0;
        if (const CURLMcode code = curl_multi_perform(m_handle, &running); code != CURLM_OK) {
            outcome = multiError(code);
            break;
        }
        int queued = 0;
        while (CURLMsg* message = curl_multi_info_read(m_handle, &queued)) {
            if (message->msg == CURLMSG_DONE && message->easy_handle == easy.get()) {
                outcome = {curlErrorCode(message->data.result), {}};
                finished = true;
            }
        }
        if (finished)
            break;
        if (stop && stop->load()) {
            outcome = {curlErrorCode(CURLE_ABORTED_BY_CALLBACK), "stopped by the user"};
            break;
        }
        int events = 0;
        if (const CURLMcode code = curl_multi_poll(m_handle, nullptr, 0, waitMs, &events); code != CURLM_OK) {
            outcome = multiError(code);
            break;
        }
        waitMs = events ? 1 : std::min(waitMs * 2, kPollMs);
    }
    // Removing an unfinished transfer makes curl drop its connection.
    curl_multi_remove_handle(m_handle, easy.get());
    return outcome;
}

void CurlMulti::closeConnections()
{
    if (!m_handle)
        return;
    curl_multi_cleanup(m_handle);
    m_handle = curl_multi_init();
}

} // namespace razo
