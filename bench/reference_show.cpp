// What the show is measured against: the same window, OpenGL state, pictures and music brought up
// with the plainest code, one frame drawn, and then a bare loop drawing the same textured quad,
// with no sound.
#include "bench/measure.h"
#include "bench/reference_dialog.h"
#include "show/show_start.h"

#include <GL/gl.h>
#include <GL/glu.h>
#include <SDL.h>
#include <mpg123.h>
#include <png.h>

#include <cstdio>
#include <vector>

namespace {

// Returns a linearly filtered texture, left bound; when the file cannot be read it prints libpng's
// message and returns the texture with no image.
GLuint loadPicture(const char* file) {
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    GLuint texture = 0;
    glGenTextures(1, &texture);
    glBindTexture(GL_TEXTURE_2D, texture);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    if (!png_image_begin_read_from_file(&image, file)) {
        std::fprintf(stderr, "%s: %s\n", file, image.message);
        return texture;
    }
    const bool alpha = image.format & PNG_FORMAT_FLAG_ALPHA;
    // libpng converts to 8-bit RGB or RGBA, whichever keeps the file's alpha, so the bytes match
    // the GL format below.
    image.format = alpha ? PNG_FORMAT_RGBA : PNG_FORMAT_RGB;
    std::vector<png_byte> pixels(PNG_IMAGE_SIZE(image));
    png_image_finish_read(&image, nullptr, pixels.data(), 0, nullptr);
    // Rows are read packed: a 358-pixel RGB row is 1074 bytes, not a multiple of 4.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    const GLenum format = alpha ? GL_RGBA : GL_RGB;
    glTexImage2D(GL_TEXTURE_2D, 0, GLint(format), GLsizei(image.width), GLsizei(image.height), 0,
                 format, GL_UNSIGNED_BYTE, pixels.data());
    return texture;
}

// Fills the whole buffer SDL asks for: decoded bytes first, silence after; at the end of the file,
// 2048 bytes asked and 512 decoded leave 1536 zero bytes.
void SDLCALL playMusic(void* decoder, Uint8* stream, int bytes) {
    size_t done = 0;
    mpg123_read(static_cast<mpg123_handle*>(decoder), stream, size_t(bytes), &done);
    SDL_memset(stream + done, 0, size_t(bytes) - done);
}

void startMusic(const char* file) {
    mpg123_handle* decoder = mpg123_new(nullptr, nullptr);
    // Only 44100 Hz, stereo, signed 16-bit output is allowed, the format the device is opened
    // with, so decoded bytes go to it unchanged.
    mpg123_format_none(decoder);
    mpg123_format(decoder, 44100, MPG123_STEREO, MPG123_ENC_SIGNED_16);
    if (mpg123_open(decoder, file) != MPG123_OK)
        std::fprintf(stderr, "%s: %s\n", file, mpg123_strerror(decoder));
    SDL_AudioSpec wanted{};
    wanted.freq = 44100;
    wanted.format = AUDIO_S16SYS;
    wanted.channels = 2;
    // 512 sample frames per callback, about 11.6 ms at 44100 Hz.
    wanted.samples = 512;
    wanted.callback = playMusic;
    wanted.userdata = decoder;
    // With no changes allowed, SDL converts if the device differs, so the callback always sees the
    // wanted format.
    const SDL_AudioDeviceID device = SDL_OpenAudioDevice(nullptr, 0, &wanted, nullptr, 0);
    // Unpausing starts the callbacks on SDL's audio thread.
    SDL_PauseAudioDevice(device, 0);
}

void drawFrame(GLuint texture) {
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glLoadIdentity();
    glTranslatef(0, 0, -4);
    glBindTexture(GL_TEXTURE_2D, texture);
    glBegin(GL_QUADS);
    // Texture row 0, the PNG's top row, goes to the top edge; the 5 by 4 quad sits 4 units in
    // front of the eye.
    glTexCoord2f(0, 1);
    glVertex2f(-2.5f, -2);
    glTexCoord2f(0, 0);
    glVertex2f(-2.5f, 2);
    glTexCoord2f(1, 0);
    glVertex2f(2.5f, 2);
    glTexCoord2f(1, 1);
    glVertex2f(2.5f, -2);
    glEnd();
}

} // namespace

int main(int argc, char** argv) {
    BenchOptions options;
    // Frame times are never written here, so that mode is refused.
    if (!parseBenchOptions(argc, argv, options) || options.mode == BenchOptions::frameTimes)
        return 2;
    if (options.setupDialog && !askSetup()) {
        std::fprintf(stderr, "reference: no dialog\n");
        return 1;
    }
    SDL_Init(SDL_INIT_VIDEO | SDL_INIT_AUDIO);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_COMPATIBILITY);
    SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 16);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    // Fullscreen is a borderless, always-on-top window of the given size at the corner; the screen
    // mode is not changed.
    const Uint32 flags =
        SDL_WINDOW_OPENGL |
        (options.fullscreen ? SDL_WINDOW_BORDERLESS | SDL_WINDOW_ALWAYS_ON_TOP : 0);
    SDL_Window* window = SDL_CreateWindow("reference", 0, 0, options.width, options.height, flags);
    if (window == nullptr || SDL_GL_CreateContext(window) == nullptr) {
        std::fprintf(stderr, "reference: %s\n", SDL_GetError());
        return 1;
    }

    glViewport(0, 0, options.width, options.height);
    glMatrixMode(GL_PROJECTION);
    gluPerspective(50, double(options.width) / options.height, 1, 1000);
    glMatrixMode(GL_MODELVIEW);
    glShadeModel(GL_SMOOTH);
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    glHint(GL_PERSPECTIVE_CORRECTION_HINT, GL_NICEST);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glEnable(GL_TEXTURE_2D);
    glClearColor(1, 1, 1, 0);

    GLuint textures[pictureCount];
    for (int slot = 0; slot < pictureCount; ++slot) {
        char file[16];
        std::snprintf(file, sizeof(file), pictureFileFormat, slot);
        textures[slot] = loadPicture(file);
    }
    // Start-up does what the show's does; the loop is bare, without sound.
    if (options.mode == BenchOptions::firstFrame)
        startMusic("soundtrack.mp3");

    // The picture the show opens with.
    const GLuint shown = textures[2];
    // Ends only on a quit event or when frameShown ends the process.
    for (;;) {
        SDL_Event event;
        while (SDL_PollEvent(&event))
            if (event.type == SDL_QUIT)
                return 0;
        drawFrame(shown);
        SDL_GL_SwapWindow(window);
        // Timed right after the swap, as the show's entry does.
        frameShown(options);
    }
}
