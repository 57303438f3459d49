// The image library's JPEG error handlers, in the shape of a libjpeg error
// manager: a fatal libjpeg error becomes EInvalidGraphic "JPEG error #%d"
// with the message code, instead of ending the process. The unit's start
// installs them into the class library's TJPEGImage through its replaceable
// handler table; the end puts the class library's own back.
#pragma once

#include "platform/graphics/jpeg.h"

// error_exit: raises EInvalidGraphic "JPEG error #%d" with the error
// manager's message code.
[[noreturn]] void JpegErrorExit(jpeg_common_struct* cinfo);
// emit_message, output_message: nothing.
void JpegEmitMessage(jpeg_common_struct* cinfo, int msgLevel);
void JpegOutputMessage(jpeg_common_struct* cinfo);
// format_message: no text (the buffer is left an empty string).
void JpegFormatMessage(jpeg_common_struct* cinfo, char* buffer);
// reset_error_mgr: the warning count and the message code become 0.
void JpegResetErrorMgr(jpeg_common_struct* cinfo);

// The five handlers as a table.
const TJPEGErrorHandlers& JpgErrorHandlers();

void StartJpgUnit();
void FinishJpgUnit();
