#pragma once
// The publish commands' dialogs as Qt dialogs over the main window.
#include "publish/PublishPrompts.h"

#include <QPointer>
#include <QWidget>

#include <functional>

class QDialog;

namespace razo {

class MessageBox;

class QtPublishPrompts : public PublishPrompts {
public:
    // Shows a modal dialog and returns its result; tests answer instead of
    // the user.
    using DialogRunner = std::function<int(QDialog&)>;

    // The configuration dialog reports a file it cannot write in `box`.
    explicit QtPublishPrompts(MessageBox& box, QWidget* owner = nullptr, DialogRunner runner = {});

    void setOwner(QWidget* owner) { m_owner = owner; }
    void setDialogRunner(DialogRunner runner);

    bool selectedNoFiles(bool& dontShowAgain) override;
    bool configure(const QString& projectFolder) override;

private:
    MessageBox& m_box;
    QPointer<QWidget> m_owner;
    DialogRunner m_runDialog;
};

} // namespace razo
