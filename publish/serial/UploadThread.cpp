/*
 * One Upload object holds everything a run needs: the copied job, the text queue, the range table,
 * the callback binding and the partial-write watch. run sends the start message, checks the disk
 * and offers to format it when needed, then passes each file to sendOne, which chooses the loader
 * export from the board kind and the job flags and starts the watch. After each file, the watch,
 * the port flag and the result decide whether to report and stop. Every path ends with the end
 * message.
 */
#include "publish/serial/UploadThread.h"

#include "core/ActivityLog.h"
#include "core/Target.h"
#include "platform/MessageBox.h"
#include "platform/SourceKind.h"
#include "publish/serial/CallbackFunc.h"
#include "publish/serial/FormatImageRefusal.h"
#include "publish/serial/PartialWriteWatch.h"
#include "publish/worker/ProgressRangeTable.h"
#include "publish/worker/TextMessageQueue.h"
#include "publish/worker/ThreadMessage.h"
#include "razo/ResultCodes.h"
#include "tessel/tessel.h"
#include "varnik/varnik.h"

#include <QFile>
#include <QFileInfo>

#include <thread>

namespace razo {

namespace {

const char kPortNotOpened[] = "Nothing was written to the board: its port could not be opened.";

const char kFormatQuestion[] = "The target disk is not formatted. Do you want to format it?\r\n"
                               "IMPORTANT: All the data on target disk will be erased.";

// A stop that left the board with part of what was being written: one line
// that stays in the progress dialog, in the FTP publisher's words.
const char kFileCutShort[] = "Copying file [%1]: STOPPED. The board keeps a partly written copy of it.";
const char kImageCutShort[] = "Copying disk image: STOPPED. The board's disk is incomplete; publish the project again.";
const char kFormatCutShort[] = "Formatting: STOPPED. The board's disk is incomplete; format it again.";
const char kFirmwareCutShort[] =
    "Upgrading firmware: STOPPED. The board's program is incomplete; upgrade the firmware again.";

// The bytes of an image file that a loader holding at most `capacity` writes.
qint64 imageBytes(const QString& path, qint64 capacity) { return qMin(QFileInfo(path).size(), capacity); }

class Upload {
public:
    // m_queue and m_ranges are declared before m_binding, so they are built before the binding
    // refers to them. Building it here binds CallbackFunc on the thread that constructs the
    // Upload.
    Upload(UploadJob job, ThreadMessageSender& sender, MessageBox& box)
        : m_job(std::move(job)), m_sender(sender), m_box(box), m_binding(sender, m_queue, m_ranges)
    {
        m_settings.comm.port = m_job.comPort;
        // Only the port comes from the job; speed and data bits are fixed.
        m_settings.comm.baud = 19200;
        m_settings.comm.dataBits = 8;
        m_binding.watch = &m_watch;
    }

    void run()
    {
        logRed("UploadThread started.");
        m_sender.send(ThreadMessage::start());
        // The disk check runs only for non-MCS51 boards on non-firmware jobs, and only when not
        // skipped; a refusal ends the run with no file sent.
        if (m_job.boardKind != kBoardKindMcs51 && !m_job.skipDriveCheck && !m_job.firmware && !checkDisk()) {
            endRun();
            return;
        }
        sendFiles();
        // The pause is taken whether sendFiles finished, stopped or failed.
        std::this_thread::sleep_for(std::chrono::milliseconds(kUploadEndPauseMs));
        // Only disk-image jobs delete their files, and they do so however sendFiles ended.
        if (!m_job.fatFiles && !m_job.firmware && m_job.deleteAfterUpload) {
            for (const QString& path : m_job.paths)
                QFile::remove(path);
        }
        endRun();
    }

private:
    void status(const char* text) { m_sender.send(ThreadMessage::status(QString::fromLatin1(text))); }

    // The line naming what a stop left incomplete on the board; it keeps
    // the dialog open as a failure does.
    void reportCutShort(const QString& line)
    {
        m_sender.send(ThreadMessage::status(line));
        m_sender.send(ThreadMessage::error());
    }

    void endRun()
    {
        logGray("Sending ID_THREAD_END");
        m_sender.send(ThreadMessage::end());
    }

