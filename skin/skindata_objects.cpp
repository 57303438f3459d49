// The object descriptions (the kinds of SKINOBJECTS) and the buttons' state
// images.
#include "skin/skindata_keys.h"

// Turns sections of a skin description into objects and back, and cuts the state images of the
// buttons out of the skin's pictures. CreateSkinObjectDescription picks a class by the kind text,
// and the constructors fill in defaults from the base class down. Reading and writing normally run
// the base's keys before the class's own, and some classes then complete fields from others they
// have read. Building images is a separate, later step that takes pictures and the layer frame
// from the skin data. The user object stands apart and handles a short key list of its own.
SP_DEFINE_KEY_TABLE(TspDataSkinObject, SP_KEYS_OBJECT)

TspDataSkinObject::TspDataSkinObject(const std::wstring& sectionName) : SectionName(sectionName) {
    // Covers the fields of this class only; each derived constructor adds its own table once this
    // one has run.
    KeysOfTspDataSkinObject().SetDefaults(this);
}

void TspDataSkinObject::ReadSection(TCustomIniFile* ini) { KeysOfTspDataSkinObject().Read(this, ini, SectionName); }

void TspDataSkinObject::WriteSection(TCustomIniFile* ini) {
    // Clears keys that the current tables would not overwrite, so nothing stale survives. Derived
    // classes must therefore call this method before they write: called last, it would wipe out
    // their own keys.
    ini->EraseSection(SectionName);
    KeysOfTspDataSkinObject().Write(this, ini, SectionName);
}

// Kinds without state images inherit this, so a caller can run the step over all objects without
// asking for their kind.
void TspDataSkinObject::BuildStateImages(TspSkinData*) {}

namespace {

// image := rect of picture pictureIndex as a 32-bit image whose alpha comes
// from the grey of picture maskIndex drawn at (0, 0), premultiplied; alpha
// 255 everywhere without a mask picture. No image for an empty rect or a
// picture index that selects no picture.
void BuildStateImage(std::unique_ptr<TspBitmap>& image, TspSkinData* skinData, int pictureIndex,
                     const TRect& rect, int maskIndex) {
    // The old image goes first, so an early return leaves a null pointer and not a picture from
    // the previous skin.
    image.reset();
    TBitmap* picture = skinData->ActivePicture(pictureIndex);
    if (IsNullRect(rect) || !picture) return;
    // The size comes from the rect alone and is used for picture and mask alike. A rect of (40, 0,
    // 60, 18) gives a 20 by 18 image copied from (40, 0), while its mask is taken from (0, 0) to
    // (20, 18); a mask picture thus holds one state, not a strip of them.
    const int width = RectWidth(rect), height = RectHeight(rect);
    auto result = std::make_unique<TspBitmap>();
    result->SetSize(width, height);
    // Must come before the alpha steps, because a GDI copy does not produce usable alpha values.
    BitBlt(result->DC(), 0, 0, width, height, picture->Canvas()->Handle(), rect.left, rect.top, SRCCOPY);
    result->SetAlphaBlend(true);
    if (TBitmap* mask = skinData->ActivePicture(maskIndex)) {
        // A temporary of the same size, so that colour and mask pixels correspond one to one.
        TspBitmap maskImage;
        maskImage.SetSize(width, height);
        BitBlt(maskImage.DC(), 0, 0, width, height, mask->Canvas()->Handle(), 0, 0, SRCCOPY);
        SetAlphaFromMaskPremultiplied(result.get(), &maskImage);
    } else {
        // With alpha 255 premultiplied and plain colours are equal, so no further step is needed.
        result->SetAlpha(255);
    }
    // Assigned last, so the field never holds a half-built image.
    image = std::move(result);
}

// The buttons build their images only for a layer frame with a picture and
// a full border.
bool LayerFrameWantsImages(TspSkinData* skinData) {
    // LayerFrame is dereferenced without a test and must exist by the time images are built.
    return skinData->LayerFrame->PictureIndex != -1 && skinData->LayerFrame->FullBorder;
}

// An empty restore hint of a caption button that maximises, minimises or
// rolls up reads "Restore".
void ApplyRestoreHint(std::wstring& restoreHint, const std::wstring& hint, TspCommand command) {
    // A text given by the skin wins. Otherwise hint and command must agree: "Maximize" with
    // cmMaximize gives "Restore", but "Maximize" with cmMinimize, or a hint in another language,
    // leaves it empty.
    if (!restoreHint.empty()) return;
    if ((hint == L"Maximize" && command == cmMaximize) || (hint == L"Minimize" && command == cmMinimize) ||
        ((hint == L"RollUp" || hint == L"Roll Up") && command == cmRollUp))
        restoreHint = L"Restore";
}

}  // namespace

