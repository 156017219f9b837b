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
    LoaderRecorder();  // becomes the current recorder
    ~LoaderRecorder();

    static void callback(int progress, LoaderMessage* message);

    // Answer "stop" to the first text that starts with prefix (and later calls).
    void stopAtText(const std::string& prefix) { m_stopPrefix = prefix; }

    const std::vector<LoaderEvent>& events() const { return m_events; }
    std::vector<std::string> texts() const;
    std::vector<int> progress() const;
    int initialCount() const;
    bool hasText(const std::string& text) const;
    // Index of the first text equal to text, -1 if none.
    int indexOf(const std::string& text) const;
    std::string dump() const;

private:
    std::vector<LoaderEvent> m_events;
    std::string m_stopPrefix;
    bool m_stopping = false;
};

LoaderSettings boardSettings(int comNumber, int driveType = 4);
