// The small controls' common drawing helpers: colour arithmetic in a
// hue-saturation-lightness space scaled to 240, border strokes in the frame
// styles (from system colours, or shaded from a face colour), the layered
// border of the progress bar, the non-client frame of the edit controls, the
// table of standard button captions with its glyph slots, and the unit's
// start-up.
//
// Colours may be system colours: every routine resolves them to RGB before
// it computes with them. A line colour of clNone draws nothing.
//
// Window thread only.
#pragma once

#include "platform/graphics/graphics.h"
#include "platform/rtl/classes.h"

#include <windows.h>

#include <cstdint>
#include <memory>
#include <span>
#include <functional>
#include <string>
#include <vector>

// ---------------------------------------------------------------------------
// Frame styles and sides
// ---------------------------------------------------------------------------

enum TFrameStyleEx {
    fsNone, fsFlat, fsGroove, fsBump, fsLowered, fsButtonDown, fsRaised, fsButtonUp, fsStatus, fsPopup,
    fsFlatBold, fsFlatRounded
};
// The styles fsNone .. fsFlatBold; the routines that take a TFrameStyle
// draw nothing for fsFlatRounded.
using TFrameStyle = TFrameStyleEx;

enum TSide : unsigned { sdLeft = 1, sdTop = 2, sdRight = 4, sdBottom = 8 };
using TSides = unsigned;
inline constexpr TSides sdAllSides = sdLeft | sdTop | sdRight | sdBottom;

enum TFramingPreference { fpCustomFraming, fpXPThemes };

// The stored names of the frame styles (fsNone .. fsFlatBold: TFrameStyle;
// all twelve: TFrameStyleEx), the sides and the framing preferences.
inline constexpr const wchar_t* FrameStyleNames[] = {
    L"fsNone",   L"fsFlat",    L"fsGroove", L"fsBump",  L"fsLowered",  L"fsButtonDown",
    L"fsRaised", L"fsButtonUp", L"fsStatus", L"fsPopup", L"fsFlatBold", L"fsFlatRounded"};
inline constexpr std::span<const wchar_t* const> FrameStyleIdents{FrameStyleNames, 11};
inline constexpr std::span<const wchar_t* const> FrameStyleExIdents{FrameStyleNames, 12};
inline constexpr const wchar_t* SideNames[] = {L"sdLeft", L"sdTop", L"sdRight", L"sdBottom"};
inline constexpr const wchar_t* FramingPreferenceNames[] = {L"fpCustomFraming", L"fpXPThemes"};

// The upper-left and lower-right system colours of a frame style (fsNone ..
// fsFlatBold); clNone for the two button styles, which draw double bevels.
TColor FrameStyleULColor(TFrameStyle style);
TColor FrameStyleLRColor(TFrameStyle style);

// ---------------------------------------------------------------------------
// Colour arithmetic
// ---------------------------------------------------------------------------

// H, S and L of color on a scale of 240 (each rounded half to even).
void RgbToHsl240(TColor color, std::uint8_t& h, std::uint8_t& s, std::uint8_t& l);
// The plain colour of H, S, L. H is taken as H / 239 of the hue circle;
// channels past 0 .. 1 are limited to it (a lightness above 240 is white).
TColor Hsl240ToRgb(std::uint8_t h, std::uint8_t s, std::uint8_t l);
// color with its lightness lowered by amount (down to 0).
TColor ShadeColor(TColor color, int amount);
// color with its lightness raised by amount (up to 255, which is white).
TColor TintColor(TColor color, int amount);
// Negative: ShadeColor by -adjustment; positive: TintColor; 0: color as it
// is. Only the low byte of the amount counts (256 shades by 0).
TColor ShiftColorLightness(TColor color, int adjustment);

// ---------------------------------------------------------------------------
// Border strokes
// ---------------------------------------------------------------------------
// Each draws with the canvas pen (1 wide) inside bounds and returns the
// rectangle inside what it drew. Left and top sides are drawn in the
// upper-left colour from (Left, Top) to Bottom and Right; right and bottom
// sides in the lower-right colour at Right - 1 and Bottom - 1 (over the
// corner pixels they share); line ends are not drawn.

