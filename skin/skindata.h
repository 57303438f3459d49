// The skin container and the descriptions it holds.
//
// A skin is an INI text plus pictures. Each skinned control kind, each skin
// object kind and each window kind has a description class that reads its
// section of the text into plain fields named after the keys
// ("skinrect" is SkinRect). Every key of a class is listed once, in a
// SP_KEYS_... list of the form K(type, Field, "key"[, default]); that list
// declares the fields here and makes the (key, type, default, field) table
// the reading and writing run through (skindata_keys.h). Reading takes the
// base class's keys first, then the class's own, each with its default when
// the key is missing; writing erases the section and writes base and own
// keys in list order. Section and key names are matched without regard to
// case by the INI store.
//
// Value types (spvalue below) and their text forms:
//   Int, Colour     decimal; default 0 unless the list names one
//   Picture         index into TspSkinData::ActivePictures; -1 (none) by default
//   Bool            "1" is true, anything else false; written 0 or 1
//   Rect, Point     "l,t,r,b" and "x,y" (ReadIniRect, ReadIniPoint: a
//                   malformed value raises EConvertError out of the reading)
//   String          the text; default empty unless named
//   FontStyle       style names ("fsbold,fsitalic"); Alignment "taleftjustify",
//                   "tarightjustify", "tacenter" (default)
//   Lines           a string list under key+"linecount" and key+"line"+i
//   enumerations    texts compared exactly (case-sensitive); see each enum
//
// Window thread only.
#pragma once

#include "platform/graphics/graphics.h"
#include "platform/rtl/classes.h"
#include "platform/rtl/stringlist.h"
#include "platform/rtl/streams.h"
#include "skin/skinstream.h"
#include "skin/speffbmp.h"

#include <array>
#include <cstdint>
#include <memory>
#include <string>

class TCustomIniFile;
class TspSkinData;

// ---------------------------------------------------------------------------
// Enumerations of the skin text
// ---------------------------------------------------------------------------

// "stfull" 0 (default), "sthorz" 1 (also every unknown text), "stvert" 2.
enum TspStretchType : std::uint8_t { spstFull, spstHorz, spstVert };
// "mkdefault" 0 (default, also every unknown text), "mkgradient",
// "mkleftgradient", "mkrightgradient", "mkleftslide", "mkrightslide",
// "mkpush" 6.
enum TspMorphKind : std::uint8_t {
    mkDefault, mkGradient, mkLeftGradient, mkRightGradient, mkLeftSlide, mkRightSlide, mkPush
};
// "fphorizontal" 0 (default); every other text 1, written "fpvertical".
enum TspFramesPlacement : std::uint8_t { fpHorizontal, fpVertical };
// "rkround" 0 (default), "rkhorizontal" 1; every other text 2, written
// "rkvertical".
enum TspRegulatorKind : std::uint8_t { rkRound, rkHorizontal, rkVertical };
// "gkhorizontal" 0 (default); every other text 1, written "gkvertical".
enum TspGaugeKind : std::uint8_t { gkHorizontal, gkVertical };
// "cmclose" 0, "cmmaximize", "cmminimize", "cmsysmenu", "cmdefault" 4
// (default), "cmrollup" 5; every other text 6, written "cmminimizetotray".
enum TspCommand : std::uint8_t {
    cmClose, cmMaximize, cmMinimize, cmSysMenu, cmDefault, cmRollUp, cmMinimizeToTray
};
// "iebrightness" 0 (default), "iedarkness" 1, "iegrayscale" 2 (also every
// unknown text), "ienoise" 3, "iesplitblur" 4, "ieinvert" 5.
enum TspInactiveEffect : std::uint8_t {
    ieBrightness, ieDarkness, ieGrayScale, ieNoise, ieSplitBlur, ieInvert
};

// The field type of each value type of the key lists.
namespace spvalue {
using Int = int;
using Colour = TColor;
using Picture = int;
using Bool = bool;
using Rect = TRect;
using Point = TPoint;
using String = std::wstring;
using FontStyle = TFontStyles;
using Alignment = int;
using Lines = std::unique_ptr<TStringList>;
using Stretch = TspStretchType;
using Morph = TspMorphKind;
using Placement = TspFramesPlacement;
using Regulator = TspRegulatorKind;
using Gauge = TspGaugeKind;
using Command = TspCommand;
using Effect = TspInactiveEffect;
}  // namespace spvalue

// Declares the field of one key-list entry.
#define SP_FIELD(type, field, ...) spvalue::type field{};

// The font keys.
#define SP_FONT_KEYS(K)                             \
    K(String, FontName, L"fontname", L"Tahoma")     \
    K(Int, FontHeight, L"fontheight", 13)           \
    K(FontStyle, FontStyle, L"fontstyle")           \
    K(Colour, FontColor, L"fontcolor")

// The six scroll-button rectangles.
#define SP_SCROLL_BUTTON_KEYS(K)                            \
    K(Rect, UpButtonRect, L"upbuttonrect")                  \
    K(Rect, ActiveUpButtonRect, L"activeupbuttonrect")      \
    K(Rect, DownUpButtonRect, L"downupbuttonrect")          \
    K(Rect, DownButtonRect, L"downbuttonrect")              \
    K(Rect, ActiveDownButtonRect, L"activedownbuttonrect")  \
    K(Rect, DownDownButtonRect, L"downdownbuttonrect")

// Declares a description class whose operations are the standard ones: its
// base's keys, then its own.
#define SP_DESCRIPTION_CLASS(Class, Base, KEYS)                 \
    class Class : public Base {                                 \
        AE_CLASS(Class, Base)                                   \
    public:                                                     \
        explicit Class(const std::wstring& sectionName);        \
        void ReadSection(TCustomIniFile* ini) override;         \
        void WriteSection(TCustomIniFile* ini) override;        \
        KEYS(SP_FIELD)                                          \
    };

// ---------------------------------------------------------------------------
// Control descriptions (the kinds of SKINCONTROLS)
// ---------------------------------------------------------------------------

#define SP_KEYS_CONTROL(K)                          \
    K(Picture, PictureIndex, L"pictureindex")       \
    K(Picture, MaskPictureIndex, L"maskpictureindex") \
    K(Int, CursorIndex, L"cursorindex", -1)         \
    K(Rect, SkinRect, L"skinrect")

// The root: a section name and the keys every control kind has.
class TspDataSkinControl : public TObject {
    AE_CLASS(TspDataSkinControl, TObject)
public:
    // Construction
    // Every field at its default.
    explicit TspDataSkinControl(const std::wstring& sectionName);

    // Changes
    // Reads the keys of the class and its bases from section SectionName.
    virtual void ReadSection(TCustomIniFile* ini);
    // Erases section SectionName, then writes the keys of the bases and of
    // the class in list order.
    virtual void WriteSection(TCustomIniFile* ini);

    std::wstring SectionName;
    SP_KEYS_CONTROL(SP_FIELD)
};

#define SP_KEYS_CUSTOM_CONTROL(K)                       \
    K(Point, LeftTopPoint, L"lefttoppoint")             \
    K(Point, RightTopPoint, L"righttoppoint")           \
    K(Point, LeftBottomPoint, L"leftbottompoint")       \
    K(Point, RightBottomPoint, L"rightbottompoint")     \
    K(Rect, ClientRect, L"clientrect")                  \
    K(Bool, StretchEffect, L"stretcheffect")            \
    K(Bool, LeftStretch, L"leftstretch")                \
    K(Bool, TopStretch, L"topstretch")                  \
    K(Bool, RightStretch, L"rightstretch")              \
    K(Bool, BottomStretch, L"bottomstretch")            \
    K(Stretch, StretchType, L"stretchtype")
// An image stretched around fixed corners.
SP_DESCRIPTION_CLASS(TspDataSkinCustomControl, TspDataSkinControl, SP_KEYS_CUSTOM_CONTROL)

#define SP_KEYS_FRAME_CONTROL(K)                        \
    K(Int, FramesCount, L"framescount", 1)              \
    K(Placement, FramesPlacement, L"framesplacement")
// An image made of a row or column of equal frames; a frame count below 1
// reads as 1.
SP_DESCRIPTION_CLASS(TspDataSkinFrameControl, TspDataSkinControl, SP_KEYS_FRAME_CONTROL)

#define SP_KEYS_BEVEL(K) K(Colour, LightColor, L"lightcolor") K(Colour, DarkColor, L"darkcolor")
SP_DESCRIPTION_CLASS(TspDataSkinBevel, TspDataSkinControl, SP_KEYS_BEVEL)

#define SP_KEYS_SLIDER(K)                       \
    K(Colour, BGColor, L"bgcolor")              \
    K(Rect, HRulerRect, L"hrulerrect")          \
    K(Rect, HThumbRect, L"hthumbrect")          \
    K(Rect, VRulerRect, L"vrulerrect")          \
    K(Rect, VThumbRect, L"vthumbrect")          \
    K(Int, EdgeSize, L"edgesize")               \
    K(Colour, PointsColor, L"pointscolor")
SP_DESCRIPTION_CLASS(TspDataSkinSlider, TspDataSkinControl, SP_KEYS_SLIDER)

#define SP_KEYS_TREEVIEW(K)                             \
    SP_FONT_KEYS(K)                                     \
    K(Colour, BGColor, L"bgcolor")                      \
    K(Rect, ExpandImageRect, L"expandimagerect")        \
    K(Rect, NoExpandImageRect, L"noexpandimagerect")
SP_DESCRIPTION_CLASS(TspDataSkinTreeView, TspDataSkinControl, SP_KEYS_TREEVIEW)

#define SP_KEYS_FONT_AND_BG(K) SP_FONT_KEYS(K) K(Colour, BGColor, L"bgcolor")
SP_DESCRIPTION_CLASS(TspDataSkinListView, TspDataSkinControl, SP_KEYS_FONT_AND_BG)
SP_DESCRIPTION_CLASS(TspDataSkinRichEdit, TspDataSkinControl, SP_KEYS_FONT_AND_BG)

