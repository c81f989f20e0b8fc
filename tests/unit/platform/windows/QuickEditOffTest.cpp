// The player's console as the game leaves it: QuickEdit off while the game runs, on the console
// itself whatever standard input is, and the console's mode given back however the game ends,
// also when the console's own control events end it.
#include "platform/QuickEditOff.hpp"
#include "platform/windows/ConsoleControlHandler.hpp"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <memory>
#include <optional>
#include <string>
#include <type_traits>

namespace
{
struct HandleCloser
{
    void operator()(HANDLE handle) const { CloseHandle(handle); }
};
using OwnedHandle = std::unique_ptr<std::remove_pointer_t<HANDLE>, HandleCloser>;

// Bounds the wait for a control event that never comes (a handler that stops the chain).
constexpr DWORD ControlEventWaitMs = 60000;

// Wine gives a program started without a terminal a console that cannot be read or set, and a
// player's console is not ours to change: the tests make one of their own, let go at the end.
class OwnConsole
{
public:
    OwnConsole()
    {
        FreeConsole();
        made = AllocConsole() != 0;
    }
    ~OwnConsole()
    {
        if (made)
            FreeConsole();
    }
    OwnConsole(const OwnConsole&) = delete;
    OwnConsole& operator=(const OwnConsole&) = delete;

    bool ready() const { return made; }

private:
    bool made = false;
};

OwnedHandle openConsoleInput()
{
    const HANDLE input = CreateFileW(L"CONIN$", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                     nullptr, OPEN_EXISTING, 0, nullptr);
    return OwnedHandle(input == INVALID_HANDLE_VALUE ? nullptr : input);
}

std::optional<DWORD> consoleMode()
{
    const OwnedHandle input = openConsoleInput();
    DWORD mode = 0;
    if (!input || !GetConsoleMode(input.get(), &mode))
        return std::nullopt;
    return mode;
}

bool quickEditOn(DWORD mode)
{
    return (mode & ENABLE_QUICK_EDIT_MODE) != 0;
}

// Standard input taken from somewhere else for as long as it lives, as `game.exe < file` does.
class RedirectedInput
{
public:
    explicit RedirectedInput(HANDLE replacement) : previous(GetStdHandle(STD_INPUT_HANDLE))
    {
        SetStdHandle(STD_INPUT_HANDLE, replacement);
    }
    ~RedirectedInput() { SetStdHandle(STD_INPUT_HANDLE, previous); }
    RedirectedInput(const RedirectedInput&) = delete;
    RedirectedInput& operator=(const RedirectedInput&) = delete;

private:
    HANDLE previous;
};

// Stands for whatever Windows runs after the game's handler: the default one, which ends the
// process. Registered before the game's, it is called after it, and only if the game's handler
// passes the event on; it notes the console's mode at that moment and keeps the test alive.
class NextHandler
{
public:
    NextHandler() : called(CreateEventW(nullptr, TRUE, FALSE, nullptr))
    {
        signal = called.get();
        SetConsoleCtrlHandler(note, TRUE);
    }
    ~NextHandler()
    {
        SetConsoleCtrlHandler(note, FALSE);
        signal = nullptr;
    }
    NextHandler(const NextHandler&) = delete;
    NextHandler& operator=(const NextHandler&) = delete;

    bool waitForCall() const { return WaitForSingleObject(called.get(), ControlEventWaitMs) == WAIT_OBJECT_0; }
    std::optional<DWORD> modeSeen() const
    {
        return seenRead.load() ? std::optional<DWORD>(seenMode.load()) : std::nullopt;
    }

private:
    static BOOL WINAPI note(DWORD)
    {
        const std::optional<DWORD> mode = consoleMode();
        seenRead = mode.has_value();
        seenMode = mode.value_or(0);
        SetEvent(signal);
        return TRUE;
    }

    OwnedHandle called;
    static inline std::atomic<HANDLE> signal{nullptr};
    static inline std::atomic<bool> seenRead{false};
    static inline std::atomic<DWORD> seenMode{0};
};

class QuickEditOffTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(console.ready()) << "no console of the test's own (Windows error " << GetLastError() << ")";
        input = openConsoleInput();
        ASSERT_TRUE(input) << "the console's input does not open";
        DWORD mode = 0;
        ASSERT_TRUE(GetConsoleMode(input.get(), &mode));
        // A new console's mode, QuickEdit on as Windows has it by default.
        ASSERT_TRUE(SetConsoleMode(input.get(), mode | ENABLE_QUICK_EDIT_MODE | ENABLE_EXTENDED_FLAGS));
        ASSERT_TRUE(GetConsoleMode(input.get(), &playersMode));
        ASSERT_TRUE(quickEditOn(playersMode)) << "this console keeps no QuickEdit to turn off";
    }

    OwnConsole console;
    OwnedHandle input;
    DWORD playersMode = 0;
};
} // namespace

