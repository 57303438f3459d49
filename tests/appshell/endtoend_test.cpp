// End to end with the real editor: a generated WAV opened through the main
// window, saved as MP3 and OGG with tags from the tag command, and each
// file opened again.
#include "tests/appshell/appshell_test_util.h"

#include <cmath>
#include <cstdint>
#include <fstream>

#include "app/globals.h"
#include "platform/fileutils.h"
#include "platform/sysutils.h"

namespace {

class EndToEndTest : public MainWindowTest {
protected:
    void SetUp() override {
        MainWindowTest::SetUp();
        realEditor = true;
        Make();
    }
};

// A 16-bit stereo PCM WAV of a 440 Hz tone.
void WriteWav(const std::wstring& path, int rate, int seconds) {
    const int frames = rate * seconds, channels = 2;
    std::string data;
    for (int i = 0; i < frames; ++i) {
        auto v = static_cast<std::int16_t>(8000 * std::sin(2 * 3.14159265 * 440 * i / rate));
        for (int c = 0; c < channels; ++c) {
            data.push_back(static_cast<char>(v & 0xFF));
            data.push_back(static_cast<char>((v >> 8) & 0xFF));
        }
    }
    auto u32 = [](std::string& s, std::uint32_t v) {
        for (int i = 0; i < 4; ++i) s.push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
    };
    auto u16 = [](std::string& s, std::uint16_t v) {
        s.push_back(static_cast<char>(v & 0xFF));
        s.push_back(static_cast<char>(v >> 8));
    };
    std::string f = "RIFF";
    u32(f, static_cast<std::uint32_t>(36 + data.size()));
    f += "WAVEfmt ";
    u32(f, 16);
    u16(f, 1);
    u16(f, channels);
    u32(f, static_cast<std::uint32_t>(rate));
    u32(f, static_cast<std::uint32_t>(rate * channels * 2));
    u16(f, channels * 2);
    u16(f, 16);
    f += "data";
    u32(f, static_cast<std::uint32_t>(data.size()));
    f += data;
    std::ofstream(UTF8Encode(path), std::ios::binary).write(f.data(), static_cast<std::streamsize>(f.size()));
}

TEST_F(EndToEndTest, OpenAWavSaveAsMp3AndOggWithTagsAndReopenEach) {
    std::wstring wav = Scratch() + L"tone.wav";
    WriteWav(wav, 44100, 2);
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
        form->SetModified(true);
        ASSERT_TRUE(form->SaveAudioFile(true, false));
        EXPECT_TRUE(FileExists(target));
        EXPECT_EQ(form->FFileName, target);
        EXPECT_EQ(form->EditorTag(), 11);
    }
    for (const wchar_t* name : {L"tone.mp3", L"tone.ogg"}) {
        SCOPED_TRACE(UTF8Encode(name));
        ASSERT_TRUE(form->OpenAudioFile(Scratch() + name));
        EXPECT_NEAR(static_cast<double>(editor.GetPosition().GetLength()), 88200.0, 4410.0);
        EXPECT_EQ(editor.GetFileInfo().GetTitle(), L"Tone");
        EXPECT_EQ(editor.GetFileInfo().GetArtist(), L"Generator");
        EXPECT_EQ(editor.GetFileInfo().GetYear(), 2021);
        EXPECT_EQ(chrome().RecentFiles().front(), Scratch() + name);
    }
}

}  // namespace
