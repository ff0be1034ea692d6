// A processor killed at random moments while it writes its kit store: afterwards the file must still
// be a readable store that holds every kit whose save had finished, and nothing half-written.
#include "KitTestSupport.h"
#include "StoreKits.h"

#include <csignal>
#include <optional>
#include <random>
#include <spawn.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

extern char** environ;

using namespace vemplor::test;

namespace
{
/** The writer's operation n applied to a store holding `kits` (see CrashingKitWriter.cpp). */
std::vector<StoredKit> afterOperation (std::vector<StoredKit> kits, int n)
{
    if (kits.size() < static_cast<size_t> (MultiOutSynth::numKitSlots))
        kits.push_back (kitNumber (n));
    else
        kits.erase (kits.begin());

    return kits;
}

/** The crashing writer, started on this test's scratch home (it inherits HOME from here). */
class Writer
{
public:
    explicit Writer (int firstOperation)
    {
        int fds[2] {};
        if (::pipe (fds) != 0)
            return;

        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init (&actions);
        posix_spawn_file_actions_adddup2 (&actions, fds[1], STDOUT_FILENO);
        posix_spawn_file_actions_addclose (&actions, fds[0]);
        posix_spawn_file_actions_addclose (&actions, fds[1]);

        std::string program = VEMPLOR_KIT_WRITER;
        auto first = std::to_string (firstOperation);
        char* args[] = { program.data(), first.data(), nullptr };

        if (posix_spawn (&pid, program.c_str(), &actions, nullptr, args, environ) != 0)
            pid = -1;

        posix_spawn_file_actions_destroy (&actions);
        ::close (fds[1]);
        output = fds[0];
    }

    ~Writer()
    {
        kill();
        if (output >= 0)
            ::close (output);
    }

    bool started() const { return pid > 0 && output >= 0; }

    /** The next line it printed, or nothing once its output has ended. */
    std::optional<std::string> nextLine()
    {
        for (;;)
        {
            if (const auto end = pending.find ('\n'); end != std::string::npos)
            {
                auto line = pending.substr (0, end);
                pending.erase (0, end + 1);
                return line;
            }

            char chunk[256];
            const auto n = ::read (output, chunk, sizeof (chunk));

            if (n <= 0)
                return std::nullopt;

            pending.append (chunk, static_cast<size_t> (n));
        }
    }

    /** Kills it with no chance to clean up; true if it was still running until then. */
    bool kill()
    {
        if (pid <= 0)
            return false;

        ::kill (pid, SIGKILL);
        int status = 0;
        ::waitpid (pid, &status, 0);
        pid = -1;
        return WIFSIGNALED (status) && WTERMSIG (status) == SIGKILL;
    }

private:
    pid_t pid = -1;
    int output = -1;
    std::string pending;
};

TEST (KitStoreCrash, KillingTheWriterMidSaveLeavesEveryFinishedKit)
{
    const auto file = kitStoreIn (scratchHome());
    file.getParentDirectory().deleteRecursively();

    std::mt19937 random (20240611);
    std::uniform_int_distribution<int> operationsBeforeKill (0, 3);
    std::uniform_int_distribution<int> delayMicroseconds (0, 5000);
    std::vector<StoredKit> kits;
    int nextOperation = 1;
    int caughtMidOperation = 0;
    int killedDuringAWrite = 0;
    constexpr int runs = 40;

    for (int run = 0; run < runs; ++run)
    {
        SCOPED_TRACE ("run " + std::to_string (run) + ", first operation " + std::to_string (nextOperation));
        Writer writer (nextOperation);
        ASSERT_TRUE (writer.started());
        ASSERT_EQ (writer.nextLine(), "ready");

        auto finished = kits;
        auto lastFinished = nextOperation - 1;

        const auto takeReport = [&] (const std::string& line)
        {
            ASSERT_EQ (std::stoi (line), lastFinished + 1);
            finished = afterOperation (finished, ++lastFinished);
        };

        // A few whole operations first, whatever the machine's speed, then a kill at a random moment.
        for (auto n = operationsBeforeKill (random); n > 0; --n)
        {
            const auto line = writer.nextLine();
            ASSERT_TRUE (line.has_value());
            takeReport (*line);
        }

        std::this_thread::sleep_for (std::chrono::microseconds (delayMicroseconds (random)));
        ASSERT_TRUE (writer.kill()) << "the writer ended before it was killed";

        while (const auto line = writer.nextLine())
            takeReport (*line);

        const auto inFlight = afterOperation (finished, lastFinished + 1);

        ASSERT_NE (juce::parseXMLIfTagMatches (file, "PROPERTIES"), nullptr) << "the store is no longer readable";
        const auto stored = kitsOf (*makeProcessor());

        // Either the operation that was cut off had not reached the file yet, or it had in full.
        if (stored == inFlight)
        {
            ++caughtMidOperation;
            ++lastFinished;
        }
        else
        {
            ASSERT_EQ (stored, finished);
        }

        kits = stored;
        nextOperation = lastFinished + 1;

        // A kill between creating the temporary file and moving it over the store leaves it behind.
        const auto leftovers = file.getParentDirectory().findChildFiles (juce::File::findFiles, false, "Vemplor_temp*");
        killedDuringAWrite += leftovers.isEmpty() ? 0 : 1;
        for (const auto& f : leftovers)
            f.deleteFile();
    }

    // Kills that land between an operation's write and its report show the write was whole.
    RecordProperty ("killsAfterAWriteBeforeItsReport", caughtMidOperation);
    RecordProperty ("killsDuringAWrite", killedDuringAWrite);
    RecordProperty ("operations", nextOperation - 1);
}
} // namespace