#define SP_KEYS_MAIN_MENU_BAR(K)                                \
    K(Rect, ItemsRect, L"itemsrect")                            \
    K(String, MenuBarItem, L"menubaritem")                      \
    K(String, CloseButton, L"closebutton")                      \
    K(String, MinButton, L"minbutton")                          \
    K(String, MaxButton, L"maxbutton")                          \
    K(String, SysMenuButton, L"sysmenubutton")                  \
    K(Colour, TrackMarkColor, L"trackmarkcolor")                \
    K(Colour, TrackMarkActiveColor, L"trackmarkactivecolor")    \
    K(Bool, StretchEffect, L"stretcheffect")                    \
    K(Bool, ItemTransparent, L"itemtransparent")
SP_DESCRIPTION_CLASS(TspDataSkinMainMenuBar, TspDataSkinControl, SP_KEYS_MAIN_MENU_BAR)

#define SP_KEYS_TAB_CONTROL(K)                                          \
    K(Rect, TabRect, L"tabrect")                                        \
    K(Rect, ActiveTabRect, L"activetabrect")                            \
    K(Rect, FocusTabRect, L"focustabrect")                              \
    K(Rect, MouseInTabRect, L"mouseintabrect")                          \
    K(Rect, ClientRect, L"clientrect")                                  \
    K(Picture, BGPictureIndex, L"bgpictureindex")                       \
    K(Point, LeftTopPoint, L"lefttoppoint")                             \
    K(Point, RightTopPoint, L"righttoppoint")                           \
    K(Point, LeftBottomPoint, L"leftbottompoint")                       \
    K(Point, RightBottomPoint, L"rightbottompoint")                     \
    K(Int, TabLeftOffset, L"tableftoffset")                             \
    K(Int, TabRightOffset, L"tabrightoffset")                           \
    K(Rect, TabsBGRect, L"tabsbgrect")                                  \
    K(Bool, TabStretchEffect, L"tabstretcheffect")                      \
    K(Bool, LeftStretch, L"leftstretch")                                \
    K(Bool, TopStretch, L"topstretch")                                  \
    K(Bool, RightStretch, L"rightstretch")                              \
    K(Bool, BottomStretch, L"bottomstretch")                            \
    K(Bool, StretchEffect, L"stretcheffect")                            \
    K(Stretch, StretchType, L"stretchtype")                             \
    SP_FONT_KEYS(K)                                                     \
    K(Colour, ActiveFontColor, L"activefontcolor")                      \
    K(Colour, FocusFontColor, L"focusfontcolor")                        \
    K(Colour, MouseInFontColor, L"mouseinfontcolor")                    \
    K(String, UpDown, L"updown")                                        \
    K(Bool, ShowFocus, L"showfocus")                                    \
    K(Int, FocusOffsetX, L"focusoffsetx")                               \
    K(Int, FocusOffsetY, L"focusoffsety")                               \
    K(Rect, CloseButtonRect, L"closebuttonrect")                        \
    K(Rect, CloseButtonActiveRect, L"closebuttonactiverect")            \
    K(Rect, CloseButtonDownRect, L"closebuttondownrect")                \
    K(Bool, ButtonTransparent, L"buttontransparent")                    \
    K(Colour, ButtonTransparentColor, L"buttontransparentcolor")        \
    K(Rect, TabLeftBottomActiveRect, L"tableftbottomactiverect")        \
    K(Rect, TabLeftBottomFocusRect, L"tableftbottomfocusrect")
SP_DESCRIPTION_CLASS(TspDataSkinTabControl, TspDataSkinControl, SP_KEYS_TAB_CONTROL)

#define SP_KEYS_GRID_CONTROL(K)                                         \
    K(Rect, FixedCellRect, L"fixedcellrect")                            \
    K(Rect, SelectCellRect, L"selectcellrect")                          \
    K(Rect, FocusCellRect, L"focuscellrect")                            \
    K(Int, FixedCellLeftOffset, L"fixedcellleftoffset")                 \
    K(Int, FixedCellRightOffset, L"fixedcellrightoffset")               \
    K(Rect, FixedCellTextRect, L"fixedcelltextrect")                    \
    K(Int, CellLeftOffset, L"cellleftoffset")                           \
    K(Int, CellRightOffset, L"cellrightoffset")                         \
    K(Rect, CellTextRect, L"celltextrect")                              \
    K(Colour, LinesColor, L"linescolor")                                \
    K(Colour, BGColor, L"bgcolor")                                      \
    K(Picture, BGPictureIndex, L"bgpictureindex")                       \
    SP_FONT_KEYS(K)                                                     \
    K(Colour, SelectFontColor, L"selectfontcolor")                      \
    K(Colour, FocusFontColor, L"focusfontcolor")                        \
    K(String, FixedFontName, L"fixedfontname", L"Tahoma")               \
    K(Int, FixedFontHeight, L"fixedfontheight", 13)                     \
    K(FontStyle, FixedFontStyle, L"fixedfontstyle")                     \
    K(Colour, FixedFontColor, L"fixedfontcolor")                        \
    K(Bool, CellStretchEffect, L"cellstretcheffect")                    \
    K(Bool, FixedCellStretchEffect, L"fixedcellstretcheffect")          \
    K(Bool, ShowFocus, L"showfocus")
SP_DESCRIPTION_CLASS(TspDataSkinGridControl, TspDataSkinControl, SP_KEYS_GRID_CONTROL)

#define SP_KEYS_STD_LABEL(K) SP_FONT_KEYS(K) K(Colour, ActiveFontColor, L"activefontcolor", 16711680)
SP_DESCRIPTION_CLASS(TspDataSkinStdLabelControl, TspDataSkinControl, SP_KEYS_STD_LABEL)

// Frame controls without keys of their own.
class TspDataSkinAnimateControl : public TspDataSkinFrameControl {
    AE_CLASS(TspDataSkinAnimateControl, TspDataSkinFrameControl)
public:
    using TspDataSkinFrameControl::TspDataSkinFrameControl;
};
class TspDataSkinSwitchControl : public TspDataSkinFrameControl {
    AE_CLASS(TspDataSkinSwitchControl, TspDataSkinFrameControl)
public:
    using TspDataSkinFrameControl::TspDataSkinFrameControl;
};
class TspDataSkinFrameGauge : public TspDataSkinFrameControl {
    AE_CLASS(TspDataSkinFrameGauge, TspDataSkinFrameControl)
public:
    using TspDataSkinFrameControl::TspDataSkinFrameControl;
};

#define SP_KEYS_FRAME_REGULATOR(K) K(Regulator, Kind, L"kind")
SP_DESCRIPTION_CLASS(TspDataSkinFrameRegulator, TspDataSkinFrameControl, SP_KEYS_FRAME_REGULATOR)

#define SP_KEYS_CONTROL_BAR(K)                                  \
    K(Rect, ItemRect, L"itemrect")                              \
    K(Picture, BGPictureIndex, L"bgpictureindex")               \
    K(Rect, HGripRect, L"hgriprect")                            \
    K(Rect, VGripRect, L"vgriprect")                            \
    K(Int, GripOffset1, L"gripoffset1")                         \
    K(Int, GripOffset2, L"gripoffset2")                         \
    K(Int, ItemOffset1, L"itemoffset1", 3)                      \
    K(Int, ItemOffset2, L"itemoffset2", 3)                      \
    K(Bool, ItemStretchEffect, L"itemstretcheffect")            \
    K(Bool, ItemTransparent, L"itemtransparent")                \
    K(Colour, ItemTransparentColor, L"itemtransparentcolor")    \
    K(Bool, GripTransparent, L"griptransparent")                \
    K(Colour, GripTransparentColor, L"griptransparentcolor")
SP_DESCRIPTION_CLASS(TspDataSkinControlBar, TspDataSkinCustomControl, SP_KEYS_CONTROL_BAR)

// Never keeps corner points or a client rectangle: they are (0,0) and
// (0,0,0,0) after reading and are set so before writing.
SP_DESCRIPTION_CLASS(TspDataSkinUpDownControl, TspDataSkinCustomControl, SP_SCROLL_BUTTON_KEYS)

#define SP_KEYS_LIST_BOX(K)                                             \
    K(Rect, ItemRect, L"itemrect")                                      \
    K(Rect, ActiveItemRect, L"activeitemrect")                          \
    K(Rect, FocusItemRect, L"focusitemrect")                            \
    K(Int, ItemLeftOffset, L"itemleftoffset")                           \
    K(Int, ItemRightOffset, L"itemrightoffset")                         \
    K(Rect, ItemTextRect, L"itemtextrect")                              \
    SP_FONT_KEYS(K)                                                     \
    K(Colour, ActiveFontColor, L"activefontcolor")                      \
    K(Colour, FocusFontColor, L"focusfontcolor")                        \
    K(Rect, CaptionRect, L"captionrect")                                \
    K(String, CaptionFontName, L"captionfontname", L"Tahoma")           \
    K(Int, CaptionFontHeight, L"captionfontheight", 13)                 \
    K(FontStyle, CaptionFontStyle, L"captionfontstyle")                 \
    K(Colour, CaptionFontColor, L"captionfontcolor")                    \
    SP_SCROLL_BUTTON_KEYS(K)                                            \
    K(Rect, CheckButtonRect, L"checkbuttonrect")                        \
    K(Rect, ActiveCheckButtonRect, L"activecheckbuttonrect")            \
    K(Rect, DownCheckButtonRect, L"downcheckbuttonrect")                \
    K(String, VScrollBarName, L"vscrollbarname", L"vscrollbar")         \
    K(String, HScrollBarName, L"hscrollbarname", L"hscrollbar")         \
    K(String, BothHScrollBarName, L"bothhscrollbarname", L"bothhscrollbar") \
    K(Bool, ShowFocus, L"showfocus")                                    \
    K(Rect, DisabledButtonsRect, L"disabledbuttonsrect")                \
    K(Rect, ButtonsArea, L"buttonsarea")
SP_DESCRIPTION_CLASS(TspDataSkinListBox, TspDataSkinCustomControl, SP_KEYS_LIST_BOX)

#define SP_KEYS_CHECK_LIST_BOX(K)                       \
    K(Rect, ItemCheckRect, L"itemcheckrect")            \
    K(Rect, UnCheckImageRect, L"uncheckimagerect")      \
    K(Rect, CheckImageRect, L"checkimagerect")