// The chosen sides in one pixel; a clNone colour skips its two sides, but
// the result still shrinks by 1 on every chosen side.
TRect StrokeSides(TCanvas* canvas, TRect bounds, TColor ulColor, TColor lrColor, TSides sides);
// width nested StrokeSides (pen width set to 1 first).
TRect StrokeBevel(TCanvas* canvas, TRect bounds, TColor ulColor, TColor lrColor, int width, TSides sides);
// Two nested one-pixel bevels in the 3-D colours, raised or lowered.
TRect StrokeDouble3D(TCanvas* canvas, TRect bounds, bool lowered, TSides sides);
// Two nested one-pixel bevels in the push-button colours, up or down.
TRect StrokeDoubleButton(TCanvas* canvas, TRect bounds, bool down, TSides sides);
// A frame style in the system colours.
TRect StrokeStyledSides(TCanvas* canvas, TRect bounds, TFrameStyle style, TSides sides);
// A frame style in shades of faceColor.
TRect StrokeShadedSides(TCanvas* canvas, TRect bounds, TColor faceColor, TFrameStyle style, TSides sides);
// A push button's double bevel in shades of faceColor.
TRect StrokeShadedButtonSides(TCanvas* canvas, TRect bounds, TColor faceColor, bool down, TSides sides);
// A one-pixel line in color with its corners cut: lines stop 2 pixels short
// of a drawn neighbour side and a pixel sits diagonally in each corner
// between two drawn sides. Shrinks by 2 on each drawn side.
TRect StrokeRoundedFlatSides(TCanvas* canvas, TRect bounds, TColor color, TSides sides);

// The progress bar's border: the outer style, a solid band bandWidth wide
// in bandColor, then the inner style. The flat styles draw flatColor
// shifted by flatAdjustment (ShiftColorLightness); fsStatus and fsPopup are
// bevels bevelWidth wide in highlight and shadow; the rounded style paints
// its cut corners in parentColor (outside) and bandColor or controlColor
// (inside). An inner fsFlat frames all four sides whatever sides says.
TRect StrokeBorderLayers(TCanvas* canvas, TRect bounds, TFrameStyleEx outerStyle, TFrameStyleEx innerStyle,
                         int bandWidth, TSides sides, int bevelWidth, TColor bandColor, TColor highlightColor,
                         TColor shadowColor, TColor flatColor, int flatAdjustment, TColor controlColor,
                         TColor parentColor);

// An edit control's non-client frame on (0, 0, width, height): the
// two-pixel border repainted in controlColor, then the frame style (fsFlat
// and fsFlatBold in frameColor; the others in system colours on a
// clWindow control, else shaded from controlColor).
void StrokeControlFrame(TCanvas* canvas, int width, int height, TFrameStyle style, TColor controlColor,
                        TColor frameColor, TSides sides);

// Asks window to redraw its frame (and rect of it; nullptr: all) when the
// window is at least partly visible; nothing otherwise.
void InvalidateNonClientFrame(HWND window, const TRect* rect);

// ---------------------------------------------------------------------------
// Display facts and button captions
// ---------------------------------------------------------------------------

// Whether the screen shows colours without a palette limit.
bool HasFullColorDisplay();
// The colour scheme number of a scheme name: 1 "HOMESTEAD", 2 "METALLIC"
// (any case), 0 for every other name.
int XPColorSchemeOfName(const std::wstring& name);
// The colour scheme of the current user's visual style, read from the
// registry ("ThemeManager" "ColorName" under the Windows version key).
int ReadXPColorScheme();

// What the unit's start-up recorded (false and 0 before it).
bool FullColorDisplay();
int XPColorScheme();

// The captions of the button kinds custom, OK, Cancel, Help, Yes, No,
// Close, Abort, Retry, Ignore, All (index 0 .. 10; "" outside), loaded at
// start-up from the standard captions, and one glyph slot per kind (empty;
// a glyph put there is freed at the unit's end).
inline constexpr int ButtonKindCount = 11;
const std::wstring& ButtonCaption(int kind);
std::unique_ptr<TBitmap>& ButtonGlyph(int kind);

// The unit's start and end (called from StartImaging and FinishImaging).
void StartRzCommonUnit();
void FinishRzCommonUnit();

// ---------------------------------------------------------------------------
// Frame controller
// ---------------------------------------------------------------------------

// The settings a frame controller pushes, in bit order; fcpAll names them
// all at once.
enum TRzFrameControllerProperty {
    fcpColor, fcpFocusColor, fcpDisabledColor, fcpReadOnlyColor, fcpReadOnlyColorOnFocus, fcpParentColor,
    fcpFlatButtonColor, fcpFlatButtons, fcpFrameColor, fcpFrameHotColor, fcpFrameHotTrack, fcpFrameHotStyle,
    fcpFrameSides, fcpFrameStyle, fcpFrameVisible, fcpFramingPreference, fcpAll
};
// A set of the first sixteen settings: bit i for value i.
using TRzFrameControllerNotifications = std::uint32_t;
inline constexpr TRzFrameControllerNotifications fccAll = 0xFFFF;
inline constexpr bool HasNotification(TRzFrameControllerNotifications set, TRzFrameControllerProperty p) {
    return (set >> p) & 1u;
}
// The stored names of the sixteen settings ("fcpColor" ...), which are also
// the names of the properties they set without the "fcp".
extern const wchar_t* const FrameControllerPropertyNames[16];

