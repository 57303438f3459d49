// The recording fake: its log of a scripted sequence, answers, failures,
// actions that raise events, and arrays handed back by the buffer effects.
#include <gtest/gtest.h>

#include "engine/fake/fakeaudio.h"

TEST(FakeAudio, LogsAScriptedTrimSequenceInOrder) {
    FakeAudioLog log;
    FakeAudioEditor2 editor(log);
    // The keys name interface and method. The two positions are picked so that their difference,
    // 300 - 100 = 200, shows up later as the argument of GetSamples.
    log.Answer(L"IAudioEditor2Position.GetSelectionEnd", std::int64_t{300});
    log.Answer(L"IAudioEditor2Position.GetSelectionStart", std::int64_t{100});
    log.Answer(L"IAudioEditor2.GetSamples", SampleArray{0.25f, -0.5f});
    log.AnswerAlways(L"IAudioEditor2Position.GetLength", std::int64_t{1000});

    // The main window's Trim, as the program runs it.
    IAudioEditor2Position& pos = editor.GetPosition();
    // Declarators in one declaration are evaluated from left to right, so the end is logged before
    // the start. As two arguments of one call their order would be unspecified, and the expected
    // log could not be fixed.
    const std::int64_t e = pos.GetSelectionEnd(), s = pos.GetSelectionStart();
    editor.BeginCompoundEdit();
    // The fake hands back the two scripted values although 200 are asked for. That keeps the array
    // short enough to be written out in the log when InsertSamples receives it.
    const SampleArray data = editor.GetSamples(e - s);
    pos.SetSelectionActive(true);
    pos.SetSelectionStart(0);
    // The argument is evaluated before the call it belongs to, so GetLength stands ahead of
    // SetSelectionEnd(1000) in the log.
    pos.SetSelectionEnd(pos.GetLength());
    editor.DeleteSelection();
    editor.InsertSamples(data);
    editor.EndCompoundEdit();

    // GetPosition appears once because the reference is kept in pos. Calling it again for each
    // step would add a line each time.
    const std::vector<std::wstring> expected = {
        L"IAudioEditor2.GetPosition()",
        L"IAudioEditor2Position.GetSelectionEnd()",
        L"IAudioEditor2Position.GetSelectionStart()",
        L"IAudioEditor2.BeginCompoundEdit()",
        L"IAudioEditor2.GetSamples(200)",
        L"IAudioEditor2Position.SetSelectionActive(true)",
        L"IAudioEditor2Position.SetSelectionStart(0)",
        L"IAudioEditor2Position.GetLength()",
        L"IAudioEditor2Position.SetSelectionEnd(1000)",
        L"IAudioEditor2.DeleteSelection()",
        L"IAudioEditor2.InsertSamples([0.25, -0.5])",
        L"IAudioEditor2.EndCompoundEdit()",
    };
    EXPECT_EQ(log.Texts(), expected);
    // Six of the twelve calls go to the position object. GetPosition itself is not among them,
    // since it is made on the editor, and for the same reason the first Position call has index 1.
    EXPECT_EQ(log.TextsOf(L"Position").size(), 6u);
    EXPECT_EQ(log.calls()[1].object, L"Position");
    EXPECT_EQ(log.Count(L"IAudioEditor2Position.GetLength"), 1);
}

TEST(FakeAudio, ArgumentsOfEveryKindAreWrittenReadably) {
    FakeAudioLog log;
    FakeAudioEditor2 editor(log);
    FakeAudioEditor2LameEnc lame(log);
    // The backslashes are doubled here and below by C++ only. The log holds single ones, so paths
    // are written unescaped.
    editor.SaveFile(L"C:\\out\\song.mp3", true, 2);
    // Whole floats lose their fraction (50.0f becomes 50), and 0.1f further down is written as
    // 0.1, not with the digits of its nearest binary value.
    editor.MixFile(50.0f, L"mix.wav", 12.5f);
    editor.GetTransform().ApplyNoiseReduction(-13.0f, 99.0f, 0.1f);
    editor.ScaleX().SetFont(AudioFont{L"Tahoma", 7, 16309416});
    editor.GetFileFormat().SetMp3EncoderFormat(lame);
    // An array this long is logged as its count, where the two values of the trim test were
    // written out.
    editor.InsertSamples(SampleArray(1000, 0.0f));
    const std::vector<std::wstring> expected = {
        L"IAudioEditor2.SaveFile(\"C:\\out\\song.mp3\", true, 2)",
        L"IAudioEditor2.MixFile(50, \"mix.wav\", 12.5)",
        L"IAudioEditor2.GetTransform()",
        L"IAudioEditor2Transform.ApplyNoiseReduction(-13, 99, 0.1)",
        L"IAudioEditor2.ScaleX()",
        L"IAudioEditor2Scale.SetFont(Font(\"Tahoma\", 7, 16309416))",
        L"IAudioEditor2.GetFileFormat()",
        L"IAudioEditor2FileFormat.SetMp3EncoderFormat(LameEnc)",
        L"IAudioEditor2.InsertSamples([1000 values])",
    };
    EXPECT_EQ(log.Texts(), expected);
    // The interface in the text is IAudioEditor2Scale, which does not tell which scale was meant.
    // The object's name does.
    EXPECT_EQ(log.calls()[5].object, L"ScaleX");
}

