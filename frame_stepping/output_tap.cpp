#include "frame_stepping/output_tap.h"

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>

OutputTap::OutputTap(int stream, bool passOn) : stream(stream), passOn(passOn) {
    std::fflush(nullptr);
    saved = ::dup(stream);
    int ends[2];
    if (::pipe(ends) == 0) {
        reader = ends[0];
        ::fcntl(reader, F_SETFL, O_NONBLOCK);
        // Room for the labels of many frames, or for libpng's lines, before anyone reads.
        ::fcntl(ends[1], F_SETPIPE_SZ, 1 << 20);
        ::dup2(ends[1], stream);
        ::close(ends[1]);
    }
}

OutputTap::~OutputTap() {
    take();
    ::dup2(saved, stream);
    ::close(saved);
    ::close(reader);
}

std::string OutputTap::take() {
    std::fflush(nullptr);
    std::string text;
    char buffer[4096];
    ssize_t count;
    while ((count = ::read(reader, buffer, sizeof(buffer))) > 0)
        text.append(buffer, static_cast<size_t>(count));
    for (size_t done = 0; passOn && done < text.size();) {
        const ssize_t written = ::write(saved, text.data() + done, text.size() - done);
        if (written <= 0)
            break; // a reader that has gone takes nothing more; the run goes on
        done += static_cast<size_t>(written);
    }
    return text;
}
