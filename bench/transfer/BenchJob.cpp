/*
 * Runs one transfer job from creation to finish and gathers its figures. The calling thread's loop
 * serves the job's notifications, which update the positions and the finished flag in the form. A
 * tick each second exchanges values with the job, stores a sample and may ask for a stop. After
 * the loop the worker is waited for, and only then are the outcome and totals read.
 */
#include "BenchJob.h"

#include "BenchLoop.h"
#include "BenchTools.h"
#include "transfer/Downloadthread.h"

namespace {

class BenchForm final : public TransferForm {
public:
    std::int64_t StartPosition = 0;
    std::int64_t LastPosition = 0;
    bool Finished = false;

    void TransferStarted(TDownloadThread& job) override {
        // Kept so that the total counts this run alone: a start at 1000 and a last position of
        // 5000 give 4000 bytes.
        StartPosition = job.Sample().Position;
        LastPosition = StartPosition;
    }
    void TransferProgress(TDownloadThread& job) override { LastPosition = job.Sample().Position; }
    void TransferFinished(TransferOutcome) override { Finished = true; }
};

} // namespace

JobRun RunJob(const JobSpec& spec) {
    // The loop installs the UI waker, so it must exist before the job. Loop and form are also
    // destroyed after the job's pointer.
    BenchLoop loop;
    BenchForm form;
    JobRun run;
    run.BlockSize = spec.BlockSize;
    run.Compensation = spec.Compensation;
    const auto start = std::chrono::steady_clock::now();
    auto job = TDownloadThread::Create(spec.Source, spec.Target, spec.BlockSize, spec.SpeedLimit,
                                       spec.Compensation, form, SystemClock(),
                                       JobOptions{.Verify = spec.Verify,
                                                  .WaitForProgress = spec.WaitForProgress,
                                                  .KernelCopy = spec.KernelCopy});
    const auto tick = [&] {
        const TransferSample now = job->Exchange(spec.SpeedLimit);
        // A job that finishes before the first tick leaves the values from the spec in place.
        run.BlockSize = now.BlockSize;
        run.Compensation = now.Compensation;
        const double seconds = SecondsSince(start);
        run.Ticks.push_back({seconds, now.Position});
        if (spec.StopAfterSeconds > 0 && seconds >= spec.StopAfterSeconds) {
            // This only asks; the loop goes on until the form hears of the finish. With one-second
            // ticks, a limit of 2.5 takes effect at about the third.
            job->RequestStop();
        }
    };
    loop.Run([&] { return form.Finished; }, tick, std::chrono::milliseconds(1000));
    run.Outcome = static_cast<TransferOutcome>(job->WaitFor());
    run.Seconds = SecondsSince(start);
    run.Bytes = form.LastPosition - form.StartPosition;
    run.CopyWay = static_cast<int>(job->Way());
    run.ReadsInFlight = job->ReadsInFlight();
    return run;
}
