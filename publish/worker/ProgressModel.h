#pragma once
// The progress dialog's state and rules without its widgets: shown or
// hidden, running or finished, the bar, the last 11 status lines, the cancel
// flag set by STOP and the keep-open flag set by a failure. The window's
// dialog and the command-line tool render it; both forward the user's STOP,
// Hide and close here. Lives on the user-interface thread.
#include <QObject>
#include <QStringList>

#include <atomic>
#include <functional>
#include <system_error>

namespace razo {

class ProgressModel : public QObject {
    Q_OBJECT
public:
    // Lines kept in the status box.
    static constexpr int kMaxLines = 11;

    // `closeWhenFinished` is the setting closeLogWindow; `storeCloseSetting`
    // stores a change of it at once.
    ProgressModel(bool closeWhenFinished, std::function<void(bool)> storeCloseSetting, QObject* parent = nullptr);

    bool isVisible() const { return m_visible; }
    // Shown: cancel flag cleared, bar at 0, no lines.
    void show();
    void hide();

    // Running: STOP enabled, Hide disabled. Finished: the other way round.
    bool isRunning() const { return m_running; }
    void setRunning();
    void setFinished();

    int progress() const { return m_progress; }
    // Negative values are ignored; 99 moves the bar on to 100.
    void setProgress(int percent);

    const QStringList& lines() const { return m_lines; }
    // Text up to " under" (with a full stop), logged black, the oldest of
    // more than eleven lines dropped. An empty text only repaints.
    void addStatusLine(const QString& text);
    void clearStatusLines();
    // The status box's text: every line followed by "\r\n".
    QString statusText() const;

    // STOP, or a stop request from outside the dialog.
    bool cancelFlag() const { return m_cancel || (m_stopRequest && m_stopRequest->load()); }
    // Clears STOP; a stop request stays.
    void clearCancel() { m_cancel = false; }
    // A stop asked outside the dialog (the command line's Ctrl+C), set from
    // any thread. Showing the dialog never clears it, so it also holds for
    // a run that has not started yet.
    void setStopRequest(const std::atomic<bool>* request) { m_stopRequest = request; }
    void setKeepOpen(bool keep) { m_keepOpen = keep; }
    // Put before every line in the activity log (a board's port when several
    // boards run at once).
    void setLogPrefix(const QString& prefix) { m_logPrefix = prefix; }
    bool keepOpen() const { return m_keepOpen; }

    // The loader's code of the last failure since the dialog was shown (0: none known).
    int errorCode() const { return m_errorCode; }
    // The same as an error code of the loaders' category (empty: none known).
    std::error_code error() const;
    void setErrorCode(int code) { m_errorCode = code; }

    bool closeWhenFinished() const { return m_closeWhenFinished; }
    void setCloseWhenFinished(bool close);
    // At the end of a run: hide unless a failure keeps the dialog open.
    bool shouldClose() const { return m_closeWhenFinished && !m_keepOpen; }

    // The user's buttons. Close (and Escape) hide the dialog only while
    // Hide is enabled, that is, not while an operation runs.
    void stop()
    {
        m_cancel = true;
        emit stopRequested();
    }
    void requestClose();

signals:
    // STOP was pressed (the worker session's stop flag follows it).
    void stopRequested();
    void visibilityChanged(bool visible);
    void stateChanged(bool running);
    void progressChanged(int percent);
    void linesChanged();
    // A line was added (for renderers that print each line once).
    void lineAdded(const QString& line);
    void closeWhenFinishedChanged(bool close);

private:
    std::function<void(bool)> m_storeCloseSetting;
    const std::atomic<bool>* m_stopRequest = nullptr;
    QStringList m_lines;
    QString m_logPrefix;
    int m_progress = 0;
    int m_errorCode = 0;
    bool m_visible = false;
    bool m_running = false;
    bool m_cancel = false;
    bool m_keepOpen = false;
    bool m_closeWhenFinished = false;
};

} // namespace razo
