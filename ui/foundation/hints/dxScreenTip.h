// Screen tips: the enhanced hints of the bars. A screen tip has three bands
// (a bold header, a description with an optional picture, a footer under a
// separator line), each with plain or rich text and an optional glyph. Tips
// live in a repository component; the screen-tip hint style links controls
// and actions to tips, and while that style is the active hint style its
// window (dxScreenTipWindow.h) draws the tip instead of the plain hint text.
//
// The bar manager hands out the screen tip of a bar item through
// TdxOnGetScreenTip and offers the action, screen tip and shortcut of the
// item under the mouse through IdxBarHintSource.
//
// Window thread only; nothing is locked.
#pragma once

#include "platform/controls/actnlist.h"
#include "platform/controls/controls.h"
#include "platform/graphics/graphics.h"
#include "platform/rtl/classes.h"
#include "ui/foundation/core/cxClasses.h"
#include "ui/foundation/hints/cxHints.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

class TBasicAction;
class TdxScreenTip;
class TdxScreenTipRepository;
class TdxScreenTipStyle;

// Asks for the screen tip of sender; screenTip comes in as the current one
// (nullptr for none) and may be replaced.
using TdxOnGetScreenTip = std::function<void(TObject* sender, TdxScreenTip*& screenTip)>;

// The action, screen tip and shortcut text of the hinted item.
class IdxBarHintSource : public IInterface {
public:
    static constexpr TGUID IID{"{1479340F-AA1B-4A8E-B136-87E3B5CA3D36}"};
    // The action of the item under the mouse, or nullptr.
    virtual TBasicAction* GetAction() = 0;
    // Its screen tip, or nullptr.
    virtual TdxScreenTip* GetScreenTip() = 0;
    // Its shortcut as text (empty without one).
    virtual void GetShortCut(std::wstring& text) = 0;

protected:
    ~IdxBarHintSource() = default;
};

// ---------------------------------------------------------------------------
// Bands
// ---------------------------------------------------------------------------

enum TdxScreenTipBandType { stbHeader, stbDescription, stbFooter };
// stbtaLeft: the text on the left, the glyph on the right; stbtaRight: the
// glyph on the left, the text on the right.
enum TdxScreenTipBandTextAlign { stbtaLeft, stbtaRight };

// A set of band types, one bit per type.
using TdxScreenTipBandTypes = std::uint32_t;
inline constexpr TdxScreenTipBandTypes ScreenTipBandBit(TdxScreenTipBandType type) { return 1u << type; }

// The colour of the default band fonts.
inline constexpr TColor ScreenTipDefaultFontColor = static_cast<TColor>(0x004C4C4C);

// Makes font a default band font of type: the hint font in
// ScreenTipDefaultFontColor, bold for the header and the footer.
void SetDefaultScreenTipFont(TFont* font, TdxScreenTipBandType type);

// One band's text (plain or rich) and glyph. Every setter stores a changed
// value and calls Changed.
class TdxCustomScreenTipBand : public TPersistent {
    AE_CLASS(TdxCustomScreenTipBand, TPersistent)
public:
    explicit TdxCustomScreenTipBand(TdxScreenTipBandType bandType);
    ~TdxCustomScreenTipBand() override;

    TdxScreenTipBandType BandType() const { return bandType_; }
    // Transparent and owned; assigning copies it and always calls Changed.
    TBitmap* Glyph() const { return glyph_.get(); }
    void SetGlyph(TBitmap* value);
    bool GlyphFixedWidth() const { return glyphFixedWidth_; }
    void SetGlyphFixedWidth(bool value);
    // False: Text is rich text (RTF).
    bool PlainText() const { return plainText_; }
    void SetPlainText(bool value);
    const std::wstring& Text() const { return text_; }
    void SetText(const std::wstring& value);
    TdxScreenTipBandTextAlign TextAlign() const { return textAlign_; }
    void SetTextAlign(TdxScreenTipBandTextAlign value);
    // The glyph is not empty.
    bool HasGlyph() const;

