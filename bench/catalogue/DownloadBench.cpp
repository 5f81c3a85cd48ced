// A 50 MB file from a loopback server into a file: through the download
// operation (its queue thread, run-loop slices and notifications) against a
// bare libcurl transfer of the same file into a file. The ratio is the
// operation's time over the bare transfer's; the target is 1.25 or less.
#include "catalogue/DownloadOperation.h"
#include "catalogue/DownloadWizard.h"
#include "platform/foundation/NSNotificationCenter.h"
#include "platform/foundation/NSRunLoop.h"

#include <benchmark/benchmark.h>
#include <curl/curl.h>
#include <httplib.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <thread>

namespace {

constexpr size_t fileSize = 50 * 1024 * 1024;

// Serves one body from memory on a thread of its own. Construction returns only when the server is
// running, so its start is not part of a timed transfer.
class Server {
public:
    Server()
    {
        body_.assign(fileSize, '\0');
        // Fills the body with bytes that depend on their index: byte 0 is 0, byte 1 is 0xBB.
        for (size_t i = 0; i < body_.size(); ++i)
            body_[i] = static_cast<char>((i * 2654435761u) >> 13);
        server_.Get("/big.bin", [this](const httplib::Request&, httplib::Response& response) {
            // The library calls this again with a growing offset until the whole size is sent.
            // Each call hands over at most 1 MiB, so a full download takes at least 50 calls.
            response.set_content_provider(body_.size(), "application/octet-stream", [this](size_t offset, size_t length, httplib::DataSink& sink) {
                sink.write(body_.data() + offset, std::min(length, size_t(1) << 20));
                return true;
            });
        });
        // Binding comes before the thread starts, so the port that url() needs is already known.
        port_ = server_.bind_to_any_port("127.0.0.1");
        thread_ = std::thread([this] { server_.listen_after_bind(); });
        while (!server_.is_running())
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    ~Server()
    {
        // Stopping makes the listening call return; without it the join would wait forever.
        server_.stop();
        thread_.join();
    }
    std::string url() const { return "http://127.0.0.1:" + std::to_string(port_) + "/big.bin"; }

private:
    std::string body_;
    httplib::Server server_;
    std::thread thread_;
    int port_ { 0 };
};

Server& server()
{
    // Made on first use and never deleted, so the destructor does not run for it and the server
    // stays up until the process ends.
    static Server* shared = new Server();
    return *shared;
}

std::string target(const char* name)
{
    auto folder = std::filesystem::temp_directory_path() / "velmora-download-bench";
    std::filesystem::create_directories(folder);
    return (folder / name).string();
}

double secondsOf(const auto& work)
{
    auto start = std::chrono::steady_clock::now();
    work();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// libcurl passes a size of 1, so the item count fwrite returns is also the byte count. A smaller
// count makes libcurl abort the transfer, which bareTransfer turns into an exception.
size_t writeToFile(char* data, size_t size, size_t count, void* file)
{
    return std::fwrite(data, size, count, static_cast<FILE*>(file));
}

void bareTransfer(const std::string& url, const std::string& path)
{
    FILE* file = std::fopen(path.c_str(), "wb");
    CURL* curl = curl_easy_init();
    curl_easy_setopt(curl, CURLOPT_URL, url.c_str());
    curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, writeToFile);
    curl_easy_setopt(curl, CURLOPT_WRITEDATA, file);
    CURLcode code = curl_easy_perform(curl);
    curl_easy_cleanup(curl);
    // Closing flushes the last buffered bytes, so that cost is inside the timed work. The result
    // is checked only afterwards, with the handle and the file already released.
    std::fclose(file);
    if (code != CURLE_OK)
        throw std::runtime_error("bare transfer failed");
}

void operationTransfer(const std::string& url, const std::string& path)
{
    auto operation = DownloadWizard::downloadDataAtURL(url, path, false);
    // Far larger than anything the atlas fetches, to measure the transfer itself.
    operation->setMaximumBytes(int64_t(1) << 30);
    // Success sets both flags and failure only the first. If the wait below runs out, both stay
    // false and the transfer counts as failed.
    bool ended = false;
    bool succeeded = false;
    auto& center = NSNotificationCenter::defaultCenter();
    // Both observers are in place before the operation is queued, so even a very quick end is
    // noticed. They capture local variables by reference and must be removed before this function
    // returns or throws.
    auto succeed = center.addObserverForName(downloadOperationDidSucceedNotification, operation.get(), [&](const NSNotification&) { ended = succeeded = true; });
    auto fail = center.addObserverForName(downloadOperationDidFailNotification, operation.get(), [&](const NSNotification&) { ended = true; });
    DownloadWizard::queueOperation(operation);
    NSRunLoop::mainRunLoop().runUntil([&] { return ended; }, 60);
    center.removeObserver(succeed.get());
    center.removeObserver(fail.get());
    if (!succeeded)
        throw std::runtime_error("download operation failed");
}

void Download50MB(benchmark::State& state)
{
    NSRunLoop::mainRunLoop();
    const std::string url = server().url();
    double operation = 0;
    double bare = 0;
    double bestOperation = 1e9;
    double bestBare = 1e9;
    // Both in the same iterations, one after the other, so a busy machine
    // slows them alike; the best of each is the figure least touched by load.
    for (auto _ : state) {
        double one = secondsOf([&] { bareTransfer(url, target("bare.bin")); });
        double other = secondsOf([&] { operationTransfer(url, target("operation.bin")); });
        bare += one;
        operation += other;
        bestBare = std::min(bestBare, one);
        bestOperation = std::min(bestOperation, other);
    }
    // Each round writes to the same path, so this checks the length of the file the last round
    // left.
    if (std::filesystem::file_size(target("operation.bin")) != fileSize)
        throw std::runtime_error("the operation's file is not whole");
    double iterations = static_cast<double>(state.iterations());
    state.counters["operation_ms"] = operation / iterations * 1e3;
    state.counters["bare_ms"] = bare / iterations * 1e3;
    // The ratio of the totals, while the best ratio may pair figures from different rounds. With
    // bare times of 40 and 50 and operation times of 50 and 55, this gives 105 / 90, about 1.17,
    // and the best ratio is 50 / 40, or 1.25.
    state.counters["ratio"] = operation / bare;
    state.counters["best_ratio"] = bestOperation / bestBare;
}

// The time the library itself reports covers both transfers of a round; only the counters tell
// them apart.
BENCHMARK(Download50MB)->Unit(benchmark::kMillisecond)->Iterations(20);

} // namespace