    // Called before every ARM loader call; the MCS51 paths leave these settings untouched.
    void armWords()
    {
        m_settings.driveType = m_job.drive;
        m_settings.interPacketDelay = m_job.interPacketDelay;
    }

    // True when the files may be sent.
    bool checkDisk()
    {
        status("Check hard drive status...");
        armWords();
        // 0 means ready; the not-ready code leads to the format question; any other code is
        // reported as a communication error.
        const int result = VARNIK_HDD_VerifyVolume(&m_settings, CallbackFunc);
        if (result == 0) {
            status("Hard drive is ready.");
            return true;
        }
        if (result == kErrVolumeNotReady) {
            status("Hard drive is not ready. Try to format it.");
            MessageRequest question;
            question.text = QString::fromLatin1(kFormatQuestion);
            question.buttons = MsgButtons::YesNo;
            question.icon = MsgIcon::Question;
            question.noOwnerWindow = true;
            // Any answer but Yes, closing the box included, leaves the disk as it is and sends no
            // files.
            if (m_box.ask(question) != MsgAnswer::Yes)
                return false;
            // A stop asked meanwhile keeps the board as it is.
            if (m_sender.askCancel())
                return false;
            return formatDisk();
        }
        m_sender.send(ThreadMessage::error(result));
        status("Communication error.");
        return false;
    }

    bool formatDisk()
    {
        status("Formatting target drive...");
        // The range table is cleared before the format; sendFiles splits it again afterwards.
        m_ranges.clear();
        armWords();
        // The loader would cut a larger image short and leave a broken volume.
        if (const QString refusal = formatImageRefusal(m_job.preformattedImage, VARNIK_HDD_IMAGE_MAX_BYTES);
            !refusal.isEmpty()) {
            m_sender.send(ThreadMessage::status(refusal));
            m_sender.send(ThreadMessage::error());
            status("Hard drive was not formatted.");
            status("Razoziraz cannot continue. Project publishing is stopped.");
            return false;
        }
        logGray("VARNIK_HDD_Download called.");
        const QByteArray image = QFile::encodeName(m_job.preformattedImage);
        m_watch.begin(PartialWriteWatch::Write::DiskImage,
                      imageBytes(m_job.preformattedImage, VARNIK_HDD_IMAGE_MAX_BYTES));
        const int result = VARNIK_HDD_Download(&m_settings, image.constData(), CallbackFunc);
        // A stop returns 0 like success, so the watch is asked first: changed but incomplete, then
        // stopped before the erase, and only then the loader's own error.
        if (result == 0 && m_watch.cutShort()) {
            reportCutShort(QString::fromLatin1(kFormatCutShort));
            return false;
        }
        if (result == 0 && m_watch.stopped()) {
            // Stopped before the erase: the disk is as it was, and no file follows.
            status("Hard drive was not formatted.");
            return false;
        }
        if (result != 0) {
            m_sender.send(ThreadMessage::error(result));
            status("Hard drive was not formatted.");
            status("Razoziraz cannot continue. Project publishing is stopped.");
            return false;
        }
        status("Hard drive was formatted successfully.");
        return true;
    }

    void sendFiles()
    {
        // Split into one range per path. The current file starts at 0 and is raised before each
        // path, skipped ones included, so the first file is 1.
        m_ranges.split(int(m_job.paths.size()));
        m_ranges.setCurrentFile(0);
        for (qsizetype i = 0; i < m_job.paths.size(); ++i) {
            // A stop is checked between files; a file that has begun is cut off only through the
            // callback's cancel answer.
            if (m_sender.askCancel())
                break;
            m_ranges.setCurrentFile(m_ranges.currentFile() + 1);
            if (m_job.fatFiles && skipped(m_job.paths[i]))
                continue;
            // The binding keeps the flag across calls, so it is cleared before each file.
            m_binding.portNotOpened = false;
            const int result = sendOne(i);
            // The cut-short line goes out before the result is looked at, so a failing call can
            // still report one.
            if (m_watch.cutShort())
                reportCutShort(cutShortLine(i));
            // The 8051 loader returns 0 even when its port did not open; the flag turns that into
            // a failure and ends the loop.
            if (result == 0 && m_binding.portNotOpened) {
                logRed("%s", kPortNotOpened);
                m_sender.send(ThreadMessage::error());
                status(kPortNotOpened);
                break;
            }
            if (result != 0) {
                logRed("Loader return error: %d", result);
                m_sender.send(ThreadMessage::error(result));
                break;
            }
        }
    }

