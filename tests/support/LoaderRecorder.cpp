/*
 * Loader exports call a static callback that carries no object, so a file-wide pointer picks the
 * one recorder that takes each call. Constructing or restarting a recorder makes it current, and
 * destroying it clears the pointer only if it still points there, so a newer recorder stays
 * current. The callback appends every event, splits out texts and real progress values, and raises
 * a stopping flag from the prefix or call-count rule. Once raised, that flag answers cancel on the
 * call and on every later one until restart. The queries search only the texts.
 */
#include "LoaderRecorder.h"

#include <algorithm>

namespace {
// The recorder the static callback writes to; while it is null, calls are dropped.
LoaderRecorder* g_current = nullptr;
}

LoaderRecorder::LoaderRecorder() { g_current = this; }
LoaderRecorder::~LoaderRecorder()
{
    if (g_current == this)
        g_current = nullptr;
}

void LoaderRecorder::restart()
{
    m_events.clear();
    m_texts.clear();
    m_progress.clear();
    m_stopping = false;
    g_current = this;
}

void LoaderRecorder::callback(int progress, LoaderMessage* message)
{
    // With no current recorder the callback returns and leaves the message's cancel field
    // untouched.
    LoaderRecorder* r = g_current;
    if (!r)
        return;
    // A null text becomes an empty string with hasText false, so an empty text and no text stay
    // apart.
    LoaderEvent e{progress, message->text != nullptr, message->text ? message->text : "", message->initial};
    r->m_events.push_back(e);
    if (e.hasText)
        r->m_texts.push_back(e.text);
    // A progress of -1 is kept out of progress(), though the event is still recorded.
    if (e.progress != -1)
        r->m_progress.push_back(e.progress);
    if (!r->m_stopPrefix.empty() && e.hasText && e.text.rfind(r->m_stopPrefix, 0) == 0)
        r->m_stopping = true;
    // With stopAfter 2, the third call makes the size 3, which is above 2, so it and every later
    // call answer stop.
    if (r->m_stopAfter >= 0 && static_cast<int>(r->m_events.size()) > r->m_stopAfter)
        r->m_stopping = true;
    if (r->m_stopping)
        message->cancel = 1;
}

int LoaderRecorder::initialCount() const
{
    return static_cast<int>(std::count_if(m_events.begin(), m_events.end(), [](const LoaderEvent& e) {
        // Only an event with no text, a progress of -1 and an initial of -1 counts.
        return e.initial == -1 && !e.hasText && e.progress == -1;
    }));
}

bool LoaderRecorder::hasText(const std::string& text) const { return indexOf(text) >= 0; }

int LoaderRecorder::indexOf(const std::string& text) const
{
    const auto& t = texts();
    auto it = std::find(t.begin(), t.end(), text);
    return it == t.end() ? -1 : static_cast<int>(it - t.begin());
}

int LoaderRecorder::find(const std::string& prefix) const
{
    const auto& t = texts();
    for (size_t i = 0; i < t.size(); ++i)
        if (t[i].rfind(prefix, 0) == 0)
            return static_cast<int>(i);
    return -1;
}

int LoaderRecorder::count(const std::string& prefix) const
{
    int n = 0;
    for (const std::string& t : texts())
        n += t.rfind(prefix, 0) == 0;
    return n;
}

std::string LoaderRecorder::dump() const
{
    std::string out;
    for (const auto& e : m_events)
        out += (e.hasText ? "  \"" + e.text + "\""
                          : "  <" + std::to_string(e.progress) + (e.initial ? " initial" : "") + ">") +
               "\n";
    return out;
}

LoaderSettings boardSettings(int comNumber, int driveType)
{
    LoaderSettings s{};
    s.comm = comm_settings{comNumber - 1, 19200, 8, 0, 0, 0, 0};
    s.driveType = driveType;
    s.interPacketDelay = 10;
    return s;
}
