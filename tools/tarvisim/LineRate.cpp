// Only kernel headers here: <asm/termbits.h> and <termios.h> cannot meet.
#include <asm/termbits.h>
#include <sys/ioctl.h>

int readLineRate(int fd)
{
    struct termios2 tio {};
    if (ioctl(fd, TCGETS2, &tio) != 0)
        return 0;
    return int(tio.c_ospeed);
}
