/*
 * Starts programs and X servers as child processes for the desktop tests, each with its standard
 * error in a file of a fresh temporary folder. launch forks and executes a command with a trimmed
 * environment. Child reads the program's standard output through a pipe with lineFrom, keeping
 * bytes past a newline in pending between calls. ended reaps the program and samples its threads'
 * processor waits just before the process is gone. XServer::start hands the server a pipe as
 * descriptor 3 and reads its display number from it, and every wait is bounded by patience.
 */
#include "tests/support/desktop/processes.h"

#include <csignal>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <poll.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace {

std::string temporaryFolder() {
    // mkdtemp replaces the six X's in place, so pattern's own buffer ends up holding the new
    // folder's name.
    std::string pattern = (std::filesystem::temp_directory_path() / "pelvaro-XXXXXX").string();
    if (mkdtemp(pattern.data()) == nullptr)
        std::abort();
    return pattern;
}

// Starts the command with the display given (or none) and the variables added, its output into
// outFd and its errors into errorFile; extraFd, if any, becomes descriptor 3. No Wayland session
// of the test's own surroundings reaches it: only one that the variables name.
pid_t launch(const std::vector<std::string>& command, const char* display, int outFd,
             const std::string& errorFile, int extraFd = -1,
             const std::vector<std::string>& variables = {}) {
    std::vector<std::string> environment;
    // Leaves out DISPLAY and WAYLAND_DISPLAY, so the program sees only the display passed in and
    // whatever the added variables name.
    for (char** variable = environ; *variable != nullptr; ++variable)
        if (std::strncmp(*variable, "DISPLAY=", 8) != 0 &&
            std::strncmp(*variable, "WAYLAND_DISPLAY=", 16) != 0)
            environment.emplace_back(*variable);
    if (display != nullptr)
        environment.push_back(std::string("DISPLAY=") + display);
    environment.insert(environment.end(), variables.begin(), variables.end());
    // argv and envp point into command's and environment's strings, which stay alive until the
    // exec.
    std::vector<char*> argv;
    for (const std::string& word : command)
        argv.push_back(const_cast<char*>(word.c_str()));
    argv.push_back(nullptr);
    std::vector<char*> envp;
    for (std::string& variable : environment)
        envp.push_back(variable.data());
    envp.push_back(nullptr);

    // The parent returns the pid at once, and everything after this runs only in the child.
    const pid_t pid = fork();
    if (pid != 0)
        return pid;
    // A crashing probe leaves no core file behind.
    const rlimit noCore{0, 0};
    setrlimit(RLIMIT_CORE, &noCore);
    const int null = open("/dev/null", O_RDONLY);
    const int errors = open(errorFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    dup2(null, STDIN_FILENO);
    dup2(outFd, STDOUT_FILENO);
    dup2(errors, STDERR_FILENO);
    if (extraFd >= 0) {
        // The fcntl clears close-on-exec explicitly because when extraFd is already 3, dup2 does
        // nothing, and the pipe's O_CLOEXEC would otherwise close it at the exec.
        dup2(extraFd, 3);
        fcntl(3, F_SETFD, 0);
    }
    // Closes everything from 3, or from 4 when descriptor 3 is kept, including null and errors.
    // The program then inherits only its standard streams and the extra descriptor.
    close_range(extraFd >= 0 ? 4 : 3, ~0U, 0);
    execvpe(argv[0], argv.data(), envp.data());
    // Reached only when the exec failed. 127 is the shell's status for a command not found, and
    // _exit skips the parent's atexit handlers and stdio buffers.
    _exit(127);
}

// Reads a line from the descriptor into the buffer, waiting at most until the deadline.
std::optional<std::string> lineFrom(int fd, std::string& pending,
                                    std::chrono::steady_clock::time_point deadline) {
    for (;;) {
        // A complete line already buffered is served before the descriptor is touched, so bytes
        // read past a newline earlier are not lost: pending "a\nb" yields "a" and keeps "b".
        const size_t end = pending.find('\n');
        if (end != std::string::npos) {
            std::string line = pending.substr(0, end);
            pending.erase(0, end + 1);
            return line;
        }
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            deadline - std::chrono::steady_clock::now());
        pollfd ready{fd, POLLIN, 0};
        // Stops on a passed deadline, a poll timeout or a poll error. Less than a millisecond left
        // truncates to 0 and also stops.
        if (left.count() <= 0 || poll(&ready, 1, static_cast<int>(left.count())) <= 0)
            return std::nullopt;
        char chunk[4096];
        const ssize_t got = read(fd, chunk, sizeof chunk);
        // Zero means every writer closed its end. A last line without a newline stays in pending
        // and is never returned.
        if (got <= 0)
            return std::nullopt;
        pending.append(chunk, static_cast<size_t>(got));
    }
}

