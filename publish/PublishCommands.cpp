/*
 * Runs the serial-port publish commands from the user-interface thread: publishing the project as
 * files or as a FAT disk image, updating selected files, formatting the board's drive with a
 * preformatted image, copying the configuration files and upgrading firmware. Each command checks
 * the project list and target, prepares the progress view and ends in startUpload or runWorker.
 * These build an UploadJob and start UploadThread on the worker session shared with the FTP
 * commands, and only one worker runs at a time. runWorker sets the busy state, and every early
 * failure in these paths clears it again. m_buildImage builds images with DiskImageBuilder;
 * m_publishFtp, when set, runs the FTP branch of Publish Project.
 */
#include "publish/PublishCommands.h"

#include "config/ConfigFileNames.h"
#include "core/ActivityLog.h"
#include "core/BoardDrives.h"
#include "core/OperationState.h"
#include "core/RecentProjects.h"
#include "core/TargetState.h"
#include "platform/MessageBox.h"
#include "platform/SourceKind.h"
#include "project/ProjectTexts.h"
#include "project/ProjectWorkspace.h"
#include "publish/PublishChecks.h"
#include "publish/PublishPrompts.h"
#include "publish/diskimage/DiskImageBuilder.h"
#include "publish/diskimage/DiskImageLocation.h"
#include "publish/serial/FormatImageRefusal.h"
#include "publish/serial/UploadThread.h"
#include "publish/worker/ProgressModel.h"
#include "publish/worker/WorkerSession.h"
#include "tessel/tessel.h"
#include "varnik/varnik.h"

#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>

