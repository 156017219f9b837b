/*
 * Keeps the progress dialog's state in plain fields, and each setter emits the matching signal so
 * that every renderer repaints. show() starts a run afresh by clearing the cancel flag, the error
 * code, the bar and the lines before it reports that the dialog is visible.
 */
#include "publish/worker/ProgressModel.h"

#include "core/ActivityLog.h"
#include "razo/LoaderError.h"

namespace razo {

ProgressModel::ProgressModel(bool closeWhenFinished, std::function<void(bool)> storeCloseSetting, QObject* parent)
    : QObject(parent), m_storeCloseSetting(std::move(storeCloseSetting)), m_closeWhenFinished(closeWhenFinished)
{
}

std::error_code ProgressModel::error() const { return makeLoaderError(m_errorCode); }

void ProgressModel::show()
{
    // Only the dialog's own STOP is cleared here; a stop request set through setStopRequest stays,
    // because cancelFlag() reads it separately.
    m_cancel = false;
    m_errorCode = 0;
    setProgress(0);
    clearStatusLines();
    if (!m_visible) {
        m_visible = true;
        emit visibilityChanged(true);
    }
}

void ProgressModel::hide()
{
    if (!m_visible)
        return;
    m_visible = false;
    emit visibilityChanged(false);
}

void ProgressModel::setRunning()
{
    m_running = true;
    emit stateChanged(true);
}

void ProgressModel::setFinished()
{
    m_running = false;
    emit stateChanged(false);
}

void ProgressModel::setProgress(int percent)
{
    // A negative value leaves the bar as it is and emits nothing.
    if (percent < 0)
        return;
    // The loaders' last step reports 99; the bar shows the run as complete.
    m_progress = percent == 99 ? 100 : percent;
    emit progressChanged(m_progress);
}

void ProgressModel::addStatusLine(const QString& text)
{
    if (text.isEmpty()) {
        emit linesChanged();
        return;
    }
    // Example: "Loading x under \img\a.gif" becomes "Loading x."; the text from the first " under"
    // onward is dropped.
    QString line = text;
    // Loader texts such as "... under \img\a.gif" are shown without the path.
    if (const qsizetype cut = line.indexOf(QStringLiteral(" under")); cut >= 0)
        line = line.left(cut) + QLatin1Char('.');
    // The prefix goes only into the log; the stored and emitted line has no prefix.
    logBlack("%s", (m_logPrefix + line).toLocal8Bit().constData());
    // With kMaxLines 11, an eleventh line still fits, and a twelfth first drops the oldest, so the
    // list never holds more than 11 lines.
    if (m_lines.size() > kMaxLines - 1)
        m_lines.removeFirst();
    m_lines.append(line);
    emit lineAdded(line);
    emit linesChanged();
}

void ProgressModel::clearStatusLines()
{
    m_lines.clear();
    emit linesChanged();
}

QString ProgressModel::statusText() const
{
    QString text;
    for (const QString& line : m_lines)
        text += line + QStringLiteral("\r\n");
    return text;
}

void ProgressModel::setCloseWhenFinished(bool close)
{
    // Setting the same value again neither calls the store callback nor emits.
    if (close == m_closeWhenFinished)
        return;
    m_closeWhenFinished = close;
    // The store callback is optional; without one, the change lives only in this model.
    if (m_storeCloseSetting)
        m_storeCloseSetting(close);
    emit closeWhenFinishedChanged(close);
}

void ProgressModel::requestClose()
{
    if (!m_running)
        hide();
}

} // namespace razo
