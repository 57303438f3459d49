// The stored skin (a compressed block), its ".skn" form, the container's
// loading of it, its property setters and its messages to the forms.
#include "skin/skindata.h"

#include "platform/controls/forms.h"
#include "platform/rtl/filer.h"
#include "platform/rtl/fileutils.h"
#include "platform/rtl/inifiles.h"
#include "platform/rtl/scopeguard.h"
#include "platform/rtl/sysutils.h"
#include "skin/sputils.h"

#include <windows.h>

#include <cstdint>
#include <cstring>
#include <vector>

namespace {

// Skin texts are bytes in the ANSI code page, whatever they would also be
// in another encoding.
void LoadAnsiLines(const std::uint8_t* bytes, std::size_t size, TStrings* lines) {
    // The text is converted in two calls, the first only measuring it. MultiByteToWideChar treats
    // a length of 0 as an error, so empty input skips both calls and sets an empty text, which
    // also replaces whatever the list held before.
    std::wstring text;
    if (size > 0) {
        const int n = MultiByteToWideChar(CP_ACP, 0, reinterpret_cast<const char*>(bytes), static_cast<int>(size),
                                          nullptr, 0);
        text.resize(static_cast<std::size_t>(n));
        MultiByteToWideChar(CP_ACP, 0, reinterpret_cast<const char*>(bytes), static_cast<int>(size), text.data(), n);
    }
    lines->SetText(text);
}

}  // namespace

// ---------------------------------------------------------------------------
// TspCompressedStoredSkin
// ---------------------------------------------------------------------------

TspCompressedStoredSkin::TspCompressedStoredSkin(TComponent* owner)
    : TComponent(owner), compressed_(std::make_unique<TMemoryStream>()) {}

TspCompressedStoredSkin::~TspCompressedStoredSkin() = default;

// LoadStoredSkin relies on this test to leave early, because inflating a block of no bytes raises
// ESkinDecompressionError.
bool TspCompressedStoredSkin::IsEmpty() const { return compressed_->Size() == 0; }

// Builds the inflated layout in a local stream and deflates it in the last step. The order of the
// writes is the format: version, five flagged main pictures, the count and the active pictures,
// then the text. SplitStoredSkin reads them back in the same order, so a change here needs a
// matching one there.
void TspCompressedStoredSkin::CompressFromSkinFile(const std::wstring& fileName) {
    TMemoryStream file;
    file.LoadFromFile(fileName);
    TStringList lines;
    LoadAnsiLines(static_cast<const std::uint8_t*>(file.Memory()), static_cast<std::size_t>(file.Size()), &lines);
    TMemIniFile ini(L"");
    ini.SetStrings(&lines);
    // The sections are checked before the block is cleared, so a text that lacks one of them
    // leaves the former block in place.
    for (const wchar_t* section : {L"VERSION", L"PICTURES", L"FORMINFO", L"SKINOBJECTS", L"SKINCONTROLS"})
        if (!ini.SectionExists(section)) return;

    const std::wstring folder = ExtractFilePath(fileName);
    // From here on a picture file that fails to load leaves the block empty, since the new data
    // reaches it only through CompressStream at the end.
    compressed_->Clear();
    TMemoryStream stream;
    // The version decides which main pictures the reader expects. The keys in the loop below must
    // keep the order MainPicturesOfVersion gives for 2: picture, inactive picture, mask, roll-up
    // picture, roll-up mask.
    const std::int32_t version = 2;
    stream.WriteBuffer(&version, 4);
    TBitmap bitmap;
    for (const wchar_t* key : {L"picture", L"inactivepicture", L"mask", L"rolluppicture", L"rollupmask"}) {
        const std::wstring name = ini.ReadString(L"PICTURES", key, L"");
        // One bitmap serves all the keys, so a key without a file name must empty it. Otherwise
        // the picture of the key before would be stored again under this one.
        if (!name.empty())
            bitmap.LoadFromFile(folder + name);
        else
            bitmap.Assign(nullptr);
        // The flag is 1 for an empty picture and 0 for one whose BMP follows; SplitStoredSkin
        // takes 0 as present. A skin with only a picture and a mask gives the flags 0, 1, 0, 1, 1.
        const std::uint8_t empty = bitmap.Empty() ? 1 : 0;
        stream.WriteBuffer(&empty, 1);
        if (!empty) bitmap.SaveToStream(&stream);
    }
    TStringList names;
    ReadIniCountedList(&ini, L"PICTURES", L"activepictures", &names);
    // The active pictures carry no flag bytes. The reader depends on this count alone to know
    // where they end and the text begins.
    const std::int32_t count = names.Count();
    stream.WriteBuffer(&count, 4);
    for (int i = 0; i < names.Count(); ++i) {
        bitmap.LoadFromFile(folder + names.Strings(i));
        bitmap.SaveToStream(&stream);
    }
    // The text goes last because it has no length field: whatever follows the pictures is text. It
    // is written as ANSI to match LoadAnsiLines on the way back.
    lines.SaveToStream(&stream, teAnsi);
    CompressStream(&stream, compressed_.get());
}

