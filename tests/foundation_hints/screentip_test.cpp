// Screen tips, their repository and the screen-tip hint style: the tip's
// width, name and header, the repository's fonts and Assign, the standard
// footer, the names of new tips, and how the style finds a control's tip
// (links, the action and its shortcut, a hint source) and lets freed
// components go.
#include "tests/foundation_hints/hintstest.h"

#include "ui/foundation/hints/cxHints.h"
#include "ui/foundation/hints/dxScreenTip.h"
#include "ui/foundation/hints/dxScreenTipWindow.h"

#include "platform/controls/actnlist.h"
#include "platform/controls/extctrls.h"
#include "platform/rtl/shortcuts.h"
#include "platform/rtl/streams.h"

#include <memory>
#include <string>
#include <vector>

namespace hints_screentip_test {

using hintstest::FormFixture;

// Checks screen tips from the single band up to the style that picks a tip for a control. The
// first fixture puts a repository on a form, and tests of tips, fonts and bands set values there
// and read them back. The second adds a style controller, which takes over the application's hint
// handler and hint window class, so the fixture saves both and restores them afterwards. Its tests
// connect tips to controls or actions through the style's links, then ask for the result through
// the application's hint event or directly from the style. The streaming test stands apart and
// builds its own root.
TBitmap* MakeGlyph(int width, int height, TColor color = clRed) {
    auto* glyph = new TBitmap();
    glyph->SetSize(width, height);
    glyph->Canvas()->Brush()->SetColor(color);
    glyph->Canvas()->FillRect(TRect{0, 0, width, height});
    return glyph;
}

// A repository on the form.
class ScreenTipFixture : public FormFixture {
protected:
    // The base set-up comes first because the form becomes the repository's owner. The name
    // matters too: new tips build theirs from it, as in TipsScreenTip1.
    void SetUp() override {
        FormFixture::SetUp();
        repository = new TdxScreenTipRepository(form);
        repository->SetName(L"Tips");
    }
    // The new tip is owned by the form, not by the caller, so tests free one only when its removal
    // is what they check.
    TdxScreenTip* AddTip() { return repository->Items()->AddTip(); }

