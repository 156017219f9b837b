/*
 * Starts the program with piped streams, writes all the input and closes it so that a tool reading
 * to the end can finish, then waits up to the timeout and kills it. Output and error are still
 * collected after a kill.
 */
#include "RunTool.h"

#include "platform/ChildProcess.h"

namespace razo::test {

ToolRun runTool(const QString& program, const QStringList& arguments, const ToolOptions& options)
{
    ChildProcess process;
    ChildProcess::Options streams;
    streams.input = ChildProcess::Stream::Pipe;
    streams.output = ChildProcess::Stream::Pipe;
    streams.error = options.mergeError ? ChildProcess::Stream::Merged : ChildProcess::Stream::Pipe;
    streams.environment = options.environment;
    ToolRun run;
    // A failed start returns the default run: exit code -1 and empty output.
    if (process.start(program, arguments, streams) != 0)
        return run;
    process.write(options.input);
    process.closeInput();
    if (!process.waitForExit(options.timeoutMs))
        process.kill();
    run.output = process.takeOutput();
    run.error = process.takeError();
    if (process.exitedNormally())
        run.exitCode = process.exitCode();
    return run;
}

} // namespace razo::test
