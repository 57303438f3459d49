// Skin lists (several stored skins in one component) and the resource
// strings of skinned dialogs.
#include "skin/skindata.h"

#include "platform/rtl/filer.h"
#include "platform/rtl/fileutils.h"
#include "platform/rtl/sysutils.h"

namespace {

// key=text, in the order skinned dialogs and menus look them up.
const wchar_t* const kDefaultResStrings[] = {
    L"MI_MINCAPTION=Mi&nimize",
    L"MI_MAXCAPTION=Ma&ximize",
    L"MI_CLOSECAPTION=&Close",
    L"MI_RESTORECAPTION=&Restore",
    L"MI_MINTOTRAYCAPTION=Minimize to &Tray",
    L"MI_ROLLUPCAPTION=Ro&llUp",
    L"MINBUTTON_HINT=Minimize",
    L"MAXBUTTON_HINT=Maximize",
    L"CLOSEBUTTON_HINT=Close",
    L"TRAYBUTTON_HINT=Minimize to Tray",
    L"ROLLUPBUTTON_HINT=Roll Up",
    L"MENUBUTTON_HINT=System menu",
    L"RESTORE_HINT=Restore",
    L"EDIT_UNDO=Undo",
    L"EDIT_COPY=Copy",
    L"EDIT_CUT=Cut",
    L"EDIT_PASTE=Paste",
    L"EDIT_DELETE=Delete",
    L"EDIT_SELECTALL=Select All",
    L"MSG_BTN_YES=&Yes",
    L"MSG_BTN_NO=&No",
    L"MSG_BTN_OK=OK",
    L"MSG_BTN_CANCEL=Cancel",
    L"MSG_BTN_ABORT=&Abort",
    L"MSG_BTN_RETRY=&Retry",
    L"MSG_BTN_IGNORE=&Ignore",
    L"MSG_BTN_ALL=&All",
    L"MSG_BTN_NOTOALL=N&oToAll",
    L"MSG_BTN_YESTOALL=&YesToAll",
    L"MSG_BTN_HELP=&Help",
    L"MSG_BTN_OPEN=&Open",
    L"MSG_BTN_SAVE=&Save",
    L"MSG_BTN_CLOSE=Close",
    L"MSG_BTN_BACK_HINT=Back",
    L"MSG_BTN_UP_HINT=Up one level",
    L"MSG_BTN_NEWFOLDER_HINT=New folder",
    L"MSG_BTN_VIEWMENU_HINT=View",
    L"MSG_BTN_STRETCH_HINT=Stretch",
    L"MSG_FILENAME=File name:",
    L"MSG_FILETYPE=Files of type:",
    L"MSG_NEWFOLDER=New Folder",
    L"MSG_LV_DETAILS=Details",
    L"MSG_LV_ICON=Large icons",
    L"MSG_LV_SMALLICON=Small icons",
    L"MSG_LV_LIST=List",
    L"MSG_PREVIEWSKIN=Preview",
    L"MSG_PREVIEWBUTTON=Preview",
    L"MSG_OVERWRITE=Do you want to overwrite old file?",
    L"MSG_CAP_WARNING=Warning",
    L"MSG_CAP_ERROR=Error",
    L"MSG_CAP_INFORMATION=Information",
    L"MSG_CAP_CONFIRM=Confirm",
    L"MSG_CAP_SHOWFLAG=Do not display this message again",
    L"CALC_CAP=Calculator",
    L"ERROR=Error",
    L"COLORGRID_CAP=Basic colors",
    L"CUSTOMCOLORGRID_CAP=Custom colors",
    L"ADDCUSTOMCOLORBUTTON_CAP=Add to Custom Colors",
    L"FONTDLG_COLOR=Color:",
    L"FONTDLG_NAME=Name:",
    L"FONTDLG_SIZE=Size:",
    L"FONTDLG_HEIGHT=Height:",
    L"FONTDLG_EXAMPLE=Example",
    L"FONTDLG_STYLE=Style",
    L"FONTDLG_SCRIPT=Script:",
    L"DB_DELETE_QUESTION=Delete record?",
    L"DB_MULTIPLEDELETE_QUESTION=Delete all selected records?",
    L"NODISKINDRIVE=There is no disk in Drive or Drive is not ready",
    L"NOVALIDDRIVEID=Invalid drive",
    L"FLV_NAME=Name",
    L"FLV_SIZE=Size",
    L"FLV_TYPE=Type",
    L"FLV_LOOKIN=Look in:",
    L"FLV_MODIFIED=Modified",
    L"FLV_ATTRIBUTES=Attributes",
    L"FLV_DISKSIZE=Disk size",
    L"FLV_FREESPACE=Free space",
    L"PRNDLG_NAME=Name:",
    L"PRNDLG_PRINTER=Printer",
    L"PRNDLG_PROPERTIES=Properties...",
    L"PRNDLG_TYPE=Type:",
    L"PRNDLG_STATUS=Status:",
    L"PRNDLG_WHERE=Where:",
    L"PRNDLG_COMMENT=Comment:",
    L"PRNDLG_PRINTRANGE=Print range",
    L"PRNDLG_COPIES=Copies",
    L"PRNDLG_NUMCOPIES=Number of copies:",
    L"PRNDLG_COLLATE=Collate",
    L"PRNDLG_ALL=All",
    L"PRNDLG_PAGES=Pages",
    L"PRNDLG_SELECTION=Selection",
    L"PRNDLG_PRINTTOFILE=Print to file",
    L"PRNDLG_FROM=from:",
    L"PRNDLG_TO=to:",
    L"PRNDLG_ORIENTATION=Orientation",
    L"PRNDLG_PAPER=Paper",
    L"PRNDLG_PORTRAIT=Portrait",
    L"PRNDLG_LANDSCAPE=Landscape",
    L"PRNDLG_SOURCE=Source:",
    L"PRNDLG_SIZE=Size:",
    L"PRNDLG_MARGINS=Margins (millimeters)",
    L"PRNDLG_MARGINS_INCHES=Margins (inches)",
    L"PRNDLG_LEFT=Left:",
    L"PRNDLG_RIGHT=Right:",
    L"PRNDLG_TOP=Top:",
    L"PRNDLG_BOTTOM=Bottom:",
    L"PRNDLG_WARNING=There are no printers in your system!",
    L"FIND_NEXT=Find Next",
    L"FIND_WHAT=Find what:",
    L"FIND_DIRECTION=Direction",
    L"FIND_DIRECTIONUP=Up",
    L"FIND_DIRECTIONDOWN=Down",
    L"FIND_MATCH_CASE=Match case",
    L"FIND_MATCH_WHOLE_WORD_ONLY=Match whole word only",
    L"FIND_REPLACE_WITH=Replace with:",
    L"FIND_REPLACE=Replace",
    L"FIND_REPLACE_All=Replace All",
    L"FIND_REPLACE_CLOSE=Close",
    L"MORECOLORS=More colors...",
    L"AUTOCOLOR=Automatic",
    L"CUSTOMCOLOR=Custom...",
    L"DBNAV_FIRST=First record",
    L"DBNAV_PRIOR=Prior record",
    L"DBNAV_NEXT=Next record",
    L"DBNAV_LAST=Last record",
    L"DBNAV_INSERT=Insert record",
    L"DBNAV_DELETE=Delete record",
    L"DBNAV_EDIT=Edit record",
    L"DBNAV_POST=Post edit",
    L"DBNAV_CANCEL=Cancel edit",
    L"DBNAV_REFRESH=Refresh data",
};

}  // namespace