// The second figure of the kernel's scheduling counts of each of the process's threads.
void noteProcessorWaits(pid_t pid, std::map<pid_t, std::chrono::nanoseconds>& waits) {
    std::error_code error;
    // Each entry of /proc/PID/task is one thread. If the process is already gone, the error ends
    // the loop with nothing noted.
    std::filesystem::directory_iterator task("/proc/" + std::to_string(pid) + "/task", error);
    for (; !error && task != std::filesystem::directory_iterator(); task.increment(error)) {
        std::ifstream counts(task->path() / "schedstat");
        long long running = 0, waiting = 0;
        // Only the second figure is kept, keyed by thread id, and it overwrites the figure from an
        // earlier look.
        if (counts >> running >> waiting)
            waits[std::stoi(task->path().filename().string())] = std::chrono::nanoseconds(waiting);
    }
}

} // namespace

Child::Child(const std::vector<std::string>& command, const char* display,
             const std::vector<std::string>& variables) {
    // The folder holds only this error file, and the destructor removes it whole.
    errorFile = temporaryFolder() + "/stderr";
    int ends[2];
    if (pipe2(ends, O_CLOEXEC) != 0)
        std::abort();
    pid = launch(command, display, ends[1], errorFile, -1, variables);
    // The parent's write end is closed so that reads see end of file once the program and its own
    // children close their output.
    close(ends[1]);
    output = ends[0];
}

Child::~Child() {
    // Only a program not yet reaped is killed, so a pid already collected by waitpid is never
    // signalled.
    if (!status) {
        kill(pid, SIGKILL);
        waitpid(pid, nullptr, 0);
    }
    close(output);
    std::filesystem::remove_all(std::filesystem::path(errorFile).parent_path());
}

std::optional<std::string> Child::readLine() {
    // Every line gets a full patience of its own, so readRest on a slow program can take 20 s per
    // line.
    return lineFrom(output, pending, std::chrono::steady_clock::now() + patience);
}

std::optional<std::string> Child::readUntil(const std::string& prefix) {
    // Lines that do not start with the prefix are consumed and dropped.
    while (std::optional<std::string> line = readLine())
        if (line->rfind(prefix, 0) == 0)
            return line;
    return std::nullopt;
}

std::vector<std::string> Child::readRest() {
    std::vector<std::string> lines;
    while (std::optional<std::string> line = readLine())
        lines.push_back(*line);
    return lines;
}

std::optional<int> Child::wait() {
    // eventually's answer is ignored: status simply stays empty if the program outlived patience.
    eventually([&] { return ended(); });
    return status;
}

bool Child::ended() {
    siginfo_t info{};
    // Seen ended first and reaped after, so that its figures are read while it is still there.
    if (!status && waitid(P_PID, pid, &info, WEXITED | WNOHANG | WNOWAIT) == 0 &&
        info.si_pid == pid) {
        endedAt = std::chrono::steady_clock::now();
        noteProcessorWaits(pid, threadWaits);
        int result = 0;
        // The process has already ended, so this returns at once, reaping it and giving its wait
        // status.
        waitpid(pid, &result, 0);
        status = result;
    }
    return status.has_value();
}

std::chrono::nanoseconds Child::processorWait() {
    // Counts are refreshed only while the program runs. Once it has ended, the figures noted at
    // its end stand.
    if (!ended())
        noteProcessorWaits(pid, threadWaits);
    std::chrono::nanoseconds total{};
    for (const auto& [thread, waited] : threadWaits)
        total += waited;
    return total;
}

std::optional<std::chrono::steady_clock::time_point> Child::endTime() const {
    return endedAt;
}

