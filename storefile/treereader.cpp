#include "storefile/treereader.h"

#include "storefile/memorystreams.h"
#include "storefile/nodeentry.h"
#include "storefile/plainbuffer.h"
#include "storefile/recordreader.h"
#include "storefile/recordscan.h"
#include "storefile/subtreesplit.h"

#include <algorithm>
#include <atomic>
#include <exception>
#include <istream>
#include <mutex>
#include <optional>
#include <system_error>
#include <thread>
#include <vector>

namespace Io {

namespace {

// Below this the threads' fresh memory (a new thread starts on pages of its own) costs more than
// they save.
constexpr std::size_t parallelSize = 4 << 20;
constexpr std::size_t bytesPerThread = 1 << 20;
constexpr std::size_t maximumThreads = 4;
// Enough subtrees per thread for the threads to finish together.
constexpr std::size_t spansPerThread = 16;
constexpr std::size_t minimumSpan = 2 * 1024;
// How far the finished subtrees get ahead before the bytes behind them are wiped and handed back.
constexpr std::size_t releaseInterval = 256 * 1024;

// The subtrees still to be read, taken in record order by the threads; the bytes below the first one
// not yet read are handed back.
class TaskQueue
{
public:
    TaskQueue(PlainBuffer &plain, std::size_t offset, std::vector<SubtreeTask> &tasks)
        : m_plain(plain)
        , m_offset(offset)
        , m_tasks(tasks)
        , m_done(tasks.size())
    {}

    // `readTask` reads a task's subtree with a reader that is before its children.
    template <typename ReadTask>
    void work(const ReadTask &readTask)
    {
        try {
            MemoryInputBuffer buffer(m_plain.data() + m_offset, m_plain.size() - m_offset);
            std::istream stream(&buffer);
            stream.exceptions(std::ios_base::failbit | std::ios_base::badbit);
            RecordReader reader(stream);
            while (!m_failed.load(std::memory_order_relaxed)) {
                const auto index = m_next.fetch_add(1, std::memory_order_relaxed);
                if (index >= m_tasks.size()) {
                    return;
                }
                auto &task = m_tasks[index];
                // Each thread takes its tasks in record order: its reader only ever moves on.
                reader.skipTo(task.childrenBegin);
                readTask(task, reader);
                finish(index);
            }
        } catch (...) {
            const std::lock_guard lock(m_mutex);
            if (!m_failure) {
                m_failure = std::current_exception();
            }
            m_failed = true;
        }
    }

    void rethrowFailure()
    {
        if (m_failure) {
            std::rethrow_exception(m_failure);
        }
    }

private:
    void finish(std::size_t index)
    {
        std::size_t read = 0;
        {
            const std::lock_guard lock(m_mutex);
            m_done[index] = true;
            while (m_finished < m_tasks.size() && m_done[m_finished]) {
                ++m_finished;
            }
            read = m_offset +
                   (m_finished < m_tasks.size() ? m_tasks[m_finished].childrenBegin : m_plain.size() - m_offset);
        }
        // The wipe takes a while; a thread that finds another one at it goes back to reading, and a
        // later finish releases what it would have.
        const std::unique_lock release(m_releaseMutex, std::try_to_lock);
        if (release && read >= m_released + releaseInterval) {
            m_plain.releaseBefore(read);
            m_released = read;
        }
    }

    PlainBuffer &m_plain;
    const std::size_t m_offset;
    std::vector<SubtreeTask> &m_tasks;
    std::atomic<std::size_t> m_next{0};
    std::atomic<bool> m_failed{false};
    std::mutex m_mutex;
    // Guarded by m_mutex.
    std::vector<bool> m_done;
    std::size_t m_finished = 0;
    std::mutex m_releaseMutex;
    // Guarded by m_releaseMutex, as are the releases of m_plain.
    std::size_t m_released = 0;
    std::exception_ptr m_failure;
};

// Set by overrideOptions.
std::optional<TreeReader::Options> overridden;

} // namespace

void TreeReader::overrideOptions(const Options *options)
{
    overridden = options ? std::optional<Options>(*options) : std::nullopt;
}

TreeReader::Options TreeReader::optionsFor(std::size_t size)
{
    if (overridden) {
        return *overridden;
    }
    Options options;
    if (size < parallelSize) {
        return options;
    }
    const std::size_t cores = std::max(1u, std::thread::hardware_concurrency());
    options.threads = std::min({cores, maximumThreads, size / bytesPerThread});
    if (options.threads < 2) {
        return Options();
    }
    options.maximumSpan = size / (options.threads * spansPerThread);
    options.minimumSpan = minimumSpan;
    return options;
}

std::unique_ptr<NodeEntry> TreeReader::read(PlainBuffer &plain, std::size_t offset, const Options &options)
{
    if (options.threads < 2 || offset >= plain.size()) {
        return nullptr;
    }
    const char *const data = plain.data() + offset;
    const std::size_t size = plain.size() - offset;
    SubtreeSplit split;
    if (!planSubtrees(data, size, options.maximumSpan, options.minimumSpan, split.spans) || split.spans.empty()) {
        return nullptr;
    }

    auto root = std::make_unique<NodeEntry>();
    {
        MemoryInputBuffer buffer(data, size);
        std::istream stream(&buffer);
        stream.exceptions(std::ios_base::failbit | std::ios_base::badbit);
        RecordReader reader(stream);
        reader.declareEntries(1);
        const auto childCount = root->readHeader(reader);
        root->readChildren(reader, childCount, 0, &split);
    }

    TaskQueue queue(plain, offset, split.tasks);
    const auto readTask = [](const SubtreeTask &task, RecordReader &reader) {
        task.node->readChildren(reader, task.childCount, task.depth, nullptr);
    };
    {
        std::vector<std::jthread> threads;
        const auto count = std::min(options.threads, split.tasks.size());
        try {
            for (std::size_t started = 1; started < count; ++started) {
                threads.emplace_back([&queue, &readTask] { queue.work(readTask); });
            }
        } catch (const std::system_error &) {
            // Fewer threads do the same work.
        }
        queue.work(readTask);
    }
    // The threads are joined: the tree is complete, or the first failure leaves it to be freed.
    queue.rethrowFailure();
    return root;
}

} // namespace Io