void TspCompressedStoredSkin::LoadFromSknFile(const std::wstring& fileName) {
    // Cleared before the file is opened, so a file that cannot be opened leaves the component
    // empty rather than holding the former skin.
    compressed_->Clear();
    TFileStream file(fileName, fmOpenRead | fmShareDenyWrite);
    LoadFromSknStream(&file);
}

void TspCompressedStoredSkin::LoadFromSknStream(TStream* stream) { ReadSknFrame(stream, compressed_.get()); }

void TspCompressedStoredSkin::SaveToSknStream(TStream* stream) { WriteSknFrame(stream, compressed_.get()); }

void TspCompressedStoredSkin::DecompressTo(TMemoryStream* stream) { DecompressStream(stream, compressed_.get()); }

void TspCompressedStoredSkin::SetFileName(const std::wstring& value) {
    // The skin file is read only when the property is changed in the designer. At run time and
    // while the component is being loaded just the name is kept, as the block itself comes from
    // CompressedData.
    if (!HasState(csDesigning) || HasState(csLoading)) {
        fileName_ = value;
        return;
    }
    // The path is dropped for the stored name, but the full value is still needed to find the skin
    // file and the pictures beside it.
    fileName_ = ExtractFileName(value);
    CompressFromSkinFile(value);
}

void TspCompressedStoredSkin::SetCompressedFileName(const std::wstring& value) {
    // The same rule as in SetFileName: outside the designer, or during loading, no file is
    // touched.
    if (!HasState(csDesigning) || HasState(csLoading)) {
        compressedFileName_ = value;
        return;
    }
    compressedFileName_ = ExtractFileName(value);
    LoadFromSknFile(value);
}

void TspCompressedStoredSkin::DefinePublishedProperties(TFiler& filer) {
    TComponent::DefinePublishedProperties(filer);
    filer.DefineProperty(
        L"Description", [this](TReader& r) { description_ = r.ReadString(); },
        [this](TWriter& w) { w.WriteString(description_); }, !description_.empty());
    // Reading goes through the setter, which in the loading state records the name and does not
    // look for the file.
    filer.DefineProperty(
        L"FileName", [this](TReader& r) { SetFileName(r.ReadString()); },
        [this](TWriter& w) { w.WriteString(fileName_); }, !fileName_.empty());
    filer.DefineProperty(
        L"CompressedFileName", [this](TReader& r) { SetCompressedFileName(r.ReadString()); },
        [this](TWriter& w) { w.WriteString(compressedFileName_); }, !compressedFileName_.empty());
}