// What a control that takes a frame controller's settings itself
// implements: the controller calls FrameControllerChanged for every push
// instead of setting the control's published properties.
class IRzFrameControllerNotify : public IInterface {
public:
    static constexpr TGUID IID{"{64B1C9EA-C954-428A-95C4-4EA2EB0F1E16}"};
    virtual void FrameControllerChanged() = 0;

protected:
    ~IRzFrameControllerNotify() = default;
};

// Reads one obsolete stored identifier and drops it.
class TRzOldPropReader : public TPersistent {
    AE_CLASS(TRzOldPropReader, TPersistent)
public:
    void ReadOldIdentProp(TReader& reader);
};

// Reads the obsolete frame properties of stored forms ("FrameFlat",
// "FrameFocusStyle", "FrameFlatStyle"; none is written): FrameFlat is
// stored into hotTrack and, when True, sets style fsStatus and hotStyle
// fsLowered; FrameFocusStyle names hotStyle; FrameFlatStyle is dropped.
void DefineOldFrameProperties(TFiler& filer, const std::function<void(bool)>& setHotTrack,
                              const std::function<void(TFrameStyle)>& setStyle,
                              const std::function<void(TFrameStyle)>& setHotStyle);

class TRzRegIniFile;

// Holds one set of colour and frame settings and pushes them to every
// linked control: a control that implements IRzFrameControllerNotify is
// told to take them; any other gets each setting through its published
// property of the same name, if it has one and its published
// FrameControllerNotifications (all sixteen when it has none) names it.
class TRzFrameController : public TComponent {
    AE_CLASS(TRzFrameController, TComponent)
public:
    explicit TRzFrameController(TComponent* owner);
    ~TRzFrameController() override;

    // Appends a control not yet linked and pushes everything to it.
    void LinkControl(TComponent* control);
    // Removes a linked control.
    void UnlinkControl(TComponent* control);
    int LinkedCount() const { return list_ ? static_cast<int>(list_->size()) : 0; }
    // Pushes are dropped while the update count is above 0; EndChanges
    // brings it back to 0 and pushes everything once.
    void BeginChanges() { ++updateCount_; }
    void EndChanges();
    int UpdateCount() const { return updateCount_; }
    void PushAllSettings() { PushSetting(fcpAll); }

    virtual void PushSettingTo(TComponent* control, TRzFrameControllerProperty setting);
    virtual void PushSetting(TRzFrameControllerProperty setting);

    TColor Color() const { return color_; }
    // FocusColor follows when it equalled the old colour; ParentColor
    // becomes False.
    virtual void SetColor(TColor value);
    bool ParentColor() const { return parentColor_; }
    virtual void SetParentColor(bool value);
    TColor FlatButtonColor() const { return flatButtonColor_; }
    virtual void SetFlatButtonColor(TColor value);
    bool FlatButtons() const { return flatButtons_; }
    virtual void SetFlatButtons(bool value);
    TColor DisabledColor() const { return disabledColor_; }
    virtual void SetDisabledColor(TColor value);
    TColor ReadOnlyColor() const { return readOnlyColor_; }
    virtual void SetReadOnlyColor(TColor value);
    bool ReadOnlyColorOnFocus() const { return readOnlyColorOnFocus_; }
    virtual void SetReadOnlyColorOnFocus(bool value);
    TColor FocusColor() const { return focusColor_; }
    virtual void SetFocusColor(TColor value);
    TColor FrameColor() const { return frameColor_; }
    virtual void SetFrameColor(TColor value);
    TColor FrameHotColor() const { return frameHotColor_; }
    virtual void SetFrameHotColor(TColor value);
    bool FrameHotTrack() const { return frameHotTrack_; }
    // Switching it on also makes the frame visible and, outside loading,
    // sets all four sides.
    virtual void SetFrameHotTrack(bool value);
    TFrameStyle FrameHotStyle() const { return frameHotStyle_; }
    virtual void SetFrameHotStyle(TFrameStyle value);
    TSides FrameSides() const { return frameSides_; }
    virtual void SetFrameSides(TSides value);
    TFrameStyle FrameStyle() const { return frameStyle_; }
    virtual void SetFrameStyle(TFrameStyle value);
    bool FrameVisible() const { return frameVisible_; }
    virtual void SetFrameVisible(bool value);
    TFramingPreference FramingPreference() const { return framingPreference_; }
    virtual void SetFramingPreference(TFramingPreference value);
    TRzRegIniFile* RegIniFile() const { return regIniFile_; }
    virtual void SetRegIniFile(TRzRegIniFile* value);