// ---------------------------------------------------------------------------
// TspSkinListItem
// ---------------------------------------------------------------------------

TspSkinListItem::TspSkinListItem(TCollection* collection)
    : TCollectionItem(collection), storedSkin_(std::make_unique<TspCompressedStoredSkin>(nullptr)) {
    // Index() is usable here because the base constructor has already put the item into its
    // collection. The name is a starting value and not a unique key: with spSkin0 and spSkin1
    // present, deleting the first moves the other to index 0, and the next item added gets index 1
    // and is called spSkin1 again.
    name_ = Format(L"spSkin%d", {Index()});
}

// The item owns its stored skin through storedSkin_, so the packed data goes with it.
TspSkinListItem::~TspSkinListItem() = default;

// True only while the owning list is being edited in a form designer and is not loading. An item
// outside a TspSkinListItems collection, or in one without a list, counts as not in the designer.
// The csLoading test matters because the streaming code calls the same setters: without it,
// opening a form in the designer would try to open the skin files again.
bool TspSkinListItem::InDesigner() const {
    auto* items = dynamic_cast<TspSkinListItems*>(Collection());
    TspCompressedSkinList* list = items ? items->List() : nullptr;
    return list && list->HasState(csDesigning) && !list->HasState(csLoading);
}

// Has two behaviours. At run time and during loading it records the text and leaves the stored
// skin alone, so assigning a name in a program does not load a skin. In the designer it packs the
// named skin into storedSkin_.
void TspSkinListItem::SetFileName(const std::wstring& value) {
    if (!InDesigner()) {
        fileName_ = value;
        return;
    }
    // Packing comes before the name changes, so if it throws, the item keeps its former name. It
    // also needs the full path, of which only the last part is kept: "C:\skins\blue\main.ini" is
    // remembered as "main.ini".
    storedSkin_->CompressFromSkinFile(value);
    fileName_ = ExtractFileName(value);
}

// Works like SetFileName but takes a skin that is already packed. Both setters fill the same
// storedSkin_, so in the designer the latest assignment decides the content, while the other name
// field stays as it was.
void TspSkinListItem::SetCompressedFileName(const std::wstring& value) {
    if (!InDesigner()) {
        compressedFileName_ = value;
        return;
    }
    // The full path is used for loading and then dropped, which keeps folders of the designer's
    // machine out of the saved form.
    storedSkin_->LoadFromSknFile(value);
    compressedFileName_ = ExtractFileName(value);
}

