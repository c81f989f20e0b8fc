// Start-up of the real game as a player sees it, read back from the X server: the time from
// starting the process to the window appearing, to the window showing black (empty or its
// first frame) and to the first frame in which the studio logo shows (any pixel not black:
// the logo fades in from transparent, so this comes some milliseconds after the splash's
// first frame); then the
// game's peak resident memory once the splash has been showing for a moment. The same steps
// are also timed from inside, by startup-probe.
//
//   startup-bench GAME PROBE [RUNS]      (from the build folder, with DISPLAY set)
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <string>
#include <vector>

namespace
{
constexpr const char* Title = FUELRUN_WINDOW_TITLE;
constexpr double GiveUpMs = 20000.0;
constexpr useconds_t PollMicroseconds = 1000;
constexpr useconds_t SplashHoldMicroseconds = 500000;

long long monotonicNs()
{
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<long long>(now.tv_sec) * 1000000000LL + now.tv_nsec;
}

double msSince(long long startNs)
{
    return static_cast<double>(monotonicNs() - startNs) / 1e6;
}

int ignoreXErrors(Display*, XErrorEvent*)
{
    return 0; // the window may vanish or be unmapped between two calls
}

Window findByName(Display* display, Window window)
{
    char* name = nullptr;
    if (XFetchName(display, window, &name) != 0 && name != nullptr)
    {
        const bool same = std::strcmp(name, Title) == 0;
        XFree(name);
        if (same)
            return window;
    }
    Window root = 0, parent = 0, *children = nullptr;
    unsigned count = 0;
    Window found = 0;
    if (XQueryTree(display, window, &root, &parent, &children, &count) != 0)
    {
        for (unsigned i = 0; i < count && found == 0; ++i)
            found = findByName(display, children[i]);
        if (children != nullptr)
            XFree(children);
    }
    return found;
}

enum class Picture
{
    Unreadable,
    Black,
    Lit
};

Picture look(Display* display, Window window)
{
    XWindowAttributes attributes{};
    if (XGetWindowAttributes(display, window, &attributes) == 0 || attributes.map_state != IsViewable)
        return Picture::Unreadable;
    // SFML may place the window partly off the screen, and only its visible part can be read.
    int left = 0, top = 0;
    Window child = 0;
    XTranslateCoordinates(display, window, attributes.root, 0, 0, &left, &top, &child);
    const int screenWidth = DisplayWidth(display, DefaultScreen(display));
    const int screenHeight = DisplayHeight(display, DefaultScreen(display));
    const int x0 = std::max(0, -left), y0 = std::max(0, -top);
    const int x1 = std::min(attributes.width, screenWidth - left), y1 = std::min(attributes.height, screenHeight - top);
    if (x1 <= x0 || y1 <= y0)
        return Picture::Unreadable;
    XImage* image = XGetImage(display, window, x0, y0, static_cast<unsigned>(x1 - x0), static_cast<unsigned>(y1 - y0),
                              AllPlanes, ZPixmap);
    if (image == nullptr)
        return Picture::Unreadable;
    bool lit = false;
    for (int y = 0; y < image->height && !lit; ++y)
        for (int x = 0; x < image->width && !lit; ++x)
            lit = (XGetPixel(image, x, y) & 0xFFFFFFul) != 0;
    XDestroyImage(image);
    return lit ? Picture::Lit : Picture::Black;
}

pid_t start(const char* program, int standardError, long long startNs)
{
    const std::string t0 = std::to_string(startNs);
    const pid_t pid = fork();
    if (pid == 0)
    {
        const int null = open("/dev/null", O_WRONLY);
        dup2(null, STDOUT_FILENO); // the game's console lines are not what is measured here
        if (standardError >= 0)
            dup2(standardError, STDERR_FILENO);
        setenv("FUELRUN_T0_NS", t0.c_str(), 1);
        execl(program, program, static_cast<char*>(nullptr));
        _exit(127);
    }
    return pid;
}

void askToClose(Display* display, Window window)
{
    XEvent event{};
    event.xclient.type = ClientMessage;
    event.xclient.window = window;
    event.xclient.message_type = XInternAtom(display, "WM_PROTOCOLS", False);
    event.xclient.format = 32;
    event.xclient.data.l[0] = static_cast<long>(XInternAtom(display, "WM_DELETE_WINDOW", False));
    event.xclient.data.l[1] = CurrentTime;
    XSendEvent(display, window, False, NoEventMask, &event);
    XFlush(display);
}

// Waits for the child, killing it if it will not end; returns its peak resident memory in KiB.
long reap(pid_t pid, int& status)
{
    rusage usage{};
    for (int i = 0; i < 500; ++i)
    {
        if (wait4(pid, &status, WNOHANG, &usage) == pid)
            return usage.ru_maxrss;
        usleep(10000);
    }
    kill(pid, SIGKILL);
    wait4(pid, &status, 0, &usage);
    return usage.ru_maxrss;
}

struct GameRun
{
    double windowMs = -1.0;
    double blackMs = -1.0;
    double logoMs = -1.0;
    long peakKiB = 0;
    bool endedCleanly = false;
};

GameRun watchGame(Display* display, const char* game)
{
    GameRun run;
    const long long startNs = monotonicNs();
    const pid_t pid = start(game, -1, startNs);
    Window window = 0;
    while (msSince(startNs) < GiveUpMs && run.logoMs < 0.0)
    {
        if (window == 0)
        {
            window = findByName(display, DefaultRootWindow(display));
            if (window != 0)
                run.windowMs = msSince(startNs);
        }
        else
        {
            const Picture picture = look(display, window);
            const double now = msSince(startNs);
            // The window may open showing whatever lay beneath it: only light after black is the logo.
            if (picture == Picture::Black && run.blackMs < 0.0)
                run.blackMs = now;
            else if (picture == Picture::Lit && run.blackMs >= 0.0)
                run.logoMs = now;
        }
        usleep(PollMicroseconds);
    }
    usleep(SplashHoldMicroseconds);
    if (window != 0)
        askToClose(display, window);
    int status = 0;
    run.peakKiB = reap(pid, status);
    run.endedCleanly = WIFEXITED(status) && WEXITSTATUS(status) == 0;
    return run;
}

// startup-probe's steps in order, with their times.
std::vector<std::pair<std::string, double>> probe(const char* program)
{
    int pipeEnds[2];
    if (pipe(pipeEnds) != 0)
        return {};
    const pid_t pid = start(program, pipeEnds[1], monotonicNs());
    close(pipeEnds[1]);
    std::vector<std::pair<std::string, double>> steps;
    std::FILE* lines = fdopen(pipeEnds[0], "r");
    char line[512];
    while (std::fgets(line, sizeof line, lines) != nullptr)
    {
        double ms = 0.0;
        int consumed = 0;
        if (std::sscanf(line, "startup-probe %lf %n", &ms, &consumed) == 1)
        {
            std::string step = line + consumed;
            if (!step.empty() && step.back() == '\n')
                step.pop_back();
            steps.emplace_back(step, ms);
        }
    }
    std::fclose(lines);
    int status = 0;
    reap(pid, status);
    return steps;
}

struct Summary
{
    double median, lowest, highest;
};

Summary summarise(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    if (values.empty())
        return {-1.0, -1.0, -1.0};
    return {values[values.size() / 2], values.front(), values.back()};
}

void printRow(const char* what, const std::vector<double>& values, const char* unit)
{
    const Summary s = summarise(values);
    std::printf("  %-44s %9.1f %s  [%.1f - %.1f]\n", what, s.median, unit, s.lowest, s.highest);
}
} // namespace

