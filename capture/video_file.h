// An MP4 file of H.264 video (yuv420p, constant quality) and AAC audio, through FFmpeg.
#pragma once

#include "frame_stepping/frame_clock.h"

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

struct AVFormatContext;
struct AVCodecContext;
struct AVStream;
struct AVFrame;
struct AVPacket;
struct SwsContext;
struct SwrContext;
struct AVAudioFifo;

class VideoFile {
public:
    VideoFile() = default;
    ~VideoFile();
    VideoFile(const VideoFile&) = delete;
    VideoFile& operator=(const VideoFile&) = delete;

    // Creates the file at once, under a temporary name, so that a place that cannot be written is
    // known before any frame; finish renames it. A file left unfinished is removed.
    bool open(const std::filesystem::path& file);
    // Sets up the encoders and writes the header. Frames are BGRA; an odd side is padded by
    // repeating its last pixels, as 4:2:0 needs even sides. No audio stream when `sampleRate` is 0.
    bool start(int width, int height, FrameRate rate, int sampleRate);
    // One frame and the interleaved 16-bit stereo audio played while it was on screen. With no
    // pixels the frame repeats the one before: nothing is stored for it, the one before lasts
    // longer, and the video's last frame is stored whatever it is.
    bool add(const uint8_t* bgra, const int16_t* samples, int sampleFrames);
    // Drains both encoders and writes the index.
    bool finish();

    const std::string& error() const { return lastError; }

private:
    bool fail(const std::string& what, int code);
    bool openVideo(FrameRate rate);
    bool makeScaler();
    bool openAudio(int sampleRate);
    bool makeResampler(int sampleRate);
    bool writeHeader();
    bool encode(AVCodecContext* codec, AVStream* stream, AVFrame* frame);
    bool encodeAudio(bool draining);
    bool encodePicture(const uint8_t* bgra);

    AVFormatContext* format = nullptr;
    AVCodecContext* videoCodec = nullptr;
    AVCodecContext* audioCodec = nullptr;
    AVStream* videoStream = nullptr;
    AVStream* audioStream = nullptr;
    AVFrame* picture = nullptr;
    AVFrame* sound = nullptr;
    AVPacket* packet = nullptr;
    SwsContext* converter = nullptr;
    SwrContext* resampler = nullptr;
    AVAudioFifo* pending = nullptr;
    int width = 0;
    int height = 0;
    std::vector<uint8_t> padded; // a frame with an odd side, made even
    int64_t framesAdded = 0;
    bool lastRepeated = false;
    int64_t samplesEncoded = 0;
    std::filesystem::path finalName;
    std::filesystem::path partialName;
    bool finished = false;
    std::string lastError;
};
