/*
 * Keeps the bands of screen tips, the repository that holds the tips and their fonts, and the hint
 * style that finds the tip for a control. A band asks its tip, the tip its collection and the
 * collection its repository, which answers with an assigned font or with a default one made on
 * demand. The style searches its control links, then its action links, then the hint source the
 * control offers, and names the window class that shows the result. Links hold plain pointers to
 * components they do not own, so they depend on ComponentFreed to clear them. StartScreenTipUnit
 * registers the classes and the style, and FinishScreenTipUnit undoes that.
 */
#include "ui/foundation/hints/dxScreenTip.h"

#include "platform/controls/forms.h"
#include "platform/rtl/filer.h"
#include "platform/rtl/shortcuts.h"
#include "platform/rtl/sysutils.h"
#include "ui/foundation/graphics/cxBitmaps.h"
#include "ui/foundation/graphics/cxGraphics.h"
#include "ui/foundation/hints/dxScreenTipWindow.h"

// The order matters: Assign overwrites the whole font, so the colour and the bold style have to be
// set after it. Bold is added to the hint font's own styles, so an italic hint font gives a bold
// italic header and an italic description.
void SetDefaultScreenTipFont(TFont* font, TdxScreenTipBandType type) {
    font->Assign(Screen->HintFont());
    font->SetColor(ScreenTipDefaultFontColor);
    if (type != stbDescription) font->SetStyle(font->Style() | fsBold);
}

// ---------------------------------------------------------------------------
// Bands
// ---------------------------------------------------------------------------

TdxCustomScreenTipBand::TdxCustomScreenTipBand(TdxScreenTipBandType bandType)
    : bandType_(bandType), glyph_(std::make_unique<TBitmap>()) {
    // Set here as well as in SetGlyph, because a glyph read from a stream goes straight into this
    // bitmap and not through the setter.
    glyph_->SetTransparent(true);
}

TdxCustomScreenTipBand::~TdxCustomScreenTipBand() = default;

// Copies the bitmap, so the caller keeps its own. A null value shrinks the glyph to 0 by 0 instead
// of dropping the object, so Glyph() stays a valid pointer for the band's whole life.
void TdxCustomScreenTipBand::SetGlyph(TBitmap* value) {
    if (value)
        glyph_->Assign(value);
    else
        glyph_->SetSize(0, 0);
    // Repeated after the copy, so that the glyph is transparent whatever setting the assigned
    // bitmap brought along.
    glyph_->SetTransparent(true);
    Changed();
}

// An equal value returns before Changed, so OnChange is not fired for nothing; the setters below
// keep the same rule.
void TdxCustomScreenTipBand::SetGlyphFixedWidth(bool value) {
    if (glyphFixedWidth_ == value) return;
    glyphFixedWidth_ = value;
    Changed();
}

void TdxCustomScreenTipBand::SetPlainText(bool value) {
    if (plainText_ == value) return;
    plainText_ = value;
    Changed();
}

void TdxCustomScreenTipBand::SetText(const std::wstring& value) {
    if (text_ == value) return;
    text_ = value;
    Changed();
}

void TdxCustomScreenTipBand::SetTextAlign(TdxScreenTipBandTextAlign value) {
    if (textAlign_ == value) return;
    textAlign_ = value;
    Changed();
}

// The leading :: is needed: inside the class the plain name finds this method, which takes no
// argument, and hides the free function.
bool TdxCustomScreenTipBand::HasGlyph() const { return ::HasGlyph(glyph_.get()); }

void TdxCustomScreenTipBand::Changed() { CallNotifyHandler(OnChange, this); }

// Goes through the setters, so OnChange may fire up to five times, and fires at least once because
// SetGlyph does not compare. The band type and the OnChange handler stay those of the target.
void TdxCustomScreenTipBand::Assign(TPersistent* source) {
    auto* from = dynamic_cast<TdxCustomScreenTipBand*>(source);
    if (!from) {
        TPersistent::Assign(source);
        return;
    }
    SetText(from->Text());
    SetTextAlign(from->TextAlign());
    SetGlyph(from->Glyph());
    SetGlyphFixedWidth(from->GlyphFixedWidth());
    SetPlainText(from->PlainText());
}

