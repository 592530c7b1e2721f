// The system's file calls with a fault where a test wants one: a call that fails with a chosen error instead of
// running, the process killed or stopped right after a call, or another program's doing just before one.
#pragma once

#include "store/file_calls.h"

#include <cerrno>
#include <functional>
#include <string>
#include <vector>

#ifndef _WIN32
#include <csignal>
#include <unistd.h>
#endif

namespace trempal::testing {

class FaultyCalls final : public FileCalls {
public:
    int failAt = -1;     // the call, counted from 0, that fails
    std::string failOn;  // or the first call whose name begins so, when set
    int failWith = EIO;
    int killAt = -1;                // the call after which the process is killed
    int stopAt = -1;                // the call after which the process stops (SIGSTOP) until it is let go on
    std::vector<std::string> made;  // every call so far, by name: "create rec.txt~new", "write", …
    std::function<void(const std::string& call)> before;  // what another program does before each call, by name

    int openFolder(const std::string& path, bool make, Handle& out) override
    {
        return call(make ? "openFolder, made" : "openFolder", [&] { return real().openFolder(path, make, out); });
    }
    // A close that fails has still let the folder or file go, as the systems do: so the real one runs either way.
    int closeFolder(Handle folder) override
    {
        const int result = real().closeFolder(folder);
        return call("closeFolder", [&] { return result; });
    }
    int folderStatus(Handle folder, FolderStatus& out) override
    {
        return call("folderStatus", [&] { return real().folderStatus(folder, out); });
    }
    int status(Handle folder, FileName name, FileStatus& out) override
    {
        return call("status " + named(name), [&] { return real().status(folder, name, out); });
    }
    int lock(Handle folder, Handle& out) override
    {
        return call("lock", [&] { return real().lock(folder, out); });
    }
    int unlock(Handle lock) override
    {
        const int result = real().unlock(lock);
        return call("unlock", [&] { return result; });
    }
    int openToRead(Handle folder, FileName name, Handle& out) override
    {
        return call("openToRead " + named(name), [&] { return real().openToRead(folder, name, out); });
    }
    int statusOf(Handle file, FileStatus& out) override
    {
        return call("statusOf", [&] { return real().statusOf(file, out); });
    }
    int read(Handle file, char* buffer, std::size_t size, std::size_t& got) override
    {
        return call("read", [&] { return real().read(file, buffer, size, got); });
    }
    int create(Handle folder, FileName name, Handle& out) override
    {
        return call("create " + named(name), [&] { return real().create(folder, name, out); });
    }
    int write(Handle file, std::string_view bytes) override
    {
        return call("write", [&] { return real().write(file, bytes); });
    }
    int flush(Handle file) override { return call("flush", [&] { return real().flush(file); }); }
    int close(Handle file) override
    {
        const int result = real().close(file);
        return call("close", [&] { return result; });
    }
    int rename(Handle folder, FileName from, FileName to) override
    {
        return call("rename " + named(from), [&] { return real().rename(folder, from, to); });
    }
    int remove(Handle folder, FileName name) override
    {
        return call("remove " + named(name), [&] { return real().remove(folder, name); });
    }
    int flushFolder(Handle folder) override { return call("flushFolder", [&] { return real().flushFolder(folder); }); }

private:
    static FileCalls& real() { return systemFileCalls(); }
    static std::string named(FileName name) { return std::string(nameOf(name)); }
    template <class F>
    int call(std::string name, F&& run)
    {
        const int index = static_cast<int>(made.size());
        if (before)
            before(name);
        made.push_back(std::move(name));
        if (index == failAt || (!failOn.empty() && made.back().starts_with(failOn))) {
            failOn.clear();
            return failWith;
        }
        const int result = run();
#ifndef _WIN32
        if (index == killAt)
            ::kill(getpid(), SIGKILL);
        if (index == stopAt)
            ::kill(getpid(), SIGSTOP);
#endif
        return result;
    }
};

}  // namespace trempal::testing
