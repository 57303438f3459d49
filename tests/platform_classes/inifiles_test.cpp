// Settings files: the INI file read and written at each call, the INI text
// in memory, the registry as an INI file, and read-only registry access.
#include "platform/rtl/fileutils.h"
#include "platform/rtl/inifiles.h"
#include "platform/rtl/registry.h"
#include "platform/rtl/streams.h"
#include "platform/rtl/stringlist.h"
#include "tests/support/testsupport.h"

#include <windows.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <random>
#include <string>
#include <vector>

namespace {

using testsupport::MessageOf;

// Copies the list into a vector so that one comparison checks count, content and order together.
std::vector<std::wstring> Lines(TStrings& strings) {
    std::vector<std::wstring> lines;
    for (int i = 0; i < strings.Count(); ++i) lines.push_back(strings[i]);
    return lines;
}

// fmCreate replaces a file that already exists, so afterwards the file holds exactly these bytes,
// with no byte-order mark or line end added. Tests that reuse a file name rely on that.
void WriteBytes(const std::wstring& fileName, const std::string& bytes) {
    TFileStream file(fileName, fmCreate);
    file.WriteBuffer(bytes.data(), static_cast<int>(bytes.size()));
}

// The length is passed explicitly because UTF-16 text is full of zero bytes, which would end a
// plain C string early.
std::string ReadBytes(const std::wstring& fileName) {
    TMemoryStream stream;
    stream.LoadFromFile(fileName);
    return std::string(static_cast<const char*>(stream.Memory()), static_cast<size_t>(stream.Size()));
}

// Each test works in a folder of its own, removed afterwards.
class IniFiles : public ::testing::Test {
protected:
    // The process id keeps parallel runs apart and the test name keeps the tests of one run apart.
    // The path ends in a backslash, so a file name can be appended directly. If the folder cannot
    // be made, the fatal check in SetUp keeps the test body from running.
    void SetUp() override {
        folder_ = TempPath() + L"ae_ini_" + IntToStr(GetCurrentProcessId()) + L"_" +
                  UTF8Decode(::testing::UnitTest::GetInstance()->current_test_info()->name()) + L"\\";
        ASSERT_TRUE(ForceDirectories(folder_));
    }
    void TearDown() override { RemoveTree(folder_); }
    // Empties the folder depth first, since a directory can only be removed once nothing is in it.
    // The argument must end in a backslash, because names are appended to it as they are; the
    // recursive call adds one for the same reason.
    static void RemoveTree(const std::wstring& folder) {
        for (auto& f : FindFiles(folder + L"*")) {
            if (f.Attr & faDirectory)
                RemoveTree(folder + f.Name + L"\\");
            else
                RemoveFile(folder + f.Name);
        }
        RemoveDir(folder);
    }

    // The two file stores, each over the file name given.
    struct Store {
        const wchar_t* kind;
        // The caller owns the store that comes back. The custom deleter is part of the pointer
        // type, so both kinds can be held and released in the same way through the base class.
        std::function<std::unique_ptr<TCustomIniFile, TObjectFree>(const std::wstring&)> open;
    };
    static std::vector<Store> Stores() {
        return {
            {L"TIniFile",
             [](const std::wstring& f) { return std::unique_ptr<TCustomIniFile, TObjectFree>(new TIniFile(f)); }},
            {L"TMemIniFile",
             [](const std::wstring& f) { return std::unique_ptr<TCustomIniFile, TObjectFree>(new TMemIniFile(f)); }},
        };
    }

