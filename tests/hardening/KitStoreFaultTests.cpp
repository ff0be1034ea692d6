// The kit store when the file system fails it: a read-only folder, a directory where the file should
// be, a full disk. The program must go on working from the kits it holds, tell the user once that a
// saved kit is not in the file yet, leave every kit that was in the file before where it was, and
// write what it holds once the file system lets it.
#include "EngineHarness.h"
#include "KitTestSupport.h"
#include "StoreKits.h"

#include <fcntl.h>
#include <functional>
#include <linux/capability.h>
#include <sys/mount.h>
#include <sys/syscall.h>
#include <unistd.h>

using namespace vemplor::test;

namespace
{
juce::File storeFile()
{
    return kitStoreIn (scratchHome());
}

juce::File storeFolder()
{
    return storeFile().getParentDirectory();
}

std::vector<StoredKit> kitsUpTo (int count)
{
    std::vector<StoredKit> kits;

    for (int k = 1; k <= count; ++k)
        kits.push_back (kitNumber (k));

    return kits;
}

/** What the store folder holds besides the store, the fault's own files excepted. */
juce::StringArray strayFiles (const juce::StringArray& faultFiles)
{
    juce::StringArray names;

    for (const auto& f : storeFolder().findChildFiles (juce::File::findFilesAndDirectories, false))
        if (f != storeFile() && ! faultFiles.contains (f.getFileName()))
            names.add (f.getFileName());

    return names;
}

//==============================================================================
/** Root ignores permission bits through two capabilities. While this lives, the calling thread (the
    one that writes the store) gives them up from its effective set, so that a read-only folder stops
    it as it stops any user; they stay permitted and come back afterwards. */
class ScopedPermissionChecks
{
public:
    ScopedPermissionChecks()
    {
        if (syscall (SYS_capget, &header, saved.data()) != 0)
            return;

        auto reduced = saved;
        reduced[0].effective &= ~((1u << CAP_DAC_OVERRIDE) | (1u << CAP_DAC_READ_SEARCH));
        active = syscall (SYS_capset, &header, reduced.data()) == 0;
    }

    ~ScopedPermissionChecks()
    {
        if (active)
            syscall (SYS_capset, &header, saved.data());
    }

private:
    __user_cap_header_struct header { _LINUX_CAPABILITY_VERSION_3, 0 };
    std::array<__user_cap_data_struct, 2> saved {};
    bool active = false;

    JUCE_DECLARE_NON_COPYABLE (ScopedPermissionChecks)
};

//==============================================================================
/** One way for the file system to fail the store. */
class Fault
{
public:
    virtual ~Fault() = default;

    /** Sets up what must exist before an earlier run stores its kits; false if it cannot exist here. */
    virtual bool prepare() { return true; }
    virtual void apply() = 0;
    /** Whether writing the store would really fail now. */
    virtual bool bites() const = 0;
    virtual void remove() = 0;
    /** Files in the store folder that belong to the fault itself. */
    virtual juce::StringArray ownFiles() const { return {}; }
    /** Whether the file still holds what it held before the fault (false when the fault replaced it). */
    virtual bool keepsTheFile() const { return true; }
};

/** Can a file be created in the store folder now (from this thread)? */
bool folderTakesNewFiles()
{
    const auto probe = storeFolder().getChildFile ("probe");
    const auto fd = ::open (probe.getFullPathName().toRawUTF8(), O_CREAT | O_WRONLY, 0644);

    if (fd < 0)
        return false;

    ::close (fd);
    probe.deleteFile();
    return true;
}

class ReadOnlyFolder : public Fault
{
public:
    void apply() override
    {
        storeFolder().setReadOnly (true);
        checks = std::make_unique<ScopedPermissionChecks>();
    }

    bool bites() const override { return ! folderTakesNewFiles(); }

    void remove() override
    {
        checks.reset();
        storeFolder().setReadOnly (false);
    }

private:
    std::unique_ptr<ScopedPermissionChecks> checks;
};

class DirectoryInsteadOfFile : public Fault
{
public:
    void apply() override
    {
        storeFile().deleteFile();
        storeFile().createDirectory();
        storeFile().getChildFile ("someone else's.txt").replaceWithText ("keep me");
    }

