// Stands in for the MBROLA process wrapper, which the program does not build:
// the MBROLA voices are not shipped, so every call reports that MBROLA is not
// available and a voice that asks for it is refused.
#include <stdio.h>
#include <string.h>

#include "mbrowrap.h"

static const char kNoMbrola[] = "MBROLA voices are not available";

int init_MBR(const char *) { return -1; }
void close_MBR(void) {}
int reset_MBR() { return 0; }
int read_MBR(void *, int) { return -1; }
int write_MBR(const char *) { return 0; }
int flush_MBR(void) { return 0; }
int getFreq_MBR(void) { return 0; }
void setVolumeRatio_MBR(float) {}
int lastErrorStr_MBR(char *buffer, int bufsize) {
    if (bufsize <= 0) return 0;
    snprintf(buffer, bufsize, "%s", kNoMbrola);
    return (int)strlen(buffer);
}
void resetError_MBR(void) {}