void TspCompressedStoredSkin::DefineProperties(TFiler& filer) {
    TComponent::DefineProperties(filer);
    filer.DefineBinaryProperty(
        L"CompressedData",
        [this](TStream& s) {
            compressed_->Clear();
            s.SetPosition(0);
            // A count of 0 asks for the whole stream, not for nothing. ReadSknFrame guards its own
            // CopyFrom against a length of 0 for this reason.
            compressed_->CopyFrom(&s, 0);
            compressed_->SetPosition(0);
        },
        [this](TStream& s) {
            if (compressed_->Size() > 0) s.WriteBuffer(compressed_->Memory(), static_cast<int>(compressed_->Size()));
        },
        true);
}

// ---------------------------------------------------------------------------
// TspSkinData: loading
// ---------------------------------------------------------------------------

void TspSkinData::LoadStoredSkin(TspCompressedStoredSkin* storedSkin) {
    // Without a usable block the skin now loaded stays as it is, and the forms get no message.
    if (!storedSkin || storedSkin->IsEmpty()) return;
    // Set before the first message, so that forms handling WM_BEFORESKINLOAD already see the
    // container as empty while its pictures still exist.
    Empty = true;
    BroadcastSkinMessage(WM_BEFORESKINLOAD);
    ClearAll();
    // A load that fails leaves no half-read skin behind.
    TScopeGuard clearOnFailure([this] { ClearAll(); });
    {
        TMemoryStream stream;
        storedSkin->DecompressTo(&stream);
        const auto* memory = static_cast<const std::uint8_t*>(stream.Memory());
        const TspStoredSkinParts parts = SplitStoredSkin(memory, static_cast<std::size_t>(stream.Size()));
        // A newer format ends the load quietly. The container was cleared above and Empty stays
        // true, so the guard has nothing left to do; OnLoadData and the two closing messages are
        // skipped.
        if (parts.Version > 3) {
            clearOnFailure.Dismiss();
            return;
        }

        // Each BMP is read by the bitmap class from its place in the stream
        // (it takes exactly the length its file header gives).
        auto load = [&stream](TBitmap* bitmap, const TspByteRange& range) {
            // The ranges count from the start of the stream, so the pictures can be loaded in any
            // order, whatever position the previous load left.
            stream.SetPosition(static_cast<std::int64_t>(range.Offset));
            bitmap->LoadFromStream(&stream);
        };
        TBitmap* const mains[] = {Picture.get(), InactivePicture.get(), Mask.get(), RollUpPicture.get(),
                                  RollUpMask.get()};
        for (const auto& main : parts.Mains) {
            if (main.Present)
                load(mains[main.Which], main.Bmp);
            else
                mains[main.Which]->Assign(nullptr);
        }
        for (const TspByteRange& range : parts.Pictures) {
            auto* bitmap = new TBitmap;
            // Added before it is loaded, so that a load that throws leaves the bitmap held by the
            // list instead of losing the pointer.
            ActivePictures->Add(bitmap);
            load(bitmap, range);
        }

        TStringList lines;
        LoadAnsiLines(memory + parts.Text.Offset, parts.Text.Length, &lines);
        TMemIniFile ini(L"");
        ini.SetStrings(&lines);
        ReadSkinIni(&ini);
    }
    // Dismissed before the handler and the messages run: an exception from one of them must not
    // wipe a skin that was read completely.
    clearOnFailure.Dismiss();
    Empty = false;
    if (OnLoadData) OnLoadData(this);
    BroadcastSkinMessage(WM_AFTERSKINLOAD);
    BroadcastSkinMessage(WM_SKINLOADDONE);
}

