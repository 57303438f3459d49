/*
 * Wraps the modal dialogs of the Windows common dialog library and the shell. The calls follow one
 * pattern: if TDialogScript::Current() gives a script, it gets a record of the request and
 * supplies the answer; otherwise the system's structure is filled, the dialog runs, and results
 * are copied back only when the user confirmed. TOpenDialog and TSaveDialog share DoExecute, which
 * picks the system function by its save argument. The helpers in the unnamed namespaces translate
 * options and filters or serve as callbacks while a dialog is open.
 */
#include "platform/controls/dialogs.h"

#include "platform/controls/testseams.h"

#include <commdlg.h>
#include <shlobj.h>

#include <algorithm>
#include <vector>

// ---------------------------------------------------------------------------
// Message boxes
// ---------------------------------------------------------------------------

int ShowMessageBox(HWND owner, const std::wstring& text, const std::wstring& caption, UINT flags) {
    if (TDialogScript* script = TDialogScript::Current()) {
        TMessageBoxRecord record;
        record.Owner = owner;
        record.Text = text;
        record.Caption = caption;
        record.Flags = flags;
        return script->TakeMessageBox(std::move(record));
    }
    return MessageBoxW(owner, text.c_str(), caption.c_str(), flags);
}

// ---------------------------------------------------------------------------
// Open and save dialogs
// ---------------------------------------------------------------------------

TOpenDialog::TOpenDialog(TComponent* owner) : TCommonDialog(owner), files_(std::make_unique<TStringList>()) {}

bool TOpenDialog::Execute(HWND owner) { return DoExecute(owner, false); }

bool TSaveDialog::Execute(HWND owner) { return DoExecute(owner, true); }