    std::wstring folder_;
};

// The value -99 is passed as the default and no valid case yields it, so it marks text that was
// not accepted. $1F is 1 * 16 + 15 = 31. Without the leading 0, x1F is not hexadecimal; 12abc
// fails because the whole text must be a number, while blanks around 42 are ignored. $FFFFFFFF
// sets all 32 bits, which is -1 as a signed integer.
TEST_F(IniFiles, IntegersAreDecimalOrHexAndBooleansNonZero) {
    struct IntCase {
        std::wstring text;
        int value;
    } integers[] = {
        {L"12", 12},   {L"-7", -7},    {L"$1F", 31},   {L"0x1F", 31},        {L"0X1f", 31},
        {L"x1F", -99}, {L"abc", -99},  {L"", -99},     {L"12abc", -99},      {L" 42 ", 42},
        {L"$FFFFFFFF", -1},
    };
    // Each text is read twice with opposite defaults. A text that is a number gives the same
    // answer both times; "yes" is not one, so the answer follows the default and the two columns
    // differ.
    struct BoolCase {
        std::wstring text;
        bool whenTrueDefault, whenFalseDefault;
    } booleans[] = {
        {L"1", true, true}, {L"0", false, false}, {L"2", true, true},
        {L"-1", true, true}, {L"yes", true, false}, {L"0x0", false, false},
    };
    for (auto& store : Stores()) {
        // Both stores use the same file name. That does no harm, because each case writes its
        // value right before reading it.
        auto ini = store.open(folder_ + L"numbers.ini");
        for (auto& c : integers) {
            ini->WriteString(L"Numbers", L"Value", c.text);
            EXPECT_EQ(ini->ReadInteger(L"Numbers", L"Value", -99), c.value)
                << store.kind << " reading \"" << UTF8Encode(c.text) << "\"";
        }
        for (auto& c : booleans) {
            ini->WriteString(L"Flags", L"Flag", c.text);
            EXPECT_EQ(ini->ReadBool(L"Flags", L"Flag", true), c.whenTrueDefault) << store.kind;
            EXPECT_EQ(ini->ReadBool(L"Flags", L"Flag", false), c.whenFalseDefault) << store.kind;
        }
        EXPECT_TRUE(ini->ReadBool(L"Flags", L"Missing", true));
        EXPECT_EQ(ini->ReadInteger(L"Missing", L"Value", 5), 5);
        ini->WriteBool(L"Flags", L"On", true);
        ini->WriteBool(L"Flags", L"Off", false);
        ini->WriteInteger(L"Numbers", L"Negative", -5);
        // Read back as text to pin down the stored form: booleans as 1 and 0, and a negative
        // number in decimal with its sign.
        EXPECT_EQ(ini->ReadString(L"Flags", L"On", L""), L"1") << store.kind;
        EXPECT_EQ(ini->ReadString(L"Flags", L"Off", L""), L"0") << store.kind;
        EXPECT_EQ(ini->ReadString(L"Numbers", L"Negative", L""), L"-5") << store.kind;
    }
}

TEST_F(IniFiles, NamesIgnoreCase) {
    for (auto& store : Stores()) {
        // Named after the store, so each kind starts with a file of its own and the counts below
        // are not affected by the other.
        auto ini = store.open(folder_ + store.kind + L".ini");
        ini->WriteString(L"SYSTEM", L"ShortCut", L"Ctrl+H");
        EXPECT_EQ(ini->ReadString(L"System", L"SHORTCUT", L""), L"Ctrl+H") << store.kind;
        // Must replace the first value and not add a second key or section, which is why both
        // counts stay at 1.
        ini->WriteString(L"system", L"shortcut", L"Ctrl+D");
        TStringList sections, keys;
        ini->ReadSections(&sections);
        ini->ReadSection(L"System", &keys);
        EXPECT_EQ(sections.Count(), 1) << store.kind;
        EXPECT_EQ(keys.Count(), 1) << store.kind;
        EXPECT_EQ(ini->ReadString(L"SYSTEM", L"ShortCut", L""), L"Ctrl+D") << store.kind;
        EXPECT_TRUE(ini->ValueExists(L"sYsTeM", L"shortCUT")) << store.kind;
    }
}

TEST_F(IniFiles, SectionsAndKeysKeepTheirOrder) {
    std::wstring file = folder_ + L"Favorite.dat";
    {
        TMemIniFile ini(file);
        for (const wchar_t* name : {L"Zeta", L"Alpha", L"Mid"}) {
            ini.WriteString(name, L"Effect", name);
            ini.WriteString(name, L"ShowDialog", L"0");
        }
        // Written after the section Mid already exists. The key has to land at the end of Alpha,
        // not at the end of the file.
        ini.WriteString(L"Alpha", L"Added", L"late");
        // The store in memory reaches the disk here; the objects below read the file afresh.
        ini.UpdateFile();
    }
    using V = std::vector<std::wstring>;
    TMemIniFile again(file);
    TStringList sections, keys;
    again.ReadSections(&sections);
    EXPECT_EQ(Lines(sections), (V{L"Zeta", L"Alpha", L"Mid"}));
    again.ReadSection(L"Alpha", &keys);
    EXPECT_EQ(Lines(keys), (V{L"Effect", L"ShowDialog", L"Added"}));
    TIniFile profile(file);
    // The list still holds three names from the call above, and the result is again three, so
    // reading replaces the content instead of adding to it.
    profile.ReadSections(&sections);
    EXPECT_EQ(Lines(sections), (V{L"Zeta", L"Alpha", L"Mid"})) << "the file itself is in that order";
    TStringList values;
    again.ReadSectionValues(L"Mid", &values);
    EXPECT_EQ(Lines(values), (V{L"Effect=Mid", L"ShowDialog=0"}));
}

TEST_F(IniFiles, EraseAndRewrite) {
    using V = std::vector<std::wstring>;
    for (auto& store : Stores()) {
        auto ini = store.open(folder_ + store.kind + L".ini");
        ini->WriteString(L"First", L"a", L"1");
        ini->WriteString(L"First", L"b", L"2");
        ini->WriteString(L"Second", L"c", L"3");
        // The section was written as First, so erasing ignores case too.
        ini->EraseSection(L"first");
        EXPECT_FALSE(ini->SectionExists(L"First")) << store.kind;
        EXPECT_EQ(ini->ReadString(L"First", L"a", L"gone"), L"gone") << store.kind;
        // Only b is written again. Key a must not come back with it, and the section now stands
        // behind Second, because an erased section loses its old place.
        ini->WriteString(L"First", L"b", L"new");
        TStringList keys, sections;
        ini->ReadSection(L"First", &keys);
        EXPECT_EQ(Lines(keys), (V{L"b"})) << store.kind;
        ini->ReadSections(&sections);
        EXPECT_EQ(Lines(sections), (V{L"Second", L"First"})) << store.kind;
        ini->DeleteKey(L"Second", L"C");
        EXPECT_FALSE(ini->ValueExists(L"Second", L"c")) << store.kind;
        ini->EraseSection(L"Nothing here");  // no error
    }
}

TEST_F(IniFiles, NonAnsiFolderAndValuesSurviveAWriteAndARead) {
    // Mixes Polish, Greek and Japanese, which no single ANSI code page covers, so a conversion to
    // ANSI anywhere on the way would damage the path.
    std::wstring folder = folder_ + L"Łódź Ωμέγα 日本\\";
    ASSERT_TRUE(ForceDirectories(folder));
    std::wstring file = folder + L"system201202.dat";
    std::wstring path = L"C:\\Музыка\\東京 ünïcödé.wav";
    {
        TIniFile ini(file);
        ini.WriteString(L"SYSTEM", L"LastOpenDir", path);
        ini.WriteInteger(L"SYSTEM", L"DefFadeInt", 50);
    }
    std::string bytes = ReadBytes(file);
    // Fatal, so the comparison of the first two bytes only runs when they are there.
    ASSERT_GE(bytes.size(), 2u);
    EXPECT_EQ(bytes.substr(0, 2), "\xFF\xFE") << "a new file is UTF-16LE with a byte-order mark";
    EXPECT_EQ(TIniFile(file).ReadString(L"SYSTEM", L"LastOpenDir", L""), path);

    TMemIniFile memory(file);
    EXPECT_EQ(memory.ReadString(L"SYSTEM", L"LastOpenDir", L""), path) << "both stores read one file";
    EXPECT_EQ(memory.ReadInteger(L"SYSTEM", L"DefFadeInt", 0), 50);
    memory.WriteString(L"Ω", L"名前", L"値");
    // Rewrites the whole file from memory, so the two checks below look both for the new entry and
    // for the one that was there before.
    memory.UpdateFile();
    EXPECT_EQ(TIniFile(file).ReadString(L"Ω", L"名前", L""), L"値");
    EXPECT_EQ(TIniFile(file).ReadString(L"SYSTEM", L"LastOpenDir", L""), path);
}

TEST_F(IniFiles, BrokenFilesReadWithoutACrash) {
    // Gathers the ways a line can go wrong: text outside a section, headers without a closing
    // bracket, an empty key, a line without an equals sign, an empty section name, control bytes,
    // a section that appears twice, a key of 100000 characters, and a last line that is cut off.
    std::string broken =
        "text before any section\r\n"
        "[Broken\r\n"
        "=novalue\r\n"
        "key without equals\r\n"
        "[]\r\n"
        "\x01\x02\xFF\xFE junk\r\n"
        "[Good]\r\n"
        "  key =  value  \r\n"
        "; comment=ignored\r\n"
        "[Good]\r\n"
        "other=2\r\n" +
        std::string(100000, 'x') + "=long\r\n"
        "[Tail";
    // The seed is fixed and the generator's output is laid down by the C++ standard, so the noise
    // is the same in each run and a failure can be repeated.
    std::mt19937 random(42);
    std::string noise(4096, '\0');
    for (auto& c : noise) c = static_cast<char>(random());
    std::string oddUtf16 = "\xFF\xFE[\0S\0]\0\r\0\n\0k\0=\0v\0\r";

    for (auto& content : {broken, noise, oddUtf16}) {
        std::wstring file = folder_ + L"broken.ini";
        WriteBytes(file, content);
        for (auto& store : Stores()) {
            auto ini = store.open(file);
            TStringList sections, keys;
            ini->ReadSections(&sections);
            // The keys are not checked. The point is that each section found can be read to its
            // end, whatever its name looks like.
            for (int i = 0; i < sections.Count(); ++i) ini->ReadSection(sections[i], &keys);
            EXPECT_EQ(ini->ReadString(L"Missing", L"key", L"default"), L"default") << store.kind;
            EXPECT_EQ(ini->ReadInteger(L"Missing", L"key", 7), 7) << store.kind;
            // Only this content has a section with a known answer. Its line "  key =  value  "
            // must give the key "key" and the value "value", with the blanks around both dropped.
            if (content == broken) {
                EXPECT_EQ(ini->ReadString(L"Good", L"key", L""), L"value") << store.kind;
                EXPECT_GE(sections.IndexOf(L"Good"), 0) << store.kind;
            }
        }
    }
    // The store in memory merges a section that appears twice.
    WriteBytes(folder_ + L"broken.ini", broken);
    TMemIniFile memory(folder_ + L"broken.ini");
    // The key stands only under the second [Good], so it is found only if both parts are joined.
    EXPECT_EQ(memory.ReadInteger(L"Good", L"other", 0), 2);
    EXPECT_EQ(memory.ReadString(L"Good", std::wstring(100000, L'x'), L""), L"long");
}

TEST_F(IniFiles, BinaryValuesAreHexPairs) {
    for (auto& store : Stores()) {
        auto ini = store.open(folder_ + store.kind + L".ini");
        TMemoryStream out;
        // The length is given because the first byte is zero and would end a C string at once.
        out.WriteBuffer("\x00\xAB\x10\xFF", 4);
        // Writing starts at the stream's current position, so the leading 00 is left out and AB 10
        // FF becomes the text AB10FF.
        out.SetPosition(1);
        ini->WriteBinaryStream(L"Link", L"UserGlyph", &out);
        EXPECT_EQ(ini->ReadString(L"Link", L"UserGlyph", L""), L"AB10FF") << store.kind;
        TMemoryStream in;
        EXPECT_EQ(ini->ReadBinaryStream(L"Link", L"UserGlyph", &in), 3) << store.kind;
        // The stream is rewound after filling, so a caller can read from it straight away.
        EXPECT_EQ(in.Position(), 0);
        EXPECT_EQ(std::string(static_cast<const char*>(in.Memory()), 3), "\xAB\x10\xFF");
        // AB is a valid pair and 0G is not, so reading stops after one byte, and the valid pair 12
        // behind it is dropped as well.
        ini->WriteString(L"Link", L"Broken", L"AB0G12");
        TMemoryStream partial;
        EXPECT_EQ(ini->ReadBinaryStream(L"Link", L"Broken", &partial), 1) << "up to the first bad pair";
        EXPECT_EQ(ini->ReadBinaryStream(L"Link", L"Missing", &partial), 0);
    }
}

// The folder does not exist. Opening the store is still no error; the first write raises, with the
// file name in the message, while a read just gives the default.
TEST_F(IniFiles, AWriteTheSystemRefusesRaises) {
    std::wstring file = folder_ + L"no such folder\\settings.dat";
    TIniFile ini(file);
    EXPECT_EQ(MessageOf<EIniFileException>([&] { ini.WriteString(L"S", L"k", L"v"); }),
              L"Unable to write to " + file);
    EXPECT_EQ(ini.ReadString(L"S", L"k", L"default"), L"default");
}

TEST_F(IniFiles, MemoryStoreOverStringsAndStreams) {
    TStringList lines;
    lines.SetText(L"[Main]\r\nVersion=20130104\r\n\r\n[Bar0]\r\nCaption = Tools\r\n");
    TMemIniFile ini(L"");
    ini.SetStrings(&lines);
    EXPECT_EQ(ini.ReadString(L"Bar0", L"Caption", L""), L"Tools");
    ini.WriteInteger(L"Bar0", L"Row", 1);
    TStringList out;
    ini.GetStrings(&out);
    // The text is rebuilt from the parsed entries and not copied: the blanks around the equals
    // sign are gone, the new key stands last in its section, and a blank line follows each
    // section, the last one included.
    EXPECT_EQ(out.Text(), L"[Main]\r\nVersion=20130104\r\n\r\n[Bar0]\r\nCaption=Tools\r\nRow=1\r\n\r\n");
    ini.UpdateFile();  // no file: nothing written, no error

    TMemoryStream stream;
    out.SaveToStream(&stream);
    // Saving leaves the position behind the text, so the stream goes back to the start before a
    // store is opened on it.
    stream.SetPosition(0);
    // The store works on the caller's stream, which must outlive it: UpdateFile writes the changed
    // text back there, and the next store reads it from the same object.
    TMemIniFile overStream(&stream);
    EXPECT_EQ(overStream.ReadInteger(L"Main", L"Version", 0), 20130104);
    overStream.EraseSection(L"Main");
    overStream.UpdateFile();
    stream.SetPosition(0);
    TMemIniFile reread(&stream);
    EXPECT_FALSE(reread.SectionExists(L"Main"));
    EXPECT_EQ(reread.ReadInteger(L"Bar0", L"Row", 0), 1);
}

// ---------------------------------------------------------------------------
// Registry
// ---------------------------------------------------------------------------

class RegistryIni : public ::testing::Test {
protected:
    // Only builds a name from the process id and the tick count, so that runs do not meet in one
    // key. Nothing is created here, which ReadingCreatesNothing depends on.
    void SetUp() override {
        key_ = L"Software\\AudioEditorTests\\classes_" + IntToStr(GetCurrentProcessId()) + L"_" +
               IntToStr(GetTickCount());
    }
    // The results are ignored on purpose: these calls report failure by return code, and a test
    // that created no key has nothing to delete.
    void TearDown() override {
        RegDeleteTreeW(HKEY_CURRENT_USER, key_.c_str());
        RegDeleteKeyW(HKEY_CURRENT_USER, key_.c_str());
        RegDeleteKeyW(HKEY_CURRENT_USER, L"Software\\AudioEditorTests");  // only when empty
    }
    std::wstring key_;
};

// Writes through one store object, closes it, and reads through a second, so the answers come from
// the registry. Several values are read back under another spelling of the section: BarCount is
// written without a path and read with the full one, and the caption of Bar0 goes the other way.
TEST_F(RegistryIni, RoundTripOfEveryValueKind) {
    std::wstring store = L"\\" + key_ + L"\\";
    {
        TRegistryIniFile ini(store);
        ini.WriteString(store, L"Caption", L"Main ünï");  // the store's own key
        ini.WriteInteger(L"", L"BarCount", 3);
        ini.WriteBool(L"", L"ShowHint", true);
        ini.WriteString(store + L"Bar0", L"Caption", L"Tools");  // a path from the root
        ini.WriteInteger(L"Bar0\\ItemLink0", L"Position", -2);    // a subkey path
        TMemoryStream one;
        one.WriteBuffer("\x05", 1);
        // Needed because writing a binary value starts at the stream's current position, which is
        // 1 after WriteBuffer.
        one.SetPosition(0);
        ini.WriteBinaryStream(L"Bar0\\ItemLink0", L"UserDefine", &one);
        ini.WriteString(L"Bar0", L"Hex", L"$10");
    }
    TRegistryIniFile ini(store);
    EXPECT_EQ(ini.ReadString(L"", L"Caption", L""), L"Main ünï");
    EXPECT_EQ(ini.ReadInteger(store, L"BarCount", 0), 3);
    EXPECT_TRUE(ini.ReadBool(L"", L"ShowHint", false));
    EXPECT_EQ(ini.ReadString(L"Bar0", L"Caption", L""), L"Tools");
    EXPECT_EQ(ini.ReadInteger(L"Bar0\\ItemLink0", L"Position", 0), -2);
    // The value was stored as the text $10, and 1 * 16 + 0 = 16.
    EXPECT_EQ(ini.ReadInteger(L"Bar0", L"Hex", 0), 16) << "integer text is read like an INI file's";
    EXPECT_EQ(ini.ReadString(L"", L"BarCount", L""), L"3");
    TMemoryStream in;
    EXPECT_EQ(ini.ReadBinaryStream(L"Bar0\\ItemLink0", L"UserDefine", &in), 1);
    EXPECT_EQ(static_cast<const char*>(in.Memory())[0], '\x05');

    using V = std::vector<std::wstring>;
    TStringList names;
    ini.ReadSections(&names);
    // Only direct subkeys count as sections, so Bar0\ItemLink0 does not show up.
    EXPECT_EQ(Lines(names), (V{L"Bar0"}));
    ini.ReadSection(L"", &names);
    // The registry promises no order for the names it enumerates, so they are sorted before the
    // comparison.
    names.Sort();
    EXPECT_EQ(Lines(names), (V{L"BarCount", L"Caption", L"ShowHint"}));
    ini.ReadSectionValues(L"Bar0", &names);
    names.Sort();
    EXPECT_EQ(Lines(names), (V{L"Caption=Tools", L"Hex=$10"}));

    // The kinds the values are stored as.
    TRegistry registry;
    // Looks at the same key without the INI layer. Integers have a registry type of their own,
    // whereas booleans are stored as text.
    ASSERT_TRUE(registry.OpenKeyReadOnly(store));
    EXPECT_EQ(registry.GetDataType(L"BarCount"), rdInteger);
    EXPECT_EQ(registry.GetDataType(L"Caption"), rdString);
    EXPECT_EQ(registry.GetDataType(L"ShowHint"), rdString);
    EXPECT_EQ(registry.ReadInteger(L"BarCount"), 3);
    EXPECT_EQ(registry.ReadString(L"Caption"), L"Main ünï");
    EXPECT_EQ(registry.ReadString(L"Nothing"), L"");
    // Stricter than the INI layer, which returned the same integer value as the text 3 above.
    EXPECT_EQ(MessageOf<ERegistryException>([&] { registry.ReadString(L"BarCount"); }),
              L"Invalid data type for 'BarCount'");
    EXPECT_TRUE(registry.HasSubKeys());
    registry.GetKeyNames(&names);
    EXPECT_EQ(Lines(names), (V{L"Bar0"}));
    // Moves the open key down, so the calls that follow refer to ItemLink0 and no longer to the
    // store's own key.
    ASSERT_TRUE(registry.OpenKeyReadOnly(L"Bar0\\ItemLink0")) << "relative to the open key";
    EXPECT_EQ(registry.GetDataType(L"UserDefine"), rdBinary);
    char byte = 0;
    EXPECT_EQ(registry.ReadBinaryData(L"UserDefine", &byte, 1), 1);
    EXPECT_EQ(byte, '\x05');
    EXPECT_FALSE(registry.HasSubKeys());
    EXPECT_FALSE(registry.OpenKeyReadOnly(L"\\" + key_ + L"\\NoSuchKey"));

    // Erasing and deleting.
    ini.DeleteKey(L"", L"Caption");
    EXPECT_FALSE(ini.ValueExists(L"", L"Caption"));
    EXPECT_TRUE(ini.ValueExists(L"", L"BarCount"));
    // Takes the whole subtree, so ItemLink0 goes together with Bar0, while the store's own key
    // stays.
    ini.EraseSection(L"Bar0");
    EXPECT_FALSE(ini.SectionExists(L"Bar0"));
    EXPECT_FALSE(ini.SectionExists(L"Bar0\\ItemLink0"));
    EXPECT_TRUE(ini.SectionExists(L""));
}

TEST_F(RegistryIni, ReadingCreatesNothing) {
    // Names a key that does not exist. Neither the constructor nor a read may create it, and the
    // KeyExists call below confirms that through a separate object.
    TRegistryIniFile ini(L"\\" + key_);
    EXPECT_EQ(ini.ReadString(L"Section", L"Value", L"default"), L"default");
    EXPECT_EQ(ini.ReadInteger(L"Section", L"Value", 4), 4);
    EXPECT_FALSE(ini.SectionExists(L""));
    TRegistry registry;
    EXPECT_FALSE(registry.KeyExists(key_));
    TRegistryIniFile root(L"\\");
    root.EraseSection(L"");  // the user's whole registry: refused silently
    // The Software key is the evidence that the refused call erased nothing.
    EXPECT_TRUE(registry.KeyExists(L"Software"));
}

}  // namespace