void Child::signal(int number) const {
    kill(pid, number);
}

void Child::signalGroup(int number) const {
    // A negative pid reaches the whole process group with that id, which exists only if the
    // program became a group leader.
    kill(-pid, number);
}

std::vector<std::string> Child::errorLines() const {
    std::vector<std::string> lines;
    std::ifstream file(errorFile);
    for (std::string line; std::getline(file, line);)
        lines.push_back(line);
    return lines;
}

std::string joinLines(const std::vector<std::string>& lines) {
    std::string all;
    for (const std::string& line : lines)
        all += line + '\n';
    return all;
}

std::string runProgram(const std::vector<std::string>& command, const char* display) {
    Child child(command, display);
    // The whole output is read before the wait, so a program blocked on a full pipe cannot stall
    // its own end.
    const std::string all = joinLines(child.readRest());
    child.wait();
    return all;
}

std::unique_ptr<XServer> XServer::start(std::vector<std::string> command, std::string folder) {
    int ends[2];
    if (pipe2(ends, O_CLOEXEC) != 0)
        std::abort();
    // With -displayfd 3, the server writes its chosen display number to descriptor 3, which is the
    // pipe's write end passed as extraFd.
    command.insert(command.end(), {"-displayfd", "3"});
    std::unique_ptr<XServer> server(new XServer);
    server->folder = folder;
    server->pid = launch(command, nullptr, STDERR_FILENO, folder + "/server.log", ends[1]);
    // Without the parent's copy of the write end, lineFrom sees end of file if the server exits
    // before writing a number.
    close(ends[1]);
    // The server writes its display number once it accepts clients.
    std::string pending;
    const std::optional<std::string> number =
        lineFrom(ends[0], pending, std::chrono::steady_clock::now() + patience);
    close(ends[0]);
    // When no number comes, the server object is dropped here, which terminates the server and
    // removes its folder.
    if (!number || number->empty())
        return nullptr;
    // A line "5" gives the display ":5".
    server->name = ":" + *number;
    return server;
}

XServer::~XServer() {
    kill(pid, SIGTERM);
    waitpid(pid, nullptr, 0);
    std::filesystem::remove_all(folder);
}

std::unique_ptr<XServer> XServer::xvfb(const std::string& size) {
    return start({"Xvfb", "-screen", "0", size + "x24", "-nolisten", "tcp", "-noreset"},
                 temporaryFolder());
}

std::unique_ptr<XServer> XServer::dummyXorg() {
    const std::string folder = temporaryFolder();
    // The config turns off automatic input devices and offers three modes within a 1024x768
    // virtual screen, 1024x768 first.
    std::ofstream(folder + "/xorg.conf") << R"(Section "ServerFlags"
    Option "AutoAddDevices" "false"
    Option "AutoEnableDevices" "false"
EndSection
Section "Device"
    Identifier "dummy"
    Driver "dummy"
    VideoRam 32768
EndSection
Section "Monitor"
    Identifier "monitor"
    HorizSync 5.0-1000.0
    VertRefresh 5.0-200.0
    Modeline "1024x768" 65.00 1024 1048 1184 1344 768 771 777 806 -hsync -vsync
    Modeline "800x600" 40.00 800 840 968 1056 600 601 605 628 +hsync +vsync
    Modeline "640x480" 25.18 640 656 752 800 480 490 492 525 -hsync -vsync
EndSection
Section "Screen"
    Identifier "screen"
    Device "dummy"
    Monitor "monitor"
    DefaultDepth 24
    SubSection "Display"
        Depth 24
        Modes "1024x768" "800x600" "640x480"
        Virtual 1024 768
    EndSubSection
EndSection
)";
    // The server gets an empty config directory of its own in place of the machine's.
    std::filesystem::create_directory(folder + "/conf.d");
    return start({"Xorg", "-config", folder + "/xorg.conf", "-configdir", folder + "/conf.d",
                  "-noreset", "-nolisten", "tcp", "-logfile", folder + "/xorg.log"},
                 folder);
}

std::string probePath(const std::string& name) {
    // Joins PROBE_DIR and the name with a slash.
    return std::string(PROBE_DIR) + "/" + name;
}