    TdxScreenTipRepository* repository = nullptr;
};

// A width of 0 means automatic. The last case pairs a given 150 with a description glyph, which
// would make an automatic tip 318 wide, to show that the given width wins.
TEST_F(ScreenTipFixture, WidthIsTheGivenOneOrByTheDescriptionGlyph) {
    const std::unique_ptr<TBitmap> glyph(MakeGlyph(20, 20));
    struct Case {
        const char* name;
        int width;
        bool headerGlyph, descriptionGlyph;
        int expected;
    } cases[] = {
        {"automatic, no glyph", 0, false, false, 210},
        {"automatic, a header glyph only", 0, true, false, 210},
        {"automatic, a description glyph", 0, false, true, 318},
        {"given", 150, false, true, 150},
    };
    for (const Case& c : cases) {
        // A new tip for each case, so a glyph set by an earlier case cannot widen a later one.
        TdxScreenTip* tip = AddTip();
        tip->SetWidth(c.width);
        if (c.headerGlyph) tip->Header()->SetGlyph(glyph.get());
        if (c.descriptionGlyph) tip->Description()->SetGlyph(glyph.get());
        EXPECT_EQ(tip->CalculateWidth(), c.expected) << c.name;
    }
}

TEST_F(ScreenTipFixture, NewTipsAreNamedAfterTheRepositoryWithTheFirstFreeNumber) {
    TdxScreenTip* first = AddTip();
    TdxScreenTip* second = AddTip();
    EXPECT_EQ(first->Name(), L"TipsScreenTip1");
    EXPECT_EQ(second->Name(), L"TipsScreenTip2");
    EXPECT_EQ(first->Owner(), form) << "tips are owned by the repository's owner";
    EXPECT_EQ(first->Repository(), repository);
    EXPECT_EQ(repository->Items()->Count(), 2);
    // Freeing the first tip makes number 1 free again while 2 is still taken. The next tip
    // therefore gets 1, and the one after it skips 2 and gets 3. A number taken from the count
    // would have collided with the existing second tip.
    TObject::Free(first);
    EXPECT_EQ(repository->Items()->Count(), 1) << "a freed tip leaves the items";
    EXPECT_EQ(AddTip()->Name(), L"TipsScreenTip1");
    EXPECT_EQ(AddTip()->Name(), L"TipsScreenTip3");
}

TEST_F(ScreenTipFixture, TheHeaderFollowsTheNameUntilItIsEdited) {
    TdxScreenTip* tip = AddTip();
    EXPECT_EQ(tip->Header()->Text(), L"TipsScreenTip1") << "a new tip's header starts as its name";
    tip->SetName(L"OpenTip");
    EXPECT_EQ(tip->Header()->Text(), L"OpenTip");
    // The display name is the component name followed by the header text in quotes, so the two
    // halves agree only until the header is edited.
    EXPECT_EQ(tip->GetItemDisplayName(), L"OpenTip - 'OpenTip'");
    tip->Header()->SetText(L"Open");
    tip->SetName(L"OpenFileTip");
    EXPECT_EQ(tip->Header()->Text(), L"Open");
    EXPECT_EQ(tip->GetItemDisplayName(), L"OpenFileTip - 'Open'");

    TdxScreenTip* loading = AddTip();
    const std::wstring name = loading->Name();
    // The header must equal the name here, the state in which a rename normally carries the header
    // along. Only then does the unchanged header below show that csLoading made the difference.
    ASSERT_EQ(loading->Header()->Text(), name);
    loading->SetComponentState(csLoading);
    loading->SetName(L"Loaded");
    EXPECT_EQ(loading->Header()->Text(), name) << "a loading tip keeps its header";
}

TEST_F(ScreenTipFixture, UnassignedBandFontsAreTheHintFontInGrey) {
    TdxScreenTip* tip = AddTip();
    // The repository's standard footer is tested with the tip's own bands because it resolves its
    // font in the same way. Of the four, just the description is not bold.
    struct Case {
        TdxCustomScreenTipBand* band;
        bool bold;
    } cases[] = {{tip->Header(), true}, {tip->Description(), false}, {tip->Footer(), true}, {repository->StandardFooter(), true}};
    for (const Case& c : cases) {
        TFont* font = c.band->GetFont();
        EXPECT_EQ(font->Name(), Screen->HintFont()->Name()) << c.band->BandType();
        EXPECT_EQ(font->Size(), Screen->HintFont()->Size()) << c.band->BandType();
        EXPECT_EQ(font->Color(), static_cast<TColor>(0x004C4C4C)) << c.band->BandType();
        EXPECT_EQ((font->Style() & fsBold) != 0, c.bold) << c.band->BandType();
        EXPECT_TRUE(c.band->IsDefaultFontColor()) << c.band->BandType();
    }
    // The loop above fetched a font for each band, and fetching must not count as assigning.
    EXPECT_EQ(repository->AssignedFonts(), 0u);

    // Changing a font marks it assigned: the band then has the font itself.
    repository->DescriptionFont()->SetColor(clRed);
    // The result is a bit mask with one bit for each band, so marking the description leaves the
    // header and footer on their defaults.
    EXPECT_EQ(repository->AssignedFonts(), ScreenTipBandBit(stbDescription));
    // This compares pointers: an assigned band hands out the repository's font object itself, so
    // later changes to that font show in the band at once.
    EXPECT_EQ(tip->Description()->GetFont(), repository->DescriptionFont());
    EXPECT_EQ(tip->Description()->GetFont()->Color(), clRed);
    EXPECT_FALSE(tip->Description()->IsDefaultFontColor());
    EXPECT_TRUE(tip->Header()->IsDefaultFontColor());

    // Not while the repository is loading.
    repository->SetComponentState(csLoading);
    // The size does change the font object, but the mask must keep just the description bit and
    // not gain the header's. Otherwise reading a repository would mark fonts that were never
    // assigned.
    repository->HeaderFont()->SetSize(20);
    EXPECT_EQ(repository->AssignedFonts(), ScreenTipBandBit(stbDescription));
}

TEST_F(ScreenTipFixture, AssignCopiesTheSourcesAssignedFontsAndItems) {
    TdxScreenTip* tip = AddTip();
    tip->Header()->SetText(L"Open");
    tip->SetWidth(222);
    // Setting the colour marks the header font alone, so the copy must end up with that one bit.
    repository->HeaderFont()->SetColor(clBlue);
    repository->SetShowDescription(false);
    repository->StandardFooter()->SetText(L"Press F1");

    auto* copy = new TdxScreenTipRepository(form);
    copy->SetName(L"Copy");
    // The marks matter after the copy because they decide which fonts are used: an unmarked band
    // keeps following the hint font, while a marked one is fixed to the repository's own.
    copy->Assign(repository);
    EXPECT_EQ(copy->AssignedFonts(), ScreenTipBandBit(stbHeader))
        << "assigning the three fonts marks them all; the source's marks must win";
    EXPECT_EQ(copy->HeaderFont()->Color(), clBlue);
    EXPECT_FALSE(copy->ShowDescription());
    EXPECT_EQ(copy->StandardFooter()->Text(), L"Press F1");
    ASSERT_EQ(copy->Items()->Count(), 1);
    EXPECT_EQ(copy->Items()->Items(0)->Header()->Text(), L"Open");
    EXPECT_EQ(copy->Items()->Items(0)->Width(), 222);
    // A copied tip has to point to its new repository, since GetBand fetches the standard footer
    // through it. A tip still tied to the source would show the source's footer.
    EXPECT_EQ(copy->Items()->Items(0)->Repository(), copy);
}

TEST_F(ScreenTipFixture, TheStandardFooterReplacesTheTipsFooterWhenUsed) {
    TdxScreenTip* tip = AddTip();
    EXPECT_EQ(tip->GetBand(stbFooter), tip->Footer());
    tip->SetUseStandardFooter(true);
    // The tip hands out the repository's band object and not a copy of it, so an edit to the
    // standard footer reaches each tip that uses it. The header and description are not affected
    // by the switch.
    EXPECT_EQ(tip->GetBand(stbFooter), repository->StandardFooter());
    EXPECT_EQ(tip->GetBand(stbHeader), tip->Header());
    EXPECT_EQ(tip->GetBand(stbDescription), tip->Description());
}

TEST_F(ScreenTipFixture, BandsReportTheirChangesAndAssignCopiesEverySetting) {
    TdxScreenTip* tip = AddTip();
    TdxScreenTipBand* band = tip->Description();
    int changes = 0;
    band->OnChange = [&changes](TObject*) { ++changes; };
    const std::unique_ptr<TBitmap> glyph(MakeGlyph(8, 6));
    band->SetText(L"Text");
    band->SetText(L"Text");
    band->SetTextAlign(stbtaLeft);
    band->SetGlyphFixedWidth(false);
    band->SetPlainText(false);
    band->SetGlyph(glyph.get());
    band->SetGlyph(glyph.get());
    // The count runs: first text 1, the same text again none, alignment 2, fixed width 3, plain
    // text 4, and the glyph 5 and 6. The sum also relies on the defaults differing from the values
    // set, so fixed width and plain text must start out true.
    EXPECT_EQ(changes, 6) << "an unchanged value is no change, except the glyph";
    // MakeGlyph does not ask for transparency, yet the band's glyph must report it.
    EXPECT_TRUE(band->Glyph()->Transparent());

    TdxScreenTipBand* other = tip->Footer();
    // The bands are of different types on purpose: Assign takes over the content and settings, but
    // the type says which place in the tip the band fills and must not be copied.
    other->Assign(band);
    EXPECT_EQ(other->Text(), L"Text");
    EXPECT_EQ(other->TextAlign(), stbtaLeft);
    EXPECT_FALSE(other->GlyphFixedWidth());
    EXPECT_FALSE(other->PlainText());
    EXPECT_TRUE(other->HasGlyph());
    EXPECT_EQ(other->Glyph()->Width(), 8);
    EXPECT_EQ(other->BandType(), stbFooter) << "the type stays";
    // Null is a valid argument and removes the glyph.
    band->SetGlyph(nullptr);
    EXPECT_FALSE(band->HasGlyph());
}

// A root that stores the components it owns that have no parent.
class TTipsRoot : public TComponent {
    AE_CLASS(TTipsRoot, TComponent)
public:
    explicit TTipsRoot(TComponent* owner) : TComponent(owner) {}
    // Writing a component stores the children that are passed to proc, so whatever is skipped here
    // is absent from the stream. The components listed are owned by this object, so the owner test
    // lets nothing through when another root is given.
    void GetChildren(const TGetChildProc& proc, TComponent* root) override {
        for (int i = 0; i < ComponentCount(); ++i)
            if (!Components(i)->HasParent() && Components(i)->Owner() == root) proc(Components(i));
    }
};

TEST(ScreenTipStreaming, ARepositoryAndItsTipsAreStoredAndReadBack) {
    // The reader creates components from the class names in the stream, so the class must be
    // registered before reading. The root needs no registration, because ReadComponent is handed
    // an existing object.
    RegisterClasses({TdxScreenTipRepository::StaticClass()});
    TMemoryStream stream;
    {
        // The block destroys the first root and what it owns before anything is read, so the
        // values checked later can only have come from the stream.
        TTipsRoot root(nullptr);
        root.SetName(L"Root");
        auto* repository = new TdxScreenTipRepository(&root);
        repository->SetName(L"Tips");
        // The settings are moved away from their defaults here and below, because a value left at
        // its default would look right even if it had not been stored. Plain text and fixed glyph
        // width, for example, start out true and are set to false.
        repository->SetShowDescription(false);
        repository->FooterFont()->SetColor(clGreen);
        repository->StandardFooter()->SetText(L"Press F1");
        TdxScreenTip* tip = repository->Items()->AddTip();
        tip->Header()->SetText(L"Open");
        tip->Description()->SetText(L"{\\rtf1 Opens}");
        tip->Description()->SetPlainText(false);
        tip->Description()->SetTextAlign(stbtaLeft);
        const std::unique_ptr<TBitmap> glyph(MakeGlyph(12, 10));
        tip->Footer()->SetGlyph(glyph.get());
        tip->Footer()->SetGlyphFixedWidth(false);
        tip->SetUseStandardFooter(true);
        tip->SetWidth(250);
        stream.WriteComponent(&root);
    }
    // Writing leaves the position at the end of the data, so it has to go back to the start before
    // reading.
    stream.SetPosition(0);
    TTipsRoot root(nullptr);
    stream.ReadComponent(&root);
    // The lookup goes by name among the components the root owns, so a result proves that the name
    // and the ownership were both restored.
    auto* repository = dynamic_cast<TdxScreenTipRepository*>(root.FindComponent(L"Tips"));
    ASSERT_NE(repository, nullptr);
    EXPECT_FALSE(repository->ShowDescription());
    // Font changes made while loading set no mark, so the footer's mark cannot be expected as a
    // side effect of its colour being read. It has to be restored in its own right, or GetFont
    // would return the default font.
    EXPECT_EQ(repository->AssignedFonts(), ScreenTipBandBit(stbFooter));
    // The assigned font is stored; the others keep their defaults.
    EXPECT_EQ(repository->FooterFont()->Color(), clGreen);
    EXPECT_EQ(repository->GetFont(stbFooter), repository->FooterFont());
    EXPECT_EQ(repository->HeaderFont()->Color(), ScreenTipDefaultFontColor);
    EXPECT_EQ(repository->StandardFooter()->Text(), L"Press F1");
    ASSERT_EQ(repository->Items()->Count(), 1);
    TdxScreenTip* tip = repository->Items()->Items(0);
    EXPECT_EQ(tip->Name(), L"TipsScreenTip1");
    EXPECT_EQ(tip->Owner(), &root);
    EXPECT_EQ(tip->Header()->Text(), L"Open");
    EXPECT_EQ(tip->Description()->Text(), L"{\\rtf1 Opens}");
    EXPECT_FALSE(tip->Description()->PlainText());
    EXPECT_EQ(tip->Description()->TextAlign(), stbtaLeft);
    EXPECT_EQ(tip->Footer()->Glyph()->Width(), 12);
    EXPECT_FALSE(tip->Footer()->GlyphFixedWidth());
    EXPECT_TRUE(tip->UseStandardFooter());
    EXPECT_FALSE(tip->UseHintAsHeader());
    EXPECT_EQ(tip->Width(), 250);
    // The registration is global and would otherwise remain for the tests that follow.
    UnRegisterClasses({TdxScreenTipRepository::StaticClass()});
}

// ---------------------------------------------------------------------------
// Links and the style
// ---------------------------------------------------------------------------

// A control that offers a screen tip, action and shortcut of its own, or
// through a hint container.
class TSourcePanel : public TPanel, public IdxBarHintSource, public IcxHintContainerSource {
    AE_CLASS(TSourcePanel, TPanel)
public:
    explicit TSourcePanel(TComponent* owner) : TPanel(owner) {}