// Writes a value only where it differs from the field's initial value, so the conditions here must
// change together with the initializers in the class. A property absent from the stream leaves the
// field as it is.
void TdxCustomScreenTipBand::DefinePublishedProperties(TFiler& filer) {
    TPersistent::DefinePublishedProperties(filer);
    // Indexed by TdxScreenTipBandTextAlign, so the names must stay in the order of the enum.
    static constexpr const wchar_t* alignNames[] = {L"stbtaLeft", L"stbtaRight"};
    const bool reading = dynamic_cast<TReader*>(&filer) != nullptr;
    // A reader needs the bitmap even while it is empty, since it loads into it; a writer gets it
    // only when there is a picture to store.
    filer.DefineObjectProperty(L"Glyph", reading || HasGlyph() ? glyph_.get() : nullptr);
    filer.DefineProperty(
        L"GlyphFixedWidth", [this](TReader& r) { SetGlyphFixedWidth(r.ReadBoolean()); },
        [this](TWriter& w) { w.WriteBoolean(glyphFixedWidth_); }, !glyphFixedWidth_);
    filer.DefineProperty(
        L"PlainText", [this](TReader& r) { SetPlainText(r.ReadBoolean()); },
        [this](TWriter& w) { w.WriteBoolean(plainText_); }, !plainText_);
    filer.DefineProperty(
        L"Text", [this](TReader& r) { SetText(r.ReadString()); }, [this](TWriter& w) { w.WriteString(text_); },
        !text_.empty());
    // Any identifier other than stbtaLeft is read as stbtaRight, which is also the initial value.
    filer.DefineProperty(
        L"TextAlign",
        [this](TReader& r) { SetTextAlign(r.ReadIdent() == alignNames[stbtaLeft] ? stbtaLeft : stbtaRight); },
        [this](TWriter& w) { w.WriteIdent(alignNames[textAlign_]); }, textAlign_ != stbtaRight);
}

TdxScreenTipBand::TdxScreenTipBand(TdxScreenTip* screenTip, TdxScreenTipBandType bandType)
    : TdxCustomScreenTipBand(bandType), screenTip_(screenTip) {}

// The repository is looked up on each call, so a tip that moves into or out of a repository gets
// the right font without being told.
TFont* TdxScreenTipBand::GetFont() {
    if (TdxScreenTipRepository* repository = screenTip_ ? screenTip_->Repository() : nullptr)
        return repository->GetFont(BandType());
    // A tip outside any repository has no fonts to ask for.
    if (!ownFont_) ownFont_ = std::make_unique<TFont>();
    // Made anew on each call, so the font follows the current hint font, and a change a caller
    // makes to it is lost at the next call.
    SetDefaultScreenTipFont(ownFont_.get(), BandType());
    return ownFont_.get();
}

// Compares colours and does not look at AssignedFonts: an assigned font that happens to have the
// default colour counts as default too.
bool TdxScreenTipBand::IsDefaultFontColor() { return GetFont()->Color() == ScreenTipDefaultFontColor; }

TPersistent* TdxScreenTipBand::GetOwner() { return screenTip_; }

// Unlike a tip's band, this one has no font to fall back on, so it must be created with a
// repository.
TFont* TdxScreenTipFooterBand::GetFont() { return repository_->GetFont(BandType()); }

bool TdxScreenTipFooterBand::IsDefaultFontColor() { return repository_->IsDefaultFontColor(BandType()); }

TPersistent* TdxScreenTipFooterBand::GetOwner() { return repository_; }

// ---------------------------------------------------------------------------
// TdxScreenTip
// ---------------------------------------------------------------------------

