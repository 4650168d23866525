/*
 * Writes an MP4 through FFmpeg in a fixed order. `open` creates the output under a ".partial"
 * name. `start` opens the H.264 encoder and its BGRA-to-yuv420p converter, and also the AAC
 * encoder, its resampler and its FIFO when there is audio, then writes the header. `add` is called
 * once per frame, and `finish` drains the encoders, closes the file and renames it. Video
 * timestamps count the frames added, and audio timestamps count samples. Each step returns false
 * with `lastError` set when it fails, and the destructor frees whatever exists and deletes the
 * partial file unless `finish` completed.
 */
#include "capture/video_file.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/audio_fifo.h>
#include <libavutil/channel_layout.h>
#include <libavutil/opt.h>
#include <libswresample/swresample.h>
#include <libswscale/swscale.h>
}

#include <algorithm>
#include <cstring>
#include <vector>

namespace {

// Not const: the resampler's set-up takes it by a mutable pointer though it only reads it.
AVChannelLayout stereo = AV_CHANNEL_LAYOUT_STEREO;

} // namespace

// Runs after a failure at any step, since every member starts null and FFmpeg's free calls take
// null members.
VideoFile::~VideoFile() {
    if (format != nullptr) {
        // The file is closed before the context is freed, because freeing an output context does
        // not close the file it writes to.
        avio_closep(&format->pb);
        avformat_free_context(format);
    }
    std::error_code ignored;
    if (!finished && !partialName.empty())
        std::filesystem::remove(partialName, ignored);
    avcodec_free_context(&videoCodec);
    avcodec_free_context(&audioCodec);
    av_frame_free(&picture);
    av_frame_free(&sound);
    av_packet_free(&packet);
    sws_freeContext(converter);
    swr_free(&resampler);
    if (pending != nullptr)
        av_audio_fifo_free(pending);
}

// Always returns false, so a caller can return its result directly.
bool VideoFile::fail(const std::string& what, int code) {
    char reason[AV_ERROR_MAX_STRING_SIZE] = "";
    av_strerror(code, reason, sizeof reason);
    lastError = what + ": " + reason;
    return false;
}

bool VideoFile::open(const std::filesystem::path& file) {
    // Its notes would break up the progress bar; its failures come back to us as codes.
    av_log_set_level(AV_LOG_ERROR);
    finalName = file;
    partialName = file;
    partialName += ".partial";
    // The muxer is chosen by name, because the ".partial" ending hides the file's real extension.
    int result = avformat_alloc_output_context2(&format, nullptr, "mp4", partialName.c_str());
    if (result < 0)
        return fail("cannot make an MP4 file", result);
    result = avio_open(&format->pb, partialName.c_str(), AVIO_FLAG_WRITE);
    if (result < 0)
        return fail("cannot write " + file.string(), result);
    return true;
}

// The requested size is stored first, because `openVideo` rounds it up. The header comes last,
// after every stream has been added.
bool VideoFile::start(int frameWidth, int frameHeight, FrameRate rate, int sampleRate) {
    width = frameWidth;
    height = frameHeight;
    if (!openVideo(rate) || !makeScaler())
        return false;
    if (sampleRate > 0 && (!openAudio(sampleRate) || !makeResampler(sampleRate)))
        return false;
    packet = av_packet_alloc();
    if (packet == nullptr)
        return fail("cannot encode", AVERROR(ENOMEM));
    return writeHeader();
}

