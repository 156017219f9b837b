/* Tessel: loader library for the 8051 board "Tarvi (DUOPAK/51-E)".
 * Plain C interface; every export returns a loader result code (0 = success)
 * and reports its texts, progress and stop questions through the callback. */
#ifndef TESSEL_TESSEL_H
#define TESSEL_TESSEL_H

#include "razo/loader_types.h"

#ifdef __cplusplus
extern "C" {
#endif

/* Programs the board's microcontroller from an Intel HEX file, detecting the
 * board build, the chip and the fastest baud rate on the way. */
RAZO_LOADER_API int TESSEL_Download(const LoaderSettings *settings, const char *hexPath, LoaderCallback callback);

/* mode 0 holds the board in program mode (RTS asserted); any other value lets it run. */
RAZO_LOADER_API int TESSEL_SetMode(const LoaderSettings *settings, int mode);

/* Stores the library banner in *banner; returns 0. */
RAZO_LOADER_API int TESSEL_Copyright(const char **banner);

/* The most of a disk image that TESSEL_HDD_Download writes, on every drive:
 * the bytes of a longer image are not sent. */
#define TESSEL_HDD_IMAGE_MAX_BYTES 0x80000

/* Writes a raw disk image (at most TESSEL_HDD_IMAGE_MAX_BYTES) onto the board's disk. */
RAZO_LOADER_API int TESSEL_HDD_Download(const LoaderSettings *settings, const char *imagePath, LoaderCallback callback);

#ifdef __cplusplus
}
#endif

#endif
