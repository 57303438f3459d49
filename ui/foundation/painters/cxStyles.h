// Styles that controls share: a TcxStyle holds an optional background
// bitmap, background colour, font and text colour, each with a flag saying
// whether it is assigned; a TcxStyleRepository owns styles and style sheets;
// a TcxCustomStyles maps style indexes to styles and may inherit them from a
// style sheet (and that sheet from another). Styles tell their observers when
// they change and when they are freed. Window thread only.
#pragma once

#include "platform/graphics/graphics.h"
#include "ui/foundation/core/cxClasses.h"
#include "ui/foundation/core/dxCoreClasses.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class TcxCustomStyle;
class TcxCustomStyleSheet;
class TcxCustomStyles;
class TcxStyleRepository;

enum TcxStyleValue : std::uint32_t { svBitmap = 1u << 0, svColor = 1u << 1, svFont = 1u << 2, svTextColor = 1u << 3 };
using TcxStyleValues = std::uint32_t;

// Told of a style's changes and of its end; an observer told of the end must
// detach itself.
class IcxStyleObserver : public IInterface {
public:
    static constexpr TGUID IID{"{F7BEF60F-44D9-4415-BF0A-CE037434F4C1}"};
    virtual void ObservedStyleChanged(TcxCustomStyle* style) = 0;
    virtual void ObservedStyleRemoved(TcxCustomStyle* style) = 0;

protected:
    ~IcxStyleObserver() = default;
};

// A style in a repository (its parent component when stored), with its
// observers, each held with a reference.
class TcxCustomStyle : public TComponent {
    AE_CLASS(TcxCustomStyle, TComponent)
public:
    explicit TcxCustomStyle(TComponent* owner) : TComponent(owner) {}
    ~TcxCustomStyle() override;

    // Tells the observers of its end, last first, until none is left.
    void BeforeDestruction() override;
    TcxStyleRepository* Repository() const { return repository_; }
    void SetRepository(TcxStyleRepository* value) { MoveToRepository(value); }
    int ObserverCount() const { return static_cast<int>(observers_.size()); }

    // Every observer, last first, hears ObservedStyleChanged.
    virtual void Changed();
    // Scales by m / d; nothing here.
    virtual void ChangeScale(int /*m*/, int /*d*/) {}
    // Appends the observer when it is not attached yet.
    virtual void AttachObserver(IcxStyleObserver* observer);
    virtual void DetachObserver(IcxStyleObserver* observer);
    // Makes every value unassigned; nothing here.
    virtual void ResetValues() {}

    TComponent* GetParentComponent() override;
    bool HasParent() override { return repository_ != nullptr; }
    // Raises EInvalidCast for a parent that is not a TcxStyleRepository;
    // ignored while loading (ReadState takes the reader's parent then).
    void SetParentComponent(TComponent* parent) override;
    void ReadState(TReader& reader) override;

private:
    void MoveToRepository(TcxStyleRepository* repository);
    void TellObserversOfTheEnd();
    std::vector<IcxStyleObserver*> observers_;
    TcxStyleRepository* repository_ = nullptr;
};

class TcxStyle : public TcxCustomStyle {
    AE_CLASS(TcxStyle, TcxCustomStyle)
public:
    explicit TcxStyle(TComponent* owner);
    ~TcxStyle() override;

    TcxStyleValues AssignedValues() const { return assignedValues_; }
    void SetAssignedValues(TcxStyleValues value);
    TBitmap* Bitmap() const { return bitmap_.get(); }
    // Copies bitmap; an empty one makes the bitmap unassigned.
    void SetBitmap(TBitmap* bitmap);
    TColor Color() const { return color_; }
    // clDefault makes the colour unassigned, any other value assigned.
    void SetColor(TColor value);
    TFont* Font() const { return font_.get(); }
    void SetFont(TFont* font);
    TColor TextColor() const { return textColor_; }
    void SetTextColor(TColor value);

    // A TcxStyle's values and, last, its assigned flags.
    void Assign(TPersistent* source) override;
    // The font height scales; the font stays as assigned as it was.
    void ChangeScale(int m, int d) override;
    void ResetValues() override;
    void DefinePublishedProperties(TFiler& filer) override;

private:
    void BitmapChanged();
    void FontChanged();

    TcxStyleValues assignedValues_ = 0;
    std::unique_ptr<TBitmap> bitmap_;
    TColor color_ = clDefault;
    std::unique_ptr<TFont> font_;
    TColor textColor_ = clDefault;
};

// Style indexes mapped to styles, optionally inherited from a style sheet.
// Its owner frees it.
class TcxCustomStyles : public TcxInterfacedPersistent, public IcxStyleObserver {
    AE_CLASS(TcxCustomStyles, TcxInterfacedPersistent)
    AE_CONSTRUCTORS(TcxCustomStyles, TConstructorArgs<TPersistent*>)
public:
    explicit TcxCustomStyles(TPersistent* owner) : TcxInterfacedPersistent(owner) {}
    ~TcxCustomStyles() override;

    int Count() const { return static_cast<int>(entries_.size()); }
    int IndexAt(int entry) const { return entries_.at(static_cast<std::size_t>(entry)).index; }
    TcxCustomStyle* StyleAt(int entry) const { return entries_.at(static_cast<std::size_t>(entry)).style; }
    // The style of a style index (nullptr: none of its own).
    TcxCustomStyle* GetValue(int index) const;
    // Sets the style of a style index (nullptr removes the entry).
    void SetValue(int index, TcxCustomStyle* style);
    // Deletes the entry at a position (out of range: nothing); reports its
    // style index as changed.
    void Delete(int entry);
    void Clear();

