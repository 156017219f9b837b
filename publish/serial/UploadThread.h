#pragma once
// The serial upload worker: checks the board disk (offering to format it),
// then hands each file to the board's loader library, reporting through the
// thread message and the loader callback. Runs on its own thread; it never
// touches a widget and reads nothing but its job.
#include "publish/serial/UploadJob.h"

namespace razo {

class MessageBox;
class ThreadMessageSender;

// Runs `job` to its end on the calling thread. The format question goes to
// `box` (answered on the user-interface thread while this thread waits).
// Always ends with ID_THREAD_END.
void UploadThread(UploadJob job, ThreadMessageSender& sender, MessageBox& box);

// The pause after the last file before the worker reports its end, so the
// board finishes writing before another command may start.
inline constexpr int kUploadEndPauseMs = 2000;

} // namespace razo