SP_DESCRIPTION_CLASS(TspDataSkinCheckListBox, TspDataSkinListBox, SP_KEYS_CHECK_LIST_BOX)

#define SP_KEYS_COMBO_BOX(K)                                            \
    K(Rect, ActiveSkinRect, L"activeskinrect")                          \
    K(Rect, ItemRect, L"itemrect")                                      \
    K(Rect, ActiveItemRect, L"activeitemrect")                          \
    K(Rect, FocusItemRect, L"focusitemrect")                            \
    K(Int, ItemLeftOffset, L"itemleftoffset")                           \
    K(Int, ItemRightOffset, L"itemrightoffset")                         \
    K(Rect, ItemTextRect, L"itemtextrect")                              \
    SP_FONT_KEYS(K)                                                     \
    K(Colour, FocusFontColor, L"focusfontcolor")                        \
    K(Colour, ActiveFontColor, L"activefontcolor")                      \
    K(Rect, ButtonRect, L"buttonrect")                                  \
    K(Rect, ActiveButtonRect, L"activebuttonrect")                      \
    K(Rect, DownButtonRect, L"downbuttonrect")                          \
    K(Rect, UnEnabledButtonRect, L"unenabledbuttonrect")                \
    K(String, ListBoxName, L"listboxname")                              \
    K(Bool, ItemStretchEffect, L"itemstretcheffect")                    \
    K(Bool, FocusItemStretchEffect, L"focusitemstretcheffect")          \
    K(Bool, ShowFocus, L"showfocus")
SP_DESCRIPTION_CLASS(TspDataSkinComboBox, TspDataSkinCustomControl, SP_KEYS_COMBO_BOX)

#define SP_KEYS_SCROLL_BAR(K)                                           \
    K(Rect, TrackArea, L"trackarea")                                    \
    SP_SCROLL_BUTTON_KEYS(K)                                            \
    K(Rect, ThumbRect, L"thumbrect")                                    \
    K(Rect, ActiveThumbRect, L"activethumbrect")                        \
    K(Rect, DownThumbRect, L"downthumbrect")                            \
    K(Int, ThumbOffset1, L"thumboffset1")                               \
    K(Int, ThumbOffset2, L"thumboffset2")                               \
    K(Bool, ThumbTransparent, L"thumbtransparent")                      \
    K(Colour, ThumbTransparentColor, L"thumbtransparentcolor")          \
    K(Bool, ThumbStretchEffect, L"thumbstretcheffect")                  \
    K(Int, ThumbMinSize, L"thumbminsize")                               \
    K(Int, ThumbMinPageSize, L"thumbminpagesize")                       \
    K(Rect, GlyphRect, L"glyphrect")                                    \
    K(Rect, ActiveGlyphRect, L"activeglyphrect")                        \
    K(Rect, DownGlyphRect, L"downglyphrect")                            \
    K(Bool, GlyphTransparent, L"glyphtransparent")                      \
    K(Colour, GlyphTransparentColor, L"glyphtransparentcolor")
SP_DESCRIPTION_CLASS(TspDataSkinScrollBarControl, TspDataSkinCustomControl, SP_KEYS_SCROLL_BAR)

#define SP_KEYS_SPIN_EDIT(K)                                \
    K(Rect, ActiveSkinRect, L"activeskinrect")              \
    SP_FONT_KEYS(K)                                         \
    K(Colour, ActiveFontColor, L"activefontcolor")          \
    K(Colour, DisabledFontColor, L"disabledfontcolor")      \
    SP_SCROLL_BUTTON_KEYS(K)
SP_DESCRIPTION_CLASS(TspDataSkinSpinEditControl, TspDataSkinCustomControl, SP_KEYS_SPIN_EDIT)

#define SP_KEYS_EDIT(K)                                         \
    K(Rect, ActiveSkinRect, L"activeskinrect")                  \
    SP_FONT_KEYS(K)                                             \
    K(Colour, ActiveFontColor, L"activefontcolor")              \
    K(Colour, DisabledFontColor, L"disabledfontcolor")          \
    K(Rect, ButtonRect, L"buttonrect")                          \
    K(Rect, ActiveButtonRect, L"activebuttonrect")              \
    K(Rect, DownButtonRect, L"downbuttonrect")                  \
    K(Rect, UnEnabledButtonRect, L"unenabledbuttonrect")
SP_DESCRIPTION_CLASS(TspDataSkinEditControl, TspDataSkinCustomControl, SP_KEYS_EDIT)

#define SP_KEYS_MEMO(K) K(Colour, BGColor, L"bgcolor") K(Colour, ActiveBGColor, L"activebgcolor")
SP_DESCRIPTION_CLASS(TspDataSkinMemoControl, TspDataSkinEditControl, SP_KEYS_MEMO)

SP_DESCRIPTION_CLASS(TspDataSkinLabelControl, TspDataSkinCustomControl, SP_FONT_KEYS)

#define SP_KEYS_BIT_LABEL_CONTROL(K)                    \
    K(Rect, SkinTextRect, L"skintextrect")              \
    K(Int, SymbolWidth, L"symbolwidth")                 \
    K(Int, SymbolHeight, L"symbolheight")               \
    K(Lines, Symbols, L"symbols")
SP_DESCRIPTION_CLASS(TspDataSkinBitLabelControl, TspDataSkinCustomControl, SP_KEYS_BIT_LABEL_CONTROL)

#define SP_KEYS_TRACK_BAR_CONTROL(K)                                \
    K(Rect, ActiveSkinRect, L"activeskinrect")                      \
    K(Rect, TrackArea, L"trackarea")                                \
    K(Rect, ButtonRect, L"buttonrect")                              \
    K(Rect, ActiveButtonRect, L"activebuttonrect")                  \
    K(Bool, Vertical, L"vertical")                                  \
    K(Bool, ButtonTransparent, L"buttontransparent")                \
    K(Colour, ButtonTransparentColor, L"buttontransparentcolor")
SP_DESCRIPTION_CLASS(TspDataSkinTrackBarControl, TspDataSkinCustomControl, SP_KEYS_TRACK_BAR_CONTROL)

#define SP_KEYS_SPLITTER(K)                                         \
    K(Rect, GripperRect, L"gripperrect")                            \
    K(Bool, GripperTransparent, L"grippertransparent")              \
    K(Colour, GripperTransparentColor, L"grippertransparentcolor")
SP_DESCRIPTION_CLASS(TspDataSkinSplitterControl, TspDataSkinCustomControl, SP_KEYS_SPLITTER)

#define SP_KEYS_GAUGE_CONTROL(K)                                                \
    K(Rect, ProgressArea, L"progressarea")                                      \
    K(Rect, ProgressRect, L"progressrect")                                      \
    K(Int, BeginOffset, L"beginoffset")                                         \
    K(Int, EndOffset, L"endoffset")                                             \
    K(Bool, Vertical, L"vertical")                                              \
    SP_FONT_KEYS(K)                                                             \
    K(Bool, ProgressTransparent, L"progresstransparent")                        \
    K(Colour, ProgressTransparentColor, L"progresstransparentcolor")            \
    K(Bool, ProgressStretch, L"progressstretch")                                \
    K(Rect, AnimationSkinRect, L"animationskinrect")                            \
    K(Int, AnimationCountFrames, L"animationcountframes")                       \
    K(Int, AnimationTimerInterval, L"animationtimerinterval")                   \
    K(Rect, ProgressAnimationSkinRect, L"progressanimationskinrect")            \
    K(Int, ProgressAnimationCountFrames, L"progressanimationcountframes")       \
    K(Int, ProgressAnimationTimerInterval, L"progressanimationtimerinterval")   \
    K(Int, AnimationBeginOffset, L"animationbeginoffset")                       \
    K(Int, AnimationEndOffset, L"animationendoffset")
SP_DESCRIPTION_CLASS(TspDataSkinGaugeControl, TspDataSkinCustomControl, SP_KEYS_GAUGE_CONTROL)

#define SP_KEYS_BUTTON_CONTROL(K)                                           \
    SP_FONT_KEYS(K)                                                         \
    K(Colour, ActiveFontColor, L"activefontcolor")                          \
    K(Colour, DownFontColor, L"downfontcolor")                              \
    K(Colour, DisabledFontColor, L"disabledfontcolor")                      \
    K(Bool, Morphing, L"morphing")                                          \
    K(Morph, MorphKind, L"morphkind")                                       \
    K(Rect, ActiveSkinRect, L"activeskinrect")                              \
    K(Rect, DownSkinRect, L"downskinrect")                                  \
    K(Rect, FocusedSkinRect, L"focusedskinrect")                            \
    K(Rect, DisabledSkinRect, L"disabledskinrect")                          \
    K(Rect, AnimateSkinRect, L"animateskinrect")                            \
    K(Int, FrameCount, L"framecount")                                       \
    K(Int, AnimateInterval, L"animateinterval", 25)                         \
    K(Bool, ShowFocus, L"showfocus")                                        \
    K(Rect, MenuMarkerFlatRect, L"menumarkerflatrect")                      \
    K(Rect, MenuMarkerRect, L"menumarkerrect")                              \
    K(Rect, MenuMarkerActiveRect, L"menumarkeractiverect")                  \
    K(Rect, MenuMarkerDownRect, L"menumarkerdownrect")                      \
    K(Colour, MenuMarkerTransparentColor, L"menumarkertransparentcolor")    \
    K(Picture, GlowLayerPictureIndex, L"glowlayerpictureindex")             \
    K(Picture, GlowLayerMaskPictureIndex, L"glowlayermaskpictureindex")     \
    K(Int, GlowLayerOffsetLeft, L"glowlayeroffsetleft")                     \
    K(Int, GlowLayerOffsetRight, L"glowlayeroffsetright")                   \
    K(Int, GlowLayerOffsetTop, L"glowlayeroffsettop")                       \
    K(Int, GlowLayerOffsetBottom, L"glowlayeroffsetbottom")                 \
    K(Int, GlowLayerShowOffsetX, L"glowlayershowoffsetx")                   \
    K(Int, GlowLayerShowOffsetY, L"glowlayershowoffsety")                   \
    K(Int, GlowLayerAlphaBlendValue, L"glowlayeralphablendvalue", 255)