TEST(FakeAudio, AnswersFailuresAndActionsFollowTheScript) {
    FakeAudioLog log;
    // Both fakes write to one log and share an interface. A key with the object's name and a colon
    // in front reaches one of them, a key without it reaches both.
    FakeAudioFile2 reader(log, L"AudioFileR"), writer(log, L"AudioFileW");
    log.AnswerAlways(L"IAudioFile2.GetPcmChannels", std::int64_t{2});
    // Scripted after the standing answer, yet used before it. The writer must not see this value,
    // which the third check confirms.
    log.Answer(L"AudioFileR:IAudioFile2.GetPcmChannels", std::int64_t{1});
    EXPECT_EQ(reader.GetPcmChannels(), 1) << "the object's own answer first";
    EXPECT_EQ(reader.GetPcmChannels(), 2) << "then the standing answer";
    EXPECT_EQ(writer.GetPcmChannels(), 2);
    EXPECT_EQ(writer.GetFileSampleRate(), 0) << "unscripted calls answer zero";
    EXPECT_FALSE(writer.CanWriteMp3(44100, 128, 2));

    log.Fail(L"AudioFileR:IAudioFile2.OpenForReading", L"The file is damaged.");
    try {
        reader.OpenForReading(L"a.mp3", 0, 1);
        ADD_FAILURE() << "did not fail";
    } catch (const EAudioError& e) {
        EXPECT_EQ(e.Message(), L"The file is damaged.");
    }
    EXPECT_NO_THROW(reader.OpenForReading(L"a.mp3", 0, 1)) << "a failure is used once";
    // One call that threw and one that returned. The key has no object name, so it would count the
    // writer's calls as well.
    EXPECT_EQ(log.Count(L"IAudioFile2.OpenForReading"), 2) << "failed calls are logged too";

    // An action raises the editor's events inside the call, as the real
    // editor does during a long operation.
    FakeAudioEditor2 editor(log);
    std::vector<std::wstring> events;
    // Both handlers are set before OpenFile because the action below calls them without testing
    // whether they are set.
    editor.OnBlockOperation = [&](int percent) { events.push_back(std::to_wstring(percent)); };
    editor.OnEndOperation = [&] { events.push_back(L"end"); };
    log.OnCall(L"IAudioEditor2.OpenFile", [&] {
        editor.OnBlockOperation(0);
        editor.OnBlockOperation(100);
        editor.OnEndOperation();
    });
    editor.OpenFile(L"x.wav", 0);
    EXPECT_EQ(events, (std::vector<std::wstring>{L"0", L"100", L"end"}));
}

TEST(FakeAudio, BufferEffectsHandBackTheScriptedArray) {
    FakeAudioLog log;
    FakeAudioTransform2 transform(log);
    SampleArray data = {0.1f, 0.2f};
    transform.ApplyAmplify(data, 150.0f);
    EXPECT_EQ(data, (SampleArray{0.1f, 0.2f})) << "unscripted: the array stays";
    log.Answer(L"IAudioTransform2.ApplySpeedChange", SampleArray{0.5f});
    EXPECT_TRUE(transform.ApplySpeedChange(data, 200.0f));
    EXPECT_EQ(data, SampleArray{0.5f});
    // The log keeps the array as it was passed in. By now data holds 0.5, but the text still shows
    // 0.1 and 0.2.
    EXPECT_EQ(log.Texts().back(), L"IAudioTransform2.ApplySpeedChange([0.1, 0.2], 200)");
    // A false answer is "no array", as a refused effect gives.
    log.Answer(L"IAudioTransform2.ApplySpeedChange", false);
    EXPECT_FALSE(transform.ApplySpeedChange(data, 0.0f));
    EXPECT_TRUE(data.empty());

    // Stream contexts are fakes of their own, named after the transform.
    auto stream = transform.OpenStream();
    // The refused effect left the array empty, so it is filled again before the stream gets it.
    data = {0.25f};
    // The key joins the transform's name, the stream's number and the interface that declares the
    // method.
    log.Answer(L"AudioTransform.Stream1:IAudioTransform2Stream.Flush", SampleArray{0.75f});
    EXPECT_TRUE(stream->ApplyEcho(data, 10, 50, 50));
    EXPECT_TRUE(stream->Flush(data, true));
    EXPECT_EQ(data, SampleArray{0.75f});
    // TextsOf selects by object, so both interfaces the stream answers to appear. Flush was logged
    // with 0.25, which shows that the unscripted ApplyEcho left the array alone.
    EXPECT_EQ(log.TextsOf(L"AudioTransform.Stream1"),
              (std::vector<std::wstring>{L"IAudioTransform2.ApplyEcho([0.25], 10, 50, 50)",
                                         L"IAudioTransform2Stream.Flush([0.25], true)"}));
    // OpenStream is logged under the transform, which is why it is missing from the stream's own
    // list above.
    EXPECT_EQ(log.Count(L"IAudioTransform2.OpenStream"), 1);
}
