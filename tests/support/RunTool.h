#pragma once
// Runs an outside program (mtools, fsck.fat, the command-line tool) to its
// end for a test, through the program's own ChildProcess: QProcess would
// want an event loop, and its way of starting children hides them from the
// thread sanitizer.
#include <QByteArray>
#include <QString>
#include <QStringList>

#include <utility>
#include <vector>

namespace razo::test {

struct ToolOptions {
    QByteArray input;        // written to its standard input, which is then closed
    bool mergeError = false; // standard error into the output
    std::vector<std::pair<QByteArray, QByteArray>> environment;
    int timeoutMs = 120000; // then it is killed
};

struct ToolRun {
    int exitCode = -1; // -1: not started, killed, or ended by a signal
    QByteArray output;
    QByteArray error;
};

ToolRun runTool(const QString& program, const QStringList& arguments, const ToolOptions& options = {});

} // namespace razo::test
