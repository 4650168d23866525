#include "tests/support/desktop/sessions.h"

#include <gio/gio.h>
#include <png.h>

#include <algorithm>
#include <csignal>
#include <cstdlib>
#include <fstream>
#include <regex>
#include <sys/stat.h>

namespace fs = std::filesystem;

namespace {

// A private runtime folder, as a session's XDG_RUNTIME_DIR must be.
fs::path runtimeFolder() {
    std::string pattern = (fs::temp_directory_path() / "pelvaro-session-XXXXXX").string();
    if (mkdtemp(pattern.data()) == nullptr)
        return {};
    return pattern;
}

// Removes the folder while a compositor's helpers, still going away, remove their own files in it.
void removeRuntimeFolder(const fs::path& folder) {
    for (int attempt = 0; attempt < 3; ++attempt) {
        std::error_code error;
        fs::remove_all(folder, error);
        if (!error)
            return;
    }
}

bool installed(const std::string& program) {
    return !runProgram({"sh", "-c", "command -v " + program}, nullptr).empty();
}

} // namespace

std::unique_ptr<WestonSession> WestonSession::start(int scale, std::string& why) {
    for (const char* program : {"weston", "Xwayland", "Xvfb", "xdotool"})
        if (!installed(program)) {
            why = std::string(program) + " is not installed";
            return nullptr;
        }
    // XWayland's socket goes there, as the X servers' of the machine do.
    mkdir("/tmp/.X11-unix", 01777);
    chmod("/tmp/.X11-unix", 01777);
    // Now and then weston starts deaf to the pointer: its cursor stays in the corner whatever
    // Xvfb's pointer does, and no click reaches a client. Such a session is started again.
    for (int attempt = 0; attempt < 6; ++attempt) {
        std::unique_ptr<WestonSession> session = startOnce(scale, why);
        if (session == nullptr || session->pointerFollows())
            return session;
        why = "weston's cursor does not follow the pointer";
    }
    return nullptr;
}

// Whether weston draws its cursor where the pointer is moved, on the bare desktop.
bool WestonSession::pointerFollows() const {
    const Area around{width / 4, height / 4, 24, 24};
    runProgram({"xdotool", "mousemove", "--sync", std::to_string(around.x + 2),
                std::to_string(around.y + 2)},
               outer->display().c_str());
    // A cursor that follows at all follows within a frame or two, even on a busy machine.
    const auto deadline = std::chrono::steady_clock::now() + 3s;
    bool follows = false;
    while (!follows && std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(50ms);
        const Rgb desktop = x->pixels({0, height / 2, 1, 1}).front();
        follows = x->shareOf(around, [&](Rgb pixel) { return pixel != desktop; }) > 0.05;
    }
    // The pointer out of the way, in the output's corner.
    runProgram({"xdotool", "mousemove", std::to_string(width - 1), std::to_string(height - 1)},
               outer->display().c_str());
    return follows;
}

std::unique_ptr<WestonSession> WestonSession::startOnce(int scale, std::string& why) {
    std::unique_ptr<WestonSession> session(new WestonSession);
    session->outer = XServer::xvfb(std::to_string(width) + "x" + std::to_string(height));
    session->runtime = runtimeFolder();
    if (session->outer == nullptr || session->runtime.empty()) {
        why = "no Xvfb for weston's window";
        return nullptr;
    }
    session->socket = "pelvaro-" + session->runtime.filename().string();
    // A plain desktop of a colour no picture of the show's has, and no panel. No fades: while
    // the desktop fades in, a white of a window's reads as the grey of another part of it.
    std::ofstream(session->runtime / "weston.ini") << "[shell]\npanel-position=none\n"
                                                      "background-color=0xff30508c\n"
                                                      "startup-animation=none\n"
                                                      "close-animation=none\n";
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
    const bool ready = eventually([&] {
        for (const std::string& line : session->weston->errorLines())
            if (std::regex_search(line, found, listening)) {
                session->xwayland = found[1];
                return true;
            }
        return false;
    });
    if (!ready || !fs::exists(session->runtime / session->socket)) {
        why = "weston did not start";
        return nullptr;
    }
    session->x = std::make_unique<XConnection>(session->outer->display());
    return session;
}

WestonSession::~WestonSession() {
    weston.reset();
    if (!runtime.empty())
        removeRuntimeFolder(runtime);
}

std::vector<std::string> WestonSession::variables() const {
    return {"WAYLAND_DISPLAY=" + socket, "XDG_RUNTIME_DIR=" + runtime.string(),
            "DISPLAY=" + xwayland};
}

bool WestonSession::xwaylandRunning() const {
    return std::ranges::any_of(weston->errorLines(), [](const std::string& line) {
        return line.find("created wm") != std::string::npos;
    });
}

std::string WestonSession::log() const {
    return joinLines(weston->errorLines());
}

std::vector<Rgb> WestonSession::screen() const {
    return x->pixels({0, 0, width, height});
}

void WestonSession::type(const std::vector<std::string>& keys) const {
    // weston takes the keys that X gives its window: the keyboard's, not ones sent to it.
    runProgram({"xdotool", "search", "--name", "Weston Compositor", "windowfocus", "--sync"},
               outer->display().c_str());
    std::vector<std::string> command{"xdotool", "key"};
    command.insert(command.end(), keys.begin(), keys.end());
    runProgram(command, outer->display().c_str());
}

void WestonSession::click(int x, int y) const {
    runProgram(
        {"xdotool", "mousemove", "--sync", std::to_string(x), std::to_string(y), "click", "1"},
        outer->display().c_str());
}