bool VideoFile::openVideo(FrameRate rate) {
    const AVCodec* h264 = avcodec_find_encoder_by_name("libx264");
    if (h264 == nullptr) {
        lastError = "this FFmpeg has no libx264 encoder";
        return false;
    }
    videoCodec = avcodec_alloc_context3(h264);
    if (videoCodec == nullptr)
        return fail("cannot start the H.264 encoder", AVERROR(ENOMEM));
    // 4:2:0 needs even sides, so an odd side is raised by one. For example, 1279x719 becomes
    // 1280x720, and 1280 stays 1280.
    videoCodec->width = (width + 1) & ~1;
    videoCodec->height = (height + 1) & ~1;
    videoCodec->pix_fmt = AV_PIX_FMT_YUV420P;
    // The time base is one frame period, so a picture's pts is its frame number. For example, 60
    // frames in 1 second gives a base of 1/60.
    videoCodec->time_base = {int(rate.seconds), int(rate.frames)};
    videoCodec->framerate = {int(rate.frames), int(rate.seconds)};
    // No reordering: with frames stored only when the picture changes, B-frames would put the
    // decoding times far ahead of the showing times, and the track would end before its last
    // frame.
    videoCodec->max_b_frames = 0;
    // Two threads whatever the machine, for the same frames on every run: on two cores, beside
    // the drawing, a quarter faster than one.
    videoCodec->thread_count = 2;
    // The tags say limited-range BT.709, which matches what the converter is told to produce
    // below.
    videoCodec->color_range = AVCOL_RANGE_MPEG;
    videoCodec->color_primaries = AVCOL_PRI_BT709;
    videoCodec->color_trc = AVCOL_TRC_BT709;
    videoCodec->colorspace = AVCOL_SPC_BT709;
    if (format->oformat->flags & AVFMT_GLOBALHEADER)
        videoCodec->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
    // Each option is set only if the one before succeeded, and the first failure skips the rest.
    int result = av_opt_set(videoCodec->priv_data, "preset", "medium", 0);
    if (result >= 0)
        result = av_opt_set(videoCodec->priv_data, "crf", "18", 0);
    // Ten frames of look-ahead rather than the preset's forty: the same picture, to within
    // what a viewer can see, in a quarter less memory.
    if (result >= 0)
        result = av_opt_set(videoCodec->priv_data, "x264-params", "rc-lookahead=10", 0);
    if (result >= 0)
        result = avcodec_open2(videoCodec, h264, nullptr);
    if (result < 0)
        return fail("cannot start the H.264 encoder", result);
    videoStream = avformat_new_stream(format, nullptr);
    if (videoStream == nullptr)
        return fail("cannot add the video stream", AVERROR(ENOMEM));
    result = avcodec_parameters_from_context(videoStream->codecpar, videoCodec);
    if (result < 0)
        return fail("cannot add the video stream", result);
    // The stream's time base may change when the header is written, which is why `encode` rescales
    // each packet.
    videoStream->time_base = videoCodec->time_base;
    videoStream->avg_frame_rate = videoCodec->framerate;

    // One picture is allocated at the encoder's even size and reused for every frame.
    picture = av_frame_alloc();
    if (picture == nullptr)
        return fail("cannot make a video frame", AVERROR(ENOMEM));
    picture->format = AV_PIX_FMT_YUV420P;
    picture->width = videoCodec->width;
    picture->height = videoCodec->height;
    result = av_frame_get_buffer(picture, 0);
    if (result < 0)
        return fail("cannot make a video frame", result);
    return true;
}

// Both sides have the same size, so only the pixel format changes and nothing is scaled.
bool VideoFile::makeScaler() {
    converter =
        sws_getContext(picture->width, picture->height, AV_PIX_FMT_BGRA, picture->width,
                       picture->height, AV_PIX_FMT_YUV420P, SWS_BICUBIC, nullptr, nullptr, nullptr);
    if (converter == nullptr)
        return fail("cannot convert the frames", AVERROR(ENOMEM));
    const int* bt709 = sws_getCoefficients(SWS_CS_ITU709);
    // Takes full-range input and gives limited-range BT.709 output. Brightness stays 0, and
    // contrast and saturation stay 1 << 16, which is 1.0 in 16.16 fixed point.
    if (sws_setColorspaceDetails(converter, bt709, 1, bt709, 0, 0, 1 << 16, 1 << 16) < 0) {
        lastError = "cannot convert the frames to BT.709";
        return false;
    }
    return true;
}

// The time base is one sample, so an audio frame's pts is its first sample's index. The encoder's
// `frame_size` is known only after `avcodec_open2`, and `makeResampler` needs it.
bool VideoFile::openAudio(int sampleRate) {
    const AVCodec* aac = avcodec_find_encoder(AV_CODEC_ID_AAC);
    if (aac == nullptr) {
        lastError = "this FFmpeg has no AAC encoder";
        return false;
    }
    audioCodec = avcodec_alloc_context3(aac);
    if (audioCodec == nullptr)
        return fail("cannot start the AAC encoder", AVERROR(ENOMEM));
    audioCodec->sample_fmt = AV_SAMPLE_FMT_FLTP;
    audioCodec->sample_rate = sampleRate;
    audioCodec->bit_rate = 192000;
    audioCodec->time_base = {1, sampleRate};
    if (format->oformat->flags & AVFMT_GLOBALHEADER)
        audioCodec->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
    int result = av_channel_layout_copy(&audioCodec->ch_layout, &stereo);
    if (result >= 0)
        result = avcodec_open2(audioCodec, aac, nullptr);
    if (result < 0)
        return fail("cannot start the AAC encoder", result);
    audioStream = avformat_new_stream(format, nullptr);
    if (audioStream == nullptr)
        return fail("cannot add the audio stream", AVERROR(ENOMEM));
    result = avcodec_parameters_from_context(audioStream->codecpar, audioCodec);
    if (result < 0)
        return fail("cannot add the audio stream", result);
    audioStream->time_base = audioCodec->time_base;
    return true;
}