    TcxCustomStyleSheet* InheritedSheet() const { return inheritedSheet_; }
    TcxCustomStyleSheet* HostSheet() const { return hostSheet_; }
    // Inherits from sheet (nullptr: from none). Refused silently: a sheet of
    // another styles class, the host sheet itself, or a sheet whose chain of
    // inherited sheets leads back to the host sheet.
    void InheritFromSheet(TcxCustomStyleSheet* sheet);
    // Takes the inherited sheet of another TcxCustomStyles; other sources
    // are ignored.
    void Assign(TPersistent* source) override;

    void ObservedStyleChanged(TcxCustomStyle* style) override;
    void ObservedStyleRemoved(TcxCustomStyle* style) override;
    bool QueryInterface(const TGUID& iid, void*& obj) override { return TcxInterfacedPersistent::QueryInterface(iid, obj); }
    int _AddRef() override { return -1; }
    int _Release() override { return -1; }
    bool GetInterface(const TGUID& iid, void*& obj) override;

protected:
    // Told of a change of the style of index; nothing here.
    virtual void Changed(int /*index*/) {}
    virtual void ReportChange(int index);

private:
    friend class TcxCustomStyleSheet;
    struct Entry {
        int index;
        TcxCustomStyle* style;
    };
    bool AcceptsSheet(TcxCustomStyleSheet* sheet) const;
    void UseStyle(TcxCustomStyle* style);
    void DropStyle(TcxCustomStyle* style);

    std::vector<Entry> entries_;
    TcxCustomStyleSheet* inheritedSheet_ = nullptr;
    TcxCustomStyleSheet* hostSheet_ = nullptr;
    bool beingDestroyed_ = false;
};

// A set of style assignments (its SheetStyles) under a caption, which
// TcxCustomStyles objects of its styles class inherit from.
class TcxCustomStyleSheet : public TcxComponent {
    AE_CLASS(TcxCustomStyleSheet, TcxComponent)
public:
    explicit TcxCustomStyleSheet(TComponent* owner);
    ~TcxCustomStyleSheet() override;

    void AfterConstruction() override;
    // The class of SheetStyles, which inheriting objects must be exactly.
    virtual TClass StylesClass() const { return TcxCustomStyles::StaticClass(); }
    // Made of StylesClass on first use.
    TcxCustomStyles* SheetStyles();
    int UserCount() const { return static_cast<int>(users_.size()); }
    bool BuiltIn() const { return builtIn_; }
    TcxStyleRepository* Repository() const { return repository_; }
    void SetRepository(TcxStyleRepository* value) { MoveToRepository(value); }

    // The name while no caption of its own is stored; a text equal to the
    // name (any case) stores none.
    std::wstring Caption() const { return caption_.empty() ? Name() : caption_; }
    void SetCaption(const std::wstring& value);

    // Another sheet's caption and sheet styles.
    void Assign(TPersistent* source) override;
    void DefinePublishedProperties(TFiler& filer) override;
    void DefineProperties(TFiler& filer) override;

    TComponent* GetParentComponent() override;
    bool HasParent() override { return repository_ != nullptr; }
    void SetParentComponent(TComponent* parent) override;
    void ReadState(TReader& reader) override;

protected:
    void CollectFakeComponentLinks(TComponentList* list) override;

private:
    friend class TcxCustomStyles;
    void AddUser(TcxCustomStyles* styles);
    void RemoveUser(TcxCustomStyles* styles);
    void NotifyUsers(int index);
    void MoveToRepository(TcxStyleRepository* repository);

    bool builtIn_;
    TcxCustomStyles* sheetStyles_ = nullptr;
    std::vector<TcxCustomStyles*> users_;
    TcxStyleRepository* repository_ = nullptr;
    std::wstring caption_;
};

// Owns styles and style sheets (stored as its children); scales every
// style when it is loaded at another DPI while Scalable (false by default).
class TcxStyleRepository : public TcxScalableComponent {
    AE_CLASS(TcxStyleRepository, TcxScalableComponent)
public:
    explicit TcxStyleRepository(TComponent* owner);
    // Frees every style, last first, then every sheet, last first.
    ~TcxStyleRepository() override;

    int StyleCount() const { return static_cast<int>(styles_.size()); }
    TcxCustomStyle* StyleAt(int index) const { return styles_.at(static_cast<std::size_t>(index)); }
    int SheetCount() const { return static_cast<int>(sheets_.size()); }
    TcxCustomStyleSheet* SheetAt(int index) const { return sheets_.at(static_cast<std::size_t>(index)); }

    // A new style (sheet) of that class, owned by owner (the repository
    // when not given), in this repository.
    virtual TcxCustomStyle* NewStyle(TClass styleClass) { return NewStyleOwned(styleClass, this); }
    virtual TcxCustomStyle* NewStyleOwned(TClass styleClass, TComponent* owner);
    virtual TcxCustomStyleSheet* NewStyleSheet(TClass sheetClass) { return NewStyleSheetOwned(sheetClass, this); }
    virtual TcxCustomStyleSheet* NewStyleSheetOwned(TClass sheetClass, TComponent* owner);

    void GetChildren(const TGetChildProc& proc, TComponent* root) override;
    void DefinePublishedProperties(TFiler& filer) override;

protected:
    void ChangeScale(int m, int d) override;

private:
    friend class TcxCustomStyle;
    friend class TcxCustomStyleSheet;
    std::vector<TcxCustomStyle*> styles_;
    std::vector<TcxCustomStyleSheet*> sheets_;
};

// Groups the style classes with TControl's class group and registers
// TcxStyle with the class registry; the end unregisters it.
void StartStylesUnit();
void FinishStylesUnit();
