#pragma once
// The order a serial board command hands to the upload worker: everything
// the worker needs, copied when the command starts, so the worker never
// reads the window's state or the live settings.
#include "core/Target.h"

#include <QString>
#include <QStringList>

namespace razo {

struct UploadJob {
    // Delete the files of `paths` after a disk-image upload (the temporary image).
    bool deleteAfterUpload = false;
    // The files are firmware HEX files, not disk contents.
    bool firmware = false;
    // Each file goes into the board's FAT as a file, not as a whole disk image.
    bool fatFiles = false;
    // Do not check (and offer to format) the board disk first.
    bool skipDriveCheck = false;
    int comPort = -1;
    QStringList paths;
    // For fatFiles jobs: each path with the project folder cut from its front
    // ("\img\logo.gif"); empty otherwise.
    QStringList relativeNames;
    // kBoardKindMcs51 or kBoardKindArm.
    int boardKind = kBoardKindArm;
    // Drive code put on the wire (ARM board).
    int drive = 0;
    // Milliseconds between data lines (ARM board).
    int interPacketDelay = 0;
    // The empty image the disk check writes when the user agrees to format.
    QString preformattedImage;
};

} // namespace razo
