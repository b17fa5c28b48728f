#include "app/SpanrecApp.h"

#include <QApplication>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <iterator>
#include <thread>

namespace {

CSpanrecApp theApp;

#if defined(__SANITIZE_ADDRESS__)
// Qt's threads are detached: one that a wait() has seen finish may still be releasing its
// thread data when the process ends, and the leak check at exit then reports that data as
// lost. The check runs after this, so exit waits until those threads are gone, briefly.
void WaitForEndingThreads() {
    const auto threads = [] {
        std::error_code error;
        const std::filesystem::directory_iterator tasks("/proc/self/task", error);
        return error ? 1 : std::distance(tasks, std::filesystem::directory_iterator());
    };
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(2);
    while (threads() > 1 && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
}
#endif

}  // namespace

int main(int argc, char** argv) {
#if defined(__SANITIZE_ADDRESS__)
    // Registered before Qt makes its global objects, so it runs after their destructors.
    std::atexit(WaitForEndingThreads);
#endif
    QApplication app(argc, argv);
    return AfxWinMain();
}
