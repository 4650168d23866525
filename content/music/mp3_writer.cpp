/*
 * Encodes one or two equal-length channels, at the scale of 16-bit samples, in the caller's
 * format. The tag is written over the first frame, and the file is written only after encoding
 * succeeds. With one channel, front() and back() are the same vector, so it is passed as both
 * inputs.
 */
#include "content/music/mp3_writer.h"

#include <lame/lame.h>

#include <algorithm>
#include <cstdio>

namespace {

// The whole stream, or a negative LAME error.
int encode(lame_t encoder, const std::vector<std::vector<float>>& channels,
           std::vector<unsigned char>& mp3) {
    const int frames = int(channels.front().size());
    // LAME's own bound for a buffer, and as much again for the flush.
    mp3.resize(size_t(frames) * 5 / 4 + 7200 + 7200);
    // This float call takes samples at 16-bit scale, from −32768 to 32767, which is why the
    // channels arrive already scaled.
    int bytes = lame_encode_buffer_float(encoder, channels.front().data(), channels.back().data(),
                                         frames, mp3.data(), int(mp3.size()));
    if (bytes < 0)
        return bytes;
    const int tail = lame_encode_flush(encoder, mp3.data() + bytes, int(mp3.size()) - bytes);
    return tail < 0 ? tail : bytes + tail;
}

} // namespace

bool writeMp3File(const std::filesystem::path& file,
                  const std::vector<std::vector<float>>& channels, const Mp3Format& format) {
    if (channels.empty() || channels.size() > 2 ||
        channels.front().size() != channels.back().size())
        return false;
    const bool mono = channels.size() == 1;
    lame_t encoder = lame_init();
    if (encoder == nullptr)
        return false;
    lame_set_in_samplerate(encoder, format.rate);
    lame_set_out_samplerate(encoder, format.rate);
    lame_set_num_channels(encoder, int(channels.size()));
    lame_set_mode(encoder, mono ? MONO : format.jointStereo ? JOINT_STEREO : STEREO);
    lame_set_brate(encoder, format.kilobits);
    lame_set_quality(encoder, format.quality);
    lame_set_bWriteVbrTag(encoder, format.lameTag);
    if (format.fullBand)
        lame_set_lowpassfreq(encoder, -1);
    std::vector<unsigned char> mp3;
    // A refused format becomes −1. The encoder is then still closed once, and the function returns
    // false without opening the file.
    const int bytes = lame_init_params(encoder) < 0 ? -1 : encode(encoder, channels, mp3);
    // The first frame was kept free for the tag, which is known only now.
    if (format.lameTag && bytes >= 0) {
        unsigned char tag[2880];
        const size_t tagBytes = lame_get_lametag_frame(encoder, tag, sizeof tag);
        // A tag longer than the encoded stream is skipped rather than written past its end.
        if (tagBytes > 0 && tagBytes <= size_t(bytes))
            std::copy(tag, tag + tagBytes, mp3.begin());
    }
    lame_close(encoder);
    if (bytes < 0)
        return false;
    FILE* out = std::fopen(file.c_str(), "wb");
    if (out == nullptr)
        return false;
    const bool written = std::fwrite(mp3.data(), 1, size_t(bytes), out) == size_t(bytes);
    return std::fclose(out) == 0 && written;
}