namespace {

// Tests the options against the table one by one, so the bit values of TOpenOption need not match
// the system's. An option added to the enum has no effect until it gets a row here.
DWORD SystemFlags(TOpenOptions options) {
    struct Pair {
        TOpenOption option;
        DWORD flag;
    };
    static const Pair pairs[] = {
        {ofReadOnly, OFN_READONLY},
        {ofOverwritePrompt, OFN_OVERWRITEPROMPT},
        {ofHideReadOnly, OFN_HIDEREADONLY},
        {ofNoChangeDir, OFN_NOCHANGEDIR},
        {ofShowHelp, OFN_SHOWHELP},
        {ofNoValidate, OFN_NOVALIDATE},
        {ofAllowMultiSelect, OFN_ALLOWMULTISELECT},
        {ofExtensionDifferent, OFN_EXTENSIONDIFFERENT},
        {ofPathMustExist, OFN_PATHMUSTEXIST},
        {ofFileMustExist, OFN_FILEMUSTEXIST},
        {ofCreatePrompt, OFN_CREATEPROMPT},
        {ofShareAware, OFN_SHAREAWARE},
        {ofNoReadOnlyReturn, OFN_NOREADONLYRETURN},
        {ofNoTestFileCreate, OFN_NOTESTFILECREATE},
        {ofNoNetworkButton, OFN_NONETWORKBUTTON},
        {ofNoDereferenceLinks, OFN_NODEREFERENCELINKS},
        {ofEnableSizing, OFN_ENABLESIZING},
        {ofDontAddToRecent, OFN_DONTADDTORECENT},
        {ofForceShowHidden, OFN_FORCESHOWHIDDEN},
    };
    // Set regardless of the options: CentreOnOwnerHook relies on Explorer-style notifications, and
    // DoExecute on the NUL-separated list this style returns for several files.
    DWORD flags = OFN_EXPLORER;
    for (const Pair& p : pairs)
        if (options & p.option) flags |= p.flag;
    return flags;
}

// "a|b|c|d" as the system wants it: parts ended by NUL, the whole by two.
std::wstring SystemFilter(const std::wstring& filter) {
    if (filter.empty()) return std::wstring(2, L'\0');
    std::wstring result = filter;
    for (wchar_t& c : result)
        if (c == L'|') c = L'\0';
    // For "Audio|*.wav" the first added NUL ends the pattern *.wav and the second ends the whole
    // list.
    result.append(2, L'\0');
    return result;
}

// The system places its open and save dialogs where it likes (under Wine at
// the screen's top-left, far from the window that asked). Once the dialog
// has laid itself out, it is centred on its owner, kept inside the owner's
// monitor's work area.
UINT_PTR CALLBACK CentreOnOwnerHook(HWND child, UINT message, WPARAM /*wParam*/, LPARAM lParam) {
    // An Explorer-style hook is called for a child of the dialog, so the window to move is the
    // parent. CDN_INITDONE comes once the system has finished arranging the controls; a size
    // measured earlier might not be final.
    if (message != WM_NOTIFY) return 0;
    const auto* header = reinterpret_cast<const NMHDR*>(lParam);
    if (!header || header->code != CDN_INITDONE) return 0;
    const HWND dialog = GetParent(child);
    const HWND owner = GetWindow(dialog, GW_OWNER);
    if (!dialog || !owner) return 0;
    RECT ownerRect{}, dialogRect{};
    if (!GetWindowRect(owner, &ownerRect) || !GetWindowRect(dialog, &dialogRect)) return 0;
    const int width = dialogRect.right - dialogRect.left;
    const int height = dialogRect.bottom - dialogRect.top;
    int left = (ownerRect.left + ownerRect.right - width) / 2;
    int top = (ownerRect.top + ownerRect.bottom - height) / 2;
    MONITORINFO monitor{};
    monitor.cbSize = sizeof(monitor);
    if (GetMonitorInfoW(MonitorFromWindow(owner, MONITOR_DEFAULTTONEAREST), &monitor)) {
        const RECT& work = monitor.rcWork;
        // The outer max wins when the dialog is larger than the work area: its left and top edges
        // stay visible and the overflow goes off the right and bottom.
        left = std::max<int>(work.left, std::min<int>(left, work.right - width));
        top = std::max<int>(work.top, std::min<int>(top, work.bottom - height));
    }
    SetWindowPos(dialog, nullptr, left, top, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    return 0;
}

}  // namespace

bool TOpenDialog::DoExecute(HWND owner, bool save) {
    // The active window may be null too, which is why the centring hook below is set only when
    // there is an owner.
    if (!owner) owner = GetActiveWindow();
    if (TDialogScript* script = TDialogScript::Current()) {
        TFileDialogRecord record;
        record.Save = save;
        record.Title = title_;
        record.Filter = filter_;
        record.DefaultExt = defaultExt_;
        record.InitialDir = initialDir_;
        record.FileName = fileName_;
        record.FilterIndex = filterIndex_;
        record.Options = options_;
        TFileDialogAnswer answer = script->TakeFileDialog(std::move(record));
        if (!answer.Ok) return false;
        files_->Clear();
        for (const std::wstring& file : answer.Files) files_->Add(file);
        fileName_ = answer.Files.empty() ? std::wstring() : answer.Files.front();
        // Zero or less in the answer leaves the filter index alone.
        if (answer.FilterIndex > 0) filterIndex_ = answer.FilterIndex;
        return true;
    }
    // Room for many long names when several may be chosen.
    std::vector<wchar_t> buffer((options_ & ofAllowMultiSelect) ? 65536 : 32768, L'\0');
    // The buffer also carries the proposed name in. Copying at most size - 1 characters keeps the
    // last element zero, so the text stays terminated however long fileName_ is.
    fileName_.copy(buffer.data(), std::min(fileName_.size(), buffer.size() - 1));
    std::wstring filter = SystemFilter(filter_);
    // The structure borrows pointers to the local buffers and to title_, initialDir_ and
    // defaultExt_, so these must stay unchanged until the dialog returns.
    OPENFILENAMEW ofn{};
    ofn.lStructSize = sizeof(ofn);
    ofn.hwndOwner = owner;
    ofn.lpstrFilter = filter_.empty() ? nullptr : filter.c_str();
    ofn.nFilterIndex = static_cast<DWORD>(filterIndex_);
    ofn.lpstrFile = buffer.data();
    ofn.nMaxFile = static_cast<DWORD>(buffer.size());
    ofn.lpstrInitialDir = initialDir_.empty() ? nullptr : initialDir_.c_str();
    ofn.lpstrTitle = title_.empty() ? nullptr : title_.c_str();
    ofn.lpstrDefExt = defaultExt_.empty() ? nullptr : defaultExt_.c_str();
    ofn.Flags = SystemFlags(options_);
    if (owner) {
        ofn.Flags |= OFN_ENABLEHOOK;
        ofn.lpfnHook = CentreOnOwnerHook;
    }
    if (OnShow) OnShow(this);
    // Both calls are modal and return FALSE on failure as well as on cancel, so the caller cannot
    // tell the two apart. OnClose runs either way, before the results are stored.
    BOOL ok = save ? GetSaveFileNameW(&ofn) : GetOpenFileNameW(&ofn);
    if (OnClose) OnClose(this);
    if (!ok) return false;
    filterIndex_ = static_cast<int>(ofn.nFilterIndex);
    files_->Clear();
    // Several files come as the folder, then each name, each ended by NUL.
    std::wstring first(buffer.data());
    // The list ends with an extra NUL, so a NUL right after the first string means that string is
    // a single full path. Otherwise it is a folder: C:\Music followed by a.wav and b.wav becomes
    // C:\Music\a.wav and C:\Music\b.wav.
    const wchar_t* next = buffer.data() + first.size() + 1;
    if ((options_ & ofAllowMultiSelect) && *next) {
        std::wstring folder = first;
        // The root of a drive already ends in a backslash and must not get a second one.
        if (!folder.empty() && folder.back() != L'\\') folder += L'\\';
        while (*next) {
            std::wstring name(next);
            files_->Add(folder + name);
            next += name.size() + 1;
        }
    } else {
        files_->Add(first);
    }
    fileName_ = files_->Strings(0);
    return true;
}

// ---------------------------------------------------------------------------
// Colour and font dialogs
// ---------------------------------------------------------------------------

TColorDialog::TColorDialog(TComponent* owner) : TCommonDialog(owner) { customColors_.fill(clWhite); }

bool TColorDialog::Execute(HWND owner) {
    if (!owner) owner = GetActiveWindow();
    if (TDialogScript* script = TDialogScript::Current()) {
        TColorDialogRecord record;
        record.Color = color_;
        return script->TakeColorDialog(record, color_);
    }
    COLORREF custom[CustomColorCount];
    // The system writes its edits into this array while the dialog is open, so it gets a copy and
    // customColors_ changes only after the user confirms. The dialog expects plain RGB values, not
    // system colour constants.
    for (int i = 0; i < CustomColorCount; ++i) custom[i] = ColorToRGB(customColors_[static_cast<std::size_t>(i)]);
    CHOOSECOLORW cc{};
    cc.lStructSize = sizeof(cc);
    cc.hwndOwner = owner;
    cc.rgbResult = ColorToRGB(color_);
    cc.lpCustColors = custom;
    cc.Flags = CC_RGBINIT | CC_ANYCOLOR;
    if (OnShow) OnShow(this);
    const BOOL ok = ChooseColorW(&cc);
    if (OnClose) OnClose(this);
    if (!ok) return false;
    // From here on color_ is a plain RGB value, even if it was a system colour and the user
    // confirmed it unchanged.
    color_ = cc.rgbResult;
    for (int i = 0; i < CustomColorCount; ++i) customColors_[static_cast<std::size_t>(i)] = custom[i];
    return true;
}

TFontDialog::TFontDialog(TComponent* owner) : TCommonDialog(owner), font_(std::make_unique<TFont>()) {}

bool TFontDialog::Execute(HWND owner) {
    if (!owner) owner = GetActiveWindow();
    if (TDialogScript* script = TDialogScript::Current()) {
        TFontDialogRecord record;
        record.FontName = font_->Name();
        std::wstring name = font_->Name();
        if (!script->TakeFontDialog(std::move(record), name)) return false;
        font_->SetName(name);
        return true;
    }
    LOGFONTW logFont{};
    // Reading the LOGFONTW back from the font's handle gives the current height, weight and
    // styles; CF_INITTOLOGFONTSTRUCT below makes the dialog start from them.
    GetObjectW(font_->Handle(), sizeof(logFont), &logFont);
    CHOOSEFONTW cf{};
    cf.lStructSize = sizeof(cf);
    cf.hwndOwner = owner;
    cf.lpLogFont = &logFont;
    cf.Flags = CF_SCREENFONTS | CF_INITTOLOGFONTSTRUCT;
    if (OnShow) OnShow(this);
    const BOOL ok = ChooseFontW(&cf);
    if (OnClose) OnClose(this);
    if (!ok) return false;
    font_->SetName(logFont.lfFaceName);
    font_->SetHeight(logFont.lfHeight);
    font_->SetCharset(logFont.lfCharSet);
    TFontStyles style = 0;
    // Weights collapse into one bold flag: 700 and above count as bold, so semibold at 600 comes
    // back as regular.
    if (logFont.lfWeight >= FW_BOLD) style |= fsBold;
    if (logFont.lfItalic) style |= fsItalic;
    if (logFont.lfUnderline) style |= fsUnderline;
    if (logFont.lfStrikeOut) style |= fsStrikeOut;
    font_->SetStyle(style);
    return true;
}

// ---------------------------------------------------------------------------
// Folders
// ---------------------------------------------------------------------------

namespace {

// Runs inside SHBrowseForFolderW. The data argument is the lParam of the BROWSEINFOW, a pointer to
// the local preset in SelectFolder, which therefore has to live until that call returns.
int CALLBACK FolderCallback(HWND window, UINT msg, LPARAM lParam, LPARAM data) {
    if (msg == BFFM_INITIALIZED) {
        auto* folder = reinterpret_cast<const std::wstring*>(data);
        if (!folder->empty()) SendMessageW(window, BFFM_SETSELECTIONW, TRUE, reinterpret_cast<LPARAM>(folder->c_str()));
    } else if (msg == BFFM_SELCHANGED) {
        wchar_t path[MAX_PATH] = {};
        // Virtual items have no file-system path; for them the conversion fails, the status text
        // is emptied and OK is disabled.
        bool hasPath = SHGetPathFromIDListW(reinterpret_cast<LPCITEMIDLIST>(lParam), path) != FALSE;
        SendMessageW(window, BFFM_SETSTATUSTEXTW, 0, reinterpret_cast<LPARAM>(hasPath ? path : L""));
        SendMessageW(window, BFFM_ENABLEOK, 0, hasPath ? TRUE : FALSE);
    }
    return 0;
}

}  // namespace

bool SelectFolder(HWND owner, std::wstring& folder, const std::wstring& title, unsigned flags,
                  const std::wstring& root) {
    if (TDialogScript* script = TDialogScript::Current()) {
        TFolderDialogRecord record;
        record.Title = title;
        record.Folder = folder;
        record.Root = root;
        record.Flags = flags;
        return script->TakeFolder(std::move(record), folder);
    }
    PIDLIST_ABSOLUTE rootList = nullptr;
    // A root that cannot be parsed is dropped, and the picker then starts from the desktop instead
    // of failing.
    if (!root.empty() && FAILED(SHParseDisplayName(root.c_str(), nullptr, &rootList, 0, nullptr))) rootList = nullptr;
    wchar_t displayName[MAX_PATH] = {};
    std::wstring preset = folder;
    BROWSEINFOW info{};
    info.hwndOwner = owner;
    info.pidlRoot = rootList;
    info.pszDisplayName = displayName;
    info.lpszTitle = title.c_str();
    info.ulFlags = flags;
    info.lpfn = &FolderCallback;
    info.lParam = reinterpret_cast<LPARAM>(&preset);
    PIDLIST_ABSOLUTE chosen = SHBrowseForFolderW(&info);
    bool picked = false;
    if (chosen) {
        wchar_t path[MAX_PATH] = {};
        // The caller's folder is written only after the conversion succeeded, so a chosen item
        // without a path counts as not picked.
        if (SHGetPathFromIDListW(chosen, path)) {
            folder = path;
            picked = true;
        }
        // The shell allocates item lists with the COM task allocator and leaves freeing them to
        // the caller.
        CoTaskMemFree(chosen);
    }
    if (rootList) CoTaskMemFree(rootList);
    return picked;
}