SP_DESCRIPTION_CLASS(TspDataSkinButtonControl, TspDataSkinCustomControl, SP_KEYS_BUTTON_CONTROL)

#define SP_KEYS_MENU_BUTTON(K) K(Rect, TrackButtonRect, L"trackbuttonrect")
SP_DESCRIPTION_CLASS(TspDataSkinMenuButtonControl, TspDataSkinButtonControl, SP_KEYS_MENU_BUTTON)

#define SP_KEYS_CHECK_RADIO(K)                                              \
    SP_FONT_KEYS(K)                                                         \
    K(Colour, ActiveFontColor, L"activefontcolor")                          \
    K(Colour, UnEnabledFontColor, L"unenabledfontcolor")                    \
    K(Colour, FrameFontColor, L"framefontcolor")                            \
    K(Bool, Morphing, L"morphing")                                          \
    K(Morph, MorphKind, L"morphkind")                                       \
    K(Rect, ActiveSkinRect, L"activeskinrect")                              \
    K(Rect, CheckImageArea, L"checkimagearea")                              \
    K(Rect, TextArea, L"textarea")                                          \
    K(Rect, CheckImageRect, L"checkimagerect")                              \
    K(Rect, UnCheckImageRect, L"uncheckimagerect")                          \
    K(Rect, ActiveCheckImageRect, L"activecheckimagerect")                  \
    K(Rect, ActiveUnCheckImageRect, L"activeuncheckimagerect")              \
    K(Rect, UnEnabledCheckImageRect, L"unenabledcheckimagerect")            \
    K(Rect, UnEnabledUnCheckImageRect, L"unenableduncheckimagerect")        \
    K(Rect, GrayedCheckImageRect, L"grayedcheckimagerect")                  \
    K(Rect, ActiveGrayedCheckImageRect, L"activegrayedcheckimagerect")
SP_DESCRIPTION_CLASS(TspDataSkinCheckRadioControl, TspDataSkinCustomControl, SP_KEYS_CHECK_RADIO)

#define SP_KEYS_SCROLL_BOX(K) K(Picture, BGPictureIndex, L"bgpictureindex")
SP_DESCRIPTION_CLASS(TspDataSkinScrollBoxControl, TspDataSkinCustomControl, SP_KEYS_SCROLL_BOX)

#define SP_KEYS_PANEL(K)                                                \
    K(Picture, BGPictureIndex, L"bgpictureindex")                       \
    K(Rect, CaptionRect, L"captionrect")                                \
    K(Alignment, Alignment, L"alignment")                               \
    SP_FONT_KEYS(K)                                                     \
    K(Rect, CheckImageRect, L"checkimagerect")                          \
    K(Rect, UnCheckImageRect, L"uncheckimagerect")                      \
    K(Rect, MarkFrameRect, L"markframerect")                            \
    K(Rect, FrameRect, L"framerect")                                    \
    K(Rect, FrameTextRect, L"frametextrect")                            \
    K(Int, FrameLeftOffset, L"frameleftoffset")                         \
    K(Int, FrameRightOffset, L"framerightoffset")                       \
    K(Rect, GripperRect, L"gripperrect")                                \
    K(Bool, GripperTransparent, L"grippertransparent")                  \
    K(Colour, GripperTransparentColor, L"grippertransparentcolor")
SP_DESCRIPTION_CLASS(TspDataSkinPanelControl, TspDataSkinCustomControl, SP_KEYS_PANEL)

#define SP_KEYS_EX_PANEL(K)                                             \
    K(Rect, RollHSkinRect, L"rollhskinrect")                            \
    K(Rect, RollVSkinRect, L"rollvskinrect")                            \
    K(Int, RollLeftOffset, L"rollleftoffset")                           \
    K(Int, RollRightOffset, L"rollrightoffset")                         \
    K(Int, RollTopOffset, L"rolltopoffset")                             \
    K(Int, RollBottomOffset, L"rollbottomoffset")                       \
    K(Rect, RollVCaptionRect, L"rollvcaptionrect")                      \
    K(Rect, RollHCaptionRect, L"rollhcaptionrect")                      \
    K(Rect, CloseButtonRect, L"closebuttonrect")                        \
    K(Rect, CloseButtonActiveRect, L"closebuttonactiverect")            \
    K(Rect, CloseButtonDownRect, L"closebuttondownrect")                \
    K(Rect, HRollButtonRect, L"hrollbuttonrect")                        \
    K(Rect, HRollButtonActiveRect, L"hrollbuttonactiverect")            \
    K(Rect, HRollButtonDownRect, L"hrollbuttondownrect")                \
    K(Rect, HRestoreButtonRect, L"hrestorebuttonrect")                  \
    K(Rect, HRestoreButtonActiveRect, L"hrestorebuttonactiverect")      \
    K(Rect, HRestoreButtonDownRect, L"hrestorebuttondownrect")          \
    K(Rect, VRollButtonRect, L"vrollbuttonrect")                        \
    K(Rect, VRollButtonActiveRect, L"vrollbuttonactiverect")            \
    K(Rect, VRollButtonDownRect, L"vrollbuttondownrect")                \
    K(Rect, VRestoreButtonRect, L"vrestorebuttonrect")                  \
    K(Rect, VRestoreButtonActiveRect, L"vrestorebuttonactiverect")      \
    K(Rect, VRestoreButtonDownRect, L"vrestorebuttondownrect")          \
    K(Rect, CaptionRect, L"captionrect")                                \
    SP_FONT_KEYS(K)                                                     \
    K(Bool, ButtonsTransparent, L"buttonstransparent")                  \
    K(Colour, ButtonsTransparentColor, L"buttonstransparentcolor")
SP_DESCRIPTION_CLASS(TspDataSkinExPanelControl, TspDataSkinCustomControl, SP_KEYS_EX_PANEL)

// The description of a SKINCONTROLS kind ("bevel", "button", ...; compared
// exactly) with its section name, new and owned by the caller; nullptr for
// a kind in no table.
TspDataSkinControl* CreateSkinControlDescription(const std::wstring& kind, const std::wstring& sectionName);

// ---------------------------------------------------------------------------
// Object descriptions (the kinds of SKINOBJECTS)
// ---------------------------------------------------------------------------

#define SP_KEYS_OBJECT(K)                                                   \
    K(String, Hint, L"hint")                                                \
    K(Bool, RollUp, L"rollup")                                              \
    K(Picture, ActivePictureIndex, L"activepictureindex")                   \
    K(Picture, ActiveMaskPictureIndex, L"activemaskpictureindex")           \
    K(Bool, SkinRectInAPicture, L"skinrectinapicture")                      \
    K(Int, CursorIndex, L"cursorindex", -1)                                 \
    K(Rect, SkinRect, L"skinrect")                                          \
    K(Rect, ActiveSkinRect, L"activeskinrect")                              \
    K(Rect, InActiveSkinRect, L"inactiveskinrect")                          \
    K(Bool, Morphing, L"morphing")                                          \
    K(Morph, MorphKind, L"morphkind")                                       \
    K(Picture, GlowLayerPictureIndex, L"glowlayerpictureindex")             \
    K(Picture, GlowLayerMaskPictureIndex, L"glowlayermaskpictureindex")     \
    K(Int, GlowLayerOffsetX, L"glowlayeroffsetx")                           \
    K(Int, GlowLayerOffsetY, L"glowlayeroffsety")                           \
    K(Int, GlowLayerAlphaBlendValue, L"glowlayeralphablendvalue", 255)

// The root of the skin objects: pieces of a skinned form's frame and caption
// and elements drawn on a form. Their images are cut from picture
// ActivePictureIndex of the container.
class TspDataSkinObject : public TObject {
    AE_CLASS(TspDataSkinObject, TObject)
public:
    // Construction
    // Every field at its default.
    explicit TspDataSkinObject(const std::wstring& sectionName);

    // Changes
    // Reads the keys of the class and its bases from section SectionName.
    virtual void ReadSection(TCustomIniFile* ini);
    // Erases section SectionName, then writes the keys in list order.
    virtual void WriteSection(TCustomIniFile* ini);
    // Makes the images the object draws from the container's pictures, right
    // after reading; nothing here.
    virtual void BuildStateImages(TspSkinData* skinData);

    std::wstring SectionName;
    SP_KEYS_OBJECT(SP_FIELD)
};

#define SP_KEYS_BUTTON(K)                                                       \
    K(Rect, DownRect, L"downrect")                                              \
    K(Rect, DisableSkinRect, L"disableskinrsect")                               \
    K(Int, GroupIndex, L"groupindex", -1)                                       \
    K(Picture, AlphaMaskPictureIndex, L"alphamaskpictureindex")                 \
    K(Picture, AlphaMaskActivePictureIndex, L"alphamaskactivepictureindex")     \
    K(Picture, AlphaMaskInActivePictureIndex, L"alphamaskinactivepictureindex")

// A button object with four state images: 32-bit, alpha premultiplied,
// each absent until built.
class TspDataSkinButton : public TspDataSkinObject {
    AE_CLASS(TspDataSkinButton, TspDataSkinObject)
public:
    explicit TspDataSkinButton(const std::wstring& sectionName);
    void ReadSection(TCustomIniFile* ini) override;
    void WriteSection(TCustomIniFile* ini) override;
    // With a layer-frame picture and "fullborder" in the container, the four
    // images from "skinrect", "activeskinrect", "downrect" and
    // "inactiveskinrect" with the masks "alphamaskpictureindex",
    // "alphamaskactivepictureindex" (active and down) and
    // "alphamaskinactivepictureindex"; otherwise none.
    void BuildStateImages(TspSkinData* skinData) override;

    SP_KEYS_BUTTON(SP_FIELD)
    std::unique_ptr<TspBitmap> NormalImage;
    std::unique_ptr<TspBitmap> ActiveImage;
    std::unique_ptr<TspBitmap> DownImage;
    std::unique_ptr<TspBitmap> InActiveImage;

protected:
    // The four images, built or freed.
    void BuildButtonImages(TspSkinData* skinData, bool build);
};

