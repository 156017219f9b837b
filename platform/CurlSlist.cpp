/*
 * Implements the owning wrapper: a move hands over the list head and nulls the source, so only one
 * object ever frees a given list.
 */
#include "platform/CurlSlist.h"

#include <utility>

namespace razo {

CurlSlist::~CurlSlist() { clear(); }

CurlSlist::CurlSlist(CurlSlist&& other) noexcept : m_head(std::exchange(other.m_head, nullptr)) {}

CurlSlist& CurlSlist::operator=(CurlSlist&& other) noexcept
{
    if (this != &other) {
        clear();
        m_head = std::exchange(other.m_head, nullptr);
    }
    return *this;
}

bool CurlSlist::append(const char* text)
{
    // curl_slist_append returns NULL and leaves the list alone on failure.
    curl_slist* head = curl_slist_append(m_head, text);
    if (!head)
        return false;
    m_head = head;
    return true;
}

// Exchanging first leaves the object empty before curl_slist_free_all runs, and that function
// accepts a null list, so clearing twice is harmless.
void CurlSlist::clear() { curl_slist_free_all(std::exchange(m_head, nullptr)); }

} // namespace razo
