// The show's files as they change on disk, told by inotify: a picture or the soundtrack written,
// replaced or removed while the preview plays.
#pragma once

#include <string>
#include <vector>

class FileWatch {
public:
    // Watches gfx/ and the current folder, which holds the show.
    FileWatch();
    ~FileWatch();
    FileWatch(const FileWatch&) = delete;
    FileWatch& operator=(const FileWatch&) = delete;

    // The files finished, moved in or removed since the last call, as "gfx/picNN.png" or
    // "soundtrack.mp3", each once; never waits.
    std::vector<std::string> changed();

private:
    int events = -1;
    int pictures = -1;
};