namespace razo {

namespace {

const QString kNoPort = QStringLiteral("You didn't select COM port or your PC doesn't have communication port.");

// These are the four files that copyConfigFiles checks and sends, in this order.
const char* const kConfigFiles[] = {kConfigFile, kConfig1File, kPasswordFile, kConfigFtpFile};

} // namespace

PublishCommands::PublishCommands(PublishServices services, WorkerSession& session, QObject* parent)
    : QObject(parent), m_services(std::move(services)), m_session(session), m_imageFolder(temporaryImageFolder())
{
    // Names are resolved against the project folder, and builder status lines go to the progress
    // view. The helper folder falls back to the program folder when it is empty.
    m_buildImage = [this](const QString& imagePath, const QStringList& names, qint64 sizeBytes) {
        QStringList items;
        for (const QString& name : names)
            items << QDir(m_services.workspace.projectFolder()).filePath(name);
        DiskImageBuilder builder(
            items, m_services.box, [this](const QString& line) { m_services.progress.addStatusLine(line); },
            m_services.helperFolder.isEmpty() ? m_services.programFolder : m_services.helperFolder, sizeBytes);
        return builder.build(imagePath);
    };
}

void PublishCommands::info(const QString& text) { m_services.box.show(text, MsgButtons::Ok, MsgIcon::None); }

QString PublishCommands::preformattedImagePath() const
{
    const AppSettings settings = m_services.settings();
    const Target target = m_services.target.target();
    // This is the same size computation as prepareDiskImage, so the preformatted image chosen
    // matches the image the selection would need.
    const qint64 size = target.imageSizeBytes(settings.diskSize, m_services.workspace.selectedSize());
    return razo::preformattedImagePath(m_services.programFolder, size);
}

QString PublishCommands::firmwarePath() const
{
    const Target target = m_services.target.target();
    // An empty file name means no firmware is known for this board and drive; firmwareUpgrade then
    // asks for a hardware type.
    const QString file = firmwareFile(target.board, target.driveIndex);
    if (file.isEmpty())
        return {};
    return QDir(m_services.programFolder).filePath(file);
}

void PublishCommands::publishProject()
{
    const AppSettings settings = m_services.settings();
    // Non-ARM targets always publish as a disk image. On ARM, publishMethod 2 chooses FTP and any
    // other value sends files.
    if (!m_services.target.target().isArm()) {
        diskImagePublish();
    } else if (settings.publishMethod == 2) {
        if (m_publishFtp)
            m_publishFtp(true);
        else
            m_services.box.show(QStringLiteral("Publishing with FTP is not available in this build."));
    } else {
        filesPublish();
    }
}

bool PublishCommands::prepareSelection(const AppSettings& settings, const Target& target)
{
    ProjectWorkspace& workspace = m_services.workspace;
    if (workspace.fileNames().isEmpty()) {
        info(ProjectTexts::noFilesInList);
        return false;
    }
    // With nothing selected, the prompt is shown only while the stored alert flag is on. Its
    // "don't show again" is stored even when the user declines, and accepting or skipping the
    // prompt selects every row.
    if (workspace.selectedRows().isEmpty()) {
        if (readNoFilesAlert()) {
            bool dontShowAgain = false;
            const bool ok = m_services.prompts.selectedNoFiles(dontShowAgain);
            writeNoFilesAlert(!dontShowAgain);
            if (!ok)
                return false;
        }
        workspace.selectAll();
    }
    // The size check comes after the selection may have grown to all rows.
    if (!workspace.selectionFits(target, settings.diskSize)) {
        info(kSelectionTooBigText);
        return false;
    }
    return true;
}

bool PublishCommands::confirmConfigFiles(bool withFtp)
{
    QString message;
    if (checkConfigFilesSelected(m_services.workspace.selectedNames(), withFtp, message))
        return true;
    return m_services.box.show(message, MsgButtons::YesNo, MsgIcon::Warning) == MsgAnswer::Yes;
}

void PublishCommands::prepareProgress()
{
    ProgressModel& progress = m_services.progress;
    progress.setKeepOpen(false);
    progress.setRunning();
    progress.show();
    progress.setProgress(0);
}

QStringList PublishCommands::selectedPaths() const
{
    const ProjectWorkspace& workspace = m_services.workspace;
    QStringList paths;
    for (const QString& name : workspace.selectedNames()) {
        // Paths are built from the listed folder, not the project folder.
        const QString path = QDir(workspace.listedFolder()).filePath(name);
        // Folders are not files to send; every other kind reaches the
        // worker, which names what it does not send.
        if (sourceKind(path) != SourceKind::Folder)
            paths << path;
    }
    return paths;
}

void PublishCommands::filesPublish()
{
    const AppSettings settings = m_services.settings();
    if (!prepareSelection(settings, m_services.target.target()))
        return;
    if (!confirmConfigFiles(false))
        return;
    prepareProgress();
    startUpload(selectedPaths(), false, true);
    // The list is refreshed once the worker has started, not when the upload ends.
    m_services.workspace.refreshList();
}

void PublishCommands::diskImagePublish()
{
    const QString image = prepareDiskImage();
    if (image.isEmpty())
        return;
    // The worker removes the image after the send (unless it is to be
    // kept); an image that is never sent is of no use to anybody.
    if (!startUpload({image}, false, false))
        QFile::remove(image);
    m_services.workspace.refreshList();
}

QString PublishCommands::prepareDiskImage()
{
    const AppSettings settings = m_services.settings();
    const Target target = m_services.target.target();
    if (!prepareSelection(settings, target))
        return {};
    // The MultiMediaCard holds more than the board's loader writes: an image
    // beyond that would lose its last files without a word.
    const qint64 size = target.imageSizeBytes(settings.diskSize, m_services.workspace.selectedSize());
    if (size > TESSEL_HDD_IMAGE_MAX_BYTES) {
        info(QStringLiteral("The selected files need a disk image of %1 KB, but the board's loader writes at most "
                            "%2 KB. Select fewer files.")
                 .arg(size / 1024)
                 .arg(TESSEL_HDD_IMAGE_MAX_BYTES / 1024));
        return {};
    }
    // checkShortNames appends each invalid name under this heading.
    QString message = QStringLiteral(
        "File names must not be longer than 8.3 format. The following file names are invalid:\n");
    const QStringList names = m_services.workspace.selectedNames();
    if (!checkShortNames(names, message)) {
        info(message);
        return {};
    }
    if (!confirmConfigFiles(false))
        return {};
    prepareProgress();
    QString image;
    // A non-zero error_code is a failure; keeping the view open lets the user read the line.
    if (const std::error_code error = createTemporaryImage(m_imageFolder, size, image)) {
        m_services.progress.addStatusLine(QStringLiteral("Cannot prepare the disk image %1: %2")
                                              .arg(m_imageFolder, QString::fromLocal8Bit(error.message().c_str())));
        m_services.progress.setKeepOpen(true);
        m_services.progress.setFinished();
        return {};
    }
    // The image is recorded as an ExitCleanupFile, and waitForIdle clears the record once the
    // worker is idle.
    m_imageListed = ExitCleanupFile(QFile::encodeName(image).toStdString());
    // A failed build removes the image and refreshes the list, since the list may show the
    // half-made file.
    if (m_buildImage(image, names, size))
        return image;
    QFile::remove(image);
    m_services.workspace.refreshList();
    return {};
}

void PublishCommands::sendBuiltImage(const QString& image)
{
    prepareProgress();
    const bool deleteAfterUpload = m_deleteAfterUpload;
    m_deleteAfterUpload = false; // the image is not this run's to remove
    startUpload({image}, false, false);
    // The saved value is restored, so later commands keep the setting.
    m_deleteAfterUpload = deleteAfterUpload;
}

void PublishCommands::updateFilesCom()
{
    ProjectWorkspace& workspace = m_services.workspace;
    if (const QString refusal = updateFilesRefusal(workspace); !refusal.isEmpty()) {
        info(refusal);
        return;
    }
    prepareProgress();
    startUpload(selectedPaths(), false, true);
    workspace.refreshList();
}

void PublishCommands::firmwareUpgrade(const QString& hexFile)
{
    const Target target = m_services.target.target();
    const AppSettings settings = m_services.settings();
    // A negative port index means no port is chosen; the warning has no owner window.
    if (target.portIndex < 0) {
        MessageRequest request;
        request.text = kNoPort;
        request.icon = MsgIcon::Warning;
        request.noOwnerWindow = true;
        m_services.box.ask(request);
        return;
    }
    // An empty argument means the board's own firmware file from the program folder.
    const QString path = hexFile.isEmpty() ? firmwarePath() : hexFile;
    if (path.isEmpty()) {
        m_services.box.show(QStringLiteral("Please select hardware type first"), MsgButtons::Ok, MsgIcon::Error);
        return;
    }
    // Opened without blocking: a named pipe must not hang the window.
    if (!opensAsRegularFile(path)) {
        const SourceKind kind = sourceKind(path);
        // Regular, missing and broken-link paths that did not open are all reported as not
        // existing; other kinds are named by sourceKindText.
        if (kind == SourceKind::Regular || kind == SourceKind::Missing || kind == SourceKind::BrokenLink)
            info(QStringLiteral("File %1 does not exist.\nCan't upgrade hardware.").arg(path));
        else
            info(QStringLiteral("File %1 is %2, not a regular file.\nCan't upgrade hardware.")
                     .arg(path, sourceKindText(kind)));
        return;
    }
    UploadJob job;
    job.firmware = true;
    job.comPort = target.portIndex;
    job.paths = {path};
    job.boardKind = boardKind(target.board);
    // The inter-packet delay is passed only for ARM boards.
    if (target.isArm())
        job.interPacketDelay = settings.interpacketDelay;
    MessageBox& box = m_services.box;
    ThreadMessageSender& sender = m_session.sender();
    // Firmware starts without waiting for the start report.
    runWorker([job, &sender, &box] { UploadThread(job, sender, box); }, false);
}

void PublishCommands::formatDisk()
{
    const Target target = m_services.target.target();
    const QString drive = driveWord(target.driveCode());
    MessageRequest question;
    question.text = QStringLiteral("Are you sure about formatting the %1 on %2? All the data on %1 will be erased.")
                        .arg(drive, target.isArm() ? QStringLiteral("Tarvimax") : QStringLiteral("Tarvi"));
    question.buttons = MsgButtons::YesNo;
    question.icon = MsgIcon::Question;
    question.noOwnerWindow = true;
    // Any answer other than Yes ends the command before the progress view appears.
    if (m_services.box.ask(question) != MsgAnswer::Yes)
        return;
    m_services.progress.show();
    m_services.progress.setProgress(0);
    const QString image = preformattedImagePath();
    if (!QFileInfo(image).isFile()) {
        m_services.progress.addStatusLine(
            QStringLiteral("Cannot format the disk because the preformatted image is missing."));
        return;
    }
    // The loader limit depends on the board family.
    const qint64 loaderBytes = target.isArm() ? VARNIK_HDD_IMAGE_MAX_BYTES : TESSEL_HDD_IMAGE_MAX_BYTES;
    if (const QString refusal = formatImageRefusal(image, loaderBytes); !refusal.isEmpty()) {
        m_services.progress.addStatusLine(refusal);
        return;
    }
    // The preformatted image lives in the program folder, so the worker is told not to remove it
    // after sending.
    m_deleteAfterUpload = false;
    // skipDriveCheck is true only here.
    startUpload({image}, true, false);
}

void PublishCommands::copyConfigFiles()
{
    OperationState& operation = m_services.operation;
    ProjectWorkspace& workspace = m_services.workspace;
    operation.setBusy(true);
    const QString folder = workspace.projectFolder();
    // complete stays true only if the folder is set and all four files exist as regular files.
    bool complete = !folder.isEmpty();
    for (const char* name : kConfigFiles)
        complete = complete && QFileInfo(QDir(folder).filePath(QLatin1String(name))).isFile();
    if (!complete) {
        m_services.box.show(QStringLiteral("Web server is not configured yet. Please create web server configuration."),
                            MsgButtons::Ok, MsgIcon::Information);
        if (folder.isEmpty()) {
            m_services.box.show(QStringLiteral("Please select directory first"), MsgButtons::Ok, MsgIcon::Error);
            operation.setBusy(false);
            return;
        }
        // A cancelled configuration starts no worker, so the busy state set above is cleared here.
        if (!m_services.prompts.configure(folder)) {
            operation.setBusy(false);
            return;
        }
        workspace.refreshList();
    }
    m_deleteAfterUpload = false;
    m_services.progress.show();
    m_services.progress.setProgress(0);
    m_services.progress.setKeepOpen(false);
    QStringList paths;
    for (const char* name : kConfigFiles)
        paths << QDir(folder).filePath(QLatin1String(name));
    // The four files go as FAT files with names relative to the project folder.
    startUpload(paths, false, true);
}

bool PublishCommands::startUpload(const QStringList& paths, bool skipDriveCheck, bool fatFiles)
{
    const Target target = m_services.target.target();
    const AppSettings settings = m_services.settings();
    ProgressModel& progress = m_services.progress;
    // No port means no worker, so the view is kept open with the reason and the busy state is
    // cleared.
    if (target.portIndex < 0) {
        progress.addStatusLine(kNoPort);
        progress.setKeepOpen(true);
        progress.setFinished();
        m_services.operation.setBusy(false);
        return false;
    }
    UploadJob job;
    job.deleteAfterUpload = m_deleteAfterUpload;
    job.fatFiles = fatFiles;
    job.skipDriveCheck = skipDriveCheck;
    job.comPort = target.portIndex;
    job.paths = paths;
    if (fatFiles) {
        // Each name is the path with the project-folder prefix cut off and '/' turned into '\'.
        // Project "C:/p" and path "C:/p/sub/a.txt" give "\sub\a.txt", so every path must start
        // with the project folder.
        const qsizetype cut = m_services.workspace.projectFolder().size();
        for (const QString& path : paths) {
            QString name = path.mid(cut);
            name.replace(QLatin1Char('/'), QLatin1Char('\\'));
            job.relativeNames << name;
        }
    }
    job.boardKind = boardKind(target.board);
    if (target.isArm()) {
        // The board loader's frames carry the drive code (4 DataFlash,
        // 3 MultiMediaCard), not the selector position.
        job.drive = target.driveCode();
        job.interPacketDelay = settings.interpacketDelay;
    }
    // The preformatted image path is passed on every upload, not only for formatting.
    job.preformattedImage = preformattedImagePath();
    progress.show();
    MessageBox& box = m_services.box;
    ThreadMessageSender& sender = m_session.sender();
    return runWorker([job, &sender, &box] { UploadThread(job, sender, box); }, true);
}

bool PublishCommands::runWorker(std::function<void()> body, bool waitForStart)
{
    // One worker at a time. Joining one that still runs could wait for a
    // worker that itself waits for this thread.
    if (m_session.isRunning())
        return false;
    m_services.operation.setBusy(true);
    // The worker's start report arrives through this thread's event loop;
    // a run that ends without one ends the wait too.
    bool started = false;
    // Both connections belong to startLoop, so they are dropped when it leaves scope and cannot
    // fire into a dead local.
    QEventLoop startLoop;
    connect(&m_session, &WorkerSession::started, &startLoop, [&started, &startLoop] {
        started = true;
        startLoop.quit();
    });
    connect(&m_session, &WorkerSession::finished, &startLoop, &QEventLoop::quit);
    // A failed start undoes everything set above and reports the failure in the log, the progress
    // view and a box.
    if (!m_session.start(std::move(body))) {
        logRed("%s", kNoWorkerThread);
        m_services.progress.addStatusLine(QString::fromLatin1(kNoWorkerThread));
        m_services.progress.setKeepOpen(true);
        m_services.progress.setFinished();
        m_services.operation.setBusy(false);
        m_services.box.show(QString::fromLatin1(kNoWorkerThread), MsgButtons::Ok, MsgIcon::Error);
        return false;
    }
    // If the start report already arrived during start, there is nothing to wait for.
    if (waitForStart && !started)
        startLoop.exec();
    return true;
}

bool PublishCommands::waitForIdle(int timeoutMs)
{
    if (!m_session.waitForIdle(timeoutMs))
        return false;
    // The image record is cleared only after the session has gone idle, so a running worker never
    // loses it.
    m_imageListed = {};
    return true;
}

} // namespace razo
