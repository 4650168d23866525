/*
 * Starts nested desktop sessions for tests and drives them from outside. WestonSession puts an
 * Xvfb server up first, runs weston inside it on the X11 backend with XWayland, and hands clients
 * the environment they need to join. It reads screenshots off the outer server and sends keys and
 * clicks through xdotool. start fills in every member that variables, screen, type and click read,
 * so it must succeed before any of them is used. WindowManager runs a named manager on a given
 * display and waits until it claims the screen. savePng writes captured pixels to a PNG file.
 */
#include "tests/platform/desktop/sessions.h"

#include <png.h>

#include <cstdlib>
#include <fstream>
#include <regex>
#include <sys/stat.h>

namespace fs = std::filesystem;

namespace {

// A private runtime folder, as a session's XDG_RUNTIME_DIR must be.
fs::path runtimeFolder() {
    // mkdtemp replaces the six trailing X's in place and creates the folder for its owner only; an
    // empty path tells the caller that it failed.
    std::string pattern = (fs::temp_directory_path() / "pelvaro-session-XXXXXX").string();
    if (mkdtemp(pattern.data()) == nullptr)
        return {};
    return pattern;
}

// command -v prints something only when the shell finds the program, so any output from runProgram
// counts as installed.
bool installed(const std::string& program) {
    return !runProgram({"sh", "-c", "command -v " + program}, nullptr).empty();
}

} // namespace

// On any failure this returns null with the reason in why. The tools are checked in order, so the
// first missing one is the one reported. Each step needs the one before: weston runs on the outer
// display in the runtime folder, and the X connection is made only once weston is ready.
std::unique_ptr<WestonSession> WestonSession::start(int scale, std::string& why) {
    for (const char* program : {"weston", "Xwayland", "Xvfb", "xdotool"})
        if (!installed(program)) {
            why = std::string(program) + " is not installed";
            return nullptr;
        }
    // XWayland's socket goes there, as the X servers' of the machine do.
    mkdir("/tmp/.X11-unix", 01777);
    // chmod follows mkdir because mkdir's mode is cut by the umask and it changes nothing when the
    // folder already exists; 01777 is world-writable with the sticky bit.
    chmod("/tmp/.X11-unix", 01777);
    std::unique_ptr<WestonSession> session(new WestonSession);
    session->outer = XServer::xvfb(std::to_string(width) + "x" + std::to_string(height));
    session->runtime = runtimeFolder();
    if (session->outer == nullptr || session->runtime.empty()) {
        why = "no Xvfb for weston's window";
        return nullptr;
    }
    // The socket is named after the runtime folder, which mkdtemp made unique, so two sessions
    // never share a socket name.
    session->socket = "pelvaro-" + session->runtime.filename().string();
    // A plain desktop of a colour no picture of the show's has, and no panel.
    std::ofstream(session->runtime / "weston.ini") << "[shell]\npanel-position=none\n"
                                                      "background-color=0xff30508c\n";
    // weston's output size is the outer screen divided by scale, and --scale multiplies it back,
    // so the output fills the Xvfb screen. For example, a 1280-wide screen at scale 2 gives
    // --width=640; integer division drops any remainder.
    session->weston = std::make_unique<Child>(
        std::vector<std::string>{
            "weston", "--backend=x11-backend.so", "--width=" + std::to_string(width / scale),
            "--height=" + std::to_string(height / scale), "--scale=" + std::to_string(scale),
            "--use-pixman", "--xwayland", "--idle-time=0", "--socket=" + session->socket,
            "--config=" + (session->runtime / "weston.ini").string()},
        session->outer->display().c_str(),
        std::vector<std::string>{"XDG_RUNTIME_DIR=" + session->runtime.string()});
    // weston says which display its XWayland listens on once it is ready for clients.
    const std::regex listening(R"(xserver listening on display (:\d+))");
    std::smatch found;
    // found[1] is only the display part of the line, such as :1, and it becomes the DISPLAY that
    // variables hands out.
    const bool ready = eventually([&] {
        for (const std::string& line : session->weston->errorLines())
            if (std::regex_search(line, found, listening)) {
                session->xwayland = found[1];
                return true;
            }
        return false;
    });
    // The XWayland line alone does not show that the Wayland socket exists, so its file in the
    // runtime folder is checked too.
    if (!ready || !fs::exists(session->runtime / session->socket)) {
        why = "weston did not start";
        return nullptr;
    }
    // The connection goes to the outer Xvfb where weston's window is drawn, so screen reads what
    // weston shows.
    session->x = std::make_unique<XConnection>(session->outer->display());
    // The pointer out of the way, in the output's corner.
    runProgram({"xdotool", "mousemove", std::to_string(width - 1), std::to_string(height - 1)},
               session->outer->display().c_str());
    return session;
}

