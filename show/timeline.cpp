/*
 * Draws each frame of the show from the clock alone. showFrame clears the buffers, resets the
 * matrix and walks a chain of isPastMs tests from the latest time down, so the first test passed
 * picks the window; the scenes repeat that pattern for their inner steps. Pictures come from the
 * bank that showStart publishes, so showFrame must not run before it. The only state carried
 * between frames is the four flip states, transitionDone and the slide-in's place. Each branch
 * also prints its label to standard output, and that includes frames left at the white clear
 * colour.
 */
#include "show/timeline.h"

#include "platform/opengl.h"
#include "show/draw_picture.h"
#include "show/schedule.h"
#include "show/show_clock.h"
#include "show/show_start.h"
#include "show/slide_in.h"

#include <cstdio>

// Each holds its flip's angle and depth across the frames of its window. flipTransition resets it
// when the flip finishes, and transitionDone then keeps it from being run again in that window.
FlipTransition flip1, flip2, flip3, flip4;
bool transitionDone;

namespace {

// Dereferences the bank without a check, so it needs showStart to have succeeded and a number from
// 0 to pictureCount - 1.
Picture slot(int number) {
    return pictureBank->slots[number];
}

void show(int number) {
    drawPicture(slot(number));
}

// Labels carry no line break: the trace is one unbroken run of them.
void label(const char* text) {
    std::fputs(text, stdout);
}

// Once transitionDone is set, nothing is drawn for the rest of the window, which stays at the
// white clear colour, yet the label is still printed on every frame.
void transition(FlipTransition& flip, int from, int to, const char* text) {
    if (!transitionDone && flipTransition(flip, slot(from), slot(to)))
        transitionDone = true;
    label(text);
}

// Shows first until secondFromMs has passed, then second. At 103000 ms, the pair (16, 17, 103500)
// shows 16. A null text prints nothing, and the three earliest pairs pass null.
void closingPair(int first, int second, uint32_t secondFromMs, const char* text) {
    show(isPastMs(secondFromMs) ? second : first);
    if (text != nullptr)
        label(text);
}

void scene1() {
    // Cleared on every scene frame so that the next transition window starts drawing its flip
    // again.
    transitionDone = false;
    if (isPastMs(14915))
        show(6);
    else if (isPastMs(12415))
        show(31);
    else if (isPastMs(11915))
        show(30);
    else if (isPastMs(11415))
        show(31);
    else if (isPastMs(10915))
        show(30);
    else if (isPastMs(10415))
        show(31);
    else if (isPastMs(9915))
        show(30);
    else if (isPastMs(6915))
        show(3);
    else
        show(2);
    label("scene1");
}

void scene2() {
    transitionDone = false;
    if (isPastMs(36000))
        show(10);
    else if (isPastMs(31000))
        show(9);
    else if (isPastMs(27396))
        show(8);
    else {
        // The backdrop is drawn first so that slide-in picture 7 lies over it. slideInState is
        // never reset, so at 3 units a second from x = 5 it comes to rest after about 5/3 s of
        // frame time, well inside this four-second window.
        show(6);
        slideIn(slot(7));
    }
    label("scene2");
}

void scene3() {
    transitionDone = false;
    if (isPastMs(56000))
        show(15);
    else if (isPastMs(53000)) {
        if (isPastMs(55500))
            show(31);
        else if (isPastMs(55000))
            show(30);
        else if (isPastMs(54600))
            show(31);
        else if (isPastMs(54200))
            show(30);
        else if (isPastMs(53800))
            show(31);
        else if (isPastMs(53400))
            show(30);
        else
            show(31);
    } else if (isPastMs(50000))
        show(14);
    else if (isPastMs(48000))
        show(13);
    else if (isPastMs(45000))
        show(12);
    else
        show(11);
    label("scene3");
}

void scene4() {
    transitionDone = false;
    if (isPastMs(74000))
        show(10);
    else if (isPastMs(70000))
        show(9);
    else if (isPastMs(67000))
        show(8);
    else {
        show(15);
        // This is the same slideInState that scene 2 brought to rest, so here picture 7 appears at
        // its resting place from the first frame.
        slideIn(slot(7));
    }
    label("scene4");
}

// Scene 5 leaves transitionDone as it is.
void scene5() {
    if (isPastMs(95000))
        show(32);
    else if (isPastMs(92000)) {
        if (isPastMs(94500))
            show(31);
        else if (isPastMs(94000))
            show(30);
        else if (isPastMs(93500))
            show(30);
        else if (isPastMs(93000))
            show(31);
        else if (isPastMs(92500))
            show(30);
        else
            show(31);
    } else if (isPastMs(89000))
        show(34);
    else if (isPastMs(85000))
        slideIn(slot(7));
    else
        show(33);
    label("scene5");
}

} // namespace

void showFrame(const char*) {
    // Both the clear and the identity reset are needed each frame, because the draw helpers only
    // push and pop on top of whatever matrix they are given.
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glLoadIdentity();
    // Past 132000 ms the frame stays cleared and the quit message is posted on every such frame
    // until the host stops.
    if (isPastMs(showEndMs)) {
        PostQuitMessage(0);
        return;
    }
    // These thresholds are the window times of showSchedule, tested from the latest down.
    if (isPastMs(129296)) {
        show(29);
        label("hevet");
    } else if (isPastMs(126863)) {
        show(20);
        label("nei");
    } else if (isPastMs(121495))
        closingPair(27, 28, 123000, "ja6");
    else if (isPastMs(117593))
        closingPair(25, 26, 119000, "ja5");
    else if (isPastMs(113681))
        closingPair(23, 24, 115000, "ja4");
    else if (isPastMs(109831))
        closingPair(21, 22, 111350, nullptr);
    else if (isPastMs(105871))
        closingPair(18, 19, 107400, nullptr);
    else if (isPastMs(101966))
        closingPair(16, 17, 103500, nullptr);
    else if (isPastMs(81970))
        scene5();
    else if (isPastMs(78129))
        transition(flip4, 5, 4, "trans4");
    else if (isPastMs(62460))
        scene4();
    else if (isPastMs(58593))
        transition(flip3, 4, 5, "trans3");
    else if (isPastMs(42943))
        scene3();
    else if (isPastMs(39085))
        transition(flip2, 5, 4, "trans2");
    else if (isPastMs(23396))
        scene2();
    else if (isPastMs(19570))
        transition(flip1, 4, 5, "trans1");
    else if (isPastMs(3915))
        scene1();
    else if (isPastMs(1288)) {
        show(1);
        label("retten er satt");
    } else {
        show(0);
        label("default");
    }
}
