#include "cdnet/netwsocket.h"

#include "cdnet/netlibrary.h"
#include "platform/controls/forms.h"
#include "platform/rtl/scopeguard.h"

#include <algorithm>
#include <cstring>
#include <mutex>

namespace NetWSocket {

#include "cdnet/wsocketunit_impl.inl"

}  // namespace NetWSocket
