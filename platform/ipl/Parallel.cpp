/*
 * Splits a range of rows into stripes and runs them on a shared pool together with the calling
 * thread. ParallelForRows picks the number of stripes, runs small or nested jobs directly and
 * otherwise posts a Job to the pool and waits. Threads claim stripes through an atomic counter,
 * while the counts that tell the poster it may leave are guarded by the pool mutex.
 */
#include "platform/ipl/Parallel.h"

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <deque>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

namespace kyv::ipl
{

namespace
{

// Below this much work per stripe a job stays on the calling thread.
constexpr std::int64_t kMinWorkPerStripe = 200000;

// 0 stands for the default, which ThreadCount looks up at each call.
std::atomic<int> g_threadCount{0};
// Set in pool threads, so that a body which calls ParallelForRows again runs the inner rows
// directly instead of posting another job.
thread_local bool t_insideWorker = false;

// Lives on the stack of the posting thread, as does the pointer to body, so no worker may touch it
// once Run has returned.
struct Job
{
    const std::function<void(int, int)>* body = nullptr;
    int rows = 0;
    int stripes = 0;
    std::atomic<int> nextStripe{0};
    int finished = 0; // stripes done; guarded by the pool mutex
    int helpers = 0;  // workers inside the job; guarded by the pool mutex
    std::condition_variable done;

    // Runs stripes until none are left; returns how many this thread ran.
    int RunStripes()
    {
        int ran = 0;
        // fetch_add gives each index to exactly one thread. The counter may run past stripes,
        // which is why tests on it use < and >=.
        for (int s = nextStripe.fetch_add(1); s < stripes; s = nextStripe.fetch_add(1))
        {
            // Each end equals the next begin, so no row is missed or repeated: 10 rows in 3
            // stripes give 0 to 3, 3 to 6 and 6 to 10. The product is 64-bit because rows * s can
            // exceed an int.
            const int begin = static_cast<int>(std::int64_t{rows} * s / stripes);
            const int end = static_cast<int>(std::int64_t{rows} * (s + 1) / stripes);
            (*body)(begin, end);
            ++ran;
        }
        return ran;
    }
};

// Workers wait for jobs; a job's stripes are shared out between the workers
// and the thread that posted it.
class Pool
{
public:
    explicit Pool(int workers)
    {
        for (int i = 0; i < workers; ++i)
        {
            m_threads.emplace_back([this] { Work(); });
        }
    }

    ~Pool()
    {
        {
            // Setting the flag under the mutex keeps a worker from missing the wake-up between its
            // test and its sleep.
            std::lock_guard lock(m_mutex);
            m_stopping = true;
        }
        m_wake.notify_all();
        for (auto& t : m_threads)
        {
            t.join();
        }
    }

    int Workers() const { return static_cast<int>(m_threads.size()); }

    void Run(Job& job)
    {
        {
            std::lock_guard lock(m_mutex);
            m_jobs.push_back(&job);
        }
        m_wake.notify_all();
        const int ran = job.RunStripes();
        std::unique_lock lock(m_mutex);
        // A worker may have removed the job already; then this does nothing. Workers join a job
        // under the mutex, so none can join after this.
        std::erase(m_jobs, &job);
        job.finished += ran;
        // Finished stripes alone are not enough: a worker that found no stripe left may still be
        // reading the job's counter. Waiting for helpers to reach 0 keeps the job alive for it.
        job.done.wait(lock, [&] { return job.finished == job.stripes && job.helpers == 0; });
    }

private:
    void Work()
    {
        t_insideWorker = true;
        std::unique_lock lock(m_mutex);
        while (true)
        {
            m_wake.wait(lock, [&] { return m_stopping || !m_jobs.empty(); });
            if (m_stopping)
            {
                return;
            }
            Job* job = m_jobs.front();
            // Take the job off the queue once every stripe has been handed out.
            if (job->nextStripe.load() >= job->stripes)
            {
                m_jobs.pop_front();
                continue;
            }
            // Counted before the mutex is released, so the poster cannot leave Run while this
            // worker uses the job.
            ++job->helpers;
            lock.unlock();
            const int ran = job->RunStripes();
            lock.lock();
            job->finished += ran;
            --job->helpers;
            if (job->finished == job->stripes && job->helpers == 0)
            {
                // The mutex is still held, so the poster cannot wake and destroy the job during
                // this call.
                job->done.notify_all();
            }
        }
    }

    std::mutex m_mutex;
    std::condition_variable m_wake;
    std::deque<Job*> m_jobs;
    bool m_stopping = false;
    std::vector<std::thread> m_threads;
};

int DefaultThreads()
{
    // hardware_concurrency may return 0 when the number is unknown.
    return std::max(1, static_cast<int>(std::thread::hardware_concurrency()));
}

std::mutex g_poolMutex;
std::shared_ptr<Pool> g_pool;

std::shared_ptr<Pool> PoolFor(int threads)
{
    std::lock_guard lock(g_poolMutex);
    // The calling thread works too, so the pool has one worker fewer than threads. A replaced pool
    // lives on until the last job holding its shared_ptr is done.
    if (!g_pool || g_pool->Workers() != threads - 1)
    {
        g_pool = std::make_shared<Pool>(threads - 1);
    }
    return g_pool;
}

} // namespace

void SetThreadCount(int threads)
{
    g_threadCount = std::max(0, threads);
}

int ThreadCount()
{
    const int n = g_threadCount.load();
    return n > 0 ? n : DefaultThreads();
}

void ParallelForRows(int rows, std::int64_t workPerRow, const std::function<void(int, int)>& body)
{
    if (rows <= 0)
    {
        return;
    }
    const int threads = ThreadCount();
    const std::int64_t totalWork = std::max<std::int64_t>(1, workPerRow) * rows;
    // With 8 threads and 1000 rows of work 2000, the total of 2000000 allows 10 stripes, so the
    // thread count limits it to 8. A total below 400000 gives at most one stripe and stays on this
    // thread.
    const int stripes = static_cast<int>(std::min<std::int64_t>(
        {std::int64_t{threads}, std::int64_t{rows}, totalWork / kMinWorkPerStripe}));
    if (stripes <= 1 || t_insideWorker)
    {
        body(0, rows);
        return;
    }
    // Holding the shared_ptr keeps this pool alive if another thread changes the thread count
    // meanwhile.
    const auto pool = PoolFor(threads);
    Job job;
    job.body = &body;
    job.rows = rows;
    job.stripes = stripes;
    pool->Run(job);
}

} // namespace kyv::ipl
