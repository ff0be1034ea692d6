// Records what a JACK client plays on its first two output ports, for the app's sound test.
//
//     vemplor_jack_capture <client> <file>
//
// Waits for <client>:out_1 and <client>:out_2, connects them to its own inputs, prints "connected",
// then appends interleaved stereo float frames to <file> until it is stopped with SIGTERM or SIGINT.
#include <cerrno>
#include <jack/jack.h>
#include <jack/ringbuffer.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <string>
#include <thread>
#include <vector>

namespace
{
std::atomic<bool> stopRequested { false };

struct Capture
{
    jack_port_t* inputs[2] {};
    jack_ringbuffer_t* ring = nullptr;
};

int process (jack_nframes_t frames, void* arg)
{
    auto& capture = *static_cast<Capture*> (arg);
    const auto* left = static_cast<const float*> (jack_port_get_buffer (capture.inputs[0], frames));
    const auto* right = static_cast<const float*> (jack_port_get_buffer (capture.inputs[1], frames));

    for (jack_nframes_t i = 0; i < frames; ++i)
    {
        const float frame[2] { left[i], right[i] };
        if (jack_ringbuffer_write_space (capture.ring) >= sizeof (frame))
            jack_ringbuffer_write (capture.ring, reinterpret_cast<const char*> (frame), sizeof (frame));
    }
    return 0;
}

bool portExists (jack_client_t* client, const std::string& name)
{
    return jack_port_by_name (client, name.c_str()) != nullptr;
}
} // namespace

int main (int argc, char** argv)
{
    if (argc != 3)
    {
        std::fprintf (stderr, "usage: vemplor_jack_capture <client> <file>\n");
        return 2;
    }
    const std::string source (argv[1]);
    std::FILE* out = std::fopen (argv[2], "wb");
    if (out == nullptr)
        return 1;

    std::signal (SIGTERM, [] (int) { stopRequested = true; });
    std::signal (SIGINT, [] (int) { stopRequested = true; });

    jack_status_t status {};
    jack_client_t* client = jack_client_open ("vemplor_capture", JackNoStartServer, &status);
    if (client == nullptr)
    {
        std::fprintf (stderr, "no JACK server (status %d)\n", static_cast<int> (status));
        return 1;
    }

    Capture capture;
    capture.ring = jack_ringbuffer_create (static_cast<size_t> (jack_get_sample_rate (client)) * 2 * sizeof (float) * 4);
    capture.inputs[0] = jack_port_register (client, "in_1", JACK_DEFAULT_AUDIO_TYPE, JackPortIsInput, 0);
    capture.inputs[1] = jack_port_register (client, "in_2", JACK_DEFAULT_AUDIO_TYPE, JackPortIsInput, 0);
    jack_set_process_callback (client, process, &capture);
    if (capture.inputs[0] == nullptr || capture.inputs[1] == nullptr || jack_activate (client) != 0)
        return 1;

    while (! stopRequested && ! (portExists (client, source + ":out_1") && portExists (client, source + ":out_2")))
        std::this_thread::sleep_for (std::chrono::milliseconds (20));

    // The app's ports appear before its client is active, and a connection to an inactive client is
    // refused: keep trying until both connections stand (EEXIST once one is already made).
    const auto connect = [&] (const char* port, jack_port_t* input)
    {
        const auto result = jack_connect (client, (source + port).c_str(), jack_port_name (input));
        return result == 0 || result == EEXIST;
    };
    bool connected = false;
    while (! stopRequested && ! connected)
    {
        connected = connect (":out_1", capture.inputs[0]) && connect (":out_2", capture.inputs[1]);
        if (! connected)
            std::this_thread::sleep_for (std::chrono::milliseconds (50));
    }

    if (connected)
    {
        std::printf ("connected %u\n", jack_get_sample_rate (client));
        std::fflush (stdout);
    }

    std::vector<char> chunk (1 << 16);
    while (! stopRequested)
    {
        const auto available = jack_ringbuffer_read_space (capture.ring) / (2 * sizeof (float)) * (2 * sizeof (float));
        if (available == 0)
        {
            std::this_thread::sleep_for (std::chrono::milliseconds (5));
            continue;
        }
        const auto n = jack_ringbuffer_read (capture.ring, chunk.data(), std::min (available, chunk.size()));
        std::fwrite (chunk.data(), 1, n, out);
        std::fflush (out);
    }

    jack_client_close (client);
    jack_ringbuffer_free (capture.ring);
    std::fclose (out);
    return 0;
}