TdxScreenTip::TdxScreenTip(TComponent* owner)
    : TcxComponentCollectionItem(owner),
      header_(std::make_unique<TdxScreenTipBand>(this, stbHeader)),
      description_(std::make_unique<TdxScreenTipBand>(this, stbDescription)),
      footer_(std::make_unique<TdxScreenTipBand>(this, stbFooter)) {}

TdxScreenTip::~TdxScreenTip() = default;

// Gives nullptr for a tip in no collection as well as for one in a collection of another class;
// Repository relies on this.
TdxScreenTipCollection* TdxScreenTip::GetCollection() { return dynamic_cast<TdxScreenTipCollection*>(Collection()); }

TdxScreenTipRepository* TdxScreenTip::Repository() {
    TdxScreenTipCollection* collection = GetCollection();
    return collection ? collection->OwnerRepository() : nullptr;
}

// The two other bands are always the tip's own. The footer leaves the switch, because it may have
// to come from the repository.
TdxCustomScreenTipBand* TdxScreenTip::GetBand(TdxScreenTipBandType type) {
    switch (type) {
    case stbHeader: return header_.get();
    case stbDescription: return description_.get();
    case stbFooter: break;
    }
    // A tip that wants the standard footer but is in no repository falls through to its own
    // footer, so the result is never null.
    if (useStandardFooter_)
        if (TdxScreenTipRepository* repository = Repository()) return repository->StandardFooter();
    return footer_.get();
}

// An explicit width is returned as it stands; scaling applies to the two automatic widths. The
// glyph tested is that of the tip's own description.
int TdxScreenTip::CalculateWidth() {
    if (width_ != 0) return width_;
    return ScaleToScreenDPI(description_->HasGlyph() ? 318 : 210);
}

// The parent decides where the tip goes: a repository gives its Items, any other parent gives no
// collection.
TcxComponentCollection* TdxScreenTip::GetCollectionFromParent(TComponent* parent) {
    auto* repository = dynamic_cast<TdxScreenTipRepository*>(parent);
    return repository ? repository->Items() : nullptr;
}

std::wstring TdxScreenTip::GetItemDisplayName() { return Name() + L" - '" + header_->Text() + L"'"; }

// A tip named Tip1 with the header Tip1 gets the header Tip2 when renamed to Tip2, while a header
// such as Save stays. A new tip has neither name nor header text, so the two are equal and its
// first name becomes its header.
void TdxScreenTip::SetName(const std::wstring& newName) {
    auto* controlOwner = dynamic_cast<TControl*>(Owner());
    // Must be worked out before the inherited SetName, since the comparison needs the old name.
    // During loading the header is left alone, so that its stored text is not replaced by the
    // name.
    const bool follow = !HasState(csLoading) && !(controlOwner && controlOwner->HasState(csLoading)) &&
                        header_->Text() == Name();
    TcxComponentCollectionItem::SetName(newName);
    if (follow) header_->SetText(newName);
}

// Copies the contents of the bands, not the pointers, so the tips stay independent. Footer() is
// the source's own footer even when it uses the standard one; the flag copied below carries that
// choice. The name is not copied here.
void TdxScreenTip::Assign(TPersistent* source) {
    auto* from = dynamic_cast<TdxScreenTip*>(source);
    if (!from) {
        TcxComponentCollectionItem::Assign(source);
        return;
    }
    header_->Assign(from->Header());
    description_->Assign(from->Description());
    footer_->Assign(from->Footer());
    useHintAsHeader_ = from->UseHintAsHeader();
    useStandardFooter_ = from->UseStandardFooter();
    width_ = from->Width();
}