    bool bites() const override { return storeFile().isDirectory(); }

    void remove() override
    {
        EXPECT_EQ (storeFile().getChildFile ("someone else's.txt").loadFileAsString(), "keep me");
        storeFile().deleteRecursively();
    }

    bool keepsTheFile() const override { return false; }
};

/** The store folder on a tiny file system of its own, filled up to `spare` bytes. Mounting needs
    root and a system that allows it; elsewhere the case is skipped. */
class FullDisk : public Fault
{
public:
    explicit FullDisk (off_t spareBytes) : spare (spareBytes) {}

    ~FullDisk() override
    {
        if (mounted)
            ::umount2 (storeFolder().getFullPathName().toRawUTF8(), MNT_DETACH);
    }

    bool prepare() override
    {
        storeFolder().createDirectory();
        mounted = ::mount ("tmpfs", storeFolder().getFullPathName().toRawUTF8(), "tmpfs", 0, "size=64k") == 0;
        return mounted;
    }

    void apply() override
    {
        // Filled page by page until the file system refuses more, then given back `spare` bytes.
        const auto path = filler().getFullPathName();
        const auto fd = ::open (path.toRawUTF8(), O_CREAT | O_WRONLY, 0644);
        ASSERT_GE (fd, 0);
        const std::vector<char> page (4096, 'x');
        off_t size = 0;

        for (auto written = ::write (fd, page.data(), page.size()); written > 0; written = ::write (fd, page.data(), page.size()))
            size += written;

        ASSERT_EQ (::ftruncate (fd, juce::jmax (off_t {}, size - spare)), 0);
        ::close (fd);
    }

    bool bites() const override
    {
        // Room for less than one more store.
        return storeFolder().getBytesFreeOnVolume() < juce::jmax (juce::int64 { 1 }, storeFile().getSize());
    }

    void remove() override { filler().deleteFile(); }

    juce::StringArray ownFiles() const override { return { filler().getFileName() }; }

private:
    static juce::File filler() { return storeFolder().getChildFile ("filler"); }

    off_t spare;
    bool mounted = false;
};

//==============================================================================
struct FaultCase
{
    const char* name;
    std::function<std::unique_ptr<Fault>()> make;
};

// Names the case in the test's listing (ctest shows the parameter), not its bytes.
void PrintTo (const FaultCase& faultCase, std::ostream* out)
{
    *out << faultCase.name;
}

class KitStoreFault : public ::testing::TestWithParam<FaultCase>
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE (storeFile().isAChildOf (scratchHome())) << "tests must never touch the real kit store";
        storeFolder().deleteRecursively();
    }
};

