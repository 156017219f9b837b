#pragma once
// A publish run as the program sees it: the worker on its own thread, its
// reports through a real ThreadMessageChannel to a ThreadMessageHandler on
// the test's main thread (whose event loop runs while the test waits), the
// progress dialog's state, and every status line and report recorded.
#include "core/OperationState.h"
#include "publish/ftp/ProcessingFTPThread.h"
#include "publish/worker/ProgressModel.h"
#include "publish/worker/ThreadMessageChannel.h"
#include "publish/worker/ThreadMessageHandler.h"

#include <QList>
#include <QStringList>

#include <atomic>
#include <functional>
#include <memory>

class FtpRunHarness : public razo::ThreadMessageReceiver {
public:
    FtpRunHarness();
    ~FtpRunHarness() override;

    void onThreadMessage(const razo::ThreadMessage& message) override;

    // Runs the worker to its end (deadline 60 s); its exit code, or -100
    // when it did not end in time. Once `stopWhen` holds, STOP is pressed
    // and the run must end within kEndAfterStopMs.
    int run(const razo::FtpJob& job, const std::function<bool()>& stopWhen = {});
    // A stopped run waits on no server (a silent one would hold it 60 s).
    static constexpr int kEndAfterStopMs = 5000;

    razo::OperationState operation;
    razo::ProgressModel progress;
    razo::ThreadMessageHandler handler;
    razo::ThreadMessageChannel channel;
    std::atomic<bool> stop{false};

    // Every status line in order, and the report kinds in order.
    QStringList lines;
    QList<int> reports;
};

// A job for `server` (a board or vsftpd server on loopback).
razo::FtpJob ftpJob(int port, const char* user, const char* password, const QString& projectFolder, bool wholeProject);
