// The signals that close the program as its viewer would, and the states they may find it in:
// one table for every desktop the tests run it on.
#pragma once

#include "tests/support/desktop/processes.h"

#include <chrono>
#include <csignal>
#include <ostream>

// How soon a signal ends the program: within a second, as a logout or a kill expects of it. The
// sanitizers' build does everything some times slower.
#ifdef __SANITIZE_ADDRESS__
constexpr std::chrono::milliseconds closingLimit{3000};
#else
constexpr std::chrono::milliseconds closingLimit{1000};
#endif

// Times the program's closing from now on: the time that passes until its end, less the time
// its threads wait for a processor meanwhile, which on a busy machine is the machine's and not
// the program's.
class ClosingTimer {
public:
    explicit ClosingTimer(Child& program) : program(program) {}
    // Looks at the program often: its end is seen soon after it comes, and a thread that ends
    // meanwhile is counted with what it waited.
    void waitForEnd() {
        eventually(
            [&] {
                program.processorWait();
                return program.ended();
            },
            5ms);
    }
    std::chrono::nanoseconds elapsed() {
        const auto end = program.endTime().value_or(std::chrono::steady_clock::now());
        return end - start - (program.processorWait() - waitedBefore);
    }

private:
    Child& program;
    std::chrono::steady_clock::time_point start = std::chrono::steady_clock::now();
    std::chrono::nanoseconds waitedBefore = program.processorWait();
};

// Where the program is when a signal comes.
enum class State { dialog, box, show };

struct Closing {
    const char* name;
    int signal;
    State state;
};

inline void PrintTo(const Closing& closing, std::ostream* out) {
    *out << closing.name;
}

// Closed like the dialog, or its box, the run is aborted; closed like the show's window, it ends.
inline int closingExitCode(State state) {
    return state == State::show ? 0 : 255;
}

inline const Closing closings[] = {
    {"SigintInTheDialog", SIGINT, State::dialog}, {"SigtermInTheDialog", SIGTERM, State::dialog},
    {"SighupInTheDialog", SIGHUP, State::dialog}, {"SigintInABox", SIGINT, State::box},
    {"SigtermInABox", SIGTERM, State::box},       {"SighupInABox", SIGHUP, State::box},
    {"SigintInTheShow", SIGINT, State::show},     {"SigtermInTheShow", SIGTERM, State::show},
    {"SighupInTheShow", SIGHUP, State::show},
};
