#include "ipc/qel_shared_memory.h"

#include "platform/application.h"
#include "platform/message_box.h"
#include "platform/named_objects.h"
#include "platform/registered_messages.h"
#include "platform/window_directory.h"

namespace olvex::ipc {

TqelSharedMemory::TqelSharedMemory()
    : sendingDataMessage_(platform::RegisterWindowMessage("WM_SendingData")),
      requestingDataMessage_(platform::RegisterWindowMessage("WM_RequestingData"))
{
}

TqelSharedMemory::~TqelSharedMemory() { CloseMemory(); }

bool TqelSharedMemory::OpenMemory()
{
    // A second open keeps the mapping it has: replacing the handle would
    // leave the first one behind with nobody to close it.
    if (mapping_)
        return false;
    bool result = true;
    bool alreadyExists = false;
    // A size of 0 or below names no block; the open fails as for any
    // mapping that cannot be made.
    if (size_ > 0)
        mapping_ = platform::FileMapping::Create(shareName_, static_cast<std::uint32_t>(size_), alreadyExists);
    if (!mapping_ || alreadyExists) {
        CloseMemory();
        result = false;
    }
    bool mutexExists = false;
    mutex_ = platform::NamedMutex::Create(shareName_ + "_SMMutex", mutexExists);
    if (!mutex_) {
        CloseMemory();
        result = false;
    }
    return result;
}

void *TqelSharedMemory::MapMemory()
{
    if (!mapping_)
        return nullptr;
    // Nothing in the player takes the mutex, so a failed mapping has no
    // ownership of it to give back.
    return mapping_->MapView(readOnly_, static_cast<std::uint32_t>(size_));
}

bool TqelSharedMemory::UnmapMemory(void *address)
{
    if (!mapping_)
        return false;
    return platform::UnmapViewOfFile(address);
}

bool TqelSharedMemory::CloseMemory()
{
    mapping_.reset();
    mutex_.reset();
    return true;
}

void TqelSharedMemory::NotifyTarget(std::int32_t wParam, std::int32_t lParam)
{
    if (!mutex_ || targetApplication_.empty())
        return;
    targetWindow_ = platform::FindWindow(platform::kApplicationWindowClass, targetApplication_);
    if (targetWindow_ != 0) {
        // The parameters are 32-bit values: wParam keeps its bit pattern,
        // lParam its sign. The player notifies on every visualisation tick
        // from its window thread, so a reader that has stopped taking its
        // messages misses notifications rather than holding the player up.
        platform::PostMessageNoWait(targetWindow_, sendingDataMessage_, static_cast<std::uint32_t>(wParam), lParam);
    } else if (msgOutOnErr_) {
        platform::Application().MessageBox("The application : [" + targetApplication_ +
                                               "] is not active on your system.\n"
                                               "The notification message has not been sent.",
                                           "Warning...", platform::MB_OK);
    }
}

} // namespace olvex::ipc
