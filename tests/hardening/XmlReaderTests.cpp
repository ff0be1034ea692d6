// Saved states and kit store files written to crash or hang JUCE's XML reader (entities that expand
// without end, a document type that names a device to read). Each input goes to a processor in a
// process of its own with a time limit, so a crash or a hang fails its case and not the whole run.
#include "KitTestSupport.h"
#include "StoreKits.h"

#include <csignal>
#include <spawn.h>
#include <sys/wait.h>
#include <thread>

extern char** environ;

using namespace vemplor::test;

namespace
{
/** Runs the probe (it inherits HOME from here) and gives its report, or why it has none. */
::testing::AssertionResult runProbe (const std::vector<std::string>& arguments, juce::StringArray& report)
{
    const auto reportFile = scratchHome().getChildFile ("probe-report");
    reportFile.deleteFile();

    std::vector<std::string> args { VEMPLOR_XML_READER_PROBE, reportFile.getFullPathName().toStdString() };
    args.insert (args.end(), arguments.begin(), arguments.end());
    std::vector<char*> argv;
    for (auto& a : args)
        argv.push_back (a.data());
    argv.push_back (nullptr);

    pid_t pid = -1;
    if (posix_spawn (&pid, argv[0], nullptr, nullptr, argv.data(), environ) != 0)
        return ::testing::AssertionFailure() << "the probe did not start";

    // Far more than the probe needs even under the sanitizers; a reader that never returns takes it all.
    const auto deadline = juce::Time::getMillisecondCounter() + 30000;
    int status = 0;

    while (::waitpid (pid, &status, WNOHANG) == 0)
    {
        if (juce::Time::getMillisecondCounter() > deadline)
        {
            ::kill (pid, SIGKILL);
            ::waitpid (pid, &status, 0);
            return ::testing::AssertionFailure() << "the probe hung";
        }

        std::this_thread::sleep_for (std::chrono::milliseconds (10));
    }

    if (WIFSIGNALED (status))
        return ::testing::AssertionFailure() << "the probe died of signal " << WTERMSIG (status);

    report.addLines (reportFile.loadFileAsString());
    report.removeEmptyStrings();

    if (! WIFEXITED (status) || WEXITSTATUS (status) != 0 || report.isEmpty() || report[report.size() - 1] != "done")
        return ::testing::AssertionFailure() << "the probe stopped short (exit " << WEXITSTATUS (status) << ")";

    return ::testing::AssertionSuccess();
}

juce::File storeFile()
{
    return kitStoreIn (scratchHome());
}

juce::File setAsideFile()
{
    return storeFile().getSiblingFile ("Vemplor.settings.unreadable");
}

juce::String base64Of (const std::string& bytes)
{
    return juce::MemoryBlock (bytes.data(), bytes.size()).toBase64Encoding();
}

struct HostileText
{
    const char* name;
    std::string text;
    /** For a state: the text's length as its header gives it, when that is less than all of it. */
    int statedLength = -1;
};

void PrintTo (const HostileText& text, std::ostream* out)
{
    *out << text.name;
}

/** JUCE's compressed binary properties format, holding one key of a million letters: the zlib
    header reads as text and an empty stored block puts a zero byte right after it, so the rest is
    never looked at as text. A larger count of letters unpacks into any amount of memory. */
std::string compressedBinaryStore()
{
    juce::MemoryOutputStream deflated;
    {
        juce::GZIPCompressorOutputStream deflate (deflated, 9, juce::GZIPCompressorOutputStream::windowBitsRaw);
        deflate.writeInt (1);
        const std::string letters (1 << 20, 'A');
        deflate.write (letters.data(), letters.size());
    }

    std::string bytes ("CPRP" "\x78\x01" "\x00\x00\x00\xff\xff", 11);
    bytes.append (static_cast<const char*> (deflated.getData()), deflated.getDataSize());
    return bytes;
}

/** Kit store files: JUCE reads them from disk, so a document type may also name a file to load. */
const std::vector<HostileText> hostileStores {
    { "EntityThatExpandsItself", "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<!DOCTYPE x [<!ENTITY a \"&xa;\">]>\n"
                                 "<PROPERTIES>\n  <VALUE name=\"popnum\" val=\"&a;\"/>\n</PROPERTIES>\n" },
    { "DocumentTypeNamingADevice", "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<!DOCTYPE x SYSTEM \"/dev/zero\">\n"
                                   "<PROPERTIES>\n  <VALUE name=\"popnum\" val=\"&a;\"/>\n</PROPERTIES>\n" },
    { "ParameterEntityNamingADevice", "<!DOCTYPE x [<!ENTITY % p SYSTEM \"/dev/zero\"> %p;]>\n"
                                      "<PROPERTIES><VALUE name=\"kitname0\" val=\"&a;\"/></PROPERTIES>\n" },
    { "DeclarationAfterAComment", "<?xml version=\"1.0\"?>\n<!-- kits -->\n<!DOCTYPE x [<!ENTITY a \"&xa;\">]>\n"
                                  "<PROPERTIES><VALUE name=\"popnum\" val=\"&a;\"/></PROPERTIES>\n" },
    { "LowerCaseDocumentType", "<!doctype x [<!entity a \"&xa;\">]>\n<PROPERTIES><VALUE name=\"popnum\" val=\"&a;\"/></PROPERTIES>\n" },
    { "DeclarationInsideTheRoot", "<PROPERTIES>\n  <!ENTITY a \"&xa;\">\n  <VALUE name=\"popnum\" val=\"&a;\"/>\n</PROPERTIES>\n" },
    { "CompressedBinaryFormat", compressedBinaryStore() },
    { "CharacterReferenceOpenAtTheEnd", "<PROPERTIES><VALUE name=\"popnum\" val=\"1\"/>&#x" },
    // JUCE writes a value's markup out again as one line, and crashes on this shape.
    { "ValueHoldingTextThenNestedElements", "<PROPERTIES><VALUE name=\"popnum\" val=\"1\">x<a><b/></a></VALUE></PROPERTIES>" },
};

/** Packed states: the text is parsed from memory, where only the entities can do harm. */
const std::vector<HostileText> hostileStates {
    { "EntityThatExpandsItself", "<?xml version=\"1.0\" encoding=\"UTF-8\"?><!DOCTYPE x [<!ENTITY a \"&xa;\">]>"
                                 "<Vemplor inst0=\"Crash\" note0=\"60\" disKit=\"&a;\"/>" },
    { "EntityInTextContent", "<!DOCTYPE Vemplor [<!ENTITY a \"&xa;\">]><Vemplor inst0=\"Crash\" note0=\"60\">&a;</Vemplor>" },
    { "LowerCaseDocumentType", "<!doctype x [<!entity a \"&xa;\">]><Vemplor inst0=\"Crash\" note0=\"60\" disKit=\"&a;\"/>" },
    { "DeclarationInsideTheRoot", "<Vemplor inst0=\"Crash\" note0=\"60\"><!ENTITY a \"x\"><PARAM id=\"vol1\" value=\"0.5\"/></Vemplor>" },
    { "CharacterReferenceOpenAtTheEnd", "<Vemplor inst0=\"Crash\" note0=\"60\">&#x" },
    // The reader takes only as many bytes as the header says; the rest closes what they leave open.
    { "StatedLengthCutsACharacterReference", "<Vemplor inst0=\"Crash\" note0=\"60\">&#x41;</Vemplor>", 37 },
};

class HostileStoreFile : public ::testing::TestWithParam<HostileText>
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE (storeFile().isAChildOf (scratchHome())) << "tests must never touch the real kit store";
        storeFile().getParentDirectory().deleteRecursively();
        storeFile().getParentDirectory().createDirectory();
        const auto& bytes = GetParam().text;
        ASSERT_TRUE (storeFile().replaceWithData (bytes.data(), bytes.size()));
    }

    void TearDown() override
    {
        storeFile().getParentDirectory().setReadOnly (false);
        storeFile().getParentDirectory().deleteRecursively();
    }
};

