/*
 * Replaces libjpeg's error callbacks with a throwing error exit and silent message handlers; the
 * start and finish functions switch the class library between this table and its default one.
 */
#include "imaging/JPG.h"

#include <cstdio>

#include <jpeglib.h>

void JpegErrorExit(jpeg_common_struct* cinfo) { throw EInvalidGraphic(SJPEGError, {cinfo->err->msg_code}); }

void JpegEmitMessage(jpeg_common_struct*, int) {}

void JpegOutputMessage(jpeg_common_struct*) {}

void JpegFormatMessage(jpeg_common_struct*, char* buffer) {
    if (buffer) buffer[0] = '\0';
}

void JpegResetErrorMgr(jpeg_common_struct* cinfo) {
    cinfo->err->num_warnings = 0;
    cinfo->err->msg_code = 0;
}

const TJPEGErrorHandlers& JpgErrorHandlers() {
    // Static, so the returned reference stays valid after the call.
    static const TJPEGErrorHandlers handlers{JpegErrorExit, JpegEmitMessage, JpegOutputMessage, JpegFormatMessage,
                                             JpegResetErrorMgr};
    return handlers;
}

void StartJpgUnit() { SetJPEGErrorHandlers(JpgErrorHandlers()); }

void FinishJpgUnit() { SetJPEGErrorHandlers(DefaultJPEGErrorHandlers()); }
