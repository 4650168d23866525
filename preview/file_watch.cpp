/*
 * Reports show files that change on disk, without ever waiting. The constructor opens a
 * non-blocking inotify descriptor watching gfx and the current folder, both taken relative to the
 * folder current at that moment, for finished writes, moves in and deletes. changed drains every
 * pending event and returns each named file once per call, with names from the gfx watch prefixed
 * gfx/.
 */
#include "preview/file_watch.h"

#include <sys/inotify.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>

namespace {

// A file is read once its writer has closed it or moved it into place, never half written.
constexpr uint32_t finished = IN_CLOSE_WRITE | IN_MOVED_TO | IN_DELETE;

} // namespace

FileWatch::FileWatch() : events(inotify_init1(IN_NONBLOCK | IN_CLOEXEC)) {
    if (events < 0)
        return;
    pictures = inotify_add_watch(events, "gfx", finished);
    inotify_add_watch(events, ".", finished);
}

FileWatch::~FileWatch() {
    if (events >= 0)
        close(events);
}

std::vector<std::string> FileWatch::changed() {
    std::vector<std::string> names;
    alignas(inotify_event) char buffer[8192];
    for (;;) {
        // With no descriptor nothing is read; otherwise reading repeats until the non-blocking
        // read finds no more events.
        const ssize_t length = events < 0 ? -1 : read(events, buffer, sizeof buffer);
        if (length <= 0)
            break;
        for (ssize_t at = 0; at < length;) {
            inotify_event event;
            std::memcpy(&event, buffer + at, sizeof event);
            const std::string name(buffer + at + sizeof event,
                                   strnlen(buffer + at + sizeof event, event.len));
            at += ssize_t(sizeof event + event.len);
            const std::string file = event.wd == pictures ? "gfx/" + name : name;
            if (!name.empty() && std::ranges::find(names, file) == names.end())
                names.push_back(file);
        }
    }
    return names;
}