    TNotifyEvent OnChange;

    // Fires OnChange.
    virtual void Changed();
    virtual TFont* GetFont() = 0;
    virtual bool IsDefaultFontColor() = 0;

    // From another band: Text, TextAlign, Glyph, GlyphFixedWidth, PlainText.
    void Assign(TPersistent* source) override;
    void DefinePublishedProperties(TFiler& filer) override;

private:
    TdxScreenTipBandType bandType_;
    std::unique_ptr<TBitmap> glyph_;
    bool glyphFixedWidth_ = true;
    bool plainText_ = true;
    std::wstring text_;
    TdxScreenTipBandTextAlign textAlign_ = stbtaRight;
};

// A band of a screen tip; its font is its repository's for its type.
class TdxScreenTipBand : public TdxCustomScreenTipBand {
    AE_CLASS(TdxScreenTipBand, TdxCustomScreenTipBand)
    AE_CONSTRUCTORS(TdxScreenTipBand, TConstructorArgs<TdxScreenTip*, TdxScreenTipBandType>)
public:
    TdxScreenTipBand(TdxScreenTip* screenTip, TdxScreenTipBandType bandType);

    TdxScreenTip* ScreenTip() const { return screenTip_; }
    // The repository's font of the band's type; a tip in no repository
    // answers a default font of its own.
    TFont* GetFont() override;
    bool IsDefaultFontColor() override;
    TPersistent* GetOwner() override;

private:
    TdxScreenTip* screenTip_;
    std::unique_ptr<TFont> ownFont_;
};

// The repository's standard footer.
class TdxScreenTipFooterBand : public TdxCustomScreenTipBand {
    AE_CLASS(TdxScreenTipFooterBand, TdxCustomScreenTipBand)
public:
    explicit TdxScreenTipFooterBand(TdxScreenTipRepository* repository)
        : TdxCustomScreenTipBand(stbFooter), repository_(repository) {}

    TdxScreenTipRepository* Repository() const { return repository_; }
    TFont* GetFont() override;
    bool IsDefaultFontColor() override;
    TPersistent* GetOwner() override;

private:
    TdxScreenTipRepository* repository_;
};

// ---------------------------------------------------------------------------
// Screen tips and their repository
// ---------------------------------------------------------------------------

class TdxScreenTipCollection;

class TdxScreenTip : public TcxComponentCollectionItem {
    AE_CLASS(TdxScreenTip, TcxComponentCollectionItem)
public:
    explicit TdxScreenTip(TComponent* owner);
    ~TdxScreenTip() override;

    TdxScreenTipBand* Header() const { return header_.get(); }
    void SetHeader(TdxScreenTipBand* value) { header_->Assign(value); }
    TdxScreenTipBand* Description() const { return description_.get(); }
    void SetDescription(TdxScreenTipBand* value) { description_->Assign(value); }
    TdxScreenTipBand* Footer() const { return footer_.get(); }
    void SetFooter(TdxScreenTipBand* value) { footer_->Assign(value); }
    bool UseHintAsHeader() const { return useHintAsHeader_; }
    void SetUseHintAsHeader(bool value) { useHintAsHeader_ = value; }
    bool UseStandardFooter() const { return useStandardFooter_; }
    void SetUseStandardFooter(bool value) { useStandardFooter_ = value; }
    // 0: automatic (CalculateWidth).
    int Width() const { return width_; }
    void SetWidth(int value) { width_ = value; }

    // The repository of the collection the tip is in, or nullptr.
    TdxScreenTipRepository* Repository();
    // The tip's band of the type; with UseStandardFooter the footer is the
    // repository's StandardFooter.
    TdxCustomScreenTipBand* GetBand(TdxScreenTipBandType type);

    virtual TdxScreenTipCollection* GetCollection();
    // Width when not 0; else 210, or 318 when the description has a glyph,
    // scaled to the screen DPI.
    virtual int CalculateWidth();

