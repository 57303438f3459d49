// The skin container, its areas and colours, the window descriptions and the
// reading of a skin text.
#include "skin/skindata_keys.h"

#include <algorithm>

// ---------------------------------------------------------------------------
// Window descriptions
// ---------------------------------------------------------------------------

SP_DEFINE_KEY_TABLE(TspDataSkinPopupWindow, SP_KEYS_POPUP_WINDOW)

TspDataSkinPopupWindow::TspDataSkinPopupWindow() { KeysOfTspDataSkinPopupWindow().SetDefaults(this); }

void TspDataSkinPopupWindow::LoadFromIni(TCustomIniFile* ini) {
    // Every field is assigned on each read, from its key or its default, so loading a second skin
    // leaves no popup setting from the first.
    KeysOfTspDataSkinPopupWindow().Read(this, ini, L"POPUPWINDOW");
}

SP_DEFINE_KEY_TABLE(TspDataSkinHintWindow, SP_KEYS_HINT_WINDOW)

TspDataSkinHintWindow::TspDataSkinHintWindow() { KeysOfTspDataSkinHintWindow().SetDefaults(this); }

void TspDataSkinHintWindow::LoadFromIni(TCustomIniFile* ini) {
    KeysOfTspDataSkinHintWindow().Read(this, ini, L"HINTWINDOW");
}

SP_DEFINE_KEY_TABLE(TspDataSkinLayerFrame, SP_KEYS_LAYER_FRAME)

TspDataSkinLayerFrame::TspDataSkinLayerFrame() { KeysOfTspDataSkinLayerFrame().SetDefaults(this); }

void TspDataSkinLayerFrame::LoadFromIni(TCustomIniFile* ini) {
    KeysOfTspDataSkinLayerFrame().Read(this, ini, L"LAYERFRAME");
}

namespace {

// image := a copy of picture pictureIndex with the alpha of the grey of
// picture maskIndex (not premultiplied), or absent when either index selects
// no picture.
void BuildLayerImage(std::unique_ptr<TspBitmap>& image, TspSkinData* skinData, int pictureIndex, int maskIndex) {
    // Freed first, so the early return below leaves no image from an earlier skin behind.
    image.reset();
    TBitmap* picture = skinData->ActivePicture(pictureIndex);
    TBitmap* mask = skinData->ActivePicture(maskIndex);
    // Both indexes must select a picture; a picture without its mask gives no image rather than an
    // opaque one.
    if (!picture || !mask) return;
    auto result = std::make_unique<TspBitmap>();
    result->Assign(picture);
    // The mask is copied into a bitmap of its own, so the container's picture is left as it was
    // for other descriptions that use the same index.
    TspBitmap maskImage;
    maskImage.Assign(mask);
    SetAlphaFromMask(result.get(), &maskImage);
    result->UpdateAlphaFlag();
    image = std::move(result);
}

}  // namespace

// Also serves to free the images: ClearLists calls it once the picture list is empty, when no
// index can select a picture.
void TspDataSkinLayerFrame::BuildLayerImages(TspSkinData* skinData) {
    BuildLayerImage(ActiveImage, skinData, PictureIndex, MaskPictureIndex);
    BuildLayerImage(InActiveImage, skinData, InActivePictureIndex, InActiveMaskPictureIndex);
}

// ---------------------------------------------------------------------------
// Areas and colours
// ---------------------------------------------------------------------------

TspDataSkinArea::TspDataSkinArea(const std::wstring& entry) {
    const TspSkinAreaEntry parsed = ParseSkinAreaEntry(entry);
    AreaName = parsed.Name;
    // The four numbers are edges, not a size: "grip:1,2,30,40;..." gives left 1, top 2, right 30,
    // bottom 40, an area 29 wide and 38 high.
    AreaRect = TRect{parsed.Rect[0], parsed.Rect[1], parsed.Rect[2], parsed.Rect[3]};
    std::copy(std::begin(parsed.Flags), std::end(parsed.Flags), Flags.begin());
}

namespace {

// Ties a colour field, through a member pointer, to its key in SKINCOLORS and to its system
// colour.
struct SkinColorKey {
    TColor TspSkinColors::*field;
    const wchar_t* key;
    TColor system;
};

// SetDefaults and LoadFromIni both run through this table, so a new colour needs a field in
// TspSkinColors and a row here; without the row it stays 0.
constexpr SkinColorKey kSkinColorKeys[] = {
    {&TspSkinColors::cBtnFace, L"cbtnface", clBtnFace},
    {&TspSkinColors::cBtnText, L"cbtntext", clBtnText},
    {&TspSkinColors::cWindow, L"cwindow", clWindow},
    {&TspSkinColors::cWindowText, L"cwindowtext", clWindowText},
    {&TspSkinColors::cHighLight, L"chighlight", clHighlight},
    {&TspSkinColors::cHighLightText, L"chighlighttext", clHighlightText},
    {&TspSkinColors::cBtnHighLight, L"cbtnhighlight", clBtnHighlight},
    {&TspSkinColors::cBtnShadow, L"cbtnshadow", clBtnShadow},
    {&TspSkinColors::c3DLight, L"c3dlight", cl3DLight},
    {&TspSkinColors::c3DDkShadow, L"c3ddkshadow", cl3DDkShadow},
};

}  // namespace

