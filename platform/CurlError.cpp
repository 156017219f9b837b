/*
 * Makes libcurl's CURLcode values usable as std::error_code through one category whose messages
 * come from curl_easy_strerror. CurlError pairs such a code with curl's detail text, preferring
 * the detail for messages.
 */
#include "platform/CurlError.h"

namespace razo {

namespace {

class CurlCategory final : public std::error_category {
public:
    const char* name() const noexcept override { return "curl"; }
    std::string message(int value) const override { return curl_easy_strerror(static_cast<CURLcode>(value)); }
};

} // namespace

const std::error_category& curlCategory()
{
    // One instance built on first call, shared by every curlErrorCode, since error codes compare
    // categories by object identity.
    static const CurlCategory category;
    return category;
}

std::error_code curlErrorCode(CURLcode code) { return std::error_code(static_cast<int>(code), curlCategory()); }

std::string CurlError::message() const
{
    if (!detail.empty())
        return detail;
    return code.message();
}

CURLcode CurlError::curlCode() const
{
    // An error from another category, such as a system errno, gives CURLE_OK rather than its
    // number read as a CURLcode.
    if (code.category() != curlCategory())
        return CURLE_OK;
    return static_cast<CURLcode>(code.value());
}

} // namespace razo
