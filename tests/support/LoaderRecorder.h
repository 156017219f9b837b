#pragma once
// Records what a loader export delivers through its callback and answers
// the stop question by a rule.
#include "razo/loader_types.h"

#include <string>
#include <vector>

struct LoaderEvent {
    int progress;
    bool hasText;
    std::string text;
    int initial;
};

class LoaderRecorder {
public:
    LoaderRecorder(); // becomes the current recorder
    ~LoaderRecorder();
    LoaderRecorder(const LoaderRecorder&) = delete;
    LoaderRecorder& operator=(const LoaderRecorder&) = delete;

    // Forgets what was recorded and becomes the current recorder again; the
    // stop rule stays.
    void restart();

    static void callback(int progress, LoaderMessage* message);

    // Answer "stop" to the first text that starts with prefix (and later calls).
    void stopAtText(const std::string& prefix) { m_stopPrefix = prefix; }
    // Answer "stop" to every call after the first count.
    void stopAfterCalls(int count) { m_stopAfter = count; }
    const std::string& stopPrefix() const { return m_stopPrefix; }

    const std::vector<LoaderEvent>& events() const { return m_events; }
    const std::vector<std::string>& texts() const { return m_texts; }
    const std::vector<int>& progress() const { return m_progress; }
    int initialCount() const;
    bool hasText(const std::string& text) const;
    bool has(const std::string& text) const { return hasText(text); }
    // Index of the first text equal to text, -1 if none.
    int indexOf(const std::string& text) const;
    // Index of the first text starting with prefix, -1 if none.
    int find(const std::string& prefix) const;
    int count(const std::string& prefix) const;
    // Every event, one line each, for failure messages.
    std::string dump() const;
    std::string all() const { return dump(); }

private:
    std::vector<LoaderEvent> m_events;
    std::vector<std::string> m_texts;
    std::vector<int> m_progress;
    std::string m_stopPrefix;
    bool m_stopping = false;
    int m_stopAfter = -1;
};

LoaderSettings boardSettings(int comNumber, int driveType = 4);