    // The repository's Items.
    TcxComponentCollection* GetCollectionFromParent(TComponent* parent) override;
    // "name - 'header text'".
    std::wstring GetItemDisplayName() override;
    // The header text follows the name while it equals the old name (not
    // while the tip or its control owner is loading).
    void SetName(const std::wstring& newName) override;
    // From another tip: the bands, the two flags and Width.
    void Assign(TPersistent* source) override;
    void DefinePublishedProperties(TFiler& filer) override;

private:
    std::unique_ptr<TdxScreenTipBand> header_;
    std::unique_ptr<TdxScreenTipBand> description_;
    std::unique_ptr<TdxScreenTipBand> footer_;
    bool useHintAsHeader_ = false;
    bool useStandardFooter_ = false;
    int width_ = 0;
};

// The tips of a repository; a new tip is named after the repository and its
// class ("<repository>ScreenTip<n>", n the first free number from 1).
class TdxScreenTipCollection : public TcxComponentCollection {
    AE_CLASS(TdxScreenTipCollection, TcxComponentCollection)
    AE_CONSTRUCTORS(TdxScreenTipCollection, TConstructorArgs<TComponent*, TClass>)
public:
    TdxScreenTipCollection(TComponent* parentComponent, TClass itemClass)
        : TcxComponentCollection(parentComponent, itemClass) {}

    TdxScreenTipRepository* OwnerRepository() const;
    TdxScreenTip* Items(int index) const { return static_cast<TdxScreenTip*>(GetItem(index)); }
    TdxScreenTip* AddTip() { return static_cast<TdxScreenTip*>(Add()); }

protected:
    void SetItemName(TcxComponentCollectionItem* item) override;
};

// Holds screen tips and the fonts of their bands.
class TdxScreenTipRepository : public TcxCustomComponent {
    AE_CLASS(TdxScreenTipRepository, TcxCustomComponent)
public:
    explicit TdxScreenTipRepository(TComponent* owner);
    ~TdxScreenTipRepository() override;

    // The band types whose fonts were changed; the others answer defaults.
    TdxScreenTipBandTypes AssignedFonts() const { return assignedFonts_; }
    void SetAssignedFonts(TdxScreenTipBandTypes value) { assignedFonts_ = value; }
    TdxScreenTipCollection* Items() const { return items_; }
    void SetItems(TdxScreenTipCollection* value) { items_->Assign(value); }
    TFont* HeaderFont() const { return headerFont_.get(); }
    void SetHeaderFont(TFont* value) { headerFont_->Assign(value); }
    TFont* DescriptionFont() const { return descriptionFont_.get(); }
    void SetDescriptionFont(TFont* value) { descriptionFont_->Assign(value); }
    TFont* FooterFont() const { return footerFont_.get(); }
    void SetFooterFont(TFont* value) { footerFont_->Assign(value); }
    TdxScreenTipFooterBand* StandardFooter() const { return standardFooter_.get(); }
    void SetStandardFooter(TdxScreenTipFooterBand* value) { standardFooter_->Assign(value); }
    bool ShowDescription() const { return showDescription_; }
    void SetShowDescription(bool value) { showDescription_ = value; }

    // The band's own font when its type is in AssignedFonts; else the
    // scratch font made a default font of the type.
    virtual TFont* GetFont(TdxScreenTipBandType type);
    bool IsDefaultFontColor(TdxScreenTipBandType type);

    // From another repository: items, standard footer, the three fonts,
    // then AssignedFonts and ShowDescription.
    void Assign(TPersistent* source) override;
    // The items owned by root.
    void GetChildren(const TGetChildProc& proc, TComponent* root) override;
    // AssignedFonts, the description, footer and header fonts (each only
    // while assigned), StandardFooter and ShowDescription.
    void DefinePublishedProperties(TFiler& filer) override;

protected:
    // A collection of TdxScreenTip with this repository as parent.
    virtual TdxScreenTipCollection* CreateItems();

private:
    TFont* OwnFont(TdxScreenTipBandType type) const;
    void FontChanged(TdxScreenTipBandType type);