// The bands are handed over without a condition and decide for themselves what to store. The flags
// are written only when true and the width only when not 0, matching their initial values.
void TdxScreenTip::DefinePublishedProperties(TFiler& filer) {
    TcxComponentCollectionItem::DefinePublishedProperties(filer);
    filer.DefineObjectProperty(L"Header", header_.get());
    filer.DefineObjectProperty(L"Description", description_.get());
    filer.DefineObjectProperty(L"Footer", footer_.get());
    filer.DefineProperty(
        L"UseHintAsHeader", [this](TReader& r) { useHintAsHeader_ = r.ReadBoolean(); },
        [this](TWriter& w) { w.WriteBoolean(useHintAsHeader_); }, useHintAsHeader_);
    filer.DefineProperty(
        L"UseStandardFooter", [this](TReader& r) { useStandardFooter_ = r.ReadBoolean(); },
        [this](TWriter& w) { w.WriteBoolean(useStandardFooter_); }, useStandardFooter_);
    filer.DefineProperty(
        L"Width", [this](TReader& r) { width_ = r.ReadInteger(); }, [this](TWriter& w) { w.WriteInteger(width_); },
        width_ != 0);
}

// ---------------------------------------------------------------------------
// TdxScreenTipCollection
// ---------------------------------------------------------------------------

TdxScreenTipRepository* TdxScreenTipCollection::OwnerRepository() const {
    return dynamic_cast<TdxScreenTipRepository*>(ParentComponent());
}

// The Tdx prefix is left out of the class part, so a repository named Tips calls its first tip
// TipsScreenTip1. Setting the name also gives a new tip its header text, by way of
// TdxScreenTip::SetName.
void TdxScreenTipCollection::SetItemName(TcxComponentCollectionItem* item) {
    TdxScreenTipRepository* repository = OwnerRepository();
    std::wstring name;
    GenerateUniqueComponentName(repository ? repository->Owner() : nullptr, ParentComponent(), item, name, -1, L"",
                                L"Tdx");
    item->SetName(name);
}

// ---------------------------------------------------------------------------
// TdxScreenTipRepository
// ---------------------------------------------------------------------------

TdxScreenTipRepository::TdxScreenTipRepository(TComponent* owner)
    : TcxCustomComponent(owner),
      headerFont_(std::make_unique<TFont>()),
      descriptionFont_(std::make_unique<TFont>()),
      footerFont_(std::make_unique<TFont>()),
      standardFooter_(std::make_unique<TdxScreenTipFooterBand>(this)),
      scratchFont_(std::make_unique<TFont>()) {
    // The defaults are set before the handler is attached. The other way round, this loop would
    // itself mark the three fonts as assigned.
    for (TdxScreenTipBandType type : {stbHeader, stbDescription, stbFooter}) {
        TFont* font = OwnFont(type);
        SetDefaultScreenTipFont(font, type);
        font->OnChange = [this, type](TObject*) { FontChanged(type); };
    }
    // A virtual call made in a constructor runs this class's CreateItems, even when the object
    // being built is of a derived class.
    items_ = CreateItems();
}

TdxScreenTipRepository::~TdxScreenTipRepository() {
    // items_ is a plain pointer, so it is freed by hand. Doing so in the destructor's body means
    // the fonts and the standard footer still exist while the tips go.
    FreeAndNil(items_);
    // The handlers hold this, so they are detached before the fonts are destroyed with the other
    // members.
    for (TdxScreenTipBandType type : {stbHeader, stbDescription, stbFooter}) OwnFont(type)->OnChange = nullptr;
}

TdxScreenTipCollection* TdxScreenTipRepository::CreateItems() {
    // The caller becomes the owner; the repository's destructor frees the collection.
    return new TdxScreenTipCollection(this, TdxScreenTip::StaticClass());
}

// Gives the stored font whether or not it is marked as assigned. For displaying text use GetFont,
// which respects the marks.
TFont* TdxScreenTipRepository::OwnFont(TdxScreenTipBandType type) const {
    switch (type) {
    case stbHeader: return headerFont_.get();
    case stbDescription: return descriptionFont_.get();
    case stbFooter: break;
    }
    return footerFont_.get();
}

// Bits are only added here: the header is 1, the description 2 and the footer 4. While loading,
// the font changes come from the stream, and the stored AssignedFonts alone says which fonts
// count.
void TdxScreenTipRepository::FontChanged(TdxScreenTipBandType type) {
    if (!HasState(csLoading)) assignedFonts_ |= ScreenTipBandBit(type);
}

