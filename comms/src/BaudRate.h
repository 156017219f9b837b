#pragma once

namespace razo::comms {

// Sets input and output speed of an open tty. Standard rates go through
// termios; rates without a Bnnn constant (28800 ...) through termios2 with
// BOTHER. Returns 0 or an errno value.
int setBaudRate(int fd, int baud);

} // namespace razo::comms
