// TqelSharedMemory: a block of memory shared by two processes under a name,
// with a mutex named after it, and a registered message that tells the
// reader's application window that new data is there.
//
// The writer: set ShareName, Size and TargetApplication; OpenMemory, and only
// when that succeeds MapMemory; after each block written NotifyTarget; at the
// end UnmapMemory the view, then CloseMemory.
//
// Thread: one thread of each process uses a channel.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "platform/message_window.h"

namespace olvex::platform {
class FileMapping;
class NamedMutex;
} // namespace olvex::platform

namespace olvex::ipc {

class TqelSharedMemory {
public:
    // Registers "WM_SendingData" and "WM_RequestingData"; properties at
    // their defaults, no handles.
    TqelSharedMemory();
    // CloseMemory.
    ~TqelSharedMemory();
    TqelSharedMemory(const TqelSharedMemory &) = delete;
    TqelSharedMemory &operator=(const TqelSharedMemory &) = delete;

    // Views are mapped for reading only. Default false.
    bool ReadOnly() const { return readOnly_; }
    void SetReadOnly(bool value) { readOnly_ = value; }

    // Name of the file mapping; the mutex is named ShareName + "_SMMutex".
    // Default "".
    const std::string &ShareName() const { return shareName_; }
    void SetShareName(std::string value) { shareName_ = std::move(value); }

    // Title of the reader's application window. Default "".
    const std::string &TargetApplication() const { return targetApplication_; }
    void SetTargetApplication(std::string value) { targetApplication_ = std::move(value); }

    // Size of the mapping and of each view, in bytes. Default 0.
    std::int32_t Size() const { return size_; }
    void SetSize(std::int32_t value) { size_ = value; }

    // Show a warning when the reader's window is not found. Default false.
    bool MsgOutOnErr() const { return msgOutOnErr_; }
    void SetMsgOutOnErr(bool value) { msgOutOnErr_ = value; }

    // Stored only: nothing waits on the mutex. Default -1.
    std::int32_t Timeout() const { return timeout_; }
    void SetTimeout(std::int32_t value) { timeout_ = value; }

    // Creates the mapping and the mutex. False when a mapping is held
    // already (nothing changes then), when the mapping cannot be created or
    // a mapping of that name exists already (made by any process: it is not
    // used, and no mapping is held afterwards), or when the mutex cannot be
    // had. The mutex is created in every case and may be held after a
    // failure.
    bool OpenMemory();

    // Maps a view of Size bytes, read-only when ReadOnly; null with no
    // mapping or when the mapping fails.
    void *MapMemory();

    // Unmaps a view made by MapMemory. False with no mapping held (the view
    // then stays mapped) and for an address that is no view.
    bool UnmapMemory(void *address);

    // Closes the mapping and mutex handles held; views stay mapped and keep
    // the block alive until unmapped. Always true.
    bool CloseMemory();

    // Posts the "WM_SendingData" message (wParam, lParam) to the application
    // window titled TargetApplication, when a mutex is held and
    // TargetApplication is not empty. When no such window exists and
    // MsgOutOnErr is set, says so in a warning box. Never waits for the
    // reader: a reader that cannot take the message at once (stopped, or
    // behind with its messages) misses it. The reader's window must accept
    // "WM_SendingData" from other processes (AcceptRegisteredMessage).
    void NotifyTarget(std::int32_t wParam, std::int32_t lParam);

    // The message numbers registered at creation, for a reader that answers.
    platform::UINT SendingDataMessage() const { return sendingDataMessage_; }
    platform::UINT RequestingDataMessage() const { return requestingDataMessage_; }

private:
    std::string shareName_;
    bool msgOutOnErr_ = false;
    std::int32_t size_ = 0;
    std::string targetApplication_;
    platform::HWND targetWindow_ = 0; // found by the last notification
    platform::UINT sendingDataMessage_;
    platform::UINT requestingDataMessage_; // registered; never posted or handled here
    std::unique_ptr<platform::FileMapping> mapping_;
    std::unique_ptr<platform::NamedMutex> mutex_;
    bool readOnly_ = false;
    std::int32_t timeout_ = -1;
};

} // namespace olvex::ipc