#define SP_KEYS_STD_BUTTON(K)                                   \
    K(Command, Command, L"command")                             \
    K(Rect, RestoreRect, L"restorerect")                        \
    K(Rect, RestoreActiveRect, L"restoreactiverect")            \
    K(Rect, RestoreDownRect, L"restoredownrect")                \
    K(Rect, RestoreInActiveRect, L"restoreinactiverect")        \
    K(String, RestoreHint, L"restorehint")

// A caption button; an empty "restorehint" becomes "Restore" for the hints
// "Maximize" (command cmmaximize), "Minimize" (cmminimize), "RollUp" and
// "Roll Up" (cmrollup), compared exactly.
class TspDataSkinStdButton : public TspDataSkinButton {
    AE_CLASS(TspDataSkinStdButton, TspDataSkinButton)
public:
    explicit TspDataSkinStdButton(const std::wstring& sectionName);
    void ReadSection(TCustomIniFile* ini) override;
    void WriteSection(TCustomIniFile* ini) override;
    // The button's four images, then under the same condition four more
    // from the restore rectangles.
    void BuildStateImages(TspSkinData* skinData) override;

    SP_KEYS_STD_BUTTON(SP_FIELD)
    std::unique_ptr<TspBitmap> RestoreNormalImage;
    std::unique_ptr<TspBitmap> RestoreActiveImage;
    std::unique_ptr<TspBitmap> RestoreDownImage;
    std::unique_ptr<TspBitmap> RestoreInActiveImage;
};

class TspDataSkinMainMenuBarButton : public TspDataSkinStdButton {
    AE_CLASS(TspDataSkinMainMenuBarButton, TspDataSkinStdButton)
public:
    using TspDataSkinStdButton::TspDataSkinStdButton;
};

#define SP_KEYS_CAPTION_MENU_BUTTON(K)                  \
    SP_FONT_KEYS(K)                                     \
    K(Colour, ActiveFontColor, L"activefontcolor")      \
    K(Colour, DownFontColor, L"downfontcolor")          \
    K(Colour, InActiveFontColor, L"inactivefontcolor")  \
    K(Int, LeftOffset, L"leftoffset", 10)               \
    K(Int, RightOffset, L"rightoffset", 10)             \
    K(Int, TopPosition, L"topposition")                 \
    K(Rect, ClientRect, L"clientrect")

// Its four images are always built.
class TspDataSkinCaptionMenuButton : public TspDataSkinButton {
    AE_CLASS(TspDataSkinCaptionMenuButton, TspDataSkinButton)
public:
    explicit TspDataSkinCaptionMenuButton(const std::wstring& sectionName);
    void ReadSection(TCustomIniFile* ini) override;
    void WriteSection(TCustomIniFile* ini) override;
    void BuildStateImages(TspSkinData* skinData) override;

    SP_KEYS_CAPTION_MENU_BUTTON(SP_FIELD)
};

#define SP_KEYS_CAPTION_TAB(K)                          \
    SP_FONT_KEYS(K)                                     \
    K(Colour, ActiveFontColor, L"activefontcolor")      \
    K(Colour, DownFontColor, L"downfontcolor")          \
    K(Int, LeftOffset, L"leftoffset", 10)               \
    K(Int, RightOffset, L"rightoffset", 10)             \
    K(Int, TopPosition, L"topposition")                 \
    K(Rect, ClientRect, L"clientrect")

// Always builds three images: normal from "skinrect" with the inactive
// mask, active from "activeskinrect" with the active mask, down from
// "downrect" with the normal mask. InActiveImage stays absent.
class TspDataSkinCaptionTab : public TspDataSkinButton {
    AE_CLASS(TspDataSkinCaptionTab, TspDataSkinButton)
public:
    explicit TspDataSkinCaptionTab(const std::wstring& sectionName);
    void ReadSection(TCustomIniFile* ini) override;
    void WriteSection(TCustomIniFile* ini) override;
    void BuildStateImages(TspSkinData* skinData) override;

    SP_KEYS_CAPTION_TAB(SP_FIELD)
};

#define SP_KEYS_CAPTION(K)                                                          \
    K(Bool, DefaultCaption, L"defaultcaption")                                      \
    K(Rect, TextRect, L"textrect")                                                  \
    SP_FONT_KEYS(K)                                                                 \
    K(Colour, ActiveFontColor, L"activefontcolor")                                  \
    K(Alignment, Alignment, L"alignment")                                           \
    K(Bool, Light, L"light")                                                        \
    K(Colour, LightColor, L"lightcolor")                                            \
    K(Colour, ActiveLightColor, L"activelightcolor")                                \
    K(Bool, Shadow, L"shadow")                                                      \
    K(Colour, ShadowColor, L"shadowcolor")                                          \
    K(Colour, ActiveShadowColor, L"activeshadowcolor")                              \
    K(Rect, FrameRect, L"framerect")                                                \
    K(Rect, ActiveFrameRect, L"activeframerect")                                    \
    K(Rect, FrameTextRect, L"frametextrect")                                        \
    K(Int, FrameLeftOffset, L"frameleftoffset")                                     \
    K(Int, FrameRightOffset, L"framerightoffset")                                   \
    K(Bool, StretchEffect, L"stretcheffect")                                        \
    K(Rect, AnimateSkinRect, L"animateskinrect")                                    \
    K(Int, FrameCount, L"framecount")                                               \
    K(Int, AnimateInterval, L"animateinterval", 25)                                 \
    K(Bool, InActiveAnimation, L"inactiveanimation")                                \
    K(Bool, FullFrame, L"fullframe")                                                \
    K(Bool, VistaGlowEffect, L"vistagloweffect")                                    \
    K(Bool, VistaGlowInActiveEffect, L"vistaglowinactiveeffect")                    \
    K(Bool, GlowEffect, L"gloweffect")                                              \
    K(Bool, GlowInActiveEffect, L"glowinactiveeffect")                              \
    K(Int, GlowSize, L"glowsize", 3)                                                \
    K(Colour, GlowColor, L"glowcolor")                                              \
    K(Colour, GlowActiveColor, L"glowactivecolor")                                  \
    K(Int, GlowOffset, L"glowoffset")                                               \
    K(Bool, ReflectionEffect, L"reflectioneffect")                                  \
    K(Colour, ReflectionColor, L"reflactioncolor")                                  \
    K(Colour, ReflectionActiveColor, L"reflactionactivecolor")                      \
    K(Int, ReflectionOffset, L"reflectionoffset")                                   \
    K(Rect, DividerRect, L"dividerrect")                                            \
    K(Rect, InActiveDividerRect, L"inactivedividerrect")                            \
    K(Bool, DividerTransparent, L"dividertransparent")                              \
    K(Colour, DividerTransparentColor, L"dividertransparentcolor")                  \
    K(Picture, QuickButtonAlphaMaskPictureIndex, L"quickbuttonalphamaskpictureindex")
SP_DESCRIPTION_CLASS(TspDataSkinCaption, TspDataSkinObject, SP_KEYS_CAPTION)

#define SP_KEYS_MENU_ITEM(K)                                        \
    K(Int, ItemLeftOffset, L"itemleftoffset")                       \
    K(Int, ItemRightOffset, L"itemrightoffset")                     \
    K(Rect, DividerRect, L"dividerrect")                            \
    K(Int, DividerLeftOffset, L"dividerleftoffset")                 \
    K(Int, DividerRightOffset, L"dividerrightoffset")               \
    K(Rect, TextRect, L"textrect")                                  \
    K(Rect, ImageRect, L"imagerect")                                \
    SP_FONT_KEYS(K)                                                 \
    K(Colour, ActiveFontColor, L"activefontcolor")                  \
    K(Colour, UnEnabledFontColor, L"unenabledfontcolor")            \
    K(Bool, StretchEffect, L"stretcheffect")                        \
    K(Bool, InActiveStretchEffect, L"inactivestretcheffect")        \
    K(Bool, DividerStretchEffect, L"dividerstretcheffect")          \
    K(Rect, AnimateSkinRect, L"animateskinrect")                    \
    K(Int, FrameCount, L"framecount")                               \
    K(Int, AnimateInterval, L"animateinterval", 25)                 \
    K(Bool, InActiveAnimation, L"inactiveanimation")                \
    K(Bool, UseImageColor, L"useimagecolor")                        \
    K(Colour, ImageColor, L"imagecolor")                            \
    K(Colour, ActiveImageColor, L"activeimagecolor")                \
    K(Bool, InActiveTransparent, L"inactivetransparent")            \
    K(Rect, CheckImageRect, L"checkimagerect")                      \
    K(Rect, ActiveCheckImageRect, L"activecheckimagerect")          \
    K(Rect, RadioImageRect, L"radioimagerect")                      \
    K(Rect, ActiveRadioImageRect, L"activeradioimagerect")          \
    K(Rect, ArrowImageRect, L"arrowimagerect")                      \
    K(Rect, ActiveArrowImageRect, L"activearrowimagerect")

// An empty active check, radio or arrow rectangle takes the plain one.
SP_DESCRIPTION_CLASS(TspDataSkinMenuItem, TspDataSkinObject, SP_KEYS_MENU_ITEM)

#define SP_KEYS_MAIN_MENU_ITEM(K)                                   \
    K(Int, ItemLeftOffset, L"itemleftoffset")                       \
    K(Int, ItemRightOffset, L"itemrightoffset")                     \
    K(Rect, DownRect, L"downrect")                                  \
    K(Rect, TextRect, L"textrect")                                  \
    SP_FONT_KEYS(K)                                                 \
    K(Colour, ActiveFontColor, L"activefontcolor")                  \
    K(Colour, DownFontColor, L"downfontcolor")                      \
    K(Colour, UnEnabledFontColor, L"unenabledfontcolor")            \
    K(Bool, StretchEffect, L"stretcheffect")                        \
    K(Rect, AnimateSkinRect, L"animateskinrect")                    \
    K(Int, FrameCount, L"framecount")                               \
    K(Int, AnimateInterval, L"animateinterval", 25)                 \
    K(Bool, InActiveAnimation, L"inactiveanimation")