    TdxScreenTipBandTypes assignedFonts_ = 0;
    std::unique_ptr<TFont> headerFont_;
    std::unique_ptr<TFont> descriptionFont_;
    std::unique_ptr<TFont> footerFont_;
    TdxScreenTipCollection* items_ = nullptr;
    bool showDescription_ = true;
    std::unique_ptr<TdxScreenTipFooterBand> standardFooter_;
    std::unique_ptr<TFont> scratchFont_;
};

// ---------------------------------------------------------------------------
// Links and the screen-tip hint style
// ---------------------------------------------------------------------------

class TdxCustomScreenTipLinks;

// A link of a component (control or action) to a screen tip. Both are
// watched through the style's controller component, whose free
// notification lets the style clear them.
class TdxCustomScreenTipLink : public TCollectionItem {
    AE_CLASS(TdxCustomScreenTipLink, TCollectionItem)
public:
    explicit TdxCustomScreenTipLink(TCollection* collection) : TCollectionItem(collection) {}
    ~TdxCustomScreenTipLink() override;

    TdxScreenTip* ScreenTip() const { return screenTip_; }
    void SetScreenTip(TdxScreenTip* value);
    TComponent* LinkedComponent() const { return component_; }
    void Assign(TPersistent* source) override;
    // The screen tip by its name.
    void DefinePublishedProperties(TFiler& filer) override;

protected:
    void SetLinkedComponent(TComponent* value);
    // A component stored by its name under propertyName; a stored name is
    // looked up among the root's components, else the global ones, and the
    // component found (or nullptr) handed to set.
    void DefineComponentProperty(TFiler& filer, const wchar_t* propertyName, TComponent* current,
                                 std::function<void(TComponent*)> set);

private:
    friend class TdxScreenTipStyle;
    // The style's controller watches the link's components for their end.
    // A watch is never taken back: another link may hold the same
    // component, and a stale watch only brings a search that finds nothing.
    void Watch(TComponent* component);

    TComponent* component_ = nullptr;
    TdxScreenTip* screenTip_ = nullptr;
};

class TdxScreenTipLink : public TdxCustomScreenTipLink {
    AE_CLASS(TdxScreenTipLink, TdxCustomScreenTipLink)
public:
    explicit TdxScreenTipLink(TCollection* collection) : TdxCustomScreenTipLink(collection) {}
    TControl* Control() const { return static_cast<TControl*>(LinkedComponent()); }
    void SetControl(TControl* value) { SetLinkedComponent(value); }
    void DefinePublishedProperties(TFiler& filer) override;
};

class TdxScreenTipActionLink : public TdxCustomScreenTipLink {
    AE_CLASS(TdxScreenTipActionLink, TdxCustomScreenTipLink)
public:
    explicit TdxScreenTipActionLink(TCollection* collection) : TdxCustomScreenTipLink(collection) {}
    TBasicAction* Action() const { return static_cast<TBasicAction*>(LinkedComponent()); }
    void SetAction(TBasicAction* value) { SetLinkedComponent(value); }
    void DefinePublishedProperties(TFiler& filer) override;
};

class TdxCustomScreenTipLinks : public TOwnedCollection {
    AE_CLASS(TdxCustomScreenTipLinks, TOwnedCollection)
public:
    TdxScreenTipStyle* Style() const { return style_; }
    TdxCustomScreenTipLink* Items(int index) const {
        return static_cast<TdxCustomScreenTipLink*>(TCollection::Items(index));
    }
    // The first link whose component or screen tip is component; nullptr.
    TdxCustomScreenTipLink* FindLink(TComponent* component) const;

    virtual TClass GetLinkClass() = 0;

protected:
    // The link class comes from the most-derived constructor, which alone
    // can answer GetLinkClass.
    TdxCustomScreenTipLinks(TdxScreenTipStyle* style, TClass linkClass);

private:
    TdxScreenTipStyle* style_;
};

