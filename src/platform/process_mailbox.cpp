#include "platform/process_mailbox.h"

#include <poll.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstring>
#include <mutex>
#include <thread>

#include "platform/runtime_folder.h"
#include "platform/thread_queue.h"

namespace olvex::platform::detail {

namespace {

using detail::UniqueFd;

// How long either side waits for the other before giving the post up.
constexpr int kTimeoutMilliseconds = 1000;

// The wire form of a post: window, message, wParam, lParam, little-endian.
constexpr std::size_t kPacketSize = 8 + 4 + 8 + 8;

struct Post {
    HWND window = 0;
    UINT msg = 0;
    WPARAM wParam = 0;
    LPARAM lParam = 0;
};

void PutLe(unsigned char *out, std::uint64_t value, int bytes)
{
    for (int i = 0; i < bytes; ++i)
        out[i] = static_cast<unsigned char>(value >> (8 * i));
}

std::uint64_t GetLe(const unsigned char *in, int bytes)
{
    std::uint64_t value = 0;
    for (int i = 0; i < bytes; ++i)
        value |= static_cast<std::uint64_t>(in[i]) << (8 * i);
    return value;
}

std::array<unsigned char, kPacketSize> Encode(const Post &post)
{
    std::array<unsigned char, kPacketSize> packet{};
    PutLe(&packet[0], post.window, 8);
    PutLe(&packet[8], post.msg, 4);
    PutLe(&packet[12], post.wParam, 8);
    PutLe(&packet[20], static_cast<std::uint64_t>(post.lParam), 8);
    return packet;
}

Post Decode(const unsigned char *packet)
{
    Post post;
    post.window = GetLe(&packet[0], 8);
    post.msg = static_cast<UINT>(GetLe(&packet[8], 4));
    post.wParam = static_cast<WPARAM>(GetLe(&packet[12], 8));
    post.lParam = static_cast<LPARAM>(GetLe(&packet[20], 8));
    return post;
}

pid_t HandleProcess(HWND window) { return static_cast<pid_t>(window >> 32); }

// The mailbox address of process `pid`; false when the path does not fit.
bool MailboxAddress(pid_t pid, sockaddr_un &address)
{
    const std::string folder = RuntimeFolder();
    if (folder.empty())
        return false;
    const std::string path = folder + "/post-" + std::to_string(pid);
    address = {};
    address.sun_family = AF_UNIX;
    if (path.size() >= sizeof address.sun_path)
        return false;
    std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
    return true;
}

void SetTimeouts(int fd)
{
    timeval timeout{};
    timeout.tv_sec = kTimeoutMilliseconds / 1000;
    timeout.tv_usec = (kTimeoutMilliseconds % 1000) * 1000;
    ::setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &timeout, sizeof timeout);
    ::setsockopt(fd, SOL_SOCKET, SO_SNDTIMEO, &timeout, sizeof timeout);
}

// The receiving end: a listening socket served by one thread until the
// process ends.
class Mailbox {
public:
    bool Open()
    {
        sockaddr_un address{};
        if (!MailboxAddress(::getpid(), address))
            return false;
        UniqueFd listener(::socket(AF_UNIX, SOCK_SEQPACKET | SOCK_CLOEXEC, 0));
        UniqueFd stop(::eventfd(0, EFD_CLOEXEC));
        if (!listener || !stop)
            return false;
        // A file of this name can only be the mailbox of an ended process
        // that had our pid.
        ::unlink(address.sun_path);
        if (::bind(listener.Get(), reinterpret_cast<const sockaddr *>(&address), sizeof address) != 0 ||
            ::listen(listener.Get(), 64) != 0)
            return false;
        path_ = address.sun_path;
        listener_ = std::move(listener);
        stop_ = std::move(stop);
        thread_ = std::thread([this] { Serve(); });
        return true;
    }

    ~Mailbox()
    {
        if (!thread_.joinable())
            return;
        const std::uint64_t one = 1;
        [[maybe_unused]] const ssize_t wrote = ::write(stop_.Get(), &one, sizeof one);
        thread_.join();
        ::unlink(path_.c_str());
    }

private:
    void Serve()
    {
        for (;;) {
            pollfd waits[2] = {{listener_.Get(), POLLIN, 0}, {stop_.Get(), POLLIN, 0}};
            if (::poll(waits, 2, -1) < 0) {
                if (errno == EINTR)
                    continue;
                return;
            }
            if (waits[1].revents != 0)
                return;
            if (waits[0].revents != 0)
                Receive();
        }
    }

    void Receive()
    {
        UniqueFd connection(::accept4(listener_.Get(), nullptr, nullptr, SOCK_CLOEXEC));
        if (!connection)
            return;
        // The folder is private to the user already; the check keeps a
        // mailbox from answering anyone else even if it were not.
        ucred peer{};
        socklen_t peerSize = sizeof peer;
        if (::getsockopt(connection.Get(), SOL_SOCKET, SO_PEERCRED, &peer, &peerSize) != 0 || peer.uid != ::geteuid())
            return;
        SetTimeouts(connection.Get());
        unsigned char packet[kPacketSize + 1];
        const ssize_t got = ::recv(connection.Get(), packet, sizeof packet, 0);
        if (got != static_cast<ssize_t>(kPacketSize))
            return;
        const Post post = Decode(packet);
        const unsigned char delivered = HandleProcess(post.window) == ::getpid() &&
                PostFromOtherProcess(post.window, post.msg, post.wParam, post.lParam)
            ? 1
            : 0;
        ::send(connection.Get(), &delivered, 1, MSG_NOSIGNAL);
    }

    std::string path_;
    UniqueFd listener_;
    UniqueFd stop_;
    std::thread thread_;
};

Mailbox &ProcessMailbox()
{
    static Mailbox mailbox;
    return mailbox;
}

} // namespace

bool OpenMailbox()
{
    static std::mutex mutex;
    static bool open = false;
    std::lock_guard lock(mutex);
    if (!open)
        open = ProcessMailbox().Open();
    return open;
}

bool PostToOtherProcess(HWND window, UINT msg, WPARAM wParam, LPARAM lParam, MailboxWait wait)
{
    const pid_t pid = HandleProcess(window);
    sockaddr_un address{};
    if (pid <= 0 || pid == ::getpid() || !MailboxAddress(pid, address))
        return false;
    // A local socket connects at once or not at all when it does not block:
    // a receiver that does not accept (stopped, say) with its backlog full
    // refuses the connection rather than keeping the sender waiting.
    const bool answer = wait == MailboxWait::ForAnswer;
    UniqueFd connection(::socket(AF_UNIX, SOCK_SEQPACKET | SOCK_CLOEXEC | (answer ? 0 : SOCK_NONBLOCK), 0));
    if (!connection)
        return false;
    SetTimeouts(connection.Get());
    int connected;
    do {
        connected = ::connect(connection.Get(), reinterpret_cast<const sockaddr *>(&address), sizeof address);
    } while (connected != 0 && errno == EINTR);
    if (connected != 0)
        return false;
    const auto packet = Encode({window, msg, wParam, lParam});
    if (::send(connection.Get(), packet.data(), packet.size(), MSG_NOSIGNAL) != static_cast<ssize_t>(packet.size()))
        return false;
    if (!answer)
        return true;
    unsigned char delivered = 0;
    ssize_t got;
    do {
        got = ::recv(connection.Get(), &delivered, 1, 0);
    } while (got < 0 && errno == EINTR);
    return got == 1 && delivered == 1;
}

} // namespace olvex::platform::detail
