/*
 * Encodes a whole stereo signal in one LAME call with fixed settings: sampleRate in and out, joint
 * stereo, quality 2. The tag is written over the stream's first frame, and the bytes go to the
 * file only once encoding has succeeded.
 */
#include "content/music/mp3_file.h"

#include <lame/lame.h>

#include <cstdio>
#include <vector>

bool writeMp3(const std::string& fileName, const Stereo& audio, int kilobits) {
    lame_t encoder = lame_init();
    lame_set_in_samplerate(encoder, sampleRate);
    lame_set_out_samplerate(encoder, sampleRate);
    lame_set_num_channels(encoder, 2);
    lame_set_mode(encoder, JOINT_STEREO);
    lame_set_brate(encoder, kilobits);
    lame_set_quality(encoder, 2);
    lame_set_bWriteVbrTag(encoder, 1);
    if (lame_init_params(encoder) < 0) {
        lame_close(encoder);
        return false;
    }
    const int frames = int(audio.left.size());
    // Leaves room for LAME's worst case, 5/4 of a byte per frame plus 7200 bytes, and 16384 more
    // for the flush.
    std::vector<unsigned char> mp3(size_t(frames) * 5 / 4 + 7200 + 16384);
    int bytes = lame_encode_buffer_ieee_float(encoder, audio.left.data(), audio.right.data(),
                                              frames, mp3.data(), int(mp3.size()));
    if (bytes >= 0) {
        const int tail = lame_encode_flush(encoder, mp3.data() + bytes, int(mp3.size()) - bytes);
        bytes = tail < 0 ? tail : bytes + tail;
    }
    // The first frame was kept free for the tag, which is known only now.
    if (bytes >= 0) {
        unsigned char tag[2880];
        // The tag is copied in only if it fits inside what was encoded.
        const size_t tagBytes = lame_get_lametag_frame(encoder, tag, sizeof tag);
        if (tagBytes > 0 && tagBytes <= size_t(bytes))
            std::copy(tag, tag + tagBytes, mp3.begin());
    }
    lame_close(encoder);
    if (bytes < 0)
        return false;
    FILE* out = std::fopen(fileName.c_str(), "wb");
    if (out == nullptr)
        return false;
    const bool written = std::fwrite(mp3.data(), 1, size_t(bytes), out) == size_t(bytes);
    return std::fclose(out) == 0 && written;
}