    // The offered things.
    struct TOffer : public IdxBarHintSource, public IcxHintContainer {
        // The tip and the action are only borrowed. The test that sets them leaves them to the
        // form that owns them.
        TdxScreenTip* Tip = nullptr;
        TBasicAction* OfferedAction = nullptr;
        std::wstring ShortCut;
        // The cast to the exact interface is needed because the two bases lie at different
        // addresses within the object, and obj is an untyped pointer. Passing plain this could
        // make a caller use the wrong method table.
        bool QueryInterface(const TGUID& iid, void*& obj) override {
            if (iid == IdxBarHintSource::IID) obj = static_cast<IdxBarHintSource*>(this);
            else if (iid == IcxHintContainer::IID) obj = static_cast<IcxHintContainer*>(this);
            else return false;
            return true;
        }
        // The constant -1 means there is no reference counting: the offer is a member of the panel
        // and lives as long as the panel does, whatever references are taken or released.
        int _AddRef() override { return -1; }
        int _Release() override { return -1; }
        TBasicAction* GetAction() override { return OfferedAction; }
        TdxScreenTip* GetScreenTip() override { return Tip; }
        void GetShortCut(std::wstring& text) override { text = ShortCut; }
        TComponent* GetContainer() override { return nullptr; }
    };
    TOffer Offer;
    // Selects the one route by which the panel can be recognised. When true it answers as the hint
    // source itself; when false it admits only to having a hint container, and the source must
    // then be found through that.
    bool Direct = true;