// From the show's interleaved 16-bit samples to the encoder's float planes, a frame at a time.
bool VideoFile::makeResampler(int sampleRate) {
    // Input and output use the same layout and rate, so only the sample format changes.
    int result = swr_alloc_set_opts2(&resampler, &stereo, AV_SAMPLE_FMT_FLTP, sampleRate, &stereo,
                                     AV_SAMPLE_FMT_S16, sampleRate, 0, nullptr);
    if (result >= 0)
        result = swr_init(resampler);
    if (result < 0)
        return fail("cannot convert the audio", result);
    // The FIFO starts with room for one encoder frame and grows as samples are written.
    pending = av_audio_fifo_alloc(AV_SAMPLE_FMT_FLTP, 2, audioCodec->frame_size);
    if (pending == nullptr)
        return fail("cannot convert the audio", AVERROR(ENOMEM));
    sound = av_frame_alloc();
    if (sound == nullptr)
        return fail("cannot make an audio frame", AVERROR(ENOMEM));
    sound->format = AV_SAMPLE_FMT_FLTP;
    sound->sample_rate = sampleRate;
    // The full frame size is needed to allocate the buffer. `encodeAudio` may lower it for a short
    // last frame.
    sound->nb_samples = audioCodec->frame_size;
    result = av_channel_layout_copy(&sound->ch_layout, &stereo);
    if (result >= 0)
        result = av_frame_get_buffer(sound, 0);
    if (result < 0)
        return fail("cannot make an audio frame", result);
    return true;
}

bool VideoFile::writeHeader() {
    // The index at the front, so that players can start before the whole file has arrived.
    AVDictionary* options = nullptr;
    int result = av_dict_set(&options, "movflags", "+faststart", 0);
    if (result >= 0)
        result = avformat_write_header(format, &options);
    // The dictionary is freed whether or not the header was written.
    av_dict_free(&options);
    if (result < 0)
        return fail("cannot write the video", result);
    return true;
}

// Sends one frame, or null to drain, and writes every packet the encoder has ready. EAGAIN means
// the encoder wants more input, and EOF comes after a drain, so both end the loop as success.
bool VideoFile::encode(AVCodecContext* codec, AVStream* stream, AVFrame* frame) {
    int result = avcodec_send_frame(codec, frame);
    if (result < 0)
        return fail("cannot encode", result);
    while (true) {
        result = avcodec_receive_packet(codec, packet);
        if (result == AVERROR(EAGAIN) || result == AVERROR_EOF)
            return true;
        if (result < 0)
            return fail("cannot encode", result);
        // A frame lasts until the next one stored; the last, one frame.
        if (codec == videoCodec)
            packet->duration = 1;
        // Converts from the codec's units, frames or samples, into the stream's time base.
        av_packet_rescale_ts(packet, codec->time_base, stream->time_base);
        packet->stream_index = stream->index;
        // The muxer takes over the packet's data and leaves the packet ready to receive the next
        // one.
        result = av_interleaved_write_frame(format, packet);
        if (result < 0)
            return fail("cannot write the video", result);
    }
}

// While playing, only whole encoder frames are sent. When draining, the rest goes out as a shorter
// last frame. With 1024-sample frames and 2500 samples left, draining sends 1024, 1024 and then
// 452.
bool VideoFile::encodeAudio(bool draining) {
    const int frameSize = audioCodec->frame_size;
    while (av_audio_fifo_size(pending) >= frameSize ||
           (draining && av_audio_fifo_size(pending) > 0)) {
        // The encoder may still hold the previous buffer, so the frame gets one of its own before
        // it is filled.
        const int result = av_frame_make_writable(sound);
        if (result < 0)
            return fail("cannot encode", result);
        sound->nb_samples = std::min(frameSize, av_audio_fifo_size(pending));
        av_audio_fifo_read(pending, reinterpret_cast<void**>(sound->data), sound->nb_samples);
        sound->pts = samplesEncoded;
        samplesEncoded += sound->nb_samples;
        if (!encode(audioCodec, audioStream, sound))
            return false;
    }
    return true;
}