void TspSkinColors::SetDefaults() {
    for (const auto& entry : kSkinColorKeys) this->*entry.field = entry.system;
}

// A missing key overwrites the system colour that ClearLists had put in the field. A skin text
// without SKINCOLORS therefore ends with ten zeros, which is black, and not with the system
// colours.
void TspSkinColors::LoadFromIni(TCustomIniFile* ini) {
    for (const auto& entry : kSkinColorKeys)
        this->*entry.field = static_cast<TColor>(ini->ReadInteger(L"SKINCOLORS", entry.key, 0));
}

// ---------------------------------------------------------------------------
// TspSkinData
// ---------------------------------------------------------------------------

// FORMINFO in two parts: the mask area and hit-test points are settled
// between them.
SP_DEFINE_NAMED_KEY_TABLE(FormFrameKeys, TspSkinData, SP_KEYS_FORM_FRAME)
SP_DEFINE_NAMED_KEY_TABLE(FormRestKeys, TspSkinData, SP_KEYS_FORM_REST)

TspSkinData::TspSkinData(TComponent* owner)
    : TComponent(owner),
      Picture(std::make_unique<TBitmap>()),
      InactivePicture(std::make_unique<TBitmap>()),
      Mask(std::make_unique<TBitmap>()),
      RollUpPicture(std::make_unique<TBitmap>()),
      RollUpMask(std::make_unique<TBitmap>()),
      ActivePictures(std::make_unique<TObjectList>()),
      ActivePictureNames(std::make_unique<TStringList>()),
      ControlList(std::make_unique<TObjectList>()),
      ObjectList(std::make_unique<TObjectList>()),
      AreaList(std::make_unique<TObjectList>()),
      PopupWindow(std::make_unique<TspDataSkinPopupWindow>()),
      HintWindow(std::make_unique<TspDataSkinHintWindow>()),
      LayerFrame(std::make_unique<TspDataSkinLayerFrame>()),
      SkinColors(std::make_unique<TspSkinColors>()) {
    // The field initialisers leave zeros; these two calls bring in the defaults that differ, such
    // as -1 for picture and cursor indexes. The two tables together cover all FORMINFO fields.
    FormFrameKeys().SetDefaults(this);
    FormRestKeys().SetDefaults(this);
}

TspSkinData::~TspSkinData() {
    Empty = true;
    // Must run in the destructor body: it uses the window descriptions and the colour set as well
    // as the lists, and these members still exist here.
    ClearLists();
}

TBitmap* TspSkinData::ActivePicture(int index) const {
    if (index < 0 || index >= ActivePictures->Count()) return nullptr;
    // The cast is unchecked, so ActivePictures may hold nothing but TBitmap items. The list keeps
    // ownership, and the pointer is dead after ClearLists.
    return static_cast<TBitmap*>(ActivePictures->Items(index));
}

// A linear search. The position holds until the lists are next cleared, so a caller that keeps it
// must look it up again after a load.
int TspSkinData::IndexOfControl(const std::wstring& name) const {
    for (int i = 0; i < ControlList->Count(); ++i)
        if (static_cast<TspDataSkinControl*>(ControlList->Items(i))->SectionName == name) return i;
    return -1;
}

// The bitmap objects survive and lose their contents, so pointers to them stay valid. The skin
// name, the author fields and the FORMINFO fields keep their values until ReadSkinIni overwrites
// them.
void TspSkinData::ClearAll() {
    ClearLists();
    for (auto* bitmap : {Picture.get(), InactivePicture.get(), Mask.get(), RollUpPicture.get(), RollUpMask.get()})
        bitmap->Assign(nullptr);
    PictureName.clear();
    MaskName.clear();
    RollUpPictureName.clear();
    RollUpMaskName.clear();
    Empty = true;
}

void TspSkinData::ClearLists() {
    AreaList->Clear();
    ObjectList->Clear();
    ControlList->Clear();
    ActivePictures->Clear();
    PopupWindow->WindowPictureIndex = -1;
    HintWindow->WindowPictureIndex = -1;
    LayerFrame->PictureIndex = -1;
    LayerFrame->InActivePictureIndex = -1;
    // Comes after the pictures are freed and the indexes reset, so both lookups find nothing and
    // the old layer images are released.
    LayerFrame->BuildLayerImages(this);
    ActivePictureNames->Clear();
    SkinColors->SetDefaults();
}

