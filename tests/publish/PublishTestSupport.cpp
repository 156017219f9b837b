/*
 * Builds the publishing core the way the window does, for tests that drive it without a window,
 * and adds helpers that read FAT images through external tools, write Intel HEX files and start a
 * simulated board on a freshly formatted image. PublishStack copies the application settings once
 * and builds a PublishingStack from its own members; rebuild replaces that stack, so commands must
 * be read again after each rebuild. ScriptedPublishPrompts answers prompts from public fields and
 * records each call. The FAT helpers run the tools through runTool and judge only their exit codes
 * and output.
 */
#include "tests/publish/PublishTestSupport.h"

#include "config/WebServerConfig.h"
#include "tests/support/RunTool.h"
#include "tests/support/SimBoard.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

using namespace razo;

namespace razo::test {

bool ScriptedPublishPrompts::selectedNoFiles(bool& dontShowAgain)
{
    // Counts each call and answers from the scripted fields; dontShowAgain is overwritten every
    // time.
    ++noFilesAsked;
    dontShowAgain = noFilesDontShow;
    return noFilesOk;
}

bool ScriptedPublishPrompts::configure(const QString& projectFolder)
{
    // Records each folder asked for, and writes default configuration only when configureOk is
    // set, returning whether that write succeeded.
    configured << projectFolder;
    if (!configureOk)
        return false;
    return WriteWebServerConfig(projectFolder, WebServerConfig());
}

PublishStack::PublishStack(Target chosen)
{
    // The stack reads settings through the lambda below, which reads this member, so a test's
    // later change to settings is seen on the next read.
    settings = appSettings();
    target.setTarget(chosen);
    programFolder = dir.folder(QStringLiteral("program"));
    rebuild();
    // Every line the progress model reports is also collected for statusLines().
    QObject::connect(&progress, &ProgressModel::lineAdded, [this](const QString& line) { lines << line; });
}

void PublishStack::rebuild(MessageBox* box)
{
    // The old stack is destroyed before the new one is built, so two stacks never hold the
    // services at the same time.
    publishing.reset();
    publishing = std::make_unique<PublishingStack>(PublishServices{workspace, target, operation, progress,
                                                                   box ? *box : env.box, prompts, programFolder,
                                                                   [this] { return settings; }});
    // Points into the current stack and dangles after the next rebuild.
    commands = &publishing->commands;
}

void PublishStack::project(const QStringList& files)
{
    // The site folder is created even when files is empty; each file holds "content of " plus its
    // name, which tests compare against.
    dir.folder(QStringLiteral("site"));
    for (const QString& file : files)
        dir.write(QStringLiteral("site/") + file, (QStringLiteral("content of ") + file).toUtf8());
    workspace.loadProject(dir.at(QStringLiteral("site")));
}

QStringList PublishStack::messages() const
{
    QStringList texts;
    for (const MessageRequest& request : env.box.asked())
        texts << request.text;
    return texts;
}

QByteArray fatFile(const std::string& image, const QString& path)
{
    const ToolRun mtype = runTool(QStringLiteral("mtype"),
                                  {QStringLiteral("-i"), QString::fromStdString(image), QStringLiteral("::") + path});
    // mtype fails when the file is not on the image, and that case yields the marker instead of
    // output.
    if (mtype.exitCode != 0)
        return "<missing>";
    return mtype.output;
}

QString fatAttributes(const std::string& image, const QString& path)
{
    const QString out = QString::fromLocal8Bit(
        runTool(QStringLiteral("mattrib"),
                {QStringLiteral("-i"), QString::fromStdString(image), QStringLiteral("::") + path})
            .output);
    // "  A  H    ::/NAME": the letters before the name.
    return out.left(out.indexOf(QStringLiteral("::"))).simplified().remove(QLatin1Char(' '));
}

void makeFatImage(const std::string& path, const QString& size)
{
    // Neither tool's exit code is checked, and the image is always formatted as FAT12.
    runTool(QStringLiteral("truncate"), {QStringLiteral("-s"), size, QString::fromStdString(path)});
    runTool(QStringLiteral("mkfs.fat"), {QStringLiteral("-F"), QStringLiteral("12"), QString::fromStdString(path)});
}

bool fsckClean(const std::string& image)
{
    // -n only checks and never repairs; clean means exit code 0.
    return runTool(QStringLiteral("fsck.fat"), {QStringLiteral("-n"), QString::fromStdString(image)}).exitCode == 0;
}

} // namespace razo::test

namespace razo::test {

void writeIntelHex(const QString& path, quint32 address, const QByteArray& bytes)
{
    QByteArray text;
    auto record = [&text](int type, quint16 at, const QByteArray& data) {
        // A record is the byte count, 16-bit address and type as hex, then the data and a
        // checksum, upper-cased and ended with CRLF.
        QByteArray line = QByteArray::number(data.size(), 16).rightJustified(2, '0') +
                          QByteArray::number(at, 16).rightJustified(4, '0') +
                          QByteArray::number(type, 16).rightJustified(2, '0') + data.toHex();
        // The checksum is the two's complement of the low byte of the sum; for the end record, 00
        // 0000 01 sums to 1 and gives FF.
        int sum = data.size() + (at >> 8) + (at & 0xFF) + type;
        for (char c : data)
            sum += static_cast<unsigned char>(c);
        line += QByteArray::number((0x100 - (sum & 0xFF)) & 0xFF, 16).rightJustified(2, '0');
        text += ':' + line.toUpper() + "\r\n";
    };
    quint32 base = 0; // no extended address record below 64 KB
    for (int offset = 0; offset < bytes.size(); offset += 16) {
        const quint32 at = address + quint32(offset);
        // When a 16-byte row starts in a new 64 KB page, a type 4 record carries the upper 16
        // bits; for example, address 0x10000 emits 0001.
        if ((at >> 16) != base) {
            base = at >> 16;
            QByteArray upper;
            upper.append(char(base >> 8)).append(char(base & 0xFF));
            record(4, 0, upper);
        }
        // Data records carry only the low 16 bits of the address, and the last record may hold
        // fewer than 16 bytes.
        record(0, quint16(at & 0xFFFF), bytes.mid(offset, 16));
    }
    record(1, 0, {});
    // The parent folder is created first, and a failure to open the file leaves nothing written.
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    if (file.open(QIODevice::WriteOnly))
        file.write(text);
}

QByteArray pattern(int length, int seed)
{
    QByteArray bytes(length, 0);
    // Byte i is (7 * i + seed) mod 256; length 3 with seed 0 gives 00 07 0E.
    for (int i = 0; i < length; ++i)
        bytes[i] = char((i * 7 + seed) & 0xFF);
    return bytes;
}

} // namespace razo::test

namespace razo::test {

FormattedBoard::FormattedBoard(int com, std::vector<std::string> extraArgs)
{
    char pattern[] = "/tmp/razo-publish-XXXXXX";
    const char* dir = mkdtemp(pattern);
    // If mkdtemp fails, the image is placed in /tmp itself.
    image = std::string(dir ? dir : "/tmp") + "/disk.img";
    makeFatImage(image);
    // --disk and the image come first, and the caller's arguments follow them.
    extraArgs.insert(extraArgs.begin(), {"--disk", image});
    sim = std::make_unique<SimBoard>(com, extraArgs);
}

FormattedBoard::~FormattedBoard()
{
    // The simulator is stopped before the folder holding its image is removed.
    sim.reset();
    QDir(QFileInfo(QString::fromStdString(image)).absolutePath()).removeRecursively();
}

} // namespace razo::test