TEST_P (KitStoreFault, ProgramGoesOnQuietlyAndNoStoredKitIsLost)
{
    const auto fault = GetParam().make();

    if (! fault->prepare())
        GTEST_SKIP() << "this system cannot set up the fault (mounting needs root)";

    constexpr int earlierKits = 3;
    {
        auto earlierRun = makeProcessor();
        for (int k = 1; k <= earlierKits; ++k)
            saveKit (*earlierRun, kitNumber (k));
    }

    const auto bytesBefore = storeFile().loadFileAsString();
    const auto kitsBefore = fault->keepsTheFile() ? kitsUpTo (earlierKits) : std::vector<StoredKit> {};

    fault->apply();

    if (! fault->bites())
    {
        fault->remove();
        GTEST_SKIP() << "the fault does not stop writes here";
    }

    const auto fileIsAsBefore = [&]
    {
        if (fault->keepsTheFile())
        {
            EXPECT_TRUE (storeFile().loadFileAsString() == bytesBefore)
                << "the store changed; it now reads " << ::testing::PrintToString (kitsOf (*makeProcessor()));
        }
        EXPECT_EQ (strayFiles (fault->ownFiles()), juce::StringArray()) << "no temporary file may stay behind";
    };

    {
        OfflineEngine engine;
        auto& p = *engine;
        MenuChooser chooser (p);
        const ToldUser told (p);
        const CoutCapture output;

        EXPECT_NO_THROW (saveKit (p, kitNumber (7)));
        fileIsAsBefore();
        ASSERT_EQ (told.messages.size(), 1) << "Save says that the kit is not in the file";
        EXPECT_TRUE (told.messages[0].contains (storeFile().getFullPathName())) << told.messages[0];

        EXPECT_NO_THROW ({
            chooser.result = static_cast<int> (kitsBefore.size()) + 1;
            p.getKits();
        });

        // The kit saved during the fault is there to use for the rest of the run.
        auto expected = kitsBefore;
        expected.push_back (kitNumber (7));
        EXPECT_EQ (kitsOf (p), expected);
        const auto loaded = kitNumber (7);
        EXPECT_EQ (keysOf (p), std::vector<juce::String> (loaded.keys.begin(), loaded.keys.end()));
        EXPECT_EQ (p.kitLabel.getText(), loaded.name);

        EXPECT_NO_THROW ({
            chooser.result = 1;
            p.deleteKit();
        });
        expected.erase (expected.begin());
        EXPECT_EQ (kitsOf (p), expected);

        const auto block = engine.render (512, OfflineEngine::hit (p.triggerNote[0].load(), 100));
        EXPECT_GT (peak (block, 0), 0.0f) << "the tracks still play";

        EXPECT_EQ (output.text(), "");
        EXPECT_EQ (told.messages.size(), 1) << "the retries that fail again say nothing more";
        EXPECT_EQ (juce::Desktop::getInstance().getNumComponents(), 0) << "only the hook reports the fault";
        fileIsAsBefore();
    }

    // Quitting while the fault holds must not put a cut-off store in place either.
    fileIsAsBefore();
    fault->remove();

    auto nextRun = makeProcessor();
    EXPECT_EQ (kitsOf (*nextRun), kitsBefore);

    // With the fault gone the store takes kits again, the earlier ones kept.
    saveKit (*nextRun, kitNumber (8));
    nextRun.reset();
    auto expected = kitsBefore;
    expected.push_back (kitNumber (8));
    EXPECT_EQ (kitsOf (*makeProcessor()), expected);
}

//==============================================================================
/** A store folder on a 64 KB file system: filled up while a test makes changes, emptied again. */
class KitStoreOnASmallDisk : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE (storeFile().isAChildOf (scratchHome())) << "tests must never touch the real kit store";
    }

    /** A fresh, empty file system; false (and the test skipped) where mounting is not allowed. */
    bool remount()
    {
        disk.reset();
        storeFolder().deleteRecursively();
        disk = std::make_unique<FullDisk> (0);
        return disk->prepare();
    }

    /** Fills the disk; false when writing the store would still succeed. */
    bool fill()
    {
        disk->apply();
        return disk->bites();
    }

    void free() { disk->remove(); }

    /** Makes the small disk refuse every write, root's included, or take them again. */
    static bool setReadOnly (bool readOnly)
    {
        unsigned long flags = MS_REMOUNT;

        if (readOnly)
            flags |= MS_RDONLY;

        return ::mount ("tmpfs", storeFolder().getFullPathName().toRawUTF8(), "tmpfs", flags, "size=64k") == 0;
    }

    /** The kits in the file now, as a run that starts now reads them. */
    static std::vector<StoredKit> kitsInFile() { return kitsOf (*makeProcessor()); }

    static std::vector<StoredKit> kits (std::initializer_list<int> numbers)
    {
        std::vector<StoredKit> list;
        for (const auto k : numbers)
            list.push_back (kitNumber (k));
        return list;
    }

    std::unique_ptr<FullDisk> disk;
};

