/*
 * Implements the options dialog's logic over an OptionsView. open() builds the view from
 * AppSettings and the project IP. The click and focus handlers adjust the view, and ok() validates
 * the fields, copies them into the settings and saves them. Warnings go through the given
 * MessageBox. The disk-size table maps selector positions to kilobytes, where 0 means the drive's
 * default.
 */
#include "core/OptionsRules.h"

#include "core/AppConstants.h"
#include "core/AppSettings.h"
#include "platform/ErrorText.h"
#include "platform/MessageBox.h"

namespace razo {

namespace {

struct DiskSize {
    const char* text;
    int kilobytes;
};

// The order of this table is the drive-size selector's order: a position here is the view's
// diskIndex, and diskSizeAt and diskSizePosition translate between that position and the stored
// kilobytes.
const DiskSize kDiskSizes[] = {{"Default", 0},
                               {"64 KB", 64},
                               {"128 KB", 128},
                               {"256 KB", 256},
                               {"512 KB", 512},
                               {"1 MB", 1024},
                               {"2 MB", 2048},
                               {"4 MB", 4096},
                               {"8 MB", 8192},
                               {"16 MB", 16384},
                               {"32 MB", razo::kDiskSize32Mb}};
constexpr int kDiskSizeCount = sizeof(kDiskSizes) / sizeof(kDiskSizes[0]);
constexpr int kMinDelay = 10;
constexpr int kMaxDelay = 50;

QString tooLongText() { return QStringLiteral("Please enter no more than %1 characters.").arg(razo::kMaxLoginLength); }
QString notIntegerText() { return QStringLiteral("Please enter an integer."); }
QString delayRangeText()
{
    return QStringLiteral("Please enter an integer between %1 and %2.").arg(kMinDelay).arg(kMaxDelay);
}
QString notPositiveText() { return QStringLiteral("Please enter positive integer value."); }
QString emptyFieldsText()
{
    return QStringLiteral("You didn't eneter data in some fields. Your changes will not be applied.");
}

// Surrounding spaces are allowed. On a parse failure `value` receives toInt's 0 and false is
// returned.
bool readInt(const QString& text, int& value)
{
    bool ok = false;
    value = text.trimmed().toInt(&ok);
    return ok;
}

} // namespace

bool OptionsRules::diskImagesSupported() { return true; }

QStringList OptionsRules::diskSizeTexts()
{
    QStringList texts;
    for (const auto& size : kDiskSizes)
        texts << QString::fromLatin1(size.text);
    return texts;
}

int OptionsRules::diskSizeAt(int position)
{
    // Positions out of range, including -1 from a list with nothing selected, map to 0, the
    // default size.
    return position >= 0 && position < kDiskSizeCount ? kDiskSizes[position].kilobytes : 0;
}

int OptionsRules::diskSizePosition(int kilobytes)
{
    for (int i = 0; i < kDiskSizeCount; ++i)
        if (kDiskSizes[i].kilobytes == kilobytes)
            return i;
    return -1;
}

OptionsRules::OptionsRules(QString projectIp, Board board, AppSettings& settings, MessageBox& box)
    : m_projectIp(std::move(projectIp)), m_board(board), m_settings(settings), m_box(box)
{
}

void OptionsRules::warn(const QString& text) const { m_box.show(text, razo::MsgButtons::Ok, razo::MsgIcon::Warning); }

OptionsView OptionsRules::open()
{
    OptionsView view;
    view.useIp = m_settings.useIpFromProject != 0;
    view.host = m_settings.host;
    // With no project IP, use-project-IP is turned off, so the host edit keeps the stored host and
    // stays editable. Otherwise the project IP replaces the host and the edit is locked.
    if (view.useIp && m_projectIp.isEmpty()) {
        view.useIp = false;
    } else if (view.useIp) {
        view.host = m_projectIp;
        view.hostEnabled = false;
    }
    if (m_board == Board::Arm) {
        view.methods = {{QStringLiteral("Publish Files through COM port"), razo::kPublishFilesCom},
                        {QStringLiteral("Publish Files with FTP"), razo::kPublishFilesFtp}};
        // Any stored method other than FTP, for example a disk-image value, selects the COM entry
        // at index 0.
        view.methodIndex = m_settings.publishMethod == razo::kPublishFilesFtp ? 1 : 0;
    } else {
        view.methodsEnabled = false;
        // The 8051 board gets a single disabled method entry, so ok() stores that entry's method
        // whatever was set before.
        view.methods = {
            diskImagesSupported()
                ? OptionsMethod{QStringLiteral("Publish Disk Image through COM port"), razo::kPublishDiskImageCom}
                : OptionsMethod{QStringLiteral("Publishing is not supported for this OS/Board"),
                                razo::kPublishNotSupported}};
        // The FTP client is of no use with the 8051 board.
        view.hostEnabled = view.ftpEnabled = view.useIpEnabled = false;
    }
    view.diskIndex = diskSizePosition(m_settings.diskSize);
    // A diskSize that is not in the table, for example 100, is written back as 0 here, before the
    // user confirms anything.
    if (view.diskIndex < 0) {
        view.diskIndex = 0;
        m_settings.diskSize = 0;
    }
    view.port = QString::number(m_settings.port);
    view.login = m_settings.login;
    view.password = m_settings.password;
    view.internalEditor = m_settings.useInternalEditor != 0;
    view.editorPath = m_settings.externalEditor;
    view.editorEnabled = !view.internalEditor;
    view.logging = m_settings.enableLogging != 0;
    view.delay = QString::number(m_settings.interpacketDelay);
    return view;
}

void OptionsRules::useIpClicked(OptionsView& view) const
{
    if (view.useIp)
        view.host = m_projectIp;
    view.hostEnabled = !view.useIp;
}

bool OptionsRules::portAcceptable(const QString& text) const
{
    int port = 0;
    if (!readInt(text, port)) {
        warn(notIntegerText());
        return false;
    }
    // Zero and negative numbers are refused after a warning; the caller then restores the previous
    // text.
    if (port <= 0) {
        warn(notPositiveText());
        return false;
    }
    return true;
}

// When switching to the internal editor, a non-empty path in the edit is stored at once so that it
// comes back if the user switches again. Switching to the external editor refills the edit from
// the stored path.
void OptionsRules::internalEditorClicked(OptionsView& view)
{
    if (view.internalEditor) {
        if (!view.editorPath.isEmpty())
            m_settings.externalEditor = view.editorPath;
    } else {
        view.editorPath = m_settings.externalEditor;
    }
    view.editorEnabled = !view.internalEditor;
}

bool OptionsRules::checkFields(const OptionsView& view) const
{
    int value = 0;
    // The lengths are checked first and each check returns on failure, so only the first failing
    // check's warning is shown.
    if (view.login.size() > razo::kMaxLoginLength || view.password.size() > razo::kMaxLoginLength) {
        warn(tooLongText());
        return false;
    }
    // The port is only checked to be an integer here. `value` is then overwritten by the delay,
    // and only the delay gets the range check of 10 to 50.
    if (!readInt(view.port, value)) {
        warn(notIntegerText());
        return false;
    }
    if (!readInt(view.delay, value)) {
        warn(notIntegerText());
        return false;
    }
    if (value < kMinDelay || value > kMaxDelay) {
        warn(delayRangeText());
        return false;
    }
    return true;
}

OptionsRules::OkResult OptionsRules::ok(const OptionsView& view)
{
    if (!checkFields(view))
        return OkResult::KeepOpen;
    // An empty host, login or password discards every change, not only those fields, and reports
    // it with an information message instead of a warning.
    if (view.host.isEmpty() || view.login.isEmpty() || view.password.isEmpty()) {
        m_box.show(emptyFieldsText(), razo::MsgButtons::Ok, razo::MsgIcon::Information);
        return OkResult::Discarded;
    }
    int port = 0;
    int delay = 0;
    // The results are ignored because checkFields has already proved that both texts parse.
    readInt(view.port, port);
    readInt(view.delay, delay);
    m_settings.login = view.login.left(razo::kMaxLoginLength);
    m_settings.port = port;
    m_settings.host = view.host;
    m_settings.password = view.password.left(razo::kMaxLoginLength);
    m_settings.useIpFromProject = view.useIp ? 1 : 0;
    m_settings.diskSize = diskSizeAt(view.diskIndex);
    // The index guard keeps the stored method when nothing is selected (-1) or the list is empty.
    if (view.methodIndex >= 0 && view.methodIndex < static_cast<int>(view.methods.size()))
        m_settings.publishMethod = view.methods[static_cast<size_t>(view.methodIndex)].method;
    m_settings.useInternalEditor = view.internalEditor ? 1 : 0;
    m_settings.enableLogging = view.logging ? 1 : 0;
    // With the internal editor chosen, externalEditor keeps whatever internalEditorClicked or an
    // earlier session stored.
    if (!view.internalEditor)
        m_settings.externalEditor = view.editorPath;
    m_settings.interpacketDelay = delay;
    // Stored is returned whatever saveSettingsOrWarn reports, because the in-memory settings
    // already hold the new values.
    saveSettingsOrWarn(m_settings, m_box);
    return OkResult::Stored;
}

} // namespace razo
