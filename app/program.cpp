#include "app/program.h"

#include "app/editions.h"
#include "app/splashform.h"
#include "imaging/imaging_units.h"
#include "skin/skin_units.h"
#include "platform/rtl/fileutils.h"
#include "platform/graphics/resources.h"
#include "ui/bars/bars_units.h"
#include "ui/barsext/barsext_units.h"
#include "ui/foundation/foundation_units.h"
#include "ui/navbar/navbar_units.h"

void ApplyEditionTitleAndIcon() {
    Application->SetTitle(ReadEditionValue(L"Name"));
    if (const TEdition* edition = FindEdition(Application->Title())) {
        try {
            Application->Icon()->LoadFromResourceName(MainInstance(), edition->Icon);
        } catch (const Exception&) {
            // A program built without the edition icons keeps its own.
        }
    }
}

void RunMainForm() {
    Application->Run();
    // Nothing else frees the forms: the application object lasts as long as
    // the process. Left to the process's end, the main window would never
    // be destroyed, and its bars would never store their layout.
    if (TCustomForm* main = Application->MainForm()) main->Free();
}

int RunApplication(const std::vector<std::wstring>& parameters, TMainFormParts parts) {
    ApplyEditionTitleAndIcon();
    Application->Initialize();
    // The control library's units start before the codecs', so that the
    // codecs' registrations are the newest, and finish after them; the bar
    // manager's units stand on the library's and start right after them.
    StartFoundation();
    StartBars();
    StartBarsExt();
    StartImaging();
    StartSkin();
    StartNavBar();
    auto* splash = TCustomForm::Make<TFormSplash>(Application);
    const std::wstring folder = IncludeTrailingBackslash(ExtractFilePath(Application->ExeName()));
    if (!splash->FadeIn(folder + L"splash.png")) splash->Free();
    parts.Parameters = parameters;
    Application->CreateForm<TMainForm>(std::move(parts));
    RunMainForm();
    FinishNavBar();
    FinishSkin();
    FinishImaging();
    FinishBarsExt();
    FinishBars();
    FinishFoundation();
    return 0;
}
