// Feeds one hostile input to the processor the way the program meets it, in a process of its own so
// that whoever starts it sees a crash or a hang as this process dying or not ending. It writes what
// it saw to REPORT, one line per step, and "done" last.
//   vemplor_xml_reader_probe REPORT state FILE       restores FILE's bytes as a saved state
//   vemplor_xml_reader_probe REPORT store STEP...    the kit store of $HOME through the steps
//     readonly / writable   make the store's folder refuse or take new files again
//     start                 construct the processor (it opens the store)
//     save                  save the tracks as a kit
//     stop                  destroy the processor
//   After each store step the line is: STEP KITS BYTES, KITS the kits the processor lists (or -)
//   and BYTES the store file as MemoryBlock::toBase64Encoding gives it (or "missing").
#include "StoreKits.h"

#include <fstream>
#include <iostream>
#include <linux/capability.h>
#include <sstream>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace
{
/** Root ignores permission bits; giving up the two capabilities lets a read-only folder stop this
    process as it stops any user. Done before JUCE starts a thread, so every thread runs without them. */
void givePermissionOverridesUp()
{
    __user_cap_header_struct header { _LINUX_CAPABILITY_VERSION_3, 0 };
    std::array<__user_cap_data_struct, 2> caps {};

    if (syscall (SYS_capget, &header, caps.data()) == 0)
    {
        caps[0].effective &= ~((1u << CAP_DAC_OVERRIDE) | (1u << CAP_DAC_READ_SEARCH));
        syscall (SYS_capset, &header, caps.data());
    }
}

/** A reader that loads a device without end then fails an allocation instead of taking the machine's
    memory. The sanitizers reserve far more address space than this; there their own limit applies. */
void limitAddressSpace()
{
   #if ! defined (__SANITIZE_ADDRESS__) && ! defined (__SANITIZE_THREAD__)
    const rlimit limit { 4ull << 30, 4ull << 30 };
    setrlimit (RLIMIT_AS, &limit);
   #endif
}

std::unique_ptr<MultiOutSynth> makeQuietProcessor()
{
    std::ostringstream trace;
    auto* previous = std::cout.rdbuf (trace.rdbuf());
    auto p = std::make_unique<MultiOutSynth>();
    std::cout.rdbuf (previous);
    return p;
}

juce::String base64Of (const juce::File& file)
{
    juce::MemoryBlock bytes;
    return file.existsAsFile() && file.loadFileAsData (bytes) ? bytes.toBase64Encoding() : juce::String ("missing");
}
} // namespace

#if defined (__SANITIZE_ADDRESS__)
extern "C" const char* __asan_default_options()
{
    return "hard_rss_limit_mb=4096";
}
#endif

int main (int argc, char** argv)
{
    if (argc < 3)
        return 2;

    givePermissionOverridesUp();
    limitAddressSpace();

    std::ofstream report (argv[1]);
    const juce::String mode (argv[2]);
    const juce::ScopedJuceInitialiser_GUI juce;

    if (mode == "state" && argc == 4)
    {
        juce::MemoryBlock bytes;
        juce::File (juce::String (argv[3])).loadFileAsData (bytes);
        auto p = makeQuietProcessor();

        std::ostringstream trace;
        auto* previous = std::cout.rdbuf (trace.rdbuf());
        p->setStateInformation (bytes.getData(), static_cast<int> (bytes.getSize()));
        std::cout.rdbuf (previous);

        report << "inst0=" << p->trackInst[0] << " kit=" << p->kitLabel.getText() << " trace=" << trace.str() << std::endl;
    }
    else if (mode == "store")
    {
        const auto store = vemplor::test::kitStoreIn (juce::File::getSpecialLocation (juce::File::userHomeDirectory));
        std::unique_ptr<MultiOutSynth> p;

        for (int i = 3; i < argc; ++i)
        {
            const juce::String step (argv[i]);

            if (step == "readonly" || step == "writable")
                store.getParentDirectory().setReadOnly (step == "readonly");
            else if (step == "start")
                p = makeQuietProcessor();
            else if (step == "save" && p != nullptr)
                vemplor::test::saveKit (*p, vemplor::test::kitNumber (1));
            else if (step == "stop")
                p.reset();
            else
                return 2;

            const auto kits = p != nullptr ? juce::String (vemplor::test::kitsOf (*p).size()) : juce::String ("-");
            report << step << ' ' << kits << ' ' << base64Of (store) << std::endl;
        }
    }
    else
    {
        return 2;
    }

    report << "done" << std::endl;
    return 0;
}
