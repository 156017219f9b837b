#pragma once
// Shared pieces of the project workspace tests: a scratch folder, scripted
// dialogs, a launcher that records instead of starting programs, and a
// bounded wait for the event loop.
#include "core/AppSettings.h"
#include "platform/ProgramLauncher.h"
#include "platform/ScriptedMessageBox.h"
#include "project/NewProjectController.h"
#include "project/ProjectPrompts.h"

#include <QByteArray>
#include <QDeadlineTimer>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <deque>
#include <functional>
#include <optional>

namespace razo::test {

// A scratch folder; files are given relative to it.
class Scratch {
public:
    Scratch();
    QString path() const { return m_dir.path(); }
    QString at(const QString& relative) const { return m_dir.path() + QLatin1Char('/') + relative; }
    QString write(const QString& relative, const QByteArray& content = QByteArray()) const;
    // A file of `size` bytes (sparse, so big sizes cost nothing).
    QString sized(const QString& relative, qint64 size) const;
    QString folder(const QString& relative) const;

private:
    QTemporaryDir m_dir;
};

QByteArray readAll(const QString& path);
bool isHidden(const QString& path);
void makeHidden(const QString& path);

// Runs the event loop until `done` holds or `ms` pass; the result of `done`.
bool waitFor(const std::function<bool()>& done, int ms = 5000);

// Fresh settings for every test: an empty per-user store, the process-wide
// record reset to the loaded defaults, a record of those defaults to hand to
// the code under test, and a scripted message box to hand it.
class Environment {
public:
    Environment();
    ~Environment();
    razo::AppSettings settings;
    razo::ScriptedMessageBox box;

private:
    QTemporaryDir m_config;
    QByteArray m_oldConfig;
};

struct NewProjectAttempt {
    QString destination;
    QString name;
};

class ScriptedPrompts : public razo::ProjectPrompts {
public:
    // New Project: each attempt presses "Create" with these texts until the
    // dialog closes; running out of attempts cancels.
    std::deque<NewProjectAttempt> newProjectAttempts;
    std::optional<razo::NewFileRequest> newFile;
    QStringList filesToAdd;
    std::optional<QString> folder;
    QList<int> renameRows;
    QString newFileLocation;
    QString browseTitle;

    bool runNewProjectDialog(razo::NewProjectController& controller) override;
    std::optional<razo::NewFileRequest> askNewFile(const QString& location) override;
    QStringList askFilesToAdd(const QString& startFolder, const QString& filter) override;
    std::optional<QString> browseFolder(const QString& title, const QString& startFolder) override;
    void beginRename(int row) override { renameRows << row; }
};

class RecordingLauncher : public razo::ProgramLauncher {
public:
    struct Start {
        QString program;
        QStringList arguments;
    };
    QList<Start> started;
    QStringList opened;
    std::error_code startResult;

    std::error_code startDetached(const QString& program, const QStringList& arguments, const QString&) override;
    std::error_code openWithDefault(const QString& path, const QString&) override;
};

} // namespace razo::test
