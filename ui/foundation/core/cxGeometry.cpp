/*
 * Implements the persistent rectangle, size and margin values: access by index, storage as named
 * properties, and a raw integer form for streams. Indexed setters, assignment, property reading
 * and stream reading lead to a compare-then-store step, so DoChange follows a real difference and
 * not a repeated value. TcxRect and TcxSize pass through ApplyRect and SetSize, which correct the
 * input first; TcxMargin compares in SetValue and SetMargin. The index numbers tie accessors to
 * property names and mean different things in the three classes.
 */
#include "ui/foundation/core/cxGeometry.h"

#include "ui/foundation/core/dxCore.h"

#include "platform/rtl/filer.h"

#include <array>
#include <cstdint>

namespace {

// A rectangle's binary form: Left, Top, Right, Bottom.
TRect ReadRect(TStream& stream) {
    // The integers go to a local array first. If the read raises, the caller's ApplyRect or
    // SetMargin is not reached and no half-read rectangle is stored.
    std::array<std::int32_t, 4> v{};
    ReadIntegersFromStream(stream, v.data(), 4);
    return TRect{v[0], v[1], v[2], v[3]};
}

void WriteRect(TStream& stream, const TRect& r) {
    const std::array<std::int32_t, 4> v{r.left, r.top, r.right, r.bottom};
    WriteIntegersToStream(stream, v.data(), 4);
}

// One published integer property of a geometry value.
template <class Get, class Set>
void DefineIntegerProperty(TFiler& filer, const wchar_t* name, Get get, Set set, bool stored) {
    // The stored flag matters for writing; the reading side is supplied regardless, so a property
    // found in a stream is accepted even if this object would not write it.
    filer.DefineProperty(
        name, [set](TReader& reader) { set(reader.ReadInteger()); },
        [get](TWriter& writer) { writer.WriteInteger(get()); }, stored);
}

}  // namespace

// ---------------------------------------------------------------------------
// TcxGeometryObject
// ---------------------------------------------------------------------------

void TcxGeometryObject::DoChange() { CallNotifyEvent(this, OnChange); }

void TcxGeometryObject::ReadFromStream(TStream&) {}

void TcxGeometryObject::WriteToStream(TStream&) {}

// ---------------------------------------------------------------------------
// TcxRect
// ---------------------------------------------------------------------------

int TcxRect::GetValue(int index) const {
    switch (index) {
    case 0: return rectValue_.left;
    case 1: return rectValue_.top;
    case 2: return rectValue_.right;
    default: return rectValue_.bottom;
    }
}

void TcxRect::SetValue(int index, int value) {
    // The edit is made on a whole copy so that AdjustRect can judge the new side together with the
    // other three.
    TRect r = rectValue_;
    switch (index) {
    case 0: r.left = value; break;
    case 1: r.top = value; break;
    case 2: r.right = value; break;
    case 3: r.bottom = value; break;
    default: break;
    }
    ApplyRect(r);
}

void TcxRect::ApplyRect(const TRect& r) {
    TRect adjusted = r;
    // Correction comes before the comparison. If a descendant raises a negative Left to 0, setting
    // Left to -5 on (0, 0, 10, 10) gives the held value again and no change is reported.
    AdjustRect(adjusted);
    if (RectIsEqual(adjusted, rectValue_)) return;
    rectValue_ = adjusted;
    DoChange();
}

void TcxRect::AdjustRect(TRect&) {}

// The cast is unchecked, so source must be a TcxRect. Its rectangle still passes through this
// object's own AdjustRect.
void TcxRect::DoAssign(TPersistent* source) { ApplyRect(static_cast<TcxRect*>(source)->rectValue_); }

void TcxRect::DefinePublishedProperties(TFiler& filer) {
    TcxGeometryObject::DefinePublishedProperties(filer);
    static constexpr const wchar_t* names[] = {L"Left", L"Top", L"Right", L"Bottom"};
    // A side equal to 0 is not written, so reading it back relies on the object starting from
    // zeros. The sides are read one by one, and each that differs reports its own change.
    for (int i = 0; i < 4; ++i)
        DefineIntegerProperty(
            filer, names[i], [this, i] { return GetValue(i); }, [this, i](int v) { SetValue(i, v); }, GetValue(i) != 0);
}

void TcxRect::ReadFromStream(TStream& stream) { ApplyRect(ReadRect(stream)); }

void TcxRect::WriteToStream(TStream& stream) { WriteRect(stream, rectValue_); }

// ---------------------------------------------------------------------------
// TcxSize
// ---------------------------------------------------------------------------

int TcxSize::GetValue(int index) const { return index != 0 ? sizeValue_.cx : sizeValue_.cy; }

bool TcxSize::IsValueStored(int index) const { return GetValue(index) != 0; }

TSize TcxSize::GetSize() const { return TSize{GetValue(1), GetValue(0)}; }

void TcxSize::SetValue(int index, int value) {
    // GetSize and SetSize are virtual, as is the GetValue behind them, so a descendant that
    // overrides them also takes part in single-side edits.
    TSize s = GetSize();
    if (index != 0)
        s.cx = value;
    else
        s.cy = value;
    SetSize(s);
}