std::unique_ptr<MutterSession> MutterSession::start(std::string& why) {
    for (const char* program : {"mutter", "dbus-run-session", "Xwayland"})
        if (!installed(program)) {
            why = std::string(program) + " is not installed";
            return nullptr;
        }
    std::unique_ptr<MutterSession> session(new MutterSession);
    session->runtime = runtimeFolder();
    session->socket = "pelvaro-" + session->runtime.filename().string();
    // A session bus of its own, whose address the session leaves in its runtime folder; a
    // process group of its own, which ends with it.
    session->mutter = std::make_unique<Child>(
        std::vector<std::string>{
            "setsid", "dbus-run-session", "--", "sh", "-c",
            "echo \"$DBUS_SESSION_BUS_ADDRESS\" > \"$XDG_RUNTIME_DIR/bus.new\" && "
            "mv \"$XDG_RUNTIME_DIR/bus.new\" \"$XDG_RUNTIME_DIR/bus\" && exec mutter --headless "
            "--virtual-monitor 1920x1080 --wayland --wayland-display \"$0\"",
            session->socket},
        nullptr, std::vector<std::string>{"XDG_RUNTIME_DIR=" + session->runtime.string()});
    const std::regex listening(R"(Using public X11 display (:\d+))");
    std::smatch found;
    const bool ready = eventually([&] {
        for (const std::string& line : session->mutter->errorLines())
            if (std::regex_search(line, found, listening))
                session->xwayland = found[1];
        return !session->xwayland.empty() && fs::exists(session->runtime / session->socket) &&
               fs::exists(session->runtime / "bus");
    });
    if (!ready) {
        why = "mutter did not start";
        return nullptr;
    }
    std::string address;
    std::getline(std::ifstream(session->runtime / "bus"), address);
    session->bus = g_dbus_connection_new_for_address_sync(
        address.c_str(),
        static_cast<GDBusConnectionFlags>(G_DBUS_CONNECTION_FLAGS_AUTHENTICATION_CLIENT |
                                          G_DBUS_CONNECTION_FLAGS_MESSAGE_BUS_CONNECTION),
        nullptr, nullptr, nullptr);
    // The keyboard of a remote desktop session: the session lives as long as the connection.
    if (session->bus == nullptr || !eventually([&] {
            GVariant* created =
                session->call("/org/gnome/Mutter/RemoteDesktop", "", "CreateSession", nullptr);
            if (created == nullptr)
                return false;
            const gchar* path = nullptr;
            g_variant_get(created, "(&o)", &path);
            session->remoteDesktop = path;
            g_variant_unref(created);
            return true;
        })) {
        why = "mutter's remote desktop did not answer";
        return nullptr;
    }
    if (GVariant* started = session->call(session->remoteDesktop, ".Session", "Start", nullptr))
        g_variant_unref(started);
    // Clients get the keyboard with its first key, which they do not see: a Shift.
    session->type({0xffe1});
    return session;
}

MutterSession::~MutterSession() {
    if (bus != nullptr)
        g_object_unref(bus);
    if (mutter != nullptr) {
        mutter->signalGroup(SIGTERM);
        if (!mutter->wait())
            mutter->signalGroup(SIGKILL);
    }
    if (!runtime.empty())
        removeRuntimeFolder(runtime);
}

std::vector<std::string> MutterSession::variables() const {
    return {"WAYLAND_DISPLAY=" + socket, "XDG_RUNTIME_DIR=" + runtime.string(),
            "DISPLAY=" + xwayland};
}

GVariant* MutterSession::call(const std::string& path, const std::string& interface,
                              const char* method, GVariant* arguments) const {
    const std::string service = "org.gnome.Mutter.RemoteDesktop";
    return g_dbus_connection_call_sync(bus, service.c_str(), path.c_str(),
                                       (service + interface).c_str(), method, arguments, nullptr,
                                       G_DBUS_CALL_FLAGS_NONE, 5000, nullptr, nullptr);
}

bool MutterSession::type(const std::vector<unsigned>& keysyms) const {
    for (unsigned keysym : keysyms)
        for (gboolean pressed : {1, 0}) {
            GVariant* done = call(remoteDesktop, ".Session", "NotifyKeyboardKeysym",
                                  g_variant_new("(ub)", keysym, pressed));
            if (done == nullptr)
                return false;
            g_variant_unref(done);
        }
    return true;
}

std::unique_ptr<WindowManager> WindowManager::start(const std::string& name,
                                                    const std::string& display, std::string& why) {
    if (!installed(name)) {
        why = name + " is not installed";
        return nullptr;
    }
    std::unique_ptr<WindowManager> manager(new WindowManager);
    // A process group of its own, which ends with it; mutter has a session bus of its own.
    std::vector<std::string> command{"setsid", name};
    if (name == "mutter")
        command = {"setsid", "dbus-run-session", "--", "mutter", "--x11", "--replace"};
    manager->manager = std::make_unique<Child>(command, display.c_str());
    // A window manager names itself on the root window once it manages the screen.
    if (!eventually([&] {
            return runProgram({"xprop", "-root", "_NET_SUPPORTING_WM_CHECK"}, display.c_str())
                       .find("window id") != std::string::npos;
        })) {
        why = name + " did not start";
        return nullptr;
    }
    return manager;
}

WindowManager::~WindowManager() {
    manager->signalGroup(SIGTERM);
    if (!manager->wait())
        manager->signalGroup(SIGKILL);
}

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