    bool QueryInterface(const TGUID& iid, void*& obj) override { return GetInterface(iid, obj); }
    int _AddRef() override { return -1; }
    int _Release() override { return -1; }
    // The two conditions exclude each other, so a test that passes with Direct false cannot have
    // used the direct route unnoticed. Other interfaces are left to the panel class.
    bool GetInterface(const TGUID& iid, void*& obj) override {
        if (iid == IdxBarHintSource::IID && Direct) {
            obj = static_cast<IdxBarHintSource*>(this);
            return true;
        }
        if (iid == IcxHintContainerSource::IID && !Direct) {
            obj = static_cast<IcxHintContainerSource*>(this);
            return true;
        }
        return TPanel::GetInterface(iid, obj);
    }
    // The direct route forwards to the same offer that the container route exposes, so a test sets
    // its values once and expects equal answers from both.
    TBasicAction* GetAction() override { return Offer.GetAction(); }
    TdxScreenTip* GetScreenTip() override { return Offer.GetScreenTip(); }
    void GetShortCut(std::wstring& text) override { Offer.GetShortCut(text); }
    IcxHintContainer* GetHintContainer() override { return &Offer; }
};

// A screen-tip style controller and two panels on the form.
class ScreenTipStyleFixture : public ScreenTipFixture {
protected:
    void SetUp() override {
        ScreenTipFixture::SetUp();
        // Saved before the controller is created, since the controller installs its own handler
        // and window class.
        savedHandler = Application->OnShowHint;
        savedClass = HintWindowClass;
        controller = new TcxCustomHintStyleController(form);
        controller->SetStyleClassName(L"TdxScreenTipStyle");
        // The style object comes from the controller, chosen by the class name given above. The
        // cast yields null if another class was created, which the registration test checks.
        style = dynamic_cast<TdxScreenTipStyle*>(controller->CurrentStyle());
        for (TPanel*& panel : panels) {
            panel = new TPanel(form);
            panel->SetParent(form);
        }
        ResetHintControl();
    }
    void TearDown() override {
        ResetHintControl();
        // The controller goes while the form that owns it still exists, and before the two globals
        // are restored, so anything its destruction does to them is overwritten by the saved
        // values.
        TObject::Free(controller);
        HintWindowClass = savedClass;
        Application->OnShowHint = savedHandler;
        ScreenTipFixture::TearDown();
    }
    // Makes the tip in the repository but the link in the style: the tip does not know its
    // control, and the style finds it by searching its links. The header is replaced so that tests
    // can recognise the tip by its text.
    TdxScreenTip* LinkTip(TControl* control, const std::wstring& header) {
        TdxScreenTip* tip = AddTip();
        tip->Header()->SetText(header);
        TdxScreenTipLink* link = style->ScreenTipLinks()->Add();
        link->SetControl(control);
        link->SetScreenTip(tip);
        return tip;
    }
    // The hint the application would show for control with its own text.
    std::wstring HintFor(TControl* control, const std::wstring& own = L"") {
        THintInfo info;
        info.HintControl = control;
        info.HintStr = own;
        bool canShow = true;
        // Calls the application's handler directly, so no mouse movement or timer is involved. The
        // handler receives info.HintStr by reference and changes it in place, which is why that
        // field holds the answer afterwards.
        Application->OnShowHint(info.HintStr, canShow, info);
        return info.HintStr;
    }