SP_DESCRIPTION_CLASS(TspDataSkinMainMenuItem, TspDataSkinObject, SP_KEYS_MAIN_MENU_ITEM)

class TspDataSkinMainMenuBarItem : public TspDataSkinMainMenuItem {
    AE_CLASS(TspDataSkinMainMenuBarItem, TspDataSkinMainMenuItem)
public:
    using TspDataSkinMainMenuItem::TspDataSkinMainMenuItem;
};

#define SP_KEYS_LABEL(K)                                \
    SP_FONT_KEYS(K)                                     \
    K(Colour, ActiveFontColor, L"activefontcolor")      \
    K(Alignment, Alignment, L"alignment")               \
    K(String, TextValue, L"textvalue")
SP_DESCRIPTION_CLASS(TspDataSkinLabel, TspDataSkinObject, SP_KEYS_LABEL)

#define SP_KEYS_BIT_LABEL(K)                                    \
    K(String, TextValue, L"textvalue")                          \
    K(Int, SymbolWidth, L"symbolwidth")                         \
    K(Int, SymbolHeight, L"symbolheight")                       \
    K(Lines, Symbols, L"symbols")                               \
    K(Bool, Transparent, L"transparent")                        \
    K(Colour, TransparentColor, L"transparentcolor", 16711935)
// Never morphs.
SP_DESCRIPTION_CLASS(TspDataSkinBitLabel, TspDataSkinObject, SP_KEYS_BIT_LABEL)

#define SP_KEYS_GAUGE(K)                        \
    K(Int, MinValue, L"minvalue")               \
    K(Int, MaxValue, L"maxvalue")               \
    K(Gauge, Kind, L"kind")
SP_DESCRIPTION_CLASS(TspDataSkinGauge, TspDataSkinObject, SP_KEYS_GAUGE)

#define SP_KEYS_TRACK_BAR(K)                                        \
    K(Rect, ButtonRect, L"buttonrect")                              \
    K(Rect, ActiveButtonRect, L"activebuttonrect")                  \
    K(Point, BeginPoint, L"beginpoint")                             \
    K(Point, EndPoint, L"endpoint")                                 \
    K(Int, MinValue, L"minvalue")                                   \
    K(Int, MaxValue, L"maxvalue")                                   \
    K(Bool, MouseDownChangeValue, L"mousedownchangevalue")          \
    K(Bool, ButtonTransparent, L"buttontransparent")                \
    K(Colour, ButtonTransparentColor, L"buttontransparentcolor")
// Never morphs.
SP_DESCRIPTION_CLASS(TspDataSkinTrackBar, TspDataSkinObject, SP_KEYS_TRACK_BAR)

#define SP_KEYS_FRAME_GAUGE_OBJECT(K)                   \
    K(Int, MinValue, L"minvalue")                       \
    K(Int, MaxValue, L"maxvalue")                       \
    K(Int, CountFrames, L"countframes")                 \
    K(Placement, FramesPlacement, L"framesplacement")
SP_DESCRIPTION_CLASS(TspDataSkinFrameGaugeObject, TspDataSkinObject, SP_KEYS_FRAME_GAUGE_OBJECT)

#define SP_KEYS_FRAME_REGULATOR_OBJECT(K) SP_KEYS_FRAME_GAUGE_OBJECT(K) K(Regulator, Kind, L"kind")
SP_DESCRIPTION_CLASS(TspDataSkinFrameRegulatorObject, TspDataSkinObject, SP_KEYS_FRAME_REGULATOR_OBJECT)

class TspDataSkinSwitch : public TspDataSkinObject {
    AE_CLASS(TspDataSkinSwitch, TspDataSkinObject)
public:
    using TspDataSkinObject::TspDataSkinObject;
};

#define SP_KEYS_ANIMATE(K)                                      \
    K(Int, CountFrames, L"countframes", 1)                      \
    K(Bool, Cycle, L"cycle")                                    \
    K(Bool, ButtonStyle, L"buttonstyle")                        \
    K(Int, TimerInterval, L"timerinterval", 50)                 \
    K(Command, Command, L"command")                             \
    K(Rect, DownSkinRect, L"downskinrect")                      \
    K(Rect, RestoreRect, L"restorerect")                        \
    K(Rect, RestoreActiveRect, L"restoreactiverect")            \
    K(Rect, RestoreDownRect, L"restoredownrect")                \
    K(Rect, RestoreInActiveRect, L"restoreinactiverect")        \
    K(String, RestoreHint, L"restorehint")
// Never morphs; the restore-hint rule of TspDataSkinStdButton.
SP_DESCRIPTION_CLASS(TspDataSkinAnimate, TspDataSkinObject, SP_KEYS_ANIMATE)

// Only "rollup", "skinrect" and "cursorindex", read and written in place
// of the root's keys.
class TspDataUserObject : public TspDataSkinObject {
    AE_CLASS(TspDataUserObject, TspDataSkinObject)
public:
    using TspDataSkinObject::TspDataSkinObject;
    void ReadSection(TCustomIniFile* ini) override;
    void WriteSection(TCustomIniFile* ini) override;
};

// The description of a SKINOBJECTS kind, compared exactly, new and owned by
// the caller; nullptr for a kind in no table.
TspDataSkinObject* CreateSkinObjectDescription(const std::wstring& kind, const std::wstring& sectionName);

// ---------------------------------------------------------------------------
// Window descriptions
// ---------------------------------------------------------------------------

#define SP_KEYS_POPUP_WINDOW(K)                                         \
    K(Picture, WindowPictureIndex, L"windowpictureindex")               \
    K(Picture, MaskPictureIndex, L"maskpictureindex")                   \
    K(Point, LeftTopPoint, L"lefttoppoint")                             \
    K(Point, RightTopPoint, L"righttoppoint")                           \
    K(Point, LeftBottomPoint, L"leftbottompoint")                       \
    K(Point, RightBottomPoint, L"rightbottompoint")                     \
    K(Int, CursorIndex, L"cursorindex", -1)                             \
    K(Rect, ItemsRect, L"itemsrect")                                    \
    K(Colour, ScrollMarkerColor, L"scrollmarkercolor")                  \
    K(Colour, ScrollMarkerActiveColor, L"scrollmarkeractivecolor")      \
    K(Bool, LeftStretch, L"leftstretch")                                \
    K(Bool, RightStretch, L"rightstretch")                              \
    K(Bool, TopStretch, L"topstretch")                                  \
    K(Bool, BottomStretch, L"bottomstretch")                            \
    K(Bool, StretchEffect, L"stretcheffect")                            \
    K(Stretch, StretchType, L"stretchtype")

// Section POPUPWINDOW: skinned popup menus.
class TspDataSkinPopupWindow : public TObject {
    AE_CLASS(TspDataSkinPopupWindow, TObject)
public:
    // Every field at its default (picture indexes -1).
    TspDataSkinPopupWindow();
    void LoadFromIni(TCustomIniFile* ini);

    SP_KEYS_POPUP_WINDOW(SP_FIELD)
};

#define SP_KEYS_HINT_WINDOW(K)                                  \
    K(Picture, WindowPictureIndex, L"windowpictureindex")       \
    K(Picture, MaskPictureIndex, L"maskpictureindex")           \
    K(Point, LeftTopPoint, L"lefttoppoint")                     \
    K(Point, RightTopPoint, L"righttoppoint")                   \
    K(Point, LeftBottomPoint, L"leftbottompoint")               \
    K(Point, RightBottomPoint, L"rightbottompoint")             \
    K(Rect, ClientRect, L"clientrect")                          \
    SP_FONT_KEYS(K)                                             \
    K(Bool, LeftStretch, L"leftstretch")                        \
    K(Bool, RightStretch, L"rightstretch")                      \
    K(Bool, TopStretch, L"topstretch")                          \
    K(Bool, BottomStretch, L"bottomstretch")                    \
    K(Bool, StretchEffect, L"stretcheffect")                    \
    K(Stretch, StretchType, L"stretchtype")

// Section HINTWINDOW: skinned hints.
class TspDataSkinHintWindow : public TObject {
    AE_CLASS(TspDataSkinHintWindow, TObject)
public:
    TspDataSkinHintWindow();
    void LoadFromIni(TCustomIniFile* ini);

    SP_KEYS_HINT_WINDOW(SP_FIELD)
};

#define SP_KEYS_LAYER_FRAME(K)                                                  \
    K(Picture, PictureIndex, L"pictureindex")                                   \
    K(Picture, MaskPictureIndex, L"maskpictureindex")                           \
    K(Picture, InActivePictureIndex, L"inactivepictureindex")                   \
    K(Picture, InActiveMaskPictureIndex, L"inactivemaskpictureindex")           \
    K(Point, LeftTopPoint, L"lefttoppoint")                                     \
    K(Point, RightTopPoint, L"righttoppoint")                                   \
    K(Point, LeftBottomPoint, L"leftbottompoint")                               \
    K(Point, RightBottomPoint, L"rightbottompoint")                             \
    K(Rect, ClientRect, L"clientrect")                                          \
    K(Int, AlphaBlendValue, L"alphablendvalue", 255)                            \
    K(Int, InActiveAlphaBlendValue, L"inactivealphablendvalue", 255)            \
    K(Rect, BorderRect, L"borderrect")                                          \
    K(Bool, HitTestEnable, L"hittestenable")                                    \
    K(Bool, FullBorder, L"fullborder")                                          \
    K(Int, HitTestSize, L"hittestsize")                                         \
    K(Rect, CaptionRect, L"captionrect")                                        \
    K(Point, HitTestLeftTopPoint, L"hittestlefttoppoint")                       \
    K(Point, HitTestRightTopPoint, L"hittestrighttoppoint")                     \
    K(Point, HitTestLeftBottomPoint, L"hittestleftbottompoint")                 \
    K(Point, HitTestRightBottomPoint, L"hittestrightbottompoint")               \
    K(Rect, ButtonsRect, L"buttonsrect")                                        \
    K(Rect, SysMenuButtonRect, L"sysmenubuttonrect")                            \
    K(Bool, FullStretch, L"fullstretch")                                        \
    K(Int, RollUpFormHeight, L"rollupformheight")                               \
    K(Int, ButtonsTopOffset, L"buttonstopoffset")                               \
    K(Int, SysButtonTopOffset, L"sysbuttontopoffset")                           \
    K(Picture, BlurMaskPictureIndex, L"blurmaskpictureindex")                   \
    K(Rect, IntersectBlurMaskRect, L"intersectblurmaskrect")                    \
    K(Rect, ExcludeBlurMaskRect, L"excludeblurmaskrect")                        \
    K(Int, LeftOffset, L"leftoffset")                                           \
    K(Int, TopOffset, L"topoffset")                                             \
    K(Int, WidthOffset, L"widthoffset")                                         \
    K(Int, HeightOffset, L"heightoffset")

