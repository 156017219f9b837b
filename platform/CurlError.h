#pragma once
// libcurl's CURLcode as a std::error_code, and a failure value that keeps
// curl's own detail text (the error buffer names the host, the file or the
// certificate problem, which the bare code does not).
#include <curl/curl.h>
#include <string>
#include <system_error>

namespace razo {

const std::error_category& curlCategory();
std::error_code curlErrorCode(CURLcode code);

struct CurlError {
    std::error_code code;
    std::string detail; // curl's error buffer; may be empty

    explicit operator bool() const { return static_cast<bool>(code); }
    // The detail text when curl gave one, otherwise the code's message.
    std::string message() const;
    // The CURLcode, or CURLE_OK for an error of another category.
    CURLcode curlCode() const;
};

} // namespace razo
