#pragma once
// The publishing core as the window puts it together, with scripted
// answers: a project folder, the workspace, the target, the busy flag, the
// progress state and the commands.
#include "core/AppSettings.h"
#include "core/OperationState.h"
#include "core/TargetState.h"
#include "project/ProjectWorkspace.h"
#include "publish/PublishCommands.h"
#include "publish/PublishPrompts.h"
#include "publish/PublishingStack.h"
#include "publish/worker/ProgressModel.h"
#include "tests/project/ProjectTestSupport.h"

#include <QString>
#include <QStringList>

#include <memory>
#include <string>
#include <vector>

namespace razo::test {

class ScriptedPublishPrompts : public razo::PublishPrompts {
public:
    bool noFilesOk = true;
    bool noFilesDontShow = false;
    int noFilesAsked = 0;
    // configure(): writes default configuration files when true.
    bool configureOk = false;
    QStringList configured;

    bool selectedNoFiles(bool& dontShowAgain) override;
    bool configure(const QString& projectFolder) override;
};

struct PublishStack {
    explicit PublishStack(razo::Target target = {razo::Board::Arm, 0, 0, razo::Drive::DataFlash});

    // Writes files into the project folder and loads it.
    void project(const QStringList& files);
    QString site(const QString& name) const { return dir.at(QStringLiteral("site/") + name); }
    QStringList statusLines() const { return lines; }
    QStringList messages() const;
    // Builds the commands again, asking through `box` (the environment's by
    // default) and with the current program folder.
    void rebuild(razo::MessageBox* box = nullptr);
    // Runs the event loop until no worker runs (at most `ms`).
    bool waitIdle(int ms = 90000) { return commands->waitForIdle(ms); }

    Environment env;
    Scratch dir;
    razo::AppSettings settings;
    razo::ProjectWorkspace workspace;
    razo::TargetState target;
    razo::OperationState operation;
    razo::ProgressModel progress{false, nullptr};
    ScriptedPublishPrompts prompts;
    QString programFolder;
    QStringList lines;
    std::unique_ptr<razo::PublishingStack> publishing;
    razo::PublishCommands* commands = nullptr;
};

// "mtype" of a file on a FAT image; "<missing>" when it is not there.
QByteArray fatFile(const std::string& image, const QString& path);
// The attribute letters mattrib shows for a file of the image.
QString fatAttributes(const std::string& image, const QString& path);
// Makes a 1 MB FAT12 image at `path`.
void makeFatImage(const std::string& path, const QString& size = QStringLiteral("1M"));
// fsck.fat -n finds nothing wrong with the image.
bool fsckClean(const std::string& image);

} // namespace razo::test

namespace razo::test {

// An Intel HEX file holding `bytes` from `address` on.
void writeIntelHex(const QString& path, quint32 address, const QByteArray& bytes);
// Bytes 0, 1, 2, ... of a given length (a recognisable pattern).
QByteArray pattern(int length, int seed = 0);

} // namespace razo::test

class SimBoard;

namespace razo::test {

// A simulated ARM board on COM `com` whose 1 MB disk is already formatted.
struct FormattedBoard {
    explicit FormattedBoard(int com, std::vector<std::string> extraArgs = {});
    ~FormattedBoard();
    std::string image;
    std::unique_ptr<SimBoard> sim;
};

} // namespace razo::test