// Section LAYERFRAME: a layered, alpha-blended border around a form, with
// its active and inactive images (32-bit, alpha from the mask picture, not
// premultiplied), each absent until built.
class TspDataSkinLayerFrame : public TObject {
    AE_CLASS(TspDataSkinLayerFrame, TObject)
public:
    TspDataSkinLayerFrame();
    void LoadFromIni(TCustomIniFile* ini);
    // Rebuilds both images from the container's ActivePictures: the active
    // one from "pictureindex" with "maskpictureindex", the inactive one from
    // "inactivepictureindex" with "inactivemaskpictureindex". An index that
    // is -1 or not below the picture count leaves the image absent. The
    // alpha-blend flag is set when some alpha is neither 0 nor 255.
    void BuildLayerImages(TspSkinData* skinData);

    SP_KEYS_LAYER_FRAME(SP_FIELD)
    std::unique_ptr<TspBitmap> ActiveImage;
    std::unique_ptr<TspBitmap> InActiveImage;
};

// ---------------------------------------------------------------------------
// Areas and colours
// ---------------------------------------------------------------------------

// A named area of the form picture (an entry of SKINAREAS).
class TspDataSkinArea : public TObject {
    AE_CLASS(TspDataSkinArea, TObject)
public:
    TspDataSkinArea() = default;
    // From an entry "name:l,t,r,b;f,f,f,f,f" (ParseSkinAreaEntry; a malformed
    // rectangle raises EConvertError).
    explicit TspDataSkinArea(const std::wstring& entry);

    std::wstring AreaName;
    TRect AreaRect{0, 0, 0, 0};
    // The five flags in entry order.
    std::array<bool, 5> Flags{};
};

// The ten colours of section SKINCOLORS. A new set holds 0 in every field.
class TspSkinColors : public TObject {
    AE_CLASS(TspSkinColors, TObject)
public:
    TspSkinColors() = default;
    // The system-colour references: button face, button text, window,
    // window text, highlight, highlight text, button highlight, button
    // shadow, 3D light, 3D dark shadow.
    void SetDefaults();
    // Each key's value; 0 for a missing key.
    void LoadFromIni(TCustomIniFile* ini);

    TColor cBtnFace = 0;
    TColor cBtnText = 0;
    TColor cWindow = 0;
    TColor cWindowText = 0;
    TColor cHighLight = 0;
    TColor cHighLightText = 0;
    TColor cBtnHighLight = 0;
    TColor cBtnShadow = 0;
    TColor c3DLight = 0;
    TColor c3DDkShadow = 0;
};

// ---------------------------------------------------------------------------
// The stored skin (skindata_stored.cpp)
// ---------------------------------------------------------------------------
//
// A stored skin is one zlib block (RFC 1950, best compression) of this
// stream, little-endian:
//   int32 version (2 when written)
//   the main pictures the version carries, each a flag byte (1 = empty,
//     0 = a BMP file follows) and, for 0, a complete BMP file:
//     1: picture, mask, rolluppicture, rollupmask
//     2: picture, inactivepicture, mask, rolluppicture, rollupmask
//     3: picture, inactivepicture, mask
//     0 and below: picture, mask; above 3: nothing is read
//   int32 n, then n BMP files back to back (the indexed pictures)
//   the skin text in the ANSI code page, CR LF lines, to the end.
// A ".skn" file is int32 format (2 when written; above 3 is ignored),
// int32 length, then the block.

// The skin messages, sent to the program's forms with wParam the container
// and lParam 1000.
inline constexpr UINT WM_BEFORESKINLOAD = WM_USER + 201;
inline constexpr UINT WM_AFTERSKINLOAD = WM_USER + 202;
inline constexpr UINT WM_SKINLOADDONE = WM_USER + 203;
inline constexpr UINT WM_SKINSTRINGSCHANGED = WM_USER + 250;
inline constexpr UINT WM_SKINNABLEFORMCHANGED = WM_USER + 270;
inline constexpr UINT WM_LAYEREDBORDERSCHANGED = WM_USER + 403;
inline constexpr UINT WM_AEROBLURCHANGED = WM_USER + 404;

// One skin as a compressed block, stored with its form as the binary
// property "CompressedData".
class TspCompressedStoredSkin : public TComponent {
    AE_CLASS(TspCompressedStoredSkin, TComponent)
public:
    explicit TspCompressedStoredSkin(TComponent* owner);
    ~TspCompressedStoredSkin() override;

    // Queries
    bool IsEmpty() const;
    TMemoryStream* CompressedData() const { return compressed_.get(); }

    // Changes
    // Builds the block from a skin INI file and the BMP files named in its
    // PICTURES section, beside it. A file without one of the sections
    // VERSION, PICTURES, FORMINFO, SKINOBJECTS and SKINCONTROLS leaves the
    // old block. A missing picture file raises the file-open error.
    void CompressFromSkinFile(const std::wstring& fileName);
    // Empties the block, then reads a ".skn" file (from its start for a
    // stream). A format above 3 leaves the block empty; a length past the
    // end raises EReadError and leaves the block empty.
    void LoadFromSknFile(const std::wstring& fileName);
    void LoadFromSknStream(TStream* stream);
    // Writes int32 2, int32 length and the block.
    void SaveToSknStream(TStream* stream);
    // Inflates the block into stream.
    void DecompressTo(TMemoryStream* stream);

    // Properties
    const std::wstring& Description() const { return description_; }
    void SetDescription(const std::wstring& value) { description_ = value; }
    const std::wstring& FileName() const { return fileName_; }
    // Outside the designer, or while loading, only stored; in the designer
    // the block is built from the file and the name kept without folder.
    void SetFileName(const std::wstring& value);
    const std::wstring& CompressedFileName() const { return compressedFileName_; }
    void SetCompressedFileName(const std::wstring& value);

    void DefinePublishedProperties(TFiler& filer) override;
    void DefineProperties(TFiler& filer) override;

private:
    std::unique_ptr<TMemoryStream> compressed_;
    std::wstring description_, fileName_, compressedFileName_;
};

class TspCompressedSkinList;
class TspResourceStrData;

// ---------------------------------------------------------------------------
// The skin container
// ---------------------------------------------------------------------------

#define SP_KEYS_FORM_FRAME(K)                                           \
    K(Point, LeftTopPoint, L"lefttoppoint")                             \
    K(Point, RightTopPoint, L"righttoppoint")                           \
    K(Point, LeftBottomPoint, L"leftbottompoint")                       \
    K(Point, RightBottomPoint, L"rightbottompoint")                     \
    K(Rect, ClientRect, L"clientrect")                                  \
    K(Picture, BGPictureIndex, L"bgpictureindex")                       \
    K(Picture, MDIBGPictureIndex, L"mdibgpictureindex")                 \
    K(Bool, LeftStretch, L"leftstretch")                                \
    K(Bool, RightStretch, L"rightstretch")                              \
    K(Bool, TopStretch, L"topstretch")                                  \
    K(Bool, BottomStretch, L"bottomstretch")                            \
    K(Bool, StretchEffect, L"stretcheffect")                            \
    K(Stretch, StretchType, L"stretchtype")                             \
    K(Bool, MDIBGStretchEffect, L"mdibgstretcheffect")                  \
    K(Stretch, MDIBGStretchType, L"mdibgstretchtype")                   \
    K(Rect, ButtonsRect, L"buttonsrect")                                \
    K(Rect, CaptionRect, L"captionrect")                                \
    K(Int, ButtonsOffset, L"buttonsoffset")                             \
    K(Bool, ButtonsInLeft, L"buttonsinleft")                            \
    K(Rect, MaskRectArea, L"maskrectarea")                              \
    K(Point, HitTestLeftTopPoint, L"hittestlefttoppoint")               \
    K(Point, HitTestRightTopPoint, L"hittestrighttoppoint")             \
    K(Point, HitTestLeftBottomPoint, L"hittestleftbottompoint")         \
    K(Point, HitTestRightBottomPoint, L"hittestrightbottompoint")       \
    K(Point, RollUpLeftPoint, L"rollupleftpoint")                       \
    K(Point, RollUpRightPoint, L"rolluprightpoint")

#define SP_KEYS_FORM_REST(K)                                            \
    K(Rect, MainMenuRect, L"mainmenurect")                              \
    K(Rect, IconRect, L"iconrect")                                      \
    K(Bool, MainMenuPopupUp, L"mainmenupopupup")                        \
    K(Int, BorderWidth, L"borderwidth")                                 \
    K(Int, FormMinWidth, L"formminwidth")                               \
    K(Int, FormMinHeight, L"formminheight")                             \
    K(Bool, MDITabsTransparent, L"mditabstransparent")                  \
    K(Bool, MainMenuBarTransparent, L"mainmenubartransparent")          \
    K(Int, CursorIndex, L"cursorindex", -1)                             \
    K(Bool, AutoRenderingInActiveImage, L"autorenderinginactiveimage")  \
    K(Effect, InActiveEffect, L"inactiveeffect")                        \
    K(Rect, SizeGripArea, L"sizegriparea")                              \
    K(String, StatusBarName, L"statusbarname")

