#pragma once
// A move-only owner of a curl_slist (header lines, FTP quote commands).
#include <curl/curl.h>

namespace razo {

class CurlSlist {
public:
    CurlSlist() = default;
    ~CurlSlist();
    CurlSlist(CurlSlist&& other) noexcept;
    CurlSlist& operator=(CurlSlist&& other) noexcept;
    CurlSlist(const CurlSlist&) = delete;
    CurlSlist& operator=(const CurlSlist&) = delete;

    // curl copies the text. False when it is out of memory; the list is
    // then unchanged.
    bool append(const char* text);
    void clear();
    bool empty() const { return m_head == nullptr; }
    // The list for setopt; stays owned here and must outlive the transfer.
    curl_slist* get() const { return m_head; }

private:
    curl_slist* m_head = nullptr;
};

} // namespace razo