TEST_F(QuickEditOffTest, QuickEditIsOffOnTheConsoleWhileTheGameRunsWhateverStandardInputIs)
{
    HANDLE pipeRead = nullptr;
    HANDLE pipeWrite = nullptr;
    ASSERT_TRUE(CreatePipe(&pipeRead, &pipeWrite, nullptr, 0));
    const OwnedHandle fromPipe(pipeRead);
    const OwnedHandle toPipe(pipeWrite);

    struct Case
    {
        const char* title;
        HANDLE standardInput;
    };
    const Case cases[] = {
        {"standard input is the console", input.get()},
        {"standard input from a pipe", fromPipe.get()},
        {"no standard input at all", nullptr},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.title);
        const RedirectedInput redirected(c.standardInput);
        {
            const QuickEditOff quickEdit;
            const auto during = consoleMode();
            ASSERT_TRUE(during);
            EXPECT_FALSE(quickEditOn(*during));
            EXPECT_EQ(*during | ENABLE_QUICK_EDIT_MODE, playersMode) << "nothing but QuickEdit changes";
        }
        EXPECT_EQ(consoleMode(), playersMode) << "the console's mode back as the game ends";
    }
}

// Windows calls the handlers of a process on a thread of its own, the last registered first,
// until one of them returns TRUE; then, or after the last, its default handler ends the process.
// Ctrl+C is sent to the console as a player's keys would send it. The other events cannot be
// sent (Wine sends no Ctrl+Break, and nothing sends the close, logoff or shutdown of a console
// to itself), so the handler is called with them as Windows calls it.
TEST_F(QuickEditOffTest, EveryControlEventGivesTheConsoleItsModeBackAndPassesTheEventOn)
{
    struct Case
    {
        const char* title;
        DWORD event;
        bool sent;
    };
    const Case cases[] = {
        {"Ctrl+C", CTRL_C_EVENT, true},
        {"Ctrl+Break", CTRL_BREAK_EVENT, false},
        {"the console closed", CTRL_CLOSE_EVENT, false},
        {"logging off", CTRL_LOGOFF_EVENT, false},
        {"shutting down", CTRL_SHUTDOWN_EVENT, false},
    };
    // A process started in a new process group ignores Ctrl+C until it says otherwise.
    SetConsoleCtrlHandler(nullptr, FALSE);
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.title);
        const NextHandler next;
        const QuickEditOff quickEdit;
        ASSERT_FALSE(quickEditOn(consoleMode().value_or(ENABLE_QUICK_EDIT_MODE)));
        if (c.sent)
        {
            ASSERT_TRUE(GenerateConsoleCtrlEvent(c.event, 0)) << "Windows error " << GetLastError();
            ASSERT_TRUE(next.waitForCall()) << "the game's handler kept the event from the default handler";
            EXPECT_EQ(next.modeSeen(), playersMode) << "the mode as the default handler is about to end the game";
        }
        else
        {
            EXPECT_FALSE(giveConsoleModeBack(c.event)) << "the event goes on to the default handler";
            EXPECT_EQ(consoleMode(), playersMode);
        }
    }
}

namespace
{
// Windows' control handler thread, reached only once the process is ending: made before the
// game's console state, so that exit comes to it after that state's turn, it calls the handler
// with the console's close as that thread would, and ends the process with 0 only if the
// console has its mode back.
class ControlEventAtExit
{
public:
    ControlEventAtExit() = default;
    ControlEventAtExit(const ControlEventAtExit&) = delete;
    ControlEventAtExit& operator=(const ControlEventAtExit&) = delete;
    ~ControlEventAtExit()
    {
        giveConsoleModeBack(CTRL_CLOSE_EVENT);
        std::_Exit(quickEditOn(consoleMode().value_or(0)) ? 0 : 1);
    }
};
} // namespace

// The process ends (exit, the statics destroyed) while QuickEditOff still holds the console,
// and the console's close reaches the handler after that: the console still gets its mode back.
TEST_F(QuickEditOffTest, AControlEventWhileTheProcessEndsStillGivesTheConsoleItsModeBack)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            static const ControlEventAtExit handlerThread;
            const QuickEditOff quickEdit;
            std::exit(0);
        },
        testing::ExitedWithCode(0), "");
}