TEST_P (HostileStoreFile, IsSetAsideAtStartAndTheProgramStartsWithNoKits)
{
    juce::StringArray report;
    ASSERT_TRUE (runProbe ({ "store", "start", "save" }, report));

    juce::MemoryBlock kept;
    ASSERT_TRUE (setAsideFile().loadFileAsData (kept)) << "the file was not set aside";
    EXPECT_EQ (kept.toBase64Encoding(), base64Of (GetParam().text));
    EXPECT_TRUE (report[0].startsWith ("start 0 ")) << report[0];
    EXPECT_TRUE (report[1].startsWith ("save 1 ")) << report[1];
}

TEST_P (HostileStoreFile, InAFolderThatRefusesTheMoveIsNeitherReadNorWrittenOver)
{
    juce::StringArray report;
    ASSERT_TRUE (runProbe ({ "store", "readonly", "start", "save", "writable", "save", "stop" }, report));
    ASSERT_EQ (report.size(), 7);

    if (setAsideFile().exists())
        GTEST_SKIP() << "the read-only folder does not stop this system's writes";

    // The kits saved in this run live in memory only; the user's file stays exactly as it was, also
    // once the folder takes files again and after the processor has gone.
    const auto original = base64Of (GetParam().text);
    const juce::StringArray kitsListed { "-", "0", "1", "1", "2", "-" };

    for (int i = 0; i < kitsListed.size(); ++i)
    {
        const auto fields = juce::StringArray::fromTokens (report[i], " ", "");
        ASSERT_EQ (fields.size(), 3) << report[i];
        EXPECT_EQ (fields[1], kitsListed[i]) << "kits listed after " << fields[0];
        EXPECT_TRUE (fields[2] == original) << "the store changed at step " << i + 1 << " (" << fields[0] << ")";
    }

    EXPECT_EQ (storeFile().getParentDirectory().getNumberOfChildFiles (juce::File::findFilesAndDirectories), 1)
        << "nothing may be written beside the store either";

    // The next start, with the folder writable, sets the file aside as usual.
    ASSERT_TRUE (runProbe ({ "store", "start" }, report));
    juce::MemoryBlock kept;
    ASSERT_TRUE (setAsideFile().loadFileAsData (kept));
    EXPECT_EQ (kept.toBase64Encoding(), original);
}