int main(int argc, char** argv)
{
    if (argc < 3)
    {
        std::fprintf(stderr, "usage: %s GAME PROBE [RUNS]\n", argv[0]);
        return 2;
    }
    const int runs = argc > 3 ? std::max(1, std::atoi(argv[3])) : 5;
    Display* display = XOpenDisplay(nullptr);
    if (display == nullptr)
    {
        std::fprintf(stderr, "startup-bench: no display\n");
        return 1;
    }
    XSetErrorHandler(ignoreXErrors);

    std::vector<double> windowMs, blackMs, logoMs, peakKiB;
    int failures = 0;
    for (int i = 0; i < runs; ++i)
    {
        const GameRun run = watchGame(display, argv[1]);
        if (run.logoMs < 0.0 || !run.endedCleanly)
            ++failures;
        windowMs.push_back(run.windowMs);
        blackMs.push_back(run.blackMs);
        logoMs.push_back(run.logoMs);
        peakKiB.push_back(static_cast<double>(run.peakKiB));
    }
    std::printf("real game, %d runs, median [min - max] from process start:\n", runs);
    printRow("window exists", windowMs, "ms");
    printRow("window on screen, all black", blackMs, "ms");
    printRow("studio logo shows (first pixel not black)", logoMs, "ms");
    printRow("peak resident memory, splash showing", peakKiB, "KiB");
    if (failures > 0)
        std::printf("  warning: %d runs did not show the logo or did not end with status 0\n", failures);

    std::map<std::string, std::vector<double>> steps;
    std::vector<std::string> order;
    for (int i = 0; i < runs; ++i)
        for (const auto& [step, ms] : probe(argv[2]))
        {
            if (steps.find(step) == steps.end())
                order.push_back(step);
            steps[step].push_back(ms);
        }
    std::printf("the same steps timed inside the process (startup-probe), %d runs:\n", runs);
    for (const std::string& step : order)
        printRow(step.c_str(), steps[step], "ms");
    XCloseDisplay(display);
    return failures == 0 ? 0 : 1;
}