SP_DEFINE_KEY_TABLE(TspDataSkinButton, SP_KEYS_BUTTON)

TspDataSkinButton::TspDataSkinButton(const std::wstring& sectionName) : TspDataSkinObject(sectionName) {
    // The base constructor has already run, so this table can override a default for an inherited
    // field but not the reverse.
    KeysOfTspDataSkinButton().SetDefaults(this);
}

void TspDataSkinButton::ReadSection(TCustomIniFile* ini) {
    TspDataSkinObject::ReadSection(ini);
    KeysOfTspDataSkinButton().Read(this, ini, SectionName);
}

void TspDataSkinButton::WriteSection(TCustomIniFile* ini) {
    // Comes first because it ends in the base class erasing the section.
    TspDataSkinObject::WriteSection(ini);
    KeysOfTspDataSkinButton().Write(this, ini, SectionName);
}

// With build false the images are freed, so switching to a skin that does not want them leaves
// none behind. Otherwise all four are cut from the same picture, each by its own rect, and a state
// with an empty rect simply has no image. The active and down states share one mask.
void TspDataSkinButton::BuildButtonImages(TspSkinData* skinData, bool build) {
    if (!build) {
        NormalImage.reset();
        ActiveImage.reset();
        DownImage.reset();
        InActiveImage.reset();
        return;
    }
    BuildStateImage(NormalImage, skinData, ActivePictureIndex, SkinRect, AlphaMaskPictureIndex);
    BuildStateImage(ActiveImage, skinData, ActivePictureIndex, ActiveSkinRect, AlphaMaskActivePictureIndex);
    BuildStateImage(DownImage, skinData, ActivePictureIndex, DownRect, AlphaMaskActivePictureIndex);
    BuildStateImage(InActiveImage, skinData, ActivePictureIndex, InActiveSkinRect, AlphaMaskInActivePictureIndex);
}

// The layer frame decides for the skin as a whole; run this again when the frame or the pictures
// change.
void TspDataSkinButton::BuildStateImages(TspSkinData* skinData) {
    BuildButtonImages(skinData, LayerFrameWantsImages(skinData));
}

SP_DEFINE_KEY_TABLE(TspDataSkinStdButton, SP_KEYS_STD_BUTTON)

TspDataSkinStdButton::TspDataSkinStdButton(const std::wstring& sectionName) : TspDataSkinButton(sectionName) {
    KeysOfTspDataSkinStdButton().SetDefaults(this);
}

void TspDataSkinStdButton::ReadSection(TCustomIniFile* ini) {
    TspDataSkinButton::ReadSection(ini);
    KeysOfTspDataSkinStdButton().Read(this, ini, SectionName);
    // Has to follow both tables, as it compares Hint and Command and must know whether the skin
    // supplied a RestoreHint.
    ApplyRestoreHint(RestoreHint, Hint, Command);
}

void TspDataSkinStdButton::WriteSection(TCustomIniFile* ini) {
    TspDataSkinButton::WriteSection(ini);
    KeysOfTspDataSkinStdButton().Write(this, ini, SectionName);
}

// The base call takes care of the four ordinary images; this method adds the set for the restored
// state under the same condition.
void TspDataSkinStdButton::BuildStateImages(TspSkinData* skinData) {
    TspDataSkinButton::BuildStateImages(skinData);
    if (!LayerFrameWantsImages(skinData)) {
        // Freed here because the base call knows nothing of these four fields.
        RestoreNormalImage.reset();
        RestoreActiveImage.reset();
        RestoreDownImage.reset();
        RestoreInActiveImage.reset();
        return;
    }
    // The restore images reuse the masks of the ordinary ones, so they need the same outline and
    // matching sizes.
    BuildStateImage(RestoreNormalImage, skinData, ActivePictureIndex, RestoreRect, AlphaMaskPictureIndex);
    BuildStateImage(RestoreActiveImage, skinData, ActivePictureIndex, RestoreActiveRect,
                    AlphaMaskActivePictureIndex);
    BuildStateImage(RestoreDownImage, skinData, ActivePictureIndex, RestoreDownRect, AlphaMaskActivePictureIndex);
    BuildStateImage(RestoreInActiveImage, skinData, ActivePictureIndex, RestoreInActiveRect,
                    AlphaMaskInActivePictureIndex);
}

// BuildStateImages below passes true, so this button gets images whatever the layer frame says; an
// empty rect or missing picture still gives none.
SP_DEFINE_DESCRIPTION(TspDataSkinCaptionMenuButton, TspDataSkinButton, SP_KEYS_CAPTION_MENU_BUTTON)

void TspDataSkinCaptionMenuButton::BuildStateImages(TspSkinData* skinData) { BuildButtonImages(skinData, true); }

