// Common dialogs and message boxes: the open and save dialogs, the colour
// and font dialogs, the shell's folder picker and the system's message box,
// each returning what the user answered.
//
// While a test scripts them (TDialogScript, platform/controls/testseams.h) none of
// them shows anything: each records what it would have shown and returns
// the next scripted answer.
#pragma once

#include "platform/graphics/graphics.h"
#include "platform/rtl/classes.h"
#include "platform/rtl/stringlist.h"

#include <windows.h>

#include <array>
#include <memory>
#include <string>

// The system's message box owned by owner (nullptr: none): text, caption,
// the MB_ buttons, icon and default-button flags; the answer (IDOK, IDYES,
// IDNO, IDCANCEL, ...).
int ShowMessageBox(HWND owner, const std::wstring& text, const std::wstring& caption, UINT flags);

// ---------------------------------------------------------------------------
// Open and save dialogs
// ---------------------------------------------------------------------------

enum TOpenOption : unsigned {
    ofReadOnly = 1u << 0,
    ofOverwritePrompt = 1u << 1,   // a save asks before replacing a file
    ofHideReadOnly = 1u << 2,
    ofNoChangeDir = 1u << 3,       // the current folder stays
    ofShowHelp = 1u << 4,
    ofNoValidate = 1u << 5,
    ofAllowMultiSelect = 1u << 6,  // Files gets every chosen file
    ofExtensionDifferent = 1u << 7,
    ofPathMustExist = 1u << 8,
    ofFileMustExist = 1u << 9,     // only existing files may be chosen
    ofCreatePrompt = 1u << 10,
    ofShareAware = 1u << 11,
    ofNoReadOnlyReturn = 1u << 12,
    ofNoTestFileCreate = 1u << 13,
    ofNoNetworkButton = 1u << 14,
    ofNoDereferenceLinks = 1u << 15,
    ofEnableSizing = 1u << 16,
    ofDontAddToRecent = 1u << 17,
    ofForceShowHidden = 1u << 18,
};
using TOpenOptions = unsigned;

// The base of the common dialogs.
class TCommonDialog : public TComponent {
    AE_CLASS(TCommonDialog, TComponent)
public:
    explicit TCommonDialog(TComponent* owner) : TComponent(owner) {}
    // Shows the dialog owned by owner (nullptr: the active window); true
    // when the user confirmed it.
    virtual bool Execute(HWND owner = nullptr) = 0;

    TNotifyEvent OnShow;
    TNotifyEvent OnClose;
};

// The system's open dialog. Filter is "description|pattern|description|
// pattern..." ("Audio files|*.wav;*.mp3|All files|*.*"); FilterIndex counts
// from 1 and comes back as the user left it; DefaultExt (without ".") is
// added to a name typed without extension; FileName is the chosen file (the
// first one with ofAllowMultiSelect) and Files all of them.
class TOpenDialog : public TCommonDialog {
    AE_CLASS(TOpenDialog, TCommonDialog)
public:
    explicit TOpenDialog(TComponent* owner);

    const std::wstring& DefaultExt() const { return defaultExt_; }
    void SetDefaultExt(const std::wstring& value) { defaultExt_ = value; }
    const std::wstring& FileName() const { return fileName_; }
    void SetFileName(const std::wstring& value) { fileName_ = value; }
    TStrings* Files() const { return files_.get(); }
    const std::wstring& Filter() const { return filter_; }
    void SetFilter(const std::wstring& value) { filter_ = value; }
    int FilterIndex() const { return filterIndex_; }
    void SetFilterIndex(int value) { filterIndex_ = value; }
    const std::wstring& InitialDir() const { return initialDir_; }
    void SetInitialDir(const std::wstring& value) { initialDir_ = value; }
    TOpenOptions Options() const { return options_; }
    void SetOptions(TOpenOptions value) { options_ = value; }
    const std::wstring& Title() const { return title_; }
    void SetTitle(const std::wstring& value) { title_ = value; }

    bool Execute(HWND owner = nullptr) override;

protected:
    bool DoExecute(HWND owner, bool save);

private:
    std::wstring defaultExt_, fileName_, filter_, initialDir_, title_;
    std::unique_ptr<TStringList> files_;
    int filterIndex_ = 1;
    TOpenOptions options_ = ofHideReadOnly | ofEnableSizing;
};

// The system's save dialog (ofOverwritePrompt asks before replacing).
class TSaveDialog : public TOpenDialog {
    AE_CLASS(TSaveDialog, TOpenDialog)
public:
    explicit TSaveDialog(TComponent* owner) : TOpenDialog(owner) {}
    bool Execute(HWND owner = nullptr) override;
};

// ---------------------------------------------------------------------------
// Colour and font dialogs
// ---------------------------------------------------------------------------

// The system's colour dialog: it opens with Color (system colours shown as
// their RGB values) and the sixteen custom colours; when the user confirms
// it, Color is the chosen colour and CustomColors what the user left there.
class TColorDialog : public TCommonDialog {
    AE_CLASS(TColorDialog, TCommonDialog)
public:
    static constexpr int CustomColorCount = 16;

    explicit TColorDialog(TComponent* owner);

    TColor Color() const { return color_; }
    void SetColor(TColor value) { color_ = value; }
    // The custom colours, white at first.
    const std::array<TColor, CustomColorCount>& CustomColors() const { return customColors_; }
    void SetCustomColor(int index, TColor value) { customColors_.at(static_cast<std::size_t>(index)) = value; }

    bool Execute(HWND owner = nullptr) override;

private:
    TColor color_ = clBlack;
    std::array<TColor, CustomColorCount> customColors_{};
};

// The system's font dialog (screen fonts): it opens with Font's face, size
// and style; when the user confirms it, Font takes the chosen face, height,
// style and character set.
class TFontDialog : public TCommonDialog {
    AE_CLASS(TFontDialog, TCommonDialog)
public:
    explicit TFontDialog(TComponent* owner);

    TFont* Font() const { return font_.get(); }
    void SetFont(TFont* value) { font_->Assign(value); }

    bool Execute(HWND owner = nullptr) override;

private:
    std::unique_ptr<TFont> font_;
};

// ---------------------------------------------------------------------------
// Folders
// ---------------------------------------------------------------------------

// The shell's folder picker with title and the BIF_ flags (65: file-system
// folders only, new dialog style), rooted at root when it is not empty.
// It opens with folder selected, shows the path of the selection as status
// text and enables OK only for items that have a path. True (and folder
// set) when the user picked one; false (folder unchanged) on cancel.
bool SelectFolder(HWND owner, std::wstring& folder, const std::wstring& title, unsigned flags,
                  const std::wstring& root = L"");
