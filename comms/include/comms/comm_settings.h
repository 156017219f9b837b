/* Serial settings record: seven 32-bit words. Plain C so the loader ABI can use it. */
#ifndef COMMS_COMM_SETTINGS_H
#define COMMS_COMM_SETTINGS_H

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

typedef struct comm_settings {
    int32_t port; /* 0 = COM1 */
    int32_t baud;
    int32_t dataBits; /* 8 */
    int32_t parity;   /* 0 none */
    int32_t stopBits; /* 0 = one stop bit */
    int32_t spare1;   /* passed through unset */
    int32_t spare2;
} comm_settings;

#ifdef __cplusplus
}
#endif

#endif
