// Preloaded into the program under qemu-user, for the one case where printf
// itself must fail: makes standard output unbuffered before main runs, as
// stdbuf -o0 does on the machine's own architecture.
#include <cstdio>
#include <cstdlib>

[[gnu::constructor]] static void unbuffer_stdout()
{
    if (std::setvbuf(stdout, nullptr, _IONBF, 0) != 0) {
        std::abort();
    }
}