    // Firmware is checked first, then MCS51 (always a disk image); an ARM job that is not a FAT
    // job gets the format line. The leading backslash is dropped: "\img\logo.gif" becomes
    // "img\logo.gif".
    QString cutShortLine(qsizetype index) const
    {
        if (m_job.firmware)
            return QString::fromLatin1(kFirmwareCutShort);
        if (m_job.boardKind == kBoardKindMcs51)
            return QString::fromLatin1(kImageCutShort);
        if (!m_job.fatFiles)
            return QString::fromLatin1(kFormatCutShort);
        QString name = m_job.relativeNames.value(index);
        if (name.startsWith(QLatin1Char('\\')))
            name.remove(0, 1);
        return QString::fromLatin1(kFileCutShort).arg(name);
    }

    // Only regular project files are sent; anything else gets a line naming
    // it. The loaders refuse one swapped in after this look as well (and a
    // firmware or image file that is not regular fails in the loader).
    bool skipped(const QString& path)
    {
        // Anything that is not a regular file gets a status line naming it, and is passed over
        // without stopping the run.
        const SourceKind kind = sourceKind(path);
        if (kind == SourceKind::Regular)
            return false;
        const QString line = skippedSourceLine(QFileInfo(path).fileName(), kind);
        m_sender.send(ThreadMessage::status(line));
        return true;
    }

    int sendOne(qsizetype index)
    {
        const QString& file = m_job.paths[index];
        const QByteArray path = QFile::encodeName(file);
        // Clears the previous file's state before a branch below sets the kind of write.
        m_watch.begin(PartialWriteWatch::Write::None);
        if (m_job.boardKind == kBoardKindMcs51) {
            if (m_job.firmware) {
                m_watch.begin(PartialWriteWatch::Write::Firmware);
                logGray("TESSEL_Download called.");
                return TESSEL_Download(&m_settings, path.constData(), CallbackFunc);
            }
            m_watch.begin(PartialWriteWatch::Write::DiskImage, imageBytes(file, TESSEL_HDD_IMAGE_MAX_BYTES));
            logGray("TESSEL_HDD_Download called.");
            return TESSEL_HDD_Download(&m_settings, path.constData(), CallbackFunc);
        }
        armWords();
        if (m_job.fatFiles) {
            m_watch.begin(PartialWriteWatch::Write::FatFile);
            logGray("VARNIK_HDD_DownloadToFAT called.");
            // value() gives an empty name when relativeNames is shorter than paths.
            const QByteArray name = QFile::encodeName(m_job.relativeNames.value(index));
            return VARNIK_HDD_DownloadToFAT(&m_settings, path.constData(), name.constData(), CallbackFunc);
        }
        if (m_job.firmware) {
            m_watch.begin(PartialWriteWatch::Write::Firmware);
            logGray("VARNIK_Download called.");
            return VARNIK_Download(&m_settings, path.constData(), CallbackFunc);
        }
        m_watch.begin(PartialWriteWatch::Write::DiskImage, imageBytes(file, VARNIK_HDD_IMAGE_MAX_BYTES));
        logGray("VARNIK_HDD_Download called.");
        return VARNIK_HDD_Download(&m_settings, path.constData(), CallbackFunc);
    }

    UploadJob m_job;
    ThreadMessageSender& m_sender;
    MessageBox& m_box;
    TextMessageQueue m_queue;
    ProgressRangeTable m_ranges;
    CallbackBinding m_binding;
    PartialWriteWatch m_watch;
    // Value-initialized; only the comm fields are set in the constructor, and the drive and delay
    // fields are set by armWords.
    LoaderSettings m_settings{};
};

} // namespace

// The Upload and its binding live on the calling thread, so loader callbacks made by this run are
// routed to it.
void UploadThread(UploadJob job, ThreadMessageSender& sender, MessageBox& box)
{
    Upload upload(std::move(job), sender, box);
    upload.run();
}

} // namespace razo