// Fonts not marked share one scratch font, so a result is good only until the next call. Asking
// for the header and then the description gives the same pointer twice, and by then the font is no
// longer made bold. Copy it or use it at once.
TFont* TdxScreenTipRepository::GetFont(TdxScreenTipBandType type) {
    if (assignedFonts_ & ScreenTipBandBit(type)) return OwnFont(type);
    SetDefaultScreenTipFont(scratchFont_.get(), type);
    return scratchFont_.get();
}

// May refill the scratch font through GetFont, so a default font obtained earlier for another band
// type changes with this call.
bool TdxScreenTipRepository::IsDefaultFontColor(TdxScreenTipBandType type) {
    return GetFont(type)->Color() == ScreenTipDefaultFontColor;
}

void TdxScreenTipRepository::Assign(TPersistent* source) {
    auto* from = dynamic_cast<TdxScreenTipRepository*>(source);
    if (!from) {
        TcxCustomComponent::Assign(source);
        return;
    }
    items_->Assign(from->Items());
    standardFooter_->Assign(from->StandardFooter());
    // Each of these assignments can fire FontChanged and add a bit, up to 7 for all three, even if
    // the source had only its header marked (1).
    descriptionFont_->Assign(from->DescriptionFont());
    footerFont_->Assign(from->FooterFont());
    headerFont_->Assign(from->HeaderFont());
    // Assigning the fonts marked them; the source's marks win.
    assignedFonts_ = from->AssignedFonts();
    showDescription_ = from->ShowDescription();
}

// Tips with another owner are passed over here, so that root does not store components that are
// not its own.
void TdxScreenTipRepository::GetChildren(const TGetChildProc& proc, TComponent* root) {
    for (int i = 0; i < items_->Count(); ++i)
        if (items_->GetItem(i)->Owner() == root) proc(items_->GetItem(i));
}

void TdxScreenTipRepository::DefinePublishedProperties(TFiler& filer) {
    TcxCustomComponent::DefinePublishedProperties(filer);
    // Listed in the order of TdxScreenTipBandType, so that a name's position equals its bit in the
    // set.
    static constexpr const wchar_t* typeNames[] = {L"stbHeader", L"stbDescription", L"stbFooter"};
    filer.DefineProperty(
        L"AssignedFonts", [this](TReader& r) { assignedFonts_ = r.ReadSet(typeNames); },
        [this](TWriter& w) { w.WriteSet(assignedFonts_, typeNames); }, assignedFonts_ != 0);
    // A font is stored only when assigned; reading takes it in any case.
    const bool reading = dynamic_cast<TReader*>(&filer) != nullptr;
    // A font that is not assigned is left out when writing, so after loading it goes on following
    // the current hint font instead of a stored copy.
    auto font = [&](const wchar_t* name, TdxScreenTipBandType type) {
        filer.DefineObjectProperty(name, reading || (assignedFonts_ & ScreenTipBandBit(type)) ? OwnFont(type) : nullptr);
    };
    font(L"DescriptionFont", stbDescription);
    font(L"FooterFont", stbFooter);
    font(L"HeaderFont", stbHeader);
    filer.DefineObjectProperty(L"StandardFooter", standardFooter_.get());
    filer.DefineProperty(
        L"ShowDescription", [this](TReader& r) { showDescription_ = r.ReadBoolean(); },
        [this](TWriter& w) { w.WriteBoolean(showDescription_); }, !showDescription_);
}

// ---------------------------------------------------------------------------
// Links
// ---------------------------------------------------------------------------

TdxCustomScreenTipLink::~TdxCustomScreenTipLink() = default;