// The skin container: the pictures of a skin and the descriptions read
// from its text. Every skinned control points to one and finds its
// description by section name (IndexOfControl). This class holds the data
// and reads a skin text (ReadSkinIni) into it; the pictures are put in
// place by whoever loads the skin, before the text is read.
class TspSkinData : public TComponent {
    AE_CLASS(TspSkinData, TComponent)
public:
    // Construction
    // Empty; StartCursorIndex 1; the popup, hint and layer-frame
    // descriptions with their defaults; a colour set of zeros.
    explicit TspSkinData(TComponent* owner);
    ~TspSkinData() override;

    // Queries
    // Position in ControlList of the first description whose SectionName
    // equals name exactly (case-sensitive); -1 when none does.
    int IndexOfControl(const std::wstring& name) const;

    // Changes
    // ClearLists, then empties the five main bitmaps, clears their names
    // and sets Empty.
    void ClearAll();
    // Frees the areas, objects, controls and indexed pictures; sets the
    // popup and hint picture indexes and the layer frame's picture and
    // inactive picture indexes to -1 and rebuilds (frees) the layer images;
    // clears ActivePictureNames; resets SkinColors to the system colours.
    void ClearLists();
    // Reads section FORMINFO into the form fields below. When MaskName is
    // not empty, an empty MaskRectArea becomes ClientRect (else it grows to
    // hold ClientRect) and each hit-test point with a 0 coordinate takes its
    // corner point. Then, when the right-bottom point differs from the
    // left-top point in both x and y, the corner points are pulled inside
    // ClientRect.
    void LoadFormInfo(TCustomIniFile* ini);
    // Reads a skin text into a cleared container whose pictures are in
    // place: VERSION, the PICTURES names and "activepictures" list,
    // FORMINFO, POPUPWINDOW, LAYERFRAME (then the layer images), HINTWINDOW,
    // SKINCOLORS, SKINAREAS, SKINOBJECTS (each object then builds its state
    // images), SKINCONTROLS. Entries of a kind in no table are skipped.
    // Missing keys take their defaults; a malformed rectangle or point
    // raises EConvertError, leaving what was read so far. Empty is left as
    // it is: the loader sets it.
    void ReadSkinIni(TCustomIniFile* ini);

    // Loading (skindata_stored.cpp)
    // Nothing for an empty stored skin. Otherwise: Empty, WM_BEFORESKINLOAD,
    // ClearAll; the block is inflated and read (pictures by the version
    // rule, the indexed pictures, the text decoded in the ANSI code page and
    // read by ReadSkinIni); then Empty is cleared, OnLoadData runs and
    // WM_AFTERSKINLOAD and WM_SKINLOADDONE are broadcast. A version above 3
    // stops after the clearing. Damaged data, a bad BMP or a malformed value
    // raise out of the load and leave the container cleared and Empty.
    void LoadStoredSkin(TspCompressedStoredSkin* storedSkin);
    // Sends message to the owner form first when ShowLayeredBorders is false,
    // then to the screen's forms in screen order (from last to first when
    // ShowLayeredBorders is set and the layer frame has a picture), leaving
    // out the owner sent to and every "TspFormLayerWindow".
    void BroadcastSkinMessage(UINT message);

    // Properties (setters: see each)
    TspCompressedStoredSkin* CompressedStoredSkin() const { return compressedStoredSkin_; }
    // Stores it and, outside the designer, loads it when set.
    void SetCompressedStoredSkin(TspCompressedStoredSkin* value);
    TspCompressedSkinList* SkinList() const { return skinList_; }
    // Stores it and, outside the designer, loads item SkinIndex when valid.
    void SetSkinList(TspCompressedSkinList* value);
    int SkinIndex() const { return skinIndex_; }
    // With a list, only an index of an item is taken (and loaded).
    void SetSkinIndex(int value);
    TspResourceStrData* ResourceStrData() const { return resourceStrData_; }
    // Stores it and, outside the designer, broadcasts WM_SKINSTRINGSCHANGED.
    void SetResourceStrData(TspResourceStrData* value);
    bool SkinnableForm() const { return skinnableForm_; }
    void SetSkinnableForm(bool value);
    bool ShowLayeredBorders() const { return showLayeredBorders_; }
    void SetShowLayeredBorders(bool value);
    bool AeroBlurEnabled() const { return aeroBlurEnabled_; }
    void SetAeroBlurEnabled(bool value);
    bool EnableSkinEffects = true;
    bool ShowButtonGlowFrames = true;
    bool ShowCaptionButtonGlowFrames = true;
    bool AnimationForAllWindows = false;
    bool DlgTreeViewDrawSkin = true;
    std::wstring DlgTreeViewItemSkinDataName = L"listbox";
    bool DlgListViewDrawSkin = true;
    std::wstring DlgListViewItemSkinDataName = L"listbox";
    // After a load, with the container as sender.
    TNotifyEvent OnLoadData;

    // Data
    // True while no skin is loaded.
    bool Empty = true;
    std::wstring SkinName, SkinAuthor, AuthorEmail, AuthorURL, SkinComments;
    std::unique_ptr<TBitmap> Picture, InactivePicture, Mask, RollUpPicture, RollUpMask;
    std::wstring PictureName, MaskName, RollUpPictureName, RollUpMaskName;
    // The indexed pictures (TBitmap), owned; every picture index of every
    // description is an index into this list.
    std::unique_ptr<TObjectList> ActivePictures;
    std::unique_ptr<TStringList> ActivePictureNames;
    // TspDataSkinControl, TspDataSkinObject and TspDataSkinArea items, owned,
    // in their sections' order.
    std::unique_ptr<TObjectList> ControlList;
    std::unique_ptr<TObjectList> ObjectList;
    std::unique_ptr<TObjectList> AreaList;
    std::unique_ptr<TspDataSkinPopupWindow> PopupWindow;
    std::unique_ptr<TspDataSkinHintWindow> HintWindow;
    std::unique_ptr<TspDataSkinLayerFrame> LayerFrame;
    std::unique_ptr<TspSkinColors> SkinColors;
    // A description's "cursorindex" c selects screen cursor
    // StartCursorIndex + c.
    int StartCursorIndex = 1;

    // The form description (FORMINFO).
    SP_KEYS_FORM_FRAME(SP_FIELD)
    SP_KEYS_FORM_REST(SP_FIELD)

    // The indexed picture at index, or nullptr for -1 or an index not below
    // the picture count.
    TBitmap* ActivePicture(int index) const;

protected:
    // Clears the reference to a removed stored skin, string set or list.
    void Notification(TComponent* component, TOperation operation) override;

private:
    bool Designing() const { return HasState(csDesigning); }
    bool DesigningOrLoading() const { return HasState(csDesigning | csLoading); }

    TspCompressedStoredSkin* compressedStoredSkin_ = nullptr;
    TspCompressedSkinList* skinList_ = nullptr;
    int skinIndex_ = 0;
    TspResourceStrData* resourceStrData_ = nullptr;
    bool skinnableForm_ = true;
    bool showLayeredBorders_ = true;
    bool aeroBlurEnabled_ = true;
};

// ---------------------------------------------------------------------------
// Skin lists and resource strings (skindata_lists.cpp)
// ---------------------------------------------------------------------------

// One stored skin of a skin list; its "Skin" property holds the block in
// the ".skn" layout.
class TspSkinListItem : public TCollectionItem {
    AE_CLASS(TspSkinListItem, TCollectionItem)
public:
    // Named "spSkin" and the index it gets.
    explicit TspSkinListItem(TCollection* collection);
    ~TspSkinListItem() override;

    TspCompressedStoredSkin* StoredSkin() const { return storedSkin_.get(); }
    const std::wstring& Name() const { return name_; }
    void SetName(const std::wstring& value) { name_ = value; }
    const std::wstring& Description() const { return description_; }
    void SetDescription(const std::wstring& value) { description_ = value; }
    const std::wstring& FileName() const { return fileName_; }
    // In the designer (and not loading), builds the stored skin from the
    // file first and keeps the name without folder; else only stores it.
    void SetFileName(const std::wstring& value);
    const std::wstring& CompressedFileName() const { return compressedFileName_; }
    void SetCompressedFileName(const std::wstring& value);

    std::wstring GetDisplayName() override { return name_; }
    void Assign(TPersistent* source) override;
    void DefinePublishedProperties(TFiler& filer) override;
    void DefineProperties(TFiler& filer) override;

private:
    bool InDesigner() const;

    std::unique_ptr<TspCompressedStoredSkin> storedSkin_;
    std::wstring name_, description_, fileName_, compressedFileName_;
};

class TspSkinListItems : public TOwnedCollectionOf<TspSkinListItem, TspCompressedSkinList> {
    AE_CLASS(TspSkinListItems, TOwnedCollection)
public:
    explicit TspSkinListItems(TspCompressedSkinList* owner) : TOwnedCollectionOf(owner) {}
    TspCompressedSkinList* List() { return OwnerOf(); }
};

// Several stored skins; a container selects one by SkinList and SkinIndex.
class TspCompressedSkinList : public TComponent {
    AE_CLASS(TspCompressedSkinList, TComponent)
public:
    explicit TspCompressedSkinList(TComponent* owner);
    ~TspCompressedSkinList() override;

    TspSkinListItems* Skins() const { return skins_.get(); }
    // Copies value's items.
    void SetSkins(TspSkinListItems* value);
    void DefinePublishedProperties(TFiler& filer) override;

private:
    std::unique_ptr<TspSkinListItems> skins_;
};

// The texts of skinned dialogs and menus (key=text lines) and the character
// set skinned controls give their fonts.
class TspResourceStrData : public TComponent {
    AE_CLASS(TspResourceStrData, TComponent)
public:
    // The 131 default lines; CharSet 1.
    explicit TspResourceStrData(TComponent* owner);
    ~TspResourceStrData() override;

    TStrings* ResStrings() const { return resStrings_.get(); }
    // Copies value's lines.
    void SetResStrings(TStrings* value);
    // The text of key; empty when there is none.
    std::wstring GetResStr(const std::wstring& key) const { return resStrings_->Values(key); }
    TFontCharset CharSet = 1;
    void DefinePublishedProperties(TFiler& filer) override;

private:
    std::unique_ptr<TStringList> resStrings_;
};