    TcxCustomHintStyleController* controller = nullptr;
    TdxScreenTipStyle* style = nullptr;
    TPanel* panels[2] = {};
    TShowHintEvent savedHandler;
    TClass savedClass = nullptr;
};

TEST_F(ScreenTipStyleFixture, TheStyleIsRegisteredAsScreenTip) {
    TcxRegisteredClasses* styles = GetRegisteredHintStyles();
    ASSERT_NE(styles, nullptr);
    const int index = styles->IndexOf(TdxScreenTipStyle::StaticClass());
    // Must hold before the next check, which uses the index; a class that is not registered would
    // give a negative one.
    ASSERT_GE(index, 0);
    EXPECT_EQ(styles->DescriptionAt(index), L"ScreenTip");
    ASSERT_NE(style, nullptr);
    EXPECT_EQ(controller->GetHintWindowClass(), TdxScreenTipWindow::StaticClass());
    // Beyond its own answer, the controller must also have changed the global class, from which
    // the application creates its hint windows.
    EXPECT_EQ(HintWindowClass, TdxScreenTipWindow::StaticClass());
    EXPECT_EQ(GetClass(L"TdxScreenTipActionLink"), TdxScreenTipActionLink::StaticClass())
        << "the classes are registered for streaming";
}

TEST_F(ScreenTipStyleFixture, AnEmptyHintBecomesTheLinkedTipsHeader) {
    TdxScreenTip* empty = LinkTip(panels[0], L"");
    empty->Header()->SetText(L"");
    LinkTip(panels[1], L"Open");
    struct Case {
        const char* name;
        TControl* control;
        std::wstring own;
        bool useHintAsHeader;
        std::wstring expected;
    } cases[] = {
        {"a tip with an empty header", panels[0], L"", false, L" "},
        {"a tip with a header", panels[1], L"", false, L"Open"},
        {"the control's own hint stays", panels[1], L"Own", false, L"Own"},
        {"a tip that uses the hint as header", panels[1], L"", true, L""},
        {"no tip", form, L"", false, L""},
    };
    // A linked tip with an empty header gives a single space and not an empty string, so it can be
    // told apart from a control without a tip. When the tip takes its header from the hint, the
    // hint is left empty.
    for (const Case& c : cases) {
        // The tips stay in place from case to case, so the flag is written to all of them each
        // time; this also clears it again after the case that sets it.
        for (int i = 0; i < repository->Items()->Count(); ++i)
            repository->Items()->Items(i)->SetUseHintAsHeader(c.useHintAsHeader);
        EXPECT_EQ(HintFor(c.control, c.own), c.expected) << c.name;
    }
}

TEST_F(ScreenTipStyleFixture, AnActionsTipAndShortcutAreFound) {
    auto* action = new TAction(form);
    action->SetShortCut(TextToShortCut(L"Ctrl+O"));
    panels[0]->SetAction(action);
    TdxScreenTip* actionTip = AddTip();
    TdxScreenTipActionLink* link = style->ScreenTipActionLinks()->Add();
    link->SetAction(action);
    link->SetScreenTip(actionTip);

    TdxScreenTip* found = nullptr;
    // Starts with a leftover value so that the check below proves the output is overwritten and
    // not appended to. The text comes with its leading space and brackets, as in " (Ctrl+O)".
    std::wstring shortCut = L"stale";
    style->FindScreenTip(panels[0], found, shortCut);
    EXPECT_EQ(found, actionTip);
    EXPECT_EQ(shortCut, L" (Ctrl+O)");

    // A tip linked to the control itself wins, with the action's shortcut.
    TdxScreenTip* own = LinkTip(panels[0], L"Own");
    style->FindScreenTip(panels[0], found, shortCut);
    EXPECT_EQ(found, own);
    EXPECT_EQ(shortCut, L" (Ctrl+O)");

    // A shortcut of 0 means none, and the brackets must vanish with it.
    action->SetShortCut(0);
    style->FindScreenTip(panels[0], found, shortCut);
    EXPECT_EQ(shortCut, L"") << "no shortcut, no text";

    // The second panel has neither a link nor an action. Found still holds the tip from the
    // previous call, so it must be set to null and not merely left alone.
    style->FindScreenTip(panels[1], found, shortCut);
    EXPECT_EQ(found, nullptr);
    EXPECT_EQ(shortCut, L"");
}

TEST_F(ScreenTipStyleFixture, AHintSourceGivesItsTipOrItsActionsAndItsShortcut) {
    auto* action = new TAction(form);
    TdxScreenTip* actionTip = AddTip();
    TdxScreenTipActionLink* link = style->ScreenTipActionLinks()->Add();
    link->SetAction(action);
    link->SetScreenTip(actionTip);
    TdxScreenTip* offered = AddTip();
    // Runs the same checks over both routes: the panel as the source itself, and the panel giving
    // access to its container.
    for (bool direct : {true, false}) {
        auto* source = new TSourcePanel(form);
        source->SetParent(form);
        source->Direct = direct;
        // The source delivers its shortcut text ready for display, and the style must pass it on
        // without adding brackets of its own.
        source->Offer.ShortCut = L" (F5)";
        source->Offer.Tip = offered;
        TdxScreenTip* found = nullptr;
        std::wstring shortCut;
        style->FindScreenTip(source, found, shortCut);
        EXPECT_EQ(found, offered) << direct;
        EXPECT_EQ(shortCut, L" (F5)") << direct;
        // With no tip offered, the style has to ask the source for its action and look that up
        // among the action links. The action was never set on the panel itself, so it can be
        // reached only through the offer.
        source->Offer.Tip = nullptr;
        source->Offer.OfferedAction = action;
        style->FindScreenTip(source, found, shortCut);
        EXPECT_EQ(found, actionTip) << "the source's action's linked tip; direct " << direct;
        TObject::Free(source);
    }
}

TEST_F(ScreenTipStyleFixture, FreedComponentsLeaveEveryLinkHoldingThem) {
    auto* action = new TAction(form);
    TdxScreenTip* shared = AddTip();
    TdxScreenTipLink* first = style->ScreenTipLinks()->Add();
    first->SetControl(panels[0]);
    first->SetScreenTip(shared);
    TdxScreenTipLink* second = style->ScreenTipLinks()->Add();
    second->SetControl(panels[1]);
    second->SetScreenTip(shared);
    TdxScreenTipActionLink* actionLink = style->ScreenTipActionLinks()->Add();
    actionLink->SetAction(action);
    actionLink->SetScreenTip(shared);

    TObject::Free(panels[0]);
    // The fixture's array would otherwise keep a pointer to the freed panel.
    panels[0] = nullptr;
    EXPECT_EQ(first->Control(), nullptr);
    EXPECT_EQ(first->ScreenTip(), shared) << "only the freed control goes";
    EXPECT_EQ(second->Control(), panels[1]);

    TObject::Free(action);
    // The link survives with its tip and loses just the action, the same rule as for a freed
    // control.
    EXPECT_EQ(actionLink->Action(), nullptr);
    EXPECT_EQ(actionLink->ScreenTip(), shared);

    // One tip is held by three links in two collections, so the clean-up must not stop at the
    // first match or at the first collection.
    TObject::Free(shared);
    EXPECT_EQ(first->ScreenTip(), nullptr);
    EXPECT_EQ(second->ScreenTip(), nullptr) << "a tip shared by links is cleared from all of them";
    EXPECT_EQ(actionLink->ScreenTip(), nullptr);
    EXPECT_EQ(second->Control(), panels[1]);
    // The link for this control still exists but has no tip, so the search must return null and
    // not the address of the freed tip.
    EXPECT_EQ(style->ScreenTipLinks()->FindScreenTip(panels[1]), nullptr);
}

TEST_F(ScreenTipStyleFixture, AssignCopiesBothLinkCollections) {
    TdxScreenTip* tip = LinkTip(panels[0], L"Open");
    auto* action = new TAction(form);
    TdxScreenTipActionLink* actionLink = style->ScreenTipActionLinks()->Add();
    actionLink->SetAction(action);
    actionLink->SetScreenTip(tip);
    auto* other = new TcxCustomHintStyleController(form);
    other->SetStyleClassName(L"TdxScreenTipStyle");
    auto* copy = dynamic_cast<TdxScreenTipStyle*>(other->CurrentStyle());
    ASSERT_NE(copy, nullptr);
    copy->Assign(style);
    // The copied links refer to the same control, action and tip as the originals. The tips
    // themselves are not duplicated, since they belong to the repository and not to the style.
    EXPECT_EQ(copy->ScreenTipLinks()->FindScreenTip(panels[0]), tip);
    EXPECT_EQ(copy->ScreenTipActionLinks()->FindScreenTip(action), tip);
    // The second controller is freed here, so just the fixture's own is left when TearDown
    // restores the handler and the window class.
    TObject::Free(other);
}

}  // namespace hints_screentip_test