void TspSkinData::BroadcastSkinMessage(UINT message) {
    const auto wParam = reinterpret_cast<WPARAM>(this);
    TCustomForm* first = nullptr;
    if (!showLayeredBorders_) {
        first = dynamic_cast<TCustomForm*>(Owner());
        if (first) SendMessageW(first->Handle(), message, wParam, 1000);
    }
    // The handles are collected before anything is sent, because a form's handler may create or
    // free forms and so change the list being walked.
    std::vector<HWND> windows;
    for (int i = 0; i < Screen->FormCount(); ++i) {
        TCustomForm* form = Screen->Forms(i);
        if (form == first || form->ClassName() == L"TspFormLayerWindow") continue;
        windows.push_back(form->Handle());
    }
    // With forms A, B, C and owner B, the order without layered borders is B, A, C. With them and
    // a layer picture set it is C, B, A, and the owner gets no special place.
    if (showLayeredBorders_ && LayerFrame->PictureIndex != -1) {
        for (auto it = windows.rbegin(); it != windows.rend(); ++it) SendMessageW(*it, message, wParam, 1000);
    } else {
        for (HWND window : windows) SendMessageW(window, message, wParam, 1000);
    }
}

// ---------------------------------------------------------------------------
// TspSkinData: properties
// ---------------------------------------------------------------------------

void TspSkinData::Notification(TComponent* component, TOperation operation) {
    TComponent::Notification(component, operation);
    if (operation != opRemove) return;
    // The container does not own these components. Forgetting them here, after the
    // FreeNotification calls in the setters, keeps the pointers from outliving them.
    if (component == compressedStoredSkin_) compressedStoredSkin_ = nullptr;
    if (component == resourceStrData_) resourceStrData_ = nullptr;
    if (component == skinList_) skinList_ = nullptr;
}

void TspSkinData::SetCompressedStoredSkin(TspCompressedStoredSkin* value) {
    compressedStoredSkin_ = value;
    if (value) value->FreeNotification(this);
    // There is no test for an unchanged value, so assigning the same component again reloads it.
    // Assigning null keeps the loaded skin.
    if (!Designing() && value) LoadStoredSkin(value);
}

void TspSkinData::SetSkinList(TspCompressedSkinList* value) {
    skinList_ = value;
    if (value) value->FreeNotification(this);
    if (!Designing() && value && skinIndex_ >= 0 && skinIndex_ < value->Skins()->Count())
        LoadStoredSkin(value->Skins()->Items(skinIndex_)->StoredSkin());
}

void TspSkinData::SetSkinIndex(int value) {
    if (value == skinIndex_) return;
    // Without a list the range cannot be checked, so the value is just kept and SetSkinList tests
    // it later. An index of 2 set first thus loads the third skin once a list of five arrives.
    if (!skinList_) {
        skinIndex_ = value;
        return;
    }
    if (value < 0 || value >= skinList_->Skins()->Count()) return;
    skinIndex_ = value;
    if (!Designing()) LoadStoredSkin(skinList_->Skins()->Items(value)->StoredSkin());
}

void TspSkinData::SetResourceStrData(TspResourceStrData* value) {
    resourceStrData_ = value;
    if (value) value->FreeNotification(this);
    // Sent for null too, so the forms also learn that the strings are gone.
    if (!Designing()) BroadcastSkinMessage(WM_SKINSTRINGSCHANGED);
}

void TspSkinData::SetSkinnableForm(bool value) {
    if (value == skinnableForm_) return;
    skinnableForm_ = value;
    if (!DesigningOrLoading()) BroadcastSkinMessage(WM_SKINNABLEFORMCHANGED);
}

void TspSkinData::SetShowLayeredBorders(bool value) {
    if (value == showLayeredBorders_) return;
    // Stored before the broadcast, which already picks its sending order by the new value.
    showLayeredBorders_ = value;
    if (!DesigningOrLoading()) BroadcastSkinMessage(WM_LAYEREDBORDERSCHANGED);
}

void TspSkinData::SetAeroBlurEnabled(bool value) {
    if (value == aeroBlurEnabled_) return;
    aeroBlurEnabled_ = value;
    if (!DesigningOrLoading()) BroadcastSkinMessage(WM_AEROBLURCHANGED);
}