// The way to the watcher runs from the link's collection to its style and on to the component
// owning that style. If a step is missing, or component is null, nothing is registered.
void TdxCustomScreenTipLink::Watch(TComponent* component) {
    auto* links = dynamic_cast<TdxCustomScreenTipLinks*>(Collection());
    TComponent* watcher = links && links->Style() ? links->Style()->OwnerComponent() : nullptr;
    if (component && watcher) component->FreeNotification(watcher);
}

// Passing nullptr just empties the link. The tip belongs to someone else and is neither copied nor
// freed here.
void TdxCustomScreenTipLink::SetScreenTip(TdxScreenTip* value) {
    if (screenTip_ == value) return;
    screenTip_ = value;
    Watch(value);
}

// The shared store behind SetControl and SetAction, which keep the type of the component right for
// their link class.
void TdxCustomScreenTipLink::SetLinkedComponent(TComponent* value) {
    if (component_ == value) return;
    component_ = value;
    Watch(value);
}

// The new link refers to the same tip and component as the source. Going through the setters
// matters, because each registers the watch with this link's own style, which may differ from the
// source's.
void TdxCustomScreenTipLink::Assign(TPersistent* source) {
    auto* from = dynamic_cast<TdxCustomScreenTipLink*>(source);
    if (!from) {
        TCollectionItem::Assign(source);
        return;
    }
    SetScreenTip(from->ScreenTip());
    SetLinkedComponent(from->LinkedComponent());
}

// The writer uses current without a test; the last argument keeps the property from being written
// when it is null. current is taken when the property is defined, so this must be called afresh
// for each pass of the filer.
void TdxCustomScreenTipLink::DefineComponentProperty(TFiler& filer, const wchar_t* propertyName, TComponent* current,
                                                     std::function<void(TComponent*)> set) {
    filer.DefineProperty(
        propertyName,
        [set](TReader& r) {
            const std::wstring name = r.ReadIdent();
            // The root comes first, so a component of the form being read wins over a global one
            // of the same name.
            TComponent* found = r.Root() ? r.Root()->FindComponent(name) : nullptr;
            set(found ? found : FindGlobalComponent(name));
        },
        [current](TWriter& w) { w.WriteIdent(current->Name()); }, current != nullptr);
}

void TdxCustomScreenTipLink::DefinePublishedProperties(TFiler& filer) {
    TCollectionItem::DefinePublishedProperties(filer);
    // A name that belongs to a component of another class turns into nullptr in the cast, which
    // leaves the link without a tip.
    DefineComponentProperty(filer, L"ScreenTip", screenTip_,
                            [this](TComponent* found) { SetScreenTip(dynamic_cast<TdxScreenTip*>(found)); });
}

// Adds the control under its own property name; the value lives in the base class's component
// field, which the action link uses in the same way.
void TdxScreenTipLink::DefinePublishedProperties(TFiler& filer) {
    TdxCustomScreenTipLink::DefinePublishedProperties(filer);
    DefineComponentProperty(filer, L"Control", LinkedComponent(),
                            [this](TComponent* found) { SetControl(dynamic_cast<TControl*>(found)); });
}

void TdxScreenTipActionLink::DefinePublishedProperties(TFiler& filer) {
    TdxCustomScreenTipLink::DefinePublishedProperties(filer);
    DefineComponentProperty(filer, L"Action", LinkedComponent(),
                            [this](TComponent* found) { SetAction(dynamic_cast<TBasicAction*>(found)); });
}

TdxCustomScreenTipLinks::TdxCustomScreenTipLinks(TdxScreenTipStyle* style, TClass linkClass)
    : TOwnedCollection(style, linkClass), style_(style) {}

// With several links for one component the earliest in the collection wins.
TdxCustomScreenTipLink* TdxCustomScreenTipLinks::FindLink(TComponent* component) const {
    // Links may have an empty component or tip, and a null argument would match the first of
    // those.
    if (!component) return nullptr;
    for (int i = 0; i < Count(); ++i) {
        TdxCustomScreenTipLink* link = Items(i);
        if (link->LinkedComponent() == component || link->ScreenTip() == component) return link;
    }
    return nullptr;
}

