/*
 * Gives the WSocket unit its own loader and exception type, and compiles the included unit code
 * inside this namespace.
 */
#include "cdnet/wsocket.h"

#include "cdnet/netlibrary.h"
#include "platform/controls/forms.h"
#include "platform/rtl/scopeguard.h"

#include <algorithm>
#include <cstring>
#include <mutex>

namespace WSocket {

void TWSocketWinsock::RaiseSocketError(const std::string& message) const { throw ESocketException(message); }

TWSocketWinsock& WSocketWinsock() {
    // Never deleted, so no destructor runs at exit while other static objects may still use it.
    static TWSocketWinsock* binding = new TWSocketWinsock;
    return *binding;
}

#include "cdnet/wsocketunit_impl.inl"

}  // namespace WSocket
