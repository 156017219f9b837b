/* Varnik: the ARM board loader library. Programs the LPC2000 flash through
 * its ISP boot loader and writes the board's disk through the board loader.
 * Every export opens and closes its own serial port; one operation at a time
 * per process. Results: 0 success (also after a stop asked through the
 * callback), otherwise a loader result code or a comms error code. */
#ifndef VARNIK_VARNIK_H
#define VARNIK_VARNIK_H

#include "razo/loader_types.h"

#ifdef __cplusplus
extern "C" {
#endif

/* Programs the flash from an Intel HEX file. */
RAZO_LOADER_API int VARNIK_Download(const LoaderSettings *settings, const char *hexPath, LoaderCallback callback);

/* The most of a disk image that VARNIK_HDD_Download writes: the bytes of a
 * longer image are not sent. */
#define VARNIK_HDD_IMAGE_MAX_BYTES 0x400000

/* Writes a whole disk image (at most VARNIK_HDD_IMAGE_MAX_BYTES) onto the drive of settings->driveType. */
RAZO_LOADER_API int VARNIK_HDD_Download(const LoaderSettings *settings, const char *imagePath, LoaderCallback callback);

/* Writes one file into the FAT file system of the board's disk under destPath. */
RAZO_LOADER_API int VARNIK_HDD_DownloadToFAT(const LoaderSettings *settings, const char *sourcePath,
                                             const char *destPath, LoaderCallback callback);

/* 0 when the board's disk volume is ready, 2145 when it is not (e.g. unformatted). */
RAZO_LOADER_API int VARNIK_HDD_VerifyVolume(const LoaderSettings *settings, LoaderCallback callback);

/* mode 0: program mode (DTR asserted); any other: run mode (DTR released). */
RAZO_LOADER_API int VARNIK_SetMode(const LoaderSettings *settings, int mode);

/* Stores the library banner; returns 0. */
RAZO_LOADER_API int VARNIK_Copyright(const char **banner);

/* Reports that portName could not be opened (through the callback of the
 * operation in progress; on standard error when there is none). */
RAZO_LOADER_API void ShowCommPortErrMsg(const char *portName);

#ifdef __cplusplus
}
#endif

#endif
