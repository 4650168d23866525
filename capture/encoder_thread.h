// Encoding beside the drawing: frames wait in a bounded queue for a thread that feeds the video
// file, so that the drawing thread goes on with the next frame at once.
#pragma once

#include "capture/video_file.h"

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

struct CapturedFrame {
    std::vector<uint8_t> bgra;    // empty when the frame repeats the one before
    std::vector<int16_t> samples; // interleaved stereo, played while the frame was on screen
};

class EncoderThread {
public:
    // The queue holds frames of up to `capacity` bytes, and always one: memory stays bounded on
    // a machine that draws much faster than it encodes, at the price of the drawing waiting
    // there.
    EncoderThread(VideoFile& video, size_t capacity);
    ~EncoderThread();
    EncoderThread(const EncoderThread&) = delete;
    EncoderThread& operator=(const EncoderThread&) = delete;

    // False once encoding has failed; the reason comes with finish.
    bool push(CapturedFrame frame);
    // Encodes what is queued, finishes the file and ends the thread.
    bool finish(std::string& error);

private:
    void encodeAll();

    VideoFile& video;
    const size_t capacity;
    std::mutex lock;
    std::condition_variable changed;
    std::deque<CapturedFrame> queue;
    size_t queuedBytes = 0;
    bool closing = false;
    bool failed = false;
    std::thread worker;
};
