// The system's file calls with a fault where a test wants one: a call that fails with a chosen error instead of
// running, or the process killed right after a call.
#pragma once

#include "records/file_calls.h"

#include <cerrno>
#include <string>
#include <vector>

#ifndef _WIN32
#include <csignal>
#include <unistd.h>
#endif

namespace trempal::testing {

class FaultyCalls final : public FileCalls {
public:
    int failAt = -1;  // the call, counted from 0, that fails
    std::string failOn;  // or the first call whose name begins so, when set
    int failWith = EIO;
    int killAt = -1;             // the call after which the process is killed
    std::vector<std::string> made;  // every call so far, by name

    int status(const std::string& path, FileStatus& out) override
    {
        return call("status " + path, [&] { return real().status(path, out); });
    }
    int makeFolder(const std::string& path) override
    {
        return call("makeFolder " + path, [&] { return real().makeFolder(path); });
    }
    int lock(const std::string& folder, Handle& out) override
    {
        return call("lock " + folder, [&] { return real().lock(folder, out); });
    }
    // A close that fails has still let the file go, as the systems do: so the real one runs either way.
    int unlock(Handle handle) override
    {
        const int result = real().unlock(handle);
        return call("unlock", [&] { return result; });
    }
    int openToRead(const std::string& path, Handle& out) override
    {
        return call("openToRead " + path, [&] { return real().openToRead(path, out); });
    }
    int kindOf(Handle handle, FileKind& out) override
    {
        return call("kindOf", [&] { return real().kindOf(handle, out); });
    }
    int read(Handle handle, char* buffer, std::size_t size, std::size_t& got) override
    {
        return call("read", [&] { return real().read(handle, buffer, size, got); });
    }
    int create(const std::string& path, Handle& out) override
    {
        return call("create " + path, [&] { return real().create(path, out); });
    }
    int write(Handle handle, std::string_view bytes) override
    {
        return call("write", [&] { return real().write(handle, bytes); });
    }
    int flush(Handle handle) override { return call("flush", [&] { return real().flush(handle); }); }
    int close(Handle handle) override
    {
        const int result = real().close(handle);
        return call("close", [&] { return result; });
    }
    int resolve(const std::string& link, std::string& target) override
    {
        return call("resolve " + link, [&] { return real().resolve(link, target); });
    }
    int hardLink(const std::string& existing, const std::string& name) override
    {
        return call("hardLink " + name, [&] { return real().hardLink(existing, name); });
    }
    int rename(const std::string& from, const std::string& to) override
    {
        return call("rename " + from, [&] { return real().rename(from, to); });
    }
    int remove(const std::string& path) override
    {
        return call("remove " + path, [&] { return real().remove(path); });
    }

private:
    static FileCalls& real() { return systemFileCalls(); }
    template <class F>
    int call(std::string name, F&& run)
    {
        const int index = static_cast<int>(made.size());
        made.push_back(std::move(name));
        if (index == failAt || (!failOn.empty() && made.back().starts_with(failOn))) {
            failOn.clear();
            return failWith;
        }
        const int result = run();
#ifndef _WIN32
        if (index == killAt)
            ::kill(getpid(), SIGKILL);
#endif
        return result;
    }
};

}  // namespace trempal::testing
