#pragma once
// The target chosen in the main window's target bar. The window writes it;
// commands read a copy when they start an operation.
#include "core/Target.h"

#include <QObject>

namespace razo {

class TargetState : public QObject {
    Q_OBJECT
public:
    explicit TargetState(QObject* parent = nullptr) : QObject(parent) {}

    const Target& target() const { return m_target; }
    void setTarget(const Target& target);

signals:
    void changed();

private:
    Target m_target;
};

} // namespace razo