// Gives nullptr both when no link exists and when the link has no tip, so the caller can go on to
// its next source.
TdxScreenTip* TdxScreenTipLinks::FindScreenTip(TControl* control) const {
    TdxCustomScreenTipLink* link = FindLink(control);
    return link ? link->ScreenTip() : nullptr;
}

TdxScreenTip* TdxScreenTipActionLinks::FindScreenTip(TBasicAction* action) const {
    TdxCustomScreenTipLink* link = FindLink(action);
    return link ? link->ScreenTip() : nullptr;
}

// ---------------------------------------------------------------------------
// TdxScreenTipStyle
// ---------------------------------------------------------------------------

TdxScreenTipStyle::TdxScreenTipStyle(TPersistent* owner)
    : TcxCustomHintStyle(owner),
      screenTipLinks_(std::make_unique<TdxScreenTipLinks>(this)),
      screenTipActionLinks_(std::make_unique<TdxScreenTipActionLinks>(this)) {}

TdxScreenTipStyle::~TdxScreenTipStyle() = default;

// The style may be owned by something that is not a component; then the result is nullptr and its
// links are not watched.
TComponent* TdxScreenTipStyle::OwnerComponent() const { return dynamic_cast<TComponent*>(Owner()); }

// Both results are cleared first, so nothing of an earlier hint remains. The order sets the
// precedence: a link to the control beats a link to its action, and the control's hint source is
// asked only when neither gives a tip.
void TdxScreenTipStyle::FindScreenTip(TControl* control, TdxScreenTip*& screenTip, std::wstring& shortCut) {
    screenTip = nullptr;
    shortCut.clear();
    if (!control) return;
    TBasicAction* action = control->Action();
    screenTip = screenTipLinks_->FindScreenTip(control);
    if (!screenTip && action) screenTip = screenTipActionLinks_->FindScreenTip(action);
    if (screenTip) {
        // Applies also to a tip linked to the control itself. An action whose shortcut reads
        // Ctrl+S gives " (Ctrl+S)", with the leading blank so that it can be appended to a text;
        // no shortcut leaves the string empty.
        if (auto* customAction = dynamic_cast<TCustomAction*>(action)) {
            const std::wstring text = ShortCutToText(customAction->ShortCut());
            if (!text.empty()) shortCut = L" (" + text + L")";
        }
        return;
    }
    // The control itself is asked first, and its hint container only when the control does not
    // offer the interface.
    IdxBarHintSource* source = Supports<IdxBarHintSource>(control);
    if (!source)
        if (auto* containerSource = Supports<IcxHintContainerSource>(control))
            if (IcxHintContainer* container = containerSource->GetHintContainer()) {
                void* obj = nullptr;
                // obj is an untyped pointer to the interface asked for, so it must be cast to
                // exactly that interface.
                if (container->QueryInterface(IdxBarHintSource::IID, obj)) source = static_cast<IdxBarHintSource*>(obj);
            }
    if (!source) return;
    // The source's own tip goes before one linked to its action. The shortcut is fetched even when
    // no tip is found, so the caller has to test screenTip and not shortCut.
    screenTip = source->GetScreenTip();
    if (!screenTip)
        if (TBasicAction* sourceAction = source->GetAction())
            screenTip = screenTipActionLinks_->FindScreenTip(sourceAction);
    source->GetShortCut(shortCut);
}

// The inherited Assign runs for every source, after the links, so that the settings of the base
// style are handled as well.
void TdxScreenTipStyle::Assign(TPersistent* source) {
    if (auto* from = dynamic_cast<TdxScreenTipStyle*>(source)) {
        screenTipLinks_->Assign(from->ScreenTipLinks());
        screenTipActionLinks_->Assign(from->ScreenTipActionLinks());
    }
    TcxCustomHintStyle::Assign(source);
}

