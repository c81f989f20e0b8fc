#include "platform/QuickEditOff.hpp"
#include "platform/windows/ConsoleControlHandler.hpp"

#include <memory>
#include <mutex>
#include <type_traits>
#include <utility>

namespace
{
struct HandleCloser
{
    void operator()(HANDLE handle) const { CloseHandle(handle); }
};
using OwnedHandle = std::unique_ptr<std::remove_pointer_t<HANDLE>, HandleCloser>;

// The console's own input, whatever standard input is: with input from a file or a pipe the
// game still writes to this console, and a selection there still holds the game up.
OwnedHandle openConsoleInput()
{
    const HANDLE input = CreateFileW(L"CONIN$", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                     nullptr, OPEN_EXISTING, 0, nullptr);
    return OwnedHandle(input == INVALID_HANDLE_VALUE ? nullptr : input);
}

// The console's mode from before the game, for QuickEditOff and for the control handler, which
// Windows runs on a thread of its own while the game goes on.
class SavedConsoleMode
{
public:
    // Turns QuickEdit off where there is a console.
    void save()
    {
        const std::lock_guard<std::mutex> lock(guard);
        OwnedHandle input = openConsoleInput();
        DWORD current = 0;
        if (!input || !GetConsoleMode(input.get(), &current))
            return;
        // QuickEdit is changed only together with the extended flags.
        if (!SetConsoleMode(input.get(), (current & ~static_cast<DWORD>(ENABLE_QUICK_EDIT_MODE)) | ENABLE_EXTENDED_FLAGS))
            return;
        console = std::move(input);
        mode = current;
    }

    void giveBack()
    {
        const std::lock_guard<std::mutex> lock(guard);
        restore();
    }

    // The last word: the mode given back and the console let go, so that a control event from
    // now on finds nothing to do.
    void giveBackAndForget()
    {
        const std::lock_guard<std::mutex> lock(guard);
        restore();
        console.reset();
    }

private:
    // The extended flags again, without which the console leaves QuickEdit as it is.
    void restore() const
    {
        if (console)
            SetConsoleMode(console.get(), mode | ENABLE_EXTENDED_FLAGS);
    }

    std::mutex guard;
    OwnedHandle console;
    DWORD mode = 0;
};

// Made on first use and never destroyed: Windows runs the control handler on a thread of its
// own, which may still be in it while the process ends and destroys its statics. The member of
// a union is destroyed only when the union's destructor says so, and this one does not.
SavedConsoleMode& savedMode()
{
    union NeverDestroyed
    {
        NeverDestroyed() : saved() {}
        ~NeverDestroyed() {}
        SavedConsoleMode saved;
    };
    static NeverDestroyed storage;
    return storage.saved;
}
} // namespace

BOOL WINAPI giveConsoleModeBack(DWORD)
{
    savedMode().giveBack();
    return FALSE;
}

// The handler comes first and goes last, so that no control event finds QuickEdit off without it.
QuickEditOff::QuickEditOff()
{
    SetConsoleCtrlHandler(giveConsoleModeBack, TRUE);
    savedMode().save();
}

QuickEditOff::~QuickEditOff()
{
    savedMode().giveBackAndForget();
    SetConsoleCtrlHandler(giveConsoleModeBack, FALSE);
}