// weston is stopped first so it no longer uses the runtime folder when that is removed. An empty
// runtime means no folder was made.
WestonSession::~WestonSession() {
    weston.reset();
    if (!runtime.empty())
        fs::remove_all(runtime);
}

// Wayland clients find the socket by the WAYLAND_DISPLAY name under XDG_RUNTIME_DIR; X clients
// reach XWayland through DISPLAY.
std::vector<std::string> WestonSession::variables() const {
    return {"WAYLAND_DISPLAY=" + socket, "XDG_RUNTIME_DIR=" + runtime.string(),
            "DISPLAY=" + xwayland};
}

std::vector<Rgb> WestonSession::screen() const {
    return x->pixels({0, 0, width, height});
}

// keys are xdotool key names, given in order. --sync waits until weston's window has the focus
// before any key is sent.
void WestonSession::type(const std::vector<std::string>& keys) const {
    // weston takes the keys that X gives its window: the keyboard's, not ones sent to it.
    runProgram({"xdotool", "search", "--name", "Weston Compositor", "windowfocus", "--sync"},
               outer->display().c_str());
    std::vector<std::string> command{"xdotool", "key"};
    command.insert(command.end(), keys.begin(), keys.end());
    runProgram(command, outer->display().c_str());
}

// The coordinates are on the outer Xvfb screen; --sync waits for the pointer to arrive before
// button 1 is clicked.
void WestonSession::click(int x, int y) const {
    runProgram(
        {"xdotool", "mousemove", "--sync", std::to_string(x), std::to_string(y), "click", "1"},
        outer->display().c_str());
}

// mutter gets a D-Bus session of its own and runs in X11 mode, replacing any running manager,
// without session management. Any other manager is run by its name alone. Failure returns null
// with the reason in why.
std::unique_ptr<WindowManager> WindowManager::start(const std::string& name,
                                                    const std::string& display, std::string& why) {
    if (!installed(name)) {
        why = name + " is not installed";
        return nullptr;
    }
    std::unique_ptr<WindowManager> manager(new WindowManager);
    const std::vector<std::string> command =
        name == "mutter"
            ? std::vector<std::string>{"dbus-run-session", "--",          "mutter", "--x11",
                                       "--replace",        "--sm-disable"}
            : std::vector<std::string>{name};
    manager->manager = std::make_unique<Child>(command, display.c_str());
    // A window manager names itself on the root window once it manages the screen.
    if (!eventually([&] {
            // xprop prints "window id" only once the root window carries _NET_SUPPORTING_WM_CHECK.
            return runProgram({"xprop", "-root", "_NET_SUPPORTING_WM_CHECK"}, display.c_str())
                       .find("window id") != std::string::npos;
        })) {
        why = name + " did not start";
        return nullptr;
    }
    return manager;
}

// Returns false when the pixel count is not width times height; a 640x480 picture needs 307200
// pixels. Each pixel becomes three bytes in the order PNG_FORMAT_RGB expects, and a row stride of
// 0 tells libpng the rows are packed. Missing parent folders are made before writing.
bool savePng(const fs::path& file, const std::vector<Rgb>& pixels, int width, int height) {
    if (pixels.size() != static_cast<size_t>(width) * height)
        return false;
    std::vector<png_byte> bytes;
    for (const Rgb& pixel : pixels)
        bytes.insert(bytes.end(),
                     {static_cast<png_byte>(pixel.red), static_cast<png_byte>(pixel.green),
                      static_cast<png_byte>(pixel.blue)});
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    image.width = static_cast<png_uint_32>(width);
    image.height = static_cast<png_uint_32>(height);
    image.format = PNG_FORMAT_RGB;
    fs::create_directories(file.parent_path());
    return png_image_write_to_file(&image, file.c_str(), 0, bytes.data(), 0, nullptr) != 0;
}
