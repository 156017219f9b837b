#pragma once
// The window's message boxes: a QMessageBox with the program's caption, the
// requested icon and buttons. Questions from worker threads are shown on the
// user-interface thread without an owner window while the worker waits.
#include "platform/MessageBox.h"
#include "platform/ThreadCallQueue.h"

#include <QPointer>
#include <QWidget>

#include <memory>

class QMessageBox;

namespace razo {

class QtMessageBox : public razo::MessageBox {
public:
    explicit QtMessageBox(QWidget* owner = nullptr);
    ~QtMessageBox() override;

    void setOwner(QWidget* owner) { m_owner = owner; }
    razo::MsgAnswer ask(const razo::MessageRequest& request) override;

    // The box that ask() shows, wide enough for its caption and for every
    // line of its text that holds a path.
    static std::unique_ptr<QMessageBox> createBox(const razo::MessageRequest& request, QWidget* owner);

private:
    razo::MsgAnswer askHere(const razo::MessageRequest& request);

    QPointer<QWidget> m_owner;
    // Carries a worker's question to the user-interface thread.
    std::unique_ptr<ThreadCallQueue> m_uiCalls;
};

} // namespace razo
