// POSIX desktops have no screen-saver password of the saver's own to change.
#include "platform/system/SaverPassword.h"

namespace tavrel {

std::int32_t ChangeSystemSaverPassword(std::int32_t) { return -1; }

}  // namespace tavrel