class TdxScreenTipLinks : public TdxCustomScreenTipLinks {
    AE_CLASS(TdxScreenTipLinks, TdxCustomScreenTipLinks)
    AE_CONSTRUCTORS(TdxScreenTipLinks, TConstructorArgs<TdxScreenTipStyle*>)
public:
    explicit TdxScreenTipLinks(TdxScreenTipStyle* style) : TdxCustomScreenTipLinks(style, GetLinkClass()) {}
    TClass GetLinkClass() override { return TdxScreenTipLink::StaticClass(); }
    TdxScreenTipLink* Add() { return static_cast<TdxScreenTipLink*>(TCollection::Add()); }
    // The screen tip linked to control; nullptr.
    TdxScreenTip* FindScreenTip(TControl* control) const;
};

class TdxScreenTipActionLinks : public TdxCustomScreenTipLinks {
    AE_CLASS(TdxScreenTipActionLinks, TdxCustomScreenTipLinks)
    AE_CONSTRUCTORS(TdxScreenTipActionLinks, TConstructorArgs<TdxScreenTipStyle*>)
public:
    explicit TdxScreenTipActionLinks(TdxScreenTipStyle* style) : TdxCustomScreenTipLinks(style, GetLinkClass()) {}
    TClass GetLinkClass() override { return TdxScreenTipActionLink::StaticClass(); }
    TdxScreenTipActionLink* Add() { return static_cast<TdxScreenTipActionLink*>(TCollection::Add()); }
    // The screen tip linked to action; nullptr.
    TdxScreenTip* FindScreenTip(TBasicAction* action) const;
};

// The hint style that shows screen tips ("ScreenTip" among the registered
// hint styles).
class TdxScreenTipStyle : public TcxCustomHintStyle {
    AE_CLASS(TdxScreenTipStyle, TcxCustomHintStyle)
    AE_CONSTRUCTORS(TdxScreenTipStyle, TConstructorArgs<TPersistent*>)
public:
    explicit TdxScreenTipStyle(TPersistent* owner);
    ~TdxScreenTipStyle() override;

    TdxScreenTipLinks* ScreenTipLinks() const { return screenTipLinks_.get(); }
    void SetScreenTipLinks(TdxScreenTipLinks* value) { screenTipLinks_->Assign(value); }
    TdxScreenTipActionLinks* ScreenTipActionLinks() const { return screenTipActionLinks_.get(); }
    void SetScreenTipActionLinks(TdxScreenTipActionLinks* value) { screenTipActionLinks_->Assign(value); }
    // The controller component that owns the style, or nullptr.
    TComponent* OwnerComponent() const;

    // The control's screen tip: linked to it, or to its action, or offered
    // by the control (or its hint container) as IdxBarHintSource; shortCut
    // is the action's shortcut as " (text)" or what the source gives.
    void FindScreenTip(TControl* control, TdxScreenTip*& screenTip, std::wstring& shortCut);

    // From another screen-tip style: both link collections.
    void Assign(TPersistent* source) override;
    // An empty hint of a control with a screen tip (not UseHintAsHeader)
    // becomes its header text, or " " when that is empty.
    void ShowHint(std::wstring& hintStr, bool& canShow, THintInfo& hintInfo) override;
    // Clears the freed component (tip, control or action) from every link
    // holding it.
    void ComponentFreed(TComponent* component) override;
    TClass GetHintWindowClass() override;
    void DefinePublishedProperties(TFiler& filer) override;

private:
    std::unique_ptr<TdxScreenTipLinks> screenTipLinks_;
    std::unique_ptr<TdxScreenTipActionLinks> screenTipActionLinks_;
};

// ---------------------------------------------------------------------------
// The unit's start and end (after the hints unit's)
// ---------------------------------------------------------------------------

// Registers the eight streamed classes and the style under "ScreenTip"; the
// end undoes that and frees the rich-text helpers of the screen-tip window.
void StartScreenTipUnit();
void FinishScreenTipUnit();
