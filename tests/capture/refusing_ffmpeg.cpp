/*
 * Counts the program's calls to a set of allocating FFmpeg functions and makes one chosen call
 * among them fail. refuseAllocation resets the shared counter and picks which call to refuse. Each
 * wrapper then asks refuseThis, which bumps the counter, and either returns FFmpeg's out-of-memory
 * result or forwards its arguments unchanged to the matching __real_ function. allocationsMade
 * reads the counter back. A test first refuses 0 to count every call of a clean run, then refuses
 * each number from 1 to that count in turn.
 */
#include "tests/capture/refusing_ffmpeg.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/audio_fifo.h>
#include <libavutil/dict.h>
#include <libswresample/swresample.h>
#include <libswscale/swscale.h>
}

#include <atomic>

extern "C" {
// Under the linker's --wrap these names resolve to FFmpeg's own functions; decltype keeps each
// signature the same as FFmpeg's header declares it.
decltype(avformat_alloc_output_context2) __real_avformat_alloc_output_context2;
decltype(avcodec_alloc_context3) __real_avcodec_alloc_context3;
decltype(avcodec_open2) __real_avcodec_open2;
decltype(avformat_new_stream) __real_avformat_new_stream;
decltype(av_frame_alloc) __real_av_frame_alloc;
decltype(av_frame_get_buffer) __real_av_frame_get_buffer;
decltype(av_packet_alloc) __real_av_packet_alloc;
decltype(sws_getContext) __real_sws_getContext;
decltype(swr_alloc_set_opts2) __real_swr_alloc_set_opts2;
decltype(av_audio_fifo_alloc) __real_av_audio_fifo_alloc;
decltype(av_dict_set) __real_av_dict_set;
decltype(avformat_write_header) __real_avformat_write_header;
}

namespace {

// One counter shared by every wrapper, atomic so calls from other threads are counted without a
// data race.
std::atomic<int> calls = 0;
// Because the counter is incremented before it is compared, its first value is 1, so 0 matches no
// call.
std::atomic<int> refused = 0;

// Increments first, so calls are numbered from 1. With refused 3, calls 1 and 2 pass, the third is
// refused, and 4 onward pass again, so at most one call fails per refuseAllocation.
bool refuseThis() {
    return ++calls == refused;
}

} // namespace

// The two stores are separate atomic writes, not one step, so call this while no wrapped call is
// running.
void refuseAllocation(int n) {
    calls = 0;
    refused = n;
}

// The refused call is counted too.
int allocationsMade() {
    return calls;
}

// Each stands in for FFmpeg's in the program's own calls, linked with --wrap: the n-th call among
// them fails as FFmpeg does when memory runs out, the others go through to FFmpeg.
extern "C" {

int __wrap_avformat_alloc_output_context2(AVFormatContext** context, const AVOutputFormat* format,
                                          const char* name, const char* file) {
    // Leaves no context behind, so a caller that frees *context after a failure finds nothing to
    // free.
    if (refuseThis()) {
        *context = nullptr;
        return AVERROR(ENOMEM);
    }
    return __real_avformat_alloc_output_context2(context, format, name, file);
}

AVCodecContext* __wrap_avcodec_alloc_context3(const AVCodec* codec) {
    return refuseThis() ? nullptr : __real_avcodec_alloc_context3(codec);
}

int __wrap_avcodec_open2(AVCodecContext* context, const AVCodec* codec, AVDictionary** options) {
    return refuseThis() ? AVERROR(ENOMEM) : __real_avcodec_open2(context, codec, options);
}

AVStream* __wrap_avformat_new_stream(AVFormatContext* format, const AVCodec* codec) {
    return refuseThis() ? nullptr : __real_avformat_new_stream(format, codec);
}

AVFrame* __wrap_av_frame_alloc() {
    return refuseThis() ? nullptr : __real_av_frame_alloc();
}

int __wrap_av_frame_get_buffer(AVFrame* frame, int align) {
    return refuseThis() ? AVERROR(ENOMEM) : __real_av_frame_get_buffer(frame, align);
}

AVPacket* __wrap_av_packet_alloc() {
    return refuseThis() ? nullptr : __real_av_packet_alloc();
}

SwsContext* __wrap_sws_getContext(int sourceWidth, int sourceHeight, AVPixelFormat sourceFormat,
                                  int width, int height, AVPixelFormat format, int flags,
                                  SwsFilter* sourceFilter, SwsFilter* filter,
                                  const double* parameters) {
    if (refuseThis())
        return nullptr;
    return __real_sws_getContext(sourceWidth, sourceHeight, sourceFormat, width, height, format,
                                 flags, sourceFilter, filter, parameters);
}

// On refusal *context is left exactly as the caller passed it.
int __wrap_swr_alloc_set_opts2(SwrContext** context, AVChannelLayout* outLayout,
                               AVSampleFormat outFormat, int outRate, AVChannelLayout* inLayout,
                               AVSampleFormat inFormat, int inRate, int logOffset,
                               void* logContext) {
    if (refuseThis())
        return AVERROR(ENOMEM);
    return __real_swr_alloc_set_opts2(context, outLayout, outFormat, outRate, inLayout, inFormat,
                                      inRate, logOffset, logContext);
}

AVAudioFifo* __wrap_av_audio_fifo_alloc(AVSampleFormat format, int channels, int samples) {
    return refuseThis() ? nullptr : __real_av_audio_fifo_alloc(format, channels, samples);
}

// Each dictionary entry the program sets counts as one call, so every option or metadata key is a
// point where the run can be made to fail.
int __wrap_av_dict_set(AVDictionary** dictionary, const char* key, const char* value, int flags) {
    return refuseThis() ? AVERROR(ENOMEM) : __real_av_dict_set(dictionary, key, value, flags);
}

int __wrap_avformat_write_header(AVFormatContext* format, AVDictionary** options) {
    return refuseThis() ? AVERROR(ENOMEM) : __real_avformat_write_header(format, options);
}

} // extern "C"
