#include "LoaderRecorder.h"

#include <algorithm>

namespace {
LoaderRecorder* g_current = nullptr;
}

LoaderRecorder::LoaderRecorder() { g_current = this; }
LoaderRecorder::~LoaderRecorder() { g_current = nullptr; }

void LoaderRecorder::callback(int progress, LoaderMessage* message)
{
    LoaderRecorder* r = g_current;
    if (!r)
        return;
    LoaderEvent e {progress, message->text != nullptr, message->text ? message->text : "", message->initial};
    r->m_events.push_back(e);
    if (!r->m_stopPrefix.empty() && e.hasText && e.text.rfind(r->m_stopPrefix, 0) == 0)
        r->m_stopping = true;
    if (r->m_stopping)
        message->cancel = 1;
}

std::vector<std::string> LoaderRecorder::texts() const
{
    std::vector<std::string> out;
    for (const auto& e : m_events)
        if (e.hasText)
            out.push_back(e.text);
    return out;
}

std::vector<int> LoaderRecorder::progress() const
{
    std::vector<int> out;
    for (const auto& e : m_events)
        if (e.progress != -1)
            out.push_back(e.progress);
    return out;
}

int LoaderRecorder::initialCount() const
{
    return static_cast<int>(std::count_if(m_events.begin(), m_events.end(),
        [](const LoaderEvent& e) { return e.initial == -1 && !e.hasText && e.progress == -1; }));
}

bool LoaderRecorder::hasText(const std::string& text) const { return indexOf(text) >= 0; }

int LoaderRecorder::indexOf(const std::string& text) const
{
    auto t = texts();
    auto it = std::find(t.begin(), t.end(), text);
    return it == t.end() ? -1 : static_cast<int>(it - t.begin());
}

std::string LoaderRecorder::dump() const
{
    std::string out;
    for (const auto& e : m_events)
        out += (e.hasText ? "  \"" + e.text + "\"" : "  <" + std::to_string(e.progress) + (e.initial ? " initial" : "") + ">") + "\n";
    return out;
}

LoaderSettings boardSettings(int comNumber, int driveType)
{
    LoaderSettings s {};
    s.comm = comm_settings {comNumber - 1, 19200, 8, 0, 0, 0, 0};
    s.driveType = driveType;
    s.interPacketDelay = 10;
    return s;
}
