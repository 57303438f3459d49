// End to end with the real editor: a generated WAV opened through the main
// window, saved as MP3 and OGG with tags from the tag command, and each
// file opened again.
#include "tests/support/testaudio.h"
#include "tests/appshell/appshell_test_util.h"

#include <cmath>
#include <cstdint>
#include <fstream>

#include "appmodel/globals.h"
#include "platform/rtl/fileutils.h"
#include "platform/rtl/sysutils.h"

namespace {

// Runs the main window with the real editor and takes one generated tone through opening, tagging,
// two saves under new names and the reopening of both results. The flag for the real editor is set
// before Make, which builds the window. The editor reference is taken once and reused, so later
// checks read whichever file is open at that moment. The last loop needs the files that the first
// one saved.
class EndToEndTest : public MainWindowTest {
protected:
    void SetUp() override {
        MainWindowTest::SetUp();
        realEditor = true;
        Make();
    }
};

TEST_F(EndToEndTest, OpenAWavSaveAsMp3AndOggWithTagsAndReopenEach) {
    std::wstring wav = Scratch() + L"tone.wav";
    testaudio::WriteToneFile(wav, 2);
    ASSERT_TRUE(form->OpenAudioFile(wav));
    IAudioEditor2& editor = form->AudioEditor();
    EXPECT_EQ(editor.GetPosition().GetLength(), 88200);
    EXPECT_EQ(form->Caption().rfind(wav + L" - [ ", 0), 0u);
    EXPECT_EQ(form->EditorTag(), 11);

    // Tags through the tag command.
    dialogs.tagsOk = true;
    dialogs.tagsYear = L"2021";
    ASSERT_TRUE(form->FindAction(L"ActionEditID3")->Execute());
    editor.GetFileInfo().SetTitle(L"Tone");
    editor.GetFileInfo().SetArtist(L"Generator");
    EXPECT_EQ(form->EditorTag(), 10);

    for (const wchar_t* name : {L"tone.mp3", L"tone.ogg"}) {
        SCOPED_TRACE(UTF8Encode(name));
        std::wstring target = Scratch() + name;
        TDialogScript script;
        script.AnswerFileDialog(TFileDialogAnswer{true, {target}, 0});
        dialogs.formatAnswers = {true};
        // The previous pass ended with a save and tag 11, so the change is marked anew for this
        // one.
        form->SetModified(true);
        ASSERT_TRUE(form->SaveAudioFile(true, false));
        EXPECT_TRUE(FileExists(target));
        EXPECT_EQ(form->FFileName, target);
        EXPECT_EQ(form->EditorTag(), 11);
    }
    for (const wchar_t* name : {L"tone.mp3", L"tone.ogg"}) {
        SCOPED_TRACE(UTF8Encode(name));
        ASSERT_TRUE(form->OpenAudioFile(Scratch() + name));
        // Lossy encoding may pad or trim the ends, so the length may differ by 5 percent: 83790 to
        // 92610 passes.
        EXPECT_NEAR(static_cast<double>(editor.GetPosition().GetLength()), 88200.0, 4410.0);
        EXPECT_EQ(editor.GetFileInfo().GetTitle(), L"Tone");
        EXPECT_EQ(editor.GetFileInfo().GetArtist(), L"Generator");
        EXPECT_EQ(editor.GetFileInfo().GetYear(), 2021);
        EXPECT_EQ(RecentItems().front(), Scratch() + name);
    }
}

}  // namespace
