// The one Win32 call of saving: moving the completed file over the target.
#include <windows.h>

#include "engine/audiotypes.h"
#include "engine/document/pendingfile.h"

void MoveFileOver(const std::wstring& from, const std::wstring& to, bool overwrite) {
    const DWORD flags = MOVEFILE_WRITE_THROUGH | (overwrite ? MOVEFILE_REPLACE_EXISTING : 0);
    if (!MoveFileExW(from.c_str(), to.c_str(), flags))
        throw EAudioError(SysErrorMessage(GetLastError()));
}
