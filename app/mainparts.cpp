// The parts of the program's main window: the real editor and its MP3
// settings object, the bar chrome, the progress window, the frequency
// analysis window with the spectrum control and the dialogs
// the commands open.
#include "app/mainform.h"

#include "app/barchrome.h"

#include "appmodel/globals.h"
#include "audioops/freanalysis.h"
#include "engine/editor/audiovisualization.h"
#include "engine/editor/audioeditor.h"
#include "engine/playback/audioplayer.h"
#include "engine/effects/audiotransform.h"
#include "audioops/markerlists.h"

// Only fills a record of factories. The editor, chrome, forms, transform and player are built when
// the window calls the matching factory, so the effect preview, for example, creates its transform
// and player on its first run.
TMainFormParts TMainFormParts::Program() {
    TMainFormParts parts;
    parts.MakeEditor = [](TComponent* owner, TWinControl*& control) -> IAudioEditor2* {
        auto* editor = new TAudioEditor2(owner);
        // One object goes out under two types: the interface through the return value, the
        // windowed control through the reference. Both must name the same editor, because the
        // window uses them side by side.
        control = editor;
        return editor;
    };
    parts.MakeLameEnc = [] { return new TAudioEditor2LameEnc(); };
    parts.MakeChrome = [](TChromeHost host) -> std::unique_ptr<IMainChrome> {
        return std::make_unique<TBarChrome>(std::move(host));
    };
    parts.MakeProgressWindow = MakeMainProgressWindow;
    parts.MakeFreAnalysisForm = [](TComponent* owner) {
        // The form gets a factory instead of a finished control, so the spectrum control can be
        // made with the owner the form passes in. It is handed back in two types, as the editor
        // is.
        return TCustomForm::Make<TFreAnalysisForm>(
            owner, [](TComponent* formOwner, TWinControl*& control) -> IAudioVisualization2* {
                auto* visualization = new TAudioVisualization2(formOwner);
                control = visualization;
                return visualization;
            });
    };
    parts.Dialogs = MainDialogs();
    // Transform and player belong to whoever holds the returned unique_ptr; unlike the editor,
    // they get no component owner.
    parts.MakeAudioTransform = []() -> std::unique_ptr<IAudioTransform2> { return std::make_unique<TAudioTransform2>(); };
    parts.MakeAudioPlayer = []() -> std::unique_ptr<IAudioPlayer2> { return std::make_unique<TAudioPlayer2>(); };
    parts.MakeBookmarkForm = [](TComponent* owner, IMarkerListHost& host) {
        return TCustomForm::Make<TBookmarkForm>(owner, host);
    };
    parts.MakeRegionForm = [](TComponent* owner, IMarkerListHost& host) {
        return TCustomForm::Make<TRegionForm>(owner, host);
    };
    return parts;
}