void TspSkinData::LoadFormInfo(TCustomIniFile* ini) {
    const std::wstring section = L"FORMINFO";
    FormFrameKeys().Read(this, ini, section);
    // MaskName must already be read, which is why ReadSkinIni takes PICTURES before FORMINFO.
    if (!MaskName.empty()) {
        if (IsNullRect(MaskRectArea)) {
            MaskRectArea = ClientRect;
        } else {
            // The union of both rectangles: mask area (10,10,50,50) with client (5,20,60,40) gives
            // (5,10,60,50).
            MaskRectArea.left = std::min(MaskRectArea.left, ClientRect.left);
            MaskRectArea.top = std::min(MaskRectArea.top, ClientRect.top);
            MaskRectArea.right = std::max(MaskRectArea.right, ClientRect.right);
            MaskRectArea.bottom = std::max(MaskRectArea.bottom, ClientRect.bottom);
        }
        // Takes the corner points as the text gives them; the pulling into ClientRect further down
        // changes the corners but not the hit-test points copied here.
        for (auto [hitTest, corner] : {std::pair{&HitTestLeftTopPoint, &LeftTopPoint},
                                       std::pair{&HitTestRightTopPoint, &RightTopPoint},
                                       std::pair{&HitTestLeftBottomPoint, &LeftBottomPoint},
                                       std::pair{&HitTestRightBottomPoint, &RightBottomPoint}})
            if (IsNullPoint(*hitTest)) *hitTest = *corner;
    }
    FormRestKeys().Read(this, ini, section);
    // Corners left at their (0,0) defaults fail this test and stay untouched.
    if (RightBottomPoint.x != LeftTopPoint.x && RightBottomPoint.y != LeftTopPoint.y) {
        const TRect& c = ClientRect;
        // Each corner is limited on its own two sides. With client (4,20,96,90), a right-top point
        // (100,10) becomes (96,20).
        LeftTopPoint = {std::max(LeftTopPoint.x, c.left), std::max(LeftTopPoint.y, c.top)};
        RightTopPoint = {std::min(RightTopPoint.x, c.right), std::max(RightTopPoint.y, c.top)};
        LeftBottomPoint = {std::max(LeftBottomPoint.x, c.left), std::min(LeftBottomPoint.y, c.bottom)};
        RightBottomPoint = {std::min(RightBottomPoint.x, c.right), std::min(RightBottomPoint.y, c.bottom)};
    }
}

void TspSkinData::ReadSkinIni(TCustomIniFile* ini) {
    SkinName = ini->ReadString(L"VERSION", L"skinname", L"");
    SkinAuthor = ini->ReadString(L"VERSION", L"skinauthor", L"");
    AuthorEmail = ini->ReadString(L"VERSION", L"authoremail", L"");
    AuthorURL = ini->ReadString(L"VERSION", L"authorurl", L"");
    SkinComments = ini->ReadString(L"VERSION", L"skincomments", L"");

    PictureName = ini->ReadString(L"PICTURES", L"picture", L"");
    MaskName = ini->ReadString(L"PICTURES", L"mask", L"");
    RollUpPictureName = ini->ReadString(L"PICTURES", L"rolluppicture", L"");
    RollUpMaskName = ini->ReadString(L"PICTURES", L"rollupmask", L"");
    ReadIniCountedList(ini, L"PICTURES", L"activepictures", ActivePictureNames.get());

    LoadFormInfo(ini);
    PopupWindow->LoadFromIni(ini);
    LayerFrame->LoadFromIni(ini);
    // Needs the indexes just read and the indexed pictures in place.
    LayerFrame->BuildLayerImages(this);
    HintWindow->LoadFromIni(ini);
    SkinColors->LoadFromIni(ini);

    TStringList entries;
    ReadIniCountedList(ini, L"SKINAREAS", L"", &entries);
    for (int i = 0; i < entries.Count(); ++i) AreaList->Add(new TspDataSkinArea(entries.Strings(i)));

    // The same list serves three sections in turn; emptying it keeps the entries of one from being
    // taken for entries of the next.
    entries.Clear();
    ReadIniCountedList(ini, L"SKINOBJECTS", L"", &entries);
    for (int i = 0; i < entries.Count(); ++i) {
        const TspSkinEntry entry = SplitSkinEntry(entries.Strings(i));
        TspDataSkinObject* object = CreateSkinObjectDescription(entry.Kind, entry.Section);
        if (!object) continue;
        // Added before it is read, so that the list already owns the object if a malformed value
        // raises out of ReadSection.
        ObjectList->Add(object);
        object->ReadSection(ini);
        // Buttons look at the layer frame's picture and "fullborder" here, so LAYERFRAME has to be
        // read before the objects.
        object->BuildStateImages(this);
    }

    entries.Clear();
    ReadIniCountedList(ini, L"SKINCONTROLS", L"", &entries);
    for (int i = 0; i < entries.Count(); ++i) {
        const TspSkinEntry entry = SplitSkinEntry(entries.Strings(i));
        TspDataSkinControl* control = CreateSkinControlDescription(entry.Kind, entry.Section);
        // A skipped entry takes no place: if the second of three kinds is unknown, the third entry
        // lands at position 1 of ControlList.
        if (!control) continue;
        // As with the objects, ownership passes to the list before reading can raise.
        ControlList->Add(control);
        control->ReadSection(ini);
    }
}