TEST_F (KitStoreOnASmallDisk, AChangeThatMissedTheFullDiskIsWrittenAtTheNextKitOperationOrAtClose)
{
    struct Case
    {
        const char* name;
        std::function<void (MultiOutSynth&, MenuChooser&)> whileFull;
        std::vector<StoredKit> after;
        std::vector<StoredKit> before = kits ({ 1 });
    };

    const auto deleteItem = [] (MultiOutSynth& p, MenuChooser& chooser, int item)
    {
        chooser.result = item;
        p.deleteKit();
    };

    const std::vector<Case> cases {
        { "a saved kit", [] (MultiOutSynth& p, MenuChooser&) { saveKit (p, kitNumber (2)); }, kits ({ 1, 2 }) },
        { "a deleted kit", [&] (MultiOutSynth& p, MenuChooser& chooser) { deleteItem (p, chooser, 1); }, {} },
        { "a saved kit, and the kit before it deleted",
          [&] (MultiOutSynth& p, MenuChooser& chooser)
          {
              saveKit (p, kitNumber (2));
              deleteItem (p, chooser, 1);
          },
          kits ({ 2 }) },
        { "two saved kits, the first deleted again",
          [&] (MultiOutSynth& p, MenuChooser& chooser)
          {
              saveKit (p, kitNumber (2));
              saveKit (p, kitNumber (3));
              deleteItem (p, chooser, 2);
          },
          kits ({ 1, 3 }) },
        // The same kit saved twice: the one deleted goes, and the others keep their order.
        { "the second of two equal kits deleted", [&] (MultiOutSynth& p, MenuChooser& chooser) { deleteItem (p, chooser, 3); },
          kits ({ 1, 2 }), kits ({ 1, 2, 1 }) },
    };

    for (const auto& c : cases)
    {
        for (const auto atNextOperation : { true, false })
        {
            SCOPED_TRACE (testing::Message() << c.name << (atNextOperation ? ", then a kit operation" : ", then closing"));

            if (! remount())
                GTEST_SKIP() << "this system cannot mount a small disk (mounting needs root)";

            {
                auto earlier = makeProcessor();
                for (const auto& kit : c.before)
                    saveKit (*earlier, kit);
            }

            auto p = makeProcessor();
            MenuChooser chooser (*p);
            const ToldUser told (*p);

            if (! fill())
                GTEST_SKIP() << "a full disk does not stop writes here";

            c.whileFull (*p, chooser);
            EXPECT_EQ (kitsInFile(), c.before) << "nothing reached the full disk";
            EXPECT_EQ (kitsOf (*p), c.after) << "the program goes on with its changes";
            free();

            if (atNextOperation)
            {
                chooser.result = 0;
                p->getKits();
                EXPECT_EQ (kitsInFile(), c.after) << "written while the program runs";
            }

            p.reset();
            EXPECT_EQ (kitsInFile(), c.after) << "written once only";
            EXPECT_EQ (strayFiles (disk->ownFiles()), juce::StringArray());
        }
    }
}

TEST_F (KitStoreOnASmallDisk, WhatAFailedSaveTellsTheUserHoldsUntilTheProgramCloses)
{
    struct Case
    {
        const char* name;
        std::function<bool()> breakStore; // before the program starts; false where it cannot be done
        juce::StringArray told;           // what the message must say
        std::vector<StoredKit> inFile;    // the kits in the file before, and again after closing
    };

    const std::vector<Case> cases {
        { "the disk is full",
          [this]
          {
              saveKit (*makeProcessor(), kitNumber (1));
              return fill();
          },
          { "could not be written to " + storeFile().getFullPathName() + " (No space left on device)",
            "kept while Vemplor stays open", "written at the next kit action", "lost if Vemplor is closed while the file still cannot be written" },
          kits ({ 1 }) },
        // A markup declaration makes the file unsafe to read; the read-only disk keeps it from being
        // moved aside, so the store lives nowhere in this run.
        { "the store could not be read nor set aside",
          []
          {
              storeFile().replaceWithText ("<!DOCTYPE x [<!ENTITY a \"&xa;\">]>\n<PROPERTIES><VALUE name=\"popnum\" val=\"&a;\"/></PROPERTIES>\n");
              return setReadOnly (true);
          },
          { "kept only while Vemplor stays open, and is lost when Vemplor closes",
            "The kit store " + storeFile().getFullPathName() + " could not be read safely nor moved aside" },
          {} },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);

        if (! remount())
            GTEST_SKIP() << "this system cannot mount a small disk (mounting needs root)";

        if (! c.breakStore())
            GTEST_SKIP() << "the small disk does not stop writes here";

        auto p = makeProcessor();
        const ToldUser told (*p);
        saveKit (*p, kitNumber (2));

        ASSERT_EQ (told.messages.size(), 1);
        for (const auto& fragment : c.told)
            EXPECT_TRUE (told.messages[0].contains (fragment)) << "missing \"" << fragment << "\" in: " << told.messages[0];
        EXPECT_FALSE (told.messages[0].contains ("/dev/null")) << told.messages[0];

        auto whileOpen = c.inFile;
        whileOpen.push_back (kitNumber (2));
        EXPECT_EQ (kitsOf (*p), whileOpen) << "kept while the program stays open";

        // Closed before the store takes it: the kit is gone, as the message said.
        p.reset();
        ASSERT_TRUE (setReadOnly (false));
        free();
        EXPECT_EQ (kitsInFile(), c.inFile);
    }
}

