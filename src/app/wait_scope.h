// WaitScope: counts a wait on the user (a modal box or menu) for as long as
// it lasts, so that timer work can hold back meanwhile.
#pragma once

namespace olvex::app {

class WaitScope {
public:
    explicit WaitScope(int &waiting) : waiting_(waiting) { ++waiting_; }
    ~WaitScope() { --waiting_; }
    WaitScope(const WaitScope &) = delete;
    WaitScope &operator=(const WaitScope &) = delete;

private:
    int &waiting_;
};

} // namespace olvex::app
