#pragma once
// Tells, from the texts of one loader call, whether a stop left the board
// with a partly written file or disk. The loaders answer a stop with 0 like
// a finished transfer; only their texts say how far the board got: a file
// exists on the board once its File info went out, a disk is changed once
// it was erased, and each is whole once its last bytes were acknowledged.
// A program in flash is changed by its first written block; its loader
// tells no total, so any stop after that block leaves it in doubt.
#include <QtGlobal>

namespace razo {

class PartialWriteWatch {
public:
    enum class Write {
        None,      // nothing to watch
        FatFile,   // one file into the board's FAT
        DiskImage, // a whole disk image, `imageBytes` of it written
        Firmware   // a program into the board's flash
    };

    // Starts watching a new loader call.
    void begin(Write write, qint64 imageBytes = 0);
    // Every text the loader sends during the call.
    void seeText(const char* text);

    // The call ended on a stop after it had changed the board, before the
    // file or image was complete.
    bool cutShort() const;
    // The call ended on a stop, whether or not it had changed the board.
    bool stopped() const { return m_stopped; }

private:
    Write m_write = Write::None;
    qint64 m_imageBytes = 0;
    qint64 m_bytesDone = 0;
    qint64 m_bytesWanted = -1;
    bool m_boardChanged = false;
    bool m_stopped = false;
};

} // namespace razo
