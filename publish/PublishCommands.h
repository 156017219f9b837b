#pragma once
// The serial board commands of the project view: Publish Project (with its
// dispatch to the FTP and disk-image publishers), Update Files through COM,
// Firmware Upgrade, Format Disk and Copy Configuration Files. Each runs its
// checks on the user-interface thread, then starts the upload worker with a
// snapshot of the settings and the target and returns once the worker has
// reported its start; the worker runs on the worker session and its reports
// come back through it.
#include "core/AppSettings.h"
#include "core/Target.h"
#include "platform/ExitCleanup.h"

#include <QObject>
#include <QString>
#include <QStringList>

#include <functional>

namespace razo {

class MessageBox;
class OperationState;
class ProgressModel;
class ProjectWorkspace;
class PublishPrompts;
class TargetState;
class WorkerSession;

struct PublishServices {
    ProjectWorkspace& workspace;
    const TargetState& target;
    OperationState& operation;
    ProgressModel& progress;
    MessageBox& box;
    PublishPrompts& prompts;
    // Where Firmware/ and FormattedDiskImages/ are.
    QString programFolder;
    // A copy of the settings as they are when a command starts.
    std::function<AppSettings()> settings;
    // Where filedisk and fatformat are; programFolder when empty (in the
    // build folder both are one).
    QString helperFolder = {};
};

class PublishCommands : public QObject {
    Q_OBJECT
public:
    // Builds an 8051 disk image of the selected names at `imagePath`,
    // reporting status lines; true when the image holds them all.
    using ImageBuild = std::function<bool(const QString& imagePath, const QStringList& names, qint64 sizeBytes)>;
    // Starts the FTP publish: whole project, or the selected files only.
    using FtpPublisher = std::function<void(bool wholeProject)>;

    // Runs its workers on `session`, which outlives the commands.
    PublishCommands(PublishServices services, WorkerSession& session, QObject* parent = nullptr);

    void setDiskImageBuilder(ImageBuild builder) { m_buildImage = std::move(builder); }
    void setFtpPublisher(FtpPublisher publisher) { m_publishFtp = std::move(publisher); }
    // The folder where each 8051 disk-image publish builds its own image
    // ("DiskImage" in the user's cache unless set).
    void setDiskImageFolder(const QString& folder) { m_imageFolder = folder; }

    void publishProject();
    // The 8051 board's Publish Project in two steps, for one image sent to
    // several boards: the checks and the image of the selection (empty when
    // a check or the build failed), then its send, which leaves the image
    // in place.
    QString prepareDiskImage();
    void sendBuiltImage(const QString& image);
    void updateFilesCom();
    // `hexFile` replaces the firmware file of the table (command line).
    void firmwareUpgrade(const QString& hexFile = {});
    void formatDisk();
    void copyConfigFiles();

    // Makes an upload job of `paths` and starts the worker; returns once it
    // has reported its start (or could not be started).
    // False when no worker was started.
    bool startUpload(const QStringList& paths, bool skipDriveCheck, bool fatFiles);

    bool deleteAfterUpload() const { return m_deleteAfterUpload; }
    // Full path of the preformatted image for the current target and disk size.
    QString preformattedImagePath() const;
    // Full path of the firmware file for the current target; empty when the
    // 8051 board has no drive chosen.
    QString firmwarePath() const;

    // Waits (with events flowing) until the running worker has ended; true
    // when it ended within `timeoutMs` (negative: no limit).
    bool waitForIdle(int timeoutMs = -1);

private:
    void filesPublish();
    void diskImagePublish();
    // The shared first checks: list not empty, a selection (asking when
    // there is none), the size. False stops the command.
    bool prepareSelection(const AppSettings& settings, const Target& target);
    bool confirmConfigFiles(bool withFtp);
    void prepareProgress();
    QStringList selectedPaths() const;
    bool runWorker(std::function<void()> body, bool waitForStart);
    void info(const QString& text);

    PublishServices m_services;
    WorkerSession& m_session;
    ImageBuild m_buildImage;
    FtpPublisher m_publishFtp;
    QString m_imageFolder;
    // The temporary image, from its preparation until its worker has been
    // joined: a process ended at once removes it.
    ExitCleanupFile m_imageListed;
    bool m_deleteAfterUpload = true;
};

} // namespace razo
