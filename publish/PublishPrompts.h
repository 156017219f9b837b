#pragma once
// The dialogs the publish and maintenance commands open on the
// user-interface thread, besides message boxes. The window shows Qt
// dialogs, the command-line tool answers from its options, tests from a
// script.
#include <QString>

namespace razo {

class PublishPrompts {
public:
    virtual ~PublishPrompts() = default;

    // "Selected no files": true when closed with OK. `dontShowAgain` gets the
    // state of its box "Don't show this message next time" however the
    // dialog was closed.
    virtual bool selectedNoFiles(bool& dontShowAgain) = 0;

    // The "Web Server Configuration" dialog for `projectFolder`: true when
    // it was closed with OK (the files are then written).
    virtual bool configure(const QString& projectFolder) = 0;
};

} // namespace razo
