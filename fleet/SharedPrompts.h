#pragma once
// The dialogs of a fleet's command shown once for every board: the first
// board to open one gets the user's answer, every later board gets it again
// without the dialog. (A configuration written by the first board is found
// by the others, which then never ask; one cancelled is not shown again.)
#include "publish/PublishPrompts.h"

#include <QString>

#include <map>
#include <optional>

namespace razo {

class SharedPrompts : public PublishPrompts {
public:
    explicit SharedPrompts(PublishPrompts& real) : m_real(real) {}

    // User-interface thread only, as every prompt.
    bool selectedNoFiles(bool& dontShowAgain) override;
    bool configure(const QString& projectFolder) override;

    // A dialog was cancelled: the boards' command did not go on.
    bool declined() const { return m_declined; }

private:
    struct NoFilesAnswer {
        bool ok;
        bool dontShowAgain;
    };
    PublishPrompts& m_real;
    std::optional<NoFilesAnswer> m_noFiles;
    std::map<QString, bool> m_configured;
    bool m_declined = false;
};

} // namespace razo