INSTANTIATE_TEST_SUITE_P (Files, HostileStoreFile, ::testing::ValuesIn (hostileStores),
                          [] (const ::testing::TestParamInfo<HostileText>& hostile) { return std::string (hostile.param.name); });

class HostileState : public ::testing::TestWithParam<HostileText>
{
};

TEST_P (HostileState, RestoresNothing)
{
    // Packed as copyXmlToBinary packs.
    const auto& xml = GetParam().text;
    juce::MemoryOutputStream packed;
    packed.writeInt (0x21324356);
    packed.writeInt (GetParam().statedLength >= 0 ? GetParam().statedLength : static_cast<int> (xml.size()));
    packed.write (xml.data(), xml.size());
    packed.writeByte (0);

    const auto stateFile = scratchHome().getChildFile ("hostile-state");
    ASSERT_TRUE (stateFile.replaceWithData (packed.getData(), packed.getDataSize()));

    juce::StringArray report;
    ASSERT_TRUE (runProbe ({ "state", stateFile.getFullPathName().toStdString() }, report));
    EXPECT_EQ (report[0], "inst0=Surdo kit=Samba Lento trace=");
}

INSTANTIATE_TEST_SUITE_P (States, HostileState, ::testing::ValuesIn (hostileStates),
                          [] (const ::testing::TestParamInfo<HostileText>& hostile) { return std::string (hostile.param.name); });
} // namespace