SP_DEFINE_DESCRIPTION(TspDataSkinCaptionTab, TspDataSkinButton, SP_KEYS_CAPTION_TAB)

void TspDataSkinCaptionTab::BuildStateImages(TspSkinData* skinData) {
    // The tab pairs states and masks differently from BuildButtonImages, so the two cannot be
    // swapped. InActiveImage is not touched here.
    BuildStateImage(NormalImage, skinData, ActivePictureIndex, SkinRect, AlphaMaskInActivePictureIndex);
    BuildStateImage(ActiveImage, skinData, ActivePictureIndex, ActiveSkinRect, AlphaMaskActivePictureIndex);
    BuildStateImage(DownImage, skinData, ActivePictureIndex, DownRect, AlphaMaskPictureIndex);
}

// Needs nothing beyond its keys, so the macro supplies the constructor, reading and writing. A
// class with a step after or between the tables has to spell them out instead.
SP_DEFINE_DESCRIPTION(TspDataSkinCaption, TspDataSkinObject, SP_KEYS_CAPTION)

SP_DEFINE_KEY_TABLE(TspDataSkinMenuItem, SP_KEYS_MENU_ITEM)

TspDataSkinMenuItem::TspDataSkinMenuItem(const std::wstring& sectionName) : TspDataSkinObject(sectionName) {
    KeysOfTspDataSkinMenuItem().SetDefaults(this);
}

void TspDataSkinMenuItem::ReadSection(TCustomIniFile* ini) {
    TspDataSkinObject::ReadSection(ini);
    KeysOfTspDataSkinMenuItem().Read(this, ini, SectionName);
    // An active rect that the skin leaves empty takes over the plain one, so an active item still
    // shows its mark. With a check rect of (0, 0, 9, 9) and no active one, both become (0, 0, 9,
    // 9); if both are empty they stay so. It must follow the read, which sets missing rects again.
    for (auto [plain, active] : {std::pair{&CheckImageRect, &ActiveCheckImageRect},
                                 std::pair{&RadioImageRect, &ActiveRadioImageRect},
                                 std::pair{&ArrowImageRect, &ActiveArrowImageRect}})
        if (IsNullRect(*active)) *active = *plain;
}

void TspDataSkinMenuItem::WriteSection(TCustomIniFile* ini) {
    TspDataSkinObject::WriteSection(ini);
    KeysOfTspDataSkinMenuItem().Write(this, ini, SectionName);
}

SP_DEFINE_DESCRIPTION(TspDataSkinMainMenuItem, TspDataSkinObject, SP_KEYS_MAIN_MENU_ITEM)
SP_DEFINE_DESCRIPTION(TspDataSkinLabel, TspDataSkinObject, SP_KEYS_LABEL)

SP_DEFINE_KEY_TABLE(TspDataSkinBitLabel, SP_KEYS_BIT_LABEL)

TspDataSkinBitLabel::TspDataSkinBitLabel(const std::wstring& sectionName) : TspDataSkinObject(sectionName) {
    KeysOfTspDataSkinBitLabel().SetDefaults(this);
}

void TspDataSkinBitLabel::ReadSection(TCustomIniFile* ini) {
    TspDataSkinObject::ReadSection(ini);
    // Placed between the two tables: a value read by the base is discarded, while one read by the
    // class's own keys would stand.
    Morphing = false;
    KeysOfTspDataSkinBitLabel().Read(this, ini, SectionName);
}

void TspDataSkinBitLabel::WriteSection(TCustomIniFile* ini) {
    TspDataSkinObject::WriteSection(ini);
    KeysOfTspDataSkinBitLabel().Write(this, ini, SectionName);
}

SP_DEFINE_DESCRIPTION(TspDataSkinGauge, TspDataSkinObject, SP_KEYS_GAUGE)

SP_DEFINE_KEY_TABLE(TspDataSkinTrackBar, SP_KEYS_TRACK_BAR)

TspDataSkinTrackBar::TspDataSkinTrackBar(const std::wstring& sectionName) : TspDataSkinObject(sectionName) {
    KeysOfTspDataSkinTrackBar().SetDefaults(this);
}

void TspDataSkinTrackBar::ReadSection(TCustomIniFile* ini) {
    TspDataSkinObject::ReadSection(ini);
    KeysOfTspDataSkinTrackBar().Read(this, ini, SectionName);
    // Placed after both tables, so it is false whatever the section says.
    Morphing = false;
}

void TspDataSkinTrackBar::WriteSection(TCustomIniFile* ini) {
    TspDataSkinObject::WriteSection(ini);
    KeysOfTspDataSkinTrackBar().Write(this, ini, SectionName);
}