// Copies the fields directly and not through the setters. In the designer the setters would look
// for files by names that have lost their folder, and would replace the skin.
void TspSkinListItem::Assign(TPersistent* source) {
    if (auto* other = dynamic_cast<TspSkinListItem*>(source)) {
        name_ = other->name_;
        description_ = other->description_;
        fileName_ = other->fileName_;
        compressedFileName_ = other->compressedFileName_;
        // The skin passes through a memory stream in its packed form, so the items share no data
        // and either one can be changed or freed alone.
        TMemoryStream skn;
        other->storedSkin_->SaveToSknStream(&skn);
        storedSkin_->LoadFromSknStream(&skn);
        return;
    }
    // Any other source, null included, is left to the base class to handle or refuse.
    TCollectionItem::Assign(source);
}

// The last argument of each entry decides whether the property is written, so empty texts take no
// space in the form.
void TspSkinListItem::DefinePublishedProperties(TFiler& filer) {
    TCollectionItem::DefinePublishedProperties(filer);
    // An item read from a form without a Name entry keeps the name its constructor made.
    filer.DefineProperty(
        L"Name", [this](TReader& r) { name_ = r.ReadString(); }, [this](TWriter& w) { w.WriteString(name_); },
        !name_.empty());
    filer.DefineProperty(
        L"Description", [this](TReader& r) { description_ = r.ReadString(); },
        [this](TWriter& w) { w.WriteString(description_); }, !description_.empty());
    // Reading goes through the setter. While the list is loading, InDesigner() is false, so only
    // the text is taken and the skin itself comes from the "Skin" data.
    filer.DefineProperty(
        L"FileName", [this](TReader& r) { SetFileName(r.ReadString()); },
        [this](TWriter& w) { w.WriteString(fileName_); }, !fileName_.empty());
    // Follows the same path as FileName, with the same dependence on csLoading.
    filer.DefineProperty(
        L"CompressedFileName", [this](TReader& r) { SetCompressedFileName(r.ReadString()); },
        [this](TWriter& w) { w.WriteString(compressedFileName_); }, !compressedFileName_.empty());
}

void TspSkinListItem::DefineProperties(TFiler& filer) {
    TCollectionItem::DefineProperties(filer);
    // The packed skin is embedded in the form, which is why a program does not need the original
    // skin files. The final true writes the block unconditionally, even for an item that has no
    // skin yet.
    filer.DefineBinaryProperty(
        L"Skin", [this](TStream& s) { storedSkin_->LoadFromSknStream(&s); },
        [this](TStream& s) { storedSkin_->SaveToSknStream(&s); }, true);
}

// ---------------------------------------------------------------------------
// TspCompressedSkinList
// ---------------------------------------------------------------------------

TspCompressedSkinList::TspCompressedSkinList(TComponent* owner)
    : TComponent(owner), skins_(std::make_unique<TspSkinListItems>(this)) {}

// Destroys the collection and with it the items and their skins; pointers to items must not
// outlive the list.
TspCompressedSkinList::~TspCompressedSkinList() = default;

// Copies the items into the list's own collection. The caller keeps ownership of value, and skins_
// is never replaced, so its back pointer to this list stays right.
void TspCompressedSkinList::SetSkins(TspSkinListItems* value) { skins_->Assign(value); }

void TspCompressedSkinList::DefinePublishedProperties(TFiler& filer) {
    TComponent::DefinePublishedProperties(filer);
    // The existing collection is handed over, so reading fills it in place and the items can reach
    // the list through it.
    filer.DefineObjectProperty(L"Skins", skins_.get());
}

// ---------------------------------------------------------------------------
// TspResourceStrData
// ---------------------------------------------------------------------------

TspResourceStrData::TspResourceStrData(TComponent* owner)
    : TComponent(owner), resStrings_(std::make_unique<TStringList>()) {
    // The table is copied line by line into a list of the component's own, so editing the texts of
    // one component does not affect another.
    for (const wchar_t* line : kDefaultResStrings) resStrings_->Add(line);
}

// resStrings_ is owned and is freed here.
TspResourceStrData::~TspResourceStrData() = default;

// Replaces the whole list and does not merge. A translation must bring each key it needs, since
// built-in texts missing from value are gone afterwards.
void TspResourceStrData::SetResStrings(TStrings* value) { resStrings_->Assign(value); }

void TspResourceStrData::DefinePublishedProperties(TFiler& filer) {
    TComponent::DefinePublishedProperties(filer);
    // No write condition is given, unlike for CharSet below.
    filer.DefineObjectProperty(L"ResStrings", resStrings_.get());
    // The value 1 is left out of the form. On reading, a missing entry leaves CharSet as it was,
    // so its initial value has to agree with this test.
    filer.DefineProperty(
        L"CharSet", [this](TReader& r) { CharSet = static_cast<TFontCharset>(r.ReadInteger()); },
        [this](TWriter& w) { w.WriteInteger(CharSet); }, CharSet != 1);
}