void TcxSize::SetSize(const TSize& size) {
    // Clamping comes before the comparison: (-5, 20) becomes (0, 20), and if that is already held
    // nothing is reported.
    const TSize s{std::max(size.cx, 0L), std::max(size.cy, 0L)};
    if (SizeIsEqual(s, sizeValue_)) return;
    sizeValue_ = s;
    DoChange();
}

bool TcxSize::IsEqual(const TcxSize& other) const { return SizeIsEqual(sizeValue_, other.GetSize()); }

void TcxSize::DoAssign(TPersistent* source) { SetSize(static_cast<TcxSize*>(source)->GetSize()); }

void TcxSize::DefinePublishedProperties(TFiler& filer) {
    TcxGeometryObject::DefinePublishedProperties(filer);
    DefineIntegerProperty(
        filer, L"Height", [this] { return GetValue(0); }, [this](int v) { SetValue(0, v); }, IsValueStored(0));
    DefineIntegerProperty(
        filer, L"Width", [this] { return GetValue(1); }, [this](int v) { SetValue(1, v); }, IsValueStored(1));
}

void TcxSize::ReadFromStream(TStream& stream) {
    std::array<std::int32_t, 2> v{};
    ReadIntegersFromStream(stream, v.data(), 2);
    SetSize(TSize{v[0], v[1]});
}

void TcxSize::WriteToStream(TStream& stream) {
    // Width comes first here, the reverse of the index order in which 0 is the height.
    // ReadFromStream relies on the same order.
    const std::array<std::int32_t, 2> v{sizeValue_.cx, sizeValue_.cy};
    WriteIntegersToStream(stream, v.data(), 2);
}

// ---------------------------------------------------------------------------
// TcxMargin
// ---------------------------------------------------------------------------

TcxMargin::TcxMargin(TPersistent* owner, int defaultValue) : TcxGeometryObject(owner), defaultMargin_(defaultValue) {
    // The sides start at 0, so a default of 3 sets all four to 3. No handler is attached to
    // OnChange yet, so nobody hears this change.
    SetValue(0, defaultValue);
}

int TcxMargin::GetValue(int index) const {
    switch (index) {
    case 1: return marginValue_.left;
    case 2: return marginValue_.top;
    case 3: return marginValue_.right;
    case 4: return marginValue_.bottom;
    default: {
        const TRect& m = marginValue_;
        // Sides (2, 2, 2, 2) give 2, while (2, 2, 2, 5) give -1.
        return m.left == m.top && m.left == m.right && m.left == m.bottom ? m.left : -1;
    }
    }
}

void TcxMargin::SetValue(int index, int value) {
    if (value == GetValue(index)) return;
    switch (index) {
    case 1: marginValue_.left = value; break;
    case 2: marginValue_.top = value; break;
    case 3: marginValue_.right = value; break;
    case 4: marginValue_.bottom = value; break;
    default: marginValue_ = TRect{value, value, value, value}; break;
    }
    DoChange();
}

bool TcxMargin::IsValueStored(int index) const {
    // With a default of 0, sides (2, 2, 2, 5) store all five properties and (3, 3, 3, 3) store All
    // alone. With a default of 3 the latter store nothing.
    if (index >= 1 && index <= 4) return GetValue(0) == -1;
    return GetValue(0) != defaultMargin_;
}

void TcxMargin::SetMargin(const TRect& m) {
    if (RectIsEqual(m, marginValue_)) return;
    marginValue_ = m;
    DoChange();
}

// The sides are copied but defaultMargin_ is not, so the target goes on deciding by its own
// default what to store.
void TcxMargin::DoAssign(TPersistent* source) { SetMargin(static_cast<TcxMargin*>(source)->marginValue_); }

void TcxMargin::DefinePublishedProperties(TFiler& filer) {
    TcxGeometryObject::DefinePublishedProperties(filer);
    // All has to come first. For sides (2, 2, 2, 5) it is written as -1, which on reading may set
    // every side to -1; the four sides that follow then put the real values back.
    static constexpr const wchar_t* names[] = {L"All", L"Left", L"Top", L"Right", L"Bottom"};
    for (int i = 0; i < 5; ++i)
        DefineIntegerProperty(
            filer, names[i], [this, i] { return GetValue(i); }, [this, i](int v) { SetValue(i, v); },
            IsValueStored(i));
}

void TcxMargin::ReadFromStream(TStream& stream) { SetMargin(ReadRect(stream)); }

void TcxMargin::WriteToStream(TStream& stream) { WriteRect(stream, marginValue_); }

// ---------------------------------------------------------------------------
// The unit's start and end
// ---------------------------------------------------------------------------

void StartGeometryUnit() { RegisterClasses({TcxRect::StaticClass()}); }

// The class list must match the one in StartGeometryUnit, or a class would stay registered after
// the unit has ended.
void FinishGeometryUnit() { UnRegisterClasses({TcxRect::StaticClass()}); }