    // From another frame controller: all settings (fields), one push at the
    // end.
    void Assign(TPersistent* source) override;
    void DefinePublishedProperties(TFiler& filer) override;
    void DefineProperties(TFiler& filer) override;
    void Notification(TComponent* component, TOperation operation) override;

protected:
    void Loaded() override;

private:
    int updateCount_ = 0;
    std::unique_ptr<std::vector<TComponent*>> list_;
    TColor color_ = clWindow;
    bool parentColor_ = false;
    TColor flatButtonColor_ = clBtnFace;
    bool flatButtons_ = true;
    TColor disabledColor_ = clBtnFace;
    TColor readOnlyColor_ = clInfoBk;
    bool readOnlyColorOnFocus_ = false;
    TColor focusColor_ = clWindow;
    TColor frameColor_ = clBtnShadow;
    TColor frameHotColor_ = clBtnShadow;
    bool frameHotTrack_ = false;
    TFrameStyle frameHotStyle_ = fsFlatBold;
    TSides frameSides_ = sdAllSides;
    TFrameStyle frameStyle_ = fsFlat;
    bool frameVisible_ = false;
    TFramingPreference framingPreference_ = fpXPThemes;
    TRzRegIniFile* regIniFile_ = nullptr;
};

// The FrameControllerNotifications of control: its published property of
// that name, or all sixteen when it has none.
TRzFrameControllerNotifications ControlNotifications(TComponent* control);

// ---------------------------------------------------------------------------
// Storage location component
// ---------------------------------------------------------------------------

enum TRzPathType { ptIniFile, ptRegistry };
enum TRzRegKey {
    hkeyClassesRoot, hkeyCurrentUser, hkeyLocalMachine, hkeyUsers, hkeyPerformanceData, hkeyCurrentConfig,
    hkeyDynData
};
enum TRzRegAccessKey {
    keyQueryValue, keySetValue, keyCreateSubKey, keyEnumerateSubKeys, keyNotify, keyCreateLink, keyRead, keyWrite,
    keyExecute, keyAllAccess
};
using TRzRegAccess = std::uint32_t;  // bit i for TRzRegAccessKey i
enum TRzSpecialFolder { sfNone, sfUserAppDataRoaming, sfUserAppDataLocal, sfUserDocuments, sfProgramData };
enum TRzIniFileEncoding { feDefault, feUTF8, feUnicode };

class TCustomIniFile;
class TRegistry;

// Names a storage location (an INI file or a registry key). Every setter
// stores a changed value and marks the storage for rebuilding; nothing here
// reads or writes through it.
class TRzRegIniFile : public TComponent {
    AE_CLASS(TRzRegIniFile, TComponent)
public:
    explicit TRzRegIniFile(TComponent* owner);
    ~TRzRegIniFile() override;

    const std::wstring& Path() const { return path_; }
    virtual void SetPath(const std::wstring& value);
    TRzPathType PathType() const { return pathType_; }
    virtual void SetPathType(TRzPathType value);
    TRzRegKey RegKey() const { return regKey_; }
    virtual void SetRegKey(TRzRegKey value);
    TRzRegAccess RegAccess() const { return regAccess_; }
    virtual void SetRegAccess(TRzRegAccess value);
    TRzSpecialFolder SpecialFolder() const { return specialFolder_; }
    virtual void SetSpecialFolder(TRzSpecialFolder value);
    TRzIniFileEncoding FileEncoding() const { return fileEncoding_; }
    virtual void SetFileEncoding(TRzIniFileEncoding value);
    // Whether the storage must be rebuilt before use (True at creation and
    // after every change).
    bool RefreshStorage() const { return refreshStorage_; }

private:
    std::wstring path_;
    TRzPathType pathType_ = ptIniFile;
    TRzRegKey regKey_ = hkeyCurrentUser;
    TRzRegAccess regAccess_ = 1u << keyAllAccess;
    TRzSpecialFolder specialFolder_ = sfNone;
    TRzIniFileEncoding fileEncoding_ = feDefault;
    TCustomIniFile* iniFile_ = nullptr;
    TRegistry* registry_ = nullptr;
    bool refreshStorage_ = true;
};
