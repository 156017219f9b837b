/*
 * The answer byte starts at 0, so a receiver that leaves it unwritten means keep going.
 */
#include "publish/worker/ThreadMessage.h"

namespace razo {

bool ThreadMessageSender::askCancel()
{
    unsigned char answer = 0;
    send(ThreadMessage::cancelQuestion(&answer));
    return answer != 0;
}

} // namespace razo
