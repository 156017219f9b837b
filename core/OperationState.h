#pragma once
// Whether a board or FTP operation is running. One operation at a time: the
// commands that touch the board, the project files or the configuration are
// refused while it is set. Lives on the user-interface thread.
#include <QObject>

namespace razo {

class OperationState : public QObject {
    Q_OBJECT
public:
    explicit OperationState(QObject* parent = nullptr) : QObject(parent) {}

    bool isBusy() const { return m_busy; }
    void setBusy(bool busy);

signals:
    void busyChanged(bool busy);

private:
    bool m_busy = false;
};

} // namespace razo