TEST_F (KitStoreOnASmallDisk, TwoCopiesLoseNoKitOnceTheDiskHasRoomAgain)
{
    if (! remount())
        GTEST_SKIP() << "this system cannot mount a small disk (mounting needs root)";

    {
        auto earlier = makeProcessor();
        saveKit (*earlier, kitNumber (1));
        saveKit (*earlier, kitNumber (2));
    }

    auto first = makeProcessor();
    auto second = makeProcessor();
    MenuChooser firstChooser (*first);
    MenuChooser secondChooser (*second);
    ToldUser toldFirst (*first);
    const ToldUser toldSecond (*second);

    if (! fill())
        GTEST_SKIP() << "a full disk does not stop writes here";

    // The first copy's kit waits in memory while the second saves one of its own.
    saveKit (*first, kitNumber (3));
    free();
    saveKit (*second, kitNumber (4));
    saveKit (*first, kitNumber (5));
    EXPECT_EQ (kitsInFile(), kits ({ 1, 2, 4, 3, 5 }));
    EXPECT_EQ (toldFirst.messages.size(), 1) << "only the save that failed is reported";

    // A deletion that waits removes the kit it named, not the slot: here the other copy deleted
    // that kit meanwhile, so nothing more goes.
    ASSERT_TRUE (fill());
    firstChooser.result = 1;
    first->deleteKit();
    free();
    secondChooser.result = 1;
    second->deleteKit();
    firstChooser.result = 0;
    first->getKits();
    EXPECT_EQ (kitsInFile(), kits ({ 2, 4, 3, 5 }));

    // A waiting kit that no longer fits, as the other copy filled the store, is dropped and the user told.
    ASSERT_TRUE (fill());
    saveKit (*first, kitNumber (6));
    free();
    for (int k = 7; k <= 12; ++k)
        saveKit (*second, kitNumber (k));
    const auto fullStore = kits ({ 2, 4, 3, 5, 7, 8, 9, 10, 11, 12 });
    ASSERT_EQ (kitsInFile(), fullStore);

    toldFirst.messages.clear();
    first->getKits();
    first.reset();
    EXPECT_EQ (kitsInFile(), fullStore);
    ASSERT_EQ (toldFirst.messages.size(), 1);
    EXPECT_TRUE (toldFirst.messages[0].contains (kitNumber (6).name)) << toldFirst.messages[0];
    EXPECT_EQ (toldSecond.messages, juce::StringArray()) << "every save of the second copy reached the file";
}

INSTANTIATE_TEST_SUITE_P (
    Faults,
    KitStoreFault,
    ::testing::Values (FaultCase { "ReadOnlyFolder", [] { return std::make_unique<ReadOnlyFolder>(); } },
                       FaultCase { "StoreIsADirectory", [] { return std::make_unique<DirectoryInsteadOfFile>(); } },
                       FaultCase { "DiskFull", [] { return std::make_unique<FullDisk> (0); } },
                       // Room for part of the file: the write stops short instead of failing at once.
                       FaultCase { "DiskAlmostFull", [] { return std::make_unique<FullDisk> (4096); } }),
    [] (const ::testing::TestParamInfo<FaultCase>& faultCase) { return std::string (faultCase.param.name); });
} // namespace
