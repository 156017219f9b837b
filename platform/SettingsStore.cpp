#include "platform/SettingsStore.h"

#include "platform/ErrorText.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSettings>

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace razo {

namespace {

constexpr mode_t kPrivateMode = S_IRUSR | S_IWUSR;

// Creates the file empty and private before QSettings first writes it;
// QSettings keeps the permissions of an existing file when it saves.
std::error_code createPrivate(const QString& fileName)
{
    QDir().mkpath(QFileInfo(fileName).absolutePath());
    const QByteArray name = QFile::encodeName(fileName);
    int fd = ::open(name.constData(), O_WRONLY | O_CREAT | O_CLOEXEC, kPrivateMode);
    if (fd < 0)
        return lastError();
    ::close(fd);
    return {};
}

std::error_code makePrivate(const QString& fileName)
{
    const QByteArray name = QFile::encodeName(fileName);
    struct stat info {};
    if (::stat(name.constData(), &info) != 0)
        return lastError();
    if ((info.st_mode & 07777) != kPrivateMode && ::chmod(name.constData(), kPrivateMode) != 0)
        return lastError();
    return {};
}

} // namespace

QString SettingsStore::defaultFileName()
{
    QString base = qEnvironmentVariable("XDG_CONFIG_HOME");
    if (base.isEmpty() || !QDir::isAbsolutePath(base))
        base = QDir::homePath() + QLatin1String("/.config");
    return base + QLatin1String("/Harkel/Razoziraz.conf");
}

SettingsStore::SettingsStore() : SettingsStore(defaultFileName()) {}

SettingsStore::SettingsStore(const QString& iniFile)
    : m_settings(std::make_unique<QSettings>(iniFile, QSettings::IniFormat)), m_fileName(iniFile)
{
    // QSettings parses INI sections lazily and looks a key up in the section
    // whose name sorts just before it: with a hand-written "[Settings\FTP]"
    // after "[Settings]", "Settings/Good" would be sought in the FTP section
    // and missed. Listing the keys once parses every section.
    m_settings->allKeys();
}

SettingsStore::~SettingsStore()
{
    // A store that was only read leaves no file behind.
    if (m_written)
        sync();
}

QString SettingsStore::qtKey(const QString& section, const QString& key) const
{
    QString path = section;
    path.replace(QLatin1Char('\\'), QLatin1Char('/'));
    if (!path.isEmpty() && !path.endsWith(QLatin1Char('/')))
        path += QLatin1Char('/');
    return path + key;
}

int SettingsStore::readInt(const QString& section, const QString& key, int defaultValue) const
{
    const QVariant value = m_settings->value(qtKey(section, key));
    if (!value.isValid())
        return defaultValue;
    bool ok = false;
    const int number = value.toString().trimmed().toInt(&ok);
    return ok ? number : defaultValue;
}

QString SettingsStore::readString(const QString& section, const QString& key, const QString& defaultValue) const
{
    const QVariant value = m_settings->value(qtKey(section, key));
    // A list (a text with a comma read back by QSettings) is joined again.
    if (value.metaType().id() == QMetaType::QStringList)
        return value.toStringList().join(QLatin1Char(','));
    return value.isValid() ? value.toString() : defaultValue;
}

bool SettingsStore::contains(const QString& section, const QString& key) const
{
    return m_settings->contains(qtKey(section, key));
}

void SettingsStore::ensurePrivateFile()
{
    m_written = true;
    if (!m_fileChecked && !QFileInfo::exists(m_fileName))
        createPrivate(m_fileName);
    m_fileChecked = true;
}

void SettingsStore::writeInt(const QString& section, const QString& key, int value)
{
    ensurePrivateFile();
    m_settings->setValue(qtKey(section, key), value);
}

void SettingsStore::writeString(const QString& section, const QString& key, const QString& value)
{
    ensurePrivateFile();
    m_settings->setValue(qtKey(section, key), value);
}

std::error_code SettingsStore::sync()
{
    if (!QFileInfo::exists(m_fileName)) {
        if (std::error_code error = createPrivate(m_fileName))
            return error;
    }
    m_settings->sync();
    if (m_settings->status() == QSettings::AccessError)
        return std::error_code(EACCES, std::generic_category());
    if (m_settings->status() == QSettings::FormatError)
        return std::error_code(EINVAL, std::generic_category());
    return makePrivate(m_fileName);
}

QString SettingsStore::fileName() const { return m_fileName; }

} // namespace razo