// Every call advances `framesAdded`, so a repeated frame leaves a gap in the pts that the stored
// picture before it covers. For example, if frame 0 is stored, frames 1 and 2 are null and frame 3
// is stored at pts 3, then frame 0 lasts three periods.
bool VideoFile::add(const uint8_t* bgra, const int16_t* samples, int sampleFrames) {
    lastRepeated = bgra == nullptr;
    if (lastRepeated && framesAdded == 0) {
        lastError = "cannot encode: the first frame has no picture";
        return false;
    }
    if (!lastRepeated && !encodePicture(bgra))
        return false;
    ++framesAdded;
    // With no audio stream or no samples, the frame still counts toward the timeline.
    if (audioCodec == nullptr || sampleFrames == 0)
        return true;
    // The planes have room for as many samples as came in. Only the count actually converted
    // enters the FIFO.
    std::vector<float> left(static_cast<size_t>(sampleFrames));
    std::vector<float> right(static_cast<size_t>(sampleFrames));
    uint8_t* planes[] = {reinterpret_cast<uint8_t*>(left.data()),
                         reinterpret_cast<uint8_t*>(right.data())};
    const auto* interleaved = reinterpret_cast<const uint8_t*>(samples);
    const int converted = swr_convert(resampler, planes, sampleFrames, &interleaved, sampleFrames);
    if (converted < 0)
        return fail("cannot convert the audio", converted);
    av_audio_fifo_write(pending, reinterpret_cast<void**>(planes), converted);
    return encodeAudio(false);
}

bool VideoFile::encodePicture(const uint8_t* bgra) {
    int result = av_frame_make_writable(picture);
    if (result < 0)
        return fail("cannot encode", result);
    const uint8_t* source = bgra;
    // The sizes differ only when a side was odd and was rounded up.
    if (picture->width != width || picture->height != height) {
        // Converted at the padded size: the converter would read past an odd side otherwise.
        padded.resize(size_t(picture->width) * size_t(picture->height) * 4);
        const size_t rowBytes = size_t(width) * 4;
        for (int y = 0; y < picture->height; ++y) {
            // The extra row copies the last row, and the extra column copies each row's last
            // pixel. For 1279x719, row 719 repeats row 718, and pixel 1279 repeats pixel 1278.
            const uint8_t* row = bgra + size_t(std::min(y, height - 1)) * rowBytes;
            uint8_t* to = padded.data() + size_t(y) * size_t(picture->width) * 4;
            std::memcpy(to, row, rowBytes);
            std::memcpy(to + rowBytes, row + rowBytes - 4, size_t(picture->width - width) * 4);
        }
        source = padded.data();
    }
    // The rows are taken as tightly packed, so the stride is four bytes per pixel at the encoder's
    // width.
    const int stride = picture->width * 4;
    sws_scale(converter, &source, &stride, 0, picture->height, picture->data, picture->linesize);
    // Before `add` increments it, `framesAdded` is the number of frames before this one, so this
    // frame's pts is its frame number.
    picture->pts = framesAdded;
    return encode(videoCodec, videoStream, picture);
}

bool VideoFile::finish() {
    // The encoder copied the last picture stored, so it can go again to end the video on time.
    if (lastRepeated) {
        // The last frame's slot is reused, still holding the last converted picture. For example,
        // with 100 frames added and the last two null, the picture goes out again at pts 99, so
        // the video lasts 100 frames.
        picture->pts = framesAdded - 1;
        if (!encode(videoCodec, videoStream, picture))
            return false;
    }
    // The FIFO's remainder is encoded and the AAC encoder is drained before the video is drained.
    if (audioCodec != nullptr && (!encodeAudio(true) || !encode(audioCodec, audioStream, nullptr)))
        return false;
    if (!encode(videoCodec, videoStream, nullptr))
        return false;
    int result = av_write_trailer(format);
    if (result < 0)
        return fail("cannot write the video", result);
    // Closing here reports any write error, and it leaves the file handle null so the destructor
    // does not close it again.
    result = avio_closep(&format->pb);
    if (result < 0)
        return fail("cannot write the video", result);
    std::error_code renamed;
    // The file takes its final name only after everything is written. If the rename fails,
    // `finished` stays false, and the destructor removes the partial file.
    std::filesystem::rename(partialName, finalName, renamed);
    if (renamed) {
        lastError = "cannot write " + finalName.string() + ": " + renamed.message();
        return false;
    }
    finished = true;
    return true;
}