void TdxScreenTipStyle::ShowHint(std::wstring& hintStr, bool& /*canShow*/, THintInfo& hintInfo) {
    // A hint text the control already has is kept.
    if (!hintStr.empty()) return;
    TdxScreenTip* screenTip = nullptr;
    std::wstring shortCut;
    FindScreenTip(hintInfo.HintControl ? hintInfo.HintControl : GetHintControl(), screenTip, shortCut);
    // With UseHintAsHeader the header is to come from the control's hint, so an empty hint is not
    // filled from the tip.
    if (!screenTip || screenTip->UseHintAsHeader()) return;
    hintStr = screenTip->Header()->Text();
    // A blank, so that a control without hint text of its own shows its tip.
    if (hintStr.empty()) hintStr = L" ";
}

void TdxScreenTipStyle::ComponentFreed(TComponent* component) {
    // The notification comes while the component is being destroyed, when
    // its own type can no longer be told: links are matched by address.
    // Every link holding it lets it go, as several links may share a tip.
    for (TdxCustomScreenTipLinks* links :
         {static_cast<TdxCustomScreenTipLinks*>(screenTipLinks_.get()),
          static_cast<TdxCustomScreenTipLinks*>(screenTipActionLinks_.get())})
        for (int i = 0; i < links->Count(); ++i) {
            // The link stays in the collection and keeps its other half. Freeing a tip shared by
            // two links leaves both with their controls and no tip.
            TdxCustomScreenTipLink* link = links->Items(i);
            if (link->screenTip_ && static_cast<TComponent*>(link->screenTip_) == component) link->screenTip_ = nullptr;
            if (link->component_ == component) link->component_ = nullptr;
        }
}

TClass TdxScreenTipStyle::GetHintWindowClass() { return TdxScreenTipWindow::StaticClass(); }

// Empty link collections are not written, but a reader always gets the objects to load into.
void TdxScreenTipStyle::DefinePublishedProperties(TFiler& filer) {
    TcxCustomHintStyle::DefinePublishedProperties(filer);
    const bool reading = dynamic_cast<TReader*>(&filer) != nullptr;
    filer.DefineObjectProperty(L"ScreenTipLinks",
                               reading || screenTipLinks_->Count() > 0 ? screenTipLinks_.get() : nullptr);
    filer.DefineObjectProperty(L"ScreenTipActionLinks",
                               reading || screenTipActionLinks_->Count() > 0 ? screenTipActionLinks_.get() : nullptr);
}

// ---------------------------------------------------------------------------
// The unit's start and end
// ---------------------------------------------------------------------------

namespace screentip_detail {

// One list serves both directions, so a class added here is registered at the start and
// unregistered at the end.
void StreamedClasses(bool enroll) {
    const auto classes = {TdxScreenTip::StaticClass(),          TdxScreenTipBand::StaticClass(),
                          TdxScreenTipCollection::StaticClass(), TdxScreenTipStyle::StaticClass(),
                          TdxScreenTipLinks::StaticClass(),      TdxScreenTipLink::StaticClass(),
                          TdxScreenTipActionLinks::StaticClass(), TdxScreenTipActionLink::StaticClass()};
    if (enroll)
        RegisterClasses(classes);
    else
        UnRegisterClasses(classes);
}

}  // namespace screentip_detail

// The list of hint styles may be absent; the streamed classes are registered regardless.
void StartScreenTipUnit() {
    AllowScreenTipRichTextHelpers();
    screentip_detail::StreamedClasses(true);
    if (TcxRegisteredClasses* styles = GetRegisteredHintStyles())
        styles->Register(TdxScreenTipStyle::StaticClass(), L"ScreenTip");
}

// The style is taken out of the list before its class is unregistered, the reverse of the order at
// the start. The list is tested again, since it may be gone by now.
void FinishScreenTipUnit() {
    FreeScreenTipRichTextHelpers();
    if (TcxRegisteredClasses* styles = GetRegisteredHintStyles()) styles->Unregister(TdxScreenTipStyle::StaticClass());
    screentip_detail::StreamedClasses(false);
}
