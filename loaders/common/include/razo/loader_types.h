/* Records and callback shared by the Varnik and Tessel loader libraries.
 * Plain C, fixed-width fields; the field order is the ABI. */
#ifndef RAZO_LOADER_TYPES_H
#define RAZO_LOADER_TYPES_H

#include "comms/comm_settings.h"

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

#if defined(RAZO_LOADER_BUILDING)
#define RAZO_LOADER_API __attribute__((visibility("default")))
#else
#define RAZO_LOADER_API
#endif

typedef struct LoaderSettings {
    comm_settings comm;
    void *commContext;
    int32_t reserved, driveType, interPacketDelay;
} LoaderSettings;

typedef struct LoaderMessage {
    int32_t word0, word1, cancel;
    const char *text;
    int32_t initial, word5, word6, word7, word8;
} LoaderMessage;

typedef void (*LoaderCallback)(int progress, LoaderMessage *message);

#ifdef __cplusplus
}
#endif

#endif
