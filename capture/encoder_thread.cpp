#include "capture/encoder_thread.h"

namespace {

size_t bytes(const CapturedFrame& frame) {
    return frame.bgra.size() + frame.samples.size() * sizeof(int16_t);
}

} // namespace

EncoderThread::EncoderThread(VideoFile& file, size_t bytes)
    : video(file), capacity(bytes), worker([this] { encodeAll(); }) {}

EncoderThread::~EncoderThread() {
    {
        std::lock_guard<std::mutex> guard(lock);
        closing = true;
    }
    changed.notify_all();
    if (worker.joinable())
        worker.join();
}

bool EncoderThread::push(CapturedFrame frame) {
    std::unique_lock<std::mutex> guard(lock);
    const size_t size = bytes(frame);
    changed.wait(guard, [&] { return queue.empty() || queuedBytes + size <= capacity || failed; });
    if (failed)
        return false;
    queuedBytes += size;
    queue.push_back(std::move(frame));
    changed.notify_all();
    return true;
}

void EncoderThread::encodeAll() {
    std::unique_lock<std::mutex> guard(lock);
    while (true) {
        changed.wait(guard, [this] { return !queue.empty() || closing; });
        if (queue.empty())
            return;
        CapturedFrame frame = std::move(queue.front());
        queue.pop_front();
        queuedBytes -= bytes(frame);
        changed.notify_all();
        guard.unlock();
        const bool added = video.add(frame.bgra.empty() ? nullptr : frame.bgra.data(),
                                     frame.samples.data(), int(frame.samples.size() / 2));
        guard.lock();
        if (!added) {
            failed = true;
            changed.notify_all();
            return;
        }
    }
}

bool EncoderThread::finish(std::string& error) {
    {
        std::lock_guard<std::mutex> guard(lock);
        closing = true;
    }
    changed.notify_all();
    worker.join();
    if (failed || !video.finish()) {
        error = video.error();
        return false;
    }
    return true;
}