SP_DEFINE_DESCRIPTION(TspDataSkinFrameGaugeObject, TspDataSkinObject, SP_KEYS_FRAME_GAUGE_OBJECT)
SP_DEFINE_DESCRIPTION(TspDataSkinFrameRegulatorObject, TspDataSkinObject, SP_KEYS_FRAME_REGULATOR_OBJECT)

SP_DEFINE_KEY_TABLE(TspDataSkinAnimate, SP_KEYS_ANIMATE)

TspDataSkinAnimate::TspDataSkinAnimate(const std::wstring& sectionName) : TspDataSkinObject(sectionName) {
    KeysOfTspDataSkinAnimate().SetDefaults(this);
}

void TspDataSkinAnimate::ReadSection(TCustomIniFile* ini) {
    TspDataSkinObject::ReadSection(ini);
    // As for the bit label, this overrides the base's keys and not the class's own.
    Morphing = false;
    KeysOfTspDataSkinAnimate().Read(this, ini, SectionName);
    // Waits for the class's own keys for the same reason as in the standard button.
    ApplyRestoreHint(RestoreHint, Hint, Command);
}

void TspDataSkinAnimate::WriteSection(TCustomIniFile* ini) {
    TspDataSkinObject::WriteSection(ini);
    KeysOfTspDataSkinAnimate().Write(this, ini, SectionName);
}

namespace {

// The fields belong to TspDataSkinObject, so the table is made for that class and takes a user
// object through its base pointer. The default -1 applies when the cursor key is missing.
#define SP_KEYS_USER_OBJECT(K)                  \
    K(Bool, RollUp, L"rollup")                  \
    K(Rect, SkinRect, L"skinrect")              \
    K(Int, CursorIndex, L"cursorindex", -1)
SP_DEFINE_NAMED_KEY_TABLE(UserObjectKeys, TspDataSkinObject, SP_KEYS_USER_OBJECT)

}  // namespace

// Leaves out the base's reading on purpose of the short list: fields outside it keep the defaults
// from construction, even if the section has keys for them.
void TspDataUserObject::ReadSection(TCustomIniFile* ini) { UserObjectKeys().Read(this, ini, SectionName); }

void TspDataUserObject::WriteSection(TCustomIniFile* ini) {
    // The base's writing is not called, so the section has to be erased here.
    ini->EraseSection(SectionName);
    UserObjectKeys().Write(this, ini, SectionName);
}

namespace {

// Gives each constructor the same plain function type, which lets the table hold it as a pointer.
template <class C>
TspDataSkinObject* NewObject(const std::wstring& sectionName) {
    return new C(sectionName);
}

// The kind text is compared as a whole, so "button" does not catch "stdbutton" and the order of
// the rows does not matter.
struct ObjectKind {
    const wchar_t* kind;
    TspDataSkinObject* (*create)(const std::wstring& sectionName);
};

// A new kind needs a row here, or its sections produce no object.
constexpr ObjectKind kObjectKinds[] = {
    {L"button", NewObject<TspDataSkinButton>},
    {L"stdbutton", NewObject<TspDataSkinStdButton>},
    {L"mainmenubarbutton", NewObject<TspDataSkinMainMenuBarButton>},
    {L"captionmenubutton", NewObject<TspDataSkinCaptionMenuButton>},
    {L"captiontab", NewObject<TspDataSkinCaptionTab>},
    {L"caption", NewObject<TspDataSkinCaption>},
    {L"menuitem", NewObject<TspDataSkinMenuItem>},
    {L"mainmenuitem", NewObject<TspDataSkinMainMenuItem>},
    {L"mainmenubaritem", NewObject<TspDataSkinMainMenuBarItem>},
    {L"label", NewObject<TspDataSkinLabel>},
    {L"bitlabel", NewObject<TspDataSkinBitLabel>},
    {L"gauge", NewObject<TspDataSkinGauge>},
    {L"trackbar", NewObject<TspDataSkinTrackBar>},
    {L"framegauge", NewObject<TspDataSkinFrameGaugeObject>},
    {L"frameregulator", NewObject<TspDataSkinFrameRegulatorObject>},
    {L"switch", NewObject<TspDataSkinSwitch>},
    {L"animate", NewObject<TspDataSkinAnimate>},
    {L"userobject", NewObject<TspDataUserObject>},
};

}  // namespace

// The caller owns the result and must expect null for an unknown kind; the comparison is
// case-sensitive. The new object holds defaults only until ReadSection is called.
TspDataSkinObject* CreateSkinObjectDescription(const std::wstring& kind, const std::wstring& sectionName) {
    for (const auto& entry : kObjectKinds)
        if (kind == entry.kind) return entry.create(sectionName);
    return nullptr;
}
